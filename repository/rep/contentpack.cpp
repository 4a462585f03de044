/*
 * Keeps the broker servers of one content pack and passes requests on to them. ExecuteQuery hands
 * one result set to each enabled datastore in turn, while FindObject stops at the first server
 * that can read the object and has a broker for its type. Both work through the installed
 * repository; without one, FindObject returns an empty proxy and ExecuteQuery leaves the result as
 * it was.
 */
#include "repository/rep/contentpack.h"

#include "repository/rep/datastore.h"
#include "repository/rep/repository.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "document/flt/nativebrokers.h"

#include <exception>

rep_ContentPack::rep_ContentPack(const typ_GUID& id, const typ_GUID& universe)
    : m_id(id), m_universe(universe) {}

rep_ContentPack::~rep_ContentPack() = default;

bool rep_ContentPack::SetEnabled(bool on) {
    // A locked pack can be switched on but not off. The return value is false for a refused
    // request and for a completed switch-off alike.
    if (m_locked && !on)
        return false;
    m_enabled = on;
    return on;
}

bool rep_ContentPack::RegisterBrokerServer(const typ_GUID& id,
                                           std::unique_ptr<rep_BrokerServer> server) {
    dia_DiagnosticContext context(
        "bool rep_ContentPack::RegisterBrokerServer(const typ_GUID &, rep_BrokerServer *)", 5);
    // The server must not be null. One registered earlier under the same id is replaced.
    server->SetContentPack(this);
    m_servers[id] = std::move(server);
    return true;
}

bool rep_ContentPack::ExecuteQuery(std::string_view name,
                                   const typ_TNamedList<typ_Variant>* parameters,
                                   rep_ObjectSet& result) {
    bool answered = true;
    try {
        rep_Repository* repository = rep_Repository::Get();
        for (const auto& [id, server] : m_servers) {
            // The query stands to the left of && so that it still runs after an earlier datastore
            // has failed.
            auto* datastore = dynamic_cast<rep_Datastore*>(server->GetStore());
            // Every datastore is asked; one that fails fails the pack's answer.
            if (datastore && repository && datastore->IsEnabled())
                answered =
                    repository->ExecuteDatastoreQuery(*datastore, name, parameters, result) &&
                    answered;
        }
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log("Query " + std::string(name) + " of content pack " +
                                                 m_id.GetString() + " failed: " + error.what(),
                                             1);
        return false;
    }
    return answered;
}

prs_ObjectProxy rep_ContentPack::FindObject(std::string_view typeText, std::string_view idText) {
    const typ_GUID type(typeText);
    rep_Repository* repository = rep_Repository::Get();
    const prs_SchemaProxy schema = flt_GetDocumentObjectSchema();
    prs_ObjectSchema* factory = schema.GetFactory() ? schema.GetObject() : nullptr;
    if (!repository || !factory)
        return {};
    for (const auto& [id, server] : m_servers) {
        auto* datastore = dynamic_cast<rep_Datastore*>(server->GetStore());
        if (!datastore)
            continue;
        // This object is only a target for the trial read, which shows whether the datastore knows
        // the GUID. It is then dropped, and the proxy names the object through the server's
        // broker.
        const auto object = factory->CreateObject(type);
        if (!object)
            return {};
        if (repository->ReadDatastoreObject(*datastore, idText, *object)) {
            if (prs_Broker* broker = server->FindBroker(type))
                return prs_ObjectProxy(typ_GUID(idText), broker);
        }
    }
    return {};
}
