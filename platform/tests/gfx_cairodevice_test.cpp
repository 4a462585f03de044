/*
 * Draws on a cairo-backed device and reads single pixels or the whole image back to check fills,
 * lines, clips, raster operations, bitmaps, paths, transforms and mapping modes. Most tests share
 * a fixture with a 40 x 40 image; others create their own device, and the last one writes print
 * files. Clips from shapes are made by recording a path between BeginPath and EndPath and then
 * calling SelectClipPath, so that order matters throughout. Bitwise fills are checked against
 * regions or against copy fills of the same shape, because drawing a shape twice must restore what
 * was there.
 */
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr gfx_Color kBlack{0, 0, 0};
constexpr gfx_Color kWhite{255, 255, 255};
constexpr gfx_Color kRed{255, 0, 0};
constexpr gfx_Color kGreen{0, 160, 0};
constexpr gfx_Color kBlue{0, 0, 255};
// With this pen a shape paints just its interior, so the pixels checked depend on the fill alone.
constexpr gfx_Pen kNullPen{gfx_PenStyle::Null, 0, {}};
constexpr gfx_Brush kNullBrush{gfx_BrushStyle::Null, {}, gfx_HatchStyle::Horizontal};

gfx_Brush Solid(gfx_Color c) {
    return {gfx_BrushStyle::Solid, c, gfx_HatchStyle::Horizontal};
}

// An RGBA bitmap held by the test, seen through a pixel view.
struct Bitmap {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
    // The rows are packed without padding, hence a stride of width * 4. The view is given a
    // pointer into rgba, so the Bitmap has to outlive it and rgba must not be resized meanwhile.
    gfx_PixelView View() const { return {width, height, width * 4, rgba.data()}; }
};

// Serves the tests that create their own device. Alpha is dropped, so a comparison covers the
// three colour channels.
gfx_Color ColorAtOf(const gfx_CairoDevice& dc, int x, int y) {
    const gfx_Pixel p = dc.GetPixel(x, y);
    return {p.r, p.g, p.b};
}

// The test framework builds a new fixture object for each test, so no pen, clip or drawing carries
// over from one test to the next.
class GfxCairoDevice : public ::testing::Test {
protected:
    gfx_Color ColorAt(int x, int y) const {
        const gfx_Pixel p = dc->GetPixel(x, y);
        return {p.r, p.g, p.b};
    }
    // Fills the whole device with a colour, pen and brush left as they were.
    void Fill(gfx_Color c) {
        // Only the pen and brush are swapped and put back. The rectangle still goes through the
        // current clip and raster operation, so a test that needs every pixel set must first
        // remove the clip and select CopyPen.
        const gfx_Pen pen = dc->SelectPen(kNullPen);
        const gfx_Brush brush = dc->SelectBrush(Solid(c));
        dc->Rectangle({0, 0, dc->GetWidth(), dc->GetHeight()});
        dc->SelectPen(pen);
        dc->SelectBrush(brush);
    }
    // The path must be ended before it can become a clip. A failed assertion here leaves this
    // helper but not the calling test, which carries on with the clip it had.
    void ClipToRect(const gfx_Rect& r, gfx_CombineMode mode) {
        dc->BeginPath();
        dc->Rectangle(r);
        dc->EndPath();
        ASSERT_TRUE(dc->SelectClipPath(mode));
    }

    // Tests that need another size or a fresh state replace this device.
    std::unique_ptr<gfx_CairoDevice> dc = gfx_CairoDevice::CreateImage(40, 40);
};

} // namespace

TEST_F(GfxCairoDevice, ReportsDeviceFacts) {
    EXPECT_EQ(dc->GetTechnology(), gfx_Technology::RasterDisplay);
    EXPECT_EQ(dc->GetDpiX(), 96);
    EXPECT_EQ(dc->GetWidth(), 40);
    EXPECT_EQ(ColorAt(0, 0), kWhite) << "image devices start white";
    // A zero width is refused with an exception, not with a null pointer.
    EXPECT_THROW(gfx_CairoDevice::CreateImage(0, 10), std::invalid_argument);
}

TEST_F(GfxCairoDevice, FillsAndOutlinesAPolygonOnWholePixels) {
    // A pen width of 0 still draws a line one pixel wide.
    dc->SelectPen({gfx_PenStyle::Solid, 0, kRed});
    dc->SelectBrush(Solid(kBlue));
    const gfx_Point square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    ASSERT_TRUE(dc->Polygon(square));
    EXPECT_EQ(ColorAt(20, 20), kBlue);
    EXPECT_EQ(ColorAt(11, 11), kBlue);
    // A polygon's outline runs through the pixels of its vertices, so columns and rows 10 and 30
    // are both red and the shape spans 21 pixels. Rectangle differs, as it leaves out its right
    // and bottom edges.
    for (auto [x, y] : {std::pair{10, 20}, {30, 20}, {20, 10}, {20, 30}, {10, 10}, {30, 30}})
        EXPECT_EQ(ColorAt(x, y), kRed) << x << "," << y;
    for (auto [x, y] : {std::pair{9, 20}, {31, 20}, {20, 9}, {20, 31}})
        EXPECT_EQ(ColorAt(x, y), kWhite) << x << "," << y;
}

TEST_F(GfxCairoDevice, RectanglesCoverTheirPixelsAndAdjacentFillsMeet) {
    dc->SelectPen({gfx_PenStyle::Solid, 0, kRed});
    dc->SelectBrush(Solid(kBlue));
    // The right and bottom edges are excluded: the rectangle covers pixels 10 to 19, the outline
    // lies inside that range, and 20 stays white.
    dc->Rectangle({10, 10, 20, 20});
    EXPECT_EQ(ColorAt(10, 15), kRed);
    EXPECT_EQ(ColorAt(19, 15), kRed);
    EXPECT_EQ(ColorAt(15, 19), kRed);
    EXPECT_EQ(ColorAt(11, 15), kBlue);
    EXPECT_EQ(ColorAt(20, 15), kWhite);
    EXPECT_EQ(ColorAt(15, 20), kWhite);

    dc->SelectPen(kNullPen);
    dc->SelectBrush(Solid(kGreen));
    // The two rectangles share the edge x = 7. The first fills columns 0 to 6 and the second 7 to
    // 13, so the loop finds neither a gap nor a blended column at the seam.
    dc->Rectangle({0, 30, 7, 35});
    dc->Rectangle({7, 30, 14, 35});
    for (int x = 0; x < 14; ++x)
        EXPECT_EQ(ColorAt(x, 32), kGreen) << x;
    EXPECT_EQ(ColorAt(14, 32), kWhite);
    EXPECT_EQ(ColorAt(3, 35), kWhite);
}

TEST_F(GfxCairoDevice, DrawsOnePixelLinesCrispAndMovesThePosition) {
    dc->MoveTo({5, 5});
    ASSERT_TRUE(dc->LineTo({15, 5}));
    EXPECT_EQ(dc->GetCurrentPosition(), (gfx_Point{15, 5}));
    // The line must fill row 5 completely without spilling into rows 4 and 6, which is what a line
    // placed between two pixel rows would do once smoothed.
    for (int x = 5; x < 15; ++x) {
        EXPECT_EQ(ColorAt(x, 5), kBlack) << x;
        EXPECT_EQ(ColorAt(x, 4), kWhite) << x;
        EXPECT_EQ(ColorAt(x, 6), kWhite) << x;
    }
    EXPECT_EQ(ColorAt(4, 5), kWhite);
    EXPECT_EQ(ColorAt(15, 5), kWhite) << "the last pixel is left out";

    // A width of 3 spreads evenly about the line, so a line at y = 20 covers rows 19 to 21.
    dc->SelectPen({gfx_PenStyle::Solid, 3, kBlack});
    dc->MoveTo({5, 20});
    dc->LineTo({30, 20});
    EXPECT_EQ(ColorAt(15, 18), kWhite);
    EXPECT_EQ(ColorAt(15, 19), kBlack);
    EXPECT_EQ(ColorAt(15, 21), kBlack);
    EXPECT_EQ(ColorAt(15, 22), kWhite);
}

namespace {

// One pen style with the runs it should produce. Runs at even positions are painted and those at
// odd positions are gaps.
struct DashCase {
    const char* name;
    gfx_PenStyle style;
    std::vector<int> runs; // alternating on and off lengths from the line's start
};

// The line is 39 pixels long. Dash uses all of it, 18 + 6 + 15, its second dash being cut short by
// the end of the line. The runs for Dot add up to 18 and those for the dash-dot styles to 33, so
// the pixels after that are not checked.
const DashCase kDashCases[] = {
    {"Solid", gfx_PenStyle::Solid, {39}},
    {"Dash", gfx_PenStyle::Dash, {18, 6, 15}},
    {"Dot", gfx_PenStyle::Dot, {3, 3, 3, 3, 3, 3}},
    {"DashDot", gfx_PenStyle::DashDot, {9, 6, 3, 6, 9}},
    {"DashDotDot", gfx_PenStyle::DashDotDot, {9, 3, 3, 3, 3, 3, 9}},
};

} // namespace

TEST_F(GfxCairoDevice, DrawsEveryDashStyle) {
    for (const auto& c : kDashCases) {
        SCOPED_TRACE(c.name);
        // Wipes the line of the previous style, whose dashes would otherwise show through the gaps
        // of this one.
        Fill(kWhite);
        dc->SelectPen({c.style, 0, kBlack});
        dc->MoveTo({0, 5});
        dc->LineTo({39, 5});
        int x = 0;
        for (std::size_t i = 0; i < c.runs.size(); ++i)
            for (int k = 0; k < c.runs[i] && x < 39; ++k, ++x)
                EXPECT_EQ(ColorAt(x, 5), i % 2 ? kWhite : kBlack) << "x " << x;
    }
    // The width of 5 is there to show that the null style wins over a pen width.
    dc->SelectPen({gfx_PenStyle::Null, 5, kBlack});
    Fill(kWhite);
    dc->MoveTo({0, 5});
    dc->LineTo({39, 5});
    EXPECT_EQ(ColorAt(10, 5), kWhite) << "the null pen draws nothing";
}

TEST_F(GfxCairoDevice, HatchedBrushLeavesItsGapsUnpainted) {
    dc->SelectPen(kNullPen);
    dc->SelectBrush({gfx_BrushStyle::Hatched, kRed, gfx_HatchStyle::Cross});
    dc->Rectangle({0, 0, 16, 16});
    // Pixels (0, 0) and (3, 0) lie on a horizontal hatch line and (8, 5) on a vertical one. (3, 3)
    // lies between the lines and must keep the background instead of getting a second colour.
    EXPECT_EQ(ColorAt(0, 0), kRed);
    EXPECT_EQ(ColorAt(3, 0), kRed);
    EXPECT_EQ(ColorAt(8, 5), kRed);
    EXPECT_EQ(ColorAt(3, 3), kWhite);
}

TEST_F(GfxCairoDevice, ExcludedClipLeavesAHole) {
    // No clip is set yet, so the difference is taken from the whole device and leaves everything
    // but the square.
    ClipToRect({10, 10, 20, 20}, gfx_CombineMode::Diff);
    Fill(kBlue);
    EXPECT_EQ(ColorAt(5, 5), kBlue);
    EXPECT_EQ(ColorAt(10, 10), kWhite);
    EXPECT_EQ(ColorAt(19, 19), kWhite);
    EXPECT_EQ(ColorAt(20, 20), kBlue);
    EXPECT_FALSE(dc->PtVisible({15, 15}));
    EXPECT_TRUE(dc->PtVisible({5, 15}));
    EXPECT_FALSE(dc->RectVisible({12, 12, 18, 18}));
    // A rectangle counts as visible as soon as part of it is: this one starts inside the hole but
    // reaches past its edge at 20.
    EXPECT_TRUE(dc->RectVisible({15, 15, 25, 25}));
    // The box encloses the clip and says nothing about holes, so it is still the full device.
    EXPECT_EQ(dc->GetClipBox(), (gfx_Rect{0, 0, 40, 40}));
}

namespace {

// The three flags say whether paint should get through where only A lies, where both overlap and
// where only B lies; box is the expected bounding box of the combined clip.
struct ClipCase {
    const char* name;
    gfx_CombineMode mode;
    bool onlyA, both, onlyB;
    gfx_Rect box;
};

// A = (5, 5, 20, 20) is the clip, B = (15, 15, 30, 30) is combined with it.
constexpr ClipCase kClipCases[] = {
    {"Union", gfx_CombineMode::Or, true, true, true, {5, 5, 30, 30}},
    {"Xor", gfx_CombineMode::Xor, true, false, true, {5, 5, 30, 30}},
    {"Intersect", gfx_CombineMode::And, false, true, false, {15, 15, 20, 20}},
    {"Replace", gfx_CombineMode::Copy, false, true, true, {15, 15, 30, 30}},
};

} // namespace

TEST_F(GfxCairoDevice, CombinesTwoClips) {
    for (const auto& c : kClipCases) {
        SCOPED_TRACE(c.name);
        // A null region with Copy removes the clip. This must come before Fill, or the previous
        // case's clip would keep part of its picture on the device.
        dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
        Fill(kWhite);
        ClipToRect({5, 5, 20, 20}, gfx_CombineMode::Copy);
        ClipToRect({15, 15, 30, 30}, c.mode);
        dc->SelectPen(kNullPen);
        dc->SelectBrush(Solid(kBlue));
        dc->Ellipse({0, 0, 40, 40}); // a curved shape through the clip
        EXPECT_EQ(ColorAt(8, 8) == kBlue, c.onlyA);
        EXPECT_EQ(ColorAt(17, 17) == kBlue, c.both);
        EXPECT_EQ(ColorAt(27, 27) == kBlue, c.onlyB);
        // This pixel lies inside the ellipse and inside the box of the union, but in neither
        // rectangle. It would turn blue if the clip were reduced to its bounding box.
        EXPECT_EQ(ColorAt(8, 27), kWhite);
        EXPECT_EQ(dc->PtVisible({17, 17}), c.both);
        EXPECT_EQ(dc->GetClipBox(), c.box);
    }
}

TEST_F(GfxCairoDevice, ClipsThroughARegionFarWiderThanTheDevice) {
    // An L shape 50000 pixels wide, more than cairo's largest surface.
    const gfx_Region band = gfx_Region::FromRect({-25000, 5, 25000, 15});
    const gfx_Region shape =
        gfx_Region::Combine(band, gfx_Region::FromRect({10, 10, 30, 30}), gfx_CombineMode::Or);
    // The L shape must not be a plain rectangle, otherwise the test would not exercise a clip made
    // of several parts.
    ASSERT_FALSE(shape.IsRectangle());
    ASSERT_TRUE(dc->ExtSelectClipRegion(&shape, gfx_CombineMode::Copy));
    Fill(kBlue);
    EXPECT_EQ(ColorAt(0, 5), kBlue);
    EXPECT_EQ(ColorAt(39, 14), kBlue);
    EXPECT_EQ(ColorAt(20, 29), kBlue);
    EXPECT_EQ(ColorAt(5, 20), kWhite);
    EXPECT_EQ(ColorAt(35, 35), kWhite);
    // The box is cut to the device: the columns from -25000 to 25000 come back as 0 to 40, and the
    // rows run from the band's top at 5 to the square's bottom at 30.
    EXPECT_EQ(dc->GetClipBox(), (gfx_Rect{0, 5, 40, 30}));
}

TEST_F(GfxCairoDevice, SavesAndRestoresTheClip) {
    // Having no clip is reported as an empty optional, which is distinct from a region covering
    // the device.
    EXPECT_FALSE(dc->GetClipRegion().has_value());
    ClipToRect({0, 0, 10, 10}, gfx_CombineMode::Copy);
    // The saved region must not change when the clip is widened afterwards; putting it back has to
    // give the box 0 to 10 again.
    const std::optional<gfx_Region> saved = dc->GetClipRegion();
    ASSERT_TRUE(saved.has_value());
    ClipToRect({5, 5, 30, 30}, gfx_CombineMode::Or);
    ASSERT_TRUE(dc->ExtSelectClipRegion(&*saved, gfx_CombineMode::Copy));
    EXPECT_EQ(dc->GetClipBox(), (gfx_Rect{0, 0, 10, 10}));
    // A null region stands for no clip and goes with Copy. With And there is nothing to combine,
    // so the call fails and the clip stays.
    EXPECT_FALSE(dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::And));
    ASSERT_TRUE(dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy));
    EXPECT_FALSE(dc->GetClipRegion().has_value());
    EXPECT_FALSE(dc->SelectClipPath(gfx_CombineMode::And)) << "no path";
}

TEST_F(GfxCairoDevice, RestoreWithoutSaveChangesNothing) {
    dc->SelectPen({gfx_PenStyle::Dot, 0, kRed});
    EXPECT_FALSE(dc->RestoreDC(-1));
    EXPECT_FALSE(dc->RestoreDC(1));
    EXPECT_EQ(dc->GetPen().style, gfx_PenStyle::Dot);

    // SaveDC returns the depth of the stack, counted from 1, and RestoreDC takes such a number or,
    // when negative, a position counted back from the newest save.
    EXPECT_EQ(dc->SaveDC(), 1);
    ClipToRect({0, 0, 10, 10}, gfx_CombineMode::Copy);
    dc->SelectPen(kNullPen);
    dc->SetROP2(gfx_Rop2::XorPen);
    dc->MoveTo({7, 7});
    EXPECT_EQ(dc->SaveDC(), 2);
    // Restoring to level 1 skips the state saved second and drops both entries, so the relative
    // restore at the end finds nothing left.
    ASSERT_TRUE(dc->RestoreDC(1));
    EXPECT_EQ(dc->GetPen().style, gfx_PenStyle::Dot);
    EXPECT_EQ(dc->GetROP2(), gfx_Rop2::CopyPen);
    EXPECT_FALSE(dc->GetClipRegion().has_value());
    EXPECT_EQ(dc->GetCurrentPosition(), (gfx_Point{0, 0}));
    EXPECT_FALSE(dc->RestoreDC(-1)) << "both saves are gone";
}

TEST_F(GfxCairoDevice, RejectsAnUnknownRasterOperation) {
    // SetROP2 returns the operation that was active before, here the default CopyPen.
    EXPECT_EQ(dc->SetROP2(gfx_Rop2::Not), gfx_Rop2::CopyPen);
    // The valid codes run from 1 to 16. The values just outside, 0 and 17, return the zero value
    // as a sign of failure and leave Not selected.
    EXPECT_EQ(dc->SetROP2(gfx_Rop2{0}), gfx_Rop2{});
    EXPECT_EQ(dc->SetROP2(gfx_Rop2{17}), gfx_Rop2{});
    EXPECT_EQ(dc->GetROP2(), gfx_Rop2::Not);
}

TEST_F(GfxCairoDevice, RasterOperationsActOnEveryBit) {
    Fill({0x33, 0x66, 0x99});
    dc->SelectPen(kNullPen);
    dc->SelectBrush(Solid({0x0F, 0xF0, 0xFF}));
    dc->SetROP2(gfx_Rop2::XorPen);
    // Each operation gets its own strip, 10 pixels wide, so every result starts from the same
    // background and not from the result before it.
    dc->Rectangle({0, 0, 10, 10});
    EXPECT_EQ(ColorAt(5, 5), (gfx_Color{0x33 ^ 0x0F, 0x66 ^ 0xF0, 0x99 ^ 0xFF}));
    dc->SetROP2(gfx_Rop2::Not);
    dc->Rectangle({10, 0, 20, 10});
    // Not ignores the brush and inverts the background: 0x33 becomes 0xCC, 0x66 becomes 0x99 and
    // 0x99 becomes 0x66.
    EXPECT_EQ(ColorAt(15, 5), (gfx_Color{0xCC, 0x99, 0x66}));
    dc->SetROP2(gfx_Rop2::MaskPen);
    dc->Rectangle({20, 0, 30, 10});
    EXPECT_EQ(ColorAt(25, 5), (gfx_Color{0x33 & 0x0F, 0x66 & 0xF0, 0x99 & 0xFF}));
    dc->SetROP2(gfx_Rop2::Nop);
    dc->Rectangle({30, 0, 40, 10});
    EXPECT_EQ(ColorAt(35, 5), (gfx_Color{0x33, 0x66, 0x99}));
}

// Every bitwise code against a table of its result bits: bit (2 * pen + destination) of
// code - 1 says whether the result bit is set.
TEST_F(GfxCairoDevice, EveryBitwiseCodeFollowsItsTruthTable) {
    // In each channel these values contain all four pairings of a pen bit and a destination bit,
    // so a wrong entry in the table shows up whichever one it is.
    const gfx_Color dest{0x35, 0x6A, 0xC9}, pen{0x0F, 0xF0, 0x5A};
    const auto expected = [](int code, std::uint8_t p, std::uint8_t d) {
        std::uint8_t result = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Code 7, for example, gives 6, binary 0110. Index 1 (pen 0, destination 1) and index
            // 2 (pen 1, destination 0) are set, which is exclusive or.
            const int index = 2 * ((p >> bit) & 1) + ((d >> bit) & 1);
            if (((code - 1) >> index) & 1)
                result = std::uint8_t(result | (1 << bit));
        }
        return result;
    };
    for (int code = 1; code <= 16; ++code) {
        SCOPED_TRACE(code);
        // Fill paints through the current raster operation, so the code left by the previous round
        // has to be replaced first.
        dc->SetROP2(gfx_Rop2::CopyPen);
        Fill(dest);
        dc->SelectPen(kNullPen);
        dc->SelectBrush(Solid(pen));
        dc->SetROP2(gfx_Rop2{code});
        dc->Rectangle({0, 0, 10, 10});
        EXPECT_EQ(ColorAt(5, 5),
                  (gfx_Color{expected(code, pen.r, dest.r), expected(code, pen.g, dest.g),
                             expected(code, pen.b, dest.b)}));
        // A pixel beside the rectangle shows that the operation does not reach past the shape.
        EXPECT_EQ(ColorAt(15, 5), dest);
    }
}

namespace {

// An operation that undoes itself when applied twice, to be tried with or without a curved clip.
struct RestoreCase {
    const char* name;
    gfx_Rop2 rop;
    bool clipped;
};

constexpr RestoreCase kRestoreCases[] = {
    {"Xor", gfx_Rop2::XorPen, false},
    {"XorClipped", gfx_Rop2::XorPen, true},
    {"Not", gfx_Rop2::Not, false},
    {"NotXor", gfx_Rop2::NotXorPen, true},
};

} // namespace

TEST_F(GfxCairoDevice, DrawingTwiceWithXorRestoresThePixels) {
    for (const auto& c : kRestoreCases) {
        SCOPED_TRACE(c.name);
        // A new device drops the clip, raster operation and picture of the previous case.
        dc = gfx_CairoDevice::CreateImage(40, 40);
        dc->SelectPen(kNullPen);
        // Paints four stripes of different colours, so that the restored image is compared with
        // varied pixels and not with one flat background.
        for (int i = 0; i < 4; ++i) {
            dc->SelectBrush(Solid({std::uint8_t(60 * i), std::uint8_t(255 - 50 * i), 128}));
            dc->Rectangle({i * 10, 0, i * 10 + 10, 40});
        }
        if (c.clipped) {
            dc->BeginPath();
            dc->Ellipse({0, 0, 40, 40});
            dc->EndPath();
            dc->SelectClipPath(gfx_CombineMode::Copy);
        }
        const std::vector<std::uint8_t> before = dc->ReadRgba();
        dc->SetROP2(c.rop);
        dc->SelectPen({gfx_PenStyle::Dash, 0, {200, 30, 90}});
        dc->SelectBrush(Solid({17, 99, 240}));
        // The star crosses itself and the line crosses the star, so some pixels are changed
        // several times in a pass. Each change happens once per pass, hence twice in all, and
        // cancels out whatever the overlaps.
        const gfx_Point star[] = {{20, 2}, {30, 38}, {2, 14}, {38, 14}, {10, 38}};
        for (int pass = 0; pass < 2; ++pass) {
            dc->Polygon(star);
            dc->MoveTo({0, 20});
            dc->LineTo({39, 21});
            // The first pass must change something, or the final comparison would also hold if
            // nothing had been drawn.
            if (pass == 0) {
                EXPECT_NE(dc->ReadRgba(), before);
            }
        }
        EXPECT_EQ(dc->ReadRgba(), before);
    }
}

namespace {

// A device size and whether the fill is done through a clip. A width of 130 leaves two pixels
// after two blocks of 64, while 128 leaves none.
struct CoverageCase {
    const char* name;
    int width;
    int height;
    bool clipped;
};

// Widths around the 64-pixel blocks the coverage is read in, and devices tall enough to be drawn
// in several bands of rows.
constexpr CoverageCase kCoverageCases[] = {
    {"Small", 40, 40, false},    {"BlockEdges", 130, 70, true},     {"WholeBlocks", 128, 64, false},
    {"Bands", 1200, 240, false}, {"BandsClipped", 1200, 240, true},
};

} // namespace

// A bitwise fill changes exactly the pixels of the shape's region inside the clip, and leaves
// nothing behind for the next fill over the same place.
TEST_F(GfxCairoDevice, BitwiseFillChangesExactlyTheShapeInsideTheClip) {
    for (const auto& c : kCoverageCases) {
        SCOPED_TRACE(c.name);
        dc = gfx_CairoDevice::CreateImage(c.width, c.height);
        const int w = c.width, h = c.height;
        // Several points lie outside the device, above, below, left and right of it, so the fill
        // is also cut at all four sides.
        const gfx_Point star[] = {
            {w / 2, -3}, {w * 4 / 5, h + 2}, {-7, h / 3}, {w + 5, h / 3}, {w / 5, h - 2}};
        dc->BeginPath();
        dc->Polygon(star);
        dc->EndPath();
        ASSERT_TRUE(dc->SelectClipPath(gfx_CombineMode::Copy));
        // The clip made from the same star serves as the reference: its region says for each pixel
        // whether the fill should reach it.
        const gfx_Region shape = *dc->GetClipRegion();
        std::optional<gfx_Region> clip;
        if (c.clipped) {
            dc->BeginPath();
            dc->Ellipse({-w / 4, 3, w - 9, h + 11});
            dc->EndPath();
            // Copy replaces the star's clip by the ellipse, since the star region has already been
            // taken out as shape.
            ASSERT_TRUE(dc->SelectClipPath(gfx_CombineMode::Copy));
            clip = dc->GetClipRegion();
            ASSERT_FALSE(clip->IsRectangle());
        } else {
            dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
        }
        // A frame around a hole, to be drawn over the same place once the clip is gone.
        const auto frame = [&] {
            // Two nested rectangles in one path: where they overlap the path is covered twice, so
            // the alternate rule leaves a hole and a border two pixels wide remains.
            dc->BeginPath();
            dc->Rectangle({0, 0, w, h});
            dc->Rectangle({2, 2, w - 2, h - 2});
            dc->EndPath();
        };
        // The hole of the frame depends on this mode; it must be set before the frame is turned
        // into a region and stay set until the frame is filled.
        dc->SetPolyFillMode(gfx_FillMode::Alternate);
        frame();
        ASSERT_TRUE(dc->SelectClipPath(gfx_CombineMode::Copy));
        const gfx_Region border = *dc->GetClipRegion();
        // The black ground needs the whole device, so the border's clip comes off first and the
        // clip of the case is selected only afterwards.
        dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
        Fill(kBlack);
        dc->ExtSelectClipRegion(clip ? &*clip : nullptr, gfx_CombineMode::Copy);
        dc->SelectPen(kNullPen);
        dc->SelectBrush(Solid(kWhite));
        dc->SetROP2(gfx_Rop2::XorPen);
        // Xor with white on black gives white, so a pixel ends at 255 if it was covered once and
        // at 0 if it was not covered.
        dc->Polygon(star);
        dc->ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
        const std::vector<std::uint8_t> once = dc->ReadRgba();
        frame();
        // The clip is gone, so the frame inverts its border over the whole device. Coverage left
        // over from the star's fill would appear here as extra changed pixels.
        dc->FillPath();
        const std::vector<std::uint8_t> twice = dc->ReadRgba();
        int wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = shape.Contains(x, y) && (!clip || clip->Contains(x, y));
                // Pixels are stored row by row, four bytes each. Reading the first byte is enough
                // because every pixel should be black or white.
                const std::size_t at = (std::size_t(y) * w + x) * 4;
                wrong += once[at] != (inside ? 255 : 0);
                // A pixel in both the star and the border has been inverted twice and is black
                // again, so it should be white exactly when it lies in one of the two.
                wrong += twice[at] != (inside != border.Contains(x, y) ? 255 : 0);
            }
        }
        // Mismatches are summed and checked once, since one check per pixel could print hundreds
        // of thousands of failures for the largest device.
        EXPECT_EQ(wrong, 0);
    }
}

namespace {

using Figure = std::vector<gfx_Point>;

// The clips a fill is tried under: none, one rectangle, a curved outline and two separate pieces
// with a gap between them.
enum class ClipKind { None, Rectangle, Ellipse, TwoRectangles };

// Writes the points of each figure as text, so a failing random polygon can be copied into the
// table of fixed shapes.
std::string Describe(const std::vector<Figure>& figures) {
    std::string text;
    for (const auto& figure : figures) {
        text += "[";
        for (const auto& p : figure)
            text += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        text += " ]";
    }
    return text;
}

// The pixels where an xor fill of the figures in white on a black device differs from a copy
// fill of them, under a clip of the given kind.
int WrongXorPixels(gfx_CairoDevice& dc, const std::vector<Figure>& figures, gfx_FillMode mode,
                   ClipKind clipKind) {
    const int w = dc.GetWidth(), h = dc.GetHeight();
    // The callers reuse one device for many calls, so clip and fill mode are reset before the new
    // clip is built.
    dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
    dc.SetPolyFillMode(gfx_FillMode::Alternate);
    dc.BeginPath();
    switch (clipKind) {
    case ClipKind::None:
        break;
    case ClipKind::Rectangle:
        dc.Rectangle({5, 3, w - 7, h - 6});
        break;
    case ClipKind::Ellipse:
        dc.Ellipse({-6, 2, w - 8, h + 4});
        break;
    case ClipKind::TwoRectangles:
        dc.Rectangle({0, 0, w / 2 - 4, h});
        dc.Rectangle({w / 2 + 3, 5, w, h - 9});
        break;
    }
    dc.EndPath();
    // For None the path is empty, and selecting it would not mean the same as having no clip, so
    // the step is skipped.
    if (clipKind != ClipKind::None)
        dc.SelectClipPath(gfx_CombineMode::Copy);
    // The mode under test is set after the clip is built, so it affects the figures but not the
    // clip.
    dc.SetPolyFillMode(mode);
    dc.SelectPen(kNullPen);
    std::vector<std::uint8_t> images[2];
    for (const gfx_Rop2 rop : {gfx_Rop2::CopyPen, gfx_Rop2::XorPen}) {
        // The clip is read before it is removed, because the black ground must cover the whole
        // device. Without that ground the xor round would start from the picture of the copy
        // round.
        const std::optional<gfx_Region> clip = dc.GetClipRegion();
        dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
        dc.SetROP2(gfx_Rop2::CopyPen);
        dc.SelectBrush(Solid(kBlack));
        dc.Rectangle({0, 0, w, h});
        dc.ExtSelectClipRegion(clip ? &*clip : nullptr, gfx_CombineMode::Copy);
        dc.SelectBrush(Solid(kWhite));
        dc.SetROP2(rop);
        // Several figures go into one path and are filled together, so the fill mode decides about
        // their overlaps. Filled one after another with xor, overlapping parts would cancel out
        // and differ from the copy fill for that reason alone.
        if (figures.size() == 1) {
            dc.Polygon(figures.front());
        } else {
            dc.BeginPath();
            for (const auto& figure : figures)
                dc.Polygon(figure);
            dc.EndPath();
            dc.FillPath();
        }
        // The comparison is used as an index: the copy image goes to 0 and the xor image to 1.
        images[rop == gfx_Rop2::XorPen] = dc.ReadRgba();
    }
    int wrong = 0;
    for (std::size_t i = 0; i < images[0].size(); i += 4)
        wrong += images[0][i] != images[1][i];
    return wrong;
}

// The random test picks from this table and the next with fixed index ranges, 0 to 3 and 0 to 1. A
// new entry is reached there only if its range grows too.
constexpr ClipKind kClipKinds[] = {ClipKind::None, ClipKind::Rectangle, ClipKind::Ellipse,
                                   ClipKind::TwoRectangles};
constexpr gfx_FillMode kFillModes[] = {gfx_FillMode::Alternate, gfx_FillMode::Winding};

// The figures of one case are filled as a single shape. In WoundTwice the square is traced twice,
// so the alternate rule leaves it empty and the winding rule fills it; in OppositeFigures the
// inner square runs the other way round and is a hole under both.
struct ShapeCase {
    const char* name;
    std::vector<Figure> figures;
};

// The value is 2097152. FarRows puts vertices exactly on this limit and BeyondFarRows one row past
// it, so both sides of the boundary are covered.
constexpr int kFar = 1 << 21; // the furthest row straight edges are scanned from exactly

// On a 48 x 40 device.
const ShapeCase kShapeCases[] = {
    {"Pentagram", {{{24, 1}, {38, 38}, {2, 14}, {46, 14}, {10, 38}}}},
    {"CentresOnEdges", {{{24, 1}, {43, 20}, {24, 39}, {5, 20}}}},
    {"ShallowEdges", {{{3, 2}, {45, 5}, {4, 6}, {44, 37}, {2, 36}}}},
    {"NotchClosingToOnePixel",
     {{{10, 5}, {36, 10}, {37, 18}, {45, 7}, {47, 5}, {47, 35}, {10, 35}}}},
    {"SlitOnePixelWide",
     {{{2, 3}, {20, 3}, {25, 37}, {26, 37}, {21, 3}, {46, 3}, {46, 38}, {2, 38}}}},
    {"EmptyRunBesideARun",
     {{{29, 32}, {27, 31}, {37, 28}, {30, 32}, {31, 35}, {29, 29}, {27, 37}, {28, 30}}}},
    {"HorizontalAndVertical",
     {{{4, 4}, {44, 4}, {44, 12}, {30, 12}, {30, 30}, {20, 30}, {20, 12}, {4, 12}}}},
    {"MixedWithVertical", {{{4, 4}, {40, 4}, {40, 20}, {30, 36}, {10, 36}, {4, 20}}}},
    {"WoundTwice",
     {{{10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}, {30, 10}, {30, 30}, {10, 30}}}},
    {"Collinear", {{{5, 5}, {20, 20}, {35, 35}}}},
    {"OnePoint", {{{7, 7}, {7, 7}, {7, 7}}}},
    {"HorizontalLine", {{{3, 9}, {40, 9}}}},
    {"TouchingBothSides", {{{0, 0}, {48, 10}, {0, 39}}}},
    {"PastTopAndBottom", {{{24, -30}, {40, 70}, {6, 50}}}},
    {"PastLeftAndRight", {{{-20, 5}, {70, 12}, {30, 38}}}},
    {"OffTheDevice", {{{60, 5}, {80, 5}, {70, 30}}, {{5, -30}, {30, -10}, {10, -20}}}},
    {"FarRows", {{{20, -kFar}, {30, kFar}, {10, 20}}, {{40, kFar}, {47, -kFar}, {33, 7}}}},
    {"BeyondFarRows", {{{20, -kFar - 1}, {28, kFar + 1}, {10, 20}}}},
    {"FarColumns", {{{-kFar, 3}, {kFar, 30}, {20, 38}}}},
    {"OverlappingFigures", {{{4, 4}, {30, 8}, {12, 34}}, {{44, 2}, {8, 20}, {40, 38}}}},
    {"OppositeFigures",
     {{{4, 4}, {44, 4}, {44, 36}, {4, 36}}, {{14, 10}, {14, 30}, {34, 30}, {34, 10}}}},
};

} // namespace

// Xor fills of straight-edged shapes cover exactly the pixels copy fills cover, so that the two
// drawings of one shape line up.
TEST_F(GfxCairoDevice, XorFillCoversThePixelsOfTheShape) {
    dc = gfx_CairoDevice::CreateImage(48, 40);
    for (const auto& c : kShapeCases) {
        for (const gfx_FillMode mode : kFillModes) {
            for (const ClipKind clip : kClipKinds) {
                // Mode and clip are printed as numbers, in the order their enumerators are
                // declared.
                SCOPED_TRACE(testing::Message()
                             << c.name << " mode " << int(mode) << " clip " << int(clip));
                EXPECT_EQ(WrongXorPixels(*dc, c.figures, mode, clip), 0);
            }
        }
    }
}

TEST_F(GfxCairoDevice, XorFillCoversThePixelsOfRandomPolygons) {
    dc = gfx_CairoDevice::CreateImage(48, 40);
    // The fixed seed makes each run draw the same polygons, so a failure can be repeated. The
    // generator's sequence is set by the C++ standard but the distribution's mapping is not, so
    // another standard library may give different shapes.
    std::mt19937 random(20261219);
    const auto uniform = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int failures = 0;
    // Stops after five failures, as one fault would otherwise fill the log with similar polygons.
    for (int i = 0; i < 2000 && failures < 5; ++i) {
        Figure figure(uniform(3, 8));
        const int reach = uniform(0, 1) ? 6 : 26; // small shapes as well as ones across the device
        const int cx = uniform(0, 48), cy = uniform(-4, 44);
        // The columns are limited to 0 to 48, both sides of the device included. The rows may run
        // from -4 - 26 = -30 to 44 + 26 = 70, so polygons also stick out at the top and bottom. A
        // braced list is evaluated from left to right, which keeps the random numbers in a fixed
        // order.
        for (auto& p : figure)
            p = {std::clamp(cx + uniform(-reach, reach), 0, 48), cy + uniform(-reach, reach)};
        const gfx_FillMode mode = kFillModes[uniform(0, 1)];
        const ClipKind clip = kClipKinds[uniform(0, 3)];
        const int wrong = WrongXorPixels(*dc, {figure}, mode, clip);
        if (wrong != 0) {
            ++failures;
            ADD_FAILURE() << Describe({figure}) << " mode " << int(mode) << " clip " << int(clip)
                          << ": " << wrong << " pixels";
        }
    }
}

TEST_F(GfxCairoDevice, XorBitmapTwiceRestoresThePixels) {
    Fill({10, 200, 30});
    const Bitmap cell{2, 2, {255, 255, 255, 255, 0, 0, 0, 0, 12, 34, 56, 255, 255, 0, 0, 255}};
    const std::vector<std::uint8_t> before = dc->ReadRgba();
    // The 2 x 2 cell is stretched to 8 x 8, so each of its pixels covers a block of 4 x 4. (4, 4)
    // falls in the white one and (9, 4) in the transparent one beside it.
    ASSERT_TRUE(dc->StretchBitmap({4, 4}, 8, 8, cell.View(), gfx_BlitOp::SrcInvert));
    // Xor with white inverts the background: 10, 200, 30 becomes 245, 55, 225.
    EXPECT_EQ(ColorAt(4, 4), (gfx_Color{10 ^ 255, 200 ^ 255, 30 ^ 255}));
    EXPECT_EQ(ColorAt(9, 4), (gfx_Color{10, 200, 30})) << "transparent cell pixel";
    dc->StretchBitmap({4, 4}, 8, 8, cell.View(), gfx_BlitOp::SrcInvert);
    EXPECT_EQ(dc->ReadRgba(), before);
}

TEST_F(GfxCairoDevice, AndBitmapKeepsPixelsUnderWhiteAndMasksTheRest) {
    Fill({10, 200, 30});
    // White, transparent / a colour, black.
    const Bitmap cell{2, 2, {255, 255, 255, 255, 0, 0, 0, 0, 0x0F, 0xF0, 0x3C, 255, 0, 0, 0, 255}};
    // An And with white keeps all bits, one with black clears them, and a transparent pixel must
    // leave the background untouched even though its colour bytes are 0.
    ASSERT_TRUE(dc->StretchBitmap({4, 4}, 8, 8, cell.View(), gfx_BlitOp::SrcAnd));
    EXPECT_EQ(ColorAt(4, 4), (gfx_Color{10, 200, 30})) << "white keeps the pixel";
    EXPECT_EQ(ColorAt(9, 4), (gfx_Color{10, 200, 30})) << "transparent cell pixel";
    // Here the mask keeps part of the bits: 10 & 0x0F = 10, 200 & 0xF0 = 192 and 30 & 0x3C = 28.
    EXPECT_EQ(ColorAt(4, 9), (gfx_Color{10 & 0x0F, 200 & 0xF0, 30 & 0x3C}));
    EXPECT_EQ(ColorAt(9, 9), (gfx_Color{0, 0, 0}));
    EXPECT_EQ(ColorAt(2, 2), (gfx_Color{10, 200, 30})) << "outside the bitmap";
}

TEST_F(GfxCairoDevice, DrawsBitmapsExactlyAndMirrored) {
    // Red, green / blue, half-transparent black.
    const Bitmap b{2, 2, {255, 0, 0, 255, 0, 160, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}};
    ASSERT_TRUE(dc->DrawBitmap({3, 4}, b.View()));
    EXPECT_EQ(ColorAt(3, 4), kRed);
    EXPECT_EQ(ColorAt(4, 4), kGreen);
    EXPECT_EQ(ColorAt(3, 5), kBlue);
    EXPECT_EQ(ColorAt(4, 5), kWhite) << "transparent pixels stay unpainted";
    EXPECT_EQ(ColorAt(2, 4), kWhite);
    EXPECT_EQ(ColorAt(5, 4), kWhite);
    EXPECT_EQ(ColorAt(3, 6), kWhite);

    // A negative width runs leftwards from x = 20, covering columns 18 and 19, and mirrors the
    // picture: green now stands left of red.
    ASSERT_TRUE(dc->StretchBitmap({20, 10}, -2, 2, b.View(), gfx_BlitOp::SrcCopy));
    EXPECT_EQ(ColorAt(18, 10), kGreen);
    EXPECT_EQ(ColorAt(19, 10), kRed);
    EXPECT_EQ(ColorAt(18, 11), kWhite);
    EXPECT_EQ(ColorAt(19, 11), kBlue);
    EXPECT_EQ(ColorAt(20, 10), kWhite);

    // A negative height runs upwards from y = 32 to row 30 and turns the picture upside down, so
    // the blue of the lower row comes first.
    ASSERT_TRUE(dc->StretchBitmap({30, 32}, 2, -2, b.View(), gfx_BlitOp::SrcCopy));
    EXPECT_EQ(ColorAt(30, 30), kBlue);
    EXPECT_EQ(ColorAt(30, 31), kRed);

    // Enlarged four times, the corner pixels must still have the pure source colours, without
    // blending at the border.
    ASSERT_TRUE(dc->StretchBitmap({0, 20}, 8, 8, b.View(), gfx_BlitOp::SrcCopy));
    EXPECT_EQ(ColorAt(0, 20), kRed);
    EXPECT_EQ(ColorAt(7, 20), kGreen);
    EXPECT_EQ(ColorAt(0, 27), kBlue);
    EXPECT_EQ(ColorAt(8, 20), kWhite);
    // A width of zero has nothing to paint and is reported as a failure.
    EXPECT_FALSE(dc->StretchBitmap({0, 0}, 0, 5, b.View(), gfx_BlitOp::SrcCopy));
}

TEST_F(GfxCairoDevice, ReadsThePathBackWithPointTypes) {
    ASSERT_TRUE(dc->BeginPath());
    dc->MoveTo({1, 1});
    dc->LineTo({5, 1});
    // Three points are enough because the curve starts at the current position, (5, 1).
    const gfx_Point curve[] = {{6, 2}, {6, 4}, {5, 5}};
    dc->PolyBezierTo(curve);
    ASSERT_TRUE(dc->CloseFigure());
    dc->LineTo({0, 9}); // starts a new figure at the current position
    dc->Rectangle({10, 10, 20, 20});
    EXPECT_FALSE(dc->GetPath().has_value()) << "the bracket is still open";
    ASSERT_TRUE(dc->EndPath());
    const std::optional<gfx_Path> path = dc->GetPath();
    ASSERT_TRUE(path.has_value());
    // In the types 6 is a move, 2 a line and 4 a Bezier point, and adding 1 marks the end of a
    // closed figure. Closing leaves the position at (5, 5) instead of returning it to (1, 1), so
    // the following line gets a move to (5, 5) put in front. The rectangle closes through its flag
    // and does not repeat its first corner.
    const gfx_Path expected{{{1, 1},
                             {5, 1},
                             {6, 2},
                             {6, 4},
                             {5, 5},
                             {5, 5},
                             {0, 9},
                             {10, 10},
                             {20, 10},
                             {20, 20},
                             {10, 20}},
                            {6, 2, 4, 4, 5, 6, 2, 6, 2, 2, 3}};
    EXPECT_EQ(*path, expected);
    EXPECT_EQ(ColorAt(3, 1), kWhite) << "nothing is drawn inside the bracket";

    ASSERT_TRUE(dc->StrokePath());
    EXPECT_FALSE(dc->GetPath().has_value()) << "stroking consumes the path";
    EXPECT_EQ(ColorAt(3, 1), kBlack);
    // With the path used up, stroking and flattening have nothing to work on and must fail.
    EXPECT_FALSE(dc->StrokePath());
    EXPECT_FALSE(dc->FlattenPath());
}

TEST_F(GfxCairoDevice, FlattensAndWidensThePath) {
    dc->BeginPath();
    const gfx_Point curve[] = {{0, 0}, {0, 20}, {20, 20}, {20, 0}};
    dc->PolyBezier(curve);
    dc->EndPath();
    ASSERT_TRUE(dc->FlattenPath());
    // Reading the path does not consume it, so the flattened path is still there for WidenPath.
    const gfx_Path flat = *dc->GetPath();
    EXPECT_EQ(std::count(flat.types.begin(), flat.types.end(), gfx_kPtBezierTo), 0);
    EXPECT_EQ(flat.points.back(), (gfx_Point{20, 0}));

    // WidenPath takes the width from the pen selected at that moment, so this pen must come before
    // the call; the null pen selected later no longer affects the outline.
    dc->SelectPen({gfx_PenStyle::Solid, 6, kBlack});
    ASSERT_TRUE(dc->WidenPath());
    dc->SelectBrush(Solid(kBlue));
    dc->SelectPen(kNullPen);
    // The outline of a widened curve may cross itself, and with the alternate rule such overlaps
    // would become holes.
    dc->SetPolyFillMode(gfx_FillMode::Winding);
    ASSERT_TRUE(dc->FillPath());
    // The curve's lowest point is at 3/4 of the control points' depth, y = 15. The 6-pixel band
    // around it reaches from about 12 to 18, so y = 8 lies clear of it.
    EXPECT_EQ(ColorAt(10, 15), kBlue) << "on the curve";
    EXPECT_EQ(ColorAt(10, 8), kWhite) << "inside the arch";
}

TEST_F(GfxCairoDevice, FillModesDecideStarCentres) {
    const gfx_Point star[] = {{20, 2}, {31, 37}, {2, 14}, {38, 14}, {9, 37}};
    dc->SelectPen(kNullPen);
    dc->SelectBrush(Solid(kBlue));
    dc->Polygon(star);
    // The star's outline goes round its centre twice. An even count is outside under the alternate
    // rule, while the winding rule fills anything that is not zero.
    EXPECT_EQ(ColorAt(20, 20), kWhite) << "alternate leaves the centre";
    EXPECT_EQ(dc->SetPolyFillMode(gfx_FillMode::Winding), gfx_FillMode::Alternate);
    dc->Polygon(star);
    EXPECT_EQ(ColorAt(20, 20), kBlue);
}

TEST_F(GfxCairoDevice, AppliesWorldTransforms) {
    // A matrix with no scale at all has no inverse, so device points could not be mapped back; it
    // is refused.
    EXPECT_FALSE(dc->SetWorldTransform({0, 0, 0, 0, 1, 1})) << "singular";
    ASSERT_TRUE(dc->SetWorldTransform({2, 0, 0, 2, 5, 5}));
    // LeftMultiply applies the new matrix before the existing one, so the shift by 1 is doubled as
    // well: 1 * 2 + 5 = 7.
    ASSERT_TRUE(dc->ModifyWorldTransform({1, 0, 0, 1, 1, 0}, gfx_ModifyMode::LeftMultiply));
    EXPECT_EQ(dc->GetWorldTransform(), (gfx_Transform{2, 0, 0, 2, 7, 5}));
    EXPECT_EQ(dc->LPtoDP({3, 4}), (gfx_Point{13, 13}));
    EXPECT_EQ(dc->DPtoLP({13, 13}), (gfx_Point{3, 4}));
    dc->SelectPen(kNullPen);
    dc->SelectBrush(Solid(kBlue));
    // The corners map to x from 7 to 17 and y from 5 to 15. The right and bottom edges stay
    // excluded in device pixels, so (16, 14) is the last one painted.
    dc->Rectangle({0, 0, 5, 5});
    EXPECT_EQ(ColorAt(7, 5), kBlue);
    EXPECT_EQ(ColorAt(16, 14), kBlue);
    EXPECT_EQ(ColorAt(17, 14), kWhite);
    EXPECT_EQ(ColorAt(6, 5), kWhite);
    // The clip box is given in logical units and rounded outwards: -7 / 2 = -3.5 becomes -4, -5 /
    // 2 = -2.5 becomes -3, 33 / 2 = 16.5 becomes 17 and 35 / 2 = 17.5 becomes 18.
    EXPECT_EQ(dc->GetClipBox(), (gfx_Rect{-4, -3, 17, 18}));
    // (16, 17) maps to device point (39, 39), the last pixel, while (17, 18) in the next check
    // maps to (41, 41) and is off the device.
    EXPECT_TRUE(dc->RectVisible({16, 17, 20, 20}));
    EXPECT_FALSE(dc->RectVisible({17, 18, 20, 20}));
    dc->ModifyWorldTransform({}, gfx_ModifyMode::Identity);
    EXPECT_EQ(dc->LPtoDP({3, 4}), (gfx_Point{3, 4}));
}

// The mapping modes as a table: each row sets up the page mapping on a fresh device and maps
// a point; the world transform applies before the page mapping.
TEST(GfxCairoDeviceMapping, MapsPagePointsThroughWindowAndViewport) {
    // The expected viewport extent is kept apart from the requested one because Isotropic may
    // shrink it and the modes with fixed units replace it.
    struct Case {
        const char* name;
        gfx_MapMode mode;
        gfx_Point windowOrg, windowExt, viewportOrg, viewportExt;
        gfx_Transform world;
        gfx_Point logical, device;
        gfx_Point viewportExtAfter;
    };
    // Text ignores both extents: 12 - 10 + 5 = 7. Isotropic takes the smaller of the two scales,
    // so 100 / 1000 and 100 / 500 give 0.1 on both axes and the extent shrinks to 100 x 50. In
    // LoMetric 254 tenths of a millimetre are one inch, 96 pixels, and y is negative because it
    // points up. WorldFirst gives (1 + 3) * 2 = 8.
    const Case cases[] = {
        {"Text", gfx_MapMode::Text, {10, 10}, {1000, 1000}, {5, 5}, {100, 100}, {}, {12, 13}, {7, 8}, {1, 1}},
        {"Anisotropic", gfx_MapMode::Anisotropic, {}, {1000, 1000}, {}, {100, 100}, {}, {500, 500}, {50, 50}, {100, 100}},
        {"AnisotropicStretches", gfx_MapMode::Anisotropic, {}, {1000, 500}, {}, {100, 100}, {}, {1000, 500}, {100, 100}, {100, 100}},
        {"AnisotropicFlips", gfx_MapMode::Anisotropic, {0, 0}, {10, -10}, {0, 40}, {40, 40}, {}, {5, 5}, {20, 20}, {40, 40}},
        {"IsotropicKeepsTheAspect", gfx_MapMode::Isotropic, {}, {1000, 500}, {}, {100, 100}, {}, {1000, 500}, {100, 50}, {100, 50}},
        {"IsotropicKeepsTheSign", gfx_MapMode::Isotropic, {}, {100, 400}, {}, {100, -100}, {}, {100, 400}, {25, -100}, {25, -100}},
        {"Origins", gfx_MapMode::Anisotropic, {100, 200}, {10, 10}, {5, 6}, {20, 20}, {}, {101, 202}, {7, 10}, {20, 20}},
        {"WorldFirst", gfx_MapMode::Anisotropic, {}, {10, 10}, {}, {20, 20}, {1, 0, 0, 1, 3, 0}, {1, 1}, {8, 2}, {20, 20}},
        {"LoMetric", gfx_MapMode::LoMetric, {}, {1, 1}, {}, {9, 9}, {}, {254, 254}, {96, -96}, {96, -96}},
        {"HiEnglish", gfx_MapMode::HiEnglish, {}, {1, 1}, {}, {9, 9}, {}, {1000, -500}, {96, 48}, {96, -96}},
        {"Twips", gfx_MapMode::Twips, {}, {1, 1}, {}, {9, 9}, {}, {1440, 720}, {96, -48}, {96, -96}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dc = gfx_CairoDevice::CreateImage(40, 40);
        ASSERT_EQ(dc->SetMapMode(c.mode), gfx_MapMode::Text);
        ASSERT_TRUE(dc->SetWorldTransform(c.world));
        dc->SetWindowOrg(c.windowOrg);
        // The window extent is set before the viewport extent, because Isotropic fits the viewport
        // to the window's proportions.
        ASSERT_TRUE(dc->SetWindowExt(c.windowExt));
        dc->SetViewportOrg(c.viewportOrg);
        ASSERT_TRUE(dc->SetViewportExt(c.viewportExt));
        EXPECT_EQ(dc->LPtoDP(c.logical), c.device);
        // The points are chosen to map to whole pixels, so the way back must return the exact
        // logical point.
        EXPECT_EQ(dc->DPtoLP(c.device), c.logical);
        EXPECT_EQ(dc->GetViewportExt(), c.viewportExtAfter);
    }
}

TEST(GfxCairoDeviceMapping, RefusesBadModesAndZeroExtentsAndRestoresWithTheState) {
    const auto dc = gfx_CairoDevice::CreateImage(40, 40);
    // An unknown mode returns the zero value and leaves Text selected.
    EXPECT_EQ(dc->SetMapMode(gfx_MapMode{9}), gfx_MapMode{});
    EXPECT_EQ(dc->GetMapMode(), gfx_MapMode::Text);
    // Text mode ignores extents, so the test switches to a mode in which they take effect.
    dc->SetMapMode(gfx_MapMode::Anisotropic);
    EXPECT_FALSE(dc->SetWindowExt({0, 5}));
    EXPECT_FALSE(dc->SetViewportExt({5, 0}));
    EXPECT_EQ(dc->GetWindowExt(), (gfx_Point{1, 1}));
    dc->SaveDC();
    dc->SetWindowExt({10, 10});
    dc->SetViewportExt({20, 20});
    EXPECT_EQ(dc->SetWindowOrg({1, 1}), (gfx_Point{}));
    dc->SelectPen(kNullPen);
    dc->SelectBrush(Solid(kBlue));
    dc->Rectangle({1, 1, 6, 6}); // device 0..10
    EXPECT_EQ(ColorAtOf(*dc, 9, 9), kBlue);
    EXPECT_EQ(ColorAtOf(*dc, 10, 10), kWhite);
    // Extents and origins belong to the saved state. After the restore, window and viewport are 1
    // to 1 again and points map to themselves.
    ASSERT_TRUE(dc->RestoreDC(-1));
    EXPECT_EQ(dc->GetWindowExt(), (gfx_Point{1, 1}));
    EXPECT_EQ(dc->LPtoDP({3, 4}), (gfx_Point{3, 4}));
}

// Each shape on a 40 × 40 device: pixels it must paint in the pen or brush colour, and pixels
// it must leave white. The circle's box is 4..36, its centre 20, 20.
TEST(GfxCairoDeviceShapes, DrawsArcsChordsPiesAngleArcsAndRoundedRectangles) {
    using Shape = std::function<bool(gfx_CairoDevice&)>;
    constexpr gfx_Rect kBox{4, 4, 36, 36};
    // Each case draws through a function, so shapes with different parameters can share the loop;
    // its result also carries any check on the final position.
    struct Case {
        const char* name;
        Shape draw;
        std::vector<std::pair<gfx_Point, gfx_Color>> painted;
        std::vector<gfx_Point> white;
    };
    // The two points of an arc, pie or chord set directions from the centre and need not lie on
    // the curve, as (20, 0) and (40, 20) show. The arc runs counter-clockwise from the first to
    // the second: right to top is a quarter, and top to right the other three quarters.
    const Case cases[] = {
        {"ArcRightToTop", [&](gfx_CairoDevice& dc) { return dc.Arc(kBox, {36, 20}, {20, 4}); },
         {{{35, 19}, kRed}, {{21, 4}, kRed}}, {{20, 35}, {4, 20}, {26, 14}, {20, 20}}},
        {"ArcTopToRightGoesTheLongWay", [&](gfx_CairoDevice& dc) { return dc.Arc(kBox, {20, 0}, {40, 20}); },
         {{{4, 20}, kRed}, {{20, 35}, kRed}}, {{31, 8}}},
        {"PieFillsItsSector", [&](gfx_CairoDevice& dc) { return dc.Pie(kBox, {36, 20}, {20, 4}); },
         {{{27, 13}, kBlue}, {{35, 19}, kRed}}, {{13, 27}, {13, 13}, {27, 27}}},
        {"ChordFillsBetweenArcAndChord", [&](gfx_CairoDevice& dc) { return dc.Chord(kBox, {36, 20}, {20, 4}); },
         {{{30, 10}, kBlue}}, {{24, 16}, {20, 20}}},
        {"AngleArcStartsWithALine", [&](gfx_CairoDevice& dc) {
             // From the centre, the arc first draws a line to its start at (30, 20), which is why
             // (25, 20) is red. It ends at 90 degrees, straight above the centre at (20, 10), and
             // the position must follow it there.
             dc.MoveTo({20, 20});
             const bool done = dc.AngleArc({20, 20}, 10, 0, 90);
             return done && dc.GetCurrentPosition() == gfx_Point{20, 10};
         },
         {{{25, 20}, kRed}, {{30, 20}, kRed}}, {{20, 30}, {10, 20}}},
        // Turns beyond the first add nothing: the arc is drawn once round, ending at 90 degrees.
        {"AngleArcOfManyTurnsIsBounded", [&](gfx_CairoDevice& dc) {
             // The position is already the arc's start, so no line crosses the centre. The sweep
             // is 368730 degrees, small enough for a float to hold exactly, so the 90 degrees past
             // the full turns are not lost.
             dc.MoveTo({30, 20});
             const bool done = dc.AngleArc({20, 20}, 10, 0, 360.0f * 1024 + 90);
             return done && dc.GetCurrentPosition() == gfx_Point{20, 10};
         },
         {{{20, 30}, kRed}, {{10, 20}, kRed}}, {{20, 20}, {5, 5}}},
        {"RoundRectCutsItsCorners", [&](gfx_CairoDevice& dc) { return dc.RoundRect(kBox, 16, 16); },
         {{{20, 4}, kRed}, {{20, 20}, kBlue}, {{4, 20}, kRed}}, {{5, 5}, {34, 34}, {5, 34}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dc = gfx_CairoDevice::CreateImage(40, 40);
        dc->SelectPen({gfx_PenStyle::Solid, 0, kRed});
        dc->SelectBrush(Solid(kBlue));
        ASSERT_TRUE(c.draw(*dc));
        for (const auto& [p, colour] : c.painted)
            EXPECT_EQ(ColorAtOf(*dc, p.x, p.y), colour) << p.x << "," << p.y;
        for (const gfx_Point& p : c.white)
            EXPECT_EQ(ColorAtOf(*dc, p.x, p.y), kWhite) << p.x << "," << p.y;
    }
}

TEST(GfxCairoDeviceShapes, ArcsInAPathBracketJoinThePath) {
    const auto dc = gfx_CairoDevice::CreateImage(40, 40);
    dc->BeginPath();
    dc->Pie({4, 4, 36, 36}, {36, 20}, {20, 4});
    // This move separates the two shapes; without it the line of the angle arc would start from
    // wherever the pie left the position.
    dc->MoveTo({0, 0});
    dc->AngleArc({20, 20}, 10, 0, 180);
    dc->EndPath();
    const auto path = dc->GetPath();
    ASSERT_TRUE(path.has_value());
    // Pie: centre, line to the arc's start, one quarter, closed; then the angle arc: a move to
    // the position, a line to the start and two quarters.
    const std::vector<std::uint8_t> types = {6, 2, 4, 4, 4 | 1, 6, 2, 4, 4, 4, 4, 4, 4};
    EXPECT_EQ(path->types, types);
    // Point 0 is the centre, 1 the arc's start, 2 and 3 are control points and 4 is the arc's end.
    // The close flag on point 4 stands for the line back to the centre.
    EXPECT_EQ(path->points[1], (gfx_Point{36, 20}));
    EXPECT_EQ(path->points[4], (gfx_Point{20, 4}));
    EXPECT_EQ(path->points.back(), (gfx_Point{10, 20}));
    // The angle arc moves the current position to its end at 180 degrees, even while a path is
    // being recorded.
    EXPECT_EQ(dc->GetCurrentPosition(), (gfx_Point{10, 20}));
}

TEST(GfxCairoDeviceShapes, PaintsWithStockBrushesAndPens) {
    struct Case {
        int index;
        std::optional<gfx_Color> brush, pen; // the colour painted; none: no such object
    };
    // An entry with neither colour expects both lookups to return nothing. The null brush and null
    // pen are tested after the loop, because they are valid objects that paint no colour.
    const Case cases[] = {
        {0, kWhite, {}}, {1, gfx_Color{0xC0, 0xC0, 0xC0}, {}}, {2, gfx_Color{0x80, 0x80, 0x80}, {}},
        {3, gfx_Color{0x40, 0x40, 0x40}, {}}, {4, kBlack, {}}, {6, {}, kWhite}, {7, {}, kBlack},
        {9, {}, {}}, {13, {}, {}}, {15, {}, {}}, {18, kWhite, {}}, {19, {}, kBlack}, {99, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const auto object = static_cast<gfx_StockObject>(c.index);
        const auto brush = gfx_GetStockBrush(object);
        const auto pen = gfx_GetStockPen(object);
        ASSERT_EQ(brush.has_value(), c.brush.has_value());
        ASSERT_EQ(pen.has_value(), c.pen.has_value());
        const auto dc = gfx_CairoDevice::CreateImage(40, 40);
        // Starts from a red brush and a blue pen, so whichever kind the stock object is not keeps
        // a known colour that the checks can expect.
        dc->SelectBrush(Solid(kRed));
        dc->SelectPen({gfx_PenStyle::Solid, 1, kBlue});
        if (brush)
            dc->SelectBrush(*brush);
        if (pen)
            dc->SelectPen(*pen);
        dc->Rectangle({10, 10, 30, 30});
        EXPECT_EQ(ColorAtOf(*dc, 20, 20), c.brush.value_or(kRed));
        EXPECT_EQ(ColorAtOf(*dc, 10, 20), c.pen.value_or(kBlue));
    }
    const auto dc = gfx_CairoDevice::CreateImage(40, 40);
    dc->SelectBrush(*gfx_GetStockBrush(gfx_StockObject::NullBrush));
    dc->SelectPen(*gfx_GetStockPen(gfx_StockObject::NullPen));
    dc->Rectangle({10, 10, 30, 30});
    // Still white inside and on the edge, although the device's default pen would have drawn a
    // black outline.
    EXPECT_EQ(ColorAtOf(*dc, 20, 20), kWhite);
    EXPECT_EQ(ColorAtOf(*dc, 10, 20), kWhite);
}

TEST(GfxCairoDevicePrint, WritesPdfAndPostScriptFiles) {
    // The process number in the name keeps two runs at the same time from writing to or deleting
    // each other's files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("qn-gfx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        bool pdf;
        const char* magic;
    };
    for (const Case c : {Case{"page.pdf", true, "%PDF"}, Case{"page.ps", false, "%!PS"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / c.name).string();
        auto dc = c.pdf ? gfx_CairoDevice::CreatePdf(path, 595, 842, 300)
                        : gfx_CairoDevice::CreatePostScript(path, 595, 842, 300);
        EXPECT_EQ(dc->GetTechnology(), gfx_Technology::RasterPrinter);
        EXPECT_EQ(dc->GetDpiX(), 300);
        // The page size is in points, 72 to an inch: 595 / 72 * 300 = 2479.2 pixels, rounded up to
        // 2480.
        EXPECT_EQ(dc->GetWidth(), 2480);
        dc->SelectBrush(Solid(kBlue));
        dc->Rectangle({300, 300, 1200, 900});
        dc->BeginPath();
        dc->Ellipse({0, 0, 600, 600});
        dc->EndPath();
        // With no clip set before, Xor leaves the page without the ellipse. Nothing is read back
        // here; the calls show that such a clip still lets the page and the file be completed.
        dc->SelectClipPath(gfx_CombineMode::Xor);
        dc->Rectangle({100, 100, 1000, 1000});
        EXPECT_TRUE(dc->ShowPage());
        // The file is read only after Finish, since before that part of its content may not have
        // been written yet.
        EXPECT_TRUE(dc->Finish());
        EXPECT_FALSE(dc->ShowPage()) << "the file is complete";
        std::ifstream file(path, std::ios::binary);
        // Four bytes are enough to tell the two formats apart by the start of the file.
        std::string head(4, '\0');
        file.read(head.data(), 4);
        EXPECT_EQ(head, c.magic);
    }
    // The folder "missing" was not created, so the file cannot be opened, and this must surface as
    // an exception when the device is created.
    EXPECT_THROW(gfx_CairoDevice::CreatePdf((folder / "missing" / "x.pdf").string(), 595, 842, 300),
                 std::runtime_error);
    // The checks above are all non-fatal, so the folder is removed even when one of them fails.
    std::filesystem::remove_all(folder);
}
