/*
 * Allocates, measures, frees and converts length-prefixed UTF-16 strings. com_SysAllocStringLen
 * lays out the block and returns the address just past its prefix; freeing and measuring step back
 * over those four bytes to reach it. The conversions pass views sized by the stored length, so a
 * zero unit inside a text doesn't end it.
 */
#include "platform/com/bstr.h"

#include "platform/os/codepage.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace {

constexpr std::size_t kHeader = sizeof(std::uint32_t);

unsigned char* Block(BSTR text) {
    return reinterpret_cast<unsigned char*>(text) - kHeader;
}

// Turns a bad_alloc from the conversion into the same null that com_SysAllocString gives when
// malloc fails.
BSTR Converted(std::u16string (*convert)(std::string_view), std::string_view text) {
    try {
        return com_SysAllocString(convert(text));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace

BSTR com_SysAllocStringLen(const char16_t* text, std::uint32_t length) {
    // Keeps prefix and terminator within 32 bits: the largest length, 2147483643, takes 4294967286
    // bytes, and 6 more still fit.
    constexpr std::uint32_t kMaxLength = (std::numeric_limits<std::uint32_t>::max() - 8) / 2;
    if (length > kMaxLength)
        return nullptr;
    const std::uint32_t bytes = length * 2;
    auto* block = static_cast<unsigned char*>(std::malloc(kHeader + bytes + sizeof(char16_t)));
    if (block == nullptr)
        return nullptr;
    // The prefix leaves out the terminator: three units store 6.
    std::memcpy(block, &bytes, kHeader);
    auto* units = reinterpret_cast<char16_t*>(block + kHeader);
    if (text != nullptr)
        std::memcpy(units, text, bytes);
    else
        std::memset(units, 0, bytes);
    units[length] = 0;
    return units;
}

BSTR com_SysAllocString(std::u16string_view text) {
    // Checked before the cast, which would cut an oversized length down to a small, wrong one.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    return com_SysAllocStringLen(text.data(), static_cast<std::uint32_t>(text.size()));
}

void com_SysFreeString(BSTR text) {
    if (text != nullptr)
        std::free(Block(text));
}

std::uint32_t com_SysStringLen(BSTR text) {
    if (text == nullptr)
        return 0;
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, Block(text), kHeader);
    return bytes / 2;
}

std::u16string_view com_BstrView(BSTR text) {
    if (text == nullptr)
        return {};
    return {text, com_SysStringLen(text)};
}

BSTR com_BstrFromUtf8(std::string_view text) {
    return Converted(os_Utf8ToUtf16, text);
}

std::string com_BstrToUtf8(BSTR text) {
    return os_Utf16ToUtf8(com_BstrView(text));
}

BSTR com_BstrFromCp1252(std::string_view text) {
    return Converted(os_Cp1252ToUtf16, text);
}

std::string com_BstrToCp1252(BSTR text) {
    return os_Utf16ToCp1252(com_BstrView(text));
}
