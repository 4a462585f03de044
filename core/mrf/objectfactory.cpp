/*
 * Creates records through the base factory and sets from prototypes held here by class identifier,
 * turning memory exhaustion into the framework's own exception in both cases.
 */
#include "core/mrf/objectfactory.h"

#include "core/exc/exception.h"
#include "core/mrf/persistent.h"

#include <new>

// Defined here, where mrf_PersistentSet is a complete type, as deleting the prototypes in the map
// requires.
mrf_ObjectFactory::mrf_ObjectFactory() = default;

mrf_ObjectFactory::~mrf_ObjectFactory() = default;

std::unique_ptr<per_Persistent> mrf_ObjectFactory::CreateObject(const typ_String& classId) {
    try {
        return per_ObjectFactory::CreateObject(classId);
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_ObjectFactory::CreateObject");
    }
}

std::unique_ptr<mrf_PersistentSet> mrf_ObjectFactory::CreateSetObject(const typ_String& classId) {
    const auto position = m_setPrototypes.find(classId);
    if (position == m_setPrototypes.end())
        return nullptr;
    try {
        return position->second->CreateNew();
    } catch (const std::bad_alloc&) {
        throw exc_Exception(-4, "Allocation Error", "mrf_ObjectFactory::CreateSetObject");
    }
}

void mrf_ObjectFactory::RegisterSet(const typ_String& classId,
                                    std::unique_ptr<mrf_PersistentSet> prototype) {
    // For an identifier already present try_emplace moves nothing, and the refused prototype dies
    // with the parameter.
    m_setPrototypes.try_emplace(classId, std::move(prototype));
}
