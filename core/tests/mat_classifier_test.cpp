/*
 * Checks classifiers that turn a polygon or line into a list of flags, one for each point. The
 * point side and direction classifiers judge the edge that starts at a point, the corner
 * classifier the angle at the point itself. Shapes too short to judge still get their full number
 * of flags, all 0. A helper that squares a cosine but keeps its sign is tested first, at known
 * angles.
 */
#include "core/mat/classifier.h"

#include "core/xtp/polygon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

using ::testing::ElementsAre;

namespace {

constexpr double kPi = std::numbers::pi;

// Counter-clockwise in a y-up frame: bottom, right, top and left edge.
xtp_Polygon Square() {
    return xtp_Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

} // namespace

TEST(MatSignedSquaredCosine, RunsFromStraightToFolded) {
    // The first argument is the corner and the other two are the ends of its arms. Arms pointing
    // opposite ways give -1, arms on top of each other give 1, and their lengths do not matter.
    EXPECT_FLOAT_EQ(mat_SignedSquaredCosine({0, 0}, {-1, 0}, {2, 0}), -1.0f);
    EXPECT_FLOAT_EQ(mat_SignedSquaredCosine({0, 0}, {1, 0}, {2, 0}), 1.0f);
    EXPECT_FLOAT_EQ(mat_SignedSquaredCosine({0, 0}, {1, 0}, {0, 3}), 0.0f);
    // An angle of 135 degrees: the cosine is about -0.707, its square 0.5, and the sign is put
    // back to give -0.5.
    EXPECT_FLOAT_EQ(mat_SignedSquaredCosine({0, 0}, {1, 0}, {-1, 1}), -0.5f);
    EXPECT_DOUBLE_EQ(mat_SignedSquaredCosineOf(kPi), -1.0);
}

TEST(MatPointSideClassifier, FlagsTheEdgesThatFaceThePoint) {
    mat_PointSideClassifier below({5, -5});
    // The square runs counter-clockwise with its inside on the left. The point (5, -5) lies to the
    // right of the bottom edge only, so only that edge faces it. Passing false flags the other
    // edges instead.
    EXPECT_THAT(below.Classify(Square(), true), ElementsAre(1, 0, 0, 0));
    EXPECT_THAT(below.Classify(Square(), false), ElementsAre(0, 1, 1, 1));

    mat_PointSideClassifier inside({5, 5});
    EXPECT_THAT(inside.Classify(Square(), true), ElementsAre(0, 0, 0, 0));
    // The result of the last Classify call stays available in the object.
    EXPECT_THAT(inside.GetFlags(), ElementsAre(0, 0, 0, 0));
}

TEST(MatPointSideClassifier, InvalidLineGetsZeroFlags) {
    mat_PointSideClassifier classifier({5, -5});
    // False would turn unflagged edges into 1, so the zeros show that a line too short to judge is
    // not treated as one without facing edges.
    EXPECT_THAT(classifier.Classify(xtp_PolyLine({{1, 1}}), false), ElementsAre(0));
    EXPECT_THAT(classifier.Classify(xtp_Polygon({{0, 0}, {1, 0}}), false), ElementsAre(0, 0));
}

TEST(MatDirectionClassifier, FlagsEdgesRunningAgainstTheDirection) {
    // The edges run by (10, 2), (-6, 6) and (-4, -8). An edge is flagged when its x is negative
    // after turning. Without a turn that holds for the second and third; with x replaced by -y the
    // values are -2, -6 and 8, so the first and second are flagged.
    const xtp_Polygon triangle({{0, 0}, {10, 2}, {4, 8}});
    mat_DirectionClassifier up(static_cast<float>(kPi / 2)); // (next to) no rotation
    EXPECT_THAT(up.Classify(triangle), ElementsAre(0, 1, 1));

    mat_DirectionClassifier down(static_cast<float>(-kPi / 2)); // a half turn
    EXPECT_THAT(down.Classify(triangle), ElementsAre(1, 0, 0));

    mat_DirectionClassifier right(0.0f); // a quarter turn: y becomes -x
    EXPECT_THAT(right.Classify(triangle), ElementsAre(1, 1, 0));

    mat_DirectionClassifier closing(static_cast<float>(kPi / 2));
    EXPECT_THAT(closing.Classify(xtp_PolyLine({{5, 0}, {0, 0}})), ElementsAre(1, 0));
    // The same two points as a polygon are too few, so even the edge flagged above gets 0.
    EXPECT_THAT(closing.Classify(xtp_Polygon({{5, 0}, {0, 0}})), ElementsAre(0, 0));
}

TEST(MatCornerClassifier, FlagsCornersAtLeastAsSharpAsTheAngle) {
    mat_CornerClassifier sixty(static_cast<float>(kPi / 3));
    const xtp_Polygon thin({{0, 0}, {10, 0}, {0, 1}}); // 90, about 6 and 84 degrees
    EXPECT_THAT(sixty.Classify(thin), ElementsAre(0, 1, 0));
    EXPECT_THAT(sixty.Classify(Square()), ElementsAre(0, 0, 0, 0));

    // The limit is inclusive upwards in sharpness: a 90 degree corner is sharper than 135 degrees,
    // so all four are flagged, while 60 degrees flagged none.
    mat_CornerClassifier obtuse(static_cast<float>(kPi * 0.75)); // 135 degrees
    EXPECT_THAT(obtuse.Classify(Square()), ElementsAre(1, 1, 1, 1));
}

TEST(MatCornerClassifier, OpenLineLeavesItsEndsUnflagged) {
    mat_CornerClassifier sixty(static_cast<float>(kPi / 3));
    // The sharp corner at (10, 0) has about 6 degrees and is flagged; the one at (0, 1) opens to
    // about 96. First and last point have only one neighbour and so no angle.
    const xtp_PolyLine line({{0, 0}, {10, 0}, {0, 1}, {0, 5}});
    EXPECT_THAT(sixty.ClassifyOpen(line), ElementsAre(0, 1, 0, 0));
    EXPECT_THAT(sixty.ClassifyOpen(xtp_PolyLine({{0, 0}})), ElementsAre(0));
    EXPECT_THAT(sixty.Classify(xtp_Polygon({{0, 0}, {10, 0}})), ElementsAre(0, 0));
}
