// Colour effects bound to sites: regions and edit ranges, lightening, HSL, reversing, gradient
// colours, and the custom list's seeding, widening and editing operations.
#include "effects/eff/coloreffect.h"

#include "effects/tests/eff_testworld.h"

#include "core/gel/element.h"

#include <cmath>

namespace {

using eff_test::Rgb;
using EffColorEffect = eff_test::World;

// Binds colour effects to sites and checks the regions, edit ranges and colours that result. The
// effects are shared objects that hold the current binding, so each test prepares a site, calls
// BindToSite and only then queries or edits. A changed custom colour list needs a new BindToSite,
// while the reverse and lightness properties are picked up by the next ApplyToColors. The
// conversion tests need no site at all.
struct RegionCase {
    const char* name;
    // Null stands for a site without a text effect property.
    const typ_GUID* effect;
    // Variations zero to three, with -1 for a slot that has no value.
    std::int16_t v[4];
    int regions;
    int editCount;
    // Compared only when editCount is above zero, so the 0 in the empty rows is just a filler.
    std::size_t editFirst;
};

// For Plain, variation one 2 means six fill colours: two leading regions, six fills and one
// outline make 9, and editing covers the six from region 2. With variation one 0 the single fill
// and the outline are both editable, so 4 regions give an edit count of 2.
const RegionCase kRegionCases[] = {
    {"PlainOne2", &guid_TextEffectPlain, {-1, 2, -1, -1}, 9, 6, 2},
    {"PlainOne0", &guid_TextEffectPlain, {-1, 0, -1, -1}, 4, 2, 2},
    {"PlainUnknown", &guid_TextEffectPlain, {-1, 7, -1, -1}, 0, 0, 0},
    {"OutlineTwo5", &guid_TextEffectOutline, {-1, -1, 5, -1}, 9, 6, 3},
    {"Balloon", &guid_TextEffectBalloon, {-1, -1, -1, -1}, 14, 6, 4},
    {"LayerThree10", &guid_TextEffectLayer, {-1, -1, -1, 10}, 11, 6, 4},
    {"PerspectiveZero2Three6", &guid_TextEffectPerspective, {2, -1, -1, 6}, 10, 6, 4},
    {"PerspectiveZero9Three13", &guid_TextEffectPerspective, {9, -1, -1, 13}, 11, 6, 4},
    {"PerspectiveZero16", &guid_TextEffectPerspective, {16, -1, -1, 6}, 0, 0, 0},
    {"NoTextEffect", nullptr, {-1, 0, -1, -1}, 0, 0, 0}, // read as "InvalidFxId"
};

TEST_F(EffColorEffect, CountsRegionsAndEditRangesByTextEffectAndVariation) {
    auto& plain = ColorEffect(guid_ColorPresetPlain);
    for (const auto& c : kRegionCases) {
        SCOPED_TRACE(c.name);
        auto& site =
            EffectSite(c.effect ? *c.effect : guid_TextEffectPlain, c.v[0], c.v[1], c.v[2], c.v[3]);
        // The site is first built under Plain and then loses the property, so it differs from a
        // normal text site in nothing else.
        if (!c.effect)
            site.GetPropertyGroup().RemoveProperty(pk_specialeffectid);
        // One effect object serves all rows, so each binding must fully replace the counts of the
        // row before.
        plain.BindToSite(site);
        EXPECT_EQ(plain.GetRegionCount(), c.regions);
        EXPECT_EQ(plain.GetRegionIndices().size(), static_cast<std::size_t>(c.regions));
        const auto range = plain.GetEditRange();
        EXPECT_EQ(range.count, c.editCount);
        if (range.count > 0) {
            EXPECT_EQ(range.first, c.editFirst);
        }
    }
}

TEST_F(EffColorEffect, ClassifiesSitesByTheirContent) {
    // The same effect is bound to four kinds of site in turn, so a classification left over from
    // an earlier binding would show up here.
    auto& plain = ColorEffect(guid_ColorPresetPlain);
    auto& frame = Site(guid_PubFrameType);
    plain.BindToSite(frame);
    EXPECT_TRUE(plain.IsTextFrame());
    EXPECT_EQ(plain.GetRegionIndices(), (std::vector<std::uint16_t>{0, 1, 2}));
    EXPECT_EQ(plain.GetColorPosition(2), 16);
    EXPECT_EQ(plain.GetColorPosition(0), 0);
    EXPECT_EQ(plain.GetColorPosition(1), 0);

    const auto raster = m_document->Add(m_layer, guid_RasterPlacementType);
    plain.BindToSite(*raster.GetObject());
    // Raster content makes the effect inactive, and an inactive effect has no regions.
    EXPECT_TRUE(plain.IsInactive());
    EXPECT_TRUE(plain.GetRegionIndices().empty());

    auto& grey = Site(guid_GraphicType);
    // Subtype 7 marks the picture as grey; it still counts as a picture as well.
    prs_SetShort(*ContentOf(grey), pk_subtype, 7);
    plain.BindToSite(grey);
    EXPECT_TRUE(plain.IsPicture());
    EXPECT_TRUE(plain.IsGreyPicture());

    auto& effectGraphic = Site(guid_GraphicType, 0);
    prs_SetShort(*ContentOf(effectGraphic), pk_subtype, 5);
    // Subtype 5 alone gives an ordinary picture in the next test; here the graphic type and the
    // Plain text effect are set too.
    prs_SetShort(*ContentOf(effectGraphic), pk_graphictype, 5);
    plain.BindToSite(effectGraphic);
    EXPECT_TRUE(plain.IsEffectGraphic());
    EXPECT_TRUE(plain.IsDefaultPlainText());
    EXPECT_EQ(plain.GetColorPosition(3), 16); // the graphic uses no colour
}

TEST_F(EffColorEffect, PictureRegionsAreItsColoursInOrderOfFirstUse) {
    auto& site = Site(guid_GraphicType);
    const auto content = ContentOf(site);
    prs_SetShort(*content, pk_subtype, 5);
    auto& graphic = dynamic_cast<rep_GraphicObject&>(*content);
    const std::uint16_t pairs[][2] = {{40, 3}, {3, 120}, {40, 40}}; // pen, fill
    for (const auto& pair : pairs) {
        auto record = std::make_unique<gel_ElementRecord>();
        // Table rows read pen then fill, while the colour pair takes the fill first, hence the
        // swapped indices.
        record->colors = {gel_ColorPair{pair[1], pair[0]}};
        graphic.AddElement()->SetRecord(std::move(record));
    }
    auto& plain = ColorEffect(guid_ColorPresetPlain);
    plain.BindToSite(site);
    // Within an element the fill counts before the pen: the first gives 3 and 40, the second adds
    // 120 and repeats 3, the third adds nothing.
    EXPECT_EQ(plain.GetRegionIndices(), (std::vector<std::uint16_t>{3, 40, 120}));
    // Under a gradient the keys are the colours' palette levels.
    auto& gradient = ColorEffect(guid_ColorPresetRainbow);
    gradient.BindToSite(site);
    EXPECT_EQ(gradient.GetRegionIndices(),
              (std::vector<std::uint16_t>{2, 5, 10})); // levels of 3, 40 and 120
}

TEST(EffColorConversions, LightensAndDarkensByLightness) {
    struct Case {
        const char* name;
        double lightness;
        int percent;
        double expected;
        bool changed;
    };
    // A negative percentage moves lightness towards white and a positive one towards black: 0.4 at
    // -50 gives 0.4 + 0.6 * 0.5 = 0.7, and at 50 gives 0.4 * 0.5 = 0.2. Colours already close to
    // the end they would move to stay as they are and return false.
    constexpr Case kCases[] = {
        {"Lighter", 0.4, -50, 0.7, true},
        {"Darker", 0.4, 50, 0.2, true},
        {"TooDarkToDarken", 0.01, 50, 0.01, false},
        {"TooLightToLighten", 0.99, -50, 0.99, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto color = eff_ColorEffect::HslToRgb({200.0, 0.5, c.lightness});
        // Read back from the colour because eight-bit channels round the lightness; unchanged
        // cases are compared with this value.
        const auto before = eff_ColorEffect::RgbToHsl(color).lightness;
        EXPECT_EQ(eff_ColorEffect::LightenColor(color, c.percent), c.changed);
        const auto after = eff_ColorEffect::RgbToHsl(color).lightness;
        // The tolerance is a little more than one channel step, 1 / 255 or about 0.0039.
        EXPECT_NEAR(after, c.changed ? c.expected : before, 0.005);
    }
    // The unset colour is not lightened like a real one: the call returns false and leaves it
    // alone.
    auto none = eff_NoColor;
    EXPECT_FALSE(eff_ColorEffect::LightenColor(none, -50));
    EXPECT_EQ(none, eff_NoColor);
}

TEST(EffColorConversions, GreyHasNoHueAndConvertsBack) {
    const auto grey = Rgb(128, 128, 128);
    const auto hsl = eff_ColorEffect::RgbToHsl(grey);
    EXPECT_EQ(hsl.hue, eff_NoHue);
    EXPECT_EQ(hsl.saturation, 0.0);
    EXPECT_EQ(eff_ColorEffect::HslToRgb(hsl), grey);
    // The round trip has to be exact for these colours, not merely close.
    for (const auto color : {Rgb(255, 0, 0), Rgb(12, 200, 99), Rgb(1, 2, 250), Rgb(0, 0, 0)})
        EXPECT_EQ(eff_ColorEffect::HslToRgb(eff_ColorEffect::RgbToHsl(color)), color);
    EXPECT_EQ(eff_ColorEffect::GreyLevel(Rgb(255, 255, 255)), 1);
    EXPECT_EQ(eff_ColorEffect::GreyLevel(Rgb(0, 0, 0)), 16);
    // The all-zero word has level 0, while black from Rgb has level 16, so a colour is told from
    // no colour by its top byte.
    EXPECT_EQ(eff_ColorEffect::GreyLevel(0x00000000u), 0);
}

TEST_F(EffColorEffect, ReversesAndLightensTheRegionsTheSiteNames) {
    auto& site = EffectSite(guid_TextEffectStrata, -1, -1, -1, 1); // 7 regions, range 2 to 5
    prs_SetBool(site, pk_reversecolors, true);
    auto& plain = ColorEffect(guid_ColorPresetPlain);
    plain.BindToSite(site);
    std::vector<std::uint32_t> in;
    for (std::uint32_t i = 0; i < 7; ++i)
        in.push_back(Rgb(i, i, i));
    std::vector<std::uint32_t> out;
    plain.ApplyToColors(out, in);
    // Only the edit range turns round: 2 swaps with 5 and 3 with 4, while the two leading regions
    // and the outline at 6 keep their places.
    EXPECT_EQ(out, (std::vector<std::uint32_t>{in[0], in[1], in[5], in[4], in[3], in[2], in[6]}));

    prs_SetBool(site, pk_reversecolors, false);
    prs_SetShort(site, pk_colorlightness, -50);
    plain.ApplyToColors(out, in);
    // The value 3 / 255 moves halfway to white, giving a lightness of about 0.506. Region 3 shows
    // in[3] again because reversing is now off.
    EXPECT_EQ(out[3], eff_ColorEffect::HslToRgb({eff_NoHue, 0.0, (3 / 255.0 + 1.0) / 2.0}));

    // Three colours cannot cover the seven regions of the binding, which is an error and not a
    // partial result.
    const std::vector<std::uint32_t> shortList(3, Rgb(1, 1, 1));
    EXPECT_THROW(plain.ApplyToColors(out, shortList), std::out_of_range);
}

TEST_F(EffColorEffect, GradientColoursRegionsFromItsTables) {
    auto& white = ColorEffect(guid_ColorPresetWhite);
    auto& site = Site(guid_TextType, 0);
    white.BindToSite(site);
    // All inputs are the same colour, so any input passed through would stand out from the palette
    // entries expected below.
    const std::vector<std::uint32_t> in(4, Rgb(9, 9, 9));
    std::vector<std::uint32_t> out;
    white.ApplyToColors(out, in);
    const auto& palette = white.GetPalette();
    ASSERT_EQ(palette.size(), 255u);
    // These are entries 0, 0, 1 and 17 of White's table for four regions; the input colours play
    // no part.
    EXPECT_EQ(out, (std::vector<std::uint32_t>{palette[0], palette[0], palette[1], palette[17]}));

    // A site whose text effect matches no row keeps the caller's colours.
    auto& unknown = EffectSite(guid_TextEffectPlain, -1, 9, -1, -1);
    white.BindToSite(unknown);
    white.ApplyToColors(out, in);
    EXPECT_EQ(out, in);
}

TEST_F(EffColorEffect, GradientMapsPictureColoursByLevel) {
    auto& discrete = ColorEffect(guid_ColorPresetRainbowDiscrete);
    auto& site = Site(guid_GraphicType);
    prs_SetShort(*ContentOf(site), pk_subtype, 5);
    discrete.BindToSite(site);
    const auto& palette = discrete.GetPalette();
    struct Case {
        std::uint16_t paletteIndex; // a colour of this palette entry
        std::uint16_t expected;     // comes out as this palette entry
    };
    // Palette entries 2 to 4 sort into levels 1 to 3, 14 to 16 into 13 to 15; 17 into 16.
    constexpr Case kCases[] = {{2, 140}, {3, 140}, {4, 140}, {14, 68},
                               {15, 68}, {16, 68}, {17, 17}};
    // The input is a colour, not an index, so its level has to be found first. Entry 14 has level
    // 13, and place 13 of the picture table holds 68; entry 17 has level 16, whose place holds 17.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.paletteIndex);
        std::uint32_t out = 0;
        discrete.ApplyToColor(out, palette[c.paletteIndex]);
        EXPECT_EQ(out, palette[c.expected]);
    }
}

TEST_F(EffColorEffect, GreyPictureLevelsTakeTheLastSixteenCustomColours) {
    auto& custom = ColorEffect(guid_ColorEffect);
    auto& site = Site(guid_GraphicType);
    prs_SetShort(*ContentOf(site), pk_subtype, 7);
    // Only the length of the list matters for positions, so all colours can be equal.
    SetCustomColors(site, std::vector<std::uint32_t>(20, Rgb(0, 0, 0)));
    custom.BindToSite(site);
    // The position is the list size minus 17 plus the level: 20 - 17 + 1 = 4 and 20 - 17 + 16 =
    // 19.
    EXPECT_EQ(custom.GetColorPosition(1), 4);
    EXPECT_EQ(custom.GetColorPosition(16), 19);
    // With fewer than 17 colours the low levels have no position.
    SetCustomColors(site, std::vector<std::uint32_t>(10, Rgb(0, 0, 0)));
    custom.BindToSite(site);
    // Here the sum is 10 - 17 + 2 = -5, before the start of the list, while level 16 still lands
    // on the last entry, 9.
    EXPECT_EQ(custom.GetColorPosition(2), eff_NoPosition);
    EXPECT_EQ(custom.GetColorPosition(16), 9);
}

// Fixture for the editing operations, which take no site argument: they work on the site bound
// last and write the result to its custom colour list. Tests therefore store colours, bind, edit
// and then read the list back from the site.
class EffColorCustom : public eff_test::World {
protected:
    // A site under the Outline effect with variation two 4: 8 regions, editing covers the five
    // regions 3 to 7.
    prs_PersistentObject& EditSite(const std::vector<std::uint32_t>& colors) {
        auto& site = EffectSite(guid_TextEffectOutline, -1, -1, 4, -1);
        // The colours are stored before binding, because the binding takes the list as it is at
        // that moment.
        SetCustomColors(site, colors);
        Custom().BindToSite(site);
        return site;
    }
    static eff_ColorEffect& Custom() { return ColorEffect(guid_ColorEffect); }
    static std::vector<std::uint32_t> Numbered(std::size_t count) {
        std::vector<std::uint32_t> colors;
        // Each colour differs from the others, so a moved entry can be recognised. Green stays
        // within a byte up to i = 25, and the longest list used has 23 entries.
        for (std::uint32_t i = 0; i < count; ++i)
            colors.push_back(Rgb(i, 10 * i, 0));
        return colors;
    }
};

TEST_F(EffColorCustom, BlendsTheShortWayRoundTheHueCircle) {
    auto colors = Numbered(8);
    colors[3] = Rgb(255, 0, 0);
    colors[7] = Rgb(0, 0, 255);
    auto& site = EditSite(colors);
    Custom().BlendColors();
    const auto blended = CustomColors(site);
    ASSERT_EQ(blended.size(), 8u);
    // Red has hue 0, equal to 360, and blue 240. The short way is 120 degrees downwards in four
    // steps of 30; the long way would give 60, 120 and 180.
    const double hues[] = {330.0, 300.0, 270.0};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(eff_ColorEffect::RgbToHsl(blended[4 + i]).hue, hues[i], 0.5) << i;
    // The two ends of the edit range are the blend's inputs and keep their colours, and region 2
    // lies outside the range.
    EXPECT_EQ(blended[3], colors[3]);
    EXPECT_EQ(blended[7], colors[7]);
    EXPECT_EQ(blended[2], colors[2]);
}

TEST_F(EffColorCustom, BlendingFromGreyKeepsTheOtherHue) {
    auto colors = Numbered(8);
    colors[3] = Rgb(128, 128, 128);
    colors[7] = Rgb(0, 200, 0);
    auto& site = EditSite(colors);
    Custom().BlendColors();
    const auto blended = CustomColors(site);
    // Grey has no hue of its own. Were it treated as hue 0, the blend towards green would pass
    // through 30, 60 and 90 and not stay at 120.
    for (std::size_t i = 4; i < 7; ++i)
        EXPECT_NEAR(eff_ColorEffect::RgbToHsl(blended[i]).hue, 120.0, 0.5) << i;
}

TEST_F(EffColorCustom, ReversesRotatesAndInvertsTheEditRange) {
    const auto colors = Numbered(8);
    auto& site = EditSite(colors);
    Custom().ReverseCustomColors();
    EXPECT_EQ(CustomColors(site),
              (std::vector<std::uint32_t>{colors[0], colors[1], colors[2], colors[7], colors[6],
                                          colors[5], colors[4], colors[3]}));
    // The reversal was written to the site, so the starting list is restored and bound again
    // before the next operation.
    SetCustomColors(site, colors);
    Custom().BindToSite(site);
    Custom().RotateColors();
    // Rotation moves each colour of the range down one place and puts the first, from region 3, at
    // the end.
    EXPECT_EQ(CustomColors(site),
              (std::vector<std::uint32_t>{colors[0], colors[1], colors[2], colors[4], colors[5],
                                          colors[6], colors[7], colors[3]}));
    auto withUnset = colors;
    withUnset[4] = eff_NoColor;
    withUnset[5] = 0x80102030u;
    SetCustomColors(site, withUnset);
    Custom().BindToSite(site);
    Custom().InvertColors();
    const auto inverted = CustomColors(site);
    EXPECT_EQ(inverted[4], eff_NoColor);
    // Each colour byte becomes 255 minus itself: 10, 20 and 30 in hexadecimal turn into EF, DF and
    // CF.
    EXPECT_EQ(inverted[5], 0x80EFDFCFu); // alpha kept
    EXPECT_EQ(inverted[3], Rgb(252, 225, 255));
    EXPECT_EQ(inverted[2], colors[2]); // outside the range
}

TEST_F(EffColorCustom, OperationsOutsideTheListThrowAndWriteNothing) {
    const auto colors = Numbered(5);
    auto& site = EditSite(colors);
    // The edit range ends at region 7 but the list ends at 4. The throw must come before any
    // write, so the stored list is still the original.
    EXPECT_THROW(Custom().RotateColors(), std::out_of_range);
    EXPECT_EQ(CustomColors(site), colors);
}

TEST_F(EffColorCustom, OnlyTheCustomEffectInverts) {
    const auto colors = Numbered(8);
    auto& site = EditSite(colors);
    auto& plain = ColorEffect(guid_ColorPresetPlain);
    plain.BindToSite(site);
    // Plain is the effect bound here, and on it inverting does nothing even though the site has a
    // custom list.
    plain.InvertColors();
    EXPECT_EQ(CustomColors(site), colors);
}

TEST_F(EffColorCustom, WidensATwentyThreeColourListForTheBindingOnly) {
    auto colors = Numbered(23);
    for (std::size_t i = 18; i < 23; ++i)
        colors[i] = eff_NoColor;
    auto& site = EditSite(colors);
    const auto& bound = Custom().GetBoundColors();
    const auto& palette = Custom().GetPalette();
    ASSERT_EQ(bound.size(), palette.size());
    // The five unset places take the first palette colours in reverse: 18 gets entry 4 and 22 gets
    // entry 0. From 23 on, the palette is used at its own index.
    for (std::size_t i = 18; i < 23; ++i)
        EXPECT_EQ(bound[i], palette[22 - i]) << i;
    EXPECT_EQ(bound[17], colors[17]);
    EXPECT_EQ(bound[23], palette[23]);
    EXPECT_EQ(CustomColors(site), colors); // binding never writes
    // Editing writes the widened list.
    Custom().RotateColors();
    EXPECT_EQ(CustomColors(site).size(), palette.size());
}

TEST_F(EffColorCustom, SeedsAnEmptyListWithThePalette) {
    auto& site = Site(guid_TextType, 0);
    auto& custom = dynamic_cast<eff_ColorCustom&>(Custom());
    custom.BindToSite(site);
    // Plain binding leaves an empty list empty; this must be checked before BindAndSeed, which
    // stores the palette on the site.
    EXPECT_TRUE(CustomColors(site).empty());
    custom.BindAndSeed(site);
    EXPECT_EQ(CustomColors(site), custom.GetPalette());
    EXPECT_EQ(custom.GetBoundColors(), custom.GetPalette());
}

} // namespace
