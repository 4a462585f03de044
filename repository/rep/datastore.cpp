/*
 * Gives catalogues their shared defaults: a name and connection, object reads handed to the
 * broker, and the test of whether the owning server's pack is in use.
 */
#include "repository/rep/datastore.h"

#include "repository/rep/brokerserver.h"
#include "repository/rep/paths.h"
#include "repository/rep/repository.h"

#include "core/prs/broker.h"

rep_Datastore::rep_Datastore(typ_String name, typ_String connection)
    : m_name(std::move(name)), m_connection(std::move(connection)) {}

rep_Datastore::~rep_Datastore() = default;

std::vector<typ_String> rep_ParameterTexts(const rep_QueryParameters* parameters) {
    std::vector<typ_String> texts;
    if (!parameters)
        return texts;
    for (auto it = parameters->GetIterator(); !it.IsDone(); it.Next()) {
        typ_Variant value;
        typ_String text;
        // When the value can't be fetched, text stays empty but is still added, so later texts
        // keep their list positions.
        if (it.GetValue(value))
            value.ToString(text);
        texts.push_back(text);
    }
    return texts;
}

std::shared_ptr<prs_PersistentObject> rep_Datastore::ReadObject(std::string_view guidText,
                                                                prs_Broker& broker) {
    return broker.HookMaterializeObject(typ_GUID(guidText));
}

bool rep_Datastore::Open(const typ_String& connection) {
    m_connection = connection;
    return false;
}

bool rep_Datastore::ValidateConnection() {
    return IsDatastoreOpen() && rep_Paths::FileExists(m_connection);
}

bool rep_Datastore::IsEnabled() {
    const auto* server = dynamic_cast<const rep_BrokerServer*>(GetServer());
    // A datastore without a rep_BrokerServer as its server counts as disabled.
    if (!server)
        return false;
    const typ_GUID universe =
        server->GetContentPack() ? server->GetContentPack()->GetUniverseId() : typ_GUID();
    // A server without a pack also lands here with the null GUID, so it is enabled even when no
    // repository exists.
    if (universe.IsNull())
        return true;
    const rep_Repository* repository = rep_Repository::Get();
    return repository && universe == repository->m_currentUniverse;
}
