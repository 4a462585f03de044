#include "platform/gfx/region.h"

#include <algorithm>
#include <utility>

namespace {

std::int32_t Width(const gfx_Rect& r) {
    return r.right - r.left;
}
std::size_t Area(const gfx_Rect& r) {
    return static_cast<std::size_t>(Width(r)) * (r.bottom - r.top);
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
    region.m_rectangle = true;
    return region;
}

gfx_Region gfx_Region::FromMask(const gfx_Rect& box, std::vector<std::uint8_t> mask) {
    gfx_Region region;
    if (box.IsEmpty() || mask.size() != Area(box))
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
    if (mode == gfx_CombineMode::And && a.m_rectangle && b.m_rectangle)
        return FromRect(Intersection(a.m_box, b.m_box));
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
    result.m_mask.resize(Area(box));
    auto out = result.m_mask.begin();
    for (std::int32_t y = box.top; y < box.bottom; ++y) {
        // Per row, each operand is a covered span or a mask row (or nothing).
        const bool rowA = y >= a.m_box.top && y < a.m_box.bottom;
        const bool rowB = y >= b.m_box.top && y < b.m_box.bottom;
        const std::uint8_t* maskA = rowA && !a.m_rectangle ? a.Row(y) : nullptr;
        const std::uint8_t* maskB = rowB && !b.m_rectangle ? b.Row(y) : nullptr;
        for (std::int32_t x = box.left; x < box.right; ++x) {
            const bool inA = rowA && x >= a.m_box.left && x < a.m_box.right &&
                             (!maskA || maskA[x - a.m_box.left]);
            const bool inB = rowB && x >= b.m_box.left && x < b.m_box.right &&
                             (!maskB || maskB[x - b.m_box.left]);
            *out++ = Covers(inA, inB, mode) ? 255 : 0;
        }
    }
    result.Trim();
    return result;
}

bool gfx_Region::Contains(std::int32_t x, std::int32_t y) const {
    if (x < m_box.left || x >= m_box.right || y < m_box.top || y >= m_box.bottom)
        return false;
    return m_rectangle || Row(y)[x - m_box.left] != 0;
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
    return a.m_box == b.m_box && a.m_rectangle == b.m_rectangle && a.m_mask == b.m_mask;
}

// Shrinks the box to the covered pixels and drops the mask of a full box, so that equal pixel
// sets compare equal and the box is the clip box.
void gfx_Region::Trim() {
    const std::int32_t width = Width(m_box);
    std::int32_t left = m_box.right, right = m_box.left, top = m_box.bottom, bottom = m_box.top;
    for (std::int32_t y = m_box.top; y < m_box.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        const auto first = std::find(row, row + width, 255);
        if (first == row + width)
            continue;
        const auto last = std::find(std::make_reverse_iterator(row + width),
                                    std::make_reverse_iterator(row), 255);
        left = std::min(left, m_box.left + std::int32_t(first - row));
        right = std::max(right, m_box.left + std::int32_t(last.base() - row));
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    if (right <= left) {
        *this = gfx_Region();
        return;
    }
    const gfx_Rect tight{left, top, right, bottom};
    std::vector<std::uint8_t> mask;
    if (tight != m_box) {
        mask.reserve(Area(tight));
        for (std::int32_t y = top; y < bottom; ++y) {
            const std::uint8_t* row = Row(y) + (left - m_box.left);
            mask.insert(mask.end(), row, row + (right - left));
        }
        m_box = tight;
        m_mask = std::move(mask);
    }
    m_rectangle =
        std::all_of(m_mask.begin(), m_mask.end(), [](std::uint8_t byte) { return byte != 0; });
    if (m_rectangle)
        m_mask.clear();
}
