/*
 * Builds, combines and queries sets of device pixels held in one of three forms: a full box, a
 * banded rectangle list or a byte mask. Combine sends two operands made of rectangles through
 * pixman and builds the result with FromRects; if either is a mask, it decides pixel by pixel and
 * finishes with Trim. Both routes leave a tight box and reduce a full box to the plain rectangle
 * form, which the comparison and the quick tests rely on. Row is the bridge between forms, giving
 * a rectangle list a mask when pixel rows are needed.
 */
#include "platform/gfx/region.h"

#include <pixman.h>

#include <algorithm>
#include <utility>

namespace {

std::int32_t Width(const gfx_Rect& r) {
    return r.right - r.left;
}
// The width is widened before multiplying, so the product is not limited to 32 bits. The box must
// not be inverted, as a negative side would wrap to a huge size.
std::size_t Area(const gfx_Rect& r) {
    return static_cast<std::size_t>(Width(r)) * (r.bottom - r.top);
}

gfx_Rect Intersection(const gfx_Rect& a, const gfx_Rect& b) {
    const gfx_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? gfx_Rect{} : r;
}

// Empty operands are skipped because their corners would still pull the box: (0, 0, 0, 0) joined
// with (5, 5, 9, 9) must give (5, 5, 9, 9), not (0, 0, 9, 9). FromRects depends on this when it
// starts from an empty box.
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

// A pixman region over a rectangle list; pixman keeps rectangles in bands as this class does.
class PixmanRegion {
public:
    PixmanRegion() { pixman_region32_init(&m_region); }
    explicit PixmanRegion(const std::vector<gfx_Rect>& rects) {
        std::vector<pixman_box32_t> boxes;
        boxes.reserve(rects.size());
        for (const gfx_Rect& r : rects)
            boxes.push_back({r.left, r.top, r.right, r.bottom});
        pixman_region32_init_rects(&m_region, boxes.data(), static_cast<int>(boxes.size()));
    }
    ~PixmanRegion() { pixman_region32_fini(&m_region); }
    // A copy would share pixman's allocated storage, and both destructors would then release it.
    PixmanRegion(const PixmanRegion&) = delete;
    PixmanRegion& operator=(const PixmanRegion&) = delete;

    pixman_region32_t* get() { return &m_region; }
    std::vector<gfx_Rect> Rects() {
        int count = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(&m_region, &count);
        std::vector<gfx_Rect> rects;
        rects.reserve(count);
        for (int i = 0; i < count; ++i)
            rects.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        return rects;
    }

private:
    pixman_region32_t m_region;
};

} // namespace

// Expects disjoint, banded rectangles as pixman returns them. Lists of one or none go to FromRect,
// so a stored m_rects has at least two entries and a full box is always marked as a rectangle.
gfx_Region gfx_Region::FromRects(std::vector<gfx_Rect> rects) {
    if (rects.size() <= 1)
        return FromRect(rects.empty() ? gfx_Rect{} : rects.front());
    gfx_Region region;
    for (const gfx_Rect& r : rects)
        region.m_box = Union(region.m_box, r);
    region.m_rects = std::move(rects);
    return region;
}

std::vector<gfx_Rect> gfx_Region::GetRects() const {
    if (m_rectangle)
        return {m_box};
    return m_rects;
}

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
    // Trim searches for the value 255 exactly, so a covered byte of, say, 1 has to be normalised
    // first. Row comparisons in operator== need the same two values.
    for (auto& byte : region.m_mask)
        byte = byte ? 255 : 0;
    region.Trim();
    return region;
}

gfx_Region gfx_Region::Combine(const gfx_Region& a, const gfx_Region& b, gfx_CombineMode mode) {
    if (mode == gfx_CombineMode::Copy)
        return b;
    // An empty region counts as a list here and hands pixman no boxes, so it needs no case of its
    // own.
    if (a.IsRectList() && b.IsRectList()) {
        PixmanRegion ra(a.GetRects()), rb(b.GetRects()), result;
        switch (mode) {
        case gfx_CombineMode::And:
            pixman_region32_intersect(result.get(), ra.get(), rb.get());
            break;
        case gfx_CombineMode::Or:
            pixman_region32_union(result.get(), ra.get(), rb.get());
            break;
        // Union minus intersection: for spans 0-10 and 5-15 on the same rows, 0-15 less 5-10
        // leaves 0-5 and 10-15.
        case gfx_CombineMode::Xor: {
            PixmanRegion both, either;
            pixman_region32_intersect(both.get(), ra.get(), rb.get());
            pixman_region32_union(either.get(), ra.get(), rb.get());
            pixman_region32_subtract(result.get(), either.get(), both.get());
            break;
        }
        // Only Diff gets here, since Copy has already returned.
        default:
            pixman_region32_subtract(result.get(), ra.get(), rb.get());
            break;
        }
        return FromRects(result.Rects());
    }
    gfx_Rect box;
    // Picks a box that is sure to hold the result, though it may be too large; Trim tightens it
    // afterwards.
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
        // A null mask means the whole span of the box is covered, but only while rowA holds. Row
        // is asked only for rows inside the operand's box.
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
    if (m_rectangle)
        return true;
    // Searching the list avoids having Row build a mask for a single point.
    if (!m_rects.empty())
        return std::any_of(m_rects.begin(), m_rects.end(), [&](const gfx_Rect& r) {
            return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
    return Row(y)[x - m_box.left] != 0;
}

bool gfx_Region::IntersectsRect(const gfx_Rect& rect) const {
    const gfx_Rect overlap = Intersection(m_box, rect);
    if (overlap.IsEmpty())
        return false;
    if (m_rectangle)
        return true;
    if (!m_rects.empty())
        return std::any_of(m_rects.begin(), m_rects.end(),
                           [&](const gfx_Rect& r) { return !Intersection(r, rect).IsEmpty(); });
    for (std::int32_t y = overlap.top; y < overlap.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        // Mask columns count from the box's left edge: with the box at 10 and an overlap of 12 to
        // 15, bytes 2 to 4 are tested.
        if (std::any_of(row + (overlap.left - m_box.left), row + (overlap.right - m_box.left),
                        [](std::uint8_t byte) { return byte != 0; }))
            return true;
    }
    return false;
}

const std::uint8_t* gfx_Region::Row(std::int32_t y) const {
    // The mask is filled once and m_rects is kept, so the region still counts as a rectangle list
    // afterwards.
    if (m_mask.empty() && !m_rects.empty()) {
        const std::int32_t width = Width(m_box);
        m_mask.assign(Area(m_box), 0);
        for (const gfx_Rect& r : m_rects)
            for (std::int32_t row = r.top; row < r.bottom; ++row)
                std::fill_n(m_mask.data() + static_cast<std::size_t>(row - m_box.top) * width +
                                (r.left - m_box.left),
                            r.right - r.left, std::uint8_t{255});
    }
    return m_mask.data() + static_cast<std::size_t>(y - m_box.top) * Width(m_box);
}

bool operator==(const gfx_Region& a, const gfx_Region& b) {
    if (a.m_box != b.m_box || a.m_rectangle != b.m_rectangle)
        return false;
    if (a.m_rectangle || a.IsEmpty())
        return true;
    // Otherwise at least one side is a mask, and rows are compared, with Row expanding a list if
    // needed. The equal boxes checked above make the rows line up.
    if (!a.m_rects.empty() && !b.m_rects.empty())
        return a.m_rects == b.m_rects; // banded lists are unique per pixel set
    const std::int32_t width = Width(a.m_box);
    for (std::int32_t y = a.m_box.top; y < a.m_box.bottom; ++y)
        if (!std::equal(a.Row(y), a.Row(y) + width, b.Row(y)))
            return false;
    return true;
}

// Shrinks the box to the covered pixels and drops the mask of a full box, so that equal pixel
// sets compare equal and the box is the clip box.
void gfx_Region::Trim() {
    const std::int32_t width = Width(m_box);
    // The limits start inverted, so the first covered row sets them all; if no row is covered,
    // right stays at or below left and the region becomes empty.
    std::int32_t left = m_box.right, right = m_box.left, top = m_box.bottom, bottom = m_box.top;
    for (std::int32_t y = m_box.top; y < m_box.bottom; ++y) {
        const std::uint8_t* row = Row(y);
        const auto first = std::find(row, row + width, 255);
        if (first == row + width)
            continue;
        const auto last = std::find(std::make_reverse_iterator(row + width),
                                    std::make_reverse_iterator(row), 255);
        // For a row 0 255 255 0 in a box starting at 10, first is at offset 1 and last.base() at
        // offset 3, giving left 11 and an exclusive right of 13.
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
        // The box changes only after the copy, because Row locates rows by the old m_box.
        m_box = tight;
        m_mask = std::move(mask);
    }
    m_rectangle =
        std::all_of(m_mask.begin(), m_mask.end(), [](std::uint8_t byte) { return byte != 0; });
    if (m_rectangle)
        m_mask.clear();
}
