// The brokers that materialise repository objects from their datastores, and the broker server of
// the built-in graphics.
#pragma once

#include <memory>

#include "repository/rep/brokerserver.h"

class rep_Datastore;
class rep_GraphicObjectImpl;
class rep_IndexObject;
struct gel_ElementRecord;

extern const typ_GUID guid_GraphicObjectBroker;  // 22cfb7e6-801e-11d2-a9f4-00104b369074
extern const typ_GUID guid_IndexObjectBroker;    // 9fd16971-b593-11d2-9e28-00105aaa0672
extern const typ_GUID guid_KeywordObjectBroker;  // 22cfb7ea-801e-11d2-a9f4-00104b369074
extern const typ_GUID guid_TextObjectBroker;     // 22cfb7ec-801e-11d2-a9f4-00104b369074
extern const typ_GUID guid_UniverseObjectBroker; // 22cfb7ea-801e-11d2-a9f4-00104b369075

// Makes objects with the document model's default properties of their type.
class rep_SchemaBroker : public rep_Broker {
public:
    using rep_Broker::rep_Broker;
    bool HookDematerializeObject(prs_PersistentObject&) override { return false; }
    prs_SchemaProxy GetSchema() override;
    bool DematerializeObject(prs_PersistentObject&) override { return false; }

protected:
    // The server's store as a datastore; null when it is none.
    rep_Datastore* GetDatastore() const;
    // Whether the store is the writable (user) catalogue.
    bool IsStoreWritable() const;
    // Fills the object from the datastore through the repository's read with retry (straight
    // from the datastore when no repository is installed).
    bool ReadFromDatastore(rep_Datastore& datastore, const typ_GUID& id,
                           prs_PersistentObject& object) const;
    // Drops a half-made object from the cache.
    void Forget(const typ_GUID& id);
};

// Index entries; those of the user catalogue are written back when the server commits.
class rep_IndexObjectBroker : public rep_SchemaBroker {
public:
    rep_IndexObjectBroker() : rep_SchemaBroker(guid_IndexObjectBroker) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
    bool HookDematerializeObject(prs_PersistentObject& object) override;
    bool DematerializeObject(prs_PersistentObject& object) override;
    bool UpdateToStore(prs_PersistentObject& object) override;
    void Commit() override;
};

// Keywords, categories, authors and quote categories.
class rep_KeywordObjectBroker : public rep_SchemaBroker {
public:
    rep_KeywordObjectBroker() : rep_SchemaBroker(guid_KeywordObjectBroker) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
};

// Texts of the quote and phrase catalogues, made as title texts whatever type they serve.
class rep_TextObjectBroker : public rep_SchemaBroker {
public:
    rep_TextObjectBroker() : rep_SchemaBroker(guid_TextObjectBroker) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
};

// Universes, from the universe records the repository keeps for its packs.
class rep_UniverseObjectBroker : public rep_SchemaBroker {
public:
    rep_UniverseObjectBroker() : rep_SchemaBroker(guid_UniverseObjectBroker) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;
};

// Graphics: the index entry of the same server names what the body is built from.
class rep_GraphicObjectBroker : public rep_SchemaBroker {
public:
    rep_GraphicObjectBroker() : rep_SchemaBroker(guid_GraphicObjectBroker) {}
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) override;

    // Builds the graphic's body from its index entry: a built-in shape, an imported file, or a
    // resource of a typed resource file; the placeholder where a file or resource is missing.
    // False when it cannot (no file name, a missing file on an installed volume, a failed
    // import or read).
    bool PopulateGraphicObject(rep_IndexObject& entry, rep_GraphicObjectImpl& graphic);
    // Appends the placeholder drawing with the record and sets "subtype" 5.
    static bool BuildDummyGraphicObject(rep_GraphicObjectImpl& graphic,
                                        const gel_ElementRecord& record);

private:
    bool ReadResource(const typ_String& path, const rep_IndexObject& entry,
                      rep_GraphicObjectImpl& graphic, const gel_ElementRecord& record);
};

// The server of the built-in content pack: the built-in datastore with the index-entry and
// graphic brokers, so that the five built-in graphics resolve by GUID alone.
std::unique_ptr<rep_BrokerServer> rep_CreateSpecialGraphicServer();
