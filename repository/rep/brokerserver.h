// The broker server that owns one datastore and its brokers, and the base of the repository's
// brokers.
#pragma once

#include "core/prs/broker.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"

// What the datastores need of the content pack that registered their server.
class rep_ContentPackScope {
public:
    virtual ~rep_ContentPackScope() = default;
    // The null GUID for a pack that serves every universe.
    virtual typ_GUID GetUniverseId() const = 0;
    // The pack's own GUID.
    virtual typ_GUID GetPackId() const { return {}; }
};

// Created with the repository's cache parameters (20, 5, 1) and ready to materialise objects.
// Owns its datastore (as its store) and its brokers.
class rep_BrokerServer : public prs_BrokerServer {
public:
    rep_BrokerServer(std::int32_t maximumSize, std::int32_t evictionCount, bool recencyOn);
    ~rep_BrokerServer() override;

    bool Create(const typ_String& name) override;
    void Close() override {}
    void AddToolServerBroker(typ_GUID) override {}

    const typ_String& GetName() const { return m_name; }
    // Not owned; the pack outlives its servers.
    rep_ContentPackScope* GetContentPack() const { return m_pack; }
    void SetContentPack(rep_ContentPackScope* pack) { m_pack = pack; }

private:
    typ_String m_name;
    rep_ContentPackScope* m_pack = nullptr;
};

// Repository objects are never written back through their brokers.
class rep_Broker : public prs_Broker {
public:
    explicit rep_Broker(const typ_GUID& brokerId) : prs_Broker(brokerId) {}

    void Commit() override {}
    void DeleteFromStore(const typ_GUID&) override {}
    bool UpdateToStore(prs_PersistentObject&) override { return false; }
};
