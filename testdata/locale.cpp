/*
 * Supplies two fixed locale records, so that tests get the same names and date pictures on any
 * machine. Each accessor fills its record on the first call, keeps it in a function-local static
 * and returns a reference to that one object. The reference therefore stays good for later calls,
 * and LocaleScope can pass on its address without copying.
 */
#include "testdata/locale.h"

namespace testdata {

namespace {

os_LocaleInfo MakeEnglishLocale() {
    os_LocaleInfo info;
    info.name = "test_en";
    // Days count from 0 in the order of dayNames, which starts with Monday: 6 is Sunday here, and
    // the German 0 is Monday.
    info.firstDayOfWeek = 6;
    info.shortDateOrder = os_DateOrder::MonthDayYear;
    info.longDateOrder = os_DateOrder::MonthDayYear;
    info.shortDatePicture = "M/d/yyyy";
    info.longDatePicture = "dddd, MMMM d, yyyy";
    info.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
    info.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    info.dayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    info.abbreviatedDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    info.measurement = os_Measurement::US;
    info.amDesignator = "AM";
    info.pmDesignator = "PM";
    info.decimalSeparator = '.';
    return info;
}

os_LocaleInfo MakeGermanLocale() {
    os_LocaleInfo info;
    info.name = "test_de";
    info.firstDayOfWeek = 0;
    info.shortDateOrder = os_DateOrder::DayMonthYear;
    info.longDateOrder = os_DateOrder::DayMonthYear;
    info.shortDatePicture = "dd.MM.yyyy";
    info.longDatePicture = "dddd, d. MMMM yyyy";
    // \xE4 is the single Latin-1 byte for a umlaut, not UTF-8. The escape ends at the r because
    // that is no hexadecimal digit; before a letter from a to f the literal would have to be
    // split.
    info.monthNames = {"Januar", "Februar", "M\xE4rz",   "April",   "Mai",      "Juni",
                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    info.abbreviatedMonthNames = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
    info.dayNames = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                     "Freitag", "Samstag",  "Sonntag"};
    info.abbreviatedDayNames = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    // The designators and the decimal separator are not assigned, so they keep the defaults of
    // os_LocaleInfo.
    info.measurement = os_Measurement::Metric;
    return info;
}

} // namespace

const os_LocaleInfo& GermanLocale() {
    static const os_LocaleInfo locale = MakeGermanLocale();
    return locale;
}

const os_LocaleInfo& EnglishLocale() {
    static const os_LocaleInfo locale = MakeEnglishLocale();
    return locale;
}

} // namespace testdata
