// The artwork generator's drawing kit: the colours, the canvas a picture is drawn on, and the
// small pieces (pages, text lines, arrows, stars, picture frames) that many pictures share.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/floatcontext.h"
#include "platform/imaging/codec.h"

namespace art {

using Argb = gfx_Argb;

constexpr Argb kTransparent = 0x00000000;
constexpr Argb kBlack = 0xFF000000;
constexpr Argb kWhite = 0xFFFFFFFF;
constexpr Argb kGrey = 0xFF808080;
constexpr Argb kLightGrey = 0xFFC0C0C0;
constexpr Argb kDarkGrey = 0xFF404040;
constexpr Argb kBlue = 0xFF2050C0;
constexpr Argb kNavy = 0xFF102060;
constexpr Argb kRed = 0xFFC02020;
constexpr Argb kGreen = 0xFF209040;
constexpr Argb kYellow = 0xFFF0C020;
constexpr Argb kOrange = 0xFFE07010;
constexpr Argb kSky = 0xFF80B0E0;
constexpr Argb kPaper = 0xFFFFFFF0;

// How a picture's colours are shown: as drawn, muted (a toolbar's cold images) or greyed out
// (disabled images).
enum class Look { Normal, Cold, Disabled };

// Each channel of a and b mixed, t of the way from a to b.
Argb Blend(Argb a, Argb b, double t);

// A picture being drawn: a transparent cairo image with the drawing context on it, in pixel
// coordinates whose (0, 0) is the top left corner of the top left pixel.
class Canvas {
public:
    Canvas(int width, int height);

    int Width() const { return m_device->GetWidth(); }
    int Height() const { return m_device->GetHeight(); }
    void SetLook(Look look) { m_look = look; }
    void SetOrigin(double x, double y) { m_x = x, m_y = y; }

    void Fill(Argb color) { Rect(-m_x, -m_y, Width(), Height(), color); }
    void Rect(double x, double y, double w, double h, Argb color);
    void Frame(double x, double y, double w, double h, Argb color, double width = 1);
    void Ellipse(double cx, double cy, double rx, double ry, Argb color) {
        m_context->FillPath(Ink(color), EllipsePath(cx, cy, rx, ry));
    }
    void EllipseLine(double cx, double cy, double rx, double ry, Argb color, double width = 1) {
        m_context->DrawPath(Pen(color, width), EllipsePath(cx, cy, rx, ry));
    }
    void Polygon(std::vector<std::pair<double, double>> points, Argb color);
    void Lines(std::vector<std::pair<double, double>> points, Argb color, double width = 1,
               bool closed = false);
    void Line(double x0, double y0, double x1, double y1, Argb color, double width = 1) {
        Lines({{x0, y0}, {x1, y1}}, color, width);
    }
    // Text in the pixel font, each font pixel a square of the scale.
    void Text(double x, double y, const std::string& text, Argb color, double scale = 1);

    // Lays the picture on a ground of the colour, for pictures that a colour masks.
    void SetGround(Argb color) { m_ground = color; }

    imk_Bitmap Bitmap() const;

private:
    float P(double v, double origin) const { return float(v + origin - 0.5); }
    std::vector<gfx_PointF> Points(const std::vector<std::pair<double, double>>& points) const;
    gfx_PathF EllipsePath(double cx, double cy, double rx, double ry) const;
    gfx_PenF Pen(Argb color, double width) const;
    Argb Ink(Argb color) const;

    std::unique_ptr<gfx_CairoDevice> m_device;
    std::unique_ptr<gfx_FloatContext> m_context;
    Look m_look = Look::Normal;
    double m_x = 0, m_y = 0;
    std::optional<Argb> m_ground;
};

// A page with a folded corner.
void Page(Canvas& c, double x, double y, double w, double h);
// count lines of text, every other one shorter, two pixels apart.
void TextLines(Canvas& c, double x, double y, double w, int count, Argb color = kGrey);
void Arrow(Canvas& c, double x0, double y0, double x1, double y1, Argb color, double width = 2);
// A triangle of height 2 * size pointing right or left.
void Triangle(Canvas& c, double x, double y, double size, bool right, Argb color);
// A star of that many points; turn in radians.
void Star(Canvas& c, double cx, double cy, double outer, double inner, int points, Argb color,
          double turn = 0);
// A framed landscape: the picture of a picture.
void PictureFrame(Canvas& c, double x, double y, double w, double h);

} // namespace art
