/*
 * Keeps a data source's stores, peers and set peers in three maps and hands out plain pointers
 * that stay valid until the server is destroyed. The constructor and destructor are defined here
 * because deleting the map values needs the complete peer types.
 */
#include "core/per/server.h"

#include "core/per/persistent.h"
#include "core/per/set.h"

namespace {

template <typename Map>
auto* Lookup(const Map& map, const typ_String& name) {
    const auto position = map.find(name);
    return position == map.end() ? nullptr : position->second.get();
}

} // namespace

per_PersistentServer::per_PersistentServer() = default;

per_PersistentServer::~per_PersistentServer() {
    m_peers.clear();
    m_setPeers.clear();
    // The stores go after the peers and are closed before the first is deleted. Close is called on
    // each entry, so a null store must not be added.
    for (auto& [name, store] : m_stores)
        store->Close();
    m_stores.clear();
}

per_PersistentPeer* per_PersistentServer::GetPeer(const typ_String& classId) const {
    return Lookup(m_peers, classId);
}

per_PersistentSetPeer* per_PersistentServer::GetSetPeer(const typ_String& classId) const {
    return Lookup(m_setPeers, classId);
}

per_PersistentStore* per_PersistentServer::GetStore(const typ_String& name) const {
    return Lookup(m_stores, name);
}

void per_PersistentServer::AddStore(const typ_String& name,
                                    std::unique_ptr<per_PersistentStore> store) {
    // When the name is taken, try_emplace leaves store alone and the parameter deletes it.
    m_stores.try_emplace(name, std::move(store));
}

void per_PersistentServer::AddPeer(const typ_String& classId,
                                   std::unique_ptr<per_PersistentPeer> peer) {
    m_peers.try_emplace(classId, std::move(peer));
}

void per_PersistentServer::AddSetPeer(const typ_String& classId,
                                      std::unique_ptr<per_PersistentSetPeer> setPeer) {
    m_setPeers.try_emplace(classId, std::move(setPeer));
}
