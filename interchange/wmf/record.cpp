// Bounded reads of a record's fields.
#include "interchange/wmf/record.h"

std::uint32_t wmf_Record::U32(std::size_t offset) const {
    // The offset is compared with the size before the subtraction because the subtraction is
    // unsigned: an offset past the end would wrap to a huge remainder and pass. With 10 bytes,
    // offset 6 reads and offset 7 answers 0.
    if (offset > m_bytes.size() || m_bytes.size() - offset < 4)
        return 0;
    return static_cast<std::uint32_t>(m_bytes[offset]) |
           static_cast<std::uint32_t>(m_bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(m_bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(m_bytes[offset + 3]) << 24;
}

std::uint16_t wmf_Record::U16(std::size_t offset) const {
    if (offset > m_bytes.size() || m_bytes.size() - offset < 2)
        return 0;
    return static_cast<std::uint16_t>(m_bytes[offset] | m_bytes[offset + 1] << 8);
}

std::uint8_t wmf_Record::U8(std::size_t offset) const {
    return offset < m_bytes.size() ? m_bytes[offset] : 0;
}
