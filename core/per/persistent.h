// Persistent objects of the resource persistence framework and the peers that read and write
// them. This framework carries the typed resource files only; documents use prs_.
#pragma once

#include <cstdint>
#include <memory>

#include "core/pro/dataelement.h"
#include "core/pro/property.h"
#include "core/typ/string.h"

class per_PersistentPeer;
class per_PersistentServer;

// Flags of per_Persistent::GetState.
constexpr std::int16_t kPerStateNew = 0x1;
constexpr std::int16_t kPerStateModified = 0x2;
constexpr std::int16_t kPerStateDeleted = 0x4;

// A bag of named values with an identity, a class identifier and a life state. Owned by the
// set that holds it, or by a factory as a prototype.
class per_Persistent {
public:
    per_Persistent() = default;
    per_Persistent(const per_Persistent&) = delete;
    per_Persistent& operator=(const per_Persistent&) = delete;
    virtual ~per_Persistent() = default;

    // Copies properties (deeply), state, class identifier and identity.
    virtual per_Persistent& Assign(const per_Persistent& other);
    virtual std::int16_t GetState() const { return m_state; }
    // The peer's Read; the object is clean afterwards. An exception answers false.
    virtual bool Load();
    virtual bool MarkDeleted();
    // Delete, Insert or Update through the peer as the state asks; the object is clean
    // afterwards whatever the answer.
    virtual bool Save();
    virtual const pro_DataElement& GetID() const { return m_id; }
    virtual bool SetID(const pro_DataElement& value);
    // Takes the identity from the class's key member of properties.
    virtual bool SetKeyFromProperties(const pro_PropertySet& properties) = 0;
    // Replaces the properties; the object is clean afterwards.
    virtual void SetProperties(std::unique_ptr<pro_PropertySet> properties);
    virtual std::unique_ptr<per_Persistent> CreateNew() const = 0;
    // Empties identity and properties; the object is new again.
    virtual void Reset();
    virtual pro_Property* FindProperty(const typ_String& name) const;
    // The typed getters answer false, leaving out unchanged, when the property is missing or
    // empty. Conversions that throw (pro_DataElement) pass their exception on. GetString gives
    // "" for a property that is not text.
    virtual bool GetString(const typ_String& name, typ_String& out) const;
    virtual bool GetBool(const typ_String& name, bool& out) const;
    virtual bool GetLong(const typ_String& name, std::int32_t& out) const;
    // Converts the property's value into value's type; true when value is then not empty. A
    // conversion failure is logged at level 5 and answers false.
    virtual bool GetProperty(const typ_String& name, pro_DataElement& value) const;
    virtual bool GetPropertyValue(const typ_String& name, pro_DataElement& value) const;
    // Converts value into the present member's type, or adds a member holding a copy; marks
    // the object modified.
    virtual bool SetProperty(const typ_String& name, const pro_DataElement& value);
    virtual const typ_String& GetClassID() const { return m_classId; }
    virtual per_PersistentPeer* GetPeer() const { return m_peer; }
    virtual void SetPeer(per_PersistentPeer* peer) { m_peer = peer; }
    virtual void SetClassID(const typ_String& classId) { m_classId = classId; }

    const pro_PropertySet* GetProperties() const { return m_properties.get(); }

protected:
    void AddState(std::int16_t flags) { m_state = static_cast<std::int16_t>(m_state | flags); }

private:
    per_PersistentPeer* m_peer = nullptr; // owned by the server that equipped the object
    std::unique_ptr<pro_PropertySet> m_properties;
    pro_DataElement m_id;
    std::int16_t m_state = kPerStateNew;
    typ_String m_classId; // a braced GUID text
};

// Reads and writes the objects of one class. Owned by its server.
class per_PersistentPeer {
public:
    explicit per_PersistentPeer(per_PersistentServer* owner) : m_owner(owner) {}
    per_PersistentPeer(const per_PersistentPeer&) = delete;
    per_PersistentPeer& operator=(const per_PersistentPeer&) = delete;
    virtual ~per_PersistentPeer() = default;

    virtual typ_String GetClassID() const = 0;
    virtual bool Insert(per_Persistent& object) = 0;
    virtual bool Update(per_Persistent& object) = 0;
    virtual bool Delete(per_Persistent& object) = 0;
    virtual bool Read(per_Persistent& object) = 0;
    virtual per_PersistentServer* GetOwner() const { return m_owner; }

private:
    per_PersistentServer* m_owner; // may be null; not owned
};
