/*
 * Turns the resource table of one type into record objects and fetches the bytes that each record
 * points to. A record starts out with a ResourceID or an Index; the peer's Read converts that into
 * a file offset through GetOffset, reads the fixed fields there and stores them as properties.
 * GetData then uses DataSize and DataOffset to read from the main store. The set's criteria must
 * be in place before a lookup, because the record count, the search window and the position
 * arithmetic all depend on them.
 */
#include "core/mrf/resource.h"

#include "core/exc/exception.h"
#include "core/mrf/bufferstore.h"
#include "core/mrf/filestore.h"
#include "core/mrf/guidtext.h"
#include "core/mrf/resourcefile.h"

#include <algorithm>
#include <new>

mrf_Resource::mrf_Resource() {
    SetClassID(typ_String(kMrfResourceClassID));
}

mrf_Resource::~mrf_Resource() = default;

bool mrf_Resource::SetKeyFromProperties(const pro_PropertySet& properties) {
    const pro_Property* key = properties.Find("ResourceID");
    return key && SetID(key->GetValue());
}

std::unique_ptr<per_Persistent> mrf_Resource::CreateNew() const {
    return std::make_unique<mrf_Resource>();
}

std::int32_t mrf_Resource::GetDataSize() const {
    std::int32_t size = 0;
    GetLong("DataSize", size);
    return size;
}

const std::uint8_t* mrf_Resource::GetData() {
    if (m_data)
        return m_data.get();
    const std::int32_t size = GetDataSize();
    std::int32_t offset = -1;
    auto* peer = dynamic_cast<mrf_ResourcePeer*>(GetPeer());
    // The range is checked before anything is allocated, so a DataSize of 2000000000 in a small
    // file ends here with null and not in a huge allocation.
    if (size <= 0 || !GetLong("DataOffset", offset) || !peer || !GetServer() ||
        !GetServer()->GetMainStore().Holds(offset, size))
        return nullptr;
    try {
        m_data = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_Resource::GetData");
    }
    // A failed read drops the buffer, so no partly filled data is handed out and the next call
    // tries the file again.
    if (!peer->ReadData(*this, std::span(m_data.get(), static_cast<std::size_t>(size))))
        m_data.reset();
    return m_data.get();
}

bool mrf_ResourcePeer::Read(per_Persistent& object) {
    auto* resource = dynamic_cast<mrf_Resource*>(&object);
    if (!resource)
        return false;
    const std::int64_t offset = GetOffset(*resource);
    mrf_PersistentStore* store = GetInputStore(*resource);
    if (offset < 0 || !store || !store->Seek(offset))
        return false;
    mrf_GuidBytes resourceId{};
    std::int32_t dataSize = 0;
    std::int32_t dataOffset = 0;
    // The reads must follow the record layout: 16 + 4 + 4 = 24 bytes. Anything a longer record
    // holds after that is left unread here.
    if (!store->ReadBytes(resourceId) || !store->ReadLong(dataSize) || !store->ReadLong(dataOffset))
        return false;
    // The set is built apart from the record and handed over only after every field was read.
    // Offset goes into it too, so a later GetOffset returns at once.
    auto properties = std::make_unique<pro_PropertySet>();
    auto add = [&](const char* name, const pro_DataElement& value) {
        std::unique_ptr<pro_Property> member = std::make_unique<pro_Property>(name, value);
        properties->AddProperty(member);
    };
    add("Offset", pro_DataElement(static_cast<std::int32_t>(offset)));
    add("ResourceID", pro_DataElement(mrf_GuidBytesToText(resourceId)));
    add("DataSize", pro_DataElement(dataSize));
    add("DataOffset", pro_DataElement(dataOffset));
    // The key is taken before the move, which leaves the local pointer empty.
    resource->SetKeyFromProperties(*properties);
    resource->SetProperties(std::move(properties));
    return true;
}

std::unique_ptr<mrf_PersistentPeer> mrf_ResourcePeer::CreateNew() const {
    return std::make_unique<mrf_ResourcePeer>();
}

// A known Offset wins, then Index, then the search by ResourceID. With a table at 1000 and records
// of 24 bytes, Index 3 gives 3 * 24 + 1000 = 1072. The index is widened first so that the product
// is computed in 64 bits.
std::int64_t mrf_ResourcePeer::GetOffset(mrf_Persistent& record) {
    std::int32_t known = 0;
    if (record.GetLong("Offset", known))
        return known;
    std::int64_t offset = -1;
    auto* set = dynamic_cast<mrf_ResourceSet*>(record.GetOwnerSet());
    auto* resource = dynamic_cast<mrf_Resource*>(&record);
    std::int32_t setOffset = 0;
    std::int32_t recordSize = 0;
    std::int32_t index = 0;
    typ_String resourceId;
    if (set && resource && set->GetCriterion("Offset", setOffset) &&
        set->GetCriterion("RecordSize", recordSize)) {
        if (record.GetLong("Index", index)) {
            offset = std::int64_t{index} * recordSize + setOffset;
        } else if (record.GetString("ResourceID", resourceId)) {
            if (mrf_SearchableBufferStore* window = set->GetInputBuffer())
                offset = window->FindRecord(resourceId, recordSize, set->GetRecordCount(),
                                            resource->IsSorted());
        }
    }
    // A failed lookup is stored as -1 as well, so asking the same record again returns -1 without
    // a second search.
    record.SetProperty("Offset", pro_DataElement(static_cast<std::int32_t>(offset)));
    return offset;
}

bool mrf_ResourcePeer::ReadData(mrf_Resource& resource, std::span<std::uint8_t> out) {
    std::int32_t offset = -1;
    if (!GetServer() || !resource.GetLong("DataOffset", offset))
        return false;
    // The data is read from the main store directly, not through the set's window, which spans
    // only the table. The size of out decides how many bytes are read.
    mrf_ResourceFileStore& store = GetServer()->GetMainStore();
    return store.Seek(offset) && store.ReadBytes(out);
}

std::unique_ptr<mrf_PersistentSet> mrf_ResourceSet::CreateNew() const {
    return std::make_unique<mrf_ResourceSet>();
}

mrf_Resource* mrf_ResourceSet::FindResource(std::string_view resourceText) {
    // The class text is the TypeID that mrf_ResourceType::GetResourceSet put there, so the type
    // decides which record class is requested.
    return dynamic_cast<mrf_Resource*>(FindOrLoad(GetClassIDText(), "ResourceID", resourceText));
}

mrf_Resource* mrf_ResourceSet::GetAt(std::int32_t index) {
    return dynamic_cast<mrf_Resource*>(LoadAt(GetClassIDText(), index, GetRecordCount()));
}

per_PersistentSetIterator mrf_ResourceSet::CreateIterator() {
    LoadAll(GetClassIDText(), GetRecordCount());
    return mrf_PersistentSet::CreateIterator();
}

std::int32_t mrf_ResourceSet::GetRecordCount() {
    std::int32_t offset = -1;
    std::int32_t recordSize = 0;
    std::int32_t count = 0;
    if (!GetServer() || !GetCriterion("Offset", offset) ||
        !GetCriterion("RecordSize", recordSize) || !GetCriterion("RecordCount", count))
        return 0;
    // Read takes 24 bytes from each record start, so shorter records make the whole table count as
    // empty. Ten records of 24 bytes at offset 1000 need bytes 1000 to 1239.
    if (recordSize < kMrfResourceRecordMinSize ||
        !GetServer()->GetMainStore().Holds(offset, std::int64_t{recordSize} * count))
        return 0;
    return count;
}

std::unique_ptr<mrf_SearchableBufferStore> mrf_ResourceSet::CreateInputBuffer() {
    auto* peer = dynamic_cast<mrf_ResourceSetPeer*>(GetPeer());
    // GetRecordCount vets the table here; the peer uses the plain RecordCount criterion and does
    // not repeat that check.
    return peer && GetRecordCount() > 0 ? peer->CreateInputBuffer(*this) : nullptr;
}

std::unique_ptr<mrf_PersistentSetPeer> mrf_ResourceSetPeer::CreateNew() const {
    return std::make_unique<mrf_ResourceSetPeer>();
}

std::unique_ptr<mrf_SearchableBufferStore>
mrf_ResourceSetPeer::CreateInputBuffer(mrf_ResourceSet& set) {
    std::int32_t offset = 0;
    std::int32_t recordSize = 0;
    std::int32_t count = 0;
    std::int32_t bufferSize = 0;
    if (!GetServer() || !set.GetCriterion("Offset", offset) ||
        !set.GetCriterion("RecordSize", recordSize) || !set.GetCriterion("RecordCount", count) ||
        !set.GetCriterion("BufferSize", bufferSize))
        return nullptr;
    // The window never exceeds the table: 1000 records of 24 bytes with a BufferSize of 200 give a
    // 4800-byte window over 24000 bytes, while 50 records give 1200 for both. The 64-bit type
    // keeps the product below from overflowing 32 bits.
    const std::int64_t windowRecords = std::min(count, bufferSize);
    try {
        return std::make_unique<mrf_SearchableBufferStore>(GetServer()->GetMainStore(), offset,
                                                           recordSize * windowRecords,
                                                           std::int64_t{recordSize} * count);
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_ResourceSetPeer::CreateInputBuffer");
    }
}
