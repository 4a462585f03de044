// Persistent objects: named typed properties with an identity and a type, related to other
// objects only through handles that their brokers resolve; the cursor over a handle list and the
// visitor that walks an object tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/typ/guid.h"
#include "core/typ/object.h"
#include "core/typ/virtualproxy.h"
#include "core/xtp/property.h"

class prs_Broker;
class prs_PersistentObject;
class prs_PersistentObjectVisitor;

// A handle list holds at most this many handles; its count is a signed 16-bit value everywhere,
// stores included.
constexpr std::int16_t kPrsMaxHandles = 32767;

// The handle of a persistent object: its object GUID and the broker that serves its type. A value
// type that owns neither. Two handles are equal when their GUIDs are; the broker takes no part.
template <>
class chm_virtualproxy<prs_PersistentObject, prs_Broker> {
public:
    chm_virtualproxy() = default; // empty GUID, no broker
    chm_virtualproxy(const typ_GUID& id, prs_Broker* broker) : m_id(id), m_broker(broker) {}

    const typ_GUID& GetGUID() const { return m_id; }
    void SetGUID(const typ_GUID& id) { m_id = id; }
    prs_Broker* GetBroker() const { return m_broker; }
    void SetBroker(prs_Broker* broker) { m_broker = broker; }

    // The object from the broker's cache or read from its store; null when it is neither cached
    // nor readable. Throws a standard exception when the handle has no broker. The object stays
    // shared with the cache: a commit or an eviction drops it from the cache, and the holder then
    // keeps a detached copy whose changes reach no store (resolve again after a commit).
    std::shared_ptr<prs_PersistentObject> GetObject() const;

    friend bool operator==(const chm_virtualproxy& a, const chm_virtualproxy& b) {
        return a.m_id == b.m_id;
    }

private:
    typ_GUID m_id;
    prs_Broker* m_broker = nullptr; // owned by its broker server, which outlives its objects
};

using prs_ObjectProxy = chm_virtualproxy<prs_PersistentObject, prs_Broker>;
using prs_HandleList = std::vector<prs_ObjectProxy>;

// A cursor over one handle list that it does not own. The index is -1 when the list is absent or
// empty and equals the count when the cursor is done. Copies reposition on the first element.
class prs_PersistentObjectIterator {
public:
    prs_PersistentObjectIterator() = default;
    explicit prs_PersistentObjectIterator(prs_HandleList* list);
    prs_PersistentObjectIterator(const prs_PersistentObjectIterator& other);
    prs_PersistentObjectIterator& operator=(const prs_PersistentObjectIterator& other);
    virtual ~prs_PersistentObjectIterator() = default;

    void First();
    void Last();
    void Next(); // only while not done
    void Prev(); // stays on the first element
    // Stands on the first handle whose GUID equals the GUID parsed from text; false, and done,
    // when none does.
    bool Find(std::string_view guidText);
    // False for a negative index or one beyond the count; the count itself makes the cursor done.
    bool MoveTo(std::int16_t index);

    // Each insertion ignores a handle without a broker, and any handle once the list is full, and
    // answers whether it inserted.
    bool Append(const prs_ObjectProxy& handle);
    // Inserts before the current element and stands on the inserted one.
    bool InsertBeforeCurrent(const prs_ObjectProxy& handle);
    // MoveTo (index), then InsertBeforeCurrent wherever the cursor stands.
    bool InsertAt(const prs_ObjectProxy& handle, std::int16_t index);
    // The cursor moves to the element that followed, keeping its index; -1 when the list empties.
    void RemoveCurrent();
    void RemoveAll();

    bool IsDone() const;
    bool IsFirst() const { return GetCount() > 0 && m_index == 0; }
    bool IsLast() const { return m_index + 1 == GetCount(); }
    std::int16_t GetIndex() const { return m_index; }
    std::int16_t GetCount() const; // 0 without a list
    // A copy of the current handle; an empty handle when the cursor stands on none.
    prs_ObjectProxy GetCurrent() const;

private:
    bool HasCurrent() const { return m_index >= 0 && m_index < GetCount(); }
    bool CanInsert(const prs_ObjectProxy& handle) const;

    prs_HandleList* m_list = nullptr; // owned by the object or set that made the iterator
    std::int16_t m_index = -1;
};

// Walks object trees through prs_PersistentObject::Accept, keeping the objects whose children are
// being walked, the innermost last.
class prs_PersistentObjectVisitor : public typ_Visitor {
public:
    ~prs_PersistentObjectVisitor() override = default;

    virtual void Visit(prs_PersistentObject& object);
    // Called after an object has been pushed and before it is popped.
    virtual void Enter() {}
    virtual void Leave() {}

    void Push(prs_PersistentObject& object) { m_stack.push_back(&object); }
    void Pop() { m_stack.pop_back(); }
    // The objects being walked; each lives at least as long as it is on the stack.
    const std::vector<prs_PersistentObject*>& GetStack() const { return m_stack; }

private:
    std::vector<prs_PersistentObject*> m_stack; // not owned
};

// A document, catalogue or text-frame object: a property group named "PROPERTIES" (value "Main"),
// an object GUID, a type GUID and ordered child, parent and link handles. Brokers own the objects
// they create or read (shared with whoever resolved them); objects never own one another.
class prs_PersistentObject : public typ_Object {
public:
    // Takes both identifiers as given; no broker, no properties, no relations.
    prs_PersistentObject(const typ_GUID& objectId, const typ_GUID& typeId, bool autoId);
    // The same with a freshly generated object GUID.
    prs_PersistentObject(const typ_GUID& typeId, bool autoId);
    prs_PersistentObject& operator=(const prs_PersistentObject&) = delete;
    ~prs_PersistentObject() override = default;

    // A heap copy through the copy constructor: flags, identifiers, broker and every property,
    // but no children, parents or links.
    virtual std::unique_ptr<prs_PersistentObject> Clone() const;
    // The visitor's Visit, then, with this object pushed, Accept of every child that resolves, in
    // list order (depth first, pre-order).
    virtual void Accept(prs_PersistentObjectVisitor& visitor);
    // Change an existing property only; false, adding nothing, when there is none of that name.
    virtual bool SetQuantity(std::string_view name, const xtp_Quantity& quantity);
    virtual bool SetProperty(std::string_view name, const xtp_Property& property);
    // True when the property exists. out receives its value, or an invalid quantity when absent.
    virtual bool GetQuantity(std::string_view name, xtp_Quantity& out) const;
    // Copies the property; false, out unchanged, when absent.
    virtual bool GetProperty(std::string_view name, xtp_Property& out) const;
    virtual bool HasProperty(std::string_view name) const;
    virtual xtp_PropertyGroup& GetPropertyGroup() { return m_properties; }
    virtual const xtp_PropertyGroup& GetPropertyGroup() const { return m_properties; }
    virtual void BeginEdit() { m_inEdit = true; }
    virtual void EndEdit() { m_inEdit = false; }
    // A query hook for a change of other (a site that owns this object as content); movedOnly
    // says that only its position changed. False in the base; the text frame overrides it.
    virtual bool TestObject(prs_PersistentObject& other, bool movedOnly);

    // The object GUID, first replaced by a fresh one when the auto-id flag is set or force is.
    const typ_GUID& GetObjectID(bool force = false);
    // The object GUID as it stands; never renews it.
    const typ_GUID& GetID() const { return m_objectId; }
    void SetObjectID(const typ_GUID& id) { m_objectId = id; }
    const typ_GUID& GetTypeID() const { return m_typeId; }
    prs_Broker* GetBroker() const { return m_broker; }
    void SetBroker(prs_Broker* broker) { m_broker = broker; }
    bool IsAutoID() const { return m_autoId; }
    bool IsInEdit() const { return m_inEdit; }
    prs_ObjectProxy GetProxy() const { return prs_ObjectProxy(m_objectId, m_broker); }

    // Iterators standing on the first element.
    prs_PersistentObjectIterator GetChildren() { return prs_PersistentObjectIterator(&m_children); }
    prs_PersistentObjectIterator GetParents() { return prs_PersistentObjectIterator(&m_parents); }
    prs_PersistentObjectIterator GetLinks() { return prs_PersistentObjectIterator(&m_links); }

    // Each relation is recorded on both sides or on neither: an operation whose other side
    // cannot be recorded (no broker, a full list, a child that does not resolve, a link to this
    // object itself) changes nothing and answers false.
    bool AddChild(prs_PersistentObject& child);
    // At index when it lies in 0 .. count, else before the first child.
    bool InsertChild(const prs_ObjectProxy& child, std::int16_t index);
    bool RemoveChild(const prs_ObjectProxy& child);
    bool InsertLink(prs_PersistentObject& other, std::int16_t index);
    bool RemoveLink(prs_PersistentObject& other);

protected:
    prs_PersistentObject(const prs_PersistentObject& other);

private:
    bool m_inEdit = false;
    bool m_autoId;
    typ_GUID m_objectId;
    typ_GUID m_typeId;
    prs_Broker* m_broker = nullptr; // the broker that created or loaded this object; not owned
    xtp_PropertyGroup m_properties;
    prs_HandleList m_children;
    prs_HandleList m_parents; // in the order the links were made
    prs_HandleList m_links;   // each entry mirrored in the other object's links
};

// Resolves a handle without throwing: null for an empty broker as for a missing object.
std::shared_ptr<prs_PersistentObject> prs_Resolve(const prs_ObjectProxy& handle);

// Copies of the handles an iterator walks, from its first.
prs_HandleList prs_GetHandles(prs_PersistentObjectIterator list);
// The children of the object parent names; empty when it does not resolve.
prs_HandleList prs_GetChildHandles(const prs_ObjectProxy& parent);
// The child at index of the object parent names; an empty handle when parent does not resolve
// or has no child there.
prs_ObjectProxy prs_GetChildAt(const prs_ObjectProxy& parent, std::int16_t index);
