/*
 * Serves reads of one record table from a single window in memory, which is refilled from the file
 * store whenever a position falls outside it. Seek turns a logical position into one relative to
 * the table, and ReadBytes copies from there and moves the window as it goes. FindRecord builds on
 * both, reading just the 16 key bytes of each record it compares. Seek must succeed before a read
 * can.
 */
#include "core/mrf/bufferstore.h"

#include "core/mrf/filestore.h"
#include "core/mrf/guidtext.h"

#include <algorithm>
#include <cstring>

mrf_BufferStore::mrf_BufferStore(mrf_ResourceFileStore& fileStore, std::int64_t start,
                                 std::int64_t windowSize, std::int64_t totalSize)
    : m_fileStore(fileStore), m_start(start), m_windowSize(0), m_totalSize(0) {
    // A refused table leaves the buffer empty and both sizes 0. Seek tests for the empty buffer,
    // which also keeps MoveWindow from dividing by a zero window size.
    if (windowSize <= 0 || totalSize <= 0 || !fileStore.Holds(start, totalSize))
        return;
    m_windowSize = std::min(windowSize, totalSize);
    m_totalSize = totalSize;
    m_buffer.resize(static_cast<std::size_t>(m_windowSize));
}

bool mrf_BufferStore::Seek(std::int64_t position) {
    // The position is dropped first, so a read after a failed seek fails too instead of continuing
    // from the old place.
    m_current = -1;
    const std::int64_t relative = position - m_start;
    if (m_buffer.empty() || relative < 0 || relative >= m_totalSize)
        return false;
    const bool held = m_windowEnd != 0 && relative >= m_windowFirst && relative < m_windowEnd;
    if (!held && !MoveWindow(relative))
        return false;
    m_current = relative;
    return true;
}

bool mrf_BufferStore::ReadBytes(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        if (m_current == -1)
            return false;
        // A read that ends exactly at the table's end succeeds and leaves the position there; the
        // next read that asks for bytes fails here.
        if (m_current >= m_totalSize) {
            m_current = -1;
            return false;
        }
        if ((m_current < m_windowFirst || m_current >= m_windowEnd) && !MoveWindow(m_current)) {
            m_current = -1;
            return false;
        }
        const auto count = std::min<std::int64_t>(static_cast<std::int64_t>(out.size() - done),
                                                  m_windowEnd - m_current);
        std::memcpy(out.data() + done, m_buffer.data() + (m_current - m_windowFirst),
                    static_cast<std::size_t>(count));
        m_current += count;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool mrf_BufferStore::MoveWindow(std::int64_t relative) {
    // Rounds down to a multiple of the window size: with windows of 100 bytes in a table of 260,
    // position 250 gives the range 200 to 260.
    const std::int64_t first = relative / m_windowSize * m_windowSize;
    const std::int64_t end = std::min(first + m_windowSize, m_totalSize);
    if (!m_fileStore.Seek(m_start + first) ||
        !m_fileStore.ReadBytes(std::span(m_buffer.data(), static_cast<std::size_t>(end - first)))) {
        // The failed read may have overwritten part of the buffer, so the old range can no longer
        // be claimed as held.
        m_windowFirst = 0;
        m_windowEnd = 0;
        return false;
    }
    m_windowFirst = first;
    m_windowEnd = end;
    return true;
}

std::int64_t mrf_SearchableBufferStore::FindRecord(std::string_view guidText,
                                                   std::int64_t recordSize, std::int64_t count,
                                                   bool sorted) {
    mrf_GuidBytes key{};
    if (!mrf_TextToGuidBytes(guidText, key) || recordSize < 16 || count <= 0)
        return -1;
    mrf_GuidBytes record{};
    auto readRecord = [&](std::int64_t index) {
        return Seek(GetStart() + index * recordSize) && ReadBytes(record);
    };
    if (!sorted) {
        for (std::int64_t index = 0; index < count; ++index) {
            if (!readRecord(index))
                return -1;
            if (record == key)
                return GetStart() + index * recordSize;
        }
        return -1;
    }
    std::int64_t lower = 0;
    std::int64_t upper = count;
    // The key can lie only in [lower, upper). With 5 records the first probe is index 2; a smaller
    // key leaves 0 to 1, a larger one 3 to 4.
    while (lower < upper) {
        const std::int64_t middle = (lower + upper) / 2;
        if (!readRecord(middle))
            return -1;
        const int order = std::memcmp(key.data(), record.data(), key.size());
        if (order == 0)
            return GetStart() + middle * recordSize;
        if (order < 0)
            upper = middle;
        else
            lower = middle + 1;
    }
    return -1;
}
