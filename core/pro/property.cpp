/*
 * Keeps named values and sets of them that nest. SetName passes a name through Intern, which
 * stores it once in a shared map and returns a pointer to the key, so a property holds a pointer
 * and no text of its own. A set owns its members in a map keyed by name. CopyFrom and the copy
 * constructor of a set call each other to copy nested sets to any depth.
 */
#include "core/pro/property.h"

#include <iterator>

namespace {

// Name to use count; the keys never move, so properties point at them.
std::map<typ_String, std::int32_t>& NameTable() {
    static std::map<typ_String, std::int32_t> table;
    return table;
}

// A new name enters with 0 and leaves with count 1; a second use finds the same entry and makes it
// 2.
const typ_String* Intern(const typ_String& name) {
    auto [position, added] = NameTable().try_emplace(name, 0);
    ++position->second;
    return &position->first;
}

} // namespace

pro_Property::pro_Property(const pro_Property& other)
    : m_name(other.m_name), m_value(other.m_value) {
    // A property that was never named has a null pointer and no table entry to count.
    if (m_name)
        ++NameTable()[*m_name];
}

pro_Property::pro_Property(const typ_String& name, const pro_DataElement& value) : m_value(value) {
    SetName(name);
}

void pro_Property::SetName(const typ_String& name) {
    m_name = Intern(name);
}

std::unique_ptr<pro_Property> pro_Property::Clone() const {
    return std::make_unique<pro_Property>(GetName(), m_value);
}

typ_String pro_Property::Describe() const {
    return GetName() + " " + m_value.ToString();
}

pro_PropertySetIterator::pro_PropertySetIterator(const pro_PropertySet& set)
    : m_set(set), m_position(set.m_members.begin()) {}

bool pro_PropertySetIterator::IsDone() const {
    return m_position == m_set.m_members.end();
}

pro_Property* pro_PropertySetIterator::Current() const {
    return IsDone() ? nullptr : m_position->second.get();
}

void pro_PropertySetIterator::Next() {
    if (!IsDone())
        ++m_position;
}

pro_PropertySet::pro_PropertySet() {
    SetName("pro_PropertySet");
}

pro_PropertySet::pro_PropertySet(const pro_PropertySet& other) : pro_Property(other) {
    CopyFrom(other);
}

pro_Property* pro_PropertySet::GetAt(std::int32_t index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    // Map iterators step one node at a time, so index 2 takes two steps and the cost grows with
    // the index.
    return std::next(m_members.begin(), index)->second.get();
}

bool pro_PropertySet::AddProperty(std::unique_ptr<pro_Property>& member) {
    const typ_String name = member->GetName();
    // Tested before the emplace, which may move from member even when the name is present; the
    // caller would then lose a rejected member.
    if (m_members.contains(name))
        return false;
    m_members.emplace(name, std::move(member));
    return true;
}

bool pro_PropertySet::RemoveProperty(const typ_String& name) {
    m_members.erase(name);
    return true;
}

pro_Property* pro_PropertySet::Find(const typ_String& name) const {
    const auto position = m_members.find(name);
    return position == m_members.end() ? nullptr : position->second.get();
}

void pro_PropertySet::CopyFrom(const pro_PropertySet& other) {
    if (&other == this)
        return;
    Clear();
    for (const auto& [name, member] : other.m_members) {
        // The plain copy constructor would keep only the name and value of a nested set and drop
        // its members.
        if (const auto* nested = dynamic_cast<const pro_PropertySet*>(member.get()))
            m_members.emplace(name, std::make_unique<pro_PropertySet>(*nested));
        else
            m_members.emplace(name, std::make_unique<pro_Property>(*member));
    }
    SetName(other.GetName());
    // Assignment converts the value into the type this element already has, if it has one.
    GetValue() = other.GetValue();
}
