/*
 * Answers the date and the steady time from the system unless an override is set. The two
 * overrides are independent: fixing the date does not stop the steady clock, and each stays in
 * force until replaced or cleared.
 */
#include "platform/os/clock.h"

#include <ctime>

namespace {

std::optional<std::chrono::year_month_day>& TestToday() {
    static std::optional<std::chrono::year_month_day> today;
    return today;
}

std::optional<std::chrono::steady_clock::time_point>& TestSteadyNow() {
    static std::optional<std::chrono::steady_clock::time_point> now;
    return now;
}

} // namespace

std::chrono::year_month_day os_Today() {
    if (TestToday())
        return *TestToday();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January 2024.
    return std::chrono::year_month_day(std::chrono::year(local.tm_year + 1900),
                                       std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)),
                                       std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

void os_SetTodayForTests(std::optional<std::chrono::year_month_day> today) {
    TestToday() = today;
}

std::chrono::steady_clock::time_point os_SteadyNow() {
    if (TestSteadyNow())
        return *TestSteadyNow();
    return std::chrono::steady_clock::now();
}

void os_SetSteadyNowForTests(std::optional<std::chrono::steady_clock::time_point> now) {
    TestSteadyNow() = now;
}
