/*
 * Tests a date value: setting and moving it, counting days and week rows, and turning it into
 * names and formatted text. Most tests run a table of cases that builds a start date, applies one
 * operation and compares year, month and day. Weekdays count from Monday as 0 throughout. Results
 * that depend on the user's settings come from a process-wide test locale, which must be set
 * before the call and is reset after each test by the fixture. The clock is replaced in the same
 * way for the one test that needs today's date.
 */
#include "core/typ/datetime.h"

#include "platform/os/clock.h"
#include "platform/os/locale.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

using testdata::EnglishLocale;
using testdata::GermanLocale;

// Year first, as East Asian locales write dates.
os_LocaleInfo YearFirstLocale() {
    // Starts from the English data, so month names, day names and the first day of the week stay
    // English and only the order and the pictures differ.
    os_LocaleInfo info = EnglishLocale();
    info.name = "test_ymd";
    info.shortDateOrder = os_DateOrder::YearMonthDay;
    info.longDateOrder = os_DateOrder::YearMonthDay;
    info.shortDatePicture = "yyyy/MM/dd";
    info.longDatePicture = "yyyy' year 'MMMM d";
    return info;
}

// These live for the whole run because the locale is installed by address, not copied.
const os_LocaleInfo kEnglish = EnglishLocale();
const os_LocaleInfo kGerman = GermanLocale();
const os_LocaleInfo kYearFirst = YearFirstLocale();

typ_DateTime Date(int y, unsigned m, unsigned d) {
    // sys_days does not clamp: a day past the month's end would roll over, 30 February 2003
    // becoming 2 March. Callers must therefore pass real dates.
    return typ_DateTime(sys_days(year(y) / m / d));
}

::testing::AssertionResult IsDate(const typ_DateTime& date, int y, int m, int d) {
    // Compares the separate getters and the calendar date, so the two ways of reading a date
    // cannot drift apart unnoticed.
    if (date.GetYear() == y && date.GetMonth() == m && date.GetDay() == d &&
        date.GetCalendarDate() == year(y) / m / d)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << date.GetYear() << "-" << date.GetMonth() << "-" << date.GetDay() << " is not " << y
           << "-" << m << "-" << d;
}

// Sets the test locale for one test and restores the process locale after it.
class TypDateTimeLocale : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends the test early, so no later test inherits the locale.
    void TearDown() override { os_SetLocaleForTests(nullptr); }
    void Use(const os_LocaleInfo& locale) { os_SetLocaleForTests(&locale); }
};

} // namespace

TEST(TypDateTime, StartsOnTheFirstOfJanuary1900) {
    const typ_DateTime date;
    EXPECT_TRUE(IsDate(date, 1900, 1, 1));
    EXPECT_EQ(typ_DateTime::GetDayOfWeek(date.GetOleDate()), 0); // a Monday
}

TEST(TypDateTime, SetDateClampsTheDayToTheResultingMonth) {
    // The from fields are the start date, then come the arguments of SetDate in its own order of
    // month, day, year, and last the expected date.
    struct Case {
        const char* name;
        int fromYear;
        unsigned fromMonth, fromDay;
        int month, day, year;
        int y, m, d;
    };
    // An argument of -1 keeps that part of the date. The day is clamped against the new month and
    // year, not the old ones: 30 February asked for from 2003 with year 2004 gives the 29th. A
    // month of 13, a day of 0 or a year of 10000 rejects the whole call and changes nothing.
    constexpr Case cases[] = {
        {"February2003", 2003, 1, 15, 2, 30, 2003, 2003, 2, 28},
        {"February2004", 2004, 1, 15, 2, 30, 2004, 2004, 2, 29},
        {"February2004From2003", 2003, 5, 10, 2, 30, 2004, 2004, 2, 29},
        {"February1900", 1900, 1, 1, 2, 30, 1900, 1900, 2, 28},
        {"KeepMonthAndDay", 2004, 2, 29, -1, -1, 2003, 2003, 2, 28},
        {"KeepDayAndYear", 2003, 5, 31, 6, -1, -1, 2003, 6, 30},
        {"MonthOutOfRange", 2003, 5, 31, 13, 1, 2003, 2003, 5, 31},
        {"DayZero", 2003, 5, 31, 5, 0, 2003, 2003, 5, 31},
        {"YearOutOfRange", 2003, 5, 31, 5, 1, 10000, 2003, 5, 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typ_DateTime date = Date(c.fromYear, c.fromMonth, c.fromDay);
        // The return value is the day the date ends up with, so a rejected call returns the
        // current day, 31 in these cases.
        EXPECT_EQ(date.SetDate(c.month, c.day, c.year), c.d);
        EXPECT_TRUE(IsDate(date, c.y, c.m, c.d));
    }
}

TEST(TypDateTime, MovesByDaysMonthsAndYears) {
    struct Case {
        const char* name;
        int fromYear;
        unsigned fromMonth, fromDay;
        void (*move)(typ_DateTime&);
        int y, m, d;
    };
    // NextMonth and PrevMonth land on the first of the month and PrevYear on 1 January, whatever
    // the day was. AddMonths and AddYears keep the day and clamp it only to the final month: 31
    // January 2003 plus 14 months is 31 March 2004, untouched by the February in between, while
    // plus 13 gives 29 February. Adding 8000 years would pass the supported range, so the date
    // stays as it is.
    const Case cases[] = {
        {"NextDayOverYearEnd", 2003, 12, 31, [](typ_DateTime& t) { t.NextDay(); }, 2004, 1, 1},
        {"NextDayToLeapDay", 2004, 2, 28, [](typ_DateTime& t) { t.NextDay(); }, 2004, 2, 29},
        {"NextMonthFromDecember", 2003, 12, 17, [](typ_DateTime& t) { t.NextMonth(); }, 2004, 1, 1},
        {"PrevMonthFromJanuary", 2004, 1, 31, [](typ_DateTime& t) { t.PrevMonth(); }, 2003, 12, 1},
        {"PrevYear", 2004, 6, 15, [](typ_DateTime& t) { t.PrevYear(); }, 2003, 1, 1},
        {"AddMonths14", 2003, 1, 31, [](typ_DateTime& t) { t.AddMonths(14); }, 2004, 3, 31},
        {"AddMonthsClamps", 2004, 1, 31, [](typ_DateTime& t) { t.AddMonths(1); }, 2004, 2, 29},
        {"AddMonthsIntoLeapFebruary", 2003, 1, 31, [](typ_DateTime& t) { t.AddMonths(13); }, 2004,
         2, 29},
        {"AddMonthsBack", 2004, 1, 15, [](typ_DateTime& t) { t.AddMonths(-1); }, 2003, 12, 15},
        {"AddMonthsBack13", 2004, 3, 31, [](typ_DateTime& t) { t.AddMonths(-13); }, 2003, 2, 28},
        {"AddMonthsBack24", 2004, 12, 1, [](typ_DateTime& t) { t.AddMonths(-24); }, 2002, 12, 1},
        {"AddYearsFromLeapDay", 2004, 2, 29, [](typ_DateTime& t) { t.AddYears(1); }, 2005, 2, 28},
        {"AddYearsBack", 2004, 2, 29, [](typ_DateTime& t) { t.AddYears(-4); }, 2000, 2, 29},
        {"AddYearsPastTheRange", 2004, 2, 29, [](typ_DateTime& t) { t.AddYears(8000); }, 2004, 2,
         29},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        typ_DateTime date = Date(c.fromYear, c.fromMonth, c.fromDay);
        c.move(date);
        EXPECT_TRUE(IsDate(date, c.y, c.m, c.d));
    }
}

TEST(TypDateTime, CountsDaysAndLeapYears) {
    // The result is this date minus the argument, so it is negative when the argument is later.
    // The second span has 366 days because it contains 29 February 2004.
    EXPECT_EQ(Date(2004, 3, 1).DaysBetween(Date(2004, 2, 1)), 29);
    EXPECT_EQ(Date(2003, 3, 1).DaysBetween(Date(2004, 3, 1)), -366);
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2000 cover the century rule: a year divisible by 100 is a leap year only if 400
    // divides it too.
    constexpr Case cases[] = {{1900, false}, {2000, true}, {2003, false}, {2004, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.year);
        // A February date, so that GetDaysInMonth without an argument shows the leap day.
        const typ_DateTime date = Date(c.year, 2, 1);
        EXPECT_EQ(date.IsLeapYear(), c.leap);
        EXPECT_EQ(date.GetDaysInMonth(), c.leap ? 29 : 28);
        EXPECT_EQ(date.GetDaysInMonth(12), 31);
        EXPECT_EQ(date.GetDaysInMonth(4), 30);
    }
}

TEST(TypDateTime, TodayComesFromTheClockAndCalendarRecordsClamp) {
    os_SetTodayForTests(year(2003) / September / 3);
    typ_DateTime date;
    date.SetToday();
    // Gives the real clock back as soon as the date is read; the date keeps the value it took.
    os_SetTodayForTests(std::nullopt);
    EXPECT_TRUE(IsDate(date, 2003, 9, 3));

    // A calendar record can hold a day that does not exist. Here it is clamped to the 29th, where
    // sys_days would have rolled on to 1 March.
    date.SetFromCalendarDate(year(2004) / February / 30);
    EXPECT_TRUE(IsDate(date, 2004, 2, 29));
    date.SetFromCalendarDate(year(2004) / 13 / 1); // not a month: nothing changes
    EXPECT_TRUE(IsDate(date, 2004, 2, 29));
}

TEST_F(TypDateTimeLocale, CountsTheWeekRowsOfAMonth) {
    struct Case {
        const char* name;
        const os_LocaleInfo* locale;
        int year;
        unsigned month;
        int firstRow, rows, lastRow;
    };
    // August 2003 starts on a Friday. With Sunday first, its first row holds 2 days, the other 29
    // fill four rows and leave 1, which makes 6 rows. With Monday first, the row holds 3 and the
    // other 28 fill exactly four, so the last row is a full 7. February 2015 starts on a Sunday
    // and fits four whole rows when Sunday comes first.
    const Case cases[] = {
        {"August2003SundayFirst", &kEnglish, 2003, 8, 2, 6, 1},
        {"August2003MondayFirst", &kGerman, 2003, 8, 3, 5, 7},
        {"September2003SundayFirst", &kEnglish, 2003, 9, 6, 5, 3},
        {"September2003MondayFirst", &kGerman, 2003, 9, 7, 5, 2},
        {"February2015SundayFirst", &kEnglish, 2015, 2, 7, 4, 7},
        {"February2015MondayFirst", &kGerman, 2015, 2, 1, 5, 6},
        {"February2004SundayFirst", &kEnglish, 2004, 2, 7, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(*c.locale);
        // The rows are those of the whole month, although the date is its 17th.
        const typ_DateTime date = Date(c.year, c.month, 17);
        EXPECT_EQ(date.GetFirstRowDays(), c.firstRow);
        EXPECT_EQ(date.GetWeekRowCount(), c.rows);
        EXPECT_EQ(date.GetLastRowDays(), c.lastRow);
    }
}

TEST_F(TypDateTimeLocale, MovesToTheEndsOfItsWeek) {
    struct Case {
        const char* name;
        const os_LocaleInfo* locale;
        int year;
        unsigned month, day;
        bool toStart;
        int y, m, d;
    };
    // 3 September 2003 is a Wednesday. A date already on the first day of its week stays put, and
    // with Monday first a Sunday is the last day, so 31 August goes back to the 25th.
    const Case cases[] = {
        {"StartSundayFirst", &kEnglish, 2003, 9, 3, true, 2003, 8, 31},
        {"StartMondayFirst", &kGerman, 2003, 9, 3, true, 2003, 9, 1},
        {"EndSundayFirst", &kEnglish, 2003, 9, 3, false, 2003, 9, 6},
        {"EndMondayFirst", &kGerman, 2003, 9, 3, false, 2003, 9, 7},
        {"StartOnFirstDay", &kEnglish, 2003, 8, 31, true, 2003, 8, 31},
        {"StartFromSundayMondayFirst", &kGerman, 2003, 8, 31, true, 2003, 8, 25},
        {"EndIntoNextMonth", &kEnglish, 2003, 9, 30, false, 2003, 10, 4},
        {"EndIntoNextYear", &kGerman, 2003, 12, 31, false, 2004, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Use(*c.locale);
        typ_DateTime date = Date(c.year, c.month, c.day);
        if (c.toStart)
            date.MoveToWeekStart();
        else
            date.MoveToWeekEnd();
        EXPECT_TRUE(IsDate(date, c.y, c.m, c.d));
        // Adding 6 modulo 7 gives the day before the first one, which ends the week: Sunday first
        // is 6, and 12 % 7 = 5 is Saturday.
        EXPECT_EQ(typ_DateTime::GetDayOfWeek(date.GetOleDate()),
                  c.toStart ? c.locale->firstDayOfWeek : (c.locale->firstDayOfWeek + 6) % 7);
    }
}

TEST_F(TypDateTimeLocale, NamesMonthsAndDays) {
    Use(kGerman);
    const typ_DateTime date = Date(2003, 3, 5); // a Wednesday
    typ_String name = "old";
    // Style 0 is the full name, 1 the short one and 2 the first letter. Without a further argument
    // the date's own month is used. Months count from 1, but the days below count from 0.
    date.GetMonthName(name, 0);
    EXPECT_EQ(name, "M\xE4rz");
    date.GetMonthName(name, 1, 10);
    EXPECT_EQ(name, "Okt");
    date.GetMonthName(name, 2, 12);
    EXPECT_EQ(name, "D");
    // An invalid month empties the string instead of leaving the previous name in it.
    date.GetMonthName(name, 0, 13);
    EXPECT_EQ(name, "");
    date.GetDayName(name, 0);
    EXPECT_EQ(name, "Mittwoch");
    date.GetDayName(name, 1, 6);
    EXPECT_EQ(name, "So");
    date.GetDayName(name, 2, 0);
    EXPECT_EQ(name, "M");
    EXPECT_TRUE(date.IsDayFirst(1));
    EXPECT_EQ(date.GetFirstDayOfWeek(), 0);
}

TEST_F(TypDateTimeLocale, FindsTheDaySeparatorOfTheLongDate) {
    struct Case {
        const char* picture;
        char separator;
    };
    // The separator is the character directly after the day number. Weekday names such as dddd are
    // not the day number, and quoted text or the end of the picture gives 0.
    constexpr Case cases[] = {
        {"dddd, d. MMMM yyyy", '.'},
        {"dddd, MMMM d, yyyy", ','},
        {"dddd, d' de 'MMMM' de 'yyyy", 0},
        {"ddd MMMM yyyy", 0},
        {"yyyy-MM-dd", 0},
    };
    os_LocaleInfo locale = kEnglish;
    // Installed once, before the loop: the target of the pointer is edited in place, and each new
    // picture takes effect without another call.
    Use(locale);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        locale.longDatePicture = c.picture;
        EXPECT_EQ(typ_DateTime().GetDaySeparator(), c.separator);
    }
}

TEST_F(TypDateTimeLocale, FormatsEveryKindAndStyle) {
    struct Case {
        const os_LocaleInfo* locale;
        int kind, style;
        const char* text;
    };
    // Kind chooses the parts: 0 the whole date, 1 month and year, 2 the year, 3 month and day, 4
    // the day, 5 the century; other kinds give empty text. Style 1 is the short form, and style 2
    // cuts the month to its first letter in kinds 1 and 3. The locale decides the order, so German
    // puts the day and its dot before the month, and the year-first locale puts the year before
    // the month in kind 1.
    const Case cases[] = {
        {&kEnglish, 0, 1, "9/3/2003"},
        {&kEnglish, 0, 0, "Wednesday, September 3, 2003"},
        {&kEnglish, 0, 2, "Wednesday, September 3, 2003"},
        {&kEnglish, 1, 1, "9 2003"},
        {&kEnglish, 1, 0, "September 2003"},
        {&kEnglish, 1, 2, "S 2003"},
        {&kEnglish, 2, 1, "03"},
        {&kEnglish, 2, 0, "2003"},
        {&kEnglish, 3, 1, "Sep 3"},
        {&kEnglish, 3, 0, "September 3"},
        {&kEnglish, 3, 2, "S 3"},
        {&kEnglish, 4, 1, "3"},
        {&kEnglish, 5, 0, "20"},
        {&kEnglish, 6, 0, ""},
        {&kEnglish, -1, 1, ""},
        {&kGerman, 0, 1, "03.09.2003"},
        {&kGerman, 0, 0, "Mittwoch, 3. September 2003"},
        {&kGerman, 1, 1, "9 2003"},
        {&kGerman, 1, 0, "September 2003"},
        {&kGerman, 1, 2, "S 2003"},
        {&kGerman, 2, 1, "03"},
        {&kGerman, 2, 2, "2003"},
        {&kGerman, 3, 1, "3. Sep"},
        {&kGerman, 3, 0, "3. September"},
        {&kGerman, 3, 2, "3. S"},
        {&kGerman, 4, 0, "3"},
        {&kGerman, 5, 1, "20"},
        {&kYearFirst, 0, 1, "2003/09/03"},
        {&kYearFirst, 0, 0, "2003 year September 3"},
        {&kYearFirst, 1, 1, "2003 9"},
        {&kYearFirst, 1, 0, "2003 September"},
        {&kYearFirst, 3, 0, "September 3"},
    };
    const typ_DateTime date = Date(2003, 9, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.locale->name << " kind " << c.kind << " style " << c.style);
        Use(*c.locale);
        // The old text shows that kinds without a format clear the output.
        typ_String out = "old";
        date.Format(c.kind, c.style, out);
        EXPECT_EQ(out, c.text);
    }

    Use(kEnglish);
    typ_String out;
    // The two-digit year keeps its leading zero. The century is the year divided by 100, so 1905
    // gives 19 and not 20.
    Date(1905, 3, 1).Format(2, 1, out);
    EXPECT_EQ(out, "05");
    Date(1905, 3, 1).Format(5, 1, out);
    EXPECT_EQ(out, "19");
}
