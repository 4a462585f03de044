// Property helpers of the object property editors that the document model and the text engine
// call: colours and unsigned-long lists read and written by name. Display-free, so they live with
// their lowest caller.
#pragma once

#include <string_view>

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
