/*
 * Checks how locale facts are derived and used for dates. ICU patterns are turned into date
 * pictures, the day, month and year order is read from a picture, and a picture is filled in with
 * names from an os_LocaleInfo. Fixed English names keep the formatting test independent of the
 * machine, while the last test loads real US and German data through ICU.
 */
#include "platform/os/locale.h"

#include <gtest/gtest.h>

namespace {

struct PatternCase {
    const char* name;
    std::u16string_view icu;
    std::string_view picture;
    os_DateOrder order;
};

// The year widens to four digits whatever the pattern asks for, and weekday letters become ddd or
// dddd. In the Spanish case the spaces touching a quoted word move inside its quotes. A time part
// is cut off together with the space before it.
const PatternCase kPatterns[] = {
    {"UsShort", u"M/d/yy", "M/d/yyyy", os_DateOrder::MonthDayYear},
    {"UsFull", u"EEEE, MMMM d, y", "dddd, MMMM d, yyyy", os_DateOrder::MonthDayYear},
    {"GermanShort", u"dd.MM.yy", "dd.MM.yyyy", os_DateOrder::DayMonthYear},
    {"GermanFull", u"EEEE, d. MMMM y", "dddd, d. MMMM yyyy", os_DateOrder::DayMonthYear},
    {"SpanishFull", u"EEEE, d 'de' MMMM 'de' y", "dddd, d' de 'MMMM' de 'yyyy",
     os_DateOrder::DayMonthYear},
    {"IsoLike", u"y-MM-dd", "yyyy-MM-dd", os_DateOrder::YearMonthDay},
    {"StandAloneAndAbbreviated", u"ccc, LLL d", "ddd, MMM d", os_DateOrder::MonthDayYear},
    {"QuoteInLiteral", u"d 'o''clock'", "d' o''clock'", os_DateOrder::DayMonthYear},
    {"TimeDropped", u"d MMM y h:mm a", "d MMM yyyy", os_DateOrder::DayMonthYear},
};

os_LocaleInfo TestLocale() {
    os_LocaleInfo info;
    info.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
    info.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    info.dayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    info.abbreviatedDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return info;
}

} // namespace

TEST(OsLocale, ConvertsIcuPatternsToPictures) {
    for (const auto& c : kPatterns) {
        SCOPED_TRACE(c.name);
        const std::string picture = os_DatePictureFromIcuPattern(c.icu);
        EXPECT_EQ(picture, c.picture);
        // A weekday does not count as the day: "ddd, MMM d" starts with one and is still month
        // first.
        EXPECT_EQ(os_DateOrderOfPicture(picture), c.order);
    }
    EXPECT_EQ(os_DateOrderOfPicture("'day' MMMM d"), os_DateOrder::MonthDayYear); // quoted d
}

TEST(OsLocale, FormatsPictures) {
    struct Case {
        std::string_view picture;
        std::string_view text;
    };
    // A single y gives the year without its century or a leading zero, so 2003 becomes "3" where
    // yy gives "03". A doubled quote outside a literal is one quote character, gg adds nothing,
    // and an unclosed literal runs to the end.
    constexpr Case cases[] = {
        {"dddd, MMMM d, yyyy", "Wednesday, September 3, 2003"},
        {"dd.MM.yy", "03.09.03"},
        {"ddd MMM y", "Wed Sep 3"},
        {"d' de 'MMMM", "3 de September"},
        {"''yy'' gg", "'03' "},
        {"'unterminated", "unterminated"},
        {"", ""},
    };
    const os_LocaleInfo info = TestLocale();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // The month counts from 1 but the weekday from 0 at Monday, so 9 is September and 2 is
        // Wednesday.
        EXPECT_EQ(os_FormatDatePicture(c.picture, 2003, 9, 3, 2, info), c.text);
    }
    EXPECT_EQ(os_FormatDatePicture("dddd MMMM", 2003, 13, 3, 9, info), " "); // no names, no crash
}

TEST(OsLocale, TestsReplaceTheProcessLocale) {
    os_LocaleInfo info = TestLocale();
    info.name = "test";
    // The address itself is registered, not a copy, so the override must be lifted before info
    // goes out of scope.
    os_SetLocaleForTests(&info);
    EXPECT_EQ(&os_GetLocaleInfo(), &info);
    os_SetLocaleForTests(nullptr);
    EXPECT_NE(&os_GetLocaleInfo(), &info);
    EXPECT_FALSE(os_GetLocaleInfo().longDatePicture.empty());
}

TEST(OsLocale, ReadsUsAndGermanFactsFromIcu) {
    const os_LocaleInfo us = os_LoadLocaleInfo("en_US.UTF-8");
    EXPECT_EQ(us.name, "en_US");
    // Days count from Monday as 0, in step with dayNames, so 6 is Sunday.
    EXPECT_EQ(us.firstDayOfWeek, 6);
    EXPECT_EQ(us.shortDatePicture, "M/d/yyyy");
    EXPECT_EQ(us.longDatePicture, "dddd, MMMM d, yyyy");
    EXPECT_EQ(us.shortDateOrder, os_DateOrder::MonthDayYear);
    EXPECT_EQ(us.monthNames[0], "January");
    EXPECT_EQ(us.dayNames[0], "Monday");
    EXPECT_EQ(us.abbreviatedDayNames[6], "Sun");
    EXPECT_EQ(us.measurement, os_Measurement::US);
    EXPECT_FALSE(us.clock24Hour);
    EXPECT_EQ(us.amDesignator, "AM");

    const os_LocaleInfo de = os_LoadLocaleInfo("de_DE");
    EXPECT_EQ(de.firstDayOfWeek, 0);
    EXPECT_EQ(de.shortDatePicture, "dd.MM.yyyy");
    EXPECT_EQ(de.longDatePicture, "dddd, d. MMMM yyyy");
    EXPECT_EQ(de.shortDateOrder, os_DateOrder::DayMonthYear);
    EXPECT_EQ(de.longDateOrder, os_DateOrder::DayMonthYear);
    // Names are held in the single-byte code page: the umlaut is one byte, 0xE4, not the two of
    // UTF-8.
    EXPECT_EQ(de.monthNames[2], "M\xE4rz");
    EXPECT_EQ(de.dayNames[6], "Sonntag");
    EXPECT_EQ(de.measurement, os_Measurement::Metric);
    EXPECT_TRUE(de.clock24Hour);
    EXPECT_EQ(us.decimalSeparator, '.');
    EXPECT_EQ(de.decimalSeparator, ',');

    EXPECT_EQ(os_LoadLocaleInfo("C").name, "en_US");
}
