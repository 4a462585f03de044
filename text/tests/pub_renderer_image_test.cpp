// Draws runs of text through the text renderers onto an image, text_runs.png beside the test
// program, for a person to look at.
#include <filesystem>

#include <gtest/gtest.h>

#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"
#include "text/pub/qnproxy.h"
#include "text/pub/renderer.h"

namespace {

constexpr int kWidth = 1300;
constexpr int kHeight = 520;
// At this scale one inch is 200 pixels, so the 1300 by 520 image covers 65000 by 26000 document
// units.
constexpr double kScale = 0.02; // pixels per document unit (10000 per inch)

struct Line {
    std::u16string face;
    bool italic, underline, selected;
    typ_RGBA back;
    std::u16string text;
};

} // namespace

TEST(PubRendererImage, DrawsRunsInTwoFaces) {
    auto device = gfx_CairoDevice::CreateImage(kWidth, kHeight);
    rta_rtGdiPlus gdiplus(device.get());
    // Fill and pen are both white so that the rectangle paints the whole image without leaving an
    // outline in another colour.
    gdiplus.SetFillColor({255, 255, 255, 255});
    gdiplus.SetPenColor({255, 255, 255, 255});
    gdiplus.RectangleI({0, 0, kWidth, kHeight});
    rta_rtTransform placed(&gdiplus);
    mat_Matrix2d matrix;
    matrix.SetScale(kScale, kScale);
    // From here on the renderer works in document units and this transform turns them into pixels:
    // a pen at x 1000 lands at pixel 20.
    placed.PushTransform(&matrix);

    const typ_RGBA navy(20, 40, 140, 255);
    const Line kLines[] = {
        {u"DejaVu Sans", false, true, false, typ_RGBA(), u"Underlined DejaVu Sans\r"},
        {u"Liberation Serif", true, false, true, typ_RGBA(), u"Selected serif italic"},
        {u"DejaVu Sans", false, false, false, typ_RGBA(255, 230, 60, 255), u"On a background"},
        {u"Liberation Serif", true, true, true, typ_RGBA(200, 230, 255, 255), u"All of them"},
    };
    pub_QNProxy proxy;
    pub_QNRenderer renderer(placed, proxy, pub_SiteHandle());
    // Baselines run 5500, 11500, 17500 and 23500, which is pixels 110, 230, 350 and 470. A fifth
    // line would fall below the image.
    float y = 5500;
    for (const Line& line : kLines) {
        pub_RenderAttributesAdaptor adaptor(renderer);
        adaptor.SetFontName(line.face);
        adaptor.SetSize(36);
        adaptor.SetItalic(line.italic);
        adaptor.SetUnderline(line.underline);
        adaptor.SetSelected(line.selected);
        adaptor.SetForeColour(navy);
        adaptor.SetBackColour(line.back);
        const pub_PointF end = adaptor.GetRenderer().DrawText({}, {1000, y}, line.text);
        // Only the pen's movement is asserted; the look of the text is left to the person who
        // opens the image.
        EXPECT_GT(end.x, 1000);
        y += 6000;
    }
    // This link names the running program on Linux, so the image lands beside it whatever the
    // working directory is.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    EXPECT_TRUE(device->WritePng((folder / "text_runs.png").string()));
}
