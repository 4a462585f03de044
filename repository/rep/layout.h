// Pre-designed layouts: each is a project in the packed flat form, stored as a layout resource
// "{GUID}" of a typed resource file (".mrb"). Starting a project from one extracts it into a
// temporary project file and opens that.
#pragma once

#include <cstdint>
#include <memory>

#include "core/typ/guid.h"
#include "core/typ/string.h"

class doc_DocDocument;
class flt_Filters;
class rep_IndexObject;

// Whether the path's extension (after its last ".") is "mrb" in any case.
bool rep_IsLayoutFile(const typ_String& path);
// Unpacks the entry's layout resource of the resource file into target as a project file; false
// when the resource is missing or empty or cannot be unpacked (target is then not created).
bool rep_ExtractLayoutToFile(const typ_String& resourceFile, const typ_String& target,
                             const rep_IndexObject& entry);
// The project of the layout entry: its resource extracted into temporaryPath and opened there,
// or, for a layout kept as a plain project file, that file opened. Null when the entry, its file
// or its resource cannot be had (the user may have been asked for the disc).
std::unique_ptr<doc_DocDocument> rep_LoadLayoutDocument(const typ_GUID& layout,
                                                        const typ_String& temporaryPath,
                                                        flt_Filters& factory, std::int32_t mode);
// The folder of the typed resource files.
void rep_SetResourceFileFolder(const typ_String& folder);
