/*
 * Pins down the polygon region and the free geometry functions beside it: containment, crossing,
 * overlap, bounds, vertex editing and transforms. Most region tests work on kSquare and build
 * further squares with Square, so expected values follow from simple ranges such as 0 to 10.
 * Contact is where the rules part: containment takes in the left and top edges but not the right
 * and bottom, xtp_SegmentsCross refuses a mere touch, and xtp_SegmentsIntersect accepts an end
 * that touches.
 */
#include "core/xtp/polygon.h"

#include "core/mat/transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAre;

namespace {

using Points = std::vector<Point2<float>>;

// The square (0, 0) to (10, 10).
const Points kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Gives the corners in the same order as kSquare. Tests compare this list with GetVertices element
// by element, so another starting corner or direction would fail.
Points Square(float left, float top, float size) {
    return {{left, top}, {left + size, top}, {left + size, top + size}, {left, top + size}};
}

} // namespace

TEST(XtpPolygonRgn, ContainsByTheHalfOpenEvenOddRule) {
    struct ContainsCase {
        Point2<float> point;
        bool inside;
    };
    constexpr ContainsCase cases[] = {
        {{5, 5}, true},    {{0, 5}, true},   {{5, 0}, true},
        {{0, 0}, true},    {{10, 5}, false}, {{5, 10}, false},
        {{10, 10}, false}, {{-1, 5}, false}, {{5, 10.5f}, false},
    };
    const xtp_PolygonRgn region(kSquare);
    for (const ContainsCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(region.Contains(c.point), c.inside);
    }

    // Even-odd: the inner square of a self-overlapping outline is a hole.
    const xtp_PolygonRgn twice(
        Points{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}});
    // The ray to the right from (5, 5) meets x = 8 and x = 10, an even count, so the point is
    // outside. From (1, 5) it also meets x = 2, which makes three, so that point is inside.
    EXPECT_FALSE(twice.Contains({5, 5}));
    EXPECT_TRUE(twice.Contains({1, 5}));
    EXPECT_FALSE(xtp_PolygonRgn().Contains({0, 0}));
}

TEST(XtpPolygonRgn, BoundsNeedTwoVertices) {
    EXPECT_FALSE(xtp_PolygonRgn(Points{{3, 3}}).GetBounds());
    EXPECT_FALSE(xtp_PolygonRgn().GetBounds());
    const auto bounds = xtp_PolygonRgn(Points{{3, 8}, {-1, 2}, {5, 4}}).GetBounds();
    ASSERT_TRUE(bounds);
    EXPECT_EQ(*bounds, (doc_RectF{-1, 2, 5, 8}));
}

TEST(XtpPolygonRgn, IntersectsRectOnlyByTheRectCorners) {
    const xtp_PolygonRgn region(kSquare);
    EXPECT_TRUE(region.IntersectsRect({5, 5, 20, 20}));
    // The corners (-5, -5), (20, -5), (20, 20) and (-5, 20) lie outside, so the answer is false
    // although the areas overlap. A false result is no proof that the two are apart.
    EXPECT_FALSE(region.IntersectsRect({-5, -5, 20, 20})); // encloses the region
    EXPECT_FALSE(region.IntersectsRect({2, -5, 8, 20}));   // crosses it, no corner inside
    EXPECT_FALSE(region.IntersectsRect({20, 20, 30, 30}));
}

TEST(XtpPolygonRgn, KeepsItsVerticesUnlessGivenAPolygon) {
    xtp_PolygonRgn region(doc_RectF{0, 0, 4, 2});
    EXPECT_THAT(region.GetVertices(), ElementsAre(Point2<float>{0, 0}, Point2<float>{4, 0},
                                                  Point2<float>{4, 2}, Point2<float>{0, 2}));
    // Two points make no polygon, so the call fails and the rectangle's four corners stay in
    // place.
    EXPECT_FALSE(region.SetVertices(Points{{1, 1}, {2, 2}}));
    EXPECT_EQ(region.GetVertexCount(), 4u);
    EXPECT_TRUE(region.SetVertices(Square(1, 1, 1)));
    EXPECT_EQ(region.GetVertices(), Square(1, 1, 1));

    mat_Matrix2d move;
    move.SetTranslation(10, 0);
    region.Transform(move);
    EXPECT_EQ(region.GetVertices(), Square(11, 1, 1));

    // The copy is taken while the region spans x 11 to 12, so resetting the region to 0 to 1 must
    // leave (11.5, 1.5) inside the copy alone.
    const std::unique_ptr<typ_Region> copy = region.Clone();
    region.SetRect({0, 0, 1, 1});
    EXPECT_TRUE(copy->Contains({11.5f, 1.5f}));
    EXPECT_FALSE(region.Contains({11.5f, 1.5f}));
}

TEST(XtpPolygonRgn, IntersectsPolylinesThatCrossAnEdge) {
    const xtp_PolygonRgn region(kSquare);
    EXPECT_TRUE(region.IntersectsPolyline(Points{{-5, 5}, {5, 5}}));
    // The last segment passes x = 0 at y = 6.5, on the edge from (0, 10) back to (0, 0) that the
    // vertex list leaves implicit.
    EXPECT_TRUE(region.IntersectsPolyline(Points{{-5, -5}, {-5, 5}, {5, 8}})); // closing edge
    EXPECT_FALSE(region.IntersectsPolyline(Points{{2, 2}, {8, 8}}));           // inside
    EXPECT_FALSE(region.IntersectsPolyline(Points{{-5, 0}, {0, 0}}));          // touches
    EXPECT_FALSE(region.IntersectsPolyline(Points{{-5, 5}}));
    EXPECT_FALSE(region.IntersectsPolyline({}));
}

TEST(XtpPolygonRgn, IntersectsRegionsThatCrossOrNest) {
    const xtp_PolygonRgn big(kSquare);
    EXPECT_TRUE(big.Intersects(xtp_PolygonRgn(Square(5, 5, 10))));
    // No edges cross when one square holds the other, so these two need a vertex test, and in both
    // directions because either region may be the inner one.
    EXPECT_TRUE(big.Intersects(xtp_PolygonRgn(Square(2, 2, 2)))); // nested inside
    EXPECT_TRUE(xtp_PolygonRgn(Square(2, 2, 2)).Intersects(big)); // enclosing
    EXPECT_FALSE(big.Intersects(xtp_PolygonRgn(Square(20, 0, 5))));
    EXPECT_FALSE(big.Intersects(xtp_PolygonRgn()));
    EXPECT_FALSE(xtp_PolygonRgn().Intersects(big));
}

TEST(XtpSegments, CrossAndIntersect) {
    struct SegmentCase {
        const char* name;
        Point2<float> p, q, r, s;
        bool cross;
        bool intersect;
    };
    // Parallel pairs give false for both functions, even the collinear pair that shares x = 5 to
    // 10. In Beyond the endless lines meet at (1.5, 1.5), but the first segment already ends at
    // (1, 1).
    constexpr SegmentCase cases[] = {
        {"Diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, true},
        {"TouchingT", {0, 0}, {10, 0}, {5, 0}, {5, 5}, false, true},
        {"SharedEnd", {0, 0}, {10, 0}, {10, 0}, {10, 5}, false, true},
        {"Apart", {0, 0}, {10, 0}, {0, 1}, {10, 2}, false, false},
        {"CollinearOverlapping", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false, false},
        {"ParallelApart", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false, false},
        {"Beyond", {0, 0}, {1, 1}, {3, 0}, {0, 3}, false, false},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(xtp_SegmentsCross(c.p, c.q, c.r, c.s), c.cross);
        EXPECT_EQ(xtp_SegmentsIntersect(c.p, c.q, c.r, c.s), c.intersect);
    }
}

TEST(XtpEdgeCrossesRay, CountsOnlyStraddlingEdgesRightOfThePoint) {
    // Counting the start at y = 0 but not the end at y = 10 means that two stacked edges sharing a
    // vertex give one crossing there, not two.
    EXPECT_TRUE(xtp_EdgeCrossesRay({10, 0}, {10, 10}, {5, 0}));   // start counts
    EXPECT_FALSE(xtp_EdgeCrossesRay({10, 0}, {10, 10}, {5, 10})); // end does not
    EXPECT_FALSE(xtp_EdgeCrossesRay({0, 5}, {10, 5}, {-1, 5}));   // horizontal
    EXPECT_FALSE(xtp_EdgeCrossesRay({10, 0}, {10, 10}, {10, 5})); // on the crossing
}

TEST(XtpPolygonsOverlap, NeedsCrossingEdgesOrAVertexInside) {
    struct OverlapCase {
        const char* name;
        Points other;
        bool overlap;
    };
    const OverlapCase cases[] = {
        {"SameEdgeLineApart", Square(20, 0, 10), false},
        {"VertexStrictlyInside", Square(5, 5, 10), true},
        {"Nested", Square(2, 2, 2), true},
        {"Enclosing", Square(-5, -5, 20), true},
        {"TouchingCorner", Square(10, 10, 5), true}, // the edge test is inclusive
        {"Apart", Square(30, 30, 1), false},
        {"Empty", {}, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both orders are tried because the vertex inside may belong to either polygon: in Nested
        // it is in the second argument here, in Enclosing in the first.
        EXPECT_EQ(xtp_PolygonsOverlap(kSquare, c.other), c.overlap);
        EXPECT_EQ(xtp_PolygonsOverlap(c.other, kSquare), c.overlap);
    }
}

TEST(XtpRectToPoints, WritesCornersRoundTheRect) {
    Point2<float> out[5];
    // Five points are written, the first one again at the end to close the outline, so the
    // caller's array needs room for five.
    xtp_RectToPoints({1, 2, 3, 4}, out);
    EXPECT_THAT(out, ElementsAre(Point2<float>{1, 2}, Point2<float>{3, 2}, Point2<float>{3, 4},
                                 Point2<float>{1, 4}, Point2<float>{1, 2}));
}

TEST(XtpPolyLine, ValidityAndTransformOfLinesAndCollections) {
    EXPECT_FALSE(xtp_PolyLine({{0, 0}}).IsValid());
    EXPECT_TRUE(xtp_PolyLine({{0, 0}, {1, 1}}).IsValid());
    EXPECT_FALSE(xtp_Polygon({{0, 0}, {1, 1}}).IsValid());
    EXPECT_FALSE(xtp_Polygon().IsValid());
    const xtp_Polygon triangle({{0, 0}, {1, 0}, {0, 1}});
    const xtp_PolyLine& asLine = triangle;
    EXPECT_TRUE(asLine.IsValid());

    mat_Matrix2d twice;
    twice.SetScale(2, 2);
    PolygonCollection outlines{triangle, triangle};
    outlines.Transform(twice);
    EXPECT_EQ(outlines[1].GetVertices()[2], (Point2<float>{0, 2}));
    xtp_PolyLineCollection lines{xtp_PolyLine({{1, 1}, {2, 3}})};
    lines.Transform(twice);
    EXPECT_EQ(lines[0].GetVertices()[1], (Point2<float>{4, 6}));
}
