// The process-wide add-in registry, which maps factory GUIDs to factories, and the handle of a
// factory resolved through it.
#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "core/aim/factorybase.h"
#include "core/typ/virtualproxy.h"

// Owns the factories registered in it. One per process, made on first use and destroyed at exit,
// when it deletes every factory in GUID order.
class aim_addin {
public:
    static aim_addin& Instance();

    ~aim_addin();
    aim_addin(const aim_addin&) = delete;
    aim_addin& operator=(const aim_addin&) = delete;

    // Keeps factory under its id when no factory is registered there and answers null; otherwise
    // changes nothing and hands factory back, so the caller keeps it.
    std::unique_ptr<aim_factorybase> RegisterFactory(std::unique_ptr<aim_factorybase> factory);
    // The factory registered under the GUID parsed from guidText (either text form, any case), or
    // none; text that does not parse names the nil GUID, under which nothing registers.
    aim_factorybase* FindFactory(std::string_view guidText) const;

    // Deletes every registered factory in GUID order and empties the registry (tests start clean).
    void Reset();

private:
    aim_addin() = default;

    std::map<typ_GUID, std::unique_ptr<aim_factorybase>> m_factories; // in typ_GUID order
};

// The handle of a factory: its GUID and the registry that finds it. It owns neither.
template <class Target>
class chm_virtualproxy<Target, aim_addin> {
public:
    chm_virtualproxy() = default;
    chm_virtualproxy(const typ_GUID& id, aim_addin* registry) : m_id(id), m_registry(registry) {}

    const typ_GUID& GetGUID() const { return m_id; }
    void SetGUID(const typ_GUID& id) { m_id = id; }
    aim_addin* GetRegistry() const { return m_registry; }
    void SetRegistry(aim_addin* registry) { m_registry = registry; }

    // The factory registered under the GUID, or none. Throws when no registry is set.
    aim_factorybase* GetAddinObject() const {
        if (!m_registry)
            aim_ThrowUnsetHandle();
        return m_registry->FindFactory(m_id.GetString());
    }
    // The factory as a Target; none when there is none or it is of another kind.
    Target* GetObject() const { return dynamic_cast<Target*>(GetAddinObject()); }

private:
    typ_GUID m_id;
    aim_addin* m_registry = nullptr; // the process-wide registry, which outlives every handle
};
