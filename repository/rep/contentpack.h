// A content pack at run time: its broker servers, one per datastore, and whether it answers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string_view>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/namedlist.h"
#include "core/typ/variant.h"
#include "repository/rep/brokerserver.h"

class rep_ObjectSet;

class rep_ContentPack : public rep_ContentPackScope {
public:
    rep_ContentPack(const typ_GUID& id, const typ_GUID& universe);
    ~rep_ContentPack() override;
    rep_ContentPack(const rep_ContentPack&) = delete;
    rep_ContentPack& operator=(const rep_ContentPack&) = delete;

    // A locked pack ignores being switched off; true only when on was applied.
    bool SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // Takes the server, replacing one stored under the GUID, and makes itself the server's pack.
    bool RegisterBrokerServer(const typ_GUID& id, std::unique_ptr<rep_BrokerServer> server);

    // Asks every enabled datastore in server order through the repository; answers the result of
    // the last one asked, false when an exception other than the repository's ended the answer.
    bool ExecuteQuery(std::string_view name, const typ_TNamedList<typ_Variant>* parameters,
                      rep_ObjectSet& result);
    // The first server whose datastore reads an object of the type with that id, with that
    // server's broker of the type; an empty reference when none does.
    prs_ObjectProxy FindObject(std::string_view typeText, std::string_view idText);

    typ_GUID GetUniverseId() const override { return m_universe; }
    typ_GUID GetPackId() const override { return m_id; }
    const std::map<typ_GUID, std::unique_ptr<rep_BrokerServer>>& GetServers() const {
        return m_servers;
    }

private:
    bool m_enabled = false;
    bool m_locked = false;
    std::map<typ_GUID, std::unique_ptr<rep_BrokerServer>> m_servers;
    typ_GUID m_id;
    typ_GUID m_universe;
};
