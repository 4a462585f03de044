/*
 * Gathers drawn figures as polygons, with curves flattened to line points. MoveTo, LineTo and the
 * curve calls build one open figure in m_current, which the next MoveTo or GetPolygons completes.
 * Polygon and Rectangle add to the collection directly and leave that open figure alone, so they
 * can land ahead of a figure begun earlier.
 */
#include "core/rta/polycollect.h"

#include "core/mat/parametric.h"

#include <array>
#include <utility>

namespace {

constexpr float kLargestExtent = 10000.0f;

} // namespace

rta_rtPolyCollect::rta_rtPolyCollect(double angle)
    : m_flattener(angle, kLargestExtent, kLargestExtent) {}

// Reading ends the open figure, so a LineTo after this call starts a new one.
PolygonCollection& rta_rtPolyCollect::GetPolygons() {
    FinishCurrent();
    return m_polygons;
}

// The open figure is discarded here, not completed.
void rta_rtPolyCollect::Reset() {
    m_current.GetVertices().clear();
    m_polygons.clear();
}

void rta_rtPolyCollect::Finish(xtp_Polygon polygon) {
    std::vector<Point2<float>>& points = polygon.GetVertices();
    if (points.size() < 3)
        return;
    // Closing is implied, so trailing copies of the start point are removed: A, B, C, A is kept as
    // A, B, C. IsValid then judges the shortened list.
    while (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    if (polygon.IsValid())
        m_polygons.push_back(std::move(polygon));
}

void rta_rtPolyCollect::FinishCurrent() {
    Finish(std::move(m_current));
    // A moved-from polygon has no guaranteed content, so it is emptied before the next figure uses
    // it.
    m_current.GetVertices().clear();
}

void rta_rtPolyCollect::MoveTo(const Point2<float>& point) {
    FinishCurrent();
    m_current.GetVertices().push_back(point);
}

void rta_rtPolyCollect::LineTo(const Point2<float>& point) {
    std::vector<Point2<float>>& points = m_current.GetVertices();
    // Repeated points are dropped; with no open figure the point becomes the start of one.
    if (points.empty() || points.back() != point)
        points.push_back(point);
}

void rta_rtPolyCollect::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                                 const Point2<float>& end) {
    std::vector<Point2<float>>& points = m_current.GetVertices();
    // Without a start point there is no curve to flatten, so only the end point is kept.
    if (points.empty()) {
        points.push_back(end);
        return;
    }
    if (points.back() == end)
        return;
    const mat_BezierFunction curve(points.back(), control1, control2, end);
    m_flattener.Flatten(points, curve);
}

void rta_rtPolyCollect::PolylineTo(std::span<const Point2<float>> points) {
    for (const Point2<float>& point : points)
        LineTo(point);
}

void rta_rtPolyCollect::PolyBezierTo(std::span<const Point2<float>> points) {
    for (std::size_t i = 0; i + 3 <= points.size(); i += 3)
        BezierTo(points[i], points[i + 1], points[i + 2]);
}

void rta_rtPolyCollect::Polygon(std::span<const Point2<float>> points) {
    Finish(xtp_Polygon(std::vector<Point2<float>>(points.begin(), points.end())));
}

void rta_rtPolyCollect::Rectangle(const doc_RectF& rect) {
    std::vector<Point2<float>> corners(4);
    xtp_RectToPoints(rect, corners);
    // The corners bypass Finish, so its point count and validity checks do not apply to
    // rectangles.
    m_polygons.emplace_back(std::move(corners));
}

void rta_rtPolyCollect::RectangleI(const doc_RectI& rect) {
    Rectangle({static_cast<float>(rect.left), static_cast<float>(rect.top),
               static_cast<float>(rect.right), static_cast<float>(rect.bottom)});
}
