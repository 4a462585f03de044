/*
 * Reads a run of fixed-size records into one byte buffer and decodes a single record on request.
 * ReadHeader has to come before Load, which takes the record size and the default count from it;
 * Get then works on the buffer alone, without the stream.
 */
#include "repository/mgr/referencedata.h"

#include "repository/mgr/zstream.h"

#include <algorithm>

namespace {

constexpr std::int16_t kMinRecordSize = 20;
constexpr std::int64_t kPiece = 64 * 1024;

} // namespace

bool mgr_ReferenceData::ReadHeader(mgr_ZStream& stream) {
    if (!stream.IsOpen())
        return false;
    stream.GetHeader(m_headerCount, m_recordSize, m_form);
    return true;
}

bool mgr_ReferenceData::Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position) {
    m_bytes.clear();
    m_loaded = 0;
    if (!stream.IsOpen() || m_recordSize < kMinRecordSize)
        return false;
    const std::int64_t wanted = count > 0 ? count : std::max(m_headerCount, 0);
    if (!stream.Seek(position == 0 ? 8 : position))
        return false;
    const std::int64_t size = wanted * m_recordSize;
    // The count comes from the file: room grows only with the bytes that arrive.
    std::int64_t got = 0;
    while (got < size) {
        const std::int64_t piece = std::min<std::int64_t>(size - got, kPiece);
        m_bytes.resize(static_cast<std::size_t>(got + piece));
        const std::int32_t n =
            stream.ReadBytes(m_bytes.data() + got, static_cast<std::int32_t>(piece));
        got += n;
        if (n < piece)
            break;
    }
    m_bytes.resize(static_cast<std::size_t>(got));
    // With 24-byte records, 50 bytes that arrive count as 2 records; the 2 bytes over stay in the
    // buffer, out of Get's reach.
    m_loaded = static_cast<std::int32_t>(got / m_recordSize);
    return got == size;
}

const mgr_ReferenceDataEntry& mgr_ReferenceData::Get(std::int32_t index) {
    // The result refers to the one m_entry, which the next Get overwrites, so a caller that needs
    // two records copies the first.
    m_entry = {};
    if (index < 0 || index >= m_loaded)
        return m_entry;
    // Record 2 of 24-byte records starts at byte 48: the identifier is in 48 to 63, the big-endian
    // value in 64 to 67.
    const auto at = static_cast<std::size_t>(index) * static_cast<std::size_t>(m_recordSize);
    std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(at), 16, m_entry.id.Bytes().begin());
    std::uint32_t value = 0;
    for (std::size_t i = 16; i < 20; ++i)
        value = value << 8 | m_bytes[at + i];
    m_entry.value = static_cast<std::int32_t>(value);
    return m_entry;
}

void mgr_ReferenceData::Clear() {
    m_bytes.clear();
    m_loaded = 0;
}

bool mgr_LoadOwnerReferences(mgr_ReferenceData& list, mgr_ZStream& stream, std::int32_t count,
                             std::int32_t position) {
    // Answers true without touching the stream, and the previous owner's records are gone.
    if (count <= 0) {
        list.Clear();
        return true;
    }
    return list.Load(stream, count, position);
}
