// Values the drawing tests feed in and compare with: a list of distinct colours and points
// written as text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/mat/point.h"
#include "core/typ/rgba.h"

namespace testdata {

// count opaque colours told apart by their red channel, which is the entry's index.
std::vector<typ_RGBA> Colours(std::size_t count);
// "x,y"; the coordinates left unread are 0.
Point2<float> ParsePoint(const std::string& text);

} // namespace testdata
