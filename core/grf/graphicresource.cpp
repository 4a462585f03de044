/*
 * Makes the graphic resource types readable from typed resource files. Registration ties each
 * type's GUID text to one instance of the resource class and one of the peer that reads it, and a
 * resource object carries the same text as its class ID. Where a type has fields of its own, its
 * peer lets the base peer read the record first, then seeks to the type's fields and stores them
 * as properties of the resource.
 */
#include "core/grf/graphicresource.h"

#include "core/mrf/resourcefile.h"
#include "core/mrf/store.h"

namespace {

constexpr const char* kGraphicObjectType = "{E31868C4-E7C2-11D2-9F44-00A0C985351D}";
constexpr const char* kGrobType = "{E31868C3-E7C2-11D2-9F44-00A0C985351D}";
constexpr const char* kJpegType = "{17A3D2D6-4F99-11D5-B4E7-00B0D0209757}";
constexpr const char* kPngType = "{17A3D2A4-4F99-11D5-B4E7-00B0D0209757}";

// The type's own fields follow the 24 bytes that every resource record starts with.
mrf_PersistentStore* SeekTypeFields(mrf_ResourcePeer& peer, mrf_Resource& resource) {
    const std::int64_t offset = peer.GetOffset(resource);
    mrf_PersistentStore* store = peer.GetInputStore(resource);
    // The tests run left to right, so nothing is sought without a store or with a negative offset,
    // and callers need to check only the returned pointer. For a record at offset 1000 the store
    // is left at 1024.
    if (offset < 0 || !store || !store->Seek(offset + kMrfResourceRecordMinSize))
        return nullptr;
    return store;
}

} // namespace

typ_String rep_GetGraphicResourceTypeId() {
    return kGraphicObjectType;
}
typ_String grf_GrobResourceTypeGuid() {
    return kGrobType;
}
typ_String grf_JpegResourceTypeGuid() {
    return kJpegType;
}
typ_String grf_PngResourceTypeGuid() {
    return kPngType;
}

void grf_RegisterResourceTypes() {
    mrf_ResourceFileServer& registry = mrf_ResourceFileServer::Instance();
    registry.RegisterType(kGrobType, std::make_unique<grf_Grob>(),
                          std::make_unique<grf_GrobPeer>());
    registry.RegisterType(kGraphicObjectType, std::make_unique<grf_GraphicObject>(),
                          std::make_unique<grf_GraphicObjectPeer>());
    // JPEG and PNG resources add no record fields, so the base peer reads them without a subclass.
    registry.RegisterType(kJpegType, std::make_unique<grf_Jpeg>(),
                          std::make_unique<mrf_ResourcePeer>());
    registry.RegisterType(kPngType, std::make_unique<grf_Png>(),
                          std::make_unique<mrf_ResourcePeer>());
}

grf_GraphicObject::grf_GraphicObject() {
    SetClassID(kGraphicObjectType);
}

std::unique_ptr<per_Persistent> grf_GraphicObject::CreateNew() const {
    return std::make_unique<grf_GraphicObject>();
}

bool grf_GraphicObjectPeer::Read(per_Persistent& object) {
    auto* graphic = dynamic_cast<grf_GraphicObject*>(&object);
    // The cast is tested first, so an object of another class is refused before the base peer
    // touches it.
    if (!graphic || !mrf_ResourcePeer::Read(object))
        return false;
    mrf_PersistentStore* store = SeekTypeFields(*this, *graphic);
    std::int16_t width = 0;
    std::int16_t height = 0;
    // The reads must follow the record's order, width before height. Both have to succeed before
    // either property is set, so a record cut off after the width yields neither.
    if (!store || !store->ReadShort(width) || !store->ReadShort(height))
        return false;
    graphic->SetProperty("Width", pro_DataElement(width));
    graphic->SetProperty("Height", pro_DataElement(height));
    return true;
}

std::unique_ptr<mrf_PersistentPeer> grf_GraphicObjectPeer::CreateNew() const {
    return std::make_unique<grf_GraphicObjectPeer>();
}

grf_Grob::grf_Grob() {
    SetClassID(kGrobType);
}

std::unique_ptr<per_Persistent> grf_Grob::CreateNew() const {
    return std::make_unique<grf_Grob>();
}

bool grf_GrobPeer::Read(per_Persistent& object) {
    auto* grob = dynamic_cast<grf_Grob*>(&object);
    if (!grob || !mrf_ResourcePeer::Read(object))
        return false;
    mrf_PersistentStore* store = SeekTypeFields(*this, *grob);
    typ_String name;
    // A failed read returns before SetProperty, so Name is not set from a partial read.
    if (!store || !store->ReadString(name))
        return false;
    grob->SetProperty("Name", pro_DataElement(name));
    return true;
}

std::unique_ptr<mrf_PersistentPeer> grf_GrobPeer::CreateNew() const {
    return std::make_unique<grf_GrobPeer>();
}

grf_Jpeg::grf_Jpeg() {
    SetClassID(kJpegType);
}

std::unique_ptr<per_Persistent> grf_Jpeg::CreateNew() const {
    return std::make_unique<grf_Jpeg>();
}

grf_Png::grf_Png() {
    SetClassID(kPngType);
}

std::unique_ptr<per_Persistent> grf_Png::CreateNew() const {
    return std::make_unique<grf_Png>();
}
