// Typed reads and writes of one property of a persistent object by name, directly or through a
// handle. A reader answers whether the property exists and leaves its output unchanged when it
// does not; a writer changes only an existing property and answers whether it existed. The
// handle forms throw a standard exception for a handle without a broker and answer false for one
// that does not resolve.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/string.h"
#include "core/typ/ulonglist.h"

// The readers copy the value out without checking its kind, as xtp_Quantity's typed reads do.
bool prs_GetLong(const prs_PersistentObject& object, std::string_view name, std::int32_t& out);
bool prs_GetLongByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int32_t& out);
bool prs_GetShort(const prs_PersistentObject& object, std::string_view name, std::int16_t& out);
bool prs_GetShortByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int16_t& out);
bool prs_GetBool(const prs_PersistentObject& object, std::string_view name, bool& out);
bool prs_GetBoolByProxy(const prs_ObjectProxy& handle, std::string_view name, bool& out);
bool prs_GetString(const prs_PersistentObject& object, std::string_view name, typ_String& out);
bool xtp_GetStringProperty(const prs_ObjectProxy& handle, std::string_view name, typ_String& out);
bool prs_GetFloatByProxy(const prs_ObjectProxy& handle, std::string_view name, float& out);
bool prs_GetColorList(const prs_PersistentObject& object, std::string_view name,
                      std::vector<std::uint32_t>& out);
// The named unsigned-long list of the object behind the handle, emptied when the property holds
// none; false, the list untouched, when the object lacks the property or the handle resolves to
// nothing (a handle without a broker throws).
bool prs_GetULongListByProxy(const prs_ObjectProxy& handle, std::string_view name,
                             typ_ULongList& out);

// The writers store a value of the fixed kind with unit 1.
bool prs_SetLong(prs_PersistentObject& object, std::string_view name, std::int32_t value);
bool prs_SetLongByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int32_t value);
bool prs_SetShort(prs_PersistentObject& object, std::string_view name, std::int16_t value);
bool prs_SetShortByProxy(const prs_ObjectProxy& handle, std::string_view name, std::int16_t value);
bool prs_SetBool(prs_PersistentObject& object, std::string_view name, bool value);
bool prs_SetBoolByProxy(const prs_ObjectProxy& handle, std::string_view name, bool value);
bool prs_SetString(prs_PersistentObject& object, std::string_view name, const typ_String& value);
bool prs_SetStringByProxy(const prs_ObjectProxy& handle, std::string_view name,
                          const typ_String& value);
bool prs_SetFloatByProxy(const prs_ObjectProxy& handle, std::string_view name, float value);
// Unlike the writers above, adds the property when the object has none of that name.
void prs_PutQuantity(prs_PersistentObject& object, std::string_view name,
                     const xtp_Quantity& value);
