/*
 * Opens faces through fnt_Face::Create and compares metrics, advances, kerning and style flags
 * with fixed numbers. The numbers belong to the DejaVu and Liberation fonts, so those families
 * must be installed on the machine that runs the tests. At a height of -2048 one logical unit
 * equals one DejaVu Sans font unit, which lets the expected values be read straight from the
 * font's tables; other heights and widths then test scaling and rounding. The later tests cover
 * placement within a maximum extent and styles that have to be simulated.
 */
#include "platform/fonts/face.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace {

// DejaVu Sans: 2048 units per em; Windows ascent 1901, descent 483; average width 1038.
constexpr const char* kDejaVu = "DejaVu Sans";

// Builds the request field by field and returns whatever Create gives. Callers assert the pointer
// before using it, because a null face would crash the whole test program instead of failing one
// test. A width of 0 asks for the font's natural width.
std::unique_ptr<fnt_Face> Open(const char* face, std::int32_t height, std::int32_t width = 0,
                               std::int32_t weight = fnt_kWeightNormal, bool italic = false) {
    fnt_LogicalFont font;
    font.faceName = face;
    font.height = height;
    font.width = width;
    font.weight = weight;
    font.italic = italic;
    return fnt_Face::Create(font);
}

} // namespace

TEST(FntFace, RealisesWindowsFacesAsTheirStandIns) {
    const auto arial = Open("Arial", -100);
    ASSERT_TRUE(arial);
    EXPECT_EQ(arial->GetFamilyName(), "Liberation Sans");
    EXPECT_TRUE(arial->IsSubstituted());
    EXPECT_EQ(arial->GetOutlineMetrics().familyName, "Liberation Sans");
    // A real bold italic face exists for this family, so both styles must come from the font and
    // neither may be simulated.
    const auto times = Open("Times New Roman", -100, 0, fnt_kWeightBold, true);
    ASSERT_TRUE(times);
    EXPECT_EQ(times->GetFamilyName(), "Liberation Serif");
    EXPECT_EQ(times->GetWeight(), fnt_kWeightBold);
    EXPECT_TRUE(times->IsItalic());
    EXPECT_FALSE(times->SimulatesBold() || times->SimulatesItalic());

    // Which family replaces an unknown name is left open. The test asks just that a face is found,
    // that it is marked as substituted and that it reports its own name instead of the requested
    // one.
    const auto missing = Open("Missing Face 1234", -100);
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->IsSubstituted());
    EXPECT_NE(missing->GetFamilyName(), "Missing Face 1234");
    const auto own = Open(kDejaVu, -100);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->IsSubstituted());
    EXPECT_EQ(own->GetFamilyName(), kDejaVu);
}

TEST(FntFace, MetricsComeFromTheFontsOwnTables) {
    const auto face = Open(kDejaVu, -2048); // one logical unit per font unit
    ASSERT_TRUE(face);
    const fnt_TextMetrics& tm = face->GetTextMetrics();
    // The cell height is ascent plus descent, 1901 + 483 = 2384, and the internal leading is what
    // exceeds the em, 2384 - 2048 = 336.
    EXPECT_EQ(tm.height, 2384);
    EXPECT_EQ(tm.ascent, 1901);
    EXPECT_EQ(tm.descent, 483);
    EXPECT_EQ(tm.internalLeading, 336);
    EXPECT_EQ(tm.aveCharWidth, 1038);
    EXPECT_EQ(tm.weight, 400);
    EXPECT_FALSE(tm.italic);
    // The low four bits carry the pitch flags and the high four bits the family, so each half is
    // masked out and compared by itself.
    EXPECT_EQ(tm.pitchAndFamily & 0x0F,
              fnt_kTmpfVariablePitch | fnt_kTmpfVector | fnt_kTmpfTrueType);
    EXPECT_EQ(tm.pitchAndFamily & 0xF0, fnt_kFamilySwiss);
    const fnt_OutlineMetrics om = face->GetOutlineMetrics();
    EXPECT_EQ(om.emSquare, 2048u);
    // These ascent and descent values differ from the 1901 and 483 of the text metrics, and
    // descents are negative here while the text metrics count them as positive.
    EXPECT_EQ(om.ascent, 1556);
    EXPECT_EQ(om.descent, -492);
    EXPECT_EQ(om.lineGap, 410);
    EXPECT_EQ(om.macAscent, 1901);
    EXPECT_EQ(om.macDescent, -483);
    EXPECT_EQ(om.underscorePosition, -85);
    EXPECT_EQ(om.underscoreSize, 90);
    EXPECT_EQ(om.italicAngle, 0);

    const auto oblique = Open(kDejaVu, -2048, 0, fnt_kWeightNormal, true);
    ASSERT_TRUE(oblique);
    EXPECT_TRUE(oblique->IsItalic());
    // The angle is in tenths of a degree, so -110 is a lean of 11 degrees to the right.
    EXPECT_EQ(oblique->GetOutlineMetrics().italicAngle, -110);
}

TEST(FntFace, NegativeHeightIsTheEmHeightPositiveHeightTheCellHeight) {
    struct Case {
        std::int32_t height;
        std::int32_t cell;
        std::int32_t em;
    };
    // A positive 100 is the whole cell, so the em is 100 * 2048 / 2384 = 85.9, rounded to 86. A
    // negative 100 is the em, so the cell is 100 * 2384 / 2048 = 116.4, rounded to 116.
    constexpr Case kCases[] = {
        {-2048, 2384, 2048}, {2384, 2384, 2048}, {-1024, 1192, 1024},
        {100, 100, 86},      {-100, 116, 100},   {0, 19, 16}, // 0 asks for a 16-unit em
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.height);
        const auto face = Open(kDejaVu, c.height);
        ASSERT_TRUE(face);
        const fnt_TextMetrics& tm = face->GetTextMetrics();
        EXPECT_EQ(tm.height, c.cell);
        // Rounding ascent and descent separately would break this: at -100 they are 92.8 and 23.6,
        // which round to 93 + 24 = 117, one more than the height of 116.
        EXPECT_EQ(tm.ascent + tm.descent, tm.height);
        EXPECT_EQ(tm.height - tm.internalLeading, c.em);
    }
}

TEST(FntFace, WidthScalesGlyphsHorizontallyToTheAverageWidth) {
    const auto normal = Open(kDejaVu, -2048);
    // 519 is half of the average width 1038, so horizontal measures halve while the height stays
    // as it was.
    const auto narrow = Open(kDejaVu, -2048, 519);
    const auto negative = Open(kDejaVu, -2048, -519);
    ASSERT_TRUE(normal && narrow && negative);
    EXPECT_EQ(narrow->GetTextMetrics().aveCharWidth, 519);
    EXPECT_EQ(narrow->GetTextMetrics().height, normal->GetTextMetrics().height);
    // The sign of the width carries no meaning; both requests must give equal metrics in every
    // field.
    EXPECT_EQ(narrow->GetTextMetrics(), negative->GetTextMetrics());
    EXPECT_EQ(normal->GetTextExtent(u"H").width, 1540);
    EXPECT_EQ(narrow->GetTextExtent(u"H").width, 770);
    EXPECT_EQ(narrow->GetKerning(u'A', u'V'), -66); // -65.5 rounded away from zero
}

TEST(FntFace, KerningPairsAreScaledToTheSize) {
    const auto face = Open(kDejaVu, -2048);
    const auto twice = Open(kDejaVu, -4096);
    ASSERT_TRUE(face && twice);
    EXPECT_TRUE(face->HasKerning());
    EXPECT_EQ(face->GetKerning(u'A', u'V'), -131);
    EXPECT_EQ(twice->GetKerning(u'A', u'V'), -262);
    EXPECT_EQ(face->GetKerning(u'H', u'H'), 0);

    const auto pairs = face->GetKerningPairs();
    const auto twicePairs = twice->GetKerningPairs();
    // Size changes the amount of a pair but not which pairs exist, so both lists have the same
    // length.
    ASSERT_EQ(pairs.size(), twicePairs.size());
    EXPECT_NE(std::ranges::find(pairs, fnt_KerningPair{'A', 'V', -131}), pairs.end());
    EXPECT_NE(std::ranges::find(twicePairs, fnt_KerningPair{'A', 'V', -262}), twicePairs.end());
    EXPECT_TRUE(std::ranges::all_of(pairs, [](const auto& p) { return p.first >= 0x20; }));
}

TEST(FntFace, PlacesCharactersWithAndWithoutKerning) {
    const auto face = Open(kDejaVu, -2048);
    ASSERT_TRUE(face);
    const fnt_Placement plain = face->GetCharacterPlacement(u"AVA", fnt_Kerning::Off);
    EXPECT_EQ(plain.advances, (std::vector<std::int32_t>{1401, 1401, 1401}));
    EXPECT_EQ(plain.carets, (std::vector<std::int32_t>{0, 1401, 2802}));
    EXPECT_EQ(plain.width, 4203);
    EXPECT_EQ(plain.height, 2384);
    const fnt_Placement kerned = face->GetCharacterPlacement(u"AVA", fnt_Kerning::On);
    // Kerning is taken off the advance of the first character of a pair: 1401 - 131 = 1270 for
    // both A-V and V-A. The last A has no follower and keeps 1401, which makes 3941 in all.
    EXPECT_EQ(kerned.advances, (std::vector<std::int32_t>{1270, 1270, 1401}));
    EXPECT_EQ(kerned.carets, (std::vector<std::int32_t>{0, 1270, 2540}));
    EXPECT_EQ(kerned.width, 3941);

    // The extra spacing is added after each character, the last one included: 4203 + 3 * 10 =
    // 4233.
    EXPECT_EQ(face->GetTextExtent(u"AVA", 10), (fnt_Extent{4233, 2384}));
    // An empty string has no width but still reports the cell height.
    EXPECT_EQ(face->GetTextExtent(u""), (fnt_Extent{0, 2384}));
    // A surrogate pair is one character: its second unit advances nothing.
    const fnt_Placement pair = face->GetCharacterPlacement(u"A\U0001D400A", fnt_Kerning::On);
    // Fit counts UTF-16 units, not characters: A, two surrogates and A make 4. The escape takes
    // exactly eight hex digits, so the A behind it is a character of its own.
    ASSERT_EQ(pair.Fit(), 4u);
    EXPECT_GT(pair.advances[1], 0);
    EXPECT_EQ(pair.advances[2], 0);
}

TEST(FntFace, MaximumExtentKeepsTheCharactersThatFit) {
    const auto face = Open(kDejaVu, -2048);
    ASSERT_TRUE(face);
    struct Case {
        std::int32_t maxExtent;
        std::size_t fit;
    };
    // The advances add up to 1401, 2802 and 4203. A limit equal to a sum keeps that character, one
    // unit less drops it, and a negative limit keeps nothing instead of meaning no limit.
    constexpr Case kCases[] = {{4203, 3}, {4202, 2}, {2802, 2}, {1400, 0}, {0, 0}, {-5, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.maxExtent);
        const fnt_Placement p = face->GetCharacterPlacement(u"AVA", fnt_Kerning::Off, c.maxExtent);
        EXPECT_EQ(p.Fit(), c.fit);
        EXPECT_EQ(p.carets.size(), c.fit);
        EXPECT_EQ(p.width, std::accumulate(p.advances.begin(), p.advances.end(), 0));
    }
}

TEST(FntFace, SimulatedBoldAndItalicKeepReportingTheRealFace) {
    // DejaVu Math TeX Gyre has a regular face only.
    const auto regular = Open("DejaVu Math TeX Gyre", -1000);
    const auto bold = Open("DejaVu Math TeX Gyre", -1000, 0, fnt_kWeightBold, true);
    ASSERT_TRUE(regular && bold);
    EXPECT_EQ(bold->GetFamilyName(), "DejaVu Math TeX Gyre");
    EXPECT_FALSE(bold->IsSubstituted());
    EXPECT_TRUE(bold->SimulatesBold());
    EXPECT_TRUE(bold->SimulatesItalic());
    // Weight and italic describe the face that was opened, not the request, so a caller learns
    // about the added styles from SimulatesBold and SimulatesItalic.
    EXPECT_EQ(bold->GetWeight(), fnt_kWeightNormal);
    EXPECT_FALSE(bold->IsItalic());
    EXPECT_EQ(bold->GetTextMetrics().weight, fnt_kWeightNormal);
    EXPECT_FALSE(bold->GetTextMetrics().italic);
    // Emboldening widens every advance by 1/24 em.
    EXPECT_NEAR(bold->GetTextExtent(u"H").width - regular->GetTextExtent(u"H").width, 42, 1);

    const auto realBold = Open(kDejaVu, -1000, 0, 600);
    ASSERT_TRUE(realBold);
    EXPECT_EQ(realBold->GetWeight(), fnt_kWeightBold);
    EXPECT_FALSE(realBold->SimulatesBold());
}

TEST(FntFace, ReportsTheRequestedUnderlineAndStrikeOut) {
    // Filled in by hand because Open has no parameter for underline.
    fnt_LogicalFont font;
    font.faceName = kDejaVu;
    font.height = -100;
    font.underline = true;
    const auto face = fnt_Face::Create(font);
    ASSERT_TRUE(face);
    // Both flags follow the request, since a font file has no underlined or struck-out state to
    // report.
    EXPECT_TRUE(face->GetTextMetrics().underlined);
    EXPECT_FALSE(face->GetTextMetrics().struckOut);
    EXPECT_EQ(face->GetLogicalFont(), font);
}
