// Conversions between the Windows-1252 text of typ_String and the Unicode forms that windows,
// fonts and the locale library use (UTF-16 as char16_t, UTF-8).
#pragma once

#include <string>
#include <string_view>

// The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// control characters of the same value, so every byte round-trips. A character that Windows-1252
// cannot hold becomes "?". Malformed UTF-8 and unpaired surrogates never fail: each bad unit
// becomes U+FFFD in Unicode output and "?" in Windows-1252 output.

char16_t os_Cp1252ToChar16(unsigned char byte);
// The Windows-1252 byte of a code point, or '?' when it has none.
char os_CodePointToCp1252(char32_t codePoint);

std::u16string os_Cp1252ToUtf16(std::string_view text);
std::string os_Utf16ToCp1252(std::u16string_view text);
std::string os_Cp1252ToUtf8(std::string_view text);
std::string os_Utf8ToCp1252(std::string_view text);
std::u16string os_Utf8ToUtf16(std::string_view text);
std::string os_Utf16ToUtf8(std::u16string_view text);
// Whether every byte of text belongs to a well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool os_IsUtf8(std::string_view text);
