/*
 * Builds and reshapes float paths kept as two parallel arrays, one of points and one of types,
 * where a flag on a figure's last point closes it. The adding methods go through Continue, which
 * either joins the new piece to the open figure with a line or starts a figure with a move-to.
 * FromData applies the same rules to foreign arrays and drops what does not fit. Flatten and Widen
 * build a second path and then replace this one with it.
 */
#include "platform/gfx/floatpath.h"

#include "platform/gfx/pathgeometry.h"

#include <algorithm>

namespace {

gfx_PointD ToD(const gfx_PointF& p) {
    return {double(p.x), double(p.y)};
}
gfx_PointF ToF(const gfx_PointD& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

std::uint8_t Kind(std::uint8_t type) {
    return type & ~gfx_kPtCloseFigure;
}

} // namespace

gfx_PathF gfx_PathF::FromData(std::span<const gfx_PointF> points,
                              std::span<const std::uint8_t> types, gfx_FillMode mode) {
    gfx_PathF path(mode);
    const std::size_t count = std::min(points.size(), types.size());
    // Reads only as many entries as both arrays have. A line without an open figure becomes a
    // move-to, a curve without one is skipped, and unknown types are passed over.
    for (std::size_t i = 0; i < count;) {
        const std::uint8_t type = types[i];
        if (type == gfx_kPtMoveTo) {
            path.m_figureOpen = false; // a move ends the figure before it without closing it
            path.Continue(points[i]);
            ++i;
            continue;
        }
        if (Kind(type) == gfx_kPtLineTo) {
            if (!path.m_figureOpen)
                path.Continue(points[i]);
            else
                path.Add(points[i], gfx_kPtLineTo);
        } else if (Kind(type) == gfx_kPtBezierTo) {
            // A curve cut short at the end of the data ends the reading; what was read before it
            // stays.
            if (count - i < 3)
                break;
            if (path.m_figureOpen) {
                path.Add(points[i], gfx_kPtBezierTo);
                path.Add(points[i + 1], gfx_kPtBezierTo);
                path.Add(points[i + 2], gfx_kPtBezierTo);
            }
            i += 2;
        } else {
            ++i;
            continue;
        }
        // After a curve, i is at its end point, so a close flag counts on the first or the last of
        // the three points.
        if (type & gfx_kPtCloseFigure || types[i] & gfx_kPtCloseFigure)
            path.CloseFigure();
        ++i;
    }
    // Data ending in a lone move-to would otherwise leave a figure without any line.
    path.DropBareStart();
    return path;
}

void gfx_PathF::AddLine(gfx_PointF from, gfx_PointF to) {
    // With a figure open, this adds a connecting line: (0,0)-(1,0) followed by (2,0)-(3,0) makes
    // one figure of four points, while a start equal to the last point is not repeated.
    Continue(from);
    Add(to, gfx_kPtLineTo);
}

void gfx_PathF::AddLines(std::span<const gfx_PointF> points) {
    // Returns before Continue, so too few points leave the open figure untouched.
    if (points.size() < 2)
        return;
    Continue(points[0]);
    for (std::size_t i = 1; i < points.size(); ++i)
        Add(points[i], gfx_kPtLineTo);
}

void gfx_PathF::AddBezier(gfx_PointF start, gfx_PointF control1, gfx_PointF control2,
                          gfx_PointF end) {
    Continue(start);
    Add(control1, gfx_kPtBezierTo);
    Add(control2, gfx_kPtBezierTo);
    Add(end, gfx_kPtBezierTo);
}

void gfx_PathF::AddBeziers(std::span<const gfx_PointF> points) {
    if (points.size() < 4)
        return;
    Continue(points[0]);
    // Takes whole triples only: of 6 points, the first 4 make one curve and the last 2 are
    // ignored.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        Add(points[i], gfx_kPtBezierTo);
        Add(points[i + 1], gfx_kPtBezierTo);
        Add(points[i + 2], gfx_kPtBezierTo);
    }
}

void gfx_PathF::AddPolygon(std::span<const gfx_PointF> points) {
    if (points.size() < 2)
        return;
    // Without this, AddLines would join the polygon to the open figure.
    m_figureOpen = false; // the open figure ends, still open
    AddLines(points);
    CloseFigure();
}

void gfx_PathF::AddRectangle(const gfx_RectF& r) {
    const gfx_PointF corners[] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddPolygon(corners);
}

void gfx_PathF::CloseFigure() {
    // A figure with nothing but its move-to gets no flag; the next Continue removes it.
    if (m_figureOpen && m_types.back() != gfx_kPtMoveTo)
        m_types.back() |= gfx_kPtCloseFigure;
    m_figureOpen = false;
}

void gfx_PathF::Clear(gfx_FillMode mode) {
    m_points.clear();
    m_types.clear();
    m_fillMode = mode;
    m_figureOpen = false;
}

void gfx_PathF::Flatten(double flatness) {
    gfx_PathF flat(m_fillMode);
    std::vector<gfx_PointD> pieces;
    for (std::size_t i = 0; i < m_points.size();) {
        if (Kind(m_types[i]) != gfx_kPtBezierTo) {
            flat.m_points.push_back(m_points[i]);
            flat.m_types.push_back(m_types[i]);
            ++i;
            continue;
        }
        // The curve starts at the point before its three, read from the old path. That point is
        // already in flat, so only the pieces are appended, as lines.
        pieces.clear();
        gfx_FlattenCubic(ToD(m_points[i - 1]), ToD(m_points[i]), ToD(m_points[i + 1]),
                         ToD(m_points[i + 2]), flatness, pieces);
        for (const auto& piece : pieces) {
            flat.m_points.push_back(ToF(piece));
            flat.m_types.push_back(gfx_kPtLineTo);
        }
        // The close flag sat on the curve's end point and moves to the last piece; without it the
        // figure would come out open.
        flat.m_types.back() |= m_types[i + 2] & gfx_kPtCloseFigure;
        i += 3;
    }
    // Keeps an open figure open, so that later additions still join it.
    flat.m_figureOpen = m_figureOpen;
    *this = std::move(flat);
}

void gfx_PathF::Widen(double width, double flatness) {
    // Outlines are computed from straight lines, so the curves have to go first.
    Flatten(flatness);
    std::vector<gfx_PointD> points;
    points.reserve(m_points.size());
    for (const auto& p : m_points)
        points.push_back(ToD(p));
    gfx_PathF wide(m_fillMode);
    for (const auto& outline : gfx_OutlineFigures(points, m_types, width)) {
        for (std::size_t i = 0; i < outline.size(); ++i) {
            wide.m_points.push_back(ToF(outline[i]));
            wide.m_types.push_back(i == 0 ? gfx_kPtMoveTo : gfx_kPtLineTo);
        }
        // Each outline becomes a closed figure of its own. The new path has no open figure, so the
        // next addition starts a fresh one.
        wide.m_types.back() |= gfx_kPtCloseFigure;
    }
    *this = std::move(wide);
}

void gfx_PathF::Continue(gfx_PointF start) {
    if (m_figureOpen) {
        if (m_points.back() != start)
            Add(start, gfx_kPtLineTo);
        return;
    }
    // Two moves in a row thus leave only the second.
    DropBareStart();
    Add(start, gfx_kPtMoveTo);
    m_figureOpen = true;
}

void gfx_PathF::Add(gfx_PointF p, std::uint8_t type) {
    m_points.push_back(p);
    m_types.push_back(type);
}

// A figure of a single move-to draws nothing and is not kept.
void gfx_PathF::DropBareStart() {
    // Looks at the last entry only and removes it from both arrays, keeping them equally long.
    if (!m_types.empty() && m_types.back() == gfx_kPtMoveTo) {
        m_points.pop_back();
        m_types.pop_back();
    }
}
