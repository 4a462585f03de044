// The built-in colour palettes: each entry a colour and the string that names it.
#pragma once

#include "core/typ/rgba.h"

#include <cstdint>
#include <span>
#include <string>

struct cui_PaletteEntry {
    typ_RGBA colour;
    std::uint32_t nameId; // string of the resource chain
};

enum class cui_Palette { Regular, Pastel, Earth, Misc };

// 198, 18, 28 and 16 entries, opaque except the Regular palette's first, "Transparent" (white
// with alpha 0).
std::span<const cui_PaletteEntry> cui_GetPalette(cui_Palette palette);

// The string an entry names; empty when the chain has no such string.
std::string cui_GetColorName(const cui_PaletteEntry& entry);
