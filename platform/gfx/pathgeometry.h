// Double-precision path geometry shared by the integer and the float paths of the drawing layer:
// cubic flattening and the outline of a flattened path stroked with a given width.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct gfx_PointD {
    double x = 0;
    double y = 0;
};

// Appends the end points of the lines that stay within tolerance of the cubic (p0, c1, c2, p3),
// the start point excluded.
void gfx_FlattenCubic(const gfx_PointD& p0, const gfx_PointD& c1, const gfx_PointD& c2,
                      const gfx_PointD& p3, double tolerance, std::vector<gfx_PointD>& out);

// The closed outlines of a path without curves (points with the layer's point-type bytes)
// stroked with the width: one outline per open figure (left side out, right side back, flat
// ends), two of opposite direction per closed figure (outer and inner edge). Joins are mitred
// up to a miter length of 10 half-widths, else bevelled. Widths below 1 count as 1.
std::vector<std::vector<gfx_PointD>> gfx_OutlineFigures(std::span<const gfx_PointD> points,
                                                        std::span<const std::uint8_t> types,
                                                        double width);
