// Sets of persistent objects with their query criteria, iterator and peer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/pro/dataelement.h"
#include "core/pro/property.h"
#include "core/typ/string.h"

class per_Persistent;
class per_PersistentServer;
class per_PersistentSetPeer;

// Members in ascending byte order of their identity texts. Valid while the members of its set
// are unchanged.
class per_PersistentSetIterator {
public:
    using Members = std::map<typ_String, std::unique_ptr<per_Persistent>>;

    explicit per_PersistentSetIterator(const Members& members)
        : m_members(members), m_position(members.begin()) {}

    bool IsDone() const { return m_position == m_members.end(); }
    per_Persistent* Current() const { return IsDone() ? nullptr : m_position->second.get(); }
    void Next();

private:
    const Members& m_members;
    Members::const_iterator m_position;
};

// Owns its members, keyed by the text of their identity.
class per_PersistentSet {
public:
    per_PersistentSet();
    per_PersistentSet(const per_PersistentSet&) = delete;
    per_PersistentSet& operator=(const per_PersistentSet&) = delete;
    virtual ~per_PersistentSet();

    // Takes the other's criteria, peer and flags, and copies of its members.
    virtual void Assign(const per_PersistentSet& other);
    // Deletes the members and empties the criteria.
    virtual void Clear();
    virtual bool Query(const pro_PropertySet& criteria);
    // Runs the peer's query with the criteria when there are any, else its QueryAll. An
    // exc_Exception is logged and answers false.
    virtual bool Open(std::uint8_t argument);
    virtual per_PersistentSetIterator CreateIterator();
    // Takes the member (member becomes null) unless one with the same identity text is held;
    // then answers false and the caller keeps it.
    virtual bool Add(std::unique_ptr<per_Persistent>& member);
    // A new object of the class from the peer, keyed and filled from properties, then Add.
    virtual bool AddFromProperties(const typ_String& classId,
                                   std::unique_ptr<pro_PropertySet> properties);
    virtual pro_PropertySet& GetCriteria() { return m_criteria; }
    virtual per_PersistentSetPeer* GetPeer() const { return m_peer; }
    virtual void SetPeer(per_PersistentSetPeer* peer) { m_peer = peer; }
    virtual void SetCriteria(const pro_DataElement& value, const typ_String& name);
    virtual void SetCriteria(const typ_String& value, const typ_String& name);
    virtual void SetCriteria(std::int32_t value, const typ_String& name);

    bool IsCriteriaSet() const { return m_criteriaSet; }
    std::size_t GetMemberCount() const { return m_members.size(); }

protected:
    // The member held under the identity text, or null.
    per_Persistent* FindMember(const typ_String& identityText) const;

private:
    pro_PropertySet m_criteria;
    per_PersistentSetIterator::Members m_members;
    bool m_criteriaSet = false;
    std::uint8_t m_openArgument = 0;
    per_PersistentSetPeer* m_peer = nullptr; // owned by the server that equipped the set
};

// Queries the members of sets of one class. Owned by its server.
class per_PersistentSetPeer {
public:
    explicit per_PersistentSetPeer(per_PersistentServer* owner) : m_owner(owner) {}
    per_PersistentSetPeer(const per_PersistentSetPeer&) = delete;
    per_PersistentSetPeer& operator=(const per_PersistentSetPeer&) = delete;
    virtual ~per_PersistentSetPeer() = default;

    virtual typ_String GetClassID() const = 0;
    // A new object from the owner's CreateObject; null without an owner or for an unknown class.
    virtual std::unique_ptr<per_Persistent> CreateObject(const typ_String& classId);
    virtual bool QueryWithCriteria(per_PersistentSet& set, const pro_PropertySet& criteria) = 0;
    virtual bool QueryAll(per_PersistentSet& set) = 0;
    virtual per_PersistentServer* GetOwner() const { return m_owner; }

private:
    per_PersistentServer* m_owner; // may be null; not owned
};
