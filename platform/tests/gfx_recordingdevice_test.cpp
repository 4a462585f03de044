/*
 * Drives a recording device through drawing calls and compares its log, one text line per call,
 * with the expected text. The device also keeps real state, so pens, positions, paths and mappings
 * can be read back as from a device that draws. Calls with out-of-range enum values are mixed in
 * to show that they are logged but leave the state alone. Queries such as GetPath leave no line in
 * the log.
 */
#include "platform/gfx/recordingdevice.h"

#include <gtest/gtest.h>

TEST(GfxRecordingDevice, LogsCallsAndAnswersLikeItsTarget) {
    gfx_RecordingDevice dc(100, 50, gfx_Technology::RasterPrinter, 300);
    EXPECT_EQ(dc.GetTechnology(), gfx_Technology::RasterPrinter);
    EXPECT_EQ(dc.GetDpiY(), 300);

    // Selecting returns the pen that was there before, here the initial one: solid, width 1,
    // black.
    const gfx_Pen previous = dc.SelectPen({gfx_PenStyle::Dash, 0, {255, 0, 16}});
    dc.SelectBrush({gfx_BrushStyle::Hatched, {0, 255, 0}, gfx_HatchStyle::Cross});
    dc.SetROP2(gfx_Rop2::XorPen);
    // Zero is none of the named modes, so the log shows the bare number. The mode stays XorPen, as
    // the check further down confirms.
    dc.SetROP2(gfx_Rop2{0});
    dc.BeginPath();
    dc.MoveTo({1, 2});
    const gfx_Point line[] = {{3, 4}, {5, 6}};
    dc.PolylineTo(line);
    dc.EndPath();
    // Read while the path is complete and before it is used for the clip. It holds one move and
    // two lines, the move coming from MoveTo.
    const std::optional<gfx_Path> path = dc.GetPath();
    dc.SelectClipPath(gfx_CombineMode::Diff);
    const gfx_Region box = gfx_Region::FromRect({0, 0, 10, 10});
    dc.ExtSelectClipRegion(&box, gfx_CombineMode::Or);
    // With no region to print, the log writes "none" after the mode.
    dc.ExtSelectClipRegion(nullptr, gfx_CombineMode::Copy);
    dc.SaveDC();
    dc.ModifyWorldTransform({2, 0, 0, 2, 0.5, 0}, gfx_ModifyMode::RightMultiply);
    // -1 means the most recent save. The raster mode and position were set before SaveDC, so they
    // outlast the restore.
    dc.RestoreDC(-1);
    dc.Rectangle({0, 0, 10, 10});
    const std::uint8_t pixel[] = {1, 2, 3, 255};
    // The log keeps the image's size, 1x1, and not its pixel bytes. The negative width is written
    // as given.
    dc.StretchBitmap({0, 0}, -8, 8, {1, 1, 4, pixel}, gfx_BlitOp::SrcInvert);

    // Colours are logged as two hex digits each for red, green and blue: 255, 0, 16 becomes
    // #FF0010. Whole floats print without a decimal part, so the transform shows 2 next to 0.5.
    EXPECT_EQ(dc.GetText(), "SelectPen Dash 0 #FF0010\n"
                            "SelectBrush Hatched #00FF00 Cross\n"
                            "SetROP2 XorPen\n"
                            "SetROP2 0\n"
                            "BeginPath\n"
                            "MoveTo 1 2\n"
                            "PolylineTo (3,4) (5,6)\n"
                            "EndPath\n"
                            "SelectClipPath Diff\n"
                            "ExtSelectClipRegion Or 0 0 10 10\n"
                            "ExtSelectClipRegion Copy none\n"
                            "SaveDC\n"
                            "ModifyWorldTransform RightMultiply 2 0 0 2 0.5 0\n"
                            "RestoreDC -1\n"
                            "Rectangle 0 0 10 10\n"
                            "StretchBitmap 0 0 -8 8 1x1 SrcInvert\n");
    EXPECT_EQ(previous, (gfx_Pen{gfx_PenStyle::Solid, 1, {0, 0, 0}}));
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(path->types, (std::vector<std::uint8_t>{6, 2, 2}));
    EXPECT_EQ(dc.GetROP2(), gfx_Rop2::XorPen);
    // PolylineTo leaves the position at its last point, even though the lines only went into a
    // path.
    EXPECT_EQ(dc.GetCurrentPosition(), (gfx_Point{5, 6}));
    dc.ClearLog();
    EXPECT_TRUE(dc.GetLog().empty());
}

TEST(GfxRecordingDevice, LogsTheMappingAndShapeCalls) {
    gfx_RecordingDevice dc;
    dc.SetMapMode(gfx_MapMode::Anisotropic);
    // Logged as a number and otherwise ignored: the mapping checked at the end still follows the
    // anisotropic extents.
    dc.SetMapMode(gfx_MapMode{0});
    dc.SetWindowOrg({1, 2});
    dc.SetWindowExt({1000, 1000});
    dc.SetViewportOrg({3, 4});
    dc.SetViewportExt({100, 100});
    // The log lists the box first, then the start point and the end point of the arc, eight
    // numbers in all.
    dc.Arc({0, 0, 10, 10}, {10, 5}, {5, 0});
    dc.Chord({0, 0, 10, 10}, {10, 5}, {5, 0});
    dc.Pie({0, 0, 10, 10}, {10, 5}, {5, 0});
    dc.AngleArc({5, 5}, 3, 0, 90.5f);
    dc.RoundRect({0, 0, 10, 10}, 4, 4);
    EXPECT_EQ(dc.GetText(), "SetMapMode Anisotropic\n"
                            "SetMapMode 0\n"
                            "SetWindowOrg 1 2\n"
                            "SetWindowExt 1000 1000\n"
                            "SetViewportOrg 3 4\n"
                            "SetViewportExt 100 100\n"
                            "Arc 0 0 10 10 10 5 5 0\n"
                            "Chord 0 0 10 10 10 5 5 0\n"
                            "Pie 0 0 10 10 10 5 5 0\n"
                            "AngleArc 5 5 3 0 90.5\n"
                            "RoundRect 0 0 10 10 4 4\n");
    // Window 1000 to viewport 100 scales by a tenth: (501 - 1) / 10 + 3 = 53 and (502 - 2) / 10 +
    // 4 = 54.
    EXPECT_EQ(dc.LPtoDP({501, 502}), (gfx_Point{53, 54}));
}
