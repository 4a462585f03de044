// Text-effect presets.
#include "effects/eff/tfxdata.h"

#include "core/typ/loadstring.h"

// Builds a preset of a text effect, setting each text to the fallback before loading its resource
// string over it, so a failed load leaves the fallback.
eff_tfxData::eff_tfxData(const typ_GUID& effectClass, const std::array<std::uint32_t, 3>& textIds,
                         std::int32_t presetId, const eff_Variations& variations,
                         std::string_view fallback)
    : m_class(effectClass), m_presetId(presetId), m_variations(variations) {
    for (std::size_t i = 0; i < textIds.size(); ++i) {
        m_texts[i] = typ_String(fallback);
        typ_LoadString(m_texts[i], textIds[i]);
    }
}
