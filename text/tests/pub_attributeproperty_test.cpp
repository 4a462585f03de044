/*
 * Turns properties, each a name with a typed value, into text attributes and compares the result
 * with fixed expectations. Tables drive the colour presets and the simple conversions; names,
 * colours given by GUID and packed colours have their own test, because they read back through
 * other accessors. The remaining tests ask whether a property belongs to the text or to the frame,
 * and convert strings between Windows-1252 and UTF-16. The tests share helpers and constant tables
 * but no mutable state, so they can run in any order.
 */
#include "text/pub/attributeproperty.h"

#include "text/pub/attributevalue.h"

#include "core/xtp/property.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plain integers keep the table constexpr; ExpectColor adds the alpha when it builds the real
// colour.
struct Rgb {
    int red, green, blue;
};
// One preset and its two results: first is what the lookup gives when its flag is true, second
// when it is false.
struct PresetCase {
    const char* preset; // first field of 6571ffNN-c1a5-11d2-b40d-00105a272d2a
    Rgb first;
    Rgb second;
};
// The numbers have gaps: 28, 29, 38, 39, 44, 45 and 49 have no row, and the next test expects
// white for 28 and 49. Rows with two equal colours, such as 26, cannot reveal a swapped flag; rows
// such as 21 and 22 can.
constexpr PresetCase kPresetCases[] = {
    {"6571ff21", {0, 0, 0}, {255, 255, 255}},
    {"6571ff22", {255, 255, 255}, {0, 0, 0}},
    {"6571ff23", {225, 225, 225}, {192, 192, 192}},
    {"6571ff24", {192, 192, 192}, {128, 128, 128}},
    {"6571ff25", {128, 128, 128}, {64, 64, 64}},
    {"6571ff26", {0, 0, 0}, {0, 0, 0}},
    {"6571ff27", {0, 0, 0}, {0, 0, 0}},
    {"6571ff2a", {64, 0, 96}, {160, 128, 176}},
    {"6571ff2b", {0, 130, 255}, {128, 193, 255}},
    {"6571ff2c", {0, 128, 0}, {128, 192, 128}},
    {"6571ff2d", {255, 255, 0}, {255, 255, 159}},
    {"6571ff2e", {255, 32, 0}, {255, 144, 128}},
    {"6571ff2f", {255, 0, 128}, {255, 128, 192}},
    {"6571ff30", {160, 0, 112}, {231, 0, 124}},
    {"6571ff31", {32, 65, 176}, {24, 81, 195}},
    {"6571ff32", {0, 129, 128}, {0, 129, 159}},
    {"6571ff33", {128, 192, 0}, {159, 207, 0}},
    {"6571ff34", {255, 144, 0}, {255, 171, 0}},
    {"6571ff35", {255, 16, 64}, {255, 16, 48}},
    {"6571ff36", {0, 125, 0}, {41, 115, 204}},
    {"6571ff37", {217, 56, 41}, {158, 207, 168}},
    {"6571ff3a", {32, 64, 48}, {24, 80, 36}},
    {"6571ff3b", {128, 80, 0}, {128, 80, 0}},
    {"6571ff3c", {160, 16, 48}, {231, 28, 12}},
    {"6571ff3d", {96, 177, 159}, {128, 193, 128}},
    {"6571ff3e", {255, 96, 80}, {255, 128, 64}},
    {"6571ff3f", {128, 65, 192}, {128, 65, 192}},
    {"6571ff40", {0, 129, 128}, {0, 129, 128}},
    {"6571ff41", {255, 16, 64}, {255, 28, 16}},
    {"6571ff42", {128, 192, 0}, {96, 176, 0}},
    {"6571ff43", {160, 0, 112}, {160, 0, 112}},
    {"6571ff46", {255, 144, 0}, {255, 116, 0}},
    {"6571ff47", {32, 65, 176}, {16, 98, 215}},
    {"6571ff48", {32, 64, 48}, {32, 116, 0}},
    {"6571ff4a", {96, 177, 159}, {32, 146, 223}},
    {"6571ff4b", {0, 130, 255}, {255, 255, 0}},
    {"6571ff4c", {32, 65, 176}, {255, 88, 0}},
    {"6571ff4d", {0, 130, 255}, {0, 130, 255}},
};

// The alpha is fixed at 255, so a colour with the right channels but some transparency fails too.
void ExpectColor(const typ_RGBA& color, const Rgb& rgb) {
    EXPECT_EQ(color, typ_RGBA(rgb.red, rgb.green, rgb.blue, 255));
}

TEST(PubColorOfColorEffect, GivesEveryPresetsTwoColours) {
    for (const PresetCase& c : kPresetCases) {
        // A failure is reported inside ExpectColor, so the trace is what names the preset at
        // fault.
        SCOPED_TRACE(c.preset);
        const std::string guid = std::string(c.preset) + "-c1a5-11d2-b40d-00105a272d2a";
        ExpectColor(pub_ColorOfColorEffect(guid, true), c.first);
        ExpectColor(pub_ColorOfColorEffect(guid, false), c.second);
    }
}

TEST(PubColorOfColorEffect, ComparesParsedGUIDsAndGivesWhiteForOthers) {
    constexpr Rgb kWhite{255, 255, 255};
    constexpr Rgb kBlue{0, 130, 255};
    // Braces and capitals make this text differ from the table's form, yet it must find the same
    // preset: the GUID's value counts, not its spelling.
    ExpectColor(pub_ColorOfColorEffect("{6571FF2B-C1A5-11D2-B40D-00105A272D2A}", true), kBlue);
    // Two numbers that have no preset, a GUID that differs from a preset in its last digit alone
    // (2b for 2a), and texts that are not a complete GUID.
    for (const char* other :
         {"6571ff28-c1a5-11d2-b40d-00105a272d2a", "6571ff49-c1a5-11d2-b40d-00105a272d2a",
          "6571ff2b-c1a5-11d2-b40d-00105a272d2b", "6571ff2b", "", "garbage"}) {
        SCOPED_TRACE(other);
        // The fallback is white for either flag, so a caller cannot tell it from a preset whose
        // colour is white.
        ExpectColor(pub_ColorOfColorEffect(other, true), kWhite);
        ExpectColor(pub_ColorOfColorEffect(other, false), kWhite);
    }
}

// One property and the attribute it should become. For rows with the id None the expected number
// is a filler that the test does not reach.
struct ConversionCase {
    const char* name;
    const char* property;
    xtp_Quantity value;
    pub_AttributeId id; // None: no attribute
    std::int32_t expected;
};

// Property numbers are mapped, not copied: horizontalalignment 1, 2, 3, 4 becomes alignment 4, 5,
// 1, 3, and 5 is refused. On and off become 1 and 2 for bold and italic, but 4 and 3 for
// underline.
const ConversionCase kConversionCases[] = {
    {"Left", "horizontalalignment", xtp_Quantity(std::int16_t{1}), pub_AttributeId::Alignment, 4},
    {"Right", "horizontalalignment", xtp_Quantity(std::int16_t{2}), pub_AttributeId::Alignment, 5},
    {"Centre", "horizontalalignment", xtp_Quantity(std::int16_t{3}), pub_AttributeId::Alignment, 1},
    {"Justified", "horizontalalignment", xtp_Quantity(std::int16_t{4}), pub_AttributeId::Alignment,
     3},
    {"AlignmentFive", "horizontalalignment", xtp_Quantity(std::int16_t{5}), pub_AttributeId::None,
     0},
    {"JustifiedTwo", "horizontaljustified", xtp_Quantity(std::int16_t{2}),
     pub_AttributeId::Alignment, 3},
    {"JustifiedOne", "horizontaljustified", xtp_Quantity(std::int16_t{1}), pub_AttributeId::None,
     0},
    {"BoldOn", "bold", xtp_Quantity(true), pub_AttributeId::Bold, 1},
    {"ItalicOff", "italic", xtp_Quantity(false), pub_AttributeId::Italic, 2},
    {"UnderlineOn", "underline", xtp_Quantity(true), pub_AttributeId::Underline, 4},
    {"UnderlineOff", "underline", xtp_Quantity(false), pub_AttributeId::Underline, 3},
    {"PointSize", "pointsize", xtp_Quantity(std::int16_t{12}), pub_AttributeId::FontSize, 12},
    {"Unknown", "width", xtp_Quantity(std::int16_t{12}), pub_AttributeId::None, 0},
};

TEST(PubPropertyToAttribute, ConvertsTheTextProperties) {
    for (const ConversionCase& c : kConversionCases) {
        SCOPED_TRACE(c.name);
        pub_AttributeValue attribute;
        // Without this earlier value the check that a refused property leaves no value would pass
        // trivially.
        attribute.SetBold(1); // loses its value first
        const bool converted =
            pub_PropertyToAttribute(xtp_Property(c.property, c.value), attribute);
        EXPECT_EQ(converted, c.id != pub_AttributeId::None);
        EXPECT_EQ(attribute.HasValue(), converted);
        if (!converted)
            continue;
        EXPECT_EQ(attribute.GetId(), c.id);
        std::int16_t tri = 0;
        std::int32_t value = 0;
        float size = 0;
        // The accessor has to match the attribute's kind. Each branch ends in one integer, so a
        // single table column serves them all; the cast loses nothing for the size 12.
        if (attribute.GetKind() == pub_AttributeKind::TriState) {
            ASSERT_TRUE(attribute.GetTriState(tri));
            value = tri;
        } else if (attribute.GetKind() == pub_AttributeKind::Float) {
            ASSERT_TRUE(attribute.GetFloat(c.id, size));
            value = static_cast<std::int32_t>(size);
        } else {
            ASSERT_TRUE(attribute.GetLong(c.id, value));
        }
        EXPECT_EQ(value, c.expected);
    }
}

// One attribute object is reused throughout, so each successful conversion also has to replace the
// value before it.
TEST(PubPropertyToAttribute, ConvertsNamesAndColours) {
    pub_AttributeValue attribute;
    // The single byte E9 is é in Windows-1252 and must arrive as one UTF-16 unit.
    ASSERT_TRUE(
        pub_PropertyToAttribute(xtp_Property("fontname", xtp_Quantity("Caf\xe9")), attribute));
    std::u16string name;
    ASSERT_TRUE(attribute.GetFontName(name));
    EXPECT_EQ(name, u"Café");

    const xtp_Property blue("coloreffectid", xtp_Quantity("6571ff2b-c1a5-11d2-b40d-00105a272d2a"));
    ASSERT_TRUE(pub_PropertyToAttribute(blue, attribute));
    typ_RGBA color;
    ASSERT_TRUE(attribute.GetForeColor(color));
    EXPECT_EQ(color, typ_RGBA(0, 130, 255, 255));

    // This GUID is refused and does not count as a text attribute, although the property name is
    // the same as blue's. For coloreffectid the answer therefore depends on the value as well as
    // the name.
    const xtp_Property custom("coloreffectid",
                              xtp_Quantity("B21086E2-C1B3-11D2-B40D-00105A272D2A"));
    EXPECT_FALSE(pub_PropertyToAttribute(custom, attribute));
    EXPECT_FALSE(pub_IsTextAttributeProperty(custom));
    EXPECT_TRUE(pub_IsTextAttributeProperty(blue));

    // Unlike the GUID above, an unknown one still converts, and gives white.
    const xtp_Property unknown("coloreffectid",
                               xtp_Quantity("12345678-c1a5-11d2-b40d-00105a272d2a"));
    ASSERT_TRUE(pub_PropertyToAttribute(unknown, attribute));
    ASSERT_TRUE(attribute.GetForeColor(color));
    EXPECT_EQ(color, typ_RGBA(255, 255, 255, 255));

    // This property carries the colour itself in packed form, so no preset lookup is involved.
    const xtp_Property red("ForegroundColor",
                           xtp_Quantity::MakeRGBA(typ_RGBA(255, 0, 0, 255).ToPacked()));
    ASSERT_TRUE(pub_PropertyToAttribute(red, attribute));
    ASSERT_TRUE(attribute.GetForeColor(color));
    EXPECT_EQ(color, typ_RGBA(255, 0, 0, 255));
}

// The properties are built with a default quantity, so for these names the name alone must decide.
TEST(PubPropertyToAttribute, KnowsTextAndFrameProperties) {
    for (const char* name : {"fontname", "pointsize", "bold", "italic", "underline",
                             "horizontalalignment", "horizontaljustified", "ForegroundColor"})
        EXPECT_TRUE(pub_IsTextAttributeProperty(xtp_Property(name, xtp_Quantity()))) << name;
    EXPECT_FALSE(pub_IsTextAttributeProperty(xtp_Property("leftmargin", xtp_Quantity())));
    for (const char* name : {"leftmargin", "rightmargin", "topmargin", "bottommargin",
                             "verticalalignment", "line_space", "backgroundcolor"})
        EXPECT_TRUE(pub_IsFrameProperty(name)) << name;
    EXPECT_FALSE(pub_IsFrameProperty("bold"));
}

TEST(PubNarrowToWide, UsesWindows1252WhateverTheLocale) {
    std::u16string wide;
    // Byte 80 separates Windows-1252 from Latin-1: it is the euro sign in the first and a control
    // character in the second.
    pub_NarrowToWide("caf\xe9 \x80", wide);
    EXPECT_EQ(wide, u"café €");
    typ_String narrow;
    pub_WideToNarrow(wide, narrow);
    EXPECT_EQ(narrow, "caf\xe9 \x80");
    // Omega has no place in Windows-1252 and becomes a question mark, so the way back loses it.
    // The earlier text in narrow must be replaced, not extended.
    pub_WideToNarrow(u"Ω", narrow);
    EXPECT_EQ(narrow, "?");
}

} // namespace
