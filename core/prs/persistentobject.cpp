/*
 * Relates objects by handles instead of pointers: a walk or a lookup turns a handle into an object
 * through prs_Resolve, which asks the handle's broker. An iterator points at the list of the
 * object or set that made it, so its insertions and removals edit that list directly and touch no
 * mirrored entry. The relation methods of the object edit both sides, making every check before
 * the first change, and need a broker on each object because handles are built from it. Accept
 * carries a visitor down the child handles.
 */
#include "core/prs/persistentobject.h"

#include "core/prs/broker.h"

#include <algorithm>
#include <exception>

namespace {

// The property group's own name and value.
constexpr std::string_view kGroupName = "PROPERTIES";
constexpr const char* kGroupValue = "Main";

void NameGroup(xtp_PropertyGroup& group) {
    group.SetName(typ_String(kGroupName));
    group.SetQuantity(xtp_Quantity(kGroupValue));
}

typ_GUID FreshGUID() {
    typ_GUID id;
    id.Generate();
    return id;
}

// Compares GUIDs only, so a handle with another broker still matches; with duplicates the first
// entry wins.
prs_HandleList::iterator FindHandle(prs_HandleList& list, const typ_GUID& id) {
    return std::ranges::find_if(list, [&](const auto& handle) { return handle.GetGUID() == id; });
}

// At 32767 handles one more is refused, since 32768 does not fit the signed 16-bit count.
bool IsFull(const prs_HandleList& list) {
    return list.size() >= static_cast<std::size_t>(kPrsMaxHandles);
}

// Where InsertChild and InsertLink put a handle: at index when it lies in 0 .. count, otherwise
// before the first element.
void InsertAtIndex(prs_HandleList& list, const prs_ObjectProxy& handle, std::int16_t index) {
    // With 3 handles, index 3 appends, while 4 and -1 both land before the first. The sign is
    // tested before the cast, which would turn a negative index into a huge unsigned one.
    const auto position = index >= 0 && static_cast<std::size_t>(index) <= list.size()
                              ? list.begin() + index
                              : list.begin();
    list.insert(position, handle);
}

} // namespace

std::shared_ptr<prs_PersistentObject> prs_ObjectProxy::GetObject() const {
    if (!m_broker)
        throw std::exception();
    return m_broker->GetObject(*this);
}

// The broker is tested first because GetObject throws without one.
std::shared_ptr<prs_PersistentObject> prs_Resolve(const prs_ObjectProxy& handle) {
    return handle.GetBroker() ? handle.GetObject() : nullptr;
}

// --- iterator ---

prs_PersistentObjectIterator::prs_PersistentObjectIterator(prs_HandleList* list) : m_list(list) {
    First();
}

prs_PersistentObjectIterator::prs_PersistentObjectIterator(
    const prs_PersistentObjectIterator& other)
    : m_list(other.m_list) {
    // The position is not taken over, so an iterator passed or returned by value starts again at
    // the first element.
    First();
}

prs_PersistentObjectIterator&
prs_PersistentObjectIterator::operator=(const prs_PersistentObjectIterator& other) {
    m_list = other.m_list;
    First();
    return *this;
}

void prs_PersistentObjectIterator::First() {
    m_index = GetCount() > 0 ? 0 : -1;
}

void prs_PersistentObjectIterator::Last() {
    // An empty or absent list gives 0 - 1 = -1, the same index First sets.
    m_index = static_cast<std::int16_t>(GetCount() - 1);
}

void prs_PersistentObjectIterator::Next() {
    if (!IsDone())
        ++m_index;
}

void prs_PersistentObjectIterator::Prev() {
    // From the done position this steps back onto the last element: with 3 handles, index 3
    // becomes 2.
    if (m_index > 0)
        --m_index;
}

bool prs_PersistentObjectIterator::Find(std::string_view guidText) {
    const typ_GUID wanted(guidText);
    for (First(); !IsDone(); Next()) {
        if ((*m_list)[m_index].GetGUID() == wanted)
            return true;
    }
    return false;
}

bool prs_PersistentObjectIterator::MoveTo(std::int16_t index) {
    // Index 0 is accepted even for an empty list; the cursor is still done then, because IsDone
    // tests the count first.
    if (index < 0 || index > GetCount())
        return false;
    m_index = index;
    return true;
}

bool prs_PersistentObjectIterator::CanInsert(const prs_ObjectProxy& handle) const {
    return m_list && handle.GetBroker() && !IsFull(*m_list);
}

bool prs_PersistentObjectIterator::Append(const prs_ObjectProxy& handle) {
    if (!CanInsert(handle))
        return false;
    m_list->push_back(handle);
    // A cursor that was done at index 3 of 3 now stands on the appended handle, as the count has
    // become 4; only the -1 of an empty list needs correcting.
    if (m_index < 0)
        m_index = 0;
    return true;
}

bool prs_PersistentObjectIterator::InsertBeforeCurrent(const prs_ObjectProxy& handle) {
    if (!CanInsert(handle))
        return false;
    if (m_index < 0)
        m_index = 0;
    // The list may have shrunk through another cursor, so an index of 5 over 3 handles is pulled
    // back to 3. Inserting there, as for a done cursor, appends.
    m_index = std::min(m_index, GetCount());
    m_list->insert(m_list->begin() + m_index, handle);
    return true;
}

bool prs_PersistentObjectIterator::InsertAt(const prs_ObjectProxy& handle, std::int16_t index) {
    MoveTo(index);
    return InsertBeforeCurrent(handle);
}

void prs_PersistentObjectIterator::RemoveCurrent() {
    if (!HasCurrent())
        return;
    // The next element slides under the same index, so a loop that removes must not also call Next
    // or it skips one. Removing the last element leaves the cursor done.
    m_list->erase(m_list->begin() + m_index);
    if (m_list->empty())
        m_index = -1;
}

void prs_PersistentObjectIterator::RemoveAll() {
    if (m_list)
        m_list->clear();
    m_index = -1;
}

bool prs_PersistentObjectIterator::IsDone() const {
    // The count test is needed for an empty list, where index -1 is not >= 0 and a loop would
    // otherwise never count as done.
    return GetCount() == 0 || m_index >= GetCount();
}

std::int16_t prs_PersistentObjectIterator::GetCount() const {
    return m_list ? static_cast<std::int16_t>(m_list->size()) : 0;
}

prs_ObjectProxy prs_PersistentObjectIterator::GetCurrent() const {
    return HasCurrent() ? (*m_list)[m_index] : prs_ObjectProxy();
}

// --- visitor ---

void prs_PersistentObjectVisitor::Visit(prs_PersistentObject&) {}

// --- object ---

prs_PersistentObject::prs_PersistentObject(const typ_GUID& objectId, const typ_GUID& typeId,
                                           bool autoId)
    : m_autoId(autoId), m_objectId(objectId), m_typeId(typeId) {
    NameGroup(m_properties);
}

prs_PersistentObject::prs_PersistentObject(const typ_GUID& typeId, bool autoId)
    : prs_PersistentObject(FreshGUID(), typeId, autoId) {}

// Relations start empty, because the related objects' lists were not given entries for the copy.
// The object GUID is kept, so the copy's handle equals the original's.
prs_PersistentObject::prs_PersistentObject(const prs_PersistentObject& other)
    : typ_Object(other), m_inEdit(other.m_inEdit), m_autoId(other.m_autoId),
      m_objectId(other.m_objectId), m_typeId(other.m_typeId), m_broker(other.m_broker),
      m_properties(other.m_properties) {}

std::unique_ptr<prs_PersistentObject> prs_PersistentObject::Clone() const {
    // The copy constructor is protected, which std::make_unique could not reach. A derived class
    // must override Clone, or its copy is a plain prs_PersistentObject.
    return std::unique_ptr<prs_PersistentObject>(new prs_PersistentObject(*this));
}

// Visit runs before the push, so during it the top of the visitor's stack is the parent. The
// children are copied after Visit and Enter, so changes those make to the list are walked and
// later ones are not. An object that is the child of two walked parents is visited once under
// each.
void prs_PersistentObject::Accept(prs_PersistentObjectVisitor& visitor) {
    visitor.Visit(*this);
    visitor.Push(*this);
    visitor.Enter();
    // Walk a copy: a visitor may change this object's children while it walks them.
    const prs_HandleList children = m_children;
    for (const auto& handle : children) {
        // The shared pointer keeps the child alive while it is on the visitor's stack, even if its
        // broker drops it meanwhile.
        if (const auto child = prs_Resolve(handle))
            child->Accept(visitor);
    }
    visitor.Leave();
    visitor.Pop();
}

bool prs_PersistentObject::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    return m_properties.SetQuantity(name, quantity);
}

bool prs_PersistentObject::SetProperty(std::string_view name, const xtp_Property& property) {
    // Only the value of the property is used, stored under the name argument. Going through the
    // virtual SetQuantity lets an override of that see this change too.
    return SetQuantity(name, property.GetQuantity());
}

bool prs_PersistentObject::GetQuantity(std::string_view name, xtp_Quantity& out) const {
    const xtp_Property* member = m_properties.Find(name);
    if (!member) {
        out = xtp_Quantity();
        return false;
    }
    out = member->GetQuantity(); // assigned in place: no temporary copy of a string or list
    return true;
}

bool prs_PersistentObject::GetProperty(std::string_view name, xtp_Property& out) const {
    return m_properties.GetProperty(name, out);
}

bool prs_PersistentObject::HasProperty(std::string_view name) const {
    return m_properties.Find(name) != nullptr;
}

bool prs_PersistentObject::TestObject(prs_PersistentObject&, bool) {
    return false;
}

const typ_GUID& prs_PersistentObject::GetObjectID(bool force) {
    // With the auto-id flag every call renews the GUID, and handles taken earlier keep the old
    // one. GetID reads it without that effect.
    if (m_autoId || force)
        m_objectId.Generate();
    return m_objectId;
}

bool prs_PersistentObject::AddChild(prs_PersistentObject& child) {
    if (!m_broker || !child.m_broker || IsFull(m_children) || IsFull(child.m_parents))
        return false;
    m_children.push_back(child.GetProxy());
    child.m_parents.push_back(GetProxy());
    return true;
}

bool prs_PersistentObject::InsertChild(const prs_ObjectProxy& child, std::int16_t index) {
    if (!m_broker || IsFull(m_children))
        return false;
    // Resolved before anything is inserted, as the parent entry has to go into the child object
    // itself.
    const auto object = prs_Resolve(child);
    if (!object || IsFull(object->m_parents))
        return false;
    InsertAtIndex(m_children, child, index);
    object->m_parents.push_back(GetProxy());
    return true;
}

bool prs_PersistentObject::RemoveChild(const prs_ObjectProxy& child) {
    const auto entry = FindHandle(m_children, child.GetGUID());
    if (entry == m_children.end())
        return false;
    const auto object = prs_Resolve(child);
    if (!object)
        return false;
    // Looks for this object under its present GUID, so a GUID renewed since the relation was made
    // is not found and nothing is removed.
    const auto parentEntry = FindHandle(object->m_parents, m_objectId);
    if (parentEntry == object->m_parents.end())
        return false;
    // Both entries are known to exist by now, so neither side can be left alone. A child listed
    // twice loses one entry on each side.
    m_children.erase(entry);
    object->m_parents.erase(parentEntry);
    return true;
}

bool prs_PersistentObject::InsertLink(prs_PersistentObject& other, std::int16_t index) {
    if (&other == this || !m_broker || !other.m_broker || IsFull(m_links) || IsFull(other.m_links))
        return false;
    // The index orders this object's links only; the mirror entry goes at the end of the other's
    // list.
    InsertAtIndex(m_links, other.GetProxy(), index);
    other.m_links.push_back(GetProxy());
    return true;
}

bool prs_PersistentObject::RemoveLink(prs_PersistentObject& other) {
    const auto entry = FindHandle(m_links, other.m_objectId);
    const auto mirror = FindHandle(other.m_links, m_objectId);
    // Both searches finish before either erase, so a link recorded on one side only is left as it
    // is.
    if (&other == this || entry == m_links.end() || mirror == other.m_links.end())
        return false;
    m_links.erase(entry);
    other.m_links.erase(mirror);
    return true;
}

prs_HandleList prs_GetHandles(prs_PersistentObjectIterator list) {
    prs_HandleList handles;
    // The lower bound of 0 keeps a negative count from becoming an enormous unsigned size.
    handles.reserve(static_cast<std::size_t>(std::max<std::int16_t>(list.GetCount(), 0)));
    for (list.First(); !list.IsDone(); list.Next())
        handles.push_back(list.GetCurrent());
    return handles;
}

prs_HandleList prs_GetChildHandles(const prs_ObjectProxy& parent) {
    const auto object = prs_Resolve(parent);
    // Returns copies, since the iterator points into the object, which may be released when this
    // function ends.
    return object ? prs_GetHandles(object->GetChildren()) : prs_HandleList();
}

prs_ObjectProxy prs_GetChildAt(const prs_ObjectProxy& parent, std::int16_t index) {
    const auto object = prs_Resolve(parent);
    if (!object)
        return {};
    auto children = object->GetChildren();
    // MoveTo also accepts the count itself: with 2 children, index 2 succeeds, and GetCurrent then
    // yields the empty handle.
    return children.MoveTo(index) ? children.GetCurrent() : prs_ObjectProxy();
}
