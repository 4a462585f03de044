// The object cache that a broker server's brokers share: cached objects by (object GUID, type
// GUID) with their state flags, and an optional recency list that evicts untouched loaded objects.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <memory_resource>
#include <vector>

#include "core/typ/guid.h"
#include "platform/os/memory.h"

class prs_PersistentObject;

// State flags of a cache entry.
constexpr std::uint32_t kPrsCacheNew = 1;
constexpr std::uint32_t kPrsCacheModified = 2;
constexpr std::uint32_t kPrsCacheLoaded = 4;
constexpr std::uint32_t kPrsCacheDeleted = 8;

// The key: the 16 memory bytes of the object GUID, then those of the type GUID, ordered as raw
// bytes (typ_GUID orders by its memory bytes).
struct prs_CacheIndex {
    typ_GUID objectId;
    typ_GUID typeId;

    friend bool operator<(const prs_CacheIndex& a, const prs_CacheIndex& b) {
        if (a.objectId != b.objectId)
            return a.objectId < b.objectId;
        return a.typeId < b.typeId;
    }
    friend bool operator==(const prs_CacheIndex&, const prs_CacheIndex&) = default;
};

struct prs_CacheEntry {
    std::shared_ptr<prs_PersistentObject> object;
    std::uint32_t flags = 0;
    std::int16_t editCount = 0; // SetDirty calls not yet undone
};

// Holds every object a broker server has in memory. Objects are shared: the cache keeps one
// reference, and whoever resolved a handle may keep another; dropping an entry (Remove, Clear,
// eviction) never destroys an object that someone still holds. Entry pointers stay valid until
// their entry is dropped.
//
// With the recency list on, each cached key sits in the list once, most recently used first; an
// Add that finds the list holding the maximum number of keys first examines the eviction count of
// least recently used keys and drops those whose entries are exactly loaded (4). With it off
// nothing is ever evicted and the maximum is not enforced.
class prs_PersistentObjectCache {
public:
    prs_PersistentObjectCache(std::int32_t maximumSize, std::int32_t evictionCount, bool recencyOn);
    prs_PersistentObjectCache(const prs_PersistentObjectCache&) = delete;
    prs_PersistentObjectCache& operator=(const prs_PersistentObjectCache&) = delete;
    ~prs_PersistentObjectCache();

    // Caches object under its own object and type GUIDs with flags and an edit count of 0. When
    // the key is already cached nothing is stored and the cached object is answered instead (it is
    // still marked as recently used); otherwise object itself.
    std::shared_ptr<prs_PersistentObject> Add(std::shared_ptr<prs_PersistentObject> object,
                                              std::uint32_t flags);
    // The entry, marked as recently used; null when absent.
    prs_CacheEntry* Find(const typ_GUID& objectId, const typ_GUID& typeId);
    // Drops the entry and answers its object; null when absent.
    std::shared_ptr<prs_PersistentObject> Remove(const typ_GUID& objectId, const typ_GUID& typeId);
    void Clear();

    // These leave the recency order alone.
    const prs_CacheEntry* Peek(const typ_GUID& objectId, const typ_GUID& typeId) const;
    // Whether an object of that GUID is cached under any type.
    bool HoldsObjectID(const typ_GUID& objectId) const;
    bool HasEntryWithFlag(std::uint32_t flag) const;
    // Every entry in key order.
    std::vector<const prs_CacheEntry*> GetEntries() const;
    // Notes that the entry is about to become modified, so GetPendingEntries lists it.
    void MarkPending(const typ_GUID& objectId, const typ_GUID& typeId);
    // Notes that the entry holds exactly what the store holds.
    void UnmarkPending(const typ_GUID& objectId, const typ_GUID& typeId);
    // The entries of the type that were added new or marked pending since the last Clear (and
    // are still cached), in key order: what a commit of that type may have to write. Their
    // flags say whether they still must be written.
    std::vector<const prs_CacheEntry*> GetPendingEntries(const typ_GUID& typeId) const;
    std::size_t GetSize() const { return m_size; }
    std::int32_t GetMaximumSize() const { return m_maximumSize; }
    std::int32_t GetEvictionCount() const { return m_evictionCount; }
    bool IsRecencyOn() const { return m_recencyOn; }

private:
    struct Slot {
        prs_CacheEntry entry;
        prs_CacheIndex key;
        std::list<prs_CacheIndex>::iterator recency; // valid only with the recency list on
        std::uint32_t type = 0;                      // position of key.typeId in m_types
        bool pending = false;                        // listed for GetPendingEntries
        bool used = false;                           // false while on the free list
    };
    // One place of the open-addressing index: 32 bits of the key's hash, whose low bits give its
    // home place, and the slot's number. Eight places share a cache line, so the index of even a
    // large cache mostly stays in the processor's cache; the slot holds the key itself.
    struct Place {
        std::uint32_t hash;
        std::uint32_t slot; // kNoSlot when the place is free
    };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

    void Evict();
    void Touch(Slot& slot);
    // The position of the type GUID in m_types; kNoSlot when it was not cached since the last
    // Clear.
    std::uint32_t TypeNumber(const typ_GUID& typeId) const;
    static std::uint32_t Hash(const std::uint64_t (&objectWords)[2], std::uint32_t type);
    // The place holding the key, or else the free place where its probe run ends.
    std::size_t Probe(const std::uint64_t (&objectWords)[2], std::uint32_t type,
                      std::uint32_t hash) const;
    // The place holding the key, or kNoPlace.
    std::size_t FindPlace(const std::uint64_t (&objectWords)[2], std::uint32_t type) const;
    std::size_t FindPlace(const typ_GUID& objectId, const typ_GUID& typeId) const;
    Slot* FindSlot(const typ_GUID& objectId, const typ_GUID& typeId) const;
    void Grow();
    // Frees the place and the slot it names, for reuse.
    void Erase(std::size_t place);
    Slot& SlotAt(std::uint32_t number) const;
    std::uint32_t NewSlot();

    // A power of two in size, at most half used; empty when unused. Read at random, and big.
    std::pmr::vector<Place> m_places{os_LargeBufferResource()};
    // The slots, in blocks that never move, so entry pointers survive growth. Block k holds
    // kFirstBlock << k slots; numbers of dropped slots wait in m_freeSlots for reuse.
    static constexpr std::uint32_t kFirstBlock = 64;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::uint32_t m_slotCount = 0; // slot numbers handed out
    std::vector<std::uint32_t> m_freeSlots;
    std::size_t m_size = 0;
    std::list<prs_CacheIndex> m_recency; // most recently used first
    Slot* m_lastFound = nullptr;         // the slot Find answered last; in m_blocks
    // Per type, the object GUIDs of entries as they became pending, so a commit never walks the
    // rest. A vector rather than a set: one allocation per type instead of one per object. It
    // may still name entries since unmarked, dropped or listed twice; the slots' flags decide.
    std::map<typ_GUID, std::vector<typ_GUID>> m_pending;
    // The type GUIDs cached since the last Clear (a few per server); the index keeps their
    // positions instead of the GUIDs.
    std::vector<typ_GUID> m_types;
    std::int32_t m_maximumSize;
    std::int32_t m_evictionCount; // at most the maximum size
    bool m_recencyOn;
};
