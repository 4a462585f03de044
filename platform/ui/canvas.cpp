#include "platform/ui/canvas.h"

#include "platform/gfx/pixelcopy.h"

#include <algorithm>
#include <cstdint>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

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
    const int width = m_overlay->GetWidth();
    const int height = m_overlay->GetHeight();
    const std::vector<std::uint8_t> rgba = m_overlay->ReadRgba();
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (int i = 0; i < width * height; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
    }
    return image;
}

void ui_Canvas::Paint(wxDC& dc) const {
    dc.DrawBitmap(wxBitmap(ToImage()), 0, 0);
}
