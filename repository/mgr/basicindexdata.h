// The reader of one kind of catalogue object: lookups by identifier and by name through the
// super indexes and one block window per index, and full lists for enumerating in name order.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/typ/string.h"
#include "repository/mgr/index.h"
#include "repository/mgr/zstream.h"

class mgr_FileSet;
class mgr_ReferenceData;

// Owned by a datastore: reset and opened by it, used for any number of lookups, closed with it.
class mgr_BasicIndexData {
public:
    mgr_BasicIndexData() = default;
    virtual ~mgr_BasicIndexData() = default;
    mgr_BasicIndexData(const mgr_BasicIndexData&) = delete;
    mgr_BasicIndexData& operator=(const mgr_BasicIndexData&) = delete;

    // Forgets both blocks and empties the tables; the streams stay as they are.
    void Reset();
    // Loads the super indexes once and opens the two index streams of the kind; false (with
    // both streams closed) when either cannot be opened or the identifier super index is empty.
    bool Open(std::int32_t kind, const mgr_FileSet& files);
    void CloseStreams();

    bool LookupGuid(const mgr_RawGuid& id, typ_String& name);
    bool LookupName(std::string_view name, mgr_RawGuid& id);
    // Like LookupGuid, into the given records; the current ones stay.
    bool FindRecord(const mgr_RawGuid& id, mgr_IndexEntry& record, mgr_StringIndexEntry& name);
    const mgr_IndexEntry& CurrentRecord() const { return m_current; }
    const mgr_StringIndexEntry& CurrentName() const { return m_currentName; }

    // Fills the full lists with every object of the kind, in name order.
    bool LoadList();
    // The size of the full lists when they agree, else 0.
    std::int32_t Count() const;
    void GetListItem(std::int32_t index, mgr_RawGuid& id, typ_String& name) const;
    // Fills the full lists with the objects of a reference list, in its order; false when one
    // is missing (its elements stay cleared).
    virtual bool ResolveList(mgr_ReferenceData& references);

protected:
    virtual bool LoadListBegin(std::int32_t& count);
    virtual bool LoadListItem(std::int32_t index);
    // The window holding id's block is loaded when it holds another block.
    bool FindInWindow(const mgr_RawGuid& id, mgr_IndexEntry& record);

    mgr_SuperIndex m_guidSuper;
    mgr_Index m_guidWindow;
    mgr_StringIndex m_nameWindow;
    mgr_StringSuperIndex m_nameSuper;
    mgr_Index m_guidList;
    mgr_StringIndex m_nameList;
    mgr_ZStream m_guidStream;
    mgr_ZStream m_nameStream;
    std::int32_t m_guidBlock = -1; // start ordinal of the block in the window; -1: none
    std::int32_t m_nameBlock = -1;
    mgr_IndexEntry m_current;
    mgr_StringIndexEntry m_currentName;
};
