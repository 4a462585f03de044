/*
 * Keeps a Gregorian date both as a day count and as separate year, month and day, and derives
 * month-grid rows, weekday positions and locale texts from them. After construction the setters
 * and moves change the value through Assign, often by way of AssignClamped, so the two forms stay
 * in step. A result outside years 1 to 9999 is dropped and the old date stays, without an error to
 * the caller. Names, date orders and pictures are read from the process locale on each call.
 */
#include "core/typ/datetime.h"

#include "platform/os/clock.h"
#include "platform/os/locale.h"

#include <array>
#include <cctype>
#include <cstdio>

using namespace std::chrono;

namespace {

constexpr std::int32_t kFirstYear = 1;
constexpr std::int32_t kLastYear = 9999;

// Days before month m at index m - 1, in a common year.
constexpr std::array<std::int32_t, 13> kDaysBefore = {0,   31,  59,  90,  120, 151, 181,
                                                      212, 243, 273, 304, 334, 365};

// A century year is leap only when 400 divides it: 1900 is not, 2000 is.
bool IsLeap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1-12, since it indexes the table unchecked. The 13th entry lets December be
// computed like the rest: 365 - 334 = 31.
std::int32_t DaysInMonth(std::int64_t year, std::int32_t month) {
    const std::int32_t days = kDaysBefore[month] - kDaysBefore[month - 1];
    return month == 2 && IsLeap(year) ? days + 1 : days;
}

bool IsInRange(sys_days date) {
    const year_month_day ymd{date};
    return ymd.year() >= year(kFirstYear) && ymd.year() <= year(kLastYear);
}

// Rounds towards minus infinity, where C++ division truncates towards zero: -1 / 12 is 0, but
// FloorDiv(-1, 12) is -1. AddMonths needs this to step back across a year.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

std::string TwoDigits(std::int32_t value) {
    char buffer[16];
    // The precision pads with zeros, so 5 becomes "05".
    std::snprintf(buffer, sizeof buffer, "%2.2d", static_cast<int>(value));
    return buffer;
}

} // namespace

typ_DateTime::typ_DateTime() : m_date(year(1900) / January / 1) {}

// Delegating first gives a valid 1 January 1900, which stays when Assign refuses the date.
typ_DateTime::typ_DateTime(sys_days date) : typ_DateTime() {
    Assign(date);
}

void typ_DateTime::SetFromOleDate(sys_days date) {
    Assign(date);
}

void typ_DateTime::SetFromCalendarDate(const year_month_day& date) {
    SetDate(static_cast<std::int32_t>(static_cast<unsigned>(date.month())),
            static_cast<std::int32_t>(static_cast<unsigned>(date.day())),
            static_cast<std::int32_t>(date.year()));
}

year_month_day typ_DateTime::GetCalendarDate() const {
    return year_month_day{m_date};
}

std::int32_t typ_DateTime::SetDate(std::int32_t month, std::int32_t day, std::int32_t year) {
    // The parts change order here, from month, day, year to year, month, day.
    AssignClamped(year == -1 ? m_year : year, month == -1 ? m_month : month,
                  day == -1 ? m_day : day);
    // Lets the caller see the clamped day: asking for 31 in April returns 30.
    return m_day;
}

void typ_DateTime::NextDay() {
    Assign(m_date + days(1));
}

void typ_DateTime::NextMonth() {
    if (m_month == 12)
        AssignClamped(m_year + 1, 1, 1);
    else
        AssignClamped(m_year, m_month + 1, 1);
}

void typ_DateTime::PrevMonth() {
    if (m_month == 1)
        AssignClamped(m_year - 1, 12, 1);
    else
        AssignClamped(m_year, m_month - 1, 1);
}

void typ_DateTime::PrevYear() {
    AssignClamped(m_year - 1, 1, 1);
}

void typ_DateTime::AddMonths(std::int32_t count) {
    // Months are counted from 0, in 64 bits so that a large count can't overflow. January with
    // count -1 gives -1: FloorDiv takes one year off, and -1 + 12 + 1 makes month 12.
    const std::int64_t months = std::int64_t{m_month} - 1 + count;
    const std::int64_t newYear = m_year + FloorDiv(months, 12);
    // Must come before the narrowing cast below, which could turn a far-off year into a plausible
    // one.
    if (newYear < kFirstYear || newYear > kLastYear)
        return;
    const auto newMonth = static_cast<std::int32_t>(months - FloorDiv(months, 12) * 12 + 1);
    AssignClamped(static_cast<std::int32_t>(newYear), newMonth, m_day);
}

void typ_DateTime::AddYears(std::int32_t count) {
    const std::int64_t newYear = std::int64_t{m_year} + count;
    if (newYear < kFirstYear || newYear > kLastYear)
        return;
    // 29 February moved to a common year becomes 28 February.
    AssignClamped(static_cast<std::int32_t>(newYear), m_month, m_day);
}

void typ_DateTime::SetToday() {
    const year_month_day today = os_Today();
    // An invalid calendar date has no dependable day count, so the held date is kept instead.
    if (today.ok())
        Assign(today);
}

std::int32_t typ_DateTime::DaysBetween(const typ_DateTime& other) const {
    return static_cast<std::int32_t>((m_date - other.m_date).count());
}

bool typ_DateTime::IsLeapYear() const {
    return IsLeap(m_year);
}

std::int32_t typ_DateTime::GetDaysInMonth(std::int32_t month) const {
    if (month == -1)
        month = m_month;
    if (month < 1 || month > 12)
        return 0;
    return DaysInMonth(m_year, month);
}

std::int32_t typ_DateTime::GetFirstDayOfWeek() const {
    return os_GetLocaleInfo().firstDayOfWeek;
}

std::int32_t typ_DateTime::GetDayOfWeek(sys_days date) {
    // ISO numbers weekdays from Monday 1 to Sunday 7; subtracting 1 gives the 0-6 used to index
    // the day names.
    return static_cast<std::int32_t>(weekday(date).iso_encoding()) - 1;
}

std::int32_t typ_DateTime::GetFirstWeekdayOfMonth() const {
    return GetDayOfWeek(m_date - days(m_day - 1));
}

std::int32_t typ_DateTime::GetFirstRowDays() const {
    const std::int32_t days = GetFirstDayOfWeek() - GetFirstWeekdayOfMonth();
    // A month starting on the week's first day gives 0, meaning a full row of 7. With weeks from
    // Monday (0) and a start on Wednesday (2), -2 becomes 5.
    return days <= 0 ? days + 7 : days;
}

std::int32_t typ_DateTime::GetWeekRowCount() const {
    const std::int32_t rest = GetDaysInMonth() - GetFirstRowDays();
    // The first row, the full weeks after it, and one more row for a remainder. For 31 days with 5
    // in the first row, 26 are left: 1 + 3 + 1 = 5 rows.
    return 1 + rest / 7 + (rest % 7 != 0 ? 1 : 0);
}

std::int32_t typ_DateTime::GetLastRowDays() const {
    // Equals the month's days less the first row and the rows - 2 full weeks between: 31 - 35 - 5
    // + 14 = 5.
    return GetDaysInMonth() - 7 * GetWeekRowCount() - GetFirstRowDays() + 14;
}

void typ_DateTime::MoveToWeekStart() {
    // Adding 7 keeps the remainder from going negative. With weeks from Sunday (6), a Wednesday
    // (2) goes back 3 days.
    const std::int32_t back = (GetDayOfWeek(m_date) - GetFirstDayOfWeek() + 7) % 7;
    Assign(m_date - days(back));
}

void typ_DateTime::MoveToWeekEnd() {
    const std::int32_t forward = (GetFirstDayOfWeek() + 6 - GetDayOfWeek(m_date)) % 7;
    Assign(m_date + days(forward));
}

bool typ_DateTime::IsDayFirst(std::int32_t kind) const {
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    const os_DateOrder order = kind == 1 ? locale.shortDateOrder : locale.longDateOrder;
    return order == os_DateOrder::DayMonthYear;
}

void typ_DateTime::GetMonthName(typ_String& out, std::int32_t kind, std::int32_t month) const {
    if (month == -1)
        month = m_month;
    // Cleared before the range check, so a bad month leaves no old text behind.
    out.clear();
    if (month < 1 || month > 12)
        return;
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    if (kind == 1)
        out = locale.abbreviatedMonthNames[month - 1];
    else if (kind == 2)
        out = locale.monthNames[month - 1].substr(0, 1);
    else
        out = locale.monthNames[month - 1];
}

void typ_DateTime::GetDayName(typ_String& out, std::int32_t kind, std::int32_t weekday) const {
    if (weekday == -1)
        weekday = GetDayOfWeek(m_date);
    out.clear();
    if (weekday < 0 || weekday > 6)
        return;
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    if (kind == 1)
        out = locale.abbreviatedDayNames[weekday];
    else if (kind == 2)
        out = locale.dayNames[weekday].substr(0, 1);
    else
        out = locale.dayNames[weekday];
}

char typ_DateTime::GetDaySeparator() const {
    typ_String picture = os_GetLocaleInfo().longDatePicture;
    // The longer field must go first: removing "ddd" from "dddd" would leave a "d" that looks like
    // the day number.
    for (const char* weekdayField : {"dddd", "ddd"}) {
        for (auto at = picture.find(weekdayField); at != typ_String::npos;
             at = picture.find(weekdayField, at))
            picture.erase(at, std::char_traits<char>::length(weekdayField));
    }
    for (std::size_t i = 0; i + 1 < picture.size(); ++i) {
        // Unsigned and below 0x80, because std::ispunct is undefined for negative values and a
        // byte of a multibyte character is no separator.
        const auto next = static_cast<unsigned char>(picture[i + 1]);
        // A quote opens literal text ("d' de 'MMMM"); it is no separator.
        if (picture[i] == 'd' && next < 0x80 && std::ispunct(next) && next != '\'')
            return static_cast<char>(next);
    }
    return 0;
}

void typ_DateTime::Format(std::int32_t kind, std::int32_t style, typ_String& out) const {
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    const bool isShort = style == 1;
    const bool yearFirst =
        (isShort ? locale.shortDateOrder : locale.longDateOrder) == os_DateOrder::YearMonthDay;
    typ_String monthName;
    GetMonthName(monthName, style);
    const typ_String yearText = std::to_string(m_year);
    const typ_String monthText = std::to_string(m_month);
    const typ_String dayText = std::to_string(m_day);

    switch (kind) {
    case 0:
        out = os_FormatDatePicture(isShort ? locale.shortDatePicture : locale.longDatePicture,
                                   m_year, m_month, m_day, GetDayOfWeek(m_date), locale);
        return;
    case 1:
        if (isShort)
            out = yearFirst ? yearText + " " + monthText : monthText + " " + yearText;
        else
            out = yearFirst ? yearText + " " + monthName : monthName + " " + yearText;
        return;
    case 2:
        out = isShort ? TwoDigits(m_year % 100) : yearText;
        return;
    case 3:
        if (!IsDayFirst(style)) {
            out = monthName + " " + dayText;
            return;
        }
        out = dayText;
        if (const char separator = GetDaySeparator(); separator != 0)
            out += separator;
        out += " " + monthName;
        return;
    case 4:
        out = dayText;
        return;
    case 5:
        out = TwoDigits(m_year / 100);
        return;
    default:
        out.clear();
        return;
    }
}

void typ_DateTime::Assign(sys_days date) {
    // Returning before any member is written keeps the day count and the parts in agreement.
    if (!IsInRange(date))
        return;
    const year_month_day ymd{date};
    m_date = date;
    m_year = static_cast<std::int32_t>(ymd.year());
    m_month = static_cast<std::int32_t>(static_cast<unsigned>(ymd.month()));
    m_day = static_cast<std::int32_t>(static_cast<unsigned>(ymd.day()));
}

void typ_DateTime::AssignClamped(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Checked before DaysInMonth, which relies on a valid month.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1)
        return;
    const std::int32_t lastDay = DaysInMonth(year, month);
    // The parameter hides the chrono type of the same name, hence the full qualification.
    Assign(std::chrono::year(year) / month / (day > lastDay ? lastDay : day));
}
