// The content-pack database: one record per pack described in the registry (its volumes, its
// datastores, its universe), sorted by name, and the "Enabled.cp" file of packs switched off.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "repository/rep/catalogueobject.h"

class cph_ContentPack;
struct cph_DataStore;

class rep_VolumeData {
public:
    virtual ~rep_VolumeData() = default;
    rep_VolumeData() = default;
    rep_VolumeData(const rep_VolumeData&) = default;
    rep_VolumeData& operator=(const rep_VolumeData&) = default;

    typ_GUID GetId() const { return m_id; }
    typ_String GetName() const { return m_name; }
    typ_String GetSecond() const { return m_second; }
    bool IsInstalled() const { return m_installed; }
    typ_String GetLocation() const { return m_location; }
    void SetLocation(const typ_String& location) { m_location = location; }
    typ_GUID GetPackId() const { return m_packId; }

private:
    friend class rep_ContentPackDatabase;
    typ_GUID m_id;
    typ_String m_name;
    typ_String m_second;
    bool m_installed = false; // the files are on the hard disk
    typ_String m_location;    // the folder (or drive root) of the files
    typ_GUID m_packId;
};

// A list with a cursor (-1 when the walk is done). First and FindById on an empty list answer
// false and change nothing; a failed FindById keeps the cursor.
template <class Record>
class rep_RecordList {
public:
    virtual ~rep_RecordList() = default;

    bool First();
    bool IsDone() const { return m_cursor == -1; }
    bool Next();
    const Record& GetCurrent() const { return m_records[static_cast<std::size_t>(m_cursor)]; }
    Record& GetCurrent() { return m_records[static_cast<std::size_t>(m_cursor)]; }
    bool FindById(const typ_GUID& id);
    void Clear();
    const std::vector<Record>& Records() const { return m_records; }

protected:
    std::int32_t m_cursor = -1;
    std::vector<Record> m_records;
};

class rep_VolumeList : public rep_RecordList<rep_VolumeData> {
public:
    typ_GUID GetPackId() const { return m_packId; }

private:
    friend class rep_ContentPackDatabase;
    typ_GUID m_packId;
};

class rep_DataStoreData {
public:
    virtual ~rep_DataStoreData() = default;
    rep_DataStoreData() = default;
    rep_DataStoreData(const rep_DataStoreData&) = default;
    rep_DataStoreData& operator=(const rep_DataStoreData&) = default;

    typ_GUID GetId() const { return m_id; }
    typ_String GetName() const { return m_name; }
    typ_String GetSecond() const { return m_second; }
    typ_String GetPathPrefix() const { return m_prefix; }
    typ_String GetRelativePath() const { return m_relativePath; }
    bool GetFlag() const { return false; }
    typ_String GetTypeText() const { return m_type; }
    typ_GUID GetPackId() const { return m_packId; }
    typ_GUID GetVolumeId() const { return m_volumeId; }
    typ_String GetJoinedPath() const { return m_prefix + m_relativePath; }
    // The pack's volume list, set each time the record is fetched from its list; may be null.
    const rep_VolumeList* GetVolumes() const { return m_volumes; }

private:
    friend class rep_ContentPackDatabase;
    friend class rep_DataStoreList;
    typ_GUID m_id;
    typ_String m_name;
    typ_String m_second;
    typ_String m_prefix; // always empty
    typ_String m_relativePath;
    typ_String m_type; // a datastore type's GUID text
    typ_GUID m_packId;
    typ_GUID m_volumeId;
    const rep_VolumeList* m_volumes = nullptr; // the owning pack record's list
};

// The datastores of one pack in file order. The record fetched carries the pack's volume list.
class rep_DataStoreList : public rep_RecordList<rep_DataStoreData> {
public:
    // Appends one record per datastore of a pack file, in its order; true when all were (an
    // empty list included).
    bool Load(const typ_GUID& pack, const std::vector<cph_DataStore>& datastores);
    const rep_DataStoreData& GetCurrent();
    void SetVolumes(const rep_VolumeList* volumes) { m_volumes = volumes; }

private:
    friend class rep_ContentPackDatabase;
    typ_GUID m_packId;
    const rep_VolumeList* m_volumes = nullptr; // not owned
};

class rep_ContentPackData {
public:
    virtual ~rep_ContentPackData() = default;
    rep_ContentPackData() = default;
    rep_ContentPackData(const rep_ContentPackData& other);
    rep_ContentPackData& operator=(const rep_ContentPackData& other);

    typ_GUID GetId() const { return m_id; }
    typ_String GetName() const { return m_name; }
    typ_String GetDescription() const { return m_description; }
    std::int32_t GetPackNumber() const { return m_number; }
    // The decimal value of the text's leading digits, 0 when it has none.
    void SetPackNumber(const typ_String& text);
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool GetSecondFlag() const { return false; }
    typ_String GetPictureFile() const { return m_picture; }
    bool IsRequired() const { return m_required; }
    rep_DataStoreList& GetDataStores() { return m_datastores; }
    rep_VolumeList& GetVolumes() { return m_volumes; }
    const rep_DataStoreList& GetDataStores() const { return m_datastores; }
    const rep_VolumeList& GetVolumes() const { return m_volumes; }
    rep_UniverseData GetUniverse() const { return m_universe; }

private:
    friend class rep_ContentPackDatabase;
    typ_GUID m_id;
    typ_String m_name;
    typ_String m_description;
    std::int32_t m_number = 0;
    bool m_enabled = true;
    typ_String m_picture;
    bool m_required = false;
    rep_DataStoreList m_datastores;
    rep_VolumeList m_volumes;
    rep_UniverseData m_universe;
};

// The records in name order (bytes, then load order) and the enabled map.
class rep_ContentPackList : public rep_RecordList<rep_ContentPackData> {
public:
    // The first volume or datastore record with that GUID, in any pack, in list order.
    const rep_VolumeData* FindVolume(const typ_GUID& id) const;
    rep_VolumeData* FindVolume(const typ_GUID& id);
    const rep_DataStoreData* FindDataStore(const typ_GUID& id) const;

private:
    friend class rep_ContentPackDatabase;
    std::map<typ_GUID, bool> m_enabled;
    typ_String m_fileName = "Enabled.cp";
    typ_String m_path; // empty until the registry names the pack database
};

// Filled once at start-up from the registry; owned by the repository manager.
class rep_ContentPackDatabase {
public:
    virtual ~rep_ContentPackDatabase() = default;

    // Reads "Enabled.cp", the packs of "ContentPacks" and of
    // "Settings\ContentPack\NewContent\ProcessingRequired" and of every key added, then rewrites
    // "Enabled.cp".
    void LoadPackDatabase();
    // Loads the packs of every subkey of key; true when it has one.
    bool ReadContentPackKeys(const typ_String& key, std::int32_t root);
    // An absolute key (root 3) of the same layout, remembered and read at once.
    bool AddContentPackKey(const typ_String& key);

    bool LoadPackFromRegistry(const typ_String& packKey, std::int32_t root);
    // False when the file cannot be opened or read (a damaged file is logged and skipped).
    bool LoadPackFile(const typ_String& path, const typ_String& packKey, std::int32_t root);
    // False, adding nothing, for a pack without volumes or datastores.
    bool AddPack(const cph_ContentPack& pack, const typ_String& packKey, std::int32_t root);
    void ReadEnabledFile();
    // Replaces the file through a temporary file beside it; nothing without a path.
    void WriteEnabledFile();

    rep_ContentPackList& GetList() { return m_list; }
    // The icon folder of the key that loaded the pack; empty when none did.
    typ_String GetContentPackIcon(const typ_GUID& pack) const;
    const std::vector<typ_String>& GetShortcutBarIcons() const { return m_shortcutIcons; }

private:
    void ReadShortcutIcons(const typ_String& key, std::int32_t root);

    rep_ContentPackList m_list;
    std::map<typ_GUID, typ_String> m_icons;
    std::vector<typ_String> m_shortcutIcons;
    std::vector<typ_String> m_addedKeys;
};
