// Cursors from the resource chain and the counted, animated busy cursor.
#include "platform/res/module.h"
#include "platform/ui/cursor.h"
#include "platform/ui/timer.h"
#include "testdata/manualtimers.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

namespace {

using testdata::ManualTimers;

// Checks that cursors found by id keep their size and hot spot, and that the busy cursor counts
// nested waits and steps its picture on a timer. The busy cursor tests install ManualTimers as the
// timer service, so a frame advances when FireAll is called and not with the clock, and hand the
// former service back at the end.
TEST(UiCursors, LoadedWithTheirHotSpots) {
    EXPECT_TRUE(ui_LoadCursor(20002).IsOk());
    EXPECT_FALSE(ui_LoadCursor(1).IsOk());
    for (const auto& [id, x, y] : {std::tuple{20002u, 14, 15}, std::tuple{20179u, 9, 15}}) {
        SCOPED_TRACE(id);
        const wxImage image = ui_CursorImage(res_FindCursor(id)->images.front());
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetWidth(), 32);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_X), x);
        EXPECT_EQ(image.GetOptionInt(wxIMAGE_OPTION_CUR_HOTSPOT_Y), y);
    }
}

TEST(UiCursors, BusyCursorIsCountedAndAnimatedByATimer) {
    auto owned = std::make_unique<ManualTimers>();
    // Taken before the move, which leaves owned empty; it is valid while this service stays
    // installed.
    ManualTimers& timers = *owned;
    auto previous = ui_SetTimerService(std::move(owned));
    {
        ui_WaitCursor outer;
        EXPECT_EQ(ui_WaitCursor::GetDepth(), 1);
        ASSERT_EQ(timers.callbacks.size(), 1u);
        EXPECT_EQ(timers.intervals.begin()->second, 125);
        {
            ui_WaitCursor inner;
            EXPECT_EQ(ui_WaitCursor::GetDepth(), 2);
            // The inner wait raises the depth but shares the outer one's timer.
            EXPECT_EQ(timers.callbacks.size(), 1u);
            timers.FireAll();
            EXPECT_EQ(ui_WaitCursor::GetFrame(), 1);
        }
        EXPECT_EQ(ui_WaitCursor::GetDepth(), 1);
        EXPECT_EQ(timers.callbacks.size(), 1u);
        // One firing inside the inner wait plus seven here make eight, and 8 modulo 8 is frame 0.
        for (int i = 0; i < 7; ++i)
            timers.FireAll();
        EXPECT_EQ(ui_WaitCursor::GetFrame(), 0); // eight frames, round again
    }
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    // The timer stops when the outermost wait ends.
    EXPECT_TRUE(timers.callbacks.empty());
    ui_SetTimerService(std::move(previous));
}

TEST(UiCursors, AnEndWithoutItsBeginIsIgnored) {
    auto owned = std::make_unique<ManualTimers>();
    ManualTimers& timers = *owned;
    auto previous = ui_SetTimerService(std::move(owned));
    ui_EndWaitCursor();
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    ui_BeginWaitCursor();
    ui_EndWaitCursor();
    // Finds the depth already at zero and leaves it there.
    ui_EndWaitCursor();
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    EXPECT_TRUE(timers.callbacks.empty());
    // The extra end did not count below zero: one begin shows the cursor again.
    ui_BeginWaitCursor();
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 1);
    EXPECT_EQ(timers.callbacks.size(), 1u);
    ui_EndWaitCursor();
    ui_SetTimerService(std::move(previous));
}

} // namespace
