// Reference lists (identifier and a value per record) and the loader of one list.
#pragma once

#include <cstdint>
#include <vector>

#include "repository/mgr/rawguid.h"

class mgr_ZStream;

struct mgr_ReferenceDataEntry {
    mgr_RawGuid id;
    std::int32_t value = 0; // carried; nothing interprets it
};

// One loaded list of records of the file's record size (at least 20 bytes: identifier, value,
// then bytes nothing reads). Owned by the reader that loads it.
class mgr_ReferenceData {
public:
    // Copies the stream's logical header; false when the stream is not open.
    bool ReadHeader(mgr_ZStream& stream);
    // Loads count records (the header's count when count <= 0) from position (8 when 0).
    // Keeps only the whole records that arrived and answers whether all did; refuses record
    // sizes below 20.
    bool Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position);
    // A cleared entry for an index outside the loaded records.
    const mgr_ReferenceDataEntry& Get(std::int32_t index);
    std::int32_t Count() const { return m_loaded; }
    // Holds no records (an owner without references).
    void Clear();

private:
    std::int32_t m_headerCount = 0;
    std::int16_t m_recordSize = 0;
    std::int16_t m_form = 0;
    std::vector<std::uint8_t> m_bytes;
    std::int32_t m_loaded = 0;
    mgr_ReferenceDataEntry m_entry; // the record asked for last
};

// The list of one owner: count records from position. An owner with no references gets an
// empty list (Load would take a count of 0 for the whole file).
bool mgr_LoadOwnerReferences(mgr_ReferenceData& list, mgr_ZStream& stream, std::int32_t count,
                             std::int32_t position);
