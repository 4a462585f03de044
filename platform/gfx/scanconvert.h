// Pixel runs of polygons with whole-pixel vertices, without rasterising into a mask.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Turns straight edges between whole-pixel points into the runs of pixels a fill covers, pixel
// for pixel as cairo's rasteriser without antialiasing covers them: a pixel is inside when the
// point 1/256 pixel above its centre is, with edges taken down to whole 256ths of a pixel across
// each row; a gap of one pixel between two runs of a row (an empty run counts) is covered. Edges
// are clipped to the box being scanned column by column, so shapes wider than the box differ
// from cairo's, which moves what is left or right of the box to its side by its own rounding.
// Coordinates reach up to kMaxCoordinate, as far as cairo was found to agree.
class gfx_ScanConverter {
public:
    static constexpr std::int32_t kMaxCoordinate = 1 << 21;

    // A run of covered pixels of one row, from left to right - 1.
    struct Run {
        std::int32_t left;
        std::int32_t right;
    };

    explicit gfx_ScanConverter(gfx_FillMode mode) : m_mode(mode) {}

    // One edge of a closed outline; the outlines' edges may come in any order. Horizontal and
    // empty edges are dropped, as they cover no pixel centre.
    void AddEdge(gfx_Point from, gfx_Point to);
    // The box of the edges' ends; empty when no edge was kept.
    gfx_Rect GetBounds() const;
    // Calls row for every row of box with covered pixels, top to bottom, with its runs from left
    // to right, clipped to box and never touching each other. Matches cairo's rasteriser only
    // while the bounds' columns lie within box's.
    void Scan(const gfx_Rect& box,
              const std::function<void(std::int32_t y, std::span<const Run> runs)>& row) const;

private:
    struct Edge {
        std::int32_t top;    // first row whose centre the edge crosses
        std::int32_t bottom; // the row after its last
        std::int32_t x;      // the end at top
        std::int32_t dx;     // to the end at bottom
        int direction;       // +1 downwards, -1 upwards
    };

    gfx_FillMode m_mode;
    std::vector<Edge> m_edges;
    gfx_Rect m_bounds;
};
