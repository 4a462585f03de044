/*
 * Checks flattening and widening of integer paths, where results are rounded to whole coordinates.
 * Both operations take a path and return a new one, leaving the input as it was. The shapes are
 * small enough for corners and peaks to be worked out by hand and compared exactly.
 */
#include "platform/gfx/path.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(GfxPath, FlatteningReplacesCurvesByLinesEndingOnTheCurve) {
    // The close flag is on the curve's last point, so flattening has to carry it over to the last
    // line of the result.
    const gfx_Path curve{
        {{0, 0}, {0, 100}, {100, 100}, {100, 0}},
        {gfx_kPtMoveTo, gfx_kPtBezierTo, gfx_kPtBezierTo, gfx_kPtBezierTo | gfx_kPtCloseFigure}};
    const gfx_Path flat = gfx_FlattenPath(curve, 0.25);
    // Ends the test if there are too few points, as the range below leaves out the first and last
    // entries.
    ASSERT_GT(flat.points.size(), 8u);
    EXPECT_EQ(flat.types.front(), gfx_kPtMoveTo);
    EXPECT_TRUE(std::all_of(flat.types.begin() + 1, flat.types.end() - 1,
                            [](std::uint8_t t) { return t == gfx_kPtLineTo; }));
    EXPECT_EQ(flat.types.back(), gfx_kPtLineTo | gfx_kPtCloseFigure);
    EXPECT_EQ(flat.points.back(), (gfx_Point{100, 0}));
    // The top of the curve is at y = 75.
    const auto top = std::max_element(flat.points.begin(), flat.points.end(),
                                      [](auto& a, auto& b) { return a.y < b.y; });
    // Exact despite the tolerance of 0.25, because a height between 74.75 and 75 rounds to 75.
    EXPECT_EQ(top->y, 75);
}

TEST(GfxPath, WideningOutlinesOpenAndClosedFigures) {
    const gfx_Path line{{{0, 10}, {20, 10}}, {gfx_kPtMoveTo, gfx_kPtLineTo}};
    // Half of 4 on either side of y = 10 gives 12 and 8. An open line becomes one closed figure
    // around it, with flat ends at x = 0 and x = 20.
    const gfx_Path wide = gfx_WidenPath(line, 4, 0.25);
    const gfx_Path expected{
        {{0, 12}, {20, 12}, {20, 8}, {0, 8}},
        {gfx_kPtMoveTo, gfx_kPtLineTo, gfx_kPtLineTo, gfx_kPtLineTo | gfx_kPtCloseFigure}};
    EXPECT_EQ(wide, expected);

    const gfx_Path square{
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {gfx_kPtMoveTo, gfx_kPtLineTo, gfx_kPtLineTo, gfx_kPtLineTo | gfx_kPtCloseFigure}};
    // A closed figure turns into two. Half the width is 1, so the outer edge runs from -1 to 11
    // and the inner one from 1 to 9, with four corners each.
    const gfx_Path ring = gfx_WidenPath(square, 2, 0.25);
    ASSERT_EQ(ring.points.size(), 8u) << "outer and inner edge, mitred";
    // Counts bare moves, one for each figure's start.
    EXPECT_EQ(std::count(ring.types.begin(), ring.types.end(), gfx_kPtMoveTo), 2);
    EXPECT_TRUE(std::find(ring.points.begin(), ring.points.end(), gfx_Point{-1, -1}) !=
                ring.points.end());
    EXPECT_TRUE(std::find(ring.points.begin(), ring.points.end(), gfx_Point{9, 9}) !=
                ring.points.end());
}
