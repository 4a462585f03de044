/*
 * Keeps cached objects in numbered slots and finds them through a separate hash table that stores
 * slot numbers. A lookup turns the type GUID into a small number, hashes it with the object GUID
 * and probes from there to the slot. Eviction, growth and removal all move table places, so a
 * place is good only until the next of these, while a slot number lasts until its entry is
 * dropped. Pending lists grow beside the table and are filtered by the slots' flags when read.
 * Nothing here locks, and even a lookup through Find changes state, so threads sharing a cache
 * must synchronize outside it.
 */
#include "core/prs/cache.h"

#include "core/prs/persistentobject.h"

#include "platform/os/memory.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using ObjectWords = std::uint64_t[2];

// Copies the raw bytes, so the words depend on the machine's byte order; they serve only for
// hashing and equality, never for ordering.
void GetWords(const typ_GUID& id, ObjectWords& words) {
    static_assert(sizeof(GUID) == sizeof(ObjectWords));
    std::memcpy(words, &id.GetGUID(), sizeof(GUID));
}

} // namespace

// Capping the eviction count at the maximum, so that 10 with a maximum of 5 becomes 5, keeps one
// Evict pass from meeting the same key twice.
prs_PersistentObjectCache::prs_PersistentObjectCache(std::int32_t maximumSize,
                                                     std::int32_t evictionCount, bool recencyOn)
    : m_maximumSize(maximumSize), m_evictionCount(std::min(evictionCount, maximumSize)),
      m_recencyOn(recencyOn) {}

prs_PersistentObjectCache::~prs_PersistentObjectCache() {
    Clear();
}

std::shared_ptr<prs_PersistentObject>
prs_PersistentObjectCache::Add(std::shared_ptr<prs_PersistentObject> object, std::uint32_t flags) {
    assert(object && "the cache holds objects only");
    // Evict and Grow run before Probe because both move places. They also run when the key turns
    // out to be cached already.
    Evict();
    const prs_CacheIndex key{object->GetID(), object->GetTypeID()};
    std::uint32_t type = TypeNumber(key.typeId);
    // Type numbers are stored in slots and mixed into hashes, so m_types is only appended to until
    // Clear; removing one type would break the lookup of others.
    if (type == kNoSlot) {
        type = static_cast<std::uint32_t>(m_types.size());
        m_types.push_back(key.typeId);
    }
    // Keeps at least half the places free, which is what ends every probe. With 16 places the
    // ninth entry makes 2 * 9 = 18 and forces growth; the eighth still fits.
    if (2 * (m_size + 1) > m_places.size())
        Grow();
    ObjectWords words;
    GetWords(key.objectId, words);
    const std::uint32_t hash = Hash(words, type);
    const std::size_t place = Probe(words, type, hash);
    // A taken place means Probe met this very key. The flags passed in are ignored then, and the
    // cached entry keeps its own.
    if (m_places[place].slot != kNoSlot) {
        Slot& cached = SlotAt(m_places[place].slot);
        Touch(cached);
        return cached.entry.object;
    }
    const std::uint32_t number = NewSlot();
    m_places[place] = Place{hash, number};
    ++m_size;
    Slot& slot = SlotAt(number);
    slot.used = true;
    slot.key = key;
    slot.type = type;
    slot.entry.object = std::move(object);
    slot.entry.flags = flags;
    slot.entry.editCount = 0;
    // An object added as loaded matches the store already, so it becomes pending only through
    // MarkPending.
    if (flags & (kPrsCacheNew | kPrsCacheModified)) {
        slot.pending = true;
        m_pending[key.typeId].push_back(key.objectId);
    }
    if (m_recencyOn)
        slot.recency = m_recency.insert(m_recency.begin(), key);
    return slot.entry.object;
}

prs_CacheEntry* prs_PersistentObjectCache::Find(const typ_GUID& objectId, const typ_GUID& typeId) {
    // A drawing walk resolves a site's content several times in a row; the slot found last
    // answers those without the index. A dropped slot is reset, so it no longer matches.
    Slot* slot = m_lastFound;
    if (!slot || !slot->used || slot->key.objectId != objectId || slot->key.typeId != typeId)
        slot = FindSlot(objectId, typeId);
    if (!slot)
        return nullptr;
    m_lastFound = slot;
    Touch(*slot);
    return &slot->entry;
}

std::shared_ptr<prs_PersistentObject> prs_PersistentObjectCache::Remove(const typ_GUID& objectId,
                                                                        const typ_GUID& typeId) {
    const std::size_t place = FindPlace(objectId, typeId);
    if (place == kNoPlace)
        return nullptr;
    const std::uint32_t number = m_places[place].slot;
    Slot& slot = SlotAt(number);
    // The reference is moved out first because Erase resets the slot, which would otherwise
    // release it. The recency node goes before Erase too, as its iterator lives in the slot. A
    // GUID left in m_pending is harmless: the reset slot no longer counts as pending.
    auto object = std::move(slot.entry.object);
    if (m_recencyOn)
        m_recency.erase(slot.recency);
    Erase(place);
    return object;
}

void prs_PersistentObjectCache::Clear() {
    // The cache is emptied first, then the objects are released in the order they were cached,
    // which is about the order they were allocated in: the heap is walked forwards rather than
    // at random, which is most of the time a large cache takes to clear.
    auto blocks = std::move(m_blocks);
    const std::uint32_t count = m_slotCount;
    m_lastFound = nullptr;
    m_blocks.clear();
    m_slotCount = 0;
    m_freeSlots.clear();
    m_places.clear();
    m_places.shrink_to_fit();
    m_size = 0;
    m_recency.clear();
    m_pending.clear();
    m_types.clear();
    // Walks the blocks by slot number and stops at the last number handed out: 200 slots are
    // released as 64, 128 and 8. Slots on the free list hold null, so resetting them does nothing.
    for (std::uint32_t k = 0, first = 0; k < blocks.size() && first < count; ++k) {
        const std::uint32_t length = std::min(kFirstBlock << k, count - first);
        for (std::uint32_t i = 0; i < length; ++i)
            blocks[k][i].entry.object.reset();
        first += kFirstBlock << k;
    }
}

const prs_CacheEntry* prs_PersistentObjectCache::Peek(const typ_GUID& objectId,
                                                      const typ_GUID& typeId) const {
    const Slot* slot = FindSlot(objectId, typeId);
    return slot ? &slot->entry : nullptr;
}

bool prs_PersistentObjectCache::HoldsObjectID(const typ_GUID& objectId) const {
    ObjectWords words;
    GetWords(objectId, words);
    // The type is part of the hash, so an object GUID alone cannot be looked up; one probe per
    // known type replaces a walk over all slots.
    for (std::uint32_t type = 0; type < m_types.size(); ++type) {
        if (FindPlace(words, type) != kNoPlace)
            return true;
    }
    return false;
}

// Looks at every slot handed out, so the cost follows the peak size since the last Clear. A mask
// of several bits matches an entry with any one of them.
bool prs_PersistentObjectCache::HasEntryWithFlag(std::uint32_t flag) const {
    for (std::uint32_t number = 0; number < m_slotCount; ++number) {
        const Slot& slot = SlotAt(number);
        if (slot.used && (slot.entry.flags & flag))
            return true;
    }
    return false;
}

std::vector<const prs_CacheEntry*> prs_PersistentObjectCache::GetEntries() const {
    std::vector<const Slot*> slots;
    slots.reserve(m_size);
    for (std::uint32_t number = 0; number < m_slotCount; ++number) {
        if (const Slot& slot = SlotAt(number); slot.used)
            slots.push_back(&slot);
    }
    // Slot numbers are reused and say nothing about key order, hence the sort. std::less<> is
    // given because the key defines only < and ==, too little for the default ranges comparison.
    std::ranges::sort(slots, std::less<>{}, [](const Slot* slot) { return slot->key; });
    std::vector<const prs_CacheEntry*> entries;
    entries.reserve(slots.size());
    for (const Slot* slot : slots)
        entries.push_back(&slot->entry);
    return entries;
}

void prs_PersistentObjectCache::MarkPending(const typ_GUID& objectId, const typ_GUID& typeId) {
    Slot* slot = FindSlot(objectId, typeId);
    // The flag keeps repeated edits from listing the GUID again. After UnmarkPending a new mark
    // does append it a second time, which GetPendingEntries evens out.
    if (!slot || slot->pending)
        return;
    slot->pending = true;
    m_pending[typeId].push_back(objectId);
}

std::vector<const prs_CacheEntry*>
prs_PersistentObjectCache::GetPendingEntries(const typ_GUID& typeId) const {
    std::vector<const prs_CacheEntry*> entries;
    const auto pending = m_pending.find(typeId);
    if (pending == m_pending.end())
        return entries;
    // Works on a copy, so the stored list stays as it is. A list of B, A, B becomes A, B, and each
    // is then kept only if its slot is still cached and pending.
    std::vector<typ_GUID> objectIds = pending->second;
    std::sort(objectIds.begin(), objectIds.end());
    objectIds.erase(std::unique(objectIds.begin(), objectIds.end()), objectIds.end());
    entries.reserve(objectIds.size());
    for (const typ_GUID& objectId : objectIds) {
        const Slot* slot = FindSlot(objectId, typeId);
        if (slot && slot->pending)
            entries.push_back(&slot->entry);
    }
    return entries;
}

void prs_PersistentObjectCache::UnmarkPending(const typ_GUID& objectId, const typ_GUID& typeId) {
    // The GUID stays in m_pending, since taking it out would mean searching the vector.
    if (Slot* slot = FindSlot(objectId, typeId))
        slot->pending = false;
}

void prs_PersistentObjectCache::Touch(Slot& slot) {
    // splice relinks the node without allocating and leaves iterators valid, so slot.recency needs
    // no update.
    if (m_recencyOn)
        m_recency.splice(m_recency.begin(), m_recency, slot.recency);
}

// With a maximum of 100 and a count of 10, an Add that finds 100 keys examines the last ten; if
// three of them are modified, seven are dropped and three move to the front. When none can be
// dropped the cache grows past its maximum.
void prs_PersistentObjectCache::Evict() {
    if (!m_recencyOn || m_recency.size() < static_cast<std::size_t>(std::max(m_maximumSize, 0)))
        return;
    for (std::int32_t examined = 0; examined < m_evictionCount && !m_recency.empty(); ++examined) {
        const auto last = std::prev(m_recency.end());
        const std::size_t place = FindPlace(last->objectId, last->typeId);
        assert(place != kNoPlace && "every listed key is cached");
        const std::uint32_t number = m_places[place].slot;
        // The comparison is exact: an entry both loaded and modified has flags 6 and stays.
        if (Slot& slot = SlotAt(number); slot.entry.flags == kPrsCacheLoaded) {
            m_recency.erase(last);
            Erase(place);
            continue;
        }
        // New, modified or deleted objects must reach the store first.
        m_recency.splice(m_recency.begin(), m_recency, last);
    }
}

std::uint32_t prs_PersistentObjectCache::TypeNumber(const typ_GUID& typeId) const {
    const auto position = std::ranges::find(m_types, typeId);
    return position == m_types.end() ? kNoSlot
                                     : static_cast<std::uint32_t>(position - m_types.begin());
}

std::uint32_t prs_PersistentObjectCache::Hash(const std::uint64_t (&objectWords)[2],
                                              std::uint32_t type) {
    // GUIDs made by tests or tools may differ in a few bits only: mix every word in.
    std::uint64_t hash = objectWords[0] ^ (objectWords[1] * 0x9E3779B97F4A7C15ULL) ^
                         (std::uint64_t{type} * 0xC2B2AE3D27D4EB4FULL);
    // Multiplication carries bits upwards only, while Probe takes the home place from the low
    // bits; the shifts bring the high bits down.
    hash ^= hash >> 29;
    hash *= 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 32;
    return static_cast<std::uint32_t>(hash);
}

// Needs a non-empty table with a free place, or the loop would not end. With 16 places a hash of
// 0x2F starts at place 15 and goes on at 0.
std::size_t prs_PersistentObjectCache::Probe(const std::uint64_t (&objectWords)[2],
                                             std::uint32_t type, std::uint32_t hash) const {
    const std::size_t mask = m_places.size() - 1;
    std::size_t place = hash & mask;
    for (; m_places[place].slot != kNoSlot; place = (place + 1) & mask) {
        // Differing hashes are passed over without reading the slot; equal ones prove nothing yet,
        // so type and GUID are compared as well.
        if (m_places[place].hash != hash)
            continue;
        const Slot& candidate = SlotAt(m_places[place].slot);
        if (candidate.type == type &&
            std::memcmp(&candidate.key.objectId.GetGUID(), objectWords, sizeof(GUID)) == 0)
            break;
    }
    return place;
}

std::size_t prs_PersistentObjectCache::FindPlace(const typ_GUID& objectId,
                                                 const typ_GUID& typeId) const {
    if (m_size == 0)
        return kNoPlace;
    const std::uint32_t type = TypeNumber(typeId);
    if (type == kNoSlot)
        return kNoPlace;
    ObjectWords words;
    GetWords(objectId, words);
    return FindPlace(words, type);
}

std::size_t prs_PersistentObjectCache::FindPlace(const std::uint64_t (&objectWords)[2],
                                                 std::uint32_t type) const {
    // Before the first Add and after Clear the table has no places, and the mask in Probe would
    // wrap around to a huge index.
    if (m_size == 0)
        return kNoPlace;
    const std::size_t place = Probe(objectWords, type, Hash(objectWords, type));
    return m_places[place].slot != kNoSlot ? place : kNoPlace;
}

prs_PersistentObjectCache::Slot* prs_PersistentObjectCache::FindSlot(const typ_GUID& objectId,
                                                                     const typ_GUID& typeId) const {
    const std::size_t place = FindPlace(objectId, typeId);
    return place == kNoPlace ? nullptr : &SlotAt(m_places[place].slot);
}

// Reuses the stored hashes and compares no keys, since those in the table are distinct. Doubling
// adds one bit to the mask: hash 0x1F moves from home 15 of 16 to 31 of 32.
void prs_PersistentObjectCache::Grow() {
    std::pmr::vector<Place> old = std::move(m_places);
    m_places.assign(std::max<std::size_t>(16, 2 * old.size()), Place{0, kNoSlot});
    const std::size_t mask = m_places.size() - 1;
    for (const Place& moved : old) {
        if (moved.slot == kNoSlot)
            continue;
        std::size_t place = moved.hash & mask;
        while (m_places[place].slot != kNoSlot)
            place = (place + 1) & mask;
        m_places[place] = moved;
    }
}

// The caller must have removed the recency node already, because resetting the slot loses its
// iterator.
void prs_PersistentObjectCache::Erase(std::size_t place) {
    const std::uint32_t number = m_places[place].slot;
    SlotAt(number) = Slot{};
    m_freeSlots.push_back(number);
    // Linear probing without tombstones: every later place of the run whose home does not lie
    // cyclically in (place, next] moves back into the gap, so no lookup stops short.
    const std::size_t mask = m_places.size() - 1;
    for (std::size_t next = (place + 1) & mask; m_places[next].slot != kNoSlot;
         next = (next + 1) & mask) {
        const std::size_t home = m_places[next].hash & mask;
        // With the gap at 3, an entry at 4 whose home is 3 moves back and one whose home is 4
        // stays. The second form covers a run that wraps: with the gap at 15, an entry at 0 moves
        // if its home is 15 and stays if it is 0.
        const bool stays =
            place < next ? (place < home && home <= next) : (place < home || home <= next);
        if (stays)
            continue;
        m_places[place] = m_places[next];
        place = next;
    }
    // After the moves, place is the last gap, which still holds a copy of the entry moved out of
    // it.
    m_places[place].slot = kNoSlot;
    --m_size;
}

prs_PersistentObjectCache::Slot& prs_PersistentObjectCache::SlotAt(std::uint32_t number) const {
    // Blocks 0 .. k-1 hold kFirstBlock * (2^k - 1) slots.
    const auto block = static_cast<std::uint32_t>(std::bit_width(number / kFirstBlock + 1) - 1);
    return m_blocks[block][number - kFirstBlock * ((1U << block) - 1)];
}

std::uint32_t prs_PersistentObjectCache::NewSlot() {
    if (!m_freeSlots.empty()) {
        const std::uint32_t number = m_freeSlots.back();
        m_freeSlots.pop_back();
        return number;
    }
    const std::uint32_t number = m_slotCount++;
    // True exactly when the blocks so far are full: at numbers 0, 64, 192 and so on. Reused
    // numbers return earlier, as their block exists.
    if (number == kFirstBlock * ((1U << m_blocks.size()) - 1))
        m_blocks.push_back(std::make_unique<Slot[]>(std::size_t{kFirstBlock} << m_blocks.size()));
    return number;
}
