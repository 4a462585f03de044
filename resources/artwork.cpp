// qnres-art: draws the pictures of the resource modules and writes them as a C++ source that
// adds them, as PNG bytes, to a module. Run by the build:
//
//     qnres-art library|program|fontchooser|cdmenu|addressbook OUTPUT.cpp
//
// "library" writes QN_AddLibraryPictures (the bitmaps, icons, cursors and the busy cursor of
// qnres), "program" QN_AddProgramPictures (the program's own icons 91 and 92), "fontchooser"
// QN_AddFontChooserPictures (the font group picker's check pictures), "cdmenu"
// QN_AddCdMenuPictures (the CD start menu's buttons and panels), "addressbook"
// QN_AddAddressBookPictures (the address book program's icon 128). All pictures are
// drawn here with the anti-aliased drawing context; sizes, depths and hot spots are the ones the
// program relies on.
#include "resources/artcanvas.h"
#include "resources/artglyphs.h"
#include "resources/artshapes.h"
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

using namespace art;

namespace {

// ---- the catalogue ----

struct Image {
    // The depth is the one handed to the module along with the picture. It does not choose the
    // PNG's own format, which Make asks for as 24 or 32 bits whatever stands here.
    int width = 0, height = 0, depth = 0;
    std::vector<std::uint8_t> png;
    // The hot spot is written out for cursors and the delay for animated cursors alone; bitmaps
    // and icons ignore both.
    int hotX = 0, hotY = 0, delay = 0;
};

using Draw = std::function<void(Canvas&)>;

// Runs the drawing on a new transparent canvas and packs the result as PNG. The drawing is called
// once, before Make returns, so a callback may hold references to the caller's local variables.
// The delay is left at 0 for the caller to set.
Image Make(int width, int height, int depth, const Draw& draw, int hotX = 0, int hotY = 0) {
    Canvas canvas(width, height);
    draw(canvas);
    Image image{width, height, depth, {}, hotX, hotY, 0};
    // Taken after the drawing, as the callback may also have set a ground colour for the whole
    // picture.
    const imk_Bitmap bitmap = canvas.Bitmap();
    imk_EncodeOptions options;
    // Pictures that report an alpha channel keep it in 32 bits; the others need just 24.
    options.bitsPerPixel = bitmap.HasAlpha() ? 32 : 24;
    image.png = imk_Encode(bitmap, options);
    return image;
}

// A landscape for the large pictures: sky, sun, hills and a quill.
void Landscape(Canvas& c, Argb skyTop, Argb skyBottom, Argb hill) {
    // Everything below is a share of the width or height, so one drawing serves pictures from 235
    // x 175 to 700 x 500.
    const int w = c.Width(), h = c.Height();
    // One strip per pixel row. The top row is exactly skyTop; the last stops one step short of
    // skyBottom, as y / h stays under 1.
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
    // The nearer hill covers the lower part of the first one and is 30 percent darker, so it has
    // to be drawn second.
    c.Polygon({{0, h * 0.85},
               {w * 0.4, h * 0.75},
               {double(w), h * 0.9},
               {double(w), double(h)},
               {0, double(h)}},
              Blend(hill, kBlack, 0.3));
    // The quill: a feather drawn from its tip.
    const double x = w * 0.35, y = h * 0.2, s = h * 0.5;
    // The tip is the lowest point, at (x, y + s), and the feather leans up to the right. In a 500
    // pixel high picture y is 100 and s is 250, so the tip stands at 350.
    c.Polygon(
        {{x, y + s}, {x + s * 0.25, y + s * 0.2}, {x + s * 0.45, y}, {x + s * 0.3, y + s * 0.45}},
        kWhite);
    // The shaft thickens with the picture but never drops under one pixel: s = 250 gives about
    // 3.1, while s = 40 would give 0.5 and is raised to 1.
    c.Line(x, y + s, x + s * 0.4, y + s * 0.1, kDarkGrey, std::max(1.0, s / 80));
}

// Pads to two digits for the shape names, so 7 becomes "07" and 36 stays as it is.
std::string Two(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

// A cursor: black shapes with a white rim, on a transparent ground.
struct CursorArt {
    // The hot spot is in pixels of the 32 x 32 picture and has to agree with what the drawing puts
    // there, since nothing checks one against the other.
    int hotX, hotY;
    Draw draw;
};

// Draws the whole arrow twice, first wide in white and then narrow in black. The 4.0 and 1.5 wide
// shafts leave a white rim of 1.25 pixels on both sides. Doing the two colours part by part
// instead would let a later white part cover a black one.
void OutlinedArrow(Canvas& c, double x0, double y0, double x1, double y1, bool twoWay) {
    for (const auto& [color, width] : {std::pair{kWhite, 4.0}, std::pair{kBlack, 1.5}}) {
        const double angle = std::atan2(y1 - y0, x1 - x0), head = width > 2 ? 7 : 5.5;
        c.Line(x0, y0, x1, y1, color, width);
        // A triangle with its point at (x, y), facing along a, its back corners 0.55 radians to
        // either side. In the white pass, known by its width, the point goes 1.5 pixels further
        // out and the sides are longer, so white shows all round the black head.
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
    // Twelve hour marks, 30 degrees apart, from 9 to 10.5 pixels out, which keeps them inside the
    // rim at 12.
    for (int i = 0; i < 12; ++i) {
        const double a = i * std::numbers::pi / 6;
        c.Line(16 + 9 * std::cos(a), 16 + 9 * std::sin(a), 16 + 10.5 * std::cos(a),
               16 + 10.5 * std::sin(a), kBlack);
    }
    // Starts straight up and goes clockwise, as y grows downwards. With 8 frames, frame 2 gives
    // -pi / 2 + pi / 2 = 0, the hand pointing right. frames must not be 0.
    const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * frame / frames;
    c.Line(16, 16, 16 + 8 * std::cos(a), 16 + 8 * std::sin(a), kRed, 2);
    // The black hand stands still at twelve. It is 6 long against the red hand's 8, so in frame 0,
    // where it covers the red one, the red end still shows.
    c.Line(16, 16, 16, 10, kBlack, 2);
    c.Ellipse(16, 16, 1.5, 1.5, kBlack);
}

// The output: a C++ source that adds the pictures, whose PNG bytes are one string literal.
class Writer {
public:
    // The function's name goes unchanged into the generated source, so it has to be a valid C++
    // identifier and the one the module's code calls.
    explicit Writer(std::string function) : m_function(std::move(function)) {}

    // This method and those below write one line of the generated function and store the PNG bytes
    // through Ref. The calls come out in the order they were made here.
    void Bitmap(std::uint32_t id, const Image& image) {
        m_calls << "    module.AddBitmap(" << id << ", " << Ref(image) << ");\n";
    }
    // The name is put between quotes as it stands, so it must not contain quotes, backslashes or
    // line breaks.
    void Bitmap(const std::string& name, const Image& image) {
        m_calls << "    module.AddBitmap(std::string(\"" << name << "\"), " << Ref(image) << ");\n";
    }
    // The comma after the last image is harmless, as C++ allows a trailing comma in a braced list.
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
    // Takes the hot spot and delay from each frame, so frames may differ in both. The order of the
    // vector is the order of the frames in the cursor.
    void Animated(std::uint32_t id, const std::vector<Image>& frames) {
        m_calls << "    module.AddAnimatedCursor(" << id << ", res_AnimatedCursor{{";
        for (const auto& frame : frames)
            m_calls << "{res_CursorImage{" << Ref(frame) << ", " << frame.hotX << ", " << frame.hotY
                    << "}, " << frame.delay << "}, ";
        m_calls << "}});\n";
    }

    // Puts the generated file together: the byte literal, a helper that cuts one picture out of
    // it, and the function with the collected calls. It changes nothing in the writer, so it may
    // be called again, but pictures added later are not in the text already returned.
    std::string Source() const {
        std::ostringstream out;
        out << "// Generated by resources/artwork.cpp (qnres-art); edit the generator, not this "
               "file.\n#include \"platform/res/module.h\"\n\n#include <cstdint>\n#include "
               "<string>\n#include <vector>\n\nnamespace {\n\nconstexpr char kPng[] =\n";
        // Splits the bytes into rows of 96, which is 384 characters of escapes. The compiler joins
        // neighbouring literals with nothing between them, so the offsets count straight through
        // the rows.
        for (std::size_t i = 0; i < m_data.size(); i += 96) {
            out << "    \"";
            for (std::size_t j = i; j < std::min(m_data.size(), i + 96); ++j) {
                // Room for a backslash, three digits and the closing zero. The bytes are unsigned,
                // so the largest is \377 and never needs a fourth digit.
                char buf[5];
                // Three octal digits are written even for small bytes, so 10 becomes \012. An
                // octal escape ends after three digits, so the next one cannot run into it; a
                // shorter escape followed by a digit would be misread.
                std::snprintf(buf, sizeof buf, "\\%03o", unsigned(m_data[j]));
                out << buf;
            }
            out << "\"\n";
        }
        // Without pictures the array would have no initializer, so an empty literal keeps the
        // generated source valid.
        if (m_data.empty())
            out << "    \"\"\n";
        // The generated helper copies its slice of the literal into a vector of its own. Its
        // parameters must stay in the order in which Ref writes the arguments, and the parameter
        // name module must match the text of the collected calls.
        out << "    ;\n\nres_Image Png(int width, int height, int depth, std::size_t offset, "
               "std::size_t size) {\n    const auto* bytes = reinterpret_cast<const std::uint8_t*>("
               "kPng) + offset;\n    return res_Image{width, height, depth, "
               "std::vector<std::uint8_t>(bytes, bytes + size)};\n}\n\n} // namespace\n\n"
            << "void " << m_function << "(res_Module& module) {\n"
            << m_calls.str() << "}\n";
        return out.str();
    }

private:
    // Appends the picture's bytes and returns the expression that finds them again. The offset is
    // read before the append: after a first picture of 300 bytes, a second of 200 gets offset 300
    // and size 200. Nothing is shared, so a call for the same picture stores its bytes again; call
    // it once per picture written.
    std::string Ref(const Image& image) {
        const std::size_t offset = m_data.size();
        m_data.insert(m_data.end(), image.png.begin(), image.png.end());
        return "Png(" + std::to_string(image.width) + ", " + std::to_string(image.height) + ", " +
               std::to_string(image.depth) + ", " + std::to_string(offset) + ", " +
               std::to_string(image.png.size()) + ")";
    }

    std::string m_function;
    // The PNG bytes of the pictures end to end, without separators. It only grows, because the
    // calls already collected hold offsets into it.
    std::vector<std::uint8_t> m_data;
    // The body of the generated function so far. It cannot be written out directly, as the byte
    // literal must come before it in the source and is complete only at the end.
    std::ostringstream m_calls;
};

// A generic icon: a rounded tile in the colour with the text on it.
Draw Badge(Argb color, std::string text) {
    // Captures by value, since the callback outlives this call and its parameters.
    return [color, text](Canvas& c) {
        const double w = c.Width(), h = c.Height();
        c.Rect(1, 1, w - 2, h - 2, color);
        c.Frame(0.5, 0.5, w - 1, h - 1, Blend(color, kBlack, 0.5));
        // The largest whole scale that fits, and at least 1, so that a font pixel covers whole
        // pixels. "OK" on 32 x 32 gives the smaller of 3.2 and 32 / 14 = 2.3, so 2.
        const double scale =
            std::max(1.0, std::floor(std::min(h / 10, w / (6.0 * text.size() + 2))));
        // A letter takes 6 font pixels with its gap, and the last gap is not counted: "OK" at
        // scale 2 is (12 - 1) * 2 = 22 wide and starts at x = 5. The text must not be empty, as
        // the subtraction is done in an unsigned type.
        const double tw = (6 * text.size() - 1) * scale;
        c.Text((w - tw) / 2, (h - 7 * scale) / 2, text, kWhite, scale);
    };
}

// An icon group: each size in 16 colours, and in 256 as well where asked.
std::vector<Image> IconSizes(std::initializer_list<std::pair<int, int>> sizes, bool with256,
                             const Draw& draw) {
    // Draws anew for each size instead of scaling, so the callback has to fit itself to the
    // canvas. With 16 and 32 pixels and with256 the order is 16 in 4 bits, 16 in 8 bits, then 32
    // likewise.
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
    // Command numbers as DrawCommand knows them, in the order of the buttons. The zeros keep the
    // layout readable but take no room in the strips.
    std::vector<std::uint32_t> buttons;
    // Applies to the normal strip alone; the cold, hot and disabled ones are made with 8 bits.
    int depth;
    std::uint32_t strip, cold, hot, disabled;
};

// The four ids at the end of a row stand in the order strip, cold, hot, disabled, which is not
// always rising: in the second row hot is 5768 and disabled 5767. Sorting them would swap two
// pictures.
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
        // Without the separators, so that picture n belongs to the nth real button. The first
        // toolbar has 15 entries, 3 of them zero, and so a strip of 12 * 16 = 192 pixels.
        std::vector<std::uint32_t> commands;
        for (const auto button : toolbar.buttons)
            if (button)
                commands.push_back(button);
        const int width = int(commands.size()) * 16;
        // Builds the drawing for one look. The drawing holds a reference to commands, which is
        // sound because Make runs it at once, before this round of the loop ends.
        auto strip = [&](Look look) {
            return [&commands, look](Canvas& c) {
                // Has to come before the first picture, as colours are settled while drawing and
                // not afterwards.
                c.SetLook(look);
                for (std::size_t i = 0; i < commands.size(); ++i) {
                    // Moves the cell 16 pixels on, so DrawCommand can draw each picture as if it
                    // stood at (0, 0).
                    c.SetOrigin(double(i) * 16, 0);
                    DrawCommand(c, commands[i]);
                }
            };
        };
        // The strip and the hot images have the same look and can differ in depth alone. In the
        // last toolbar both have 8 bits, so just their ids differ.
        out.Bitmap(toolbar.strip, Make(width, 16, toolbar.depth, strip(Look::Normal)));
        out.Bitmap(toolbar.cold, Make(width, 16, 8, strip(Look::Cold)));
        out.Bitmap(toolbar.hot, Make(width, 16, 8, strip(Look::Normal)));
        out.Bitmap(toolbar.disabled, Make(width, 16, 8, strip(Look::Disabled)));
    }
}

// Colour ramps for the strips of the Effects window.
Draw Ramp(int cells) {
    // Fills the picture with cells of equal width that go once round the colour circle, starting
    // at red. cells must not be 0.
    return [cells](Canvas& c) {
        const double w = double(c.Width()) / cells;
        for (int i = 0; i < cells; ++i) {
            // Six sectors of one unit, in each of which one channel rises or falls by f while the
            // others stay put. With 46 cells, cell 23 has hue 3, sector 3 and f = 0, giving (0, 1,
            // 1), which is cyan. The last cell stops short of 6, so red does not come twice.
            const double hue = double(i) / cells * 6;
            const int sector = int(hue) % 6;
            const double f = hue - std::floor(hue);
            const double rgb[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                                      {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
            const auto* v = rgb[sector];
            // The extra half pixel covers the seam where a cell edge falls inside a pixel. The
            // next cell is opaque and paints over the overlap, so cells must be drawn from left to
            // right.
            c.Rect(i * w, 0, w + 0.5, c.Height(),
                   0xFF000000 | Argb(v[0] * 255) << 16 | Argb(v[1] * 255) << 8 | Argb(v[2] * 255));
        }
    };
}

void LibraryBitmaps(Writer& out) {
    // The same picture goes out twice, under 64 with 8 bits and under 77 with 24.
    out.Bitmap(64, Make(638, 478, 8, [](Canvas& c) { Landscape(c, 0xFF3060B0, kSky, kGreen); }));
    out.Bitmap(77, Make(638, 478, 24, [](Canvas& c) { Landscape(c, 0xFF3060B0, kSky, kGreen); }));
    // The stars stand 27 pixels apart and 13.5, half of that, from the edges. Copies laid side by
    // side therefore continue the pattern without a visible join.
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
    // The cell counts give whole cells of 11 pixels: 506 / 46 and 418 / 38. Keep width and count
    // in step when changing either.
    out.Bitmap(4037, Make(506, 8, 8, Ramp(46)));
    out.Bitmap(4038, Make(418, 8, 8, Ramp(38)));
    // 34 cells of 12 pixels make the 408. They hold shapes 1 to 34, each 10 pixels in size with a
    // margin of 1 at the left and right.
    out.Bitmap(4039, Make(408, 10, 4, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 34; ++i)
                       DrawShape(c, 1 + i % 36, i * 12 + 1, 0, 10, kBlue, kNavy);
               }));
    // Eleven dots in 12 pixel cells. The radius grows from 1 to 1 + 10 * 0.45 = 5.5, which still
    // fits the 6 pixels from centre to edge.
    out.Bitmap(4040, Make(132, 12, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 11; ++i)
                       c.Ellipse(i * 12 + 6, 6, 1 + i * 0.45, 1 + i * 0.45,
                                 Blend(kNavy, kSky, i / 10.0));
               }));
    // Three pairs of 24 pixel pictures: an eye, a printer and a padlock, each followed by the same
    // picture crossed out in red. Pair 2's second picture starts at 2 * 48 + 24 = 120.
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
                   // Opaque blue goes behind the six pictures as the colour to be masked. None of
                   // them may use that blue itself, or it would be masked along with the ground.
                   c.SetGround(0xFF0000FF);
               }));
    // Shapes 7 to 12, the first row of the computed ones, in 32 pixel cells. The 24 pixel box
    // starts 4 in, so it is centred across the cell, and the fill goes from blue to red in fifths.
    out.Bitmap(4205, Make(192, 37, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   for (int i = 0; i < 6; ++i)
                       DrawShape(c, 7 + i, 4 + i * 32, 6, 24, Blend(kBlue, kRed, i / 5.0), kNavy);
               }));
    out.Bitmap(4206, Make(128, 32, 8, [](Canvas& c) {
                   c.Fill(kWhite);
                   c.Text(8, 9, "ABC", kNavy, 2);
                   // The shadow goes first, 2 pixels right and down, so that the red text covers
                   // most of it.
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
                       // One arrow per square as wide as the picture is high: 11 in 176 x 16 and 2
                       // in 48 x 24. The condition admits whole squares only, so 16 x 10 gets one
                       // and leaves 6 pixels free.
                       for (int x = 0; x + c.Height() <= c.Width(); x += c.Height())
                           Triangle(c, x + c.Height() * 0.3, c.Height() * 0.15, c.Height() * 0.35,
                                    true, kNavy);
                   }));
    // The sixteen special-effect variations, from tall and narrow to short and wide.
    for (int i = 0; i < 16; ++i) {
        // Whole-number steps between the two end sizes, from 21 x 98 at i = 0 to 54 x 44 at i =
        // 15. The multiplication comes before the division to keep the fraction: i = 7 gives 21 +
        // 231 / 15 = 36.
        const int width = 21 + (54 - 21) * i / 15, height = 98 - (98 - 44) * i / 15;
        out.Bitmap(4223 + i, Make(width, height, i % 2 ? 8 : 4, [i](Canvas& c) {
                       c.Fill(kWhite);
                       const double w = c.Width(), h = c.Height();
                       // The letter is 5 x 7 font pixels, so 10 x 14 at scale 2, and is centred by
                       // that. Its shadow is drawn first, 2 pixels off.
                       c.Text((w - 5 * 2) / 2 + 2, (h - 14) / 2 + 2, "A", kLightGrey, 2);
                       c.Text((w - 5 * 2) / 2, (h - 14) / 2, "A", Blend(kNavy, kRed, i / 15.0), 2);
                       c.Frame(0, 0, w, h, kGrey);
                   }));
    }
    ToolbarStrips(out);
    // 106 numbered pages in cells of 23 pixels, which makes the 2438. Width, count and step have
    // to change together.
    out.Bitmap(5838, Make(2438, 16, 8, [](Canvas& c) {
                   for (int i = 0; i < 106; ++i) {
                       c.SetOrigin(i * 23, 0);
                       Page(c, 1, 1, 21, 14);
                       const std::string number = std::to_string(i + 1);
                       // Three pixels to the left per digit, half of a digit's advance of 6,
                       // centres the number near x = 12: "7" starts at 9 and "106" at 3.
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
                       // The first cell stays transparent, so the boxes start at index 1: empty,
                       // ticked, filled with a grey square, and ticked in grey.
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
                       // The table needs an entry for each of the 16 ids from 5976 on. The
                       // pictures are made for a 16 pixel cell and are not scaled, so they sit in
                       // the upper left of the 24 x 24 canvas and the rest stays transparent.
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
                // Eleven points per edge, the upper from left to right and the lower from right to
                // left. The upper edge stays between 0.5 and 3.5 and the lower between 5.8 and
                // 8.2, so they cannot cross. i varies the number of waves, their direction and
                // their height.
                for (int k = 0; k <= 10; ++k) {
                    const double t = k / 10.0;
                    const double bend = std::sin((t + i * 0.13) * std::numbers::pi * (1 + i % 3));
                    top.push_back({0.5 + t * 10, 1 + (i % 2 ? bend : -bend) * (i % 4) * 0.5 + 1});
                    bottom.push_back({10.5 - t * 10, 7 - (i % 5) * 0.3 * std::cos(t * 3 + i)});
                }
                // Because the lower edge already runs backwards, joining the lists gives one
                // closed ring; with both in the same direction the outline would cross itself.
                top.insert(top.end(), bottom.begin(), bottom.end());
                c.Polygon(top, kNavy);
            }));
    // Four 9 pixel cells: a grey square, disc and diamond, then a white square with a black frame.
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
            // The ids of the two faces follow no common step, as 24007 goes with 24009 but 24005
            // with 24003, so the table names both.
            out.Bitmap(pressed ? button.pressed : button.up,
                       Make(button.width, 17, 8, [&button, pressed](Canvas& c) {
                           const double w = c.Width(), d = pressed ? 1 : 0;
                           c.Fill(0xFFD4D0C8);
                           c.Frame(0, 0, w, 17, pressed ? kDarkGrey : kWhite);
                           c.Rect(pressed ? 0 : w - 1, 0, 1, 17, pressed ? kWhite : kDarkGrey);
                           c.Rect(0, pressed ? 0 : 16, w, 1, pressed ? kWhite : kDarkGrey);
                           // Set after the ground and the edge, so a pressed face stays in place
                           // and just its glyph moves one pixel right and down.
                           c.SetOrigin(d, d);
                           switch (button.glyph) {
                           case 0:
                               Triangle(c, 6, 3.5, 5, false, kNavy);
                               break;
                           case 3:
                               Triangle(c, 7, 3.5, 5, true, kNavy);
                               break;
                           default:
                               // Two boxes of 9 pixels, at 8 and 18, leave 8 free on either side
                               // of the 35 pixel button. Unlink and link share them, and unlink
                               // adds the red stroke.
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

    // Makes 144 bitmaps, named from SHAPE_01U to SHAPE_36X. The state letter is both the end of
    // the name and what ShapeFace goes by.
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
        // Indexed by state, which therefore has to be 0 to 3.
        const Argb face[] = {0xFF3060A0, 0xFF4880C8, 0xFF204878, 0xFFA0A8B0};
        c.Rect(0, 0, w, h, face[state]);
        c.Frame(0, 0, w, h, state == 2 ? kBlack : kWhite);
        // The largest whole scale that leaves a margin, at least 1. "DESIGNED" on 155 x 63 gives
        // the smaller of 63 / 14 = 4.5 and 155 / 52 = 2.98, so 2. The label must not be empty, as
        // in Badge.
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
    // Four small drawings on a 16 unit grid, where s is the size of a unit, so 32 pixels give s =
    // 2. The first draws nothing on purpose: its icon is fully transparent but still takes the id
    // 4176, which keeps the others at 4177 to 4179.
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
    // Works like the table above, with ids from 4217 on, but gives each icon an 8 bit picture too.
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
    // The quotation marks of command 5827 again, written in units of s, because DrawCommand's
    // fixed 16 pixel cell would fill just a quarter of the 32 pixel icon.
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
        // The position in a list is the state that ButtonFace draws, so the ids must keep this
        // order and a list may hold four at most. Lists of three simply get no disabled face.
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
    // Diagonals growing out of the lower right corner, each end 4 pixels further along its side
    // than the one before. The longest runs from (4.5, 12.5) to (12.5, 4.5).
    const Draw grip = [](Canvas& c) {
        for (int i = 0; i < 3; ++i)
            c.Line(12.5 - 4 * i, 12.5, 12.5, 12.5 - 4 * i, kGrey, 1.2);
    };
    out.Icon(26727, {Make(13, 13, 8, grip)});
    out.Icon(28138, {Make(13, 13, 8, grip)});
}

void LibraryCursors(Writer& out) {
    // Turns a drawing that takes a colour and a width into a cursor with a rim: once in white at
    // 3.5, then in black at 1.5, which leaves 1 pixel of white on both sides.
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
              // The bar spans y = 8 to 10, so the hot spot at (14, 9) lies on it, where the guide
              // will be.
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
                      // 21 points from 0.3 to 5.3 radians, about four fifths of a circle of radius
                      // 9 round the hot spot. The gap leaves room for the arrow head.
                      const double a = 0.3 + i * 0.25;
                      arc.push_back({14 + 9 * std::cos(a), 15 + 9 * std::sin(a)});
                  }
                  c.Lines(arc, color, width);
              }
              // Starts at angle 5.3, exactly where the arc ends, and goes a short way on, so that
              // the head seems to grow out of the arc.
              OutlinedArrow(c, 14 + 9 * std::cos(5.3), 15 + 9 * std::sin(5.3),
                            14 + 9 * std::cos(5.5) + 2, 15 + 9 * std::sin(5.5) + 1, false);
              c.Ellipse(14, 15, 1.5, 1.5, kBlack);
          }}},
        {20003,
         {4, 17,
          [](Canvas& c) {
              // The hot spot is the left end of the level arrow, not the middle of the picture as
              // in the move cursors.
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
    // All are 32 x 32 with a depth of 1. The hot spot comes from the table, so moving a drawing
    // means moving its hot spot too.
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
                                      // A bar across the arrow's direction. The squared parts
                                      // choose its shape without a case for each direction: a
                                      // level arrow has dx * dx = 1 and gets 2 x 14, an upright
                                      // one 14 x 2, and a diagonal one, with both at a half, a
                                      // square of 8 x 8.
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
        // Steps of 45 degrees. Four are enough, because an arrow with two heads looks the same
        // after half a turn.
        const double a = i * std::numbers::pi / 4;
        out.Cursor(20187 + i, Make(
                                  32, 32, 1,
                                  [hx, hy, a](Canvas& c) {
                                      const double dx = std::cos(a) * 12, dy = std::sin(a) * 12;
                                      // The arrow reaches 12 pixels to either side of the hot
                                      // spot, so its middle is the point that counts.
                                      OutlinedArrow(c, hx - dx, hy - dy, hx + dx, hy + dy, true);
                                  },
                                  hx, hy));
    }
    // The busy cursor: a clock whose hand goes round in eight frames.
    std::vector<Image> frames;
    for (int frame = 0; frame < 8; ++frame) {
        // The clock is centred on (16, 16), which is also the hot spot, so the cursor does not
        // jump between frames.
        frames.push_back(Make(
            32, 32, 4, [frame](Canvas& c) { ClockFrame(c, frame, 8); }, 16, 16));
        // Make leaves the delay at 0, so it is set on the stored frame. Eight frames of 125 add up
        // to 1000 for one round.
        frames.back().delay = 125;
    }
    out.Animated(111, frames);
}

void ProgramIcons(Writer& out) {
    // 91 the application: a quill on a page; 92 the document: a page with text and a quill.
    const Draw application = [](Canvas& c) {
        // The drawing is laid out on a 16 unit grid, so s is 1, 2 or 3 for the 16, 32 and 48 pixel
        // icons. Line widths take s as well, which keeps their weight the same at each size.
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
    // The application's also in 48 pixels, for the desktop's icon theme.
    out.Icon(91, IconSizes({{16, 16}, {32, 32}, {48, 48}}, true, application));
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
        // The tick lies wholly in the second box, which spans 18 to 30, so the first remains the
        // unchecked picture.
        c.Lines({{20, 8}, {23, 11}, {28, 5}}, kBlack, 2);
    }));
}

// The CD start menu: its background, a panel per bundle and the Up, Down and Hover faces of
// every button, by name.
void CenteredText(Canvas& c, double cy, const std::string& text, Argb color, double scale) {
    // The gap after the last letter is taken off, otherwise the text would sit half a gap too far
    // left. The text is centred on the whole canvas, and cy is its middle line, not its top.
    const double width = text.size() * (QN_kPixelGlyphWidth + 1) * scale - scale;
    c.Text((c.Width() - width) / 2, cy - QN_kPixelGlyphHeight * scale / 2, text, color, scale);
}

void CdMenuButton(Writer& out, const std::string& name, const std::string& label, int w, int h,
                  Argb face) {
    const std::pair<const char*, int> kStates[] = {{"Up", 0}, {"Down", 1}, {"Hover", 2}};
    for (const auto& [state, look] : kStates) {
        // The state's word is added to the name, giving for example "RunUp". Capturing by
        // reference is sound here, since Make runs the drawing at once; look is copied into a
        // variable of its own because it is a structured binding.
        out.Bitmap(name + state, Make(w, h, 24, [&, look = look](Canvas& c) {
                       c.Fill(0xFF1A2A50);
                       // The normal face runs from its colour down to one 45 percent darker, and
                       // hover starts from a lighter top. The pressed face swaps the two ends and
                       // darkens by just 10 percent, so it is slightly darker at the top.
                       const Argb top = look == 2 ? Blend(face, kWhite, 0.35) : face;
                       const Argb bottom = Blend(face, kBlack, look == 1 ? 0.1 : 0.45);
                       // A pressed face starts 2 pixels further in and is 2 narrower, so its right
                       // edge stays where it was.
                       const double shift = look == 1 ? 2 : 0;
                       for (int y = 3; y < h - 3; ++y)
                           c.Rect(3 + shift, y + shift, w - 6 - shift, 1,
                                  Blend(look == 1 ? bottom : top, look == 1 ? top : bottom,
                                        double(y) / h));
                       c.Frame(3 + shift, 3 + shift, w - 6 - shift, h - 6 - shift,
                               look == 2 ? kYellow : kWhite, look == 2 ? 2 : 1);
                       c.SetOrigin(shift, shift);
                       // The narrow buttons need the smaller scale: with 6 font pixels per letter,
                       // "INSTALL" at 2 would take 7 * 12 - 2 = 82 pixels, the whole button. At
                       // 1.5 it takes 61.5.
                       CenteredText(c, h / 2.0, label, look == 2 ? kYellow : kWhite,
                                    w > 100 ? 2 : 1.5);
                       c.SetOrigin(0, 0);
                   }));
    }
}

void CdMenuPictures(Writer& out) {
    out.Bitmap("BackImg", Make(640, 485, 24, [](Canvas& c) {
                   for (int y = 0; y < c.Height(); ++y)
                       c.Rect(0, y, c.Width(), 1,
                              Blend(0xFF102048, 0xFF305090, double(y) / c.Height()));
                   c.Text(24, 12, "QUILLAN 2003", kWhite, 2);
                   c.Text(200, 452, "HALVORNHOME", 0xFFA0B8E0, 2);
               }));
    const struct {
        // Stem of the resource names, to which "Up", "Down", "Hover" and "Panel" are added. It is
        // independent of the label that is drawn.
        const char* name;
        const char* label;
        const char* line;
        Argb color;
    } kBundles[] = {
        {"Quillan", "QUILLAN 2003", "MAKE PRINTED PROJECTS", kBlue},
        {"Tonda", "MANUAL", "READ THE PDF MANUAL", kGreen},
        {"HalvornHome", "VIDEO", "WATCH THE TOUR", kOrange},
        {"Bramwick", "WICKMERE", "CONTENT PACK", 0xFF8040A0},
        {"Lunaveth", "MARLOCK", "CONTENT PACK", 0xFF208080},
        {"Dravenhel", "OSTRANE", "CONTENT PACK", kRed},
    };
    for (const auto& bundle : kBundles) {
        CdMenuButton(out, bundle.name, bundle.label, 153, 63, bundle.color);
        out.Bitmap(std::string(bundle.name) + "Panel", Make(468, 368, 24, [&](Canvas& c) {
                       Landscape(c, Blend(bundle.color, kWhite, 0.5), kSky, kGreen);
                       c.Rect(0, 300, 468, 68, Blend(bundle.color, kBlack, 0.3));
                       // The label stands near the top of the landscape and the line in the dark
                       // band, which spans 300 to 368 and so has its middle at 334.
                       CenteredText(c, 40, bundle.label, kWhite, 4);
                       CenteredText(c, 334, bundle.line, kWhite, 2);
                   }));
    }
    CdMenuButton(out, "Install", "INSTALL", 82, 67, kGreen);
    CdMenuButton(out, "Run", "RUN", 82, 67, kBlue);
    CdMenuButton(out, "Goto", "GO", 82, 67, kGrey);
    CdMenuButton(out, "Quit", "QUIT", 82, 67, kRed);
}

// The address book program's icon 128: a bound book with letter tabs on its edge and a person
// on its cover.
void AddressBookPictures(Writer& out) {
    out.Icon(
        128, IconSizes({{16, 16}, {32, 32}}, true, [](Canvas& c) {
            const double s = c.Width() / 16.0;
            c.Rect(2 * s, 1 * s, 11 * s, 14 * s, 0xFF8A4B20);
            c.Frame(2 * s, 1 * s, 11 * s, 14 * s, kDarkGrey, s / 2);
            c.Rect(2 * s, 1 * s, 2 * s, 14 * s, 0xFF5A2E10);
            const Argb tabs[] = {kRed, kYellow, kGreen, kBlue};
            // The tabs start at x = 13, the book's right edge, and stick out by 2 units. They are
            // 2 high and 3 apart, at 2, 5, 8 and 11, so a unit stays free between them.
            for (int i = 0; i < 4; ++i)
                c.Rect(13 * s, (2 + 3 * i) * s, 2 * s, 2 * s, tabs[i]);
            c.Ellipse(8.5 * s, 5.5 * s, 2 * s, 2 * s, kPaper);
            c.Polygon({{5 * s, 12 * s}, {6 * s, 9 * s}, {11 * s, 9 * s}, {12 * s, 12 * s}}, kPaper);
        }));
}

void LibraryPictures(Writer& out) {
    LibraryBitmaps(out);
    LibraryIcons(out);
    LibraryCursors(out);
}

// Each set of pictures, the function its source defines and what draws it.
struct PictureSet {
    // The word given on the command line, compared exactly and with case.
    const char* name;
    const char* function;
    void (*draw)(Writer&);
};

// A new set takes a row here and also has to be added by hand to the usage text in main.
constexpr PictureSet kSets[] = {
    {"library", "QN_AddLibraryPictures", LibraryPictures},
    {"program", "QN_AddProgramPictures", ProgramIcons},
    {"fontchooser", "QN_AddFontChooserPictures", FontChooserPictures},
    {"cdmenu", "QN_AddCdMenuPictures", CdMenuPictures},
    {"addressbook", "QN_AddAddressBookPictures", AddressBookPictures},
};

} // namespace

int main(int argc, char** argv) {
    const PictureSet* set = nullptr;
    // The argument count is tested first, so argv[1] is not read when it is missing. A wrong count
    // leaves set null just as an unknown name does, and both end in the usage message.
    for (const PictureSet& candidate : kSets)
        if (argc == 3 && std::string(argv[1]) == candidate.name)
            set = &candidate;
    if (!set) {
        std::cerr << "usage: qnres-art library|program|fontchooser|cdmenu|addressbook OUTPUT.cpp\n";
        return 2;
    }
    Writer out(set->function);
    // The drawing is finished before the output file is opened, so an exception here leaves an
    // existing file as it was.
    try {
        set->draw(out);
    } catch (const std::exception& error) {
        std::cerr << "qnres-art: " << error.what() << '\n';
        return 1;
    }
    // Binary mode keeps the line ends as written on every platform.
    std::ofstream file(argv[2], std::ios::binary);
    file << out.Source();
    // Closed before the test, because buffered text may be written only now. A failure at this
    // point, such as a full disk, marks the stream and is caught below.
    file.close();
    if (!file) {
        std::cerr << "qnres-art: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
