/*
 * Computes the anchor points of a glyph's cell and joins the metrics of glyphs into rows and
 * columns. The anchor mode picks the cell corner or baseline end that counts as the origin, and
 * the end and next-row points follow from it. Appending copies the other metrics, translates the
 * copy so that its origin meets one of those points, then unites the boxes, all in the coordinates
 * of the receiving metrics.
 */
#include "text/gly/metrics.h"

#include <algorithm>

namespace {

// A float holds whole numbers exactly up to 16777216 in magnitude; larger coordinates may be
// rounded.
float F(std::int32_t v) {
    return static_cast<float>(v);
}

doc_RectI Moved(const doc_RectI& box, float dx, float dy) {
    return {mat_ToCoordinate<std::int32_t>(F(box.left) + dx),
            mat_ToCoordinate<std::int32_t>(F(box.top) + dy),
            mat_ToCoordinate<std::int32_t>(F(box.right) + dx),
            mat_ToCoordinate<std::int32_t>(F(box.bottom) + dy)};
}

} // namespace

// Modes 0 to 2 use the left edge and 3 to 5 the right, at the top, baseline or bottom in turn; an
// unlisted mode acts as 1. For a cell from (10, 20) to (50, 80) with ascent 45, mode 4 gives (50,
// 65).
Point2<float> gly_Metrics::GetOrigin() const {
    const doc_RectI& c = m_cell;
    switch (m_anchorMode) {
    case 0:
        return {F(c.left), F(c.top)};
    case 2:
        return {F(c.left), F(c.bottom)};
    case 3:
        return {F(c.right), F(c.top)};
    case 4:
        return {F(c.right), F(c.top + m_ascent)};
    case 5:
        return {F(c.right), F(c.bottom)};
    default:
        return {F(c.left), F(c.top + m_ascent)};
    }
}

// The origin's height on the opposite side edge: (10, 65) for mode 4 in the same cell.
Point2<float> gly_Metrics::GetEndPoint() const {
    const doc_RectI& c = m_cell;
    switch (m_anchorMode) {
    case 0:
        return {F(c.right), F(c.top)};
    case 2:
        return {F(c.right), F(c.bottom)};
    case 3:
        return {F(c.left), F(c.top)};
    case 4:
        return {F(c.left), F(c.top + m_ascent)};
    case 5:
        return {F(c.left), F(c.bottom)};
    default:
        return {F(c.right), F(c.top + m_ascent)};
    }
}

// The bottom-anchored modes 2 and 5 continue from the cell's top, without extra line space; the
// others go below the bottom by that space.
Point2<float> gly_Metrics::GetNextRowPoint() const {
    const doc_RectI& c = m_cell;
    switch (m_anchorMode) {
    case 2:
        return {F(c.left), F(c.top)};
    case 3:
    case 4:
        return {F(c.right), F(c.bottom + m_extraLineSpace)};
    case 5:
        return {F(c.right), F(c.top)};
    default:
        return {F(c.left), F(c.bottom + m_extraLineSpace)};
    }
}

Point2<float> gly_Metrics::GetCellCenter() const {
    return {F(m_cell.left) + F(GetCellWidth()) * 0.5f + 0.05f,
            F(m_cell.top) + F(GetCellHeight()) * 0.5f + 0.05f};
}

Point2<float> gly_Metrics::GetInkCenter() const {
    // Adding before halving keeps the half: edges 3 and 8 give 5.5.
    return {F(m_ink.left + m_ink.right) * 0.5f, F(m_ink.top + m_ink.bottom) * 0.5f};
}

void gly_Metrics::Translate(float dx, float dy) {
    // Returning early spares the boxes a needless round trip through float.
    if (dx == 0.0f && dy == 0.0f)
        return;
    m_cell = Moved(m_cell, dx, dy);
    m_ink = Moved(m_ink, dx, dy);
}

void gly_Metrics::MoveOriginTo(const Point2<float>& point) {
    const Point2<float> origin = GetOrigin();
    Translate(point.x - origin.x, point.y - origin.y);
}

void gly_Metrics::UnionBox(doc_RectI& destination, const doc_RectI& source) const {
    // Only a box with neither width nor height is skipped, so that its lone point cannot stretch
    // the union; a box flat in one direction still counts.
    if (source.left == source.right && source.top == source.bottom)
        return;
    destination.left = std::min(destination.left, source.left);
    destination.top = std::min(destination.top, source.top);
    destination.right = std::max(destination.right, source.right);
    destination.bottom = std::max(destination.bottom, source.bottom);
}

// Ink from 12 to 40 in a cell from 10 to 45 gives 2, 28 and 5. The outer values turn negative
// where ink overhangs the cell, and the three add up to the cell width.
gly_ABC gly_Metrics::ComputeABC(const doc_RectI& ink, const doc_RectI& cell) {
    return {ink.left - cell.left, ink.right - ink.left, cell.right - ink.right};
}

void gly_Metrics::Unite(const gly_Metrics& placed) {
    UnionBox(m_cell, placed.m_cell);
    UnionBox(m_ink, placed.m_ink);
    // Must follow the ink union, as both values read the united ink box; the a value stays that of
    // the first glyph.
    m_abc.b = GetInkWidth();
    m_abc.c = mat_ToCoordinate<std::int32_t>(placed.GetEndPoint().x - F(m_ink.right));
    m_extraLineSpace = std::max(m_extraLineSpace, placed.m_extraLineSpace);
}

void gly_Metrics::AppendHorizontally(const gly_Metrics& other) {
    gly_Metrics placed(other);
    const Point2<float> end = GetEndPoint();
    const Point2<float> start = placed.GetOrigin();
    placed.Translate(end.x - start.x, end.y - start.y);
    // Both em tops in united coordinates; the higher one stays the leading, kept as a distance
    // below the united cell top whichever glyph it comes from.
    const std::int32_t f = m_cell.top + m_internalLeading;
    const std::int32_t g = placed.m_cell.top + placed.m_internalLeading;
    Unite(placed);
    // Both em tops were taken before Unite could move the cell top. With em tops at 20 and -20 and
    // a united cell top of -30, the leading becomes 10.
    m_internalLeading = std::min(f, g) - m_cell.top;
}

void gly_Metrics::AppendVertically(const gly_Metrics& other) {
    gly_Metrics placed(other);
    const Point2<float> next = GetNextRowPoint();
    const Point2<float> start = placed.GetOrigin();
    // For a baseline origin, adding the ascent puts the new cell's top on the next-row point: with
    // next.y 105, ascent 80 and start.y 80, the shift is 105, so a top at 0 lands at 105.
    placed.Translate(next.x - start.x, next.y + F(placed.m_ascent) - start.y);
    Unite(placed);
}
