/*
 * Draws on two Cairo images of the same size: text and pictures go to the base image, marks and
 * inversions to the overlay. ToImage and Paint show only the overlay, so new base drawing appears
 * after ResetOverlay has copied the base across, which also wipes the marks. The free functions
 * read device pixels into wx images, draw dotted lines, lay out wallpaper and test points against
 * polygons.
 */
#include "platform/ui/canvas.h"

#include "platform/gfx/pixelcopy.h"
#include "platform/os/codepage.h"
#include "platform/ui/font.h"
#include "platform/ui/textlayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/image.h>

namespace {

// The pixels of a picture as straight RGBA rows.
std::vector<std::uint8_t> ToRgba(const wxImage& image) {
    const int count = image.GetWidth() * image.GetHeight();
    // Filled with 255 so that a picture without an alpha channel comes out opaque.
    std::vector<std::uint8_t> rgba(std::size_t(count) * 4, 255);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    for (int i = 0; i < count; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        if (alpha)
            rgba[4 * i + 3] = alpha[i];
    }
    return rgba;
}

} // namespace

wxImage ui_DeviceImage(const gfx_CairoDevice& device) {
    return ui_DeviceImage(device, wxRect(0, 0, device.GetWidth(), device.GetHeight()));
}

wxImage ui_DeviceImage(const gfx_CairoDevice& device, const wxRect& area) {
    // Parts outside the device are cut off; if nothing is left, the result is an image whose IsOk
    // is false.
    const wxRect cut = area.Intersect(wxRect(0, 0, device.GetWidth(), device.GetHeight()));
    if (cut.IsEmpty())
        return {};
    // GetRight and GetBottom name the last pixel inside, while gfx_Rect ends one past it: x 10
    // with width 5 has GetRight 14 and ends at 15.
    const std::vector<std::uint8_t> rgba =
        device.ReadRgba(gfx_Rect{cut.x, cut.y, cut.GetRight() + 1, cut.GetBottom() + 1});
    // The pixels need no clearing, as the loop below writes each of them.
    wxImage image(cut.width, cut.height, false);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < cut.width * cut.height; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
    }
    return image;
}

// Dots and gaps are 3 pixels long, starting with a dot at from; the end point is not drawn, so
// equal points draw nothing. Without a background the gaps are left untouched. Each pixel is
// painted only once, which matters when the device combines the pen with what is there.
void ui_DrawDottedLine(gfx_DeviceContext& device, gfx_Point from, gfx_Point to, gfx_Color pen,
                       std::optional<gfx_Color> background) {
    const gfx_Pen previousPen = device.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    const gfx_Brush previousBrush = device.GetBrush();
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = from.x < to.x ? 1 : -1;
    const int stepY = from.y < to.y ? 1 : -1;
    const int steps = std::max(dx, dy);
    if (dx == 0 || dy == 0) {
        // Along an axis each run of 3 pixels is one rectangle.
        for (int i = 0; i < steps; i += 3) {
            const bool dot = (i / 3) % 2 == 0;
            if (!dot && !background)
                continue;
            // The last run may be cut short: 8 steps give pixels 0-2, 3-5 and 6-7.
            const int last = std::min(i + 2, steps - 1);
            const int x0 = from.x + (dx == 0 ? 0 : stepX * i);
            const int y0 = from.y + (dy == 0 ? 0 : stepY * i);
            const int x1 = from.x + (dx == 0 ? 0 : stepX * last);
            const int y1 = from.y + (dy == 0 ? 0 : stepY * last);
            device.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, dot ? pen : *background});
            // Going left or up, the run's end lies before its start, hence min and max: from x 10
            // towards 2 the first run covers 10, 9 and 8, a rectangle from 8 to 11.
            device.Rectangle(gfx_Rect{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1,
                                      std::max(y0, y1) + 1});
        }
        device.SelectBrush(previousBrush);
        device.SelectPen(previousPen);
        return;
    }
    int x = from.x;
    int y = from.y;
    // Traced from (0,0) to (4,2): the error starts at 4 - 2 = 2 and the pixels are (0,0), (1,0),
    // (2,1) and (3,1); the walk then stands on (4,2), which stays undrawn.
    int error = dx - dy;
    for (int i = 0; i < steps; ++i) {
        const bool dot = (i / 3) % 2 == 0;
        if (dot || background) {
            device.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, dot ? pen : *background});
            device.Rectangle(gfx_Rect{x, y, x + 1, y + 1});
        }
        // One step of the line: along the major axis always, along the other when the error
        // says the line has moved half a pixel off.
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += stepX;
        }
        if (twice < dx) {
            error += dx;
            y += stepY;
        }
    }
    device.SelectBrush(previousBrush);
    device.SelectPen(previousPen);
}

// Tiles start at (0,0), not at the client's corner. A row goes on until half a tile past the right
// edge: tiles 100 wide with the edge at 260 start at 0, 100, 200 and 300.
std::vector<wxPoint> ui_WallpaperTiles(wxSize tile, const wxRect& client) {
    std::vector<wxPoint> tiles;
    // A tile without height would never advance the loop below. The last test gives no tiles when
    // the right edge lies half a tile or more left of 0.
    if (tile.x <= 0 || tile.y <= 0 || tile.x / 2 + client.GetRight() + 1 <= 0)
        return tiles;
    const int right = client.GetRight() + 1;
    for (int y = 0; y < client.GetBottom() + 1; y += tile.y) {
        int x = 0;
        do {
            tiles.emplace_back(x, y);
            x += tile.x;
        } while (x < right + tile.x / 2);
    }
    return tiles;
}

void ui_PaintWallpaper(wxDC& dc, const wxBitmap& tile, const wxRect& client) {
    if (!tile.IsOk())
        return;
    for (const wxPoint& at : ui_WallpaperTiles(tile.GetSize(), client))
        dc.DrawBitmap(tile, at);
}

// Counts how often the outline winds around the point; any count but 0 is inside, so the direction
// of the corners does not matter. Points on an edge are inside, and fewer than 3 corners contain
// nothing.
bool ui_PolygonContains(std::span<const gfx_Point> polygon, gfx_Point point) {
    if (polygon.size() < 3)
        return false;
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const gfx_Point a = polygon[i];
        // The remainder joins the last corner to the first, so callers need not repeat it.
        const gfx_Point b = polygon[(i + 1) % polygon.size()];
        // Twice the signed area of (a, b, point): which side of the edge the point lies on.
        const std::int64_t side =
            std::int64_t(b.x - a.x) * (point.y - a.y) - std::int64_t(point.x - a.x) * (b.y - a.y);
        if (side == 0 && std::min(a.x, b.x) <= point.x && point.x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= point.y && point.y <= std::max(a.y, b.y))
            return true; // on the edge
        // One end of the edge's height is included and the other not, so a corner shared by two
        // edges is not counted twice and a level edge never counts.
        if (a.y <= point.y && point.y < b.y && side > 0)
            ++winding; // an upward edge with the point on its left
        else if (b.y <= point.y && point.y < a.y && side < 0)
            --winding; // a downward edge with the point on its right
    }
    return winding != 0;
}

ui_Canvas::ui_Canvas(int width, int height)
    : m_image(gfx_CairoDevice::CreateImage(width, height)),
      m_overlay(gfx_CairoDevice::CreateImage(width, height)) {}

void ui_Canvas::ResetOverlay() {
    gfx_CopyPixels(*m_image, gfx_Rect{0, 0, m_image->GetWidth(), m_image->GetHeight()}, *m_overlay,
                   gfx_Point{0, 0});
}

void ui_Canvas::MarkLine(gfx_Point from, gfx_Point to, gfx_Color pen) {
    // Each pixel becomes the inverse of (pixel xor pen), so drawing the same line again brings
    // back what was there. A black pen inverts and a white one changes nothing.
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::NotXorPen);
    const gfx_Pen previous = m_overlay->SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, pen});
    // LineTo moves the current position, so the old one is kept here and put back afterwards.
    const gfx_Point position = m_overlay->MoveTo(from);
    m_overlay->LineTo(to);
    m_overlay->MoveTo(position);
    m_overlay->SelectPen(previous);
    m_overlay->SetROP2(rop);
}

void ui_Canvas::MarkDottedLine(gfx_Point from, gfx_Point to, gfx_Color pen, gfx_Color background) {
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::NotXorPen);
    // The gaps are combined with the background in the same way, so an equal second call removes
    // the dots and the gaps together.
    ui_DrawDottedLine(*m_overlay, from, to, pen, background);
    m_overlay->SetROP2(rop);
}

void ui_Canvas::InvertRect(const gfx_Rect& rect) {
    // Not ignores the brush's colour and flips what is there; a second call with the same
    // rectangle restores it.
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::Not);
    const gfx_Pen pen = m_overlay->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    m_overlay->Rectangle(rect);
    m_overlay->SelectPen(pen);
    m_overlay->SetROP2(rop);
}

// Sets up an inverting outline around draw and puts the overlay's state back. The empty brush
// leaves the inside alone, and the pen's white has no effect because Not ignores it.
template <typename Draw>
void ui_Canvas::InvertOutline(const Draw& draw) {
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::Not);
    const gfx_Pen pen = m_overlay->SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, {255, 255, 255}});
    const gfx_Brush brush = m_overlay->SelectBrush(gfx_Brush{gfx_BrushStyle::Null, {}, {}});
    draw();
    m_overlay->SelectBrush(brush);
    m_overlay->SelectPen(pen);
    m_overlay->SetROP2(rop);
}

void ui_Canvas::InvertFrame(const gfx_Rect& rect) {
    InvertOutline([&] { m_overlay->Rectangle(rect); });
}

void ui_Canvas::InvertEllipse(const gfx_Rect& bounds) {
    InvertOutline([&] { m_overlay->Ellipse(bounds); });
}

wxImage ui_Canvas::ToImage() const {
    return ui_DeviceImage(*m_overlay);
}

wxRect ui_Canvas::DrawText(const ui_Font& font, std::string_view text, const wxRect& rect,
                           unsigned flags, const wxColour& colour, const wxColour& background) {
    const ui_TextLayout layout = ui_LayOutText(font, text, rect, flags);
    // A measuring call ends here and draws nothing.
    if (flags & ui_kTextCalcRect)
        return layout.bounds;

    DrawWithDc([&](wxDC& dc) {
        dc.SetFont(font.GetWxFont());
        dc.SetTextForeground(colour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const int ascent = font.GetMetrics().ascent;
        for (const ui_TextLine& line : layout.lines) {
            // The background goes behind each line's own width, not the whole rectangle, and
            // before the text, which it would otherwise cover.
            if (background.IsOk()) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(background));
                dc.DrawRectangle(line.origin.x, line.origin.y, line.width, layout.lineHeight);
            }
            // The layout works on code page 1252, one byte a character, so its underline index can
            // cut the text directly; UTF-8 is made only for drawing.
            dc.DrawText(wxString::FromUTF8(os_Cp1252ToUtf8(line.text)), line.origin);
            if (line.underline >= 0) {
                const std::string_view drawn = line.text;
                // The underline runs between two measured beginnings of the line: for "Save as"
                // with underline 2, from the width of "Sa" to that of "Sav".
                const int left = font.GetTextExtent(drawn.substr(0, line.underline)).x;
                const int right = font.GetTextExtent(drawn.substr(0, line.underline + 1)).x;
                const int y = line.origin.y + ascent + 1;
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(colour));
                dc.DrawRectangle(line.origin.x + left, y, right - left, 1);
            }
        }
    });
    return layout.bounds;
}

void ui_Canvas::DrawTextAt(const ui_Font& font, std::string_view text, gfx_Point origin,
                           const wxColour& colour, const wxColour& background) {
    DrawWithDc([&](wxDC& dc) {
        dc.SetFont(font.GetWxFont());
        dc.SetTextForeground(colour);
        if (background.IsOk()) {
            dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc.SetTextBackground(background);
        } else {
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        }
        const wxString shown = wxString::FromUTF8(os_Cp1252ToUtf8(text));
        // The escapement is in tenths of a degree and wx takes degrees, counter-clockwise: 900
        // becomes 90.0.
        if (const int escapement = font.GetSpec().escapement; escapement != 0)
            dc.DrawRotatedText(shown, origin.x, origin.y, escapement / 10.0);
        else
            dc.DrawText(shown, origin.x, origin.y);
    });
}

void ui_Canvas::DrawImage(const wxImage& picture, gfx_Point at) {
    if (!picture.IsOk())
        return;
    const std::vector<std::uint8_t> rgba = ToRgba(picture);
    // Rows follow each other without padding, so the stride is 4 bytes times the width.
    m_image->DrawBitmap(at, gfx_PixelView{picture.GetWidth(), picture.GetHeight(),
                                          picture.GetWidth() * 4, rgba.data()});
}

template <typename Draw>
void ui_Canvas::DrawWithDc(const Draw& draw) {
    m_image->PaintWithCairo([&](void* cairoContext) {
        // The device hands over a native Cairo context, so the Cairo renderer is asked for by
        // name; the platform's default renderer may be another one.
        wxGraphicsContext* context =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cairoContext);
        if (!context)
            return;
        // Shapes and text without smoothing, as the device draws its own.
        context->SetAntialiasMode(wxANTIALIAS_NONE);
        // The dc takes ownership of the context and frees it at the end of this block, while the
        // device's Cairo context is still valid.
        wxGCDC dc(context);
        draw(dc);
    });
}

void ui_Canvas::Paint(wxDC& dc) const {
    dc.DrawBitmap(wxBitmap(ToImage()), 0, 0);
}
