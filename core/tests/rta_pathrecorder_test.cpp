/*
 * Feeds rta_rtPathRecorder one bracket of drawing calls and compares the points and type codes it
 * kept. Only calls between BeginPath and EndPath count, and the result stays readable after
 * EndPath until the next BeginPath clears it.
 */
#include "core/rta/pathrecorder.h"

#include <gtest/gtest.h>

TEST(RtaPathRecorder, KeepsThePathAsDrawnWithCurvesAndTypes) {
    rta_rtPathRecorder recorder;
    recorder.MoveTo({9, 9}); // outside a bracket: dropped
    recorder.BeginPath();
    recorder.MoveTo({0, 0});
    recorder.BezierTo({1, 2}, {3, 2}, {4, 0});
    recorder.LineTo({4, 4});
    recorder.CloseFigure();
    recorder.Rectangle({10, 10, 12, 12});
    recorder.PolyBezierTo(std::vector<Point2<float>>{{1, 1}, {2, 2}}); // incomplete: dropped
    recorder.EndPath();
    recorder.LineTo({7, 7}); // after the bracket: dropped

    const std::vector<Point2<float>> points = {{0, 0},   {1, 2},   {3, 2},   {4, 0},  {4, 4},
                                               {10, 10}, {12, 10}, {12, 12}, {10, 12}};
    // Closing adds no point; it sets a flag on the figure's last one. The first figure gives 1 + 3
    // + 1 points and the rectangle four, nine in all.
    const std::uint8_t close = rta_PtLineTo | rta_PtCloseFigure;
    const std::vector<std::uint8_t> types = {rta_PtMoveTo,   rta_PtBezierTo, rta_PtBezierTo,
                                             rta_PtBezierTo, close,          rta_PtMoveTo,
                                             rta_PtLineTo,   rta_PtLineTo,   close};
    EXPECT_EQ(recorder.GetPoints(), points);
    EXPECT_EQ(recorder.GetTypes(), types);
    EXPECT_EQ(recorder.GetPathPoints({}, {}), 9);

    std::vector<Point2<float>> copiedPoints;
    std::vector<std::uint8_t> copiedTypes;
    recorder.GetPath()->GetData(copiedPoints, copiedTypes);
    EXPECT_EQ(copiedPoints, points);

    recorder.BeginPath(); // starts afresh
    EXPECT_TRUE(recorder.GetPoints().empty());
}
