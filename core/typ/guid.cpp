/*
 * Turns 16-byte identifiers into text and back, and fills new ones from the system generator.
 * Parse hands its text to typ_ParseGUIDFields, which first tries ReadCanonical at fixed places and
 * falls back to reading field by field, so short or broken text still yields its leading fields.
 * Both text getters size their string before WriteText fills it through a bare pointer. The
 * helpers share nothing but constant digit tables.
 */
#include "core/typ/guid.h"

#include "platform/os/uuid.h"

#include <array>
#include <cstring>

namespace {

// Indexed by the unsigned character, so bytes above 127 stay inside the 256 entries. Both letter
// cases map to the same value: 'f' and 'F' give 15.
constexpr auto kHexValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<std::int8_t>(i);
    for (int i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<std::int8_t>(10 + i);
        values['A' + i] = static_cast<std::int8_t>(10 + i);
    }
    return values;
}();

// A digit's value, or -1.
int HexValue(char c) {
    return kHexValues[static_cast<unsigned char>(c)];
}

// Reads up to maxDigits hexadecimal digits at pos, as a scanf conversion does; false when there
// is not even one.
bool ReadHex(std::string_view text, std::size_t& pos, int maxDigits, std::uint32_t& value) {
    value = 0;
    int digits = 0;
    while (digits < maxDigits && pos < text.size() && HexValue(text[pos]) >= 0) {
        value = (value << 4) | static_cast<std::uint32_t>(HexValue(text[pos]));
        ++pos;
        ++digits;
    }
    return digits > 0;
}

constexpr const char* kUpperDigits = "0123456789ABCDEF";
constexpr const char* kLowerDigits = "0123456789abcdef";
constexpr std::size_t kPlainLength = 36;

// The digits of value, most significant first, zero-padded to count.
char* WriteHex(char* out, std::uint32_t value, int count, const char* digits) {
    // For value 0x11D2 and count 4 the shifts are 12, 8, 4 and 0, giving 1, 1, D, 2. Digits above
    // count are dropped.
    for (int i = count - 1; i >= 0; --i)
        *out++ = digits[(value >> (4 * i)) & 0xF];
    return out;
}

bool ReadLiteral(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

// The usual layout, 8-4-4-4-12 digits, optionally after a brace, read at fixed places; false for
// any other text, which the field-by-field reading then handles. What follows the last digit is
// ignored there too.
bool ReadCanonical(std::string_view text, GUID& out) {
    const std::size_t start = !text.empty() && text[0] == '{' ? 1 : 0;
    // The last digit is read at p[35], so this check must come before any fixed-place access.
    if (text.size() < start + kPlainLength)
        return false;
    const char* p = text.data() + start;
    if (p[8] != '-' || p[13] != '-' || p[18] != '-' || p[23] != '-')
        return false;
    // Where each byte's first digit stands; the jumps from 6 to 9, 11 to 14, 16 to 19 and 21 to 24
    // step over the hyphens.
    static constexpr std::uint8_t kAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    std::uint8_t bytes[16];
    for (int i = 0; i < 16; ++i) {
        const int high = HexValue(p[kAt[i]]);
        const int low = HexValue(p[kAt[i] + 1]);
        // A -1 has its sign bit set, so the OR is negative when either digit is bad. Nothing has
        // been written to out yet, so the fallback still starts from zeros.
        if ((high | low) < 0)
            return false;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    out.Data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                std::uint32_t{bytes[2]} << 8 | bytes[3];
    out.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    out.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(out.Data4, bytes + 8, 8);
    return true;
}

} // namespace

typ_GUID& typ_GUID::operator=(const GUID& guid) {
    m_guid = guid;
    return *this;
}

typ_GUID& typ_GUID::operator=(std::string_view text) {
    Parse(text);
    return *this;
}

void typ_GUID::GetString(typ_String& out) const {
    out.assign(kPlainLength, '\0');
    WriteText(out.data(), false);
}

typ_String typ_GUID::GetString() const {
    typ_String text;
    GetString(text);
    return text;
}

typ_String typ_GUID::GetBracedString() const {
    // The fill supplies the opening brace; WriteText then covers places 1 to 36, leaving place 37
    // for the closing one.
    typ_String text(kPlainLength + 2, '{');
    WriteText(text.data() + 1, true);
    text.back() = '}';
    return text;
}

// Writes exactly 36 characters and no terminator; the caller provides the room.
void typ_GUID::WriteText(char* out, bool upperThird) const {
    // Written digit by digit rather than through a formatting call: object names are made for
    // every object a store reads or writes.
    out = WriteHex(out, m_guid.Data1, 8, kUpperDigits);
    *out++ = '-';
    out = WriteHex(out, m_guid.Data2, 4, kUpperDigits);
    *out++ = '-';
    out = WriteHex(out, m_guid.Data3, 4, upperThird ? kUpperDigits : kLowerDigits);
    *out++ = '-';
    for (int i = 0; i < 8; ++i) {
        if (i == 2)
            *out++ = '-';
        out = WriteHex(out, m_guid.Data4[i], 2, kUpperDigits);
    }
}

int typ_GUID::Generate() {
    os_UuidBytes bytes{};
    const int status = os_GenerateUuid(bytes);
    // The fields are replaced whatever the status, and the first byte becomes the most significant
    // one of Data1.
    m_guid.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                   (std::uint32_t{bytes[2]} << 8) | bytes[3];
    m_guid.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    m_guid.Data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(m_guid.Data4, bytes.data() + 8, 8);
    return status;
}

void typ_GUID::Parse(std::string_view text) {
    typ_ParseGUIDFields(text, m_guid);
}

int typ_ParseGUIDFields(std::string_view text, GUID& out) {
    // Cleared first, so the fields not reached stay zero at every early return.
    out = GUID{};
    if (ReadCanonical(text, out))
        return kGUIDFieldCount;
    std::size_t pos = 0;
    if (!text.empty() && text[0] == '{')
        pos = 1;
    std::uint32_t v = 0;
    if (!ReadHex(text, pos, 8, v))
        return 0;
    out.Data1 = v;
    // Fields may be shorter than usual. "8CDB4951-4772" sets Data1 and Data2, finds no second
    // hyphen and answers 2.
    if (!ReadLiteral(text, pos, '-') || !ReadHex(text, pos, 4, v))
        return 1;
    out.Data2 = static_cast<std::uint16_t>(v);
    if (!ReadLiteral(text, pos, '-') || !ReadHex(text, pos, 4, v))
        return 2;
    out.Data3 = static_cast<std::uint16_t>(v);
    if (!ReadLiteral(text, pos, '-'))
        return 3;
    for (int i = 0; i < 8; ++i) {
        // With i bytes of Data4 read, 3 + i counts them together with Data1 to Data3.
        if (i == 2 && !ReadLiteral(text, pos, '-'))
            return 3 + i;
        if (!ReadHex(text, pos, 2, v))
            return 3 + i;
        out.Data4[i] = static_cast<std::uint8_t>(v);
    }
    return kGUIDFieldCount;
}

bool typ_GUID::IsNull() const {
    return *this == typ_GUID();
}

bool typ_EqualsGUIDText(std::string_view text, const typ_GUID& guid) {
    return text == guid.GetString();
}

std::size_t typ_GUIDHash::operator()(const typ_GUID& guid) const {
    const GUID& g = guid.GetGUID();
    std::uint64_t lo = 0;
    std::memcpy(&lo, g.Data4, 8);
    const std::uint64_t hi =
        (std::uint64_t{g.Data1} << 32) | (std::uint64_t{g.Data2} << 16) | g.Data3;
    // The product is taken before the XOR. Both halves come from the same 16 bytes that operator==
    // compares, so equal identifiers hash alike.
    return static_cast<std::size_t>(hi * 0x9E3779B97F4A7C15ULL ^ lo);
}
