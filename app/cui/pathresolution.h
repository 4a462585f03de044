// The handler the content browsers give the repository while they run: it finds a missing
// content volume on the media drives or asks the user to insert it or browse to it.
#pragma once

#include "repository/rep/repository.h"

// Owned by the repository once installed; holds no state of its own.
class cui_RepPathResolutionHandler : public rep_IResolvePath {
public:
    // Searches the media roots, then asks with the "media not found" question; a folder the user
    // browsed to is taken when it holds the relative path, otherwise the search begins again.
    // False when the user cancels.
    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    // The same, asking through the paths user interface's browse question, which tells the user
    // that Cancel turns the content pack off. False without that interface.
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;
};
