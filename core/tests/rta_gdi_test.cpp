// The integer render target: the device calls it makes, seen through the recording device, and
// the pixels it leaves on image devices.
#include "core/rta/gditarget.h"

#include "core/img/bitmap.h"
#include "core/rta/recordingtarget.h"
#include "img_fakekit.h"
#include "platform/gfx/cairodevice.h"
#include "platform/gfx/recordingdevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// googletest finds this by argument-dependent lookup, so it stands outside the unnamed namespace.
// Without it a failed pixel check would print raw bytes; int{} keeps the channels from printing as
// characters.
static void PrintTo(const gfx_Pixel& p, std::ostream* os) {
    *os << "rgba(" << int{p.r} << "," << int{p.g} << "," << int{p.b} << "," << int{p.a} << ")";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr typ_RGBA kRed{255, 0, 0, 255};
constexpr typ_RGBA kBlue{0, 0, 255, 255};
constexpr typ_RGBA kGreen{0, 255, 0, 255};
// Alpha 0 hides, yet the green still reaches the device: a hidden pen is logged as Null 1 #00FF00.
constexpr typ_RGBA kClear{0, 255, 0, 0};

constexpr gfx_Pixel kWhitePx{255, 255, 255, 255};
constexpr gfx_Pixel kRedPx{255, 0, 0, 255};
constexpr gfx_Pixel kBluePx{0, 0, 255, 255};
constexpr gfx_Pixel kGreenPx{0, 255, 0, 255};
constexpr gfx_Pixel kYellowPx{255, 255, 0, 255};

// A closed rectangle as a path object of the integer target.
rta_PathGdi RectPath(float l, float t, float r, float b) {
    rta_PathGdi path;
    const Point2<float> points[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo,
                                  rta_PtLineTo | rta_PtCloseFigure};
    path.SetData(points, types);
    return path;
}

// A bitmap of w x h pixels given row by row.
std::unique_ptr<img_Bitmap> MakeBitmap(int w, int h, const std::vector<imk_Color>& pixels) {
    imk_Bitmap bitmap(w, h);
    // Pixel i lands in column i % w of row i / w: with w = 2, pixel 3 goes to 1, 1. The list must
    // hold at least w * h entries.
    for (int i = 0; i < w * h; ++i)
        bitmap.SetPixel(i % w, i / w, pixels[i]);
    return std::make_unique<img_Bitmap>(std::move(bitmap), false);
}

// The target on a recording device, with the log cleared after attaching.
class RtaGdiCalls : public ::testing::Test {
protected:
    // The target attaches in its member initializer, before this body runs, so the calls it makes
    // on the device are cleared here and tests see only their own.
    RtaGdiCalls() { dc.ClearLog(); }
    const std::vector<std::string>& Log() const { return dc.GetLog(); }

    // The device is declared before the target: it has to exist when the target attaches and is
    // destroyed after it.
    gfx_RecordingDevice dc{64, 64};
    rta_rtGDI target{&dc};
};

struct TruncationCase {
    const char* name;
    Point2<float> point;
    const char* line;
};
// A plain cast of 1e20 or NaN to an integer is undefined in C++, so the table also fixes the
// answers for them: the nearest end of the 32-bit range, and 0.
constexpr TruncationCase kTruncationCases[] = {
    {"FractionsTowardZero", {-0.7f, 2.9f}, "MoveTo 0 2"},
    {"NegativeTowardZero", {-1.5f, -2.9f}, "MoveTo -1 -2"},
    {"Whole", {7.0f, -3.0f}, "MoveTo 7 -3"},
    {"HeldToTheRange", {1e20f, -1e20f}, "MoveTo 2147483647 -2147483648"},
    {"NotANumber", {std::numeric_limits<float>::quiet_NaN(), 1.0f}, "MoveTo 0 1"},
};

TEST_F(RtaGdiCalls, TruncatesCoordinatesTowardZero) {
    for (const auto& c : kTruncationCases) {
        SCOPED_TRACE(c.name);
        dc.ClearLog();
        target.MoveTo(c.point);
        EXPECT_THAT(Log(), ElementsAre(c.line));
    }
    dc.ClearLog();
    target.Rectangle({-0.7f, 0.5f, 2.9f, 10.99f});
    EXPECT_THAT(Log(), ElementsAre("Rectangle 0 0 2 10"));
}

TEST_F(RtaGdiCalls, DropsPointsEqualToTheOneBefore) {
    target.MoveTo({0, 0});
    dc.ClearLog();
    // Cut to 0, 0, which is where the pen already stands, so no line is sent; the polyline below
    // shrinks to nothing in the same way.
    target.LineTo({0.5f, 0.9f});
    const Point2<float> nothing[] = {{0.2f, 0.7f}, {0.9f, 0.1f}};
    target.PolylineTo(nothing);
    EXPECT_THAT(Log(), IsEmpty());

    // As whole points: (1,1) (1,1) (2,2) (2,2) (1,1). The first call starts from 0, 0 and keeps
    // three; the second starts from 1, 1, drops the leading point as well, and line by line mode
    // sends the rest as single LineTo calls.
    const Point2<float> points[] = {{1, 1}, {1.5f, 1.2f}, {2, 2}, {2.9f, 2.1f}, {1, 1}};
    target.PolylineTo(points);
    target.SetLineByLine(true);
    target.PolylineTo(points);
    EXPECT_THAT(Log(), ElementsAre("PolylineTo (1,1) (2,2) (1,1)", "LineTo 2 2", "LineTo 1 1"));
    EXPECT_EQ(target.GetCurrentPoint(), (gfx_Point{1, 1}));
}

TEST_F(RtaGdiCalls, DrawsCurvesFromTheCurrentPoint) {
    target.MoveTo({1, 1});
    target.BezierTo({2.5f, 0}, {4, 0}, {5.9f, 1});
    const Point2<float> curves[] = {{6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}};
    target.PolyBezierTo(curves); // the incomplete second group is left out
    EXPECT_THAT(Log(), ElementsAre("MoveTo 1 1", "PolyBezierTo (2,0) (4,0) (5,1)",
                                   "PolyBezierTo (6,2) (7,3) (8,4)"));
    // The end of the one complete group; the left-out points 9, 5 and 10, 6 do not move the
    // current point.
    EXPECT_EQ(target.GetCurrentPoint(), (gfx_Point{8, 4}));
}

TEST_F(RtaGdiCalls, UnchangedSettingsSelectNothingNew) {
    target.SetPenColor(kRed);
    target.SetPenColor(kRed);
    target.SetPenWidth(1.5f); // width 1, as the device's pen already is
    target.SetFillColor(kBlue);
    target.SetFillColor(kBlue);
    target.SetPenStyle(rta_PenStyle::Solid);
    const std::vector<typ_RGBA> table = {kRed, kBlue};
    target.SetColorTable(&table);
    // The table entries give the red and blue already selected, so switching from a colour to an
    // index adds no call.
    target.SetPenColorIndex(0);
    target.SetFillColorIndex(1);
    EXPECT_THAT(Log(),
                ElementsAre("SelectPen Solid 1 #FF0000", "SelectBrush Solid #0000FF Horizontal"));
}

struct PenCase {
    const char* name;
    std::vector<std::string> expected;
    void (*settings)(rta_rtGDI&);
};

const PenCase kPenCases[] = {
    {"DashedPenIsOnePixelWide",
     {"SelectPen Solid 5 #000000", "SelectPen Dash 0 #000000", "SelectPen Solid 5 #000000"},
     [](rta_rtGDI& t) {
         // 5.9 is cut to 5. The dash is logged with width 0, but the 5 is remembered and returns
         // with the solid style.
         t.SetPenWidth(5.9f);
         t.SetPenStyle(rta_PenStyle::Dash);
         t.SetPenStyle(static_cast<rta_PenStyle>(9)); // unknown styles are solid
     }},
    {"ClearColourHidesAndVisibleColourShowsSolid",
     {"SelectPen Dot 0 #000000", "SelectPen Null 1 #00FF00", "SelectPen Solid 1 #FF0000"},
     [](rta_rtGDI& t) {
         // A dash in use when the pen is hidden does not come back: red shows as solid. The next
         // case sets the dash while hidden, and there it is kept for the next visible colour.
         t.SetPenStyle(rta_PenStyle::Dot);
         t.SetPenColor(kClear);
         t.SetPenColor(kRed);
     }},
    {"DashSetWhileHiddenWaitsForAVisibleColour",
     {"SelectPen Null 1 #00FF00", "SelectPen DashDot 0 #0000FF"},
     [](rta_rtGDI& t) {
         t.SetPenColor(kClear);
         t.SetPenStyle(rta_PenStyle::DashDot);
         t.SetPenColor(kBlue);
     }},
    {"NegativeWidthHidesAndSmallWidthIsOne",
     {"SelectPen Solid 3 #000000", "SelectPen Null 1 #000000", "SelectPen Solid 1 #000000"},
     [](rta_rtGDI& t) {
         t.SetPenWidth(3);
         t.SetPenWidth(-1);
         // 0.5 would be cut to 0 but is raised to 1, so the pen hidden by the negative width shows
         // again.
         t.SetPenWidth(0.5f);
     }},
    {"OutlineModeDrawsBlackPensAndWhiteFills",
     {"SelectPen Solid 1 #FF0000", "SelectBrush Solid #FF0000 Horizontal",
      "SelectPen Solid 1 #000000", "SelectBrush Solid #FFFFFF Horizontal",
      "SelectBrush Null #FFFFFF Horizontal"},
     [](rta_rtGDI& t) {
         t.SetPenColor(kRed);
         t.SetFillColor(kRed);
         t.SetColorMode(rta_ColorMode::Outline);
         // In outline mode a clear pen stays black and a blue fill stays white, so neither call is
         // logged; a clear fill still selects the null brush.
         t.SetPenColor(kClear);
         t.SetFillColor(kBlue);
         t.SetFillColor(kClear);
     }},
};

TEST_F(RtaGdiCalls, PenAndBrushFollowTheSettings) {
    for (const auto& c : kPenCases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new device and target, because a pen left by the case before would
        // change which selections are logged.
        gfx_RecordingDevice device(16, 16);
        rta_rtGDI gdi(&device);
        device.ClearLog();
        c.settings(gdi);
        EXPECT_EQ(device.GetLog(), c.expected);
    }
}

TEST_F(RtaGdiCalls, EndDrawRestoresTheDevicesPenAndBrush) {
    const gfx_Pen pen = dc.GetPen();
    const gfx_Brush brush = dc.GetBrush();
    target.SetPenColor(kRed);
    target.SetPenStyle(rta_PenStyle::Dash);
    target.SetFillColor(kGreen);
    // EndDraw hands the device back and detaches from it, with the pen and brush found at the
    // start selected again; the second call has nothing to return.
    EXPECT_EQ(target.EndDraw(), &dc);
    EXPECT_EQ(target.GetDC(), nullptr);
    EXPECT_EQ(dc.GetPen(), pen);
    EXPECT_EQ(dc.GetBrush(), brush);
    EXPECT_EQ(target.EndDraw(), nullptr);
}

TEST_F(RtaGdiCalls, WithoutADeviceNothingHappens) {
    target.EndDraw();
    dc.ClearLog();
    target.MoveTo({3, 3});
    target.SetPenColor(kRed);
    target.SetFillColor(kRed);
    target.PushClip();
    target.PopClip();
    target.StrokePath(RectPath(0, 0, 4, 4));
    auto bitmap = MakeBitmap(1, 1, {imk_Color{1, 2, 3, 255}});
    target.DrawBitmap(*bitmap);
    EXPECT_THAT(Log(), IsEmpty());
    EXPECT_FALSE(target.IsRectVisibleI({0, 0, 4, 4}));
    EXPECT_EQ(target.GetPath(), nullptr);
}

TEST_F(RtaGdiCalls, PushClipWithoutClipThenPopClipUnclips) {
    target.PopClip(); // nothing saved: nothing happens
    EXPECT_THAT(Log(), IsEmpty());

    // With no clip set, the saved state is the absence of a clip, so PopClip has to remove the
    // clip rather than restore a region.
    target.PushClip();
    target.ClipToPath(RectPath(2, 2, 10, 10), rta_ClipMode::Replace);
    ASSERT_TRUE(dc.GetClipRegion());
    EXPECT_FALSE(target.IsPointVisible({20, 20}));
    dc.ClearLog();
    target.PopClip();
    EXPECT_THAT(Log(), ElementsAre("ExtSelectClipRegion Copy none"));
    EXPECT_FALSE(dc.GetClipRegion());
    EXPECT_TRUE(target.IsPointVisible({20, 20}));
}

TEST_F(RtaGdiCalls, PopClipRestoresTheSavedClip) {
    target.ClipToPath(RectPath(0, 0, 20, 20), rta_ClipMode::Replace);
    target.PushClip();
    target.ClipToPath(RectPath(5, 5, 10, 10), rta_ClipMode::Intersect);
    EXPECT_FALSE(target.IsRectVisibleI({12, 12, 14, 14}));
    target.PopClip();
    EXPECT_EQ(dc.GetClipRegion(), gfx_Region::FromRect({0, 0, 20, 20}));
    EXPECT_TRUE(target.IsRectVisibleI({12, 12, 14, 14}));
    // Right and bottom count as inside: a rectangle ending on the clip's first column shows.
    target.ClipToPath(RectPath(10, 10, 20, 20), rta_ClipMode::Replace);
    EXPECT_TRUE(target.IsRectVisibleI({0, 0, 10, 10}));
    EXPECT_FALSE(target.IsRectVisible({0, 0, 9.9f, 9.9f}));
    // The triangle itself stays clear of 10, 10; the answer follows its bounding box, which
    // reaches that corner. In the next one the box ends at 9, 9.
    const Point2<float> touching[] = {{0, 0}, {10, 3}, {3, 10}};
    EXPECT_TRUE(target.IsPolygonVisible(touching));
    const Point2<float> apart[] = {{0, 0}, {9, 3}, {3, 9}};
    EXPECT_FALSE(target.IsPolygonVisible(apart));
}

TEST_F(RtaGdiCalls, RasterOperationsByIndex) {
    EXPECT_EQ(target.SetROP2(rta_Rop2::XorPen), rta_Rop2::CopyPen);
    // SetROP2 answers with the operation before, but with None when the request is None or an
    // unknown index such as 12; in both cases the device is not called and XorPen stays.
    EXPECT_EQ(target.SetROP2(rta_Rop2::None), rta_Rop2::None);
    EXPECT_EQ(target.SetROP2(static_cast<rta_Rop2>(12)), rta_Rop2::None);
    EXPECT_EQ(target.GetROP2(), rta_Rop2::XorPen);
    EXPECT_THAT(Log(), ElementsAre("SetROP2 XorPen"));
    // Set on the device directly, which shows that GetROP2 asks the device rather than a stored
    // copy.
    dc.SetROP2(gfx_Rop2::MaskPen); // none of the indexed operations
    EXPECT_EQ(target.GetROP2(), rta_Rop2::None);
}

TEST_F(RtaGdiCalls, ReadsTheClosedPathBack) {
    target.BeginPath();
    target.MoveTo({1, 1});
    target.LineTo({5.5f, 1});
    target.LineTo({5, 5});
    target.CloseFigure();
    EXPECT_EQ(target.GetPath(), nullptr); // bracket still open
    target.EndPath();

    // Empty spans ask for the count alone. Closing the figure sets a flag on the third point and
    // adds no fourth.
    EXPECT_EQ(target.GetPathPoints({}, {}), 3);
    std::vector<Point2<float>> points(3);
    std::vector<std::uint8_t> types(3);
    ASSERT_EQ(target.GetPathPoints(points, types), 3);
    EXPECT_THAT(points, ElementsAre(Point2<float>{1, 1}, Point2<float>{5, 1}, Point2<float>{5, 5}));
    EXPECT_THAT(types, ElementsAre(rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo | rta_PtCloseFigure));

    const std::unique_ptr<rta_IPath> path = target.GetPath();
    ASSERT_NE(path, nullptr);
    std::vector<Point2<float>> copied;
    std::vector<std::uint8_t> copiedTypes;
    path->Clone()->GetData(copied, copiedTypes);
    EXPECT_EQ(copied, points);
    EXPECT_EQ(copiedTypes, types);
}

TEST(RtaGdiPathCapture, ReadsLogicalOrDeviceCoordinates) {
    gfx_RecordingDevice dc(32, 32);
    EXPECT_FALSE(rta_ReadDevicePath(dc, rta_PathSpace::Logical)); // no path
    // The transform maps x to 2x + 3 and y to 2y, so the device reading of 1, 2 is 5, 4 and that
    // of 4, 2 is 11, 4.
    dc.SetWorldTransform({2, 0, 0, 2, 3, 0});
    dc.BeginPath();
    dc.EndPath();
    // An empty path is still a path: the result has a value with no points, unlike the call above
    // made before a bracket.
    const auto empty = rta_ReadDevicePath(dc, rta_PathSpace::Logical);
    ASSERT_TRUE(empty);
    EXPECT_THAT(empty->points, IsEmpty());

    dc.BeginPath();
    dc.MoveTo({1, 2});
    dc.LineTo({4, 2});
    dc.EndPath();
    const auto logical = rta_ReadDevicePath(dc, rta_PathSpace::Logical);
    const auto device = rta_ReadDevicePath(dc, rta_PathSpace::Device);
    ASSERT_TRUE(logical && device);
    EXPECT_THAT(logical->points, ElementsAre(Point2<float>{1, 2}, Point2<float>{4, 2}));
    EXPECT_THAT(device->points, ElementsAre(Point2<float>{5, 4}, Point2<float>{11, 4}));
    EXPECT_THAT(device->types, ElementsAre(rta_PtMoveTo, rta_PtLineTo));
}

TEST_F(RtaGdiCalls, PathObjectsOfAnyTargetAreReplayedIntoADevicePath) {
    const Point2<float> points[] = {{1, 1}, {8, 1}, {8, 8}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo};
    // This path type is not the target's own, so it is replayed as plain calls inside a bracket.
    // No type carries the close flag, yet the replay ends with a line back to 1, 1.
    const rta_RecordedPath path({std::begin(points), std::end(points)},
                                {std::begin(types), std::end(types)});
    target.StrokePath(path);
    EXPECT_THAT(Log(), ElementsAre("BeginPath", "MoveTo 1 1", "LineTo 8 1", "LineTo 8 8",
                                   "LineTo 1 1", "EndPath", "StrokePath"));
}

TEST_F(RtaGdiCalls, BitmapScaledToNothingIsNotDrawn) {
    auto bitmap = MakeBitmap(2, 2, {{}, {}, {}, {}});
    // 2 x 0.4 is 0.8, cut to a width of 0. With 1.5 the width is 3, and centring on 8 gives a left
    // edge of 6.5, cut to 6, and a top of 7.
    double rotation = 0, skew = 0, sx = 0.4, sy = 1;
    Point2<float> centre{8, 8};
    target.DrawBitmapTransformed(*bitmap, rotation, skew, sx, sy, centre);
    EXPECT_THAT(Log(), IsEmpty());
    sx = 1.5;
    target.DrawBitmapTransformed(*bitmap, rotation, skew, sx, sy, centre);
    EXPECT_THAT(Log(), ElementsAre("StretchBitmap 6 7 3 2 2x2 SrcCopy"));
}

TEST(RtaGdiRasterEffects, AppliesTheSetFiltersInOrderWithTheirScaling) {
    ImgFakeKit kit;
    img_Bitmap bitmap(imk_Bitmap(2, 2), false, kit);
    rta_rtGDI target;
    // The setters are called in another order than the filters run, so the order checked below
    // comes from ApplyRasterEffects.
    target.SetRasterMosaic(3);
    target.SetRasterPosterize(4);
    target.SetRasterSolarize(128);
    target.SetRasterHistoContrast(50);
    target.SetRasterHighIntensityDetect(192);
    target.SetRasterLowIntensityDetect(64);
    target.SetRasterGammaCorrect(150);
    target.SetRasterSaturation(25);
    target.SetRasterHue(30);
    target.SetRasterContrast(75);
    target.SetRasterBrightness(50);
    target.SetRasterStretchIntensity(10); // stored, never applied
    target.SetRasterUnderlay(10);
    target.ApplyRasterEffects(bitmap);

    std::vector<std::string> calls;
    for (const auto& f : kit.filters)
        calls.push_back(std::to_string(int(f.filter)) + ":" + std::to_string(f.value) + "," +
                        std::to_string(f.high));
    // Brightness, contrast, hue, saturation, gamma, intensity, histogram, solarize, posterize,
    // mosaic, with the wrapper's own scaling of the values given.
    EXPECT_THAT(calls, ElementsAre("0:500,0", "1:750,0", "2:30,0", "3:250,0", "4:150,0", "5:63,191",
                                   "6:500,0", "7:127,0", "8:4,0", "9:3,0"));

    kit.filters.clear();
    rta_rtGDI plain;
    plain.SetRasterHighIntensityDetect(128); // either bound alone runs intensity detection
    plain.ApplyRasterEffects(bitmap);
    ASSERT_EQ(kit.filters.size(), 1u);
    EXPECT_EQ(kit.filters[0].filter, imk_Filter::IntensityDetect);
}

// The target on an opaque white image device.
class RtaGdiPixels : public ::testing::Test {
protected:
    gfx_Pixel At(int x, int y) const { return device->GetPixel(x, y); }
    // Hides the pen and fills with the colour.
    void FillOnly(const typ_RGBA& color) {
        target.SetPenColor(kClear);
        target.SetFillColor(color);
    }

    std::unique_ptr<gfx_CairoDevice> device = gfx_CairoDevice::CreateImage(40, 40);
    rta_rtGDI target{device.get()};
};

TEST_F(RtaGdiPixels, FillsAndStrokesAPolygon) {
    target.SetPenColor(kBlue);
    target.SetFillColor(kRed);
    // 20.9 is cut to 20, so the right edge is drawn on column 20 and column 21 stays white.
    const Point2<float> square[] = {{5, 5}, {20.9f, 5}, {20, 20}, {5, 20}};
    target.Polygon(square);
    EXPECT_EQ(At(12, 12), kRedPx);
    EXPECT_EQ(At(5, 12), kBluePx);  // left edge
    EXPECT_EQ(At(20, 12), kBluePx); // right edge
    EXPECT_EQ(At(12, 5), kBluePx);
    EXPECT_EQ(At(4, 12), kWhitePx);
    EXPECT_EQ(At(21, 12), kWhitePx);

    target.SetFillColor(kClear); // outline only
    const Point2<float> triangle[] = {{25, 25}, {38, 25}, {25, 38}};
    target.Polygon(triangle);
    EXPECT_EQ(At(31, 25), kBluePx);
    // 28, 28 lies inside the triangle, whose slanted side is x + y = 63, so white here shows that
    // nothing was filled.
    EXPECT_EQ(At(28, 28), kWhitePx);
}

TEST_F(RtaGdiPixels, ExcludedClipLeavesAHole) {
    target.ClipToPath(RectPath(0, 0, 40, 40), rta_ClipMode::Replace);
    target.ClipToPath(RectPath(10, 10, 20, 20), rta_ClipMode::Exclude);
    FillOnly(kGreen);
    target.RectangleI({0, 0, 40, 40});
    EXPECT_EQ(At(15, 15), kWhitePx);
    EXPECT_EQ(At(10, 10), kWhitePx);
    // The excluded box covers 10 to 19: its right and bottom edges at 20 stay paintable.
    EXPECT_EQ(At(19, 19), kWhitePx);
    EXPECT_EQ(At(20, 20), kGreenPx);
    EXPECT_EQ(At(9, 15), kGreenPx);
}

struct CombineCase {
    const char* name;
    rta_ClipMode mode;
    bool onlyFirst, both, onlySecond, neither;
};
constexpr CombineCase kCombineCases[] = {
    {"Union", rta_ClipMode::Union, true, true, true, false},
    {"Xor", rta_ClipMode::Xor, true, false, true, false},
    {"Intersect", rta_ClipMode::Intersect, false, true, false, false},
};

TEST_F(RtaGdiPixels, CombinesTwoClips) {
    for (const auto& c : kCombineCases) {
        SCOPED_TRACE(c.name);
        // A fresh image for each mode, since paint from the case before would pass for this one's.
        auto image = gfx_CairoDevice::CreateImage(40, 40);
        rta_rtGDI gdi(image.get());
        gdi.ClipToPath(RectPath(0, 0, 20, 20), rta_ClipMode::Replace);
        gdi.ClipToPath(RectPath(10, 10, 30, 30), c.mode);
        gdi.SetPenColor(kClear);
        gdi.SetFillColor(kRed);
        gdi.RectangleI({0, 0, 40, 40});
        const auto painted = [&](int x, int y) { return image->GetPixel(x, y) == kRedPx; };
        EXPECT_EQ(painted(5, 5), c.onlyFirst);
        EXPECT_EQ(painted(15, 15), c.both);
        EXPECT_EQ(painted(25, 25), c.onlySecond);
        // Outside both squares but inside their common bounding box, so a clip kept as a box would
        // be caught here.
        EXPECT_EQ(painted(25, 5), c.neither);
        EXPECT_EQ(painted(35, 35), c.neither);
    }
}

struct MirrorCase {
    const char* name;
    double sx, sy;
    gfx_Pixel topLeft, topRight, bottomLeft, bottomRight;
};
constexpr MirrorCase kMirrorCases[] = {
    {"Unmirrored", 1, 1, kRedPx, kBluePx, kGreenPx, kYellowPx},
    {"LeftToRight", -1, 1, kBluePx, kRedPx, kYellowPx, kGreenPx},
    {"TopToBottom", 1, -1, kGreenPx, kYellowPx, kRedPx, kBluePx},
    {"Both", -1, -1, kYellowPx, kGreenPx, kBluePx, kRedPx},
};

TEST_F(RtaGdiPixels, NegativeScaleMirrorsTheBitmap) {
    for (const auto& c : kMirrorCases) {
        SCOPED_TRACE(c.name);
        // Red and blue above green and yellow. The cases share one image, which works because each
        // paints its four opaque pixels over the same place.
        auto bitmap = MakeBitmap(
            2, 2, {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}});
        double rotation = 0, skew = 0, sx = c.sx, sy = c.sy;
        Point2<float> centre{10, 10};
        target.DrawBitmapTransformed(*bitmap, rotation, skew, sx, sy, centre);
        EXPECT_EQ(At(9, 9), c.topLeft);
        EXPECT_EQ(At(10, 9), c.topRight);
        EXPECT_EQ(At(9, 10), c.bottomLeft);
        EXPECT_EQ(At(10, 10), c.bottomRight);
        EXPECT_EQ(At(11, 10), kWhitePx);
        EXPECT_EQ(At(8, 9), kWhitePx);
    }
}

TEST_F(RtaGdiPixels, OddSizedBitmapIsPaintedPixelForPixel) {
    auto bitmap = MakeBitmap(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    double rotation = 0, skew = 0, sx = 1, sy = 1;
    Point2<float> centre{10, 10};
    target.DrawBitmapTransformed(*bitmap, rotation, skew, sx, sy, centre);
    // Three wide and centred on 10, the bitmap starts at 8.5, cut to 8; one high, it starts at
    // 9.5, cut to 9. At scale 1 the colours stay unblended.
    EXPECT_EQ(At(8, 9), kRedPx);
    EXPECT_EQ(At(9, 9), kGreenPx);
    EXPECT_EQ(At(10, 9), kBluePx);
    EXPECT_EQ(At(11, 9), kWhitePx);
}

TEST_F(RtaGdiPixels, TransparentPixelIsLeftUnpainted) {
    FillOnly(kBlue);
    target.RectangleI({0, 0, 4, 4});
    auto bitmap = MakeBitmap(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 0}});
    target.DrawBitmap(*bitmap);
    EXPECT_EQ(At(0, 0), kRedPx);
    EXPECT_EQ(At(1, 0), kBluePx);
    target.DrawBitmapInRect(*bitmap, {10, 10, 14, 12}); // stretched, with filtered inner edges
    EXPECT_EQ(At(10, 10), kRedPx);
    EXPECT_EQ(At(13, 11), kWhitePx);
    EXPECT_EQ(At(14, 11), kWhitePx);
}

TEST_F(RtaGdiPixels, XorDrawingTwiceRestoresThePixels) {
    FillOnly(kGreen);
    target.RectangleI({0, 0, 20, 40});
    // The image holds green in columns 0 to 19 and white beyond, so the shape crosses both
    // grounds.
    const std::vector<std::uint8_t> before = device->ReadRgba();

    target.SetROP2(rta_Rop2::XorPen);
    target.SetPenColor(kRed);
    target.SetFillColor(kBlue);
    const Point2<float> shape[] = {{5, 5}, {35, 10}, {12, 33}};
    target.Polygon(shape);
    EXPECT_EQ(At(15, 15), (gfx_Pixel{0, 255, 255, 255})); // green xor blue
    EXPECT_EQ(At(25, 15), (gfx_Pixel{255, 255, 0, 255})); // white xor blue
    // Xor with the same colour cancels itself, a ^ b ^ b = a, so the whole image, outline
    // included, has to match byte for byte.
    target.Polygon(shape);
    EXPECT_EQ(device->ReadRgba(), before);
}

} // namespace
