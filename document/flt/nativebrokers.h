// The brokers of the native project file: each writes its objects into their object streams and
// reads them back through the server's compound-file store.
#pragma once

#include <memory>

#include "core/prs/broker.h"

class flt_PersistentObjectSerializer;

// The broker ids under which the native brokers are known.
extern const typ_GUID guid_QN6DocumentObjectBroker;
extern const typ_GUID guid_QN6GraphicObjectBroker;
extern const typ_GUID guid_QN6LinkedGraphicObjectBroker;
extern const typ_GUID guid_QN6TextObjectBroker;
extern const typ_GUID guid_QN6PubBroker;

// The schema of every native broker: the document-object resource of the resource factory
// registered with the add-in registry.
prs_SchemaProxy flt_GetDocumentObjectSchema();

// The common hooks of the native brokers. Owned by the native broker server that registered it.
class flt_QN6DocBroker : public prs_Broker {
public:
    using prs_Broker::prs_Broker;

    // Writes the object stream; throws a standard exception when the server has no store.
    bool HookDematerializeObject(prs_PersistentObject& object) override;
    // A new object of the wanted GUID read from its stream; null, with nothing left cached, when
    // the stream does not hold that object.
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    // Destroys the object's stream in the compound file.
    void DeleteFromStore(const typ_GUID& id) override;
    // Writes the whole object again.
    bool UpdateToStore(prs_PersistentObject& object) override;
    prs_SchemaProxy GetSchema() override = 0;

protected:
    // The server's store; throws a standard exception when there is none.
    prs_PersistentStore& RequireStore() const;
    // Makes the object of that GUID from the type's defaults and reads it with serializer; null,
    // with nothing left cached, when the read answers false.
    std::shared_ptr<prs_PersistentObject> ReadNewObject(const typ_GUID& id,
                                                        flt_PersistentObjectSerializer& serializer);
};

// The broker of every plain document object type (roots, settings, canvases, pages, layers,
// sites, text frames, containers).
class flt_QN6DocumentObjectBroker : public flt_QN6DocBroker {
public:
    flt_QN6DocumentObjectBroker() : flt_QN6DocBroker(guid_QN6DocumentObjectBroker) {}

    prs_SchemaProxy GetSchema() override { return flt_GetDocumentObjectSchema(); }
};

// Title texts: a read text object composes its glyphs again when next drawn.
class flt_QN6TextObjectBroker : public flt_QN6DocBroker {
public:
    flt_QN6TextObjectBroker() : flt_QN6DocBroker(guid_QN6TextObjectBroker) {}

    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    prs_SchemaProxy GetSchema() override { return flt_GetDocumentObjectSchema(); }
};

// Body texts (stories): the story's rich text follows the object's lists in its stream.
class flt_pubbroker : public flt_QN6DocBroker {
public:
    flt_pubbroker() : flt_QN6DocBroker(guid_QN6PubBroker) {}

    bool HookDematerializeObject(prs_PersistentObject& object) override;
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    // The base's read, after which the story rebuilds its list of frames.
    std::shared_ptr<prs_PersistentObject> MaterializeObject(const prs_ObjectProxy& handle) override;
    prs_SchemaProxy GetSchema() override { return flt_GetDocumentObjectSchema(); }
};
