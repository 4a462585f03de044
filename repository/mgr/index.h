// The sorted tables of a catalogue index: windows of the identifier and name indexes, searched
// by binary search, and the super indexes that say which block of an index can hold a key.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "repository/mgr/indexentry.h"

class mgr_ZStream;

// The order of catalogue names: ASCII letters folded to lower case, then unsigned bytes. It is
// the same on every machine, so a catalogue sorted once sorts the same everywhere. Answers <0,
// 0 or >0.
int mgr_CompareNames(std::string_view a, std::string_view b);

// A window of an index over one record type (or all of it): the stream's header, the records
// read and the current record. The tables derived from it say where a window starts and how a
// record is read.
template <typename Record>
class mgr_IndexTable {
public:
    virtual ~mgr_IndexTable() = default;

    // Copies the stream's logical header; false when the stream is not open.
    bool ReadHeader(mgr_ZStream& stream);
    // Reads count records (0: the header's count) from position. Keeps only the records that
    // were read and answers whether all were.
    bool LoadWindow(mgr_ZStream& stream, std::int32_t count, std::int32_t position);
    // The record reads answer whether the record was read (false too when the stream is not
    // open).
    bool ReadAt(mgr_ZStream& stream, std::int32_t position, Record& record) const;
    const Record& ReadCurrentAt(mgr_ZStream& stream, std::int32_t position);
    bool ReadIntoSlot(mgr_ZStream& stream, std::int32_t index, std::int32_t position);

    void Resize(std::int32_t n) { m_records.resize(static_cast<std::size_t>(n)); }
    std::int32_t Count() const { return static_cast<std::int32_t>(m_records.size()); }
    const Record& Get(std::int32_t i) const { return m_records[static_cast<std::size_t>(i)]; }
    Record& Get(std::int32_t i) { return m_records[static_cast<std::size_t>(i)]; }
    void Clear() { m_records.clear(); }
    const Record& Current() const { return m_current; }
    std::int32_t HeaderCount() const { return m_count; }
    // Copies another table's header (the full list shares the window's).
    void SetHeader(std::int32_t count, std::int16_t second, std::int16_t form);

protected:
    // Seeks to the first record of the window at position; false when the stream cannot.
    virtual bool SeekWindow(mgr_ZStream& stream, std::int32_t position) const = 0;
    virtual bool ReadRecord(mgr_ZStream& stream, Record& record) const = 0;

    Record m_current;
    std::int32_t m_count = 0;
    std::int16_t m_second = 0; // the header's second field: an identifier index's record size
    std::int16_t m_form = 0;
    std::vector<Record> m_records;
};

// A window of an identifier index (or all of it). A window starts at 8 for position 0; records
// of 34 bytes take positions of an index of 20-byte records.
class mgr_Index : public mgr_IndexTable<mgr_IndexEntry> {
public:
    bool LoadAll(mgr_ZStream& stream) { return LoadWindow(stream, m_count, 0); }
    bool ReadNext(mgr_ZStream& stream, mgr_IndexEntry& record) const;
    // Binary search; the found record goes to record (or the current record). position is its
    // field 1 and count its field 3.
    bool Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count,
              mgr_IndexEntry& record) const;
    bool Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count);
    void SortByNamePosition();

private:
    bool SeekWindow(mgr_ZStream& stream, std::int32_t position) const override;
    bool ReadRecord(mgr_ZStream& stream, mgr_IndexEntry& record) const override;
};

// A window of a name index (or all of it); a window at position 0 starts where the stream
// stands.
class mgr_StringIndex : public mgr_IndexTable<mgr_StringIndexEntry> {
public:
    // Binary search by the name order; the found record becomes the current one and position is
    // its record position.
    bool FindByName(std::string_view name, std::int32_t& position);

private:
    bool SeekWindow(mgr_ZStream& stream, std::int32_t position) const override;
    bool ReadRecord(mgr_ZStream& stream, mgr_StringIndexEntry& record) const override;
};

extern template class mgr_IndexTable<mgr_IndexEntry>;
extern template class mgr_IndexTable<mgr_StringIndexEntry>;

class mgr_SuperIndex {
public:
    // Reads count entries (0: the header's count) from position (0: where the stream stands).
    bool Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position);
    // The block whose first identifier is the last one not above id.
    bool Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count,
              std::int32_t& start) const;
    // The block holding ordinal; ordinal becomes relative to the block.
    bool FindByOrdinal(std::int32_t& ordinal, std::int32_t& position, std::int32_t& count,
                       std::int32_t& start) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_entries.size()); }
    // The records of the index that its blocks cover.
    std::int32_t RecordCount() const;
    void Clear() { m_entries.clear(); }

private:
    std::int32_t m_count = 0;
    std::int16_t m_second = 0;
    std::int16_t m_form = 0;
    std::vector<mgr_SuperIndexEntry> m_entries;
};

class mgr_StringSuperIndex {
public:
    // Answers whether as many entries as the header counts were read.
    bool Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position);
    bool Find(std::string_view name, std::int32_t& position, std::int32_t& count,
              std::int32_t& start) const;
    std::int32_t Count() const { return static_cast<std::int32_t>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    std::int32_t m_count = 0;
    std::int16_t m_second = 0;
    std::int16_t m_form = 0;
    std::vector<mgr_StringSuperIndexEntry> m_entries;
};
