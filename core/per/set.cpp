/*
 * Collects persistent objects under the text of their identity and fills itself through its set
 * peer. Query and Open hand the set to the peer, which can add members with AddFromProperties;
 * that asks the peer, and through it the server, for an empty object, keys it, fills it and passes
 * it to Add. Without a peer these calls answer false.
 */
#include "core/per/set.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/per/persistent.h"
#include "core/per/server.h"

#include <new>

void per_PersistentSetIterator::Next() {
    if (!IsDone())
        ++m_position;
}

per_PersistentSet::per_PersistentSet() = default;

per_PersistentSet::~per_PersistentSet() = default;

void per_PersistentSet::Assign(const per_PersistentSet& other) {
    if (&other == this)
        return;
    Clear();
    m_criteria.CopyFrom(other.m_criteria);
    m_peer = other.m_peer;
    m_criteriaSet = other.m_criteriaSet;
    m_openArgument = other.m_openArgument;
    for (const auto& [key, member] : other.m_members) {
        std::unique_ptr<per_Persistent> copy = member->CreateNew();
        copy->Assign(*member);
        // The object's Assign leaves the peer out, and without one the copy could neither Load nor
        // Save.
        copy->SetPeer(member->GetPeer());
        m_members.emplace(key, std::move(copy));
    }
}

void per_PersistentSet::Clear() {
    m_members.clear();
    m_criteria.Clear();
    m_criteriaSet = false;
}

bool per_PersistentSet::Query(const pro_PropertySet& criteria) {
    // Clear empties the set's own criteria too, so criteria must not be the object that
    // GetCriteria returns.
    Clear();
    return m_peer && m_peer->QueryWithCriteria(*this, criteria);
}

bool per_PersistentSet::Open(std::uint8_t argument) {
    m_openArgument = argument;
    if (!m_peer)
        return false;
    try {
        // Members already held stay in the set here, unlike in Query.
        if (m_criteria.Count() > 0)
            return m_peer->QueryWithCriteria(*this, m_criteria);
        return m_peer->QueryAll(*this);
    } catch (const exc_Exception& error) {
        error.Log();
        return false;
    }
}

per_PersistentSetIterator per_PersistentSet::CreateIterator() {
    return per_PersistentSetIterator(m_members);
}

bool per_PersistentSet::Add(std::unique_ptr<per_Persistent>& member) {
    // The key is taken once, so changing a held member's identity leaves it under the old text. An
    // empty identity gives the key "", so a set holds one such member at most.
    typ_String key = member->GetID().ToString();
    if (m_members.contains(key))
        return false;
    m_members.emplace(std::move(key), std::move(member));
    return true;
}

bool per_PersistentSet::AddFromProperties(const typ_String& classId,
                                          std::unique_ptr<pro_PropertySet> properties) {
    if (!m_peer || !properties)
        return false;
    std::unique_ptr<per_Persistent> object = m_peer->CreateObject(classId);
    if (!object)
        return false;
    // The identity is read first, as the next line moves properties away.
    object->SetKeyFromProperties(*properties);
    object->SetProperties(std::move(properties));
    // When Add refuses a duplicate, object still owns the new member and deletes it on return.
    return Add(object);
}

void per_PersistentSet::SetCriteria(const pro_DataElement& value, const typ_String& name) {
    try {
        // A criterion that is present keeps its type and value is converted into it. A failed
        // conversion throws exc_Exception to the caller, as the handler below takes
        // std::bad_alloc.
        if (pro_Property* member = m_criteria.Find(name))
            member->GetValue() = value;
        else {
            std::unique_ptr<pro_Property> criterion = std::make_unique<pro_Property>(name, value);
            m_criteria.AddProperty(criterion);
        }
        m_criteriaSet = true;
    } catch (const std::bad_alloc& error) {
        const dia_DiagnosticContext context(
            "bool per_Persistent::GetProperty( const char* pchPropertyName, pro_DataElement& "
            "vPropertyValue )",
            5);
        dia_DiagnosticLogger::Instance().Log(typ_String("Failed to SetCriteria ") + error.what(),
                                             5);
    }
}

void per_PersistentSet::SetCriteria(const typ_String& value, const typ_String& name) {
    SetCriteria(pro_DataElement(value), name);
}

void per_PersistentSet::SetCriteria(std::int32_t value, const typ_String& name) {
    SetCriteria(pro_DataElement(value), name);
}

per_Persistent* per_PersistentSet::FindMember(const typ_String& identityText) const {
    const auto position = m_members.find(identityText);
    return position == m_members.end() ? nullptr : position->second.get();
}

std::unique_ptr<per_Persistent> per_PersistentSetPeer::CreateObject(const typ_String& classId) {
    return m_owner ? m_owner->CreateObject(classId) : nullptr;
}
