// Named values, groups of them kept in name order, and the visitors that walk a group.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/typ/string.h"
#include "core/xtp/quantity.h"

class xtp_PropertyGroup;
class xtp_PropertyVisitor;

// A name paired with a quantity; a value type. Names are interned: a process holds each distinct
// name once, however many properties carry it, so copying a property never copies its name and
// a walk over many objects' properties reads names that stay in the cache. Interned names live
// until the process ends.
class xtp_Property {
public:
    xtp_Property(); // named "_NEW", invalid quantity
    xtp_Property(std::string_view name, xtp_Quantity quantity);
    xtp_Property(const xtp_Property&) = default;
    xtp_Property(xtp_Property&&) = default;
    xtp_Property& operator=(const xtp_Property&) = default;
    xtp_Property& operator=(xtp_Property&&) = default;
    virtual ~xtp_Property() = default;

    // A deep copy on the heap, of the same dynamic type.
    virtual std::unique_ptr<xtp_Property> Clone() const;
    // Calls the visitor's VisitProperty with this property.
    virtual void Accept(xtp_PropertyVisitor& visitor);
    // A plain property has no members: it adds nothing and answers false, and removes nothing.
    virtual bool AddProperty(const xtp_Property& property);
    virtual void RemoveProperty(std::string_view name);

    // The interned name: equal names share one address, so two names compare by address.
    const typ_String& GetName() const { return *m_name; }
    void SetName(std::string_view name);
    const xtp_Quantity& GetQuantity() const { return m_quantity; }
    void SetQuantity(const xtp_Quantity& quantity) { m_quantity = quantity; }

private:
    friend class xtp_PropertyGroup; // copies a member's interned name into GetProperty's out

    const typ_String* m_name; // interned, never null
    xtp_Quantity m_quantity;
};

// The process's one copy of name, the address every property of that name answers from GetName.
const typ_String& xtp_InternName(std::string_view name);

// Members sorted by name in byte-wise order (unsigned bytes, a prefix before longer names,
// case-sensitive), names unique. Stored projects keep member values in this order, so it is part
// of the format. One contiguous block per group, so a group costs one allocation however many
// members it has.
using xtp_PropertyMap = std::vector<xtp_Property>;

// A position in a group's members. It stays valid while the group is not changed.
class xtp_PropertyIterator {
public:
    explicit xtp_PropertyIterator(const xtp_PropertyMap& members);
    virtual ~xtp_PropertyIterator() = default;

    void First();
    void Next(); // stays at the end once there
    bool IsDone() const { return m_current == m_members->end(); }
    // Null at the end.
    const xtp_Property* GetCurrent() const;
    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_members->size()); }

private:
    const xtp_PropertyMap* m_members; // owned by the group
    xtp_PropertyMap::const_iterator m_current;
};

// A property with its own name and quantity that holds named member properties. Members are plain
// properties: a group added to a group keeps only its name and quantity there.
class xtp_PropertyGroup : public xtp_Property {
public:
    xtp_PropertyGroup() = default;
    xtp_PropertyGroup(const xtp_PropertyGroup&) = default;
    xtp_PropertyGroup(xtp_PropertyGroup&&) = default;
    // Replaces the own name and quantity and every member by copies.
    xtp_PropertyGroup& operator=(const xtp_PropertyGroup&) = default;
    xtp_PropertyGroup& operator=(xtp_PropertyGroup&&) = default;

    std::unique_ptr<xtp_Property> Clone() const override;
    // VisitGroup with this group, then Accept of every member in name order.
    void Accept(xtp_PropertyVisitor& visitor) override;
    // Stores a copy under its name; false and no change when a member has that name.
    bool AddProperty(const xtp_Property& property) override;
    void RemoveProperty(std::string_view name) override;

    using xtp_Property::SetQuantity;
    // Assigns to the member of that name; false, adding nothing, when there is none.
    bool SetQuantity(std::string_view name, const xtp_Quantity& quantity);
    // Copies the member into out; false, out unchanged, when there is none.
    bool GetProperty(std::string_view name, xtp_Property& out) const;
    xtp_PropertyIterator GetIterator() const { return xtp_PropertyIterator(m_members); }
    // The member of that name, or null; valid while the group is not changed.
    const xtp_Property* Find(std::string_view name) const;

private:
    xtp_Property* Find(std::string_view name);

    xtp_PropertyMap m_members;
};

// Walks a group: the group first, then each member.
class xtp_PropertyVisitor {
public:
    virtual ~xtp_PropertyVisitor() = default;
    virtual void VisitGroup(xtp_PropertyGroup& group) = 0;
    virtual void VisitProperty(xtp_Property& property) = 0;
};

// Adds one property, with its value, to every visited group that lacks a member of its name.
class xtp_AddPropertyVisitor : public xtp_PropertyVisitor {
public:
    void SetProperty(std::string_view name, xtp_Quantity quantity);

    void VisitGroup(xtp_PropertyGroup& group) override { group.AddProperty(m_property); }
    void VisitProperty(xtp_Property&) override {}

private:
    xtp_Property m_property;
};
