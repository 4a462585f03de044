// The setting of the effects tests: the add-in registry with the document model's resources and
// the three effect brokers, and a document in which to make sites.
#pragma once

#include "effects/eff/broker.h"
#include "effects/eff/coloreffect.h"
#include "effects/eff/registration.h"

#include "document/tests/doc_testdoubles.h"
#include "document/tpl/calendar.h"

#include "core/aim/addin.h"
#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/quantity.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace eff_test {

// Builds a fresh registry and document for each test and tears them down again. The constructor
// registers the resource broker and the effects before it makes the document, which is built on
// that broker, and then adds one layer. Sites made by the helpers go on that layer as items with
// one content child, and the effect settings are written as properties of the item. Effects are
// fetched from the registry by broker and preset GUID.
class World : public ::testing::Test {
protected:
    World() {
        aim_addin::Instance().Reset();
        auto resources = std::make_unique<mre_ResourceBroker>();
        // The raw pointer has to be taken before the move below hands the broker to the registry.
        m_resources = resources.get();
        aim_addin::Instance().RegisterFactory(std::move(resources));
        eff_RegisterEffects();
        m_document = std::make_unique<doc_test::TestDocument>(*m_resources);
        m_layer = m_document->Add(m_document->container, guid_LayerType);
    }
    ~World() override {
        // The document goes first because it was built on the resource broker, which the registry
        // owns and the reset gives up.
        m_document.reset();
        aim_addin::Instance().Reset();
    }

    static eff_EffectBroker& Broker(const typ_GUID& id) {
        // Casting to a reference makes a factory of another type throw std::bad_cast instead of
        // yielding null.
        return dynamic_cast<eff_EffectBroker&>(*aim_addin::Instance().FindFactory(id.GetString()));
    }
    static eff_ColorEffect& ColorEffect(const typ_GUID& preset) {
        return dynamic_cast<eff_ColorEffect&>(
            *Broker(guid_ColorEffectBroker).CreateEffect(preset.GetString()));
    }

    // An item site on the layer with content of the type; its text effect is Plain with the
    // given variation one.
    prs_PersistentObject& Site(const typ_GUID& contentType, std::int16_t variationOne = 0) {
        const auto site = m_document->Add(m_layer, guid_ItemType);
        m_document->Add(site, contentType);
        auto& object = *site.GetObject();
        prs_SetString(object, pk_specialeffectid, guid_TextEffectPlain.GetString());
        prs_SetShort(object, pk_specialeffectvariationone, variationOne);
        return object;
    }
    // A site with the text effect and the four variation values.
    prs_PersistentObject& EffectSite(const typ_GUID& effect, std::int16_t zero, std::int16_t one,
                                     std::int16_t two, std::int16_t three) {
        auto& site = Site(guid_TextType);
        // Replaces the Plain id that Site has just written; variation one is likewise written a
        // second time below.
        prs_SetString(site, pk_specialeffectid, effect.GetString());
        prs_SetShort(site, pk_specialeffectvariationzero, zero);
        prs_SetShort(site, pk_specialeffectvariationone, one);
        prs_SetShort(site, pk_specialeffectvariationtwo, two);
        prs_SetShort(site, pk_specialeffectvariationthree, three);
        return site;
    }
    static std::shared_ptr<prs_PersistentObject> ContentOf(prs_PersistentObject& site) {
        // Relies on Site having added the content as a child of the item.
        return site.GetChildren().GetCurrent().GetObject();
    }
    static std::vector<std::uint32_t> CustomColors(const prs_PersistentObject& site) {
        std::vector<std::uint32_t> colors;
        prs_GetColorList(site, pk_customcolortable, colors);
        return colors;
    }
    static void SetCustomColors(prs_PersistentObject& site, std::vector<std::uint32_t> colors) {
        site.SetQuantity(pk_customcolortable, xtp_Quantity(std::move(colors)));
    }

    // This member and the next are initialised before the constructor body runs, so both are in
    // place when the registry and document are set up.
    const QN_ResourceDLL m_resourceDll;
    const aim_SeamGuard m_conversion{tpl_SetColorListConversion, tpl_GetColorListConversion()};
    doc_test::ClassMakers m_makers;
    mre_ResourceBroker* m_resources = nullptr; // owned by the add-in registry
    std::unique_ptr<doc_test::TestDocument> m_document;
    prs_ObjectProxy m_layer;
};

// Red sits in the low byte and alpha is fixed at 255: Rgb(1, 2, 3) is 0xFF030201. Components must
// not exceed 255, or they spill into the next byte.
constexpr std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16 | 0xFF000000u;
}

} // namespace eff_test
