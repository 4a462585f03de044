// The content repository's facade as the document model calls it: finding a stored object of the
// enabled content packs by its GUID. The repository's own rep_Repository fulfils this interface
// and installs itself when the repository starts.
#pragma once

#include <memory>
#include <string_view>

#include "core/prs/persistentobject.h"
#include "core/typ/namedlist.h"
#include "core/typ/variant.h"
#include "repository/rep/objectset.h"

class rep_Datastore;
class rep_UniverseData;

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
    // Runs the query on every enabled content pack and merges the answers into one set; null
    // when no set could be made.
    virtual std::unique_ptr<rep_ObjectSet>
    ExecuteQuery(std::string_view /*name*/, const typ_TNamedList<typ_Variant>* /*parameters*/) {
        return nullptr;
    }
    // Runs the query on one datastore under the repository's retry and failure handling, adding
    // the answers to result; answers false when nothing could be asked.
    virtual bool ExecuteDatastoreQuery(rep_Datastore& /*datastore*/, std::string_view /*name*/,
                                       const typ_TNamedList<typ_Variant>* /*parameters*/,
                                       rep_ObjectSet& /*result*/) {
        return false;
    }
    // Fills object from the datastore under the same handling.
    virtual bool ReadDatastoreObject(rep_Datastore& /*datastore*/, std::string_view /*idText*/,
                                     prs_PersistentObject& /*object*/) {
        return false;
    }
    // The full path of a file on a content volume; may ask the user for a missing medium when
    // ask is set. False when the file cannot be placed.
    virtual bool ResolveVolumePath(const typ_GUID& /*volume*/, const typ_String& /*relativePath*/,
                                   typ_String& /*fullPath*/, bool /*ask*/) {
        return false;
    }
    // False when no pack names the volume; otherwise installed receives whether it is installed.
    virtual bool IsVolumeInstalled(const typ_GUID& /*volume*/, bool& /*installed*/) {
        return false;
    }
    // The universe record of the first pack bound to the universe; false when none is.
    virtual bool GetUniverseData(const typ_GUID& /*universe*/, rep_UniverseData& /*data*/) {
        return false;
    }

    // The universe the application made current (the null GUID when none is); every datastore
    // reads it before it answers.
    typ_GUID m_currentUniverse;
};
