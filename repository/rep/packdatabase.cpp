/*
 * Builds the list of content packs from the registry and the pack files it points to, and keeps
 * each pack's on/off choice in a text file. Loading reads the saved choices first, then walks
 * registry subkeys: each leads to a file, the parsed file becomes a record with its volumes and
 * datastores, and the record joins one list sorted by name. The choices are written back last,
 * from the records then in the list. A pack that is damaged or lacks volumes or datastores is
 * logged and left out while the walk goes on.
 */
#include "repository/rep/packdatabase.h"

#include "repository/cph/archive.h"
#include "repository/cph/contentpack.h"

#include "core/dia/logger.h"
#include "core/reg/registry.h"
#include "platform/os/storedpath.h"
#include "platform/storage/compoundfile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kContentPacks = "ContentPacks";
constexpr const char* kNewContent = "Settings\\ContentPack\\NewContent\\ProcessingRequired";

// The old file stays whole: the new one is written beside it and renamed over it.
bool PackSkipped(const typ_String& what, std::string_view why) {
    dia_DiagnosticLogger::Instance().Log("Content pack " + what + " skipped: " + std::string(why),
                                         1);
    // The constant false lets a caller log the reason and fail in a single return statement.
    return false;
}

void LogEnabledFileFailure(const typ_String& path) {
    dia_DiagnosticLogger::Instance().Log(
        "The enabled content packs could not be written to " + path, 1);
}

typ_GUID ParseGuid(const typ_String& text) {
    typ_GUID id;
    id.Parse(text);
    return id;
}

// Accepts one leading sign, then stops at the first character that is not a digit: "12a" gives 12,
// "-7" gives -7, and "a12" or an empty text gives 0.
std::int32_t LeadingNumber(const typ_String& text) {
    std::int64_t value = 0;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+'))
        i = 1;
    // Clamping after each digit keeps the 64-bit product from overflowing however long the text
    // is: "9999999999" ends as 2147483647, and with a minus sign as -2147483647.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), INT32_MAX);
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

template <class Record>
bool rep_RecordList<Record>::First() {
    if (m_records.empty())
        return false;
    m_cursor = 0;
    return true;
}

template <class Record>
bool rep_RecordList<Record>::Next() {
    if (m_cursor == -1)
        return false;
    // With two records the cursor goes 0, 1, then reaches 2 and becomes -1, which IsDone reports.
    // Calling Next again stays at -1 until First or FindById sets a position.
    if (++m_cursor >= static_cast<std::int32_t>(m_records.size())) {
        m_cursor = -1;
        return false;
    }
    return true;
}

template <class Record>
bool rep_RecordList<Record>::FindById(const typ_GUID& id) {
    const auto found =
        std::ranges::find_if(m_records, [&](const Record& r) { return r.GetId() == id; });
    if (found == m_records.end())
        return false;
    m_cursor = static_cast<std::int32_t>(found - m_records.begin());
    return true;
}

template <class Record>
void rep_RecordList<Record>::Clear() {
    // An index kept from before would point past the end of the emptied vector.
    m_cursor = -1;
    m_records.clear();
}

// The template bodies are in this source file, so a list of another record type needs its own
// instantiation here or its users will not link.
template class rep_RecordList<rep_VolumeData>;
template class rep_RecordList<rep_DataStoreData>;
template class rep_RecordList<rep_ContentPackData>;

bool rep_DataStoreList::Load(const typ_GUID& pack, const std::vector<cph_DataStore>& datastores) {
    m_packId = pack;
    // The list may already hold records, so only the growth is compared: 2 before and 5 after
    // matches 3 datastores.
    const std::size_t before = m_records.size();
    for (const auto& datastore : datastores) {
        rep_DataStoreData data;
        data.m_id = ParseGuid(datastore.id);
        data.m_name = datastore.name;
        data.m_second = datastore.second;
        data.m_type = datastore.type;
        data.m_relativePath = datastore.path;
        data.m_volumeId = ParseGuid(datastore.volume);
        data.m_packId = pack;
        m_records.push_back(data);
    }
    return m_records.size() - before == datastores.size();
}

const rep_DataStoreData& rep_DataStoreList::GetCurrent() {
    // The qualified call reaches the base version; unqualified it would call itself. The volume
    // pointer is refreshed on each fetch because copying a list also copies the pointers inside
    // its records, which may still name the source pack's volumes.
    rep_DataStoreData& record = rep_RecordList<rep_DataStoreData>::GetCurrent();
    record.m_volumes = m_volumes;
    return record;
}

rep_ContentPackData::rep_ContentPackData(const rep_ContentPackData& other)
    : m_id(other.m_id), m_name(other.m_name), m_description(other.m_description),
      m_number(other.m_number), m_enabled(other.m_enabled), m_picture(other.m_picture),
      m_required(other.m_required), m_datastores(other.m_datastores), m_volumes(other.m_volumes),
      m_universe(other.m_universe) {
    // The copied datastore list still points at the other record's volumes, so it is aimed at this
    // record's own. Without this, the copies made when the pack vector grows or is sorted would
    // leave pointers to destroyed records.
    m_datastores.SetVolumes(&m_volumes);
}

rep_ContentPackData& rep_ContentPackData::operator=(const rep_ContentPackData& other) {
    if (this == &other)
        return *this;
    m_id = other.m_id;
    m_name = other.m_name;
    m_description = other.m_description;
    m_number = other.m_number;
    m_enabled = other.m_enabled;
    m_picture = other.m_picture;
    m_required = other.m_required;
    m_datastores = other.m_datastores;
    m_volumes = other.m_volumes;
    m_universe = other.m_universe;
    // Assigning m_datastores above also brought over the other record's volume pointer, so it is
    // set back to this record's list.
    m_datastores.SetVolumes(&m_volumes);
    return *this;
}

void rep_ContentPackData::SetPackNumber(const typ_String& text) {
    m_number = LeadingNumber(text);
}

const rep_VolumeData* rep_ContentPackList::FindVolume(const typ_GUID& id) const {
    for (const auto& pack : m_records) {
        for (const auto& volume : pack.GetVolumes().Records()) {
            if (volume.GetId() == id)
                return &volume;
        }
    }
    return nullptr;
}

rep_VolumeData* rep_ContentPackList::FindVolume(const typ_GUID& id) {
    // as_const selects the const overload; without it this function would call itself without end.
    // Dropping const again is allowed because the list itself is not const here.
    return const_cast<rep_VolumeData*>(std::as_const(*this).FindVolume(id));
}

const rep_DataStoreData* rep_ContentPackList::FindDataStore(const typ_GUID& id) const {
    for (const auto& pack : m_records) {
        for (const auto& datastore : pack.GetDataStores().Records()) {
            if (datastore.GetId() == id)
                return &datastore;
        }
    }
    return nullptr;
}

void rep_ContentPackDatabase::LoadPackDatabase() {
    // Must come before any pack is read: AddPack looks up each pack's saved choice in the map
    // filled here, and would otherwise take every pack as enabled.
    ReadEnabledFile();
    ReadContentPackKeys(kContentPacks, kRegMachine);
    ReadShortcutIcons(kContentPacks, kRegMachine);
    ReadContentPackKeys(kNewContent, kRegMachine);
    for (const auto& key : m_addedKeys) {
        ReadContentPackKeys(key, kRegAbsolute);
        ReadShortcutIcons(key, kRegAbsolute);
    }
    // Comes last because the file is rebuilt from the loaded records; written earlier, it would
    // lose the lines of packs still to be read.
    WriteEnabledFile();
}

void rep_ContentPackDatabase::ReadShortcutIcons(const typ_String& key, std::int32_t root) {
    typ_String icons;
    if (reg_Registry* registry = reg_Registry::Instance();
        registry && registry->ReadString(key, "ShortcutBarIcons", icons, root))
        m_shortcutIcons.push_back(icons);
}

bool rep_ContentPackDatabase::ReadContentPackKeys(const typ_String& key, std::int32_t root) {
    reg_Registry* registry = reg_Registry::Instance();
    if (!registry)
        return false;
    typ_String icons;
    registry->ReadString(key, "ContentPackIcons", icons, root);
    typ_String subkey;
    std::uint32_t n = 0;
    for (; registry->EnumSubKey(key, n, subkey, root); ++n) {
        // The trailing backslash matters, since AddPack appends the volume part directly. The icon
        // folder is filed under the GUID in the subkey's name, not the one inside the pack file,
        // and a later key that loads the same subkey name replaces it.
        if (LoadPackFromRegistry(key + "\\" + subkey + "\\", root))
            m_icons[ParseGuid(subkey)] = icons;
    }
    // Counts subkeys seen, not packs loaded, so the answer is true even if every pack was skipped.
    return n > 0;
}

bool rep_ContentPackDatabase::AddContentPackKey(const typ_String& key) {
    try {
        // Remembered before it is read, so LoadPackDatabase tries the key again even when this
        // reading throws.
        m_addedKeys.push_back(key);
        ReadContentPackKeys(key, kRegAbsolute);
        ReadShortcutIcons(key, kRegAbsolute);
        return true;
    } catch (const std::exception& error) {
        return PackSkipped(key, error.what());
    }
}

bool rep_ContentPackDatabase::LoadPackFromRegistry(const typ_String& packKey, std::int32_t root) {
    reg_Registry* registry = reg_Registry::Instance();
    typ_String path;
    if (!registry || !registry->ReadString(packKey, "CPData", path, root))
        return false;
    return LoadPackFile(os_NativePath(path), packKey, root);
}

bool rep_ContentPackDatabase::LoadPackFile(const typ_String& path, const typ_String& packKey,
                                           std::int32_t root) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return PackSkipped(path, "the file cannot be read");
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                          std::istreambuf_iterator<char>()};
    try {
        // Only archive errors are turned into a skipped pack here; any other exception passes to
        // the caller.
        return AddPack(cph_ContentPack::Read(bytes), packKey, root);
    } catch (const cph_ArchiveError& error) {
        dia_DiagnosticLogger::Instance().Log("Content pack file " + path +
                                                 " skipped: " + error.what() + " at offset " +
                                                 std::to_string(error.Offset()),
                                             1);
        return false;
    }
}

bool rep_ContentPackDatabase::AddPack(const cph_ContentPack& pack, const typ_String& packKey,
                                      std::int32_t root) {
    rep_ContentPackData record;
    record.m_id = ParseGuid(pack.id);
    record.m_name = pack.name;
    record.m_description = pack.description;
    record.SetPackNumber(pack.number);
    record.m_required = pack.required;
    record.m_universe.m_universeId = ParseGuid(pack.universe.id);
    record.m_universe.m_text1 = pack.universe.text1;
    record.m_universe.m_text2 = pack.universe.text2;
    record.m_universe.m_text3 = pack.universe.text4;
    record.m_universe.m_text4 = pack.universe.text3;
    record.m_picture = pack.picture;
    // A pack with no saved choice starts enabled; only an entry holding false switches it off.
    const auto enabled = m_list.m_enabled.find(record.m_id);
    record.m_enabled = enabled == m_list.m_enabled.end() || enabled->second;

    reg_Registry* registry = reg_Registry::Instance();
    record.m_volumes.m_packId = record.m_id;
    for (const auto& volume : pack.volumes) {
        rep_VolumeData data;
        data.m_id = ParseGuid(volume.id);
        data.m_name = volume.name;
        data.m_second = volume.second;
        data.m_packId = record.m_id;
        // For a pack key "ContentPacks\{P}\" and volume V this gives "ContentPacks\{P}\{V}\", read
        // under the same root as the pack.
        const typ_String key = packKey + "{" + data.m_id.GetString() + "}\\";
        std::uint32_t installed = 0;
        if (registry) {
            registry->ReadDWord(key, "InstallFlag", installed, root);
            if (registry->ReadString(key, "Location", data.m_location, root))
                data.m_location = os_NativePath(data.m_location);
        }
        data.m_installed = installed != 0;
        record.m_volumes.m_records.push_back(data);
    }
    // Both checks come before the shared list is touched, so a refused pack leaves no partial
    // record behind.
    if (record.m_volumes.m_records.empty())
        return PackSkipped(pack.name, "it has no volumes");
    // Load answers true for an empty list too; a pack without datastores serves nothing.
    if (!record.m_datastores.Load(record.m_id, pack.datastores) ||
        record.m_datastores.m_records.empty())
        return PackSkipped(pack.name, "it has no usable datastores");
    // Growing and sorting the vector moves records about, so pointers obtained from FindVolume or
    // FindDataStore, and a cursor position, must not be relied on after a pack is added.
    m_list.m_records.push_back(record);
    // Equal names keep their load order, so "the first record" of a GUID is defined.
    std::ranges::stable_sort(m_list.m_records, {}, &rep_ContentPackData::m_name);
    return true;
}

void rep_ContentPackDatabase::ReadEnabledFile() {
    m_list.m_enabled.clear();
    reg_Registry* registry = reg_Registry::Instance();
    typ_String database;
    if (!registry || !registry->ReadString(kContentPacks, "CPDatabase", database, kRegMachine))
        return;
    // The file sits in the folder of the registered database, under its own name. The path is set
    // before the file is opened, so WriteEnabledFile can create a file that does not exist yet.
    m_list.m_path = os_SplitPath(os_NativePath(database)).folder + m_list.m_fileName;
    std::ifstream file(m_list.m_path, std::ios::binary);
    if (!file)
        return;
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::exception& error) {
        // Read as absent: every pack keeps its default choice.
        dia_DiagnosticLogger::Instance().Log("The enabled content packs cannot be read from " +
                                                 m_list.m_path + ": " + error.what(),
                                             1);
        return;
    }
    std::size_t at = 0;
    // Using <= lets a text ending in a newline yield one last empty line, which ends the reading.
    // For "G*N" without a newline, end is 3 and at becomes 4, past the size, so the loop stops by
    // itself.
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line(text.data() + at, end - at);
        const std::size_t star = line.find('*');
        const std::string_view guid = line.substr(0, star);
        if (guid.empty())
            return;
        // A line without a star means enabled. After the star the last Y or N decides and other
        // characters, such as a carriage return, are ignored: "G*YN" gives false.
        bool value = true;
        if (star != std::string_view::npos) {
            for (const char c : line.substr(star + 1)) {
                if (c == 'N')
                    value = false;
                else if (c == 'Y')
                    value = true;
            }
        }
        // A GUID listed twice takes the value of its later line.
        m_list.m_enabled[ParseGuid(typ_String(guid))] = value;
        at = end + 1;
    }
}

void rep_ContentPackDatabase::WriteEnabledFile() {
    if (m_list.m_path.empty())
        return;
    std::string text;
    for (const auto& record : m_list.m_records)
        text += record.m_id.GetString() + "*" + (record.m_enabled ? "Y" : "N") + "\n";
    // Written beside the file and renamed over it: a failed write never leaves a cut file, and
    // the temporary is made anew, never through a name someone else planted.
    // Unfinished, the temporary goes with the object and the old file stays.
    auto replacement = storage_ReplacementFile::Begin(m_list.m_path);
    // The order of the tests matters: Finish runs only once the full text was accepted, so a short
    // write never replaces the old file. With no records, 0 bytes written equals the size 0, and
    // an empty file is put in place.
    const bool written =
        replacement.object &&
        std::fwrite(text.data(), 1, text.size(), replacement.object->GetFile()) == text.size() &&
        !storage_Failed(replacement.object->Finish());
    if (!written)
        LogEnabledFileFailure(m_list.m_path);
}

typ_String rep_ContentPackDatabase::GetContentPackIcon(const typ_GUID& pack) const {
    const auto found = m_icons.find(pack);
    return found == m_icons.end() ? typ_String() : found->second;
}
