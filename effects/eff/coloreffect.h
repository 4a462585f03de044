// The colour effect as the document model calls it: an add-in found through the add-in registry
// by the text of its colour-effect id, which converts colour lists into its own entry layout and
// maps its regions to list entries. The effects' own classes fulfil it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/aim/base.h"

// Owned by the colour-effect broker that made it; one shared object per preset, living as long
// as the broker. Colours are packed RGBA with red in the lowest byte.
class eff_ColorEffect : public aim_base {
public:
    using aim_base::aim_base;
    ~eff_ColorEffect() override = default;

    // colors in the plain colour effect's layout, rearranged into this effect's entries.
    virtual std::vector<std::uint32_t>
    ConvertColorList(const std::vector<std::uint32_t>& colors) const = 0;
    // One colour as this effect shows it (lightened by the object's colour lightness).
    virtual std::uint32_t AdjustColor(std::uint32_t color) const = 0;
    // The effect's region numbers, in list order.
    virtual std::vector<std::int16_t> GetRegionIndices() const = 0;
    // The list entry of a region, and the region of a list entry; -1 when there is none.
    virtual std::int16_t GetEntryOfRegion(std::int16_t region) const = 0;
    virtual std::int16_t GetRegionOfEntry(std::int16_t entry) const = 0;
};
