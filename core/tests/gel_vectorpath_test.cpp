/*
 * Checks a path held as parallel arrays of points and Win32 point types: its bounds, its resizing,
 * its text dump and how it is filled from elsewhere. Paths are taken either from a recording
 * target or from a device context, where the caller chooses logical or device coordinates. The
 * fixture captures the diagnostic log, which the dump test reads back. The capture tests start
 * from a path that already holds a point, to show whether old content is replaced or kept.
 */
#include "core/gel/vectorpath.h"

#include "core/rta/recordingtarget.h"
#include "dia_capturefixture.h"
#include "platform/gfx/recordingdevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

using ::testing::ElementsAre;

class GelWin32VectorPath : public DiaCaptureFixture {};

TEST_F(GelWin32VectorPath, MeasuresItsPoints) {
    gel_Win32VectorPath path;
    EXPECT_EQ(path.GetBounds(), (doc_RectF{}));
    path.SetData(std::vector<Point2<float>>{{3, -1}, {-2, 4}, {1, 1}},
                 std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtLineTo, rta_PtLineTo});
    EXPECT_EQ(path.GetBounds(), (doc_RectF{-2, -1, 3, 4}));

    // A size of 0 leaves the three points in place, while growing to 4 keeps the existing types
    // and fills the new one with 0.
    path.Resize(0);
    EXPECT_EQ(path.GetCount(), 3u);
    path.Resize(4);
    EXPECT_THAT(path.GetTypes(), ElementsAre(6, 2, 2, 0));
    gel_Win32VectorPath copy(path);
    EXPECT_EQ(copy.GetPoints(), path.GetPoints());
}

TEST_F(GelWin32VectorPath, TakesTheCurrentPathOfATarget) {
    rta_RecordingTarget target;
    gel_Win32VectorPath path;
    path.SetData(std::vector<Point2<float>>{{9, 9}}, std::vector<std::uint8_t>{rta_PtMoveTo});
    // With no path on the target the old point is dropped, unlike the device context case below,
    // where an empty path leaves it alone.
    EXPECT_EQ(path.GetPathFromTarget(target), 0);
    EXPECT_EQ(path.GetCount(), 0u);

    target.BeginPath();
    target.MoveTo({1, 2});
    target.LineTo({3, 4});
    target.EndPath();
    EXPECT_EQ(path.GetPathFromTarget(target), 2);
    EXPECT_THAT(path.GetPoints(), ElementsAre(Point2<float>{1, 2}, Point2<float>{3, 4}));
    EXPECT_THAT(path.GetTypes(), ElementsAre(rta_PtMoveTo, rta_PtLineTo));
}

TEST_F(GelWin32VectorPath, DumpsBoundsPointsAndTypes) {
    gel_Win32VectorPath path;
    path.SetData(std::vector<Point2<float>>{{1.5f, -2}, {12345.25f, 3}},
                 std::vector<std::uint8_t>{rta_PtMoveTo, rta_PtLineTo | rta_PtCloseFigure});
    path.DumpToDiagnosticLogger(false, false, 4);
    EXPECT_THAT(m_capture->GetLines(),
                ElementsAre(dia_CaptureLog::Line{"----- TOPLEFT (     1.500,     -2.000 )   "
                                                 "BOTTOMRIGHT ( 12345.250,      3.000 )",
                                                 4}));
    // The log keeps earlier lines, so it is cleared before the second dump is compared.
    m_capture->Clear();
    path.DumpToDiagnosticLogger(true, true, 6);
    EXPECT_THAT(m_capture->GetTexts(),
                ElementsAre("----- TOPLEFT (     1.500,     -2.000 )   BOTTOMRIGHT ( 12345.250, "
                            "     3.000 )",
                            "----- point array -----", "    (     1.500,     -2.000 )",
                            "    ( 12345.250,      3.000 )", "----- Cntrl byte array -----",
                            "    6", "    3"));
}

TEST_F(GelWin32VectorPath, CapturesADeviceContextPath) {
    gfx_RecordingDevice dc(64, 64);
    // The matrix maps x to 2x + 5 and y to 2y + 1, so logical (1,2) is device (7,5) and (3,4) is
    // (11,9). Without it the two getters would give equal points and the test could not tell them
    // apart.
    ASSERT_TRUE(dc.SetWorldTransform({2, 0, 0, 2, 5, 1}));
    gel_Win32VectorPath path;
    path.SetData(std::vector<Point2<float>>{{9, 9}}, std::vector<std::uint8_t>{rta_PtMoveTo});

    ASSERT_TRUE(dc.BeginPath());
    EXPECT_EQ(path.GetPathDevice(dc), -1); // the bracket is still open
    ASSERT_TRUE(dc.EndPath());
    EXPECT_EQ(path.GetPathDevice(dc), 0);
    EXPECT_THAT(path.GetPoints(), ElementsAre(Point2<float>{9, 9}));

    ASSERT_TRUE(dc.BeginPath());
    dc.MoveTo({1, 2});
    dc.LineTo({3, 4});
    ASSERT_TRUE(dc.CloseFigure());
    ASSERT_TRUE(dc.EndPath());
    EXPECT_EQ(path.GetPathLogical(dc), 2);
    EXPECT_THAT(path.GetPoints(), ElementsAre(Point2<float>{1, 2}, Point2<float>{3, 4}));
    EXPECT_THAT(path.GetTypes(), ElementsAre(rta_PtMoveTo, rta_PtLineTo | rta_PtCloseFigure));
    // The first capture does not use up the path, so the same one can be fetched again in device
    // coordinates.
    EXPECT_EQ(path.GetPathDevice(dc), 2);
    EXPECT_THAT(path.GetPoints(), ElementsAre(Point2<float>{7, 5}, Point2<float>{11, 9}));
}
