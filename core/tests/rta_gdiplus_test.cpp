/*
 * Draws through rta_rtGdiPlus onto a Cairo image and checks the outcome by reading pixels back or
 * by asking the target for its path, clip and visibility. The fixture gives each test a fresh 100
 * x 100 page with a target on it; pen, fill, path and clip live in that target between calls. A
 * path is built after BeginPath and used up by a stroke or by ClipToCurrentPath. The last test
 * draws a whole page through three helpers and samples pixels whose colours follow from the
 * geometry.
 */
#include "core/rta/gdiplustarget.h"

#include "core/img/bitmap.h"
#include "core/rta/recordingtarget.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/recordingdevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using P = Point2<float>;

constexpr typ_RGBA kBlack{0, 0, 0, 255};
constexpr typ_RGBA kRed{255, 0, 0, 255};

class RtaGdiPlus : public ::testing::Test {
protected:
    gfx_Pixel At(int x, int y) const { return device->GetPixel(x, y); }
    // Asks twice: with empty spans GetPathPoints only returns the count, and with arrays of that
    // size it fills them. The path stays in the target.
    std::vector<std::uint8_t> PathTypes() const {
        std::vector<P> points(target.GetPathPoints({}, {}));
        std::vector<std::uint8_t> types(points.size());
        target.GetPathPoints(points, types);
        return types;
    }

    // Declared before the target, which gets a plain pointer to it, so the device is destroyed
    // last. An unpainted page reads as opaque white, which is why 255 means untouched in these
    // tests.
    std::unique_ptr<gfx_CairoDevice> device = gfx_CairoDevice::CreateImage(100, 100);
    rta_rtGdiPlus target{device.get()};
};

} // namespace

TEST_F(RtaGdiPlus, AColourWithAlpha128BlendsToAboutHalf) {
    target.SetFillColor({0, 0, 0, 128});
    target.Rectangle(doc_RectF{10, 10, 40, 40});
    // Over white this gives 255 * (1 - 128 / 255) = 127.
    EXPECT_NEAR(At(25, 25).r, 127, 2);
    EXPECT_EQ(At(25, 25).a, 255);
    EXPECT_EQ(At(50, 25).r, 255);

    target.SetCompositingMode(rta_CompositingMode::SourceCopy);
    target.Rectangle(doc_RectF{50, 10, 80, 40});
    EXPECT_NEAR(At(65, 25).a, 128, 1) << "copy keeps the colour's alpha";
}

// The second MoveTo sets the close flag of the first figure and EndPath that of the last one. A
// path read while still open, as in the polyline test below, has no flag on its end.
TEST_F(RtaGdiPlus, EveryMoveInAPathClosesTheFigureBeforeIt) {
    target.BeginPath();
    target.MoveTo({10, 10});
    target.LineTo({50, 10});
    target.LineTo({50, 50});
    target.MoveTo({70, 10});
    target.LineTo({70, 50});
    target.EndPath();
    EXPECT_THAT(PathTypes(),
                ElementsAre(rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo | rta_PtCloseFigure,
                            rta_PtMoveTo, rta_PtLineTo | rta_PtCloseFigure));
    target.SetPenColor(kBlack);
    target.StrokePath();
    // Halfway along the closing line from (50, 50) to (10, 10), where no drawn segment passes.
    EXPECT_LT(At(30, 30).r, 128) << "the first figure's closing line is drawn";
    EXPECT_LT(At(70, 30).r, 128);
    EXPECT_EQ(target.GetPathPoints({}, {}), 0) << "the stroke consumed the path";
    EXPECT_FALSE(target.GetPath());
}

// No path and an empty path are different answers: null before BeginPath, an object without points
// after it.
TEST_F(RtaGdiPlus, GetPathRightAfterBeginPathIsAnEmptyPath) {
    EXPECT_FALSE(target.GetPath());
    target.BeginPath();
    const std::unique_ptr<rta_IPath> path = target.GetPath();
    ASSERT_TRUE(path);
    std::vector<P> points{{1, 1}};
    std::vector<std::uint8_t> types{rta_PtMoveTo};
    path->GetData(points, types);
    EXPECT_TRUE(points.empty());
    EXPECT_TRUE(types.empty());
}

TEST_F(RtaGdiPlus, PathPointsCarryTheInterfaceCodesBothWays) {
    target.BeginPath();
    target.MoveTo({10, 10});
    target.BezierTo({20, 0}, {30, 20}, {40, 10});
    target.LineTo({40, 40});
    target.CloseFigure();
    const std::array<std::uint8_t, 5> expected{rta_PtMoveTo, rta_PtBezierTo, rta_PtBezierTo,
                                               rta_PtBezierTo, rta_PtLineTo | rta_PtCloseFigure};
    EXPECT_THAT(PathTypes(), ElementsAreArray(expected));
    // Too small arrays are left alone.
    std::array<P, 2> small{};
    // The nines are markers. With room for two of the five points the call writes nothing but
    // still returns the count needed.
    std::array<std::uint8_t, 2> smallTypes{9, 9};
    EXPECT_EQ(target.GetPathPoints(small, smallTypes), 5);
    EXPECT_THAT(smallTypes, ElementsAre(9, 9));

    // The data replays through PolyDraw as the same figure, and a path set from the interface's
    // codes reads back unchanged.
    const std::unique_ptr<rta_IPath> path = target.GetPath();
    std::vector<P> points;
    std::vector<std::uint8_t> types;
    path->GetData(points, types);
    rta_RecordingTarget recorder;
    // The recorder logs PolyDraw and then the steps it breaks into. The close flag becomes the
    // line back to 10,10, an edge for which the data holds no point of its own.
    recorder.PolyDraw(points, types);
    EXPECT_THAT(recorder.GetCalls(),
                ElementsAre(::testing::StartsWith("PolyDraw"), "MoveTo 10,10",
                            "BezierTo 20,0 30,20 40,10", "LineTo 40,40", "LineTo 10,10"));
    rta_PathGdiPlus copy;
    copy.SetData(points, types);
    std::vector<std::uint8_t> again;
    copy.GetData(points, again);
    EXPECT_EQ(again, types);
}

TEST_F(RtaGdiPlus, PolylinesAndCurveChainsGoIntoThePath) {
    target.BeginPath();
    target.MoveTo({0, 0});
    const P line[] = {{10, 0}, {10, 10}, {0, 10}};
    target.PolylineTo(line);
    const P twoPoints[] = {{1, 1}, {2, 2}};
    target.PolyBezierTo(twoPoints); // no whole curve: nothing
    // Two whole curves and one point over. With the start and three line points that makes 1 + 3 +
    // 6 = 10 entries.
    const P curves[] = {{20, 0}, {30, 0}, {30, 10}, {40, 20}, {50, 20}, {50, 30}, {99, 99}};
    target.PolyBezierTo(curves);
    EXPECT_THAT(PathTypes(), ElementsAre(rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo, rta_PtLineTo,
                                         rta_PtBezierTo, rta_PtBezierTo, rta_PtBezierTo,
                                         rta_PtBezierTo, rta_PtBezierTo, rta_PtBezierTo));
    std::vector<P> points(10);
    std::vector<std::uint8_t> types(10);
    target.GetPathPoints(points, types);
    EXPECT_EQ(points[4], (P{20, 0})) << "the curves continue the polyline's figure";
    EXPECT_EQ(points.back(), (P{50, 30})) << "the incomplete last group is left out";
}

TEST_F(RtaGdiPlus, SetROP2AnswersNoneAndChangesNothing) {
    EXPECT_EQ(target.SetROP2(rta_Rop2::XorPen), rta_Rop2::None);
    EXPECT_EQ(target.GetROP2(), rta_Rop2::None);
    target.SetPenColor(kBlack);
    // Two xor passes over the same pixels would cancel out and leave the page white, so black
    // after the second shows plain painting.
    for (int i = 0; i < 2; ++i) {
        target.MoveTo({10, 20});
        target.LineTo({90, 20});
    }
    EXPECT_EQ(At(50, 20), (gfx_Pixel{0, 0, 0, 255})) << "drawn twice, still drawn";
}

// Whichever setter runs first on a fresh target decides the join: SetPenWidth gives mitred joins,
// SetPenColor round ones. Later calls change colour and width but leave the join as it was.
TEST_F(RtaGdiPlus, TheFirstPenSettingDecidesJoinsAndColour) {
    // A pen made by SetPenWidth is transparent until a colour is set.
    target.SetPenWidth(10);
    target.MoveTo({5, 90});
    target.LineTo({95, 90});
    EXPECT_EQ(At(50, 90).r, 255);

    // The polyline joins its own points; the line to its first point is drawn apart.
    const P corner[] = {{20, 50}, {40, 30}, {60, 50}};
    target.SetPenColor(kBlack);
    target.MoveTo({20, 50});
    target.PolylineTo(corner);
    // The corner at (40, 30) is a right angle and the pen is 10 wide. A mitre reaches 5 * sqrt(2)
    // above it, to about y = 22.9, a round join only to y = 25, so row 24 belongs to the mitre
    // alone.
    EXPECT_LT(At(40, 24).r, 60) << "a pen made by SetPenWidth keeps mitred joins";

    // A second target with its own pen on the same device; it paints over the black corner drawn
    // above.
    rta_rtGdiPlus round(device.get());
    round.SetPenColor(kRed);
    round.SetPenWidth(10);
    round.MoveTo({20, 50});
    round.PolylineTo(corner);
    EXPECT_LT(At(40, 24).r, 60) << "the round join leaves the mitre's tip black";
    EXPECT_EQ(At(40, 30), (gfx_Pixel{255, 0, 0, 255}));

    // Widths up to 1, negative ones too, draw one pixel wide.
    for (const float width : {0.3f, -2.0f}) {
        SCOPED_TRACE(width);
        round.SetPenWidth(width);
        round.MoveTo({10, 5});
        round.LineTo({90, 5});
        EXPECT_EQ(At(50, 5), (gfx_Pixel{255, 0, 0, 255}));
        EXPECT_EQ(At(50, 4).g, 255);
    }
}

TEST_F(RtaGdiPlus, OutlineModeDrawsBlackAndFillsNothing) {
    target.SetColorMode(rta_ColorMode::Outline);
    target.SetPenColor(kRed);
    target.SetFillColor(kRed);
    target.Rectangle(doc_RectF{10, 10, 50, 50});
    EXPECT_EQ(At(10, 30), (gfx_Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(30, 30), (gfx_Pixel{255, 255, 255, 255}));
}

TEST_F(RtaGdiPlus, GreyIndexOutsideTheTableGivesTheTableColour) {
    const std::vector<typ_RGBA> table{{10, 20, 30, 255}, {40, 50, 60, 255}};
    target.SetColorTable(&table);
    target.SetColorMode(rta_ColorMode::Grey);
    typ_RGBA out;
    // Even in Grey mode an entry comes back as stored, not turned into a grey. The table has two
    // entries, so index 5 is outside.
    EXPECT_EQ(target.GetTableColor(out, 1), table[1]);
    EXPECT_EQ(target.GetTableColor(out, 5), rta_OpaqueBlack);
}

TEST_F(RtaGdiPlus, FillModesDecideTheStarCentre) {
    // A star drawn in one stroke winds twice around its centre. Two is even, so the alternate
    // rule, which a new target starts with, leaves it empty; it is not zero, so the winding rule
    // fills it.
    const P star[] = {{50, 5}, {75, 90}, {5, 35}, {95, 35}, {25, 90}};
    target.SetFillColor(kBlack);
    target.Polygon(star);
    EXPECT_EQ(At(50, 50).r, 255) << "alternate leaves the centre empty";
    target.SetPolyFillMode(rta_FillMode::Winding);
    target.Polygon(star);
    EXPECT_EQ(At(50, 50).r, 0);
}

TEST_F(RtaGdiPlus, ClipsCombineAndPopBack) {
    target.BeginPath();
    target.Rectangle(doc_RectF{10, 10, 60, 60});
    target.ClipToCurrentPath(rta_ClipMode::Replace);
    EXPECT_FALSE(target.GetPath()) << "the clip consumed the path";
    target.PushClip();
    target.BeginPath();
    target.Rectangle(doc_RectF{30, 30, 90, 90});
    const std::unique_ptr<rta_IPath> second = target.GetPath();
    // Xor keeps what lies in just one of the squares 10 to 60 and 30 to 90; (40, 40) is in both
    // and drops out.
    target.ClipToPath(*second, rta_ClipMode::Xor);
    EXPECT_TRUE(target.IsPointVisible({20, 20}));
    EXPECT_FALSE(target.IsPointVisible({40, 40}));
    EXPECT_TRUE(target.IsPointVisible({80, 80}));
    target.PopClip();
    EXPECT_TRUE(target.IsPointVisible({40, 40}));
    EXPECT_FALSE(target.IsPointVisible({80, 80}));
    target.PopClip(); // nothing left: no effect
    EXPECT_FALSE(target.IsPointVisible({80, 80}));
    // Partial overlap is enough: this rectangle shares only 50 to 60 with the clip.
    EXPECT_TRUE(target.IsRectVisible(doc_RectF{50, 50, 90, 90}));
    EXPECT_FALSE(target.IsRectVisibleI(doc_RectI{70, 70, 90, 90}));
    const P outside[] = {{70, 70}, {90, 70}, {80, 90}};
    EXPECT_FALSE(target.IsPolygonVisible(outside));
    // Regions still on the stack go with the target.
    target.PushClip();
    target.PushClip();
}

TEST_F(RtaGdiPlus, DrawsNothingWithoutAFloatContext) {
    EXPECT_EQ(target.EndDraw(), device.get());
    EXPECT_EQ(target.GetDC(), nullptr);
    EXPECT_EQ(target.EndDraw(), nullptr);
    target.SetFillColor(kBlack);
    target.Rectangle(doc_RectF{0, 0, 100, 100});
    EXPECT_EQ(At(50, 50).r, 255);
    // Without a context the two queries differ: a point counts as hidden, a rectangle as visible,
    // so a caller that skips hidden rectangles still draws.
    EXPECT_FALSE(target.IsPointVisible({50, 50}));
    EXPECT_TRUE(target.IsRectVisible(doc_RectF{0, 0, 10, 10}));

    gfx_RecordingDevice recorder(50, 50);
    target.BeginDraw(&recorder);
    EXPECT_EQ(target.GetDC(), &recorder);
    target.Rectangle(doc_RectF{0, 0, 100, 100});
    EXPECT_TRUE(recorder.GetLog().empty());
    EXPECT_EQ(target.EndDraw(), nullptr);

    // The black fill was set while the target was detached and is not set again, so drawing state
    // carries over to the next device.
    target.BeginDraw(device.get());
    target.Rectangle(doc_RectF{0, 0, 100, 100});
    EXPECT_EQ(At(50, 50).r, 0) << "attached again";
}

namespace {

// A 32 x 32 gradient with a transparent round hole off its centre.
img_Bitmap Picture() {
    // The hole keeps its colour values and only drops alpha to 0, so ignoring alpha would show.
    // Being off centre, it also tells a mirrored copy from a plain one.
    imk_Bitmap pixels(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool hole = std::hypot(x - 20.5, y - 11.5) < 6;
            pixels.SetPixel(
                x, y,
                {std::uint8_t(x * 8), std::uint8_t(y * 8), 160, std::uint8_t(hole ? 0 : 255)});
        }
    return img_Bitmap(std::move(pixels), true);
}

// An ellipse as four cubics in the open path, or drawn directly.
void Ellipse(rta_RenderTarget& target, float l, float t, float r, float b) {
    // The usual factor for a quarter ellipse made of one cubic, 4 / 3 * (sqrt(2) - 1), as a share
    // of the radius.
    constexpr float k = 0.5522847f;
    const float cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    // Four groups of two control points and an end point, from the right-hand extreme towards
    // larger y first. The box 100,10 to 180,60 has its centre at (140, 35) and radii 40 and 25, so
    // the first control point is about (180, 48.8). The last end point equals the start.
    const P arcs[] = {{cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry},
                      {cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy},
                      {cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry},
                      {cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy}};
    target.MoveTo({cx + rx, cy});
    target.PolyBezierTo(arcs);
}

void DrawShapes(rta_RenderTarget& target) {
    target.SetPenColor(kBlack);
    target.SetFillColor({250, 200, 60, 255});
    target.Rectangle(doc_RectF{10, 10, 90, 60});
    target.BeginPath();
    Ellipse(target, 100, 10, 180, 60);
    target.EndPath();
    target.SetFillColor({80, 160, 230, 255});
    target.StrokeAndFillPath();

    const P star[] = {{230, 8}, {250, 62}, {196, 28}, {264, 28}, {210, 62}};
    const P star2[] = {{310, 8}, {330, 62}, {276, 28}, {344, 28}, {290, 62}};
    target.SetPenColor({120, 0, 60, 255});
    target.SetPenWidth(3);
    target.SetFillColor({240, 120, 160, 255});
    target.Polygon(star);
    target.SetPolyFillMode(rta_FillMode::Winding);
    target.Polygon(star2);
    target.SetPolyFillMode(rta_FillMode::Alternate);

    target.SetPenColor(kBlack);
    target.SetPenWidth(1);
    for (int i = 0; i < 5; ++i) {
        target.SetPenStyle(static_cast<rta_PenStyle>(i));
        target.MoveTo({10, 75.0f + i * 6});
        target.LineTo({180, 75.0f + i * 6});
    }
    target.SetPenStyle(rta_PenStyle::Dash);
    target.SetPenWidth(3);
    target.MoveTo({10, 105});
    target.LineTo({180, 105});
    target.SetPenStyle(rta_PenStyle::Solid);
    target.SetPenColor({0, 90, 0, 255});
    target.SetPenWidth(2);
    target.MoveTo({190, 100});
    target.BezierTo({230, 40}, {290, 150}, {340, 80});

    // Overlapping translucent discs blend.
    const typ_RGBA discs[] = {{255, 0, 0, 128}, {0, 160, 0, 128}, {0, 0, 255, 128}};
    // Alpha 0 leaves the discs without an outline. They are 40 wide and 22 apart, so neighbours
    // overlap by 18.
    target.SetPenColor({0, 0, 0, 0});
    for (int i = 0; i < 3; ++i) {
        target.SetFillColor(discs[i]);
        target.BeginPath();
        Ellipse(target, 10.0f + i * 22, 112, 50.0f + i * 22, 146);
        target.EndPath();
        target.FillPath();
    }
}

void DrawClips(rta_RenderTarget& target) {
    // A ring: an ellipse with an excluded rectangle hole, united with a second ellipse.
    target.PushClip();
    target.BeginPath();
    Ellipse(target, 10, 150, 110, 250);
    target.ClipToCurrentPath(rta_ClipMode::Replace);
    // The order counts: the rectangle is cut out before the second ellipse is added. That ellipse
    // begins at x = 90, right of the hole's edge at 80, so it fills none of the hole again.
    target.BeginPath();
    target.Rectangle(doc_RectF{40, 180, 80, 220});
    target.ClipToCurrentPath(rta_ClipMode::Exclude);
    target.BeginPath();
    Ellipse(target, 90, 170, 150, 230);
    target.ClipToCurrentPath(rta_ClipMode::Union);
    target.SetPenColor({0, 0, 0, 0});
    // Fourteen bars run from x = 10 to 150 and cover both ellipses, so the clip alone shapes the
    // picture.
    for (int i = 0; i < 14; ++i) {
        target.SetFillColor({std::uint8_t(i * 18), 60, std::uint8_t(255 - i * 18), 255});
        target.Rectangle(doc_RectF{10.0f + i * 10, 150, 20.0f + i * 10, 250});
    }
    target.PopClip();

    // Xor of two overlapping squares.
    target.PushClip();
    target.BeginPath();
    target.Rectangle(doc_RectF{170, 160, 230, 220});
    target.ClipToCurrentPath(rta_ClipMode::Replace);
    target.BeginPath();
    target.Rectangle(doc_RectF{200, 190, 260, 250});
    target.ClipToCurrentPath(rta_ClipMode::Xor);
    target.SetFillColor({40, 140, 40, 255});
    target.Rectangle(doc_RectF{160, 150, 270, 260});
    // The bitmaps drawn next lie outside both squares and would be cut away if this clip stayed.
    target.PopClip();
}

void DrawBitmaps(rta_RenderTarget& target) {
    img_Bitmap picture = Picture();
    target.DrawBitmapInRect(picture, {280, 160, 312, 192});
    img_Bitmap mirrored = Picture();
    // A scaleX of -1 mirrors the picture; the centre puts the 32 x 32 copy at x 328 to 360.
    double rotation = 0, skew = 0, scaleX = -1, scaleY = 1;
    P centre{344, 176};
    target.DrawBitmapTransformed(mirrored, rotation, skew, scaleX, scaleY, centre);
    img_Bitmap stretched = Picture();
    target.DrawBitmapInRect(stretched, {280, 200, 360, 248});
    target.SetPenColor({0, 0, 0, 255});
    target.SetPenStyle(rta_PenStyle::Dot);
    target.SetPenWidth(1);
    // A clear fill keeps the frame from covering the bitmaps already on the page.
    target.SetFillColor({0, 0, 0, 0});
    target.Rectangle(doc_RectF{276, 156, 364, 252});
}

} // namespace

TEST(RtaGdiPlusPage, WritesAPageOfShapesClipsAndBitmaps) {
    auto device = gfx_CairoDevice::CreateImage(380, 270);
    {
        rta_rtGdiPlus target(device.get());
        DrawShapes(target);
        DrawClips(target);
        DrawBitmaps(target);
    }
    const auto path = std::filesystem::current_path() / "rta_gdiplus_page.png";
    ASSERT_TRUE(device->WritePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(device->GetPixel(60, 200), (gfx_Pixel{255, 255, 255, 255}))
        << "the hole in the clip stays white";
    // The second square begins at y = 190, so at y = 175 only the first covers the pixel and the
    // fill's green of 140 shows.
    EXPECT_EQ(device->GetPixel(215, 175).g, 140) << "inside one square of the xor";
    EXPECT_EQ(device->GetPixel(215, 205).g, 255) << "inside both";
    // Drawn at its own size from (280, 160), the first copy has its hole around (300, 171). In the
    // mirrored copy the hole lies left of the centre at 344; unmirrored it would lie right of it,
    // and (336, 171) would be painted.
    const gfx_Pixel hole = device->GetPixel(300, 171);
    EXPECT_EQ(hole, (gfx_Pixel{255, 255, 255, 255})) << "the bitmap's hole is not painted";
    EXPECT_EQ(device->GetPixel(336, 171), hole) << "nor is the mirrored one";
}
