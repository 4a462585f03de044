// The arithmetic of the resizable layout: the anchor presets and where an anchored rectangle
// goes when its window grows.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>

// Percentages of the window's growth that each edge follows.
struct cui_Anchors {
    std::int16_t top = 0;
    std::int16_t bottom = 0;
    std::int16_t left = 0;
    std::int16_t right = 0;
    friend bool operator==(const cui_Anchors&, const cui_Anchors&) = default;
};

// The presets 1 to 7 (1 follows the bottom-right corner, 2 stretches both ways, 3 stretches
// downwards, 4 moves down, 5 moves right, 6 stretches to the right, 7 stays centred); any other
// number stays where it is.
cui_Anchors cui_AnchorPreset(int preset);

// The rectangle with each edge of a positive percentage moved by that share of the growth
// (dx, dy), truncated toward zero.
gfx_Rect cui_AnchorRect(const gfx_Rect& initial, const cui_Anchors& anchors, int dx, int dy);
