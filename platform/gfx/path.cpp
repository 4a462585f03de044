#include "platform/gfx/path.h"

#include <cmath>

namespace {

constexpr double kMiterLimit = 10.0;
constexpr int kMaxBezierDepth = 16;

struct PointD {
    double x;
    double y;
};

PointD ToD(const gfx_Point& p) {
    return {double(p.x), double(p.y)};
}
gfx_Point Round(const PointD& p) {
    return {static_cast<std::int32_t>(std::lround(p.x)),
            static_cast<std::int32_t>(std::lround(p.y))};
}
PointD Mid(const PointD& a, const PointD& b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

double DistanceToLine(const PointD& p, const PointD& a, const PointD& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    if (len == 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / len;
}

// Appends the end points of the pieces of one cubic, the start point excluded.
void FlattenBezier(const PointD& p0, const PointD& p1, const PointD& p2, const PointD& p3,
                   double tolerance, int depth, std::vector<PointD>& out) {
    if (depth >= kMaxBezierDepth ||
        std::max(DistanceToLine(p1, p0, p3), DistanceToLine(p2, p0, p3)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    const PointD a = Mid(p0, p1), b = Mid(p1, p2), c = Mid(p2, p3);
    const PointD d = Mid(a, b), e = Mid(b, c);
    const PointD m = Mid(d, e);
    FlattenBezier(p0, a, d, m, tolerance, depth + 1, out);
    FlattenBezier(m, e, c, p3, tolerance, depth + 1, out);
}

struct Figure {
    std::vector<PointD> points;
    bool closed = false;
};

// Splits a flattened path into figures, dropping repeated points.
std::vector<Figure> Figures(const gfx_Path& flat) {
    std::vector<Figure> figures;
    for (std::size_t i = 0; i < flat.points.size(); ++i) {
        const PointD p = ToD(flat.points[i]);
        if (flat.types[i] == gfx_kPtMoveTo || figures.empty())
            figures.emplace_back();
        auto& points = figures.back().points;
        if (points.empty() || points.back().x != p.x || points.back().y != p.y)
            points.push_back(p);
        if (flat.types[i] & gfx_kPtCloseFigure && flat.types[i] != gfx_kPtMoveTo)
            figures.back().closed = true;
    }
    for (auto& figure : figures) {
        auto& points = figure.points;
        if (figure.closed && points.size() > 1 && points.front().x == points.back().x &&
            points.front().y == points.back().y)
            points.pop_back();
    }
    return figures;
}

// Offsets the polyline by h along its left normal (negative h: right), with mitred or bevelled
// joins; for a closed polyline the join at the first point is included.
std::vector<PointD> Offset(const std::vector<PointD>& pts, bool closed, double h) {
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    auto normal = [&](std::size_t i) {
        const PointD& a = pts[i];
        const PointD& b = pts[(i + 1) % n];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        return PointD{-(b.y - a.y) / len * h, (b.x - a.x) / len * h};
    };
    std::vector<PointD> out;
    auto join = [&](std::size_t prev, std::size_t next, const PointD& vertex) {
        const PointD n1 = normal(prev), n2 = normal(next);
        const double cosTheta = (n1.x * n2.x + n1.y * n2.y) / (h * h);
        const double halfCos = std::sqrt(std::max(0.0, (1 + cosTheta) / 2));
        if (halfCos > 1 / kMiterLimit) {
            const PointD bisector{n1.x + n2.x, n1.y + n2.y};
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
        const PointD n0 = normal(0);
        out.push_back({pts[0].x + n0.x, pts[0].y + n0.y});
    }
    for (std::size_t i = 1; i < n; ++i) {
        if (i < segments)
            join(i - 1, i, pts[i]);
    }
    if (!closed) {
        const PointD last = normal(segments - 1);
        out.push_back({pts[n - 1].x + last.x, pts[n - 1].y + last.y});
    }
    return out;
}

void AppendClosed(gfx_Path& path, const std::vector<PointD>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        path.points.push_back(Round(points[i]));
        path.types.push_back(i == 0 ? gfx_kPtMoveTo : gfx_kPtLineTo);
    }
    path.types.back() |= gfx_kPtCloseFigure;
}

} // namespace

gfx_Path gfx_FlattenPath(const gfx_Path& path, double tolerance) {
    gfx_Path flat;
    std::vector<PointD> pieces;
    for (std::size_t i = 0; i < path.points.size();) {
        const std::uint8_t type = path.types[i];
        if ((type & ~gfx_kPtCloseFigure) != gfx_kPtBezierTo || i == 0 ||
            i + 2 >= path.points.size()) {
            flat.points.push_back(path.points[i]);
            flat.types.push_back(type);
            ++i;
            continue;
        }
        pieces.clear();
        FlattenBezier(ToD(path.points[i - 1]), ToD(path.points[i]), ToD(path.points[i + 1]),
                      ToD(path.points[i + 2]), tolerance, 0, pieces);
        const std::uint8_t close = path.types[i + 2] & gfx_kPtCloseFigure;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const gfx_Point p = Round(pieces[k]);
            const bool last = k + 1 == pieces.size();
            if (!last && !flat.points.empty() && flat.points.back() == p)
                continue;
            flat.points.push_back(p);
            flat.types.push_back(last ? std::uint8_t(gfx_kPtLineTo | close) : gfx_kPtLineTo);
        }
        i += 3;
    }
    return flat;
}

gfx_Path gfx_WidenPath(const gfx_Path& path, double width, double tolerance) {
    const double h = std::max(width, 1.0) / 2;
    gfx_Path wide;
    for (const auto& figure : Figures(gfx_FlattenPath(path, tolerance))) {
        const auto& pts = figure.points;
        if (pts.size() < 2)
            continue;
        if (figure.closed && pts.size() >= 3) {
            AppendClosed(wide, Offset(pts, true, h));
            auto inner = Offset(pts, true, -h);
            AppendClosed(wide, {inner.rbegin(), inner.rend()});
            continue;
        }
        auto outline = Offset(pts, false, h);
        const auto back = Offset(pts, false, -h);
        outline.insert(outline.end(), back.rbegin(), back.rend());
        AppendClosed(wide, outline);
    }
    return wide;
}
