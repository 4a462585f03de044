/*
 * Makes drawing test values from a count or a short text, without any shared state.
 */
#include "testdata/drawvalues.h"

#include <cstdint>
#include <sstream>

namespace testdata {

std::vector<typ_RGBA> Colours(std::size_t count) {
    std::vector<typ_RGBA> colours;
    // Red holds 8 bits, so the colours repeat after 256 entries: index 256 gives red 0 again.
    for (std::size_t i = 0; i < count; ++i)
        colours.push_back({static_cast<std::uint8_t>(i), 0, 0, 255});
    return colours;
}

Point2<float> ParsePoint(const std::string& text) {
    Point2<float> p;
    char comma = 0;
    std::istringstream(text) >> p.x >> comma >> p.y;
    return p;
}

} // namespace testdata
