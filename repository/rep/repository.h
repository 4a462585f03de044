// The content repository's facade: the one entry point through which the other subsystems reach
// the content packs, their catalogues and the user's own catalogue. The repository installs its
// facade when it is registered; until then, and in tests, doubles stand in.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/prs/persistentobject.h"
#include "core/typ/guid.h"
#include "core/typ/namedlist.h"
#include "core/typ/string.h"
#include "core/typ/variant.h"
#include "repository/rep/objectset.h"

class rep_ContentPackDatabase;
class rep_Datastore;
class rep_GUIDList;
class rep_IndexObject;
class rep_UniverseData;

// Asks the user for a missing content volume. Both answer true when location (a folder, normally
// a mount point) now holds the relative path; the caller then keeps the location for the run.
class rep_IResolvePath {
public:
    virtual ~rep_IResolvePath() = default;
    // Asking without the choice to turn the content pack off.
    virtual bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                              const typ_String& relative, typ_String& location) = 0;
    // The user is told that cancelling turns the content pack off, which the caller then does.
    virtual bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                                       const typ_String& relative, typ_String& location) = 0;
};

// Every operation of the base answers "nothing there" (an empty reference, no set, false, -1),
// so that doubles override only what they need.
class rep_Repository {
public:
    // The result of creating or renaming a category (and of resolving a name).
    enum eCreateCategoryResult : std::int16_t {
        eFailed = -1,
        eNewName = 0,
        eIsKeyword = 1,
        eIsCategory = 2,
        eNotFound = 3,
        eSearchFailed = 4,
    };

    virtual ~rep_Repository() = default;

    // The process-wide repository; null before one is installed. Not owned: whoever installs it
    // keeps it alive until they install the previous value again.
    static rep_Repository* Get();
    // Answers the repository installed before.
    static rep_Repository* Install(rep_Repository* repository);

    // The object's own GUID and broker when an enabled pack knows it and its broker makes it;
    // an empty reference otherwise.
    virtual prs_ObjectProxy GetObjectRef(const typ_GUID& type, const typ_GUID& id);
    // The handle of the object of that type and GUID in the first enabled content pack whose
    // broker knows it; its broker is null when no pack does. Nothing is materialised.
    virtual prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) = 0;
    // Fills object from the datastore, retrying once after a lost connection. failed, when
    // given, tells whether the last attempt ended in a repository exception.
    virtual bool ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                                     prs_PersistentObject& object, bool* failed = nullptr);
    // The named query on every enabled content pack, merged into one set; null only when memory
    // runs out.
    virtual std::unique_ptr<rep_ObjectSet>
    ExecuteQuery(std::string_view name, const typ_TNamedList<typ_Variant>* parameters);
    // Runs the query on one datastore under the repository's retry and failure handling, adding
    // the answers to result; answers false when nothing could be asked.
    virtual bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                                       const typ_TNamedList<typ_Variant>* parameters,
                                       rep_ObjectSet& result);

    // Edits of the user's catalogue.
    virtual std::int16_t SaveObject(rep_IndexObject& entry);
    virtual bool DeleteObject(std::string_view idText);
    virtual eCreateCategoryResult CreateCategory(const typ_String& name);
    virtual bool DeleteCategory(const typ_String& name);
    virtual eCreateCategoryResult RenameCategory(const typ_String& oldName,
                                                 const typ_String& newName);

    // Installs the handler that ResolveVolumePath asks (null: never ask); answers the previous.
    virtual std::unique_ptr<rep_IResolvePath>
    SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler);
    // The full path of a file on a content volume; may ask the user when ask is set.
    virtual bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative,
                                   typ_String& path, bool ask);

    // Content packs and their volumes.
    virtual std::unique_ptr<rep_GUIDList> GetContentPackIds();
    virtual bool EnableContentPack(const typ_GUID& pack, bool on);
    virtual bool IsContentPackEnabled(const typ_GUID& pack);
    virtual typ_GUID GetContentPackUniverseId(const typ_GUID& pack);
    virtual bool IsVolumeInstalled(const typ_GUID& volume, bool& installed);
    virtual bool GetVolumeName(const typ_GUID& volume, typ_String& name);
    virtual bool GetInstalledVolumeLocation(const typ_GUID& volume, typ_String& location);
    virtual rep_ContentPackDatabase* GetContentPackDatabase();
    virtual bool AddContentPackKey(const typ_String& key);
    virtual bool GetContentPackIcon(const typ_GUID& pack, typ_String& folder);
    virtual std::vector<typ_String> GetShortcutBarIcons();
    virtual bool GetUniverseData(const typ_GUID& universe, rep_UniverseData& data);

    // The universe the application made current (the null GUID when none is); every datastore
    // reads it before it answers.
    typ_GUID m_currentUniverse;
};
