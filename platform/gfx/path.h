// Integer paths with point-type bytes, as a device context's path bracket holds them, and the
// flattening and widening of such paths.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <vector>

// Points with one type byte each (gfx_kPtMoveTo, gfx_kPtLineTo, gfx_kPtBezierTo, plus
// gfx_kPtCloseFigure on the last point of a closed figure). Every figure starts with a move-to.
struct gfx_Path {
    std::vector<gfx_Point> points;
    std::vector<std::uint8_t> types;

    bool IsEmpty() const { return points.empty(); }
    friend bool operator==(const gfx_Path&, const gfx_Path&) = default;
};

// Replaces every Bezier by lines that stay within tolerance (in the path's units) of the curve;
// points are rounded to integers, repeated points inside a curve are dropped.
gfx_Path gfx_FlattenPath(const gfx_Path& path, double tolerance);

// The outline of the path stroked with a pen of the given width (path units): open figures
// become one closed figure each (left side out, right side back, flat ends); closed figures
// become two closed figures of opposite direction, the outer and inner edge, so that the ring
// fills under both fill modes. Joins are mitred up to a miter length of 10 half-widths, else
// bevelled. Curves are flattened first with the tolerance.
gfx_Path gfx_WidenPath(const gfx_Path& path, double width, double tolerance);
