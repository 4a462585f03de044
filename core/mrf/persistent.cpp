/*
 * Loads records on demand, by GUID or by index, and keeps them in their set. A new record is tied
 * to its set and given a key or index property before Load is called; the peer can then reach the
 * set's window through the record's owner set. Keep finally hands the record to the set, which
 * owns it from then on, and callers receive plain pointers.
 */
#include "core/mrf/persistent.h"

#include "core/mrf/bufferstore.h"
#include "core/mrf/filestore.h"
#include "core/mrf/guidtext.h"
#include "core/mrf/resourcefile.h"

bool mrf_Persistent::MarkDeleted() {
    if (!m_ownerSet)
        return false;
    m_ownerSet->SetCountCache(m_ownerSet->GetCountCache() - 1);
    return per_Persistent::MarkDeleted();
}

mrf_PersistentSet::mrf_PersistentSet() = default;

mrf_PersistentSet::~mrf_PersistentSet() = default;

mrf_SearchableBufferStore* mrf_PersistentSet::GetInputBuffer() {
    // The flag marks the attempt, not its success, so a table without a window is not tried again
    // on each call.
    if (!m_inputBufferMade) {
        m_inputBufferMade = true;
        m_inputBuffer = CreateInputBuffer();
    }
    return m_inputBuffer.get();
}

bool mrf_PersistentSet::GetCriterion(const typ_String& name, std::int32_t& out) {
    const pro_Property* criterion = GetCriteria().Find(name);
    if (!criterion || criterion->GetValue().IsEmpty())
        return false;
    out = criterion->GetValue().ToLong();
    return true;
}

mrf_Persistent* mrf_PersistentSet::FindOrLoad(const typ_String& recordClass,
                                              const typ_String& keyName, std::string_view keyText) {
    // Members are looked up by canonical text, so braced, plain, upper and lower case forms of one
    // GUID find the same record.
    const typ_String key = mrf_CanonicalGuidText(keyText);
    if (key.empty() || !m_server)
        return nullptr;
    if (auto* held = dynamic_cast<mrf_Persistent*>(FindMember(key)))
        return held;
    auto record = mrf_Downcast<mrf_Persistent>(m_server->CreateObject(recordClass));
    if (!record)
        return nullptr;
    // Must precede Load: without an owner set GetInputStore falls back to the file's main store.
    record->SetOwnerSet(this);
    record->SetProperty(keyName, pro_DataElement(key));
    if (!record->Load())
        return nullptr;
    return Keep(std::move(record));
}

mrf_Persistent* mrf_PersistentSet::LoadAt(const typ_String& recordClass, std::int32_t index,
                                          std::int32_t count) {
    if (index < 0 || index >= count || !m_server)
        return nullptr;
    auto record = mrf_Downcast<mrf_Persistent>(m_server->CreateObject(recordClass));
    if (!record)
        return nullptr;
    record->SetOwnerSet(this);
    // The record's key is unknown until it is loaded, so a record already held is noticed only
    // afterwards, in Keep.
    record->SetProperty("Index", pro_DataElement(index));
    if (!record->Load())
        return nullptr;
    return Keep(std::move(record));
}

void mrf_PersistentSet::LoadAll(const typ_String& recordClass, std::int32_t count) {
    for (std::int32_t index = 0; index < count; ++index) {
        if (!LoadAt(recordClass, index, count))
            return;
    }
}

mrf_Persistent* mrf_PersistentSet::Keep(std::unique_ptr<mrf_Persistent> record) {
    mrf_Persistent* kept = record.get();
    // The key is copied out before the record moves into the set, because it is needed to find the
    // twin when Add refuses the record.
    const typ_String key = record->GetID().ToString();
    std::unique_ptr<per_Persistent> member = std::move(record);
    if (!Add(member))
        kept = dynamic_cast<mrf_Persistent*>(FindMember(key)); // a twin was loaded already
    return kept;
}

mrf_PersistentStore* mrf_PersistentPeer::GetInputStore(mrf_Persistent& record) {
    if (mrf_PersistentSet* set = record.GetOwnerSet()) {
        if (mrf_SearchableBufferStore* window = set->GetInputBuffer())
            return window;
    }
    return m_server ? &m_server->GetMainStore() : nullptr;
}

std::unique_ptr<per_Persistent>
mrf_PersistentSetPeer::CreateObjectOfClass(const typ_String& classId) {
    return m_server ? m_server->CreateObject(classId) : nullptr;
}
