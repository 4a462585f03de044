/*
 * Gathers one locale's date, calendar and unit facts from ICU into an os_LocaleInfo and renders
 * dates with them. os_GetLocaleInfo answers the record set for tests or one loaded on first use;
 * os_LoadLocaleInfo starts from the built-in United States record and overwrites the facts that
 * ICU delivers. ICU date patterns pass through os_DatePictureFromIcuPattern to become Windows
 * pictures, from which os_DateOrderOfPicture reads the field order and which os_FormatDatePicture
 * fills with a date. The test pointer and the cached process record are the shared state.
 */
#include "platform/os/locale.h"

#include "platform/os/codepage.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ulocdata.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const os_LocaleInfo* g_testLocale = nullptr;

bool IsAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Appends literal text so that no letter in it reads as a picture field.
void AppendLiteral(std::string& picture, std::u16string_view text) {
    if (text.empty())
        return;
    const std::string bytes = os_Utf16ToCp1252(text);
    // Only ASCII letters and quotes force quoting: ", " passes bare, while " de " is put in quotes
    // so that its d is not read as a day.
    bool needsQuotes = false;
    for (const char16_t c : text)
        needsQuotes = needsQuotes || IsAsciiLetter(c) || c == u'\'';
    if (!needsQuotes) {
        picture += bytes;
        return;
    }
    picture += '\'';
    for (const char c : bytes) {
        if (c == '\'')
            picture += '\'';
        picture += c;
    }
    picture += '\'';
}

// The picture field of an ICU pattern field of count letters; empty for fields with none.
std::string PictureField(char16_t letter, std::size_t count) {
    switch (letter) {
    // Each year letter gives four digits, so the "yy" of a short pattern also becomes "yyyy".
    case u'y':
    case u'Y':
    case u'u':
    case u'U':
    case u'r':
        return "yyyy";
    case u'M':
    case u'L':
        // Three letters and more are names: four give the full one, and the one-letter form MMMMM
        // settles for "MMM".
        if (count >= 3)
            return count == 4 ? "MMMM" : "MMM";
        return count == 2 ? "MM" : "M";
    case u'd':
        return count >= 2 ? "dd" : "d";
    case u'E':
        return count == 4 ? "dddd" : "ddd";
    case u'e':
    case u'c':
        // One or two letters ask for the weekday as a number, for which a picture has no field.
        if (count < 3)
            return {};
        return count == 4 ? "dddd" : "ddd";
    default:
        return {};
    }
}

// Reads quoted text at pos (just past the opening quote) up to the closing quote; '' is a quote.
std::u16string ReadQuoted(std::u16string_view text, std::size_t& pos, char16_t quote) {
    std::u16string literal;
    // pos is left just past the closing quote, or at the end of the text when none closes it, so
    // the caller can go on from there.
    while (pos < text.size()) {
        if (text[pos] != quote) {
            literal += text[pos++];
            continue;
        }
        if (pos + 1 < text.size() && text[pos + 1] == quote) {
            literal += quote;
            pos += 2;
            continue;
        }
        ++pos;
        break;
    }
    return literal;
}

// The view borrows the string's buffer, so the string must outlive it and stay unchanged.
std::u16string_view View(const icu::UnicodeString& text) {
    return std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

std::string ToCp1252(const icu::UnicodeString& text) {
    return os_Utf16ToCp1252(View(text));
}

template <std::size_t N>
bool CopyNames(std::array<std::string, N>& out, const icu::UnicodeString* names, int count,
               int first) {
    // All or nothing: a null or short list leaves out untouched, so that the names already there
    // remain.
    if (names == nullptr || count < first + static_cast<int>(N))
        return false;
    for (std::size_t i = 0; i < N; ++i)
        out[i] = ToCp1252(names[first + i]);
    return true;
}

// ICU lists weekdays Sunday first at index 1; the locale facts list them Monday first.
bool CopyDayNames(std::array<std::string, 7>& out, const icu::UnicodeString* names, int count) {
    std::array<std::string, 7> sundayFirst;
    if (!CopyNames(sundayFirst, names, count, 1))
        return false;
    // Index 0 takes sundayFirst[1], Monday, and index 6 wraps round to sundayFirst[0], Sunday.
    for (std::size_t i = 0; i < 7; ++i)
        out[i] = sundayFirst[(i + 1) % 7];
    return true;
}

// An empty answer covers both a null format and one that is not a SimpleDateFormat; the caller
// then keeps the picture it has.
icu::UnicodeString PatternOf(icu::DateFormat* format) {
    icu::UnicodeString pattern;
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format))
        simple->toPattern(pattern);
    return pattern;
}

// What answers when ICU cannot: United States English.
os_LocaleInfo BuiltInLocale() {
    // Members not set here keep their defaults, which already suit this locale: Sunday as first
    // day, month-day-year order, US units, the 12-hour clock and a decimal point.
    os_LocaleInfo info;
    info.name = "en_US";
    info.shortDatePicture = "M/d/yyyy";
    info.longDatePicture = "dddd, MMMM d, yyyy";
    info.monthNames = {"January", "February", "March",     "April",   "May",      "June",
                       "July",    "August",   "September", "October", "November", "December"};
    info.abbreviatedMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    info.dayNames = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    info.abbreviatedDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    info.amDesignator = "AM";
    info.pmDesignator = "PM";
    return info;
}

std::string ProcessLocaleName() {
    // This is the POSIX order of precedence; a variable set to nothing counts as unset. The value
    // keeps its suffix, as in "de_DE.UTF-8", for os_LoadLocaleInfo to cut.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

// Writes value with at least width digits.
void AppendNumber(std::string& out, std::int32_t value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", width, static_cast<int>(value));
    out += buffer;
}

const std::string& NameAt(const std::string* names, std::size_t count, std::int32_t index) {
    // Lets a reference be returned even for an index out of range, such as the -1 that month 0
    // gives.
    static const std::string none;
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        return none;
    return names[index];
}

} // namespace

const os_LocaleInfo& os_GetLocaleInfo() {
    if (g_testLocale != nullptr)
        return *g_testLocale;
    // Loaded on the first call that finds no test locale; later changes to the environment have no
    // effect.
    static const os_LocaleInfo processLocale = os_LoadLocaleInfo(ProcessLocaleName());
    return processLocale;
}

void os_SetLocaleForTests(const os_LocaleInfo* info) {
    g_testLocale = info;
}

os_LocaleInfo os_LoadLocaleInfo(std::string_view localeName) {
    // Codeset and modifier are cut off: "en_US.UTF-8" gives "en_US" and "ca_ES@valencia" gives
    // "ca_ES". With neither, find_first_of answers npos and the whole name is kept.
    std::string name(localeName.substr(0, localeName.find_first_of(".@")));
    if (name.empty() || name == "C" || name == "POSIX")
        name = "en_US";

    const icu::Locale locale(name.c_str());
    if (locale.isBogus())
        return BuiltInLocale();

    // The facts start with usable values, so a failed ICU call below costs only what it was to
    // deliver.
    os_LocaleInfo info = BuiltInLocale();
    info.name = name;
    UErrorCode status = U_ZERO_ERROR;

    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
    if (U_SUCCESS(status)) {
        const UCalendarDaysOfWeek first = calendar->getFirstDayOfWeek(status);
        // Sunday 1 gives 6, Monday 2 gives 0 and Saturday 7 gives 12 % 7 = 5, the Monday-first
        // numbering of the record.
        if (U_SUCCESS(status))
            info.firstDayOfWeek = (static_cast<int>(first) + 5) % 7; // ICU: Sunday 1 .. Saturday 7
    }

    std::unique_ptr<icu::DateFormat> shortFormat(
        icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
    std::unique_ptr<icu::DateFormat> longFormat(
        icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale));
    std::unique_ptr<icu::DateFormat> timeFormat(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    if (const auto pattern = PatternOf(shortFormat.get()); !pattern.isEmpty())
        info.shortDatePicture = os_DatePictureFromIcuPattern(View(pattern));
    if (const auto pattern = PatternOf(longFormat.get()); !pattern.isEmpty())
        info.longDatePicture = os_DatePictureFromIcuPattern(View(pattern));
    // Orders are read from the finished pictures, so the two agree even when ICU gave no pattern
    // and the built-in picture stayed.
    info.shortDateOrder = os_DateOrderOfPicture(info.shortDatePicture);
    info.longDateOrder = os_DateOrderOfPicture(info.longDatePicture);
    // H (0 to 23) and k (1 to 24) are ICU's 24-hour fields; h and K are the 12-hour ones.
    if (const auto pattern = PatternOf(timeFormat.get()); !pattern.isEmpty())
        info.clock24Hour = pattern.indexOf(u'H') >= 0 || pattern.indexOf(u'k') >= 0;

    // ICU calls do nothing when handed a status that already holds a failure, so it is cleared
    // before each independent query.
    status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        using Symbols = icu::DateFormatSymbols;
        int count = 0;
        const icu::UnicodeString* names = nullptr;
        // Stand-alone forms: the names as a calendar heading shows them.
        names = symbols.getMonths(count, Symbols::STANDALONE, Symbols::WIDE);
        CopyNames(info.monthNames, names, count, 0);
        names = symbols.getMonths(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
        CopyNames(info.abbreviatedMonthNames, names, count, 0);
        names = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::WIDE);
        CopyDayNames(info.dayNames, names, count);
        names = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
        CopyDayNames(info.abbreviatedDayNames, names, count);
        names = symbols.getAmPmStrings(count);
        if (names != nullptr && count >= 2) {
            info.amDesignator = ToCp1252(names[0]);
            info.pmDesignator = ToCp1252(names[1]);
        }
    }

    status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
    if (U_SUCCESS(status))
        info.measurement = system == UMS_US ? os_Measurement::US : os_Measurement::Metric;

    status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols numbers(locale, status);
    if (U_SUCCESS(status)) {
        // Only a one-byte separator can stand in the 8-bit texts that edits hold.
        const std::string separator =
            ToCp1252(numbers.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
        // When the converted separator does not qualify, the built-in point stays.
        if (separator.size() == 1 && separator[0] != '?')
            info.decimalSeparator = separator[0];
    }
    return info;
}

std::string os_DatePictureFromIcuPattern(std::u16string_view pattern) {
    std::string picture;
    std::u16string literal; // text waiting for the next field
    bool dropped = false;
    // Literals are held back until the next field shows whether they are needed. "EEEE, d 'de'
    // MMMM" gives "dddd", then ", " and "d", then the joined " de " in quotes and "MMMM": "dddd,
    // d' de 'MMMM".
    for (std::size_t pos = 0; pos < pattern.size();) {
        const char16_t c = pattern[pos];
        if (c == u'\'') {
            ++pos;
            literal += ReadQuoted(pattern, pos, u'\'');
            continue;
        }
        if (!IsAsciiLetter(c)) {
            literal += c;
            ++pos;
            continue;
        }
        std::size_t count = 0;
        while (pos < pattern.size() && pattern[pos] == c) {
            ++pos;
            ++count;
        }
        const std::string field = PictureField(c, count);
        if (field.empty()) {
            literal.clear(); // the separator belonged to the dropped field
            dropped = true;
            continue;
        }
        // With "G y" the era is dropped, and the space after it would otherwise lead the picture;
        // the result is just "yyyy".
        if (!(dropped && picture.empty()))
            AppendLiteral(picture, literal);
        literal.clear();
        picture += field;
    }
    AppendLiteral(picture, literal);
    return picture;
}

os_DateOrder os_DateOrderOfPicture(std::string_view picture) {
    // npos exceeds any real position, so a missing field compares as coming last.
    constexpr std::size_t kNone = std::string_view::npos;
    std::size_t day = kNone;
    std::size_t month = kNone;
    std::size_t year = kNone;
    bool quoted = false;
    for (std::size_t pos = 0; pos < picture.size();) {
        const char c = picture[pos];
        if (c == '\'')
            quoted = !quoted; // '' toggles twice and changes nothing
        if (quoted || (c != 'd' && c != 'M' && c != 'y')) {
            ++pos;
            continue;
        }
        const std::size_t start = pos;
        while (pos < picture.size() && picture[pos] == c)
            ++pos;
        // In "dddd, d. MMMM yyyy" the weekday run of four is skipped and day becomes 6.
        if (c == 'd' && pos - start <= 2 && day == kNone) // "ddd" and "dddd" are weekdays
            day = start;
        else if (c == 'M' && month == kNone)
            month = start;
        else if (c == 'y' && year == kNone)
            year = start;
    }
    // "yyyy-MM-dd" has the year at 0, ahead of month 5 and day 8. A year that is not first plays
    // no part: day against month then decides, and a picture with no fields ends as MonthDayYear.
    if (year < day && year < month)
        return os_DateOrder::YearMonthDay;
    if (day < month)
        return os_DateOrder::DayMonthYear;
    return os_DateOrder::MonthDayYear;
}

// Copies literals and replaces each run of a field letter by its value, the run's length choosing
// the form. weekday is not checked against the date, and a month or weekday out of range gives an
// empty name.
std::string os_FormatDatePicture(std::string_view picture, std::int32_t year, std::int32_t month,
                                 std::int32_t day, std::int32_t weekday,
                                 const os_LocaleInfo& info) {
    std::string out;
    for (std::size_t pos = 0; pos < picture.size();) {
        const char c = picture[pos];
        if (c == '\'' && pos + 1 < picture.size() && picture[pos + 1] == '\'') {
            out += '\'';
            pos += 2;
            continue;
        }
        if (c == '\'') {
            ++pos;
            while (pos < picture.size()) {
                if (picture[pos] != '\'') {
                    out += picture[pos++];
                } else if (pos + 1 < picture.size() && picture[pos + 1] == '\'') {
                    out += '\'';
                    pos += 2;
                } else {
                    ++pos;
                    break;
                }
            }
            continue;
        }
        // The letter g is taken as a field too, so that an era vanishes instead of printing as
        // text.
        if (c != 'd' && c != 'M' && c != 'y' && c != 'g') {
            out += c;
            ++pos;
            continue;
        }
        std::size_t count = 0;
        while (pos < picture.size() && picture[pos] == c) {
            ++pos;
            ++count;
        }
        switch (c) {
        case 'd':
            if (count >= 4)
                out += NameAt(info.dayNames.data(), 7, weekday);
            else if (count == 3)
                out += NameAt(info.abbreviatedDayNames.data(), 7, weekday);
            else
                AppendNumber(out, day, static_cast<int>(count));
            break;
        case 'M':
            if (count >= 4)
                out += NameAt(info.monthNames.data(), 12, month - 1);
            else if (count == 3)
                out += NameAt(info.abbreviatedMonthNames.data(), 12, month - 1);
            else
                AppendNumber(out, month, static_cast<int>(count));
            break;
        case 'y':
            // For 2005, "yyyy" gives "2005", "yy" gives "05" and "y" gives "5".
            if (count >= 3)
                AppendNumber(out, year, 4);
            else
                AppendNumber(out, year % 100, static_cast<int>(count));
            break;
        default: // era: not shown for the Gregorian calendar
            break;
        }
    }
    return out;
}
