// The three effect brokers.
#include "effects/eff/broker.h"

#include "effects/eff/coloreffect.h"
#include "effects/eff/colorpresets.h"
#include "effects/eff/shapeeffect.h"
#include "effects/eff/tfxashadow.h"
#include "effects/eff/tfxballoon.h"
#include "effects/eff/tfxblock.h"
#include "effects/eff/tfxfshadow.h"
#include "effects/eff/tfxlayer.h"
#include "effects/eff/tfxoutline.h"
#include "effects/eff/tfxperspective.h"
#include "effects/eff/tfxplain.h"
#include "effects/eff/tfxstrata.h"

#include "core/typ/guids.h"

namespace {

// The text-effect classes in the order the broker tries them.
const typ_GUID* const kTextEffects[] = {
    &guid_TextEffectPlain,   &guid_TextEffectOutline,        &guid_TextEffectStrata,
    &guid_TextEffectBalloon, &guid_TextEffectAnchoredShadow, &guid_TextEffectFloatingShadow,
    &guid_TextEffectLayer,   &guid_TextEffectBlock,          &guid_TextEffectPerspective,
};

} // namespace

// The three brokers share this lookup and differ just in List and MakeEffect. The lambda captures
// guidText by reference, so CreateKept has to run it before this call returns and must not store
// it.
aim_base* eff_EffectBroker::Create(std::string_view guidText) {
    // The text is parsed only when the effect is made: a kept one is found by its text.
    return CreateKept(guidText, [&] { return MakeEffect(typ_GUID(guidText)); });
}

eff_TextEffectBroker::eff_TextEffectBroker()
    : eff_EffectBroker(guid_TextEffectBroker, "eff_TextEffectBroker", "Text Effect Broker",
                       "eff_EffectBroker") {}

// The table feeds this list alone, while MakeEffect compares ids on its own. A new text effect
// therefore needs an entry in both: in the table only, it is listed but yields null; in MakeEffect
// only, it can be made but is never listed.
std::vector<typ_String> eff_TextEffectBroker::List() const {
    std::vector<typ_String> texts;
    for (const auto* id : kTextEffects)
        texts.push_back(id->GetString());
    return texts;
}

// The tests go by id and not by table position, so reordering kTextEffects changes what List
// returns and nothing here.
std::unique_ptr<aim_base> eff_TextEffectBroker::MakeEffect(const typ_GUID& id) const {
    if (id == guid_TextEffectPlain)
        return std::make_unique<eff_tfxPlain>();
    if (id == guid_TextEffectOutline)
        return std::make_unique<eff_tfxOutline>();
    if (id == guid_TextEffectLayer)
        return std::make_unique<eff_tfxLayer>();
    if (id == guid_TextEffectBlock)
        return std::make_unique<eff_tfxBlock>();
    if (id == guid_TextEffectStrata)
        return std::make_unique<eff_tfxStrata>();
    if (id == guid_TextEffectBalloon)
        return std::make_unique<eff_tfxBalloon>();
    if (id == guid_TextEffectFloatingShadow)
        return std::make_unique<eff_tfxFShadow>();
    if (id == guid_TextEffectAnchoredShadow)
        return std::make_unique<eff_tfxAShadow>();
    if (id == guid_TextEffectPerspective)
        return std::make_unique<eff_tfxPerspective>();
    return nullptr;
}

eff_ShapeEffectBroker::eff_ShapeEffectBroker()
    : eff_EffectBroker(guid_ShapeEffectBroker, "eff_ShapeEffectBroker", "shape effect broker",
                       "eff_EffectBroker") {}

// Listing and making both ask the same table instance, so this broker has no second list to keep
// in step.
std::vector<typ_String> eff_ShapeEffectBroker::List() const {
    std::vector<typ_String> texts;
    eff_ShapeFxDataTable::Instance().ListShapes(texts);
    return texts;
}

std::unique_ptr<aim_base> eff_ShapeEffectBroker::MakeEffect(const typ_GUID& id) const {
    return eff_ShapeFxDataTable::Instance().CreateEffect(id);
}

eff_ColorEffectBroker::eff_ColorEffectBroker()
    : eff_EffectBroker(guid_ColorEffectBroker, "eff_ColorEffectBroker", "Color Effect Broker",
                       "eff_EffectBroker") {}

std::vector<typ_String> eff_ColorEffectBroker::List() const {
    std::vector<typ_String> texts;
    for (const auto& preset : eff_GetColorPresets())
        texts.push_back(preset.id->GetString());
    return texts;
}

// The preset found by id decides the class. Plain and Custom set their own id and name in their
// constructors, while one gradient class serves many presets and so takes id, name and tables from
// the preset. A gradient preset must have tables, since the pointer is dereferenced without a
// test.
std::unique_ptr<aim_base> eff_ColorEffectBroker::MakeEffect(const typ_GUID& id) const {
    const auto* preset = eff_FindColorPreset(id);
    if (!preset)
        return nullptr;
    switch (preset->kind) {
    case eff_PresetKind::Plain:
        return std::make_unique<eff_ColorPlain>();
    case eff_PresetKind::Custom:
        return std::make_unique<eff_ColorCustom>();
    case eff_PresetKind::Gradient:
        return std::make_unique<eff_ColorGradient>(*preset->id, preset->name, *preset->tables);
    }
    // Each case returns, so this is reached only by a kind outside the three.
    return nullptr;
}
