// A named preset of a text effect: the effect's class, its display texts, its number and the
// variation values it stores on a site.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "effects/eff/variations.h"

#include "core/typ/guid.h"
#include "core/typ/string.h"

// Owned by its text effect's preset list.
class eff_tfxData {
public:
    // The three texts are loaded from the resource strings textIds; a missing one keeps the
    // fallback.
    eff_tfxData(const typ_GUID& effectClass, const std::array<std::uint32_t, 3>& textIds,
                std::int32_t presetId, const eff_Variations& variations,
                std::string_view fallback = {});

    const typ_GUID& GetEffectClass() const { return m_class; }
    const typ_String& GetText(int index) const {
        return m_texts.at(static_cast<std::size_t>(index));
    }
    std::int32_t GetPresetId() const { return m_presetId; }
    eff_Variations& GetVariations() { return m_variations; }
    const eff_Variations& GetVariations() const { return m_variations; }

private:
    typ_GUID m_class;
    std::array<typ_String, 3> m_texts; // the name first; the three hold the same text
    std::int32_t m_presetId;           // 0 to 33 across every text effect
    eff_Variations m_variations;
};
