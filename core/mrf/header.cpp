/*
 * Reads the version and type count at the start of a resource file and opens the way to its types.
 * The peer's Read fills the header's properties and identity; GetTypeSet later takes the type
 * count from those properties, so the header should be read before the set is first asked for.
 */
#include "core/mrf/header.h"

#include "core/mrf/resourcefile.h"
#include "core/mrf/resourcetype.h"
#include "core/mrf/store.h"

mrf_ResourceHeader::mrf_ResourceHeader() {
    SetClassID(typ_String(kMrfHeaderClassID));
}

mrf_ResourceHeader::~mrf_ResourceHeader() = default;

bool mrf_ResourceHeader::SetKeyFromProperties(const pro_PropertySet& properties) {
    const pro_Property* key = properties.Find("Version");
    return key && SetID(key->GetValue());
}

std::unique_ptr<per_Persistent> mrf_ResourceHeader::CreateNew() const {
    return std::make_unique<mrf_ResourceHeader>();
}

mrf_ResourceTypeSet* mrf_ResourceHeader::GetTypeSet() {
    if (m_typeSet || !GetServer())
        return m_typeSet.get();
    const typ_String classId(kMrfTypeClassID);
    // A failed creation leaves the member null, so the next call tries again.
    m_typeSet = mrf_Downcast<mrf_ResourceTypeSet>(GetServer()->CreateSetObject(classId));
    if (!m_typeSet)
        return nullptr;
    std::int32_t typeCount = 0;
    GetLong("TypeCount", typeCount);
    m_typeSet->SetOwner(this);
    m_typeSet->SetClassIDText(classId);
    // The class, the count and the owner are given to the set before it is opened. The count goes
    // in twice, as a criterion and as the count cache that MarkDeleted lowers.
    m_typeSet->SetCriteria(classId, "Type");
    m_typeSet->SetCriteria(typeCount, "TypeCount");
    m_typeSet->SetCountCache(typeCount);
    m_typeSet->Open(0);
    return m_typeSet.get();
}

bool mrf_ResourceHeaderPeer::Read(per_Persistent& object) {
    auto* header = dynamic_cast<mrf_ResourceHeader*>(&object);
    mrf_PersistentStore* store = header ? GetInputStore(*header) : nullptr;
    std::int16_t version = 0;
    std::int16_t typeCount = 0;
    // The two shorts are read in file order, version at offset 0 and type count at offset 2. A
    // failure returns before the header is changed.
    if (!store || !store->Seek(0) || !store->ReadShort(version) || !store->ReadShort(typeCount))
        return false;
    auto properties = std::make_unique<pro_PropertySet>();
    std::unique_ptr<pro_Property> versionMember =
        std::make_unique<pro_Property>("Version", pro_DataElement(version));
    std::unique_ptr<pro_Property> countMember =
        std::make_unique<pro_Property>("TypeCount", pro_DataElement(typeCount));
    properties->AddProperty(versionMember);
    properties->AddProperty(countMember);
    // The key must be taken first, because the next line moves the property set away.
    header->SetKeyFromProperties(*properties);
    header->SetProperties(std::move(properties));
    return true;
}

std::unique_ptr<mrf_PersistentPeer> mrf_ResourceHeaderPeer::CreateNew() const {
    return std::make_unique<mrf_ResourceHeaderPeer>();
}
