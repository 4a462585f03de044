/*
 * Turns drawing calls into a list of steps and writes that list out as an enhanced metafile (EMF)
 * or a Windows metafile (WMF). Figures are first drawn into a path on a hidden Cairo PDF device,
 * m_state, which also keeps the pen, brush, transform and clip and answers the queries. Record
 * converts the path to device pixels and appends it to m_steps behind steps for whatever drawing
 * state has changed. Clip changes and bitmaps are appended at once. The two getters replay m_steps
 * in order through a new EmfWriter or WmfWriter, so step order is painting order and the recording
 * can go on afterwards.
 */
#include "platform/gfx/metafiledevice.h"

#include "platform/gfx/cairodevice.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// One entry of the recording. The kind decides which of the other members carry data; the rest
// keep their defaults. Coordinates are device pixels already, so the writers need no transform,
// and later changes to the mapping don't move what is recorded.
struct gfx_MetafileDevice::Step {
    enum class Kind { Path, Pen, Brush, FillMode, Rop, Clip, Bitmap };
    Kind kind = Kind::Path;
    gfx_Path path; // device pixels
    Paint paint = Paint::Stroke;
    gfx_Pen pen;
    gfx_Brush brush;
    int value = 0;                 // fill mode or raster operation
    bool clipped = false;          // a clip region is set (else the clip is removed)
    std::vector<gfx_Rect> rects;   // the region's rectangles
    gfx_Rect box;                  // the region's bounding box; a bitmap's destination
    std::int32_t bitmapWidth = 0;
    std::int32_t bitmapHeight = 0;
    std::vector<std::uint8_t> dib; // 24-bit rows, bottom to top, each padded to 4 bytes
};

namespace {

using Step = gfx_MetafileDevice::Step;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxClipRects = 4096; // beyond that a clip is recorded as its box

// Little-endian output.
class Out {
public:
    // Keeps the low eight bits only, which is why U16 and U32 can pass shifted values on without
    // masking them: U16(0x0300) appends 00, then 03.
    void U8(std::uint32_t v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    // Writes the low 16 bits in two's complement, so -1 becomes FF FF. Colour halves up to 65535
    // pass through unchanged as well; coordinates have to be brought into range by WmfWriter::Unit
    // beforehand, as a larger value would wrap.
    void I16(std::int32_t v) { U16(static_cast<std::uint32_t>(static_cast<std::uint16_t>(v))); }
    void Append(const Bytes& bytes) { m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end()); }
    // Overwrites four bytes that were written earlier, low byte first. The writers use it for
    // record sizes, which are known only once the record is complete; at + 3 must lie inside the
    // buffer.
    void Patch32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    std::size_t Size() const { return m_bytes.size(); }
    // Gives out the buffer itself rather than a copy, so that the Finish methods can move the
    // finished bytes out.
    Bytes& Get() { return m_bytes; }

private:
    Bytes m_bytes;
};

// Red goes into the lowest byte and the top byte stays zero: r 0x12, g 0x34, b 0x56 give
// 0x00563412.
std::uint32_t ColorRef(gfx_Color c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
}

// An inside-frame pen is written with style 0, a solid line. Every other style is written by its
// enum value, so the numbering of gfx_PenStyle is part of the file format here.
std::uint32_t PenStyle(gfx_PenStyle style) {
    return style == gfx_PenStyle::InsideFrame ? 0u : static_cast<std::uint32_t>(style);
}

// Writes the 40 bytes that stand before the pixel rows in both formats. The height is positive,
// which declares the rows to run bottom to top, the order in which StretchBitmap stores them.
// EmfWriter::Bitmap counts on the length of 40 for its offset to the bits.
void AppendDibHeader(Out& out, const Step& step) {
    out.U32(40);
    out.I32(step.bitmapWidth);
    out.I32(step.bitmapHeight);
    out.U16(1);
    out.U16(24);
    out.U32(0); // uncompressed
    out.U32(static_cast<std::uint32_t>(step.dib.size()));
    out.U32(3780); // 96 dots per inch
    out.U32(3780);
    out.U32(0);
    out.U32(0);
}

// ---- enhanced metafile ----

enum EmrType : std::uint32_t {
    kEmrHeader = 1,
    kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6,
    kEmrEof = 14,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetRop2 = 20,
    kEmrMoveToEx = 27,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrExtSelectClipRgn = 75,
    kEmrStretchDiBits = 81,
};

// Builds the records of an EMF body one after another in m_out. The header holds totals that are
// known only at the end, so Finish writes it into a second buffer and appends the body to it.
class EmfWriter {
public:
    EmfWriter(int width, int height) : m_width(width), m_height(height) {}

    // For records made of 32-bit values alone. Records with lists or pixel data call Begin, write
    // to m_out and call End themselves.
    void Record(std::uint32_t type, std::initializer_list<std::int32_t> values) {
        Begin(type);
        for (const std::int32_t v : values)
            m_out.I32(v);
        End();
    }
    // Remembers where the record starts and leaves a zero for its size. There is a single m_start,
    // so a record has to be ended before the next one begins.
    void Begin(std::uint32_t type) {
        m_start = m_out.Size();
        m_out.U32(type);
        m_out.U32(0);
    }
    // The size covers the whole record, including the 8 bytes of type and size: Record with one
    // value gives 12. Sizes must be multiples of 4, which holds because the fields are 32 bits
    // wide and DIB rows are padded.
    void End() {
        m_out.Patch32(m_start + 4, static_cast<std::uint32_t>(m_out.Size() - m_start));
        ++m_records;
    }
    Out& Body() { return m_out; }

    // Writes the bounding box of the points as four values. The box starts out inverted, so the
    // first point sets all four sides; without any points those extremes would reach the file,
    // hence the reset to zeros.
    void Bounds(const gfx_Path& path) {
        gfx_Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (const gfx_Point& p : path.points) {
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        if (path.points.empty())
            box = {};
        m_out.I32(box.left);
        m_out.I32(box.top);
        m_out.I32(box.right);
        m_out.I32(box.bottom);
    }

    // Writes the figures as a path bracket, then one record that strokes, fills or does both.
    // Curves stay curves in this format, while WmfWriter has to flatten them.
    void Path(const Step& step) {
        Record(kEmrBeginPath, {});
        const auto& points = step.path.points;
        const auto& types = step.path.types;
        const std::size_t n = std::min(points.size(), types.size());
        std::size_t i = 0;
        while (i < n) {
            // The close flag shares the byte with the point type and is masked off before
            // comparing, since the last point of a closed figure carries both.
            const std::uint8_t type = types[i] & ~gfx_kPtCloseFigure;
            if (type == gfx_kPtMoveTo) {
                Record(kEmrMoveToEx, {points[i].x, points[i].y});
                ++i;
                continue;
            }
            // A run of lines or of Béziers, up to the end of its figure.
            const std::size_t first = i;
            // The run ends at a change of type or just behind a closing point, so that the close
            // record can follow at the right place. The test for i == first lets the first point
            // through whatever precedes it, which also guarantees that the outer loop advances.
            while (i < n && (types[i] & ~gfx_kPtCloseFigure) == type &&
                   (i == first || !(types[i - 1] & gfx_kPtCloseFigure)))
                ++i;
            std::size_t count = i - first;
            // A cubic takes three points, so an incomplete rest is dropped: 7 points are written
            // as 6. The index i is already past the dropped point.
            if (type == gfx_kPtBezierTo)
                count -= count % 3;
            if (count > 0) {
                Begin(type == gfx_kPtBezierTo ? kEmrPolyBezierTo : kEmrPolylineTo);
                gfx_Path run;
                run.points.assign(points.begin() + static_cast<std::ptrdiff_t>(first),
                                  points.begin() + static_cast<std::ptrdiff_t>(first + count));
                Bounds(run);
                m_out.U32(static_cast<std::uint32_t>(count));
                for (const gfx_Point& p : run.points) {
                    m_out.I32(p.x);
                    m_out.I32(p.y);
                }
                End();
            }
            // The loop above moved i at least one step, so i - 1 is the last point of the run and
            // a valid index.
            if (types[i - 1] & gfx_kPtCloseFigure)
                Record(kEmrCloseFigure, {});
        }
        Record(kEmrEndPath, {});
        using Paint = gfx_MetafileDevice::Paint;
        // Playing one of these records uses up the path, so each path step writes its own bracket.
        Begin(step.paint == Paint::Stroke ? kEmrStrokePath
              : step.paint == Paint::Fill ? kEmrFillPath
                                          : kEmrStrokeAndFillPath);
        Bounds(step.path);
        End();
    }

    void Clip(const Step& step) {
        Begin(kEmrExtSelectClipRgn);
        // A region size of 0 together with the copy mode makes the player drop its clip.
        if (!step.clipped) {
            m_out.U32(0);
            m_out.U32(5); // copy: no clip
            End();
            return;
        }
        // A clip without a rectangle list is written as its bounding box.
        std::vector<gfx_Rect> rects =
            step.rects.empty() ? std::vector<gfx_Rect>{step.box} : step.rects;
        // The region data is a 32-byte header, which ends with the bounds, and 16 bytes per
        // rectangle: two rectangles make 64.
        m_out.U32(static_cast<std::uint32_t>(32 + 16 * rects.size()));
        m_out.U32(5);
        m_out.U32(32);
        m_out.U32(1); // rectangles
        m_out.U32(static_cast<std::uint32_t>(rects.size()));
        m_out.U32(static_cast<std::uint32_t>(16 * rects.size()));
        // Done only after the sizes and the count are written, because the added bounds must not
        // be counted as a rectangle.
        rects.insert(rects.begin(), step.box); // the bounds, then the rectangles
        for (const gfx_Rect& r : rects) {
            m_out.I32(r.left);
            m_out.I32(r.top);
            m_out.I32(r.right);
            m_out.I32(r.bottom);
        }
        End();
    }

    void Bitmap(const Step& step) {
        Begin(kEmrStretchDiBits);
        const gfx_Rect& d = step.box;
        m_out.I32(d.left);
        m_out.I32(d.top);
        // The bounds at the start of the record are inclusive, whereas right and bottom of the box
        // are exclusive. The extent written further down is the full width and height.
        m_out.I32(d.right - 1);
        m_out.I32(d.bottom - 1);
        m_out.I32(d.left);
        m_out.I32(d.top);
        m_out.I32(0);
        m_out.I32(0);
        m_out.I32(step.bitmapWidth);
        m_out.I32(step.bitmapHeight);
        // The fixed fields take 80 bytes counted from the start of the record; the 40-byte DIB
        // header follows them and the pixels start at 120. A field added or removed above the DIB
        // shifts both offsets.
        m_out.U32(80);  // header offset
        m_out.U32(40);
        m_out.U32(120); // bits offset
        m_out.U32(static_cast<std::uint32_t>(step.dib.size()));
        m_out.U32(0);           // colours of the DIB itself
        m_out.U32(0x00CC0020u); // source copy
        m_out.I32(d.right - d.left);
        m_out.I32(d.bottom - d.top);
        AppendDibHeader(m_out, step);
        m_out.Append(step.dib);
        End();
    }

    // Pens take the handles 1 and 3 in turn, brushes 2 and 4, so the one selected is never the
    // one replaced.
    void Pen(const gfx_Pen& pen) {
        // The first pen gets handle 1, the second 3, the third 1 again. By then handle 1 is free,
        // because Swap deleted it when pen 2 was selected.
        const std::int32_t slot = m_pen == 1 ? 3 : 1;
        Record(kEmrCreatePen, {slot, static_cast<std::int32_t>(PenStyle(pen.style)), pen.width, 0,
                               static_cast<std::int32_t>(ColorRef(pen.color))});
        Swap(slot, m_pen);
    }
    void Brush(const gfx_Brush& brush) {
        const std::int32_t slot = m_brush == 2 ? 4 : 2;
        Record(kEmrCreateBrushIndirect,
               {slot, static_cast<std::int32_t>(brush.style),
                static_cast<std::int32_t>(ColorRef(brush.color)),
                static_cast<std::int32_t>(brush.hatch)});
        Swap(slot, m_brush);
    }

    Bytes Finish(int dpi) {
        // The end record is 8 bytes of type and size plus these three values, and repeats its own
        // length of 20 as the last one. It goes through Record so that it is included in
        // m_records.
        Record(kEmrEof, {0, 16, 20});
        Out header;
        header.U32(kEmrHeader);
        header.U32(108);
        header.I32(0); // bounds, inclusive device pixels
        header.I32(0);
        header.I32(m_width - 1);
        header.I32(m_height - 1);
        // Converts pixels to hundredths of a millimetre at 2540 to the inch: 96 pixels at 96 dpi
        // give 2540, and the inclusive frame edge is then 2539.
        const auto hundredths = [&](int pixels) {
            return static_cast<std::int32_t>(std::lround(pixels * 2540.0 / dpi));
        };
        header.I32(0); // frame, inclusive hundredths of a millimetre
        header.I32(0);
        header.I32(hundredths(m_width) - 1);
        header.I32(hundredths(m_height) - 1);
        header.U32(0x464D4520u); // " EMF"
        header.U32(0x00010000u);
        // The file length counts the 108 header bytes and the body. The header fields must add up
        // to exactly 108 or the first record is not found.
        header.U32(static_cast<std::uint32_t>(108 + m_out.Size()));
        // The header counts as a record but was not written through Begin and End, hence the 1.
        header.U32(m_records + 1);
        header.U16(5); // handles, the unused 0 among them
        header.U16(0);
        header.U32(0); // no description
        header.U32(0);
        header.U32(0); // no palette
        // The reference device: one of the resolution, 100 inches square.
        header.I32(dpi * 100);
        header.I32(dpi * 100);
        // 100 inches are 2540 millimetres, so a player that divides the pixels by this size gets
        // the dpi back.
        header.I32(2540);
        header.I32(2540);
        header.U32(0); // no pixel format
        header.U32(0);
        header.U32(0); // no OpenGL
        header.I32(2540000); // micrometres
        header.I32(2540000);
        header.Append(m_out.Get());
        return std::move(header.Get());
    }

private:
    // Selects the new object before deleting the old one, because an object must not be deleted
    // while it is selected. A current value of 0 means nothing was selected before, so there is
    // nothing to delete.
    void Swap(std::int32_t slot, std::int32_t& current) {
        Record(kEmrSelectObject, {slot});
        if (current != 0)
            Record(kEmrDeleteObject, {current});
        current = slot;
    }

    int m_width;
    int m_height;
    Out m_out;
    std::size_t m_start = 0;
    std::uint32_t m_records = 0;
    std::int32_t m_pen = 0;
    std::int32_t m_brush = 0;
};

// ---- Windows metafile ----

enum WmfFunction : std::uint16_t {
    kMetaEof = 0x0000,
    kMetaSaveDc = 0x001E,
    kMetaSetBkMode = 0x0102,
    kMetaSetMapMode = 0x0103,
    kMetaSetRop2 = 0x0104,
    kMetaSetPolyFillMode = 0x0106,
    kMetaRestoreDc = 0x0127,
    kMetaSelectObject = 0x012D,
    kMetaDeleteObject = 0x01F0,
    kMetaSetWindowOrg = 0x020B,
    kMetaSetWindowExt = 0x020C,
    kMetaCreatePenIndirect = 0x02FA,
    kMetaCreateBrushIndirect = 0x02FC,
    kMetaPolyline = 0x0325,
    kMetaIntersectClipRect = 0x0416,
    kMetaPolyPolygon = 0x0538,
    kMetaStretchDib = 0x0F43,
};

// Builds the WMF body from 16-bit values. Call Start first, since Clip needs the state saved there
// and fill-only paths need its null pen; then the steps, then Finish. It tracks the selected
// objects and modes itself, because every clip change makes the player forget them.
class WmfWriter {
public:
    explicit WmfWriter(double scale) : m_scale(scale) {}

    // Converts a device length to file units and clamps it to the signed 16 bits a coordinate has:
    // at scale 1, 40000 becomes 32767 instead of wrapping to a negative number.
    std::int32_t Unit(std::int32_t v) const {
        return static_cast<std::int32_t>(std::clamp<double>(std::lround(v * m_scale), -32768, 32767));
    }

    // The size comes first here, ahead of the function number, the reverse of the EMF order.
    void Begin(std::uint16_t function) {
        m_start = m_out.Size();
        m_out.U32(0);
        m_out.U16(function);
    }
    // Sizes count 16-bit words, so each record must have an even number of bytes. Record with two
    // values gives 5 words: two for the size, one for the function, two for the values. The
    // largest size goes into the file header.
    void End() {
        const auto words = static_cast<std::uint32_t>((m_out.Size() - m_start) / 2);
        m_out.Patch32(m_start, words);
        m_maxRecord = std::max(m_maxRecord, words);
    }
    void Record(std::uint16_t function, std::initializer_list<std::int32_t> words) {
        Begin(function);
        for (const std::int32_t w : words)
            m_out.I16(w);
        End();
    }

    void Start(std::int32_t width, std::int32_t height) {
        Record(kMetaSetMapMode, {8}); // anisotropic: the window below covers the picture
        Record(kMetaSetWindowOrg, {0, 0});
        // WMF records hold the arguments of a call in reverse order, so the height comes before
        // the width. The same goes for the clip rectangle and the bitmap below.
        Record(kMetaSetWindowExt, {height, width});
        Record(kMetaSetBkMode, {1});
        // Saves a state without clip, pen or brush selection, which Clip returns to each time. It
        // has to precede the first clip step.
        Record(kMetaSaveDc, {});
        // Style 5 is the pen that draws nothing. Being the first object created it takes slot 0
        // and is never deleted; Path selects it for figures that are filled without an outline.
        m_nullPen = Create(kMetaCreatePenIndirect, {5, 0, 0, 0, 0});
    }

    void Pen(const gfx_Pen& pen) {
        const std::uint32_t c = ColorRef(pen.color);
        // The new pen is created while the old one still holds its slot, so the two never share a
        // number. The colour is split into its low and high word.
        const std::int32_t slot =
            Create(kMetaCreatePenIndirect,
                   {static_cast<std::int32_t>(PenStyle(pen.style)), Unit(pen.width), 0,
                    static_cast<std::int32_t>(c & 0xFFFF), static_cast<std::int32_t>(c >> 16)});
        Replace(slot, m_pen);
    }
    void Brush(const gfx_Brush& brush) {
        const std::uint32_t c = ColorRef(brush.color);
        const std::int32_t slot = Create(
            kMetaCreateBrushIndirect,
            {static_cast<std::int32_t>(brush.style), static_cast<std::int32_t>(c & 0xFFFF),
             static_cast<std::int32_t>(c >> 16), static_cast<std::int32_t>(brush.hatch)});
        Replace(slot, m_brush);
    }
    void FillMode(int mode) {
        // Remembered so that Clip can write it again after a restore; 0 means no mode has been
        // written yet.
        m_fillMode = mode;
        Record(kMetaSetPolyFillMode, {mode});
    }
    void Rop(int rop) {
        m_rop = rop;
        Record(kMetaSetRop2, {rop});
    }

    // The saved state is restored and saved again, which removes the clip; what the restore
    // deselected is selected again.
    void Clip(const Step& step) {
        // Level -1 is the most recently saved state. The restore also removes it from the player's
        // stack, so it has to be saved again.
        Record(kMetaRestoreDc, {-1});
        // Saved before the new clip is set. If the two were swapped, the saved state would contain
        // this clip, and the next restore could not get rid of it.
        Record(kMetaSaveDc, {});
        // Only the bounding box of the region goes into this format; the rectangle list serves the
        // EMF writer.
        if (step.clipped)
            Record(kMetaIntersectClipRect, {Unit(step.box.bottom), Unit(step.box.right),
                                            Unit(step.box.top), Unit(step.box.left)});
        // The negative start value means that no pen has been created yet, so there is none to
        // select.
        if (m_pen >= 0)
            Record(kMetaSelectObject, {m_pen});
        if (m_brush >= 0)
            Record(kMetaSelectObject, {m_brush});
        if (m_fillMode != 0)
            Record(kMetaSetPolyFillMode, {m_fillMode});
        if (m_rop != 0)
            Record(kMetaSetRop2, {m_rop});
    }

    void Path(const Step& step, bool stroke, bool fill) {
        // Béziers flattened in the file's own units.
        gfx_Path scaled = step.path;
        // Points are converted before flattening, so the tolerance of 0.25 is measured in file
        // units.
        for (gfx_Point& p : scaled.points)
            p = {Unit(p.x), Unit(p.y)};
        const gfx_Path flat = gfx_FlattenPath(scaled, 0.25);
        std::vector<std::vector<gfx_Point>> figures;
        std::vector<bool> closed;
        for (std::size_t i = 0; i < flat.points.size() && i < flat.types.size(); ++i) {
            // A move-to starts a new figure. The test for an empty list covers data that doesn't
            // begin with a move-to, where back() would have nothing to refer to.
            if ((flat.types[i] & ~gfx_kPtCloseFigure) == gfx_kPtMoveTo || figures.empty()) {
                figures.emplace_back();
                closed.push_back(false);
            }
            figures.back().push_back(flat.points[i]);
            if (flat.types[i] & gfx_kPtCloseFigure)
                closed.back() = true;
        }
        if (fill) {
            // The polygon record outlines with the selected pen, so a plain fill needs the null
            // pen. With stroke set, that outline is the wanted stroke and no separate polylines
            // are written.
            if (!stroke)
                Record(kMetaSelectObject, {m_nullPen});
            std::vector<const std::vector<gfx_Point>*> polygons;
            for (const auto& figure : figures)
                if (figure.size() >= 2 && figure.size() <= 16000)
                    polygons.push_back(&figure);
            // All figures go into one record, so that the fill mode works across them and an inner
            // figure can cut a hole; separate polygons would each be filled solid. The limit of
            // 16000 keeps the counts within 16 bits, and beyond it nothing is painted.
            if (!polygons.empty() && polygons.size() <= 16000) {
                Begin(kMetaPolyPolygon);
                m_out.I16(static_cast<std::int32_t>(polygons.size()));
                for (const auto* polygon : polygons)
                    m_out.I16(static_cast<std::int32_t>(polygon->size()));
                for (const auto* polygon : polygons)
                    for (const gfx_Point& p : *polygon) {
                        m_out.I16(p.x);
                        m_out.I16(p.y);
                    }
                End();
            }
            // Puts the real pen back for the steps that follow, since the recording has no pen
            // step unless the pen changes.
            if (!stroke && m_pen >= 0)
                Record(kMetaSelectObject, {m_pen});
            return;
        }
        for (std::size_t f = 0; f < figures.size(); ++f) {
            std::vector<gfx_Point> line = figures[f];
            // A polyline doesn't close itself, so the first point is repeated: a closed triangle
            // is written with 4 points. The size check comes after this and counts the extra
            // point.
            if (closed[f] && !line.empty())
                line.push_back(line.front());
            if (line.size() < 2 || line.size() > 32000)
                continue;
            Begin(kMetaPolyline);
            m_out.I16(static_cast<std::int32_t>(line.size()));
            for (const gfx_Point& p : line) {
                m_out.I16(p.x);
                m_out.I16(p.y);
            }
            End();
        }
    }

    void Bitmap(const Step& step) {
        Begin(kMetaStretchDib);
        m_out.U32(0x00CC0020u); // source copy
        m_out.U16(0);           // colours of the DIB itself
        // Source size, source origin, destination size and destination origin follow, each with
        // the vertical value first.
        m_out.I16(step.bitmapHeight);
        m_out.I16(step.bitmapWidth);
        m_out.I16(0);
        m_out.I16(0);
        // Both edges are converted and then subtracted, so a bitmap ends exactly where a neighbour
        // sharing that edge begins; converting the height by itself could round differently.
        m_out.I16(Unit(step.box.bottom) - Unit(step.box.top));
        m_out.I16(Unit(step.box.right) - Unit(step.box.left));
        m_out.I16(Unit(step.box.top));
        m_out.I16(Unit(step.box.left));
        AppendDibHeader(m_out, step);
        m_out.Append(step.dib);
        End();
    }

    Bytes Finish(std::int32_t width, std::int32_t height, int dpi) {
        Record(kMetaEof, {});
        Out file;
        // The placeable header: its box in the file's units and their number per inch.
        const std::uint16_t words[10] = {0xCDD7,
                                         0x9AC6,
                                         0,
                                         0,
                                         0,
                                         static_cast<std::uint16_t>(width),
                                         static_cast<std::uint16_t>(height),
                                         static_cast<std::uint16_t>(std::max(1L, std::lround(dpi * m_scale))),
                                         0,
                                         0};
        // The checksum is the XOR of the ten words before it, so it must be computed in the loop
        // that writes them.
        std::uint16_t checksum = 0;
        for (const std::uint16_t w : words) {
            file.U16(w);
            checksum ^= w;
        }
        file.U16(checksum);
        file.U16(1);      // in memory
        file.U16(9);      // header words
        file.U16(0x0300); // version
        // The length in words covers the 9 header words and the body with the end record, but not
        // the placeable header in front.
        file.U32(static_cast<std::uint32_t>(9 + m_out.Size() / 2));
        // The table never shrinks, so its length is the highest number of objects that exist at
        // once. That is at most 4: the null pen, a pen, a brush and the replacement just being
        // created.
        file.U16(static_cast<std::uint32_t>(m_slots.size()));
        file.U32(m_maxRecord);
        file.U16(0);
        file.Append(m_out.Get());
        return std::move(file.Get());
    }

private:
    // A new object takes the lowest free slot of the table, as players fill it.
    std::int32_t Create(std::uint16_t function, std::initializer_list<std::int32_t> words) {
        Record(function, words);
        // After the null pen in 0, a pen in 1 and a brush in 2, a second pen takes 3 and frees 1;
        // a second brush then takes 1. The slot numbers have to match the player's own choice,
        // because the create record doesn't contain them.
        const auto free = std::ranges::find(m_slots, false);
        // Calculated before push_back, which may invalidate the iterator.
        const auto slot = static_cast<std::int32_t>(free - m_slots.begin());
        if (free == m_slots.end())
            m_slots.push_back(true);
        else
            *free = true;
        return slot;
    }
    // Selects first and deletes second, as in the EMF writer, then marks the old slot free so that
    // the next Create finds it. The order of the records must match the order of the changes to
    // m_slots.
    void Replace(std::int32_t slot, std::int32_t& current) {
        Record(kMetaSelectObject, {slot});
        if (current >= 0) {
            Record(kMetaDeleteObject, {current});
            m_slots[static_cast<std::size_t>(current)] = false;
        }
        current = slot;
    }

    double m_scale;
    Out m_out;
    std::size_t m_start = 0;
    // Three words, two for the size and one for the function, are the smallest record there is.
    std::uint32_t m_maxRecord = 3;
    std::vector<bool> m_slots;
    std::int32_t m_nullPen = -1;
    std::int32_t m_pen = -1;
    std::int32_t m_brush = -1;
    int m_fillMode = 0;
    int m_rop = 0;
};

// The rectangles of a region in device pixels: its own list, or runs of its mask's rows.
std::vector<gfx_Rect> RectsOf(const gfx_Region& region) {
    // A single rectangle, and likewise an empty region, is described by its box.
    if (region.IsEmpty() || region.IsRectangle())
        return {region.GetBox()};
    std::vector<gfx_Rect> rects = region.GetRects();
    if (!rects.empty())
        return rects;
    const gfx_Rect& box = region.GetBox();
    // Scanning stops after the row in which the limit is passed. The result may thus be
    // incomplete, but it is then longer than kMaxClipRects, which tells SyncClip to use the box
    // instead.
    for (std::int32_t y = box.top; y < box.bottom && rects.size() <= kMaxClipRects; ++y) {
        const std::uint8_t* row = region.Row(y);
        for (std::int32_t x = box.left; x < box.right;) {
            if (!row[x - box.left]) {
                ++x;
                continue;
            }
            // Each run of set pixels becomes a rectangle one row high. With box.left 10, a row 0 1
            // 1 0 1 gives the ranges 11 to 13 and 14 to 15, the right edge being exclusive.
            const std::int32_t start = x;
            while (x < box.right && row[x - box.left])
                ++x;
            rects.push_back({start, y, x, y + 1});
        }
    }
    return rects;
}

} // namespace

gfx_MetafileDevice::gfx_MetafileDevice(int width, int height, int dpi)
    : m_width(width), m_height(height), m_dpi(dpi) {
    // The upper limit is the largest signed 16-bit number, so both sides can be written as WMF
    // coordinates. Checking dpi here also protects the divisions below and in EmfWriter::Finish.
    if (width < 1 || height < 1 || width > 32767 || height > 32767 || dpi <= 0)
        throw std::invalid_argument("metafile size or resolution out of range");
    // A vector surface that is never shown answers the queries without holding pixels.
    m_state = gfx_CairoDevice::CreatePdf("/dev/null", width * 72.0 / dpi, height * 72.0 / dpi, dpi);
}

// Defined here because destroying m_steps needs the complete Step type, which exists only in this
// source file.
gfx_MetafileDevice::~gfx_MetafileDevice() = default;

// Builds the file anew from m_steps on every call and leaves the recording as it is, so it can be
// called in the middle of a drawing.
std::vector<std::uint8_t> gfx_MetafileDevice::GetEnhancedMetafile() const {
    EmfWriter out(m_width, m_height);
    out.Record(kEmrSetBkMode, {1}); // hatch gaps stay unpainted
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Step::Kind::Path:
            out.Path(step);
            break;
        case Step::Kind::Pen:
            out.Pen(step.pen);
            break;
        case Step::Kind::Brush:
            out.Brush(step.brush);
            break;
        case Step::Kind::FillMode:
            out.Record(kEmrSetPolyFillMode, {step.value});
            break;
        case Step::Kind::Rop:
            out.Record(kEmrSetRop2, {step.value});
            break;
        case Step::Kind::Clip:
            out.Clip(step);
            break;
        case Step::Kind::Bitmap:
            out.Bitmap(step);
            break;
        }
    }
    return out.Finish(m_dpi);
}

std::vector<std::uint8_t> gfx_MetafileDevice::GetWindowsMetafile() const {
    // Chooses units so that the longer side fits 16 bits, without ever enlarging: for 1000 pixels,
    // min(1, 32.767) is 1 and a unit is one pixel. Finish multiplies the dpi by the same factor,
    // which preserves the physical size.
    const double scale = std::min(1.0, 32767.0 / std::max(m_width, m_height));
    WmfWriter out(scale);
    const std::int32_t width = out.Unit(m_width);
    const std::int32_t height = out.Unit(m_height);
    out.Start(width, height);
    for (const Step& step : m_steps) {
        switch (step.kind) {
        case Step::Kind::Path:
            out.Path(step, step.paint != Paint::Fill, step.paint != Paint::Stroke);
            break;
        case Step::Kind::Pen:
            out.Pen(step.pen);
            break;
        case Step::Kind::Brush:
            out.Brush(step.brush);
            break;
        case Step::Kind::FillMode:
            out.FillMode(step.value);
            break;
        case Step::Kind::Rop:
            out.Rop(step.value);
            break;
        case Step::Kind::Clip:
            out.Clip(step);
            break;
        case Step::Kind::Bitmap:
            out.Bitmap(step);
            break;
        }
    }
    return out.Finish(width, height, m_dpi);
}

// ---- recording ----

template <typename Call>
bool gfx_MetafileDevice::Draw(Paint paint, Call&& call) {
    // Inside a path bracket opened by the caller the figure only joins the path of m_state. It is
    // recorded when the path is stroked or filled.
    if (m_bracket)
        return call(*m_state);
    // Outside a bracket the call is wrapped in one of its own, so the state device yields the
    // figure as a path. The path starts with a move to the current position, because LineTo and
    // the other To calls draw from there.
    const gfx_Point at = m_state->GetCurrentPosition();
    m_state->BeginPath();
    m_state->MoveTo(at);
    const bool drawn = call(*m_state);
    // The position the call left behind is read before the temporary path is dropped and set again
    // afterwards, so a sequence of LineTo calls continues from point to point.
    const gfx_Point after = m_state->GetCurrentPosition();
    m_state->EndPath();
    const std::optional<gfx_Path> path = m_state->GetPath();
    m_state->AbortPath();
    m_state->MoveTo(after);
    // A failed call records nothing, but the position has been carried over and the caller gets
    // the false.
    if (drawn && path)
        Record(*path, paint);
    return drawn;
}

void gfx_MetafileDevice::Record(const gfx_Path& path, Paint paint) {
    Step step;
    step.kind = Step::Kind::Path;
    step.paint = paint;
    // Figures of a single point (the position a figure started from) draw nothing.
    const std::size_t n = std::min(path.points.size(), path.types.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Draw always puts a move-to in front, so a polygon arrives as move, move, line, line. The
        // first move has another move behind it and is dropped; the other three points are kept.
        const bool move = (path.types[i] & ~gfx_kPtCloseFigure) == gfx_kPtMoveTo;
        const bool lone = move && (i + 1 == n || (path.types[i + 1] & ~gfx_kPtCloseFigure) ==
                                                     gfx_kPtMoveTo);
        if (lone)
            continue;
        // Converted with the transform in force now, so a path must be recorded before the mapping
        // changes.
        step.path.points.push_back(m_state->LPtoDP(path.points[i]));
        step.path.types.push_back(path.types[i]);
    }
    // Returns before SyncState, so a figure that draws nothing leaves no pen or brush steps
    // either.
    if (step.path.IsEmpty())
        return;
    // The state steps must come before the path step, because the writers apply them to whatever
    // follows.
    SyncState();
    m_steps.push_back(std::move(step));
}

// Compares the current pen, brush, fill mode and raster operation with the last recorded ones and
// adds a step for each difference. Changes that no path uses therefore never reach the file, and
// the Select and Set calls need not record anything.
void gfx_MetafileDevice::SyncState() {
    gfx_Pen pen = m_state->GetPen();
    // The width in device pixels, by the scale of the transform and mapping.
    const gfx_Point o = m_state->LPtoDP({0, 0});
    // Measures the scale over 1000 units because LPtoDP returns whole pixels; over a single unit,
    // a scale of 0.4 would be lost to rounding.
    const gfx_Point u = m_state->LPtoDP({1000, 0});
    const double scale = std::hypot(double(u.x - o.x), double(u.y - o.y)) / 1000.0;
    // With 1000 units mapped to 500 pixels the scale is 0.5, and a pen 5 wide becomes 3. The
    // scaled pen is the one compared below, so a changed transform alone can lead to a new pen
    // step.
    pen.width = static_cast<std::int32_t>(std::lround(pen.width * scale));
    if (m_pen != pen) {
        Step step;
        step.kind = Step::Kind::Pen;
        step.pen = pen;
        m_steps.push_back(std::move(step));
        m_pen = pen;
    }
    const gfx_Brush brush = m_state->GetBrush();
    if (m_brush != brush) {
        Step step;
        step.kind = Step::Kind::Brush;
        step.brush = brush;
        m_steps.push_back(std::move(step));
        m_brush = brush;
    }
    const gfx_FillMode mode = m_state->GetPolyFillMode();
    if (m_fillMode != mode) {
        Step step;
        step.kind = Step::Kind::FillMode;
        step.value = static_cast<int>(mode);
        m_steps.push_back(std::move(step));
        m_fillMode = mode;
    }
    const gfx_Rop2 rop = m_state->GetROP2();
    if (m_rop != rop) {
        Step step;
        step.kind = Step::Kind::Rop;
        step.value = static_cast<int>(rop);
        m_steps.push_back(std::move(step));
        m_rop = rop;
    }
}

// Run after each call that may change the clip, unlike SyncState, which waits for a path. Bitmaps
// depend on this: they don't call SyncState but must still come after the clip in force.
void gfx_MetafileDevice::SyncClip() {
    std::optional<gfx_Region> clip = m_state->GetClipRegion();
    // An unchanged region adds no step. While m_clip is empty there is nothing to compare with,
    // and the step is recorded in any case.
    if (m_clip && *m_clip == clip)
        return;
    Step step;
    step.kind = Step::Kind::Clip;
    step.clipped = clip.has_value();
    if (clip) {
        step.box = clip->GetBox();
        step.rects = RectsOf(*clip);
        // Falls back to the bounding box, which covers more than the region but keeps the clip
        // record small.
        if (step.rects.size() > kMaxClipRects)
            step.rects = {step.box};
    }
    m_steps.push_back(std::move(step));
    m_clip = std::move(clip);
}

gfx_Point gfx_MetafileDevice::MoveTo(gfx_Point p) { return m_state->MoveTo(p); }
gfx_Point gfx_MetafileDevice::GetCurrentPosition() const { return m_state->GetCurrentPosition(); }

bool gfx_MetafileDevice::LineTo(gfx_Point p) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.LineTo(p); });
}
bool gfx_MetafileDevice::Polyline(std::span<const gfx_Point> points) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.Polyline(points); });
}
bool gfx_MetafileDevice::PolylineTo(std::span<const gfx_Point> points) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.PolylineTo(points); });
}
bool gfx_MetafileDevice::PolyBezier(std::span<const gfx_Point> points) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.PolyBezier(points); });
}
bool gfx_MetafileDevice::PolyBezierTo(std::span<const gfx_Point> points) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.PolyBezierTo(points); });
}
// Closed shapes are recorded as stroked and filled, open lines and curves as stroked only; this
// choice is all that the drawing methods add to the call on m_state.
bool gfx_MetafileDevice::Polygon(std::span<const gfx_Point> points) {
    return Draw(Paint::StrokeAndFill, [&](gfx_DeviceContext& dc) { return dc.Polygon(points); });
}
bool gfx_MetafileDevice::Rectangle(const gfx_Rect& rect) {
    return Draw(Paint::StrokeAndFill, [&](gfx_DeviceContext& dc) { return dc.Rectangle(rect); });
}
bool gfx_MetafileDevice::Ellipse(const gfx_Rect& bounds) {
    return Draw(Paint::StrokeAndFill, [&](gfx_DeviceContext& dc) { return dc.Ellipse(bounds); });
}
bool gfx_MetafileDevice::Arc(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) { return dc.Arc(box, start, end); });
}
bool gfx_MetafileDevice::Chord(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return Draw(Paint::StrokeAndFill,
                [&](gfx_DeviceContext& dc) { return dc.Chord(box, start, end); });
}
bool gfx_MetafileDevice::Pie(const gfx_Rect& box, gfx_Point start, gfx_Point end) {
    return Draw(Paint::StrokeAndFill, [&](gfx_DeviceContext& dc) { return dc.Pie(box, start, end); });
}
bool gfx_MetafileDevice::AngleArc(gfx_Point centre, std::uint32_t radius, float startAngle,
                                  float sweepAngle) {
    return Draw(Paint::Stroke, [&](gfx_DeviceContext& dc) {
        return dc.AngleArc(centre, radius, startAngle, sweepAngle);
    });
}
bool gfx_MetafileDevice::RoundRect(const gfx_Rect& box, std::int32_t cornerWidth,
                                   std::int32_t cornerHeight) {
    return Draw(Paint::StrokeAndFill,
                [&](gfx_DeviceContext& dc) { return dc.RoundRect(box, cornerWidth, cornerHeight); });
}
gfx_FillMode gfx_MetafileDevice::SetPolyFillMode(gfx_FillMode mode) {
    return m_state->SetPolyFillMode(mode);
}
gfx_FillMode gfx_MetafileDevice::GetPolyFillMode() const { return m_state->GetPolyFillMode(); }

// A failed begin leaves m_bracket as it was, so a bracket that is already open stays open.
bool gfx_MetafileDevice::BeginPath() {
    const bool begun = m_state->BeginPath();
    m_bracket = m_bracket || begun;
    return begun;
}
// The flag is cleared only on success; after a failure, figures continue to go into the path.
bool gfx_MetafileDevice::EndPath() {
    const bool ended = m_state->EndPath();
    if (ended)
        m_bracket = false;
    return ended;
}
// Clears the flag whatever the state device returns, so the figures that follow are recorded
// directly again.
bool gfx_MetafileDevice::AbortPath() {
    m_bracket = false;
    return m_state->AbortPath();
}
bool gfx_MetafileDevice::CloseFigure() { return m_state->CloseFigure(); }
// Changes the path held by m_state only. The recording sees the result when a later stroke or fill
// reads the path back.
bool gfx_MetafileDevice::FlattenPath() { return m_state->FlattenPath(); }
bool gfx_MetafileDevice::WidenPath() { return m_state->WidenPath(); }

bool gfx_MetafileDevice::StrokePath() {
    // The path is copied before the state device paints, so the recording doesn't depend on what
    // painting leaves of it. FillPath and StrokeAndFillPath keep to the same order.
    const std::optional<gfx_Path> path = m_state->GetPath();
    const bool done = m_state->StrokePath();
    if (done && path)
        Record(*path, Paint::Stroke);
    return done;
}
bool gfx_MetafileDevice::FillPath() {
    const std::optional<gfx_Path> path = m_state->GetPath();
    const bool done = m_state->FillPath();
    if (done && path)
        Record(*path, Paint::Fill);
    return done;
}
bool gfx_MetafileDevice::StrokeAndFillPath() {
    const std::optional<gfx_Path> path = m_state->GetPath();
    const bool done = m_state->StrokeAndFillPath();
    if (done && path)
        Record(*path, Paint::StrokeAndFill);
    return done;
}
std::optional<gfx_Path> gfx_MetafileDevice::GetPath() const { return m_state->GetPath(); }

gfx_Pen gfx_MetafileDevice::SelectPen(const gfx_Pen& pen) { return m_state->SelectPen(pen); }
gfx_Pen gfx_MetafileDevice::GetPen() const { return m_state->GetPen(); }
gfx_Brush gfx_MetafileDevice::SelectBrush(const gfx_Brush& brush) {
    return m_state->SelectBrush(brush);
}
gfx_Brush gfx_MetafileDevice::GetBrush() const { return m_state->GetBrush(); }
gfx_Rop2 gfx_MetafileDevice::SetROP2(gfx_Rop2 rop) { return m_state->SetROP2(rop); }
gfx_Rop2 gfx_MetafileDevice::GetROP2() const { return m_state->GetROP2(); }

// SyncClip runs even if the call failed; it compares regions, so a clip that didn't change adds
// nothing.
bool gfx_MetafileDevice::SelectClipPath(gfx_CombineMode mode) {
    const bool done = m_state->SelectClipPath(mode);
    SyncClip();
    return done;
}
bool gfx_MetafileDevice::ExtSelectClipRegion(const gfx_Region* region, gfx_CombineMode mode) {
    const bool done = m_state->ExtSelectClipRegion(region, mode);
    SyncClip();
    return done;
}
std::optional<gfx_Region> gfx_MetafileDevice::GetClipRegion() const {
    return m_state->GetClipRegion();
}
gfx_Rect gfx_MetafileDevice::GetClipBox() const { return m_state->GetClipBox(); }
bool gfx_MetafileDevice::PtVisible(gfx_Point p) const { return m_state->PtVisible(p); }
bool gfx_MetafileDevice::RectVisible(const gfx_Rect& rect) const {
    return m_state->RectVisible(rect);
}

// Saved states exist in m_state only. The recording gets the differences that remain after a
// restore, not the save and restore themselves.
int gfx_MetafileDevice::SaveDC() { return m_state->SaveDC(); }
bool gfx_MetafileDevice::RestoreDC(int level) {
    // A restore may bring back another clip, which is recorded at once. A restored pen, brush or
    // mode is noticed by SyncState at the next path.
    const bool done = m_state->RestoreDC(level);
    SyncClip();
    return done;
}

bool gfx_MetafileDevice::SetWorldTransform(const gfx_Transform& transform) {
    return m_state->SetWorldTransform(transform);
}
bool gfx_MetafileDevice::ModifyWorldTransform(const gfx_Transform& transform,
                                              gfx_ModifyMode mode) {
    return m_state->ModifyWorldTransform(transform, mode);
}
gfx_Transform gfx_MetafileDevice::GetWorldTransform() const {
    return m_state->GetWorldTransform();
}
gfx_Point gfx_MetafileDevice::LPtoDP(gfx_Point p) const { return m_state->LPtoDP(p); }
gfx_Point gfx_MetafileDevice::DPtoLP(gfx_Point p) const { return m_state->DPtoLP(p); }

gfx_MapMode gfx_MetafileDevice::SetMapMode(gfx_MapMode mode) { return m_state->SetMapMode(mode); }
gfx_MapMode gfx_MetafileDevice::GetMapMode() const { return m_state->GetMapMode(); }
gfx_Point gfx_MetafileDevice::SetWindowOrg(gfx_Point origin) {
    return m_state->SetWindowOrg(origin);
}
gfx_Point gfx_MetafileDevice::SetViewportOrg(gfx_Point origin) {
    return m_state->SetViewportOrg(origin);
}
bool gfx_MetafileDevice::SetWindowExt(gfx_Point extent) { return m_state->SetWindowExt(extent); }
bool gfx_MetafileDevice::SetViewportExt(gfx_Point extent) {
    return m_state->SetViewportExt(extent);
}
gfx_Point gfx_MetafileDevice::GetWindowOrg() const { return m_state->GetWindowOrg(); }
gfx_Point gfx_MetafileDevice::GetWindowExt() const { return m_state->GetWindowExt(); }
gfx_Point gfx_MetafileDevice::GetViewportOrg() const { return m_state->GetViewportOrg(); }
gfx_Point gfx_MetafileDevice::GetViewportExt() const { return m_state->GetViewportExt(); }

// Stores the bitmap as a step directly, whether or not a path bracket is open. It uses neither pen
// nor brush, so SyncState is not needed.
bool gfx_MetafileDevice::StretchBitmap(gfx_Point at, std::int32_t width, std::int32_t height,
                                       const gfx_PixelView& bitmap, gfx_BlitOp) {
    if (bitmap.IsEmpty() || width == 0 || height == 0)
        return false;
    // The destination's device box; a negative extent mirrors the bitmap on that axis.
    const gfx_Point corners[] = {m_state->LPtoDP(at), m_state->LPtoDP({at.x + width, at.y}),
                                 m_state->LPtoDP({at.x, at.y + height}),
                                 m_state->LPtoDP({at.x + width, at.y + height})};
    Step step;
    step.kind = Step::Kind::Bitmap;
    // Inverted at first, so that the corners set the sides. All four corners are needed because
    // the transform may rotate the rectangle; the bitmap then fills the upright box around it.
    step.box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const gfx_Point& c : corners) {
        step.box.left = std::min(step.box.left, c.x);
        step.box.top = std::min(step.box.top, c.y);
        step.box.right = std::max(step.box.right, c.x);
        step.box.bottom = std::max(step.box.bottom, c.y);
    }
    if (step.box.IsEmpty())
        return false;
    // Mirroring is applied to the pixels, so the writers always deal with a box of positive size.
    // With at.x 100, a width of -40 and no transform, the box runs from 60 to 100 and mirrorX is
    // true. A transform that flips the axis has the same effect.
    const bool mirrorX = corners[1].x < corners[0].x;
    const bool mirrorY = corners[2].y < corners[0].y;
    step.bitmapWidth = bitmap.width;
    step.bitmapHeight = bitmap.height;
    // Three bytes per pixel, rounded up to a multiple of 4: 5 pixels take 15 bytes and a stride of
    // 16, while 4 pixels take exactly 12. The padding stays zero from the assign.
    const std::size_t stride = (static_cast<std::size_t>(bitmap.width) * 3 + 3) / 4 * 4;
    step.dib.assign(stride * static_cast<std::size_t>(bitmap.height), 0);
    for (std::int32_t y = 0; y < bitmap.height; ++y) {
        // DIB rows run bottom to top.
        const std::int32_t source = mirrorY ? y : bitmap.height - 1 - y;
        // The cast to ptrdiff_t makes the product of row and stride wide enough for large bitmaps.
        const std::uint8_t* row = bitmap.rgba + static_cast<std::ptrdiff_t>(source) * bitmap.stride;
        std::uint8_t* out = step.dib.data() + static_cast<std::size_t>(y) * stride;
        for (std::int32_t x = 0; x < bitmap.width; ++x) {
            const std::uint8_t* p = row + 4 * (mirrorX ? bitmap.width - 1 - x : x);
            const unsigned a = p[3];
            // The target has no alpha, so each pixel is blended onto white, and red, green, blue
            // are stored as blue, green, red. Adding 127 rounds to nearest: a channel of 0 at
            // alpha 128 gives (0 + 32385 + 127) / 255 = 127. Alpha 255 keeps the value and alpha 0
            // gives 255.
            for (int c = 0; c < 3; ++c)
                out[3 * x + (2 - c)] =
                    static_cast<std::uint8_t>((p[c] * a + 255 * (255 - a) + 127) / 255);
        }
    }
    m_steps.push_back(std::move(step));
    return true;
}
