// Class and interface identifiers: 128-bit GUIDs with their braced text form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0;
    std::uint16_t Data3 = 0;
    std::uint8_t Data4[8] = {};

    friend constexpr bool operator==(const GUID&, const GUID&) = default;
};
using IID = GUID;
using CLSID = GUID;

namespace com_detail {
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
// Reads digits from the most significant down: "1F" gives 1 * 16 + 15 = 31. The caller makes sure
// that at + digits stays within text, and that digits is at most 8, as more would overflow out.
// After a failure out holds a partial value.
constexpr bool HexField(std::string_view text, std::size_t at, std::size_t digits,
                        std::uint32_t& out) {
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexDigit(text[at + i]);
        if (digit < 0)
            return false;
        out = out * 16 + static_cast<std::uint32_t>(digit);
    }
    return true;
}
} // namespace com_detail

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", braces optional, hex digits of either case.
constexpr std::optional<GUID> com_ParseGuid(std::string_view text) {
    // Stripping both braces leaves 36 characters, so the offsets below suit either form. A single
    // brace makes 37 and is refused by the next check.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, 36);
    // The size is tested first, which keeps these and all later indexes in range.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' ||
        text[23] != '-')
        return std::nullopt;
    GUID guid;
    std::uint32_t field = 0;
    if (!com_detail::HexField(text, 0, 8, field))
        return std::nullopt;
    guid.Data1 = field;
    // Four digits give at most 0xFFFF, so narrowing to 16 bits loses nothing.
    if (!com_detail::HexField(text, 9, 4, field))
        return std::nullopt;
    guid.Data2 = static_cast<std::uint16_t>(field);
    if (!com_detail::HexField(text, 14, 4, field))
        return std::nullopt;
    guid.Data3 = static_cast<std::uint16_t>(field);
    // Where each byte's two digits start; the step from 21 to 24 passes the hyphen at 23.
    constexpr std::size_t kByteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!com_detail::HexField(text, kByteAt[i], 2, field))
            return std::nullopt;
        guid.Data4[i] = static_cast<std::uint8_t>(field);
    }
    return guid;
}

// For identifiers written in the source: a malformed text fails to compile.
consteval GUID com_Guid(std::string_view text) {
    // value() on an empty optional throws, which constant evaluation doesn't permit, so the
    // compiler stops here.
    return com_ParseGuid(text).value();
}

// "{8CABDBC9-3A05-4527-A23E-35BBEBEF0BFE}": braces, upper-case hex digits.
std::string com_GuidToString(const GUID& guid);
