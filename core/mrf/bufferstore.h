// Record windows: part of a record table of a typed resource file held in memory, and the
// search for a record by its GUID.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/mrf/store.h"

class mrf_ResourceFileStore;

// A window of windowSize bytes over the table of totalSize bytes at logical position start,
// moved in steps aligned to the window size from the table's start. Made by a record set and
// owned by it; the file store outlives it.
class mrf_BufferStore : public mrf_PersistentStore {
public:
    // A table that is empty or does not lie inside the file's logical size gets no window, so
    // every seek fails.
    mrf_BufferStore(mrf_ResourceFileStore& fileStore, std::int64_t start, std::int64_t windowSize,
                    std::int64_t totalSize);

    // Absolute logical position; fails outside the table, or when the window cannot be filled.
    bool Seek(std::int64_t position) override;
    // Reads continue into the next window; they fail at the end of the table.
    bool ReadBytes(std::span<std::uint8_t> out) override;

protected:
    std::int64_t GetStart() const { return m_start; }

private:
    bool MoveWindow(std::int64_t relative);

    mrf_ResourceFileStore& m_fileStore;
    std::int64_t m_start;
    std::int64_t m_windowSize;
    std::int64_t m_totalSize;
    std::int64_t m_windowFirst = 0; // relative range held; both 0 while nothing is held
    std::int64_t m_windowEnd = 0;
    std::int64_t m_current = -1; // relative position of the next byte; -1 when none is set
    std::vector<std::uint8_t> m_buffer;
};

class mrf_SearchableBufferStore : public mrf_BufferStore {
public:
    using mrf_BufferStore::mrf_BufferStore;

    // The logical position of the record whose first 16 bytes are the GUID of guidText, or -1.
    // Sorted tables are searched by halving, others one record after the other; the search ends
    // at the first record that cannot be read.
    std::int64_t FindRecord(std::string_view guidText, std::int64_t recordSize, std::int64_t count,
                            bool sorted);
};
