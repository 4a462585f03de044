// The browsers' cache of named repository queries: per query name and parameter GUID, the
// children the query returned, ordered by name and addressable by position.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class rep_ObjectSet;

// The result of one query, owned by its node. One reference per object; an object may stand
// under several names in the name order, never twice under one name.
class cui_IndexChildList {
public:
    explicit cui_IndexChildList(const rep_ObjectSet& set);
    cui_IndexChildList(const cui_IndexChildList&) = delete;
    cui_IndexChildList& operator=(const cui_IndexChildList&) = delete;

    // Names in the name order, duplicates included.
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_byName.size()); }
    // Distinct objects.
    std::int32_t GetHandleCount() const { return static_cast<std::int32_t>(m_references.size()); }
    // By reference index (the order in which the set first delivered each object); false when
    // the index is not below the handle count.
    bool GetHandle(prs_ObjectProxy& reference, std::int32_t index) const;
    // By position of the name order; false out of range.
    bool GetSortedHandle(prs_ObjectProxy& reference, std::int32_t position) const;
    bool GetSortedName(typ_String& name, std::int32_t position) const;
    bool GetItem(typ_String& name, typ_GUID& id, std::int32_t position) const;
    void Reset(const rep_ObjectSet& set);

private:
    void Fill(const rep_ObjectSet& set);
    void Add(const typ_String& name, const prs_ObjectProxy& reference);
    // The name-order entry at position, or the end; walks from the first entry.
    std::multimap<typ_String, std::size_t>::const_iterator At(std::int32_t position) const;

    std::vector<prs_ObjectProxy> m_references;
    std::map<typ_GUID, std::size_t> m_byObject;
    std::multimap<typ_String, std::size_t> m_byName; // byte order; equal names in insertion order
};

// One cached query: its name and parameter (the null GUID for none) and, once asked for, its
// children.
class cui_IndexEntryNode {
public:
    cui_IndexEntryNode(const typ_String& name, const typ_GUID& parameter);
    ~cui_IndexEntryNode();
    cui_IndexEntryNode(const cui_IndexEntryNode&) = delete;
    cui_IndexEntryNode& operator=(const cui_IndexEntryNode&) = delete;

    // Runs the query on the installed repository when the node holds no list. Null when there
    // is no repository or it answered no set (the next call asks again); an exception of the
    // repository reaches the caller and leaves the node without a list.
    cui_IndexChildList* GetChildren();
    void ReleaseChildren() { m_children.reset(); }

    const typ_String& GetName() const { return m_name; }
    const typ_GUID& GetParameter() const { return m_parameter; }

private:
    typ_String m_name;
    typ_GUID m_parameter;
    std::unique_ptr<cui_IndexChildList> m_children;
};

// Owned by the dialog that browses with it; an entry's index never changes until Clear.
class cui_IndexEntryCache {
public:
    cui_IndexEntryCache() = default;
    ~cui_IndexEntryCache() { Clear(); }
    cui_IndexEntryCache(const cui_IndexEntryCache&) = delete;
    cui_IndexEntryCache& operator=(const cui_IndexEntryCache&) = delete;

    // The index of the entry of (name, parameter), added without children when it is new.
    std::int32_t AddEntry(const typ_String& name, const typ_GUID& parameter);
    cui_IndexEntryNode* Find(const typ_String& name, const typ_GUID& parameter) const;
    // Null when index is not below the number of entries (negative indices included).
    cui_IndexEntryNode* GetEntry(std::int32_t index) const;
    cui_IndexChildList* GetEntryChildren(std::int32_t index) const;
    // The children of (name, parameter) queried afresh, the entry added when it is new; null
    // when no entry can be made. Throws what the query throws.
    cui_IndexChildList* GetFreshChildren(const typ_String& name, const typ_GUID& parameter);
    // Every node drops its list; entries and indices stay.
    void ReleaseAllChildren();
    void Clear();

    std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(m_entries.size()); }

private:
    static typ_String MakeKey(const typ_String& name, const typ_GUID& parameter);

    std::vector<std::unique_ptr<cui_IndexEntryNode>> m_entries;
    std::map<typ_String, std::int32_t> m_keys;
};
