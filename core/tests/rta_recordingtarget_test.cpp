/*
 * Drives a recording render target through drawing, path, clip and state calls and compares the
 * text it logs for each recorded call. The log shows which calls arrived and in what order, while
 * the getters show what state they left behind. A path starts with BeginPath, grows with each
 * drawing call, is finished by EndPath and is used up by a fill, stroke or clip. The helpers at
 * the top copy that path out, so a test can compare its points and type codes as plain vectors.
 */
#include "core/rta/recordingtarget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The two vectors run in parallel: types[i] says how points[i] is reached.
struct PathData {
    std::vector<Point2<float>> points;
    std::vector<std::uint8_t> types;
};

PathData PathOf(const rta_RenderTarget& target) {
    const std::unique_ptr<rta_IPath> path = target.GetPath();
    PathData data;
    // GetPath gives null when there is no path, and the result then stays empty.
    if (path)
        path->GetData(data.points, data.types);
    return data;
}

} // namespace

TEST(RtaRecordingTarget, RecordsCallsWithTheirArguments) {
    rta_RecordingTarget target;
    // The log numbers tables in the order they first appear and keeps the number afterwards, so
    // setting this table again after the other one logs table1, not table3.
    const std::vector<typ_RGBA> table(3);
    const std::vector<typ_RGBA> other(1);
    const Point2<float> line[] = {{1.5f, 2}, {-3, 0.25f}};
    target.SetColorTable(&table);
    target.SetColorTable(&other);
    target.SetColorTable(&table);
    target.SetColorTable(nullptr);
    target.SetPenColor({255, 0, 16, 128});
    target.SetPenWidth(0.5f);
    target.SetPenStyle(rta_PenStyle::DashDot);
    target.PolylineTo(line);
    target.Rectangle({0, 1, 10, 11});
    target.RectangleI({-1, -2, 3, 4});
    target.SetRasterGammaCorrect(-7);
    target.PushTransform(nullptr);
    EXPECT_EQ(target.PopTransform(), nullptr);
    // Visibility queries answer whatever SetVisible last set, and true before that. The queries
    // are logged, but SetVisible itself is not.
    EXPECT_TRUE(target.IsRectVisible({0, 0, 1, 1}));
    target.SetVisible(false);
    EXPECT_FALSE(target.IsPolygonVisible(line));
    EXPECT_THAT(target.GetCalls(),
                ElementsAre("SetColorTable table1", "SetColorTable table2", "SetColorTable table1",
                            "SetColorTable null", "SetPenColor 255,0,16,128", "SetPenWidth 0.5",
                            "SetPenStyle 3", "PolylineTo 1.5,2 -3,0.25", "Rectangle 0,1 10,11",
                            "RectangleI -1,-2 3,4", "SetRasterGammaCorrect -7",
                            "PushTransform null", "PopTransform", "IsRectVisible 0,0 1,1",
                            "IsPolygonVisible 1.5,2 -3,0.25"));
    // The current point is the end of PolylineTo; the rectangles drawn after it have not moved it.
    EXPECT_EQ(target.GetCurrentPoint(), (Point2<float>{-3, 0.25f}));
    target.ClearCalls();
    EXPECT_TRUE(target.GetCalls().empty());
}

TEST(RtaRecordingTarget, BuildsThePathBetweenBeginPathAndItsConsumer) {
    rta_RecordingTarget target;
    EXPECT_EQ(target.GetPath(), nullptr);
    target.MoveTo({9, 9}); // outside a path: drawn, not kept
    target.BeginPath();
    EXPECT_NE(target.GetPath(), nullptr);
    target.MoveTo({0, 0});
    target.LineTo({4, 0});
    target.BezierTo({5, 1}, {5, 2}, {4, 3});
    // Adds no point. It sets the closing bit on the last one, so the curve's final 4 becomes 5.
    target.CloseFigure();
    const Point2<float> triangle[] = {{10, 10}, {12, 10}, {11, 12}};
    target.Polygon(triangle);
    target.EndPath();
    EXPECT_FALSE(target.IsInPath());
    target.LineTo({50, 50}); // after EndPath: not in the path

    const PathData path = PathOf(target);
    // The curve adds three points after the move and the line, which makes 6, 2, 4, 4, 5. The
    // polygon follows as a closed figure of its own with 6, 2, 3, and its start point is not
    // repeated.
    EXPECT_THAT(path.types, ElementsAre(6, 2, 4, 4, 5, 6, 2, 3));
    EXPECT_EQ(path.points[4], (Point2<float>{4, 3}));
    EXPECT_EQ(path.points[7], (Point2<float>{11, 12}));

    Point2<float> points[8];
    std::uint8_t types[8] = {};
    // Empty spans ask only for the count, so a caller can size its buffers first.
    EXPECT_EQ(target.GetPathPoints({}, {}), 8);
    // The return value is the full count even when one span is too short. Seven slots for eight
    // points leave both buffers untouched.
    EXPECT_EQ(target.GetPathPoints(std::span(points, 7), types), 8);
    EXPECT_EQ(types[0], 0); // too small: nothing copied
    EXPECT_EQ(target.GetPathPoints(points, types), 8);
    EXPECT_EQ(std::vector(types, types + 8), path.types);

    target.FillPath();
    EXPECT_EQ(target.GetPath(), nullptr);
    EXPECT_EQ(target.GetPathPoints({}, {}), 0);
}

TEST(RtaRecordingTarget, EveryConsumerEndsThePath) {
    using Consume = void (*)(rta_RenderTarget&);
    // Lambdas without captures convert to plain function pointers, and the base class parameter
    // sends each call through the general interface.
    const Consume consumers[] = {
        [](rta_RenderTarget& t) { t.FillPath(); },
        [](rta_RenderTarget& t) { t.StrokePath(); },
        [](rta_RenderTarget& t) { t.StrokeAndFillPath(); },
        [](rta_RenderTarget& t) { t.ClipToCurrentPath(rta_ClipMode::Intersect); },
    };
    for (const Consume consume : consumers) {
        // A new target for each consumer, so a path left over from one cannot hide or cause a
        // failure in the next.
        rta_RecordingTarget target;
        target.BeginPath();
        target.Rectangle({0, 0, 1, 1});
        target.EndPath();
        consume(target);
        EXPECT_EQ(target.GetPath(), nullptr);
    }
}

TEST(RtaRecordingTarget, PathObjectsAreRecordedByTheirPoints) {
    rta_RecordingTarget target;
    target.BeginPath();
    target.MoveTo({0, 0});
    target.LineTo({1, 0});
    target.EndPath();
    const std::unique_ptr<rta_IPath> path = target.GetPath();
    ASSERT_NE(path, nullptr);
    const std::unique_ptr<rta_IPath> copy = path->Clone();
    // Drops the calls that built the path, so the expected list starts at StrokePath. The path
    // objects already fetched are unaffected.
    target.ClearCalls();
    target.StrokePath(*copy);
    target.ClipToPath(*path, rta_ClipMode::Xor);
    target.PushClip();
    target.PopClip();
    target.PopClip(); // unmatched: recorded, nothing restored
    // Each point is logged as type:x,y, and the 4 in front of the second path is the Xor clip
    // mode. The clone logs the same text as its source because only the points are written.
    EXPECT_THAT(target.GetCalls(), ElementsAre("StrokePath 6:0,0 2:1,0", "ClipToPath 4 6:0,0 2:1,0",
                                               "PushClip", "PopClip", "PopClip"));
    EXPECT_EQ(target.GetClipDepth(), 0);
}

TEST(RtaRecordingTarget, FlattenPathTurnsCurvesIntoLines) {
    rta_RecordingTarget target;
    target.BeginPath();
    target.MoveTo({0, 0});
    target.BezierTo({0, 10}, {10, 10}, {10, 0});
    target.CloseFigure();
    target.FlattenPath();
    const PathData path = PathOf(target);
    // Must stop the test on failure: front and back need elements, and with only two points the
    // all_of range below would be empty and pass without checking anything.
    ASSERT_GT(path.types.size(), 2u);
    EXPECT_EQ(path.types.front(), rta_PtMoveTo);
    // Flattening keeps the curve's end point exactly. The number of lines in between is left open.
    EXPECT_EQ(path.points.back(), (Point2<float>{10, 0}));
    EXPECT_EQ(path.types.back(), rta_PtLineTo | rta_PtCloseFigure);
    EXPECT_TRUE(std::all_of(path.types.begin() + 1, path.types.end() - 1,
                            [](std::uint8_t t) { return t == rta_PtLineTo; }));
}

TEST(RtaRecordingTarget, KeepsTheStateItsGettersAnswer) {
    rta_RecordingTarget target;
    EXPECT_EQ(target.GetROP2(), rta_Rop2::CopyPen);
    // A rejected mode returns None and keeps the old one, whereas an accepted mode returns the one
    // it replaces. Both attempts are logged.
    EXPECT_EQ(target.SetROP2(rta_Rop2::None), rta_Rop2::None);
    EXPECT_EQ(target.GetROP2(), rta_Rop2::CopyPen);
    EXPECT_EQ(target.SetROP2(rta_Rop2::XorPen), rta_Rop2::CopyPen);
    EXPECT_EQ(target.GetROP2(), rta_Rop2::XorPen);

    EXPECT_EQ(target.GetColorMode(), rta_ColorMode::Normal);
    target.SetColorMode(rta_ColorMode::Grey);
    EXPECT_EQ(target.GetColorMode(), rta_ColorMode::Grey);
    target.SetLineByLine(true);
    EXPECT_TRUE(target.GetLineByLine());

    target.BeginDraw(nullptr);
    EXPECT_EQ(target.GetDC(), nullptr);
    EXPECT_EQ(target.EndDraw(), nullptr);
    // The target is logged as target1 but not kept, so GetTarget and DetachTarget both answer
    // null.
    EXPECT_EQ(target.SetTarget(&target), nullptr);
    EXPECT_EQ(target.GetTarget(), nullptr);
    EXPECT_EQ(target.DetachTarget(), nullptr);
    EXPECT_EQ(target.GetTransform(), nullptr);
    EXPECT_THAT(target.GetCalls(), ElementsAreArray({"SetROP2 0", "SetROP2 6", "SetColorMode 4",
                                                     "SetLineByLine 1", "BeginDraw null", "EndDraw",
                                                     "SetTarget target1", "DetachTarget"}));
}
