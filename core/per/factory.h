// Makes persistent objects from registered prototypes.
#pragma once

#include <map>
#include <memory>

#include "core/typ/string.h"

class per_Persistent;

// Owns its prototypes, keyed by class identifier.
class per_ObjectFactory {
public:
    per_ObjectFactory();
    per_ObjectFactory(const per_ObjectFactory&) = delete;
    per_ObjectFactory& operator=(const per_ObjectFactory&) = delete;
    virtual ~per_ObjectFactory();

    // Initializes on first use; a new object from the prototype's CreateNew, or null for an
    // unknown identifier.
    virtual std::unique_ptr<per_Persistent> CreateObject(const typ_String& classId);
    // The first prototype of an identifier stays; a later one is deleted.
    virtual void Register(const typ_String& classId, std::unique_ptr<per_Persistent> prototype);
    virtual void Initialize() = 0;

    bool IsInitialized() const { return m_initialized; }

protected:
    void SetInitialized() { m_initialized = true; }

private:
    bool m_initialized = false;
    std::map<typ_String, std::unique_ptr<per_Persistent>> m_prototypes;
};
