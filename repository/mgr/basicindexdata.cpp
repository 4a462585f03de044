/*
 * A lookup takes two steps: the super index names the block that may hold the key, and that block
 * is loaded into a window and searched. The record found there holds the position of its partner
 * in the other index file, which links identifiers and names. Open must succeed before lookups or
 * lists, which share its two streams. The full lists are kept apart from the windows, so filling
 * them does not disturb the remembered blocks.
 */
#include "repository/mgr/basicindexdata.h"

#include "repository/mgr/fileset.h"
#include "repository/mgr/referencedata.h"

namespace {

template <class Super>
void LoadSuper(Super& super, const typ_String& path, std::int32_t entry) {
    // A super index that cannot be opened is simply left empty; Open finds that out from its
    // count.
    mgr_ZStream stream;
    if (stream.Open(path, entry))
        super.Load(stream, 0, 0);
}

template <class Table>
void CopyHeader(mgr_ZStream& stream, Table& window, Table& list) {
    // The window and the list read the same stream later, so each takes the header for itself.
    window.ReadHeader(stream);
    list.ReadHeader(stream);
}

} // namespace

void mgr_BasicIndexData::Reset() {
    m_guidBlock = -1;
    m_nameBlock = -1;
    // Empty super indexes make the next Open load them again, which a change of files needs.
    m_guidSuper.Clear();
    m_nameSuper.Clear();
    m_guidWindow.Clear();
    m_nameWindow.Clear();
    m_guidList.Clear();
    m_nameList.Clear();
}

bool mgr_BasicIndexData::Open(std::int32_t kind, const mgr_FileSet& files) {
    if (m_guidSuper.Count() == 0)
        LoadSuper(m_guidSuper, files.GetGuidSuperPath(kind), files.GetGuidSuperEntry(kind));
    // A kind may have no name super index, and its absence does not make Open fail.
    if (m_nameSuper.Count() == 0 && !files.GetNameSuperName(kind).empty())
        LoadSuper(m_nameSuper, files.GetNameSuperPath(kind), files.GetNameSuperEntry(kind));
    if (m_guidSuper.Count() == 0)
        return false;
    if (!m_guidStream.IsOpen() &&
        m_guidStream.Open(files.GetGuidIndexPath(kind), files.GetGuidIndexEntry(kind)))
        CopyHeader(m_guidStream, m_guidWindow, m_guidList);
    if (!m_nameStream.IsOpen() &&
        m_nameStream.Open(files.GetNamePath(kind), files.GetNameEntry(kind)))
        CopyHeader(m_nameStream, m_nameWindow, m_nameList);
    if (m_guidStream.IsOpen() && m_nameStream.IsOpen())
        return true;
    // One stream without the other is of no use, so neither stays open.
    CloseStreams();
    return false;
}

void mgr_BasicIndexData::CloseStreams() {
    m_guidStream.Close();
    m_nameStream.Close();
}

bool mgr_BasicIndexData::FindInWindow(const mgr_RawGuid& id, mgr_IndexEntry& record) {
    std::int32_t position = 0;
    std::int32_t count = 0;
    std::int32_t start = 0;
    if (!m_guidSuper.Find(id, position, count, start))
        return false;
    // An empty window cannot hold the remembered block, so the number is dropped to force a load.
    if (m_guidWindow.Count() == 0)
        m_guidBlock = -1;
    // Neighbouring identifiers often share a block, and a repeated lookup then reads nothing from
    // the stream.
    if (m_guidBlock != start) {
        m_guidBlock = -1;
        // A window that failed keeps the records it read, still sorted, and is not remembered.
        if (m_guidWindow.LoadWindow(m_guidStream, count, position))
            m_guidBlock = start;
    }
    std::int32_t field1 = 0;
    std::int32_t field3 = 0;
    return m_guidWindow.Find(id, field1, field3, record);
}

bool mgr_BasicIndexData::LookupGuid(const mgr_RawGuid& id, typ_String& name) {
    mgr_IndexEntry record;
    if (!FindInWindow(id, record))
        return false;
    m_current = record;
    // field1 of an identifier record is the position of its name record in the name stream.
    m_nameWindow.ReadAt(m_nameStream, m_current.field1, m_currentName);
    name = m_currentName.name;
    return true;
}

bool mgr_BasicIndexData::LookupName(std::string_view name, mgr_RawGuid& id) {
    std::int32_t position = 0;
    std::int32_t count = 0;
    std::int32_t start = 0;
    if (!m_nameSuper.Find(name, position, count, start))
        return false;
    if (m_nameWindow.Count() == 0)
        m_nameBlock = -1;
    if (m_nameBlock != start) {
        m_nameBlock = -1;
        if (m_nameWindow.LoadWindow(m_nameStream, count, position))
            m_nameBlock = start;
    }
    std::int32_t recordPosition = 0;
    if (!m_nameWindow.FindByName(name, recordPosition))
        return false;
    // The name record is kept as the current one before its partner is read from the identifier
    // stream, so both current records describe the same object.
    m_currentName = m_nameWindow.Current();
    m_guidWindow.ReadAt(m_guidStream, recordPosition, m_current);
    id = m_current.id;
    return true;
}

bool mgr_BasicIndexData::FindRecord(const mgr_RawGuid& id, mgr_IndexEntry& record,
                                    mgr_StringIndexEntry& name) {
    // The record may be filled even when the name cannot be read and the answer is false.
    if (!FindInWindow(id, record))
        return false;
    return m_nameWindow.ReadAt(m_nameStream, record.field1, name);
}

// The two steps are virtual, so a derived class can load more for each item. Items are loaded for
// the records that were read even when the first step reports failure.
bool mgr_BasicIndexData::LoadList() {
    std::int32_t count = 0;
    const bool loaded = LoadListBegin(count);
    for (std::int32_t i = 0; i < count; ++i)
        LoadListItem(i);
    return loaded;
}

bool mgr_BasicIndexData::LoadListBegin(std::int32_t& count) {
    const bool loaded = m_guidList.LoadAll(m_guidStream);
    // The sort must come before the names are read: slot i of the name list is filled from record
    // i, and the pairs would no longer match if the records moved afterwards.
    m_guidList.SortByNamePosition();
    m_nameList.Resize(m_guidList.Count());
    count = m_guidList.Count();
    return loaded;
}

bool mgr_BasicIndexData::LoadListItem(std::int32_t index) {
    m_nameList.ReadIntoSlot(m_nameStream, index, m_guidList.Get(index).field1);
    return true;
}

std::int32_t mgr_BasicIndexData::Count() const {
    return m_guidList.Count() == m_nameList.Count() ? m_guidList.Count() : 0;
}

void mgr_BasicIndexData::GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name) const {
    // An index out of range leaves both outputs untouched.
    if (index < 0 || index >= Count())
        return;
    id = m_guidList.Get(index).id;
    name = m_nameList.Get(index).name;
}

bool mgr_BasicIndexData::ResolveList(mgr_ReferenceData& references) {
    const std::int32_t count = references.Count();
    // Clearing before resizing keeps elements of an earlier list from showing up in the slots of
    // missing objects.
    m_guidList.Clear();
    m_nameList.Clear();
    m_guidList.Resize(count);
    m_nameList.Resize(count);
    bool all = true;
    for (std::int32_t i = 0; i < count; ++i) {
        // Fresh records for each reference, copied on success alone, keep a half-finished lookup
        // out of the lists.
        mgr_IndexEntry record;
        mgr_StringIndexEntry name;
        if (FindRecord(references.Get(i).id, record, name)) {
            m_guidList.Get(i) = record;
            m_nameList.Get(i) = name;
        } else {
            all = false;
        }
    }
    return all;
}
