/*
 * Reads the type table of a resource file and gives each type the set of its resources. The peer
 * locates a type record by Offset, Index or TypeID and turns its fields into properties.
 * GetResourceSet then copies SetOffset, RecordCount and RecordSize from those properties into the
 * criteria of a new resource set, which is how that set learns where its own table lies. The type
 * record must therefore be read before its resource set is requested.
 */
#include "core/mrf/resourcetype.h"

#include "core/exc/exception.h"
#include "core/mrf/bufferstore.h"
#include "core/mrf/filestore.h"
#include "core/mrf/guidtext.h"
#include "core/mrf/resource.h"
#include "core/mrf/resourcefile.h"

#include <new>

mrf_ResourceType::mrf_ResourceType() {
    SetClassID(typ_String(kMrfTypeClassID));
}

mrf_ResourceType::~mrf_ResourceType() = default;

bool mrf_ResourceType::SetKeyFromProperties(const pro_PropertySet& properties) {
    const pro_Property* key = properties.Find("TypeID");
    return key && SetID(key->GetValue());
}

std::unique_ptr<per_Persistent> mrf_ResourceType::CreateNew() const {
    return std::make_unique<mrf_ResourceType>();
}

mrf_ResourceSet* mrf_ResourceType::GetResourceSet(std::int32_t bufferSize) {
    // The set is made once and kept, so a different bufferSize on a later call has no effect.
    if (m_resourceSet || !GetServer())
        return m_resourceSet.get();
    typ_String typeId;
    if (!GetString("TypeID", typeId))
        return nullptr;
    mrf_ResourceFile& file = *GetServer();
    try {
        // A set class registered under the type's own identifier is preferred; if there is none,
        // the plain resource set serves the type.
        std::unique_ptr<per_PersistentSet> set = file.CreateSetObject(typeId);
        if (!set)
            set = file.CreateSetObject(typ_String(kMrfResourceClassID));
        m_resourceSet = mrf_Downcast<mrf_ResourceSet>(std::move(set));
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_ResourceType::GetResourceSet");
    }
    if (!m_resourceSet)
        return nullptr;
    m_resourceSet->SetOwner(this);
    // The type's own identifier is used even when the plain set was chosen, so records are still
    // requested under the TypeID and need a record class registered for it.
    m_resourceSet->SetClassIDText(typeId);
    m_resourceSet->SetCriteria(typeId, "Type");
    std::int32_t value = 0;
    // A property that is missing leaves its criterion unset, and mrf_ResourceSet::GetRecordCount
    // then treats the table as empty.
    if (GetLong("SetOffset", value))
        m_resourceSet->SetCriteria(value, "Offset");
    if (GetLong("RecordCount", value)) {
        m_resourceSet->SetCriteria(value, "RecordCount");
        m_resourceSet->SetCountCache(value);
    }
    if (GetLong("RecordSize", value))
        m_resourceSet->SetCriteria(value, "RecordSize");
    m_resourceSet->SetCriteria(bufferSize, "BufferSize");
    // Opening comes last, when the owner, the class text and the criteria are in place.
    m_resourceSet->Open(0);
    return m_resourceSet.get();
}

bool mrf_ResourceTypePeer::Read(per_Persistent& object) {
    auto* type = dynamic_cast<mrf_ResourceType*>(&object);
    if (!type)
        return false;
    const std::int64_t offset = GetOffset(*type);
    mrf_PersistentStore* store = GetInputStore(*type);
    if (offset < 0 || !store || !store->Seek(offset))
        return false;
    mrf_GuidBytes typeId{};
    std::int16_t recordSize = 0;
    std::int32_t recordCount = 0;
    std::int32_t setOffset = 0;
    typ_String description;
    // The reads follow the record layout: 16 + 2 + 4 + 4 = 26 bytes of fixed fields, which leaves
    // 24 of the 50 bytes for the description. A failure at any field returns before the record's
    // properties are replaced.
    if (!store->ReadBytes(typeId) || !store->ReadShort(recordSize) ||
        !store->ReadLong(recordCount) || !store->ReadLong(setOffset) ||
        !store->ReadString(description))
        return false;
    auto properties = std::make_unique<pro_PropertySet>();
    auto add = [&](const char* name, const pro_DataElement& value) {
        std::unique_ptr<pro_Property> member = std::make_unique<pro_Property>(name, value);
        properties->AddProperty(member);
    };
    add("Offset", pro_DataElement(static_cast<std::int32_t>(offset)));
    add("TypeID", pro_DataElement(mrf_GuidBytesToText(typeId)));
    add("RecordSize", pro_DataElement(recordSize));
    add("RecordCount", pro_DataElement(recordCount));
    add("SetOffset", pro_DataElement(setOffset));
    add("Description", pro_DataElement(description));
    // The key must be set while the local pointer still owns the properties; the move on the next
    // line empties it.
    type->SetKeyFromProperties(*properties);
    type->SetProperties(std::move(properties));
    return true;
}

std::unique_ptr<mrf_PersistentPeer> mrf_ResourceTypePeer::CreateNew() const {
    return std::make_unique<mrf_ResourceTypePeer>();
}

std::int64_t mrf_ResourceTypePeer::GetOffset(mrf_Persistent& record) {
    std::int32_t known = 0;
    if (record.GetLong("Offset", known))
        return known;
    std::int64_t offset = -1;
    std::int32_t index = 0;
    typ_String typeId;
    auto* set = dynamic_cast<mrf_ResourceTypeSet*>(record.GetOwnerSet());
    // The position needs no set, as the start and record size are constants: Index 3 gives 3 * 50
    // + 4 = 154. The constants are 64-bit, so the product is too.
    if (record.GetLong("Index", index)) {
        offset = index * kMrfTypeRecordSize + kMrfTypeTableStart;
    } else if (set && record.GetString("TypeID", typeId)) {
        // The final true asks for a search by halving, so the type table has to be ordered by
        // TypeID. Resource records choose this through IsSorted; types have no such choice.
        if (mrf_SearchableBufferStore* window = set->GetInputBuffer())
            offset = window->FindRecord(typeId, kMrfTypeRecordSize, set->GetTypeCount(), true);
    }
    // The result is remembered even when it is -1, so a type that was not found is not searched
    // for again through the same record.
    record.SetProperty("Offset", pro_DataElement(static_cast<std::int32_t>(offset)));
    return offset;
}

std::unique_ptr<mrf_PersistentSet> mrf_ResourceTypeSet::CreateNew() const {
    return std::make_unique<mrf_ResourceTypeSet>();
}

mrf_ResourceType* mrf_ResourceTypeSet::FindType(std::string_view typeText) {
    return dynamic_cast<mrf_ResourceType*>(
        FindOrLoad(typ_String(kMrfTypeClassID), "TypeID", typeText));
}

mrf_ResourceType* mrf_ResourceTypeSet::GetAt(std::int32_t index) {
    return dynamic_cast<mrf_ResourceType*>(
        LoadAt(typ_String(kMrfTypeClassID), index, GetTypeCount()));
}

per_PersistentSetIterator mrf_ResourceTypeSet::CreateIterator() {
    // Loading comes before the base class makes the iterator, so the types are already in the set
    // when the walk starts.
    LoadAll(typ_String(kMrfTypeClassID), GetTypeCount());
    return mrf_PersistentSet::CreateIterator();
}

std::int32_t mrf_ResourceTypeSet::GetTypeCount() {
    std::int32_t count = 0;
    if (!GetServer() || !GetCriterion("TypeCount", count))
        return 0;
    // Ten types take 500 bytes from offset 4, so the file must hold bytes 4 to 503. If the table
    // does not fit, the count becomes 0 and the whole table is ignored, not just its missing end.
    const bool fits =
        GetServer()->GetMainStore().Holds(kMrfTypeTableStart, count * kMrfTypeRecordSize);
    return fits ? count : 0;
}

std::unique_ptr<mrf_SearchableBufferStore> mrf_ResourceTypeSet::CreateInputBuffer() {
    auto* peer = dynamic_cast<mrf_ResourceTypeSetPeer*>(GetPeer());
    // The peer does not check the count again, so it is given the one GetTypeCount has vetted.
    // With 0 types no window is made and a search by TypeID ends with -1.
    const std::int32_t count = GetTypeCount();
    return peer && count > 0 ? peer->CreateInputBuffer(count) : nullptr;
}

std::unique_ptr<mrf_PersistentSetPeer> mrf_ResourceTypeSetPeer::CreateNew() const {
    return std::make_unique<mrf_ResourceTypeSetPeer>();
}

std::unique_ptr<mrf_SearchableBufferStore>
mrf_ResourceTypeSetPeer::CreateInputBuffer(std::int32_t typeCount) {
    if (!GetServer())
        return nullptr;
    // Window and table have the same size, so one window covers every type record, unlike the
    // resource sets, whose windows are limited by BufferSize.
    const std::int64_t size = typeCount * kMrfTypeRecordSize;
    try {
        return std::make_unique<mrf_SearchableBufferStore>(GetServer()->GetMainStore(),
                                                           kMrfTypeTableStart, size, size);
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_ResourceTypeSetPeer::CreateInputBuffer");
    }
}
