// The effect brokers: the add-in factories of text effects, envelope shapes and colour fills.
// Each makes one product per GUID on first request and keeps it until the broker is destroyed.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "core/aim/factorybase.h"

// Registered in the add-in registry under its factory id, which owns it until exit.
class eff_EffectBroker : public aim_effectFactory {
public:
    using aim_effectFactory::aim_effectFactory;

    // The kept product whose id is the GUID parsed from text (either text form, any case); null,
    // with nothing kept, when the broker makes no product of that id.
    aim_base* CreateEffect(std::string_view text) { return Create(text); }
    // The GUID texts of every product the broker makes, in its fixed order.
    std::vector<typ_String> ListEffects() const { return List(); }

    aim_base* Create(std::string_view guidText) final;

protected:
    // A new product for the GUID, or null.
    virtual std::unique_ptr<aim_base> MakeEffect(const typ_GUID& id) const = 0;
};

// The nine text-effect classes, in their fixed order; a class is made once it is built.
class eff_TextEffectBroker : public eff_EffectBroker {
public:
    eff_TextEffectBroker();
    std::vector<typ_String> List() const override;

protected:
    std::unique_ptr<aim_base> MakeEffect(const typ_GUID& id) const override;
};

// One shape effect per envelope shape, in GUID order.
class eff_ShapeEffectBroker : public eff_EffectBroker {
public:
    eff_ShapeEffectBroker();
    std::vector<typ_String> List() const override;

protected:
    std::unique_ptr<aim_base> MakeEffect(const typ_GUID& id) const override;
};

// One colour effect per colour preset: plain, custom, then the gradients.
class eff_ColorEffectBroker : public eff_EffectBroker {
public:
    eff_ColorEffectBroker();
    std::vector<typ_String> List() const override;

protected:
    std::unique_ptr<aim_base> MakeEffect(const typ_GUID& id) const override;
};
