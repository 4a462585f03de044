// Float polylines and polygons that can be transformed, and the polygon region with its hit tests.
// Points on an edge are decided by exact rules, with no tolerance.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"
#include "core/typ/region.h"

class mat_Matrix2d;
class mat_Transform;

// An ordered list of vertices.
class xtp_VertexCollection {
public:
    xtp_VertexCollection() = default;
    explicit xtp_VertexCollection(std::vector<Point2<float>> vertices)
        : m_vertices(std::move(vertices)) {}
    virtual ~xtp_VertexCollection() = default;
    xtp_VertexCollection(const xtp_VertexCollection&) = default;
    xtp_VertexCollection& operator=(const xtp_VertexCollection&) = default;

    // Applies the transform's float Apply to every vertex.
    void Transform(const mat_Transform& transform);

    const std::vector<Point2<float>>& GetVertices() const { return m_vertices; }
    std::vector<Point2<float>>& GetVertices() { return m_vertices; }

private:
    std::vector<Point2<float>> m_vertices;
};

// An open line through its vertices; valid with at least 2.
class xtp_PolyLine : public xtp_VertexCollection {
public:
    using xtp_VertexCollection::xtp_VertexCollection;

    virtual bool IsValid() const { return GetVertices().size() >= 2; }
};

// A closed outline, the last vertex joined to the first; valid with at least 3.
class xtp_Polygon : public xtp_PolyLine {
public:
    using xtp_PolyLine::xtp_PolyLine;

    bool IsValid() const override { return GetVertices().size() >= 3; }
};

class xtp_PolyLineCollection : public std::vector<xtp_PolyLine> {
public:
    using std::vector<xtp_PolyLine>::vector;

    void Transform(const mat_Transform& transform);
};

// The outlines of an effect or a text shape, in drawing order.
class PolygonCollection : public std::vector<xtp_Polygon> {
public:
    using std::vector<xtp_Polygon>::vector;

    void Transform(const mat_Transform& transform);
};

// A polygon region: its vertices, closed from the last back to the first. Containment is the
// even-odd rule with half-open edges, so points on the left and bottom edges of a square (smaller
// x, smaller y) are inside and points on the right and top edges outside.
class xtp_PolygonRgn : public typ_Region {
public:
    xtp_PolygonRgn() = default;
    explicit xtp_PolygonRgn(const doc_RectF& rect);
    explicit xtp_PolygonRgn(std::span<const Point2<float>> vertices);
    xtp_PolygonRgn(const xtp_PolygonRgn&) = default;
    xtp_PolygonRgn& operator=(const xtp_PolygonRgn&) = default;

    // The vertices become the corners left-top, right-top, right-bottom, left-bottom.
    void SetRect(const doc_RectF& rect);
    // Takes a copy of at least 3 vertices; with fewer nothing changes and the answer is false.
    bool SetVertices(std::span<const Point2<float>> vertices);
    const std::vector<Point2<float>>& GetVertices() const { return m_vertices; }
    std::size_t GetVertexCount() const { return m_vertices.size(); }
    void Transform(const mat_Matrix2d& matrix);

    // True when a corner of the rectangle lies inside. A rectangle that encloses the region or
    // crosses it without a corner inside is not reported; xtp_PolygonsOverlap tests true overlap.
    bool IntersectsRect(const doc_RectF& rect) const override;
    bool Contains(const Point2<float>& point) const override;
    // The smallest and largest coordinates; none with fewer than 2 vertices.
    std::optional<doc_RectF> GetBounds() const override;
    std::unique_ptr<typ_Region> Clone() const override;

    // True when a segment of the open line crosses an edge of the region (xtp_SegmentsCross).
    bool IntersectsPolyline(std::span<const Point2<float>> line) const;
    // True when the outlines cross, or one region contains the other's first vertex.
    bool Intersects(const xtp_PolygonRgn& other) const;

private:
    std::vector<Point2<float>> m_vertices;
};

// Writes out.size() points, point k being corner k modulo 4 of left-top, right-top, right-bottom,
// left-bottom; five points close the outline.
void xtp_RectToPoints(const doc_RectF& rect, std::span<Point2<float>> out);

// The even-odd test over the closed polygon.
bool xtp_PointInPolygon(const Point2<float>& point, std::span<const Point2<float>> polygon);

// True when the edge a-b straddles point.y half-open (a.y <= y < b.y or b.y <= y < a.y) and
// meets that line strictly right of point.x. Horizontal edges never count.
bool xtp_EdgeCrossesRay(const Point2<float>& a, const Point2<float>& b, const Point2<float>& point);

// True when p-q and r-s cross: the ends of each lie on opposite sides of the other by sign bit, a
// positive zero counting with the positive side, so segments that only touch are normally not
// reported.
bool xtp_SegmentsCross(const Point2<float>& p, const Point2<float>& q, const Point2<float>& r,
                       const Point2<float>& s);

// The inclusive parametric test; parallel segments, overlapping ones included, never intersect.
bool xtp_SegmentsIntersect(const Point2<float>& p1, const Point2<float>& p2, const Point2<float>& r,
                           const Point2<float>& s);

// True when an edge of one closed polygon intersects an edge of the other, or a vertex of one
// lies inside the other.
bool xtp_PolygonsOverlap(std::span<const Point2<float>> a, std::span<const Point2<float>> b);
