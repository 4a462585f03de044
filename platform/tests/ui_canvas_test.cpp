// The canvas overlay: bitwise marks vanish when drawn twice, and only the overlay is shown.
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/textlayout.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include <wx/image.h>

namespace {

// An image with something on it: a grey field, a purple bar, a black line.
void DrawScene(gfx_CairoDevice& image) {
    // With a null pen the rectangles get no outline, so the brush alone colours them. The order
    // matters: the grey field goes first and the bar and line are painted over it. The scene is
    // sized for a 60 by 40 image; on the 12 by 14 canvas of the dotted line test the black line at
    // y = 30 falls outside and column 3 is plain grey.
    image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {192, 192, 192}});
    image.Rectangle(gfx_Rect{0, 0, 61, 41});
    image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {128, 0, 255}});
    image.Rectangle(gfx_Rect{10, 5, 31, 16});
    image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, {0, 0, 0}});
    image.MoveTo(gfx_Point{0, 30});
    image.LineTo(gfx_Point{60, 30});
}

} // namespace

TEST(UiCanvas, MarksDrawnTwiceLeaveTheOverlayAsTheImage) {
    ui_Canvas canvas(60, 40);
    DrawScene(canvas.GetImage());
    // The overlay takes the image over here. Marks are drawn on this copy, so it has to follow the
    // scene and come before the first mark.
    canvas.ResetOverlay();
    // These bytes are the reference for the rest of the test: each pair of marks has to bring the
    // overlay back to exactly this.
    const std::vector<std::uint8_t> image = canvas.GetImage().ReadRgba();
    ASSERT_EQ(canvas.GetOverlay().ReadRgba(), image);

    canvas.MarkLine({20, 0}, {20, 40}, {128, 0, 255});
    canvas.MarkLine({0, 12}, {60, 12}, {0, 0, 0});
    EXPECT_NE(canvas.GetOverlay().ReadRgba(), image);
    // Not-xor with black inverts; with the pen's own colour it leaves white.
    const gfx_Pixel crossed = canvas.GetOverlay().GetPixel(5, 12);
    // The pixel (5, 12) is grey and lies on the black line only: not (192 xor 0) = 63 in each
    // channel.
    EXPECT_EQ((std::array<int, 3>{crossed.r, crossed.g, crossed.b}),
              (std::array<int, 3>{63, 63, 63}));
    // At (20, 8) the purple line runs over the purple bar, clear of the other line at y = 12. A
    // value xored with itself is 0, and its complement is 255.
    const gfx_Pixel onBar = canvas.GetOverlay().GetPixel(20, 8);
    EXPECT_EQ((std::array<int, 3>{onBar.r, onBar.g, onBar.b}), (std::array<int, 3>{255, 255, 255}));
    // Not-xor undoes itself: not (not (d xor p) xor p) = d. Both lines are repeated with their own
    // colours, which also restores the pixel they share at (20, 12), whatever the order.
    canvas.MarkLine({20, 0}, {20, 40}, {128, 0, 255});
    canvas.MarkLine({0, 12}, {60, 12}, {0, 0, 0});
    EXPECT_EQ(canvas.GetOverlay().ReadRgba(), image);

    // The rectangle's right and bottom edges are exclusive: (24, 34) is the last pixel inverted
    // and (25, 35) keeps its 192.
    canvas.InvertRect(gfx_Rect{5, 5, 25, 35});
    const gfx_Pixel inverted = canvas.GetOverlay().GetPixel(24, 34);
    EXPECT_EQ(inverted.r, 255 - 192);
    EXPECT_EQ(canvas.GetOverlay().GetPixel(25, 35).r, 192);
    canvas.InvertRect(gfx_Rect{5, 5, 25, 35});
    EXPECT_EQ(canvas.GetOverlay().ReadRgba(), image);
    EXPECT_EQ(canvas.GetImage().ReadRgba(), image); // marks never reach the image
}

TEST(UiCanvas, PictureIsTheOverlay) {
    ui_Canvas canvas(8, 4);
    canvas.ResetOverlay();
    // The image under the overlay stays white, so a black pixel at (0, 0) of the picture can only
    // come from the overlay. The corner (7, 3) is outside the inverted square and stays white.
    canvas.InvertRect(gfx_Rect{0, 0, 3, 3});
    const wxImage picture = canvas.ToImage();
    ASSERT_EQ(picture.GetSize(), wxSize(8, 4));
    EXPECT_EQ(picture.GetRed(0, 0), 0);
    EXPECT_EQ(picture.GetRed(7, 3), 255);
}

// A part of the device is the same part of its whole picture, cut to the device; a part
// wholly outside it is no picture at all.
TEST(UiCanvas, APartOfADeviceIsThatPartOfItsPicture) {
    const auto device = gfx_CairoDevice::CreateImage(60, 40);
    DrawScene(*device);
    const wxImage whole = ui_DeviceImage(*device);
    // Each expected area is the asked one intersected with the 60 by 40 device. For (-5, -5, 20,
    // 20) the first five columns and rows fall away, leaving 15 by 15 at the origin; from (50, 35)
    // only 10 by 5 pixels remain before the far edges.
    const struct {
        wxRect area;
        wxRect expected;
    } cases[] = {
        {{8, 3, 25, 30}, {8, 3, 25, 30}},
        {{-5, -5, 20, 20}, {0, 0, 15, 15}},
        {{50, 35, 30, 30}, {50, 35, 10, 5}},
        {{0, 0, 60, 40}, {0, 0, 60, 40}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.area.x << "," << test.area.y);
        const wxImage part = ui_DeviceImage(*device, test.area);
        ASSERT_TRUE(part.IsOk());
        // The sizes must agree before the bytes are compared, since the length for memcmp is taken
        // from the cut alone.
        ASSERT_EQ(part.GetSize(), test.expected.GetSize());
        const wxImage cut = whole.GetSubImage(test.expected);
        // wxImage keeps three bytes of colour per pixel and holds alpha apart, so this compares
        // red, green and blue only.
        EXPECT_EQ(0, std::memcmp(part.GetData(), cut.GetData(),
                                 std::size_t(cut.GetWidth()) * cut.GetHeight() * 3));
    }
    // Both areas only touch the device: x = 60 is the first column past it, and a 9 by 9 area at
    // (-9, -9) ends at -1.
    EXPECT_FALSE(ui_DeviceImage(*device, wxRect(60, 0, 5, 5)).IsOk());
    EXPECT_FALSE(ui_DeviceImage(*device, wxRect(-9, -9, 9, 9)).IsOk());
}

TEST(UiCanvas, PolygonsHoldTheirEdgesAndOverlappingTabsShareTheirSlant) {
    // Tabs as trapezoids (l, t), (l + 8, b), (r - 9, b), (r - 1, t); the second starts where the
    // first one's slant does, so the two overlap by 8 pixels.
    auto tab = [](int l, int t, int r, int b) {
        // With r = 100 and b = 20 the right slant runs from (91, 20) up to (99, 0). The second tab
        // has l = 91, so its left slant runs from (91, 0) down to (99, 20), and the two slants
        // cross at (95, 10).
        return std::array<gfx_Point, 4>{gfx_Point{l, t}, gfx_Point{l + 8, b}, gfx_Point{r - 9, b},
                                        gfx_Point{r - 1, t}};
    };
    const auto first = tab(0, 0, 100, 20);
    const auto second = tab(91, 0, 191, 20);
    for (const gfx_Point corner : first)
        EXPECT_TRUE(ui_PolygonContains(first, corner)) << corner.x << "," << corner.y;
    struct Case {
        gfx_Point point;
        bool inFirst;
        bool inSecond;
    };
    // The point (95, 10) is on a slant of both tabs and counts for both, as edges belong to the
    // polygon. At y = 15 the first tab begins at x = 6, so (2, 15) is outside although it is
    // within the bounding box. (100, 0) is one past the first tab's corner at 99.
    for (const Case& c :
         {Case{{95, 2}, true, true}, Case{{95, 10}, true, true}, Case{{50, 10}, true, false},
          Case{{150, 10}, false, true}, Case{{2, 15}, false, false}, Case{{50, 21}, false, false},
          Case{{100, 0}, false, true}, Case{{-1, 0}, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(ui_PolygonContains(first, c.point), c.inFirst);
        EXPECT_EQ(ui_PolygonContains(second, c.point), c.inSecond);
    }

    // Winding, not alternation: the overlap of a figure drawn twice around stays inside.
    const std::array<gfx_Point, 8> twice{gfx_Point{0, 0},   gfx_Point{10, 0}, gfx_Point{10, 10},
                                         gfx_Point{0, 10},  gfx_Point{0, 0},  gfx_Point{10, 0},
                                         gfx_Point{10, 10}, gfx_Point{0, 10}};
    EXPECT_TRUE(ui_PolygonContains(twice, {5, 5}));
    // Two points make no polygon. (4, 10) is the middle of the segment from (0, 0) to (8, 20), yet
    // it isn't contained, so the edge rule doesn't apply here.
    EXPECT_FALSE(ui_PolygonContains(std::span(first).first(2), {4, 10}));
}

TEST(UiCanvas, TextWithItsMnemonicUnderlined) {
    const ui_Font font(ui_FontSpec::DefaultGui());
    const wxRect box(2, 2, 100, 20);
    auto dark = [](const gfx_Pixel& p) { return p.r < 128 && p.g < 128 && p.b < 128; };

    ui_Canvas canvas(110, 30);
    canvas.DrawText(font, "&File", box, ui_kTextSingleLine, *wxBLACK);
    // This is the row of the underline, one below the baseline. No letter of "File" descends, so
    // dark pixels there come from the underline alone.
    const int y = 2 + font.GetMetrics().ascent + 1;
    const int f = font.GetTextExtent("F").x;
    const int all = font.GetTextExtent("File").x;
    for (int x = 2; x < 2 + f; ++x)
        EXPECT_TRUE(dark(canvas.GetImage().GetPixel(x, y))) << x;
    // The column just after the F is left unchecked; from the next one on the row has to be free
    // of the underline.
    for (int x = 2 + f + 1; x < 2 + all; ++x)
        EXPECT_FALSE(dark(canvas.GetImage().GetPixel(x, y))) << x;

    // "&&" draws one "&" and underlines nothing; measuring draws nothing.
    ui_Canvas doubled(110, 30);
    ui_Canvas plain(110, 30);
    doubled.DrawText(font, "A&&B", box, ui_kTextSingleLine, *wxBLACK);
    plain.DrawText(font, "A&B", box, ui_kTextSingleLine | ui_kTextNoPrefix, *wxBLACK);
    EXPECT_EQ(doubled.GetImage().ReadRgba(), plain.GetImage().ReadRgba());
    ui_Canvas blank(110, 30);
    const std::vector<std::uint8_t> white = blank.GetImage().ReadRgba();
    EXPECT_EQ(blank.DrawText(font, "A&B", box, ui_kTextSingleLine | ui_kTextCalcRect, *wxBLACK),
              wxRect(2, 2, font.GetTextExtent("AB").x, font.GetMetrics().height)); // "&" marks B
    EXPECT_EQ(blank.GetImage().ReadRgba(), white);
    // The comparison of the two canvases above would also hold if neither had drawn anything; this
    // rules that out.
    EXPECT_NE(plain.GetImage().ReadRgba(), white);

    // Opaque text fills its cell with the background.
    blank.DrawText(font, "A", box, ui_kTextSingleLine, *wxBLACK, wxColour(0, 0, 255));
    // The cell's top left corner is free of the ink of the "A", so it shows the background colour.
    const gfx_Pixel corner = blank.GetImage().GetPixel(2, 2);
    EXPECT_EQ((std::array<int, 3>{corner.r, corner.g, corner.b}), (std::array<int, 3>{0, 0, 255}));
}

TEST(UiCanvas, DottedLinesRunThreeOnThreeOffAndVanishWhenMarkedTwice) {
    ui_Canvas canvas(12, 14);
    DrawScene(canvas.GetImage());
    canvas.ResetOverlay();
    const std::vector<std::uint8_t> image = canvas.GetImage().ReadRgba();
    // Not-xor on grey 192: purple dots give (191, 63, 192), black gaps invert to 63.
    canvas.MarkDottedLine({3, 0}, {3, 13}, {128, 0, 255}, {0, 0, 0});
    // The dots are counted from the start: y = 0 to 2 purple, 3 to 5 black, and so on up to y =
    // 12, which opens a fifth run. The end point y = 13 isn't drawn and keeps the grey.
    for (int y = 0; y < 14; ++y) {
        SCOPED_TRACE(y);
        const gfx_Pixel p = canvas.GetOverlay().GetPixel(3, y);
        const std::array<int, 3> expected = y == 13            ? std::array<int, 3>{192, 192, 192}
                                            : (y / 3) % 2 == 0 ? std::array<int, 3>{191, 63, 192}
                                                               : std::array<int, 3>{63, 63, 63};
        EXPECT_EQ((std::array<int, 3>{p.r, p.g, p.b}), expected);
    }
    canvas.MarkDottedLine({3, 0}, {3, 13}, {128, 0, 255}, {0, 0, 0});
    EXPECT_EQ(canvas.GetOverlay().ReadRgba(), image);

    // Without a background the gaps are left alone; a slanted line steps along its major axis.
    ui_DrawDottedLine(canvas.GetImage(), {0, 0}, {12, 4}, {0, 0, 0}, std::nullopt);
    struct Case {
        gfx_Point at;
        int red;
    };
    // From (0, 0) to (12, 4) x is the major axis: the runs of three are counted in x, and y is x /
    // 3 rounded. So x = 2 gives y = 1 in the first dot, x = 5 gives y = 2 in a gap, and x = 8
    // gives y = 3 in the second dot.
    for (const Case& c : {Case{{0, 0}, 0}, Case{{2, 1}, 0}, Case{{3, 1}, 192}, Case{{5, 2}, 192},
                          Case{{6, 2}, 0}, Case{{8, 3}, 0}, Case{{9, 3}, 192}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        EXPECT_EQ(canvas.GetImage().GetPixel(c.at.x, c.at.y).r, c.red);
    }

    // Leftwards along an axis the runs count from the start too; the end stays blank.
    ui_Canvas row(12, 1);
    ui_DrawDottedLine(row.GetImage(), {11, 0}, {0, 0}, {0, 0, 0}, std::nullopt);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(row.GetImage().GetPixel(x, 0).r, x > 0 && ((11 - x) / 3) % 2 == 0 ? 0 : 255)
            << x;
}

TEST(UiCanvas, WallpaperTilesCoverTheClientArea) {
    struct Case {
        wxSize tile;
        wxRect client;
        std::size_t columns;
        std::size_t rows;
    };
    // Columns and rows follow different counts. Rows are as many as cover the height: 81 needs
    // one, 82 needs two. A client 50 wide gets two columns of 81 where one would cover it, while
    // one 30 wide gets a single column. An empty client or a tile without width yields no tiles.
    for (const Case& c :
         {Case{{81, 81}, {0, 0, 200, 100}, 3, 2}, Case{{81, 81}, {0, 0, 30, 10}, 1, 1},
          Case{{81, 81}, {0, 0, 50, 81}, 2, 1}, Case{{81, 81}, {0, 0, 50, 82}, 2, 2},
          Case{{144, 144}, {0, 0, 0, 0}, 0, 0}, Case{{0, 81}, {0, 0, 200, 100}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.client.width << "x" << c.client.height);
        const std::vector<wxPoint> tiles = ui_WallpaperTiles(c.tile, c.client);
        // Where no tiles are expected this also keeps the loop from running, which would otherwise
        // divide by zero columns.
        ASSERT_EQ(tiles.size(), c.columns * c.rows);
        // Tiles come row by row from the origin: with three columns, i = 4 is column 1 of row 1,
        // at (81, 81).
        for (std::size_t i = 0; i < tiles.size(); ++i)
            EXPECT_EQ(tiles[i],
                      wxPoint(int(i % c.columns) * c.tile.x, int(i / c.columns) * c.tile.y));
    }
}

TEST(UiCanvas, UpwardTextLiesAboveAndRightOfItsOrigin) {
    ui_FontSpec upward{"Arial", 10};
    // The escapement is in tenths of a degree, so 900 turns the text by 90 degrees to run upwards.
    upward.escapement = 900;
    const ui_Font font(upward);
    // The extent is that of the unturned text: x is the length along the line and y its height. On
    // the canvas they swap, so extent.y bounds the width of the ink and extent.x its height.
    const wxSize extent = font.GetTextExtent("12");
    ui_Canvas canvas(40, 60);
    canvas.DrawTextAt(font, "12", {10, 40}, *wxBLACK);
    wxRect dark;
    // Collects the bounding box of the ink. The text is black on white, so the red channel is
    // enough to tell them apart.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 40; ++x)
            if (canvas.GetImage().GetPixel(x, y).r < 128)
                dark = dark.IsEmpty() ? wxRect(x, y, 1, 1) : dark.Union(wxRect(x, y, 1, 1));
    ASSERT_FALSE(dark.IsEmpty());
    EXPECT_GE(dark.GetLeft(), 10);
    EXPECT_LE(dark.GetRight(), 10 + extent.y);
    EXPECT_GE(dark.GetTop(), 40 - extent.x - 1);
    EXPECT_LE(dark.GetBottom(), 40);
    EXPECT_GT(dark.GetHeight(), dark.GetWidth()); // the text runs along y

    // An opaque background fills the turned cell.
    ui_Canvas opaque(40, 60);
    opaque.DrawTextAt(font, "12", {10, 40}, *wxBLACK, wxColour(0, 0, 255));
    // Blue of 255 shows that no ink covers the first point, but white paper has it too; the red of
    // 0 at the second point is what proves the fill. Two rows below the origin the paper is still
    // white.
    EXPECT_EQ(opaque.GetImage().GetPixel(10 + extent.y / 2, 40 - 1).b, 255);
    EXPECT_EQ(opaque.GetImage().GetPixel(10 + 1, 40 - 1).r, 0);
    EXPECT_EQ(opaque.GetImage().GetPixel(10 + 1, 40 + 2).r, 255);
}

TEST(UiCanvas, PicturesAreCopiedWithTheirTransparentPixelsLeftOut) {
    wxImage picture(2, 1);
    picture.SetRGB(0, 0, 255, 0, 0);
    picture.SetRGB(1, 0, 0, 255, 0);
    // The alpha channel has to exist before SetAlpha can be used; InitAlpha makes the pixels
    // opaque, and then the green one alone is made fully transparent.
    picture.InitAlpha();
    picture.SetAlpha(1, 0, 0);
    ui_Canvas canvas(4, 2);
    canvas.DrawImage(picture, {1, 1});
    const gfx_Pixel copied = canvas.GetImage().GetPixel(1, 1);
    EXPECT_EQ((std::array<int, 3>{copied.r, copied.g, copied.b}), (std::array<int, 3>{255, 0, 0}));
    // The green pixel would land here; white in all three channels means the canvas was left as it
    // was.
    const gfx_Pixel left = canvas.GetImage().GetPixel(2, 1);
    EXPECT_EQ((std::array<int, 3>{left.r, left.g, left.b}), (std::array<int, 3>{255, 255, 255}));
}
