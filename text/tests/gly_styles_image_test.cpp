// Draws one test outline with a hole under each glyph style into gly_styles.png beside the test
// program, for a person to look at.
#include <filesystem>
#include <numbers>

#include <gtest/gtest.h>

#include "core/gel/element.h"
#include "core/gel/vectorpath.h"
#include "core/gel/visitor.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/cutout.h"
#include "text/gly/metrics.h"
#include "text/gly/style.h"
#include "text/tests/gly_testdoubles.h"

namespace {

constexpr int kPanel = 160;      // pixels per panel
constexpr float kUnits = 600.0f; // document units per panel
constexpr double kDegree = std::numbers::pi / 180.0;

// A letter "O": an outer square and an inner one in reverse direction, in a cell of 300 × 450.
gel_Win32VectorPath LetterO() {
    // The outer square runs clockwise on the page and the inner one the other way, so the hole
    // stays open under a winding fill as well as under the alternate fill that Draw sets.
    const Point2<float> points[] = {{40, 100},  {260, 100}, {260, 400}, {40, 400},  {40, 100},
                                    {110, 170}, {110, 330}, {190, 330}, {190, 170}, {110, 170}};
    const std::uint8_t close = rta_PtLineTo | rta_PtCloseFigure;
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo, rta_PtLineTo, close,
                                  rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo, rta_PtLineTo, close};
    gel_Win32VectorPath path;
    path.SetData(points, types);
    return path;
}

gly_Metrics LetterMetrics() {
    gly_Metrics m;
    m.SetCellBox({0, 0, 300, 450});
    m.SetInkBox({40, 100, 260, 400});
    m.SetABC(gly_Metrics::ComputeABC(m.GetInkBox(), m.GetCellBox()));
    m.SetAscent(400);
    m.SetInternalLeading(50);
    return m;
}

// Paints a strip of panels side by side into one image. Place pushes a matrix from document units
// to a panel's pixels, the shapes are then drawn in their own units, and the drawing method pops
// the matrix again, so a call leaves the stack as it found it.
class Page {
public:
    Page(int panels) : m_device(gfx_CairoDevice::CreateImage(kPanel * panels, kPanel)) {
        m_device->SelectBrush(gfx_Brush{});
        m_target = std::make_unique<rta_rtGdiPlus>(m_device.get());
        m_target->SetFillColor({255, 255, 255, 255});
        m_target->SetPenColor({255, 255, 255, 255});
        m_target->RectangleI({0, 0, kPanel * panels, kPanel});
        m_transform.SetTarget(m_target.get());
    }

    // Draws into panel i, whose 600 units hold the cell's top-left corner at (150, 75).
    void Draw(int panel, const gel_Win32VectorPath& path, float stroke, const typ_RGBA& fill,
              const doc_RectI& cell) {
        Place(panel, cell);
        m_transform.SetPenColor({20, 20, 90, 255});
        m_transform.SetPenWidth(stroke);
        m_transform.SetFillColor(fill);
        m_transform.SetPolyFillMode(rta_FillMode::Alternate);
        m_transform.BeginPath();
        m_transform.PolyDraw(path.GetPoints(), path.GetTypes());
        m_transform.EndPath();
        m_transform.StrokeAndFillPath();
        m_transform.PopTransform();
    }

    // The balloon layers scaled for a cell of that height, in panel i.
    void DrawBalloon(int panel, const gly_StyleCookieCutterData& data, std::int32_t cellHeight,
                     const gly_Metrics& fitted) {
        mat_Matrix2d shape;
        gly_Metrics metrics;
        doc_RectF box;
        data.FitShape(cellHeight, shape, metrics, box);
        mat_Matrix2d stretch; // the balloon is drawn as wide as the fitted cell is
        // A cell of zero width would divide by zero, so the balloon then keeps its own width.
        const double k = metrics.GetCellWidth() == 0
                             ? 1.0
                             : static_cast<double>(fitted.GetCellWidth()) / metrics.GetCellWidth();
        stretch.SetScale(k, 1.0);
        // Place is called for the matrix it leaves in m_place; its push is undone right after,
        // because the combined matrix goes on the stack instead.
        Place(panel, fitted.GetCellBox());
        mat_Matrix2d placed = m_place * stretch * shape;
        m_transform.PopTransform();
        // The target is given the address of a local matrix, so it has to be popped before this
        // method returns.
        m_transform.PushTransform(&placed);
        // The balloon's layers use indices 4 to 6; the black entries before them just fill up the
        // table.
        const std::vector<typ_RGBA> colors = {
            {0, 0, 0, 255},     {0, 0, 0, 255},     {0, 0, 0, 255},      {0, 0, 0, 255},
            {230, 60, 60, 255}, {120, 80, 40, 255}, {255, 220, 220, 255}};
        m_transform.SetColorTable(&colors);
        gel_RenderVisitor drawer(m_transform);
        for (const auto& layer : data.GetLayers())
            layer->Accept(drawer);
        m_transform.PopTransform();
    }

    bool Write(const std::filesystem::path& path) { return m_device->WritePng(path.string()); }
    gfx_Pixel Pixel(int x, int y) const { return m_device->GetPixel(x, y); }

private:
    void Place(int panel, const doc_RectI& cell) {
        const double s = kPanel / kUnits;
        m_place.SetIdentity();
        m_place.SetScale(s, s);
        // The translation is in pixels, hence the factor s = 160 / 600. For a cell at (0, 0) in
        // panel 1 it is 160 + 150 * s = 200 across and 75 * s = 20 down. Subtracting the cell's
        // corner lines up cells that a style has moved.
        m_place.SetTranslation(panel * kPanel + (150 - cell.left) * s, (75 - cell.top) * s);
        m_transform.PushTransform(&m_place);
    }

    // Members are destroyed from the last to the first, so the transform goes before the target it
    // draws to, and the target before the device it points to.
    std::unique_ptr<gfx_CairoDevice> m_device;
    std::unique_ptr<rta_rtGdiPlus> m_target;
    rta_rtTransform m_transform;
    mat_Matrix2d m_place;
};

} // namespace

TEST(GlyStylesImage, DrawsTheTestOutlineUnderEachStyle) {
    gly_StyleCookieCutterFactory::Instance().Reset();
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    gly_StyleItalic italic(-17 * kDegree);
    gly_StyleRotation rotation(17 * kDegree);
    gly_StyleWacky wacky;
    wacky.Previous();
    wacky.Previous(); // 12 degrees
    gly_StyleBold bold(0.035f);
    gly_StyleCutoutRectangle rectangle;
    gly_StyleCutoutBudLabel bud;
    gly_StyleCookieCutter cutter({4});
    gly_Style* styles[] = {nullptr, &italic, &rotation, &wacky, &bold, &rectangle, &bud, &cutter};
    constexpr int kPanels = std::size(styles);

    Page page(kPanels);
    const typ_RGBA ink{40, 110, 200, 255};
    for (int i = 0; i < kPanels; ++i) {
        // Apply changes path, metrics and stroke in place, so each style starts from a fresh
        // letter.
        gel_Win32VectorPath path = LetterO();
        gly_Metrics metrics = LetterMetrics();
        float stroke = 4;
        if (styles[i])
            styles[i]->Apply(&path, &metrics, stroke);
        // Drawn before the letter so that the letter lies on top, and after Apply, because the
        // balloon is stretched to the cell that the style has fitted.
        if (styles[i] == &cutter)
            page.DrawBalloon(i, *gly_StyleCookieCutterFactory::Instance().GetData(4), 450, metrics);
        page.Draw(i, path, stroke, styles[i] == &cutter ? typ_RGBA{255, 255, 255, 255} : ink,
                  metrics.GetCellBox());
    }
    gly_StyleCookieCutterFactory::Instance().Reset();

    // The link names the running program on Linux, so the image lands beside it whatever the
    // working directory is.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    ASSERT_TRUE(page.Write(folder / "gly_styles.png"));
    // The plain letter's hole stays white, its body is filled.
    EXPECT_EQ(page.Pixel(kPanel * 0 + 80, 80), (gfx_Pixel{255, 255, 255, 255}));
    // Pixel (56, 80) is unit (210, 300) of the panel, or (60, 225) in the cell: between the outer
    // edge at 40 and the hole at 110.
    EXPECT_EQ(page.Pixel(kPanel * 0 + 56, 80), (gfx_Pixel{40, 110, 200, 255}));
    // The rectangle cutout fills around the letter and leaves the letter's body empty.
    EXPECT_EQ(page.Pixel(kPanel * 5 + 46, 30), (gfx_Pixel{40, 110, 200, 255}));
    EXPECT_EQ(page.Pixel(kPanel * 5 + 56, 80), (gfx_Pixel{255, 255, 255, 255}));
}
