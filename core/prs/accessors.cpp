/*
 * Reads and writes single named properties of persistent objects as typed values. The readers go
 * through GetTyped, which fetches a quantity and lets a member function of xtp_Quantity copy it
 * out, except for the unsigned-long list, which does the same steps inline. The writers wrap the
 * value in a quantity and pass it to SetQuantity. Most handle forms use ThroughHandle to resolve
 * the object first and then run the direct form on it, so both forms give the same answer for the
 * same object.
 */
#include "core/prs/accessors.h"

#include "core/xtp/property.h"
#include "core/xtp/quantity.h"

namespace {

// Reads the named quantity and hands it to read; false, out untouched, when it is absent.
template <class Out, class Read>
bool GetTyped(const prs_PersistentObject& object, std::string_view name, Out& out, Read read) {
    // A local quantity takes the value first, so out is written only after the property was found.
    xtp_Quantity quantity;
    if (!object.GetQuantity(name, quantity))
        return false;
    (quantity.*read)(out);
    // The answer reports that the property exists; whatever the typed read itself returns is not
    // looked at.
    return true;
}

// Resolves the handle (throwing for a handle without a broker) and applies access to the object.
template <class Access>
bool ThroughHandle(const prs_ObjectProxy& handle, Access access) {
    // The object is tested before access runs, so a handle that resolves to nothing gives false
    // and the lambdas can rely on a real object.
    const auto object = handle.GetObject();
    return object && access(*object);
}

} // namespace

// The member function passed here fixes which typed read is used, and its parameter must accept
// out. A new reader needs only another such pair.
bool prs_GetLong(const prs_PersistentObject& object, std::string_view name, std::int32_t& out) {
    return GetTyped(object, name, out, &xtp_Quantity::GetLong);
}

bool prs_GetLongByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int32_t& out) {
    return ThroughHandle(handle, [&](auto& object) { return prs_GetLong(object, name, out); });
}

bool prs_GetShort(const prs_PersistentObject& object, std::string_view name, std::int16_t& out) {
    return GetTyped(object, name, out, &xtp_Quantity::GetShort);
}

bool prs_GetShortByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int16_t& out) {
    return ThroughHandle(handle, [&](auto& object) { return prs_GetShort(object, name, out); });
}

bool prs_GetBool(const prs_PersistentObject& object, std::string_view name, bool& out) {
    return GetTyped(object, name, out, &xtp_Quantity::GetBool);
}

bool prs_GetBoolByProxy(const prs_ObjectProxy& handle, std::string_view name, bool& out) {
    return ThroughHandle(handle, [&](auto& object) { return prs_GetBool(object, name, out); });
}

bool prs_GetString(const prs_PersistentObject& object, std::string_view name, typ_String& out) {
    return GetTyped(object, name, out, &xtp_Quantity::GetString);
}

bool xtp_GetStringProperty(const prs_ObjectProxy& handle, std::string_view name, typ_String& out) {
    return ThroughHandle(handle, [&](auto& object) { return prs_GetString(object, name, out); });
}

// There is no direct float reader to forward to, so the lambda calls GetTyped itself.
bool prs_GetFloatByProxy(const prs_ObjectProxy& handle, std::string_view name, float& out) {
    return ThroughHandle(
        handle, [&](auto& object) { return GetTyped(object, name, out, &xtp_Quantity::GetFloat); });
}

bool prs_GetColorList(const prs_PersistentObject& object, std::string_view name,
                      std::vector<std::uint32_t>& out) {
    return GetTyped(object, name, out, &xtp_Quantity::GetColorList);
}

bool prs_GetULongListByProxy(const prs_ObjectProxy& handle, std::string_view name,
                             typ_ULongList& out) {
    const auto object = handle.GetObject();
    xtp_Quantity quantity;
    // The order of the two tests matters: the object is dereferenced only when the handle
    // resolved. Either failure returns before out is passed on, which keeps the caller's list as
    // it was.
    if (!object || !object->GetQuantity(name, quantity))
        return false;
    quantity.GetULongList(out);
    return true;
}

// The type of value selects the xtp_Quantity constructor and with it the stored kind. Changing the
// parameter from a 32-bit to a 16-bit integer would therefore change what is stored, not just the
// range.
bool prs_SetLong(prs_PersistentObject& object, std::string_view name, std::int32_t value) {
    return object.SetQuantity(name, xtp_Quantity(value));
}

bool prs_SetLongByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int32_t value) {
    return ThroughHandle(handle, [&](auto& object) { return prs_SetLong(object, name, value); });
}

bool prs_SetShort(prs_PersistentObject& object, std::string_view name, std::int16_t value) {
    return object.SetQuantity(name, xtp_Quantity(value));
}

bool prs_SetShortByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int16_t value) {
    return ThroughHandle(handle, [&](auto& object) { return prs_SetShort(object, name, value); });
}

bool prs_SetBool(prs_PersistentObject& object, std::string_view name, bool value) {
    return object.SetQuantity(name, xtp_Quantity(value));
}

bool prs_SetBoolByProxy(const prs_ObjectProxy& handle, std::string_view name, bool value) {
    // A false answer has two causes that the caller cannot tell apart: the handle resolved to
    // nothing, or the object has no such property.
    return ThroughHandle(handle, [&](auto& object) { return prs_SetBool(object, name, value); });
}

bool prs_SetString(prs_PersistentObject& object, std::string_view name, const typ_String& value) {
    return object.SetQuantity(name, xtp_Quantity(value));
}

bool prs_SetStringByProxy(const prs_ObjectProxy& handle, std::string_view name,
                          const typ_String& value) {
    return ThroughHandle(handle, [&](auto& object) { return prs_SetString(object, name, value); });
}

// Builds the quantity inside the lambda, as no direct float writer exists; nothing is built when
// the handle does not resolve.
bool prs_SetFloatByProxy(const prs_ObjectProxy& handle, std::string_view name, float value) {
    return ThroughHandle(
        handle, [&](auto& object) { return object.SetQuantity(name, xtp_Quantity(value)); });
}

void prs_PutQuantity(prs_PersistentObject& object, std::string_view name,
                     const xtp_Quantity& value) {
    // Setting comes first so that an existing property is changed in place. Only when that answers
    // false is a new one added to the object's group, which avoids a second property of the same
    // name.
    if (!object.SetQuantity(name, value))
        object.GetPropertyGroup().AddProperty(xtp_Property(typ_String(name), value));
}
