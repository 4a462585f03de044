/*
 * Passes drawing calls on to an inner target, and in two of the three classes reworks the geometry
 * on the way. An override in those classes computes its result into a reusable member buffer or a
 * local and then calls the qualified rta_rtProxy method, which does the null check and the
 * forwarding. The transforming class depends on its stack at the moment of the call, the segmentor
 * on the pen position left by the previous MoveTo or drawing call. Since a proxy is itself a
 * render target, they can be chained: a segmentor in front of a transforming proxy cuts edges
 * first, and the cut points are then mapped one by one.
 */
#include "core/rta/proxies.h"

#include "core/img/bitmap.h"
#include "core/mat/parametric.h"
#include "core/mat/transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

// Corners left-top, right-top, right-bottom, left-bottom and left-top again.
std::array<Point2<float>, 5> ClosedCorners(const doc_RectF& rect) {
    std::array<Point2<float>, 5> corners;
    xtp_RectToPoints(rect, corners);
    return corners;
}

// Converts each side separately, so a coordinate beyond 16777216 in magnitude may be rounded,
// because a float cannot hold every larger integer.
doc_RectF ToFloat(const doc_RectI& rect) {
    return {static_cast<float>(rect.left), static_cast<float>(rect.top),
            static_cast<float>(rect.right), static_cast<float>(rect.bottom)};
}

// An edge many million units wide would otherwise be cut into as many pieces; beyond this the
// pieces simply get wider.
constexpr double kMaxPiecesPerEdge = 65536.0;

} // namespace

// ---------------------------------------------------------------------------------------------
// rta_rtProxy

void rta_rtProxy::SetRasterBrightness(std::int16_t value) {
    // The target is tested on every call because a proxy can be built without one and can lose it
    // through DetachTarget. A value set meanwhile is dropped, not remembered, so a target attached
    // later does not receive it.
    if (m_target)
        m_target->SetRasterBrightness(value);
}
void rta_rtProxy::SetRasterContrast(std::int16_t value) {
    if (m_target)
        m_target->SetRasterContrast(value);
}
void rta_rtProxy::SetRasterHue(std::int16_t value) {
    if (m_target)
        m_target->SetRasterHue(value);
}
void rta_rtProxy::SetRasterSaturation(std::int16_t value) {
    if (m_target)
        m_target->SetRasterSaturation(value);
}
void rta_rtProxy::SetRasterStretchIntensity(std::int16_t value) {
    if (m_target)
        m_target->SetRasterStretchIntensity(value);
}
void rta_rtProxy::SetRasterGammaCorrect(std::int16_t value) {
    if (m_target)
        m_target->SetRasterGammaCorrect(value);
}
void rta_rtProxy::SetRasterLowIntensityDetect(std::int16_t value) {
    if (m_target)
        m_target->SetRasterLowIntensityDetect(value);
}
void rta_rtProxy::SetRasterHighIntensityDetect(std::int16_t value) {
    if (m_target)
        m_target->SetRasterHighIntensityDetect(value);
}
void rta_rtProxy::SetRasterHistoContrast(std::int16_t value) {
    if (m_target)
        m_target->SetRasterHistoContrast(value);
}
void rta_rtProxy::SetRasterSolarize(std::int16_t value) {
    if (m_target)
        m_target->SetRasterSolarize(value);
}
void rta_rtProxy::SetRasterPosterize(std::int16_t value) {
    if (m_target)
        m_target->SetRasterPosterize(value);
}
void rta_rtProxy::SetRasterMosaic(std::int16_t value) {
    if (m_target)
        m_target->SetRasterMosaic(value);
}
void rta_rtProxy::SetRasterUnderlay(std::int16_t value) {
    if (m_target)
        m_target->SetRasterUnderlay(value);
}
void rta_rtProxy::ApplyRasterEffects(img_Bitmap& bitmap) {
    // Without a target the bitmap keeps its pixels as they are.
    if (m_target)
        m_target->ApplyRasterEffects(bitmap);
}

void rta_rtProxy::SetCompositingMode(rta_CompositingMode mode) {
    if (m_target)
        m_target->SetCompositingMode(mode);
}
void rta_rtProxy::SetSmoothingMode(rta_SmoothingMode mode) {
    if (m_target)
        m_target->SetSmoothingMode(mode);
}
void rta_rtProxy::BeginDraw(gfx_DeviceContext* dc) {
    if (m_target)
        m_target->BeginDraw(dc);
}
gfx_DeviceContext* rta_rtProxy::EndDraw() {
    return m_target ? m_target->EndDraw() : nullptr;
}
gfx_DeviceContext* rta_rtProxy::GetDC() const {
    return m_target ? m_target->GetDC() : nullptr;
}
void rta_rtProxy::Reserved1(std::int32_t value) {
    if (m_target)
        m_target->Reserved1(value);
}
void rta_rtProxy::Reserved2(std::int32_t value) {
    if (m_target)
        m_target->Reserved2(value);
}
rta_RenderTarget* rta_rtProxy::SetTarget(rta_RenderTarget* target) {
    // Only the pointer changes hands: nothing is deleted, and no colours, modes or clips set on
    // the previous target are carried over to the new one. The previous pointer is read first
    // because DetachTarget returns it to the caller.
    rta_RenderTarget* previous = m_target;
    m_target = target;
    return previous;
}
void rta_rtProxy::PushTransform(const mat_Transform* transform) {
    // The plain proxy keeps no stack of its own, so the transform lands in the inner target.
    // rta_rtTransform overrides the three transform methods with its own stack, and its inner
    // target is not told of those transforms.
    if (m_target)
        m_target->PushTransform(transform);
}
const mat_Transform* rta_rtProxy::PopTransform() {
    return m_target ? m_target->PopTransform() : nullptr;
}
const mat_Transform* rta_rtProxy::GetTransform() const {
    return m_target ? m_target->GetTransform() : nullptr;
}

void rta_rtProxy::MoveTo(const Point2<float>& point) {
    if (m_target)
        m_target->MoveTo(point);
}
void rta_rtProxy::LineTo(const Point2<float>& point) {
    if (m_target)
        m_target->LineTo(point);
}
void rta_rtProxy::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                           const Point2<float>& end) {
    if (m_target)
        m_target->BezierTo(control1, control2, end);
}
void rta_rtProxy::PolylineTo(std::span<const Point2<float>> points) {
    if (m_target)
        m_target->PolylineTo(points);
}
void rta_rtProxy::PolyBezierTo(std::span<const Point2<float>> points) {
    if (m_target)
        m_target->PolyBezierTo(points);
}
void rta_rtProxy::PolyDraw(std::span<const Point2<float>> points,
                           std::span<const std::uint8_t> types) {
    if (m_target)
        m_target->PolyDraw(points, types);
}
void rta_rtProxy::SetPolyFillMode(rta_FillMode mode) {
    if (m_target)
        m_target->SetPolyFillMode(mode);
}
void rta_rtProxy::Polygon(std::span<const Point2<float>> points) {
    if (m_target)
        m_target->Polygon(points);
}
void rta_rtProxy::Rectangle(const doc_RectF& rect) {
    if (m_target)
        m_target->Rectangle(rect);
}
void rta_rtProxy::RectangleI(const doc_RectI& rect) {
    if (m_target)
        m_target->RectangleI(rect);
}

void rta_rtProxy::BeginPath() {
    if (m_target)
        m_target->BeginPath();
}
void rta_rtProxy::EndPath() {
    if (m_target)
        m_target->EndPath();
}
std::unique_ptr<rta_IPath> rta_rtProxy::GetPath() const {
    return m_target ? m_target->GetPath() : nullptr;
}
std::int32_t rta_rtProxy::GetPathPoints(std::span<Point2<float>> points,
                                        std::span<std::uint8_t> types) const {
    // Zero without a target means that neither span has been written.
    return m_target ? m_target->GetPathPoints(points, types) : 0;
}
void rta_rtProxy::StrokePath(const rta_IPath& path) {
    if (m_target)
        m_target->StrokePath(path);
}
void rta_rtProxy::FillPath() {
    if (m_target)
        m_target->FillPath();
}
void rta_rtProxy::FillPath(const rta_IPath& path) {
    if (m_target)
        m_target->FillPath(path);
}
void rta_rtProxy::StrokeAndFillPath(const rta_IPath& path) {
    if (m_target)
        m_target->StrokeAndFillPath(path);
}
void rta_rtProxy::FlattenPath() {
    if (m_target)
        m_target->FlattenPath();
}
void rta_rtProxy::WidenPath() {
    if (m_target)
        m_target->WidenPath();
}
void rta_rtProxy::CloseFigure() {
    if (m_target)
        m_target->CloseFigure();
}
void rta_rtProxy::StrokePath() {
    if (m_target)
        m_target->StrokePath();
}
void rta_rtProxy::StrokeAndFillPath() {
    if (m_target)
        m_target->StrokeAndFillPath();
}

bool rta_rtProxy::IsPointVisible(const Point2<float>& point) const {
    // Without a target nothing counts as visible, so a caller that skips invisible objects skips
    // them all.
    return m_target && m_target->IsPointVisible(point);
}
bool rta_rtProxy::IsRectVisible(const doc_RectF& rect) const {
    return m_target && m_target->IsRectVisible(rect);
}
bool rta_rtProxy::IsRectVisibleI(const doc_RectI& rect) const {
    return m_target && m_target->IsRectVisibleI(rect);
}
bool rta_rtProxy::IsPolygonVisible(std::span<const Point2<float>> points) const {
    return m_target && m_target->IsPolygonVisible(points);
}

void rta_rtProxy::DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew,
                                        double& scaleX, double& scaleY, Point2<float>& centre) {
    if (m_target)
        m_target->DrawBitmapTransformed(bitmap, rotation, skew, scaleX, scaleY, centre);
}
void rta_rtProxy::DrawBitmapInRect(img_Bitmap& bitmap, const doc_RectI& rect) {
    if (m_target)
        m_target->DrawBitmapInRect(bitmap, rect);
}
void rta_rtProxy::DrawBitmap(img_Bitmap& bitmap) {
    if (m_target)
        m_target->DrawBitmap(bitmap);
}
void rta_rtProxy::FoldBitmapScale(double& scaleX, double& scaleY) const {
    // Without a target both scales stay as passed, which is the same as folding in a scale of 1.
    if (m_target)
        m_target->FoldBitmapScale(scaleX, scaleY);
}

void rta_rtProxy::SetColorMode(rta_ColorMode mode) {
    if (m_target)
        m_target->SetColorMode(mode);
}
rta_ColorMode rta_rtProxy::GetColorMode() const {
    return m_target ? m_target->GetColorMode() : rta_ColorMode::Normal;
}
void rta_rtProxy::SetPenColor(const typ_RGBA& color) {
    if (m_target)
        m_target->SetPenColor(color);
}
void rta_rtProxy::SetFillColor(const typ_RGBA& color) {
    if (m_target)
        m_target->SetFillColor(color);
}
void rta_rtProxy::SetPenWidth(float width) {
    if (m_target)
        m_target->SetPenWidth(width);
}
void rta_rtProxy::SetPenStyle(rta_PenStyle style) {
    if (m_target)
        m_target->SetPenStyle(style);
}
void rta_rtProxy::SetPenColorIndex(std::int32_t index) {
    if (m_target)
        m_target->SetPenColorIndex(index);
}
void rta_rtProxy::SetFillColorIndex(std::int32_t index) {
    if (m_target)
        m_target->SetFillColorIndex(index);
}
typ_RGBA& rta_rtProxy::GetTableColor(typ_RGBA& out, std::int32_t index) const {
    // Both branches yield a reference, so the caller's own out must outlive the use of the result
    // when there is no target.
    return m_target ? m_target->GetTableColor(out, index) : out;
}
void rta_rtProxy::SetColorTable(const std::vector<typ_RGBA>* table) {
    if (m_target)
        m_target->SetColorTable(table);
}
const std::vector<typ_RGBA>* rta_rtProxy::GetColorTable() const {
    return m_target ? m_target->GetColorTable() : nullptr;
}

rta_Rop2 rta_rtProxy::SetROP2(rta_Rop2 rop) {
    return m_target ? m_target->SetROP2(rop) : rta_Rop2::None;
}
rta_Rop2 rta_rtProxy::GetROP2() const {
    return m_target ? m_target->GetROP2() : rta_Rop2::None;
}
bool rta_rtProxy::GetLineByLine() const {
    return m_target && m_target->GetLineByLine();
}
void rta_rtProxy::SetLineByLine(bool lineByLine) {
    if (m_target)
        m_target->SetLineByLine(lineByLine);
}

void rta_rtProxy::ClipToCurrentPath(rta_ClipMode mode) {
    if (m_target)
        m_target->ClipToCurrentPath(mode);
}
void rta_rtProxy::ClipToPath(const rta_IPath& path, rta_ClipMode mode) {
    if (m_target)
        m_target->ClipToPath(path, mode);
}
void rta_rtProxy::PushClip() {
    // Clip nesting is not counted here. A PushClip and its PopClip need the same inner target, so
    // the target must not be exchanged between them.
    if (m_target)
        m_target->PushClip();
}
void rta_rtProxy::PopClip() {
    if (m_target)
        m_target->PopClip();
}

// ---------------------------------------------------------------------------------------------
// rta_rtTransform

void rta_rtTransform::PushTransform(const mat_Transform* transform) {
    // A null push adds no entry, so it must not be paired with a pop: that pop would remove the
    // transform pushed before it.
    if (!transform)
        return;
    try {
        m_transforms.push_back(transform);
    } catch (const std::bad_alloc&) {
        // The transform is simply not applied; drawing goes on untransformed at this level.
    }
}

const mat_Transform* rta_rtTransform::PopTransform() {
    if (m_transforms.empty())
        return nullptr;
    // Read before pop_back, which ends the life of the slot. The transform itself still belongs to
    // the caller and is not destroyed.
    const mat_Transform* top = m_transforms.back();
    m_transforms.pop_back();
    return top;
}

const mat_Transform* rta_rtTransform::GetTransform() const {
    // Only the back of the stack is ever applied. A pushed transform replaces the one below it
    // until it is popped and is not combined with it, so a nested transform must already contain
    // the outer mapping if that is wanted.
    return m_transforms.empty() ? nullptr : m_transforms.back();
}

std::span<const Point2<float>>
rta_rtTransform::Mapped(std::span<const Point2<float>> points) const {
    // The copy is needed because Apply works in place and the caller's points are const. The
    // result views m_mapped and is overwritten by the next call of this overload, so it must be
    // used up before then. The input must not itself be a view of m_mapped, since a vector cannot
    // be assigned from its own elements. The buffer is mutable and also serves the const
    // visibility queries, so even those must not run at the same time on one object.
    m_mapped.assign(points.begin(), points.end());
    if (const mat_Transform* transform = GetTransform())
        transform->Apply(std::span<Point2<float>>(m_mapped));
    return m_mapped;
}

Point2<float> rta_rtTransform::Mapped(const Point2<float>& point) const {
    // A single point is mapped in a local copy, so this overload leaves m_mapped alone and a span
    // returned by the other one stays valid.
    Point2<float> mapped = point;
    if (const mat_Transform* transform = GetTransform())
        transform->Apply(std::span<Point2<float>>(&mapped, 1));
    return mapped;
}

void rta_rtTransform::MoveTo(const Point2<float>& point) {
    rta_rtProxy::MoveTo(Mapped(point));
}

void rta_rtTransform::LineTo(const Point2<float>& point) {
    rta_rtProxy::LineTo(Mapped(point));
}

void rta_rtTransform::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                               const Point2<float>& end) {
    // The three points are gathered so that one Apply maps them together. The forwarded references
    // point into m_mapped, which nothing here changes before the call returns.
    const std::array<Point2<float>, 3> controls{control1, control2, end};
    const std::span<const Point2<float>> mapped = Mapped(controls);
    rta_rtProxy::BezierTo(mapped[0], mapped[1], mapped[2]);
}

void rta_rtTransform::PolylineTo(std::span<const Point2<float>> points) {
    rta_rtProxy::PolylineTo(Mapped(points));
}

void rta_rtTransform::PolyBezierTo(std::span<const Point2<float>> points) {
    rta_rtProxy::PolyBezierTo(Mapped(points));
}

void rta_rtTransform::PolyDraw(std::span<const Point2<float>> points,
                               std::span<const std::uint8_t> types) {
    // The types go through unmapped: mapping keeps the number and order of the points, so each
    // type still belongs to its point.
    rta_rtProxy::PolyDraw(Mapped(points), types);
}

void rta_rtTransform::Polygon(std::span<const Point2<float>> points) {
    rta_rtProxy::Polygon(Mapped(points));
}

void rta_rtTransform::RectangleAsPolygon(const doc_RectF& rect) {
    const std::array<Point2<float>, 5> corners = ClosedCorners(rect);
    // The qualified call matters: this class's own Polygon would map the points a second time, so
    // that a scale of 2 would act as 4, and would copy m_mapped onto itself.
    rta_rtProxy::Polygon(Mapped(corners));
}

void rta_rtTransform::Rectangle(const doc_RectF& rect) {
    // With no transform the inner target still receives a real rectangle and not a polygon.
    if (m_transforms.empty()) {
        rta_rtProxy::Rectangle(rect);
        return;
    }
    RectangleAsPolygon(rect);
}

void rta_rtTransform::RectangleI(const doc_RectI& rect) {
    if (m_transforms.empty()) {
        rta_rtProxy::RectangleI(rect);
        return;
    }
    // The conversion comes before the mapping, so the mapped corners keep their fractions instead
    // of being forced back to integers.
    RectangleAsPolygon(ToFloat(rect));
}

bool rta_rtTransform::IsPointVisible(const Point2<float>& point) const {
    return rta_rtProxy::IsPointVisible(Mapped(point));
}

bool rta_rtTransform::IsRectVisibleAsPolygon(const doc_RectF& rect) const {
    const std::array<Point2<float>, 5> corners = ClosedCorners(rect);
    // The first four entries are the distinct corners; the fifth only repeats left-top and is left
    // out of the test.
    return rta_rtProxy::IsPolygonVisible(Mapped(std::span(corners).first(4)));
}

bool rta_rtTransform::IsRectVisible(const doc_RectF& rect) const {
    if (m_transforms.empty())
        return rta_rtProxy::IsRectVisible(rect);
    return IsRectVisibleAsPolygon(rect);
}

bool rta_rtTransform::IsRectVisibleI(const doc_RectI& rect) const {
    if (m_transforms.empty())
        return rta_rtProxy::IsRectVisibleI(rect);
    return IsRectVisibleAsPolygon(ToFloat(rect));
}

bool rta_rtTransform::IsPolygonVisible(std::span<const Point2<float>> points) const {
    return rta_rtProxy::IsPolygonVisible(Mapped(points));
}

void rta_rtTransform::SetPenWidth(float width) {
    if (const mat_Transform* transform = GetTransform()) {
        // The absolute values keep a mirroring transform from producing a negative width: scales
        // of -2 and 3 turn a width of 1.5 into 3. The scaling happens at the time of this call, so
        // a transform pushed or popped later does not change a width already set.
        const double scale =
            std::min(std::abs(transform->GetScaleX()), std::abs(transform->GetScaleY()));
        width = static_cast<float>(width * scale);
    }
    rta_rtProxy::SetPenWidth(width);
}

void rta_rtTransform::DrawBitmapTransformed(img_Bitmap& bitmap, double& rotation, double& skew,
                                            double& scaleX, double& scaleY, Point2<float>& centre) {
    if (const mat_Transform* transform = GetTransform()) {
        // The parameters are references and keep the accumulated result, so a second transforming
        // proxy behind this one adds to what was computed here: a scaleX of 2 passing scales of
        // 1.5 and 2 arrives as 6. The caller must set the values afresh before drawing another
        // bitmap.
        rotation += transform->GetRotation();
        skew += transform->GetSkew();
        scaleX *= transform->GetScaleX();
        scaleY *= transform->GetScaleY();
        centre = Mapped(centre);
    }
    rta_rtProxy::DrawBitmapTransformed(bitmap, rotation, skew, scaleX, scaleY, centre);
}

void rta_rtTransform::FoldBitmapScale(double& scaleX, double& scaleY) const {
    // The same products in the same order as DrawBitmapTransformed, so callers can compare.
    if (const mat_Transform* transform = GetTransform()) {
        scaleX *= transform->GetScaleX();
        scaleY *= transform->GetScaleY();
    }
    // Forwarded with the products so far, so that a further transforming proxy can multiply in its
    // own scales. Nothing is drawn, and rotation, skew and centre play no part.
    rta_rtProxy::FoldBitmapScale(scaleX, scaleY);
}

void rta_rtTransform::DrawBitmap(img_Bitmap& bitmap) {
    const imk_Size size = bitmap.GetSize();
    double rotation = 0.0;
    double skew = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // Halved after the conversion to float, so odd sizes keep their half: 101 by 50 gives 50.5 and
    // 25. The values are locals because DrawBitmapTransformed changes its arguments, and each
    // drawing has to start from no rotation and a scale of 1.
    Point2<float> centre{static_cast<float>(size.width) / 2.0f,
                         static_cast<float>(size.height) / 2.0f};
    DrawBitmapTransformed(bitmap, rotation, skew, scaleX, scaleY, centre);
}

// ---------------------------------------------------------------------------------------------
// rta_rtSegmentor

rta_rtSegmentor::rta_rtSegmentor(rta_RenderTarget* target) : rta_rtProxy(target) {
    // Room for 1024 points up front. The drawing methods empty the buffer with clear, which keeps
    // the capacity, so later figures seldom allocate.
    m_buffer.GetVertices().reserve(1024);
}

void rta_rtSegmentor::SplitEdge(const Point2<float>& a, const Point2<float>& b) {
    std::vector<Point2<float>>& out = m_buffer.GetVertices();
    // An edge that is not cut still contributes both its ends, so a call appends at least two
    // points.
    out.push_back(a);
    const float width = std::abs(b.x - a.x);
    // An infinite width would pass the comparison before it and lead to infinite steps, hence the
    // finite test. A width that is not a number already fails the comparison.
    if (m_segmentWidth > 0.0f && width > m_segmentWidth && std::isfinite(width)) {
        // The limit is applied while the count is still a double, because a huge quotient would
        // not fit the int below.
        double pieces = std::min(std::ceil(double{width} / m_segmentWidth), kMaxPiecesPerEdge);
        // An odd count is raised to an even one, so a cut falls at the middle of the edge. From x
        // = 0 to 25 with a width of 10, 2.5 is rounded up to 3 and then to 4, giving steps of 6.25
        // and cuts at 6.25, 12.5 and 18.75. The limit is itself even, so this cannot exceed it.
        if (std::fmod(pieces, 2.0) != 0.0)
            pieces += 1.0;
        const auto count = static_cast<int>(pieces);
        const Point2<float> step{(b.x - a.x) / static_cast<float>(count),
                                 (b.y - a.y) / static_cast<float>(count)};
        Point2<float> p = a;
        // Starts at 1 and adds count - 1 points; the two ends are appended outside the loop.
        for (int i = 1; i < count; ++i) {
            p.x += step.x;
            p.y += step.y;
            out.push_back(p);
        }
    }
    // The given end point is used instead of one more step, because the repeated float additions
    // may have drifted away from it.
    out.push_back(b);
}

void rta_rtSegmentor::FlattenInto(const Point2<float>& start,
                                  std::span<const Point2<float>> controls) {
    // controls must hold at least three points, the last being the end of the curve. The buffer is
    // not cleared here: BezierTo has already put the start point in it, and PolyBezierTo collects
    // several curves in it.
    const mat_BezierFunction curve(start, controls[0], controls[1], controls[2]);
    m_flattener.Flatten(m_buffer.GetVertices(), curve);
}

void rta_rtSegmentor::MoveTo(const Point2<float>& point) {
    // The segmentor needs its own copy of the pen position, as LineTo and the curve methods
    // receive only where an edge ends. It is kept even while there is no inner target.
    m_current = point;
    rta_rtProxy::MoveTo(point);
}

void rta_rtSegmentor::LineTo(const Point2<float>& point) {
    m_buffer.GetVertices().clear();
    // The edge must be split before m_current moves on; the other way round it would start and end
    // at the same point.
    SplitEdge(m_current, point);
    m_current = point;
    rta_rtProxy::PolylineTo(m_buffer.GetVertices());
}

void rta_rtSegmentor::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                               const Point2<float>& end) {
    std::vector<Point2<float>>& buffer = m_buffer.GetVertices();
    buffer.clear();
    buffer.push_back(m_current);
    const std::array<Point2<float>, 3> controls{control1, control2, end};
    FlattenInto(m_current, controls);
    // The exact end becomes the new pen position, whatever the last flattened point is, so a
    // following edge starts where the caller expects it.
    m_current = end;
    rta_rtProxy::PolylineTo(buffer);
}

void rta_rtSegmentor::PolylineTo(std::span<const Point2<float>> points) {
    if (points.empty())
        return;
    if (points.size() < 2) {
        LineTo(points[0]);
        return;
    }
    m_buffer.GetVertices().clear();
    // The start of each edge is tracked in a local, and m_current is set once after the loop. From
    // (0,0), the points (4,0) and (8,0) are forwarded as (0,0), (4,0), (4,0), (8,0).
    Point2<float> from = m_current;
    for (const Point2<float>& to : points) {
        SplitEdge(from, to);
        from = to;
    }
    m_current = points.back();
    rta_rtProxy::PolylineTo(m_buffer.GetVertices());
}

void rta_rtSegmentor::PolyBezierTo(std::span<const Point2<float>> points) {
    // The division drops an incomplete group: 7 points give 2 curves, and the seventh is ignored.
    const std::size_t segments = points.size() / 3;
    if (segments == 0)
        return;
    // The first curve starts at the pen position, which only BezierTo puts into the buffer, and
    // goes out as a polyline of its own. The remaining curves are collected and follow in a second
    // one.
    BezierTo(points[0], points[1], points[2]);
    if (segments < 2)
        return;
    // BezierTo has used the same buffer and already forwarded it, so without the clear the first
    // curve would be sent twice.
    m_buffer.GetVertices().clear();
    // Curve i starts at the end of the one before it: for i = 1 that is points[2], with points[3]
    // to points[5] as its controls and end.
    for (std::size_t i = 1; i < segments; ++i)
        FlattenInto(points[3 * i - 1], points.subspan(3 * i, 3));
    m_current = points[3 * segments - 1];
    rta_rtProxy::PolylineTo(m_buffer.GetVertices());
}

void rta_rtSegmentor::Polygon(std::span<const Point2<float>> points) {
    if (points.size() < 2) {
        rta_rtProxy::Polygon(points);
        return;
    }
    m_buffer.GetVertices().clear();
    // n points give n - 1 edges, each contributing both its ends, so a triangle without cuts goes
    // out as 4 points. The pen position is neither used nor changed.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        SplitEdge(points[i], points[i + 1]);
    rta_rtProxy::Polygon(m_buffer.GetVertices());
}

void rta_rtSegmentor::Rectangle(const doc_RectF& rect) {
    const std::array<Point2<float>, 5> corners = ClosedCorners(rect);
    // The order is needed: the figure has to lie between BeginPath and EndPath to become the path
    // that StrokeAndFillPath then draws. MoveTo also sets m_current, from which PolylineTo cuts
    // the first edge. The fifth corner repeats the first, so the left side is drawn as an edge
    // too, and the pen position ends at left-top.
    BeginPath();
    MoveTo(corners[0]);
    PolylineTo(std::span(corners).subspan(1));
    EndPath();
    StrokeAndFillPath();
}

void rta_rtSegmentor::RectangleI(const doc_RectI& rect) {
    Rectangle(ToFloat(rect));
}
