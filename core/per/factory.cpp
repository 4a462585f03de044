/*
 * Finds a prototype by class identifier and has it make the new object, filling the table on first
 * demand.
 */
#include "core/per/factory.h"

#include "core/per/persistent.h"

per_ObjectFactory::per_ObjectFactory() = default;

per_ObjectFactory::~per_ObjectFactory() = default;

std::unique_ptr<per_Persistent> per_ObjectFactory::CreateObject(const typ_String& classId) {
    // Initialize has to call SetInitialized, or it runs again on each call.
    if (!m_initialized)
        Initialize();
    const auto position = m_prototypes.find(classId);
    return position == m_prototypes.end() ? nullptr : position->second->CreateNew();
}

void per_ObjectFactory::Register(const typ_String& classId,
                                 std::unique_ptr<per_Persistent> prototype) {
    m_prototypes.try_emplace(classId, std::move(prototype));
}
