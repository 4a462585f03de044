/*
 * Checks how font requests are matched to installed fonts and how the catalog lists families.
 * Match takes a logical font and reports the family, the file and whether it stands in for the
 * requested face; Load builds a catalog whose Find looks up installed families only. The
 * expectations name real fonts, so the machine running them needs the Liberation and DejaVu
 * families.
 */
#include "platform/fonts/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Asks for TrueType output in each request, in keeping with the .ttf file names the tests expect.
fnt_LogicalFont Request(const char* face, std::int32_t weight = fnt_kWeightNormal,
                        bool italic = false) {
    fnt_LogicalFont font;
    font.faceName = face;
    font.weight = weight;
    font.italic = italic;
    font.outPrecision = fnt_kOutTtOnlyPrecis;
    return font;
}

} // namespace

TEST(FntFontCatalog, MatchesWindowsFacesToTheirMetricCompatibleStandIns) {
    struct Case {
        const char* face;
        const char* family;
    };
    constexpr Case kCases[] = {{"Arial", "Liberation Sans"},
                               {"Times New Roman", "Liberation Serif"},
                               {"Courier New", "Liberation Mono"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.face);
        const auto match = fnt_FontCatalog::Match(Request(c.face));
        // Stops here without a match, since the checks below dereference it.
        ASSERT_TRUE(match);
        EXPECT_EQ(match->family, c.family);
        EXPECT_TRUE(match->substituted);
        EXPECT_TRUE(match->file.ends_with(".ttf")) << match->file;
    }
}

TEST(FntFontCatalog, MatchReportsTheRealisedFamilyAndWhetherItStandsIn) {
    // An unknown face still gets a usable font; only the substituted flag tells the caller that it
    // is not the one requested.
    const auto missing = fnt_FontCatalog::Match(Request("No Such Face Anywhere"));
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->substituted);
    EXPECT_FALSE(missing->family.empty());

    // A family carried as a second name keeps the face's own spelling.
    const auto condensed = fnt_FontCatalog::Match(Request("dejavu sans condensed"));
    // The request was in lower case, so the lookup ignores case and the result takes its spelling
    // from the font, not from the request.
    ASSERT_TRUE(condensed);
    EXPECT_FALSE(condensed->substituted);
    EXPECT_EQ(condensed->family, "DejaVu Sans Condensed");

    // Weight and slant choose the file inside the family.
    const auto regular = fnt_FontCatalog::Match(Request("Liberation Sans"));
    const auto bold = fnt_FontCatalog::Match(Request("Liberation Sans", fnt_kWeightBold));
    const auto italic = fnt_FontCatalog::Match(Request("Liberation Sans", fnt_kWeightNormal, true));
    ASSERT_TRUE(regular && bold && italic);
    EXPECT_TRUE(regular->file.ends_with("LiberationSans-Regular.ttf")) << regular->file;
    EXPECT_TRUE(bold->file.ends_with("LiberationSans-Bold.ttf")) << bold->file;
    EXPECT_TRUE(italic->file.ends_with("LiberationSans-Italic.ttf")) << italic->file;
    EXPECT_FALSE(bold->substituted);
}

TEST(FntFontCatalog, AnEmptyFaceNameAsksForTheGenericFamilyOfThePitchAndFamily) {
    // No face name is set, so whatever is chosen replaces nothing and does not count as a
    // substitute. The pitch and family bits alone steer the choice.
    fnt_LogicalFont fixed;
    fixed.pitchAndFamily = fnt_kFixedPitch | fnt_kFamilyModern;
    const auto match = fnt_FontCatalog::Match(fixed);
    ASSERT_TRUE(match);
    EXPECT_FALSE(match->substituted);
    const auto catalog = fnt_FontCatalog::Load();
    const fnt_FontFamily* family = catalog.Find(match->family);
    // A matched family must also be in the catalog under the same name, or a program could not
    // find in its list the font it was given.
    ASSERT_NE(family, nullptr) << match->family;
    EXPECT_TRUE(family->fixedPitch);
}

TEST(FntFontCatalog, EnumerationListsEachFamilyOnceWithItsStyles) {
    const auto catalog = fnt_FontCatalog::Load();
    const auto& families = catalog.GetFamilies();
    ASSERT_FALSE(families.empty());
    // In a sorted list equal names are neighbours, so the order checked here is what lets the
    // adjacent search below rule out every duplicate.
    EXPECT_TRUE(std::ranges::is_sorted(families, {}, &fnt_FontFamily::name));
    EXPECT_EQ(std::ranges::adjacent_find(families, {}, &fnt_FontFamily::name), families.end());

    const fnt_FontFamily* sans = catalog.Find("dejavu sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_EQ(sans->name, "DejaVu Sans");
    EXPECT_TRUE(sans->trueType);
    EXPECT_FALSE(sans->fixedPitch);
    // Binary search is valid only on sorted data, so these lines also rely on charSets being kept
    // in ascending order.
    EXPECT_TRUE(std::ranges::binary_search(sans->charSets, fnt_kAnsiCharset));
    EXPECT_TRUE(std::ranges::binary_search(sans->charSets, fnt_kRussianCharset));
    EXPECT_FALSE(std::ranges::binary_search(sans->charSets, fnt_kMacCharset));
    // Styles are compared as a whole, so the name, the weight and the upright slant must all agree
    // for a style to be found.
    const fnt_FontStyle book{"Book", 400, false};
    const fnt_FontStyle bold{"Bold", 700, false};
    EXPECT_NE(std::ranges::find(sans->styles, book), sans->styles.end());
    EXPECT_NE(std::ranges::find(sans->styles, bold), sans->styles.end());
    // Only the weights must ascend; styles of equal weight may come in any order.
    EXPECT_TRUE(std::ranges::is_sorted(sans->styles, {}, &fnt_FontStyle::weight));
    // The condensed cut is a family of its own, as Windows programs list it.
    EXPECT_TRUE(std::ranges::none_of(
        sans->styles, [](const auto& s) { return s.name.find("Condensed") != std::string::npos; }));

    const fnt_FontFamily* mono = catalog.Find("DejaVu Sans Mono");
    ASSERT_NE(mono, nullptr);
    EXPECT_TRUE(mono->fixedPitch);
    // Substitution aliases are not installed families.
    EXPECT_EQ(catalog.Find("Arial"), nullptr);
    // Find names the real family, while Arial is reachable only through Match, which returns
    // Liberation Sans marked as substituted.
    EXPECT_NE(catalog.Find("Liberation Sans"), nullptr);
}
