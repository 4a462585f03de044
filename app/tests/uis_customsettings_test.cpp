// The look settings of the Select Project dialog read from the machine-wide settings, their
// defaults, and the font rule.
#include "app/uis/customsettings.h"

#include "core/reg/registry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kSheetColours =
    "Settings\\CustomUI\\Select Project\\Property Sheet\\Color (R,G,B)";
constexpr const char* kSheetFont = "Settings\\CustomUI\\Select Project\\Property Sheet\\Font";

// Lets a test see the default for a missing value, as distinct from an empty one. A key that
// cannot be opened has nothing to delete, and a failed deletion is ignored.
void Remove(const char* key, const char* name) {
    registry_Key opened;
    if (reg_OpenKey(key, true, kRegMachine, opened))
        (void)opened.DeleteValue(name);
}

} // namespace

TEST(UisCustomSettings, ReadsColoursFromTheMachineSettingsElseTheProductDefault) {
    // Made once, before any value is written, so the cases pass only if the getter reads the
    // settings on each call.
    const QN_CustomSettings look;
    struct Case {
        const char* text;
        gfx_Color expected;
    };
    // A number above 255 keeps its low byte, so 300 gives 300 - 256 = 44. Missing parts count as 0
    // and a fourth part is ignored. Leading blanks and letters after the digits do no harm, but a
    // part that starts with a letter gives 0: x7 is 0 while 9z is 9. Empty text gives the
    // product's default, whereas "a,b,c" is a value of its own, black.
    constexpr Case kCases[] = {
        {"0,0,255", {0, 0, 255}},   {"300,20,20", {44, 20, 20}}, {"255", {255, 0, 0}},
        {"  12,x7,9z", {12, 0, 9}}, {"", {32, 120, 94}},         {"a,b,c", {0, 0, 0}},
        {"1,2,3,4", {1, 2, 3}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(reg_WriteString(kRegMachine, kSheetColours, "Background", c.text));
        EXPECT_EQ(look.GetSheetBackground(), c.expected);
    }
    // A missing value has to give the same default as an empty one; the base class has a different
    // default from the product's.
    Remove(kSheetColours, "Background");
    EXPECT_EQ(look.GetSheetBackground(), (gfx_Color{32, 120, 94}));
    EXPECT_EQ(uis_CustomSettings().GetSheetBackground(), (gfx_Color{129, 39, 26}));
    // Both tab text colours read the one value.
    ASSERT_TRUE(reg_WriteString(kRegMachine, kSheetColours, "Tab text", "1,2,3"));
    EXPECT_EQ(look.GetTabSelectedText(), (gfx_Color{1, 2, 3}));
    EXPECT_EQ(look.GetTabUnselectedText(), (gfx_Color{1, 2, 3}));
}

TEST(UisCustomSettings, CountsOnlyTheLettersOfYesAsBold) {
    const QN_CustomSettings look;
    struct Case {
        const char* text;
        bool bold;
    };
    // Any character other than y or Y makes the answer no, so "yes" fails at its e, while empty
    // text has no such character and counts as bold.
    constexpr Case kCases[] = {{"y", true},    {"Y", true},  {"Yy", true},
                               {"yes", false}, {"N", false}, {"", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(reg_WriteString(kRegMachine, kSheetFont, "Tab bold (Y/N)", c.text));
        EXPECT_EQ(look.GetTabBold(), c.bold);
    }
}

TEST(UisCustomSettings, ReadsTextsAndNumbersWithTheirDefaults) {
    const QN_CustomSettings look;
    // The defaults are read first, as the values written further down would hide them.
    EXPECT_EQ(look.GetTabFontName(), "Arial");
    EXPECT_EQ(look.GetTabPointSize(), 9);
    EXPECT_EQ(uis_CustomSettings().GetTabPointSize(), 8);
    EXPECT_EQ(uis_CustomSettings().GetProjectWindowFontName(), "Garrison Sans");
    ASSERT_TRUE(reg_WriteString(kRegMachine, kSheetFont, "Tab font name", "Courier New"));
    ASSERT_TRUE(reg_WriteDWord(kRegMachine, kSheetFont, "Tab point size", 14));
    EXPECT_EQ(look.GetTabFontName(), "Courier New");
    EXPECT_EQ(look.GetTabPointSize(), 14);
    ASSERT_TRUE(reg_WriteString(kRegMachine, kSheetFont, "Tab font name", ""));
    EXPECT_EQ(look.GetTabFontName(), "Arial") << "an empty text keeps the default";
    // The tab's point size is still 14 here, so a 9 shows that the file list does not take its
    // size from the tabs.
    const uis_FontSetting fileList = look.GetFileListFont();
    EXPECT_EQ(fileList, (uis_FontSetting{"Arial", 9, false}));
}

TEST(UisCustomSettings, DisabledIconsFollowTheNormalIconOfADerivedClass) {
    // Only the normal icon is overridden, so the disabled icon can give 4711 only by asking the
    // virtual getter; the hover icon keeps its own number.
    struct OwnBrowse : QN_CustomSettings {
        std::uint32_t GetBrowseIconNormal() const override { return 4711; }
    };
    const OwnBrowse look;
    EXPECT_EQ(look.GetBrowseIconDisabled(), 4711u);
    EXPECT_EQ(look.GetBrowseIconHover(), 28116u);
    const QN_CustomSettings product;
    EXPECT_EQ(product.GetCloseIconDisabled(), product.GetCloseIconNormal());
    EXPECT_EQ(product.GetHomeWebIconDisabled(), 28133u);
    EXPECT_EQ(product.GetOpenProjectIconDisabled(), 28139u) << "a disabled icon of its own";
    EXPECT_EQ(product.GetSizeGripIcon(), 28138u);
    EXPECT_EQ(uis_CustomSettings().GetHomePicture(), 26610u);
}

TEST(UisCreateFont, CutsTheFaceSetsTheWeightAndKeepsTheStockHeightBelowOnePoint) {
    // 31 letters is what a Windows font description holds, with room for the closing null in its
    // 32 characters.
    const std::string longFace(40, 'F');
    const ui_FontSpec cut = uis_CreateFont(longFace, 9, true);
    EXPECT_EQ(cut.face, std::string(31, 'F'));
    EXPECT_EQ(cut.weight, 700);
    // FromPoints is given tenths of a point, so 90 stands for the 9 points above.
    EXPECT_EQ(cut.height, ui_FontSpec::FromPoints("x", 90).height);
    // An empty face and a size of 0 fall back to the stock font, yet the weight is still set from
    // the flag.
    const ui_FontSpec stock = uis_CreateFont("", 0, false);
    EXPECT_EQ(stock.face, ui_FontSpec::DefaultGui().face);
    EXPECT_EQ(stock.height, ui_FontSpec::DefaultGui().height);
    EXPECT_EQ(stock.weight, 400);
}
