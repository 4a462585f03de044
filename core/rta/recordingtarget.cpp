/*
 * Turns drawing calls into lines of text and keeps the state that the getters answer from. Helpers
 * format numbers, points, rectangles, colours and paths, and pointers are replaced by numbered
 * names so that the text does not depend on addresses. Between BeginPath and EndPath the drawing
 * calls also grow two parallel arrays, one of points and one of type bytes. GetPath and
 * GetPathPoints copy these out, FlattenPath rewrites them, and the stroke, fill and clip calls
 * that take no path object empty them.
 */
#include "core/rta/recordingtarget.h"

#include "core/mat/flattener.h"
#include "core/mat/parametric.h"

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace {

// Without a precision argument, to_chars writes the shortest digits that read back to the same
// value, whatever the locale: 0.1f gives "0.1". The buffer is larger than any such result for the
// types used here, so the error code is not looked at.
template <typename T>
std::string Number(T value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The constraint makes this overload win over the plain one for enumerations, which to_chars does
// not take.
template <typename E>
requires std::is_enum_v<E> std::string Number(E value) {
    return Number(static_cast<std::underlying_type_t<E>>(value));
}

std::string Text(const Point2<float>& p) {
    return Number(p.x) + "," + Number(p.y);
}

std::string Text(const doc_RectF& r) {
    return Text(Point2<float>{r.left, r.top}) + " " + Text(Point2<float>{r.right, r.bottom});
}

std::string Text(const doc_RectI& r) {
    return Number(r.left) + "," + Number(r.top) + " " + Number(r.right) + "," + Number(r.bottom);
}

std::string Text(const typ_RGBA& c) {
    return Number(int{c.red}) + "," + Number(int{c.green}) + "," + Number(int{c.blue}) + "," +
           Number(int{c.alpha});
}

std::string Call(const char* name, std::span<const Point2<float>> points) {
    std::string call = name;
    for (const Point2<float>& p : points)
        call += " " + Text(p);
    return call;
}

std::string Call(const char* name, std::span<const Point2<float>> points,
                 std::span<const std::uint8_t> types) {
    std::string call = name;
    // Entries beyond the shorter span are left out of the text, the same cut that the base
    // PolyDraw makes when it replays them.
    const std::size_t count = std::min(points.size(), types.size());
    for (std::size_t i = 0; i < count; ++i)
        call += " " + Number(int{types[i]}) + ":" + Text(points[i]);
    return call;
}

// The data comes through the interface, so a path object of another class is recorded in the same
// way as an rta_RecordedPath.
std::string Call(const char* name, const rta_IPath& path) {
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
    path.GetData(points, types);
    return Call(name, points, types);
}

// Spans and path objects match the overloads above better, which leaves this one the numbers and
// enumerations.
template <typename T>
std::string Call(const char* name, T value) {
    return std::string(name) + " " + Number(value);
}

} // namespace

void rta_RecordedPath::GetData(std::vector<Point2<float>>& points,
                               std::vector<std::uint8_t>& types) const {
    points = m_points;
    types = m_types;
}

// The lengths are not compared; keeping one type byte for each point is up to the caller.
void rta_RecordedPath::SetData(std::span<const Point2<float>> points,
                               std::span<const std::uint8_t> types) {
    m_points.assign(points.begin(), points.end());
    m_types.assign(types.begin(), types.end());
}

// Both vectors are copied, so a later SetData on the clone or on the original does not reach the
// other.
std::unique_ptr<rta_IPath> rta_RecordedPath::Clone() const {
    return std::make_unique<rta_RecordedPath>(*this);
}

// The kind is part of the key, so each kind counts from 1 and an address seen under two kinds has
// two names. Bitmaps A, B, A come out as bitmap1, bitmap2, bitmap1. Null uses up no number.
// ClearCalls does not reset the names, so numbering continues across it.
std::string rta_RecordingTarget::Names::Of(const void* object, const char* kind) {
    if (!object)
        return "null";
    // The 0 is a placeholder that is replaced below when the pair is new; a known pair keeps its
    // number.
    const auto [it, added] = m_ordinals.try_emplace({kind, object}, 0);
    if (added)
        it->second = ++m_counts[kind];
    return kind + Number(it->second);
}

// The raster setters store no value, so a test sees them in the call list alone.
void rta_RecordingTarget::SetRasterBrightness(std::int16_t value) {
    Record(Call("SetRasterBrightness", value));
}
void rta_RecordingTarget::SetRasterContrast(std::int16_t value) {
    Record(Call("SetRasterContrast", value));
}
void rta_RecordingTarget::SetRasterHue(std::int16_t value) {
    Record(Call("SetRasterHue", value));
}
void rta_RecordingTarget::SetRasterSaturation(std::int16_t value) {
    Record(Call("SetRasterSaturation", value));
}
void rta_RecordingTarget::SetRasterStretchIntensity(std::int16_t value) {
    Record(Call("SetRasterStretchIntensity", value));
}
void rta_RecordingTarget::SetRasterGammaCorrect(std::int16_t value) {
    Record(Call("SetRasterGammaCorrect", value));
}
void rta_RecordingTarget::SetRasterLowIntensityDetect(std::int16_t value) {
    Record(Call("SetRasterLowIntensityDetect", value));
}
void rta_RecordingTarget::SetRasterHighIntensityDetect(std::int16_t value) {
    Record(Call("SetRasterHighIntensityDetect", value));
}
void rta_RecordingTarget::SetRasterHistoContrast(std::int16_t value) {
    Record(Call("SetRasterHistoContrast", value));
}
void rta_RecordingTarget::SetRasterSolarize(std::int16_t value) {
    Record(Call("SetRasterSolarize", value));
}
void rta_RecordingTarget::SetRasterPosterize(std::int16_t value) {
    Record(Call("SetRasterPosterize", value));
}
void rta_RecordingTarget::SetRasterMosaic(std::int16_t value) {
    Record(Call("SetRasterMosaic", value));
}
void rta_RecordingTarget::SetRasterUnderlay(std::int16_t value) {
    Record(Call("SetRasterUnderlay", value));
}

// Only the bitmap's name is recorded; no filter runs and the pixels stay as they are.
void rta_RecordingTarget::ApplyRasterEffects(img_Bitmap& bitmap) {
    Record("ApplyRasterEffects " + m_names.Of(&bitmap, "bitmap"));
}

void rta_RecordingTarget::SetCompositingMode(rta_CompositingMode mode) {
    Record(Call("SetCompositingMode", mode));
}

void rta_RecordingTarget::SetSmoothingMode(rta_SmoothingMode mode) {
    Record(Call("SetSmoothingMode", mode));
}

void rta_RecordingTarget::BeginDraw(gfx_DeviceContext* dc) {
    Record("BeginDraw " + m_names.Of(dc, "dc"));
    m_dc = dc;
}

gfx_DeviceContext* rta_RecordingTarget::EndDraw() {
    Record("EndDraw");
    // Clearing the context while returning it makes GetDC answer null after the drawing ends, and
    // a second EndDraw return null too.
    return std::exchange(m_dc, nullptr);
}

void rta_RecordingTarget::Reserved1(std::int32_t value) {
    Record(Call("Reserved1", value));
}

void rta_RecordingTarget::Reserved2(std::int32_t value) {
    Record(Call("Reserved2", value));
}

// No target is kept, so the answer is null even after an earlier SetTarget, in agreement with
// GetTarget and DetachTarget.
rta_RenderTarget* rta_RecordingTarget::SetTarget(rta_RenderTarget* target) {
    Record("SetTarget " + m_names.Of(target, "target"));
    return nullptr;
}

rta_RenderTarget* rta_RecordingTarget::DetachTarget() {
    Record("DetachTarget");
    return nullptr;
}

// The transform is named but not stacked or applied: points are recorded in the caller's
// coordinates, and PopTransform returns null even after a push.
void rta_RecordingTarget::PushTransform(const mat_Transform* transform) {
    Record("PushTransform " + m_names.Of(transform, "transform"));
}

const mat_Transform* rta_RecordingTarget::PopTransform() {
    Record("PopTransform");
    return nullptr;
}

// Points and types are pushed together here, which keeps the arrays equally long; GetPathPoints
// and FlattenPath index both by the same count. Outside BeginPath and EndPath nothing is added.
void rta_RecordingTarget::AddToPath(const Point2<float>& point, std::uint8_t type) {
    if (!m_inPath)
        return;
    m_pathPoints.push_back(point);
    m_pathTypes.push_back(type);
}

void rta_RecordingTarget::AddClosedFigure(std::span<const Point2<float>> points) {
    // AddToPath would ignore the points outside a path, but the close flag below would still be
    // put on the last entry of a finished path, or on an empty array.
    if (!m_inPath || points.empty())
        return;
    AddToPath(points.front(), rta_PtMoveTo);
    for (const Point2<float>& p : points.subspan(1))
        AddToPath(p, rta_PtLineTo);
    // The flag stands for the closing edge, so the first point is not repeated. A single point
    // stays a plain move without the flag.
    if (points.size() > 1)
        m_pathTypes.back() |= rta_PtCloseFigure;
}

// Afterwards GetPath returns null and GetPathPoints returns 0 until the next BeginPath. The
// current point and the clip depth are not touched.
void rta_RecordingTarget::ConsumePath() {
    m_inPath = false;
    m_hasPath = false;
    m_pathPoints.clear();
    m_pathTypes.clear();
}

void rta_RecordingTarget::MoveTo(const Point2<float>& point) {
    Record("MoveTo " + Text(point));
    AddToPath(point, rta_PtMoveTo);
    // The current point follows the call whether or not a path is open.
    m_current = point;
}

void rta_RecordingTarget::LineTo(const Point2<float>& point) {
    Record("LineTo " + Text(point));
    AddToPath(point, rta_PtLineTo);
    m_current = point;
}

void rta_RecordingTarget::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                                   const Point2<float>& end) {
    Record("BezierTo " + Text(control1) + " " + Text(control2) + " " + Text(end));
    // A curve takes three entries of the Bezier type; its start is not stored, being the point
    // before them.
    for (const Point2<float>& p : {control1, control2, end})
        AddToPath(p, rta_PtBezierTo);
    m_current = end;
}

void rta_RecordingTarget::PolylineTo(std::span<const Point2<float>> points) {
    Record(Call("PolylineTo", points));
    for (const Point2<float>& p : points)
        AddToPath(p, rta_PtLineTo);
    if (!points.empty())
        m_current = points.back();
}

void rta_RecordingTarget::PolyBezierTo(std::span<const Point2<float>> points) {
    Record(Call("PolyBezierTo", points));
    // Only whole curves count: of 7 points all are recorded as text, 6 enter the path, and the
    // sixth becomes the current point.
    const std::size_t whole = points.size() / 3 * 3;
    for (const Point2<float>& p : points.first(whole))
        AddToPath(p, rta_PtBezierTo);
    if (whole > 0)
        m_current = points[whole - 1];
}

void rta_RecordingTarget::PolyDraw(std::span<const Point2<float>> points,
                                   std::span<const std::uint8_t> types) {
    Record(Call("PolyDraw", points, types));
    // The base replays through the virtual MoveTo, LineTo and BezierTo, which add their own lines
    // and build the path. Adding the points here as well would double them. A closed figure
    // therefore enters the path as a line back to its start, not as a flag.
    rta_RenderTarget::PolyDraw(points, types);
}

void rta_RecordingTarget::SetPolyFillMode(rta_FillMode mode) {
    Record(Call("SetPolyFillMode", mode));
}

void rta_RecordingTarget::Polygon(std::span<const Point2<float>> points) {
    Record(Call("Polygon", points));
    // Unlike PolylineTo, this leaves the current point where it was.
    AddClosedFigure(points);
}

void rta_RecordingTarget::Rectangle(const doc_RectF& rect) {
    Record("Rectangle " + Text(rect));
    // The rectangle 0,0 10,5 enters the path as a move to 0,0 and lines to 10,0, 10,5 and 0,5, the
    // last one with the close flag.
    const Point2<float> corners[] = {{rect.left, rect.top},
                                     {rect.right, rect.top},
                                     {rect.right, rect.bottom},
                                     {rect.left, rect.bottom}};
    AddClosedFigure(corners);
}

void rta_RecordingTarget::RectangleI(const doc_RectI& rect) {
    Record("RectangleI " + Text(rect));
    // The text keeps the exact integers, while the path holds floats, which round large values:
    // 16777217 becomes 16777216.
    const auto l = static_cast<float>(rect.left);
    const auto t = static_cast<float>(rect.top);
    const auto r = static_cast<float>(rect.right);
    const auto b = static_cast<float>(rect.bottom);
    const Point2<float> corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    AddClosedFigure(corners);
}

void rta_RecordingTarget::BeginPath() {
    Record("BeginPath");
    // Any earlier path, finished or not, is dropped first so that its points do not run into the
    // new one.
    ConsumePath();
    m_inPath = true;
    m_hasPath = true;
}

// Only the adding of points stops; m_hasPath stays set, so the path can still be read, flattened
// or consumed.
void rta_RecordingTarget::EndPath() {
    Record("EndPath");
    m_inPath = false;
}

std::unique_ptr<rta_IPath> rta_RecordingTarget::GetPath() const {
    // An empty path is not the same as none: right after BeginPath the answer is an object without
    // points, not null.
    if (!m_hasPath)
        return nullptr;
    return std::make_unique<rta_RecordedPath>(m_pathPoints, m_pathTypes);
}

// The count is returned in any case, and nothing is written unless both spans can hold it. A
// caller can ask with empty spans first and then pass spans of that size.
std::int32_t rta_RecordingTarget::GetPathPoints(std::span<Point2<float>> points,
                                                std::span<std::uint8_t> types) const {
    const std::size_t count = m_pathPoints.size();
    if (points.size() >= count && types.size() >= count) {
        std::ranges::copy(m_pathPoints, points.begin());
        std::ranges::copy(m_pathTypes, types.begin());
    }
    return static_cast<std::int32_t>(count);
}

// The overloads that take a path object leave the target's own path in place.
void rta_RecordingTarget::StrokePath(const rta_IPath& path) {
    Record(Call("StrokePath", path));
}

void rta_RecordingTarget::FillPath() {
    Record("FillPath");
    ConsumePath();
}

void rta_RecordingTarget::FillPath(const rta_IPath& path) {
    Record(Call("FillPath", path));
}

void rta_RecordingTarget::StrokeAndFillPath(const rta_IPath& path) {
    Record(Call("StrokeAndFillPath", path));
}

// Each Bezier becomes the lines of the default flattener; a closing Bezier's last line closes.
void rta_RecordingTarget::FlattenPath() {
    Record("FlattenPath");
    const mat_BezierFlattener flattener;
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
    Point2<float> current;
    for (std::size_t i = 0; i < m_pathPoints.size();) {
        const std::uint8_t type = m_pathTypes[i];
        // Single entries are copied with their flags, as are Bezier entries with fewer than three
        // left, since those do not make a curve.
        if ((type & ~rta_PtCloseFigure) != rta_PtBezierTo || m_pathPoints.size() - i < 3) {
            points.push_back(m_pathPoints[i]);
            types.push_back(type);
            current = m_pathPoints[i];
            ++i;
            continue;
        }
        const mat_BezierFunction curve(current, m_pathPoints[i], m_pathPoints[i + 1],
                                       m_pathPoints[i + 2]);
        const std::size_t first = points.size();
        flattener.Flatten(points, curve);
        // The flattener appended points only; this gives each new one a line type and leaves the
        // earlier types alone. If 4 points grew to 9, five line types are added.
        types.resize(points.size(), rta_PtLineTo);
        if ((m_pathTypes[i + 2] & rta_PtCloseFigure) && points.size() > first)
            types.back() |= rta_PtCloseFigure;
        // The next curve starts at the exact end point of this one.
        current = m_pathPoints[i + 2];
        i += 3;
    }
    // The loop reads the old arrays throughout, so they are replaced only once it is done.
    m_pathPoints = std::move(points);
    m_pathTypes = std::move(types);
}

// The stored path keeps its points; no outline is computed.
void rta_RecordingTarget::WidenPath() {
    Record("WidenPath");
}

void rta_RecordingTarget::CloseFigure() {
    Record("CloseFigure");
    // A figure that is only a move has nothing to close. After a Bezier the flag lands on its
    // third entry, where FlattenPath looks for it. Repeating the call changes nothing but the call
    // list.
    if (m_inPath && !m_pathTypes.empty() && m_pathTypes.back() != rta_PtMoveTo)
        m_pathTypes.back() |= rta_PtCloseFigure;
}

void rta_RecordingTarget::StrokePath() {
    Record("StrokePath");
    ConsumePath();
}

void rta_RecordingTarget::StrokeAndFillPath() {
    Record("StrokeAndFillPath");
    ConsumePath();
}

bool rta_RecordingTarget::IsPointVisible(const Point2<float>& point) const {
    Record("IsPointVisible " + Text(point));
    // The answer does not depend on the point or on recorded clips; the same holds for the other
    // visibility queries.
    return m_visible;
}

bool rta_RecordingTarget::IsRectVisible(const doc_RectF& rect) const {
    Record("IsRectVisible " + Text(rect));
    return m_visible;
}

bool rta_RecordingTarget::IsRectVisibleI(const doc_RectI& rect) const {
    Record("IsRectVisibleI " + Text(rect));
    return m_visible;
}

bool rta_RecordingTarget::IsPolygonVisible(std::span<const Point2<float>> points) const {
    Record(Call("IsPolygonVisible", points));
    return m_visible;
}

void rta_RecordingTarget::DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew,
                                                double& scaleX, double& scaleY,
                                                Point2<float>& centre) {
    // The references are only read, so the caller's values come back unchanged.
    Record("DrawBitmapTransformed " + m_names.Of(&bitmap, "bitmap") + " " + Number(rotation) + " " +
           Number(skew) + " " + Number(scaleX) + " " + Number(scaleY) + " " + Text(centre));
}

void rta_RecordingTarget::DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) {
    Record("DrawBitmapInRect " + m_names.Of(&bitmap, "bitmap") + " " + Text(rect));
}

void rta_RecordingTarget::DrawBitmap(img_Bitmap& bitmap) {
    Record("DrawBitmap " + m_names.Of(&bitmap, "bitmap"));
}

void rta_RecordingTarget::SetColorMode(rta_ColorMode mode) {
    Record(Call("SetColorMode", mode));
    m_colorMode = mode;
}

void rta_RecordingTarget::SetPenColor(const typ_RGBA& color) {
    Record("SetPenColor " + Text(color));
}

void rta_RecordingTarget::SetFillColor(const typ_RGBA& color) {
    Record("SetFillColor " + Text(color));
}

void rta_RecordingTarget::SetPenWidth(float width) {
    Record(Call("SetPenWidth", width));
}

void rta_RecordingTarget::SetPenStyle(rta_PenStyle style) {
    Record(Call("SetPenStyle", style));
}

void rta_RecordingTarget::SetPenColorIndex(std::int32_t index) {
    Record(Call("SetPenColorIndex", index));
    // The base resolves the index with the colour table and mode set here and then calls
    // SetPenColor, so one call leaves two lines, the index first and the colour second.
    rta_RenderTarget::SetPenColorIndex(index);
}

void rta_RecordingTarget::SetFillColorIndex(std::int32_t index) {
    Record(Call("SetFillColorIndex", index));
    rta_RenderTarget::SetFillColorIndex(index);
}

void rta_RecordingTarget::SetColorTable(const std::vector<typ_RGBA>* table) {
    Record("SetColorTable " + m_names.Of(table, "table"));
    // Only the pointer is kept, so the table must outlive its use here, and later changes to its
    // entries affect the index lookups.
    m_colorTable = table;
}

rta_Rop2 rta_RecordingTarget::SetROP2(rta_Rop2 rop) {
    Record(Call("SetROP2", rop));
    // None is recorded but does not replace the stored operation. Other values return the one they
    // replace, which is CopyPen on the first such call.
    if (rop == rta_Rop2::None)
        return rta_Rop2::None;
    return std::exchange(m_rop, rop);
}

void rta_RecordingTarget::SetLineByLine(bool lineByLine) {
    // to_chars accepts no bool, so the flag is recorded as 0 or 1.
    Record(Call("SetLineByLine", int{lineByLine}));
    m_lineByLine = lineByLine;
}

void rta_RecordingTarget::ClipToCurrentPath(rta_ClipMode mode) {
    Record(Call("ClipToCurrentPath", mode));
    ConsumePath();
}

void rta_RecordingTarget::ClipToPath(const rta_IPath& path, rta_ClipMode mode) {
    Record("ClipToPath " + Number(mode) + Call("", path));
}

void rta_RecordingTarget::PushClip() {
    Record("PushClip");
    ++m_clipDepth;
}

void rta_RecordingTarget::PopClip() {
    Record("PopClip");
    // A PopClip without a matching push is recorded, but the depth stays at 0.
    if (m_clipDepth > 0)
        --m_clipDepth;
}
