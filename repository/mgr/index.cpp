/*
 * Looks up records in sorted index streams at two levels. A super index names the block that may
 * hold a GUID, name or ordinal, and its position and count are what LoadWindow takes to bring that
 * block into memory for a binary search. Record size and layout follow from the header, so
 * ReadHeader or SetHeader has to come before any window or record is read. The searches rely on
 * the stored order and do not check it.
 */
#include "repository/mgr/index.h"

#include "repository/mgr/zstream.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

constexpr std::int32_t kFirstRecord = 8;
constexpr std::int16_t kLongRecord = 34;
constexpr std::int16_t kShortRecord = 20;
constexpr std::int64_t kLongRecordUnformed = 32; // a 34-byte record read without form 2

// Folds ASCII letters only, independent of the locale. Going through unsigned char makes bytes
// above 127 sort after ASCII instead of before it.
unsigned char Folded(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

std::int32_t Clamp32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

} // namespace

// This is the order name indexes must be sorted in, as both name searches use it. Folding to lower
// case matters for the characters between 'Z' and 'a': '_' (95) sorts before 'a' (97). A prefix
// comes first, so "Art" equals "art" but precedes "Arts".
int mgr_CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = Folded(a[i]);
        const unsigned char y = Folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

template <typename Record>
bool mgr_IndexTable<Record>::ReadHeader(mgr_ZStream& stream) {
    if (!stream.IsOpen())
        return false;
    stream.GetHeader(m_count, m_second, m_form);
    return true;
}

template <typename Record>
void mgr_IndexTable<Record>::SetHeader(std::int32_t count, std::int16_t second, std::int16_t form) {
    m_count = count;
    m_second = second;
    m_form = form;
}

template <typename Record>
bool mgr_IndexTable<Record>::LoadWindow(mgr_ZStream& stream, std::int32_t count,
                                        std::int32_t position) {
    m_records.clear();
    if (!stream.IsOpen())
        return false;
    // A count of 0 asks for as many records as the header states.
    if (count == 0)
        count = m_count;
    if (!SeekWindow(stream, position))
        return count <= 0;
    // No room is reserved from the count: a damaged count ends where the data does.
    for (std::int32_t i = 0; i < count; ++i) {
        Record record;
        // Records read before the failure stay in the table, so a false result can still leave a
        // partial window.
        if (!ReadRecord(stream, record))
            return false;
        m_records.push_back(std::move(record));
    }
    return true;
}

template <typename Record>
bool mgr_IndexTable<Record>::ReadAt(mgr_ZStream& stream, std::int32_t position,
                                    Record& record) const {
    if (!stream.IsOpen())
        return false;
    // The position is used as a plain stream offset here, without the conversion SeekWindow makes
    // for 34-byte records.
    return stream.Seek(position) && ReadRecord(stream, record);
}

template <typename Record>
const Record& mgr_IndexTable<Record>::ReadCurrentAt(mgr_ZStream& stream, std::int32_t position) {
    ReadAt(stream, position, m_current);
    return m_current;
}

template <typename Record>
bool mgr_IndexTable<Record>::ReadIntoSlot(mgr_ZStream& stream, std::int32_t index,
                                          std::int32_t position) {
    if (index < 0 || index >= Count())
        return false;
    return ReadAt(stream, position, Get(index));
}

// The template bodies are visible only in this source, so other sources can link only to the
// record types instantiated here.
template class mgr_IndexTable<mgr_IndexEntry>;
template class mgr_IndexTable<mgr_StringIndexEntry>;

bool mgr_Index::SeekWindow(mgr_ZStream& stream, std::int32_t position) const {
    std::int64_t at = position == 0 ? kFirstRecord : position;
    // Window positions are counted as if records had 20 bytes, and are rescaled when the header
    // says 34. Position 48 is record (48 - 8) / 20 = 2, which starts at 8 + 2 * 34 = 76.
    if (position != 0 && m_second == kLongRecord)
        at = kFirstRecord + (std::int64_t{position} - kFirstRecord) / kShortRecord * kLongRecord;
    return stream.Seek(at);
}

bool mgr_Index::ReadRecord(mgr_ZStream& stream, mgr_IndexEntry& record) const {
    const bool form2 = m_form == 2;
    if (m_second == kShortRecord)
        return record.ReadShort(stream, form2);
    if (m_second != kLongRecord)
        return record.Read(stream, form2);
    const std::int64_t before = stream.Tell();
    const bool read = record.ReadLong(stream, form2);
    // Without form 2 the reader answers false even for a whole record.
    return form2 ? read : stream.Tell() - before == kLongRecordUnformed;
}

bool mgr_Index::ReadNext(mgr_ZStream& stream, mgr_IndexEntry& record) const {
    if (!stream.IsOpen())
        return false;
    return ReadRecord(stream, record);
}

bool mgr_Index::Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count,
                     mgr_IndexEntry& record) const {
    // Needs the records in id order, so it can't be relied on after SortByNamePosition has
    // reordered them.
    const auto found = std::ranges::lower_bound(m_records, id, {}, &mgr_IndexEntry::id);
    if (found == m_records.end() || found->id != id)
        return false;
    record = *found;
    position = found->field1;
    count = found->field3;
    return true;
}

bool mgr_Index::Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count) {
    // A miss leaves the caller with the first record's offset and a count of 0, and m_current
    // keeps its former record.
    position = kFirstRecord;
    count = 0;
    return Find(id, position, count, m_current);
}

void mgr_Index::SortByNamePosition() {
    std::ranges::stable_sort(m_records, {}, &mgr_IndexEntry::field1);
}

bool mgr_StringIndex::SeekWindow(mgr_ZStream& stream, std::int32_t position) const {
    // Unlike in mgr_Index, position 0 means reading on from where the stream stands, not going to
    // offset 8.
    return position == 0 || stream.Seek(position);
}

bool mgr_StringIndex::ReadRecord(mgr_ZStream& stream, mgr_StringIndexEntry& record) const {
    return record.Read(stream, m_form == 3);
}

bool mgr_StringIndex::FindByName(std::string_view name, std::int32_t& position) {
    // With names that differ only in case, the first one stored is found.
    const auto found = std::ranges::lower_bound(
        m_records, name,
        [](std::string_view a, std::string_view b) { return mgr_CompareNames(a, b) < 0; },
        [](const mgr_StringIndexEntry& e) { return std::string_view(e.name); });
    if (found == m_records.end() || mgr_CompareNames(name, found->name) != 0)
        return false;
    m_current = *found;
    position = found->position;
    return true;
}

namespace {

// Reads entries until count or the first failure, numbering each block's first record.
template <class Entry>
void LoadEntries(mgr_ZStream& stream, std::int32_t count, std::vector<Entry>& entries) {
    entries.clear();
    std::int64_t start = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        Entry entry;
        if (!entry.Read(stream))
            return;
        // blockStart is the running total of the counts before it: blocks of 100, 50 and 70
        // records start at 0, 100 and 150. A negative count adds nothing, so the starts never
        // decrease and FindByOrdinal can search them.
        entry.blockStart = Clamp32(start);
        start += std::max(entry.blockCount, 0);
        entries.push_back(std::move(entry));
    }
}

} // namespace

bool mgr_SuperIndex::Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position) {
    m_entries.clear();
    if (!stream.IsOpen())
        return false;
    // Noted before the header is fetched, so that position 0 means the place where the caller left
    // the stream.
    const std::int64_t noted = stream.Tell();
    stream.GetHeader(m_count, m_second, m_form);
    if (count == 0)
        count = m_count;
    if (count > 0 && stream.Seek(position == 0 ? noted : position))
        LoadEntries(stream, count, m_entries);
    return true;
}

bool mgr_SuperIndex::Find(const mgr_RawGuid& id, std::int32_t& position, std::int32_t& count,
                          std::int32_t& start) const {
    // Picks the last block whose id is not greater than the one sought: with block ids 10, 20 and
    // 30, id 25 gives the block of 20. True means only that the record would be in that block; the
    // block itself must still be searched. An id below the first block's gives false.
    const auto after = std::ranges::upper_bound(m_entries, id, {}, &mgr_SuperIndexEntry::id);
    if (after == m_entries.begin())
        return false;
    const mgr_SuperIndexEntry& entry = *std::prev(after);
    position = entry.blockPosition;
    count = entry.blockCount;
    start = entry.blockStart;
    return true;
}

std::int32_t mgr_SuperIndex::RecordCount() const {
    if (m_entries.empty())
        return 0;
    const auto& last = m_entries.back();
    // The last block's start already sums all earlier blocks, so starts 0, 100, 150 and a last
    // count of 70 give 220.
    return Clamp32(std::int64_t{last.blockStart} + std::max(last.blockCount, 0));
}

bool mgr_SuperIndex::FindByOrdinal(std::int32_t& ordinal, std::int32_t& position,
                                   std::int32_t& count, std::int32_t& start) const {
    // With starts 0, 100 and 150, ordinal 120 falls in the second block and becomes 20, its index
    // within that block. An empty block shares its start with the next one, and upper_bound passes
    // over it to the later block. On failure ordinal is unchanged.
    const auto after =
        std::ranges::upper_bound(m_entries, ordinal, {}, &mgr_SuperIndexEntry::blockStart);
    if (after == m_entries.begin())
        return false;
    const mgr_SuperIndexEntry& entry = *std::prev(after);
    if (ordinal - entry.blockStart >= entry.blockCount)
        return false; // past the last block
    ordinal -= entry.blockStart;
    position = entry.blockPosition;
    count = entry.blockCount;
    start = entry.blockStart;
    return true;
}

bool mgr_StringSuperIndex::Load(mgr_ZStream& stream, std::int32_t count, std::int32_t position) {
    m_entries.clear();
    if (!stream.IsOpen())
        return false;
    const std::int64_t noted = stream.Tell();
    stream.GetHeader(m_count, m_second, m_form);
    if (count == 0)
        count = m_count;
    if (count > 0 && stream.Seek(position == 0 ? noted : position))
        LoadEntries(stream, count, m_entries);
    // True only when the count used is the header's own, so a caller asking for a different number
    // gets false even though the entries were loaded. Entries cut short by a failed read do not
    // change the result.
    return count > 0 ? count == m_count : m_count == 0;
}

bool mgr_StringSuperIndex::Find(std::string_view name, std::int32_t& position, std::int32_t& count,
                                std::int32_t& start) const {
    // Same block choice as in mgr_SuperIndex, but in mgr_CompareNames order; if several blocks
    // carry an equal name, the last of them is taken.
    const auto after = std::ranges::upper_bound(
        m_entries, name,
        [](std::string_view a, std::string_view b) { return mgr_CompareNames(a, b) < 0; },
        [](const mgr_StringSuperIndexEntry& e) { return std::string_view(e.name); });
    if (after == m_entries.begin())
        return false;
    const mgr_StringSuperIndexEntry& entry = *std::prev(after);
    position = entry.blockPosition;
    count = entry.blockCount;
    start = entry.blockStart;
    return true;
}
