/*
 * Keeps a set of object handles, answers questions about a list of them, and fills such sets from
 * visited objects. The queries resolve handles to objects and reduce the answers through
 * CountAnswers for numeric results or AllPass for yes-or-no ones; IsPropertyUniform walks the list
 * itself. CountAnswers gives 1 when all objects agree, 0 when none do, 2 for a mixture and -1 when
 * the question does not apply. The two visitors write into outputs they only point to, so outputs
 * and criteria must be set before objects are passed to Visit.
 */
#include "core/prs/objectset.h"
#include "core/aim/seam.h"

#include "core/prs/textservices.h"
#include "core/typ/guids.h"

namespace {

// Takes the entry at which a fresh child iterator stands. The result may be null, so callers pass
// it through IsOfType before using it.
std::shared_ptr<prs_PersistentObject> FirstChild(prs_PersistentObject& object) {
    return prs_Resolve(object.GetChildren().GetCurrent());
}

// False for null, so a true answer also allows object to be dereferenced. The conditions below
// rely on this test coming first.
bool IsOfType(const std::shared_ptr<prs_PersistentObject>& object, const typ_GUID& type) {
    return object && object->GetTypeID() == type;
}

// A missing property counts as a different value; callers that must tell the two apart ask
// HasProperty first.
bool HoldsValue(const prs_PersistentObject& object, const xtp_Property& property) {
    xtp_Quantity value;
    return object.GetQuantity(property.GetName(), value) && value == property.GetQuantity();
}

// Sites and objects inside a group are left to the group.
bool IsInsideGroup(prs_PersistentObject& object) {
    // Only the parent at which a fresh iterator stands is examined, and one that does not resolve
    // counts as no group.
    return IsOfType(prs_Resolve(object.GetParents().GetCurrent()), guid_PlacementType);
}

std::int32_t Result(std::int32_t yes, std::int32_t count) {
    // 3 of 3 gives 1, 0 of 3 gives 0 and 1 of 3 gives 2. A count of 0 would give 1, so
    // CountAnswers handles that case itself.
    if (yes == count)
        return 1;
    return yes == 0 ? 0 : 2;
}

} // namespace

// --- set ---

void prs_PersistentObjectSet::Assign(const prs_PersistentObjectIterator& list) {
    // Collect first: list may walk this very set.
    prs_PersistentObjectSet source;
    source.AppendAll(list);
    m_handles = std::move(source.m_handles);
}

void prs_PersistentObjectSet::AppendAll(const prs_PersistentObjectIterator& list) {
    // Copied before the first append because list may walk this set, and a walk over a growing set
    // might not end.
    prs_HandleList handles;
    for (prs_PersistentObjectIterator it(list); !it.IsDone(); it.Next())
        handles.push_back(it.GetCurrent());
    auto target = GetIterator();
    for (const auto& handle : handles)
        target.Append(handle);
}

// --- query ---

std::int32_t
prs_PrsObjSetQuery::CountAnswers(const std::function<int(const prs_ObjectProxy&)>& answer) const {
    // answer gives 1 for yes, 0 for no and a negative number when the question does not fit the
    // object. One negative answer ends the walk and makes the whole result -1, whatever came
    // before it.
    std::int32_t yes = 0;
    std::int32_t count = 0;
    for (prs_PersistentObjectIterator it(m_list); !it.IsDone(); it.Next()) {
        const int one = answer(it.GetCurrent());
        if (one < 0)
            return -1;
        yes += one;
        ++count;
    }
    return count == 0 ? -1 : Result(yes, count);
}

bool prs_PrsObjSetQuery::AllPass(const std::function<bool(const prs_ObjectProxy&)>& passes) const {
    // An empty list fails, unlike with std::all_of, so the AreAll queries answer false for it.
    prs_PersistentObjectIterator it(m_list);
    if (it.IsDone())
        return false;
    for (; !it.IsDone(); it.Next()) {
        if (!passes(it.GetCurrent()))
            return false;
    }
    return true;
}

std::int32_t prs_PrsObjSetQuery::HasProperty(std::string_view name) const {
    return CountAnswers([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        // An unresolved handle is a plain no here, while HasPropertyValue answers -1 for it.
        return object && object->HasProperty(name) ? 1 : 0;
    });
}

std::int32_t prs_PrsObjSetQuery::IsPropertyUniform(std::string_view name) const {
    // Everything is compared with the first object. Values 5, 5, 7 give 2, as does a later object
    // without the property; a first object without it gives 0 even if others have it.
    prs_PersistentObjectIterator it(m_list);
    if (it.IsDone())
        return -1;
    const auto first = prs_Resolve(it.GetCurrent());
    xtp_Property wanted;
    if (!first || !first->GetProperty(name, wanted))
        return 0;
    for (it.Next(); !it.IsDone(); it.Next()) {
        const auto object = prs_Resolve(it.GetCurrent());
        if (!object || !HoldsValue(*object, wanted))
            return 2;
    }
    return 1;
}

std::int32_t prs_PrsObjSetQuery::HasPropertyValue(const xtp_Property& property) const {
    return CountAnswers([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        // One object without the property decides for the whole list: of three objects, two with
        // the value and one lacking the property give -1, not 2.
        if (!object || !object->HasProperty(property.GetName()))
            return -1;
        return HoldsValue(*object, property) ? 1 : 0;
    });
}

std::int32_t prs_PrsObjSetQuery::CountTypeWithValue(std::string_view typeText,
                                                    const xtp_Property& property) const {
    // Built once here because the lambda runs for each handle.
    const typ_GUID type(typeText);
    return CountAnswers([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        // An object of another type gives -1 for all, so a result of 0 means that each object has
        // the property but with another value.
        if (!IsOfType(object, type) || !object->HasProperty(property.GetName()))
            return -1;
        return HoldsValue(*object, property) ? 1 : 0;
    });
}

std::int32_t prs_PrsObjSetQuery::CountChildWithValue(std::string_view typeText,
                                                     std::string_view childTypeText,
                                                     const xtp_Property& property) const {
    const typ_GUID type(typeText);
    const typ_GUID childType(childTypeText);
    return CountAnswers([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        if (!IsOfType(object, type))
            return -1;
        // Only the first child is asked; a match in a later child does not count.
        const auto child = FirstChild(*object);
        if (!IsOfType(child, childType) || !child->HasProperty(property.GetName()))
            return -1;
        return HoldsValue(*child, property) ? 1 : 0;
    });
}

bool prs_PrsObjSetQuery::AreAllOfType(const typ_GUID& type) const {
    return AllPass(
        [&](const prs_ObjectProxy& handle) { return IsOfType(prs_Resolve(handle), type); });
}

bool prs_PrsObjSetQuery::AreAllOfTypeWithChild(std::string_view typeText,
                                               std::string_view childTypeText) const {
    const typ_GUID type(typeText);
    const typ_GUID childType(childTypeText);
    return AllPass([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        return IsOfType(object, type) && IsOfType(FirstChild(*object), childType);
    });
}

bool prs_PrsObjSetQuery::AreAllOfTypeWithProperty(std::string_view typeText,
                                                  const xtp_Property& property) const {
    const typ_GUID type(typeText);
    return AllPass([&](const prs_ObjectProxy& handle) {
        const auto object = prs_Resolve(handle);
        // Only the name of property is used; its value is not compared.
        return IsOfType(object, type) && object->HasProperty(property.GetName());
    });
}

bool prs_PrsObjSetQuery::AreAllOfTypeWithChildProperty(std::string_view typeText,
                                                       std::string_view childTypeText,
                                                       const xtp_Property& property) const {
    return AllPass([&](const prs_ObjectProxy& handle) {
        return ObjectHasChildProperty(handle, typeText, childTypeText, property);
    });
}

bool prs_PrsObjSetQuery::ObjectHasChildProperty(const prs_ObjectProxy& handle,
                                                std::string_view typeText,
                                                std::string_view childTypeText,
                                                const xtp_Property& property) {
    const auto object = prs_Resolve(handle);
    // This test has to come first because FirstChild dereferences object, which may be null.
    if (!IsOfType(object, typ_GUID(typeText)))
        return false;
    const auto child = FirstChild(*object);
    return IsOfType(child, typ_GUID(childTypeText)) && child->HasProperty(property.GetName());
}

// --- find-object visitor ---

void prs_FindObjectVisitor::SetSearchSet(prs_PersistentObjectSet& set) {
    // Only the address is kept, so the set must live as long as Visit or Reset may use it.
    m_output = &set;
    set.GetIterator().RemoveAll();
}

void prs_FindObjectVisitor::Reset() {
    if (m_output)
        m_output->GetIterator().RemoveAll();
    // m_type, m_name and m_value keep their contents, but nothing reads them while these flags are
    // off. With all three off, Visit accepts every object. A predicate set before a Find call is
    // lost.
    m_typeTest = false;
    m_propertyTest = false;
    m_valueTest = false;
    m_predicate = nullptr;
}

void prs_FindObjectVisitor::FindByType(const typ_GUID& type) {
    Reset();
    m_typeTest = true;
    m_type = type;
}

void prs_FindObjectVisitor::FindByTypeAndValue(const typ_GUID& type, std::string_view name,
                                               const xtp_Quantity& value) {
    Reset();
    m_typeTest = true;
    m_type = type;
    m_propertyTest = true;
    m_name = typ_String(name);
    // The value test sits inside the property test, so it needs both flags.
    m_valueTest = true;
    m_value = value;
}

void prs_FindObjectVisitor::FindByPropertyName(std::string_view name) {
    Reset();
    m_propertyTest = true;
    m_name = typ_String(name);
    m_value = xtp_Quantity();
}

bool prs_FindObjectVisitor::PassesTypeTest(prs_PersistentObject& object) const {
    if (!m_typeTest)
        return true;
    if (object.GetTypeID() != m_type)
        return false;
    if (m_type != guid_ItemType)
        return true;
    // The count is tested separately because IsInsideGroup looks only for a group and does not
    // report a missing parent.
    return object.GetParents().GetCount() > 0 && !IsInsideGroup(object);
}

bool prs_FindObjectVisitor::PassesPropertyTest(const prs_PersistentObject& object) const {
    if (!m_propertyTest)
        return true;
    xtp_Quantity value;
    if (!object.GetQuantity(m_name, value))
        return false;
    if (m_valueTest && value != m_value)
        return false;
    // The predicate runs after the equality test and only while m_propertyTest is on. With neither
    // of them, the presence of the property is enough.
    return !m_predicate || m_predicate(value);
}

void prs_FindObjectVisitor::Visit(prs_PersistentObject& object) {
    if (m_output && PassesTypeTest(object) && PassesPropertyTest(object))
        m_output->GetIterator().Append(object.GetProxy());
}

// --- find-by-properties visitor ---

prs_FindByPropertiesVisitor::prs_FindByPropertiesVisitor() {
    m_criteria.SetName("x");
}

void prs_FindByPropertiesVisitor::ClearOutputs() {
    // Cleared together because the outputs run in parallel: entry i of the groups belongs to
    // handle i of the set. Both may be null before SetCriteria.
    if (m_set)
        m_set->GetIterator().RemoveAll();
    if (m_groups)
        m_groups->clear();
}

void prs_FindByPropertiesVisitor::SetCriteria(prs_PersistentObjectSet& set,
                                              std::vector<xtp_PropertyGroup>& groups) {
    // Only the outputs are set here, by address; m_criteria keeps what it held.
    m_set = &set;
    m_groups = &groups;
    ClearOutputs();
}

void prs_FindByPropertiesVisitor::SetCriteriaGroup(const xtp_PropertyGroup& group) {
    // Earlier matches belong to the criteria being replaced. AddCriterion, in contrast, leaves the
    // outputs as they are.
    ClearOutputs();
    m_criteria = group;
}

void prs_FindByPropertiesVisitor::AddCriterion(const xtp_Property& property) {
    m_criteria.AddProperty(property);
}

void prs_FindByPropertiesVisitor::Visit(prs_PersistentObject& object) {
    if (!m_set || !m_groups || IsInsideGroup(object))
        return;
    const bool isTextFrame = object.GetTypeID() == guid_PubFrameType;
    // Only text frames match text attributes; without the text engine they match properties only.
    const prs_TextServices* text =
        isTextFrame ? aim_Installed<const prs_TextServices>("prs_TextServices") : nullptr;
    xtp_PropertyGroup found;
    found.SetName("x");
    // One matching criterion is enough, and found gathers those that match: with criteria A, B and
    // C, an object that has A and C yields a group of A and C. HasProperty tests the name alone,
    // so found carries the criterion's value, not the object's.
    for (auto it = m_criteria.GetIterator(); !it.IsDone(); it.Next()) {
        const xtp_Property& criterion = *it.GetCurrent();
        if (object.HasProperty(criterion.GetName()) ||
            (isTextFrame && text &&
             text->PropertyToAttribute(criterion.GetName(), criterion.GetQuantity())))
            found.AddProperty(criterion);
    }
    if (found.GetIterator().GetCount() == 0)
        return;
    // The group is stored only if Append accepted the handle, which keeps both outputs at the same
    // length.
    if (m_set->GetIterator().Append(object.GetProxy()))
        m_groups->push_back(std::move(found));
}
