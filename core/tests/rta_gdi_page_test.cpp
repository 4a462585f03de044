// Draws a page of shapes, clips and bitmaps through the integer render target and writes it as
// rta_gdi_page.png beside the test program, for a person to look at.
#include "core/rta/gditarget.h"

#include "core/img/bitmap.h"
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr typ_RGBA kBlack{0, 0, 0, 255};
// Alpha 0 hides the pen or leaves the fill out.
constexpr typ_RGBA kNone{0, 0, 0, 0};

// Bezier control distance of a quarter circle.
constexpr float kKappa = 0.5522848f;

// A circle of four Bezier quarters as a path object.
rta_PathGdi Circle(float cx, float cy, float r) {
    // For r = 50 the control points lie about 27.6 from the ends of each quarter.
    const float k = kKappa * r;
    const Point2<float> points[] = {
        {cx + r, cy},     {cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r},     {cx - k, cy + r},
        {cx - r, cy + k}, {cx - r, cy},     {cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r},
        {cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy}};
    // One start point and four groups of three make 13; the last point repeats the first and also
    // carries the close flag, so the outline joins there.
    std::vector<std::uint8_t> types(13, rta_PtBezierTo);
    types[0] = rta_PtMoveTo;
    types[12] |= rta_PtCloseFigure;
    rta_PathGdi path;
    path.SetData(points, types);
    return path;
}

rta_PathGdi Box(float l, float t, float r, float b) {
    const Point2<float> points[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo,
                                  rta_PtLineTo | rta_PtCloseFigure};
    rta_PathGdi path;
    path.SetData(points, types);
    return path;
}

// A 40 x 30 gradient with a transparent round hole and a dark arrow pointing right, so that
// mirroring and turning show.
std::unique_ptr<img_Bitmap> Picture() {
    imk_Bitmap bitmap(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool hole = std::hypot(x - 30.5, y - 8.5) < 5;
            // The shaft covers rows 13 to 16. The head narrows from rows 7 to 22 at column 26 to
            // rows 14 and 15 at column 33. Where it overlaps the hole the arrow wins, as it is
            // tested first below.
            const bool arrow = (y >= 13 && y < 17 && x >= 4 && x < 26) ||
                               (x >= 26 && x < 34 && std::abs(y - 14.5) < 34 - x);
            const auto shade = static_cast<std::uint8_t>(x * 6);
            const imk_Color colour = arrow ? imk_Color{30, 30, 60, 255}
                                           : imk_Color{shade, static_cast<std::uint8_t>(y * 8), 200,
                                                       static_cast<std::uint8_t>(hole ? 0 : 255)};
            bitmap.SetPixel(x, y, colour);
        }
    return std::make_unique<img_Bitmap>(std::move(bitmap), true);
}

void DrawShapes(rta_rtGDI& t) {
    t.SetPenColor(kBlack);
    t.SetFillColor({250, 200, 60, 255});
    // The corners are cut to 10, 10, 90 and 60, so the right edge falls on column 90, where the
    // next rectangle begins.
    t.Rectangle({10.6f, 10.2f, 90.9f, 60.5f});
    t.SetFillColor({80, 160, 230, 255});
    t.RectangleI({90, 10, 170, 60}); // meets the first without a gap

    const Point2<float> star[] = {{210, 8}, {230, 62}, {176, 28}, {244, 28}, {190, 62}};
    t.SetPenColor({120, 0, 60, 255});
    t.SetPenWidth(3);
    t.SetFillColor({240, 120, 160, 255});
    t.Polygon(star);
    t.SetPolyFillMode(rta_FillMode::Winding);
    // The same self-crossing star moved 80 to the right; winding also fills the middle, which
    // alternate filling leaves open.
    const Point2<float> star2[] = {{290, 8}, {310, 62}, {256, 28}, {324, 28}, {270, 62}};
    t.Polygon(star2);
    t.SetPolyFillMode(rta_FillMode::Alternate);

    t.SetPenWidth(1);
    t.SetPenColor(kBlack);
    const rta_PenStyle styles[] = {rta_PenStyle::Solid, rta_PenStyle::Dash, rta_PenStyle::Dot,
                                   rta_PenStyle::DashDot, rta_PenStyle::DashDotDot};
    for (int i = 0; i < 5; ++i) {
        t.SetPenStyle(styles[i]);
        t.MoveTo({10, 75.0f + i * 6});
        t.LineTo({170, 75.0f + i * 6});
    }
    t.SetPenStyle(rta_PenStyle::Solid);
    t.SetPenColor({0, 110, 0, 255});
    t.SetPenWidth(2);
    t.MoveTo({180, 110});
    // Six points make two curves: the first runs from the current point 180, 110 to 290, 90, and
    // the second goes on from there to 350, 80.
    const Point2<float> wave[] = {{210, 60}, {250, 160}, {290, 90},
                                  {310, 60}, {330, 120}, {350, 80}};
    t.PolyBezierTo(wave);

    // A zigzag polyline with repeated points, and a filled path with a curved side.
    t.SetPenWidth(1);
    t.SetPenColor({160, 0, 0, 255});
    t.MoveTo({10, 110});
    std::vector<Point2<float>> zigzag;
    for (int i = 1; i <= 16; ++i) {
        zigzag.push_back({10.0f + i * 10, i % 2 ? 130.0f : 110.0f});
        // Cut to whole numbers, this lands on the point just added, as 20.4, 130.6 does on 20,
        // 130, so 32 points leave 16 line ends.
        zigzag.push_back({10.4f + i * 10, i % 2 ? 130.6f : 110.2f});
    }
    t.PolylineTo(zigzag);
    const Point2<float> dropPoints[] = {{360, 20}, {400, 20}, {400, 60}, {380, 100}, {360, 60}};
    const std::uint8_t dropTypes[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtBezierTo, rta_PtBezierTo,
                                      rta_PtBezierTo | rta_PtCloseFigure};
    rta_PathGdi drop;
    drop.SetData(dropPoints, dropTypes);
    t.SetPenColor(kBlack);
    t.SetFillColor({150, 90, 200, 255});
    t.StrokeAndFillPath(drop);
}

void DrawClips(rta_rtGDI& t) {
    // A disc with a square hole, united with a second disc, filled with stripes.
    t.PushClip();
    t.ClipToPath(Circle(60, 200, 50), rta_ClipMode::Replace);
    // The hole ends at column 80 and the second disc begins at 90, so the union does not fill the
    // hole again. Replace has to come first, since the other modes combine with the clip already
    // set.
    t.ClipToPath(Box(40, 180, 80, 220), rta_ClipMode::Exclude);
    t.ClipToPath(Circle(120, 200, 30), rta_ClipMode::Union);
    t.SetPenColor(kNone);
    for (int i = 0; i < 15; ++i) {
        t.SetFillColor(
            {static_cast<std::uint8_t>(i * 17), 60, static_cast<std::uint8_t>(255 - i * 17), 255});
        t.RectangleI({10 + i * 10, 150, 20 + i * 10, 250});
    }
    t.PopClip();

    // The exclusive-or of two squares.
    t.PushClip();
    t.ClipToPath(Box(170, 160, 230, 220), rta_ClipMode::Replace);
    t.ClipToPath(Box(200, 190, 260, 250), rta_ClipMode::Xor);
    t.SetFillColor({40, 140, 40, 255});
    t.RectangleI({160, 150, 270, 260});
    t.PopClip();

    t.SetPenColor(kBlack);
    t.SetFillColor(kNone);
    // Outlined after PopClip, since the xor clip would cut away the edges that run through the
    // overlap.
    t.StrokePath(Box(170, 160, 230, 220));
    t.StrokePath(Box(200, 190, 260, 250));
}

void DrawBitmaps(rta_rtGDI& t) {
    // A backing that shows through the transparent hole of the picture.
    t.SetPenColor(kNone);
    t.SetFillColor({255, 230, 120, 255});
    t.RectangleI({300, 146, 326, 170});
    auto natural = Picture();
    // At natural size the hole's centre falls near 310, 158, over the yellow backing drawn before
    // it.
    t.DrawBitmapInRect(*natural, {280, 150, 320, 180});
    auto stretched = Picture();
    t.DrawBitmapInRect(*stretched, {330, 150, 410, 210});

    double rotation = 0, skew = 0, sx = -1, sy = 1;
    Point2<float> centre{300, 205};
    auto mirrored = Picture();
    t.DrawBitmapTransformed(*mirrored, rotation, skew, sx, sy, centre);

    // 30 degrees, with the 40 x 30 picture enlarged to 60 x 45.
    rotation = std::numbers::pi / 6;
    sx = 1.5, sy = 1.5;
    centre = {360, 250};
    auto turned = Picture();
    t.DrawBitmapTransformed(*turned, rotation, skew, sx, sy, centre);

    // A rubber band drawn in xor over the pictures.
    t.SetROP2(rta_Rop2::XorPen);
    // White in xor turns each channel c into 255 - c, so the dots invert what lies under them.
    t.SetPenColor({255, 255, 255, 255});
    t.SetPenStyle(rta_PenStyle::Dot);
    t.SetFillColor(kNone);
    t.RectangleI({276, 146, 414, 214});
    t.SetROP2(rta_Rop2::CopyPen);
    t.SetPenStyle(rta_PenStyle::Solid);
}

} // namespace

TEST(RtaGdiPage, WritesAPageOfShapesClipsAndBitmaps) {
    auto dc = gfx_CairoDevice::CreateImage(420, 290);
    {
        // The device is declared outside this block so that it outlives the target, which is gone
        // before the image is written and read.
        rta_rtGDI target(dc.get());
        DrawShapes(target);
        DrawClips(target);
        DrawBitmaps(target);
    }
    // On Linux this link names the running program, so the file lands beside it whatever the
    // working directory is.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const auto path = folder / "rta_gdi_page.png";
    ASSERT_TRUE(dc->WritePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(dc->GetPixel(60, 200), (gfx_Pixel{255, 255, 255, 255})) << "the hole stays white";
    EXPECT_EQ(dc->GetPixel(215, 205), (gfx_Pixel{255, 255, 255, 255})) << "xor leaves the overlap";
    EXPECT_EQ(dc->GetPixel(90, 30), (gfx_Pixel{0, 0, 0, 255})) << "the shared edge is outlined";
    // This is picture pixel 30, 8, about 0.7 from the hole's centre and outside the arrow.
    EXPECT_EQ(dc->GetPixel(310, 158), (gfx_Pixel{255, 230, 120, 255})) << "seen through the hole";
}
