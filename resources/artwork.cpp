// qnres-art: draws the pictures of the resource modules and writes them as a C++ source that
// adds them, as PNG bytes, to a module. Run by the build:
//
//     qnres-art library|program|fontchooser OUTPUT.cpp
//
// "library" writes QN_AddLibraryPictures (the bitmaps, icons, cursors and the busy cursor of
// qnres), "program" QN_AddProgramPictures (the program's own icons 91 and 92), "fontchooser"
// QN_AddFontChooserPictures (the font group picker's check pictures). All pictures are
// drawn here with the anti-aliased drawing context; sizes, depths and hot spots are the ones the
// program relies on.
#include "resources/pixelfont.h"

#include "platform/gfx/cairodevice.h"
#include "platform/gfx/floatcontext.h"
#include "platform/imaging/codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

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

Argb Blend(Argb a, Argb b, double t) {
    auto channel = [&](int shift) {
        const double va = (a >> shift) & 0xFF, vb = (b >> shift) & 0xFF;
        return Argb(std::lround(va + (vb - va) * t)) << shift;
    };
    return channel(24) | channel(16) | channel(8) | channel(0);
}

// A picture being drawn: a transparent cairo image with the drawing context on it, in pixel
// coordinates whose (0, 0) is the top left corner of the top left pixel.
class Canvas {
public:
    Canvas(int width, int height)
        : m_device(gfx_CairoDevice::CreateImage(width, height)),
          m_context(gfx_FloatContext::Create(*m_device)) {
        m_context->SetCompositing(gfx_Compositing::SourceCopy);
        gfx_PathF all;
        all.AddRectangle({-1, -1, float(width + 2), float(height + 2)});
        m_context->FillPath(kTransparent, all);
        m_context->SetCompositing(gfx_Compositing::SourceOver);
    }

    int Width() const { return m_device->GetWidth(); }
    int Height() const { return m_device->GetHeight(); }
    void SetLook(Look look) { m_look = look; }
    void SetOrigin(double x, double y) { m_x = x, m_y = y; }

    void Fill(Argb color) { Rect(-m_x, -m_y, Width(), Height(), color); }
    void Rect(double x, double y, double w, double h, Argb color) {
        gfx_PathF path;
        path.AddRectangle({P(x, m_x), P(y, m_y), float(w), float(h)});
        m_context->FillPath(Ink(color), path);
    }
    void Frame(double x, double y, double w, double h, Argb color, double width = 1) {
        Rect(x, y, w, width, color);
        Rect(x, y + h - width, w, width, color);
        Rect(x, y, width, h, color);
        Rect(x + w - width, y, width, h, color);
    }
    void Ellipse(double cx, double cy, double rx, double ry, Argb color) {
        m_context->FillPath(Ink(color), EllipsePath(cx, cy, rx, ry));
    }
    void EllipseLine(double cx, double cy, double rx, double ry, Argb color, double width = 1) {
        m_context->DrawPath(Pen(color, width), EllipsePath(cx, cy, rx, ry));
    }
    void Polygon(std::vector<std::pair<double, double>> points, Argb color) {
        gfx_PathF path;
        const auto pts = Points(points);
        path.AddPolygon(pts);
        m_context->FillPath(Ink(color), path);
    }
    void Lines(std::vector<std::pair<double, double>> points, Argb color, double width = 1,
               bool closed = false) {
        gfx_PathF path;
        const auto pts = Points(points);
        if (closed)
            path.AddPolygon(pts);
        else
            path.AddLines(pts);
        m_context->DrawPath(Pen(color, width), path);
    }
    void Line(double x0, double y0, double x1, double y1, Argb color, double width = 1) {
        Lines({{x0, y0}, {x1, y1}}, color, width);
    }
    // Text in the pixel font, each font pixel a square of the scale.
    void Text(double x, double y, const std::string& text, Argb color, double scale = 1) {
        for (const char c : text) {
            const auto rows = QN_PixelGlyph(c);
            for (int row = 0; row < QN_kPixelGlyphHeight; ++row)
                for (int col = 0; col < QN_kPixelGlyphWidth; ++col)
                    if (rows[row] & (0x10 >> col))
                        Rect(x + col * scale, y + row * scale, scale, scale, color);
            x += (QN_kPixelGlyphWidth + 1) * scale;
        }
    }

    // Lays the picture on a ground of the colour, for pictures that a colour masks.
    void SetGround(Argb color) { m_ground = color; }

    imk_Bitmap Bitmap() const {
        m_context->Flush();
        const auto rgba = m_device->ReadRgba();
        imk_Bitmap bitmap(Width(), Height());
        std::copy(rgba.begin(), rgba.end(), bitmap.Pixels().begin());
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

private:
    float P(double v, double origin) const { return float(v + origin - 0.5); }
    std::vector<gfx_PointF> Points(const std::vector<std::pair<double, double>>& points) const {
        std::vector<gfx_PointF> out;
        for (const auto& [x, y] : points)
            out.push_back({P(x, m_x), P(y, m_y)});
        return out;
    }
    gfx_PathF EllipsePath(double cx, double cy, double rx, double ry) const {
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
    gfx_PenF Pen(Argb color, double width) const {
        gfx_PenF pen;
        pen.color = Ink(color);
        pen.width = float(width);
        pen.join = gfx_LineJoin::Round;
        return pen;
    }
    Argb Ink(Argb color) const {
        const Argb alpha = color & 0xFF000000;
        const int grey =
            (((color >> 16) & 0xFF) * 30 + ((color >> 8) & 0xFF) * 59 + (color & 0xFF) * 11) / 100;
        switch (m_look) {
        case Look::Normal:
            return color;
        case Look::Cold:
            return Blend(color, alpha | Argb(grey) * 0x010101, 0.6);
        case Look::Disabled: {
            const Argb light = Argb(std::min(230, 128 + grey / 2));
            return alpha | light * 0x010101;
        }
        }
        return color;
    }

    std::unique_ptr<gfx_CairoDevice> m_device;
    std::unique_ptr<gfx_FloatContext> m_context;
    Look m_look = Look::Normal;
    double m_x = 0, m_y = 0;
    std::optional<Argb> m_ground;
};

// ---- the pictures of commands, each in a 16 x 16 cell ----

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

void TextLines(Canvas& c, double x, double y, double w, int count, Argb color = kGrey) {
    for (int i = 0; i < count; ++i)
        c.Rect(x, y + 2 * i, w - (i % 2) * 2, 1, color);
}

void Arrow(Canvas& c, double x0, double y0, double x1, double y1, Argb color, double width = 2) {
    const double angle = std::atan2(y1 - y0, x1 - x0), head = 4;
    c.Line(x0, y0, x1 - std::cos(angle) * 2, y1 - std::sin(angle) * 2, color, width);
    c.Polygon({{x1, y1},
               {x1 - head * std::cos(angle - 0.6), y1 - head * std::sin(angle - 0.6)},
               {x1 - head * std::cos(angle + 0.6), y1 - head * std::sin(angle + 0.6)}},
              color);
}

void Triangle(Canvas& c, double x, double y, double size, bool right, Argb color) {
    if (right)
        c.Polygon({{x, y}, {x + size, y + size}, {x, y + 2 * size}}, color);
    else
        c.Polygon({{x + size, y}, {x, y + size}, {x + size, y + 2 * size}}, color);
}

void Star(Canvas& c, double cx, double cy, double outer, double inner, int points, Argb color,
          double turn = 0) {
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
    c.Polygon({{x + 1, y + h - 1},
               {x + w * 0.4, y + h * 0.45},
               {x + w * 0.65, y + h * 0.75},
               {x + w * 0.8, y + h * 0.6},
               {x + w - 1, y + h - 1}},
              kGreen);
    c.Ellipse(x + w * 0.75, y + h * 0.3, 1.6, 1.6, kYellow);
}

void AlignLines(Canvas& c, int mode) {
    const int widths[] = {12, 8, 12, 6, 12};
    for (int i = 0; i < 5; ++i) {
        int w = mode >= 3 ? 12 : widths[i];
        if (mode == 3 && i == 4)
            w = 7;
        const double x = mode == 1 ? 2 + (12 - w) / 2.0 : mode == 2 ? 14 - w : 2;
        if (mode == 4 && i == 4) {
            for (int k = 0; k < 4; ++k)
                c.Rect(2 + k * 3.5, 3 + i * 2.5, 1.5, 1, kBlack);
        } else {
            c.Rect(x, 3 + i * 2.5, w, 1, kBlack);
        }
    }
}

// The picture of one toolbar command.
void DrawCommand(Canvas& c, std::uint32_t command) {
    switch (command) {
    case 57600:
        Page(c, 3, 1, 10, 14);
        break;
    case 57601:
        c.Polygon({{1, 4}, {6, 4}, {7, 5}, {14, 5}, {14, 14}, {1, 14}}, 0xFFC09020);
        c.Polygon({{3, 8}, {16, 8}, {14, 14}, {1, 14}}, kYellow);
        break;
    case 57603:
        c.Rect(2, 2, 12, 12, kBlue);
        c.Rect(4, 2, 8, 5, kWhite);
        c.Rect(5, 10, 6, 4, kLightGrey);
        c.Rect(9, 11, 1, 2, kNavy);
        break;
    case 57607:
        Page(c, 4, 1, 8, 6);
        c.Rect(1, 7, 14, 6, kLightGrey);
        c.Frame(1, 7, 14, 6, kDarkGrey);
        c.Rect(4, 11, 8, 4, kPaper);
        c.Rect(12, 8, 2, 1, kGreen);
        break;
    case 5829:
        c.Rect(1, 4, 14, 9, kPaper);
        c.Frame(1, 4, 14, 9, kDarkGrey);
        c.Lines({{1.5, 4.5}, {8, 9}, {14.5, 4.5}}, kDarkGrey);
        break;
    case 57635:
        c.EllipseLine(4.5, 12, 2.5, 2.5, kRed, 1.5);
        c.EllipseLine(11.5, 12, 2.5, 2.5, kRed, 1.5);
        c.Line(5.5, 10, 11, 1, kDarkGrey, 1.5);
        c.Line(10.5, 10, 5, 1, kDarkGrey, 1.5);
        break;
    case 57634:
        Page(c, 1, 1, 9, 11);
        Page(c, 6, 4, 9, 11);
        TextLines(c, 8, 8, 5, 3);
        break;
    case 57637:
        c.Rect(2, 2, 10, 13, 0xFFB08040);
        c.Rect(5, 1, 4, 3, kGrey);
        Page(c, 7, 6, 8, 9);
        break;
    case 57643:
    case 57644: {
        const bool redo = command == 57644;
        const auto X = [redo](double x) { return redo ? 16 - x : x; };
        c.Lines({{X(13), 13}, {X(13), 8}, {X(11), 5.5}, {X(8), 5}, {X(5), 5}}, kBlue, 2);
        c.Polygon({{X(1), 5}, {X(6), 1}, {X(6), 9}}, kBlue);
        break;
    }
    case 5797:
        c.Ellipse(8, 8, 6.5, 6.5, kSky);
        c.EllipseLine(8, 8, 6.5, 6.5, kNavy);
        c.EllipseLine(8, 8, 3, 6.5, kNavy);
        c.Line(1.5, 8, 14.5, 8, kNavy);
        c.Polygon({{4, 4}, {7, 3}, {8, 6}, {5, 8}}, kGreen);
        c.Polygon({{9, 9}, {12, 9}, {11, 13}}, kGreen);
        break;
    case 57670:
        c.Ellipse(8, 8, 7, 7, kBlue);
        c.Text(3, 1, "?", kWhite, 2);
        break;
    case 5800:
        Page(c, 2, 1, 12, 14);
        TextLines(c, 4, 5, 8, 5, kBlack);
        break;
    case 5801:
        c.Text(3, 1, "A", kNavy, 2);
        break;
    case 5827:
        for (const double x : {3.0, 9.0}) {
            c.Ellipse(x + 1, 6, 2.5, 2.5, kNavy);
            c.Polygon({{x + 3.4, 6}, {x + 1, 12}, {x - 0.5, 11.5}, {x + 1, 7}}, kNavy);
        }
        break;
    case 5828:
        c.Rect(1, 3, 14, 10, kPaper);
        c.Frame(1, 3, 14, 10, kDarkGrey);
        c.Lines({{6, 5}, {3, 8}, {6, 11}}, kRed, 1.5);
        c.Lines({{10, 5}, {13, 8}, {10, 11}}, kRed, 1.5);
        break;
    case 5798:
        PictureFrame(c, 1, 2, 14, 12);
        break;
    case 5794:
        c.Polygon({{1, 6}, {5, 6}, {6, 7}, {12, 7}, {12, 15}, {1, 15}}, kYellow);
        PictureFrame(c, 6, 1, 9, 8);
        break;
    case 5961:
        c.Rect(1, 3, 14, 11, kWhite);
        c.Frame(1, 3, 14, 11, kDarkGrey);
        PictureFrame(c, 3, 5, 10, 7);
        break;
    case 5795:
        c.Rect(1, 5, 14, 9, kDarkGrey);
        c.Rect(4, 3, 5, 3, kDarkGrey);
        c.Ellipse(8, 9.5, 3.5, 3.5, kLightGrey);
        c.Ellipse(8, 9.5, 2, 2, kNavy);
        c.Rect(12, 6, 2, 1, kOrange);
        break;
    case 5802:
        c.Line(2, 14, 14, 2, kBlack, 1.5);
        break;
    case 5803:
        c.Rect(2, 4, 12, 9, kSky);
        c.Frame(2, 4, 12, 9, kNavy);
        break;
    case 5804:
        c.Ellipse(8, 8, 6.5, 5, kSky);
        c.EllipseLine(8, 8, 6.5, 5, kNavy);
        break;
    case 5799:
        Star(c, 8, 8.5, 7.5, 3, 5, kOrange);
        break;
    case 5783:
        c.Rect(3, 3, 2, 10, kNavy);
        Triangle(c, 6, 3, 5, false, kNavy);
        break;
    case 5784:
        Triangle(c, 5, 3, 5, false, kNavy);
        break;
    case 5787:
        Page(c, 1, 1, 10, 13);
        Arrow(c, 6, 11, 15, 11, kGreen);
        break;
    case 5786:
        Triangle(c, 6, 3, 5, true, kNavy);
        break;
    case 5785:
        Triangle(c, 5, 3, 5, true, kNavy);
        c.Rect(11, 3, 2, 10, kNavy);
        break;
    case 5791:
        Page(c, 1, 1, 10, 13);
        c.Rect(9, 11, 7, 2, kGreen);
        c.Rect(11.5, 8.5, 2, 7, kGreen);
        break;
    case 5792:
        Page(c, 1, 1, 10, 13);
        c.Line(9, 9, 15, 15, kRed, 2);
        c.Line(15, 9, 9, 15, kRed, 2);
        break;
    case 5793:
        c.Ellipse(6.5, 6.5, 4.5, 4.5, kSky);
        c.EllipseLine(6.5, 6.5, 4.5, 4.5, kDarkGrey, 1.5);
        c.Line(10, 10, 14.5, 14.5, kDarkGrey, 2.5);
        break;
    case 5815:
        c.Text(1, 1, "F", kNavy, 2);
        c.Text(10, 8, "A", kRed, 1);
        break;
    case 5816:
        c.Text(0, 7, "A", kNavy, 1);
        c.Text(6, 1, "A", kNavy, 2);
        break;
    case 5817:
        c.Text(2, 1, "B", kBlack, 2);
        c.Text(3, 1, "B", kBlack, 2);
        break;
    case 5818:
        c.Polygon({{7, 1},
                   {13, 1},
                   {12.5, 3},
                   {11, 3},
                   {8.5, 13},
                   {10, 13},
                   {9.5, 15},
                   {3.5, 15},
                   {4, 13},
                   {5.5, 13},
                   {8, 3},
                   {6.5, 3}},
                  kBlack);
        break;
    case 5819:
        c.Text(3, 0, "U", kBlack, 2);
        c.Rect(2, 15, 12, 1, kBlack);
        break;
    case 5820:
        AlignLines(c, 0);
        break;
    case 5821:
        AlignLines(c, 1);
        break;
    case 5822:
        AlignLines(c, 2);
        break;
    case 5823:
        AlignLines(c, 3);
        break;
    case 5824:
        AlignLines(c, 4);
        break;
    case 5825:
        TextLines(c, 1, 3, 12, 1, kBlack);
        c.Lines({{1, 8}, {12, 8}, {14, 9.5}, {12, 11}, {9, 11}}, kBlack, 1.2);
        c.Polygon({{9, 9}, {9, 13}, {6.5, 11}}, kBlack);
        TextLines(c, 1, 14, 6, 1, kBlack);
        break;
    case 5891:
        c.Text(5, 2, "A", kLightGrey, 2);
        c.Text(3, 0, "A", kRed, 2);
        break;
    case 5892:
        Star(c, 8, 8, 7.5, 2, 4, kYellow);
        Star(c, 8, 8, 4, 1.5, 4, kOrange, std::numbers::pi / 4);
        break;
    case 5893:
        c.Ellipse(6, 6, 4, 4, 0xC0FF2020);
        c.Ellipse(10, 6, 4, 4, 0xC020C020);
        c.Ellipse(8, 10, 4, 4, 0xC02040FF);
        break;
    case 5894:
        c.Polygon({{1, 12}, {4, 4}, {8, 8}, {12, 2}, {15, 12}}, kSky);
        c.Lines({{1, 12}, {4, 4}, {8, 8}, {12, 2}, {15, 12}}, kNavy, 1, true);
        break;
    case 5971:
        PictureFrame(c, 1, 3, 11, 10);
        c.Line(7, 14, 14.5, 6.5, kOrange, 2.5);
        c.Polygon({{6, 15}, {6.5, 12.5}, {8.5, 14.5}}, kBlack);
        break;
    default:
        c.Text(5, 4, "?", kRed);
        break;
    }
}

// ---- the catalogue ----

struct Image {
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint8_t> png;
    int hotX = 0, hotY = 0, delay = 0;
};

using Draw = std::function<void(Canvas&)>;

Image Make(int width, int height, int depth, const Draw& draw, int hotX = 0, int hotY = 0) {
    Canvas canvas(width, height);
    draw(canvas);
    Image image{width, height, depth, {}, hotX, hotY, 0};
    const imk_Bitmap bitmap = canvas.Bitmap();
    imk_EncodeOptions options;
    options.bitsPerPixel = bitmap.HasAlpha() ? 32 : 24;
    image.png = imk_Encode(bitmap, options);
    return image;
}

// A landscape for the large pictures: sky, sun, hills and a quill.
void Landscape(Canvas& c, Argb skyTop, Argb skyBottom, Argb hill) {
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y)
        c.Rect(0, y, w, 1, Blend(skyTop, skyBottom, double(y) / h));
    c.Ellipse(w * 0.78, h * 0.25, h * 0.09, h * 0.09, kYellow);
    c.Polygon({{0, h * 0.7},
               {w * 0.25, h * 0.5},
               {w * 0.55, h * 0.72},
               {w * 0.8, h * 0.55},
               {double(w), h * 0.68},
               {double(w), double(h)},
               {0, double(h)}},
              hill);
    c.Polygon({{0, h * 0.85},
               {w * 0.4, h * 0.75},
               {double(w), h * 0.9},
               {double(w), double(h)},
               {0, double(h)}},
              Blend(hill, kBlack, 0.3));
    // The quill: a feather drawn from its tip.
    const double x = w * 0.35, y = h * 0.2, s = h * 0.5;
    c.Polygon(
        {{x, y + s}, {x + s * 0.25, y + s * 0.2}, {x + s * 0.45, y}, {x + s * 0.3, y + s * 0.45}},
        kWhite);
    c.Line(x, y + s, x + s * 0.4, y + s * 0.1, kDarkGrey, std::max(1.0, s / 80));
}

std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// One of the 36 shapes of the shapes popup, centred in a box of the size.
void DrawShape(Canvas& c, int number, double x, double y, double size, Argb fill, Argb line) {
    const double cx = x + size / 2, cy = y + size / 2, r = size / 2;
    auto regular = [&](int n, double radius, double turn) {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < n; ++i) {
            const double a = turn - std::numbers::pi / 2 + 2 * i * std::numbers::pi / n;
            pts.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
        }
        return pts;
    };
    auto shape = [&](std::vector<std::pair<double, double>> pts, bool filled) {
        if (filled)
            c.Polygon(pts, fill);
        c.Lines(pts, line, 1, true);
    };
    switch (number) {
    case 1:
        c.Rect(x, y + 2, size, size - 4, fill);
        c.Frame(x, y + 2, size, size - 4, line);
        break;
    case 2:
        c.Frame(x, y + 2, size, size - 4, line);
        break;
    case 3:
        c.Ellipse(cx, cy, r, r * 0.8, fill);
        c.EllipseLine(cx, cy, r, r * 0.8, line);
        break;
    case 4:
        c.EllipseLine(cx, cy, r, r * 0.8, line);
        break;
    case 5:
        shape({{cx, y}, {x + size, y + size}, {x, y + size}}, true);
        break;
    case 6:
        shape({{cx, y}, {x + size, y + size}, {x, y + size}}, false);
        break;
    default: {
        // Shapes 7 to 36: regular polygons, stars, arrows and other figures, filled.
        const int k = number - 7;
        switch (k % 10) {
        case 0:
            shape(regular(5 + k / 10, r, 0), true);
            break;
        case 1: {
            std::vector<std::pair<double, double>> pts;
            const int n = 4 + k / 10;
            for (int i = 0; i < 2 * n; ++i) {
                const double rr = i % 2 ? r * 0.45 : r;
                const double a = -std::numbers::pi / 2 + i * std::numbers::pi / n;
                pts.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
            }
            shape(pts, true);
            break;
        }
        case 2: {
            // An arrow pointing right, down or left.
            std::vector<std::pair<double, double>> pts = {
                {x, cy - r * 0.35}, {cx, cy - r * 0.35}, {cx, y},           {x + size, cy},
                {cx, y + size},     {cx, cy + r * 0.35}, {x, cy + r * 0.35}};
            const int turns = k / 10;
            for (auto& [px, py] : pts)
                for (int t = 0; t < turns; ++t)
                    std::tie(px, py) = std::pair{cx - (py - cy), cy + (px - cx)};
            shape(pts, true);
            break;
        }
        case 3:
            shape({{cx, y}, {x + size, cy}, {cx, y + size}, {x, cy}}, true);
            break;
        case 4: {
            const double a = r * (0.3 + 0.1 * (k / 10));
            shape({{cx - a, y},
                   {cx + a, y},
                   {cx + a, cy - a},
                   {x + size, cy - a},
                   {x + size, cy + a},
                   {cx + a, cy + a},
                   {cx + a, y + size},
                   {cx - a, y + size},
                   {cx - a, cy + a},
                   {x, cy + a},
                   {x, cy - a},
                   {cx - a, cy - a}},
                  true);
            break;
        }
        case 5:
            shape({{x + size * 0.25, y + 2},
                   {x + size, y + 2},
                   {x + size * 0.75, y + size - 2},
                   {x, y + size - 2}},
                  k / 10 != 1);
            break;
        case 6:
            shape({{x + size * 0.25, y + 2},
                   {x + size * 0.75, y + 2},
                   {x + size, y + size - 2},
                   {x, y + size - 2}},
                  k / 10 != 2);
            break;
        case 7: {
            // A heart, wider in the later rows.
            const double a = r * (0.45 + 0.05 * (k / 10));
            c.Ellipse(cx - a * 0.9, cy - r * 0.35, a, a, fill);
            c.Ellipse(cx + a * 0.9, cy - r * 0.35, a, a, fill);
            c.Polygon(
                {{cx - a * 1.85, cy - r * 0.2}, {cx + a * 1.85, cy - r * 0.2}, {cx, y + size}},
                fill);
            break;
        }
        case 8:
            shape({{x + size * 0.6, y},
                   {x + size * 0.15, cy + 1},
                   {cx, cy + 1},
                   {x + size * 0.4, y + size},
                   {x + size * 0.85, cy - 1},
                   {cx, cy - 1}},
                  true);
            break;
        case 9:
            shape(regular(6 + 2 * (k / 10), r, std::numbers::pi / 8), k / 10 != 1);
            break;
        }
    }
    }
}

// The four faces of a shapes popup button: up, down (pressed), focused and disabled.
void ShapeFace(Canvas& c, int number, char state) {
    const bool down = state == 'D';
    c.Fill(0xFFD4D0C8);
    c.Frame(0, 0, 22, 22, down ? kGrey : kWhite);
    c.Rect(down ? 0 : 21, 0, 1, 22, down ? kWhite : kDarkGrey);
    c.Rect(0, down ? 0 : 21, 22, 1, down ? kWhite : kDarkGrey);
    if (down) {
        c.Rect(0, 0, 22, 1, kDarkGrey);
        c.Rect(0, 0, 1, 22, kDarkGrey);
    }
    if (state == 'F')
        c.Frame(2, 2, 18, 18, kNavy);
    if (state == 'X')
        c.SetLook(Look::Disabled);
    const double shift = down ? 1 : 0;
    DrawShape(c, number, 4 + shift, 4 + shift, 14, kBlue, kNavy);
}

// A cursor: black shapes with a white rim, on a transparent ground.
struct CursorArt {
    int hotX, hotY;
    Draw draw;
};

void OutlinedArrow(Canvas& c, double x0, double y0, double x1, double y1, bool twoWay) {
    for (const auto& [color, width] : {std::pair{kWhite, 4.0}, std::pair{kBlack, 1.5}}) {
        const double angle = std::atan2(y1 - y0, x1 - x0), head = width > 2 ? 7 : 5.5;
        c.Line(x0, y0, x1, y1, color, width);
        auto tip = [&](double x, double y, double a) {
            c.Polygon(
                {{x + std::cos(a) * (width > 2 ? 1.5 : 0), y + std::sin(a) * (width > 2 ? 1.5 : 0)},
                 {x - head * std::cos(a - 0.55), y - head * std::sin(a - 0.55)},
                 {x - head * std::cos(a + 0.55), y - head * std::sin(a + 0.55)}},
                color);
        };
        tip(x1, y1, angle);
        if (twoWay)
            tip(x0, y0, angle + std::numbers::pi);
    }
}

// A clock face with its hand at the frame's position, for the busy cursor.
void ClockFrame(Canvas& c, int frame, int frames) {
    c.Ellipse(16, 16, 12, 12, kWhite);
    c.EllipseLine(16, 16, 12, 12, kBlack, 2);
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        c.Line(16 + 9 * std::cos(a), 16 + 9 * std::sin(a), 16 + 10.5 * std::cos(a),
               16 + 10.5 * std::sin(a), kBlack);
    }
    const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * frame / frames;
    c.Line(16, 16, 16 + 8 * std::cos(a), 16 + 8 * std::sin(a), kRed, 2);
    c.Line(16, 16, 16, 10, kBlack, 2);
    c.Ellipse(16, 16, 1.5, 1.5, kBlack);
}

// The output: a C++ source that adds the pictures, whose PNG bytes are one string literal.
class Writer {
public:
    explicit Writer(std::string function) : m_function(std::move(function)) {}

    void Bitmap(std::uint32_t id, const Image& image) {
        m_calls << "    module.AddBitmap(" << id << ", " << Ref(image) << ");\n";
    }
    void Bitmap(const std::string& name, const Image& image) {
        m_calls << "    module.AddBitmap(std::string(\"" << name << "\"), " << Ref(image) << ");\n";
    }
    void Icon(std::uint32_t id, const std::vector<Image>& images) {
        m_calls << "    module.AddIcon(" << id << ", res_IconGroup{{";
        for (const auto& image : images)
            m_calls << Ref(image) << ", ";
        m_calls << "}});\n";
    }
    void Cursor(std::uint32_t id, const Image& image) {
        m_calls << "    module.AddCursor(" << id << ", res_Cursor{{res_CursorImage{" << Ref(image)
                << ", " << image.hotX << ", " << image.hotY << "}}});\n";
    }
    void Animated(std::uint32_t id, const std::vector<Image>& frames) {
        m_calls << "    module.AddAnimatedCursor(" << id << ", res_AnimatedCursor{{";
        for (const auto& frame : frames)
            m_calls << "{res_CursorImage{" << Ref(frame) << ", " << frame.hotX << ", " << frame.hotY
                    << "}, " << frame.delay << "}, ";
        m_calls << "}});\n";
    }

    std::string Source() const {
        std::ostringstream out;
        out << "// Generated by resources/artwork.cpp (qnres-art); edit the generator, not this "
               "file.\n#include \"platform/res/module.h\"\n\n#include <cstdint>\n#include "
               "<string>\n#include <vector>\n\nnamespace {\n\nconstexpr char kPng[] =\n";
        for (std::size_t i = 0; i < m_data.size(); i += 96) {
            out << "    \"";
            for (std::size_t j = i; j < std::min(m_data.size(), i + 96); ++j) {
                char buf[5];
                std::snprintf(buf, sizeof buf, "\\%03o", unsigned(m_data[j]));
                out << buf;
            }
            out << "\"\n";
        }
        if (m_data.empty())
            out << "    \"\"\n";
        out << "    ;\n\nres_Image Png(int width, int height, int depth, std::size_t offset, "
               "std::size_t size) {\n    const auto* bytes = reinterpret_cast<const std::uint8_t*>("
               "kPng) + offset;\n    return res_Image{width, height, depth, "
               "std::vector<std::uint8_t>(bytes, bytes + size)};\n}\n\n} // namespace\n\n"
            << "void " << m_function << "(res_Module& module) {\n"
            << m_calls.str() << "}\n";
        return out.str();
    }

private:
    std::string Ref(const Image& image) {
        const std::size_t offset = m_data.size();
        m_data.insert(m_data.end(), image.png.begin(), image.png.end());
        return "Png(" + std::to_string(image.width) + ", " + std::to_string(image.height) + ", " +
               std::to_string(image.depth) + ", " + std::to_string(offset) + ", " +
               std::to_string(image.png.size()) + ")";
    }

    std::string m_function;
    std::vector<std::uint8_t> m_data;
    std::ostringstream m_calls;
};

// A generic icon: a rounded tile in the colour with the text on it.
Draw Badge(Argb color, std::string text) {
    return [color, text](Canvas& c) {
        const double w = c.Width(), h = c.Height();
        c.Rect(1, 1, w - 2, h - 2, color);
        c.Frame(0.5, 0.5, w - 1, h - 1, Blend(color, kBlack, 0.5));
        const double scale =
            std::max(1.0, std::floor(std::min(h / 10, w / (6.0 * text.size() + 2))));
        const double tw = (6 * text.size() - 1) * scale;
        c.Text((w - tw) / 2, (h - 7 * scale) / 2, text, kWhite, scale);
    };
}

// An icon group: each size in 16 colours, and in 256 as well where asked.
std::vector<Image> IconSizes(std::initializer_list<std::pair<int, int>> sizes, bool with256,
                             const Draw& draw) {
    std::vector<Image> images;
    for (const auto& [w, h] : sizes) {
        images.push_back(Make(w, h, 4, draw));
        if (with256)
            images.push_back(Make(w, h, 8, draw));
    }
    return images;
}

// The toolbars: button commands (0 a separator), the strip's depth, the ids of the strip and of
// its cold, hot and disabled images.
struct ToolbarArt {
    std::vector<std::uint32_t> buttons;
    int depth;
    std::uint32_t strip, cold, hot, disabled;
};

const ToolbarArt kToolbars[] = {
    {{57600, 57601, 57603, 57607, 5829, 0, 57635, 57634, 57637, 0, 57643, 57644, 0, 5797, 57670},
     4,
     5760,
     5761,
     5762,
     5763},
    {{5800, 5801, 5827, 5828, 0, 5798, 5794, 0, 5961, 5795, 0, 5802, 5803, 5804, 5799},
     4,
     5765,
     5766,
     5768,
     5767},
    {{5783, 5784, 5787, 5786, 5785, 0, 5791, 5792, 0, 5793}, 4, 5770, 5771, 5772, 5773},
    {{5815, 5816, 0, 5817, 5818, 5819, 0, 5820, 5821, 5822, 5823, 5824, 0, 5825},
     4,
     5775,
     5776,
     5777,
     5778},
    {{5891, 5892, 5893, 5894, 5971}, 8, 5895, 5898, 5896, 5897},
};

void ToolbarStrips(Writer& out) {
    for (const auto& toolbar : kToolbars) {
        std::vector<std::uint32_t> commands;
        for (const auto button : toolbar.buttons)
            if (button)
                commands.push_back(button);
        const int width = int(commands.size()) * 16;
        auto strip = [&](Look look) {
            return [&commands, look](Canvas& c) {
                c.SetLook(look);
                for (std::size_t i = 0; i < commands.size(); ++i) {
                    c.SetOrigin(double(i) * 16, 0);
                    DrawCommand(c, commands[i]);
                }
            };
        };
        out.Bitmap(toolbar.strip, Make(width, 16, toolbar.depth, strip(Look::Normal)));
        out.Bitmap(toolbar.cold, Make(width, 16, 8, strip(Look::Cold)));
        out.Bitmap(toolbar.hot, Make(width, 16, 8, strip(Look::Normal)));
        out.Bitmap(toolbar.disabled, Make(width, 16, 8, strip(Look::Disabled)));
    }
}

// Colour ramps for the strips of the Effects window.
Draw Ramp(int cells) {
    return [cells](Canvas& c) {
        const double w = double(c.Width()) / cells;
        for (int i = 0; i < cells; ++i) {
            const double hue = double(i) / cells * 6;
            const int sector = int(hue) % 6;
            const double f = hue - std::floor(hue);
            const double rgb[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                                      {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
            const auto* v = rgb[sector];
            c.Rect(i * w, 0, w + 0.5, c.Height(),
                   0xFF000000 | Argb(v[0] * 255) << 16 | Argb(v[1] * 255) << 8 | Argb(v[2] * 255));
        }
    };
}

void LibraryBitmaps(Writer& out) {
    out.Bitmap(64, Make(638, 478, 8, [](Canvas& c) { Landscape(c, 0xFF3060B0, kSky, kGreen); }));
    out.Bitmap(77, Make(638, 478, 24, [](Canvas& c) { Landscape(c, 0xFF3060B0, kSky, kGreen); }));
    out.Bitmap(114, Make(81, 81, 8, [](Canvas& c) {
                   c.Fill(0xFF5078A0);
                   for (int i = 0; i < 3; ++i)
                       for (int j = 0; j < 3; ++j)
                           Star(c, 13.5 + 27 * i, 13.5 + 27 * j, 5, 2, 4, 0xFF6890B8);
               }));
    out.Bitmap(115, Make(16, 16, 8, [](Canvas& c) {
                   const Argb colors[] = {kRed, kYellow, kGreen, kBlue};
                   for (int i = 0; i < 4; ++i)
                       c.Rect((i % 2) * 8, (i / 2) * 8, 8, 8, colors[i]);
                   c.Frame(0, 0, 16, 16, kBlack);
               }));
    out.Bitmap(4037, Make(506, 8, 8, Ramp(46)));
    out.Bitmap(4038, Make(418, 8, 8, Ramp(38)));
    out.Bitmap(4039, Make(408, 10, 4, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 34; ++i)
                       DrawShape(c, 1 + i % 36, i * 12 + 1, 0, 10, kBlue, kNavy);
               }));
    out.Bitmap(4040, Make(132, 12, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 11; ++i)
                       c.Ellipse(i * 12 + 6, 6, 1 + i * 0.45, 1 + i * 0.45,
                                 Blend(kNavy, kSky, i / 10.0));
               }));
    out.Bitmap(4166, Make(144, 24, 4, [](Canvas& c) {
                   for (int pair = 0; pair < 3; ++pair) {
                       for (int second = 0; second < 2; ++second) {
                           c.SetOrigin(pair * 48 + second * 24, 0);
                           if (pair == 0) {
                               c.Ellipse(12, 12, 10, 6, kWhite);
                               c.EllipseLine(12, 12, 10, 6, kBlack, 1.5);
                               c.Ellipse(12, 12, 3.5, 3.5, kBlack);
                           } else if (pair == 1) {
                               c.Rect(7, 3, 10, 6, kWhite);
                               c.Frame(7, 3, 10, 6, kBlack);
                               c.Rect(3, 9, 18, 8, kLightGrey);
                               c.Frame(3, 9, 18, 8, kBlack);
                               c.Rect(7, 15, 10, 6, kWhite);
                               c.Frame(7, 15, 10, 6, kBlack);
                           } else {
                               c.EllipseLine(12, 9, 5, 6, kBlack, 2.5);
                               c.Rect(5, 10, 14, 11, kYellow);
                               c.Frame(5, 10, 14, 11, kBlack);
                               c.Rect(11, 13, 2, 5, kBlack);
                           }
                           if (second)
                               c.Line(3, 21, 21, 3, kRed, 2.5);
                       }
                   }
                   c.SetOrigin(0, 0);
                   c.SetGround(0xFF0000FF);
               }));
    out.Bitmap(4205, Make(192, 37, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 6; ++i)
                       DrawShape(c, 7 + i, 4 + i * 32, 6, 24, Blend(kBlue, kRed, i / 5.0), kNavy);
               }));
    out.Bitmap(4206, Make(128, 32, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   c.Text(8, 9, "ABC", kNavy, 2);
                   c.Text(74, 9, "ABC", kLightGrey, 2);
                   c.Text(72, 7, "ABC", kRed, 2);
               }));
    const struct {
        std::uint32_t id;
        int width, height, depth;
    } kSmall[] = {{4213, 176, 16, 4}, {4214, 48, 24, 8}, {4215, 16, 10, 4}, {4216, 13, 13, 8}};
    for (const auto& small : kSmall)
        out.Bitmap(small.id, Make(small.width, small.height, small.depth, [](Canvas& c) {
                       c.Fill(kLightGrey);
                       for (int x = 0; x + c.Height() <= c.Width(); x += c.Height())
                           Triangle(c, x + c.Height() * 0.3, c.Height() * 0.15, c.Height() * 0.35,
                                    true, kNavy);
                   }));
    // The sixteen special-effect variations, from tall and narrow to short and wide.
    for (int i = 0; i < 16; ++i) {
        const int width = 21 + (54 - 21) * i / 15, height = 98 - (98 - 44) * i / 15;
        out.Bitmap(4223 + i, Make(width, height, i % 2 ? 8 : 4, [i](Canvas& c) {
                       c.Fill(kWhite);
                       const double w = c.Width(), h = c.Height();
                       c.Text((w - 5 * 2) / 2 + 2, (h - 14) / 2 + 2, "A", kLightGrey, 2);
                       c.Text((w - 5 * 2) / 2, (h - 14) / 2, "A", Blend(kNavy, kRed, i / 15.0), 2);
                       c.Frame(0, 0, w, h, kGrey);
                   }));
    }
    ToolbarStrips(out);
    out.Bitmap(5838, Make(2438, 16, 8, [](Canvas& c) {
                   for (int i = 0; i < 106; ++i) {
                       c.SetOrigin(i * 23, 0);
                       Page(c, 1, 1, 21, 14);
                       const std::string number = std::to_string(i + 1);
                       c.Text(12 - 3.0 * number.size(), 4.5, number, kNavy);
                   }
                   c.SetOrigin(0, 0);
                   c.SetGround(0xFFC0C0C0);
               }));
    out.Bitmap(5900, Make(43, 55, 4, [](Canvas& c) {
                   Page(c, 2, 2, 39, 51);
                   TextLines(c, 8, 10, 27, 12, kNavy);
               }));
    out.Bitmap(5904, Make(32, 32, 4, [](Canvas& c) { PictureFrame(c, 2, 4, 28, 24); }));
    out.Bitmap(5957, Make(80, 16, 4, [](Canvas& c) {
                   for (int i = 0; i < 5; ++i) {
                       c.SetOrigin(i * 16, 0);
                       if (i == 0)
                           continue;
                       const Argb box = i == 4 ? kGrey : kBlack;
                       c.Rect(2, 2, 12, 12, i == 4 ? kLightGrey : kWhite);
                       c.Frame(2, 2, 12, 12, box);
                       if (i == 2 || i == 4)
                           c.Lines({{4.5, 8}, {7, 10.5}, {11.5, 5}}, box, 2);
                       if (i == 3)
                           c.Rect(5, 5, 6, 6, kGrey);
                   }
               }));
    for (int i = 0; i < 16; ++i)
        out.Bitmap(5976 + i, Make(24, 24, 4, [i](Canvas& c) {
                       DrawCommand(c, std::vector<std::uint32_t>{5798, 5794, 5961, 5799, 5827, 5800,
                                                                 5801, 57607, 57601, 57603, 5793,
                                                                 5892, 5893, 5894, 5891, 57670}[i]);
                   }));
    out.Bitmap(8005,
               Make(235, 175, 24, [](Canvas& c) { Landscape(c, 0xFF203870, 0xFFE09060, kGreen); }));
    // Envelope shapes: a square warped by each envelope.
    for (int i = 0; i < 33; ++i)
        out.Bitmap(
            21003 + 4 * i, Make(11, 8, 4, [i](Canvas& c) {
                c.Fill(kWhite);
                std::vector<std::pair<double, double>> top, bottom;
                for (int k = 0; k <= 10; ++k) {
                    const double t = k / 10.0;
                    const double bend = std::sin((t + i * 0.13) * std::numbers::pi * (1 + i % 3));
                    top.push_back({0.5 + t * 10, 1 + (i % 2 ? bend : -bend) * (i % 4) * 0.5 + 1});
                    bottom.push_back({10.5 - t * 10, 7 - (i % 5) * 0.3 * std::cos(t * 3 + i)});
                }
                top.insert(top.end(), bottom.begin(), bottom.end());
                c.Polygon(top, kNavy);
            }));
    out.Bitmap(24001, Make(36, 9, 4, [](Canvas& c) {
                   c.Rect(0, 0, 9, 9, kGrey);
                   c.Ellipse(13.5, 4.5, 4.5, 4.5, kGrey);
                   c.Polygon({{22.5, 0}, {27, 4.5}, {22.5, 9}, {18, 4.5}}, kGrey);
                   c.Rect(27, 0, 9, 9, kWhite);
                   c.Frame(27, 0, 9, 9, kBlack);
               }));
    // The text-frame buttons: up and pressed faces of previous, unlink, link and next.
    const struct {
        std::uint32_t up, pressed;
        int width;
        int glyph; // 0 previous, 1 unlink, 2 link, 3 next
    } kButtons[] = {
        {24007, 24009, 19, 0}, {24005, 24003, 35, 1}, {24006, 24004, 35, 2}, {24008, 24010, 19, 3}};
    for (const auto& button : kButtons) {
        for (const bool pressed : {false, true}) {
            out.Bitmap(pressed ? button.pressed : button.up,
                       Make(button.width, 17, 8, [&button, pressed](Canvas& c) {
                           const double w = c.Width(), d = pressed ? 1 : 0;
                           c.Fill(0xFFD4D0C8);
                           c.Frame(0, 0, w, 17, pressed ? kDarkGrey : kWhite);
                           c.Rect(pressed ? 0 : w - 1, 0, 1, 17, pressed ? kWhite : kDarkGrey);
                           c.Rect(0, pressed ? 0 : 16, w, 1, pressed ? kWhite : kDarkGrey);
                           c.SetOrigin(d, d);
                           switch (button.glyph) {
                           case 0:
                               Triangle(c, 6, 3.5, 5, false, kNavy);
                               break;
                           case 3:
                               Triangle(c, 7, 3.5, 5, true, kNavy);
                               break;
                           default:
                               for (const double x : {8.0, 18.0}) {
                                   c.Frame(x, 5, 9, 7, kNavy, 1.5);
                               }
                               if (button.glyph == 1)
                                   c.Line(13, 14, 21, 3, kRed, 1.5);
                           }
                       }));
        }
    }
    out.Bitmap(26610, Make(700, 500, 24,
                           [](Canvas& c) { Landscape(c, 0xFF284890, 0xFFA0C8F0, 0xFF308050); }));
    out.Bitmap(26647, Make(46, 42, 8, [](Canvas& c) {
                   Page(c, 4, 2, 30, 38);
                   PictureFrame(c, 14, 12, 28, 20);
               }));
    out.Bitmap(28143, Make(144, 144, 4, [](Canvas& c) {
                   c.Fill(0xFFE8E8F0);
                   Page(c, 32, 16, 80, 112);
                   c.Text(52, 62, "QN", kLightGrey, 4);
               }));
    out.Bitmap(28144, Make(700, 500, 24,
                           [](Canvas& c) { Landscape(c, 0xFF402060, 0xFFF0B080, 0xFF506030); }));

    for (int number = 1; number <= 36; ++number)
        for (const char state : {'U', 'D', 'F', 'X'})
            out.Bitmap("SHAPE_" + Two(number) + state, Make(22, 22, 8, [number, state](Canvas& c) {
                           ShapeFace(c, number, state);
                       }));
}

// The faces of the Select Project buttons: normal, hover, pressed and disabled.
Draw ButtonFace(int state, std::string label) {
    return [state, label](Canvas& c) {
        const double w = c.Width(), h = c.Height();
        const Argb face[] = {0xFF3060A0, 0xFF4880C8, 0xFF204878, 0xFFA0A8B0};
        c.Rect(0, 0, w, h, face[state]);
        c.Frame(0, 0, w, h, state == 2 ? kBlack : kWhite);
        const double scale =
            std::max(1.0, std::floor(std::min(h / 14, w / (6.0 * label.size() + 4))));
        const double tw = (6 * label.size() - 1) * scale, d = state == 2 ? 1 : 0;
        c.Text((w - tw) / 2 + d, (h - 7 * scale) / 2 + d, label, state == 3 ? kLightGrey : kWhite,
               scale);
    };
}

void LibraryIcons(Writer& out) {
    out.Icon(93, IconSizes({{16, 16}}, true, [](Canvas& c) {
                 Page(c, 2, 1, 12, 14);
                 c.Text(4, 5, "Q", kBlue);
             }));
    const Draw layer[] = {
        [](Canvas&) {},
        [](Canvas& c) {
            const double s = c.Width() / 16.0;
            Triangle(c, 5 * s, 3 * s, 5 * s, true, kBlack);
        },
        [](Canvas& c) {
            const double s = c.Width() / 16.0;
            c.Rect(2 * s, 2 * s, 12 * s, 12 * s, kWhite);
            c.Frame(2 * s, 2 * s, 12 * s, 12 * s, kBlack, s);
            c.Lines({{4.5 * s, 8 * s}, {7 * s, 10.5 * s}, {11.5 * s, 5 * s}}, kBlack, 2 * s);
        },
        [](Canvas& c) {
            const double s = c.Width() / 16.0;
            c.Rect(2 * s, 2 * s, 12 * s, 12 * s, kWhite);
            c.Frame(2 * s, 2 * s, 12 * s, 12 * s, kBlack, s);
        },
    };
    for (int i = 0; i < 4; ++i)
        out.Icon(4176 + i, IconSizes({{16, 16}, {32, 32}}, false, layer[i]));
    // Status-bar panes: object name, position, angle, size and a page.
    const std::uint32_t kPanes[] = {5800, 5793, 57643, 5803, 57600};
    for (int i = 0; i < 5; ++i)
        out.Icon(4197 + i, IconSizes({{16, 16}}, false, [command = kPanes[i]](Canvas& c) {
                     DrawCommand(c, command);
                 }));
    const std::uint32_t kCatalogue[] = {5798, 5799, 5961, 5827, 5801, 5800};
    for (int i = 0; i < 6; ++i)
        out.Icon(4217 + i, IconSizes({{16, 16}}, true, [command = kCatalogue[i]](Canvas& c) {
                     DrawCommand(c, command);
                 }));
    const struct {
        std::uint32_t id;
        int width, height;
        Argb color;
        const char* text;
    } kIcons[] = {
        {5875, 32, 32, kNavy, "B"},     {5876, 32, 32, kNavy, "I"},
        {5877, 32, 32, kNavy, "U"},     {5889, 32, 32, kGreen, "OK"},
        {5890, 32, 32, kBlue, "I"},     {5878, 16, 16, kBlue, "L"},
        {5879, 16, 16, kBlue, "C"},     {5880, 16, 16, kBlue, "R"},
        {5881, 16, 16, kBlue, "J"},     {5926, 16, 16, kGreen, "N"},
        {5882, 21, 21, kDarkGrey, "-"}, {5883, 21, 21, kDarkGrey, "X"},
        {5932, 58, 30, kBlue, "ARC"},   {5933, 58, 30, kBlue, "WAVE"},
        {5934, 58, 30, kBlue, "FIT"},   {8006, 16, 16, kOrange, "A"},
        {8007, 16, 16, kOrange, "B"},
    };
    for (const auto& icon : kIcons)
        out.Icon(icon.id,
                 IconSizes({{icon.width, icon.height}}, false, Badge(icon.color, icon.text)));
    out.Icon(5965, IconSizes({{32, 32}}, false, [](Canvas& c) {
                 c.Polygon({{16, 2}, {30, 29}, {2, 29}}, kYellow);
                 c.Lines({{16, 2}, {30, 29}, {2, 29}}, kBlack, 1.5, true);
                 c.Rect(14.5, 10, 3, 11, kBlack);
                 c.Rect(14.5, 23, 3, 3, kBlack);
             }));
    out.Icon(28113, IconSizes({{16, 16}, {32, 32}}, true, [](Canvas& c) {
                 const double s = c.Width() / 16.0;
                 for (const double x : {3.0, 9.0}) {
                     c.Ellipse((x + 1) * s, 6 * s, 2.5 * s, 2.5 * s, kNavy);
                     c.Polygon({{(x + 3.4) * s, 6 * s},
                                {(x + 1) * s, 12 * s},
                                {(x - 0.5) * s, 11.5 * s},
                                {(x + 1) * s, 7 * s}},
                               kNavy);
                 }
             }));
    // The Select Project buttons of the framework and of the product: four faces each, the
    // disabled face shared where a button has only three.
    const struct {
        int width, height;
        const char* label;
        std::vector<std::uint32_t> framework, product; // normal, hover, pressed[, disabled]
    } kButtons[] = {
        {141, 32, "OPEN PROJECT", {26763, 26761, 26764, 26762}, {28140, 28141, 28142, 28139}},
        {71, 35, "BROWSE", {26759, 26758, 26760}, {28115, 28116, 28119}},
        {61, 32, "CLOSE", {26747, 26748, 26754}, {28118, 28114, 28117}},
        {61, 32, "HELP", {26753, 26746, 26752}, {28121, 28122, 28128}},
        {67, 38, "CLOSE", {26729, 26730, 26745}, {28124, 28125, 28123}},
        {67, 38, "HELP", {26735, 26736, 26734}, {28130, 28131, 28137}},
        {133, 35, "DOWNLOAD", {26750, 26751, 26749}, {28146, 28145, 28147}},
        {155, 63, "DESIGNED", {26732, 26733, 26731}, {28127, 28120, 28126}},
        {155, 63, "BLANK", {26742, 26743, 26741}, {28152, 28153, 28151}},
        {160, 60, "SAVED", {26738, 26728, 26744}, {28136, 28129, 28135}},
        {71, 67, "WEB", {26739, 26740, 26737}, {28133, 28134, 28132}},
    };
    for (const auto& button : kButtons)
        for (const auto* ids : {&button.framework, &button.product})
            for (std::size_t state = 0; state < ids->size(); ++state)
                out.Icon((*ids)[state], {Make(button.width, button.height, 8,
                                              ButtonFace(int(state), button.label))});
    const Draw grip = [](Canvas& c) {
        for (int i = 0; i < 3; ++i)
            c.Line(12.5 - 4 * i, 12.5, 12.5, 12.5 - 4 * i, kGrey, 1.2);
    };
    out.Icon(26727, {Make(13, 13, 8, grip)});
    out.Icon(28138, {Make(13, 13, 8, grip)});
}

void LibraryCursors(Writer& out) {
    const auto outlined = [](std::function<void(Canvas&, Argb, double)> shape) {
        return [shape](Canvas& c) {
            shape(c, kWhite, 3.5);
            shape(c, kBlack, 1.5);
        };
    };
    const std::vector<std::pair<std::uint32_t, CursorArt>> cursors = {
        // Rulers: a guide pulled down, a four-way move and a cross-hair.
        {4140,
         {14, 9,
          [](Canvas& c) {
              OutlinedArrow(c, 14, 2, 14, 26, true);
              c.Rect(4, 8, 21, 2, kBlack);
          }}},
        {4157,
         {15, 15,
          [](Canvas& c) {
              OutlinedArrow(c, 15, 2, 15, 28, true);
              OutlinedArrow(c, 2, 15, 28, 15, true);
          }}},
        {4160, {12, 12, outlined([](Canvas& c, Argb color, double w) {
                    c.Line(12, 1, 12, 23, color, w);
                    c.Line(1, 12, 23, 12, color, w);
                })}},
        // Tracker: rotate, skew and move.
        {20002,
         {14, 15,
          [](Canvas& c) {
              for (const auto& [color, width] : {std::pair{kWhite, 4.0}, std::pair{kBlack, 1.5}}) {
                  std::vector<std::pair<double, double>> arc;
                  for (int i = 0; i <= 20; ++i) {
                      const double a = 0.3 + i * 0.25;
                      arc.push_back({14 + 9 * std::cos(a), 15 + 9 * std::sin(a)});
                  }
                  c.Lines(arc, color, width);
              }
              OutlinedArrow(c, 14 + 9 * std::cos(5.3), 15 + 9 * std::sin(5.3),
                            14 + 9 * std::cos(5.5) + 2, 15 + 9 * std::sin(5.5) + 1, false);
              c.Ellipse(14, 15, 1.5, 1.5, kBlack);
          }}},
        {20003,
         {4, 17,
          [](Canvas& c) {
              OutlinedArrow(c, 4, 17, 28, 17, true);
              OutlinedArrow(c, 10, 28, 22, 6, false);
          }}},
        {20006,
         {15, 16,
          [](Canvas& c) {
              OutlinedArrow(c, 15, 3, 15, 29, true);
              OutlinedArrow(c, 2, 16, 28, 16, true);
          }}},
    };
    for (const auto& [id, art] : cursors)
        out.Cursor(id, Make(32, 32, 1, art.draw, art.hotX, art.hotY));
    // One-way sizing, counter-clockwise from the left edge, each pointing out of its edge.
    const int kSizing[8][2] = {{9, 15},  {9, 22}, {16, 22}, {22, 22},
                               {22, 15}, {22, 9}, {16, 8},  {9, 9}};
    for (int i = 0; i < 8; ++i) {
        const int hx = kSizing[i][0], hy = kSizing[i][1];
        const double a = std::numbers::pi - i * std::numbers::pi / 4; // 0: to the left
        out.Cursor(20179 + i, Make(
                                  32, 32, 1,
                                  [hx, hy, a](Canvas& c) {
                                      const double dx = std::cos(a), dy = -std::sin(a);
                                      c.Rect(hx - 1 - 6 * dy * dy, hy - 1 - 6 * dx * dx,
                                             2 + 12 * dy * dy, 2 + 12 * dx * dx, kBlack);
                                      OutlinedArrow(c, hx - dx * 12, hy - dy * 12, hx + dx * 2,
                                                    hy + dy * 2, false);
                                  },
                                  hx, hy));
    }
    // Two-way sizing: across, diagonally down, up and down, diagonally up.
    const int kTwoWay[4][2] = {{15, 14}, {15, 15}, {14, 15}, {15, 14}};
    for (int i = 0; i < 4; ++i) {
        const int hx = kTwoWay[i][0], hy = kTwoWay[i][1];
        const double a = i * std::numbers::pi / 4;
        out.Cursor(20187 + i, Make(
                                  32, 32, 1,
                                  [hx, hy, a](Canvas& c) {
                                      const double dx = std::cos(a) * 12, dy = std::sin(a) * 12;
                                      OutlinedArrow(c, hx - dx, hy - dy, hx + dx, hy + dy, true);
                                  },
                                  hx, hy));
    }
    // The busy cursor: a clock whose hand goes round in eight frames.
    std::vector<Image> frames;
    for (int frame = 0; frame < 8; ++frame) {
        frames.push_back(Make(
            32, 32, 4, [frame](Canvas& c) { ClockFrame(c, frame, 8); }, 16, 16));
        frames.back().delay = 125;
    }
    out.Animated(111, frames);
}

void ProgramIcons(Writer& out) {
    // 91 the application: a quill on a page; 92 the document: a page with text and a quill.
    const Draw application = [](Canvas& c) {
        const double s = c.Width() / 16.0;
        c.Rect(1 * s, 1 * s, 14 * s, 14 * s, kBlue);
        c.Polygon({{3 * s, 14 * s}, {7 * s, 7 * s}, {13 * s, 2 * s}, {9 * s, 9 * s}}, kWhite);
        c.Line(3 * s, 14 * s, 11 * s, 4 * s, kNavy, s);
    };
    const Draw document = [](Canvas& c) {
        const double s = c.Width() / 16.0;
        c.Rect(2 * s, 1 * s, 12 * s, 14 * s, kPaper);
        c.Frame(2 * s, 1 * s, 12 * s, 14 * s, kDarkGrey, s);
        for (int i = 0; i < 4; ++i)
            c.Rect(4 * s, (4 + 2 * i) * s, 6 * s, s, kGrey);
        c.Polygon({{8 * s, 14 * s}, {10 * s, 10 * s}, {14 * s, 6 * s}, {11 * s, 11 * s}}, kBlue);
    };
    out.Icon(91, IconSizes({{16, 16}, {32, 32}}, true, application));
    out.Icon(92, IconSizes({{16, 16}, {32, 32}}, true, document));
}

// The font group picker's check pictures 131: unchecked and checked, 16 x 16 each, on the red
// that the picker masks.
void FontChooserPictures(Writer& out) {
    out.Bitmap(131, Make(32, 16, 24, [](Canvas& c) {
        c.Fill(0xFFFF0000);
        for (const double x : {0.0, 16.0}) {
            c.Rect(x + 2, 2, 12, 12, kWhite);
            c.Frame(x + 2, 2, 12, 12, kDarkGrey);
        }
        c.Lines({{20, 8}, {23, 11}, {28, 5}}, kBlack, 2);
    }));
}

void LibraryPictures(Writer& out) {
    LibraryBitmaps(out);
    LibraryIcons(out);
    LibraryCursors(out);
}

// Each set of pictures, the function its source defines and what draws it.
struct PictureSet {
    const char* name;
    const char* function;
    void (*draw)(Writer&);
};

constexpr PictureSet kSets[] = {
    {"library", "QN_AddLibraryPictures", LibraryPictures},
    {"program", "QN_AddProgramPictures", ProgramIcons},
    {"fontchooser", "QN_AddFontChooserPictures", FontChooserPictures},
};

} // namespace

int main(int argc, char** argv) {
    const PictureSet* set = nullptr;
    for (const PictureSet& candidate : kSets)
        if (argc == 3 && std::string(argv[1]) == candidate.name)
            set = &candidate;
    if (!set) {
        std::cerr << "usage: qnres-art library|program|fontchooser OUTPUT.cpp\n";
        return 2;
    }
    Writer out(set->function);
    try {
        set->draw(out);
    } catch (const std::exception& error) {
        std::cerr << "qnres-art: " << error.what() << '\n';
        return 1;
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << out.Source();
    file.close();
    if (!file) {
        std::cerr << "qnres-art: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
