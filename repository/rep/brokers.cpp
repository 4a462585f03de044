#include "repository/rep/brokers.h"

#include <exception>

#include "core/dia/logger.h"
#include "core/gel/primitives.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/flt/nativebrokers.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/datastore.h"
#include "repository/rep/graphic.h"
#include "repository/rep/repository.h"
#include "repository/rep/specialgraphics.h"

const typ_GUID guid_GraphicObjectBroker("22cfb7e6-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_IndexObjectBroker("9fd16971-b593-11d2-9e28-00105aaa0672");
const typ_GUID guid_KeywordObjectBroker("22cfb7ea-801e-11d2-a9f4-00104b369074");

namespace {

constexpr std::int32_t kBuiltInSubtype = 5;

// Creates the cached object of the broker's type with that GUID, as the class asked for.
template <class Object>
std::shared_ptr<Object> CreateAs(prs_Broker& broker, const typ_GUID& id) {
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
    return GetServer() && GetServer()->GetStore() && GetServer()->GetStore()->IsOpen();
}

bool rep_SchemaBroker::ReadFromDatastore(rep_Datastore& datastore, const typ_GUID& id,
                                         prs_PersistentObject& object) const {
    const typ_String text = id.GetString();
    if (rep_Repository* repository = rep_Repository::Instance())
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
        } catch (const std::exception&) {
            // A failed save leaves the entry as it was in the catalogue.
        }
    }
    return true;
}

bool rep_IndexObjectBroker::DematerializeObject(prs_PersistentObject& object) {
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

// ---- graphics

std::shared_ptr<prs_PersistentObject>
rep_GraphicObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    prs_Broker* indexBroker = GetServer() ? GetServer()->FindBroker(guid_IndexType) : nullptr;
    auto entry = indexBroker ? std::dynamic_pointer_cast<rep_IndexObject>(
                                   indexBroker->GetObject(prs_ObjectProxy(id, indexBroker)))
                             : nullptr;
    auto graphic = CreateAs<rep_GraphicObjectImpl>(*this, id);
    if (!entry || !graphic || !GetDatastore() || !PopulateGraphicObject(*entry, *graphic)) {
        Forget(id);
        return nullptr;
    }
    return graphic;
}

bool rep_GraphicObjectBroker::BuildDummyGraphicObject(rep_GraphicObjectImpl& graphic,
                                                      const gel_ElementRecord& record) {
    auto element = rep_MakePlaceholderElement(record);
    graphic.AddElement(element->SetPrimitives(nullptr), element->SetRecord(nullptr));
    prs_SetLong(graphic, pk_subtype, kBuiltInSubtype);
    return true;
}

bool rep_GraphicObjectBroker::PopulateGraphicObject(rep_IndexObject& entry,
                                                    rep_GraphicObjectImpl& graphic) {
    const typ_GUID id = entry.GetID();
    graphic.SetObjectID(id);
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
    // Bodies from picture files and typed resource files are not read yet.
    return false;
}

std::unique_ptr<rep_BrokerServer> rep_CreateSpecialGraphicServer() {
    auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
    server->SetStore(std::make_unique<rep_SpecialGraphicDatastore>());
    server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
    server->AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
    return server;
}
