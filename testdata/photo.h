// A generated stand-in for a photograph: smooth shading, soft shapes and fine texture, the same
// for the same size.
#pragma once

#include "platform/imaging/bitmap.h"

#include <cstdint>

namespace testdata {

imk_Bitmap MakePhotograph(std::int32_t width, std::int32_t height);

} // namespace testdata
