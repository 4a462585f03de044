// The server of one data source, which owns its stores, peers and set peers by name, and the
// base of its stores.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/typ/string.h"

class per_ObjectFactory;
class per_Persistent;
class per_PersistentPeer;
class per_PersistentServer;
class per_PersistentSet;
class per_PersistentSetPeer;

// A named store of a server. Made closed; the server opens and closes it.
class per_PersistentStore {
public:
    per_PersistentStore(per_PersistentServer* owner, typ_String name, typ_String path,
                        std::int32_t mode)
        : m_owner(owner), m_name(std::move(name)), m_path(std::move(path)), m_mode(mode) {}
    per_PersistentStore(const per_PersistentStore&) = delete;
    per_PersistentStore& operator=(const per_PersistentStore&) = delete;
    virtual ~per_PersistentStore() = default;

    virtual std::int32_t GetOpenMode() const { return m_mode; }
    virtual const typ_String& GetName() const { return m_name; }
    virtual const typ_String& GetPath() const { return m_path; }
    virtual bool Open() = 0;
    virtual bool Close() = 0;
    virtual per_PersistentServer* GetOwner() const { return m_owner; }

private:
    per_PersistentServer* m_owner; // not owned; outlives the store
    typ_String m_name;
    typ_String m_path;
    std::int32_t m_mode;
};

// Adding under a name that is present keeps the first value and deletes the new one.
class per_PersistentServer {
public:
    per_PersistentServer();
    per_PersistentServer(const per_PersistentServer&) = delete;
    per_PersistentServer& operator=(const per_PersistentServer&) = delete;
    // Deletes the peers, then the set peers, then closes and deletes the stores.
    virtual ~per_PersistentServer();

    virtual per_PersistentPeer* GetPeer(const typ_String& classId) const;
    virtual per_PersistentSetPeer* GetSetPeer(const typ_String& classId) const;
    virtual per_PersistentStore* GetStore(const typ_String& name) const;
    virtual per_ObjectFactory& GetFactory() = 0;
    virtual void AddStore(const typ_String& name, std::unique_ptr<per_PersistentStore> store);
    virtual void AddFileStore(const typ_String& name, const typ_String& path) = 0;
    virtual std::unique_ptr<per_PersistentSet> CreateSetObject(const typ_String& classId) = 0;
    virtual std::unique_ptr<per_Persistent> CreateObject(const typ_String& classId) = 0;
    virtual per_Persistent* FindResource(const typ_String& typeText,
                                         const typ_String& identityText) = 0;
    virtual void AddPeer(const typ_String& classId, std::unique_ptr<per_PersistentPeer> peer);
    virtual void AddSetPeer(const typ_String& classId,
                            std::unique_ptr<per_PersistentSetPeer> setPeer);

private:
    std::map<typ_String, std::unique_ptr<per_PersistentStore>> m_stores;
    std::map<typ_String, std::unique_ptr<per_PersistentSetPeer>> m_setPeers;
    std::map<typ_String, std::unique_ptr<per_PersistentPeer>> m_peers;
};
