/*
 * Tests targets that stand in front of another target, using a recording target whose call log
 * shows what comes out at the far end. The plain proxy passes calls on, the transform proxy maps
 * coordinates through the matrix on top of its stack, and the segmentor cuts edges into short
 * pieces and flattens curves. The polygon collector has no inner target; it gathers figures as
 * polygons instead. The logs are compared as exact text, so both the order and the kind of the
 * forwarded calls matter.
 */
#include "core/rta/polycollect.h"
#include "core/rta/proxies.h"

#include "core/img/bitmap.h"
#include "core/mat/transform.h"
#include "core/rta/recordingtarget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

mat_Matrix2d Translation(double tx, double ty) {
    mat_Matrix2d m;
    m.SetTranslation(tx, ty);
    return m;
}

std::vector<Point2<float>> Vertices(const xtp_Polygon& polygon) {
    return polygon.GetVertices();
}

} // namespace

TEST(RtaRtProxy, ForwardsToTheInnerTargetUntilDetached) {
    rta_RecordingTarget inner;
    rta_RecordingTarget other;
    rta_rtProxy proxy(&inner);
    const std::vector<typ_RGBA> table{{1, 2, 3, 255}};
    const Point2<float> points[] = {{1, 2}, {3, 4}};

    proxy.SetColorTable(&table);
    proxy.SetPenWidth(2.5f);
    proxy.MoveTo({0, 0});
    proxy.PolylineTo(points);
    proxy.Rectangle({0, 0, 4, 4});
    typ_RGBA colour;
    EXPECT_EQ(proxy.GetTableColor(colour, 0), (typ_RGBA{1, 2, 3, 255}));
    EXPECT_EQ(proxy.GetColorTable(), &table);
    EXPECT_THAT(inner.GetCalls(),
                ElementsAre("SetColorTable table1", "SetPenWidth 2.5", "MoveTo 0,0",
                            "PolylineTo 1,2 3,4", "Rectangle 0,0 4,4"));

    // Switching targets replays nothing: the colour table and pen width set above went to the
    // first target only, and the second one's log is still empty at the end.
    EXPECT_EQ(proxy.SetTarget(&other), &inner);
    EXPECT_EQ(proxy.GetTarget(), &other);
    EXPECT_EQ(proxy.DetachTarget(), &other);
    EXPECT_EQ(proxy.GetTarget(), nullptr);
    proxy.LineTo({5, 5});
    EXPECT_FALSE(proxy.IsRectVisible({0, 0, 1, 1}));
    typ_RGBA untouched{9, 9, 9, 9};
    // With no target the caller's colour is returned as it came in, so it has to be initialised
    // beforehand.
    EXPECT_EQ(proxy.GetTableColor(untouched, 0), (typ_RGBA{9, 9, 9, 9}));
    EXPECT_THAT(other.GetCalls(), IsEmpty());
}

TEST(RtaRtTransform, PassesEverythingUnchangedWithAnEmptyStack) {
    rta_RecordingTarget inner;
    rta_rtTransform proxy(&inner);
    const Point2<float> points[] = {{1, 2}, {3, 4}, {5, 6}};
    // Pushing null leaves the proxy without a transform, so even RectangleI goes on as itself
    // instead of becoming a polygon.
    proxy.PushTransform(nullptr);
    EXPECT_EQ(proxy.GetTransform(), nullptr);

    proxy.MoveTo({1.5f, -2});
    proxy.PolyBezierTo(points);
    proxy.Rectangle({0, 1, 2, 3});
    proxy.RectangleI({0, 1, 2, 3});
    proxy.SetPenWidth(3);
    EXPECT_TRUE(proxy.IsRectVisible({0, 1, 2, 3}));
    EXPECT_THAT(inner.GetCalls(),
                ElementsAre("MoveTo 1.5,-2", "PolyBezierTo 1,2 3,4 5,6", "Rectangle 0,1 2,3",
                            "RectangleI 0,1 2,3", "SetPenWidth 3", "IsRectVisible 0,1 2,3"));
}

// Only the top matrix applies, the stack is not multiplied together: (1, 1) becomes (11, 21), with
// no trace of the 1000 below. Rectangles go on as polygons of mapped corners, with the first
// repeated for drawing but not for the visibility query. The stack holds the caller's pointers, so
// the matrices must outlive their time on it.
TEST(RtaRtTransform, MapsPointsThroughTheTopTransform) {
    rta_RecordingTarget inner;
    rta_rtTransform proxy(&inner);
    const mat_Matrix2d below = Translation(1000, 1000);
    const mat_Matrix2d top = Translation(10, 20);
    proxy.PushTransform(&below);
    proxy.PushTransform(&top);
    const Point2<float> points[] = {{1, 2}, {3, 4}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtLineTo};

    proxy.LineTo({1, 1});
    proxy.BezierTo({0, 0}, {1, 0}, {2, 0});
    proxy.Polygon(points);
    proxy.PolyDraw(points, types);
    proxy.Rectangle({0, 0, 2, 1});
    proxy.RectangleI({0, 0, 2, 1});
    EXPECT_TRUE(proxy.IsRectVisibleI({0, 0, 2, 1}));
    EXPECT_TRUE(proxy.IsPointVisible({0, 0}));
    // The mapping works on a copy; the caller's array keeps its values.
    EXPECT_THAT(points, ElementsAre(Point2<float>{1, 2}, Point2<float>{3, 4}));
    EXPECT_THAT(inner.GetCalls(),
                ElementsAre("LineTo 11,21", "BezierTo 10,20 11,20 12,20", "Polygon 11,22 13,24",
                            "PolyDraw 6:11,22 2:13,24", "MoveTo 11,22", "LineTo 13,24",
                            "LineTo 11,22", "Polygon 10,20 12,20 12,21 10,21 10,20",
                            "Polygon 10,20 12,20 12,21 10,21 10,20",
                            "IsPolygonVisible 10,20 12,20 12,21 10,21", "IsPointVisible 10,20"));

    EXPECT_EQ(proxy.PopTransform(), &top);
    EXPECT_EQ(proxy.GetTransform(), &below);
    EXPECT_EQ(proxy.PopTransform(), &below);
    EXPECT_EQ(proxy.PopTransform(), nullptr);
}

// The sign is dropped before comparing: the smaller of 3 and 0.5 is 0.5, and 2 * 0.5 = 1.
TEST(RtaRtTransform, ScalesPenWidthsByTheSmallerScale) {
    rta_RecordingTarget inner;
    rta_rtTransform proxy(&inner);
    mat_Matrix2d scale;
    scale.SetScale(3, -0.5);
    proxy.PushTransform(&scale);
    proxy.SetPenWidth(2);
    EXPECT_THAT(inner.GetCalls(), ElementsAre("SetPenWidth 1"));
}

TEST(RtaRtTransform, FoldsItsTransformIntoBitmapDrawing) {
    rta_RecordingTarget inner;
    rta_rtTransform proxy(&inner);
    img_Bitmap bitmap(imk_Bitmap(5, 2), false);

    proxy.DrawBitmap(bitmap);
    mat_Matrix2d matrix;
    matrix.SetScale(2, 3);
    matrix.SetTranslation(10, 0);
    proxy.PushTransform(&matrix);
    double rotation = 0.5;
    double skew = 0.25;
    double scaleX = 2;
    double scaleY = -1;
    Point2<float> centre{1, 1};
    proxy.DrawBitmapTransformed(bitmap, rotation, skew, scaleX, scaleY, centre);
    // The combined values are written back into the caller's variables, so passing them again
    // would apply the matrix twice. Scales multiply, 2 * 2 = 4 and -1 * 3 = -3, and the centre
    // maps to (1 * 2 + 10, 1 * 3) = (12, 3). Rotation and skew go through as given.
    EXPECT_EQ(scaleX, 4);
    EXPECT_EQ(scaleY, -3);
    EXPECT_EQ(centre, (Point2<float>{12, 3}));
    proxy.DrawBitmapInRect(bitmap, {0, 0, 5, 2});
    EXPECT_THAT(inner.GetCalls(), ElementsAre("DrawBitmapTransformed bitmap1 0 0 1 1 2.5,1",
                                              "DrawBitmapTransformed bitmap1 0.5 0.25 4 -3 12,3",
                                              "DrawBitmapInRect bitmap1 0,0 5,2"));
}

struct SegmentCase {
    const char* name;
    Point2<float> to;
    const char* forwarded;
};
// Only the width decides the number of pieces: 10 stays whole, 15 gives two pieces of 7.5 and 25
// gives four of 6.25, while a vertical line of 100 is not cut. y advances by the same fractions,
// so a rise of 5 over four pieces goes up in steps of 1.25.
constexpr SegmentCase kSegmentCases[] = {
    {"PieceCountMadeEven", {25, 5}, "PolylineTo 0,0 6.25,1.25 12.5,2.5 18.75,3.75 25,5"},
    {"VerticalNeverCut", {0, 100}, "PolylineTo 0,0 0,100"},
    {"TwoPieces", {15, 0}, "PolylineTo 0,0 7.5,0 15,0"},
    {"NarrowEdgeKept", {-10, 3}, "PolylineTo 0,0 -10,3"},
    {"BackwardsCut", {-15, 0}, "PolylineTo 0,0 -7.5,0 -15,0"},
};

TEST(RtaRtSegmentor, CutsLinesByTheirHorizontalExtent) {
    for (const SegmentCase& c : kSegmentCases) {
        SCOPED_TRACE(c.name);
        rta_RecordingTarget inner;
        rta_rtSegmentor segmentor(&inner);
        segmentor.MoveTo({0, 0});
        segmentor.LineTo(c.to);
        EXPECT_THAT(inner.GetCalls(), ElementsAre("MoveTo 0,0", c.forwarded));
    }
}

// Coordinates from stored objects can be huge or not finite; the cut stays bounded.
TEST(RtaRtSegmentor, BoundsThePiecesOfHugeEdges) {
    rta_RecordingTarget inner;
    rta_rtSegmentor segmentor(&inner);
    segmentor.LineTo({1e30f, 0});
    segmentor.LineTo({std::numeric_limits<float>::infinity(), 0});
    const std::vector<std::string>& calls = inner.GetCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The log has one space before each point, so 65537 spaces mean 65536 pieces. The infinite
    // edge after it is passed on whole, starting from the end of the first.
    EXPECT_EQ(std::count(calls[0].begin(), calls[0].end(), ' '), 65537);
    EXPECT_EQ(calls[1], "PolylineTo 1e+30,0 inf,0");
}

// Each edge writes both its ends, so a joint such as 15,0 appears twice. Without a MoveTo the
// first line starts at 0,0, and later ones start where the last ended. The polygon's closing edge
// is neither added nor cut, although it is 15 wide; the inner Polygon call closes the figure.
TEST(RtaRtSegmentor, RepeatsJointsAndKeepsTheClosingEdgeOfPolygons) {
    rta_RecordingTarget inner;
    rta_rtSegmentor segmentor(&inner);
    const Point2<float> line[] = {{15, 0}, {15, 5}};
    const Point2<float> polygon[] = {{0, 0}, {15, 0}, {15, 40}};
    const Point2<float> single[] = {{30, 5}};
    segmentor.PolylineTo(line);
    segmentor.PolylineTo(single);
    segmentor.Polygon(polygon);
    EXPECT_THAT(inner.GetCalls(),
                ElementsAre("PolylineTo 0,0 7.5,0 15,0 15,0 15,5", "PolylineTo 15,5 22.5,5 30,5",
                            "Polygon 0,0 7.5,0 15,0 15,0 15,40"));
}

TEST(RtaRtSegmentor, FlattensCurvesIntoPolylinesFromTheCurrentPoint) {
    rta_RecordingTarget inner;
    rta_rtSegmentor segmentor(&inner);
    const Point2<float> curves[] = {{0, 2}, {2, 2}, {2, 0}, {2, -2}, {4, -2}, {4, 0}, {9, 9}};
    segmentor.MoveTo({0, 0});
    segmentor.PolyBezierTo(curves);
    // Shows that the current point followed the curves to 4,0 and ignored the left-over point 9,9.
    segmentor.LineTo({4, 1});
    const std::vector<std::string>& calls = inner.GetCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].rfind("PolylineTo 0,0 ", 0), 0u) << calls[1];
    EXPECT_TRUE(calls[1].ends_with(" 2,0")) << calls[1];
    EXPECT_TRUE(calls[2].ends_with(" 4,0")) << calls[2];
    EXPECT_EQ(calls[3], "PolylineTo 4,0 4,1");
}

TEST(RtaRtSegmentor, DrawsRectanglesAsCutFiguresInAPath) {
    rta_RecordingTarget inner;
    rta_rtSegmentor segmentor(&inner);
    // Unlike a polygon, the rectangle gets its closing edge written out. Top and bottom are 15
    // wide and cut in two, the sides stay whole: 3 + 2 + 3 + 2 = 10 points.
    segmentor.RectangleI({0, 0, 15, 5});
    EXPECT_THAT(inner.GetCalls(),
                ElementsAre("BeginPath", "MoveTo 0,0",
                            "PolylineTo 0,0 7.5,0 15,0 15,0 15,5 15,5 7.5,5 0,5 0,5 0,0", "EndPath",
                            "StrokeAndFillPath"));
}

// A MoveTo ends the figure before it. The repeated 10,0 and the final return to 0,0 are dropped,
// leaving three corners; the second figure has only two points and gives no polygon.
TEST(RtaRtPolyCollect, ClosesFiguresIntoPolygons) {
    rta_rtPolyCollect collect(3.1);
    collect.MoveTo({0, 0});
    collect.LineTo({10, 0});
    collect.LineTo({10, 0});
    collect.LineTo({10, 10});
    collect.LineTo({0, 0});
    collect.MoveTo({50, 50});
    collect.LineTo({60, 50});
    collect.MoveTo({0, 0});
    const PolygonCollection& polygons = collect.GetPolygons();
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_THAT(Vertices(polygons[0]),
                ElementsAre(Point2<float>{0, 0}, Point2<float>{10, 0}, Point2<float>{10, 10}));
}

TEST(RtaRtPolyCollect, AddsPolygonsAndRectanglesBesideTheOpenFigure) {
    rta_rtPolyCollect collect(3.1);
    const Point2<float> triangle[] = {{0, 0}, {4, 0}, {4, 4}, {0, 0}, {0, 0}};
    const Point2<float> degenerate[] = {{0, 0}, {4, 0}, {0, 0}};
    collect.MoveTo({100, 100});
    collect.Polygon(triangle);
    // Without its closing point only two corners remain, so it is dropped.
    collect.Polygon(degenerate);
    collect.RectangleI({1, 2, 3, 4});
    const Point2<float> rest[] = {{200, 100}, {200, 200}};
    collect.PolylineTo(rest);
    const PolygonCollection& polygons = collect.GetPolygons();
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_THAT(Vertices(polygons[0]),
                ElementsAre(Point2<float>{0, 0}, Point2<float>{4, 0}, Point2<float>{4, 4}));
    EXPECT_THAT(Vertices(polygons[1]), ElementsAre(Point2<float>{1, 2}, Point2<float>{3, 2},
                                                   Point2<float>{3, 4}, Point2<float>{1, 4}));
    // The figure begun at 100,100 went on after the shapes added in between. No later MoveTo ends
    // it, so GetPolygons takes it in as the last polygon.
    EXPECT_EQ(polygons[2].GetVertices().size(), 3u);

    collect.Reset();
    EXPECT_THAT(collect.GetPolygons(), IsEmpty());
}

TEST(RtaRtPolyCollect, FlattensCurvesAndReplaysTypedPoints) {
    rta_rtPolyCollect collect(3.1);
    const Point2<float> points[] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const std::uint8_t types[] = {rta_PtMoveTo, rta_PtBezierTo, rta_PtBezierTo,
                                  rta_PtBezierTo | rta_PtCloseFigure};
    collect.PolyDraw(points, types);
    const PolygonCollection& polygons = collect.GetPolygons();
    ASSERT_EQ(polygons.size(), 1u);
    const std::vector<Point2<float>>& outline = polygons[0].GetVertices();
    EXPECT_GT(outline.size(), 3u);
    EXPECT_EQ(outline.front(), (Point2<float>{0, 0}));
    EXPECT_EQ(outline.back(), (Point2<float>{10, 0}));
    // A cubic stays within the hull of its four points, none of which has a negative y, so a point
    // below zero would mean a wrong curve.
    for (const Point2<float>& p : outline)
        EXPECT_GE(p.y, 0.0f);
}
