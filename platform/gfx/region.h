// Device-space pixel regions: rectangle lists where they are made of rectangles, coverage masks
// where they are not, so that every combine mode works.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <vector>

// A set of device pixels: a bounding box, always trimmed to the covered pixels, and, unless the
// region covers its whole box, either a list of disjoint rectangles in bands of rows (when it was
// made of rectangles only) or a mask of one byte per pixel of the box (0 outside, 255 inside).
// A value type; copies are independent.
class gfx_Region {
public:
    gfx_Region() = default; // empty
    static gfx_Region FromRect(const gfx_Rect& rect);
    // Takes a mask of box.right - box.left bytes per row, box.bottom - box.top rows; every non-zero
    // byte counts as covered.
    static gfx_Region FromMask(const gfx_Rect& box, std::vector<std::uint8_t> mask);
    static gfx_Region Combine(const gfx_Region& a, const gfx_Region& b, gfx_CombineMode mode);

    bool IsEmpty() const { return m_box.IsEmpty(); }
    // The tight bounding box; (0, 0, 0, 0) when empty.
    const gfx_Rect& GetBox() const { return m_box; }
    // True when the region covers its whole bounding box.
    bool IsRectangle() const { return m_rectangle; }
    bool Contains(std::int32_t x, std::int32_t y) const;
    bool IntersectsRect(const gfx_Rect& rect) const;
    // The rectangles the region is made of, in bands from top to bottom and left to right within
    // a band; empty when it is kept as a mask (or is empty).
    std::vector<gfx_Rect> GetRects() const;
    // Mask bytes of one row of the box (0 or 255 each) of a region that is not a rectangle; y is
    // a device row inside the box. A rectangle list makes its mask on the first call.
    const std::uint8_t* Row(std::int32_t y) const;
    friend bool operator==(const gfx_Region& a, const gfx_Region& b);

private:
    static gfx_Region FromRects(std::vector<gfx_Rect> rects);
    bool IsRectList() const { return IsEmpty() || m_rectangle || !m_rects.empty(); }
    void Trim();

    gfx_Rect m_box;
    std::vector<gfx_Rect> m_rects; // banded rectangles of a rectangle list of more than one
    // (right - left) x (bottom - top), row-major; empty for a rectangle; made from m_rects on
    // demand for a rectangle list
    mutable std::vector<std::uint8_t> m_mask;
    bool m_rectangle = false;
};
