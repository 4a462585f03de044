/*
 * Checks that the current date and the steady clock can each be pinned to a fixed value and handed
 * back to the system with std::nullopt. An override outlasts the call that sets it, so each test
 * clears its own.
 */
#include "platform/os/clock.h"

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(OsClock, TestsSetTodayAndRestoreTheSystemClock) {
    const year_month_day fixed{year(2003), September, day(3)};
    os_SetTodayForTests(fixed);
    EXPECT_EQ(os_Today(), fixed);
    os_SetTodayForTests(std::nullopt);
    const year_month_day today = os_Today();
    EXPECT_TRUE(today.ok());
    EXPECT_GE(today.year(), year(2020));
}

TEST(OsClock, TestsSetTheSteadyClockAndRestoreTheSystems) {
    const steady_clock::time_point fixed = steady_clock::time_point{} + hours(5);
    os_SetSteadyNowForTests(fixed);
    EXPECT_EQ(os_SteadyNow(), fixed);
    os_SetSteadyNowForTests(fixed + seconds(2));
    EXPECT_EQ(os_SteadyNow() - fixed, seconds(2));
    os_SetSteadyNowForTests(std::nullopt);
    // Real readings taken before and after bracket the result, so no tolerance is needed.
    const steady_clock::time_point before = steady_clock::now();
    const steady_clock::time_point now = os_SteadyNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, steady_clock::now());
}
