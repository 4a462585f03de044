// The small preview pictures of graphic files: the picture scaled to fit 80 by 80 pixels,
// centred on white, as the bytes of a PNG file in a byte-array variant.
#pragma once

#include <cstdint>

#include "core/typ/string.h"
#include "core/typ/variant.h"

class imk_Bitmap;

class cnv_ThumbnailGenerator {
public:
    static constexpr std::int32_t kSize = 80;

    // Windows and enhanced metafiles ("wmf" and "emf", in any case) are played; other files are
    // decoded by the imaging layer at about the thumbnail's size. False, with the failing step
    // logged at level 9 and the variant unchanged, when no thumbnail was made.
    static bool GenerateThumbnail(const typ_String& name, typ_Variant& thumbnail);
    // The bitmap scaled to fit size by size, keeping its shape, centred on a white square.
    static bool MakeThumbnail(const imk_Bitmap& bitmap, std::int32_t size, typ_Variant& thumbnail);
};
