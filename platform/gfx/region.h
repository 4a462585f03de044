// Device-space pixel regions kept as coverage masks, so that every combine mode works.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <vector>

// A set of device pixels: a bounding box, always trimmed to the covered pixels, and, unless the
// region covers its whole box, a mask of one byte per pixel of the box (0 outside, 255 inside).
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
    // Mask bytes of one row of the box (0 or 255 each) of a region that is not a rectangle; y is
    // a device row inside the box.
    const std::uint8_t* Row(std::int32_t y) const;
    friend bool operator==(const gfx_Region& a, const gfx_Region& b);

private:
    void Trim();

    gfx_Rect m_box;
    std::vector<std::uint8_t> m_mask; // (right - left) x (bottom - top), row-major; empty for
                                      // rectangles
    bool m_rectangle = false;
};
