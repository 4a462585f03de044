// The repository's one registration: installs its classes into the seams of the document model
// and its facade as the process-wide repository.
#pragma once

#include "core/typ/string.h"

// Installs the makers of the catalogue classes (keyword, index and universe objects), of the
// graphic and text objects, and the wrapping of site texts, then builds the facade (reading the
// content packs) and installs it. A second call while registered changes nothing more.
void rep_RegisterRepository();
// Deletes the facade, which writes the packs' enabled flags, and removes what
// rep_RegisterRepository installed. The shell calls it at exit, before the other libraries shut
// down.
void rep_UnregisterRepository();

// The drive letter that stored paths use for the user's data folder ("U:\\rwdatastore.db"), so
// that machine-wide settings can name per-user files.
inline constexpr char kRepUserDataDrive = 'U';
// Makes stored paths on kRepUserDataDrive stand for folder; the shell calls it before
// rep_RegisterRepository.
void rep_SetUserDataFolder(const typ_String& folder);
