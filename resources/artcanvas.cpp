/*
 * Draws small pictures from simple shapes on a Cairo image and hands the result out as an RGBA
 * bitmap. Shape positions pass through P with the canvas offsets m_x and m_y, and colours pass
 * through Ink, which adapts them to the current look, so callers state plain coordinates and
 * colours. The free functions at the end build composite motifs purely from Canvas calls. Later
 * shapes cover earlier ones, so the order of calls decides what is visible.
 */
#include "resources/artcanvas.h"

#include "resources/pixelfont.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace art {

// Interpolates all four channels, alpha included: t = 0 gives a, t = 1 gives b, and 100 towards
// 200 at 0.6 gives 160. Keep t within 0 to 1, since a result outside 0 to 255 would spill into
// neighbouring channels.
Argb Blend(Argb a, Argb b, double t) {
    auto channel = [&](int shift) {
        const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
        return Argb(std::lround(va + (vb - va) * t)) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// The context is created from the device, so m_device must be declared before m_context.
Canvas::Canvas(int width, int height)
    : m_device(gfx_CairoDevice::CreateImage(width, height)),
      m_context(gfx_FloatContext::Create(*m_device)) {
    // Source copy makes the transparent fill replace the pixels; with source over it would change
    // nothing. The rectangle reaches past each edge so border pixels are fully covered.
    m_context->SetCompositing(gfx_Compositing::SourceCopy);
    gfx_PathF all;
    all.AddRectangle({-1, -1, float(width + 2), float(height + 2)});
    m_context->FillPath(kTransparent, all);
    m_context->SetCompositing(gfx_Compositing::SourceOver);
}

// Only the position is shifted by the offsets; width and height are used as given.
void Canvas::Rect(double x, double y, double w, double h, Argb color) {
    gfx_PathF path;
    path.AddRectangle({P(x, m_x), P(y, m_y), float(w), float(h)});
    m_context->FillPath(Ink(color), path);
}

// The border lies wholly inside the w by h box. The strips overlap at the corners, so a
// translucent colour comes out denser there.
void Canvas::Frame(double x, double y, double w, double h, Argb color, double width) {
    Rect(x, y, w, width, color);
    Rect(x, y + h - width, w, width, color);
    Rect(x, y, width, h, color);
    Rect(x + w - width, y, width, h, color);
}

void Canvas::Polygon(std::vector<std::pair<double, double>> points, Argb color) {
    gfx_PathF path;
    const auto pts = Points(points);
    path.AddPolygon(pts);
    m_context->FillPath(Ink(color), path);
}

void Canvas::Lines(std::vector<std::pair<double, double>> points, Argb color, double width,
                   bool closed) {
    gfx_PathF path;
    const auto pts = Points(points);
    if (closed)
        path.AddPolygon(pts);
    else
        path.AddLines(pts);
    m_context->DrawPath(Pen(color, width), path);
}

void Canvas::Text(double x, double y, const std::string& text, Argb color, double scale) {
    for (const char c : text) {
        const auto rows = QN_PixelGlyph(c);
        // Bit 0x10 is the leftmost column, so a row of 0x18 sets columns 0 and 1. Each set bit
        // becomes a square of side scale.
        for (int row = 0; row < QN_kPixelGlyphHeight; ++row)
            for (int col = 0; col < QN_kPixelGlyphWidth; ++col)
                if (rows[row] & (0x10 >> col))
                    Rect(x + col * scale, y + row * scale, scale, scale, color);
        // Every character advances by the glyph width plus one blank column; there is no line
        // breaking.
        x += (QN_kPixelGlyphWidth + 1) * scale;
    }
}

imk_Bitmap Canvas::Bitmap() const {
    // Pending drawing must reach the image before its pixels are read.
    m_context->Flush();
    const auto rgba = m_device->ReadRgba();
    imk_Bitmap bitmap(Width(), Height());
    std::copy(rgba.begin(), rgba.end(), bitmap.Pixels().begin());
    // With a ground colour set, the picture is flattened onto it and becomes opaque; the ground's
    // own alpha is ignored. Adding 127 rounds to nearest: 200 at alpha 128 over 100 gives 38427 /
    // 255 = 150.
    if (m_ground) {
        auto pixels = bitmap.Pixels();
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            const int alpha = pixels[i + 3];
            for (int k = 0; k < 3; ++k) {
                const int ground = (*m_ground >> (16 - 8 * k)) & 0xFF;
                pixels[i + k] =
                    std::uint8_t((pixels[i + k] * alpha + ground * (255 - alpha) + 127) / 255);
            }
            pixels[i + 3] = 255;
        }
    }
    return bitmap;
}

std::vector<gfx_PointF> Canvas::Points(const std::vector<std::pair<double, double>>& points) const {
    std::vector<gfx_PointF> out;
    for (const auto& [x, y] : points)
        out.push_back({P(x, m_x), P(y, m_y)});
    return out;
}

// Thirteen points make one start and three per quarter, beginning at the right and returning
// there. A radius of 10 puts the control points about 5.52 from the axis.
gfx_PathF Canvas::EllipsePath(double cx, double cy, double rx, double ry) const {
    // Four cubics; k places the control points of a quarter circle.
    constexpr double k = 0.5522847498;
    const float x = P(cx, m_x), y = P(cy, m_y), a = float(rx), b = float(ry);
    const float ka = float(k * rx), kb = float(k * ry);
    gfx_PathF path;
    path.AddBeziers(std::vector<gfx_PointF>{{x + a, y},
                                            {x + a, y + kb},
                                            {x + ka, y + b},
                                            {x, y + b},
                                            {x - ka, y + b},
                                            {x - a, y + kb},
                                            {x - a, y},
                                            {x - a, y - kb},
                                            {x - ka, y - b},
                                            {x, y - b},
                                            {x + ka, y - b},
                                            {x + a, y - kb},
                                            {x + a, y}});
    path.CloseFigure();
    return path;
}

gfx_PenF Canvas::Pen(Argb color, double width) const {
    gfx_PenF pen;
    pen.color = Ink(color);
    pen.width = float(width);
    pen.join = gfx_LineJoin::Round;
    return pen;
}

Argb Canvas::Ink(Argb color) const {
    const Argb alpha = color & 0xFF000000;
    // The weights add up to 100, so grey stays within 0 to 255.
    const int grey =
        (((color >> 16) & 0xFF) * 30 + ((color >> 8) & 0xFF) * 59 + (color & 0xFF) * 11) / 100;
    switch (m_look) {
    case Look::Normal:
        return color;
    case Look::Cold:
        // Multiplying by 0x010101 copies grey into red, green and blue. Pure red has grey 76 and
        // turns into 148, 46, 46; alpha is unchanged because both sides share it.
        return Blend(color, alpha | Argb(grey) * 0x010101, 0.6);
    case Look::Disabled: {
        // Lifts everything into a pale range: black becomes 128, and white would reach 255 but is
        // capped at 230.
        const Argb light = Argb(std::min(230, 128 + grey / 2));
        return alpha | light * 0x010101;
    }
    }
    return color;
}

// A sheet with its top right corner cut by 4 units and a fold drawn there. The half-unit offsets
// centre the one-unit outline within pixel rows and columns.
void Page(Canvas& c, double x, double y, double w, double h) {
    c.Polygon({{x, y}, {x + w - 4, y}, {x + w, y + 4}, {x + w, y + h}, {x, y + h}}, kPaper);
    c.Lines({{x + 0.5, y + 0.5},
             {x + w - 4, y + 0.5},
             {x + w - 0.5, y + 4},
             {x + w - 0.5, y + h - 0.5},
             {x + 0.5, y + h - 0.5}},
            kDarkGrey, 1, true);
    c.Lines({{x + w - 4, y + 0.5}, {x + w - 4, y + 4}, {x + w - 0.5, y + 4}}, kDarkGrey);
}

// Bars sit 2 units apart and every second one is 2 shorter, so a width of 10 gives 10, 8, 10.
void TextLines(Canvas& c, double x, double y, double w, int count, Argb color) {
    for (int i = 0; i < count; ++i)
        c.Rect(x, y + 2 * i, w - (i % 2) * 2, 1, color);
}

// The shaft stops 2 units short so it does not show past the tip. From (0,0) to (10,0) it ends at
// 8, with the head's rear corners near (6.7, ±2.26).
void Arrow(Canvas& c, double x0, double y0, double x1, double y1, Argb color, double width) {
    const double angle = std::atan2(y1 - y0, x1 - x0), head = 4;
    c.Line(x0, y0, x1 - std::cos(angle) * 2, y1 - std::sin(angle) * 2, color, width);
    c.Polygon({{x1, y1},
               {x1 - head * std::cos(angle - 0.6), y1 - head * std::sin(angle - 0.6)},
               {x1 - head * std::cos(angle + 0.6), y1 - head * std::sin(angle + 0.6)}},
              color);
}

// x and y mark the top left of a box that is size wide and twice as high; the tip sits halfway
// down, on the side chosen by right.
void Triangle(Canvas& c, double x, double y, double size, bool right, Argb color) {
    if (right)
        c.Polygon({{x, y}, {x + size, y + size}, {x, y + 2 * size}}, color);
    else
        c.Polygon({{x + size, y}, {x, y + size}, {x + size, y + 2 * size}}, color);
}

// Alternates outer and inner radii, starting with an outer tip at the top when turn is 0. Five
// points give ten vertices 36 degrees apart; turn is in radians.
void Star(Canvas& c, double cx, double cy, double outer, double inner, int points, Argb color,
          double turn) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = turn - std::numbers::pi / 2 + i * std::numbers::pi / points;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    c.Polygon(pts, color);
}

void PictureFrame(Canvas& c, double x, double y, double w, double h) {
    c.Rect(x, y, w, h, kSky);
    c.Frame(x, y, w, h, kDarkGrey);
    // The hills start and end one unit inside the box, leaving the frame drawn before them
    // visible.
    c.Polygon({{x + 1, y + h - 1},
               {x + w * 0.4, y + h * 0.45},
               {x + w * 0.65, y + h * 0.75},
               {x + w * 0.8, y + h * 0.6},
               {x + w - 1, y + h - 1}},
              kGreen);
    c.Ellipse(x + w * 0.75, y + h * 0.3, 1.6, 1.6, kYellow);
}

} // namespace art
