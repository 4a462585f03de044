/*
 * Checks the two styles that put a character into a shape: the cookie cutter, which fits it into a
 * balloon drawing, and the cutout, which punches it out of a label. The cutter takes its balloon
 * by id from a factory that asks the installed repository and keeps the answer, so the fixture
 * resets that factory around each test. The cutout builds a label from the metrics and appends the
 * character's outline in reverse. For both, an empty outline is a space and stays as it is.
 */
#include "text/gly/cookiecutter.h"

#include <gtest/gtest.h>

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/vectorpath.h"
#include "core/rta/rendertarget.h"
#include "text/gly/cutout.h"
#include "text/tests/gly_testdoubles.h"

namespace {

// A glyph of cell height 450 with its ink inside.
gly_Metrics Glyph450() {
    gly_Metrics m;
    m.SetCellBox({0, 0, 300, 450});
    m.SetInkBox({20, 100, 280, 360});
    m.SetABC(gly_Metrics::ComputeABC(m.GetInkBox(), m.GetCellBox()));
    m.SetAscent(360);
    m.SetInternalLeading(60);
    return m;
}

class GlyCookieCutter : public ::testing::Test {
protected:
    // The factory is a singleton, so balloons or failed lookups kept by one test would otherwise
    // answer the next one.
    GlyCookieCutter() { gly_StyleCookieCutterFactory::Instance().Reset(); }
    ~GlyCookieCutter() override { gly_StyleCookieCutterFactory::Instance().Reset(); }
};

} // namespace

// The glyph's height is fitted to the balloon's text box, and the cell box then becomes that of
// the scaled balloon: the height stays 450, while the width goes from 300 to 147.
TEST_F(GlyCookieCutter, FitsAGlyphIntoTheScaledBalloon) {
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    const gly_StyleCookieCutterData* data = gly_StyleCookieCutterFactory::Instance().GetData(4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetLayers().size(), 3u);

    gel_Win32VectorPath path = gly_test::Square(20, 100, 260);
    gly_Metrics metrics = Glyph450();
    float stroke = 1;
    gly_StyleCookieCutter cutter({4});
    cutter.Apply(&path, &metrics, stroke);
    EXPECT_EQ(metrics.GetCellHeight(), 450);
    EXPECT_EQ(metrics.GetCellWidth(), 147);
    EXPECT_EQ(metrics.GetCellBox(), (doc_RectI{1974, 1828, 2121, 2278}));

    // The text box (765, 280, 3350, 1300) scaled about (2048, 2048) by (0.035, 0.1).
    const double scale = (1300 - 280) * 0.1 / 450;
    // Scaling about (2048, 2048) moves the box's centre as well: x goes from 2057.5 to about
    // 2048.3 and y from 790 to 1922.2.
    const double boxCentreX = 2048 + ((765 + 3350) / 2.0 - 2048) * 0.035;
    const double boxCentreY = 2048 + ((280 + 1300) / 2.0 - 2048) * 0.1;
    const auto& p = path.GetPoints();
    EXPECT_NEAR(p[2].x - p[0].x, 260 * scale, 1e-2);
    EXPECT_NEAR(p[2].y - p[0].y, 260 * scale, 1e-2);
    EXPECT_NEAR((p[0].x + p[2].x) / 2, boxCentreX, 1e-2);           // ink centred in x
    // The expected top is 1922.2 - 125.05 * 0.227, about 1893.9. The extra 0.05 in 225.05 counts,
    // since it moves the result by 0.011, more than the tolerance.
    EXPECT_NEAR(p[0].y, boxCentreY + (100 - 225.05) * scale, 1e-2); // cell centre on the box's
}

TEST_F(GlyCookieCutter, AlternatesIdsAndLeavesUnknownIdsAndSpacesAlone) {
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    // Only id 4 has a balloon here. Id 7 still takes its turn in the cycle, but applying it
    // changes nothing, and Next and Previous both wrap round.
    gly_StyleCookieCutter cutter({4, 7});
    EXPECT_EQ(cutter.GetCurrentId(), 4);
    cutter.Next();
    EXPECT_EQ(cutter.GetCurrentId(), 7);
    gel_Win32VectorPath path = gly_test::Square(20, 100, 260);
    gly_Metrics metrics = Glyph450();
    float stroke = 1;
    cutter.Apply(&path, &metrics, stroke);
    EXPECT_EQ(path.GetPoints(), gly_test::Square(20, 100, 260).GetPoints());
    EXPECT_EQ(metrics.GetCellBox(), Glyph450().GetCellBox());
    cutter.Next();
    EXPECT_EQ(cutter.GetCurrentId(), 4);
    cutter.Previous();
    EXPECT_EQ(cutter.GetCurrentId(), 7);

    cutter.Previous(); // back on 4: a space keeps its metrics
    gel_Win32VectorPath space;
    // The metrics can be used again because the unknown id left them at their first values.
    cutter.Apply(&space, &metrics, stroke);
    EXPECT_EQ(metrics.GetCellBox(), Glyph450().GetCellBox());
    EXPECT_EQ(space.GetCount(), 0u);
}

// Without a repository a failed lookup is not remembered, so a later call tries again. Once a
// repository has answered, even with nothing, the answer is kept: two calls here cost one lookup.
TEST_F(GlyCookieCutter, LooksUpAgainUntilARepositoryAnswers) {
    auto& factory = gly_StyleCookieCutterFactory::Instance();
    EXPECT_EQ(factory.GetData(4), nullptr) << "no repository installed";
    {
        gly_test::TestRepository missing(nullptr);
        EXPECT_EQ(factory.GetData(4), nullptr);
        EXPECT_EQ(factory.GetData(4), nullptr);
        EXPECT_EQ(missing.GetLookups(), 1) << "the repository's answer is kept";
    }
    // Without the reset the kept empty answer for id 4 would hide the balloon of the next
    // repository.
    factory.Reset();
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    EXPECT_NE(factory.GetData(4), nullptr);
    EXPECT_EQ(factory.GetData(7), nullptr);
}

TEST(GlyCutout, InactiveRectangleBuildsALabelAroundTheInk) {
    gly_StyleCutoutRectangle rectangle;
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 100, 120});
    metrics.SetInkBox({10, 20, 90, 100});
    gel_Win32VectorPath shape;
    rectangle.BuildShape(shape, nullptr, metrics);
    // The label reaches 6 past the ink on both sides, 10 - 6 = 4 and 90 + 6 = 96. The outline
    // returns to its start and repeats that point to carry the close flag, hence six points for
    // four corners.
    const std::vector<Point2<float>> corners = {{4, 0},   {96, 0}, {96, 120},
                                                {4, 120}, {4, 0},  {4, 0}};
    EXPECT_EQ(shape.GetPoints(), corners);
    EXPECT_EQ(shape.GetTypes().front(), rta_PtMoveTo);
    EXPECT_EQ(shape.GetTypes().back(), rta_PtLineTo | rta_PtCloseFigure);
    EXPECT_EQ(metrics.GetInkBox(), (doc_RectI{4, 0, 96, 120}));
    // The cell ends 3 outside the label, at 1 and 99, which makes A and C 3 and B 96 - 4 = 92.
    EXPECT_EQ(metrics.GetCellBox(), (doc_RectI{1, 0, 99, 120}));
    EXPECT_EQ(metrics.GetExtraLineSpace(), 12);
    EXPECT_EQ(metrics.GetABC(), (gly_ABC{3, 92, 3}));
}

TEST(GlyCutout, SetActiveHoldsTheSizeOnlyWhenActive) {
    gly_StyleCutoutRectangle rectangle;
    rectangle.SetActive(true, 1.5f);
    EXPECT_TRUE(rectangle.IsActive());
    EXPECT_EQ(rectangle.GetSize(), 1.0f);
    // The second call shows that the 1.0 read back while active does not stick: inactive, the size
    // of 1.5 is kept as given.
    rectangle.SetActive(false, 1.5f);
    EXPECT_FALSE(rectangle.IsActive());
    EXPECT_EQ(rectangle.GetSize(), 1.5f);
}

TEST(GlyCutout, ReversesClosedFigures) {
    const Point2<float> a{0, 0}, b{1, 0}, c{1, 1}, d{5, 5}, e{6, 5}, f{6, 6};
    const Point2<float> points[] = {a, b, c, d, e, f};
    const std::uint8_t close = rta_PtLineTo | rta_PtCloseFigure;
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, close,
                                  rta_PtMoveTo, rta_PtLineTo, close};
    gel_Win32VectorPath path;
    path.SetData(points, types);
    const gel_Win32VectorPath reversed = gly_StyleCutout::ReverseOutline(path);
    // The points of the whole path are turned round, so the second figure comes first. The types
    // cannot simply be reversed too: each figure must still begin with a move and end with the
    // closing line.
    EXPECT_EQ(reversed.GetPoints(), (std::vector<Point2<float>>{f, e, d, c, b, a}));
    EXPECT_EQ(reversed.GetTypes(), (std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtLineTo, close,
                                                              rta_PtMoveTo, rta_PtLineTo, close}));
}

// A cubic Bézier with its four points in reverse order traces the same curve from the other end,
// so the curve keeps its shape and the types stay as they were.
TEST(GlyCutout, ReversedBezierRunsBackwards) {
    const Point2<float> points[] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtBezierTo, rta_PtBezierTo, rta_PtBezierTo};
    gel_Win32VectorPath path;
    path.SetData(points, types);
    const gel_Win32VectorPath reversed = gly_StyleCutout::ReverseOutline(path);
    EXPECT_EQ(reversed.GetPoints(), (std::vector<Point2<float>>{{4, 0}, {3, 2}, {1, 2}, {0, 0}}));
    EXPECT_EQ(reversed.GetTypes(), (std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtBezierTo,
                                                              rta_PtBezierTo, rta_PtBezierTo}));
}

// Label and square start out running the same way round. Reversing the square gives it the
// opposite winding, so a winding fill leaves a hole in the label where the character is.
TEST(GlyCutout, CutsTheCharacterOutOfTheLabel) {
    const auto cutout = gly_StyleCutoutFactory::CreateStyle(gly_kCutoutRectangle);
    ASSERT_NE(cutout, nullptr);
    EXPECT_NE(gly_StyleCutoutFactory::CreateStyle(gly_kCutoutBudLabel), nullptr);
    EXPECT_EQ(gly_StyleCutoutFactory::CreateStyle(2), nullptr);

    gel_Win32VectorPath path = gly_test::Square(10, 20, 80);
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 100, 120});
    metrics.SetInkBox({10, 20, 90, 100});
    float stroke = 3;
    cutout->Apply(&path, &metrics, stroke);
    EXPECT_EQ(stroke, 3.0f);
    ASSERT_EQ(path.GetCount(), 11u); // six of the label, five of the reversed square
    EXPECT_EQ(path.GetPoints()[6], (Point2<float>{10, 20}));
    EXPECT_EQ(path.GetPoints()[7], (Point2<float>{10, 100})) << "the square runs backwards";
    EXPECT_EQ(path.GetTypes()[6], rta_PtMoveTo);

    gel_Win32VectorPath space;
    // Taken after the first Apply, so the space is compared with the label's metrics, not with the
    // initial ones.
    gly_Metrics unchanged = metrics;
    cutout->Apply(&space, &unchanged, stroke);
    EXPECT_EQ(space.GetCount(), 0u);
    EXPECT_EQ(unchanged.GetCellBox(), metrics.GetCellBox());
}

TEST(GlyCutout, BudLabelNotchesBothSides) {
    gly_StyleCutoutBudLabel label;
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 100, 100});
    metrics.SetInkBox({10, 20, 90, 80});
    metrics.SetInternalLeading(10);
    metrics.SetAscent(80);
    gel_Win32VectorPath shape;
    label.BuildShape(shape, nullptr, metrics);
    ASSERT_EQ(shape.GetCount(), 7u);
    // The outer edges lie at 7 and 93, while these two points stay at the ink's edges 10 and 90,
    // so each notch is 3 deep at about half the height.
    EXPECT_EQ(shape.GetPoints()[2], (Point2<float>{90, 50.05f}));
    EXPECT_EQ(shape.GetPoints()[5], (Point2<float>{10, 50.05f}));
    EXPECT_EQ(metrics.GetInkBox(), (doc_RectI{7, 0, 93, 100}));
    EXPECT_EQ(metrics.GetCellBox(), (doc_RectI{5, -10, 95, 100}));
    // The cell's top rises by the internal leading of 10, and the ascent grows by the same amount:
    // -10 + 90 is still y = 80.
    EXPECT_EQ(metrics.GetAscent(), 90) << "the baseline stays";
}

TEST(GlyCutout, PictureBecomesALabelWithThePictureScaledInside) {
    gly_StyleCutoutRectangle rectangle;
    rectangle.SetActive(true, 0.5f);
    gel_GraphicElement element;
    // The picture is a single point, so bounds as large as the cell can only come from the label
    // added around it.
    element.SetPrimitives(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{0, 0}}));
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, 100, 100});
    metrics.SetInkBox({0, 0, 100, 100});
    rectangle.ApplyToElement(&element, &metrics);
    doc_RectF bounds;
    ASSERT_TRUE(element.GetBounds(bounds));
    EXPECT_EQ(bounds, (doc_RectF{0, 0, 100, 100}));
}
