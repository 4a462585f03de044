#include "core/prs/cache.h"

#include "core/prs/persistentobject.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <vector>

std::size_t prs_CacheIndexHash::operator()(const prs_CacheIndex& key) const {
    const typ_GUIDHash hash;
    return hash(key.objectId) ^ (hash(key.typeId) * 31);
}

prs_PersistentObjectCache::prs_PersistentObjectCache(std::int32_t maximumSize,
                                                     std::int32_t evictionCount, bool recencyOn)
    : m_maximumSize(maximumSize), m_evictionCount(std::min(evictionCount, maximumSize)),
      m_recencyOn(recencyOn) {}

prs_PersistentObjectCache::~prs_PersistentObjectCache() = default;

std::shared_ptr<prs_PersistentObject>
prs_PersistentObjectCache::Add(std::shared_ptr<prs_PersistentObject> object, std::uint32_t flags) {
    assert(object && "the cache holds objects only");
    Evict();
    const prs_CacheIndex key{object->GetID(), object->GetTypeID()};
    auto [position, inserted] = m_entries.try_emplace(key);
    Slot& slot = position->second;
    if (!inserted) {
        Touch(slot);
        return slot.entry.object;
    }
    slot.entry.object = std::move(object);
    slot.entry.flags = flags;
    if (std::ranges::find(m_types, key.typeId) == m_types.end())
        m_types.push_back(key.typeId);
    if (flags & (kPrsCacheNew | kPrsCacheModified)) {
        slot.pending = true;
        m_pending[key.typeId].push_back(key.objectId);
    }
    if (m_recencyOn)
        slot.recency = m_recency.insert(m_recency.begin(), key);
    return slot.entry.object;
}

prs_CacheEntry* prs_PersistentObjectCache::Find(const typ_GUID& objectId, const typ_GUID& typeId) {
    const auto position = m_entries.find({objectId, typeId});
    if (position == m_entries.end())
        return nullptr;
    Touch(position->second);
    return &position->second.entry;
}

std::shared_ptr<prs_PersistentObject> prs_PersistentObjectCache::Remove(const typ_GUID& objectId,
                                                                        const typ_GUID& typeId) {
    const auto position = m_entries.find({objectId, typeId});
    if (position == m_entries.end())
        return nullptr;
    auto object = std::move(position->second.entry.object);
    if (m_recencyOn)
        m_recency.erase(position->second.recency);
    m_entries.erase(position);
    return object;
}

void prs_PersistentObjectCache::Clear() {
    // The objects (with their property groups) and the map's nodes were allocated about in the
    // order the objects were made; releasing them in address order rather than in key order
    // walks the heap forwards instead of at random, which is most of the time a large cache
    // takes to clear.
    std::vector<std::shared_ptr<prs_PersistentObject>> objects;
    objects.reserve(m_entries.size());
    for (auto& item : m_entries)
        objects.push_back(std::move(item.second.entry.object));
    std::ranges::sort(objects, std::less<>{}, [](const auto& object) { return object.get(); });
    m_entries.clear();
    m_recency.clear();
    m_pending.clear();
    m_types.clear();
    objects.clear();
}

const prs_CacheEntry* prs_PersistentObjectCache::Peek(const typ_GUID& objectId,
                                                      const typ_GUID& typeId) const {
    const auto position = m_entries.find({objectId, typeId});
    return position == m_entries.end() ? nullptr : &position->second.entry;
}

bool prs_PersistentObjectCache::HoldsObjectID(const typ_GUID& objectId) const {
    return std::ranges::any_of(m_types, [&](const typ_GUID& typeId) {
        return m_entries.contains({objectId, typeId});
    });
}

bool prs_PersistentObjectCache::HasEntryWithFlag(std::uint32_t flag) const {
    return std::ranges::any_of(m_entries,
                               [&](const auto& item) { return item.second.entry.flags & flag; });
}

std::vector<const prs_CacheEntry*> prs_PersistentObjectCache::GetEntries() const {
    std::vector<const Map::value_type*> items;
    items.reserve(m_entries.size());
    for (const auto& item : m_entries)
        items.push_back(&item);
    std::ranges::sort(items, std::less<>{}, [](const auto* item) { return item->first; });
    std::vector<const prs_CacheEntry*> entries;
    entries.reserve(items.size());
    for (const auto* item : items)
        entries.push_back(&item->second.entry);
    return entries;
}

void prs_PersistentObjectCache::MarkPending(const typ_GUID& objectId, const typ_GUID& typeId) {
    const auto position = m_entries.find({objectId, typeId});
    if (position == m_entries.end() || position->second.pending)
        return;
    position->second.pending = true;
    m_pending[typeId].push_back(objectId);
}

std::vector<const prs_CacheEntry*>
prs_PersistentObjectCache::GetPendingEntries(const typ_GUID& typeId) const {
    std::vector<const prs_CacheEntry*> entries;
    const auto pending = m_pending.find(typeId);
    if (pending == m_pending.end())
        return entries;
    std::vector<typ_GUID> objectIds = pending->second;
    std::sort(objectIds.begin(), objectIds.end());
    objectIds.erase(std::unique(objectIds.begin(), objectIds.end()), objectIds.end());
    entries.reserve(objectIds.size());
    for (const typ_GUID& objectId : objectIds) {
        const auto position = m_entries.find({objectId, typeId});
        if (position != m_entries.end() && position->second.pending)
            entries.push_back(&position->second.entry);
    }
    return entries;
}

void prs_PersistentObjectCache::UnmarkPending(const typ_GUID& objectId, const typ_GUID& typeId) {
    const auto position = m_entries.find({objectId, typeId});
    if (position != m_entries.end())
        position->second.pending = false;
}

void prs_PersistentObjectCache::Touch(Slot& slot) {
    if (m_recencyOn)
        m_recency.splice(m_recency.begin(), m_recency, slot.recency);
}

void prs_PersistentObjectCache::Evict() {
    if (!m_recencyOn || m_recency.size() < static_cast<std::size_t>(std::max(m_maximumSize, 0)))
        return;
    for (std::int32_t examined = 0; examined < m_evictionCount && !m_recency.empty(); ++examined) {
        const auto last = std::prev(m_recency.end());
        const auto position = m_entries.find(*last);
        assert(position != m_entries.end() && "every listed key is cached");
        if (position->second.entry.flags == kPrsCacheLoaded) {
            m_recency.erase(last);
            m_entries.erase(position);
            continue;
        }
        // New, modified or deleted objects must reach the store first.
        m_recency.splice(m_recency.begin(), m_recency, last);
    }
}
