/*
 * Turns cubics into lines by repeated halving and builds the closed outlines of stroked line
 * paths. For an outline, the points are first split into figures without repeated neighbours, then
 * each figure is shifted by half the width to both sides and the two sides are put together.
 * Removing the repeats is essential, because the shift divides by the length of each segment.
 */
#include "platform/gfx/pathgeometry.h"

#include "platform/gfx/types.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMiterLimit = 10.0;
// Bounds the recursion even for a tolerance of zero: one curve gives at most 2^16 = 65536 lines.
constexpr int kMaxBezierDepth = 16;

gfx_PointD Mid(const gfx_PointD& a, const gfx_PointD& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double DistanceToLine(const gfx_PointD& p, const gfx_PointD& a, const gfx_PointD& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    // A curve that ends where it starts has no chord, so the distance to that point is measured
    // and a loop is still divided.
    if (len == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    // The cross product divided by the base length is the height above the line: for p (3,4) and a
    // line from (0,0) to (10,0) it is |3*0 - 4*10| / 10 = 4.
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

void Flatten(const gfx_PointD& p0, const gfx_PointD& p1, const gfx_PointD& p2, const gfx_PointD& p3,
             double tolerance, int depth, std::vector<gfx_PointD>& out) {
    // A cubic stays inside the hull of its four points, so when both control points are within
    // tolerance of the line through the ends, the curve is too.
    if (depth >= kMaxBezierDepth ||
        std::max(DistanceToLine(p1, p0, p3), DistanceToLine(p2, p0, p3)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    // De Casteljau's halving: m lies on the curve, and each half is again a cubic. For (0,0) (0,4)
    // (4,4) (4,0), d is (1,3), e is (3,3) and m is (2,3).
    const gfx_PointD a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const gfx_PointD d = Mid(a, b), e = Mid(b, c);
    const gfx_PointD m = Mid(d, e);
    // The first half goes first so that the points come out in drawing order; it ends by adding m,
    // where the second half starts.
    Flatten(p0, a, d, m, tolerance, depth + 1, out);
    Flatten(m, e, c, p3, tolerance, depth + 1, out);
}

struct Figure {
    std::vector<gfx_PointD> points;
    bool closed = false;
};

bool Same(const gfx_PointD& a, const gfx_PointD& b) {
    return a.x == b.x && a.y == b.y;
}

// Splits a path without curves into figures, dropping repeated points.
std::vector<Figure> Figures(std::span<const gfx_PointD> points,
                            std::span<const std::uint8_t> types) {
    std::vector<Figure> figures;
    for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
        // Points that come before any move-to still get a figure.
        if (types[i] == gfx_kPtMoveTo || figures.empty())
            figures.emplace_back();
        auto& pts = figures.back().points;
        if (pts.empty() || !Same(pts.back(), points[i]))
            pts.push_back(points[i]);
        // Checked even when the point was dropped as a repeat, so its close flag still counts. A
        // plain move-to never closes a figure, whatever bits its value has.
        if (types[i] & gfx_kPtCloseFigure && types[i] != gfx_kPtMoveTo)
            figures.back().closed = true;
    }
    for (auto& figure : figures) {
        auto& pts = figure.points;
        // The closing segment is implied. A last point equal to the first would make that segment
        // zero long.
        if (figure.closed && pts.size() > 1 && Same(pts.front(), pts.back()))
            pts.pop_back();
    }
    return figures;
}

// Offsets the polyline by h along its left normal (negative h: right), with mitred or bevelled
// joins; for a closed polyline the join at the first point is included.
std::vector<gfx_PointD> Offset(const std::vector<gfx_PointD>& pts, bool closed, double h) {
    // Needs at least two points, with neighbours that differ; in a closed polyline the last and
    // first must differ too.
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    auto normal = [&](std::size_t i) {
        const gfx_PointD& a = pts[i];
        const gfx_PointD& b = pts[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // The segment's direction turned by 90 degrees and scaled to h: from (0,0) to (10,0) with
        // h = 2 it is (0,2), and with h = -2 it is (0,-2).
        return gfx_PointD{-(b.y - a.y) / len * h, (b.x - a.x) / len * h};
    };
    std::vector<gfx_PointD> out;
    auto join = [&](std::size_t prev, std::size_t next, const gfx_PointD& vertex) {
        const gfx_PointD n1 = normal(prev), n2 = normal(next);
        // Dividing by h * h leaves the cosine of the turn for either sign of h. The half-angle
        // formula then gives halfCos, with the maximum guarding the root against rounding below
        // zero.
        const double cosTheta = (n1.x * n2.x + n1.y * n2.y) / (h * h);
        const double halfCos = std::sqrt(std::max(0.0, (1 + cosTheta) / 2));
        // The mitre reaches |h| / halfCos from the vertex: about 1.41 |h| at a right angle, and
        // less than 10 |h| in this branch. The test also keeps the bisector's length, which is
        // divided by, away from zero.
        if (halfCos > 1 / kMiterLimit) {
            const gfx_PointD bisector{n1.x + n2.x, n1.y + n2.y};
            const double len = std::hypot(bisector.x, bisector.y);
            const double reach = std::abs(h) / halfCos;
            out.push_back(
                {vertex.x + bisector.x / len * reach, vertex.y + bisector.y / len * reach});
            return;
        }
        out.push_back({vertex.x + n1.x, vertex.y + n1.y});
        out.push_back({vertex.x + n2.x, vertex.y + n2.y});
    };
    if (closed) {
        join(n - 1, 0, pts[0]);
    } else {
        const gfx_PointD n0 = normal(0);
        out.push_back({pts[0].x + n0.x, pts[0].y + n0.y});
    }
    for (std::size_t i = 1; i < n; ++i) {
        // An open polyline of three points joins at index 1 only, its ends being added separately;
        // a closed one joins at 1 and 2 as well as at the 0 done above.
        if (i < segments)
            join(i - 1, i, pts[i]);
    }
    if (!closed) {
        const gfx_PointD last = normal(segments - 1);
        out.push_back({pts[n - 1].x + last.x, pts[n - 1].y + last.y});
    }
    return out;
}

} // namespace

void gfx_FlattenCubic(const gfx_PointD& p0, const gfx_PointD& c1, const gfx_PointD& c2,
                      const gfx_PointD& p3, double tolerance, std::vector<gfx_PointD>& out) {
    Flatten(p0, c1, c2, p3, tolerance, 0, out);
}

std::vector<std::vector<gfx_PointD>> gfx_OutlineFigures(std::span<const gfx_PointD> points,
                                                        std::span<const std::uint8_t> types,
                                                        double width) {
    // The floor keeps h at 0.5 or more, so Offset never divides by a zero h * h.
    const double h = std::max(width, 1.0) / 2;
    std::vector<std::vector<gfx_PointD>> outlines;
    for (const auto& figure : Figures(points, types)) {
        const auto& pts = figure.points;
        if (pts.size() < 2)
            continue;
        // A closed figure of two points encloses no area and is outlined like an open line below.
        if (figure.closed && pts.size() >= 3) {
            outlines.push_back(Offset(pts, true, h));
            auto inner = Offset(pts, true, -h);
            outlines.emplace_back(inner.rbegin(), inner.rend());
            continue;
        }
        auto outline = Offset(pts, false, h);
        const auto back = Offset(pts, false, -h);
        // The right side is added backwards so that the outline runs round the line. From (0,0) to
        // (10,0) with width 4 it is (0,2) (10,2) (10,-2) (0,-2).
        outline.insert(outline.end(), back.rbegin(), back.rend());
        outlines.push_back(std::move(outline));
    }
    return outlines;
}
