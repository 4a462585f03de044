/*
 * Turns GUIDs into filled repository objects. The materialise hooks create an object in the cache,
 * fill it, and take it out again when filling fails, so that a later request does not meet a
 * half-made one. Index entries, keywords and texts are read from the server's datastore, and of
 * these only index entries can be written back. A graphic takes a longer path: its index entry
 * comes from the index broker of the same server, and that entry decides between a built-in shape,
 * an imported file, a typed resource and a placeholder.
 */
#include "repository/rep/brokers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/dia/logger.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/grf/graphicresource.h"
#include "core/mrf/resourcefile.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/flt/graphicbrokers.h"
#include "document/flt/nativebrokers.h"
#include "interchange/clp/graphicimport.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/datastore.h"
#include "repository/rep/graphic.h"
#include "repository/rep/paths.h"
#include "repository/rep/repository.h"
#include "repository/rep/specialgraphics.h"
#include "repository/rep/text.h"

const typ_GUID guid_GraphicObjectBroker("22cfb7e6-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_IndexObjectBroker("9fd16971-b593-11d2-9e28-00105aaa0672");
const typ_GUID guid_KeywordObjectBroker("22cfb7ea-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_TextObjectBroker("22cfb7ec-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_UniverseObjectBroker("22cfb7ea-801e-11d2-a9f4-00104b369075");

namespace {

constexpr std::int32_t kBuiltInSubtype = 5;
constexpr std::int32_t kTabledSubtype = 7; // a graphic with a colour table of its own

// The header of a graphic resource with a colour table: the GUID
// 12345678-9012-3456-7890-123456789012 as stored, then the lengths of the element stream and of
// the colour table.
constexpr std::array<std::uint8_t, 16> kResourceSignature = {
    0x78, 0x56, 0x34, 0x12, 0x12, 0x90, 0x56, 0x34, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12};
// 16 signature bytes, then two 32-bit lengths at offsets 16 and 20.
constexpr std::size_t kResourceHeaderSize = 24;

std::int32_t LittleEndianLong(const std::uint8_t* bytes) {
    // Each byte is widened to unsigned before its shift, because a byte of 0x80 or more moved up
    // by 24 bits does not fit a signed int. The bytes 18 01 00 00 give 0x118, or 280; FF FF FF FF
    // gives -1, which ReadResource rejects as a length.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

void LogLoadFailure(const typ_String& file) {
    dia_DiagnosticLogger::Instance().Log(
        "'rep_GraphicObjectBroker::PopulateGraphicObject' failed to load file " + file, 1);
}

// Imports the file through the installed importer, a vector drawing first; false, logged, when
// there is no importer or the import fails.
bool ImportFile(const typ_String& path, const typ_String& file, rep_GraphicObject& graphic) {
    flt_GraphicObjectImport* importer = flt_GraphicObjectImport::Get();
    bool vectorFirst = true;
    if (importer && importer->ImportFile(path, graphic, vectorFirst, true, false, 0) == 0)
        return true;
    LogLoadFailure(file);
    return false;
}

bool Exists(const typ_String& path) {
    std::error_code error;
    // The overload with an error code returns false on trouble instead of throwing, so a path that
    // cannot be examined counts as missing.
    return std::filesystem::exists(std::filesystem::path(path), error);
}

// The extension after the last ".", in lower case; empty without a ".".
std::string LowerExtension(const typ_String& file) {
    // "Rose.MRB" gives "mrb" and "a.b.jpg" gives "jpg"; a name that ends in the dot gives an empty
    // extension.
    const auto dot = file.rfind('.');
    if (dot == typ_String::npos)
        return {};
    std::string extension = file.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Creates the cached object of the broker's type with that GUID, as the class asked for.
template <class Object>
std::shared_ptr<Object> CreateAs(prs_Broker& broker, const typ_GUID& id) {
    // The cast gives null when the broker made an object of another class. That object may still
    // sit in the cache, so callers call Forget for a null result too.
    return std::dynamic_pointer_cast<Object>(broker.CreateObjectWithID(id));
}

} // namespace

// ---- common

prs_SchemaProxy rep_SchemaBroker::GetSchema() {
    return flt_GetDocumentObjectSchema();
}

rep_Datastore* rep_SchemaBroker::GetDatastore() const {
    return GetServer() ? dynamic_cast<rep_Datastore*>(GetServer()->GetStore()) : nullptr;
}

bool rep_SchemaBroker::IsStoreWritable() const {
    // An open store is what marks the writable catalogue. Updates, commits and the choice of path
    // in PopulateGraphicObject all rest on this test.
    return GetServer() && GetServer()->GetStore() && GetServer()->GetStore()->IsOpen();
}

bool rep_SchemaBroker::ReadFromDatastore(rep_Datastore& datastore, const typ_GUID& id,
                                         prs_PersistentObject& object) const {
    const typ_String text = id.GetString();
    if (rep_Repository* repository = rep_Repository::Get())
        return repository->ReadDatastoreObject(datastore, text, object);
    return datastore.ReadObject(std::string_view(text), object);
}

void rep_SchemaBroker::Forget(const typ_GUID& id) {
    RemoveCachedObject(prs_ObjectProxy(id, this));
}

// ---- index entries

std::shared_ptr<prs_PersistentObject>
rep_IndexObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    auto entry = CreateAs<rep_IndexObject>(*this, id);
    rep_Datastore* datastore = GetDatastore();
    if (!entry || !datastore) {
        Forget(id);
        return nullptr;
    }
    // PopulateGraphicObject later parses this text as a GUID to find the volume that holds the
    // entry's file.
    entry->m_volumeId = datastore->GetVolumeId();
    if (!ReadFromDatastore(*datastore, id, *entry)) {
        Forget(id);
        return nullptr;
    }
    return entry;
}

bool rep_IndexObjectBroker::HookDematerializeObject(prs_PersistentObject& object) {
    auto* entry = dynamic_cast<rep_IndexObject*>(&object);
    rep_Datastore* datastore = GetDatastore();
    if (entry && datastore) {
        try {
            datastore->SaveObject(*entry);
        } catch (const std::exception& error) {
            // The catalogue keeps the entry as it was; the caller learns the write failed.
            dia_DiagnosticLogger::Instance().Log(
                "Saving catalogue entry " + entry->GetID().GetString() + " failed: " + error.what(),
                1);
            return false;
        }
    }
    return true;
}

bool rep_IndexObjectBroker::DematerializeObject(prs_PersistentObject& object) {
    // The qualified call passes over rep_SchemaBroker, whose override refuses every object, and
    // brings back the base behaviour. Commit below does the same for rep_Broker's empty version.
    return prs_Broker::DematerializeObject(object);
}

bool rep_IndexObjectBroker::UpdateToStore(prs_PersistentObject& object) {
    rep_Datastore* datastore = GetDatastore();
    return IsStoreWritable() && datastore && datastore->UpdateObject(object);
}

void rep_IndexObjectBroker::Commit() {
    if (IsStoreWritable())
        prs_Broker::Commit();
}

// ---- keywords

std::shared_ptr<prs_PersistentObject>
rep_KeywordObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    auto keyword = CreateAs<rep_KeywordObject>(*this, id);
    rep_Datastore* datastore = GetDatastore();
    if (!keyword || !datastore || !ReadFromDatastore(*datastore, id, *keyword)) {
        Forget(id);
        return nullptr;
    }
    return keyword;
}

// ---- texts

std::shared_ptr<prs_PersistentObject>
rep_TextObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    // Registered for the title-text type in every catalogue that serves texts.
    std::shared_ptr<rep_TextObjectImpl> text;
    // Running out of memory becomes a null text, which then takes the same way out as a failed
    // read.
    try {
        text = CreateAs<rep_TextObjectImpl>(*this, id);
    } catch (const std::bad_alloc&) {
        text = nullptr;
    }
    rep_Datastore* datastore = GetDatastore();
    if (!text || !datastore || !ReadFromDatastore(*datastore, id, *text)) {
        Forget(id);
        return nullptr;
    }
    return text;
}

// ---- universes

std::shared_ptr<prs_PersistentObject>
rep_UniverseObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    rep_Repository* repository = rep_Repository::Get();
    rep_UniverseData data;
    // The record is looked up before anything is created, so an unknown GUID leaves no cached
    // object to forget.
    if (!repository || !repository->GetUniverseData(id, data))
        return nullptr;
    auto universe = CreateAs<rep_UniverseObject>(*this, id);
    if (!universe) {
        Forget(id);
        return nullptr;
    }
    universe->m_text1 = data.m_text1;
    universe->m_text2 = data.m_text2;
    // The record keeps the last two texts the other way round.
    universe->m_text3 = data.m_text4;
    universe->m_text4 = data.m_text3;
    return universe;
}

// ---- graphics

std::shared_ptr<prs_PersistentObject>
rep_GraphicObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    // A graphic and its index entry share one GUID, so the same id is put to the index broker.
    // Without that broker no graphic can be made.
    prs_Broker* indexBroker = GetServer() ? GetServer()->FindBroker(guid_IndexType) : nullptr;
    auto entry = indexBroker ? std::dynamic_pointer_cast<rep_IndexObject>(
                                   indexBroker->GetObject(prs_ObjectProxy(id, indexBroker)))
                             : nullptr;
    auto graphic = CreateAs<rep_GraphicObjectImpl>(*this, id);
    // True from PopulateGraphicObject can also mean a placeholder body; such a graphic is returned
    // and stays cached like a real one.
    if (!entry || !graphic || !GetDatastore() || !PopulateGraphicObject(*entry, *graphic)) {
        Forget(id);
        return nullptr;
    }
    return graphic;
}

bool rep_GraphicObjectBroker::BuildDummyGraphicObject(rep_GraphicObjectImpl& graphic,
                                                      const gel_ElementRecord& record) {
    auto element = rep_MakePlaceholderElement(record);
    // The graphic receives what the two setters return, and the temporary element is left with
    // null in both places before it is destroyed.
    graphic.AddElement(element->SetPrimitives(nullptr), element->SetRecord(nullptr));
    prs_SetLong(graphic, pk_subtype, kBuiltInSubtype);
    return true;
}

bool rep_GraphicObjectBroker::PopulateGraphicObject(rep_IndexObject& entry,
                                                    rep_GraphicObjectImpl& graphic) {
    const typ_GUID id = entry.GetID();
    graphic.SetObjectID(id);
    // Built-in GUIDs are settled before the file name is tested, so their entries need neither a
    // file nor a volume.
    if (auto element = rep_MakeSpecialGraphicElement(id)) {
        graphic.AddElement(element->SetPrimitives(nullptr), element->SetRecord(nullptr));
        prs_SetLong(graphic, pk_subtype, kBuiltInSubtype);
        return true;
    }
    if (entry.GetFileName().empty()) {
        dia_DiagnosticLogger::Instance().Log(
            "Could not find an object with GUID : " + id.GetString(), 3);
        return false;
    }
    const gel_ElementRecord record = rep_DefaultElementRecord();
    const typ_String& file = entry.m_fileName;
    const typ_GUID volume(std::string_view(entry.m_volumeId));
    typ_String relative;
    rep_Paths::JoinPath(entry.m_folder, file, relative);
    rep_Repository* repository = rep_Repository::Get();
    const bool ownCatalogue = IsStoreWritable();
    // In the writable catalogue the joined folder and file name is already the path to open. In
    // the others it is relative to a volume, and ResolveVolumePath has to supply the real path; if
    // it cannot, the placeholder is returned at once, without the name set further down.
    typ_String path = relative;
    if (!ownCatalogue &&
        !(repository && repository->ResolveVolumePath(volume, relative, path, true))) {
        BuildDummyGraphicObject(graphic, record);
        return true;
    }
    bool result = true;
    if (!Exists(path)) {
        // A file missing from a volume that is there is an error; otherwise the medium is
        // simply not in the drive.
        bool installed = false;
        // Both the call's result and its out value must be true. If the state of the volume cannot
        // be learned, the file is treated like one on an absent medium.
        if (repository && repository->IsVolumeInstalled(volume, installed) && installed)
            return false;
        dia_DiagnosticLogger::Instance().Log("File not found : " + file, 1);
        BuildDummyGraphicObject(graphic, record);
    } else if (ownCatalogue) {
        // The extension plays no part here: even an "mrb" file of the writable catalogue goes to
        // the importer and not to ReadResource.
        result = ImportFile(path, file, graphic);
    } else if (const std::string extension = LowerExtension(file);
               extension == "mrf" || extension == "mrb") {
        result = ReadResource(path, entry, graphic, record);
    } else {
        result = ImportFile(path, file, graphic);
    }
    prs_SetString(graphic, pk_graphicname, entry.m_objectName);
    // Set once more after the body is filled, so that the graphic carries the entry's GUID
    // whatever the import or read did.
    if (result)
        graphic.SetObjectID(id);
    return result;
}

bool rep_GraphicObjectBroker::ReadResource(const typ_String& path, const rep_IndexObject& entry,
                                           rep_GraphicObjectImpl& graphic,
                                           const gel_ElementRecord& record) {
    mrf_RegisterResourceTypes();
    grf_RegisterResourceTypes();
    mrf_ResourceFile resources(path);
    resources.GetHeader();
    const typ_String resourceId = "{" + entry.GetID().GetString() + "}";
    enum class Kind { Graphic, Picture, None } kind = Kind::None;
    typ_String type;
    // The kind code picks the resource type to search for and the way its bytes are read: Graphic
    // goes through the serializer, Picture through the importer. A code not listed leaves None,
    // which skips the search and ends in the placeholder.
    switch (entry.m_graphicKind) {
    case 1:
    case 6:
        kind = Kind::Graphic;
        type = rep_GetGraphicResourceTypeId();
        break;
    case 2:
    case 3:
        kind = Kind::Picture;
        type = grf_JpegResourceTypeGuid();
        break;
    case 7:
        kind = Kind::Picture;
        type = grf_PngResourceTypeGuid();
        break;
    default:
        break;
    }
    auto missing = [&] {
        dia_DiagnosticLogger::Instance().Log("Resource not found in MRB file. GUID: " + resourceId,
                                             1);
        BuildDummyGraphicObject(graphic, record);
        return true;
    };
    mrf_Resource* resource =
        kind == Kind::None ? nullptr : resources.FindResource(type, resourceId);
    if (!resource)
        return missing();
    std::vector<std::uint8_t> data;
    // The bytes are copied before FreeData lets go of the resource's data, and the later steps use
    // the copy alone. Null or zero-sized data leaves the vector empty.
    if (const std::uint8_t* bytes = resource->GetData(); bytes && resource->GetDataSize() > 0)
        data.assign(bytes, bytes + resource->GetDataSize());
    resource->FreeData();

    if (kind == Kind::Picture) {
        if (data.empty())
            return true;
        flt_GraphicObjectImport* importer = flt_GraphicObjectImport::Get();
        if (importer && importer->ImportMemory(data, graphic) == 0)
            return true;
        LogLoadFailure(entry.m_fileName);
        return false;
    }
    if (data.empty())
        return false;
    std::span<const std::uint8_t> stream(data);
    bool tabled = false;
    // The size is tested first so that std::equal does not read past the end. Data without the
    // signature is taken whole as the element stream.
    if (data.size() >= kResourceSignature.size() &&
        std::equal(kResourceSignature.begin(), kResourceSignature.end(), data.begin())) {
        // Lengths that do not fit the data make the resource unusable.
        if (data.size() < kResourceHeaderSize)
            return missing();
        // Held in 64 bits so that the sum below cannot overflow: two lengths of 2147483647 plus
        // the header make 4294967318, more than 32 bits can hold.
        const std::int64_t streamSize = LittleEndianLong(&data[16]);
        const std::int64_t tableSize = LittleEndianLong(&data[20]);
        // The table is read into 32-bit entries, hence the multiple of 4. Extra bytes after the
        // table are accepted.
        if (streamSize < 0 || tableSize < 0 || tableSize % 4 != 0 ||
            static_cast<std::int64_t>(kResourceHeaderSize) + streamSize + tableSize >
                static_cast<std::int64_t>(data.size()))
            return missing();
        prs_MemoryStore tableStore;
        std::vector<std::uint32_t> table;
        // With a stream of 100 bytes and a table of 16, the stream covers bytes 24 to 123, the
        // table starts at 124, and the data must hold at least 140 bytes.
        const std::size_t tableStart = kResourceHeaderSize + static_cast<std::size_t>(streamSize);
        if (!tableStore.LoadBuffer(data.data() + tableStart, static_cast<std::size_t>(tableSize)) ||
            !tableStore.ReadColorTable(table))
            return false;
        graphic.SetRasterData(std::move(table));
        tabled = true;
        // From here on the view covers the element stream alone, so one piece of code reads both
        // layouts. It points into data, which must stay unchanged until the read is done.
        stream = stream.subspan(kResourceHeaderSize, static_cast<std::size_t>(streamSize));
    }
    prs_MemoryStore store;
    if (!store.LoadBuffer(stream.data(), stream.size()))
        return false;
    const bool read = flt_GraphicObjectSerializer(&store, true).Read(graphic);
    // Written after Read, so that this value wins over a subtype the stream may have set.
    prs_SetLong(graphic, pk_subtype, tabled ? kTabledSubtype : kBuiltInSubtype);
    return read;
}

std::unique_ptr<rep_BrokerServer> rep_CreateSpecialGraphicServer() {
    auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
    server->SetStore(std::make_unique<rep_SpecialGraphicDatastore>());
    // Both brokers are needed: the graphic broker finds its entries through the index broker of
    // its own server.
    server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
    server->AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
    return server;
}
