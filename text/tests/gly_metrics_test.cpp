/*
 * Checks the boxes and derived points of glyph metrics against worked results. The anchor mode
 * decides which point of the cell is the origin, and the end and next-row points follow from it.
 * The append tests rest on those points: they show where a second glyph or row lands and how
 * boxes, ABC widths, leading and line space merge.
 */
#include "text/gly/metrics.h"

#include <gtest/gtest.h>

namespace {

gly_Metrics Make(doc_RectI cell, doc_RectI ink, std::int32_t ascent, std::int32_t leading,
                 std::int32_t extra, std::int32_t mode) {
    gly_Metrics m;
    m.SetCellBox(cell);
    m.SetInkBox(ink);
    m.SetABC(gly_Metrics::ComputeABC(ink, cell));
    m.SetAscent(ascent);
    m.SetInternalLeading(leading);
    m.SetExtraLineSpace(extra);
    m.SetAnchorMode(mode);
    return m;
}

void ExpectBox(const doc_RectI& box, const doc_RectI& expected) {
    EXPECT_EQ(box.left, expected.left);
    EXPECT_EQ(box.top, expected.top);
    EXPECT_EQ(box.right, expected.right);
    EXPECT_EQ(box.bottom, expected.bottom);
}

} // namespace

TEST(GlyMetrics, NewMetricsAnchorAtZero) {
    const gly_Metrics m;
    EXPECT_EQ(m.GetAnchorMode(), 1);
    EXPECT_EQ(m.GetOrigin(), (Point2<float>{0, 0}));
    EXPECT_EQ(m.GetEndPoint(), (Point2<float>{0, 0}));
}

// Modes 0 to 2 take the origin from the left edge at top, baseline and bottom; 3 to 5 do the same
// on the right and swap origin and end. The next row lies at the cell bottom plus line space, 80 +
// 5 = 85, except in the bottom modes 2 and 5, which go to the cell top, 20. Mode 9 behaves like 1.
TEST(GlyMetrics, AnchorModesGiveOriginEndAndNextRowPoints) {
    struct Case {
        std::int32_t mode;
        Point2<float> origin, end, nextRow;
    };
    // Cell (10, 20, 50, 80), ascent 45 (baseline y 65), extra line space 5.
    constexpr Case kCases[] = {
        {0, {10, 20}, {50, 20}, {10, 85}}, {1, {10, 65}, {50, 65}, {10, 85}},
        {2, {10, 80}, {50, 80}, {10, 20}}, {3, {50, 20}, {10, 20}, {50, 85}},
        {4, {50, 65}, {10, 65}, {50, 85}}, {5, {50, 80}, {10, 80}, {50, 20}},
        {9, {10, 65}, {50, 65}, {10, 85}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        const gly_Metrics m = Make({10, 20, 50, 80}, {12, 30, 48, 80}, 45, 4, 5, c.mode);
        EXPECT_EQ(m.GetOrigin(), c.origin);
        EXPECT_EQ(m.GetEndPoint(), c.end);
        EXPECT_EQ(m.GetNextRowPoint(), c.nextRow);
    }
}

TEST(GlyMetrics, TranslatesTruncatingTowardZeroAndCentresWithBias) {
    gly_Metrics m = Make({10, 10, 20, 20}, {10, 10, 20, 20}, 5, 0, 0, 1);
    m.Translate(0, 0);
    ExpectBox(m.GetCellBox(), {10, 10, 20, 20});
    // The sum is truncated, not the offset: 10 + 0.9 stays 10, while 10 - 0.9 = 9.1 becomes 9.
    m.Translate(0.9f, -0.9f);
    ExpectBox(m.GetCellBox(), {10, 9, 20, 19});
    ExpectBox(m.GetInkBox(), {10, 9, 20, 19});

    const gly_Metrics square = Make({0, 0, 10, 10}, {2, 2, 6, 8}, 8, 0, 0, 1);
    EXPECT_FLOAT_EQ(square.GetCellCenter().x, 5.05f);
    EXPECT_FLOAT_EQ(square.GetCellCenter().y, 5.05f);
    EXPECT_EQ(square.GetInkCenter(), (Point2<float>{4, 5}));

    gly_Metrics moved = square;
    // The origin is at (0, 8), so the cell shifts by (100, 192).
    moved.MoveOriginTo({100, 200});
    EXPECT_EQ(moved.GetOrigin(), (Point2<float>{100, 200}));
    ExpectBox(moved.GetCellBox(), {100, 192, 110, 202});
}

TEST(GlyMetrics, UnionBoxIgnoresASinglePoint) {
    const gly_Metrics m;
    doc_RectI box{0, 0, 10, 10};
    // A box without width and height must not count, or this one would stretch the right and
    // bottom edges to 50.
    m.UnionBox(box, {50, 50, 50, 50});
    ExpectBox(box, {0, 0, 10, 10});
    m.UnionBox(box, {-5, 2, 3, 30});
    ExpectBox(box, {-5, 0, 10, 30});
}

// The other's origin is put on the receiver's end point: in mode 1 that is (10, 15), so its top is
// 15 - 22 = -7. The merged leading runs from the new top to the higher em line: with leading 6 the
// lines are at 3 and -1, giving -1 + 7 = 6; with 12 they are at 3 and 5, giving 3 + 7 = 10.
TEST(GlyMetrics, AppendsHorizontallyForEachAnchorMode) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t otherLeading;
        doc_RectI cell, ink;
        gly_ABC abc;
        std::int32_t leading;
    };
    // The receiver: cell (0, 0, 10, 20), ink (1, 5, 9, 20), ascent 15, leading 3, extra 2. The
    // other: cell (0, 0, 8, 30), ink (2, 4, 6, 30), ascent 22, extra 4.
    constexpr Case kCases[] = {
        // Baselines meet: the other's cell top lands at -7.
        {"baseline, own em line lower", 1, 6, {0, -7, 18, 23}, {1, -3, 16, 23}, {1, 15, 2}, 6},
        {"baseline, own em line higher", 1, 12, {0, -7, 18, 23}, {1, -3, 16, 23}, {1, 15, 2}, 10},
        {"top", 0, 6, {0, 0, 18, 30}, {1, 4, 16, 30}, {1, 15, 2}, 3},
        {"right top", 3, 6, {-8, 0, 10, 30}, {-6, 4, 9, 30}, {1, 15, -17}, 3},
        {"bottom", 2, 6, {0, -10, 18, 20}, {1, -6, 16, 20}, {1, 15, 2}, 6},
        {"right baseline", 4, 6, {-8, -7, 10, 23}, {-6, -3, 9, 23}, {1, 15, -17}, 6},
        {"right bottom", 5, 6, {-8, -10, 10, 20}, {-6, -6, 9, 20}, {1, 15, -17}, 6},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        gly_Metrics r = Make({0, 0, 10, 20}, {1, 5, 9, 20}, 15, 3, 2, c.mode);
        const gly_Metrics other = Make({0, 0, 8, 30}, {2, 4, 6, 30}, 22, c.otherLeading, 4, c.mode);
        r.AppendHorizontally(other);
        ExpectBox(r.GetCellBox(), c.cell);
        ExpectBox(r.GetInkBox(), c.ink);
        EXPECT_EQ(r.GetABC(), c.abc);
        EXPECT_EQ(r.GetInternalLeading(), c.leading);
        EXPECT_EQ(r.GetExtraLineSpace(), 4);
        EXPECT_EQ(other.GetCellBox(), (doc_RectI{0, 0, 8, 30})) << "the other is not changed";
    }
}

// The expected boxes follow when the other's origin goes to the receiver's next-row point, lowered
// by the other's ascent of 22. In mode 1 that is y 22 + 22 = 44, so the cell spans 22 to 52; in
// mode 0 the same y is its top, so it ends at 74. In mode 2 the next-row point is y 0, so its
// bottom lands at 22 and its top at -8.
TEST(GlyMetrics, AppendsVerticallyForEachAnchorMode) {
    struct Case {
        std::int32_t mode;
        doc_RectI cell, ink;
        gly_ABC abc;
    };
    constexpr Case kCases[] = {
        {1, {0, 0, 10, 52}, {1, 5, 9, 52}, {1, 8, -1}}, // the other's cell top at y 22
        {0, {0, 0, 10, 74}, {1, 5, 9, 74}, {1, 8, -1}},
        {2, {0, -8, 10, 22}, {1, -4, 9, 22}, {1, 8, -1}},
        {3, {0, 0, 10, 74}, {1, 5, 9, 74}, {1, 8, -7}},
        {4, {0, 0, 10, 52}, {1, 5, 9, 52}, {1, 8, -7}},
        {5, {0, -8, 10, 22}, {1, -4, 9, 22}, {1, 8, -7}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.mode);
        gly_Metrics r = Make({0, 0, 10, 20}, {1, 5, 9, 20}, 15, 3, 2, c.mode);
        r.AppendVertically(Make({0, 0, 8, 30}, {2, 4, 6, 30}, 22, 6, 4, c.mode));
        ExpectBox(r.GetCellBox(), c.cell);
        ExpectBox(r.GetInkBox(), c.ink);
        EXPECT_EQ(r.GetABC(), c.abc);
        EXPECT_EQ(r.GetInternalLeading(), 3);
        EXPECT_EQ(r.GetExtraLineSpace(), 4);
    }
}
