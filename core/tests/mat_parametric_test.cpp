/*
 * Tests straight lines and cubic Bezier curves evaluated at a parameter from 0 to 1, and a
 * flattener that turns such a curve into points. Changing the control points by setting, moving or
 * scaling them has to be followed by the evaluation, so the tests evaluate after each change. The
 * flattener halves a curve until the pieces are flat and short enough or a depth limit is reached,
 * and adds the end of each piece to the list.
 */
#include "core/mat/parametric.h"

#include "core/mat/flattener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Symmetrical, with its top in the middle: at 0.5 the two inner points weigh 3/8 each, so y is
// 3.75 + 3.75 = 7.5. Tests that change the curve work on a copy.
const mat_BezierFunction kArch({0, 0}, {0, 10}, {10, 10}, {10, 0});

void ExpectNear(Point2<double> actual, Point2<double> expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
}

} // namespace

TEST(MatLineFunction, EvaluatesBetweenItsPoints) {
    const mat_LineFunction line({0, 0}, {10, 20});
    ExpectNear(line.Evaluate<double>(0.25), {2.5, 5});
    // Integer results are cut, not rounded: (3.3, 6.6) becomes (3, 6).
    EXPECT_EQ(line.Evaluate<std::int16_t>(0.33), (Point2<std::int16_t>{3, 6}));
    EXPECT_EQ(line.Evaluate<std::int32_t>(1.0), (Point2<std::int32_t>{10, 20}));
    EXPECT_EQ(line.Evaluate<float>(0.5), (Point2<float>{5, 10}));
}

TEST(MatBezierFunction, EvaluatesAndFollowsItsPoints) {
    mat_BezierFunction arch = kArch;
    ExpectNear(arch.Evaluate<double>(0.5), {5, 7.5});
    ExpectNear(arch.Evaluate<double>(1.0), {10, 0});

    // The end point goes from (10, 0) to (11, 1), and scaling then takes it to (22, -1). Scaling
    // therefore also acts on the offset.
    arch.Offset({1, 1});
    ExpectNear(arch.Evaluate<double>(0.0), {1, 1});
    arch.Scale({2, -1});
    ExpectNear(arch.Evaluate<double>(1.0), {22, -1});

    const Point2<float> flat[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    ASSERT_TRUE(arch.SetPoints(flat));
    ExpectNear(arch.Evaluate<double>(0.5), {1.5, 0});
}

TEST(MatParametricFunction, CopiesOnlyWhenEnoughPointsAreGiven) {
    mat_BezierFunction arch = kArch;
    const Point2<float> two[] = {{5, 5}, {6, 6}};
    // A curve needs four points. Two are refused as a whole, so the arch keeps its old shape
    // instead of mixing old and new points.
    EXPECT_FALSE(arch.SetPoints(two));
    EXPECT_FALSE(arch.Assign(mat_LineFunction({5, 5}, {6, 6})));
    ExpectNear(arch.Evaluate<double>(0.5), {5, 7.5});

    mat_LineFunction line;
    // A line needs two points and ignores the rest, so its end becomes the first inner point of
    // the arch, (0, 10).
    EXPECT_TRUE(line.Assign(kArch)); // takes the first two points
    ExpectNear(line.Evaluate<double>(1.0), {0, 10});
    EXPECT_TRUE(line.Assign(line));
}

TEST(MatBezierFlattener, FlattensTheArchIntoBoundedPointsEndingAtItsEnd) {
    std::vector<Point2<float>> points;
    mat_BezierFlattener().Flatten(points, kArch);
    ASSERT_GT(points.size(), 1u);
    // Ten levels of halving give at most 2 to the power of 10, or 1024, pieces with one point
    // each. The start of the curve is not among them.
    EXPECT_LE(points.size(), 1024u);
    EXPECT_EQ(points.back(), (Point2<float>{10, 0}));
    for (const Point2<float>& p : points) // every point lies on the curve's hull
        EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 7.5f) << p.x << "," << p.y;
}

TEST(MatBezierFlattener, Cases) {
    struct FlattenCase {
        const char* name;
        mat_BezierFunction curve;
        std::size_t count;
        Point2<float> last;
    };
    // Expected counts follow from the halving. 3000 units cut into 32 pieces leave 93.75 each,
    // while 16 pieces of 187.5 are still too long. The huge line would need far more pieces but
    // stops at 1024. A curve that ends where it starts yields no point at all.
    const FlattenCase cases[] = {
        {"CollinearGivesItsEnd", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1, {3, 0}},
        {"ClosedGivesNothing", {{4, 4}, {9, 0}, {0, 9}, {4, 4}}, 0, {}},
        // Longer than the largest extent: halved until the pieces are shorter.
        {"LongLineIsCut", {{0, 0}, {1000, 0}, {2000, 0}, {3000, 0}}, 32, {3000, 0}},
        // Halved at most ten times deep.
        {"DepthIsBounded", {{0, 0}, {1e9f, 0}, {2e9f, 0}, {3e9f, 0}}, 1024, {3e9f, 0}},
    };
    for (const FlattenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point2<float>> points;
        mat_BezierFlattener().Flatten(points, c.curve);
        ASSERT_EQ(points.size(), c.count);
        // For an empty result there is no last point, and calling back() on it would be undefined.
        if (c.count > 0) {
            EXPECT_EQ(points.back(), c.last);
        }
    }
}

TEST(MatBezierFlattener, SplitsAtTheMiddle) {
    mat_BezierFunction left;
    mat_BezierFunction right;
    mat_BezierFlattener::Split(kArch, left, right);
    const Point2<float> middle{5, 7.5f};
    EXPECT_EQ(left.GetPoints()[0], (Point2<float>{0, 0}));
    // The halves share the middle point exactly, so the flattened pieces join without a gap.
    EXPECT_EQ(left.GetPoints()[3], middle);
    EXPECT_EQ(right.GetPoints()[0], middle);
    EXPECT_EQ(right.GetPoints()[3], (Point2<float>{10, 0}));
    // The first inner point of the left half lies midway between the first two control points, (0,
    // 0) and (0, 10).
    EXPECT_EQ(left.GetPoints()[1], (Point2<float>{0, 5}));
    ExpectNear(left.Evaluate<double>(1.0), {5, 7.5}); // coefficients follow the new points
}

TEST(MatBezierFlattener, FlatnessAngleDecides) {
    const mat_BezierFunction shallow({0, 0}, {1, 0.05f}, {2, 0.05f}, {3, 0});
    EXPECT_TRUE(mat_BezierFlattener().IsFlat(shallow));
    // The angle is the least one that still counts as straight. 0.999 of pi is about 179.8
    // degrees, and the slight rise of 0.05 already bends the curve more than that allows.
    const mat_BezierFlattener strict(std::numbers::pi * 0.999, 100, 100);
    EXPECT_FALSE(strict.IsFlat(shallow));
    EXPECT_FALSE(mat_BezierFlattener().IsFlat(kArch));
    // An inner point on an end counts as on the line.
    EXPECT_TRUE(mat_BezierFlattener().IsFlat({{0, 0}, {0, 0}, {3, 0}, {3, 0}}));

    std::vector<Point2<float>> points;
    // Both runs share the value 1000 for the other limits, so the larger number of points comes
    // from the stricter angle alone.
    mat_BezierFlattener(std::numbers::pi * 0.9, 1000, 1000).Flatten(points, kArch);
    std::vector<Point2<float>> finer;
    mat_BezierFlattener(std::numbers::pi * 0.99, 1000, 1000).Flatten(finer, kArch);
    EXPECT_LT(points.size(), finer.size());
}
