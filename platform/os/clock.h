// Today's date and a steady clock of time, both of which tests can set.
#pragma once

#include <chrono>
#include <optional>

// The local calendar date of now, or the date tests have set.
std::chrono::year_month_day os_Today();

// Makes os_Today answer the given date; std::nullopt returns to the system clock.
void os_SetTodayForTests(std::optional<std::chrono::year_month_day> today);

// The steady clock's now (for timing held buttons and the like), or the time tests have set.
std::chrono::steady_clock::time_point os_SteadyNow();

// Makes os_SteadyNow answer the given time; std::nullopt returns to the system's steady clock.
void os_SetSteadyNowForTests(std::optional<std::chrono::steady_clock::time_point> now);
