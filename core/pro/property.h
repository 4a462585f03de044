// Named values of the resource persistence framework, and sets of them that nest.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/pro/dataelement.h"
#include "core/typ/string.h"

// A name and a value. Names are interned in a process-wide table that keeps every name used
// until the program ends, so many records share one copy of "ResourceID".
class pro_Property {
public:
    pro_Property() = default;
    pro_Property(const pro_Property& other);
    pro_Property(const typ_String& name, const pro_DataElement& value);
    pro_Property& operator=(const pro_Property&) = delete;
    virtual ~pro_Property() = default;

    // 0 and null for a plain property.
    virtual std::int32_t Count() const { return 0; }
    virtual pro_Property* GetAt(std::int32_t) const { return nullptr; }
    // A new plain property with this name and value; members of a set are not copied.
    virtual std::unique_ptr<pro_Property> Clone() const;
    // The name, one blank, and the value's ToString.
    virtual typ_String Describe() const;

    typ_String GetName() const { return m_name ? *m_name : typ_String(); }
    void SetName(const typ_String& name);
    pro_DataElement& GetValue() { return m_value; }
    const pro_DataElement& GetValue() const { return m_value; }

private:
    const typ_String* m_name = nullptr; // key of the process-wide name table; never freed
    pro_DataElement m_value;
};

class pro_PropertySet;

// Walks the members of a set in name order. Valid while the set's members are unchanged.
class pro_PropertySetIterator {
public:
    explicit pro_PropertySetIterator(const pro_PropertySet& set);

    bool IsDone() const;
    pro_Property* Current() const; // null at the end
    void Next();

private:
    const pro_PropertySet& m_set;
    std::map<typ_String, std::unique_ptr<pro_Property>>::const_iterator m_position;
};

// A property whose members are properties, owned and ordered by the bytes of their names.
class pro_PropertySet : public pro_Property {
public:
    pro_PropertySet();
    // Deep copy.
    pro_PropertySet(const pro_PropertySet& other);
    ~pro_PropertySet() override = default;

    std::int32_t Count() const override { return static_cast<std::int32_t>(m_members.size()); }
    // The member at that position in name order; null when index is not below Count().
    pro_Property* GetAt(std::int32_t index) const override;

    // Takes the member (member becomes null) when its name is not present yet; otherwise
    // answers false and the caller keeps it.
    virtual bool AddProperty(std::unique_ptr<pro_Property>& member);
    // Always true; a missing name changes nothing.
    virtual bool RemoveProperty(const typ_String& name);

    pro_Property* Find(const typ_String& name) const;
    void Clear() { m_members.clear(); }
    pro_PropertySetIterator GetIterator() const { return pro_PropertySetIterator(*this); }
    // Replaces the members by copies of the other's (nested sets deeply), then takes its name
    // and value.
    void CopyFrom(const pro_PropertySet& other);

private:
    friend class pro_PropertySetIterator;
    std::map<typ_String, std::unique_ptr<pro_Property>> m_members;
};
