// The metrics of a glyph: its cell and ink boxes, bearings, ascent, leading and anchor mode, and
// how runs of glyphs are united side by side or one below the other.
#pragma once

#include <cstdint>

#include "core/mat/point.h"
#include "core/mat/rect.h"

// A = ink left minus cell left, B = ink width, C = cell right minus ink right.
struct gly_ABC {
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 0;

    friend bool operator==(const gly_ABC&, const gly_ABC&) = default;
};

// Document units, y downwards. The anchor mode names the cell-box point that is the glyph's
// origin: 0 left top, 1 left baseline, 2 left bottom, 3 right top, 4 right baseline, 5 right
// bottom; any other value behaves as 1. The end point mirrors the origin on the other side.
class gly_Metrics {
public:
    gly_Metrics() = default;
    gly_Metrics(const gly_Metrics&) = default;
    gly_Metrics& operator=(const gly_Metrics&) = default;
    virtual ~gly_Metrics() = default;

    std::int32_t GetAnchorMode() const { return m_anchorMode; }
    void SetAnchorMode(std::int32_t mode) { m_anchorMode = mode; }
    const doc_RectI& GetCellBox() const { return m_cell; }
    void SetCellBox(const doc_RectI& box) { m_cell = box; }
    const doc_RectI& GetInkBox() const { return m_ink; }
    void SetInkBox(const doc_RectI& box) { m_ink = box; }
    const gly_ABC& GetABC() const { return m_abc; }
    void SetABC(const gly_ABC& abc) { m_abc = abc; }
    std::int32_t GetAscent() const { return m_ascent; } // cell top down to the baseline
    void SetAscent(std::int32_t ascent) { m_ascent = ascent; }
    // Cell top down to the top of the em square.
    std::int32_t GetInternalLeading() const { return m_internalLeading; }
    void SetInternalLeading(std::int32_t leading) { m_internalLeading = leading; }
    // Space below the cell before the next row.
    std::int32_t GetExtraLineSpace() const { return m_extraLineSpace; }
    void SetExtraLineSpace(std::int32_t space) { m_extraLineSpace = space; }

    Point2<float> GetOrigin() const;
    Point2<float> GetEndPoint() const;
    // Where the cell top of a row placed below goes (above for the bottom anchors 2 and 5).
    Point2<float> GetNextRowPoint() const;
    std::int32_t GetCellWidth() const { return m_cell.right - m_cell.left; }
    std::int32_t GetCellHeight() const { return m_cell.bottom - m_cell.top; }
    std::int32_t GetInkWidth() const { return m_ink.right - m_ink.left; }
    std::int32_t GetInkHeight() const { return m_ink.bottom - m_ink.top; }
    // The cell centre with 0.05 added to both coordinates.
    Point2<float> GetCellCenter() const;
    Point2<float> GetInkCenter() const;

    // Moves both boxes; the moved corners are truncated toward zero.
    void Translate(float dx, float dy);
    void MoveOriginTo(const Point2<float>& point);
    // Grows destination to cover source, unless source is a single point.
    virtual void UnionBox(doc_RectI& destination, const doc_RectI& source) const;
    // Covers a run that continues with other from this run's end point.
    void AppendHorizontally(const gly_Metrics& other);
    // Covers other placed below this, its cell top on the next-row point (anchor mode 1).
    void AppendVertically(const gly_Metrics& other);

    // Bearings from an ink box and a cell box.
    static gly_ABC ComputeABC(const doc_RectI& ink, const doc_RectI& cell);

private:
    // Unites the boxes with the placed copy and takes B and C from the result.
    void Unite(const gly_Metrics& placed);

    doc_RectI m_cell;
    doc_RectI m_ink;
    gly_ABC m_abc;
    std::int32_t m_ascent = 0;
    std::int32_t m_internalLeading = 0;
    std::int32_t m_extraLineSpace = 0;
    std::int32_t m_anchorMode = 1;
};
