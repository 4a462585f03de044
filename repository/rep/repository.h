// The content repository's facade as the document model calls it: finding a stored object of the
// enabled content packs by its GUID. The repository's own rep_Repository fulfils this interface
// and installs itself when the repository starts.
#pragma once

#include <string_view>

#include "core/prs/persistentobject.h"

class rep_Repository {
public:
    virtual ~rep_Repository() = default;

    // The process-wide repository; null before one is installed. Not owned: whoever installs it
    // keeps it alive until they install the previous value again.
    static rep_Repository* Instance();
    // Answers the repository installed before.
    static rep_Repository* Install(rep_Repository* repository);

    // The handle of the object of that type and GUID in the first enabled content pack whose
    // broker knows it; its broker is null when no pack does.
    virtual prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) = 0;
};
