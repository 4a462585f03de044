// The record factory of one typed resource file: prototypes of its record and set classes.
#pragma once

#include <map>
#include <memory>

#include "core/per/factory.h"

class mrf_PersistentSet;

// Owned by its file object; the registry fills it when the file object attaches.
class mrf_ObjectFactory : public per_ObjectFactory {
public:
    mrf_ObjectFactory();
    ~mrf_ObjectFactory() override;

    // Throws exc_Exception -4 when memory runs out.
    std::unique_ptr<per_Persistent> CreateObject(const typ_String& classId) override;
    void Initialize() override { SetInitialized(); }

    // A new set from the registered prototype, or null. Throws exc_Exception -4 when memory
    // runs out.
    std::unique_ptr<mrf_PersistentSet> CreateSetObject(const typ_String& classId);
    // The first prototype of an identifier stays; a later one is deleted.
    void RegisterSet(const typ_String& classId, std::unique_ptr<mrf_PersistentSet> prototype);

private:
    std::map<typ_String, std::unique_ptr<mrf_PersistentSet>> m_setPrototypes;
};
