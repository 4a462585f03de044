// The colour presets the colour-effect broker offers: the plain fill, the custom fill and the
// named gradients with their tables of palette indices, and the palette levels of pictures.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/typ/guid.h"

// A gradient's 38 tables of palette indices. Table 0 is indexed by picture level (0 to 16); the
// others by region key, one per text effect and variation (eff_GradientTableFor). The tables are
// constants shared by every instance.
using eff_GradientTables = std::array<std::span<const std::uint16_t>, 38>;

enum class eff_PresetKind { Plain, Custom, Gradient };

struct eff_ColorPreset {
    const typ_GUID* id;
    const char* name; // the add-in's name and description
    eff_PresetKind kind;
    const eff_GradientTables* tables; // gradients only, else null
};

// The 39 presets in list order: plain, custom, then the 37 gradients.
std::span<const eff_ColorPreset> eff_GetColorPresets();
// The preset under the GUID; null when there is none.
const eff_ColorPreset* eff_FindColorPreset(const typ_GUID& id);

// The length of each gradient table, the picture table first.
std::span<const std::uint16_t> eff_GradientTableLengths();

// The level (0 to 16) that a picture's palette index sorts into; 16 for an index outside the
// level table.
int eff_PaletteLevel(std::int32_t paletteIndex);
