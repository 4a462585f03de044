// The locale facts that dates, calendars and units of measure need: first day of the week, date
// orders and pictures, month and day names, measurement system, clock and decimal separator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Order of day, month and year in a date picture, numbered as the stored settings number them.
enum class os_DateOrder : std::int32_t { MonthDayYear = 0, DayMonthYear = 1, YearMonthDay = 2 };

enum class os_Measurement : std::int32_t { Metric = 0, US = 1 };

// One locale, with every text in Windows-1252. Weekdays, as indexes and as values, run
// Monday 0 .. Sunday 6. Date pictures use the Windows picture syntax: "d", "dd", "ddd", "dddd",
// "M", "MM", "MMM", "MMMM", "y", "yy", "yyyy", text in single quotes as it stands ('' for a
// quote), any other character as it stands.
struct os_LocaleInfo {
    std::string name; // the locale's identifier, e.g. "en_US"
    std::int32_t firstDayOfWeek = 6;
    os_DateOrder shortDateOrder = os_DateOrder::MonthDayYear;
    os_DateOrder longDateOrder = os_DateOrder::MonthDayYear;
    std::string shortDatePicture;
    std::string longDatePicture;
    std::array<std::string, 12> monthNames;
    std::array<std::string, 12> abbreviatedMonthNames;
    std::array<std::string, 7> dayNames; // Monday first
    std::array<std::string, 7> abbreviatedDayNames;
    os_Measurement measurement = os_Measurement::US;
    bool clock24Hour = false;
    std::string amDesignator;
    std::string pmDesignator;
    char decimalSeparator = '.'; // the first character of the locale's decimal separator
};

// The process locale (LC_ALL, else LC_TIME, else LANG; "C", "POSIX" and none read as "en_US"),
// read from ICU once, or the locale tests have set.
const os_LocaleInfo& os_GetLocaleInfo();

// Makes os_GetLocaleInfo answer *info, which the caller keeps alive; null restores the process
// locale.
void os_SetLocaleForTests(const os_LocaleInfo* info);

// Reads a locale from ICU by identifier ("de_DE", "en_US.UTF-8"). Where ICU has no data for it,
// ICU's fallback (its root locale) answers.
os_LocaleInfo os_LoadLocaleInfo(std::string_view localeName);

// Converts an ICU date pattern to the Windows picture syntax. Years always show four digits, as
// the system's date formats do; fields the picture syntax lacks (eras, quarters, weeks, times)
// are dropped.
std::string os_DatePictureFromIcuPattern(std::u16string_view pattern);

// The order of the first day, month and year fields of a picture.
os_DateOrder os_DateOrderOfPicture(std::string_view picture);

// Renders a date through a picture with the names of info; weekday is Monday 0 .. Sunday 6.
std::string os_FormatDatePicture(std::string_view picture, std::int32_t year, std::int32_t month,
                                 std::int32_t day, std::int32_t weekday, const os_LocaleInfo& info);
