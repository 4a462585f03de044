#include "testdata/locale.h"

namespace testdata {

namespace {

os_LocaleInfo MakeEnglishLocale() {
    os_LocaleInfo info;
    info.name = "test_en";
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

} // namespace

const os_LocaleInfo& EnglishLocale() {
    static const os_LocaleInfo locale = MakeEnglishLocale();
    return locale;
}

} // namespace testdata
