#include "core/xtp/property.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <type_traits>
#include <unordered_set>
#include <utility>

// Growing a group moves its members rather than copying their strings.
static_assert(std::is_nothrow_move_constructible_v<xtp_Property>);

namespace {

// The first member whose name does not sort before name.
template <class Members>
auto LowerBound(Members& members, std::string_view name) {
    return std::ranges::lower_bound(
        members, name, std::less<>{},
        [](const xtp_Property& member) -> std::string_view { return member.GetName(); });
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>{}(name);
    }
};

// The one shared copy of name. The pool's nodes never move, and it is never destroyed, so a
// property in a static object stays valid to the end of the process.
const typ_String* Intern(std::string_view name) {
    static std::mutex mutex;
    static auto* names = new std::unordered_set<typ_String, NameHash, std::equal_to<>>;
    const std::lock_guard lock(mutex);
    if (const auto found = names->find(name); found != names->end())
        return &*found;
    return &*names->emplace(name).first;
}

const typ_String* DefaultName() {
    static const typ_String* const name = Intern("_NEW");
    return name;
}

} // namespace

const typ_String& xtp_InternName(std::string_view name) {
    return *Intern(name);
}

xtp_Property::xtp_Property() : m_name(DefaultName()) {}

xtp_Property::xtp_Property(std::string_view name, xtp_Quantity quantity)
    : m_name(Intern(name)), m_quantity(std::move(quantity)) {}

void xtp_Property::SetName(std::string_view name) {
    m_name = Intern(name);
}

std::unique_ptr<xtp_Property> xtp_Property::Clone() const {
    return std::make_unique<xtp_Property>(*this);
}

void xtp_Property::Accept(xtp_PropertyVisitor& visitor) {
    visitor.VisitProperty(*this);
}

bool xtp_Property::AddProperty(const xtp_Property&) {
    return false;
}

void xtp_Property::RemoveProperty(std::string_view) {}

xtp_PropertyIterator::xtp_PropertyIterator(const xtp_PropertyMap& members)
    : m_members(&members), m_current(members.begin()) {}

void xtp_PropertyIterator::First() {
    m_current = m_members->begin();
}

void xtp_PropertyIterator::Next() {
    if (!IsDone())
        ++m_current;
}

const xtp_Property* xtp_PropertyIterator::GetCurrent() const {
    if (IsDone())
        return nullptr;
    return &*m_current;
}

std::unique_ptr<xtp_Property> xtp_PropertyGroup::Clone() const {
    return std::make_unique<xtp_PropertyGroup>(*this);
}

void xtp_PropertyGroup::Accept(xtp_PropertyVisitor& visitor) {
    visitor.VisitGroup(*this);
    // Members are stored as plain properties, whose Accept is this call.
    for (auto& member : m_members)
        visitor.VisitProperty(member);
}

bool xtp_PropertyGroup::AddProperty(const xtp_Property& property) {
    // The member is constructed as a plain property, so a group argument keeps only its own
    // name and quantity. Members mostly arrive in name order (a store reads them so), which
    // appends.
    const std::string_view name = property.GetName();
    auto position = m_members.end();
    if (!m_members.empty() && std::string_view(m_members.back().GetName()) >= name) {
        position = LowerBound(m_members, name);
        if (position->GetName() == name)
            return false;
    }
    m_members.emplace(position, static_cast<const xtp_Property&>(property));
    return true;
}

void xtp_PropertyGroup::RemoveProperty(std::string_view name) {
    if (const auto found = LowerBound(m_members, name);
        found != m_members.end() && found->GetName() == name)
        m_members.erase(found);
}

bool xtp_PropertyGroup::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    xtp_Property* member = Find(name);
    if (!member)
        return false;
    member->SetQuantity(quantity);
    return true;
}

bool xtp_PropertyGroup::GetProperty(std::string_view name, xtp_Property& out) const {
    const xtp_Property* member = Find(name);
    if (!member)
        return false;
    out.SetQuantity(member->GetQuantity());
    out.m_name = member->m_name;
    return true;
}

xtp_Property* xtp_PropertyGroup::Find(std::string_view name) {
    return const_cast<xtp_Property*>(std::as_const(*this).Find(name));
}

const xtp_Property* xtp_PropertyGroup::Find(std::string_view name) const {
    const auto found = LowerBound(m_members, name);
    return found != m_members.end() && found->GetName() == name ? &*found : nullptr;
}

void xtp_AddPropertyVisitor::SetProperty(std::string_view name, xtp_Quantity quantity) {
    m_property = xtp_Property(name, std::move(quantity));
}
