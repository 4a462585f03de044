/*
 * Replays the records of an enhanced metafile on a gfx_DeviceContext. A handler reads fields at
 * fixed byte offsets from the start of its record, whose first 8 bytes are type and size, and
 * passes them to m_dc. Header has to run before objects are created or selected, because it sizes
 * m_table, the slots where they are kept. Changes to the page mapping end in UpdatePlacement,
 * which folds the caller's scale and offset into the world transform. Font, text colour and
 * alignment stay in members, and text is drawn as filled outlines built by AddTextOutline.
 */
#include "interchange/wmf/playtarget.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/fonts/face.h"
#include "platform/imaging/codec.h"

namespace {

// Marks a stock object in a SelectObject index; the other bits are its number, so 0x80000007 means
// stock object 7 and not slot 7.
constexpr std::uint32_t kStockBit = 0x80000000u;
constexpr std::uint32_t kPsStyleMask = 0x0F;
constexpr std::uint32_t kBsNull = 1;
constexpr std::uint32_t kBsHatched = 2;
constexpr std::uint32_t kEtoPdy = 0x2000; // the spacing array holds x and y per character
constexpr std::uint32_t kTaUpdateCp = 1;
// The alignment values share bits: kTaCenter contains kTaRight, and kTaBaseline contains
// kTaBottom. The wider value has to be compared as a whole and tested first.
constexpr std::uint32_t kTaRight = 2;
constexpr std::uint32_t kTaCenter = 6;
constexpr std::uint32_t kTaBottom = 8;
constexpr std::uint32_t kTaBaseline = 24;

// The low four bits give the line style and the higher ones caps, joins and pen type, which are
// dropped: 0x10201 gives style 1. Values 0 to 6 are cast, so gfx_PenStyle has to keep the format's
// numbering; larger ones become solid. A negative width becomes 0.
gfx_Pen MakePen(std::uint32_t style, std::int32_t width, gfx_Color color) {
    gfx_Pen pen;
    const std::uint32_t s = style & kPsStyleMask;
    pen.style = s <= 6 ? static_cast<gfx_PenStyle>(s) : gfx_PenStyle::Solid;
    pen.width = std::max(width, 0);
    pen.color = color;
    return pen;
}


} // namespace

wmf_PlayTarget::wmf_PlayTarget(gfx_DeviceContext& dc) : m_dc(dc) {}

// Left, top, right and bottom take 16 bytes, so the field after a rectangle at offset 8 starts at
// 24.
gfx_Rect wmf_PlayTarget::ReadRect(const wmf_Record& record, std::size_t offset) {
    return {record.I32(offset), record.I32(offset + 4), record.I32(offset + 8),
            record.I32(offset + 12)};
}

gfx_Point wmf_PlayTarget::ReadPoint(const wmf_Record& record, std::size_t offset) {
    return {record.I32(offset), record.I32(offset + 4)};
}

// The bytes are red, green and blue in this order; the fourth byte of the stored colour is not
// read.
gfx_Color wmf_PlayTarget::ReadColor(const wmf_Record& record, std::size_t offset) {
    return {record.U8(offset), record.U8(offset + 1), record.U8(offset + 2)};
}

// The point count is at 24, after the bounding rectangle, and the points start at 28. The count is
// cut to what the record has room for: a 44-byte record with 16-bit points has room for (44 - 28)
// / 4 = 4, so a stored count of 9 yields 4 points.
std::vector<gfx_Point> wmf_PlayTarget::ReadPoints(const wmf_Record& record, bool small) {
    const std::size_t stride = small ? 4 : 8;
    const std::size_t room = record.GetBytes().size() > 28 ? record.GetBytes().size() - 28 : 0;
    const std::size_t count = std::min<std::size_t>(record.U32(24), room / stride);
    std::vector<gfx_Point> points;
    points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 28 + i * stride;
        points.push_back(small ? gfx_Point{record.I16(at), record.I16(at + 2)}
                               : ReadPoint(record, at));
    }
    return points;
}

// Figure count at 24, total point count at 28, then one count per figure, then the points of the
// figures in one run. On return the counts add up to exactly points.size(), which PlayPolyPoly
// needs to slice the run.
void wmf_PlayTarget::ReadPolyPoints(const wmf_Record& record, bool small,
                                    std::vector<gfx_Point>& points,
                                    std::vector<std::uint32_t>& counts) {
    const std::size_t size = record.GetBytes().size();
    // Bounding the figure count by the record size first keeps the offset of the first point from
    // growing out of hand.
    const std::size_t polys = std::min<std::size_t>(record.U32(24), size / 4);
    const std::size_t stride = small ? 4 : 8;
    const std::size_t first = 32 + polys * 4;
    const std::size_t room = size > first ? (size - first) / stride : 0;
    const std::size_t total = std::min<std::size_t>(record.U32(28), room);
    points.clear();
    counts.clear();
    std::size_t used = 0;
    for (std::size_t i = 0; i < polys && used < total; ++i) {
        // A figure gets no more than what is left of the total: with a total of 10 and counts of 6
        // and 6, the second becomes 4.
        const std::size_t n = std::min<std::size_t>(record.U32(32 + i * 4), total - used);
        counts.push_back(static_cast<std::uint32_t>(n));
        used += n;
    }
    points.reserve(used);
    for (std::size_t i = 0; i < used; ++i) {
        const std::size_t at = first + i * stride;
        points.push_back(small ? gfx_Point{record.I16(at), record.I16(at + 2)}
                               : ReadPoint(record, at));
    }
}

// Replaces the table with default objects. The handle count comes from the data, so it is capped
// by m_recordCount (at least 1) to keep a small metafile from demanding a large table.
void wmf_PlayTarget::ResetTable(std::uint32_t handles) {
    const std::size_t bound = std::max<std::size_t>(m_recordCount, 1);
    m_table.assign(std::min<std::size_t>(handles, bound), wmf_Object{});
}

// Null for an index outside the table, so callers have to test it. The pointer holds until
// ResetTable runs again.
wmf_Object* wmf_PlayTarget::Entry(std::uint32_t index) {
    return index < m_table.size() ? &m_table[index] : nullptr;
}

// The create records share offset 8 for the slot index, so one function serves them. An object
// already in the slot is overwritten; with an index outside the table nothing is stored.
bool wmf_PlayTarget::Store(const wmf_Record& record, const wmf_Object& object) {
    wmf_Object* entry = Entry(record.U32(8));
    if (entry == nullptr)
        return false;
    *entry = object;
    return true;
}

// The handle count is the 16-bit field at 56, so the table cannot exceed 65535 slots.
void wmf_PlayTarget::Header(const wmf_Record& record) { ResetTable(record.U16(56)); }

void wmf_PlayTarget::PolyBezier(const wmf_Record& r) { m_dc.PolyBezier(ReadPoints(r, false)); }
void wmf_PlayTarget::Polygon(const wmf_Record& r) { m_dc.Polygon(ReadPoints(r, false)); }
void wmf_PlayTarget::Polyline(const wmf_Record& r) { m_dc.Polyline(ReadPoints(r, false)); }
void wmf_PlayTarget::PolyBezierTo(const wmf_Record& r) { m_dc.PolyBezierTo(ReadPoints(r, false)); }
void wmf_PlayTarget::PolylineTo(const wmf_Record& r) { m_dc.PolylineTo(ReadPoints(r, false)); }
void wmf_PlayTarget::PolyBezier16(const wmf_Record& r) { m_dc.PolyBezier(ReadPoints(r, true)); }
void wmf_PlayTarget::Polygon16(const wmf_Record& r) { m_dc.Polygon(ReadPoints(r, true)); }
void wmf_PlayTarget::Polyline16(const wmf_Record& r) { m_dc.Polyline(ReadPoints(r, true)); }
void wmf_PlayTarget::PolyBezierTo16(const wmf_Record& r) { m_dc.PolyBezierTo(ReadPoints(r, true)); }
void wmf_PlayTarget::PolylineTo16(const wmf_Record& r) { m_dc.PolylineTo(ReadPoints(r, true)); }

// Cuts the run of points into consecutive figures: counts of 3 and 4 give the slices 0 to 2 and 3
// to 6. Each figure is drawn by its own call, so overlapping polygons of one record are filled
// separately.
void wmf_PlayTarget::PlayPolyPoly(const wmf_Record& record, bool small, bool polygons) {
    std::vector<gfx_Point> points;
    std::vector<std::uint32_t> counts;
    ReadPolyPoints(record, small, points, counts);
    std::size_t at = 0;
    for (std::uint32_t n : counts) {
        const auto figure = std::span<const gfx_Point>(points).subspan(at, n);
        polygons ? m_dc.Polygon(figure) : m_dc.Polyline(figure);
        at += n;
    }
}

void wmf_PlayTarget::PolyPolyline(const wmf_Record& r) { PlayPolyPoly(r, false, false); }
void wmf_PlayTarget::PolyPolyline16(const wmf_Record& r) { PlayPolyPoly(r, true, false); }
void wmf_PlayTarget::PolyPolygon(const wmf_Record& r) { PlayPolyPoly(r, false, true); }
void wmf_PlayTarget::PolyPolygon16(const wmf_Record& r) { PlayPolyPoly(r, true, true); }

// Until the metafile sets a viewport of its own, the viewport follows the window (extent and
// origin by their magnitudes, as the conversion maps them), so that logical units stay the
// picture's units: a translated Windows metafile sets only its window.
void wmf_PlayTarget::SetWindowExtEx(const wmf_Record& r) {
    const gfx_Point extent = ReadPoint(r, 8);
    // The viewport follows only when the device took the window extent. An extent of {1000, -500}
    // gives a viewport of {1000, 500}: the size stays, and the sign still flips the y axis.
    if (m_dc.SetWindowExt(extent) && !m_viewportSet)
        m_dc.SetViewportExt({Magnitude(extent.x), Magnitude(extent.y)});
    UpdatePlacement();
}
// Has to run before the new viewport value is set, as it clears the origin that had followed the
// window. Later calls leave the origin alone, and the extent taken from the window stays until a
// viewport extent replaces it.
void wmf_PlayTarget::FollowWindowNoMore() {
    // The metafile's own viewport starts from the device's origin.
    if (!m_viewportSet)
        m_dc.SetViewportOrg({0, 0});
    m_viewportSet = true;
}

void wmf_PlayTarget::SetWindowOrgEx(const wmf_Record& r) {
    const gfx_Point origin = ReadPoint(r, 8);
    m_dc.SetWindowOrg(origin);
    // With window and viewport origin both at 200 and equal extents, logical 200 lands on 200 and
    // the units stay unshifted.
    if (!m_viewportSet)
        m_dc.SetViewportOrg({Magnitude(origin.x), Magnitude(origin.y)});
    UpdatePlacement();
}
void wmf_PlayTarget::SetViewportExtEx(const wmf_Record& r) {
    FollowWindowNoMore();
    m_dc.SetViewportExt(ReadPoint(r, 8));
    UpdatePlacement();
}
void wmf_PlayTarget::SetViewportOrgEx(const wmf_Record& r) {
    FollowWindowNoMore();
    m_dc.SetViewportOrg(ReadPoint(r, 8));
    UpdatePlacement();
}
void wmf_PlayTarget::SetMapMode(const wmf_Record& r) {
    m_dc.SetMapMode(static_cast<gfx_MapMode>(r.I32(8)));
    UpdatePlacement();
}
void wmf_PlayTarget::SetPolyFillMode(const wmf_Record& r) {
    // 2 is the winding mode of the format; other values fall back to alternate.
    m_dc.SetPolyFillMode(r.U32(8) == 2 ? gfx_FillMode::Winding : gfx_FillMode::Alternate);
}
void wmf_PlayTarget::SetRop2(const wmf_Record& r) { m_dc.SetROP2(static_cast<gfx_Rop2>(r.I32(8))); }
// Kept as raw bits for AddTextOutline; the device is not told.
void wmf_PlayTarget::SetTextAlign(const wmf_Record& r) { m_textAlign = r.U32(8); }
void wmf_PlayTarget::SetTextColor(const wmf_Record& r) { m_textColor = ReadColor(r, 8); }
void wmf_PlayTarget::MoveToEx(const wmf_Record& r) { m_dc.MoveTo(ReadPoint(r, 8)); }
void wmf_PlayTarget::LineTo(const wmf_Record& r) { m_dc.LineTo(ReadPoint(r, 8)); }
void wmf_PlayTarget::SaveDC(const wmf_Record&) { m_dc.SaveDC(); }
void wmf_PlayTarget::RestoreDC(const wmf_Record& r) {
    m_dc.RestoreDC(r.I32(8));
    // The restored state may bring back another page mapping, so the world transform has to be
    // solved again for it.
    UpdatePlacement();
}

// Scale and offset apply to the output of the page mapping, per axis. They take hold at once and
// again after each later change of the mapping; until this is called, UpdatePlacement leaves the
// world transform alone.
void wmf_PlayTarget::SetPlacement(double scaleX, double scaleY, double offsetX, double offsetY) {
    m_placed = true;
    m_scale[0] = scaleX;
    m_scale[1] = scaleY;
    m_offset[0] = offsetX;
    m_offset[1] = offsetY;
    UpdatePlacement();
}

// Example for one axis: window origin 10 and extent 100, viewport origin 0 and extent 200 give s =
// 2 and t = -20. With a = 0.5 and b = 10, the shift is (-10 + 10 + 20) / 2 = 10. Then x = 60
// becomes 40 and maps to 60, the same as 0.5 * 100 + 10.
void wmf_PlayTarget::UpdatePlacement() {
    if (!m_placed)
        return;
    // The page mapping is p(x) = s x + t per axis; the placement a p(x) + b equals p(w(x)) for
    // the world transform w(x) = a x + (a t + b - t) / s.
    const gfx_Point windowOrg = m_dc.GetWindowOrg(), windowExt = m_dc.GetWindowExt();
    const gfx_Point viewOrg = m_dc.GetViewportOrg(), viewExt = m_dc.GetViewportExt();
    const auto solve = [&](int axis, std::int32_t wo, std::int32_t we, std::int32_t vo,
                           std::int32_t ve, double& m, double& d) {
        // A zero extent would divide by zero here or, as s = 0, in the shift below; a scale of 1
        // takes its place.
        const double s = we != 0 && ve != 0 ? double(ve) / we : 1.0;
        const double t = vo - wo * s;
        m = m_scale[axis];
        d = (m_scale[axis] * t + m_offset[axis] - t) / s;
    };
    gfx_Transform world;
    solve(0, windowOrg.x, windowExt.x, viewOrg.x, viewExt.x, world.m11, world.dx);
    solve(1, windowOrg.y, windowExt.y, viewOrg.y, viewExt.y, world.m22, world.dy);
    m_dc.SetWorldTransform(world);
}

void wmf_PlayTarget::SelectObject(const wmf_Record& record) {
    const std::uint32_t index = record.U32(8);
    // Stock numbers are resolved without the table. The same call serves pens and brushes, so the
    // number is tried as a pen first and then as a brush.
    if (index & kStockBit) {
        const auto stock = static_cast<gfx_StockObject>(index & ~kStockBit);
        if (const auto pen = gfx_GetStockPen(stock))
            m_dc.SelectPen(*pen);
        else if (const auto brush = gfx_GetStockBrush(stock))
            m_dc.SelectBrush(*brush);
        return;
    }
    const wmf_Object* entry = Entry(index);
    if (entry == nullptr)
        return;
    switch (entry->kind) {
    case wmf_Object::Kind::Pen: m_dc.SelectPen(entry->pen); break;
    case wmf_Object::Kind::Brush: m_dc.SelectBrush(entry->brush); break;
    // The font is remembered here and not selected into the device, as AddTextOutline creates its
    // face from m_font.
    case wmf_Object::Kind::Font: m_font = entry->font; break;
    default: break;
    }
}

void wmf_PlayTarget::CreatePen(const wmf_Record& record) {
    wmf_Object object;
    object.kind = wmf_Object::Kind::Pen;
    // The width is stored as a point: x at 16 is the width and y at 20 is skipped, which puts the
    // colour at 24.
    object.pen = MakePen(record.U32(12), record.I32(16), ReadColor(record, 24));
    Store(record, object);
}

void wmf_PlayTarget::ExtCreatePen(const wmf_Record& record) {
    wmf_Object object;
    object.kind = wmf_Object::Kind::Pen;
    // Four fields that locate a bitmap come after the slot index, so the pen itself starts at 28,
    // with its brush style at 36 between width and colour. A null brush hides the line whatever
    // its line style.
    object.pen = MakePen(record.U32(28), record.I32(32), ReadColor(record, 40));
    if (record.U32(36) == kBsNull)
        object.pen.style = gfx_PenStyle::Null;
    Store(record, object);
}

void wmf_PlayTarget::CreateBrushIndirect(const wmf_Record& record) {
    wmf_Object object;
    object.kind = wmf_Object::Kind::Brush;
    const std::uint32_t style = record.U32(12);
    object.brush.style = style == kBsNull      ? gfx_BrushStyle::Null
                         : style == kBsHatched ? gfx_BrushStyle::Hatched
                                               : gfx_BrushStyle::Solid;
    object.brush.color = ReadColor(record, 16);
    const std::uint32_t hatch = record.U32(20);
    // Hatches 0 to 5 are cast, so gfx_HatchStyle has to keep the format's numbering; a larger
    // value becomes a cross.
    object.brush.hatch = hatch <= 5 ? static_cast<gfx_HatchStyle>(hatch) : gfx_HatchStyle::Cross;
    Store(record, object);
}

// The slot is filled with a kind that SelectObject passes over, so selecting it leaves the
// device's current brush in place.
void wmf_PlayTarget::CreateMonoBrush(const wmf_Record& record) {
    wmf_Object object;
    object.kind = wmf_Object::Kind::Unsupported;
    Store(record, object);
}

void wmf_PlayTarget::CreateDIBPatternBrushPt(const wmf_Record& record) { CreateMonoBrush(record); }

void wmf_PlayTarget::CreatePalette(const wmf_Record& record) {
    wmf_Object object;
    // Only the kind is kept, not the colours. Storing it still replaces what the slot held before,
    // so a later select cannot pick up an old object.
    object.kind = wmf_Object::Kind::Palette;
    Store(record, object);
}

void wmf_PlayTarget::DeleteObject(const wmf_Record& record) {
    if (wmf_Object* entry = Entry(record.U32(8)))
        *entry = wmf_Object{};
}

void wmf_PlayTarget::ExtCreateFontIndirectW(const wmf_Record& record) {
    wmf_Object object;
    object.kind = wmf_Object::Kind::Font;
    fnt_LogicalFont& font = object.font;
    // The logical font starts at 12, behind the slot index: five 32-bit fields, then eight single
    // bytes from 32 to 39.
    font.height = record.I32(12);
    font.width = record.I32(16);
    font.escapement = record.I32(20);
    font.orientation = record.I32(24);
    font.weight = record.I32(28);
    font.italic = record.U8(32) != 0;
    font.underline = record.U8(33) != 0;
    font.strikeOut = record.U8(34) != 0;
    font.charSet = record.U8(35);
    font.outPrecision = record.U8(36);
    font.clipPrecision = record.U8(37);
    font.quality = record.U8(38);
    font.pitchAndFamily = record.U8(39);
    // The face name, UTF-16 at 40, as Windows-1252 (other characters become '?').
    for (std::size_t i = 0; i < fnt_kMaxFaceName; ++i) {
        // The name ends at the first zero unit or after fnt_kMaxFaceName units, so a name without
        // a terminator does not run on into the fields behind it.
        const std::uint16_t unit = record.U16(40 + i * 2);
        if (unit == 0)
            break;
        font.faceName.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    }
    Store(record, object);
}

void wmf_PlayTarget::AngleArc(const wmf_Record& record) {
    float start = 0;
    float sweep = 0;
    // The angles are stored as 32-bit float patterns, so the bits are copied and not converted:
    // 0x42B40000 is 90.0, where a cast would give a number above a billion.
    const std::uint32_t startBits = record.U32(20);
    const std::uint32_t sweepBits = record.U32(24);
    std::memcpy(&start, &startBits, sizeof start);
    std::memcpy(&sweep, &sweepBits, sizeof sweep);
    m_dc.AngleArc(ReadPoint(record, 8), record.U32(16), start, sweep);
}

void wmf_PlayTarget::Ellipse(const wmf_Record& r) { m_dc.Ellipse(ReadRect(r, 8)); }
void wmf_PlayTarget::Rectangle(const wmf_Record& r) { m_dc.Rectangle(ReadRect(r, 8)); }
void wmf_PlayTarget::RoundRect(const wmf_Record& r) {
    // The corner ellipse follows the rectangle, width at 24 and height at 28.
    m_dc.RoundRect(ReadRect(r, 8), r.I32(24), r.I32(28));
}
void wmf_PlayTarget::Arc(const wmf_Record& r) {
    // The points at 24 and 32 set the directions in which the arc starts and ends, seen from the
    // centre of the rectangle; Chord and Pie share this layout.
    m_dc.Arc(ReadRect(r, 8), ReadPoint(r, 24), ReadPoint(r, 32));
}
void wmf_PlayTarget::Chord(const wmf_Record& r) {
    m_dc.Chord(ReadRect(r, 8), ReadPoint(r, 24), ReadPoint(r, 32));
}
void wmf_PlayTarget::Pie(const wmf_Record& r) {
    m_dc.Pie(ReadRect(r, 8), ReadPoint(r, 24), ReadPoint(r, 32));
}

// Takes the device's answer, so a path that did not open leaves DrawText painting text directly.
void wmf_PlayTarget::BeginPath(const wmf_Record&) { m_inPath = m_dc.BeginPath(); }
void wmf_PlayTarget::EndPath(const wmf_Record&) {
    m_dc.EndPath();
    m_inPath = false;
}
void wmf_PlayTarget::AbortPath(const wmf_Record&) {
    m_dc.AbortPath();
    m_inPath = false;
}
void wmf_PlayTarget::CloseFigure(const wmf_Record&) { m_dc.CloseFigure(); }
void wmf_PlayTarget::FlattenPath(const wmf_Record&) { m_dc.FlattenPath(); }
void wmf_PlayTarget::WidenPath(const wmf_Record&) { m_dc.WidenPath(); }
void wmf_PlayTarget::FillPath(const wmf_Record&) { m_dc.FillPath(); }
void wmf_PlayTarget::StrokeAndFillPath(const wmf_Record&) { m_dc.StrokeAndFillPath(); }
void wmf_PlayTarget::StrokePath(const wmf_Record&) { m_dc.StrokePath(); }

void wmf_PlayTarget::StretchDIBits(const wmf_Record& record) {
    // The bitmap header and pixels, behind a file header, decode as a BMP file.
    const std::span<const std::uint8_t> bytes = record.GetBytes();
    const std::size_t infoAt = record.U32(48);
    const std::size_t infoSize = record.U32(52);
    const std::size_t bitsAt = record.U32(56);
    const std::size_t bitsSize = record.U32(60);
    // Comparing a size with what remains behind its offset avoids a sum that could wrap. 12 bytes
    // is the smallest bitmap header there is.
    if (infoSize < 12 || infoAt > bytes.size() || infoSize > bytes.size() - infoAt ||
        bitsAt > bytes.size() || bitsSize > bytes.size() - bitsAt)
        return;
    // A BMP file header is 14 bytes: the letters BM, the file size at 2 and the offset of the
    // pixels at 10, both little-endian. With a 40-byte info block and 300 bytes of pixels the size
    // is 354, stored as 62 01 00 00 in hexadecimal, and the offset is 54.
    std::vector<std::uint8_t> file(14, 0);
    const std::size_t total = 14 + infoSize + bitsSize;
    const std::size_t offset = 14 + infoSize;
    file[0] = 'B';
    file[1] = 'M';
    for (int i = 0; i < 4; ++i) {
        file[2 + i] = static_cast<std::uint8_t>(total >> (8 * i));
        file[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    file.insert(file.end(), bytes.begin() + static_cast<std::ptrdiff_t>(infoAt),
                bytes.begin() + static_cast<std::ptrdiff_t>(infoAt + infoSize));
    file.insert(file.end(), bytes.begin() + static_cast<std::ptrdiff_t>(bitsAt),
                bytes.begin() + static_cast<std::ptrdiff_t>(bitsAt + bitsSize));
    try {
        const imk_Bitmap bitmap = imk_Decode(file);
        // The view borrows the pixels, four bytes each, so bitmap has to outlive the StretchBitmap
        // call.
        gfx_PixelView view{bitmap.Width(), bitmap.Height(), bitmap.Width() * 4,
                           bitmap.Pixels().data()};
        m_dc.StretchBitmap(ReadPoint(record, 24), record.I32(72), record.I32(76), view,
                           gfx_BlitOp::SrcCopy);
    } catch (const std::exception&) {
        // A bitmap that does not decode is left out of the picture.
    }
}

// The string's offset counts from the start of the record. An offset past the end gives an empty
// text, and the character count is cut to the whole units that fit.
std::u16string wmf_PlayTarget::ReadText(const wmf_Record& record, bool wide) {
    const std::size_t size = record.GetBytes().size();
    const std::size_t at = record.U32(kWmfTextOffset + 12);
    const std::size_t unit = wide ? 2 : 1;
    const std::size_t room = at < size ? (size - at) / unit : 0;
    const std::size_t count = std::min<std::size_t>(record.U32(kWmfTextOffset + 8), room);
    std::u16string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(wide ? record.U16(at + i * 2) : record.U8(at + i));
    return text;
}

// Adds the outlines of the text to the path open on m_dc and paints nothing itself. False, with
// nothing added, when the text is empty or no face can be made for m_font.
bool wmf_PlayTarget::AddTextOutline(const wmf_Record& record, bool wide) {
    const std::u16string text = ReadText(record, wide);
    if (text.empty())
        return false;
    const std::unique_ptr<fnt_Face> face = fnt_Face::Create(m_font);
    if (!face)
        return false;
    // The spacing array, one advance per character (two values each with ETO_PDY).
    const std::size_t size = record.GetBytes().size();
    const std::size_t dxAt = record.U32(kWmfTextOffset + 36);
    const std::size_t step = (record.U32(kWmfTextOffset + 16) & kEtoPdy) ? 8 : 4;
    std::vector<std::int32_t> dx;
    // The array is used only when it covers the whole text; otherwise dx stays empty and the width
    // comes from the face. With pairs, the step of 8 picks the x of each and skips the y.
    if (dxAt != 0 && dxAt < size && (size - dxAt) / step >= text.size()) {
        for (std::size_t i = 0; i < text.size(); ++i)
            dx.push_back(record.I32(dxAt + i * step));
    }
    std::int32_t width = 0;
    if (!dx.empty()) {
        // Summed in 64 bits and then clamped, as advances taken from the data could overflow 32.
        std::int64_t sum = 0;
        for (std::int32_t d : dx)
            sum += d;
        width = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    } else {
        width = face->GetTextExtent(text).width;
    }
    // Laid out with y down from the baseline, then turned upright on the device: the axes of a
    // mapping that flips them are flipped back, as text is never drawn mirrored.
    std::int32_t x = 0;
    if ((m_textAlign & kTaCenter) == kTaCenter)
        x = -(width / 2);
    else if (m_textAlign & kTaRight)
        x = width == INT32_MIN ? INT32_MAX : -width;
    // The distance from the reference point down to the baseline. Bottom alignment lifts the
    // baseline by the descent, and the default, top, lowers it by the ascent.
    std::int32_t y = 0;
    const fnt_TextMetrics& metrics = face->GetTextMetrics();
    if ((m_textAlign & kTaBaseline) == kTaBaseline)
        y = 0;
    else if (m_textAlign & kTaBottom)
        y = -std::max(metrics.descent, -INT32_MAX);
    else
        y = metrics.ascent;
    gfx_Point reference = ReadPoint(record, kWmfTextOffset);
    if (m_textAlign & kTaUpdateCp)
        reference = m_dc.GetCurrentPosition();
    fnt_Outline outline = face->GetStringOutline(text, {x, y}, dx, 0, fnt_Curves::Bezier);
    // Two mapped points show which way the axes run: if logical 1000 lands above logical 0 on the
    // device, sy is -1 and the outline's y offsets are negated. Only the direction is used, not
    // the scale.
    const gfx_Point o = m_dc.LPtoDP({0, 0});
    const gfx_Point u = m_dc.LPtoDP({1000, 1000});
    const int sx = u.x < o.x ? -1 : 1;
    const int sy = u.y < o.y ? -1 : 1;
    const auto place = [](std::int32_t at, int sign, std::int32_t offset) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            std::int64_t(at) + sign * std::int64_t(offset), INT32_MIN, INT32_MAX));
    };
    for (gfx_Point& p : outline.path.points)
        p = {place(reference.x, sx, p.x), place(reference.y, sy, p.y)};
    gfx_AddPathToDevice(m_dc, outline.path);
    if (m_textAlign & kTaUpdateCp)
        m_dc.MoveTo({place(reference.x, sx, width), reference.y});
    return true;
}

// Inside a path of the metafile the outlines just join it. Otherwise a path of its own is opened,
// filled in the text colour and the device state put back, so the metafile's pen and brush
// survive.
void wmf_PlayTarget::DrawText(const wmf_Record& record, bool wide) {
    if (m_inPath) {
        AddTextOutline(record, wide);
        return;
    }
    const gfx_Point position = m_dc.GetCurrentPosition();
    m_dc.SaveDC();
    m_dc.SelectPen({gfx_PenStyle::Null, 0, m_textColor});
    m_dc.SelectBrush({gfx_BrushStyle::Solid, m_textColor, gfx_HatchStyle::Horizontal});
    m_dc.BeginPath();
    const bool drawn = AddTextOutline(record, wide);
    // Read before RestoreDC, which would bring back the position saved earlier.
    const gfx_Point moved = m_dc.GetCurrentPosition();
    m_dc.EndPath();
    if (drawn)
        m_dc.FillPath();
    else
        m_dc.AbortPath();
    // -1 undoes the SaveDC above, so the levels in the metafile's own RestoreDC records still
    // count its own saves. The position has to be set after this, or the restore would overwrite
    // it.
    m_dc.RestoreDC(-1);
    m_dc.MoveTo((m_textAlign & kTaUpdateCp) ? moved : position);
}

void wmf_PlayTarget::ExtTextOutA(const wmf_Record& record) { DrawText(record, false); }
void wmf_PlayTarget::ExtTextOutW(const wmf_Record& record) { DrawText(record, true); }
