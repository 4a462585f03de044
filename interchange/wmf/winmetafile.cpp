// Translation of Windows metafile records into enhanced records, with every size and count
// checked against the record that holds it.
#include "interchange/wmf/winmetafile.h"

#include "interchange/wmf/record.h"
#include "platform/os/codepage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

namespace {

constexpr std::size_t kHeaderBytes = 18;
// The 32-bit size field and the function take three words, so this is a record without parameters.
constexpr std::uint32_t kRecordMinWords = 3;
constexpr std::uint16_t kTextClipOrOpaque = 0x0006; // a clipping box precedes the text
constexpr int kFaceNameBytes = 32;
constexpr int kLogFontFaceChars = 32;
// The reference device of the enhanced header: 1280 × 1024 pixels at 96 dots per inch.
constexpr std::int32_t kDeviceWidth = 1280, kDeviceHeight = 1024;
// The same screen in millimetres, rounded: 1280 × 25.4 / 96 is 338.7 and 1024 × 25.4 / 96 is
// 270.9.
constexpr std::int32_t kDeviceWidthMm = 339, kDeviceHeightMm = 271;

// Windows record functions.
enum Function : std::uint16_t {
    kEof = 0x0000, kSaveDC = 0x001E, kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetRop2 = 0x0104,
    kSetPolyFillMode = 0x0106, kSetStretchBltMode = 0x0107, kRestoreDC = 0x0127,
    kSelectObject = 0x012D, kSetTextAlign = 0x012E, kDibCreatePatternBrush = 0x0142,
    kDeleteObject = 0x01F0, kCreatePatternBrush = 0x01F9, kCreatePalette = 0x00F7,
    kSetBkColor = 0x0201, kSetTextColor = 0x0209, kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C,
    kSetViewportOrg = 0x020D, kSetViewportExt = 0x020E, kLineTo = 0x0213, kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA, kCreateFontIndirect = 0x02FB, kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324, kPolyline = 0x0325, kExcludeClipRect = 0x0415, kIntersectClipRect = 0x0416,
    kEllipse = 0x0418, kRectangle = 0x041B, kSetPixel = 0x041F, kTextOut = 0x0521,
    kPolyPolygon = 0x0538, kRoundRect = 0x061C, kCreateRegion = 0x06FF, kArc = 0x0817,
    kPie = 0x081A, kChord = 0x0830, kExtTextOut = 0x0A32, kRealizePalette = 0x0035,
    kSetMapperFlags = 0x0231, kSelectPalette = 0x0234, kOffsetWindowOrg = 0x020F,
    kOffsetViewportOrg = 0x0211, kOffsetClipRgn = 0x0220, kScaleWindowExt = 0x0410,
    kScaleViewportExt = 0x0412, kDibBitBlt = 0x0940, kDibStretchBlt = 0x0B41, kStretchDib = 0x0F43,
};

constexpr std::uint16_t kPatternBrushStyle = 3; // a device-dependent bitmap, not a DIB
constexpr std::uint32_t kBitFields = 3;         // colour masks follow the bitmap header

// A device-independent bitmap: its header with masks and colours, then its pixels.
struct Dib {
    // Both are views into the source bytes, so a Dib must not outlive the metafile it was cut
    // from.
    std::span<const std::uint8_t> info, bits;
};

// Splits a packed bitmap into header and pixels; none when the header's sizes leave it.
std::optional<Dib> SplitDib(std::span<const std::uint8_t> bytes, std::uint16_t usage) {
    const wmf_Record dib(bytes);
    const std::uint64_t headerSize = dib.U32(0);
    // A bitmap too short for its size field reads as 0 and is refused here too. Twelve bytes is
    // the core header, whose fields sit at other offsets than those of the longer headers.
    if (headerSize < 12 || headerSize > bytes.size())
        return std::nullopt;
    const bool core = headerSize == 12;
    const std::uint16_t bitCount = core ? dib.U16(10) : dib.U16(14);
    const std::uint64_t used = core ? 0 : dib.U32(32);
    // A colour count of 0 means the full table for bitmaps of up to 8 bits: 8 bits give 256
    // entries, 24 bits give none. The core header has no count field, so it is treated as 0.
    const std::uint64_t colours = used != 0 ? used : bitCount <= 8 ? std::uint64_t{1} << bitCount : 0;
    // Usage 1 stores 16-bit palette indices instead of colours; otherwise the core header has
    // three-byte entries and the longer ones four-byte entries.
    const std::uint64_t entrySize = usage == 1 ? 2 : core ? 3 : 4;
    const std::uint64_t masks = !core && headerSize == 40 && dib.U32(16) == kBitFields ? 12 : 0;
    const std::uint64_t left = bytes.size() - headerSize;
    // The masks are compared first so that left - masks cannot wrap. Passing this test also means
    // that infoSize is no larger than the bitmap, which the two span calls below need. A 40-byte
    // header at 8 bits asks for 256 × 4 = 1024 more bytes.
    if (masks > left || colours > (left - masks) / entrySize)
        return std::nullopt;
    const std::size_t infoSize = static_cast<std::size_t>(headerSize + masks + colours * entrySize);
    return Dib{bytes.first(infoSize), bytes.subspan(infoSize)};
}

// One Windows record: its function and its 16-bit parameters.
class WinRecord {
public:
    explicit WinRecord(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint16_t Function() const { return wmf_Record(m_bytes).U16(4); }
    // Counts the words the record really holds. Run makes records of at least six bytes, so the
    // unsigned subtraction cannot wrap.
    std::size_t ParamCount() const { return (m_bytes.size() - 6) / 2; }
    std::int16_t Param(std::size_t i) const { return wmf_Record(m_bytes).I16(6 + 2 * i); }
    std::uint16_t UParam(std::size_t i) const { return wmf_Record(m_bytes).U16(6 + 2 * i); }
    // The index still counts 16-bit words, so Param32(3) covers parameters 3 and 4, the low word
    // first.
    std::uint32_t Param32(std::size_t i) const { return wmf_Record(m_bytes).U32(6 + 2 * i); }
    std::uint8_t ParamByte(std::size_t byte) const { return wmf_Record(m_bytes).U8(6 + byte); }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
};

// The members are 32-bit although parameters are 16-bit, because moved origins, scaled extents and
// far corners of bitmaps outgrow 16 bits.
struct Point {
    std::int32_t x = 0, y = 0;
};

// Origins and extents that records move or scale without end stay in 32 bits.
std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// What a table slot holds: objects the enhanced form lacks still take their slot.
enum class Slot { Free, Translated, Dropped };

// Makes one pass over the file. Run hands each record to Translate, which picks a handler; the
// handler checks the parameter count, updates the tracked state and appends at most one enhanced
// record between Begin and End. The Put methods append to m_out, so fields must be put in their
// enhanced order. m_slots mirrors the object table, and the window and the drawn extent are
// gathered for FinishHeader, which fills the space Header reserved. Run does not clear the output,
// so a translator serves one file.
class Translator {
public:
    bool Run(std::span<const std::uint8_t> bytes);
    // Gives the buffer away, so call it once, after Run has answered true; after a failure the
    // buffer holds only part of a metafile.
    std::vector<std::uint8_t> TakeOutput() { return std::move(m_out); }

private:
    // False fails the whole file. Records that are left out on purpose answer true.
    bool Translate(const WinRecord& record);
    bool Mode(const WinRecord& record, wmf_Emr type);
    bool Colour(const WinRecord& record, wmf_Emr type);
    // With drawn set, the point also widens the drawn extent; origins, extents and clip offsets
    // must not.
    bool PointPair(const WinRecord& record, wmf_Emr type, bool drawn);
    bool Box(const WinRecord& record, wmf_Emr type, std::size_t first);
    bool RoundRect(const WinRecord& record);
    bool ArcLike(const WinRecord& record, wmf_Emr type);
    bool SetPixel(const WinRecord& record);
    bool Poly(const WinRecord& record, wmf_Emr type);
    bool PolyPolygon(const WinRecord& record);
    bool TextOut(const WinRecord& record);
    bool ExtTextOut(const WinRecord& record);
    bool CreatePen(const WinRecord& record);
    bool CreateBrush(const WinRecord& record);
    bool CreateFont(const WinRecord& record);
    bool Select(const WinRecord& record, wmf_Emr type);
    bool RestoreDC(const WinRecord& record);
    bool OffsetOrigin(const WinRecord& record, wmf_Emr type);
    bool Scale(const WinRecord& record, wmf_Emr type);
    bool Bitmap(const WinRecord& record);
    bool PatternBrush(const WinRecord& record);
    bool CreatePalette(const WinRecord& record);
    void PutDib(const Dib& dib, std::size_t fixedSize);

    void WriteText(Point reference, std::string_view text, std::span<const std::int16_t> dx);
    std::uint32_t TakeSlot(Slot kind);
    void Begin(wmf_Emr type);
    void End();
    void Put(std::int32_t value);
    void PutU(std::uint32_t value);
    void PutBounds(std::span<const Point> points);
    void Draw(Point point);
    void Header();
    void FinishHeader();

    std::vector<std::uint8_t> m_out;
    // Where the open record starts, kept as an index because m_out may move as it grows. There is
    // only one, so records cannot nest.
    std::size_t m_recordStart = 0;
    // Counted by End, so it includes the header and the end record.
    std::uint32_t m_recordCount = 0;
    // Slot i of the Windows table is index i + 1 of the enhanced one.
    std::vector<Slot> m_slots;
    std::size_t m_maxSlots = 0;   // slots a file of this size can hold
    bool m_hasWindowOrg = false, m_hasWindowExt = false, m_hasDrawn = false;
    // m_min and m_max mean something only once m_hasDrawn is set; a picture that draws nothing
    // leaves them at 0, 0.
    Point m_windowOrg, m_windowExt, m_viewportOrg, m_min, m_max;
};

// Corners of a box given as bottom, right, top, left from parameter first.
std::array<Point, 2> BoxCorners(const WinRecord& record, std::size_t first) {
    // Gives the left top corner, then the right bottom one, as the enhanced boxes want them:
    // parameters 40, 30, 20, 10 become (10, 20) and (30, 40).
    return {Point{record.Param(first + 3), record.Param(first + 2)},
            Point{record.Param(first + 1), record.Param(first)}};
}

// Checks the file header, reserves the enhanced one, translates records up to the end record or
// the declared size, then closes the output. A record that does not fit or a handler that fails
// ends the run with false. A file whose records stop exactly at its declared size passes without
// an end record.
bool Translator::Run(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes)
        return false;
    const wmf_Record header(bytes);
    const std::uint16_t kind = header.U16(0);
    // Sizes in the file count 16-bit words. They are doubled in 64 bits, since a large 32-bit
    // count would wrap when doubled.
    const std::uint64_t headerBytes = std::uint64_t{header.U16(2)} * 2;
    const std::uint64_t totalBytes = std::uint64_t{header.U32(6)} * 2;
    // The declared total may be smaller than the bytes given; whatever lies beyond it is ignored.
    if ((kind != 1 && kind != 2) || headerBytes < kHeaderBytes || totalBytes < headerBytes ||
        totalBytes > bytes.size())
        return false;
    // The header's object count is bounded by the number of six-byte records that would fit, so a
    // 600-byte file starts with at most 100 slots whatever its header claims.
    m_slots.assign(std::min<std::size_t>(header.U16(10), totalBytes / 6), Slot::Free);
    m_maxSlots = totalBytes / 6; // every object needs a record of at least three words
    Header();
    std::size_t offset = headerBytes;
    while (offset < totalBytes) {
        const std::uint64_t left = totalBytes - offset;
        if (left < kRecordMinWords * 2)
            return false;
        const std::uint64_t size = std::uint64_t{wmf_Record(bytes).U32(offset)} * 2;
        // The lower bound keeps the loop moving, as a size of 0 would never advance the offset;
        // the upper bound keeps the record inside the declared total.
        if (size < kRecordMinWords * 2 || size > left)
            return false;
        const WinRecord record(bytes.subspan(offset, size));
        if (record.Function() == kEof)
            break;
        if (!Translate(record))
            return false;
        offset += size;
    }
    // An end record without palette entries: an entry count of 0, the offset 16, and the record's
    // own size repeated in its last field, 8 + 3 × 4 = 20 bytes.
    Begin(wmf_Emr::Eof);
    PutU(0);
    PutU(16);
    PutU(20);
    End();
    // Must follow the last End, because the header states the final byte and record totals.
    FinishHeader();
    return true;
}

bool Translator::Translate(const WinRecord& record) {
    switch (record.Function()) {
    case kSetBkMode: return Mode(record, wmf_Emr::SetBkMode);
    case kSetMapMode: return Mode(record, wmf_Emr::SetMapMode);
    case kSetRop2: return Mode(record, wmf_Emr::SetRop2);
    case kSetPolyFillMode: return Mode(record, wmf_Emr::SetPolyFillMode);
    case kSetStretchBltMode: return Mode(record, wmf_Emr::SetStretchBltMode);
    case kSetTextAlign: return Mode(record, wmf_Emr::SetTextAlign);
    case kSetBkColor: return Colour(record, wmf_Emr::SetBkColor);
    case kSetTextColor: return Colour(record, wmf_Emr::SetTextColor);
    case kSetWindowOrg: return PointPair(record, wmf_Emr::SetWindowOrgEx, false);
    case kSetWindowExt: return PointPair(record, wmf_Emr::SetWindowExtEx, false);
    case kSetViewportOrg: return PointPair(record, wmf_Emr::SetViewportOrgEx, false);
    case kSetViewportExt: return PointPair(record, wmf_Emr::SetViewportExtEx, false);
    case kMoveTo: return PointPair(record, wmf_Emr::MoveToEx, true);
    case kLineTo: return PointPair(record, wmf_Emr::LineTo, true);
    case kRectangle: return Box(record, wmf_Emr::Rectangle, 0);
    case kEllipse: return Box(record, wmf_Emr::Ellipse, 0);
    case kIntersectClipRect: return Box(record, wmf_Emr::IntersectClipRect, 0);
    case kExcludeClipRect: return Box(record, wmf_Emr::ExcludeClipRect, 0);
    case kRoundRect: return RoundRect(record);
    case kArc: return ArcLike(record, wmf_Emr::Arc);
    case kChord: return ArcLike(record, wmf_Emr::Chord);
    case kPie: return ArcLike(record, wmf_Emr::Pie);
    case kSetPixel: return SetPixel(record);
    case kPolygon: return Poly(record, wmf_Emr::Polygon);
    case kPolyline: return Poly(record, wmf_Emr::Polyline);
    case kPolyPolygon: return PolyPolygon(record);
    case kTextOut: return TextOut(record);
    case kExtTextOut: return ExtTextOut(record);
    case kCreatePenIndirect: return CreatePen(record);
    case kCreateBrushIndirect: return CreateBrush(record);
    case kCreateFontIndirect: return CreateFont(record);
    // Nothing is written for these objects, but they must occupy a slot: later records name
    // objects by slot number, and a skipped one would shift the numbers of those created after it.
    // TakeSlot answers 0 when the table can grow no further, which fails the file.
    case kCreatePatternBrush: case kCreateRegion: return TakeSlot(Slot::Dropped) != 0;
    case kDibCreatePatternBrush: return PatternBrush(record);
    case kCreatePalette: return CreatePalette(record);
    // Selecting an object, selecting a palette and deleting share one handler, since each carries
    // just a slot number.
    case kSelectObject: return Select(record, wmf_Emr::SelectObject);
    case kSelectPalette: return Select(record, wmf_Emr::SelectPalette);
    case kRealizePalette:
        Begin(wmf_Emr::RealizePalette);
        End();
        return true;
    // The flags are one 32-bit value in two words, the same layout as a colour.
    case kSetMapperFlags: return Colour(record, wmf_Emr::SetMapperFlags);
    case kOffsetWindowOrg: return OffsetOrigin(record, wmf_Emr::SetWindowOrgEx);
    case kOffsetViewportOrg: return OffsetOrigin(record, wmf_Emr::SetViewportOrgEx);
    // The offsets come as y, x and leave as x, y like a point; PointPair tracks nothing for this
    // type.
    case kOffsetClipRgn: return PointPair(record, wmf_Emr::OffsetClipRgn, false);
    case kScaleWindowExt: return Scale(record, wmf_Emr::ScaleWindowExtEx);
    case kScaleViewportExt: return Scale(record, wmf_Emr::ScaleViewportExtEx);
    case kDibBitBlt: case kDibStretchBlt: case kStretchDib: return Bitmap(record);
    case kDeleteObject: return Select(record, wmf_Emr::DeleteObject);
    case kSaveDC:
        Begin(wmf_Emr::SaveDC);
        End();
        return true;
    case kRestoreDC: return RestoreDC(record);
    default: return true; // no enhanced counterpart
    }
}

bool Translator::Mode(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 1)
        return false;
    Begin(type);
    // Read unsigned, so that a mode word with its top bit set is not widened to a negative number.
    PutU(record.UParam(0));
    End();
    return true;
}

bool Translator::Colour(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 2)
        return false;
    Begin(type);
    PutU(record.Param32(0));
    End();
    return true;
}

// Parameters y, x.
bool Translator::PointPair(const WinRecord& record, wmf_Emr type, bool drawn) {
    if (record.ParamCount() < 2)
        return false;
    // Windows records store y first and the enhanced ones x first: parameters 50, 100 become x
    // 100, y 50.
    const Point point{record.Param(1), record.Param(0)};
    // The origins are remembered because a later offset record gives only the change, while the
    // enhanced form needs the resulting origin. The window is also what FinishHeader takes the
    // picture's bounds from.
    if (type == wmf_Emr::SetWindowOrgEx) {
        m_windowOrg = point;
        m_hasWindowOrg = true;
    } else if (type == wmf_Emr::SetWindowExtEx) {
        m_windowExt = point;
        m_hasWindowExt = true;
    } else if (type == wmf_Emr::SetViewportOrgEx) {
        m_viewportOrg = point;
    }
    if (drawn)
        Draw(point);
    Begin(type);
    Put(point.x);
    Put(point.y);
    End();
    return true;
}

bool Translator::Box(const WinRecord& record, wmf_Emr type, std::size_t first) {
    if (record.ParamCount() < first + 4)
        return false;
    const auto corners = BoxCorners(record, first);
    // The clipping boxes come through here as well, but they put nothing on the picture and so do
    // not widen the drawn extent.
    const bool drawn = type == wmf_Emr::Rectangle || type == wmf_Emr::Ellipse;
    if (drawn)
        std::ranges::for_each(corners, [this](Point p) { Draw(p); });
    Begin(type);
    for (const Point& p : corners) {
        Put(p.x);
        Put(p.y);
    }
    End();
    return true;
}

// Parameters height, width, then the box.
bool Translator::RoundRect(const WinRecord& record) {
    if (record.ParamCount() < 6)
        return false;
    const auto corners = BoxCorners(record, 2);
    std::ranges::for_each(corners, [this](Point p) { Draw(p); });
    Begin(wmf_Emr::RoundRect);
    for (const Point& p : corners) {
        Put(p.x);
        Put(p.y);
    }
    // The enhanced form wants the corner's width before its height, the reverse of the parameters.
    Put(record.Param(1));
    Put(record.Param(0));
    End();
    return true;
}

// Parameters end y, end x, start y, start x, then the box.
bool Translator::ArcLike(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 8)
        return false;
    const auto corners = BoxCorners(record, 4);
    // The whole box counts as drawn, even where the arc covers only part of it, so the extent may
    // be larger than the visible curve.
    std::ranges::for_each(corners, [this](Point p) { Draw(p); });
    Begin(type);
    for (const Point& p : corners) {
        Put(p.x);
        Put(p.y);
    }
    // Reading the four parameters backwards gives start x, start y, end x, end y, the enhanced
    // order.
    Put(record.Param(3));
    Put(record.Param(2));
    Put(record.Param(1));
    Put(record.Param(0));
    End();
    return true;
}

// Parameters colour (two words), y, x.
bool Translator::SetPixel(const WinRecord& record) {
    if (record.ParamCount() < 4)
        return false;
    const Point point{record.Param(3), record.Param(2)};
    Draw(point);
    Begin(wmf_Emr::SetPixelV);
    Put(point.x);
    Put(point.y);
    PutU(record.Param32(0));
    End();
    return true;
}

// Parameters count, then count x, y pairs.
bool Translator::Poly(const WinRecord& record, wmf_Emr type) {
    // The count is signed, so a word above 32767 reads as negative and is refused before the cast
    // could turn it into a huge size.
    if (record.ParamCount() < 1 || record.Param(0) < 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(record.Param(0));
    // Checked before the vector is made, so the allocation is bounded by what the record holds.
    // Extra words after the points are ignored.
    if (record.ParamCount() < 1 + 2 * count)
        return false;
    std::vector<Point> points(count);
    for (std::size_t i = 0; i < count; ++i)
        points[i] = Point{record.Param(1 + 2 * i), record.Param(2 + 2 * i)};
    std::ranges::for_each(points, [this](Point p) { Draw(p); });
    Begin(type);
    // The bounds take bytes 8 to 23, which puts the count at 24 and the points at 28, where
    // wmf_PlayTarget::ReadPoints expects them.
    PutBounds(points);
    PutU(static_cast<std::uint32_t>(count));
    for (const Point& p : points) {
        Put(p.x);
        Put(p.y);
    }
    End();
    return true;
}

// Parameters polygon count, the point count of each, then all x, y pairs.
bool Translator::PolyPolygon(const WinRecord& record) {
    if (record.ParamCount() < 1 || record.Param(0) < 0)
        return false;
    const std::size_t polys = static_cast<std::size_t>(record.Param(0));
    // The checks build on each other: the list of counts must lie inside the record before it is
    // summed, and the sum must fit before any point is read.
    if (record.ParamCount() < 1 + polys)
        return false;
    // At most 32767 figures of 32767 points add up to about 1.07 billion, so 2 * total below stays
    // in range even where std::size_t has 32 bits.
    std::size_t total = 0;
    for (std::size_t i = 0; i < polys; ++i) {
        if (record.Param(1 + i) < 0)
            return false;
        total += static_cast<std::size_t>(record.Param(1 + i));
    }
    if (record.ParamCount() < 1 + polys + 2 * total)
        return false;
    std::vector<Point> points(total);
    // The points start after the count list. Two figures of 3 and 4 points have parameters 2, 3, 4
    // and then 14 coordinate words from parameter 3 on.
    for (std::size_t i = 0; i < total; ++i)
        points[i] = Point{record.Param(1 + polys + 2 * i), record.Param(2 + polys + 2 * i)};
    std::ranges::for_each(points, [this](Point p) { Draw(p); });
    Begin(wmf_Emr::PolyPolygon);
    PutBounds(points);
    PutU(static_cast<std::uint32_t>(polys));
    PutU(static_cast<std::uint32_t>(total));
    for (std::size_t i = 0; i < polys; ++i)
        PutU(record.UParam(1 + i));
    for (const Point& p : points) {
        Put(p.x);
        Put(p.y);
    }
    End();
    return true;
}

// firstByte counts from the first parameter, not from the start of the record. The length comes
// from count alone, so zero bytes inside the text are kept.
std::string TextBytes(const WinRecord& record, std::size_t firstByte, std::size_t count) {
    std::string text(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        text[i] = static_cast<char>(record.ParamByte(firstByte + i));
    return text;
}

// Parameters length, the text padded to whole words, y, x.
bool Translator::TextOut(const WinRecord& record) {
    if (record.ParamCount() < 1 || record.Param(0) < 0)
        return false;
    const std::size_t length = static_cast<std::size_t>(record.Param(0));
    // An odd length is rounded up to a whole word: 5 characters take 3 words, so y is parameter 4
    // and x parameter 5, and the record needs 6 parameters.
    const std::size_t textWords = (length + 1) / 2;
    if (record.ParamCount() < 3 + textWords)
        return false;
    const Point reference{record.Param(2 + textWords), record.Param(1 + textWords)};
    WriteText(reference, TextBytes(record, 2, length), {});
    return true;
}

// Parameters y, x, length, options, a clipping box when the options ask for one, the text
// padded to whole words, then optionally one spacing value per character.
bool Translator::ExtTextOut(const WinRecord& record) {
    if (record.ParamCount() < 4 || record.Param(2) < 0)
        return false;
    const Point reference{record.Param(1), record.Param(0)};
    const std::size_t length = static_cast<std::size_t>(record.Param(2));
    // The box takes four words between the options and the text. It is stepped over here and not
    // handed to WriteText.
    const std::size_t textStart = (record.UParam(3) & kTextClipOrOpaque) ? 8 : 4;
    const std::size_t textWords = (length + 1) / 2;
    if (record.ParamCount() < textStart + textWords)
        return false;
    std::vector<std::int16_t> dx;
    // Spacing is taken only when the record holds a value for each character. In a record that
    // ends sooner, the missing values would read as 0, so it counts as having none.
    if (record.ParamCount() >= textStart + textWords + length) {
        dx.resize(length);
        for (std::size_t i = 0; i < length; ++i)
            dx[i] = record.Param(textStart + textWords + i);
    }
    WriteText(reference, TextBytes(record, 2 * textStart, length), dx);
    return true;
}

void Translator::WriteText(Point reference, std::string_view text, std::span<const std::int16_t> dx) {
    // Only the reference point widens the extent, since the width of the text depends on a font
    // that is not measured here.
    Draw(reference);
    const std::u16string wide = os_Cp1252ToUtf16(text);
    const auto chars = static_cast<std::uint32_t>(wide.size());
    // The string is padded to a multiple of 4 so that the spacing after it is aligned: 5
    // characters are 10 bytes, padded to 12, and the spacing starts at 76 + 12 = 88.
    const std::uint32_t stringBytes = (chars * 2 + 3) / 4 * 4;
    Begin(wmf_Emr::ExtTextOutW);
    PutBounds(std::span(&reference, 1));
    PutU(1);          // compatible graphics mode
    PutU(0);          // x and y scales unused in that mode
    PutU(0);
    Put(reference.x);
    Put(reference.y);
    PutU(chars);
    // Offsets count from the start of the record; 76 is kWmfTextOffset plus kWmfTextBlockSize, the
    // size of all the fields before the string. Adding a field means changing it here and in the
    // spacing offset.
    PutU(76);         // the text follows the fixed fields
    PutU(0);          // options
    for (int i = 0; i < 4; ++i)
        Put(0);       // no clipping box
    // An offset of 0 stands for no spacing. The condition must stay the same as the one that
    // writes the values below, or the offset would point at nothing. The converted length is
    // compared because each spacing value belongs to one UTF-16 unit.
    PutU(dx.empty() || chars != dx.size() ? 0 : 76 + stringBytes);
    for (char16_t c : wide) {
        m_out.push_back(static_cast<std::uint8_t>(c));
        m_out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    m_out.resize(m_out.size() + (stringBytes - chars * 2), 0);
    if (!dx.empty() && chars == dx.size())
        std::ranges::for_each(dx, [this](std::int16_t d) { Put(d); });
    End();
}

// The lowest free slot, as the player fills its table; the table grows when it is full. The
// enhanced index is the slot plus one (index 0 is the metafile itself); 0 when no slot is left.
std::uint32_t Translator::TakeSlot(Slot kind) {
    // Freed slots are used again from the lowest up: after slots 0, 1 and 2 are taken and 1 is
    // deleted, the next object gets slot 1 and index 2.
    auto free = std::ranges::find(m_slots, Slot::Free);
    if (free == m_slots.end()) {
        if (m_slots.size() >= m_maxSlots)
            return 0;
        m_slots.push_back(Slot::Free);
        // The iterator is taken anew because push_back may have moved the slots.
        free = m_slots.end() - 1;
    }
    *free = kind;
    return static_cast<std::uint32_t>(free - m_slots.begin()) + 1;
}

// Parameters style, width x, width y, colour (two words).
bool Translator::CreatePen(const WinRecord& record) {
    if (record.ParamCount() < 5)
        return false;
    // The slot is taken before Begin, so a full table fails without leaving a record half written.
    const std::uint32_t index = TakeSlot(Slot::Translated);
    if (index == 0)
        return false;
    Begin(wmf_Emr::CreatePen);
    PutU(index);
    PutU(record.UParam(0));
    Put(record.Param(1));
    Put(record.Param(2));
    PutU(record.Param32(3));
    End();
    return true;
}

// Parameters style, colour (two words), hatch.
bool Translator::CreateBrush(const WinRecord& record) {
    if (record.ParamCount() < 4)
        return false;
    const std::uint32_t index = TakeSlot(Slot::Translated);
    if (index == 0)
        return false;
    Begin(wmf_Emr::CreateBrushIndirect);
    PutU(index);
    PutU(record.UParam(0));
    PutU(record.Param32(1));
    // The hatch follows the two colour words, so it is parameter 3.
    PutU(record.UParam(3));
    End();
    return true;
}

// Parameters height, width, escapement, orientation, weight, then eight bytes of flags and
// the face name (up to 32 bytes, ended by a zero byte or the record).
bool Translator::CreateFont(const WinRecord& record) {
    // Nine parameters are the five metrics and the eight flag bytes, with an empty name. This
    // minimum also keeps 2 * ParamCount() - 18 below from wrapping.
    if (record.ParamCount() < 9)
        return false;
    const std::uint32_t index = TakeSlot(Slot::Translated);
    if (index == 0)
        return false;
    Begin(wmf_Emr::ExtCreateFontIndirectW);
    PutU(index);
    // Put widens with the sign, so a negative height stays negative.
    for (std::size_t i = 0; i < 5; ++i)
        Put(record.Param(i));
    for (std::size_t i = 0; i < 8; ++i)
        m_out.push_back(record.ParamByte(10 + i));
    // The name may be shorter than its field: a record of 13 parameters holds 26 - 18 = 8 name
    // bytes.
    const std::size_t nameBytes = std::min<std::size_t>(kFaceNameBytes, 2 * record.ParamCount() - 18);
    std::string face;
    for (std::size_t i = 0; i < nameBytes && record.ParamByte(18 + i) != 0; ++i)
        face.push_back(static_cast<char>(record.ParamByte(18 + i)));
    std::u16string wide = os_Cp1252ToUtf16(face);
    // The enhanced record has a fixed field of 32 characters, so the name is padded with zeros.
    // The last character is then forced to zero to end the string, which costs a name that fills
    // the field its final character.
    wide.resize(kLogFontFaceChars, u'\0');
    wide.back() = u'\0';
    for (char16_t c : wide) {
        m_out.push_back(static_cast<std::uint8_t>(c));
        m_out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    End();
    return true;
}

// Selecting or deleting a slot that holds nothing, or an object the enhanced form lacks, is
// left out.
bool Translator::Select(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 1)
        return false;
    const std::size_t slot = record.UParam(0);
    // An unusable slot number answers true, so a stray selection does not fail the file.
    if (slot >= m_slots.size() || m_slots[slot] == Slot::Free)
        return true;
    // Noted before the slot is freed, because the delete overwrites it. Deleting a dropped object
    // frees its slot too, though no record is written, so that later objects get the numbers the
    // file expects.
    const bool translated = m_slots[slot] == Slot::Translated;
    if (type == wmf_Emr::DeleteObject)
        m_slots[slot] = Slot::Free;
    if (!translated)
        return true;
    Begin(type);
    PutU(static_cast<std::uint32_t>(slot + 1));
    End();
    return true;
}

bool Translator::RestoreDC(const WinRecord& record) {
    if (record.ParamCount() < 1)
        return false;
    Begin(wmf_Emr::RestoreDC);
    // Passed on with its sign: a negative value counts back from the latest save, so -1 restores
    // that one.
    Put(record.Param(0));
    End();
    return true;
}

// Parameters y, x: the origin moves by them; the enhanced form sets the moved origin.
bool Translator::OffsetOrigin(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 2)
        return false;
    Point& origin = type == wmf_Emr::SetWindowOrgEx ? m_windowOrg : m_viewportOrg;
    // Added in 64 bits and then clamped, since repeated offsets could leave 32 bits. An origin of
    // (100, 50) with parameters 5, 20 becomes (120, 55). Without an earlier origin record the
    // offset starts from 0, 0.
    origin = {Clamp32(std::int64_t{origin.x} + record.Param(1)), Clamp32(std::int64_t{origin.y} + record.Param(0))};
    if (type == wmf_Emr::SetWindowOrgEx)
        m_hasWindowOrg = true;
    Begin(type);
    Put(origin.x);
    Put(origin.y);
    End();
    return true;
}

// Parameters y denominator, y numerator, x denominator, x numerator.
bool Translator::Scale(const WinRecord& record, wmf_Emr type) {
    if (record.ParamCount() < 4)
        return false;
    const std::int32_t xNum = record.Param(3), xDenom = record.Param(2);
    const std::int32_t yNum = record.Param(1), yDenom = record.Param(0);
    // Only the window's extent is tracked, for FinishHeader; the record itself carries the ratio.
    // Multiplying before dividing keeps the precision, so 1000 scaled by 3/2 gives 1500. A zero
    // denominator leaves the tracked extent as it was.
    if (type == wmf_Emr::ScaleWindowExtEx && xDenom != 0 && yDenom != 0)
        m_windowExt = {Clamp32(std::int64_t{m_windowExt.x} * xNum / xDenom),
                       Clamp32(std::int64_t{m_windowExt.y} * yNum / yDenom)};
    Begin(type);
    Put(xNum);
    Put(xDenom);
    Put(yNum);
    Put(yDenom);
    End();
    return true;
}

// The bitmap header at fixedSize, the pixels after it, each at a multiple of 4.
void Translator::PutDib(const Dib& dib, std::size_t fixedSize) {
    // Puts only the four fields that locate the bitmap; the caller appends the bytes after its
    // remaining fields, with the same padding. fixedSize must equal the size of all the fields
    // before the header. For an 18-byte header block at 80, the pixels are placed at 80 + 20 =
    // 100.
    const auto infoSize = static_cast<std::uint32_t>(dib.info.size());
    const auto bitsAt = static_cast<std::uint32_t>(fixedSize + (dib.info.size() + 3) / 4 * 4);
    PutU(static_cast<std::uint32_t>(fixedSize));
    PutU(infoSize);
    PutU(bitsAt);
    PutU(static_cast<std::uint32_t>(dib.bits.size()));
}

// The three bitmap records with a bitmap become a stretched bitmap; without one (a pattern
// fill) they have no enhanced counterpart.
bool Translator::Bitmap(const WinRecord& record) {
    const std::uint16_t function = record.Function();
    const bool stretchDib = function == kStretchDib;
    // For these two functions the high byte is the parameter count of the form without a bitmap, 9
    // for a plain blit and 11 for a stretched one. This is tested first, because such a record
    // would otherwise fail as a broken bitmap.
    if (!stretchDib && record.ParamCount() == (function >> 8) + 0u)
        return true; // no bitmap
    const bool stretch = function != kDibBitBlt;
    const std::size_t first = stretchDib ? 3 : 2; // the source and destination fields
    const std::size_t fields = stretch ? 8 : 6;
    if (record.ParamCount() < first + fields)
        return false;
    // Only kStretchDib carries a usage word, which also moves its other fields along by one; the
    // others hold direct colours, usage 0.
    const std::uint16_t usage = stretchDib ? record.UParam(2) : 0;
    const std::size_t dibByte = 2 * (first + fields);
    // The 6 skips the size and the function. The count check above keeps the start inside the
    // record, and an empty rest is refused by SplitDib.
    const auto dib = SplitDib(record.Bytes().subspan(6 + dibByte), usage);
    if (!dib)
        return false;
    // Fields from first: [source height, source width,] source y, source x, destination
    // height, width, y, x; a plain blit copies a source as large as its destination.
    const std::size_t d = first + (stretch ? 2 : 0);
    const Point dest{record.Param(d + 5), record.Param(d + 4)};
    const Point size{record.Param(d + 3), record.Param(d + 2)};
    const Point source{record.Param(d + 1), record.Param(d)};
    const Point sourceSize = stretch ? Point{record.Param(first + 1), record.Param(first)} : size;
    // A negative width or height puts the second corner left of or above the first; Draw and
    // PutBounds sort the coordinates, so the order does not matter.
    const Point corners[] = {dest, {dest.x + size.x, dest.y + size.y}};
    std::ranges::for_each(corners, [this](Point p) { Draw(p); });
    Begin(wmf_Emr::StretchDIBits);
    PutBounds(corners);
    Put(dest.x);
    Put(dest.y);
    Put(source.x);
    Put(source.y);
    Put(sourceSize.x);
    Put(sourceSize.y);
    // The fields before the bitmap take 80 bytes, counting the four that follow this call.
    PutDib(*dib, 80);
    PutU(usage);
    // The raster operation is the first two words in all three functions.
    PutU(record.Param32(0));
    Put(size.x);
    Put(size.y);
    m_out.insert(m_out.end(), dib->info.begin(), dib->info.end());
    // Brings the pixels to the offset PutDib stated. Rounding the whole buffer does this because
    // each record starts at a multiple of 4.
    m_out.resize((m_out.size() + 3) / 4 * 4, 0);
    m_out.insert(m_out.end(), dib->bits.begin(), dib->bits.end());
    End();
    return true;
}

// Parameters style, colour usage, then a packed bitmap; the device-dependent form has no
// enhanced counterpart but takes its slot.
bool Translator::PatternBrush(const WinRecord& record) {
    if (record.ParamCount() < 2)
        return false;
    if (record.UParam(0) == kPatternBrushStyle)
        return TakeSlot(Slot::Dropped) != 0;
    // The bitmap starts after the size, the function and two parameters, 6 + 4 = 10 bytes in.
    const auto dib = SplitDib(record.Bytes().subspan(10), record.UParam(1));
    if (!dib)
        return false;
    const std::uint32_t index = TakeSlot(Slot::Translated);
    if (index == 0)
        return false;
    Begin(wmf_Emr::CreateDIBPatternBrushPt);
    PutU(index);
    PutU(record.UParam(1));
    // Type, size, index, usage and the four bitmap fields make 32 bytes.
    PutDib(*dib, 32);
    m_out.insert(m_out.end(), dib->info.begin(), dib->info.end());
    m_out.resize((m_out.size() + 3) / 4 * 4, 0);
    m_out.insert(m_out.end(), dib->bits.begin(), dib->bits.end());
    End();
    return true;
}

// Parameters version, entry count, then four bytes per entry.
bool Translator::CreatePalette(const WinRecord& record) {
    // Each entry takes two words, so 16 entries need 2 + 32 = 34 parameters.
    if (record.ParamCount() < 2 || record.ParamCount() < 2 + 2 * std::size_t{record.UParam(1)})
        return false;
    const std::uint32_t index = TakeSlot(Slot::Translated);
    if (index == 0)
        return false;
    Begin(wmf_Emr::CreatePalette);
    PutU(index);
    // Two 16-bit fields written as one: the version in the low half and the entry count in the
    // high half, so 16 entries give 0x00100300. The version is written as this constant, whatever
    // the record says.
    PutU(0x0300u | std::uint32_t{record.UParam(1)} << 16);
    for (std::size_t i = 0; i < record.UParam(1); ++i)
        PutU(record.Param32(2 + 2 * i));
    End();
    return true;
}

void Translator::Begin(wmf_Emr type) {
    // Everything put from here to End belongs to this record, so End must be called before the
    // next Begin.
    m_recordStart = m_out.size();
    PutU(wmf_ToType(type));
    PutU(0); // size, set by End
}

void Translator::End() {
    // Pads the record to a multiple of 4, which works on the whole buffer since the record began
    // at one. The padding comes before the size is taken, so that the size covers it and the next
    // record starts aligned.
    m_out.resize((m_out.size() + 3) / 4 * 4, 0);
    const auto size = static_cast<std::uint32_t>(m_out.size() - m_recordStart);
    for (int i = 0; i < 4; ++i)
        m_out[m_recordStart + 4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    ++m_recordCount;
}

void Translator::Put(std::int32_t value) {
    PutU(static_cast<std::uint32_t>(value));
}

void Translator::PutU(std::uint32_t value) {
    // Written byte by byte, so the output is little-endian on any machine.
    for (int i = 0; i < 4; ++i)
        m_out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Translator::PutBounds(std::span<const Point> points) {
    // Starts as an inside-out box, so that the first point replaces both corners.
    Point low{INT_MAX, INT_MAX}, high{INT_MIN, INT_MIN};
    for (const Point& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // Without points the inside-out box would be written, so an empty box at 0, 0 takes its place.
    if (points.empty())
        low = high = {};
    Put(low.x);
    Put(low.y);
    Put(high.x);
    Put(high.y);
}

void Translator::Draw(Point point) {
    // The first point sets both corners. Starting from 0, 0 instead would stretch a picture drawn
    // between 100 and 200 back to the origin.
    if (!m_hasDrawn) {
        m_min = m_max = point;
        m_hasDrawn = true;
        return;
    }
    m_min = {std::min(m_min.x, point.x), std::min(m_min.y, point.y)};
    m_max = {std::max(m_max.x, point.x), std::max(m_max.y, point.y)};
}

void Translator::Header() {
    Begin(wmf_Emr::Header);
    // Begin has already written 8 of the 88 bytes. This record must come first, since FinishHeader
    // writes from the start of the buffer.
    m_out.resize(m_out.size() + kWmfHeaderSize - 8, 0);
    End();
}

// Hundredths of a millimetre at 96 dots per inch.
std::int32_t Frame(std::int32_t pixels) {
    // One inch is 2540 hundredths of a millimetre, so 96 pixels give 2540 and 48 give 1270. The
    // product is formed in 64 bits because it can outgrow 32.
    return Clamp32(std::int64_t{pixels} * 2540 / 96);
}

// Bounds, frame, totals and the reference device, once all records are known.
void Translator::FinishHeader() {
    Point low = m_min, high = m_max;
    // A window set by the file takes precedence over the drawn extent. Its extents may be
    // negative, so the corners are sorted: origin (0, 100) with extent (200, -100) gives (0, 0) to
    // (200, 100).
    if (m_hasWindowExt) {
        const Point org = m_hasWindowOrg ? m_windowOrg : Point{};
        const Point end{Clamp32(std::int64_t{org.x} + m_windowExt.x), Clamp32(std::int64_t{org.y} + m_windowExt.y)};
        low = {std::min(org.x, end.x), std::min(org.y, end.y)};
        high = {std::max(org.x, end.x), std::max(org.y, end.y)};
    }
    // The order is the header's layout, 22 fields of 4 bytes making the 88 reserved. The handle
    // count is a 16-bit field that shares its four bytes with a reserved one, hence the cap at
    // 0xFFFF; it is one more than the slots because index 0 is taken. Slots are freed but not
    // removed, so m_slots.size() is the largest size the table reached.
    const std::int32_t fields[] = {
        wmf_ToType(wmf_Emr::Header), static_cast<std::int32_t>(kWmfHeaderSize),
        low.x, low.y, high.x, high.y,
        // the frame in hundredths of a millimetre at 96 dots per inch
        Frame(low.x), Frame(low.y), Frame(high.x), Frame(high.y),
        static_cast<std::int32_t>(kWmfEnhancedSignature), 0x10000,
        static_cast<std::int32_t>(m_out.size()), static_cast<std::int32_t>(m_recordCount),
        static_cast<std::int32_t>(std::min<std::size_t>(m_slots.size() + 1, 0xFFFF)),
        0, 0, 0, kDeviceWidth, kDeviceHeight, kDeviceWidthMm, kDeviceHeightMm};
    // Overwrites the reserved bytes without growing the buffer, so the byte total taken above
    // stays true.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        for (int b = 0; b < 4; ++b)
            m_out[4 * i + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(fields[i]) >> (8 * b));
}

} // namespace

// Answers nothing when the header or a record fails, so a partial metafile never reaches the
// caller. The result owns its bytes and does not refer to the input.
std::optional<std::vector<std::uint8_t>> wmf_TranslateWinMetaFile(std::span<const std::uint8_t> bytes) {
    Translator translator;
    if (!translator.Run(bytes))
        return std::nullopt;
    return translator.TakeOutput();
}
