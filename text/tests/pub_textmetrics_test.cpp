/*
 * Checks font matching, font creation and text measuring against the DejaVu faces installed on the
 * machine. Request builds a description, and Measuring turns it into a measuring object with that
 * font selected, whose own figures then serve as the expected widths. Sizes are points, so the em
 * is size * units per inch / 72, and the tests pick both numbers to get a convenient em. The match
 * cache is one shared instance, which its fixture resets around each test.
 */
#include "text/pub/textmetrics.h"

#include <cmath>
#include <numbers>
#include <numeric>

#include <gtest/gtest.h>

namespace {

pub_FontDescription Request(std::u16string face, std::int32_t weight, std::int32_t size = 12,
                            std::uint32_t color = 0, bool italic = false, bool underline = false) {
    return pub_FontDescription(std::move(face), size, weight, color, 0, 0, italic, underline, true);
}

// A measuring object with the font of the request selected, at units per inch.
std::unique_ptr<pub_MeasuringDC> Measuring(const pub_FontDescription& request,
                                           std::int32_t unitsPerInch) {
    auto dc = pub_MakeMeasuringDC(unitsPerInch);
    pub_FontHolder font;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The holder is
    // local, so the tests rely on the measuring object keeping the font usable after the holder
    // has gone.
    EXPECT_EQ(pub_CreateFontForDescription(request, font, unitsPerInch), pub_kFontOk);
    dc->SelectFont(font);
    return dc;
}

class PubFontMatchCache : public ::testing::Test {
protected:
    PubFontMatchCache() { pub_FontMatchCache::Instance().Reset(); }
    ~PubFontMatchCache() override { pub_FontMatchCache::Instance().Reset(); }
};

} // namespace

TEST_F(PubFontMatchCache, ReportsHowTheInstalledFaceDiffers) {
    struct Case {
        const char* name;
        std::u16string face;
        std::int32_t weight;
        bool italic, underline;
        std::uint32_t mismatch;
    };
    // The masks depend on the installed fonts: DejaVu Sans has real bold and oblique faces, so
    // those requests match exactly, while weight 500 and Arial must find no exact face. A style
    // that is only simulated still counts as a difference.
    const Case kCases[] = {
        {"exact bold", u"DejaVu Sans", 700, false, false, 0},
        {"weight 500", u"DejaVu Sans", 500, false, false, pub_kMismatchWeight},
        {"italic", u"DejaVu Sans", 400, true, false, 0},
        {"substituted", u"Arial", 700, false, false, pub_kMismatchFace},
        {"simulated bold", u"DejaVu Math TeX Gyre", 700, false, false, pub_kMismatchWeight},
        {"simulated italic", u"DejaVu Math TeX Gyre", 400, true, false, pub_kMismatchItalic},
        {"underline", u"DejaVu Serif", 400, false, true, pub_kMismatchUnderline},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // No case expects 99, so an exact match has to write the 0 itself.
        std::uint32_t mismatch = 99;
        const bool realized = pub_FontMatchCache::Instance().IsRealized(
            Request(c.face, c.weight, 12, 0, c.italic, c.underline), mismatch);
        EXPECT_EQ(mismatch, c.mismatch);
        EXPECT_EQ(realized, c.mismatch == 0);
    }
}

TEST_F(PubFontMatchCache, SharesEntriesAndEmptiesAtCapacity) {
    auto& cache = pub_FontMatchCache::Instance();
    std::uint32_t mismatch = 0;
    // Size and colour are not part of the key, so these two requests share one entry.
    EXPECT_TRUE(cache.IsRealized(Request(u"DejaVu Sans", 400, 12, 0x112233), mismatch));
    EXPECT_TRUE(cache.IsRealized(Request(u"DejaVu Sans", 400, 30, 0x445566), mismatch));
    EXPECT_EQ(cache.GetCount(), 1u);

    cache.Reset();
    // Weights 10 to 320 make 32 entries and fill the cache. One more new request does not push out
    // a single old entry: the cache is emptied first, so the count falls from 32 to 1.
    for (std::int32_t weight = 1; weight <= 32; ++weight)
        cache.IsRealized(Request(u"DejaVu Sans", weight * 10), mismatch);
    EXPECT_EQ(cache.GetCount(), 32u);
    cache.IsRealized(Request(u"DejaVu Sans", 900), mismatch);
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(PubFontMatchCache, UnderlineMetricsAreTheFacesUnderscore) {
    float position = 0, thickness = 0;
    const pub_FontDescription request = Request(u"DejaVu Sans", 400, 72);
    ASSERT_EQ(
        pub_FontMatchCache::Instance().GetUnderlineMetrics(request, 2048, position, thickness),
        pub_kFontOk);
    pub_FontHolder font;
    ASSERT_EQ(pub_CreateFontForDescription(request, font, 2048), pub_kFontOk);
    const fnt_OutlineMetrics metrics = font->GetOutlineMetrics();
    // The font gives a position below the baseline as negative, while the cache returns the
    // distance downwards as positive.
    EXPECT_EQ(position, static_cast<float>(-metrics.underscorePosition));
    EXPECT_EQ(thickness, static_cast<float>(metrics.underscoreSize));
    EXPECT_GT(position, 0.0f) << "below the baseline";
    EXPECT_GT(thickness, 0.0f);
}

TEST(PubCreateFont, SizesTheEmInTheCallersUnits) {
    pub_FontHolder font;
    ASSERT_EQ(pub_CreateFontForDescription(Request(u"DejaVu Sans", 400, 36), font, 300),
              pub_kFontOk);
    // 36 points are half an inch, so 300 units per inch give an em of 150.
    EXPECT_EQ(font->GetLogicalFont().height, -150);
    EXPECT_EQ(font->GetLogicalFont().outPrecision, fnt_kOutTtOnlyPrecis);
    ASSERT_EQ(pub_CreateFontForDescription(Request(u"DejaVu Sans", 400, 36), font), pub_kFontOk);
    // Without a third argument the font is made at 10000 units per inch: 36 * 10000 / 72 = 5000.
    EXPECT_EQ(font->GetLogicalFont().height, -5000);
    const std::u16string longName(40, u'x');
    ASSERT_EQ(pub_CreateFontForDescription(Request(longName, 400), font), pub_kFontOk);
    EXPECT_EQ(font->GetLogicalFont().faceName.size(), fnt_kMaxFaceName);
}

TEST(PubMeasureText, CaretsCarryTheSpacingOfTheCharactersBefore) {
    const auto dc = Measuring(Request(u"DejaVu Sans", 400, 12), 10000);
    pub_Measurement m;
    // The mask -9 has all bits set but the one worth 8, and clearing that bit turns kerning off,
    // so the placement to compare with is unkerned too.
    ASSERT_TRUE(pub_MeasureText(*dc, -9, 2, u"Hello", m));
    const fnt_Placement plain = dc->GetFont()->GetCharacterPlacement(u"Hello", fnt_Kerning::Off);
    ASSERT_EQ(m.count, 5u);
    // Three characters stand before caret 3 and add 3 * 2 = 6. The width also counts the spacing
    // after the last character: 5 * 2 = 10.
    EXPECT_EQ(m.carets[3], plain.carets[3] + 6);
    EXPECT_EQ(m.extent.width, plain.width + 10);
    EXPECT_EQ(m.extent.height, plain.height);
    EXPECT_EQ(m.shaped, u"Hello");
}

TEST(PubMeasureText, LongTextIsMeasuredInContinuingChunks) {
    const auto dc = Measuring(Request(u"DejaVu Sans", 400, 72), 10000); // em 10000 units
    const std::u16string text = u"ab cd ef gh ij kl";
    ASSERT_GT(dc->GetFont()->GetTextExtent(text).width, 32767);
    pub_Measurement m;
    ASSERT_TRUE(pub_MeasureText(*dc, -9, 3, text, m));
    ASSERT_EQ(m.advances.size(), text.size());
    std::int32_t before = 0;
    for (std::size_t j = 0; j < text.size(); ++j) {
        SCOPED_TRACE(j);
        // A caret that restarted at 0 in a later chunk, or lost the spacing at a join, would
        // differ from this running sum.
        EXPECT_EQ(m.carets[j], before);
        before += m.advances[j] + 3;
    }
    EXPECT_EQ(m.extent.width, before);
}

TEST(PubMeasureText, ACharacterWiderThanAChunkIsMeasuredAlone) {
    // The em is about 55556 units here, so a single W already passes 32767.
    const auto dc = Measuring(Request(u"DejaVu Sans", 400, 400), 10000);
    pub_Measurement m;
    ASSERT_TRUE(pub_MeasureText(*dc, -1, 0, u"WW", m));
    ASSERT_EQ(m.count, 2u);
    EXPECT_GT(m.advances[0], 32767);
    EXPECT_EQ(m.carets[1], m.advances[0]);
    EXPECT_EQ(m.extent.width, m.advances[0] + m.advances[1]);
}

TEST(PubMeasureText, KernsOnlyWhenTheMaskLetsItThrough) {
    const auto dc = Measuring(Request(u"DejaVu Sans", 400, 72), 2048); // em 2048 units
    pub_Measurement kerned, plain;
    ASSERT_TRUE(pub_MeasureText(*dc, -1, 0, u"AV", kerned));
    ASSERT_TRUE(pub_MeasureText(*dc, -9, 0, u"AV", plain));
    const std::int32_t pair = dc->GetFont()->GetKerning(U'A', U'V');
    EXPECT_LT(pair, 0);
    EXPECT_EQ(kerned.extent.width, plain.extent.width + pair);
    EXPECT_EQ(plain.extent.width, plain.advances[0] + plain.advances[1]);

    pub_Measurement greek;
    ASSERT_TRUE(pub_MeasureText(*dc, -1, 0, u"Ωλ", greek));
    EXPECT_GT(greek.advances[0], 0);
    EXPECT_GT(greek.advances[1], 0);

    const pub_MeasuringDC empty(2048);
    EXPECT_FALSE(pub_MeasureText(empty, -1, 0, u"AV", plain));
}

TEST(PubFontVerticalMetrics, ReadsTypographicMetricsAndSlope) {
    std::int32_t ascent = 0, descent = 0, gap = 0;
    float slope = 1;
    const auto dc = Measuring(Request(u"DejaVu Sans", 400, 72), 2048);
    ASSERT_EQ(pub_GetFontVerticalMetrics(*dc, ascent, descent, gap, slope), pub_kFontOk);
    EXPECT_EQ(ascent, 1556);
    EXPECT_EQ(descent, 492);
    EXPECT_EQ(gap, 410);
    EXPECT_EQ(slope, 0.0f);

    const auto oblique = Measuring(Request(u"DejaVu Sans", 400, 72, 0, true), 2048);
    ASSERT_EQ(pub_GetFontVerticalMetrics(*oblique, ascent, descent, gap, slope), pub_kFontOk);
    // The slope is an angle in radians; 11 degrees are about 0.192.
    EXPECT_NEAR(slope, 11 * std::numbers::pi / 180, 1e-5);

    const pub_MeasuringDC empty(2048);
    EXPECT_EQ(pub_GetFontVerticalMetrics(empty, ascent, descent, gap, slope), pub_kFontFailed);
}
