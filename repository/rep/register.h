// The repository's one registration: installs its classes into the seams of the document model.
#pragma once

// Installs the makers of the catalogue classes (keyword, index and universe objects), of the
// graphic and text objects, and the wrapping of site texts.
void rep_RegisterRepository();
// Removes what rep_RegisterRepository installed (tests).
void rep_UnregisterRepository();
