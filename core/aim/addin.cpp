#include "core/aim/addin.h"

#include <cassert>
#include <utility>

aim_addin& aim_addin::Instance() {
    static aim_addin registry;
    return registry;
}

aim_addin::~aim_addin() {
    Reset();
}

std::unique_ptr<aim_factorybase>
aim_addin::RegisterFactory(std::unique_ptr<aim_factorybase> factory) {
    assert(factory && "only real factories register");
    const typ_GUID id = factory->GetId();
    if (m_factories.contains(id))
        return factory;
    m_factories.emplace(id, std::move(factory));
    return nullptr;
}

aim_factorybase* aim_addin::FindFactory(std::string_view guidText) const {
    const auto it = m_factories.find(typ_GUID(guidText));
    return it == m_factories.end() ? nullptr : it->second.get();
}

void aim_addin::Reset() {
    // In GUID order. A factory that dies later may still look up one that died: it finds none.
    for (auto& [id, factory] : m_factories)
        factory.reset();
    m_factories.clear();
}
