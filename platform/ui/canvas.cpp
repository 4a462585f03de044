#include "platform/ui/canvas.h"

#include "platform/gfx/pixelcopy.h"
#include "platform/os/codepage.h"
#include "platform/ui/font.h"
#include "platform/ui/textlayout.h"

#include <algorithm>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace {

wxImage ToWxImage(const gfx_CairoDevice& device) {
    const int width = device.GetWidth();
    const int height = device.GetHeight();
    const std::vector<std::uint8_t> rgba = device.ReadRgba();
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < width * height; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
    }
    return image;
}

} // namespace

bool ui_PolygonContains(std::span<const gfx_Point> polygon, gfx_Point point) {
    if (polygon.size() < 3)
        return false;
    int winding = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const gfx_Point a = polygon[i];
        const gfx_Point b = polygon[(i + 1) % polygon.size()];
        // Twice the signed area of (a, b, point): which side of the edge the point lies on.
        const std::int64_t side =
            std::int64_t(b.x - a.x) * (point.y - a.y) - std::int64_t(point.x - a.x) * (b.y - a.y);
        if (side == 0 && std::min(a.x, b.x) <= point.x && point.x <= std::max(a.x, b.x) &&
            std::min(a.y, b.y) <= point.y && point.y <= std::max(a.y, b.y))
            return true; // on the edge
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
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::NotXorPen);
    const gfx_Pen previous = m_overlay->SelectPen(gfx_Pen{gfx_PenStyle::Solid, 1, pen});
    const gfx_Point position = m_overlay->MoveTo(from);
    m_overlay->LineTo(to);
    m_overlay->MoveTo(position);
    m_overlay->SelectPen(previous);
    m_overlay->SetROP2(rop);
}

void ui_Canvas::InvertRect(const gfx_Rect& rect) {
    const gfx_Rop2 rop = m_overlay->SetROP2(gfx_Rop2::Not);
    const gfx_Pen pen = m_overlay->SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
    m_overlay->Rectangle(rect);
    m_overlay->SelectPen(pen);
    m_overlay->SetROP2(rop);
}

wxImage ui_Canvas::ToImage() const {
    return ToWxImage(*m_overlay);
}

wxRect ui_Canvas::DrawText(const ui_Font& font, std::string_view text, const wxRect& rect,
                           unsigned flags, const wxColour& colour, const wxColour& background) {
    const ui_TextLayout layout = ui_LayOutText(font, text, rect, flags);
    if (flags & ui_kTextCalcRect)
        return layout.bounds;

    wxBitmap bitmap(ToWxImage(*m_image));
    {
        wxMemoryDC dc(bitmap);
        dc.SetFont(font.GetWxFont());
        dc.SetTextForeground(colour);
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        const int ascent = font.GetMetrics().ascent;
        for (const ui_TextLine& line : layout.lines) {
            if (background.IsOk()) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(background));
                dc.DrawRectangle(line.origin.x, line.origin.y, line.width, layout.lineHeight);
            }
            dc.DrawText(wxString::FromUTF8(os_Cp1252ToUtf8(line.text)), line.origin);
            if (line.underline >= 0) {
                const std::string_view drawn = line.text;
                const int left = font.GetTextExtent(drawn.substr(0, line.underline)).x;
                const int right = font.GetTextExtent(drawn.substr(0, line.underline + 1)).x;
                const int y = line.origin.y + ascent + 1;
                dc.SetPen(wxPen(colour, 1));
                dc.DrawLine(line.origin.x + left, y, line.origin.x + right, y);
            }
        }
    }
    const wxImage drawn = bitmap.ConvertToImage();
    const int width = drawn.GetWidth();
    const int height = drawn.GetHeight();
    std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 255);
    const unsigned char* rgb = drawn.GetData();
    for (int i = 0; i < width * height; ++i) {
        rgba[4 * i] = rgb[3 * i];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
    }
    m_image->DrawBitmap(gfx_Point{0, 0}, gfx_PixelView{width, height, width * 4, rgba.data()});
    return layout.bounds;
}

void ui_Canvas::Paint(wxDC& dc) const {
    dc.DrawBitmap(wxBitmap(ToImage()), 0, 0);
}
