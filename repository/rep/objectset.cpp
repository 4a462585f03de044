/*
 * Fills and walks an ordered set of named objects: Add stores a proxy's GUID and broker beside the
 * name, and a cursor started by Begin hands them back in that order.
 */
#include "repository/rep/objectset.h"

#include "repository/mgr/index.h"

bool rep_ObjectSet::Less::operator()(const Entry& a, const Entry& b) const {
    const int byName = mgr_CompareNames(a.name, b.name);
    if (byName != 0)
        return byName < 0;
    return a.id < b.id;
}

void rep_ObjectSet::Add(const prs_ObjectProxy& reference, const typ_String& name) {
    m_entries.insert({reference.GetGUID(), reference.GetBroker(), name});
}

rep_ObjectSetIterator rep_ObjectSet::Begin() const {
    return rep_ObjectSetIterator(*this);
}

prs_ObjectProxy rep_ObjectSetIterator::GetObjectRef() const {
    // The end position holds no entry and must not be dereferenced.
    if (IsDone())
        return {};
    return {m_current->id, m_current->broker};
}

typ_String rep_ObjectSetIterator::GetName() const {
    return IsDone() ? typ_String() : m_current->name;
}
