// Brokers make, find, read, write and delete the persistent objects of one type; a broker server
// owns one broker per type, the object caches they share and the store, and commits every change
// in one transaction.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/aim/base.h"
#include "core/aim/factorybase.h"
#include "core/prs/cache.h"
#include "core/prs/persistentobject.h"
#include "core/prs/store.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

class prs_BrokerServer;

// The resource that a broker's schema names: given a type GUID, it makes a default object of that
// type (the document model's object resource is one).
class prs_ObjectSchema : public aim_resource {
public:
    using aim_resource::aim_resource;

    // A new object with the default properties of the type; none for a type it does not make.
    virtual std::unique_ptr<prs_PersistentObject> CreateObject(const typ_GUID& type) = 0;
};

using prs_SchemaProxy = chm_virtualproxy<prs_ObjectSchema, aim_factorybase>;

// Whether an object tree copied into a server keeps the object GUIDs of its source.
enum class prs_KeepIds : bool { No = false, Yes = true };

// Serves the objects of one type. Its server owns it; the objects it makes or reads live in the
// server's object cache. Without a server nothing is cached.
class prs_Broker {
public:
    explicit prs_Broker(const typ_GUID& brokerId);
    virtual ~prs_Broker();
    prs_Broker(const prs_Broker&) = delete;
    prs_Broker& operator=(const prs_Broker&) = delete;

    // Copies source and its subtree into this broker's server (paste, import, duplication). A
    // source with the auto-id flag copied without keeping ids gets a fresh GUID; otherwise an
    // object cached under the source's GUID is the copy, or else a clone keeping the GUID. New
    // copies are cached as new; each child is copied by the broker of its type and added unless
    // the copy lists it already; the copy is then marked dirty. Null when a child of source does
    // not resolve (the copies made so far stay cached).
    virtual std::shared_ptr<prs_PersistentObject> AddObjectTree(prs_PersistentObject& source,
                                                                prs_KeepIds keepIds);
    // A clone of the prototype with this GUID, cached as new. When an object of that GUID is cached
    // for this type already, that object. Null when no prototype can be made.
    virtual std::shared_ptr<prs_PersistentObject> CreateObjectWithID(const typ_GUID& id);
    // The same with the identity the prototype's GetObjectID gives: a fresh GUID when the
    // prototype carries the auto-id flag, drawn again while the server reports it taken.
    virtual std::shared_ptr<prs_PersistentObject> CreateObject();
    // Moves the cached object to the deleted-object cache. Throws a standard exception when it is
    // not cached.
    virtual void DeleteObject(const prs_ObjectProxy& handle);
    // Deletes the deleted objects from the store (those created since the last commit never
    // reached it), writes new objects whole and updates modified ones. Throws exc_Exception when
    // a write answers false; store failures propagate.
    virtual void Commit();
    // Writes the object's body into the stream the store has opened for it.
    virtual bool HookDematerializeObject(prs_PersistentObject& object) = 0;
    // Makes an object of this type with that GUID and reads its body; null when it cannot.
    virtual std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID& id) = 0;
    // The resource that makes the default object of this broker's type.
    virtual prs_SchemaProxy GetSchema() = 0;
    // The server's store WriteObject (object, this broker); false without a server or store.
    virtual bool DematerializeObject(prs_PersistentObject& object);
    // Through the server's store ReadObject, or HookMaterializeObject without one. Null on any
    // failure, and then no half-read object stays cached.
    virtual std::shared_ptr<prs_PersistentObject> MaterializeObject(const prs_ObjectProxy& handle);
    virtual void DeleteFromStore(const typ_GUID& id) = 0;
    virtual bool UpdateToStore(prs_PersistentObject& object) = 0;

    // The cached object, or else the one read from the store, which is then cached as loaded.
    // Null when it is neither, and without reading while the server is not open.
    std::shared_ptr<prs_PersistentObject> GetObject(const prs_ObjectProxy& handle);
    // The cached object only; never reads.
    std::shared_ptr<prs_PersistentObject> FindCachedObject(const prs_ObjectProxy& handle);
    // Drops the object from the object cache and answers it.
    std::shared_ptr<prs_PersistentObject> RemoveCachedObject(const prs_ObjectProxy& handle);
    // Whether any object of the server's cache, of any type, is modified.
    bool IsDirty() const;

    const typ_GUID& GetBrokerID() const { return m_brokerId; }
    // The type under which the server registered this broker; empty until then.
    const typ_GUID& GetTypeID() const { return m_objectType; }
    prs_BrokerServer* GetServer() const { return m_server; }

private:
    friend class prs_BrokerServer;

    const prs_PersistentObject* GetPrototype();
    std::shared_ptr<prs_PersistentObject> Adopt(std::unique_ptr<prs_PersistentObject> object);
    bool RenewWhileTaken(prs_PersistentObject& object);
    std::shared_ptr<prs_PersistentObject> CopyIntoServer(prs_PersistentObject& source,
                                                         prs_KeepIds keepIds);
    prs_PersistentObjectCache* GetCache() const;

    prs_BrokerServer* m_server = nullptr; // owns this broker once it registered it
    typ_GUID m_brokerId;
    typ_GUID m_objectType;
    std::unique_ptr<prs_PersistentObject> m_prototype; // made on first need
};

// The in-memory face of one store: one per open document and one per content catalogue. Owns its
// brokers, its two caches (objects in memory, deleted objects) and its store; destroying it
// destroys them all, so every object and handle of the server must be dropped first.
class prs_BrokerServer {
public:
    prs_BrokerServer(std::int32_t maximumSize, std::int32_t evictionCount, bool recencyOn);
    virtual ~prs_BrokerServer();
    prs_BrokerServer(const prs_BrokerServer&) = delete;
    prs_BrokerServer& operator=(const prs_BrokerServer&) = delete;

    // The operations each kind of server defines (the native server: create the file, close it,
    // register one more document broker).
    virtual bool Create(const typ_String& path) = 0;
    virtual void Close() = 0;
    virtual void AddToolServerBroker(typ_GUID type) = 0;
    // Whether a new object may not take id. The base answers true for an id cached under any
    // type; a server whose store names objects by less than their whole GUID also answers true
    // when the name is in use. Brokers draw new GUIDs again while this answers true.
    virtual bool IsObjectIDTaken(const typ_GUID& id) const;

    // Points broker at this server and registers it for type when no broker is registered there;
    // answers null then. Otherwise hands broker back unregistered.
    std::unique_ptr<prs_Broker> AddBroker(std::unique_ptr<prs_Broker> broker, const typ_GUID& type);
    prs_Broker* FindBroker(const typ_GUID& type) const;
    // The registered broker whose own broker id is id, or null.
    prs_Broker* FindBrokerByID(const typ_GUID& id) const;
    // Asks every broker in type order; the first object found.
    std::shared_ptr<prs_PersistentObject> GetObject(const prs_ObjectProxy& handle);
    // Attaches the store, which this server then owns, and makes this server its owner.
    void SetStore(std::unique_ptr<prs_TransactedStore> store);
    // Marks a cached object modified, counting the calls; nothing when it is not cached.
    void SetDirty(const prs_PersistentObject& object);
    // Undoes one SetDirty; the modified flag goes with the last.
    void UnDirtyObject(const prs_PersistentObject& object);
    // Copies object and its subtree, keeping their GUIDs, through the broker of its type, after
    // making sure the stored object of that GUID is cached. Null when there is no such broker.
    std::shared_ptr<prs_PersistentObject> ImportObject(prs_PersistentObject& object);
    // Every broker's commit inside one store transaction, then both caches emptied. Without a
    // store answers false and changes nothing. On any failure the transaction is reverted and the
    // caches keep every object and flag, so the commit can be retried; the failure propagates.
    bool Commit();

    bool IsDirty() const;
    // While a server is not open, cache misses are not read from the store.
    bool IsOpen() const { return m_open; }
    prs_TransactedStore* GetStore() const { return m_store.get(); }
    prs_PersistentObjectCache& GetObjectCache() { return m_objectCache; }
    const prs_PersistentObjectCache& GetObjectCache() const { return m_objectCache; }
    prs_PersistentObjectCache& GetDeletedObjectCache() { return m_deletedCache; }
    const prs_PersistentObjectCache& GetDeletedObjectCache() const { return m_deletedCache; }

protected:
    void SetOpen(bool open) { m_open = open; }

private:
    std::map<typ_GUID, std::unique_ptr<prs_Broker>> m_brokers; // in typ_GUID order
    prs_PersistentObjectCache m_objectCache;
    prs_PersistentObjectCache m_deletedCache;
    std::unique_ptr<prs_TransactedStore> m_store;
    bool m_open = false;
};
