/*
 * Converts text by way of single code points: a decoder takes one from the input and advances the
 * position, and an encoder appends it to the output. Windows-1252 needs no decoder state, as each
 * byte is one character looked up in kHighControls or taken unchanged. The decoders turn bad input
 * into U+FFFD and go on, so the conversions have no failure result; os_IsUtf8 is the way to learn
 * beforehand whether UTF-8 text is well formed.
 */
#include "platform/os/codepage.h"

#include <array>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80-0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Decodes one code point at pos and advances past it; malformed input yields U+FFFD and skips
// one byte, so decoding always progresses.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms, and leads above
    // 0xF4 because they would exceed U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;
    }
    // pos already stands after the lead byte, so this compares the bytes left with the
    // continuation bytes needed.
    if (text.size() - pos < static_cast<std::size_t>(extra))
        return kReplacement;
    for (int i = 0; i < extra; ++i) {
        // Reads ahead without moving pos, so after a failure the following bytes are decoded on
        // their own: E2 28 gives U+FFFD and then "(".
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return kReplacement;
        cp = (cp << 6) | (next & 0x3F);
    }
    // E0 80 80 decodes to 0, below the minimum 0x800, and is refused as overlong; ED A0 80 decodes
    // to the surrogate 0xD800.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kReplacement;
    pos += extra;
    return cp;
}

// Decodes one code point at pos; an unpaired surrogate yields U+FFFD.
char32_t DecodeUtf16(std::u16string_view text, std::size_t& pos) {
    const char16_t unit = text[pos++];
    if (unit < 0xD800 || unit > 0xDFFF)
        return unit;
    // Only the first unit is consumed here, so a valid character after a lone high surrogate is
    // kept.
    if (unit >= 0xDC00 || pos == text.size() || text[pos] < 0xDC00 || text[pos] > 0xDFFF)
        return kReplacement;
    const char16_t low = text[pos++];
    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00);
}

// Expects a code point that is no surrogate, which both decoders and the Windows-1252 table
// ensure. U+20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    // The remaining 20 bits split into two halves of ten: 0x1F600 leaves 0xF600, giving D83D and
    // DE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

} // namespace

char16_t os_Cp1252ToChar16(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

char os_CodePointToCp1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<char>(codePoint);
    // The index is the byte's offset from 0x80, so U+20AC at index 0 gives 0x80. U+0080 is not in
    // the table and ends as "?".
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::u16string os_Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char c : text)
        out += os_Cp1252ToChar16(static_cast<unsigned char>(c));
    return out;
}

std::string os_Utf16ToCp1252(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out += os_CodePointToCp1252(DecodeUtf16(text, pos));
    return out;
}

std::string os_Cp1252ToUtf8(std::string_view text) {
    std::string out;
    // A lower bound only: "é" is one byte in Windows-1252 and two in UTF-8, so the string may
    // still grow.
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(out, os_Cp1252ToChar16(static_cast<unsigned char>(c)));
    return out;
}

std::string os_Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        out += os_CodePointToCp1252(DecodeUtf8(text, pos));
    return out;
}

std::u16string os_Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf16(out, DecodeUtf8(text, pos));
    return out;
}

std::string os_Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        AppendUtf8(out, DecodeUtf16(text, pos));
    return out;
}

bool os_IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        // Kept because the decoded value alone cannot tell a genuine U+FFFD in the text from an
        // error; the distance pos moved can.
        const std::size_t start = pos;
        // A malformed unit decodes to U+FFFD over one byte; the real U+FFFD takes three.
        if (DecodeUtf8(text, pos) == kReplacement && pos - start == 1)
            return false;
    }
    return true;
}
