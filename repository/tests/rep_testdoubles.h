// Test doubles of the repository tests: a broker that makes nothing, a datastore that answers
// nothing, a repository facade that only holds the current universe, and the database shell.
#pragma once

#include "repository/rep/brokerserver.h"
#include "repository/rep/datastore.h"
#include "repository/rep/repository.h"

#include "core/aim/seam.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace reptest {

// Runs the engine's own shell on path and answers what it prints.
inline std::string Shell(const std::string& path, const std::string& sql) {
    std::string command = "sqlite3 '" + path + "' '" + sql + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), buffer.size(), pipe.get()))
        out += buffer.data();
    return out;
}

class NullBroker : public rep_Broker {
public:
    using rep_Broker::rep_Broker;
    bool HookDematerializeObject(prs_PersistentObject&) override { return false; }
    std::shared_ptr<prs_PersistentObject> HookMaterializeObject(const typ_GUID&) override {
        ++asked;
        return nullptr;
    }
    prs_SchemaProxy GetSchema() override { return {}; }
    int asked = 0;
};

class QuietDatastore : public rep_Datastore {
public:
    QuietDatastore(typ_String connection, bool open)
        : rep_Datastore("QuietDatastore", std::move(connection)), m_open(open) {}
    using rep_Datastore::ReadObject;
    bool ReadObject(std::string_view, prs_PersistentObject&) override { return false; }
    bool IsDatastoreOpen() override { return m_open; }
    void ExecuteQuery(std::string_view, const rep_QueryParameters*, rep_ObjectSet&) override {}
    void VerifyConnection() override {}

private:
    bool m_open;
};

class ForeignServer : public prs_BrokerServer {
public:
    ForeignServer() : prs_BrokerServer(20, 5, true) {}
    bool Create(const typ_String&) override { return true; }
    void Close() override {}
    void AddToolServerBroker(typ_GUID) override {}
};

class Pack : public rep_ContentPackScope {
public:
    explicit Pack(typ_GUID universe) : m_universe(universe) {}
    typ_GUID GetUniverseId() const override { return m_universe; }

private:
    typ_GUID m_universe;
};

// Installed for its lifetime; counts the queries it was asked to run.
class Repository : public rep_Repository {
public:
    prs_ObjectProxy LocateObject(std::string_view, std::string_view) override { return {}; }
    bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                               const typ_TNamedList<typ_Variant>* parameters,
                               rep_ObjectSet& result) override {
        queries.emplace_back(name);
        if (parameters)
            lastParameters = *parameters;
        datastore.ExecuteQuery(name, parameters, result);
        return true;
    }
    std::vector<std::string> queries;
    typ_TNamedList<typ_Variant> lastParameters;

private:
    const aim_SeamGuard m_installed{rep_Repository::Install, this};
};

} // namespace reptest
