// Sets of object handles (selections, query results), the questions asked of a whole set, and
// the visitors that collect the objects of a tree that match criteria.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/xtp/property.h"

// An ordered list of handles; copies copy every handle.
class prs_PersistentObjectSet {
public:
    // Stands on the first handle; works on the set's own list.
    prs_PersistentObjectIterator GetIterator() { return prs_PersistentObjectIterator(&m_handles); }
    // Empties the set, then appends every handle list yields from its first element.
    void Assign(const prs_PersistentObjectIterator& list);
    void AppendAll(const prs_PersistentObjectIterator& list);

private:
    prs_HandleList m_handles;
};

// Questions about every object of a set, each object being its handle resolved through its broker.
// The counting questions answer -1 for an empty set (and, where said, for an object that fails the
// precondition), 0 when no object answers yes, 1 when all do and 2 when some do.
class prs_PrsObjSetQuery {
public:
    prs_PrsObjSetQuery() = default;
    // Over a copy of list, which walks a set this query does not own.
    explicit prs_PrsObjSetQuery(const prs_PersistentObjectIterator& list) : m_list(list) {}

    void SetIterator(const prs_PersistentObjectIterator& list) { m_list = list; }
    std::int32_t GetCount() const { return m_list.GetCount(); }
    bool IsNotEmpty() const { return GetCount() > 0; }
    prs_ObjectProxy GetCurrent() const { return m_list.GetCurrent(); }

    // Objects that have a property of that name; the scan stops at the first mixed answer.
    std::int32_t HasProperty(std::string_view name) const;
    // 0 when the first object lacks the property; 1 when every object holds the first one's
    // value; 2 at the first that does not.
    std::int32_t IsPropertyUniform(std::string_view name) const;
    // Objects whose property of that name holds the property's value; -1 as soon as an object
    // lacks the property.
    std::int32_t HasPropertyValue(const xtp_Property& property) const;
    // The same, -1 also as soon as an object is not of the type.
    std::int32_t CountTypeWithValue(std::string_view typeText, const xtp_Property& property) const;
    // The same for the first child of each object, which must be of the child type.
    std::int32_t CountChildWithValue(std::string_view typeText, std::string_view childTypeText,
                                     const xtp_Property& property) const;

    // False for an empty set; otherwise whether every object passes.
    bool AreAllOfType(const typ_GUID& type) const;
    bool AreAllOfTypeWithChild(std::string_view typeText, std::string_view childTypeText) const;
    bool AreAllOfTypeWithProperty(std::string_view typeText, const xtp_Property& property) const;
    bool AreAllOfTypeWithChildProperty(std::string_view typeText, std::string_view childTypeText,
                                       const xtp_Property& property) const;
    // Whether the object is of the type and its first child of the child type with a property of
    // the given property's name.
    static bool ObjectHasChildProperty(const prs_ObjectProxy& handle, std::string_view typeText,
                                       std::string_view childTypeText,
                                       const xtp_Property& property);

private:
    // Counts yes answers over the set. answer gives 1 for yes, 0 for no and -1 for a failed
    // precondition, which ends the scan with -1.
    std::int32_t CountAnswers(const std::function<int(const prs_ObjectProxy&)>& answer) const;
    bool AllPass(const std::function<bool(const prs_ObjectProxy&)>& passes) const;

    prs_PersistentObjectIterator m_list;
};

// Collects into an output set the objects of a tree (walked by Accept) that pass its tests.
class prs_FindObjectVisitor : public prs_PersistentObjectVisitor {
public:
    using Predicate = std::function<bool(const xtp_Quantity&)>;

    // The set becomes the output and is emptied. Not owned: it must outlive the visitor's use.
    void SetSearchSet(prs_PersistentObjectSet& set);
    // Objects of the type. Searching for sites skips sites whose first parent is a group.
    void FindByType(const typ_GUID& type);
    // Objects of the type whose named property equals value.
    void FindByTypeAndValue(const typ_GUID& type, std::string_view name, const xtp_Quantity& value);
    // Objects that have the named property.
    void FindByPropertyName(std::string_view name);
    // With a predicate, the property test also asks it of the property's value; an empty one
    // switches the test off.
    void SetPredicate(Predicate predicate) { m_predicate = std::move(predicate); }

    void Visit(prs_PersistentObject& object) override;

private:
    void Reset();
    bool PassesTypeTest(prs_PersistentObject& object) const;
    bool PassesPropertyTest(const prs_PersistentObject& object) const;

    prs_PersistentObjectSet* m_output = nullptr; // owned by the caller of SetSearchSet
    bool m_typeTest = false;
    typ_GUID m_type;
    bool m_propertyTest = false;
    typ_String m_name;
    bool m_valueTest = false;
    xtp_Quantity m_value;
    Predicate m_predicate;
};

// Collects the objects of a tree that have any of its criteria properties, with a group per
// object holding the criteria it has. Objects inside groups are skipped. A text frame also counts
// the criteria that name text attributes (through prs_TextServices).
class prs_FindByPropertiesVisitor : public prs_PersistentObjectVisitor {
public:
    prs_FindByPropertiesVisitor();

    // Keeps both outputs (not owned) and empties them; the groups follow the set's order.
    void SetCriteria(prs_PersistentObjectSet& set, std::vector<xtp_PropertyGroup>& groups);
    // The criteria become a copy of group; the outputs are emptied.
    void SetCriteriaGroup(const xtp_PropertyGroup& group);
    // Adds one criterion, with the value the result groups will carry.
    void AddCriterion(const xtp_Property& property);

    void Visit(prs_PersistentObject& object) override;

private:
    void ClearOutputs();

    xtp_PropertyGroup m_criteria;                       // named "x"
    prs_PersistentObjectSet* m_set = nullptr;           // owned by the caller of SetCriteria
    std::vector<xtp_PropertyGroup>* m_groups = nullptr; // owned by the caller of SetCriteria
};
