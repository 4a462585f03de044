// Registration of the effect brokers and the calendar's colour conversion.
#include "effects/eff/registration.h"

#include "effects/eff/broker.h"
#include "effects/eff/coloreffect.h"

#include "document/tpl/calendar.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

// Installs the effect brokers in the add-in registry and gives the calendar a function that
// rearranges a site's colours for the custom effect. That function binds the site's own effect and
// the custom one to the same site, then uses the region keys of the first to match positions in
// both layouts.
void eff_RegisterEffects() {
    auto& registry = aim_addin::Instance();
    registry.RegisterFactory(std::make_unique<eff_TextEffectBroker>());
    registry.RegisterFactory(std::make_unique<eff_ShapeEffectBroker>());
    registry.RegisterFactory(std::make_unique<eff_ColorEffectBroker>());
    tpl_SetColorListConversion(eff_ConvertToCustomLayout);
}

std::vector<std::uint32_t> eff_ConvertToCustomLayout(prs_PersistentObject& site,
                                                     std::vector<std::uint32_t> colors) {
    typ_String id;
    if (!prs_GetString(site, pk_coloreffectid, id))
        return colors;
    auto* broker = aim_addin::Instance().FindFactory(guid_ColorEffectBroker.GetString());
    if (!broker)
        return colors;
    auto* effect = dynamic_cast<eff_ColorEffect*>(broker->Create(id));
    auto* custom = dynamic_cast<eff_ColorEffect*>(broker->Create(guid_ColorEffect.GetString()));
    // A failed creation or cast shows up as null here. The same object twice means the site
    // already uses the custom layout.
    if (!effect || !custom || effect == custom)
        return colors;
    effect->BindToSite(site);
    std::vector<std::uint32_t> shown;
    effect->ApplyToColors(shown, colors);
    custom->BindToSite(site);
    // Starts as a copy, so positions that no region maps to keep their colour.
    auto converted = colors;
    for (const auto key : effect->GetRegionIndices()) {
        const auto from = effect->GetColorPosition(key);
        const auto to = custom->GetColorPosition(key);
        // Also skips eff_NoPosition, which as 65535 lies beyond any shorter list.
        if (from < shown.size() && to < converted.size())
            converted[to] = shown[from];
    }
    return converted;
}
