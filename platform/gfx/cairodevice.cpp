/*
 * Draws figures, paths and bitmaps on a cairo surface by the rules of a Windows device context. A
 * figure call builds logical points, which join the path bracket when one is open and are
 * otherwise mapped to device pixels and passed to Draw, fill before stroke. DrawPass then lets
 * cairo paint under the clip through Composite, or, for bitwise raster operations on an image,
 * DrawBitwise changes the pixel words. The methods share m_state: changes to its mapping must end
 * in UpdateTransform and changes to its clip go through SetClip, which rebuilds the clip data in
 * Backend.
 */
#include "platform/gfx/cairodevice.h"

#include "platform/gfx/cairosurface.h"
#include "platform/gfx/scanconvert.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <cstring>
#include <stdexcept>
#include <utility>

// Where the compiler can, the span loop is built twice and the wider form chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define QN_TARGET_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QN_TARGET_CLONES
#endif

namespace {

// Cairo's image surfaces take no longer side than this. CheckSize applies the same limit to vector
// pages, measured in device pixels.
constexpr int kMaxImageSide = 32767;
constexpr double kKappa = 0.5522847498307936; // Bezier control distance of a quarter ellipse

struct PointD {
    double x;
    double y;
};

// Rounds c * a / 255 to the nearest whole number: 200 at alpha 128 gives (25600 + 127) / 255 =
// 100. At alpha 255 the value comes back unchanged, which Rop2Word relies on for opaque pixels.
std::uint8_t Premultiply(std::uint8_t c, std::uint8_t a) {
    return std::uint8_t((c * a + 127) / 255);
}
// Alpha 0 has lost its colour, so 0 is returned instead of dividing by it, and the min holds a
// colour larger than its alpha to a byte. A round trip is not exact for translucent pixels: 200 at
// alpha 128 is stored as 100 and comes back as (25500 + 64) / 128 = 199.
std::uint8_t Unpremultiply(std::uint8_t c, std::uint8_t a) {
    return a == 0 ? 0 : std::uint8_t(std::min(255, (c * 255 + a / 2) / a));
}

// Cairo's ARGB32 word has alpha in its top byte and colours already multiplied by it; gfx_Pixel
// carries the plain colours, so they are divided out here and multiplied in again by ToArgb.
gfx_Pixel FromArgb(std::uint32_t argb) {
    const auto a = std::uint8_t(argb >> 24);
    return {Unpremultiply(std::uint8_t(argb >> 16), a), Unpremultiply(std::uint8_t(argb >> 8), a),
            Unpremultiply(std::uint8_t(argb), a), a};
}

std::uint32_t ToArgb(const gfx_Pixel& p) {
    return std::uint32_t(p.a) << 24 | std::uint32_t(Premultiply(p.r, p.a)) << 16 |
           std::uint32_t(Premultiply(p.g, p.a)) << 8 | Premultiply(p.b, p.a);
}

// One channel under a binary raster operation: bit (2 * pen + destination) of code - 1 says
// whether the result bit is set.
std::uint8_t Rop2Channel(gfx_Rop2 rop, std::uint8_t pen, std::uint8_t dest) {
    // Each set bit of table switches on one pen and destination combination. Code 7 gives table 6,
    // bits 1 and 2, so the result is (~pen & dest) | (pen & ~dest), the exclusive or.
    const int table = static_cast<int>(rop) - 1;
    std::uint8_t result = 0;
    if (table & 1)
        result |= ~pen & ~dest;
    if (table & 2)
        result |= ~pen & dest;
    if (table & 4)
        result |= pen & ~dest;
    if (table & 8)
        result |= pen & dest;
    return result;
}

// Raster operations act on colour; a pixel keeps its alpha.
std::uint32_t ApplyRop2(std::uint32_t argb, gfx_Rop2 rop, gfx_Color pen) {
    // The operation must see plain colours, so the word is unpremultiplied, changed and
    // premultiplied again. A fully transparent pixel ends as 0 whatever the operation gives,
    // because its colours are multiplied by alpha 0.
    gfx_Pixel p = FromArgb(argb);
    p.r = Rop2Channel(rop, pen.r, p.r);
    p.g = Rop2Channel(rop, pen.g, p.g);
    p.b = Rop2Channel(rop, pen.b, p.b);
    return ToArgb(p);
}

// The 64 bytes at p, read as their top bits.
struct Block64 {
#if defined(__SSE2__)
    // Unaligned loads, because a row of the mask is read from the left edge of the box being
    // drawn, which may be any column.
    explicit Block64(const unsigned char* p) {
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    }
    // True when some byte has its top bit set.
    bool Any() const {
        // Or-ing the four registers keeps a top bit set in any of them, so a single movemask
        // answers for the 64 bytes.
        return _mm_movemask_epi8(
                   _mm_or_si128(_mm_or_si128(v[0], v[1]), _mm_or_si128(v[2], v[3]))) != 0;
    }
    // Bit i set where byte i has its top bit set.
    std::uint64_t TopBits() const {
        // The four 16-bit masks are laid end to end: byte 37 is bit 5 of the third register and
        // lands at 32 + 5 = 37.
        std::uint64_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= std::uint64_t(std::uint16_t(_mm_movemask_epi8(v[i]))) << (16 * i);
        return bits;
    }
    __m128i v[4];
#else
    // This form keeps the pointer and copies nothing, so the bits must be taken before the bytes
    // are overwritten, and the memory must outlive the block.
    explicit Block64(const unsigned char* p) : bytes(p) {}
    bool Any() const {
        return TopBits() != 0;
    }
    std::uint64_t TopBits() const {
        std::uint64_t bits = 0;
        for (int i = 0; i < 64; ++i)
            bits |= std::uint64_t(bytes[i] >> 7) << i;
        return bits;
    }
    const unsigned char* bytes;
#endif
};

// Bits of the first count (below 64) bytes at p, which may end anywhere.
std::uint64_t TopBits(const unsigned char* p, int count) {
    // The copy into a zeroed block means that nothing beyond count bytes is read from p and that
    // the bits from count upwards come out 0.
    unsigned char block[64] = {};
    std::memcpy(block, p, count);
    return Block64(block).TopBits();
}

// A raster operation with a fixed pen as one expression over a whole word: every result bit is
// `zeros` where the destination bit is clear and `ones` where it is set. For an opaque pixel
// premultiplication changes nothing, so the word is worked on as it stands.
class Rop2Word {
public:
    // Splits the truth table by destination bit: table bits 0 and 2 describe a clear destination,
    // bits 1 and 3 a set one. For code 7 (table 6) m_zeros becomes the pen and m_ones its
    // complement, so a clear bit takes the pen's and a set bit the opposite. The pen is laid out
    // like an ARGB32 word with the alpha byte left 0.
    Rop2Word(gfx_Rop2 rop, gfx_Color pen) : m_rop(rop), m_pen(pen) {
        const std::uint32_t word = std::uint32_t(pen.r) << 16 | std::uint32_t(pen.g) << 8 | pen.b;
        const auto spread = [](int bit) { return bit ? 0x00FFFFFFu : 0u; };
        const int table = static_cast<int>(rop) - 1;
        m_zeros = (spread(table & 1) & ~word) | (spread(table & 4) & word);
        m_ones = (spread(table & 2) & ~word) | (spread(table & 8) & word);
        m_zeros &= 0x00FFFFFF;
        m_ones &= 0x00FFFFFF;
    }

    // One row under a coverage mask (bytes of 128 and more are covered; readable 64 bytes beyond
    // any pixel of the row), and under a clip mask of the same kind when given. The masks are read
    // 64 bytes at a time as bits, so that empty stretches cost a few instructions and covered runs
    // are found with bit scans; each run is then worked on whole. The coverage read is cleared
    // again (the mask is kept zero between drawings). The pixels of a row further down under each
    // run are fetched ahead (see Run).
    void Row(std::uint32_t* row, unsigned char* coverage, const unsigned char* clip, int width,
             const std::uint32_t* next) const {
        // Runs are gathered as [start, end) and drawn when a later run does not begin at end, so a
        // shape that crosses block borders is still handled as one span.
        int start = 0, end = 0; // the run being gathered, which may go on in the next block
        const auto flush = [&] {
            if (end != start)
                Run(row, start, end, next);
        };
        for (int x = 0; x < width; x += 64) {
            const Block64 block(coverage + x);
            // The gathered run stays pending over an empty block. The next run found will not
            // start at its end and so flushes it, or the call after the loop does.
            if (!block.Any())
                continue;
            // The bits are taken before the coverage is cleared below, since the portable Block64
            // reads the bytes through its pointer.
            std::uint64_t bits = block.TopBits();
            if (x + 64 <= width) {
                // Cleared whole, also where the clip hides the pixels; coverage left behind would
                // show up in the next drawing that uses the mask.
                std::memset(coverage + x, 0, 64);
                if (clip)
                    bits &= Block64(clip + x).TopBits();
                if (bits == ~0ull) { // covered whole, the most common block inside a shape
                    if (x != end) {
                        flush();
                        start = x;
                    }
                    end = x + 64;
                    continue;
                }
            } else {
                // The last, partial block holds 1 to 63 pixels. The load above reached past the
                // row, so bits from count upwards are masked off, and the shift stays below the
                // word size. The clip row promises no readable bytes after its end, hence the
                // copying TopBits for it.
                const int count = width - x;
                bits &= (1ull << count) - 1;
                std::memset(coverage + x, 0, count);
                if (clip)
                    bits &= TopBits(clip + x, count);
            }
            while (bits) {
                // Takes the lowest run of set bits. For bits 01110 first is 1, the shifted value
                // 0111 has three low ones, so length is 3 and the run covers pixels 1 to 3 of the
                // block.
                const int first = std::countr_zero(bits);
                const std::uint64_t rest = ~(bits >> first);
                const int length = rest ? std::countr_zero(rest) : 64;
                if (x + first != end) {
                    flush();
                    start = x + first;
                }
                end = x + first + length;
                // Clears the run just taken. A run that reaches bit 63 ends the block and is
                // handled apart, because shifting a 64-bit value by 64 is undefined.
                bits = first + length == 64 ? 0 : bits & (~0ull << (first + length));
            }
        }
        flush();
    }

    // The pixels from start to end - 1 of a row. The pixels of a row further down (when given)
    // under them are fetched ahead: the runs of neighbouring rows mostly overlap, and a row's run
    // starts too far from the last one for the processor to see the pattern itself.
    void Run(std::uint32_t* row, int start, int end, const std::uint32_t* next) const {
        // next is indexed with the same columns as row, so both pointers must stand for the same
        // left edge. The prefetch asks for write access, as those pixels are about to be changed.
        if (next) {
            for (int i = start; i < end; i += 16) // one cache line of pixels
                __builtin_prefetch(next + i, 1);
        }
        Span(row + start, end - start);
    }

    // Every pixel of a covered run: opaque ones in one pass without branches (the words are
    // locals so that stores to the row cannot change them and the loop is vectorised), the few
    // translucent ones after it.
    QN_TARGET_CLONES void Span(std::uint32_t* __restrict pixels, int count) const {
        // The result is zeros ^ (flips & pixel): a clear pixel bit gives zeros, a set one gives
        // zeros ^ zeros ^ ones = ones. The alpha byte is FF in zeros and 0 in flips, so an opaque
        // pixel stays opaque.
        const std::uint32_t zeros = 0xFF000000u | m_zeros;
        const std::uint32_t flips = m_zeros ^ m_ones;
        std::uint32_t translucent = 0;
        for (int i = 0; i < count; ++i) {
            const std::uint32_t pixel = pixels[i];
            // All ones when alpha is 255, otherwise 0. It selects between the new word and the old
            // one without a branch, and its complement gathers in translucent whether a second
            // pass is needed.
            const std::uint32_t opaque = 0u - std::uint32_t((pixel >> 24) == 0xFF);
            translucent |= ~opaque;
            pixels[i] = ((zeros ^ (flips & pixel)) & opaque) | (pixel & ~opaque);
        }
        if (!translucent)
            return;
        // Opaque pixels kept alpha 255 in the first pass, so this test finds exactly those that
        // pass left alone and none is changed twice.
        for (int i = 0; i < count; ++i) {
            if ((pixels[i] >> 24) != 0xFF)
                pixels[i] = ApplyRop2(pixels[i], m_rop, m_pen);
        }
    }

private:
    // The operation and pen are kept for the translucent pixels, which go through ApplyRop2
    // channel by channel; opaque ones need just the two words below.
    gfx_Rop2 m_rop;
    gfx_Color m_pen;
    std::uint32_t m_zeros;
    std::uint32_t m_ones;
};

// Rows of one band of bitwise drawing on a device this wide: a band's coverage fits the
// processor's nearest caches.
int BandRows(int width) {
    // Coverage takes a byte per pixel, so a band is about 256 KiB: 1000 columns give 262144 / 1000
    // = 262 rows. Devices narrower than 64 columns are held to 4096 rows. CheckSize has ensured a
    // width of at least 1, so the division is defined.
    return std::clamp((256 << 10) / width, 8, 4096);
}

void SetColor(cairo_t* cr, gfx_Color c) {
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// x and y are positions within the 8 x 8 tile, 0 to 7. With y growing downwards, x == y runs from
// the top left corner to the bottom right, and x + y == 7 from the bottom left to the top right.
bool HatchBit(gfx_HatchStyle hatch, int x, int y) {
    switch (hatch) {
    case gfx_HatchStyle::Horizontal:
        return y == 0;
    case gfx_HatchStyle::Vertical:
        return x == 0;
    case gfx_HatchStyle::ForwardDiagonal:
        return x == y;
    case gfx_HatchStyle::BackwardDiagonal:
        return x + y == 7;
    case gfx_HatchStyle::Cross:
        return x == 0 || y == 0;
    case gfx_HatchStyle::DiagonalCross:
        return x == y || x + y == 7;
    }
    return false;
}

// An 8 x 8 device-pixel hatch repeated from the device origin; gaps are transparent.
gfx_CairoPatternPtr HatchPattern(gfx_HatchStyle hatch, gfx_Color color) {
    gfx_CairoSurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
    unsigned char* data = cairo_image_surface_get_data(tile.get());
    const int stride = cairo_image_surface_get_stride(tile.get());
    const std::uint32_t ink = ToArgb({color.r, color.g, color.b, 255});
    for (int y = 0; y < 8; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < 8; ++x)
            row[x] = HatchBit(hatch, x, y) ? ink : 0;
    }
    cairo_surface_mark_dirty(tile.get());
    // The pattern takes its own reference to the tile, which therefore lives on after the local
    // pointer is gone. Nearest filtering keeps the tile's pixels from being blended with their
    // neighbours.
    gfx_CairoPatternPtr pattern(cairo_pattern_create_for_surface(tile.get()));
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
    return pattern;
}

// Dash patterns of the dashed pen styles, in pen widths.
std::vector<double> DashPattern(gfx_PenStyle style) {
    // Alternating lengths of stroke and gap. Prepare multiplies them by the pen width, so a Dash
    // pen 2 pixels wide draws 36 and skips 12. The empty list for other styles means an unbroken
    // line.
    switch (style) {
    case gfx_PenStyle::Dash:
        return {18, 6};
    case gfx_PenStyle::Dot:
        return {3, 3};
    case gfx_PenStyle::DashDot:
        return {9, 6, 3, 6};
    case gfx_PenStyle::DashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// One start point and four quarter curves of three points each, from the right end through the
// largest y, the left end and the smallest y back to the start. For the box 0, 0, 10, 10 the first
// control point is (10, 5 + 0.5523 * 5) = (10, 7.76).
std::array<PointD, 13> EllipsePoints(double l, double t, double r, double b) {
    const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
    const double kx = kKappa * rx, ky = kKappa * ry;
    return {{{cx + rx, cy},
             {cx + rx, cy + ky},
             {cx + kx, cy + ry},
             {cx, cy + ry},
             {cx - kx, cy + ry},
             {cx - rx, cy + ky},
             {cx - rx, cy},
             {cx - rx, cy - ky},
             {cx - kx, cy - ry},
             {cx, cy - ry},
             {cx + kx, cy - ry},
             {cx + rx, cy - ky},
             {cx + rx, cy}}};
}

cairo_fill_rule_t FillRule(gfx_FillMode mode) {
    return mode == gfx_FillMode::Winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

// Rectangles that do not meet give the default rectangle and not one with crossed sides, so later
// intersections and size computations start from plain zeros.
gfx_Rect Intersect(const gfx_Rect& a, const gfx_Rect& b) {
    const gfx_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? gfx_Rect{} : r;
}

// Rounds outwards so that partly touched pixels are included: 0.5 to 2.2 becomes 0 to 3.
gfx_Rect OuterRect(double x1, double y1, double x2, double y2) {
    return {static_cast<std::int32_t>(std::floor(x1)), static_cast<std::int32_t>(std::floor(y1)),
            static_cast<std::int32_t>(std::ceil(x2)), static_cast<std::int32_t>(std::ceil(y2))};
}

void CheckSize(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        throw std::invalid_argument("drawing surface size out of range");
}

} // namespace

// The cairo objects of one device and what SetClip derives from m_state.clip. image tells a pixel
// surface, whose words may be read and changed directly, from a PDF or PostScript page. The clip
// fields must not be changed apart from m_state.clip, or drawing and the visibility tests would
// disagree.
struct gfx_CairoDevice::Backend {
    gfx_CairoSurfacePtr surface;
    gfx_CairoContextPtr cr;
    bool image = false;
    // Set by Finish, which also releases cr; code that draws has to test it before touching cr.
    bool finished = false;
    int width = 0; // device pixels
    int height = 0;
    // Empty both without a clip and with a clip that shows nothing, so m_state.clip has to be
    // looked at first.
    gfx_Rect clipBox;             // the clip's box within the device
    std::vector<gfx_Rect> clipRects; // the clip within the device when it is several rectangles
    gfx_CairoSurfacePtr clipMask; // A8 mask over clipBox when the clip there is not made of
                                  // rectangles
    gfx_CairoSurfacePtr cover;    // A8 coverage of one band of rows of bitwise drawing, zero
                                  // between drawings; made on first use
};

// A path in device pixels with one type byte per point; the two vectors grow together in Add.
// Coordinates are doubles because outlines are often placed on pixel centres, half a pixel off the
// whole numbers that fills use.
struct gfx_CairoDevice::DevicePath {
    std::vector<PointD> points;
    std::vector<std::uint8_t> types;

    void Add(PointD p, std::uint8_t type) {
        points.push_back(p);
        types.push_back(type);
    }
    void AddEllipse(const std::array<PointD, 13>& pts) {
        Add(pts[0], gfx_kPtMoveTo);
        // Control and end points alike carry the Bezier type; the close flag goes on the last
        // point alone, where AppendTo looks for it.
        for (std::size_t i = 1; i < pts.size(); ++i)
            Add(pts[i],
                i + 1 == pts.size() ? gfx_kPtBezierTo | gfx_kPtCloseFigure : gfx_kPtBezierTo);
    }
    void AddRect(double l, double t, double r, double b) {
        Add({l, t}, gfx_kPtMoveTo);
        Add({r, t}, gfx_kPtLineTo);
        Add({r, b}, gfx_kPtLineTo);
        Add({l, b}, gfx_kPtLineTo | gfx_kPtCloseFigure);
    }
    // Sets up cr to fill or stroke this path in the state's fill mode, brush or pen.
    void Prepare(cairo_t* cr, Paint pass, const State& state, gfx_Color color,
                 double penWidth) const {
        // Starts a new path in cr, dropping what was there. The fill rule, source, dash and line
        // settings made below stay in cr, so callers wrap this in a gfx_CairoSave or use a context
        // of their own.
        AppendTo(cr);
        if (pass == Paint::Fill) {
            cairo_set_fill_rule(cr, FillRule(state.fillMode));
            if (state.brush.style == gfx_BrushStyle::Hatched)
                cairo_set_source(cr, HatchPattern(state.brush.hatch, color).get());
            else
                SetColor(cr, color);
            return;
        }
        std::vector<double> dashes = DashPattern(state.pen.style);
        for (auto& length : dashes)
            length *= penWidth;
        cairo_set_line_width(cr, penWidth);
        // A count of 0 turns dashing off, which is what a solid pen needs.
        cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
        // Wide unbroken lines get round ends and corners. Dashed ones stay butt-ended: round caps
        // would add half a pen width to both ends of a dash and narrow a gap of 3 widths to 2.
        const bool round = penWidth > 1 && dashes.empty();
        cairo_set_line_cap(cr, round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
        SetColor(cr, color);
    }
    // Adds the edges of the figures, each closed, as a fill sees them, to scan. False when the
    // path has a curve or a point that is not a whole pixel within the converter's range.
    bool AddEdges(gfx_ScanConverter& scan) const {
        // start is the first point of the figure and current the last one reached. Closing adds
        // the edge between them and goes back to start, as the pen of a path does.
        gfx_Point start, current;
        bool open = false; // a figure has begun
        const auto close = [&] {
            if (open)
                scan.AddEdge(current, start);
            current = start;
        };
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PointD& p = points[i];
            constexpr double limit = gfx_ScanConverter::kMaxCoordinate;
            // Written as a negated comparison so that NaN fails too. Edges of earlier points may
            // already be in scan when this returns false, so the caller must then drop the
            // converter's contents.
            if (!(std::abs(p.x) <= limit && std::abs(p.y) <= limit) || p.x != std::floor(p.x) ||
                p.y != std::floor(p.y))
                return false;
            const gfx_Point at{static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y)};
            const std::uint8_t type = types[i] & ~gfx_kPtCloseFigure;
            // A line without a figure before it begins one at its own point, which matches cairo's
            // treatment of a line without a current point.
            if (type == gfx_kPtMoveTo || (type == gfx_kPtLineTo && !open)) {
                close();
                start = current = at;
                open = true;
            } else if (type == gfx_kPtLineTo) {
                scan.AddEdge(current, at);
                current = at;
            } else {
                return false;
            }
            // The figure stays open after its closing edge with the pen back at start, so a line
            // that follows without a move goes on from there.
            if (type != gfx_kPtMoveTo && types[i] & gfx_kPtCloseFigure)
                close();
        }
        // A fill closes its last figure too, whether or not the path carries the flag.
        close();
        return true;
    }
    void AppendTo(cairo_t* cr) const {
        // cr's own transform is left to the caller, which may have scaled it to points or shifted
        // it to a band.
        cairo_new_path(cr);
        for (std::size_t i = 0; i < points.size();) {
            const std::uint8_t type = types[i] & ~gfx_kPtCloseFigure;
            std::size_t last = i;
            if (type == gfx_kPtMoveTo) {
                cairo_move_to(cr, points[i].x, points[i].y);
            } else if (type == gfx_kPtLineTo) {
                cairo_line_to(cr, points[i].x, points[i].y);
            } else if (type == gfx_kPtBezierTo && i + 2 < points.size()) {
                // A curve uses up three entries, so the close flag is read from the third and the
                // loop goes on after it. A Bezier point with fewer than two entries behind it adds
                // nothing.
                cairo_curve_to(cr, points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                               points[i + 2].x, points[i + 2].y);
                last = i + 2;
            }
            if (type != gfx_kPtMoveTo && types[last] & gfx_kPtCloseFigure)
                cairo_close_path(cr);
            i = last + 1;
        }
    }
};

// ---- construction ----

gfx_CairoDevice::gfx_CairoDevice(std::unique_ptr<Backend> backend, gfx_Technology technology,
                                 int dpi)
    : m_backend(std::move(backend)), m_technology(technology), m_dpi(dpi) {
    // The pen is set here and the rest of m_state keeps its own defaults, so a new device can
    // outline at once: solid, black, 1 logical unit wide.
    m_state.pen = {gfx_PenStyle::Solid, 1, {0, 0, 0}};
}

// Completes the output of a vector device whose owner did not call Finish. Its result is lost
// here, so a caller who must know whether the file was written calls Finish first. Image devices
// are untouched by it.
gfx_CairoDevice::~gfx_CairoDevice() {
    Finish();
}

std::unique_ptr<gfx_CairoDevice> gfx_CairoDevice::CreateImage(int width, int height,
                                                              gfx_Technology technology, int dpi) {
    CheckSize(width, height);
    if (dpi <= 0)
        throw std::invalid_argument("drawing surface resolution out of range");
    auto backend = std::make_unique<Backend>();
    backend->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(backend->surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a drawing surface");
    backend->cr.reset(cairo_create(backend->surface.get()));
    // The surface starts as opaque white, so bitwise drawing meets alpha 255 and takes the
    // one-pass route in Rop2Word::Span.
    cairo_set_source_rgb(backend->cr.get(), 1, 1, 1);
    cairo_paint(backend->cr.get());
    // Without antialiasing a pixel is either painted or left alone, which keeps cairo's own
    // drawing in step with the yes-or-no coverage used for bitwise operations and clip regions.
    cairo_set_antialias(backend->cr.get(), CAIRO_ANTIALIAS_NONE);
    backend->image = true;
    backend->width = width;
    backend->height = height;
    return std::unique_ptr<gfx_CairoDevice>(
        new gfx_CairoDevice(std::move(backend), technology, dpi));
}

std::unique_ptr<gfx_CairoDevice> gfx_CairoDevice::CreatePdf(const std::string& path,
                                                            double widthPoints, double heightPoints,
                                                            int dpi) {
    return CreateVector(VectorFormat::Pdf, path, widthPoints, heightPoints, dpi);
}

std::unique_ptr<gfx_CairoDevice> gfx_CairoDevice::CreatePostScript(const std::string& path,
                                                                   double widthPoints,
                                                                   double heightPoints, int dpi) {
    return CreateVector(VectorFormat::PostScript, path, widthPoints, heightPoints, dpi);
}

std::unique_ptr<gfx_CairoDevice> gfx_CairoDevice::CreateVector(VectorFormat format,
                                                               const std::string& path,
                                                               double widthPoints,
                                                               double heightPoints, int dpi) {
    // The negated comparisons also turn away NaN sizes.
    if (!(widthPoints > 0) || !(heightPoints > 0) || dpi <= 0)
        throw std::invalid_argument("page size or resolution out of range");
    // The page in device pixels, rounded up so that its last partial pixel belongs to the device:
    // 595 points at 300 dpi are 2479.2, so 2480 pixels.
    const int width = static_cast<int>(std::ceil(widthPoints * dpi / 72.0));
    const int height = static_cast<int>(std::ceil(heightPoints * dpi / 72.0));
    CheckSize(width, height);
    auto backend = std::make_unique<Backend>();
    backend->surface.reset(format == VectorFormat::Pdf
                               ? cairo_pdf_surface_create(path.c_str(), widthPoints, heightPoints)
                               : cairo_ps_surface_create(path.c_str(), widthPoints, heightPoints));
    // The surface is checked before a context is made for it, so a path that cannot be opened is
    // reported here with cairo's own reason.
    const cairo_status_t status = cairo_surface_status(backend->surface.get());
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write \"" + path +
                                 "\": " + cairo_status_to_string(status));
    backend->cr.reset(cairo_create(backend->surface.get()));
    // From here on drawing code uses device pixels on either kind of surface. At 300 dpi a pixel
    // is 72 / 300 = 0.24 points.
    cairo_scale(backend->cr.get(), 72.0 / dpi, 72.0 / dpi); // device pixels to points
    backend->width = width;
    backend->height = height;
    return std::unique_ptr<gfx_CairoDevice>(
        new gfx_CairoDevice(std::move(backend), gfx_Technology::RasterPrinter, dpi));
}

// ---- pages, output, pixels ----

bool gfx_CairoDevice::ShowPage() {
    // Images have no pages, and a finished device has no context left. The drawing state in
    // m_state is not reset, so pen, clip and mapping carry over to the next page.
    if (m_backend->image || m_backend->finished)
        return false;
    cairo_show_page(m_backend->cr.get());
    return cairo_status(m_backend->cr.get()) == CAIRO_STATUS_SUCCESS;
}

bool gfx_CairoDevice::Finish() {
    if (m_backend->image)
        return false;
    // Repeated calls report the result of the first, so the destructor may follow an explicit
    // call.
    if (m_backend->finished)
        return cairo_surface_status(m_backend->surface.get()) == CAIRO_STATUS_SUCCESS;
    // The context is released before the surface is finished, and the flag goes up first, so that
    // Draw, ShowPage, StretchBitmap and PaintWithCairo turn back instead of using a null context.
    m_backend->finished = true;
    m_backend->cr.reset();
    cairo_surface_finish(m_backend->surface.get());
    return cairo_surface_status(m_backend->surface.get()) == CAIRO_STATUS_SUCCESS;
}

bool gfx_CairoDevice::IsImage() const {
    return m_backend->image;
}

int gfx_CairoDevice::GetWidth() const {
    return m_backend->width;
}
int gfx_CairoDevice::GetHeight() const {
    return m_backend->height;
}

gfx_CairoSurfaceAccess gfx_CairoDevice::GetSurfaceAccess() const {
    if (m_backend->finished)
        return {};
    // The second value is the size of a device pixel in the surface's own units: 1 for an image,
    // 0.24 for a vector page at 300 dpi. The pointer is a bare one; the device keeps the surface.
    return {m_backend->surface.get(), m_backend->image ? 1.0 : 72.0 / m_dpi, m_backend->width,
            m_backend->height};
}

bool gfx_CairoDevice::PaintWithCairo(const std::function<void(void* cairoContext)>& paint) {
    if (!m_backend->image || m_backend->finished)
        return false;
    cairo_surface_t* surface = m_backend->surface.get();
    // Pending drawing is brought into the pixels first. The callback gets a context of its own, so
    // its settings do not reach the device's, and neither m_state.clip nor the mapping applies to
    // it. The inner block ends that context before the second flush.
    cairo_surface_flush(surface);
    {
        gfx_CairoContextPtr cr(cairo_create(surface));
        paint(cr.get());
    }
    cairo_surface_flush(surface);
    // The callback may have written pixels without cairo, so cairo must drop what it holds of the
    // old ones.
    cairo_surface_mark_dirty(surface);
    return true;
}

gfx_Pixel gfx_CairoDevice::GetPixel(int x, int y) const {
    // x and y are device pixels, not logical ones. Outside the image, and on a vector device, the
    // result is a default gfx_Pixel.
    if (!m_backend->image || x < 0 || y < 0 || x >= m_backend->width || y >= m_backend->height)
        return {};
    cairo_surface_t* surface = m_backend->surface.get();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    return FromArgb(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
}

std::vector<std::uint8_t> gfx_CairoDevice::ReadRgba() const {
    return ReadRgba(gfx_Rect{0, 0, m_backend->width, m_backend->height});
}

std::vector<std::uint8_t> gfx_CairoDevice::ReadRgba(const gfx_Rect& area) const {
    std::vector<std::uint8_t> rgba;
    if (!m_backend->image)
        return rgba;
    // The area is cut to the device and the result holds the cut part alone: columns -5 to 10 of
    // rows 0 to 10 give 10 * 10 * 4 = 400 bytes. Callers who ask beyond the edges must work out
    // the same cut to place the rows.
    const gfx_Rect cut{std::max(area.left, 0), std::max(area.top, 0),
                       std::min(area.right, m_backend->width),
                       std::min(area.bottom, m_backend->height)};
    if (cut.IsEmpty())
        return rgba;
    cairo_surface_t* surface = m_backend->surface.get();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    rgba.resize(std::size_t(cut.right - cut.left) * std::size_t(cut.bottom - cut.top) * 4);
    std::uint8_t* out = rgba.data();
    for (int y = cut.top; y < cut.bottom; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        // Rows follow each other without padding, four bytes a pixel, with the colours freed from
        // alpha by FromArgb.
        for (int x = cut.left; x < cut.right; ++x, out += 4) {
            const gfx_Pixel p = FromArgb(row[x]);
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    return rgba;
}

bool gfx_CairoDevice::WritePng(const std::string& path) const {
    return m_backend->image && cairo_surface_write_to_png(m_backend->surface.get(), path.c_str()) ==
                                   CAIRO_STATUS_SUCCESS;
}

bool gfx_CairoDevice::WritePng(std::FILE* file) const {
    // Captures nothing, so that it converts to the plain function pointer cairo expects; the file
    // travels as the closure. A short write becomes an error status, which stops cairo and makes
    // the method return false. The file stays open for the caller.
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        return std::fwrite(data, 1, length, static_cast<std::FILE*>(closure)) == length
                   ? CAIRO_STATUS_SUCCESS
                   : CAIRO_STATUS_WRITE_ERROR;
    };
    return m_backend->image && file &&
           cairo_surface_write_to_png_stream(m_backend->surface.get(), write, file) ==
               CAIRO_STATUS_SUCCESS;
}

// ---- figures ----

gfx_Point gfx_CairoDevice::MoveTo(gfx_Point p) {
    // Nothing enters the path yet. StartFigure stores the position once a line or curve needs it,
    // so several moves in a row leave no stray points behind.
    const gfx_Point previous = m_state.position;
    m_state.position = p;
    m_figureOpen = false; // in a path, the next line starts a new figure here
    return previous;
}

bool gfx_CairoDevice::LineTo(gfx_Point p) {
    const gfx_Point points[] = {p};
    return PolylineTo(points);
}

bool gfx_CairoDevice::Polyline(std::span<const gfx_Point> points) {
    if (points.size() < 2)
        return false;
    // The current position is lent to PolylineTo as the starting point and put back afterwards.
    const gfx_Point position = m_state.position;
    MoveTo(points.front());
    PolylineTo(points.subspan(1));
    m_state.position = position;
    // The position went back without MoveTo, so the figure has to be ended by hand; otherwise the
    // next line in a path would join the polyline's last point.
    m_figureOpen = false;
    return true;
}

bool gfx_CairoDevice::PolylineTo(std::span<const gfx_Point> points) {
    if (points.empty())
        return false;
    if (m_pathState == PathState::Open) {
        AddPoints(points, gfx_kPtLineTo);
    } else {
        // Outside a path the line is drawn at once. The current position goes in front as the
        // starting point, and no fill is passed because the figure is open.
        gfx_Path line{{m_state.position}, {gfx_kPtMoveTo}};
        for (const auto& p : points) {
            line.points.push_back(p);
            line.types.push_back(gfx_kPtLineTo);
        }
        const DevicePath stroke = ToDevice(line, StrokeOffset());
        Draw(nullptr, &stroke);
    }
    m_state.position = points.back();
    return true;
}

bool gfx_CairoDevice::PolyBezier(std::span<const gfx_Point> points) {
    // One starting point and three more for each curve: 4, 7, 10 and so on.
    if (points.size() < 4 || (points.size() - 1) % 3 != 0)
        return false;
    const gfx_Point position = m_state.position;
    MoveTo(points.front());
    PolyBezierTo(points.subspan(1));
    m_state.position = position;
    // As in Polyline, what is added next to a path starts its own figure at the restored position.
    m_figureOpen = false;
    return true;
}

bool gfx_CairoDevice::PolyBezierTo(std::span<const gfx_Point> points) {
    // The first curve starts at the current position, so here the count is a multiple of three
    // without a starting point.
    if (points.empty() || points.size() % 3 != 0)
        return false;
    if (m_pathState == PathState::Open) {
        AddPoints(points, gfx_kPtBezierTo);
    } else {
        gfx_Path curve{{m_state.position}, {gfx_kPtMoveTo}};
        for (const auto& p : points) {
            curve.points.push_back(p);
            curve.types.push_back(gfx_kPtBezierTo);
        }
        const DevicePath stroke = ToDevice(curve, StrokeOffset());
        Draw(nullptr, &stroke);
    }
    m_state.position = points.back();
    return true;
}

bool gfx_CairoDevice::Polygon(std::span<const gfx_Point> points) {
    if (points.size() < 2)
        return false;
    gfx_Path polygon;
    for (const auto& p : points) {
        polygon.points.push_back(p);
        polygon.types.push_back(polygon.points.size() == 1 ? gfx_kPtMoveTo : gfx_kPtLineTo);
    }
    // The flag on the last point makes the side back to the first, and lets the stroke join there
    // instead of ending in two caps.
    polygon.types.back() |= gfx_kPtCloseFigure;
    if (m_pathState == PathState::Open) {
        // Copied in directly, since AddPoint would put the current position in front. The polygon
        // is complete, so later lines open a new figure, and the current position does not move.
        m_path.points.insert(m_path.points.end(), polygon.points.begin(), polygon.points.end());
        m_path.types.insert(m_path.types.end(), polygon.types.begin(), polygon.types.end());
        m_figureOpen = false;
        return true;
    }
    // The fill lies on pixel borders while the outline may be shifted to pixel centres, so the two
    // need separate device paths.
    const DevicePath fill = ToDevice(polygon, 0.0);
    const DevicePath stroke = ToDevice(polygon, StrokeOffset());
    Draw(&fill, &stroke);
    return true;
}

bool gfx_CairoDevice::Rectangle(const gfx_Rect& rect) {
    // Corners may come in any order; the rest relies on left <= right and top <= bottom.
    const gfx_Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                     std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    if (m_pathState == PathState::Open) {
        const gfx_Point corners[] = {
            {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        return Polygon(corners);
    }
    // Checked after the path case: inside a bracket a rectangle without area still adds its
    // figure, while drawing it directly does nothing and succeeds.
    if (r.IsEmpty())
        return true;
    // A turned or sheared rectangle is no box on the device, so it goes the polygon's way.
    if (!IsAxisAligned()) {
        const gfx_Point corners[] = {
            {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        return Polygon(corners);
    }
    // The fill covers the device box; the outline runs on its border pixels.
    const gfx_Rect box = DeviceBox(r);
    DevicePath fill, stroke;
    fill.AddRect(box.left, box.top, box.right, box.bottom);
    // For a box from 0 to 10 the outline runs from 0.5 to 9.5, so a pen of one pixel covers pixels
    // 0 and 9, the first and last that the fill covers.
    stroke.AddRect(box.left + 0.5, box.top + 0.5, box.right - 0.5, box.bottom - 0.5);
    Draw(&fill, &stroke);
    return true;
}

// ---- arcs and rounded rectangles ----

struct gfx_CairoDevice::FigureD {
    // An arc figure in logical units, kept in doubles so that its curve points are rounded just
    // when they join a path, not when they are drawn.
    std::vector<PointD> points;
    std::vector<std::uint8_t> types;
    bool closed = false;
    bool continues = false; // starts with a line from the current position
    // The box the figure is drawn in (left, top, right, bottom); the outline then runs on the
    // border pixels of the device box, as the ellipse's does.
    std::optional<std::array<double, 4>> box;

    void Add(PointD p, std::uint8_t type) {
        points.push_back(p);
        types.push_back(type);
    }
    // The elliptical arc around (cx, cy) from angle a0 (radians, counterclockwise on the
    // screen) sweeping by sweep, in Bezier segments of at most a quarter turn; the first point
    // is added with firstType.
    void AddArc(double cx, double cy, double rx, double ry, double a0, double sweep,
                std::uint8_t firstType) {
        // y grows downwards, so the sine is subtracted: angle pi / 2 is the top of the ellipse.
        const auto at = [&](double a) { return PointD{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
        // More than a turn draws nothing new: at most one full turn plus the rest, which keeps
        // the end point and bounds the segments of a huge or non-finite sweep.
        if (!std::isfinite(sweep) || !std::isfinite(a0))
            sweep = 0, a0 = std::isfinite(a0) ? a0 : 0;
        else if (std::abs(sweep) > 2 * M_PI)
            sweep = std::copysign(2 * M_PI + std::fmod(std::abs(sweep), 2 * M_PI), sweep);
        // 100 degrees need 2 segments, a full turn 4, and a sweep of 0 still gets 1. The small
        // term keeps an exact quarter that came out a hair too large from being split in two. The
        // cut above holds the sweep below two turns, so there are at most 8.
        const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (M_PI / 2) - 1e-9)));
        const double step = sweep / segments;
        // The control distance for this angle; for a quarter turn 4 / 3 * tan(22.5 degrees) =
        // 0.5523, the value of kKappa. It turns negative with the step, so clockwise arcs need no
        // case of their own.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        Add(at(a0), firstType);
        for (int i = 0; i < segments; ++i) {
            const double a = a0 + i * step, b = a + step;
            const PointD p0 = at(a), p3 = at(b);
            // The control points lie on the tangents at the two ends, whose direction at angle a
            // is (-rx * sin a, -ry * cos a): forwards from the first end, backwards from the
            // second.
            Add({p0.x - k * rx * std::sin(a), p0.y - k * ry * std::cos(a)}, gfx_kPtBezierTo);
            Add({p3.x + k * rx * std::sin(b), p3.y + k * ry * std::cos(b)}, gfx_kPtBezierTo);
            Add(p3, gfx_kPtBezierTo);
        }
    }
};

// Inside a path bracket the figure joins the path (points rounded to logical units);
// otherwise it is filled when asked and outlined.
bool gfx_CairoDevice::DrawFigure(const FigureD& figure, bool filled) {
    if (figure.points.empty())
        return true;
    const auto rounded = [](PointD p) {
        return gfx_Point{static_cast<std::int32_t>(std::lround(p.x)), static_cast<std::int32_t>(std::lround(p.y))};
    };
    if (m_pathState == PathState::Open) {
        for (std::size_t i = 0; i < figure.points.size(); ++i) {
            // Stored without MoveTo, so the current position does not change. The figure is marked
            // open here, or AddPoint would insert that position before the next point.
            if (figure.types[i] == gfx_kPtMoveTo) {
                m_path.points.push_back(rounded(figure.points[i]));
                m_path.types.push_back(gfx_kPtMoveTo);
                m_figureOpen = true;
            } else {
                // A figure that begins with a line, as AngleArc's does, is joined to the open
                // figure or, through StartFigure, to the current position.
                AddPoint(rounded(figure.points[i]), figure.types[i]);
            }
        }
        if (figure.closed)
            CloseCurrentFigure();
        return true;
    }
    const gfx_Transform& t = m_state.transform;
    const auto map = [&](PointD p) {
        return PointD{p.x * t.m11 + p.y * t.m21 + t.dx, p.x * t.m12 + p.y * t.m22 + t.dy};
    };
    // Outline: shrunk by half a pixel towards the box's centre, or moved onto pixel centres.
    std::function<PointD(PointD)> outline = [offset = StrokeOffset()](PointD p) {
        return PointD{p.x + offset, p.y + offset};
    };
    if (figure.box) {
        // The factors pull the outline half a pixel inwards: a half width of 10 pixels gives 9.5 /
        // 10 = 0.95. A box no wider than one pixel gives 0, which puts the outline on the centre
        // line and avoids a division by zero.
        const auto [l, top, r, b] = *figure.box;
        const PointD a = map({l, top}), z = map({r, b});
        const PointD centre{(a.x + z.x) / 2, (a.y + z.y) / 2};
        const double hw = std::abs(z.x - a.x) / 2, hh = std::abs(z.y - a.y) / 2;
        const double fx = hw > 0.5 ? (hw - 0.5) / hw : 0, fy = hh > 0.5 ? (hh - 0.5) / hh : 0;
        outline = [centre, fx, fy](PointD p) {
            return PointD{centre.x + (p.x - centre.x) * fx, centre.y + (p.y - centre.y) * fy};
        };
    }
    const auto device = [&](const std::function<PointD(PointD)>& adjust) {
        DevicePath path;
        if (figure.continues) {
            // The starting point is rounded like the end of a line drawn to it, so the two meet on
            // the same pixel; the arc's own points keep their fractions.
            const gfx_Point from = LPtoDP(m_state.position);
            path.Add(adjust({double(from.x), double(from.y)}), gfx_kPtMoveTo);
        }
        for (std::size_t i = 0; i < figure.points.size(); ++i) {
            // The first point was given a move or line type for use in a path. After the current
            // position it has to be a line, or the connection would be missing.
            const std::uint8_t type = figure.continues && i == 0 ? gfx_kPtLineTo : figure.types[i];
            path.Add(adjust(map(figure.points[i])), type);
        }
        if (figure.closed)
            path.types.back() |= gfx_kPtCloseFigure;
        return path;
    };
    // The fill uses the mapped points as they are; the shift or shrinking applies to the outline
    // alone.
    const DevicePath fill = device([](PointD p) { return p; });
    const DevicePath stroke = device(outline);
    Draw(filled ? &fill : nullptr, &stroke);
    return true;
}

// kind: 0 arc, 1 chord, 2 pie.
bool gfx_CairoDevice::ArcFigure(const gfx_Rect& box, gfx_Point start, gfx_Point end, int kind) {
    const double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    const double cx = (l + r) / 2, cy = (top + b) / 2, rx = (r - l) / 2, ry = (b - top) / 2;
    // Avoids dividing by a zero radius in angle. Nothing is drawn; an arc, or any kind inside a
    // path, reports success, while a chord or pie outside one reports false.
    if (rx == 0 || ry == 0)
        return kind == 0 || m_pathState == PathState::Open;
    // The ellipse's parameter where the radial line through p meets it.
    const auto angle = [&](gfx_Point p) { return std::atan2(-(p.y - cy) / ry, (p.x - cx) / rx); };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // The sweep runs counterclockwise, so a difference that is not positive gets a full turn: from
    // 0 to -90 degrees is 270. Equal directions thus give the whole ellipse, and the small limit
    // lets rounding error count as equal.
    if (sweep <= 1e-12)
        sweep += 2 * M_PI;
    FigureD figure;
    figure.box = {l, top, r, b};
    // The pie starts at its centre, so the arc begins with a line from there and closing the
    // figure draws the second radius.
    if (kind == 2)
        figure.Add({cx, cy}, gfx_kPtMoveTo);
    figure.AddArc(cx, cy, rx, ry, a0, sweep, kind == 2 ? gfx_kPtLineTo : gfx_kPtMoveTo);
    figure.closed = kind != 0;
    return DrawFigure(figure, kind != 0);
}

bool gfx_CairoDevice::Arc(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return ArcFigure(box, start, end, 0);
}

bool gfx_CairoDevice::Chord(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return ArcFigure(box, start, end, 1);
}

bool gfx_CairoDevice::Pie(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return ArcFigure(box, start, end, 2);
}

bool gfx_CairoDevice::AngleArc(gfx_Point centre, std::uint32_t radius, float startAngle,
                               float sweepAngle) {
    if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle) || radius > 0x7FFFFFFF)
        return false;
    const double a0 = startAngle * M_PI / 180, sweep = sweepAngle * M_PI / 180;
    FigureD figure;
    // Outside a path DrawFigure must supply the line from the current position; inside one
    // AddPoint does it, since the arc's first point has the line type.
    figure.continues = m_pathState != PathState::Open;
    figure.AddArc(centre.x, centre.y, radius, radius, a0, sweep, gfx_kPtLineTo);
    DrawFigure(figure, false);
    // AddArc has put in at least four points, so back() is defined. The end is rounded to logical
    // units, and the next line starts from there.
    const PointD last = figure.points.back();
    m_state.position = {static_cast<std::int32_t>(std::lround(last.x)), static_cast<std::int32_t>(std::lround(last.y))};
    return true;
}

// Counterclockwise from the top of the right edge, one quarter ellipse per corner.
bool gfx_CairoDevice::RoundRect(const gfx_Rect& box, std::int32_t cornerWidth, std::int32_t cornerHeight) {
    const double l = std::min(box.left, box.right), r = std::max(box.left, box.right);
    const double t = std::min(box.top, box.bottom), b = std::max(box.top, box.bottom);
    // The corner sizes are full ellipse axes, so they are halved to radii after being cut to the
    // box: 300 on a box 100 wide gives 50, and the arcs of the two corners then meet.
    const double rx = std::min(std::abs(double(cornerWidth)), r - l) / 2;
    const double ry = std::min(std::abs(double(cornerHeight)), b - t) / 2;
    if (rx == 0 || ry == 0)
        return Rectangle(box);
    FigureD figure;
    figure.box = {l, t, r, b};
    figure.AddArc(r - rx, t + ry, rx, ry, 0, M_PI / 2, gfx_kPtMoveTo);
    // The first point of each later corner is a line, which draws the straight side between two
    // corners; closing the figure adds the last side, up the right edge.
    figure.AddArc(l + rx, t + ry, rx, ry, M_PI / 2, M_PI / 2, gfx_kPtLineTo);
    figure.AddArc(l + rx, b - ry, rx, ry, M_PI, M_PI / 2, gfx_kPtLineTo);
    figure.AddArc(r - rx, b - ry, rx, ry, 3 * M_PI / 2, M_PI / 2, gfx_kPtLineTo);
    figure.closed = true;
    return DrawFigure(figure, true);
}

bool gfx_CairoDevice::Ellipse(const gfx_Rect& bounds) {
    const gfx_Rect r{std::min(bounds.left, bounds.right), std::min(bounds.top, bounds.bottom),
                     std::max(bounds.left, bounds.right), std::max(bounds.top, bounds.bottom)};
    const auto logical = EllipsePoints(r.left, r.top, r.right, r.bottom);
    if (m_pathState == PathState::Open) {
        // Inside a path the points are rounded to logical units, control points included, because
        // gfx_Path holds whole numbers. The figure is closed, so the next line starts another.
        m_path.points.push_back({static_cast<std::int32_t>(std::lround(logical[0].x)),
                                 static_cast<std::int32_t>(std::lround(logical[0].y))});
        m_path.types.push_back(gfx_kPtMoveTo);
        for (std::size_t i = 1; i < logical.size(); ++i) {
            m_path.points.push_back({static_cast<std::int32_t>(std::lround(logical[i].x)),
                                     static_cast<std::int32_t>(std::lround(logical[i].y))});
            m_path.types.push_back(gfx_kPtBezierTo);
        }
        m_path.types.back() |= gfx_kPtCloseFigure;
        m_figureOpen = false;
        return true;
    }
    if (r.IsEmpty())
        return true;
    DevicePath fill, stroke;
    if (IsAxisAligned()) {
        // Uses the same device box as Rectangle, so an ellipse touches the sides of a rectangle
        // drawn with the same bounds. The outline lies half a pixel inside for the same reason as
        // there.
        const gfx_Rect box = DeviceBox(r);
        fill.AddEllipse(EllipsePoints(box.left, box.top, box.right, box.bottom));
        stroke.AddEllipse(
            EllipsePoints(box.left + 0.5, box.top + 0.5, box.right - 0.5, box.bottom - 0.5));
    } else {
        const gfx_Transform& t = m_state.transform;
        // Under rotation or shear the thirteen points are mapped without rounding. A Bezier curve
        // maps point by point, so this is the exact image of the logical one.
        std::array<PointD, 13> device = logical;
        for (auto& p : device)
            p = {p.x * t.m11 + p.y * t.m21 + t.dx, p.x * t.m12 + p.y * t.m22 + t.dy};
        fill.AddEllipse(device);
        stroke = fill;
    }
    Draw(&fill, &stroke);
    return true;
}

gfx_FillMode gfx_CairoDevice::SetPolyFillMode(gfx_FillMode mode) {
    return std::exchange(m_state.fillMode, mode);
}

// ---- path bracket ----

void gfx_CairoDevice::StartFigure() {
    // Called before each point that AddPoint stores, so the first line after a move brings its
    // starting point along and later ones continue the figure.
    if (m_figureOpen)
        return;
    m_path.points.push_back(m_state.position);
    m_path.types.push_back(gfx_kPtMoveTo);
    m_figureOpen = true;
}

void gfx_CairoDevice::AddPoint(gfx_Point p, std::uint8_t type) {
    StartFigure();
    m_path.points.push_back(p);
    m_path.types.push_back(type);
}

void gfx_CairoDevice::AddPoints(std::span<const gfx_Point> points, std::uint8_t type) {
    for (const auto& p : points)
        AddPoint(p, type);
}

void gfx_CairoDevice::CloseCurrentFigure() {
    // Needs a path with at least one point. The current position stays where it was and does not
    // return to the figure's start.
    m_path.types.back() |= gfx_kPtCloseFigure;
    m_figureOpen = false;
}

bool gfx_CairoDevice::BeginPath() {
    // Starts afresh from any state; a path being recorded, or finished and not yet used, is
    // dropped.
    m_path = {};
    m_pathState = PathState::Open;
    m_figureOpen = false;
    return true;
}

bool gfx_CairoDevice::EndPath() {
    if (m_pathState != PathState::Open)
        return false;
    // The path moves from Open to Closed here. Filling, stroking, flattening, widening, clipping
    // and GetPath need Closed, while the figure calls record just in Open.
    m_pathState = PathState::Closed;
    return true;
}

bool gfx_CairoDevice::AbortPath() {
    m_path = {};
    m_pathState = PathState::None;
    m_figureOpen = false;
    return true;
}

bool gfx_CairoDevice::CloseFigure() {
    // An open figure implies at least one stored point, so the order of the tests keeps back()
    // from running on an empty path. A figure that is a mere starting point is not closed.
    if (m_pathState != PathState::Open || !m_figureOpen || m_path.types.back() == gfx_kPtMoveTo)
        return false;
    CloseCurrentFigure();
    return true;
}

bool gfx_CairoDevice::FlattenPath() {
    if (m_pathState != PathState::Closed)
        return false;
    // The tolerance is a quarter of a device pixel turned into logical units: at 4 pixels to the
    // unit it is 0.0625. The division holds because SetWorldTransform refuses a determinant of 0
    // and the extents cannot be set to 0.
    const double scale = std::sqrt(std::abs(m_state.transform.Determinant()));
    m_path = gfx_FlattenPath(m_path, 0.25 / scale);
    return true;
}

bool gfx_CairoDevice::WidenPath() {
    if (m_pathState != PathState::Closed)
        return false;
    const double scale = std::sqrt(std::abs(m_state.transform.Determinant()));
    // Width 0 means one device pixel, so it has to be turned into logical units: 0.25 at 4 pixels
    // to the unit.
    const double width = m_state.pen.width == 0 ? 1.0 / scale : m_state.pen.width;
    m_path = gfx_WidenPath(m_path, width, 0.25 / scale);
    return true;
}

bool gfx_CairoDevice::StrokePath() {
    return ConsumePath(Paint::Stroke);
}
bool gfx_CairoDevice::FillPath() {
    return ConsumePath(Paint::Fill);
}
bool gfx_CairoDevice::StrokeAndFillPath() {
    return ConsumePath(Paint::Both);
}

bool gfx_CairoDevice::ConsumePath(Paint paint) {
    if (m_pathState != PathState::Closed)
        return false;
    // Both device paths are made before AbortPath empties m_path. The path is used up even when a
    // null pen or brush leaves nothing to draw.
    const DevicePath fill = ToDevice(m_path, 0.0);
    const DevicePath stroke = ToDevice(m_path, StrokeOffset());
    Draw(paint == Paint::Stroke ? nullptr : &fill, paint == Paint::Fill ? nullptr : &stroke);
    AbortPath();
    return true;
}

std::optional<gfx_Path> gfx_CairoDevice::GetPath() const {
    if (m_pathState != PathState::Closed)
        return std::nullopt;
    return m_path;
}

// ---- pens, brushes, raster operation ----

gfx_Pen gfx_CairoDevice::SelectPen(const gfx_Pen& pen) {
    return std::exchange(m_state.pen, pen);
}

gfx_Brush gfx_CairoDevice::SelectBrush(const gfx_Brush& brush) {
    return std::exchange(m_state.brush, brush);
}

gfx_Rop2 gfx_CairoDevice::SetROP2(gfx_Rop2 rop) {
    const int code = static_cast<int>(rop);
    // Rop2Channel reads code - 1 as a truth table, so codes outside the enumeration are refused.
    // The current operation stays and a default value comes back instead of the old one.
    if (code < static_cast<int>(gfx_Rop2::Black) || code > static_cast<int>(gfx_Rop2::White))
        return gfx_Rop2{};
    return std::exchange(m_state.rop, rop);
}

// ---- clip ----

bool gfx_CairoDevice::SelectClipPath(gfx_CombineMode mode) {
    if (m_pathState != PathState::Closed)
        return false;
    // The region is taken before AbortPath clears the path. With offset 0 it covers the pixels a
    // fill of the path would.
    const gfx_Region region = Rasterize(ToDevice(m_path, 0.0));
    AbortPath();
    return ExtSelectClipRegion(&region, mode);
}

bool gfx_CairoDevice::ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) {
    if (!region) {
        // Without a region the one meaningful request is to remove the clip, since there is
        // nothing to combine with.
        if (mode != gfx_CombineMode::Copy)
            return false;
        SetClip(std::nullopt);
        return true;
    }
    // No clip counts as the whole device here, so subtracting a region from it leaves the rest of
    // the device. Regions are in device pixels; the mapping does not touch them.
    const gfx_Region current = m_state.clip ? *m_state.clip : gfx_Region::FromRect(DeviceBounds());
    SetClip(gfx_Region::Combine(current, *region, mode));
    return true;
}

void gfx_CairoDevice::SetClip(std::optional<gfx_Region> clip) {
    m_state.clip = std::move(clip);
    // The old derived values go first, so the early returns below leave an empty box; with a clip
    // set, Composite then draws nothing.
    m_backend->clipBox = {};
    m_backend->clipRects.clear();
    m_backend->clipMask.reset();
    if (!m_state.clip || m_state.clip->IsEmpty())
        return;
    // The clip may reach far beyond the device (an invalidated object thousands of pixels wide);
    // only its part on the device is ever drawn through, and a mask over the whole of it could
    // exceed the largest surface cairo makes.
    const gfx_Region visible = gfx_Region::Combine(
        *m_state.clip, gfx_Region::FromRect(DeviceBounds()), gfx_CombineMode::And);
    if (visible.IsEmpty())
        return;
    const gfx_Rect& box = visible.GetBox();
    m_backend->clipBox = box;
    if (visible.IsRectangle())
        return;
    // The clip is kept in the simplest form that describes it: the box alone for a rectangle, a
    // list of rectangles when the region has one, and a mask for the rest.
    m_backend->clipRects = visible.GetRects();
    if (!m_backend->clipRects.empty())
        return;
    const int width = box.right - box.left;
    gfx_CairoSurfacePtr mask(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, box.bottom - box.top));
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    // Row by row, because cairo pads A8 rows to its stride: a row 5 pixels wide takes 8 bytes.
    for (int y = box.top; y < box.bottom; ++y)
        std::copy_n(visible.Row(y), width, data + (y - box.top) * stride);
    cairo_surface_mark_dirty(mask.get());
    m_backend->clipMask = std::move(mask);
}

gfx_Rect gfx_CairoDevice::GetClipBox() const {
    const gfx_Rect device =
        m_state.clip ? Intersect(m_state.clip->GetBox(), DeviceBounds()) : DeviceBounds();
    if (device.IsEmpty())
        return {};
    // The answer is in logical units. The four corners are mapped back separately because under a
    // rotation any of them can be the outermost.
    const gfx_Transform inverse = m_state.transform.Inverse();
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    for (const auto& [x, y] : {std::pair{device.left, device.top},
                               {device.right, device.top},
                               {device.right, device.bottom},
                               {device.left, device.bottom}}) {
        const double lx = x * inverse.m11 + y * inverse.m21 + inverse.dx;
        const double ly = x * inverse.m12 + y * inverse.m22 + inverse.dy;
        x1 = std::min(x1, lx), y1 = std::min(y1, ly), x2 = std::max(x2, lx), y2 = std::max(y2, ly);
    }
    // Snap values that are integers but for rounding error before widening outwards.
    auto snap = [](double v) { return std::abs(v - std::round(v)) < 1e-9 ? std::round(v) : v; };
    // Without snap a corner at 10.0000000001 would be widened to 11.
    return OuterRect(snap(x1), snap(y1), snap(x2), snap(y2));
}

bool gfx_CairoDevice::PtVisible(gfx_Point p) const {
    const gfx_Point d = LPtoDP(p);
    if (d.x < 0 || d.y < 0 || d.x >= m_backend->width || d.y >= m_backend->height)
        return false;
    return !m_state.clip || m_state.clip->Contains(d.x, d.y);
}

bool gfx_CairoDevice::RectVisible(const gfx_Rect& rect) const {
    // A turned rectangle is tested by the box around it, so the answer can be true when just that
    // box touches the clip.
    const gfx_Rect box = Intersect(DeviceBox(rect), DeviceBounds());
    if (box.IsEmpty())
        return false;
    return !m_state.clip || m_state.clip->IntersectsRect(box);
}

// ---- saved states ----

int gfx_CairoDevice::SaveDC() {
    // The path bracket is not part of State, so saving and restoring leave a path under way alone.
    // The number returned is the level that RestoreDC takes to come back here.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool gfx_CairoDevice::RestoreDC(int level) {
    const int depth = static_cast<int>(m_saved.size());
    // Positive levels count from the first save, negative ones back from the last. With three
    // saved, -1 is index 2 and 1 is index 0; the restored state and the ones saved after it are
    // dropped.
    const int index = level > 0 ? level - 1 : depth + level;
    if (level == 0 || index < 0 || index >= depth)
        return false;
    State state = std::move(m_saved[index]);
    m_saved.resize(index);
    // The clip is taken out and set through SetClip, because the box, rectangles and mask in
    // Backend still belong to the state being replaced.
    std::optional<gfx_Region> clip = std::move(state.clip);
    m_state = std::move(state);
    SetClip(std::move(clip));
    return true;
}

// ---- world transform ----

bool gfx_CairoDevice::SetWorldTransform(const gfx_Transform& transform) {
    const double det = transform.Determinant();
    // A transform without an inverse would leave DPtoLP and GetClipBox without an answer and the
    // flattening tolerance without a scale. It is refused and the old one stays in force.
    if (det == 0 || !std::isfinite(det) || !std::isfinite(transform.dx) ||
        !std::isfinite(transform.dy))
        return false;
    m_state.world = transform;
    UpdateTransform();
    return true;
}

bool gfx_CairoDevice::ModifyWorldTransform(const gfx_Transform& transform, gfx_ModifyMode mode) {
    switch (mode) {
    case gfx_ModifyMode::Identity:
        m_state.world = {};
        UpdateTransform();
        return true;
    case gfx_ModifyMode::LeftMultiply:
        // The left factor acts first: here points pass through the new transform and then the
        // current one, in the other mode the reverse. Both go through SetWorldTransform and can be
        // refused there.
        return SetWorldTransform(transform.Then(m_state.world));
    case gfx_ModifyMode::RightMultiply:
        return SetWorldTransform(m_state.world.Then(transform));
    }
    return false;
}

// ---- mapping mode ----

void gfx_CairoDevice::UpdateTransform() {
    const double sx = static_cast<double>(m_state.viewportExt.x) / m_state.windowExt.x;
    const double sy = static_cast<double>(m_state.viewportExt.y) / m_state.windowExt.y;
    // Maps x to (x - windowOrg) * sx + viewportOrg with the constants gathered. For origins 100
    // and 10 and a scale of 0.5 the offset is 10 - 50 = -40, and x = 100 lands on 10.
    const gfx_Transform page{sx, 0, 0, sy, m_state.viewportOrg.x - m_state.windowOrg.x * sx,
                             m_state.viewportOrg.y - m_state.windowOrg.y * sy};
    // World first, then page. The drawing code reads just this product, so every change to one of
    // its parts must come through here.
    m_state.transform = m_state.world.Then(page);
}

// Shrinks the viewport extent of the axis that scales more, keeping its sign.
void gfx_CairoDevice::MakeIsotropic() {
    // A window of 100 by 100 on a viewport of 200 by -50 scales by 2 and 0.5, so the viewport
    // becomes 50 by -50, and y still runs upwards.
    gfx_Point& viewport = m_state.viewportExt;
    const gfx_Point window = m_state.windowExt;
    const double sx = std::abs(static_cast<double>(viewport.x) / window.x);
    const double sy = std::abs(static_cast<double>(viewport.y) / window.y);
    const auto shrink = [](std::int32_t windowExtent, double scale, std::int32_t sign) {
        // At least 1, because an extent rounded to 0 would flatten the mapping and leave it
        // without an inverse.
        const auto magnitude = std::max<std::int64_t>(1, std::llround(std::abs(double(windowExtent)) * scale));
        return static_cast<std::int32_t>(sign < 0 ? -magnitude : magnitude);
    };
    if (sx < sy)
        viewport.y = shrink(window.y, sx, viewport.y);
    else if (sy < sx)
        viewport.x = shrink(window.x, sy, viewport.x);
}

gfx_MapMode gfx_CairoDevice::SetMapMode(gfx_MapMode mode) {
    const int code = static_cast<int>(mode);
    if (code < 1 || code > 8)
        return gfx_MapMode{};
    const gfx_MapMode previous = m_state.mapMode;
    m_state.mapMode = mode;
    // Units per inch of the fixed modes, from MM_LOMETRIC to MM_TWIPS.
    constexpr std::int32_t kUnitsPerInch[] = {254, 2540, 100, 1000, 1440};
    if (mode == gfx_MapMode::Text) {
        // One unit is one pixel. The origins are left alone in this and the other modes.
        m_state.windowExt = m_state.viewportExt = {1, 1};
    } else if (mode != gfx_MapMode::Isotropic && mode != gfx_MapMode::Anisotropic) {
        // The fixed modes have codes 2 to 6, hence the index. At 96 dpi code 2 maps 254 units to
        // 96 pixels; the negative y extent makes y grow upwards.
        const std::int32_t units = kUnitsPerInch[code - 2];
        m_state.windowExt = {units, units};
        m_state.viewportExt = {m_dpi, -m_dpi};
    } else if (mode == gfx_MapMode::Isotropic) {
        MakeIsotropic();
    }
    UpdateTransform();
    return previous;
}

gfx_Point gfx_CairoDevice::SetWindowOrg(gfx_Point origin) {
    const gfx_Point previous = m_state.windowOrg;
    m_state.windowOrg = origin;
    UpdateTransform();
    return previous;
}

gfx_Point gfx_CairoDevice::SetViewportOrg(gfx_Point origin) {
    const gfx_Point previous = m_state.viewportOrg;
    m_state.viewportOrg = origin;
    UpdateTransform();
    return previous;
}

bool gfx_CairoDevice::SetWindowExt(gfx_Point extent) {
    if (extent.x == 0 || extent.y == 0)
        return false;
    // In the other modes the extents belong to the mode; the call is accepted and changes nothing.
    if (m_state.mapMode != gfx_MapMode::Isotropic && m_state.mapMode != gfx_MapMode::Anisotropic)
        return true;
    m_state.windowExt = extent;
    // This overwrites the viewport extent, so a later window extent starts from the shrunk one.
    // Setting the window first and the viewport after it gives a different result from the reverse
    // order.
    if (m_state.mapMode == gfx_MapMode::Isotropic)
        MakeIsotropic();
    UpdateTransform();
    return true;
}

bool gfx_CairoDevice::SetViewportExt(gfx_Point extent) {
    if (extent.x == 0 || extent.y == 0)
        return false;
    if (m_state.mapMode != gfx_MapMode::Isotropic && m_state.mapMode != gfx_MapMode::Anisotropic)
        return true;
    m_state.viewportExt = extent;
    // The extent just given is the space available; one of its axes may be shortened so that both
    // scale alike.
    if (m_state.mapMode == gfx_MapMode::Isotropic)
        MakeIsotropic();
    UpdateTransform();
    return true;
}

gfx_Point gfx_CairoDevice::LPtoDP(gfx_Point p) const {
    const gfx_Transform& t = m_state.transform;
    // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3. Figures made of lines
    // get their whole pixel corners here, so shared logical points meet exactly.
    return {static_cast<std::int32_t>(std::lround(p.x * t.m11 + p.y * t.m21 + t.dx)),
            static_cast<std::int32_t>(std::lround(p.x * t.m12 + p.y * t.m22 + t.dy))};
}

gfx_Point gfx_CairoDevice::DPtoLP(gfx_Point p) const {
    // Both directions round, so a point taken to the device and back need not come out the same
    // when a pixel spans several units.
    const gfx_Transform t = m_state.transform.Inverse();
    return {static_cast<std::int32_t>(std::lround(p.x * t.m11 + p.y * t.m21 + t.dx)),
            static_cast<std::int32_t>(std::lround(p.x * t.m12 + p.y * t.m22 + t.dy))};
}

// ---- drawing ----

gfx_Rect gfx_CairoDevice::DeviceBounds() const {
    return {0, 0, m_backend->width, m_backend->height};
}

gfx_Rect gfx_CairoDevice::DeviceBox(const gfx_Rect& logical) const {
    // Four corners, because a mapping can flip an axis or turn the rectangle. The minimum and
    // maximum put the sides in order even when y grows upwards.
    const gfx_Point corners[] = {
        LPtoDP({logical.left, logical.top}), LPtoDP({logical.right, logical.top}),
        LPtoDP({logical.right, logical.bottom}), LPtoDP({logical.left, logical.bottom})};
    gfx_Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& c : corners) {
        box.left = std::min(box.left, c.x);
        box.top = std::min(box.top, c.y);
        box.right = std::max(box.right, c.x);
        box.bottom = std::max(box.bottom, c.y);
    }
    return box;
}

gfx_CairoDevice::DevicePath gfx_CairoDevice::ToDevice(const gfx_Path& path, double offset) const {
    DevicePath device;
    for (std::size_t i = 0; i < path.points.size(); ++i) {
        // Rounded to a whole pixel before the offset is added. With offset 0 the coordinates stay
        // whole, which AddEdges requires; with 0.5 they lie on pixel centres.
        const gfx_Point d = LPtoDP(path.points[i]);
        device.Add({d.x + offset, d.y + offset}, path.types[i]);
    }
    return device;
}

double gfx_CairoDevice::DevicePenWidth() const {
    if (m_state.pen.width <= 0)
        return 1.0;
    // The root of the determinant is the mean scale of the two axes: 2 across and 8 down give 4,
    // so a pen 3 units wide draws 12 pixels in either direction.
    const double scale = std::sqrt(std::abs(m_state.transform.Determinant()));
    return std::max(1.0, std::round(m_state.pen.width * scale));
}

// Odd widths centred on pixel centres cover whole pixels, so one-pixel lines stay crisp.
double gfx_CairoDevice::StrokeOffset() const {
    // A one-pixel line at x = 10 is moved to 10.5 and covers 10 to 11, one column. A two-pixel
    // line stays at 10 and covers 9 to 11.
    return static_cast<long>(DevicePenWidth()) % 2 == 1 ? 0.5 : 0.0;
}

bool gfx_CairoDevice::IsAxisAligned() const {
    return m_state.transform.m12 == 0 && m_state.transform.m21 == 0;
}

void gfx_CairoDevice::Draw(const DevicePath* fill, const DevicePath* stroke) {
    // Finish has released the context. The fill goes first below so that the outline lies on top
    // of it.
    if (m_backend->finished)
        return;
    if (fill && m_state.brush.style != gfx_BrushStyle::Null)
        DrawPass(*fill, Paint::Fill);
    if (stroke && m_state.pen.style != gfx_PenStyle::Null)
        DrawPass(*stroke, Paint::Stroke);
}

void gfx_CairoDevice::DrawPass(const DevicePath& path, Paint pass) {
    gfx_Color color = pass == Paint::Fill ? m_state.brush.color : m_state.pen.color;
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    switch (m_state.rop) {
    case gfx_Rop2::Nop:
        return;
    case gfx_Rop2::Black:
        color = {0, 0, 0};
        break;
    case gfx_Rop2::White:
        color = {255, 255, 255};
        break;
    case gfx_Rop2::CopyPen:
        break;
    case gfx_Rop2::NotCopyPen:
        color = {std::uint8_t(~color.r), std::uint8_t(~color.g), std::uint8_t(~color.b)};
        break;
    default:
        // An image can read its own pixels, so the operations that depend on the destination are
        // carried out bit by bit.
        if (m_backend->image) {
            DrawBitwise(path, pass, color);
            return;
        }
        // Vector surfaces cannot read their pixels: inversion and xor become colour difference.
        if (m_state.rop == gfx_Rop2::Not)
            color = {255, 255, 255};
        // Difference with white gives 1 - d, a true inversion; with another pen it comes near the
        // exclusive or. The operations not named here are drawn as the plain colour.
        if (m_state.rop == gfx_Rop2::Not || m_state.rop == gfx_Rop2::XorPen ||
            m_state.rop == gfx_Rop2::NotXorPen)
            op = CAIRO_OPERATOR_DIFFERENCE;
        break;
    }
    cairo_t* cr = m_backend->cr.get();
    const double penWidth = DevicePenWidth();
    Composite(
        [&] {
            // Built inside Composite's callback, since Composite uses cr's path for the clip first
            // and sets up the operator and the saved state around the call.
            path.Prepare(cr, pass, m_state, color, penWidth);
            pass == Paint::Fill ? cairo_fill(cr) : cairo_stroke(cr);
        },
        op);
}

void gfx_CairoDevice::Composite(const std::function<void()>& draw, int cairoOperator) {
    cairo_t* cr = m_backend->cr.get();
    // Restores clip, source, operator and line settings on every way out, so nothing set by draw
    // remains in the device's context.
    const gfx_CairoSave save(cr);
    if (m_state.clip) {
        const gfx_Rect& box = m_backend->clipBox;
        if (box.IsEmpty())
            return;
        // Rectangles on whole pixels clip exactly, as a mask of full and empty pixels would.
        if (m_backend->clipRects.empty())
            cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
        for (const gfx_Rect& r : m_backend->clipRects)
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        cairo_clip(cr);
        if (m_backend->clipMask) {
            // The shape is drawn into an empty group with the default operator. The wanted
            // operator then acts once, when the group meets the device through the mask; used
            // inside the group it would combine with the group's transparent ground.
            cairo_push_group(cr);
            draw();
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, static_cast<cairo_operator_t>(cairoOperator));
            cairo_mask_surface(cr, m_backend->clipMask.get(), box.left, box.top);
            return;
        }
    }
    cairo_set_operator(cr, static_cast<cairo_operator_t>(cairoOperator));
    draw();
}

// Applies the raster operation to every pixel of the shape inside the clip. A solid fill of
// straight edges between whole pixels takes its runs from the scan converter, which covers the
// pixels the mask rasteriser would; anything else is rasterized into the device's coverage mask
// one band of rows at a time.
void gfx_CairoDevice::DrawBitwise(const DevicePath& path, Paint pass, gfx_Color source) {
    Backend& backend = *m_backend;
    const auto clipped = [&](gfx_Rect box) {
        box = Intersect(box, DeviceBounds());
        return m_state.clip ? Intersect(box, m_state.clip->GetBox()) : box;
    };
    // A rectangular clip is the box's limit already; any other is applied row by row.
    const gfx_Region* clip =
        m_state.clip && !m_state.clip->IsRectangle() ? &*m_state.clip : nullptr;
    const auto clipRow = [&](int y, int left) {
        // Points at the clip's byte for column left. The row exists because the drawn box was cut
        // to the clip's box.
        return clip ? clip->Row(y) + (left - clip->GetBox().left) : nullptr;
    };
    // Made once and kept zero between drawings: making and clearing a mask for every drawing
    // would cost as much as the drawing itself. Rows follow it for 64 bytes, so that a block read
    // from any pixel of its last band row stays inside it.
    const int bandRows = BandRows(backend.width);
    const auto coverage = [&]() -> cairo_surface_t* {
        if (!backend.cover) {
            // The extra rows give the 64 bytes: rows of 100 bytes need one more, rows of 4 bytes
            // 64 / 4 + 1 = 17, which is 68 bytes. The device's size is fixed, so the mask fits
            // later drawings too.
            const int rowBytes = cairo_format_stride_for_width(CAIRO_FORMAT_A8, backend.width);
            gfx_CairoSurfacePtr cover(
                cairo_image_surface_create(CAIRO_FORMAT_A8, backend.width,
                                           std::min(bandRows, backend.height) + 64 / rowBytes + 1));
            if (cairo_surface_status(cover.get()) != CAIRO_STATUS_SUCCESS)
                return nullptr;
            backend.cover = std::move(cover);
        }
        return backend.cover.get();
    };
    cairo_surface_t* surface = backend.surface.get();
    const Rop2Word apply(m_state.rop, source);

    gfx_ScanConverter scan(m_state.fillMode);
    if (pass == Paint::Fill && m_state.brush.style == gfx_BrushStyle::Solid &&
        path.AddEdges(scan)) {
        const gfx_Rect bounds = scan.GetBounds();
        // An empty result means the shape lies outside the device or clip, and no pixel has to be
        // touched.
        const gfx_Rect box = clipped(bounds);
        if (box.IsEmpty())
            return;
        // The mask rasteriser moves an edge that leaves the clip's columns to the clip's side
        // by its own rounding; such shapes stay with it.
        if (bounds.left >= box.left && bounds.right <= box.right) {
            // A mask is needed just for a clip that is not a rectangle; otherwise the runs,
            // already cut to the box, go straight to the pixels.
            cairo_surface_t* cover = clip ? coverage() : nullptr;
            if (clip && !cover)
                return;
            cairo_surface_flush(surface);
            unsigned char* data = cairo_image_surface_get_data(surface);
            const int stride = cairo_image_surface_get_stride(surface);
            const auto pixels = [&](int y) {
                return reinterpret_cast<std::uint32_t*>(data + y * stride);
            };
            unsigned char* mask = cover ? cairo_image_surface_get_data(cover) : nullptr;
            scan.Scan(box, [&](std::int32_t y, std::span<const gfx_ScanConverter::Run> runs) {
                // Two rows ahead: one row's work is too short to hide the wait for the next.
                std::uint32_t* row = pixels(y);
                const std::uint32_t* next = y + 2 < box.bottom ? pixels(y + 2) : nullptr;
                if (!mask) {
                    for (const auto& run : runs)
                        apply.Run(row, run.left, run.right, next);
                    return;
                }
                // One mask row serves for every scanned row: the runs are marked in it, counted
                // from the left of the box, and Row clears them again while applying them under
                // the clip.
                for (const auto& run : runs)
                    std::memset(mask + (run.left - box.left), 0xFF, run.right - run.left);
                apply.Row(row + box.left, mask, clipRow(y, box.left), box.right - box.left,
                          next ? next + box.left : nullptr);
            });
            // The words were written behind cairo's back. The flush before and this call after let
            // its later drawing see them.
            cairo_surface_mark_dirty(surface);
            return;
        }
    }

    cairo_t* cr = backend.cr.get();
    const double penWidth = DevicePenWidth();
    double x1, y1, x2, y2;
    {
        const gfx_CairoSave save(cr);
        // Prepared once for its extents alone, which include the pen's width and corners. The path
        // is then dropped, because restoring a cairo context does not bring back the old path.
        path.Prepare(cr, pass, m_state, source, penWidth);
        if (pass == Paint::Fill)
            cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
        else
            cairo_stroke_extents(cr, &x1, &y1, &x2, &y2);
        cairo_new_path(cr);
    }
    const gfx_Rect box = clipped(OuterRect(x1, y1, x2, y2));
    if (box.IsEmpty())
        return;
    cairo_surface_t* cover = coverage();
    if (!cover)
        return;
    unsigned char* mask = cairo_image_surface_get_data(cover);
    const int coverStride = cairo_image_surface_get_stride(cover);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = box.right - box.left;
    const auto pixels = [&](int y) {
        return reinterpret_cast<std::uint32_t*>(data + y * stride) + box.left;
    };
    // The shape is rasterized and applied one band of rows at a time, so that its coverage stays
    // in the processor's cache between the two.
    for (int top = box.top; top < box.bottom; top += bandRows) {
        const int rows = std::min(bandRows, box.bottom - top);
        {
            gfx_CairoContextPtr c(cairo_create(cover));
            cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_NONE);
            // Device row top becomes mask row 0. The path and its hatch move together, so the
            // hatch keeps its place from band to band.
            cairo_translate(c.get(), 0, -top);
            // Holds the coverage to the columns and rows that Row reads and clears; anything
            // outside would stay in the mask for the next drawing.
            cairo_rectangle(c.get(), box.left, top, width, rows);
            cairo_clip(c.get());
            // An A8 surface stores alpha alone, so the colour does not matter: painted pixels
            // become 255 and the gaps of a hatch stay 0.
            path.Prepare(c.get(), pass, m_state, source, penWidth);
            pass == Paint::Fill ? cairo_fill(c.get()) : cairo_stroke(c.get());
        }
        cairo_surface_flush(cover);
        for (int y = top; y < top + rows; ++y) {
            // Two rows ahead: one row's work is too short to hide the wait for the next.
            apply.Row(pixels(y), mask + (y - top) * coverStride + box.left, clipRow(y, box.left),
                      width, y + 2 < box.bottom ? pixels(y + 2) : nullptr);
        }
        // Row has zeroed the coverage directly, so cairo is told before the next band is drawn
        // into the same rows.
        cairo_surface_mark_dirty_rectangle(cover, box.left, 0, width, rows);
    }
    cairo_surface_mark_dirty(surface);
}

gfx_Region gfx_CairoDevice::Rasterize(const DevicePath& path) const {
    if (path.points.empty())
        return {};
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    // Control points count as well. A Bezier curve stays within the hull of its points, so the box
    // encloses the whole shape, if sometimes loosely.
    for (const auto& p : path.points) {
        x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x),
        y2 = std::max(y2, p.y);
    }
    const gfx_Rect box = Intersect(OuterRect(x1, y1, x2, y2), DeviceBounds());
    if (box.IsEmpty())
        return {};
    const int width = box.right - box.left;
    gfx_CairoSurfacePtr cover(
        cairo_image_surface_create(CAIRO_FORMAT_A8, width, box.bottom - box.top));
    {
        gfx_CairoContextPtr c(cairo_create(cover.get()));
        cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_NONE);
        cairo_translate(c.get(), -box.left, -box.top);
        // Painted with the context's default source, opaque black, so a covered pixel is 255.
        // Brush and pen play no part; the fill mode does.
        path.AppendTo(c.get());
        cairo_set_fill_rule(c.get(), FillRule(m_state.fillMode));
        cairo_fill(c.get());
    }
    cairo_surface_flush(cover.get());
    const unsigned char* data = cairo_image_surface_get_data(cover.get());
    const int stride = cairo_image_surface_get_stride(cover.get());
    std::vector<std::uint8_t> mask;
    mask.reserve(std::size_t(width) * (box.bottom - box.top));
    // Drops cairo's row padding, since the mask is passed on as width bytes a row.
    for (int y = 0; y < box.bottom - box.top; ++y)
        mask.insert(mask.end(), data + y * stride, data + y * stride + width);
    return gfx_Region::FromMask(box, std::move(mask));
}

// ---- bitmaps ----

namespace {

gfx_CairoSurfacePtr BitmapSurface(const gfx_PixelView& view) {
    gfx_CairoSurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, view.width, view.height));
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < view.height; ++y) {
        // The source rows may be longer than their pixels, so they are stepped by stride. The
        // bytes are plain red, green, blue and alpha, and ToArgb premultiplies them for cairo.
        const std::uint8_t* in = view.rgba + std::size_t(y) * view.stride;
        auto* out = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < view.width; ++x, in += 4)
            out[x] = ToArgb({in[0], in[1], in[2], in[3]});
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

// Paints the bitmap through matrix (bitmap pixels to device pixels): with exact, each device
// pixel takes the bitmap pixel under its centre; otherwise the bitmap is filtered, with its
// edges kept sharp.
void PaintBitmap(cairo_t* cr, cairo_surface_t* bitmap, const cairo_matrix_t& matrix, bool exact) {
    const gfx_CairoSave save(cr);
    cairo_transform(cr, &matrix);
    cairo_set_source_surface(cr, bitmap, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_filter(pattern, exact ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    // The filter samples beyond the bitmap at its border. Padding repeats the border pixels there;
    // without it the samples would be transparent and the border would fade.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(bitmap),
                    cairo_image_surface_get_height(bitmap));
    cairo_fill(cr);
}

} // namespace

bool gfx_CairoDevice::StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                                    const gfx_PixelView& bitmap, gfx_BlitOp op) {
    if (bitmap.IsEmpty() || bitmap.stride < bitmap.width * 4 || width == 0 || height == 0 ||
        m_backend->finished)
        return false;
    cairo_matrix_t matrix;
    bool exact = false;
    if (IsAxisAligned()) {
        // Whole device pixels, like every other shape.
        const gfx_Point d0 = LPtoDP(at);
        const gfx_Point d1 = LPtoDP({at.x + width, at.y + height});
        // Less than a pixel wide or high after rounding; the matrix would have no inverse, which
        // cairo needs to sample the bitmap.
        if (d0.x == d1.x || d0.y == d1.y)
            return false;
        const double sx = double(d1.x - d0.x) / bitmap.width;
        const double sy = double(d1.y - d0.y) / bitmap.height;
        cairo_matrix_init(&matrix, sx, 0, 0, sy, d0.x, d0.y);
        // Pixel for pixel, mirrored or not, so no filter is wanted.
        exact = std::abs(sx) == 1 && std::abs(sy) == 1;
    } else {
        const gfx_Transform& t = m_state.transform;
        cairo_matrix_t world;
        cairo_matrix_init(&world, t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
        cairo_matrix_init(&matrix, double(width) / bitmap.width, 0, 0,
                          double(height) / bitmap.height, at.x, at.y);
        // Bitmap pixels go to logical units first and then through the device transform; cairo
        // applies the first operand first.
        cairo_matrix_multiply(&matrix, &matrix, &world);
    }
    const gfx_CairoSurfacePtr source = BitmapSurface(bitmap);
    cairo_t* cr = m_backend->cr.get();
    if (op == gfx_BlitOp::SrcCopy) {
        // Over, not a plain replacement: translucent bitmap pixels blend with what is there.
        Composite([&] { PaintBitmap(cr, source.get(), matrix, exact); }, CAIRO_OPERATOR_OVER);
        return true;
    }
    exact = true; // bitwise results of blended colours would not be the bitmap's: whole pixels
    if (!m_backend->image) {
        // Vector surfaces have no bits: the nearest blend stands in.
        Composite([&] { PaintBitmap(cr, source.get(), matrix, exact); },
                  op == gfx_BlitOp::SrcAnd ? CAIRO_OPERATOR_MULTIPLY : CAIRO_OPERATOR_DIFFERENCE);
        return true;
    }
    // Xor and and: the placed bitmap is rendered apart, then its colours are combined with the
    // pixels bit by bit.
    double x1 = HUGE_VAL, y1 = HUGE_VAL, x2 = -HUGE_VAL, y2 = -HUGE_VAL;
    for (const auto& [bx, by] :
         {std::pair{0, 0}, {bitmap.width, 0}, {bitmap.width, bitmap.height}, {0, bitmap.height}}) {
        double x = bx, y = by;
        cairo_matrix_transform_point(&matrix, &x, &y);
        x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
    }
    gfx_Rect box = Intersect(OuterRect(x1, y1, x2, y2), DeviceBounds());
    if (m_state.clip)
        box = Intersect(box, m_state.clip->GetBox());
    // Wholly outside the device or clip: nothing to draw, and still a success.
    if (box.IsEmpty())
        return true;
    // Starts fully transparent, so alpha 0 later marks the pixels that the placed bitmap does not
    // reach, such as the corners of a turned one.
    gfx_CairoSurfacePtr placed(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.right - box.left,
                                                          box.bottom - box.top));
    {
        gfx_CairoContextPtr c(cairo_create(placed.get()));
        cairo_set_antialias(c.get(), CAIRO_ANTIALIAS_NONE);
        cairo_translate(c.get(), -box.left, -box.top);
        PaintBitmap(c.get(), source.get(), matrix, exact);
    }
    cairo_surface_flush(placed.get());
    const unsigned char* in = cairo_image_surface_get_data(placed.get());
    const int inStride = cairo_image_surface_get_stride(placed.get());
    cairo_surface_t* surface = m_backend->surface.get();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = box.top; y < box.bottom; ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(in + (y - box.top) * inStride);
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = box.left; x < box.right; ++x) {
            const std::uint32_t s = src[x - box.left];
            // Alpha decides just whether a pixel takes part; where it does, its plain colours
            // count in full. The clip region is asked for single pixels, as the box was cut to the
            // clip's box alone.
            if ((s >> 24) == 0 || (m_state.clip && !m_state.clip->Contains(x, y)))
                continue;
            const gfx_Pixel sp = FromArgb(s);
            // The destination's alpha is carried through unchanged. And with white or exclusive or
            // with black leaves a colour as it is, so a mask and an image drawn one after the
            // other can place a shape with holes.
            gfx_Pixel dp = FromArgb(row[x]);
            if (op == gfx_BlitOp::SrcAnd)
                dp.r &= sp.r, dp.g &= sp.g, dp.b &= sp.b;
            else
                dp.r ^= sp.r, dp.g ^= sp.g, dp.b ^= sp.b;
            row[x] = ToArgb(dp);
        }
    }
    cairo_surface_mark_dirty(surface);
    return true;
}
