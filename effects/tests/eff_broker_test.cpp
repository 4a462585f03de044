// The three effect brokers: their lists, one product per GUID, unknown GUIDs, text forms.
#include "effects/eff/broker.h"

#include "effects/eff/coloreffect.h"
#include "effects/eff/shapeeffect.h"
#include "effects/tests/eff_testworld.h"

#include <algorithm>
#include <cctype>

namespace {

using EffBroker = eff_test::World;

// Checks that the text, shape and colour brokers list their products in a fixed order, hand out
// the same object each time a GUID is requested, and return null for text that names no product.
// Each test fetches a broker by its own GUID and passes it GUID text. Lower-casing that text shows
// that lookups go by the GUID's value and not by its spelling.
typ_String Lower(typ_String text) {
    std::ranges::transform(text, text.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST_F(EffBroker, ListsTheirProductsInTheirFixedOrder) {
    const auto text = Broker(guid_TextEffectBroker).ListEffects();
    // The size is asserted first because the checks after it read elements that a shorter list
    // would not have.
    ASSERT_EQ(text.size(), 9u);
    EXPECT_EQ(text.front(), guid_TextEffectPlain.GetString());
    EXPECT_EQ(text.back(), guid_TextEffectPerspective.GetString());

    const auto shapes = Broker(guid_ShapeEffectBroker).ListEffects();
    ASSERT_EQ(shapes.size(), 33u);
    EXPECT_EQ(shapes.front(), "6571FF4E-C1A5-11d2-B40D-00105A272D2A");
    EXPECT_EQ(shapes.back(), "6571FF6E-C1A5-11d2-B40D-00105A272D2A");
    // The order compared is that of the parsed GUIDs, not of their text. The first fields run from
    // 6571FF4E to 6571FF6E, which is 33 values with both ends counted, the same as the list size.
    EXPECT_TRUE(std::ranges::is_sorted(
        shapes, [](const auto& a, const auto& b) { return typ_GUID(a) < typ_GUID(b); }));

    const auto colors = Broker(guid_ColorEffectBroker).ListEffects();
    // The plain preset and the custom effect take the first two places, which leaves 37 for the
    // entries from White at 2 to the repeating rainbow at 38.
    ASSERT_EQ(colors.size(), 39u);
    EXPECT_EQ(colors[0], guid_ColorPresetPlain.GetString());
    EXPECT_EQ(colors[1], guid_ColorEffect.GetString());
    EXPECT_EQ(colors[2], guid_ColorPresetWhite.GetString());
    EXPECT_EQ(colors[38], guid_ColorPresetRainbowRepeating.GetString());
}

TEST_F(EffBroker, MakesOneProductPerGuidAndNoneForAnUnknownOne) {
    // The text broker is left out because the test over kTextEffects makes the same check on its
    // products along with their names.
    for (const auto* brokerId : {&guid_ShapeEffectBroker, &guid_ColorEffectBroker}) {
        auto& broker = Broker(*brokerId);
        SCOPED_TRACE(broker.GetName());
        for (const auto& text : broker.ListEffects()) {
            auto* first = broker.CreateEffect(text);
            ASSERT_NE(first, nullptr) << text;
            EXPECT_EQ(first->GetId(), typ_GUID(text));
            // Pointer equality is the point here: a repeated request must return the existing
            // product, not an equal new one.
            EXPECT_EQ(broker.CreateEffect(text), first);
        }
        const typ_String unknown = "12345678-1234-1234-1234-123456789ABC";
        EXPECT_EQ(broker.CreateEffect(unknown), nullptr);
        EXPECT_EQ(broker.FindProduct(unknown), nullptr);
        // Text that does not parse as a GUID also yields null and must not throw.
        EXPECT_EQ(broker.CreateEffect("not a guid"), nullptr);
    }
}

struct TextEffectCase {
    // Held by address, so building the table does not depend on the GUID object having been
    // initialised already.
    const typ_GUID* id;
    const char* name;
    const char* description;
};

// Rows are looked up by GUID, so their order is free; it differs from the broker's list, which
// ends with Perspective.
const TextEffectCase kTextEffects[] = {
    {&guid_TextEffectPlain, "eff_tfxPlain", "Plain"},
    {&guid_TextEffectOutline, "eff_tfxOutline", "Outline"},
    {&guid_TextEffectLayer, "eff_tfxLayer", "Layer"},
    {&guid_TextEffectBlock, "eff_tfxBlock", "Block"},
    {&guid_TextEffectStrata, "eff_tfxStrata", "Strata"},
    {&guid_TextEffectBalloon, "eff_tfxBalloon", "Balloon"},
    {&guid_TextEffectFloatingShadow, "eff_tfxFShadow", "Floating Shadow"},
    {&guid_TextEffectPerspective, "eff_tfxPerspective", "Perspective"},
    {&guid_TextEffectAnchoredShadow, "eff_tfxAShadow", "Anchored Shadow"},
};

TEST_F(EffBroker, MakesEachTextEffectOnceWithItsIdentity) {
    auto& broker = Broker(guid_TextEffectBroker);
    for (const auto& c : kTextEffects) {
        SCOPED_TRACE(c.name);
        auto* effect = broker.CreateEffect(c.id->GetString());
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetId(), *c.id);
        EXPECT_EQ(effect->GetName(), c.name);
        EXPECT_EQ(effect->GetDescription(), c.description);
        EXPECT_EQ(effect->GetCategory(), "effect");
        EXPECT_EQ(effect->GetType(), "eff_TextEffect");
        EXPECT_EQ(broker.CreateEffect(Lower(c.id->GetBracedString())), effect);
    }
}

TEST_F(EffBroker, ColorBrokerFindsAPresetByAnyTextFormOnTheFirstRequest) {
    auto& broker = Broker(guid_ColorEffectBroker);
    const auto lower = Lower(guid_ColorPresetSunset.GetString());
    // The lower-case form has to come first: after a request in the usual form the product would
    // exist, and this would no longer test finding it on creation.
    auto* effect = broker.CreateEffect(lower);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), "Sunset");
    EXPECT_EQ(effect->GetType(), "eff_ColorEffect");
    EXPECT_EQ(broker.CreateEffect(guid_ColorPresetSunset.GetBracedString()), effect);
    EXPECT_EQ(broker.CreateEffect(guid_ColorPresetSunset.GetString()), effect);
}

TEST_F(EffBroker, ShapeEffectsCarryTheirShapesTexts) {
    auto* effect = dynamic_cast<eff_ShapeEffect*>(
        Broker(guid_ShapeEffectBroker).CreateEffect(guid_EnvelopeRectangle.GetString()));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetName(), "Default");
    EXPECT_EQ(effect->GetDescription(), "Rectangle");
    EXPECT_EQ(effect->GetCategory(), "effect");
    EXPECT_EQ(effect->GetPictureId(), 21003);
    EXPECT_EQ(Broker(guid_ShapeEffectBroker).GetCategory(), "factory");
}

} // namespace
