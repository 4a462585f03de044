/*
 * Runs named repository queries on demand and keeps each result as a list readable by
 * first-delivery index or by position in name order. The cache turns a query name and parameter
 * into a key, the key into a stable index and the index into a node. A node runs its query only
 * when its children are asked for while it holds none. Dropping the children therefore forces a
 * new query but leaves the indices valid, and list pointers handed out earlier die with the drop.
 */
#include "browsers/cui/indexentrycache.h"

#include "core/aim/seam.h"
#include "core/typ/namedlist.h"
#include "core/typ/variant.h"
#include "repository/rep/objectset.h"
#include "repository/rep/repository.h"

#include <iterator>

// --- cui_IndexChildList ---

cui_IndexChildList::cui_IndexChildList(const rep_ObjectSet& set) {
    Fill(set);
}

void cui_IndexChildList::Reset(const rep_ObjectSet& set) {
    // All three go together: both maps store indices into m_references, so one left over would
    // point at the wrong objects.
    m_references.clear();
    m_byObject.clear();
    m_byName.clear();
    Fill(set);
}

void cui_IndexChildList::Fill(const rep_ObjectSet& set) {
    for (auto entry = set.Begin(); !entry.IsDone(); entry.Next())
        Add(entry.GetName(), entry.GetObjectRef());
}

void cui_IndexChildList::Add(const typ_String& name, const prs_ObjectProxy& reference) {
    // The size is read before the push_back, so a new object's index is the slot it is about to
    // take. Delivering A as "x", B as "y" and A as "z" gives references A, B and names x→0, y→1,
    // z→0: three names, two handles.
    const auto [found, isNew] = m_byObject.try_emplace(reference.GetGUID(), m_references.size());
    if (isNew) {
        m_references.push_back(reference);
        m_byName.emplace(name, found->second);
        return;
    }
    // A known object gets another name but no second reference; a repeat of the same name and
    // object is dropped.
    const std::size_t index = found->second;
    auto [first, last] = m_byName.equal_range(name);
    for (auto at = first; at != last; ++at)
        if (at->second == index)
            return;
    m_byName.emplace_hint(last, name, index); // after the equal names: insertion order
}

std::multimap<typ_String, std::size_t>::const_iterator
cui_IndexChildList::At(std::int32_t position) const {
    // Checked first because stepping an iterator past the end is undefined.
    if (position < 0 || position >= GetCount())
        return m_byName.end();
    return std::next(m_byName.begin(), position);
}

bool cui_IndexChildList::GetHandle(prs_ObjectProxy& reference, std::int32_t index) const {
    // On false the caller's reference keeps its old value.
    if (index < 0 || index >= GetHandleCount())
        return false;
    reference = m_references[static_cast<std::size_t>(index)];
    return true;
}

bool cui_IndexChildList::GetSortedHandle(prs_ObjectProxy& reference, std::int32_t position) const {
    const auto at = At(position);
    if (at == m_byName.end() || at->second >= m_references.size())
        return false;
    reference = m_references[at->second];
    return true;
}

bool cui_IndexChildList::GetSortedName(typ_String& name, std::int32_t position) const {
    const auto at = At(position);
    if (at == m_byName.end())
        return false;
    name = at->first;
    return true;
}

bool cui_IndexChildList::GetItem(typ_String& name, typ_GUID& id, std::int32_t position) const {
    const auto at = At(position);
    if (at == m_byName.end() || at->second >= m_references.size())
        return false;
    name = at->first;
    id = m_references[at->second].GetGUID();
    return true;
}

// --- cui_IndexEntryNode ---

cui_IndexEntryNode::cui_IndexEntryNode(const typ_String& name, const typ_GUID& parameter)
    : m_name(name), m_parameter(parameter) {}

cui_IndexEntryNode::~cui_IndexEntryNode() = default;

cui_IndexChildList* cui_IndexEntryNode::GetChildren() {
    // An empty result still makes a list, so it is not queried again; only a null set leaves the
    // node asking.
    if (m_children)
        return m_children.get();
    auto* repository = aim_Installed<rep_Repository>("rep_Repository");
    if (!repository)
        return nullptr;
    typ_TNamedList<typ_Variant> parameters;
    // A null GUID sends an empty parameter list instead of a parameter with a null value.
    if (!m_parameter.IsNull())
        parameters.Set("name", typ_Variant(m_parameter.GetString()));
    const std::unique_ptr<rep_ObjectSet> set = repository->ExecuteQuery(m_name, &parameters);
    if (set)
        m_children = std::make_unique<cui_IndexChildList>(*set);
    return m_children.get();
}

// --- cui_IndexEntryCache ---

typ_String cui_IndexEntryCache::MakeKey(const typ_String& name, const typ_GUID& parameter) {
    return name + parameter.GetString();
}

std::int32_t cui_IndexEntryCache::AddEntry(const typ_String& name, const typ_GUID& parameter) {
    // The count taken before the push_back becomes the new entry's index; a known key keeps its
    // old one and adds no node.
    const auto [found, isNew] = m_keys.try_emplace(MakeKey(name, parameter), GetEntryCount());
    if (isNew)
        m_entries.push_back(std::make_unique<cui_IndexEntryNode>(name, parameter));
    return found->second;
}

cui_IndexEntryNode* cui_IndexEntryCache::Find(const typ_String& name,
                                              const typ_GUID& parameter) const {
    const auto found = m_keys.find(MakeKey(name, parameter));
    return found == m_keys.end() ? nullptr : GetEntry(found->second);
}

cui_IndexEntryNode* cui_IndexEntryCache::GetEntry(std::int32_t index) const {
    // The cast turns -1 into 4294967295, so one comparison rejects negative and too large indices.
    if (static_cast<std::uint32_t>(index) >= m_entries.size())
        return nullptr;
    return m_entries[static_cast<std::size_t>(index)].get();
}

cui_IndexChildList* cui_IndexEntryCache::GetEntryChildren(std::int32_t index) const {
    cui_IndexEntryNode* node = GetEntry(index);
    return node ? node->GetChildren() : nullptr;
}

cui_IndexChildList* cui_IndexEntryCache::GetFreshChildren(const typ_String& name,
                                                          const typ_GUID& parameter) {
    // A known node must lose its list first, or GetChildren would return the cached one. If the
    // query then fails, the old list is gone too.
    cui_IndexEntryNode* node = Find(name, parameter);
    if (node)
        node->ReleaseChildren();
    else
        node = GetEntry(AddEntry(name, parameter));
    return node ? node->GetChildren() : nullptr;
}

void cui_IndexEntryCache::ReleaseAllChildren() {
    for (const auto& node : m_entries)
        node->ReleaseChildren();
}

void cui_IndexEntryCache::Clear() {
    // Keys hold positions in m_entries, so both are emptied; numbering restarts at 0.
    m_entries.clear();
    m_keys.clear();
}
