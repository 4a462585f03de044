// The texts the address book program composes: the two lines of an entry's row, the text of an
// engine error and the messages made from it, and the registry base of its settings.
#pragma once

#include "platform/com/result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Line 1 of a row: the last, first and middle names joined by ", ", leaving out absent parts
// with their separators. An absent value is one the entry lacks or holds as no text; an empty
// first name still counts as present (it adds nothing).
std::string ab_FirstLine(const std::optional<std::string>& lastName,
                         const std::optional<std::string>& firstName,
                         const std::optional<std::string>& middleName);
// Line 2 of a row: the non-empty address lines joined by single spaces.
std::string ab_SecondLine(std::span<const std::string> addressLines);

// The system's text for an error code, or "IDispatch error #n" for the codes above 0x80040200
// up to 0x8004FFFF (n counted from 0x80040200), or "Unknown error 0x..." for the rest.
std::string ab_ComErrorText(HRESULT code);
// A message format with its "%s" placeholders filled in order from texts (missing ones stay
// empty) and "%X" with the code in upper-case hexadecimal; "%%" is one percent sign.
std::string ab_FormatMessage(std::string_view format, std::span<const std::string> texts,
                             std::uint32_t code);

// Looks up a string of the program's table (Windows-1252 bytes); false when it has none.
using ab_StringLookup = std::function<bool(std::uint32_t id, std::string& text)>;
// "Software\<company>\<profile>\" from strings 100, 101 and 102; string 100 falls back to
// "Software", string 102 to "HalvornAddressBook 2.0", string 101 to nothing.
std::string ab_MakeRegistryBase(const ab_StringLookup& lookup);

// First, middle and last name joined by single spaces, leaving out empty parts.
std::string ab_JoinNames(std::string_view first, std::string_view middle, std::string_view last);
// The text with every CR LF pair replaced by one space.
std::string ab_LineBreaksToSpaces(std::string_view text);

// The text without white space at its end.
std::string ab_TrimTrailingSpace(std::string text);
// Whether the first character of the UTF-8 text is a letter by Unicode's alphabetic test; a
// blank, a digit or an empty text is none.
bool ab_BeginsWithLetter(std::string_view utf8);
// The Year field: at most 31 characters read as a decimal integer after blanks; -1 for a value
// that overflows, and for 0 unless the first character after spaces and tabs is "0".
int ab_ParseYear(std::string_view text);

// A date in the locale's long format (UTF-8), at most 256 characters.
std::string ab_LongDateText(int year, int month, int day);
