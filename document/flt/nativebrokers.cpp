/*
 * Moves document objects between memory and their streams in the server's store. Both directions
 * run through a serializer built for the single call over the store that RequireStore finds, so a
 * server needs its store before a read or write hook runs. Reading first makes an object with
 * default values and then fills it, dropping it from the cache again when the stream does not fit.
 * The text brokers run this common path first and add a step of their own: title texts are marked
 * for composing, and stories handle their text behind the object's lists.
 */
#include "document/flt/nativebrokers.h"

#include "document/flt/serializer.h"

#include "repository/rep/graphicobject.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include "core/aim/addin.h"
#include "core/dia/context.h"
#include "core/exc/exception.h"
#include "core/flt/structuredstorage.h"
#include "core/typ/guids.h"

#include <stdexcept>

namespace {

constexpr std::int32_t kContextLevel = 5;

// Null both for an object that is no pub_PublishingObject and for one that has no story object;
// the callers skip the story step in either case.
IPubObject* StoryOf(prs_PersistentObject& object) {
    auto* story = dynamic_cast<pub_PublishingObject*>(&object);
    return story ? story->GetPubObject() : nullptr;
}

} // namespace

const typ_GUID guid_QN6DocumentObjectBroker("22cfb7e7-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_QN6GraphicObjectBroker("22cfb7e9-801e-11d2-a9f4-00104b369074");
const typ_GUID guid_QN6LinkedGraphicObjectBroker("A7A6BA71-1C40-11d3-9E51-00105AAA0672");
const typ_GUID guid_QN6TextObjectBroker("c4af8561-8320-11d2-a9f5-00104b369074");
const typ_GUID guid_QN6PubBroker("F2807C31-B8B4-11D3-B674-00A0CC349055");

prs_SchemaProxy flt_GetDocumentObjectSchema() {
    // The factory is looked up on each call instead of being kept, so the answer follows what the
    // add-in registry holds at that moment.
    return prs_SchemaProxy(guid_DocumentObjectResource,
                           aim_addin::Instance().FindFactory(guid_ResourceFactory.GetString()));
}

// --- the common hooks ---

prs_PersistentStore& flt_QN6DocBroker::RequireStore() const {
    prs_PersistentStore* store = GetServer() ? GetServer()->GetStore() : nullptr;
    if (!store)
        throw exc_Exception(-11, "the broker server has no store", "flt_QN6DocBroker");
    return *store;
}

bool flt_QN6DocBroker::HookDematerializeObject(prs_PersistentObject& object) {
    dia_DiagnosticContext context(
        "bool flt_QN6DocBroker::HookDematerializeObject(prs_PersistentObject &Object)",
        kContextLevel);
    flt_PersistentObjectSerializer serializer(&RequireStore());
    return serializer.Write(object);
}

std::shared_ptr<prs_PersistentObject>
flt_QN6DocBroker::ReadNewObject(const typ_GUID& id, flt_PersistentObjectSerializer& serializer) {
    auto object = CreateObjectWithID(id);
    if (!object)
        return nullptr;
    // The object has to exist before its stream is read, because Read compares the stored GUIDs
    // with the object's own and fills it in place.
    if (serializer.Read(*object))
        return object;
    // A stream that holds another object (names keep only part of the GUID) or no whole one.
    RemoveCachedObject(object->GetProxy());
    return nullptr;
}

std::shared_ptr<prs_PersistentObject> flt_QN6DocBroker::HookMaterializeObject(const typ_GUID& id) {
    dia_DiagnosticContext context(
        "prs_PersistentObject * flt_QN6DocBroker::HookMaterializeObject(const typ_GUID &GUID)",
        kContextLevel);
    flt_PersistentObjectSerializer serializer(&RequireStore());
    return ReadNewObject(id, serializer);
}

void flt_QN6DocBroker::DeleteFromStore(const typ_GUID& id) {
    dia_DiagnosticContext context("void flt_QN6DocBroker::DeleteFromStore(const typ_GUID &GUID)",
                                  kContextLevel);
    // Unlike in the read and write hooks, a missing store is no error here: the pointer is null
    // and nothing is deleted. A store that is no flt_StructuredStorage is passed over in the same
    // way.
    auto* storage =
        GetServer() ? dynamic_cast<flt_StructuredStorage*>(GetServer()->GetStore()) : nullptr;
    if (storage)
        storage->DeleteObject(id.GetString());
}

bool flt_QN6DocBroker::UpdateToStore(prs_PersistentObject& object) {
    dia_DiagnosticContext context(
        "bool flt_QN6DocBroker::UpdateToStore(prs_PersistentObject &Object)", kContextLevel);
    return DematerializeObject(object);
}

// --- title texts ---

std::shared_ptr<prs_PersistentObject>
flt_QN6TextObjectBroker::HookMaterializeObject(const typ_GUID& id) {
    dia_DiagnosticContext context("prs_PersistentObject * "
                                  "flt_QN6TextObjectBroker::HookMaterializeObject(const typ_GUID "
                                  "&GUID)",
                                  kContextLevel);
    auto object = flt_QN6DocBroker::HookMaterializeObject(id);
    // The cast also covers a null object from the base read, so a failed read passes through as
    // null.
    if (auto* text = dynamic_cast<rep_TextObject*>(object.get()))
        text->MarkForCompose();
    return object;
}

// --- body texts ---

bool flt_pubbroker::HookDematerializeObject(prs_PersistentObject& object) {
    dia_DiagnosticContext context(
        "bool flt_pubbroker::HookDematerializeObject(prs_PersistentObject &Object)", kContextLevel);
    prs_PersistentStore& store = RequireStore();
    if (!flt_QN6DocBroker::HookDematerializeObject(object))
        return false;
    // The story goes into the same store right after the links list, so this must follow the
    // base's write. RestoreMemento is the call on the writing side and CreateMemento the one on
    // the reading side; the two have to agree on the stored form.
    if (auto* story = StoryOf(object))
        story->RestoreMemento(store);
    return true;
}

std::shared_ptr<prs_PersistentObject> flt_pubbroker::HookMaterializeObject(const typ_GUID& id) {
    dia_DiagnosticContext context(
        "prs_PersistentObject * flt_pubbroker::HookMaterializeObject(const typ_GUID &GUID)",
        kContextLevel);
    prs_PersistentStore& store = RequireStore();
    auto object = flt_QN6DocBroker::HookMaterializeObject(id);
    if (!object)
        return nullptr;
    // A failing read throws; the broker's MaterializeObject then drops the half-read object.
    if (auto* story = StoryOf(*object))
        story->CreateMemento(store); // the memento is not needed: destroyed at once
    return object;
}

std::shared_ptr<prs_PersistentObject>
flt_pubbroker::MaterializeObject(const prs_ObjectProxy& handle) {
    dia_DiagnosticContext context(
        "prs_PersistentObject * flt_pubbroker::MaterializeObject(const prs_ObjectProxy &Proxy)",
        kContextLevel);
    // RebuildSites stays out of HookMaterializeObject and runs only once the base call has come
    // back with an object; a null answer passes through unchanged.
    auto object = prs_Broker::MaterializeObject(handle);
    if (object) {
        if (auto* story = StoryOf(*object))
            story->RebuildSites();
    }
    return object;
}
