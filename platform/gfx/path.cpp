/*
 * Converts integer paths to doubles for the geometry in pathgeometry and rounds the results back
 * to integers. Widening flattens first, because the outline code takes lines only. Going the other
 * way, a path can be played into a device context as the calls that would build it.
 */
#include "platform/gfx/path.h"

#include "platform/gfx/devicecontext.h"
#include "platform/gfx/pathgeometry.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace {

gfx_PointD ToD(const gfx_Point& p) {
    return {double(p.x), double(p.y)};
}
gfx_Point Round(const gfx_PointD& p) {
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return {static_cast<std::int32_t>(std::lround(p.x)),
            static_cast<std::int32_t>(std::lround(p.y))};
}

void AppendClosed(gfx_Path& path, const std::vector<gfx_PointD>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        path.points.push_back(Round(points[i]));
        path.types.push_back(i == 0 ? gfx_kPtMoveTo : gfx_kPtLineTo);
    }
    // Needs at least one point. The outlines from gfx_OutlineFigures have three or more.
    path.types.back() |= gfx_kPtCloseFigure;
}

} // namespace

gfx_Path gfx_FlattenPath(const gfx_Path& path, double tolerance) {
    gfx_Path flat;
    std::vector<gfx_PointD> pieces;
    for (std::size_t i = 0; i < path.points.size();) {
        const std::uint8_t type = path.types[i];
        // A curve needs the point before it as its start and two more points after this one. An
        // incomplete curve is copied unchanged.
        if ((type & ~gfx_kPtCloseFigure) != gfx_kPtBezierTo || i == 0 ||
            i + 2 >= path.points.size()) {
            flat.points.push_back(path.points[i]);
            flat.types.push_back(type);
            ++i;
            continue;
        }
        pieces.clear();
        gfx_FlattenCubic(ToD(path.points[i - 1]), ToD(path.points[i]), ToD(path.points[i + 1]),
                         ToD(path.points[i + 2]), tolerance, pieces);
        // The close flag sits on the curve's third point and has to move to the last line that
        // replaces the curve.
        const std::uint8_t close = path.types[i + 2] & gfx_kPtCloseFigure;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const gfx_Point p = Round(pieces[k]);
            const bool last = k + 1 == pieces.size();
            // The last piece stays even when it repeats the point before it, since it carries the
            // close flag.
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
    const gfx_Path flat = gfx_FlattenPath(path, tolerance);
    std::vector<gfx_PointD> points;
    points.reserve(flat.points.size());
    for (const auto& p : flat.points)
        points.push_back(ToD(p));
    gfx_Path wide;
    for (const auto& outline : gfx_OutlineFigures(points, flat.types, width))
        AppendClosed(wide, outline);
    return wide;
}

void gfx_AddPathToDevice(gfx_DeviceContext& dc, const gfx_Path& path) {
    const std::size_t n = std::min(path.points.size(), path.types.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t type = path.types[i] & ~gfx_kPtCloseFigure;
        if (type == gfx_kPtMoveTo) {
            dc.MoveTo(path.points[i]);
        } else if (type == gfx_kPtBezierTo && i + 2 < n) {
            dc.PolyBezierTo(std::span(path.points).subspan(i, 3));
            // Now i is the curve's end point, so the close test below reads the right type byte. A
            // curve at indices 1 to 3 checks 3, then the loop goes on at 4.
            i += 2;
        } else {
            dc.LineTo(path.points[i]);
        }
        if (path.types[i] & gfx_kPtCloseFigure)
            dc.CloseFigure();
    }
}
