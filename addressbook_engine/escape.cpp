/*
 * Converts text to its stored escaped form and back in single passes over the UTF-8 bytes, and
 * applies either pass in place to a BSTR or a string VARIANT. Unescaping exactly reverses escaping
 * for text without a NUL.
 */
#include "addressbook_engine/escape.h"

#include "platform/com/variant.h"

#include <new>

namespace {

// A character added here needs a matching case in Decoded: without one, % would be stored as \25
// and read back as 25.
constexpr std::string_view kEscaped = "\"#'<>[]^";

char HexDigit(int value) {
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

// The character that a backslash, x and next stand for, or 0 when they are no code.
char Decoded(char x, char next) {
    switch (x) {
    case '2':
        return next == '2' ? '"' : next == '3' ? '#' : next == '7' ? '\'' : 0;
    case '3':
        return next == 'C' ? '<' : next == 'E' ? '>' : 0;
    case '5':
        return next == 'B' ? '[' : next == 'D' ? ']' : next == 'E' ? '^' : 0;
    default:
        return 0;
    }
}

// The new string is allocated before the old one is freed, so a failed allocation leaves the
// caller's string intact.
void Replace(BSTR& text, std::string (*change)(std::string_view)) {
    const std::string before = com_BstrToUtf8(text);
    const std::string after = change(before);
    if (after == before)
        return;
    BSTR replaced = com_BstrFromUtf8(after);
    if (replaced == nullptr)
        throw std::bad_alloc();
    com_SysFreeString(text);
    text = replaced;
}

} // namespace

std::string abe_EscapeText(std::string_view text) {
    text = UpToNul(text);
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // The backslash is doubled, not hex-coded, because Decoded knows no code for it.
        if (c == '\\') {
            result += "\\\\";
        } else if (kEscaped.find(c) != std::string_view::npos) {
            // The high half of the byte comes first: < is 0x3C and becomes \3C.
            const auto byte = static_cast<unsigned char>(c);
            result += '\\';
            result += HexDigit(byte >> 4);
            result += HexDigit(byte & 0x0F);
        } else {
            result += c;
        }
    }
    return result;
}

std::string abe_UnescapeText(std::string_view text) {
    text = UpToNul(text);
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            result += text[i];
            continue;
        }
        if (++i == text.size())
            break; // a backslash at the very end is dropped
        const char x = text[i];
        // A code needs two characters after the backslash, so \3C gives < while a final \3 gives
        // just 3.
        const char decoded = i + 1 < text.size() ? Decoded(x, text[i + 1]) : 0;
        if (decoded != 0) {
            result += decoded;
            ++i;
        } else {
            result += x; // the byte after x, if any, is read again as an ordinary byte
        }
    }
    return result;
}

void abe_EscapeBSTR(BSTR& text) {
    Replace(text, abe_EscapeText);
}

void abe_UnescapeBSTR(BSTR& text) {
    Replace(text, abe_UnescapeText);
}

void abe_EscapeVariant(VARIANT& value) {
    if (value.vt == VT_BSTR)
        abe_EscapeBSTR(value.bstrVal);
}

void abe_UnescapeVariant(VARIANT& value) {
    if (value.vt == VT_BSTR)
        abe_UnescapeBSTR(value.bstrVal);
}
