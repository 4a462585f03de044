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
