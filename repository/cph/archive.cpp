/*
 * Reads and writes little-endian values through one object that has a fixed direction. Reads go
 * through Take, which checks the bytes left and moves the offset; writes append to the output.
 * Texts carry a length that widens by escape values, and both directions must agree on these.
 */
#include "repository/cph/archive.h"

namespace {

constexpr std::uint8_t kLongerLength = 0xFF;
constexpr std::uint16_t kLongestLength = 0xFFFF;

} // namespace

cph_Archive cph_Archive::ForLoading(std::span<const std::uint8_t> bytes) {
    return cph_Archive(true, bytes);
}

cph_Archive cph_Archive::ForStoring() {
    return cph_Archive(false, {});
}

// The offset moves after the check, so a failed read leaves it in place. Comparing with the bytes
// left also avoids an overflow in offset plus n.
const std::uint8_t* cph_Archive::Take(std::size_t n, const char* what) {
    if (n > Remaining())
        throw cph_ArchiveError(what, m_offset);
    const std::uint8_t* at = m_input.data() + m_offset;
    m_offset += n;
    return at;
}

std::uint16_t cph_Archive::ReadUInt16() {
    const std::uint8_t* b = Take(2, "the file ends inside a 16-bit value");
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::int32_t cph_Archive::ReadInt32() {
    const std::uint8_t* b = Take(4, "the file ends inside a 32-bit value");
    return static_cast<std::int32_t>(std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 |
                                     std::uint32_t{b[2]} << 16 | std::uint32_t{b[3]} << 24);
}

// A text of 300 bytes begins FF 2C 01: the first byte is the escape, and the next two hold 0x012C.
typ_String cph_Archive::ReadString() {
    const std::size_t start = m_offset;
    std::uint32_t length = *Take(1, "the file ends before a text");
    if (length == kLongerLength) {
        length = ReadUInt16();
        if (length == kLongestLength)
            length = static_cast<std::uint32_t>(ReadInt32());
    }
    // A negative 32-bit length has become a huge unsigned one and fails here too. The offset
    // returns to the start of the length, not of the characters.
    if (length > Remaining()) {
        m_offset = start;
        throw cph_ArchiveError("a text is longer than the rest of the file", start);
    }
    const std::uint8_t* text = Take(length, "the file ends inside a text");
    return typ_String(reinterpret_cast<const char*>(text), length);
}

std::int32_t cph_Archive::ReadCount(std::size_t minimumSize) {
    const std::size_t start = m_offset;
    const std::int32_t count = ReadInt32();
    // Dividing avoids an overflow that multiplying could cause; minimumSize must be above 0. With
    // 20 bytes left and items of 6, the largest count accepted is 3.
    if (count < 0 || static_cast<std::size_t>(count) > Remaining() / minimumSize)
        throw cph_ArchiveError("a count is more than the rest of the file holds", start);
    return count;
}

void cph_Archive::WriteUInt16(std::uint16_t value) {
    m_output.push_back(static_cast<std::uint8_t>(value));
    m_output.push_back(static_cast<std::uint8_t>(value >> 8));
}

void cph_Archive::WriteInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        m_output.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void cph_Archive::WriteString(const typ_String& text) {
    const std::size_t length = text.size();
    if (length < kLongerLength) {
        m_output.push_back(static_cast<std::uint8_t>(length));
    } else if (length < kLongestLength - 1) {
        // Lengths 255 to 65533 take this form; 65534 already takes the longer one.
        m_output.push_back(kLongerLength);
        WriteUInt16(static_cast<std::uint16_t>(length));
    } else {
        m_output.push_back(kLongerLength);
        WriteUInt16(kLongestLength);
        WriteInt32(static_cast<std::int32_t>(length));
    }
    m_output.insert(m_output.end(), text.begin(), text.end());
}

typ_String cph_Archive::ReadRaw(std::size_t n) {
    const std::uint8_t* bytes = Take(n, "the file ends inside a class name");
    return typ_String(reinterpret_cast<const char*>(bytes), n);
}

void cph_Archive::WriteRaw(std::string_view bytes) {
    m_output.insert(m_output.end(), bytes.begin(), bytes.end());
}
