// The repository manager: the content packs built from the pack database, the fan-out of
// queries over them, object lookup, the user catalogue's edits, the retry of a datastore call
// after a lost connection and the report of datastore failures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "repository/rep/contentpack.h"
#include "repository/rep/repository.h"

class rep_BrokerServer;
class rep_ContentPackDatabase;
class rep_Datastore;
class rep_ReadWriteGraphicDatastore;
class rep_RepositoryException;

extern const typ_GUID guid_BuiltInContentPack;  // db76de91-e440-4636-9573-eaa1ae700aba
extern const typ_GUID guid_BuiltInBrokerServer; // c5726418-4709-438d-bd8a-65314531d84c

// Datastore kinds of the pack files (the type GUID of a datastore record).
extern const typ_GUID guid_ReadWriteGraphicDatastoreType; // 615C3251-...-00105AAA78C7
extern const typ_GUID guid_QuotesDatastoreType;           // ...78C8
extern const typ_GUID guid_GraphicDatastoreType;          // ...78C9
extern const typ_GUID guid_LayoutDatastoreType;           // ...78CA
extern const typ_GUID guid_PhrasesDatastoreType;          // ...78CB
extern const typ_GUID guid_CompleteGraphicDatastoreType;  // ...78CC

// Message 4899 of the resource chain.
inline constexpr std::uint32_t kRepMissingFilesMessage = 4899;

class rep_RepositoryManager {
public:
    // Reads the pack database from the registry and builds every pack and the built-in pack.
    rep_RepositoryManager();
    // Writes the packs' enabled flags to "Enabled.cp" and deletes the packs.
    virtual ~rep_RepositoryManager();
    rep_RepositoryManager(const rep_RepositoryManager&) = delete;
    rep_RepositoryManager& operator=(const rep_RepositoryManager&) = delete;

    // Builds a pack for every record not loaded yet, then the built-in pack when it is missing;
    // answers whether the built-in pack is there.
    bool LoadContentPacks();
    // A server with the datastore and brokers of the kind; null for an unknown kind.
    std::unique_ptr<rep_BrokerServer> CreateDatastore(const typ_GUID& type, const typ_String& name,
                                                      const typ_String& path);
    // Stores the pack under its GUID, replacing one stored there.
    bool AddContentPack(std::unique_ptr<rep_ContentPack> pack);
    bool AddBuiltInContentPack();

    std::unique_ptr<rep_ObjectSet> ExecuteQuery(std::string_view name,
                                                const typ_TNamedList<typ_Variant>* parameters);
    bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                               const typ_TNamedList<typ_Variant>* parameters,
                               rep_ObjectSet& result);
    bool ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                             prs_PersistentObject& object, bool* failed);
    prs_ObjectProxy LocateObject(std::string_view typeText, std::string_view idText);

    std::int16_t SaveObject(rep_IndexObject& entry);
    bool DeleteObject(std::string_view idText);
    rep_Repository::eCreateCategoryResult CreateCategory(const typ_String& name);
    bool DeleteCategory(const typ_String& name);
    rep_Repository::eCreateCategoryResult RenameCategory(const typ_String& oldName,
                                                         const typ_String& newName);

    bool ResolveVolumePath(const typ_GUID& volume, const typ_String& relative, typ_String& path,
                           bool ask);
    // Reopens the datastore when its file has moved; false when the connection was not what
    // failed or cannot be mended.
    bool ValidateConnection(rep_Datastore* datastore);
    // Whether the failed call should be repeated (after a mended connection); reports otherwise.
    bool OnDatastoreException(rep_Datastore* datastore, const rep_RepositoryException& exception);
    void ReportDatastoreFailure(rep_Datastore* datastore, const rep_RepositoryException& exception);
    void ShowMissingFilesMessage();

    std::unique_ptr<rep_GUIDList> GetContentPackIds() const;
    bool EnableContentPack(const typ_GUID& pack, bool on);
    bool IsContentPackEnabled(const typ_GUID& pack) const;
    typ_GUID GetContentPackUniverseId(const typ_GUID& pack) const;
    bool IsVolumeInstalled(const typ_GUID& volume, bool& installed) const;
    bool GetVolumeName(const typ_GUID& volume, typ_String& name) const;
    bool GetInstalledVolumeLocation(const typ_GUID& volume, typ_String& location) const;
    bool GetContentPackIcon(const typ_GUID& pack, typ_String& folder) const;
    std::vector<typ_String> GetShortcutBarIcons() const;
    bool GetUniverseData(const typ_GUID& universe, rep_UniverseData& data) const;
    std::unique_ptr<rep_IResolvePath> SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> h);
    bool AddContentPackKey(const typ_String& key);

    rep_ContentPackDatabase* GetContentPackDatabase() const { return m_database.get(); }
    // The server of the user's catalogue; null when no pack has one.
    rep_BrokerServer* GetReadWriteServer() const { return m_readWrite; }
    rep_ContentPack* FindContentPack(const typ_GUID& pack) const;

private:
    rep_Datastore* ReadWriteDatastore() const;
    rep_ReadWriteGraphicDatastore* UserCatalogue() const;
    void HandleEditException(const rep_RepositoryException& exception);

    std::map<typ_GUID, std::unique_ptr<rep_ContentPack>> m_packs;
    std::unique_ptr<rep_ContentPackDatabase> m_database;
    std::unique_ptr<rep_IResolvePath> m_resolvePath;
    rep_BrokerServer* m_readWrite = nullptr; // owned by its content pack
    // Packs switched off at loading only because a volume was missing; their record keeps the
    // value "Enabled.cp" had, so they come back once the volume is installed.
    std::set<typ_GUID> m_offForVolume;
};
