#include "core/xtp/property.h"

#include <utility>

xtp_Property::xtp_Property(typ_String name, xtp_Quantity quantity)
    : m_name(std::move(name)), m_quantity(std::move(quantity)) {}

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
    return &m_current->second;
}

std::unique_ptr<xtp_Property> xtp_PropertyGroup::Clone() const {
    return std::make_unique<xtp_PropertyGroup>(*this);
}

void xtp_PropertyGroup::Accept(xtp_PropertyVisitor& visitor) {
    visitor.VisitGroup(*this);
    for (auto& [name, member] : m_members)
        member.Accept(visitor);
}

bool xtp_PropertyGroup::AddProperty(const xtp_Property& property) {
    // The member is constructed as a plain property, so a group argument keeps only its own
    // name and quantity.
    return m_members.try_emplace(property.GetName(), property.GetName(), property.GetQuantity())
        .second;
}

void xtp_PropertyGroup::RemoveProperty(std::string_view name) {
    if (const auto found = m_members.find(name); found != m_members.end())
        m_members.erase(found);
}

bool xtp_PropertyGroup::SetQuantity(std::string_view name, const xtp_Quantity& quantity) {
    const auto found = m_members.find(name);
    if (found == m_members.end())
        return false;
    found->second.SetQuantity(quantity);
    return true;
}

bool xtp_PropertyGroup::GetProperty(std::string_view name, xtp_Property& out) const {
    const auto found = m_members.find(name);
    if (found == m_members.end())
        return false;
    out.SetQuantity(found->second.GetQuantity());
    out.SetName(found->second.GetName());
    return true;
}

void xtp_AddPropertyVisitor::SetProperty(typ_String name, xtp_Quantity quantity) {
    m_property = xtp_Property(std::move(name), std::move(quantity));
}
