/*
 * Moves each edge of a rectangle by its own percentage of a window's growth. A preset number picks
 * the four percentages, and the shares are added to the rectangle passed in as initial.
 */
#include "editors/cui/anchors.h"

#include <iterator>

namespace {

// top, bottom, left, right
constexpr cui_Anchors kPresets[] = {
    {100, 100, 100, 100}, {0, 100, 0, 100}, {0, 100, 0, 0}, {100, 100, 0, 0},
    {0, 0, 100, 100},     {0, 0, 0, 100},   {50, 50, 50, 50},
};

// For a growth of -5 and 50 percent, -250 / 100 gives -2.
std::int32_t Share(std::int32_t growth, std::int16_t percent) {
    return percent > 0 ? growth * percent / 100 : 0;
}

} // namespace

cui_Anchors cui_AnchorPreset(int preset) {
    if (preset < 1 || preset > static_cast<int>(std::size(kPresets)))
        return cui_Anchors{};
    return kPresets[preset - 1];
}

gfx_Rect cui_AnchorRect(const gfx_Rect& initial, const cui_Anchors& anchors, int dx, int dy) {
    return gfx_Rect{initial.left + Share(dx, anchors.left), initial.top + Share(dy, anchors.top),
                    initial.right + Share(dx, anchors.right),
                    initial.bottom + Share(dy, anchors.bottom)};
}
