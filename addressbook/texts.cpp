/*
 * Composes display texts from an entry's parts, error codes, message formats and dates, and checks
 * or parses short texts. The functions share no state and do not call one another, so each can be
 * changed alone. What they need from outside comes from the system message lookup, the locale data
 * or, for the registry base, a callback passed in by the caller.
 */
#include "addressbook/texts.h"

#include "platform/os/codepage.h"
#include "platform/os/locale.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

std::string ab_FirstLine(const std::optional<std::string>& lastName,
                         const std::optional<std::string>& firstName,
                         const std::optional<std::string>& middleName) {
    std::string line = lastName.value_or("");
    // With "Doe", an empty first name and "Lee" the line is "Doe, Lee"; with no last name, "Ann"
    // and "Lee" give "Ann, Lee".
    if (firstName) {
        if (!firstName->empty() && !line.empty())
            line += ", ";
        line += *firstName;
    }
    if (middleName && !middleName->empty()) {
        if (!line.empty())
            line += ", ";
        line += *middleName;
    }
    return line;
}

std::string ab_SecondLine(std::span<const std::string> addressLines) {
    std::string line;
    for (const auto& part : addressLines) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += ' ';
        line += part;
    }
    return line;
}

std::string ab_ComErrorText(HRESULT code) {
    std::string text;
    if (com_GetMessageText(code, text)) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    }
    const auto value = static_cast<std::uint32_t>(code);
    char buffer[32];
    // 0x80040205 gives "IDispatch error #5", while 0x80040200 itself falls to the other branch.
    // The longest result has 24 characters, so the buffer holds it with its terminator.
    if (value > 0x80040200u && value <= 0x8004FFFFu)
        std::snprintf(buffer, sizeof buffer, "IDispatch error #%u", value - 0x80040200u);
    else
        std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0X", value);
    return buffer;
}

std::string ab_FormatMessage(std::string_view format, std::span<const std::string> texts,
                             std::uint32_t code) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A percent sign that ends the format has no kind after it and is copied as it stands;
        // reading on would pass the end.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        const char kind = format[++i];
        if (kind == 's') {
            if (next < texts.size())
                out += texts[next];
            ++next;
        } else if (kind == 'X') {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%X", code);
            out += buffer;
        } else if (kind == '%') {
            out += '%';
        } else {
            // An unknown kind stays in the text with its percent sign: "%d" comes out as "%d".
            out += '%';
            out += kind;
        }
    }
    return out;
}

std::string ab_MakeRegistryBase(const ab_StringLookup& lookup) {
    std::string software, company, profile;
    if (!lookup(100, software))
        software = "Software";
    if (!lookup(101, company))
        company.clear();
    if (!lookup(102, profile))
        profile = "HalvornAddressBook 2.0";
    return software + "\\" + company + "\\" + profile + "\\";
}

std::string ab_TrimTrailingSpace(std::string text) {
    const auto end = text.find_last_not_of(" \t\r\n\v\f");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool ab_BeginsWithLetter(std::string_view utf8) {
    if (utf8.empty())
        return false;
    std::int32_t at = 0;
    UChar32 first = 0;
    // Passing the length keeps a sequence cut off at the end from being read past the view.
    // Ill-formed bytes give a negative value, which the return line counts as no letter.
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(utf8.data()), at,
            static_cast<std::int32_t>(utf8.size()), first);
    return first >= 0 && u_isalpha(first);
}

int ab_ParseYear(std::string_view text) {
    // The copy gives strtol the terminator that a string_view may lack.
    const std::string read(text.substr(0, 31));
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(read.c_str(), &end, 10);
    // Where long has 64 bits, a value such as 3000000000 sets no ERANGE, so the 32-bit limits are
    // tested as well.
    if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
        return -1;
    // strtol also answers 0 when it finds no number, so the text decides: "0" gives 0, while "abc"
    // and an empty text give -1.
    if (value == 0) {
        const auto first = read.find_first_not_of(" \t");
        return first != std::string::npos && read[first] == '0' ? 0 : -1;
    }
    return static_cast<int>(value);
}

std::string ab_LongDateText(int year, int month, int day) {
    // Weekday Monday 0 .. Sunday 6 (Zeller's congruence, Gregorian calendar).
    const int m = month < 3 ? month + 12 : month;
    // The congruence counts January and February as months 13 and 14 of the year before. For 15
    // March 2024 the sum is 2540, the remainder 6 (Friday counted from Saturday) and the weekday
    // 4.
    const int y = month < 3 ? year - 1 : year;
    const int saturdayZero = (day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
    const int weekday = (saturdayZero + 5) % 7;
    const os_LocaleInfo& locale = os_GetLocaleInfo();
    std::string text = os_Cp1252ToUtf8(
        os_FormatDatePicture(locale.longDatePicture, year, month, day, weekday, locale));
    // At most 256 characters, cut between characters.
    std::size_t at = 0;
    for (int count = 0; at < text.size() && count < 256; ++count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    text.erase(at);
    return text;
}

std::string ab_JoinNames(std::string_view first, std::string_view middle, std::string_view last) {
    std::string name;
    for (const std::string_view part : {first, middle, last}) {
        if (!name.empty() && !part.empty())
            name += ' ';
        name += part;
    }
    return name;
}

std::string ab_LineBreaksToSpaces(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only the full pair is replaced; a lone CR or LF is copied. Two pairs in a row give two
        // spaces.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            result += ' ';
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
