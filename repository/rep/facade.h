// The repository's facade: owns the repository manager and forwards every operation to it.
#pragma once

#include <memory>

#include "repository/rep/repository.h"

// A forward declaration is enough here because the manager is held by pointer; code that uses
// GetManager's result needs the full type from manager.h.
class rep_RepositoryManager;

// Installed by rep_RegisterRepository, deleted by rep_UnregisterRepository (which writes the
// packs' enabled flags); used on the interface thread only.
class rep_RepositoryImpl : public rep_Repository {
public:
    // Builds the manager: reads the pack database and opens every datastore.
    rep_RepositoryImpl();
    // Defined in the source file, where rep_RepositoryManager is complete; a unique_ptr can't
    // delete an incomplete type.
    ~rep_RepositoryImpl() override;
    // The manager has a single owner, so the facade can't be copied.
    rep_RepositoryImpl(const rep_RepositoryImpl&) = delete;
    rep_RepositoryImpl& operator=(const rep_RepositoryImpl&) = delete;

    // Reads the object as well as locating it, and answers an empty reference if either step
    // fails; LocateObject skips the read.
    prs_ObjectProxy GetObjectRef(const typ_GUID& type, const typ_GUID& id) override;
    prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText) override;
    // Callers who don't need the failed flag can leave it out.
    bool ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                             prs_PersistentObject& object, bool* failed = nullptr) override;
    std::unique_ptr<rep_ObjectSet>
    ExecuteQuery(std::string_view name, const typ_TNamedList<typ_Variant>* parameters) override;
    // Puts the answers into the caller's set, for one datastore, where ExecuteQuery returns a new
    // set.
    bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                               const typ_TNamedList<typ_Variant>* parameters,
                               rep_ObjectSet& result) override;

    std::int16_t SaveObject(rep_IndexObject& entry) override;
    bool DeleteObject(std::string_view idText) override;
    eCreateCategoryResult CreateCategory(const typ_String& name) override;
    bool DeleteCategory(const typ_String& name) override;
    eCreateCategoryResult RenameCategory(const typ_String& oldName,
                                         const typ_String& newName) override;

    // Takes ownership of the handler passed in and gives the caller ownership of the one returned.
    std::unique_ptr<rep_IResolvePath>
    SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler) override;
    bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative, typ_String& path,
                           bool ask) override;

    std::unique_ptr<rep_GUIDList> GetContentPackIds() override;
    bool EnableContentPack(const typ_GUID& pack, bool on) override;
    bool IsContentPackEnabled(const typ_GUID& pack) override;
    typ_GUID GetContentPackUniverseId(const typ_GUID& pack) override;
    bool IsVolumeInstalled(const typ_GUID& volume, bool& installed) override;
    bool GetVolumeName(const typ_GUID& volume, typ_String& name) override;
    bool GetInstalledVolumeLocation(const typ_GUID& volume, typ_String& location) override;
    rep_ContentPackDatabase* GetContentPackDatabase() override;
    bool AddContentPackKey(const typ_String& key) override;
    bool GetContentPackIcon(const typ_GUID& pack, typ_String& folder) override;
    std::vector<typ_String> GetShortcutBarIcons() override;
    bool GetUniverseData(const typ_GUID& universe, rep_UniverseData& data) override;

    // Dereferences without a check: the manager exists from the end of the constructor until the
    // destructor resets it, so the reference must not be kept beyond the facade's life.
    rep_RepositoryManager& GetManager() const { return *m_manager; }

private:
    std::unique_ptr<rep_RepositoryManager> m_manager;
};
