// Composes texts with the composers and draws them with the render visitors into
// gly_composed.png beside the test program, for a person to look at.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/gel/element.h"
#include "core/gel/visitor.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"
#include "repository/rep/graphicobject.h"
#include "text/cmpr/composer.h"
#include "text/cmpr/wordbuilder.h"
#include "text/gly/context.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"
#include "text/gly/render.h"
#include "text/tests/gly_testdoubles.h"

namespace {

constexpr int kPanelWidth = 420;
constexpr int kHeight = 320;
// At 10000 units per inch this gives 200 pixels per inch, so 30 point text, about 4166 units high,
// comes out near 83 pixels.
constexpr double kScale = 0.02; // pixels per document unit (10000 per inch)

// The visitors pick colours by index into this table. All 19 entries start as opaque black, so an
// index not assigned below still draws visibly.
std::vector<typ_RGBA> Colors() {
    std::vector<typ_RGBA> colors(19, typ_RGBA{0, 0, 0, 255});
    colors[2] = {255, 255, 255, 255}; // characters inside balloons
    colors[3] = {40, 40, 40, 255};
    const typ_RGBA balloons[] = {{230, 60, 60, 255}, {240, 160, 40, 255}, {230, 210, 50, 255},
                                 {80, 180, 80, 255}, {60, 120, 220, 255}, {150, 80, 200, 255}};
    for (int i = 0; i < 6; ++i)
        colors[4 + i] = balloons[i];
    colors[10] = {60, 30, 30, 255};
    colors[11] = {255, 240, 240, 255};
    colors[12] = {120, 80, 40, 255};
    colors[13] = {120, 80, 40, 255};
    colors[17] = {200, 40, 40, 255};
    colors[18] = {30, 60, 160, 255};
    return colors;
}

// Draws the placed elements of a tree through the page's panel transform.
class Drawer : public rep_GraphicObjectVisitor {
public:
    explicit Drawer(rta_RenderTarget& target) : m_target(target) {}
    void VisitPlacedElement(gel_GraphicElement& element, const mat_Matrix2d& matrix) override {
        // The element's matrix goes on top of the panel's placement and comes off again after the
        // drawing. Without the pop the next element would be placed relative to this one.
        m_target.PushTransform(&matrix);
        gel_RenderVisitor renderer(m_target);
        element.Accept(renderer);
        m_target.PopTransform();
    }

private:
    rta_RenderTarget& m_target;
};

// Drawing runs from m_outer through m_inner to m_target and the device. Each member is constructed
// from a pointer to the one declared before it, so the declaration order has to stay.
class Page {
public:
    explicit Page(int panels)
        : m_device(gfx_CairoDevice::CreateImage(kPanelWidth * panels, kHeight)),
          m_target(m_device.get()), m_inner(&m_target), m_outer(&m_inner) {
        // Fill and pen are both white so that the rectangle clears the whole image, its edge
        // included.
        m_target.SetFillColor({255, 255, 255, 255});
        m_target.SetPenColor({255, 255, 255, 255});
        m_target.RectangleI({0, 0, kPanelWidth * panels, kHeight});
        m_target.SetColorTable(&m_colors);
    }

    // Panel i shows the tree with the top-left corner of its cell 20 pixels in.
    rta_RenderTarget& Panel(int panel, const gly_Glyph& tree) {
        // The cell box is needed where the tree stands, so a copy of the metrics is moved to its
        // position. With a cell left of 1000 in panel 1 the translation is 420 + 20 - 20 = 420,
        // and the left edge lands at 1000 * 0.02 + 420 = 440, 20 pixels into the panel.
        gly_Metrics placed = tree.GetMetrics();
        placed.MoveOriginTo(tree.GetPosition());
        m_matrix.SetIdentity();
        m_matrix.SetScale(kScale, kScale);
        m_matrix.SetTranslation(panel * kPanelWidth + 20 - placed.GetCellBox().left * kScale,
                                20 - placed.GetCellBox().top * kScale);
        // The placement of the previous panel is removed first, or the two would combine. All
        // panels share m_matrix and the returned target, so one panel must be fully drawn before
        // the next is asked for.
        while (m_inner.PopTransform()) {
        }
        m_inner.PushTransform(&m_matrix);
        return m_outer;
    }

    bool Write(const std::filesystem::path& path) { return m_device->WritePng(path.string()); }

private:
    std::vector<typ_RGBA> m_colors = Colors();
    std::unique_ptr<gfx_CairoDevice> m_device;
    rta_rtGdiPlus m_target;
    rta_rtTransform m_inner; // the panel's placement
    rta_rtTransform m_outer; // the visitors' matrices
    mat_Matrix2d m_matrix;
};

gly_Context Context(std::int32_t size) {
    gly_Context context;
    context.SetFontFace("DejaVu Sans");
    context.SetPointSize(size);
    return context;
}

} // namespace

TEST(GlyComposedImage, DrawsComposedTextsThroughTheRenderVisitors) {
    // Both factories are singletons and keep what they have built, so they are emptied here and
    // again at the end to keep this test apart from the others.
    gly_GlyphFactory::Instance().Reset();
    gly_StyleCookieCutterFactory::Instance().Reset();
    gly_test::TestRepository repository(gly_test::MakeBalloon());
    gly_GlyphFactory& factory = gly_GlyphFactory::Instance();
    Page page(3);

    gly_Context styled = Context(30);
    styled.SetBold(true);
    styled.SetItalic(true);
    gly_GlyphColumn wrapped;
    // 19000 units are 380 pixels, which with the 20 pixels on the left leaves the same margin on
    // the right of a 420 pixel panel.
    cmpr_ComposerColumn justified(3, 1, 2, 0, 19000, cmpr_kUnlimited, false, false);
    EXPECT_FALSE(justified.ComposeText(factory, "Hello world, in words", wrapped, styled));
    // Only a lower bound, because the exact breaks depend on the widths in the font.
    EXPECT_GE(wrapped.GetChildren()->size(), 2u);
    {
        Drawer drawer(page.Panel(0, wrapped));
        gly_VisitorRender render(drawer, true);
        wrapped.Accept(render);
    }

    gly_GlyphColumn vertical;
    cmpr_ComposerColumn column(3, 1, 0, 0, 8000, cmpr_kUnlimited, false, false);
    auto oneCharacter =
        std::make_unique<cmpr_ComposerRow>(0, 0, 0, 0, 8000, cmpr_kUnlimited, false, false);
    // This row composer takes one character per row, so "ABC" gives three rows below each other.
    // It has to be set up before the move, which leaves the pointer null.
    oneCharacter->SetMultiple(false);
    oneCharacter->SetWordBuilder(cmpr_WordBuilderFactory::Create(1));
    column.SetRowComposer(std::move(oneCharacter));
    EXPECT_FALSE(column.ComposeText(factory, "ABC", vertical, Context(40)));
    EXPECT_EQ(vertical.GetChildren()->size(), 3u);
    {
        Drawer drawer(page.Panel(1, vertical));
        gly_VisitorRender render(drawer, false);
        vertical.Accept(render);
    }

    gly_Context balloons = Context(90);
    balloons.SetCookieCutterIds({4});
    gly_GlyphColumn hello;
    cmpr_ComposerColumn row(1, 1, 0, 0, cmpr_kUnlimited, cmpr_kUnlimited, false, false);
    EXPECT_FALSE(row.ComposeText(factory, "Hello", hello, balloons));
    {
        const std::vector<typ_RGBA> colors = Colors();
        // This visitor draws straight to the panel, without a Drawer. It gets a pointer to the
        // colours, so the table is declared before it and outlives it. The 4 is the id given to
        // the context above.
        gly_VisitorRenderCookieCutter render(page.Panel(2, hello), 4, &colors);
        hello.Traverse(render);
    }

    // The link leads to the running program, so the picture lands beside it whatever the working
    // directory is. This needs Linux's /proc.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(page.Write(folder / "gly_composed.png"));
    gly_StyleCookieCutterFactory::Instance().Reset();
    gly_GlyphFactory::Instance().Reset();
}
