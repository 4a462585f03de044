#include "platform/gfx/scanconvert.h"

#include <algorithm>

namespace {

// n / d rounded down, for d > 0.
std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {
    const std::int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}

// An edge crossing the rows being scanned. A row is sampled 127/256 pixel below its top, and the
// edge's x there is taken down to whole 256ths of a pixel: k rows below the edge's top that is
// floor((256 x dy + (256 k + 127) dx) / dy) 256ths. The first pixel whose centre is at or right of
// it is floor((256 x dy + (256 k + 127) dx + 127 dy) / (256 dy)). The quotient and remainder of
// that division are stepped from row to row, so that no row needs a division.
struct Active {
    std::int64_t column;    // the first pixel right of the edge in the current row
    std::int64_t remainder; // 0 to denominator - 1
    std::int64_t denominator;
    std::int64_t stepColumn;
    std::int64_t stepRemainder;
    std::int32_t bottom;
    int direction;

    void Step() {
        column += stepColumn;
        remainder += stepRemainder;
        if (remainder >= denominator) {
            remainder -= denominator;
            ++column;
        }
    }
};

} // namespace

void gfx_ScanConverter::AddEdge(gfx_Point from, gfx_Point to) {
    if (from.y == to.y)
        return;
    const bool down = from.y < to.y;
    const gfx_Point& top = down ? from : to;
    const gfx_Point& bottom = down ? to : from;
    m_edges.push_back({top.y, bottom.y, top.x, bottom.x - top.x, down ? 1 : -1});
    const gfx_Rect box{std::min(from.x, to.x), top.y, std::max(from.x, to.x), bottom.y};
    if (m_edges.size() == 1) {
        m_bounds = box;
    } else {
        m_bounds = {std::min(m_bounds.left, box.left), std::min(m_bounds.top, box.top),
                    std::max(m_bounds.right, box.right), std::max(m_bounds.bottom, box.bottom)};
    }
}

gfx_Rect gfx_ScanConverter::GetBounds() const {
    return m_bounds;
}

void gfx_ScanConverter::Scan(
    const gfx_Rect& box,
    const std::function<void(std::int32_t y, std::span<const Run> runs)>& row) const {
    std::int32_t y = std::max(box.top, m_bounds.top);
    const std::int32_t end = std::min(box.bottom, m_bounds.bottom);
    if (y >= end || box.left >= box.right)
        return;
    std::vector<const Edge*> edges;
    edges.reserve(m_edges.size());
    for (const Edge& e : m_edges) {
        if (e.bottom > y && e.top < end)
            edges.push_back(&e);
    }
    std::sort(edges.begin(), edges.end(),
              [](const Edge* a, const Edge* b) { return a->top < b->top; });
    std::vector<Active> active;
    std::vector<Run> runs;
    std::size_t next = 0;
    while (y < end) {
        for (; next < edges.size() && edges[next]->top <= y; ++next) {
            const Edge& e = *edges[next];
            const std::int64_t dy = e.bottom - e.top, denominator = 256 * dy;
            const std::int64_t numerator = 256 * std::int64_t(e.x) * dy +
                                           (256 * std::int64_t(y - e.top) + 127) * e.dx + 127 * dy;
            const std::int64_t column = FloorDiv(numerator, denominator);
            const std::int64_t stepColumn = FloorDiv(256 * std::int64_t(e.dx), denominator);
            active.push_back({column, numerator - column * denominator, denominator, stepColumn,
                              256 * std::int64_t(e.dx) - stepColumn * denominator, e.bottom,
                              e.direction});
        }
        if (active.empty()) {
            if (next == edges.size())
                break;
            y = edges[next]->top;
            continue;
        }
        // The order changes little from row to row, where edges cross.
        for (std::size_t i = 1; i < active.size(); ++i) {
            const Active a = active[i];
            std::size_t j = i;
            for (; j > 0 && active[j - 1].column > a.column; --j)
                active[j] = active[j - 1];
            active[j] = a;
        }
        runs.clear();
        int winding = 0;
        bool inside = false;
        std::int32_t start = 0;
        for (const Active& a : active) {
            winding += a.direction;
            const bool now = m_mode == gfx_FillMode::Winding ? winding != 0 : (winding & 1) != 0;
            if (now == inside)
                continue;
            inside = now;
            const auto at = std::int32_t(std::clamp<std::int64_t>(a.column, box.left, box.right));
            if (now) {
                start = at;
            } else if (!runs.empty() && start <= runs.back().right + 1) {
                runs.back().right = std::max(runs.back().right, at);
            } else {
                runs.push_back({start, at});
            }
        }
        std::erase_if(runs, [](const Run& r) { return r.left == r.right; });
        if (!runs.empty())
            row(y, runs);
        ++y;
        std::erase_if(active, [y](const Active& a) { return a.bottom <= y; });
        for (Active& a : active)
            a.Step();
    }
}
