// Bounded reading of integers out of a file's bytes. Internal to the imaging layer.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

// Reads outside the bytes answer 0 (or false), so a damaged offset never reads past the end.
class imk_ByteReader {
public:
    explicit imk_ByteReader(std::span<const std::uint8_t> bytes, bool bigEndian = false)
        : m_bytes(bytes), m_big(bigEndian) {}

    bool Has(std::size_t offset, std::size_t length) const {
        return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    std::uint8_t U8(std::size_t offset) const { return Has(offset, 1) ? m_bytes[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const {
        if (!Has(offset, 2))
            return 0;
        const std::uint16_t a = m_bytes[offset], b = m_bytes[offset + 1];
        return static_cast<std::uint16_t>(m_big ? (a << 8) | b : (b << 8) | a);
    }
    std::uint32_t U32(std::size_t offset) const {
        if (!Has(offset, 4))
            return 0;
        const std::uint32_t high = U16(m_big ? offset : offset + 2),
                            low = U16(m_big ? offset + 2 : offset);
        return (high << 16) | low;
    }
    bool Is(std::size_t offset, std::string_view text) const {
        return Has(offset, text.size()) &&
               std::memcmp(m_bytes.data() + offset, text.data(), text.size()) == 0;
    }
    std::size_t Size() const { return m_bytes.size(); }
    std::span<const std::uint8_t> Bytes() const { return m_bytes; }

private:
    std::span<const std::uint8_t> m_bytes;
    bool m_big;
};
