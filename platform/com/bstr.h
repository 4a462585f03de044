// Strings that cross object boundaries: UTF-16 behind a 32-bit byte length, ending in a zero
// unit. Storage is plain malloc and free with the length in front, so a string made in a server
// is freed by its client, each linking its own copy of this layer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

using BSTR = char16_t*;

// Null when memory runs out. A null text with a length gives that many zero units.
BSTR com_SysAllocStringLen(const char16_t* text, std::uint32_t length);
BSTR com_SysAllocString(std::u16string_view text);
// Null is allowed and ignored.
void com_SysFreeString(BSTR text);
// In UTF-16 units; a null string reads as empty.
std::uint32_t com_SysStringLen(BSTR text);
std::u16string_view com_BstrView(BSTR text);

// Conversions to and from the 8-bit texts of the system: UTF-8 (the engine and the address book
// program) and Windows-1252 (typ_String, with "?" for what it cannot hold). Embedded zeros are
// kept; null results mean memory ran out.
BSTR com_BstrFromUtf8(std::string_view text);
std::string com_BstrToUtf8(BSTR text);
BSTR com_BstrFromCp1252(std::string_view text);
std::string com_BstrToCp1252(BSTR text);

struct com_BstrFree {
    void operator()(char16_t* text) const { com_SysFreeString(text); }
};
// Owns one string for a scope.
using com_BstrPtr = std::unique_ptr<char16_t, com_BstrFree>;
