// Draws a page of shapes, clips and bitmaps and writes it as gfx_page.png into the test's
// working folder, for a person to look at.
#include "platform/gfx/cairodevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// Fills drawn with this pen get no outline, so neighbouring shapes meet without lines between
// them.
constexpr gfx_Pen kNullPen{gfx_PenStyle::Null, 0, {}};

gfx_Brush Solid(gfx_Color c) {
    // The hatch style has no effect on a solid brush and only fills the last field.
    return {gfx_BrushStyle::Solid, c, gfx_HatchStyle::Horizontal};
}

// A 32 x 32 gradient with a transparent round hole.
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distances are taken from (20.5, 11.5). Pixel (20, 11) is about 0.7 away and becomes
            // transparent, while (14, 11) is about 6.5 away and stays opaque.
            const bool hole = std::hypot(x - 20.5, y - 11.5) < 6;
            // The largest gradient value is 31 * 8 = 248, so the casts to a byte lose nothing.
            // Pixels in the hole keep their colour and only their alpha is 0.
            rgba.insert(rgba.end(), {std::uint8_t(x * 8), std::uint8_t(y * 8), 160,
                                     std::uint8_t(hole ? 0 : 255)});
        }
    return rgba;
}

// Fills the upper part of the page, down to about y = 150. Pens and brushes stay selected until
// replaced, so the order of the calls decides how a shape looks.
void DrawShapes(gfx_DeviceContext& dc) {
    dc.SelectPen({gfx_PenStyle::Solid, 0, {0, 0, 0}});
    dc.SelectBrush(Solid({250, 200, 60}));
    dc.Rectangle({10, 10, 90, 60});
    dc.SelectBrush(Solid({80, 160, 230}));
    dc.Ellipse({100, 10, 180, 60});
    // The five tips are listed so that the edges cross, and the middle is wound around twice.
    // Alternate filling leaves that middle empty and Winding fills it.
    const gfx_Point star[] = {{230, 8}, {250, 62}, {196, 28}, {264, 28}, {210, 62}};
    dc.SelectPen({gfx_PenStyle::Solid, 3, {120, 0, 60}});
    dc.SelectBrush(Solid({240, 120, 160}));
    dc.Polygon(star);
    dc.SetPolyFillMode(gfx_FillMode::Winding);
    // The same star moved 80 to the right, so that the two fill modes can be compared side by
    // side.
    const gfx_Point star2[] = {{310, 8}, {330, 62}, {276, 28}, {344, 28}, {290, 62}};
    dc.Polygon(star2);
    // Puts the mode back, as it would otherwise hold for the filled shapes and paths drawn later
    // on this device.
    dc.SetPolyFillMode(gfx_FillMode::Alternate);

    const gfx_PenStyle styles[] = {gfx_PenStyle::Solid, gfx_PenStyle::Dash, gfx_PenStyle::Dot,
                                   gfx_PenStyle::DashDot, gfx_PenStyle::DashDotDot};
    for (int i = 0; i < 5; ++i) {
        dc.SelectPen({styles[i], 0, {0, 0, 0}});
        dc.MoveTo({10, 75 + i * 6});
        dc.LineTo({180, 75 + i * 6});
    }
    dc.SelectPen({gfx_PenStyle::Solid, 0, {0, 90, 0}});
    // One cubic curve: the start, two control points and the end. A further curve would add three
    // points, starting where this one ends.
    const gfx_Point curve[] = {{190, 100}, {230, 40}, {290, 150}, {340, 80}};
    dc.PolyBezier(curve);

    const gfx_HatchStyle hatches[] = {
        gfx_HatchStyle::Horizontal,       gfx_HatchStyle::Vertical, gfx_HatchStyle::ForwardDiagonal,
        gfx_HatchStyle::BackwardDiagonal, gfx_HatchStyle::Cross,    gfx_HatchStyle::DiagonalCross};
    dc.SelectPen({gfx_PenStyle::Solid, 0, {0, 0, 0}});
    for (int i = 0; i < 6; ++i) {
        dc.SelectBrush({gfx_BrushStyle::Hatched, {0, 0, 160}, hatches[i]});
        // Boxes 34 wide at steps of 40, which leaves gaps of 6. The last one runs from x = 210 to
        // 244.
        dc.Rectangle({10 + i * 40, 110, 44 + i * 40, 140});
    }
}

void DrawClips(gfx_DeviceContext& dc) {
    // A ring: an ellipse with an excluded rectangle hole, united with a second ellipse.
    dc.BeginPath();
    dc.Ellipse({10, 150, 110, 250});
    dc.EndPath();
    // Copy replaces whatever clip there was. The later modes combine with the clip built so far,
    // so the order of these three selections matters.
    dc.SelectClipPath(gfx_CombineMode::Copy);
    dc.BeginPath();
    dc.Rectangle({40, 180, 80, 220});
    dc.EndPath();
    dc.SelectClipPath(gfx_CombineMode::Diff);
    dc.BeginPath();
    dc.Ellipse({90, 170, 150, 230});
    dc.EndPath();
    dc.SelectClipPath(gfx_CombineMode::Or);
    dc.SelectPen(kNullPen);
    // Fourteen stripes of width 10 cover x from 10 to 150, the full width of the clip. The last
    // has red 13 * 18 = 234 and blue 21, so both stay within a byte.
    for (int i = 0; i < 14; ++i) {
        dc.SelectBrush(Solid({std::uint8_t(i * 18), 60, std::uint8_t(255 - i * 18)}));
        dc.Rectangle({10 + i * 10, 150, 20 + i * 10, 250});
    }
    // Xor of two overlapping squares.
    dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
    dc.BeginPath();
    dc.Rectangle({170, 160, 230, 220});
    dc.EndPath();
    dc.SelectClipPath(gfx_CombineMode::Copy);
    dc.BeginPath();
    dc.Rectangle({200, 190, 260, 250});
    dc.EndPath();
    // Takes out the overlap, x 200 to 230 and y 190 to 220, and keeps the rest of both squares.
    dc.SelectClipPath(gfx_CombineMode::Xor);
    dc.SelectBrush(Solid({40, 140, 40}));
    // Larger than both squares on all sides, so the visible edges come from the clip alone.
    dc.Rectangle({160, 150, 270, 260});
    // Without this the bitmaps, which start at x = 276, would fall outside the clip and not
    // appear.
    dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
}

void DrawBitmaps(gfx_DeviceContext& dc, const std::vector<std::uint8_t>& rgba) {
    // The stride is 32 pixels of 4 bytes. The view holds a bare pointer, so rgba must stay alive
    // and unchanged while it is used.
    const gfx_PixelView view{32, 32, 128, rgba.data()};
    dc.DrawBitmap({280, 160}, view);
    // A negative width runs left from x = 360 to 328 and mirrors the picture.
    dc.StretchBitmap({360, 160}, -32, 32, view, gfx_BlitOp::SrcCopy);
    dc.StretchBitmap({280, 200}, 80, 48, view, gfx_BlitOp::SrcCopy);
    dc.SetROP2(gfx_Rop2::XorPen);
    dc.SelectPen({gfx_PenStyle::Dot, 0, {255, 255, 255}});
    // A null brush leaves the inside alone, so the rectangle's outline is combined with the page
    // but not its area. The frame keeps 4 pixels clear of the bitmaps around it.
    dc.SelectBrush({gfx_BrushStyle::Null, {}, gfx_HatchStyle::Horizontal});
    dc.Rectangle({276, 156, 364, 252}); // a rubber band that a second draw would erase
    // Back to plain drawing, so that a later call on the device does not combine with what is
    // there.
    dc.SetROP2(gfx_Rop2::CopyPen);
}

} // namespace

TEST(GfxPage, WritesAPageOfShapesClipsAndBitmaps) {
    auto dc = gfx_CairoDevice::CreateImage(380, 270);
    DrawShapes(*dc);
    DrawClips(*dc);
    const std::vector<std::uint8_t> picture = Picture();
    DrawBitmaps(*dc, picture);
    // An absolute path from the working folder. An older picture of the same name would be
    // replaced.
    const auto path = std::filesystem::current_path() / "gfx_page.png";
    ASSERT_TRUE(dc->WritePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_EQ(dc->GetPixel(60, 200).a, 255);
    // The point is in the middle of the first ellipse and inside the excluded rectangle. The
    // stripe from x = 60 has red 5 * 18 = 90, so 255 shows that the clip held it back.
    EXPECT_EQ(dc->GetPixel(60, 200).r, 255) << "the hole in the clip stays white";
}
