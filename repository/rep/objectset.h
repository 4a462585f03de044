// The result set of a repository query, its cursor, and the GUID list of enabled packs.
#pragma once

#include <set>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class rep_ObjectSetIterator;

// Entries (GUID, broker, name) ordered by name with ASCII letters folded, then by GUID. An entry
// whose name (ignoring case) and GUID equal one present is not added: the same object found
// through two packs is listed once, with the broker that added it first.
class rep_ObjectSet {
public:
    struct Entry {
        typ_GUID id;
        prs_Broker* broker = nullptr; // not owned
        typ_String name;
    };

    rep_ObjectSet() = default;
    virtual ~rep_ObjectSet() = default;
    rep_ObjectSet(const rep_ObjectSet&) = default;
    rep_ObjectSet& operator=(const rep_ObjectSet&) = default;

    virtual prs_ObjectProxy EmptyReference() const { return {}; }

    void Add(const prs_ObjectProxy& reference, const typ_String& name);
    rep_ObjectSetIterator Begin() const;
    std::size_t Count() const { return m_entries.size(); }

private:
    friend class rep_ObjectSetIterator;
    struct Less {
        bool operator()(const Entry& a, const Entry& b) const;
    };
    std::set<Entry, Less> m_entries;
};

// A cursor over one set, which it never changes; valid while the set lives unchanged.
class rep_ObjectSetIterator {
public:
    explicit rep_ObjectSetIterator(const rep_ObjectSet& set)
        : m_set(&set), m_current(set.m_entries.begin()) {}
    virtual ~rep_ObjectSetIterator() = default;

    bool IsDone() const { return m_current == m_set->m_entries.end(); }
    void Next() {
        if (!IsDone())
            ++m_current;
    }
    // The null GUID and no broker at the end.
    prs_ObjectProxy GetObjectRef() const;
    // Empty at the end.
    typ_String GetName() const;

private:
    const rep_ObjectSet* m_set;
    std::set<rep_ObjectSet::Entry, rep_ObjectSet::Less>::const_iterator m_current;
};

// GUIDs in insertion order; equal when both hold the same GUIDs at the same positions.
class rep_GUIDList {
public:
    rep_GUIDList() = default;
    virtual ~rep_GUIDList() = default;
    rep_GUIDList(const rep_GUIDList&) = default;
    rep_GUIDList& operator=(const rep_GUIDList&) = default;

    void Add(const typ_GUID& id) { m_ids.push_back(id); }
    const std::vector<typ_GUID>& Ids() const { return m_ids; }
    friend bool operator==(const rep_GUIDList& a, const rep_GUIDList& b) {
        return a.m_ids == b.m_ids;
    }
    friend bool operator!=(const rep_GUIDList& a, const rep_GUIDList& b) { return !(a == b); }

private:
    std::vector<typ_GUID> m_ids;
};
