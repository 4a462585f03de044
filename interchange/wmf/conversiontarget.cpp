/*
 * Turns the records of a metafile into vector elements of a graphic object. Convert has the file
 * play its records into this target, whose device context on a memory image keeps the mapping,
 * pen, brush, position and path. Line and polygon records outside a path become primitives in
 * m_builder, in device coordinates, and AddElement closes them off as one element with the current
 * colours; inside a path they go to the device context until a fill or stroke record takes the
 * path out. Finish then scales the elements into one box.
 */
#include "interchange/wmf/conversiontarget.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/vectorpath.h"
#include "core/gel/visitor.h"
#include "core/xtp/property.h"
#include "core/xtp/quantity.h"
#include "interchange/wmf/file.h"
#include "repository/rep/graphicobject.h"

namespace {

// Record types that are not converted and make the result report skipped records.
bool IsUnsupported(std::uint32_t type) {
    switch (type) {
    case 13: case 28: case 35: case 36: case 50: case 51: case 53: case 55: case 56: case 57:
    case 58: case 71: case 72: case 73: case 74: case 92: case 96: case 97:
        return true;
    default:
        return type == 0 || type == 69 || type > 97;
    }
}

constexpr double kBezierArc = 0.2761423749154; // control distance of a quarter ellipse / side
constexpr float kBox = 4095.0f;

void Put(rep_GraphicObject& graphic, const char* name, const xtp_Quantity& quantity) {
    if (!graphic.SetQuantity(name, quantity))
        graphic.GetPropertyGroup().AddProperty(xtp_Property(typ_String(name), quantity));
}

} // namespace

wmf_MemoryContext::wmf_MemoryContext() : memoryDc(gfx_CairoDevice::CreateImage(1, 1)) {}

// The base class takes a reference to the device context, so the part that holds memoryDc must be
// constructed before wmf_PlayTarget. The other order would hand over a context that does not exist
// yet.
wmf_ConversionTarget::wmf_ConversionTarget(bool windowsNt)
    : wmf_PlayTarget(*memoryDc), m_windowsNt(windowsNt) {}

wmf_ConversionTarget::~wmf_ConversionTarget() = default;

bool wmf_ConversionTarget::Convert(wmf_IFile& file, rep_GraphicObject& graphic) {
    m_raster = false;
    m_unsupported = false;
    if (!file.IsOpen())
        return false;
    if (const auto* opened = dynamic_cast<const wmf_File*>(&file))
        SetRecordCount(opened->GetRecords().size());
    Dc().SaveDC();
    m_graphic = &graphic;
    // The result is dropped: this empties the builder, so primitives left from an earlier
    // conversion do not get into the first new element.
    m_builder.Finish(true);
    bool made = false;
    if (file.Enumerate(this))
        made = Finish();
    ResetTable(0);
    m_colors.clear();
    m_graphic = nullptr;
    // As in GDI, a positive argument names a saved level, here the first, so levels that the file
    // saved without restoring are given up as well.
    Dc().RestoreDC(1);
    return made;
}

void wmf_ConversionTarget::HandleRecord(const wmf_Record& record) {
    if (IsUnsupported(record.GetType())) {
        m_unsupported = true;
        return;
    }
    wmf_PlayTarget::HandleRecord(record);
}

// The size of the bounds is the first value of the picture's extent; a later SetWindowExtEx
// replaces it. The subtraction is done in double because the difference of two 32-bit edges may
// not fit in 32 bits.
void wmf_ConversionTarget::Header(const wmf_Record& record) {
    const gfx_Rect bounds = ReadRect(record, 8);
    m_extent[0] = std::abs(double(bounds.right) - bounds.left);
    m_extent[1] = std::abs(double(bounds.bottom) - bounds.top);
    wmf_PlayTarget::Header(record);
}

std::vector<Point2<float>> wmf_ConversionTarget::ToDevice(std::span<const gfx_Point> points) const {
    std::vector<Point2<float>> out;
    out.reserve(points.size());
    for (const gfx_Point& p : points) {
        const gfx_Point d = Dc().LPtoDP(p);
        out.push_back({static_cast<float>(d.x), static_cast<float>(d.y)});
    }
    return out;
}

void wmf_ConversionTarget::AddKind(std::uint8_t kind, std::span<const Point2<float>> points) {
    if (points.empty())
        return;
    m_builder.Begin(kind);
    m_builder.AddPoints(points);
}

// Unless the figure continues from the current position, its first point becomes a move and only
// the rest get the given kind. Four points of a fresh Bezier curve thus give one move and one
// curve of three points.
void wmf_ConversionTarget::AddPoly(std::span<const gfx_Point> points, std::uint8_t kind,
                                   bool continuing) {
    const std::vector<Point2<float>> device = ToDevice(points);
    std::span<const Point2<float>> rest(device);
    if (!continuing && !rest.empty()) {
        AddKind(gel_KindMoveTo, rest.first(1));
        rest = rest.subspan(1);
    }
    AddKind(kind, rest);
}

// The figure is closed by a line back to its first point, unless the last point already equals it.
// A triangle of 3 points gives a move, 2 lines and the closing line.
void wmf_ConversionTarget::AddPolygon(std::span<const gfx_Point> points) {
    if (points.empty())
        return;
    AddPoly(points, gel_KindLineTo, false);
    if (!(points.back() == points.front()))
        AddKind(gel_KindLineTo, ToDevice(points.first(1)));
}

bool wmf_ConversionTarget::AddDevicePath() {
    gel_Win32VectorPath path;
    if (path.GetPathDevice(Dc()) <= 0)
        return false;
    m_builder.End();
    return m_builder.AddPath(path) == gel_BuildResult::Done;
}

// Lets the device context do the geometry: draw runs the base class's drawing while a path is
// open, and the recorded path becomes the element. Paths do not nest, so nothing is done inside a
// path of the file; opening one here would discard the file's own.
template <typename Draw>
void wmf_ConversionTarget::ShapeElement(bool filled, Draw draw) {
    if (InPath())
        return;
    Dc().BeginPath();
    draw();
    Dc().EndPath();
    if (AddDevicePath())
        AddElement(filled, true);
    Dc().AbortPath();
}

// Gives the colour's index in m_colors and appends it there when it is new. Red sits in the low
// byte and 0xFF in the high one, so pure red is 0xFF0000FF; a null pen or brush is 0 and so
// differs from black, 0xFF000000.
std::uint16_t wmf_ConversionTarget::ColorIndex(gfx_Color color, bool present) {
    const std::uint32_t rgba = present ? (color.r | color.g << 8 | color.b << 16 | 0xFFu << 24)
                                       : 0u;
    const auto found = std::find(m_colors.begin(), m_colors.end(), rgba);
    if (found != m_colors.end())
        return static_cast<std::uint16_t>(found - m_colors.begin());
    // Index 0xFFFF is the last that fits in 16 bits; once the table holds 65536 colours, further
    // new ones share it.
    if (m_colors.size() > 0xFFFF)
        return 0xFFFF;
    m_colors.push_back(rgba);
    return static_cast<std::uint16_t>(m_colors.size() - 1);
}

void wmf_ConversionTarget::AddElement(bool filled, bool stroked) {
    std::unique_ptr<gel_PrimitiveCommand> primitives = m_builder.Finish();
    if (!primitives || m_graphic == nullptr)
        return;
    gel_GraphicElement* element = m_graphic->AddElement();
    if (element == nullptr)
        return;
    auto record = std::make_unique<gel_ElementRecord>();
    const gfx_Pen pen = Dc().GetPen();
    const gfx_Brush brush = Dc().GetBrush();
    // Measured as the distance between two mapped points, which cancels the origin: with a scale
    // of 2 and an origin of 5, a width of 10 maps to 25 and 0 to 5, giving 20.
    const std::int64_t width =
        std::int64_t(Dc().LPtoDP({pen.width, 0}).x) - Dc().LPtoDP({0, 0}).x;
    record->penWidth = static_cast<std::int16_t>(std::clamp<std::int64_t>(width, -32768, 32767));
    record->fill = filled ? 1 : 0;
    record->stroke = stroked ? 1 : 0;
    record->colors.front().fillIndex =
        ColorIndex(brush.color, brush.style != gfx_BrushStyle::Null);
    record->colors.front().penIndex = ColorIndex(pen.color, pen.style != gfx_PenStyle::Null);
    element->SetPrimitives(std::move(primitives));
    element->SetRecord(std::move(record));
}

void wmf_ConversionTarget::PolyRecord(const wmf_Record& record, bool small, std::uint8_t kind,
                                      bool continuing) {
    const std::vector<gfx_Point> points = ReadPoints(record, small);
    // Inside a path the points have to reach the device context, since FillPath, StrokePath and
    // StrokeAndFillPath later read the path from there.
    if (InPath()) {
        if (kind == gel_KindBezierTo)
            continuing ? Dc().PolyBezierTo(points) : Dc().PolyBezier(points);
        else
            continuing ? Dc().PolylineTo(points) : Dc().Polyline(points);
        return;
    }
    AddPoly(points, kind, continuing);
    AddElement(false, true);
    // The figure went to the builder, so the device context has to be told where it ended; a
    // following record that starts from the current position depends on it.
    if (continuing && !points.empty())
        Dc().MoveTo(points.back());
}

// All figures of the record go into one element, which is why AddElement comes after the loop: the
// fill mode can then decide how overlapping polygons cut holes into each other. Counts of 4 and 3
// take points 0 to 3 and 4 to 6.
void wmf_ConversionTarget::PolyPolyRecord(const wmf_Record& record, bool small, bool polygons) {
    std::vector<gfx_Point> points;
    std::vector<std::uint32_t> counts;
    ReadPolyPoints(record, small, points, counts);
    std::size_t at = 0;
    for (std::uint32_t n : counts) {
        const auto figure = std::span<const gfx_Point>(points).subspan(at, n);
        at += n;
        if (InPath())
            polygons ? Dc().Polygon(figure) : Dc().Polyline(figure);
        else if (polygons)
            AddPolygon(figure);
        else
            AddPoly(figure, gel_KindLineTo, false);
    }
    if (!InPath())
        AddElement(polygons, true);
}

void wmf_ConversionTarget::PolyBezier(const wmf_Record& r) { PolyRecord(r, false, gel_KindBezierTo, false); }
void wmf_ConversionTarget::PolyBezier16(const wmf_Record& r) { PolyRecord(r, true, gel_KindBezierTo, false); }
void wmf_ConversionTarget::PolyBezierTo(const wmf_Record& r) { PolyRecord(r, false, gel_KindBezierTo, true); }
void wmf_ConversionTarget::PolyBezierTo16(const wmf_Record& r) { PolyRecord(r, true, gel_KindBezierTo, true); }
void wmf_ConversionTarget::Polyline(const wmf_Record& r) { PolyRecord(r, false, gel_KindLineTo, false); }
void wmf_ConversionTarget::Polyline16(const wmf_Record& r) { PolyRecord(r, true, gel_KindLineTo, false); }
void wmf_ConversionTarget::PolylineTo(const wmf_Record& r) { PolyRecord(r, false, gel_KindLineTo, true); }
void wmf_ConversionTarget::PolylineTo16(const wmf_Record& r) { PolyRecord(r, true, gel_KindLineTo, true); }
void wmf_ConversionTarget::PolyPolyline(const wmf_Record& r) { PolyPolyRecord(r, false, false); }
void wmf_ConversionTarget::PolyPolyline16(const wmf_Record& r) { PolyPolyRecord(r, true, false); }
void wmf_ConversionTarget::PolyPolygon(const wmf_Record& r) { PolyPolyRecord(r, false, true); }
void wmf_ConversionTarget::PolyPolygon16(const wmf_Record& r) { PolyPolyRecord(r, true, true); }

void wmf_ConversionTarget::Polygon(const wmf_Record& record) {
    if (InPath())
        return wmf_PlayTarget::Polygon(record);
    AddPolygon(ReadPoints(record, false));
    AddElement(true, true);
}

void wmf_ConversionTarget::Polygon16(const wmf_Record& record) {
    if (InPath())
        return wmf_PlayTarget::Polygon16(record);
    AddPolygon(ReadPoints(record, true));
    AddElement(true, true);
}

void wmf_ConversionTarget::SetWindowExtEx(const wmf_Record& record) {
    const gfx_Point extent = ReadPoint(record, 8);
    if (extent.x == 0 || extent.y == 0)
        return; // a zero extent would divide by zero
    Dc().SetWindowExt(extent);
    Dc().SetViewportExt({Magnitude(extent.x), Magnitude(extent.y)});
    m_extent[0] = std::abs(double(extent.x));
    m_extent[1] = std::abs(double(extent.y));
}

void wmf_ConversionTarget::SetWindowOrgEx(const wmf_Record& record) {
    const gfx_Point origin = ReadPoint(record, 8);
    Dc().SetWindowOrg(origin);
    Dc().SetViewportOrg({Magnitude(origin.x), Magnitude(origin.y)});
}

// The mode goes into the primitives as a command of its own, after End has closed the one before,
// and to the base class as well. For the primitives 2 stays 2 and any other value becomes 1.
void wmf_ConversionTarget::SetPolyFillMode(const wmf_Record& record) {
    m_builder.End();
    m_builder.Begin(gel_KindPolyFillMode);
    m_builder.AddPolyFillMode(record.U32(8) == 2 ? 2 : 1);
    wmf_PlayTarget::SetPolyFillMode(record);
}

void wmf_ConversionTarget::SetColorAdjustment(const wmf_Record&) { m_raster = true; }

void wmf_ConversionTarget::MoveToEx(const wmf_Record& record) {
    const gfx_Point p = ReadPoint(record, 8);
    if (!InPath())
        AddKind(gel_KindMoveTo, ToDevice(std::span(&p, 1)));
    Dc().MoveTo(p);
}

void wmf_ConversionTarget::LineTo(const wmf_Record& record) {
    if (InPath())
        return wmf_PlayTarget::LineTo(record);
    const gfx_Point p = ReadPoint(record, 8);
    AddKind(gel_KindLineTo, ToDevice(std::span(&p, 1)));
    AddElement(false, true);
    Dc().MoveTo(p);
}

void wmf_ConversionTarget::CreateMonoBrush(const wmf_Record& record) {
    wmf_PlayTarget::CreateMonoBrush(record);
    m_unsupported = true;
}

void wmf_ConversionTarget::CreateDIBPatternBrushPt(const wmf_Record& record) {
    CreateMonoBrush(record);
}

// An arc is an open curve, so it is stroked and not filled. Without m_windowsNt the record adds
// nothing, as with Arc, Chord and Pie.
void wmf_ConversionTarget::AngleArc(const wmf_Record& record) {
    if (m_windowsNt)
        ShapeElement(false, [&] { wmf_PlayTarget::AngleArc(record); });
}

void wmf_ConversionTarget::Ellipse(const wmf_Record& record) {
    if (InPath())
        return;
    if (m_windowsNt)
        return ShapeElement(true, [&] { wmf_PlayTarget::Ellipse(record); });
    // Four Bezier quarters through the box's side midpoints.
    const gfx_Rect r = ReadRect(record, 8);
    const std::int64_t cx = (std::int64_t(r.left) + r.right) / 2;
    const std::int64_t cy = (std::int64_t(r.top) + r.bottom) / 2;
    // For a box from 0 to 100, cx is 50 and dx is 27 after truncation, so the control points on
    // the top side lie at 23 and 77.
    const auto dx = static_cast<std::int64_t>(kBezierArc * (double(r.right) - r.left));
    const auto dy = static_cast<std::int64_t>(kBezierArc * (double(r.bottom) - r.top));
    const auto at = [](std::int64_t x, std::int64_t y) {
        return gfx_Point{static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX)),
                         static_cast<std::int32_t>(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX))};
    };
    const gfx_Point points[13] = {
        at(r.left, cy),  at(r.left, cy - dy), at(cx - dx, r.top),    at(cx, r.top),
        at(cx + dx, r.top), at(r.right, cy - dy), at(r.right, cy), at(r.right, cy + dy),
        at(cx + dx, r.bottom), at(cx, r.bottom), at(cx - dx, r.bottom), at(r.left, cy + dy),
        at(r.left, cy)};
    AddPoly(points, gel_KindBezierTo, false);
    AddElement(true, true);
}

void wmf_ConversionTarget::Rectangle(const wmf_Record& record) {
    if (InPath())
        return;
    const gfx_Rect r = ReadRect(record, 8);
    const gfx_Point corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom},
                                  {r.left, r.bottom}};
    AddPolygon(corners);
    AddElement(true, true);
}

void wmf_ConversionTarget::RoundRect(const wmf_Record& record) {
    if (InPath())
        return;
    if (m_windowsNt)
        return ShapeElement(true, [&] { wmf_PlayTarget::RoundRect(record); });
    // Without m_windowsNt the corners stay square: Rectangle reads the box at the same offset and
    // ignores the corner size.
    Rectangle(record);
}

void wmf_ConversionTarget::Arc(const wmf_Record& record) {
    if (m_windowsNt)
        ShapeElement(false, [&] { wmf_PlayTarget::Arc(record); });
}

void wmf_ConversionTarget::Chord(const wmf_Record& record) {
    if (m_windowsNt)
        ShapeElement(true, [&] { wmf_PlayTarget::Chord(record); });
}

void wmf_ConversionTarget::Pie(const wmf_Record& record) {
    if (m_windowsNt)
        ShapeElement(true, [&] { wmf_PlayTarget::Pie(record); });
}

// The path was built in the device context by earlier records. AbortPath drops it whether or not
// an element came out, so nothing of it is left for the next one.
void wmf_ConversionTarget::FillPath(const wmf_Record&) {
    if (AddDevicePath())
        AddElement(true, false);
    Dc().AbortPath();
}

void wmf_ConversionTarget::StrokeAndFillPath(const wmf_Record&) {
    if (AddDevicePath())
        AddElement(true, true);
    Dc().AbortPath();
}

void wmf_ConversionTarget::StrokePath(const wmf_Record&) {
    if (AddDevicePath())
        AddElement(false, true);
    Dc().AbortPath();
}

void wmf_ConversionTarget::BitBlt(const wmf_Record&) { m_raster = true; }
void wmf_ConversionTarget::StretchBlt(const wmf_Record&) { m_raster = true; }
void wmf_ConversionTarget::MaskBlt(const wmf_Record&) { m_raster = true; }
void wmf_ConversionTarget::PlgBlt(const wmf_Record&) { m_raster = true; }
void wmf_ConversionTarget::SetDIBitsToDevice(const wmf_Record&) { m_raster = true; }
void wmf_ConversionTarget::StretchDIBits(const wmf_Record&) { m_raster = true; }

// AddElement takes its colours from the selected pen and brush, so the text colour is put into
// both while the outline is made; the save and restore around it bring back the file's own pen and
// brush.
void wmf_ConversionTarget::TextElement(const wmf_Record& record, bool wide) {
    if (InPath())
        return;
    const gfx_Color color = GetTextColor();
    Dc().SaveDC();
    Dc().SelectPen({gfx_PenStyle::Solid, 1, color});
    Dc().SelectBrush({gfx_BrushStyle::Solid, color, gfx_HatchStyle::Horizontal});
    Dc().BeginPath();
    AddTextOutline(record, wide);
    Dc().EndPath();
    Dc().FlattenPath();
    if (AddDevicePath())
        AddElement(true, true);
    Dc().AbortPath();
    Dc().RestoreDC(-1);
}

void wmf_ConversionTarget::ExtTextOutA(const wmf_Record& record) { TextElement(record, false); }
void wmf_ConversionTarget::ExtTextOutW(const wmf_Record& record) { TextElement(record, true); }

bool wmf_ConversionTarget::Finish() {
    std::optional<doc_RectF> bounds;
    struct Collect : rep_GraphicObjectVisitor {
        std::vector<gel_GraphicElement*> elements;
        void VisitGraphicElement(gel_GraphicElement& e) override { elements.push_back(&e); }
    } collect;
    m_graphic->Accept(collect);
    for (gel_GraphicElement* element : collect.elements) {
        doc_RectF box;
        if (!element->GetBounds(box))
            continue;
        if (bounds)
            bounds->Union(box);
        else
            bounds = box;
    }
    // Despite the method's name, these are the colours that fillIndex and penIndex refer to.
    if (!m_colors.empty())
        m_graphic->SetRasterData(m_colors);
    if (!bounds)
        return false;
    // The longer side of the extent becomes 4095 units; a zero extent takes the bounds' shape.
    double w = m_extent[0];
    double h = m_extent[1];
    if (w <= 0 || h <= 0) {
        w = double(bounds->right) - bounds->left;
        h = double(bounds->bottom) - bounds->top;
    }
    // An extent of 200 by 100 gives a box of 4095 by 2047.5; when both sides are 0 the box is 0 by
    // 0.
    float boxW = kBox;
    float boxH = kBox;
    if (h < w)
        boxH = static_cast<float>(kBox * h / w);
    else if (h > 0)
        boxW = static_cast<float>(kBox * w / h);
    else
        boxW = boxH = 0;
    // The bounds of the elements are mapped to the box, not the extent, which only gives its
    // shape; a drawing smaller than its window is enlarged to fill the box.
    gel_geRemapper remap(*bounds, doc_RectF{0, 0, boxW, boxH});
    for (gel_GraphicElement* element : collect.elements)
        element->Accept(remap);
    Put(*m_graphic, "xpos", xtp_Quantity(std::int32_t(0)));
    Put(*m_graphic, "ypos", xtp_Quantity(std::int32_t(0)));
    Put(*m_graphic, "originalwidth", xtp_Quantity(static_cast<std::int32_t>(boxW)));
    Put(*m_graphic, "originalheight", xtp_Quantity(static_cast<std::int32_t>(boxH)));
    Put(*m_graphic, "resolution", xtp_Quantity(std::int16_t(4096)));
    Put(*m_graphic, "graphictype", xtp_Quantity(std::int16_t(1)));
    Put(*m_graphic, "subtype", xtp_Quantity(std::int32_t(7)));
    return true;
}
