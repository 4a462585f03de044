/*
 * Creates, loads, caches, deletes and commits persistent objects, with one broker for each object
 * type under a common server. The server owns the brokers, an optional store and two caches, one
 * for live and one for deleted objects; brokers reach these through m_server, which AddBroker
 * sets. GetObject fills the live cache, creation and SetDirty flag its entries, and DeleteObject
 * moves an entry to the deleted cache. The server's Commit runs each broker's Commit inside one
 * store transaction and then empties both caches, so the flags decide what gets written.
 */
#include "core/prs/broker.h"

#include "core/dia/context.h"
#include "core/exc/exception.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace {

// The deleted-object cache of every server.
constexpr std::int32_t kDeletedCacheSize = 10000;
constexpr std::int32_t kDeletedCacheEviction = 5;
// Fresh GUIDs practically never collide; a hook that keeps answering "taken" is broken.
constexpr int kMaxIdDraws = 64;
constexpr std::int32_t kContextLevel = 5;

bool IsOfType(const prs_CacheEntry& entry, const typ_GUID& type) {
    return entry.object->GetTypeID() == type;
}

} // namespace

// --- broker ---

prs_Broker::prs_Broker(const typ_GUID& brokerId) : m_brokerId(brokerId) {
    dia_DiagnosticContext context("prs_Broker::prs_Broker(const typ_GUID & BID)", kContextLevel);
}

prs_Broker::~prs_Broker() = default;

// Null for a broker without a server; such a broker still works, but its objects are not cached.
prs_PersistentObjectCache* prs_Broker::GetCache() const {
    return m_server ? &m_server->GetObjectCache() : nullptr;
}

// Builds the prototype on first need and keeps it; new objects are clones of it. A failed attempt
// leaves m_prototype null, so the next call tries again. It depends on m_objectType, which
// AddBroker sets.
const prs_PersistentObject* prs_Broker::GetPrototype() {
    if (m_prototype)
        return m_prototype.get();
    const prs_SchemaProxy schema = GetSchema();
    if (!schema.GetFactory())
        return nullptr;
    if (auto* resource = schema.GetObject())
        m_prototype = resource->CreateObject(m_objectType);
    return m_prototype.get();
}

std::shared_ptr<prs_PersistentObject>
prs_Broker::Adopt(std::unique_ptr<prs_PersistentObject> object) {
    object->SetBroker(this);
    std::shared_ptr<prs_PersistentObject> shared = std::move(object);
    auto* cache = GetCache();
    // Callers must use the returned pointer and not the object they passed in, because the cache
    // may answer one it already holds under that GUID. The New flag makes Commit write the object
    // whole.
    return cache ? cache->Add(std::move(shared), kPrsCacheNew) : shared;
}

// Tests the current GUID first and draws another only when it is taken, so a free one is kept.
// After kMaxIdDraws taken GUIDs it gives up with false, and the callers then answer null without
// caching anything.
bool prs_Broker::RenewWhileTaken(prs_PersistentObject& object) {
    for (int draw = 0; draw < kMaxIdDraws; ++draw) {
        if (!m_server || !m_server->IsObjectIDTaken(object.GetID()))
            return true;
        object.GetObjectID(true);
    }
    return false;
}

std::shared_ptr<prs_PersistentObject> prs_Broker::CreateObjectWithID(const typ_GUID& id) {
    // Asking the cache first makes the call repeatable: a second call with the same id answers the
    // same object while it stays cached.
    if (auto* cache = GetCache()) {
        if (const auto* entry = cache->Find(id, m_objectType))
            return entry->object;
    }
    const auto* prototype = GetPrototype();
    if (!prototype)
        return nullptr;
    auto object = prototype->Clone();
    object->SetObjectID(id);
    return Adopt(std::move(object));
}

std::shared_ptr<prs_PersistentObject> prs_Broker::CreateObject() {
    const auto* prototype = GetPrototype();
    if (!prototype)
        return nullptr;
    auto object = prototype->Clone();
    object->GetObjectID(false);
    // Only automatic GUIDs may be exchanged for a free one; an object with a fixed GUID keeps it
    // and goes to Adopt unchecked.
    if (object->IsAutoID() && !RenewWhileTaken(*object))
        return nullptr;
    return Adopt(std::move(object));
}

std::shared_ptr<prs_PersistentObject> prs_Broker::CopyIntoServer(prs_PersistentObject& source,
                                                                 prs_KeepIds keepIds) {
    // Only here does the copy get a new GUID. A source without an automatic GUID keeps its own
    // even when keepIds is No.
    if (source.IsAutoID() && keepIds == prs_KeepIds::No) {
        auto copy = source.Clone();
        copy->GetObjectID(true);
        if (!RenewWhileTaken(*copy))
            return nullptr;
        return Adopt(std::move(copy));
    }
    // An object already cached under this GUID is the copy; Adopt answers it.
    if (auto* cache = GetCache()) {
        if (const auto* entry = cache->Find(source.GetID(), m_objectType))
            return entry->object;
    }
    return Adopt(source.Clone());
}

// Copies the source, then each child through the broker of the child's type, which recurses into
// the grandchildren. A child that does not resolve ends the call with null, while a child whose
// type has no broker is left out and the rest go on.
std::shared_ptr<prs_PersistentObject> prs_Broker::AddObjectTree(prs_PersistentObject& source,
                                                                prs_KeepIds keepIds) {
    auto copy = CopyIntoServer(source, keepIds);
    if (!copy)
        return nullptr;
    // Copy the list first: when source is the cached copy itself, its children grow below.
    prs_HandleList children;
    for (auto it = source.GetChildren(); !it.IsDone(); it.Next())
        children.push_back(it.GetCurrent());
    for (const auto& handle : children) {
        const auto child = prs_Resolve(handle);
        if (!child)
            return nullptr;
        auto* broker = m_server ? m_server->FindBroker(child->GetTypeID()) : nullptr;
        if (!broker)
            continue;
        const auto childCopy = broker->AddObjectTree(*child, keepIds);
        // A copy that was cached already may list the child already; never list it twice.
        if (childCopy && !copy->GetChildren().Find(childCopy->GetID().GetString()))
            copy->AddChild(*childCopy);
    }
    // Marked after the children are linked, so an object that was already cached and only gained
    // children is written by the next Commit too.
    if (m_server)
        m_server->SetDirty(*copy);
    return copy;
}

void prs_Broker::DeleteObject(const prs_ObjectProxy& handle) {
    auto* cache = GetCache();
    const auto* entry = cache ? cache->Peek(handle.GetGUID(), m_objectType) : nullptr;
    // Only a cached object can be deleted; the caller must load it first or this throws.
    if (!entry)
        throw std::exception();
    // The flags are taken before Remove, which ends the entry. Keeping the old ones matters: an
    // object that is both New and Deleted was never stored, and Commit then skips its deletion.
    const std::uint32_t flags = entry->flags | kPrsCacheDeleted;
    auto object = cache->Remove(handle.GetGUID(), m_objectType);
    auto& deleted = m_server->GetDeletedObjectCache();
    if (!deleted.Peek(handle.GetGUID(), m_objectType))
        deleted.Add(std::move(object), flags);
}

// Writes this type's pending changes; it opens no transaction and clears no flags, both of which
// are left to the server's Commit.
void prs_Broker::Commit() {
    dia_DiagnosticContext context("void prs_Broker::Commit()", kContextLevel);
    if (!m_server)
        return;
    // Collect first: writing may read other objects, and reading may evict cache entries.
    std::vector<typ_GUID> deletions;
    for (const auto* entry : m_server->GetDeletedObjectCache().GetEntries()) {
        if (IsOfType(*entry, m_objectType) && (entry->flags & kPrsCacheDeleted) &&
            !(entry->flags & kPrsCacheNew))
            deletions.push_back(entry->object->GetID());
    }
    // The shared pointers keep the objects alive even if their cache entries are evicted during
    // the writes.
    std::vector<std::pair<std::shared_ptr<prs_PersistentObject>, bool>> writes; // object, whole
    for (const auto* entry : m_server->GetObjectCache().GetPendingEntries(m_objectType)) {
        // New is tested first. An entry with both New and Modified, as AddObjectTree leaves a
        // fresh copy, is thus written whole, since the store has no record to update.
        if (entry->flags & kPrsCacheNew)
            writes.emplace_back(entry->object, true);
        else if (entry->flags & kPrsCacheModified)
            writes.emplace_back(entry->object, false);
    }

    // Deletions come before writes because a GUID can be in both lists: an object deleted and then
    // created again under its old id. In the other order the deletion would remove the new record.
    for (const auto& id : deletions)
        DeleteFromStore(id);
    for (const auto& [object, whole] : writes) {
        const bool written = whole ? DematerializeObject(*object) : UpdateToStore(*object);
        // The exception stops the remaining writes and makes the server's Commit revert the
        // transaction.
        if (!written) {
            const typ_String message = "Failed to write object " + object->GetID().GetString();
            throw exc_Exception(0, message.c_str(), "void prs_Broker::Commit()");
        }
    }
}

bool prs_Broker::DematerializeObject(prs_PersistentObject& object) {
    auto* store = m_server ? m_server->GetStore() : nullptr;
    return store && store->WriteObject(object, *this);
}

std::shared_ptr<prs_PersistentObject> prs_Broker::MaterializeObject(const prs_ObjectProxy& handle) {
    auto* cache = GetCache();
    // Noted before the read, so that a failure removes only an entry the read itself added and not
    // one that was there already.
    const bool wasCached = cache && cache->Peek(handle.GetGUID(), m_objectType);
    try {
        if (auto* store = m_server ? m_server->GetStore() : nullptr)
            return store->ReadObject(handle.GetGUID().GetString(), *this);
        return HookMaterializeObject(handle.GetGUID());
    } catch (...) {
        // Reading failures never escape; the half-read object must not stay cached.
        if (cache && !wasCached)
            cache->Remove(handle.GetGUID(), m_objectType);
        return nullptr;
    }
}

std::shared_ptr<prs_PersistentObject> prs_Broker::GetObject(const prs_ObjectProxy& handle) {
    if (auto object = FindCachedObject(handle))
        return object;
    // A closed server still answers cached objects but reads nothing new.
    if (m_server && !m_server->IsOpen())
        return nullptr;
    auto object = MaterializeObject(handle);
    auto* cache = GetCache();
    if (!object || !cache)
        return object;
    // FindCachedObject missed above, so an entry found now was added during the read.
    auto* entry = cache->Find(handle.GetGUID(), m_objectType);
    if (!entry)
        return cache->Add(std::move(object), kPrsCacheLoaded);
    // The read may have left the entry flagged as New or Modified. Resetting the flags and the
    // pending mark keeps Commit from writing back an object that was only loaded.
    entry->flags = kPrsCacheLoaded;
    cache->UnmarkPending(handle.GetGUID(), m_objectType);
    return entry->object;
}

std::shared_ptr<prs_PersistentObject> prs_Broker::FindCachedObject(const prs_ObjectProxy& handle) {
    auto* cache = GetCache();
    const auto* entry = cache ? cache->Find(handle.GetGUID(), m_objectType) : nullptr;
    return entry ? entry->object : nullptr;
}

std::shared_ptr<prs_PersistentObject>
prs_Broker::RemoveCachedObject(const prs_ObjectProxy& handle) {
    auto* cache = GetCache();
    return cache ? cache->Remove(handle.GetGUID(), m_objectType) : nullptr;
}

// Looks at the server's whole object cache, so a modified object of another type counts as well.
bool prs_Broker::IsDirty() const {
    return m_server && m_server->GetObjectCache().HasEntryWithFlag(kPrsCacheModified);
}

// --- broker server ---

prs_BrokerServer::prs_BrokerServer(std::int32_t maximumSize, std::int32_t evictionCount,
                                   bool recencyOn)
    : m_objectCache(maximumSize, evictionCount, recencyOn),
      m_deletedCache(kDeletedCacheSize, kDeletedCacheEviction, false) {
    dia_DiagnosticContext context("prs_BrokerServer::prs_BrokerServer()", kContextLevel);
}

prs_BrokerServer::~prs_BrokerServer() {
    // Clearing by hand fixes the order of destruction: brokers, store, then caches. Otherwise it
    // would follow the reverse of the members' declaration order.
    m_brokers.clear();
    m_store.reset();
    m_objectCache.Clear();
    m_deletedCache.Clear();
}

bool prs_BrokerServer::IsObjectIDTaken(const typ_GUID& id) const {
    // Deleted objects hold on to their GUIDs until the deleted cache is cleared. The store is not
    // asked here.
    return m_objectCache.HoldsObjectID(id) || m_deletedCache.HoldsObjectID(id);
}

std::unique_ptr<prs_Broker> prs_BrokerServer::AddBroker(std::unique_ptr<prs_Broker> broker,
                                                        const typ_GUID& type) {
    if (!broker)
        return nullptr;
    broker->m_server = this;
    // The return value hands back what was not taken: the broker itself when the type already has
    // one, null when the server now owns it.
    if (m_brokers.contains(type))
        return broker;
    broker->m_objectType = type;
    m_brokers.emplace(type, std::move(broker));
    return nullptr;
}

prs_Broker* prs_BrokerServer::FindBroker(const typ_GUID& type) const {
    const auto position = m_brokers.find(type);
    return position == m_brokers.end() ? nullptr : position->second.get();
}

prs_Broker* prs_BrokerServer::FindBrokerByID(const typ_GUID& id) const {
    const auto position = std::ranges::find_if(
        m_brokers, [&](const auto& item) { return item.second->GetBrokerID() == id; });
    return position == m_brokers.end() ? nullptr : position->second.get();
}

std::shared_ptr<prs_PersistentObject> prs_BrokerServer::GetObject(const prs_ObjectProxy& handle) {
    // The type behind the handle is not known here, so each broker tries the GUID under its own
    // type until one finds it. A miss can cost a store read for every broker.
    for (const auto& [type, broker] : m_brokers) {
        if (auto object = broker->GetObject(handle))
            return object;
    }
    return nullptr;
}

void prs_BrokerServer::SetStore(std::unique_ptr<prs_TransactedStore> store) {
    m_store = std::move(store);
    if (m_store)
        m_store->SetServer(this);
}

void prs_BrokerServer::SetDirty(const prs_PersistentObject& object) {
    // An object that is not in the live cache is ignored, so changes to a detached copy are never
    // committed.
    auto* entry = m_objectCache.Find(object.GetID(), object.GetTypeID());
    if (!entry)
        return;
    entry->flags |= kPrsCacheModified;
    m_objectCache.MarkPending(object.GetID(), object.GetTypeID());
    // The count stops at 32767 instead of overflowing.
    if (entry->editCount < std::numeric_limits<std::int16_t>::max())
        ++entry->editCount;
}

void prs_BrokerServer::UnDirtyObject(const prs_PersistentObject& object) {
    auto* entry = m_objectCache.Find(object.GetID(), object.GetTypeID());
    if (!entry || entry->editCount <= 0)
        return;
    // Undoes one SetDirty. After two SetDirty calls the first undo leaves the count at 1 and the
    // object Modified; the second clears the flag. The pending mark stays, but Commit skips an
    // entry with neither New nor Modified, and a New one is still written.
    if (--entry->editCount == 0)
        entry->flags &= ~kPrsCacheModified;
}

std::shared_ptr<prs_PersistentObject> prs_BrokerServer::ImportObject(prs_PersistentObject& object) {
    auto* broker = FindBroker(object.GetTypeID());
    if (!broker)
        return nullptr;
    // Called for its effect on the cache: a stored object is loaded so that AddObjectTree extends
    // it and does not add a New clone. An object awaiting deletion is not loaded again, so its
    // import is written whole after the deletion.
    if (!m_deletedCache.Peek(object.GetID(), object.GetTypeID()))
        broker->GetObject(prs_ObjectProxy(object.GetID(), broker));
    return broker->AddObjectTree(object, prs_KeepIds::Yes);
}

bool prs_BrokerServer::Commit() {
    dia_DiagnosticContext context("bool prs_BrokerServer::Commit()", kContextLevel);
    if (!m_store)
        return false;
    // Begun outside the try block, so a transaction that fails to start is not reverted.
    m_store->BeginTransaction();
    try {
        for (const auto& [type, broker] : m_brokers)
            broker->Commit();
        // Inside the try block, so a failure while ending the transaction reverts it as well. The
        // caches are cleared only after this succeeds.
        m_store->EndTransaction();
    } catch (...) {
        m_store->RevertTransaction();
        throw;
    }
    // Every object is read afresh from now on; holders of the old ones keep detached copies.
    m_objectCache.Clear();
    m_deletedCache.Clear();
    return true;
}

bool prs_BrokerServer::IsDirty() const {
    return !m_brokers.empty() && m_objectCache.HasEntryWithFlag(kPrsCacheModified);
}
