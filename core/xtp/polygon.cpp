/*
 * Geometry on lists of float vertices: transforming them, finding bounds, and testing points,
 * lines and polygons against each other. The region class keeps its outline without repeating the
 * first vertex, so the tests add the closing edge themselves. Its point test goes through
 * xtp_PointInPolygon, which counts edge crossings, and its line tests through the sign-based
 * xtp_SegmentsCross. The free function xtp_PolygonsOverlap uses the parametric
 * xtp_SegmentsIntersect instead, which accepts touching ends.
 */
#include "core/xtp/polygon.h"

#include "core/mat/transform.h"

#include <algorithm>
#include <cmath>

namespace {

// The side of point a with respect to the line through from and to, as the sign of a float.
float SideOfLine(const Point2<float>& from, const Point2<float>& to, const Point2<float>& a) {
    // With from (0,0) and to (4,0), the point (1,2) gives 0 + (-4)(2) = -8 and (1,-2) gives 8.
    const float first = (from.y - to.y) * (a.x - to.x);
    const float second = (to.x - from.x) * (a.y - to.y);
    return first + second;
}

// A zero, meaning a point on the line, counts by its sign bit: +0 sides with the positive values.
bool OnOppositeSides(float a, float b) {
    return std::signbit(a) != std::signbit(b);
}

// Calls visit(a, b) for the closing edge from the first vertex to the last, then for every edge
// in order, until visit answers true.
template <typename Visit>
bool AnyEdge(std::span<const Point2<float>> polygon, Visit visit) {
    if (polygon.empty())
        return false;
    if (visit(polygon.front(), polygon.back()))
        return true;
    // Writing i + 1 < size avoids size() - 1, which would wrap for an empty list.
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        if (visit(polygon[i], polygon[i + 1]))
            return true;
    }
    return false;
}

} // namespace

void xtp_VertexCollection::Transform(const mat_Transform& transform) {
    transform.Apply(std::span(m_vertices));
}

void xtp_PolyLineCollection::Transform(const mat_Transform& transform) {
    for (xtp_PolyLine& line : *this)
        line.Transform(transform);
}

void PolygonCollection::Transform(const mat_Transform& transform) {
    for (xtp_Polygon& polygon : *this)
        polygon.Transform(transform);
}

xtp_PolygonRgn::xtp_PolygonRgn(const doc_RectF& rect) {
    SetRect(rect);
}

// Accepts any number of vertices, even fewer than the three SetVertices insists on, so the other
// methods must cope with short lists.
xtp_PolygonRgn::xtp_PolygonRgn(std::span<const Point2<float>> vertices)
    : m_vertices(vertices.begin(), vertices.end()) {}

void xtp_PolygonRgn::SetRect(const doc_RectF& rect) {
    // xtp_RectToPoints fills exactly the span it is given, so the list must have its four places
    // first.
    m_vertices.resize(4);
    xtp_RectToPoints(rect, m_vertices);
}

bool xtp_PolygonRgn::SetVertices(std::span<const Point2<float>> vertices) {
    if (vertices.size() < 3)
        return false;
    // Reached only with three or more vertices; a refused call keeps the old outline. The input
    // must not view this region's own list.
    m_vertices.assign(vertices.begin(), vertices.end());
    return true;
}

void xtp_PolygonRgn::Transform(const mat_Matrix2d& matrix) {
    matrix.Apply(std::span(m_vertices));
}

bool xtp_PolygonRgn::IntersectsRect(const doc_RectF& rect) const {
    const Point2<float> corners[] = {{rect.left, rect.bottom},
                                     {rect.right, rect.bottom},
                                     {rect.right, rect.top},
                                     {rect.left, rect.top}};
    return std::ranges::any_of(corners, [this](const auto& corner) { return Contains(corner); });
}

bool xtp_PolygonRgn::Contains(const Point2<float>& point) const {
    return xtp_PointInPolygon(point, m_vertices);
}

std::optional<doc_RectF> xtp_PolygonRgn::GetBounds() const {
    if (m_vertices.size() < 2)
        return std::nullopt;
    // Starting from the first vertex, not from zeros, keeps the origin out of the result.
    doc_RectF bounds{m_vertices[0].x, m_vertices[0].y, m_vertices[0].x, m_vertices[0].y};
    for (const Point2<float>& v : m_vertices)
        bounds.Union({v.x, v.y, v.x, v.y});
    return bounds;
}

std::unique_ptr<typ_Region> xtp_PolygonRgn::Clone() const {
    return std::make_unique<xtp_PolygonRgn>(*this);
}

// Looks at edges only, so a line lying wholly inside gives false. The line is not closed, and one
// with fewer than two points has no segment to test.
bool xtp_PolygonRgn::IntersectsPolyline(std::span<const Point2<float>> line) const {
    if (m_vertices.empty())
        return false;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto crossesSegment = [&](const Point2<float>& a, const Point2<float>& b) {
            return xtp_SegmentsCross(line[i], line[i + 1], a, b);
        };
        for (std::size_t j = 0; j + 1 < m_vertices.size(); ++j) {
            if (crossesSegment(m_vertices[j], m_vertices[j + 1]))
                return true;
        }
        if (crossesSegment(m_vertices.back(), m_vertices.front()))
            return true;
    }
    return false;
}

bool xtp_PolygonRgn::Intersects(const xtp_PolygonRgn& other) const {
    if (other.m_vertices.empty())
        return false;
    std::vector<Point2<float>> outline = other.m_vertices;
    // Repeating the first vertex supplies the closing edge that IntersectsPolyline does not add to
    // its line.
    outline.push_back(outline.front());
    if (IntersectsPolyline(outline))
        return true;
    // With no edges crossing, one polygon lies wholly inside the other or apart from it, so one
    // vertex from each is enough.
    if (Contains(other.m_vertices.front()))
        return true;
    return !m_vertices.empty() && other.Contains(m_vertices.front());
}

void xtp_RectToPoints(const doc_RectF& rect, std::span<Point2<float>> out) {
    const Point2<float> corners[] = {{rect.left, rect.top},
                                     {rect.right, rect.top},
                                     {rect.right, rect.bottom},
                                     {rect.left, rect.bottom}};
    // The corners repeat after four, so a span of five yields a closed outline.
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = corners[k % 4];
}

bool xtp_PointInPolygon(const Point2<float>& point, std::span<const Point2<float>> polygon) {
    if (polygon.empty())
        return false;
    // The closing edge sets the starting parity; each further crossing flips it, and an odd total
    // means inside.
    bool inside = xtp_EdgeCrossesRay(polygon.back(), polygon.front(), point);
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        if (xtp_EdgeCrossesRay(polygon[i], polygon[i + 1], point))
            inside = !inside;
    }
    return inside;
}

bool xtp_EdgeCrossesRay(const Point2<float>& a, const Point2<float>& b,
                        const Point2<float>& point) {
    // The lower end counts and the upper does not, so a vertex shared by two rising edges is
    // counted once. Horizontal edges never straddle, which keeps the division below from dividing
    // by zero.
    const bool straddles = (a.y <= point.y && point.y < b.y) || (b.y <= point.y && point.y < a.y);
    if (!straddles)
        return false;
    // For a (0,0), b (4,8) and point (0,2), the crossing is at x = 0 + 2 * 4 / 8 = 1, to the right
    // of the point, so it counts.
    const float crossing = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
    return crossing > point.x;
}

bool xtp_SegmentsCross(const Point2<float>& p, const Point2<float>& q, const Point2<float>& r,
                       const Point2<float>& s) {
    return OnOppositeSides(SideOfLine(r, s, p), SideOfLine(r, s, q)) &&
           OnOppositeSides(SideOfLine(p, q, r), SideOfLine(p, q, s));
}

bool xtp_SegmentsIntersect(const Point2<float>& p1, const Point2<float>& p2, const Point2<float>& r,
                           const Point2<float>& s) {
    const double d1x = double(p2.x) - p1.x;
    const double d1y = double(p2.y) - p1.y;
    const double d2x = double(s.x) - r.x;
    const double d2y = double(s.y) - r.y;
    const double wx = double(p1.x) - r.x;
    const double wy = double(p1.y) - r.y;
    const double g = d1x * d2y - d1y * d2x;
    // Parallel segments give zero and are reported as not meeting, even when they overlap on one
    // line. The cast also rejects values too small for a float.
    if (g == 0.0 || static_cast<float>(g) == 0.0f)
        return false;
    // For (0,0)-(4,0) and (1,-1)-(1,1), g is 8, t is 2 / 8 = 0.25 and u is 4 / 8 = 0.5: they meet
    // at (1,0).
    const double t = (d2x * wy - d2y * wx) / g;
    const double u = (d1x * wy - d1y * wx) / g;
    return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

bool xtp_PolygonsOverlap(std::span<const Point2<float>> a, std::span<const Point2<float>> b) {
    const bool edgesMeet = AnyEdge(a, [&](const Point2<float>& a1, const Point2<float>& a2) {
        return AnyEdge(b, [&](const Point2<float>& b1, const Point2<float>& b2) {
            return xtp_SegmentsIntersect(a1, a2, b1, b2);
        });
    });
    if (edgesMeet)
        return true;
    const auto insideOf = [](std::span<const Point2<float>> polygon) {
        return [polygon](const Point2<float>& v) { return xtp_PointInPolygon(v, polygon); };
    };
    // Catches one polygon lying inside the other, where no edges meet. An empty polygon overlaps
    // nothing.
    return std::ranges::any_of(a, insideOf(b)) || std::ranges::any_of(b, insideOf(a));
}
