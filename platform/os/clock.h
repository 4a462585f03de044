// Today's date, through a clock that tests can set.
#pragma once

#include <chrono>
#include <optional>

// The local calendar date of now, or the date tests have set.
std::chrono::year_month_day os_Today();

// Makes os_Today answer the given date; std::nullopt returns to the system clock.
void os_SetTodayForTests(std::optional<std::chrono::year_month_day> today);
