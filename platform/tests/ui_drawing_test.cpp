// What the shell's controls draw, held against small golden pictures: a tab, a ruler guide and an
// upward ruler label; and a picture of tabs, a ruler band, an image list and a disabled icon for a
// person to look at.
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/system.h"
#include "platform/ui/textlayout.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Fills the whole image with a colour.
void Fill(gfx_CairoDevice& image, const wxColour& colour, const gfx_Rect& rect) {
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    const gfx_Brush brush = image.SelectBrush(
        gfx_Brush{gfx_BrushStyle::Solid, {colour.Red(), colour.Green(), colour.Blue()}});
    image.Rectangle(rect);
    image.SelectBrush(brush);
    image.SelectPen(pen);
}

gfx_Color ColorOf(const wxColour& colour) {
    return {colour.Red(), colour.Green(), colour.Blue()};
}

void Line(gfx_CairoDevice& image, gfx_Point from, gfx_Point to, const wxColour& colour) {
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, ColorOf(colour)});
    image.MoveTo(from);
    image.LineTo(to);
    image.SelectPen(pen);
}

// A layer tab: the trapezoid (l, t), (l + 8, b), (r - 9, b), (r - 1, t) filled with the window
// colour and outlined in black, its name centred between the slants.
void DrawTab(ui_Canvas& canvas, int l, int t, int r, int b, std::string_view name) {
    gfx_CairoDevice& image = canvas.GetImage();
    const std::array<gfx_Point, 4> corners{gfx_Point{l, t}, gfx_Point{l + 8, b},
                                           gfx_Point{r - 9, b}, gfx_Point{r - 1, t}};
    const gfx_Pen pen = image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, {0, 0, 0}});
    const gfx_Brush brush = image.SelectBrush(
        gfx_Brush{gfx_BrushStyle::Solid, ColorOf(ui_GetSystemColour(ui_SysColour::Window))});
    image.Polygon(corners);
    image.SelectBrush(brush);
    image.SelectPen(pen);
    canvas.DrawText(ui_Font(ui_FontSpec::DefaultGui()), name, wxRect(l + 8, t, r - l - 17, b - t),
                    ui_kTextCenter | ui_kTextVCenter | ui_kTextSingleLine | ui_kTextNoPrefix,
                    ui_GetSystemColour(ui_SysColour::WindowText));
}

// A vertical guide at x: red from the top edge of the band to its bottom, then dotted purple on
// black to the bottom of the window, all not-xor.
void MarkGuide(ui_Canvas& canvas, int x, int height) {
    canvas.MarkLine({x, 1}, {x, 20}, {255, 0, 0});
    canvas.MarkDottedLine({x, 20}, {x, height}, {128, 0, 255}, {0, 0, 0});
}

// The vertical ruler's label of a unit whose tick is at y: upward text in a 20-pixel band,
// ending 4 pixels below the tick.
void DrawUpwardLabel(ui_Canvas& canvas, int y, std::string_view label) {
    ui_FontSpec upward{"Arial", 10};
    upward.escapement = 900;
    const ui_Font font(upward);
    const wxColour face = ui_GetSystemColour(ui_SysColour::BtnFace);
    Line(canvas.GetImage(), {0, y}, {20, y}, *wxBLACK);
    const wxSize extent = font.GetTextExtent(label);
    canvas.DrawTextAt(font, label, {5 - extent.y / 2 + 3, y + extent.x + 4},
                      ui_GetSystemColour(ui_SysColour::BtnText), face);
}

struct Golden {
    const char* name;
    wxSize size;
    std::function<void(ui_Canvas&)> draw;
};

const Golden kGoldens[] = {
    {"tab",
     {120, 24},
     [](ui_Canvas& canvas) {
         Fill(canvas.GetImage(), ui_GetSystemColour(ui_SysColour::BtnFace), {0, 0, 120, 24});
         DrawTab(canvas, 4, 2, 104, 21, "Layer 2");
         canvas.ResetOverlay();
     }},
    {"guide",
     {40, 60},
     [](ui_Canvas& canvas) {
         Fill(canvas.GetImage(), ui_GetSystemColour(ui_SysColour::Window), {0, 0, 40, 60});
         canvas.ResetOverlay();
         MarkGuide(canvas, 20, 60);
     }},
    {"upward_label",
     {20, 40},
     [](ui_Canvas& canvas) {
         Fill(canvas.GetImage(), ui_GetSystemColour(ui_SysColour::BtnFace), {0, 0, 20, 40});
         DrawUpwardLabel(canvas, 6, "12");
         canvas.ResetOverlay();
     }},
};

constexpr int kTolerance = 48; // per channel: anti-aliased text may differ between font builds

void AddPngHandler() {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
}

wxImage ReadPng(const std::filesystem::path& path) {
    return std::filesystem::exists(path) ? wxImage(path.string(), wxBITMAP_TYPE_PNG) : wxImage();
}

struct Pinned {
    Pinned() { ui_PinSystemSettings(true); }
    ~Pinned() { ui_PinSystemSettings(false); }
};

} // namespace

// QN_UPDATE_GOLDEN=1 writes the pictures drawn now as the new golden ones.
TEST(UiDrawing, MatchesTheGoldenPictures) {
    Pinned pinned;
    AddPngHandler();
    const std::filesystem::path folder(QN_UI_GOLDEN_DIR);
    const bool update = std::getenv("QN_UPDATE_GOLDEN") != nullptr;
    for (const Golden& golden : kGoldens) {
        SCOPED_TRACE(golden.name);
        ui_Canvas canvas(golden.size.x, golden.size.y);
        golden.draw(canvas);
        const wxImage drawn = canvas.ToImage();
        const std::filesystem::path path = folder / (std::string(golden.name) + ".png");
        if (update) {
            ASSERT_TRUE(drawn.SaveFile(path.string(), wxBITMAP_TYPE_PNG));
        }
        const wxImage expected = ReadPng(path);
        ASSERT_TRUE(expected.IsOk()) << path << " is missing";
        ASSERT_EQ(drawn.GetSize(), expected.GetSize());
        int worst = 0;
        wxPoint at;
        for (int y = 0; y < drawn.GetHeight(); ++y)
            for (int x = 0; x < drawn.GetWidth(); ++x)
                for (const auto channel : {&wxImage::GetRed, &wxImage::GetGreen, &wxImage::GetBlue})
                    if (const int d = std::abs((drawn.*channel)(x, y) - (expected.*channel)(x, y));
                        d > worst) {
                        worst = d;
                        at = wxPoint(x, y);
                    }
        EXPECT_LE(worst, kTolerance) << "at " << at.x << "," << at.y;
    }
}

TEST(UiDrawing, WritesAPictureOfTabsRulerAndImages) {
    Pinned pinned;
    AddPngHandler();
    ui_Canvas canvas(420, 160);
    gfx_CairoDevice& image = canvas.GetImage();
    const wxColour face = ui_GetSystemColour(ui_SysColour::BtnFace);
    Fill(image, face, {0, 0, 420, 160});

    // Two overlapping layer tabs along the bottom.
    DrawTab(canvas, 20, 130, 120, 150, "Layer 1");
    DrawTab(canvas, 111, 130, 211, 150, "Layer 2");

    // A ruler band across the top and down the left, with ticks and labels.
    Fill(image, face, {0, 0, 420, 20});
    Line(image, {0, 20}, {420, 20}, *wxBLACK);
    Line(image, {20, 0}, {20, 125}, *wxBLACK);
    const ui_Font across(ui_FontSpec{"Arial", 12});
    for (int unit = 0; unit < 4; ++unit) {
        const int x = 30 + 96 * unit;
        Line(image, {x, 0}, {x, 20}, *wxBLACK);
        canvas.DrawTextAt(across, std::to_string(unit), {x + 4, 5 - 12 / 2 + 3}, *wxBLACK, face);
        for (int half = 1; half < 8; ++half)
            Line(image, {x + 12 * half, 20 - (half == 4 ? 9 : 5)}, {x + 12 * half, 20}, *wxBLACK);
    }
    DrawUpwardLabel(canvas, 26, "1");
    DrawUpwardLabel(canvas, 74, "12");

    // The first pieces of the toolbar strip, and an icon and its disabled look.
    const std::vector<wxImage> pieces =
        ui_CutStrip(ui_LoadImage(5838), {23, 16}, wxColour(192, 192, 192));
    for (std::size_t i = 0; i < pieces.size() && i < 12; ++i)
        canvas.DrawImage(pieces[i], {int(30 + 26 * i), 30});
    const wxImage icon = ui_LoadIcon(93, 32);
    canvas.DrawImage(icon, {30, 60});
    if (icon.IsOk())
        canvas.DrawImage(icon.ConvertToDisabled(), {70, 60});

    canvas.ResetOverlay();
    MarkGuide(canvas, 300, 160);
    canvas.MarkLine({0, 100}, {20, 100}, {0, 0, 0}); // a tracking mark

    const std::filesystem::path picture =
        std::filesystem::path(QN_UI_TEST_OUTPUT_DIR) / "ui_drawing.png";
    std::filesystem::remove(picture);
    ASSERT_TRUE(canvas.ToImage().SaveFile(picture.string(), wxBITMAP_TYPE_PNG));
    EXPECT_TRUE(std::filesystem::exists(picture));
}
