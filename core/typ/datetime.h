// The calendar date of calendar projects and dialogs, with the week-row arithmetic of a month
// grid and the locale's names and date formats.
#pragma once

#include <chrono>
#include <cstdint>

#include "core/typ/string.h"

// A Gregorian date from 1 January 1 to 31 December 9999. Weekdays run Monday 0 .. Sunday 6.
// Names and formats come from the process locale (os_GetLocaleInfo).
class typ_DateTime {
public:
    typ_DateTime(); // 1 January 1900
    explicit typ_DateTime(std::chrono::sys_days date);
    typ_DateTime(const typ_DateTime&) = default;
    typ_DateTime& operator=(const typ_DateTime&) = default;
    virtual ~typ_DateTime() = default;

    void SetFromOleDate(std::chrono::sys_days date);
    std::chrono::sys_days GetOleDate() const { return m_date; }
    // The calendar record that the month-calendar control exchanges. An invalid record is
    // treated as SetDate treats its parts.
    void SetFromCalendarDate(const std::chrono::year_month_day& date);
    std::chrono::year_month_day GetCalendarDate() const;

    std::int32_t GetYear() const { return m_year; }
    std::int32_t GetMonth() const { return m_month; }
    std::int32_t GetDay() const { return m_day; }

    // -1 for a part keeps the current one. A day past the month's end becomes the last day of
    // that month in the resulting year. A part out of range (month outside 1-12, day below 1,
    // year outside 1-9999) changes nothing. Returns the day held afterwards.
    std::int32_t SetDate(std::int32_t month, std::int32_t day, std::int32_t year);
    void NextDay();
    void NextMonth(); // to the first day of the next month
    void PrevMonth(); // to the first day of the previous month
    void PrevYear();  // to 1 January of the previous year
    // Moves by whole months (negative counts move back), keeping the day but clamping it to the
    // end of the resulting month.
    void AddMonths(std::int32_t count);
    void AddYears(std::int32_t count);
    void SetToday();

    // Whole days from other to this date (negative when other is later).
    std::int32_t DaysBetween(const typ_DateTime& other) const;
    bool IsLeapYear() const;
    // Days of month 1-12 in the held year; -1 for the held month.
    std::int32_t GetDaysInMonth(std::int32_t month = -1) const;

    // The locale's first day of the week.
    std::int32_t GetFirstDayOfWeek() const;
    static std::int32_t GetDayOfWeek(std::chrono::sys_days date);
    std::int32_t GetFirstWeekdayOfMonth() const;
    // A month grid has rows of seven days starting on the locale's first day of the week.
    // These count the days of its first and last rows and its rows.
    std::int32_t GetFirstRowDays() const;
    std::int32_t GetWeekRowCount() const;
    std::int32_t GetLastRowDays() const;
    // Moves to the first (last) day of the week that holds the date, across month ends.
    void MoveToWeekStart();
    void MoveToWeekEnd();

    // Whether the locale writes the day first: the short date order for kind 1, else the long.
    bool IsDayFirst(std::int32_t kind) const;
    // The locale's name of month 1-12 (-1: the held month): kind 1 abbreviated, kind 2 its first
    // character only, any other the full name. Empty for a month out of range.
    void GetMonthName(typ_String& out, std::int32_t kind, std::int32_t month = -1) const;
    // The same for weekday 0-6 (-1: the date's own weekday).
    void GetDayName(typ_String& out, std::int32_t kind, std::int32_t weekday = -1) const;
    // The punctuation that follows the day number in the locale's long date picture (not
    // counting weekday names and quotes); 0 when there is none.
    char GetDaySeparator() const;

    // The date as text. kind 0 the locale's date format, 1 month and year, 2 the year, 3 month
    // and day, 4 the day, 5 the century; any other kind gives "". style 1 uses the short-date
    // settings and abbreviated month names; other styles the long-date settings, with one-letter
    // month names for style 2 and full names otherwise.
    void Format(std::int32_t kind, std::int32_t style, typ_String& out) const;

private:
    void Assign(std::chrono::sys_days date);
    void AssignClamped(std::int32_t year, std::int32_t month, std::int32_t day);

    std::chrono::sys_days m_date; // the value year, month and day are read from
    std::int32_t m_year = 1900;
    std::int32_t m_month = 1; // 1-12
    std::int32_t m_day = 1;   // 1-31
};
