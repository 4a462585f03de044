// The escaping of every text the engine stores, and its reverse for every text it reads: a
// stored text holds none of " # ' < > [ ] ^, each written as a backslash and two upper-case hex
// digits, and a backslash that stands for itself is doubled.
#pragma once

#include "platform/com/bstr.h"

#include <string>
#include <string_view>

struct VARIANT;

// Both stop at a NUL byte, which ends the text.
std::string abe_EscapeText(std::string_view text);
std::string abe_UnescapeText(std::string_view text);

// Replace the string (as UTF-8 text) by its escaped or unescaped form when that differs. Throw
// std::bad_alloc when memory runs out; the string is then unchanged.
void abe_EscapeBSTR(BSTR& text);
void abe_UnescapeBSTR(BSTR& text);
// Only VT_BSTR values change.
void abe_EscapeVariant(VARIANT& value);
void abe_UnescapeVariant(VARIANT& value);
