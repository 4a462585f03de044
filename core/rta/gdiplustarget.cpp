/*
 * Draws figures and bitmaps at float precision on a device context the caller attaches. A figure
 * call extends the path in m_path while one is open; otherwise it builds a temporary path and
 * hands it to Draw or Fill at once. BeginPath must come before the figures to be collected, and
 * the stroke, fill and clip calls that take no path object use the collected path up. m_current
 * links the segments, since the end of one is passed in as the start of the next. Pen, brush, open
 * path and clip stack belong to the target and outlive EndDraw, while smoothing and compositing
 * are set on the float context and go with it.
 */
#include "core/rta/gdiplustarget.h"

#include "core/img/bitmap.h"
#include "core/rta/devicedraw.h"
#include "core/xtp/polygon.h"

#include <algorithm>

namespace {

constexpr double kFlatness = 0.25;
constexpr gfx_Argb kOpaqueBlack = 0xFF000000;

// Alpha goes into the top byte, then red, green and blue: alpha 255, red 255, green 128, blue 0
// gives 0xFFFF8000. The channels are widened before the shift because a plain byte would be
// promoted to int, where an alpha of 128 or more reaches the sign bit.
gfx_Argb ToArgb(const typ_RGBA& c) {
    return gfx_Argb{c.alpha} << 24 | gfx_Argb{c.red} << 16 | gfx_Argb{c.green} << 8 | c.blue;
}

gfx_PointF ToF(const Point2<float>& p) {
    return {p.x, p.y};
}

std::vector<gfx_PointF> ToF(std::span<const Point2<float>> points) {
    std::vector<gfx_PointF> out;
    out.reserve(points.size());
    for (const auto& p : points)
        out.push_back(ToF(p));
    return out;
}

// Edges become position and size: left 10 and right 30 give x 10 and width 20.
gfx_RectF ToF(const doc_RectF& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The sides are subtracted in double because the difference of two 32-bit edges may not fit in 32
// bits: from -2000000000 to 2000000000 the width is 4000000000.
gfx_RectF ToF(const doc_RectI& r) {
    return {float(r.left), float(r.top), float(double(r.right) - r.left),
            float(double(r.bottom) - r.top)};
}

// Point-type bytes: the interface's codes and the drawing layer's are converted by meaning, so
// that neither side depends on the other's numbers. Unknown kinds become 0, which the float path
// passes over.
std::uint8_t ToLayerType(std::uint8_t type) {
    // The close bit can be combined with a line or curve code, so it is taken off before the
    // switch and put back in the other layer's value. A move never carries it on.
    const std::uint8_t close = type & rta_PtCloseFigure ? gfx_kPtCloseFigure : 0;
    switch (type & ~rta_PtCloseFigure) {
    case rta_PtMoveTo:
        return gfx_kPtMoveTo;
    case rta_PtLineTo:
        return gfx_kPtLineTo | close;
    case rta_PtBezierTo:
        return gfx_kPtBezierTo | close;
    default:
        return 0;
    }
}

std::uint8_t ToInterfaceType(std::uint8_t type) {
    const std::uint8_t close = type & gfx_kPtCloseFigure ? rta_PtCloseFigure : 0;
    switch (type & ~gfx_kPtCloseFigure) {
    case gfx_kPtMoveTo:
        return rta_PtMoveTo;
    case gfx_kPtBezierTo:
        return rta_PtBezierTo | close;
    // Any code other than a move or a curve is reported as a line, whereas ToLayerType turns
    // unknown codes into 0.
    default:
        return rta_PtLineTo | close;
    }
}

gfx_PathF FromData(std::span<const Point2<float>> points, std::span<const std::uint8_t> types,
                   gfx_FillMode mode) {
    // Sized beforehand because std::transform writes over existing elements and does not append.
    std::vector<std::uint8_t> layerTypes(types.size());
    std::transform(types.begin(), types.end(), layerTypes.begin(), ToLayerType);
    return gfx_PathF::FromData(ToF(points), layerTypes, mode);
}

// The float path of a path object; objects of other targets are read through their data.
gfx_PathF FloatPathOf(const rta_IPath& path) {
    // Reading an own path directly keeps its fill mode, which GetData does not hand out. A path
    // read through its data is filled in Alternate mode.
    if (const auto* own = dynamic_cast<const rta_PathGdiPlus*>(&path))
        return own->GetFloatPath();
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
    path.GetData(points, types);
    return FromData(points, types, gfx_FillMode::Alternate);
}

} // namespace

// ---- path object ----

void rta_PathGdiPlus::GetData(std::vector<Point2<float>>& points,
                              std::vector<std::uint8_t>& types) const {
    // The caller's vectors are replaced, not appended to.
    points.clear();
    types.clear();
    for (const auto& p : m_path.GetPoints())
        points.push_back({p.x, p.y});
    for (const auto type : m_path.GetTypes())
        types.push_back(ToInterfaceType(type));
}

void rta_PathGdiPlus::SetData(std::span<const Point2<float>> points,
                              std::span<const std::uint8_t> types) {
    m_path = FromData(points, types, gfx_FillMode::Alternate);
}

// Copies the whole object, so the clone keeps the fill mode. A round trip through GetData and
// SetData would reset it to Alternate.
std::unique_ptr<rta_IPath> rta_PathGdiPlus::Clone() const {
    return std::make_unique<rta_PathGdiPlus>(*this);
}

// ---- session ----

rta_GdiplusSession& rta_GdiplusSession::Instance() {
    // Constructed on the first call; the language makes that initialisation happen once even when
    // several threads arrive together.
    static rta_GdiplusSession session;
    return session;
}

// ---- target ----

rta_rtGdiPlus::rta_rtGdiPlus(gfx_DeviceContext* dc) {
    // During construction the virtual call reaches this class's BeginDraw, not an override in a
    // derived class. The same holds for EndDraw in the destructor.
    BeginDraw(dc);
}

rta_rtGdiPlus::~rta_rtGdiPlus() {
    EndDraw();
}

// The qualified name is needed here and in the setters below: without it the call would reach this
// override again and recurse without end.
void rta_rtGdiPlus::SetRasterBrightness(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterBrightness(value);
}
void rta_rtGdiPlus::SetRasterContrast(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterContrast(value);
}
void rta_rtGdiPlus::SetRasterHue(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHue(value);
}
void rta_rtGdiPlus::SetRasterSaturation(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterSaturation(value);
}
void rta_rtGdiPlus::SetRasterStretchIntensity(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterStretchIntensity(value);
}
void rta_rtGdiPlus::SetRasterGammaCorrect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterGammaCorrect(value);
}
void rta_rtGdiPlus::SetRasterLowIntensityDetect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterLowIntensityDetect(value);
}
void rta_rtGdiPlus::SetRasterHighIntensityDetect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHighIntensityDetect(value);
}
void rta_rtGdiPlus::SetRasterHistoContrast(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHistoContrast(value);
}
void rta_rtGdiPlus::SetRasterSolarize(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterSolarize(value);
}
void rta_rtGdiPlus::SetRasterPosterize(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterPosterize(value);
}
void rta_rtGdiPlus::SetRasterMosaic(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterMosaic(value);
}
void rta_rtGdiPlus::SetRasterUnderlay(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterUnderlay(value);
}
void rta_rtGdiPlus::ApplyRasterEffects(img_Bitmap& bitmap) {
    rta_IRasterEffectsImpl::ApplyRasterEffects(bitmap);
}

void rta_rtGdiPlus::SetCompositingMode(rta_CompositingMode mode) {
    // The mode is kept by the float context alone, so a call without one is lost and is not made
    // up for by a later BeginDraw. Every mode but SourceCopy blends.
    if (m_graphics)
        m_graphics->SetCompositing(mode == rta_CompositingMode::SourceCopy
                                       ? gfx_Compositing::SourceCopy
                                       : gfx_Compositing::SourceOver);
}

void rta_rtGdiPlus::SetSmoothingMode(rta_SmoothingMode mode) {
    if (m_graphics)
        m_graphics->SetSmoothing(mode == rta_SmoothingMode::None ? gfx_Smoothing::None
                                                                 : gfx_Smoothing::AntiAlias);
}

void rta_rtGdiPlus::BeginDraw(gfx_DeviceContext* dc) {
    m_graphics = dc ? gfx_FloatContext::Create(*dc) : nullptr;
    // Kept even when no float context could be made, because bitmaps are painted through dc
    // itself.
    m_dc = dc;
    // Has to follow the creation of the context, since SetSmoothingMode does nothing without one.
    SetSmoothingMode(rta_SmoothingMode::AntiAlias);
}

gfx_DeviceContext* rta_rtGdiPlus::EndDraw() {
    // Decided before the reset below, because m_graphics tells whether drawing was under way. A
    // second call finds none and returns null, so the destructor has nothing left to do after an
    // explicit EndDraw.
    gfx_DeviceContext* dc = m_graphics ? m_dc : nullptr;
    if (m_graphics)
        m_graphics->Flush();
    m_graphics.reset();
    m_dc = nullptr;
    return dc;
}

// ---- figures ----

void rta_rtGdiPlus::MoveTo(const Point2<float>& point) {
    // Closing the figure keeps the next segment from joining it. The move itself adds nothing to
    // the path; it shows only in the start point that the next segment takes from m_current.
    if (m_path)
        m_path->CloseFigure();
    m_current = point;
}

void rta_rtGdiPlus::LineTo(const Point2<float>& point) {
    if (m_path) {
        m_path->AddLine(ToF(m_current), ToF(point));
    } else {
        // Outside a path each segment is a path of its own, so consecutive LineTo calls have ends
        // where they meet, not a line join.
        gfx_PathF line;
        line.AddLine(ToF(m_current), ToF(point));
        Draw(line);
    }
    m_current = point;
}

void rta_rtGdiPlus::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                             const Point2<float>& end) {
    if (m_path) {
        m_path->AddBezier(ToF(m_current), ToF(control1), ToF(control2), ToF(end));
    } else {
        gfx_PathF curve;
        curve.AddBezier(ToF(m_current), ToF(control1), ToF(control2), ToF(end));
        Draw(curve);
    }
    m_current = end;
}

std::span<const gfx_PointF> rta_rtGdiPlus::Converted(std::span<const Point2<float>> points) {
    // The returned span views this member, so it must be used before the next call. Clearing keeps
    // the capacity for later calls.
    m_converted.clear();
    for (const auto& p : points)
        m_converted.push_back(ToF(p));
    return m_converted;
}

// The line to the first point, then the polyline through all points.
void rta_rtGdiPlus::PolylineTo(std::span<const Point2<float>> points) {
    if (points.empty())
        return;
    // Also moves m_current to the first point. From (0,0) with points (10,0) and (10,10), this
    // draws to (10,0), and the polyline then runs from (10,0) to (10,10). A single point needs no
    // polyline.
    LineTo(points[0]);
    if (points.size() >= 2) {
        const std::span<const gfx_PointF> line = Converted(points);
        if (m_path) {
            m_path->AddLines(line);
        } else {
            gfx_PathF polyline;
            polyline.AddLines(line);
            Draw(polyline);
        }
    }
    m_current = points.back();
}

// The first curve from the current point, then the chain of the remaining curves from its end;
// the end of the last whole curve becomes current.
void rta_rtGdiPlus::PolyBezierTo(std::span<const Point2<float>> points) {
    if (points.size() < 3)
        return;
    BezierTo(points[0], points[1], points[2]);
    // Leftover points are ignored. With 8 points the first curve takes 3, (8 - 3) / 3 = 1 curve
    // follows, and the last 2 points are dropped.
    const std::size_t curves = (points.size() - 3) / 3;
    if (curves == 0)
        return;
    // A chain needs its start point plus three points per curve, so it begins at points[2], the
    // end of the first curve. With 8 points it holds points 2 to 5, and point 5 becomes current.
    const std::span<const gfx_PointF> chain = Converted(points.subspan(2, 1 + curves * 3));
    if (m_path) {
        m_path->AddBeziers(chain);
    } else {
        gfx_PathF beziers;
        beziers.AddBeziers(chain);
        Draw(beziers);
    }
    m_current = points[2 + curves * 3];
}

void rta_rtGdiPlus::Polygon(std::span<const Point2<float>> points) {
    if (points.empty())
        return;
    // In an open path the polygon follows the fill mode that path was begun with; the current mode
    // counts only for the direct drawing below. m_current stays as it was in both cases.
    if (m_path) {
        m_path->AddPolygon(ToF(points));
        return;
    }
    gfx_PathF polygon(m_fillMode == rta_FillMode::Alternate ? gfx_FillMode::Alternate
                                                            : gfx_FillMode::Winding);
    polygon.AddPolygon(ToF(points));
    Fill(polygon);
    Draw(polygon);
}

void rta_rtGdiPlus::Rectangle(const doc_RectF& rect) {
    AddOrDrawRectangle(ToF(rect));
}

void rta_rtGdiPlus::RectangleI(const doc_RectI& rect) {
    AddOrDrawRectangle(ToF(rect));
}

// Outline first, then fill.
void rta_rtGdiPlus::AddOrDrawRectangle(const gfx_RectF& rect) {
    if (m_path) {
        m_path->AddRectangle(rect);
        return;
    }
    // Because the fill comes second, an opaque brush covers the part of the outline that lies
    // inside the box. Polygon works the other way round and keeps its whole outline.
    gfx_PathF box;
    box.AddRectangle(rect);
    Draw(box);
    Fill(box);
}

// ---- the open path ----

void rta_rtGdiPlus::BeginPath() {
    // A path still open is dropped undrawn and its storage moves to m_spentPath. Clear must come
    // after that, or the old figures would turn up in the new path. Clear also fixes the fill
    // mode, so a later SetPolyFillMode does not reach this path.
    DiscardPath();
    m_spentPath.Clear(m_fillMode == rta_FillMode::Alternate ? gfx_FillMode::Alternate
                                                            : gfx_FillMode::Winding);
    m_path.emplace(std::move(m_spentPath));
}

void rta_rtGdiPlus::DiscardPath() {
    if (!m_path)
        return;
    m_spentPath = std::move(*m_path);
    // Moving the value out leaves the optional engaged; only the reset makes the other methods see
    // that no path is open.
    m_path.reset();
}

void rta_rtGdiPlus::EndPath() {
    CloseFigure();
}

void rta_rtGdiPlus::CloseFigure() {
    if (m_path)
        m_path->CloseFigure();
}

std::unique_ptr<rta_IPath> rta_rtGdiPlus::GetPath() const {
    if (!m_path)
        return nullptr;
    return std::make_unique<rta_PathGdiPlus>(*m_path);
}

std::int32_t rta_rtGdiPlus::GetPathPoints(std::span<Point2<float>> points,
                                          std::span<std::uint8_t> types) const {
    if (!m_path)
        return 0;
    const auto& pathPoints = m_path->GetPoints();
    const auto& pathTypes = m_path->GetTypes();
    const std::size_t count = pathPoints.size();
    // Either both spans are filled or neither is. A caller can pass empty spans to learn the count
    // and call again: a path of 5 points with room for 4 returns 5 and writes nothing.
    if (points.size() >= count && types.size() >= count) {
        for (std::size_t i = 0; i < count; ++i) {
            points[i] = {pathPoints[i].x, pathPoints[i].y};
            types[i] = ToInterfaceType(pathTypes[i]);
        }
    }
    return static_cast<std::int32_t>(count);
}

void rta_rtGdiPlus::StrokePath() {
    if (!m_path)
        return;
    // The path is used up even when Draw skips it for want of a pen or a context.
    Draw(*m_path);
    DiscardPath();
}

void rta_rtGdiPlus::FillPath() {
    if (!m_path)
        return;
    Fill(*m_path);
    DiscardPath();
}

void rta_rtGdiPlus::StrokeAndFillPath() {
    if (!m_path)
        return;
    if (m_graphics && m_brush && m_pen)
        m_graphics->FillAndDrawPath(*m_brush, *m_pen, *m_path);
    else {
        // Here the context, the brush or the pen is missing, so at most one of these two calls
        // paints.
        Fill(*m_path);
        Draw(*m_path);
    }
    DiscardPath();
}

void rta_rtGdiPlus::StrokePath(const rta_IPath& path) {
    Draw(FloatPathOf(path));
}

void rta_rtGdiPlus::FillPath(const rta_IPath& path) {
    Fill(FloatPathOf(path));
}

void rta_rtGdiPlus::StrokeAndFillPath(const rta_IPath& path) {
    // Converted once for both calls. The caller's object and any path open in this target stay
    // untouched.
    const gfx_PathF floatPath = FloatPathOf(path);
    Draw(floatPath);
    Fill(floatPath);
}

void rta_rtGdiPlus::FlattenPath() {
    if (m_path)
        m_path->Flatten(kFlatness);
}

void rta_rtGdiPlus::WidenPath() {
    // Without a pen there is no width to widen by, and the path stays as it is. No float context
    // is needed.
    if (m_path && m_pen)
        m_path->Widen(m_pen->width, kFlatness);
}

// ---- visibility ----

bool rta_rtGdiPlus::IsPointVisible(const Point2<float>& point) const {
    return m_graphics && m_graphics->IsVisible(ToF(point));
}

bool rta_rtGdiPlus::IsRectVisible(const doc_RectF& rect) const {
    return !m_graphics || m_graphics->IsVisible(ToF(rect));
}

bool rta_rtGdiPlus::IsRectVisibleI(const doc_RectI& rect) const {
    return !m_graphics || m_graphics->IsVisible(ToF(rect));
}

bool rta_rtGdiPlus::IsPolygonVisible(std::span<const Point2<float>> points) const {
    // The test uses the polygon's bounds, so a polygon whose bounds reach into the clip counts as
    // visible even when its area does not. Without bounds it is invisible.
    const std::optional<doc_RectF> bounds = xtp_PolygonRgn(points).GetBounds();
    return bounds && IsRectVisible(*bounds);
}

// ---- bitmaps ----

void rta_rtGdiPlus::DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& /*skew*/,
                                          double& scaleX, double& scaleY, Point2<float>& centre) {
    // The scales, rotation and centre are only read, although they arrive as references. The
    // bitmap is changed in place.
    rta_DrawBitmapTransformed(m_dc, bitmap, m_colorMode, *this, rotation, scaleX, scaleY, centre);
}

void rta_rtGdiPlus::DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) {
    rta_DrawBitmapInRect(m_dc, bitmap, rect);
}

void rta_rtGdiPlus::DrawBitmap(img_Bitmap& bitmap) {
    const imk_Size size = bitmap.GetSize();
    DrawBitmapInRect(bitmap, {0, 0, size.width, size.height});
}

// ---- colours and pen ----

void rta_rtGdiPlus::SetPenColor(const typ_RGBA& color) {
    // The colour mode is applied when the colour is set, so changing the mode later leaves the
    // present pen and brush colours alone.
    const gfx_Argb argb = m_colorMode == rta_ColorMode::Outline ? kOpaqueBlack : ToArgb(color);
    if (m_pen)
        m_pen->color = argb;
    else
        m_pen = gfx_PenF{argb, 1.0f, gfx_PenStyle::Solid, gfx_LineJoin::Round};
}

void rta_rtGdiPlus::SetFillColor(const typ_RGBA& color) {
    // Outline stores a transparent brush, not none, so StrokeAndFillPath can still take the
    // combined call.
    m_brush = m_colorMode == rta_ColorMode::Outline ? 0 : ToArgb(color);
}

void rta_rtGdiPlus::SetPenWidth(float width) {
    // Written so that a NaN fails the comparison and also gives 1.
    const float w = width > 1 ? width : 1.0f;
    if (m_pen)
        m_pen->width = w;
    else
        m_pen = gfx_PenF{0, w, gfx_PenStyle::Solid, gfx_LineJoin::Miter};
}

void rta_rtGdiPlus::SetPenStyle(rta_PenStyle style) {
    if (!m_pen)
        m_pen = gfx_PenF{0, 1.0f, gfx_PenStyle::Solid, gfx_LineJoin::Miter};
    m_pen->style = rta_DevicePenStyle(style);
}

typ_RGBA& rta_rtGdiPlus::GetTableColor(typ_RGBA& out, std::int32_t index) const {
    out = rta_LookupTableColor(m_colorTable, m_colorMode, index, rta_GreyMiss::SourceColor);
    return out;
}

// ---- clip ----

void rta_rtGdiPlus::ClipToCurrentPath(rta_ClipMode mode) {
    if (!m_path)
        return;
    const std::optional<gfx_CombineMode> combine = rta_DeviceCombineMode(mode);
    if (m_graphics && combine)
        m_graphics->SetClipPath(*m_path, *combine);
    // The path is used up even when the mode is unknown or there is no context; the clip then
    // stays unchanged.
    DiscardPath();
}

void rta_rtGdiPlus::ClipToPath(const rta_IPath& path, rta_ClipMode mode) {
    const std::optional<gfx_CombineMode> combine = rta_DeviceCombineMode(mode);
    if (m_graphics && combine)
        m_graphics->SetClipPath(FloatPathOf(path), *combine);
}

void rta_rtGdiPlus::PushClip() {
    // An entry is pushed even without a context, so that pushes and pops stay paired.
    m_clipStack.push_back(m_graphics ? m_graphics->GetClip() : std::nullopt);
}

void rta_rtGdiPlus::PopClip() {
    if (m_clipStack.empty())
        return;
    const std::optional<gfx_Region> clip = std::move(m_clipStack.back());
    m_clipStack.pop_back();
    // Copy replaces the present clip, where combining could only build on it. The entry is already
    // off the stack, even if there is no context to restore it to.
    if (m_graphics)
        m_graphics->SetClipRegion(clip, gfx_CombineMode::Copy);
}

// ---- helpers ----

void rta_rtGdiPlus::Draw(const gfx_PathF& path) {
    // A missing context or pen is checked here, so the figure methods can call this without
    // conditions. Fill does the same for the brush.
    if (m_graphics && m_pen)
        m_graphics->DrawPath(*m_pen, path);
}

void rta_rtGdiPlus::Fill(const gfx_PathF& path) {
    if (m_graphics && m_brush)
        m_graphics->FillPath(*m_brush, path);
}
