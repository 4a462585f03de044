/*
 * Converts, copies and releases variant values, and translates between day-count dates and
 * calendar fields. A change of type reads the source into a number, date or text, builds a
 * separate result, and replaces the destination only on success. Text goes through strict parsers
 * that must use up the whole input. Strings and interface pointers are owned by the variant that
 * holds them, so copies allocate or add a reference, while moves empty their source. Date
 * conversions count days from 30 December 1899 and carry the time of day as the fraction.
 */
#include "platform/com/variant.h"

#include "platform/com/interfaces.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr DATE kMinDate = -657434.0; // 1 January 100
// Exclusive, so that every time on 31 December 9999, day 2958465, is still in range.
constexpr DATE kEndDate = 2958466.0; // 1 January 10000
constexpr double kSecondsPerDay = 86400.0;

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so callers must have checked that it is 1 to 12.
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 30 December 1899 to the date, on the proleptic Gregorian calendar.
long DaysFromCivil(int year, int month, int day) {
    // Years are counted from March, which puts the leap day at the end of a year. January and
    // February therefore belong to the year before.
    year -= month <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. The subtraction makes
    // the division round down for negative years.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // The term (153 * m + 2) / 5 gives the days before month m counted from March: 0, 31, 61, 92
    // and so on.
    const long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 days lead from 1 March of year 0 to 1 January 1970, and 25569 from 30 December 1899
    // to that day. For 30 December 1899 the era is 4 and dayOfEra 109511, so 584388 + 109511 -
    // 719468 + 25569 = 0.
    return era * 146097 + dayOfEra - 719468 + 25569;
}

void CivilFromDays(long days, com_SystemTime& time) {
    // Runs DaysFromCivil backwards: day 0 becomes 693899 days after 1 March of year 0.
    days += 719468 - 25569;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365. Without this the last day of a four-year
    // cycle, day 1460, would fall in year 4 instead of year 3.
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Inverts the month formula: day 304 of the March year gives index 9, December, and 304 - 275
    // + 1 is the 30th.
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // January and February go back to the calendar year that follows their March year.
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2));
}

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A whole text as a decimal number; out of range sets overflow.
std::optional<double> ParseNumber(std::string_view text, bool& overflow) {
    text = Trimmed(text);
    // std::from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow is reported only if the whole text has the form of a number: "1E999" overflows,
    // while "1E999x" is just no number.
    if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
        overflow = true;
        return std::nullopt;
    }
    // std::from_chars also reads "inf" and "nan", which the finite test turns away.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool ParseInt(std::string_view text, std::size_t digits, int& out) {
    // The fixed width refuses "7" where "07" is expected. Ranges are not checked here;
    // com_SystemTimeToVariantTime does that for the assembled date.
    if (text.size() != digits)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// "YYYY-MM-DD", optionally followed by " HH:MM" or " HH:MM:SS".
std::optional<DATE> ParseDate(std::string_view text) {
    text = Trimmed(text);
    com_SystemTime time;
    // The length test comes first, as the positions after it are read without further checks.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !ParseInt(text.substr(0, 4), 4, time.year) || !ParseInt(text.substr(5, 2), 2, time.month) ||
        !ParseInt(text.substr(8, 2), 2, time.day))
        return std::nullopt;
    std::string_view rest = text.substr(10);
    if (!rest.empty()) {
        if (rest.front() != ' ')
            return std::nullopt;
        // More than one space or tab may follow the first space before the time.
        rest = Trimmed(rest);
        if ((rest.size() != 5 && rest.size() != 8) || rest[2] != ':' ||
            !ParseInt(rest.substr(0, 2), 2, time.hour) ||
            !ParseInt(rest.substr(3, 2), 2, time.minute))
            return std::nullopt;
        if (rest.size() == 8 && (rest[5] != ':' || !ParseInt(rest.substr(6, 2), 2, time.second)))
            return std::nullopt;
    }
    DATE date = 0;
    // Rejects impossible dates such as 30 February, which callers then see as text that is no
    // date.
    if (!com_SystemTimeToVariantTime(time, &date))
        return std::nullopt;
    return date;
}

std::string DateText(const com_SystemTime& time) {
    char text[32];
    // Midnight is written as the date alone, a form ParseDate reads back.
    if (time.hour == 0 && time.minute == 0 && time.second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", time.year, time.month, time.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month,
                      time.day, time.hour, time.minute, time.second);
    return text;
}

std::string NumberText(double value) {
    char text[40];
    // Fifteen significant digits hide the binary rounding error: 0.1 + 0.2 gives "0.3". Large
    // values take an exponent, as in "1E+20".
    std::snprintf(text, sizeof text, "%.15G", value);
    return text;
}

// The value of a numeric source as a double, or the code that says why there is none.
HRESULT SourceNumber(const VARIANT& source, double& number) {
    switch (source.vt) {
    case VT_EMPTY:
        number = 0;
        return S_OK;
    case VT_I2:
        number = source.iVal;
        return S_OK;
    case VT_I4:
        number = source.lVal;
        return S_OK;
    case VT_R8:
        number = source.dblVal;
        return S_OK;
    case VT_DATE:
        number = source.date;
        return S_OK;
    case VT_BOOL:
        // True counts as -1, the same number that ToBstr writes for it.
        number = source.boolVal != 0 ? -1 : 0;
        return S_OK;
    case VT_BSTR: {
        bool overflow = false;
        const auto parsed = ParseNumber(com_BstrToUtf8(source.bstrVal), overflow);
        if (!parsed)
            return overflow ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        number = *parsed;
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ToI4(const VARIANT& source, VARIANT& result) {
    double number = 0;
    if (const HRESULT hr = SourceNumber(source, number); com_Failed(hr))
        return hr;
    const double rounded = std::nearbyint(number); // the default mode rounds half to even
    // Tested after rounding: 2147483647.4 still fits, 2147483647.5 does not. The negated form also
    // refuses NaN, which would fail any comparison.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return DISP_E_OVERFLOW;
    result.vt = VT_I4;
    result.lVal = static_cast<std::int32_t>(rounded);
    return S_OK;
}

HRESULT ToR8(const VARIANT& source, VARIANT& result) {
    double number = 0;
    if (const HRESULT hr = SourceNumber(source, number); com_Failed(hr))
        return hr;
    result.vt = VT_R8;
    result.dblVal = number;
    return S_OK;
}

HRESULT ToDate(const VARIANT& source, VARIANT& result) {
    double number = 0;
    // Text must be in date form here. The string "36526" is a type mismatch, although the number
    // 36526 is 1 January 2000.
    if (source.vt == VT_BSTR) {
        const auto parsed = ParseDate(com_BstrToUtf8(source.bstrVal));
        if (!parsed)
            return DISP_E_TYPEMISMATCH;
        number = *parsed;
    } else if (const HRESULT hr = SourceNumber(source, number); com_Failed(hr)) {
        return hr;
    }
    if (!(number >= kMinDate && number < kEndDate))
        return DISP_E_OVERFLOW;
    result.vt = VT_DATE;
    result.date = number;
    return S_OK;
}

HRESULT ToBstr(const VARIANT& source, VARIANT& result) {
    std::string text;
    switch (source.vt) {
    case VT_EMPTY:
        break;
    case VT_I2:
        text = std::to_string(source.iVal);
        break;
    case VT_I4:
        text = std::to_string(source.lVal);
        break;
    case VT_R8:
        text = NumberText(source.dblVal);
        break;
    case VT_BOOL:
        text = source.boolVal != 0 ? "-1" : "0";
        break;
    case VT_DATE: {
        com_SystemTime time;
        if (!com_VariantTimeToSystemTime(source.date, &time))
            return DISP_E_OVERFLOW;
        text = DateText(time);
        break;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
    BSTR string = com_BstrFromUtf8(text);
    if (string == nullptr)
        return E_OUTOFMEMORY;
    // The type is set only once the string exists, so a failed allocation leaves no string type
    // without its string.
    result.vt = VT_BSTR;
    result.bstrVal = string;
    return S_OK;
}

} // namespace

void com_VariantInit(VARIANT* value) {
    if (value == nullptr)
        return;
    value->vt = VT_EMPTY;
    value->raw = 0;
}

HRESULT com_VariantClear(VARIANT* value) {
    if (value == nullptr)
        return E_INVALIDARG;
    switch (value->vt) {
    case VT_BSTR:
        com_SysFreeString(value->bstrVal);
        break;
    case VT_UNKNOWN:
        if (value->punkVal != nullptr)
            value->punkVal->Release();
        break;
    case VT_DISPATCH:
        if (value->pdispVal != nullptr)
            value->pdispVal->Release();
        break;
    default:
        break;
    }
    // The emptied variant owns nothing, so clearing it again has no effect.
    com_VariantInit(value);
    return S_OK;
}

HRESULT com_VariantCopy(VARIANT* dest, const VARIANT* source) {
    if (dest == nullptr || source == nullptr)
        return E_INVALIDARG;
    if (dest == source)
        return S_OK;
    // This plain copy shares the source's string or object until the branches below give it a
    // string or reference of its own. Numbers need nothing more.
    VARIANT copy = *source;
    if (source->vt == VT_BSTR && source->bstrVal != nullptr) {
        copy.bstrVal = com_SysAllocString(com_BstrView(source->bstrVal));
        if (copy.bstrVal == nullptr)
            return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal != nullptr) {
        source->punkVal->AddRef();
    } else if (source->vt == VT_DISPATCH && source->pdispVal != nullptr) {
        source->pdispVal->AddRef();
    }
    // The old value goes last. A failed allocation thus leaves dest as it was, and if both sides
    // hold the same object, the added reference keeps it alive through this release.
    com_VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT com_VariantChangeType(VARIANT* dest, const VARIANT* source, VARTYPE type) {
    if (dest == nullptr || source == nullptr)
        return E_INVALIDARG;
    // Also the only way to ask for types the switch below does not produce, such as VT_I2 or
    // VT_BOOL.
    if (source->vt == type)
        return com_VariantCopy(dest, source);
    // Null converts only to itself, handled above, and to empty.
    if (source->vt == VT_NULL && type != VT_EMPTY)
        return DISP_E_TYPEMISMATCH;
    return com_Guard([&] {
        // Built apart from dest, so dest may be the same variant as source and keeps its value
        // when the conversion fails.
        VARIANT result;
        HRESULT hr = S_OK;
        switch (type) {
        case VT_EMPTY:
            break;
        case VT_I4:
            hr = ToI4(*source, result);
            break;
        case VT_R8:
            hr = ToR8(*source, result);
            break;
        case VT_DATE:
            hr = ToDate(*source, result);
            break;
        case VT_BSTR:
            hr = ToBstr(*source, result);
            break;
        default:
            hr = DISP_E_TYPEMISMATCH;
            break;
        }
        if (com_Failed(hr))
            return hr;
        // Must follow the conversion: if dest is source, this frees the string that was just read.
        com_VariantClear(dest);
        *dest = result;
        return S_OK;
    });
}

com_Variant com_Variant::Adopt(VARIANT& value) {
    com_Variant owner;
    // Ownership passes over without a copy or an added reference. The caller's variant is emptied
    // next, so that only one holder releases the value.
    owner.m_value = value;
    com_VariantInit(&value);
    return owner;
}

com_Variant::com_Variant(const com_Variant& other) {
    // Both pointers are valid here, so running out of memory is the only way the copy can fail.
    // Inside com_Guard the exception becomes E_OUTOFMEMORY.
    if (com_Failed(com_VariantCopy(&m_value, &other.m_value)))
        throw std::bad_alloc();
}

com_Variant::com_Variant(com_Variant&& other) noexcept : m_value(other.m_value) {
    com_VariantInit(&other.m_value);
}

com_Variant& com_Variant::operator=(const com_Variant& other) {
    // On failure the old value is kept, because com_VariantCopy clears its target only after the
    // new copy is made.
    if (this != &other && com_Failed(com_VariantCopy(&m_value, &other.m_value)))
        throw std::bad_alloc();
    return *this;
}

com_Variant& com_Variant::operator=(com_Variant&& other) noexcept {
    // Without this test a self-move would release the value and then keep its emptied remains.
    if (this != &other) {
        com_VariantClear(&m_value);
        m_value = other.m_value;
        com_VariantInit(&other.m_value);
    }
    return *this;
}

bool com_SystemTimeToVariantTime(const com_SystemTime& time, DATE* date) {
    // The month is tested before the day because DaysInMonth uses it as an index.
    if (date == nullptr || time.year < 100 || time.year > 9999 || time.month < 1 ||
        time.month > 12 || time.day < 1 || time.day > DaysInMonth(time.year, time.month) ||
        time.hour < 0 || time.hour > 23 || time.minute < 0 || time.minute > 59 || time.second < 0 ||
        time.second > 59)
        return false;
    const long days = DaysFromCivil(time.year, time.month, time.day);
    // Always below 1, as 23:59:59 gives 86399 / 86400. With the day added, 06:00 on 1 January 2000
    // is 36526.25.
    const double fraction = (time.hour * 3600 + time.minute * 60 + time.second) / kSecondsPerDay;
    // Before the epoch the day counts down while the time of day still counts up: -1.5 is
    // noon of 29 December 1899.
    *date = days >= 0 ? days + fraction : days - fraction;
    return true;
}

bool com_VariantTimeToSystemTime(DATE date, com_SystemTime* time) {
    if (time == nullptr || !(date >= kMinDate && date < kEndDate))
        return false;
    // Cutting towards zero separates day and time on both sides of the epoch: -1.5 gives day -1
    // and, through the absolute value, half a day.
    long days = static_cast<long>(std::trunc(date));
    // Rounds to the nearest second, since most times of day have no exact binary fraction.
    long seconds = std::lround(std::fabs(date - days) * kSecondsPerDay);
    // Rounding can fill the day: 36526.999999 comes to 86400 seconds and becomes midnight of day
    // 36527.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days; // the next calendar day, on either side of the epoch
    }
    com_SystemTime result;
    CivilFromDays(days, result);
    // Checked again because that carry can leave the range: 2958465.999999 would become 1 January
    // 10000. The caller's time is not written in that case.
    if (result.year < 100 || result.year > 9999)
        return false;
    result.hour = static_cast<int>(seconds / 3600);
    result.minute = static_cast<int>(seconds / 60 % 60);
    result.second = static_cast<int>(seconds % 60);
    *time = result;
    return true;
}
