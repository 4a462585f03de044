#include "platform/gfx/region.h"

#include <algorithm>
#include <utility>

namespace {

std::int32_t Width(const gfx_Rect& r) {
    return r.right - r.left;
}

gfx_Rect Intersection(const gfx_Rect& a, const gfx_Rect& b) {
    const gfx_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? gfx_Rect{} : r;
}

gfx_Rect Union(const gfx_Rect& a, const gfx_Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool Covers(bool inA, bool inB, gfx_CombineMode mode) {
    switch (mode) {
    case gfx_CombineMode::And:
        return inA && inB;
    case gfx_CombineMode::Or:
        return inA || inB;
    case gfx_CombineMode::Xor:
        return inA != inB;
    case gfx_CombineMode::Diff:
        return inA && !inB;
    case gfx_CombineMode::Copy:
        return inB;
    }
    return false;
}

} // namespace

gfx_Region gfx_Region::FromRect(const gfx_Rect& rect) {
    gfx_Region region;
    if (rect.IsEmpty())
        return region;
    region.m_box = rect;
    region.m_mask.assign(static_cast<std::size_t>(Width(rect)) * (rect.bottom - rect.top), 255);
    region.m_rectangle = true;
    return region;
}

gfx_Region gfx_Region::FromMask(const gfx_Rect& box, std::vector<std::uint8_t> mask) {
    gfx_Region region;
    if (box.IsEmpty() ||
        mask.size() != static_cast<std::size_t>(Width(box)) * (box.bottom - box.top))
        return region;
    region.m_box = box;
    region.m_mask = std::move(mask);
    for (auto& byte : region.m_mask)
        byte = byte ? 255 : 0;
    region.Trim();
    return region;
}

gfx_Region gfx_Region::Combine(const gfx_Region& a, const gfx_Region& b, gfx_CombineMode mode) {
    if (mode == gfx_CombineMode::Copy)
        return b;
    gfx_Rect box;
    switch (mode) {
    case gfx_CombineMode::And:
        box = Intersection(a.m_box, b.m_box);
        break;
    case gfx_CombineMode::Diff:
        box = a.m_box;
        break;
    default:
        box = Union(a.m_box, b.m_box);
        break;
    }
    gfx_Region result;
    if (box.IsEmpty())
        return result;
    result.m_box = box;
    result.m_mask.resize(static_cast<std::size_t>(Width(box)) * (box.bottom - box.top));
    auto out = result.m_mask.begin();
    for (std::int32_t y = box.top; y < box.bottom; ++y)
        for (std::int32_t x = box.left; x < box.right; ++x)
            *out++ = Covers(a.Contains(x, y), b.Contains(x, y), mode) ? 255 : 0;
    result.Trim();
    return result;
}

bool gfx_Region::Contains(std::int32_t x, std::int32_t y) const {
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom)
        return false;
    return Row(y)[x - m_box.left] != 0;
}

bool gfx_Region::IntersectsRect(const gfx_Rect& rect) const {
    const gfx_Rect overlap = Intersection(m_box, rect);
    if (overlap.IsEmpty())
        return false;
    if (m_rectangle)
        return true;
    for (std::int32_t y = overlap.top; y < overlap.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        if (std::any_of(row + (overlap.left - m_box.left), row + (overlap.right - m_box.left),
                        [](std::uint8_t byte) { return byte != 0; }))
            return true;
    }
    return false;
}

const std::uint8_t* gfx_Region::Row(std::int32_t y) const {
    return m_mask.data() + static_cast<std::size_t>(y - m_box.top) * Width(m_box);
}

bool operator==(const gfx_Region& a, const gfx_Region& b) {
    return a.m_box == b.m_box && a.m_mask == b.m_mask;
}

// Shrinks the box to the covered pixels, so that equal pixel sets compare equal and the box is
// the clip box.
void gfx_Region::Trim() {
    const std::int32_t width = Width(m_box);
    std::int32_t left = m_box.right, right = m_box.left, top = m_box.bottom, bottom = m_box.top;
    bool full = true;
    for (std::int32_t y = m_box.top; y < m_box.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        for (std::int32_t i = 0; i < width; ++i) {
            if (!row[i]) {
                full = false;
                continue;
            }
            left = std::min(left, m_box.left + i);
            right = std::max(right, m_box.left + i + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    m_rectangle = full;
    if (full)
        return;
    if (right <= left) {
        *this = gfx_Region();
        return;
    }
    const gfx_Rect tight{left, top, right, bottom};
    std::vector<std::uint8_t> mask;
    mask.reserve(static_cast<std::size_t>(right - left) * (bottom - top));
    for (std::int32_t y = top; y < bottom; ++y) {
        const std::uint8_t* row = Row(y) + (left - m_box.left);
        mask.insert(mask.end(), row, row + (right - left));
    }
    m_box = tight;
    m_mask = std::move(mask);
    m_rectangle = std::all_of(m_mask.begin(), m_mask.end(), [](std::uint8_t b) { return b != 0; });
}
