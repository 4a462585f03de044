/*
 * Checks the visitors that draw glyph trees: outlines and underlines handed over with their
 * matrices, underlines drawn straight to a target, and balloons drawn for inked glyphs. Helpers
 * build a column with one row, and recorders take the place of a drawing surface so that matrices,
 * calls and path bounds can be read back. The balloon tests also install a test repository and
 * reset the shared balloon factory before and after, so that what it holds comes from the test at
 * hand.
 */
#include "text/gly/render.h"

#include <gtest/gtest.h>

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/mat/transform.h"
#include "core/rta/pathrecorder.h"
#include "core/rta/recordingtarget.h"
#include "repository/rep/graphicobject.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/glyph.h"
#include "text/tests/gly_testdoubles.h"

namespace {

// Keeps every placed element with its matrix.
class PlacedElements : public rep_GraphicObjectVisitor {
public:
    // The matrix is copied but the element is kept by address, so it must still exist when
    // Underlines reads it.
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& matrix) override {
        placed.push_back({&element, matrix});
    }
    // How many underlines (colour pair 17, 18) were handed over.
    int Underlines() const {
        // Outlines built by the helper below carry no record, so the null test has to come before
        // the colour is read.
        int n = 0;
        for (const auto& [element, matrix] : placed)
            if (element->GetRecord() && element->GetRecord()->colors.front().fillIndex == 17)
                ++n;
        return n;
    }
    std::vector<std::pair<gel_GraphicElement*, mat_Matrix2d>> placed;
};

// A glyph of character code with a square outline in a cell of width × height.
std::unique_ptr<gly_CharacterGlyph> Glyph(char code, std::int32_t width, std::int32_t height,
                                          bool ink = true) {
    gly_Metrics metrics;
    metrics.SetCellBox({0, 0, width, height});
    // Whole-number arithmetic: a height of 50 gives an ascent of 37, the baseline that the
    // expected points use.
    metrics.SetAscent(height * 3 / 4);
    auto element = std::make_unique<gel_GraphicElement>();
    // Without ink the element gets no primitives and the ink box stays as created, which makes the
    // glyph a blank.
    if (ink) {
        metrics.SetInkBox({width / 4, height / 4, width * 3 / 4, height * 3 / 4});
        element->SetPrimitives(std::make_unique<gel_pcMoveTo>(
            std::vector<Point2<float>>{{width / 4.0f, height / 4.0f}}));
    }
    return std::make_unique<gly_CharacterGlyph>(
        static_cast<std::uint8_t>(code),
        std::make_unique<gly_DataGraphicElement>(metrics, std::move(element)));
}

// A column holding one row of the glyphs, the row's metrics given.
std::unique_ptr<gly_GlyphColumn> OneRow(std::vector<std::unique_ptr<gly_CharacterGlyph>> glyphs,
                                        const gly_Metrics& rowMetrics) {
    auto row = std::make_unique<gly_RowGlyph>();
    row->SetMetrics(rowMetrics);
    row->SetPosition(rowMetrics.GetOrigin());
    for (auto& glyph : glyphs)
        row->AddLast(std::move(glyph));
    auto column = std::make_unique<gly_GlyphColumn>();
    column->AddLast(std::move(row));
    return column;
}

// The cell is 200 wide whatever the ink, so an underline of width inkWidth shows that it follows
// the ink box and not the cell.
gly_Metrics RowMetrics(std::int32_t inkWidth, std::int32_t height) {
    gly_Metrics m;
    m.SetCellBox({0, 0, 200, height});
    m.SetInkBox({10, 5, 10 + inkWidth, height - 5});
    m.SetAscent(height * 3 / 4);
    return m;
}

Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span(&p, 1));
    return p;
}

} // namespace

TEST(GlyVisitorRender, HandsOutlinesAndUnderlinesWithTheirMatrices) {
    std::vector<std::unique_ptr<gly_CharacterGlyph>> glyphs;
    glyphs.push_back(Glyph('a', 100, 50));
    glyphs.back()->SetPosition({30, 40});
    const auto column = OneRow(std::move(glyphs), RowMetrics(100, 50));
    PlacedElements visitor;
    gly_VisitorRender render(visitor, true);
    column->Accept(render);
    ASSERT_EQ(visitor.placed.size(), 2u);
    // The outline: its data origin (0, 37) onto the glyph's position.
    EXPECT_EQ(Map(visitor.placed[0].second, {0, 37}), (Point2<float>{30, 40}));
    // The underline: the unit square scaled to 100 × 0.5 at the ink left on the baseline.
    const mat_Matrix2d& underline = visitor.placed[1].second;
    EXPECT_EQ(Map(underline, {0, 0}), (Point2<float>{10, 37}));
    EXPECT_EQ(Map(underline, {1, 1}), (Point2<float>{110, 37.5f}));
    EXPECT_EQ(visitor.Underlines(), 1);
}

TEST(GlyVisitorRender, RowOfSpacesGetsNoUnderlineButTheTargetDrawsOne) {
    std::vector<std::unique_ptr<gly_CharacterGlyph>> glyphs;
    glyphs.push_back(Glyph(' ', 100, 50, false));
    glyphs.push_back(Glyph(' ', 100, 50, false));
    const auto column = OneRow(std::move(glyphs), RowMetrics(0, 50));
    PlacedElements visitor;
    gly_VisitorRender render(visitor, true);
    column->Accept(render);
    // The row's ink is 0 wide, so this visitor hands over no underline, while the one below still
    // draws a line of zero width.
    EXPECT_EQ(visitor.Underlines(), 0);

    rta_rtPathRecorder recorder;
    gly_VisitorRenderDrawUnderline draw(recorder);
    column->Traverse(draw);
    const doc_RectF bounds = [&] {
        gel_Win32VectorPath path;
        path.SetData(recorder.GetPoints(), recorder.GetTypes());
        return path.GetBounds();
    }();
    // An empty path could also have zero width, so the points must be shown to exist first.
    EXPECT_FALSE(recorder.GetPoints().empty());
    EXPECT_EQ(bounds.right - bounds.left, 0.0f) << "zero width";
    EXPECT_EQ(bounds.bottom - bounds.top, 1.0f) << "at least one unit thick";
}

TEST(GlyVisitorRenderCookieCutter, BalloonsCycleTheirFillColours) {
    gly_StyleCookieCutterFactory::Instance().Reset();
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    auto row = std::make_unique<gly_RowGlyph>();
    for (const char c : std::string("abc defgh"))
        row->AddLast(Glyph(c, 147, 450, c != ' '));
    gly_GlyphColumn column;
    column.AddLast(std::move(row));
    std::vector<typ_RGBA> colors; // entry i has red i
    for (int i = 0; i < 14; ++i)
        colors.push_back({static_cast<std::uint8_t>(i), 0, 0, 255});
    rta_RecordingTarget target;
    {
        gly_VisitorRenderCookieCutter render(target, 4, &colors);
        column.Traverse(render);
    }
    std::vector<std::string> firstLayers; // the fills set just before pen index 10
    const auto& calls = target.GetCalls();
    // Compares i + 2 with the size rather than subtracting from it, as the unsigned size would
    // wrap when there are fewer than two calls.
    for (std::size_t i = 0; i + 2 < calls.size(); ++i)
        if (calls[i + 2] == "SetPenColorIndex 10")
            firstLayers.push_back(calls[i + 1]);
    // Six indices, 4 to 9, take turns. The space has no ink, gets no balloon and uses up no turn,
    // so 'd' goes on with 7 and the seventh letter starts again at 4.
    const std::vector<std::string> expected = {"SetFillColor 4,0,0,255", "SetFillColor 5,0,0,255",
                                               "SetFillColor 6,0,0,255", "SetFillColor 7,0,0,255",
                                               "SetFillColor 8,0,0,255", "SetFillColor 9,0,0,255",
                                               "SetFillColor 4,0,0,255", "SetFillColor 5,0,0,255"};
    EXPECT_EQ(firstLayers, expected);
    gly_StyleCookieCutterFactory::Instance().Reset();
}

TEST(GlyVisitorRenderCookieCutter, StretchesTheBalloonToTheGlyphsCell) {
    gly_StyleCookieCutterFactory::Instance().Reset();
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    // Renders one glyph and returns the width of the path the recorder holds at the end. Where the
    // glyph stands does not matter, as the difference of two edges cancels its position.
    const auto lastLayerWidth = [](std::int32_t cellWidth, std::int32_t height, bool stretch) {
        gly_GlyphColumn column;
        auto row = std::make_unique<gly_RowGlyph>();
        row->AddLast(Glyph('a', cellWidth, height));
        column.AddLast(std::move(row));
        rta_rtPathRecorder recorder;
        gly_VisitorRenderCookieCutter render(recorder, 4, nullptr);
        render.SetStretch(stretch);
        column.Traverse(render);
        gel_Win32VectorPath path;
        path.SetData(recorder.GetPoints(), recorder.GetTypes());
        return path.GetBounds().right - path.GetBounds().left;
    };
    const float plain = lastLayerWidth(300, 450, false);
    // With a width of 0 the doubled and the plain widths would be equal and the checks below would
    // prove nothing.
    ASSERT_GT(plain, 0.0f);
    // The stretch is a whole factor: 300 / 147 = 2.04 gives 2, and 200 / 147 = 1.36 gives 1.
    EXPECT_NEAR(lastLayerWidth(300, 450, true), 2 * plain, 1e-2); // 300 against 147
    EXPECT_NEAR(lastLayerWidth(200, 450, true), plain, 1e-2);     // a ratio below 2
    EXPECT_EQ(lastLayerWidth(300, 0, true), 0.0f) << "no balloon width at zero height";
    gly_StyleCookieCutterFactory::Instance().Reset();
}
