// Property helpers of the object property editors that the document model and the text engine
// call: colours and unsigned-long lists read and written by name. Display-free, so they live with
// their lowest caller.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/rgba.h"
#include "core/typ/ulonglist.h"

// Copies the named RGBA property out; false, out unchanged, when the object has no such property.
bool cui_GetRGBAProperty(const prs_PersistentObject& object, std::string_view name, typ_RGBA& out);
// Resolves the handle (throwing for one without a broker; false for one that does not resolve)
// and copies the named unsigned-long list out, emptied when the property holds none; false, out
// unchanged, when the object has no such property.
bool cui_GetULongListPropertyByProxy(const prs_ObjectProxy& handle, std::string_view name,
                                     typ_ULongList& out);
// Sets the named property to an RGBA quantity (kind 11, unit 1); answers what SetQuantity does.
bool cui_SetRGBAProperty(prs_PersistentObject& object, std::string_view name,
                         const typ_RGBA& color);

// The same as cui_GetRGBAProperty for the object of the handle; false for a handle that does not
// resolve.
bool cui_GetRGBAPropertyByHandle(const prs_ObjectProxy& handle, std::string_view name,
                                 typ_RGBA& out);
// Copies the named colour list (packed RGBA, red in the lowest byte) out, emptied when the
// property holds none; false, out unchanged, when the handle does not resolve or the object has
// no such property.
bool cui_GetColorListProperty(const prs_ObjectProxy& handle, std::string_view name,
                              std::vector<std::uint32_t>& out);
// Sets the named property to the colour list; answers what SetQuantity does (false for a handle
// that does not resolve).
bool cui_SetColorListProperty(const prs_ObjectProxy& handle, std::string_view name,
                              const std::vector<std::uint32_t>& colors);
