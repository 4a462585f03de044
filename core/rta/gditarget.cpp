/*
 * Draws through an attached device context in whole-number coordinates, converting each float
 * point on the way. BeginDraw lets m_saver note the device's own pen and brush, and EndDraw
 * selects them again; in between, pen and brush changes go through the saver, which skips those
 * that change nothing. The open path is held by the device, so path calls are passed on, and a
 * path object is first replayed into the device by BuildDevicePath before it is painted or used as
 * a clip. m_current mirrors the device's position so that segments of no length can be left out.
 * Without a device the drawing calls do nothing.
 */
#include "core/rta/gditarget.h"

#include "core/img/bitmap.h"
#include "core/rta/devicedraw.h"
#include "core/xtp/polygon.h"
#include "platform/gfx/devicecontext.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr std::size_t kReservedPoints = 1024;
constexpr gfx_Color kBlack{0, 0, 0};
constexpr gfx_Color kWhite{255, 255, 255};

// Every float coordinate in this code passes through this conversion, so equal values land on the
// same pixel whichever method receives them.
std::int32_t Trunc(double value) {
    return mat_ToCoordinate<std::int32_t>(value);
}

gfx_Point Trunc(const Point2<float>& p) {
    return {Trunc(p.x), Trunc(p.y)};
}

// Alpha is dropped here. The colour setters look at it first and hide the pen or brush when it is
// 0; any other alpha paints opaquely.
gfx_Color DeviceColor(const typ_RGBA& c) {
    return {c.red, c.green, c.blue};
}

bool IsDashed(gfx_PenStyle style) {
    return style == gfx_PenStyle::Dash || style == gfx_PenStyle::Dot ||
           style == gfx_PenStyle::DashDot || style == gfx_PenStyle::DashDotDot;
}

// Device codes of the raster operations by index; index 0 has none.
constexpr std::pair<rta_Rop2, gfx_Rop2> kRop2Codes[] = {
    {rta_Rop2::White, gfx_Rop2::White},     {rta_Rop2::Black, gfx_Rop2::Black},
    {rta_Rop2::CopyPen, gfx_Rop2::CopyPen}, {rta_Rop2::Nop, gfx_Rop2::Nop},
    {rta_Rop2::Not, gfx_Rop2::Not},         {rta_Rop2::XorPen, gfx_Rop2::XorPen},
};

// The device may be set to an operation that has no entry in the table; that is reported as None.
rta_Rop2 IndexOf(gfx_Rop2 code) {
    for (const auto& [index, device] : kRop2Codes)
        if (device == code)
            return index;
    return rta_Rop2::None;
}

// The largest value stays as it is, because adding 1 would overflow a signed integer. An edge of 9
// becomes 10.
std::int32_t ExtendByOne(std::int32_t edge) {
    return edge == std::numeric_limits<std::int32_t>::max() ? edge : edge + 1;
}

} // namespace

std::optional<rta_PathData> rta_ReadDevicePath(const gfx_DeviceContext& dc, rta_PathSpace space) {
    const std::optional<gfx_Path> path = dc.GetPath();
    if (!path)
        return std::nullopt;
    rta_PathData data;
    data.points.reserve(path->points.size());
    for (const gfx_Point& p : path->points) {
        // The points are treated as logical, so only a request for device space converts them.
        const gfx_Point q = space == rta_PathSpace::Device ? dc.LPtoDP(p) : p;
        data.points.push_back({static_cast<float>(q.x), static_cast<float>(q.y)});
    }
    // The device's point-type bytes are the interface's.
    data.types = path->types;
    return data;
}

// ---- path object ----

void rta_PathGdi::GetData(std::vector<Point2<float>>& points,
                          std::vector<std::uint8_t>& types) const {
    points = m_data.points;
    types = m_data.types;
}

void rta_PathGdi::SetData(std::span<const Point2<float>> points,
                          std::span<const std::uint8_t> types) {
    m_data.points.assign(points.begin(), points.end());
    m_data.types.assign(types.begin(), types.end());
}

std::unique_ptr<rta_IPath> rta_PathGdi::Clone() const {
    return std::make_unique<rta_PathGdi>(*this);
}

// ---- pen and brush state ----

void rta_GdiStateSaver::Attach(gfx_DeviceContext* dc) {
    // A null device leaves an earlier attachment and its saved pen and brush in place.
    if (!dc)
        return;
    m_dc = dc;
    m_ownPen = dc->GetPen();
    m_ownBrush = dc->GetBrush();
    m_lastPen = m_ownPen;
    // A cosmetic device pen (width 0) is one pixel wide; here width 0 would mean a hidden pen.
    m_lastPen.width = std::max(m_lastPen.width, 1);
    m_lastBrush = m_ownBrush;
}

gfx_DeviceContext* rta_GdiStateSaver::Detach() {
    if (!m_dc)
        return nullptr;
    // Selects the device's own pen and brush again. The exchange then clears m_dc, so a second
    // Detach returns null and selects nothing.
    m_dc->SelectPen(m_ownPen);
    m_dc->SelectBrush(m_ownBrush);
    return std::exchange(m_dc, nullptr);
}

void rta_GdiStateSaver::SetPen(gfx_PenStyle style, std::int32_t width, gfx_Color color) {
    const gfx_Pen logical{style, width, color};
    if (!m_dc || logical == m_lastPen)
        return;
    // What was asked for is remembered, not what gets selected. A Dash pen of width 3 is selected
    // with width 0, but the 3 is kept, and a change back to Solid draws 3 wide again.
    m_lastPen = logical;
    gfx_Pen selected = logical;
    // Must come before the next test: width 0 turns the pen into a Null pen, which is then
    // selected with width 1.
    if (width == 0)
        selected.style = gfx_PenStyle::Null;
    if (selected.style == gfx_PenStyle::Null)
        selected.width = 1;
    else if (IsDashed(selected.style))
        selected.width = 0; // dashes are always one device pixel wide
    m_dc->SelectPen(selected);
}

void rta_GdiStateSaver::SetBrush(const gfx_Brush& brush) {
    // The hatch is not compared. SetFillColor passes on the hatch of the last brush, so it is
    // never the only difference there.
    if (!m_dc || (brush.style == m_lastBrush.style && brush.color == m_lastBrush.color))
        return;
    m_lastBrush = brush;
    m_dc->SelectBrush(brush);
}

// ---- attachment ----

rta_rtGDI::rta_rtGDI(gfx_DeviceContext* dc) {
    // Lists of up to this many points are then converted without allocating.
    m_points.reserve(kReservedPoints);
    BeginDraw(dc);
}

rta_rtGDI::~rta_rtGDI() {
    // Gives the device its own pen and brush back even when the caller never called EndDraw.
    EndDraw();
}

// The base is named explicitly in this and the following setters; a plain call would come back to
// this override and never end.
void rta_rtGDI::SetRasterBrightness(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterBrightness(value);
}
void rta_rtGDI::SetRasterContrast(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterContrast(value);
}
void rta_rtGDI::SetRasterHue(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHue(value);
}
void rta_rtGDI::SetRasterSaturation(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterSaturation(value);
}
void rta_rtGDI::SetRasterStretchIntensity(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterStretchIntensity(value);
}
void rta_rtGDI::SetRasterGammaCorrect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterGammaCorrect(value);
}
void rta_rtGDI::SetRasterLowIntensityDetect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterLowIntensityDetect(value);
}
void rta_rtGDI::SetRasterHighIntensityDetect(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHighIntensityDetect(value);
}
void rta_rtGDI::SetRasterHistoContrast(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterHistoContrast(value);
}
void rta_rtGDI::SetRasterSolarize(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterSolarize(value);
}
void rta_rtGDI::SetRasterPosterize(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterPosterize(value);
}
void rta_rtGDI::SetRasterMosaic(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterMosaic(value);
}
void rta_rtGDI::SetRasterUnderlay(std::int16_t value) {
    rta_IRasterEffectsImpl::SetRasterUnderlay(value);
}
void rta_rtGDI::ApplyRasterEffects(img_Bitmap& bitmap) {
    rta_IRasterEffectsImpl::ApplyRasterEffects(bitmap);
}

void rta_rtGDI::BeginDraw(gfx_DeviceContext* dc) {
    // The old device must get its pen and brush back before Attach overwrites the saved ones.
    if (m_dc)
        EndDraw();
    if (dc) {
        m_saver.Attach(dc);
        // LineTo and PolylineTo compare with this position, so it has to match the device from the
        // start.
        m_current = dc->GetCurrentPosition();
        m_shownStyle = gfx_PenStyle::Solid;
    }
    m_dc = dc;
}

gfx_DeviceContext* rta_rtGDI::EndDraw() {
    if (!m_dc)
        return nullptr;
    m_saver.Detach();
    // Saved clips are dropped without being applied, so clips pushed and not popped are not
    // restored on the device.
    m_clips.clear();
    return std::exchange(m_dc, nullptr);
}

// ---- figures ----

std::span<const gfx_Point> rta_rtGDI::Truncate(std::span<const Point2<float>> points) {
    // The buffer is shared with PolylineTo, and the returned span holds only until either one runs
    // again.
    m_points.clear();
    for (const Point2<float>& p : points)
        m_points.push_back(Trunc(p));
    return m_points;
}

void rta_rtGDI::MoveTo(const Point2<float>& point) {
    if (!m_dc)
        return;
    m_current = Trunc(point);
    m_dc->MoveTo(m_current);
}

void rta_rtGDI::LineTo(const Point2<float>& point) {
    const gfx_Point p = Trunc(point);
    // A line whose end falls on the current point after conversion is not drawn at all.
    if (!m_dc || p == m_current)
        return;
    m_dc->LineTo(p);
    m_current = p;
}

void rta_rtGDI::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                         const Point2<float>& end) {
    if (!m_dc)
        return;
    const Point2<float> points[] = {control1, control2, end};
    m_dc->PolyBezierTo(Truncate(points));
    // Truncate has just filled the buffer with these three points, so its last one is the end of
    // the curve.
    m_current = m_points.back();
}

void rta_rtGDI::PolylineTo(std::span<const Point2<float>> points) {
    if (!m_dc || points.empty())
        return;
    m_points.clear();
    // Repeated points are dropped, beginning with a comparison to the current position. From
    // (0,0), the converted points (0,0), (5,0), (5,0), (5,5) leave (5,0) and (5,5). If none are
    // left, nothing is drawn.
    gfx_Point previous = m_current;
    for (const Point2<float>& point : points) {
        const gfx_Point p = Trunc(point);
        if (p == previous)
            continue;
        m_points.push_back(p);
        previous = p;
    }
    if (m_points.empty())
        return;
    // Both branches visit the same points; line by line gives the device one call per segment.
    if (m_lineByLine) {
        for (const gfx_Point& p : m_points)
            m_dc->LineTo(p);
    } else {
        m_dc->PolylineTo(m_points);
    }
    m_current = m_dc->GetCurrentPosition();
}

void rta_rtGDI::PolyBezierTo(std::span<const Point2<float>> points) {
    // Only whole curves of three points are passed on: 8 points become 6, and 2 points become 0,
    // which draws nothing.
    const std::size_t whole = points.size() - points.size() % 3;
    if (!m_dc || whole == 0)
        return;
    m_dc->PolyBezierTo(Truncate(points.first(whole)));
    m_current = m_dc->GetCurrentPosition();
}

void rta_rtGDI::SetPolyFillMode(rta_FillMode mode) {
    if (!m_dc)
        return;
    // The mode is held by the device and not by this target, so it is lost without a device, and
    // EndDraw does not set it back.
    m_dc->SetPolyFillMode(mode == rta_FillMode::Winding ? gfx_FillMode::Winding
                                                        : gfx_FillMode::Alternate);
}

void rta_rtGDI::Polygon(std::span<const Point2<float>> points) {
    if (!m_dc || points.empty())
        return;
    m_dc->Polygon(Truncate(points));
}

void rta_rtGDI::Rectangle(const doc_RectF& rect) {
    // Each edge is converted by itself, not a corner and a size, so two rectangles with a common
    // edge still share it afterwards.
    RectangleI({Trunc(rect.left), Trunc(rect.top), Trunc(rect.right), Trunc(rect.bottom)});
}

void rta_rtGDI::RectangleI(const doc_RectI& rect) {
    if (!m_dc)
        return;
    m_dc->Rectangle({rect.left, rect.top, rect.right, rect.bottom});
}

// ---- paths ----

void rta_rtGDI::BeginPath() {
    if (m_dc)
        m_dc->BeginPath();
}
void rta_rtGDI::EndPath() {
    if (m_dc)
        m_dc->EndPath();
}
void rta_rtGDI::FillPath() {
    if (m_dc)
        m_dc->FillPath();
}
void rta_rtGDI::FlattenPath() {
    if (m_dc)
        m_dc->FlattenPath();
}
void rta_rtGDI::WidenPath() {
    if (m_dc)
        m_dc->WidenPath();
}
void rta_rtGDI::CloseFigure() {
    if (m_dc)
        m_dc->CloseFigure();
}
void rta_rtGDI::StrokePath() {
    if (m_dc)
        m_dc->StrokePath();
}
void rta_rtGDI::StrokeAndFillPath() {
    if (m_dc)
        m_dc->StrokeAndFillPath();
}

std::unique_ptr<rta_IPath> rta_rtGDI::GetPath() const {
    if (!m_dc)
        return nullptr;
    std::optional<rta_PathData> data = rta_ReadDevicePath(*m_dc, rta_PathSpace::Logical);
    // An empty path also gives null, whereas rta_rtGdiPlus returns an empty path object.
    if (!data || data->points.empty())
        return nullptr;
    return std::make_unique<rta_PathGdi>(std::move(*data));
}

std::int32_t rta_rtGDI::GetPathPoints(std::span<Point2<float>> points,
                                      std::span<std::uint8_t> types) const {
    if (!m_dc)
        return 0;
    // Reading the path fills vectors and can run out of memory. That is answered with -1, because
    // 0 already stands for no device, no path or an empty one.
    try {
        const std::optional<rta_PathData> data = rta_ReadDevicePath(*m_dc, rta_PathSpace::Logical);
        if (!data)
            return 0;
        const std::size_t count = data->points.size();
        // Both spans must have room for the whole path, or neither is written. The count is
        // returned either way, so a first call with empty spans gives the size needed.
        if (points.size() >= count && types.size() >= count) {
            std::ranges::copy(data->points, points.begin());
            std::ranges::copy(data->types, types.begin());
        }
        return static_cast<std::int32_t>(count);
    } catch (const std::bad_alloc&) {
        return -1; // the caller learns that the path could not be read
    }
}

bool rta_rtGDI::BuildDevicePath(const rta_IPath& path) {
    if (!m_dc)
        return false;
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
    path.GetData(points, types);
    // The replay has to stand between BeginPath and EndPath, so that the device collects the
    // figures and does not paint them. The result of EndPath tells the callers whether there is a
    // path to use.
    m_dc->BeginPath();
    PolyDraw(points, types);
    return m_dc->EndPath();
}

void rta_rtGDI::PaintPath(const rta_IPath& path, PathPaint paint) {
    // Past this test m_dc is not null, since BuildDevicePath returns false without a device.
    if (!BuildDevicePath(path))
        return;
    switch (paint) {
    case PathPaint::Stroke:
        m_dc->StrokePath();
        break;
    case PathPaint::Fill:
        m_dc->FillPath();
        break;
    case PathPaint::StrokeAndFill:
        m_dc->StrokeAndFillPath();
        break;
    }
}

void rta_rtGDI::StrokePath(const rta_IPath& path) {
    PaintPath(path, PathPaint::Stroke);
}
void rta_rtGDI::FillPath(const rta_IPath& path) {
    PaintPath(path, PathPaint::Fill);
}
void rta_rtGDI::StrokeAndFillPath(const rta_IPath& path) {
    PaintPath(path, PathPaint::StrokeAndFill);
}

// ---- visibility ----

bool rta_rtGDI::IsPointVisible(const Point2<float>& point) const {
    return m_dc && m_dc->PtVisible(Trunc(point));
}

bool rta_rtGDI::IsRectVisible(const doc_RectF& rect) const {
    return IsRectVisibleI(
        {Trunc(rect.left), Trunc(rect.top), Trunc(rect.right), Trunc(rect.bottom)});
}

bool rta_rtGDI::IsRectVisibleI(const doc_RectI& rect) const {
    // Without a device a rectangle counts as invisible, the opposite of rta_rtGdiPlus.
    if (!m_dc)
        return false;
    // Moves the right and bottom edges out by one so that pixels on them count. A vertical line
    // with left and right both 10 becomes 10 to 11 and is no longer empty.
    const gfx_Rect inclusive{rect.left, rect.top, ExtendByOne(rect.right),
                             ExtendByOne(rect.bottom)};
    if (!m_dc->RectVisible(inclusive))
        return false;
    // The device's answer is not enough by itself: the rectangle must also meet the clip box. The
    // edges become floats because the overlap test used here belongs to doc_RectF.
    const gfx_Rect clip = m_dc->GetClipBox();
    const auto f = [](std::int32_t v) { return static_cast<float>(v); };
    return doc_RectF{f(inclusive.left), f(inclusive.top), f(inclusive.right), f(inclusive.bottom)}
        .Intersects({f(clip.left), f(clip.top), f(clip.right), f(clip.bottom)});
}

bool rta_rtGDI::IsPolygonVisible(std::span<const Point2<float>> points) const {
    const std::optional<doc_RectF> bounds = xtp_PolygonRgn(points).GetBounds();
    return bounds && IsRectVisible(*bounds);
}

// ---- bitmaps ----

void rta_rtGDI::DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& /*skew*/,
                                      double& scaleX, double& scaleY, Point2<float>& centre) {
    rta_DrawBitmapTransformed(m_dc, bitmap, m_colorMode, *this, rotation, scaleX, scaleY, centre);
}

void rta_rtGDI::DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) {
    rta_DrawBitmapInRect(m_dc, bitmap, rect);
}

void rta_rtGDI::DrawBitmap(img_Bitmap& bitmap) {
    const imk_Size size = bitmap.GetSize();
    DrawBitmapInRect(bitmap, {0, 0, size.width, size.height});
}

// ---- colours and pens ----

void rta_rtGDI::SetPenColor(const typ_RGBA& color) {
    if (!m_dc)
        return;
    const gfx_Pen& last = m_saver.GetLastPen();
    if (m_colorMode == rta_ColorMode::Outline) {
        // Outline ignores the colour, its alpha and the pen's style; only the width is kept.
        m_saver.SetPen(gfx_PenStyle::Solid, last.width, kBlack);
        return;
    }
    gfx_PenStyle style = last.style;
    // Alpha 0 hides the pen through the Null style. A Dash pen hidden this way comes back Solid
    // with the next visible colour, unless SetPenStyle has chosen another style in the meantime.
    // Hiding it twice does not lose that choice, because m_shownStyle is reset only when the pen
    // was visible.
    if (color.alpha == 0) {
        if (style != gfx_PenStyle::Null)
            m_shownStyle = gfx_PenStyle::Solid;
        style = gfx_PenStyle::Null;
    } else if (style == gfx_PenStyle::Null) {
        style = m_shownStyle;
    }
    m_saver.SetPen(style, last.width, DeviceColor(color));
}

void rta_rtGDI::SetFillColor(const typ_RGBA& color) {
    if (!m_dc)
        return;
    // Alpha 0 means no fill in every colour mode; in Outline any other colour fills white.
    const gfx_Brush brush{color.alpha == 0 ? gfx_BrushStyle::Null : gfx_BrushStyle::Solid,
                          m_colorMode == rta_ColorMode::Outline ? kWhite : DeviceColor(color),
                          m_saver.GetLastBrush().hatch};
    m_saver.SetBrush(brush);
}

void rta_rtGDI::SetPenWidth(float width) {
    if (!m_dc)
        return;
    // Widths from 0 to below 1 become 1. A negative width or a NaN fails both tests and stays 0,
    // which SetPen turns into a hidden pen. The style is kept, so a later width of 1 or more shows
    // the pen again as it was.
    std::int32_t deviceWidth = 0;
    if (width >= 1)
        deviceWidth = Trunc(width);
    else if (width >= 0)
        deviceWidth = 1;
    const gfx_Pen& last = m_saver.GetLastPen();
    m_saver.SetPen(last.style, deviceWidth, last.color);
}

void rta_rtGDI::SetPenStyle(rta_PenStyle style) {
    if (!m_dc)
        return;
    const gfx_PenStyle deviceStyle = rta_DevicePenStyle(style);
    const gfx_Pen& last = m_saver.GetLastPen();
    if (last.style == gfx_PenStyle::Null) {
        // A hidden pen stays hidden; the style waits for a visible colour.
        m_shownStyle = deviceStyle;
        return;
    }
    m_saver.SetPen(deviceStyle, last.width, last.color);
}

// ---- raster operation ----

rta_Rop2 rta_rtGDI::SetROP2(rta_Rop2 rop) {
    if (!m_dc)
        return rta_Rop2::None;
    // Searches by the interface's value, the first member of each pair. None has no entry and is
    // refused like an unknown value.
    const auto* entry = std::ranges::find(kRop2Codes, rop, &std::pair<rta_Rop2, gfx_Rop2>::first);
    if (entry == std::end(kRop2Codes))
        return rta_Rop2::None; // the device refuses an unknown operation and keeps its own
    return IndexOf(m_dc->SetROP2(entry->second));
}

rta_Rop2 rta_rtGDI::GetROP2() const {
    return m_dc ? IndexOf(m_dc->GetROP2()) : rta_Rop2::None;
}

// ---- clip ----

void rta_rtGDI::ClipToCurrentPath(rta_ClipMode mode) {
    const std::optional<gfx_CombineMode> combine = rta_DeviceCombineMode(mode);
    if (m_dc && combine)
        m_dc->SelectClipPath(*combine);
}

void rta_rtGDI::ClipToPath(const rta_IPath& path, rta_ClipMode mode) {
    // The clip is touched only when the device accepted the path; the call then takes the path
    // just built there.
    if (BuildDevicePath(path))
        ClipToCurrentPath(mode);
}

void rta_rtGDI::PushClip() {
    // Nothing is pushed without a device, and PopClip then removes nothing either, so the two stay
    // paired.
    if (m_dc)
        m_clips.push_back(m_dc->GetClipRegion());
}

void rta_rtGDI::PopClip() {
    if (!m_dc || m_clips.empty())
        return;
    const std::optional<gfx_Region> clip = std::move(m_clips.back());
    m_clips.pop_back();
    // An entry without a region is passed as null, which together with Copy takes the clip away.
    // Copy also makes sure that a saved region replaces the present clip and is not combined with
    // it.
    m_dc->ExtSelectClipRegion(clip ? &*clip : nullptr, gfx_CombineMode::Copy);
}
