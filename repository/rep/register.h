// The repository's one registration: installs its classes into the seams of the document model
// and its facade as the process-wide repository.
#pragma once

// Installs the makers of the catalogue classes (keyword, index and universe objects) and of the
// graphic object, then builds the facade (reading the content packs) and installs it. A second
// call while registered changes nothing.
void rep_RegisterRepository();
// Deletes the facade, which writes the packs' enabled flags, and removes what
// rep_RegisterRepository installed. The shell calls it at exit, before the other libraries shut
// down.
void rep_UnregisterRepository();
