/*
 * Opens a broker server in its constructor, so that it can serve at once; Create just stores the
 * name and reports success.
 */
#include "repository/rep/brokerserver.h"

rep_BrokerServer::rep_BrokerServer(std::int32_t maximumSize, std::int32_t evictionCount,
                                   bool recencyOn)
    : prs_BrokerServer(maximumSize, evictionCount, recencyOn) {
    SetOpen(true);
}

rep_BrokerServer::~rep_BrokerServer() = default;

bool rep_BrokerServer::Create(const typ_String& name) {
    m_name = name;
    return true;
}
