/*
 * Builds content packs from the pack database's records, giving each known datastore a server with
 * the brokers for its object types. Queries and lookups walk the enabled packs, while edits go to
 * the one server kept in m_readWrite. Datastore failures arrive as exceptions with a code: a lost
 * connection may be mended by finding the volume again, and other failures are reported through
 * the paths UI. The database must be loaded before the packs are built, and the packs' enabled
 * states are copied back into its records on destruction.
 */
#include "repository/rep/manager.h"

#include "repository/rep/brokers.h"
#include "repository/rep/brokerserver.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/datastore.h"
#include "repository/rep/objectset.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/paths.h"
#include "repository/rep/readonlydatastore.h"
#include "repository/rep/readwritedatastore.h"
#include "repository/rep/specialgraphics.h"
#include "repository/rep/usercatalogue.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/typ/guids.h"

#include <exception>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

const typ_GUID guid_BuiltInContentPack("db76de91-e440-4636-9573-eaa1ae700aba");
const typ_GUID guid_BuiltInBrokerServer("c5726418-4709-438d-bd8a-65314531d84c");
const typ_GUID guid_ReadWriteGraphicDatastoreType("615C3251-2524-11d4-B675-00105AAA78C7");
const typ_GUID guid_QuotesDatastoreType("615C3251-2524-11d4-B675-00105AAA78C8");
const typ_GUID guid_GraphicDatastoreType("615C3251-2524-11d4-B675-00105AAA78C9");
const typ_GUID guid_LayoutDatastoreType("615C3251-2524-11d4-B675-00105AAA78CA");
const typ_GUID guid_PhrasesDatastoreType("615C3251-2524-11d4-B675-00105AAA78CB");
const typ_GUID guid_CompleteGraphicDatastoreType("615C3251-2524-11d4-B675-00105AAA78CC");

namespace {

// The exception code that OnDatastoreException tries to mend; it treats the other codes as final.
constexpr std::int32_t kLostConnection = 2;
// Compared with the whole flags value, not tested as a bit, so flags of 3 would not count as
// installed on disk.
constexpr std::uint32_t kInstalledOnDisk = 2;
constexpr const char* kCompleteDatastore = "CompleteDatastore";

// Null when there is no rep_Paths instance or it has no UI, so callers must check before showing
// anything.
rep_PathsUII* PathsUI() {
    rep_Paths* paths = rep_Paths::Instance();
    return paths ? paths->GetUI() : nullptr;
}

// Shows the busy cursor for its lifetime.
class BusyScope {
public:
    // The UI is looked up once and kept, so the cursor is ended on the same object that began it,
    // even when the scope is left by an exception.
    BusyScope() : m_ui(PathsUI()) {
        if (m_ui)
            m_ui->BeginWaitCursor();
    }
    ~BusyScope() {
        if (m_ui)
            m_ui->EndWaitCursor();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    rep_PathsUII* m_ui;
};

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// These are matched by datastore name, not by type GUID; a failure in one of them shows the
// missing files message whatever the exception code.
bool IsCoreDatastore(const typ_String& name) {
    return name == "ReadWriteGraphicsDatastore" || name == "QuotesDatastore" ||
           name == "CoreDatastore" || name == "LayoutDatastore";
}

// A new user catalogue where the pack names one that is not there yet, so a fresh account has
// somewhere to keep its imported graphics.
void CreateMissingUserCatalogue(const typ_String& path) {
    // An existing catalogue must never be recreated, since it holds the user's own graphics; an
    // empty path means that the volume was missing.
    if (path.empty() || rep_Paths::FileExists(path))
        return;
    // A failure is only logged, so loading of the packs goes on without the file.
    try {
        const std::filesystem::path file(path);
        std::filesystem::create_directories(file.parent_path());
        rep_CreateUserCatalogue(file);
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            "The user catalogue " + path + " could not be created: " + error.what(), 1);
    }
}

// Gives the datastore classes one common return type, which lets CreateDatastore choose between
// two of them in a conditional expression.
template <class Datastore>
std::unique_ptr<rep_Datastore> Make(const typ_String& name, const typ_String& path) {
    return std::make_unique<Datastore>(name, path);
}

} // namespace

rep_RepositoryManager::rep_RepositoryManager() {
    dia_DiagnosticContext context("rep_RepositoryManager::rep_RepositoryManager()", 5);
    // LoadContentPacks walks the records of this database, so it has to be created and loaded
    // first.
    m_database = std::make_unique<rep_ContentPackDatabase>();
    m_database->LoadPackDatabase();
    LoadContentPacks();
}

rep_RepositoryManager::~rep_RepositoryManager() {
    dia_DiagnosticContext context("rep_RepositoryManager::~rep_RepositoryManager()", 5);
    rep_ContentPackList& records = m_database->GetList();
    // Copies the packs' current states into the records before they are written. Packs in
    // m_offForVolume are skipped: one that was enabled but lost its volume is off in memory, and
    // copying that would save the loss as the user's choice.
    for (bool more = records.First(); more; more = records.Next()) {
        rep_ContentPackData& record = records.GetCurrent();
        const auto pack = m_packs.find(record.GetId());
        if (pack != m_packs.end() && !m_offForVolume.contains(record.GetId()))
            record.SetEnabled(pack->second->IsEnabled());
    }
    // An exception must not leave a destructor, so a failed save is logged and the rest of the
    // teardown still runs.
    try {
        m_database->WriteEnabledFile();
        m_database.reset();
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("The content pack choices could not be saved: ") + error.what(), 1);
    }
    m_resolvePath.reset();
    // Points into a server owned by one of the packs, so it is cleared before the packs are
    // destroyed.
    m_readWrite = nullptr;
    m_packs.clear();
}

bool rep_RepositoryManager::LoadContentPacks() {
    for (const rep_ContentPackData& record : m_database->GetList().Records()) {
        // Makes the method repeatable: AddContentPackKey calls it again, and packs already loaded
        // keep their servers and their enabled state.
        if (m_packs.contains(record.GetId()))
            continue;
        auto pack =
            std::make_unique<rep_ContentPack>(record.GetId(), record.GetUniverse().m_universeId);
        // A required pack is switched on even when its record says it is disabled.
        const bool wanted = record.IsEnabled() || record.IsRequired();
        pack->SetEnabled(wanted);
        bool volumeMissing = false;
        for (const rep_DataStoreData& data : record.GetDataStores().Records()) {
            const typ_GUID type(data.GetTypeText());
            // Stays null when the record's volume list has no volume with the datastore's id,
            // which is then handled like a volume that is not installed.
            const rep_VolumeData* volume = nullptr;
            for (const auto& candidate : record.GetVolumes().Records()) {
                if (candidate.GetId() == data.GetVolumeId()) {
                    volume = &candidate;
                    break;
                }
            }
            typ_String path;
            if (volume && volume->IsInstalled()) {
                rep_Paths::JoinPath(volume->GetLocation(), data.GetJoinedPath(), path);
            } else {
                // One missing volume switches off the whole pack, even if its other datastores are
                // present. The datastore is still created, with an empty path, so that it is
                // registered and can be found later.
                volumeMissing = true;
                pack->SetEnabled(false);
            }
            // Has to come before the datastore is created and opened, so that a fresh account
            // already has a file at that path.
            if (type == guid_ReadWriteGraphicDatastoreType)
                CreateMissingUserCatalogue(path);
            auto server = CreateDatastore(type, data.GetName(), path);
            if (!server) {
                dia_DiagnosticLogger::Instance().Log("Datastore " + data.GetName() +
                                                         " of unknown type " + data.GetTypeText() +
                                                         " skipped",
                                                     3);
                continue;
            }
            // The static cast holds because CreateDatastore puts a rep_Datastore into every server
            // it returns.
            auto* datastore = static_cast<rep_Datastore*>(server->GetStore());
            // ValidateConnection needs both ids later: the datastore id finds the record with the
            // relative path, and the volume id finds the volume to resolve it against.
            datastore->SetVolumeId(data.GetVolumeId().GetString());
            datastore->SetDatastoreId(data.GetId());
            // The raw pointer is taken before the server is moved into the pack; moving the
            // unique_ptr hands over ownership but leaves the server at the same address. If
            // several datastores answer yes, the last one is kept.
            if (datastore->IsOpen())
                m_readWrite = server.get();
            if (!datastore->Getconnection().empty()) {
                try {
                    datastore->Open(datastore->Getconnection());
                } catch (const std::exception& error) {
                    // The datastore answers nothing until its connection is re-established.
                    dia_DiagnosticLogger::Instance().Log(
                        "Datastore " + data.GetName() + " could not be opened: " + error.what(), 1);
                }
            }
            pack->RegisterBrokerServer(data.GetId(), std::move(server));
        }
        // Only packs that would otherwise be on are noted; for an unwanted pack, saving "off" is
        // already correct.
        if (volumeMissing && wanted)
            m_offForVolume.insert(record.GetId());
        AddContentPack(std::move(pack));
    }
    // The built-in pack is added only when no pack is stored under its GUID, so a repeated load
    // does not build it twice.
    return m_packs.contains(guid_BuiltInContentPack) || AddBuiltInContentPack();
}

std::unique_ptr<rep_BrokerServer> rep_RepositoryManager::CreateDatastore(const typ_GUID& type,
                                                                         const typ_String& name,
                                                                         const typ_String& path) {
    auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
    std::unique_ptr<rep_Datastore> datastore;
    // Each broker is registered under the GUID of the object type it serves, and lookups such as
    // LocateObject find it by that GUID. A new datastore kind needs its store and all its brokers
    // here.
    if (type == guid_ReadWriteGraphicDatastoreType) {
        datastore = Make<rep_ReadWriteGraphicDatastore>(name, path);
        server->AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
        server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), guid_RepositoryTextType);
        server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
    } else if (type == guid_QuotesDatastoreType || type == guid_PhrasesDatastoreType) {
        // Quotes and phrases differ only in the datastore class; they share the same set of
        // brokers.
        datastore = type == guid_QuotesDatastoreType
                        ? Make<rep_ReadOnlyQuotesDatastore>(name, path)
                        : Make<rep_ReadOnlyPhrasesDatastore>(name, path);
        for (const typ_GUID* served :
             {&guid_QuoteType, &guid_QuoteKeywordType, &guid_QuoteAuthorType})
            server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), *served);
        server->AddBroker(std::make_unique<rep_TextObjectBroker>(), guid_TextType);
    } else if (type == guid_GraphicDatastoreType || type == guid_CompleteGraphicDatastoreType) {
        // Both graphic kinds use the same class and brokers; SetStoreId below is what still tells
        // them apart.
        datastore = Make<rep_ReadOnlyGraphicDatastore>(name, path);
        server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), guid_GraphicKeywordType);
        server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), guid_GraphicCategoryType);
        server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
        server->AddBroker(std::make_unique<rep_GraphicObjectBroker>(), guid_GraphicType);
        server->AddBroker(std::make_unique<rep_UniverseObjectBroker>(), guid_UniverseType);
    } else if (type == guid_LayoutDatastoreType) {
        // The same brokers as for graphics, but without one for the graphic type itself.
        datastore = Make<rep_ReadOnlyLayoutDatastore>(name, path);
        server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), guid_GraphicKeywordType);
        server->AddBroker(std::make_unique<rep_KeywordObjectBroker>(), guid_GraphicCategoryType);
        server->AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
        server->AddBroker(std::make_unique<rep_UniverseObjectBroker>(), guid_UniverseType);
    } else {
        return nullptr;
    }
    datastore->SetStoreId(type);
    // The store id must be set before this line, because the move leaves datastore empty.
    server->SetStore(std::move(datastore));
    return server;
}

bool rep_RepositoryManager::AddContentPack(std::unique_ptr<rep_ContentPack> pack) {
    // Copied out first, because the pack pointer is empty after the move.
    const typ_GUID id = pack->GetPackId();
    m_packs[id] = std::move(pack);
    return true;
}

bool rep_RepositoryManager::AddBuiltInContentPack() {
    try {
        auto pack = std::make_unique<rep_ContentPack>(guid_BuiltInContentPack, typ_GUID());
        pack->SetEnabled(true);
        pack->SetLocked(true);
        // This server comes from its own factory rather than from CreateDatastore, so the store's
        // class is checked with a dynamic cast before it is opened.
        auto server = rep_CreateSpecialGraphicServer();
        if (auto* datastore = dynamic_cast<rep_Datastore*>(server->GetStore()))
            datastore->Open("");
        pack->RegisterBrokerServer(guid_BuiltInBrokerServer, std::move(server));
        // Reached only when nothing above has thrown, so a half-built pack is destroyed here and
        // never stored in m_packs.
        return AddContentPack(std::move(pack));
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            std::string("The built-in content pack could not be added: ") + error.what(), 1);
        return false;
    }
}

// ---- queries

std::unique_ptr<rep_ObjectSet>
rep_RepositoryManager::ExecuteQuery(std::string_view name,
                                    const typ_TNamedList<typ_Variant>* parameters) {
    try {
        auto result = std::make_unique<rep_ObjectSet>();
        // All enabled packs add to one shared result, in the order of their GUIDs in the map. With
        // no enabled pack the set is empty, not null; null means that memory ran out, and other
        // exceptions pass to the caller.
        for (const auto& [id, pack] : m_packs) {
            const BusyScope busy;
            if (pack->IsEnabled())
                pack->ExecuteQuery(name, parameters, *result);
        }
        return result;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool rep_RepositoryManager::ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                                                  const typ_TNamedList<typ_Variant>* parameters,
                                                  rep_ObjectSet& result) {
    // A mended connection earns one more attempt; a second loss is reported.
    for (int attempt = 0;; ++attempt) {
        // On a first failure OnDatastoreException either mends the connection, which leads to
        // attempt 1, or has already reported the failure. On attempt 1 it is not called again, so
        // the report is made here; the attempt > 0 test keeps a first failure from being reported
        // twice.
        try {
            datastore.ExecuteQuery(name, parameters, result);
            return true;
        } catch (const rep_RepositoryException& exception) {
            if (attempt > 0 || !OnDatastoreException(&datastore, exception)) {
                if (attempt > 0)
                    ReportDatastoreFailure(&datastore, exception);
                return false;
            }
        }
    }
}

// Follows the same two-attempt scheme as ExecuteDatastoreQuery. A false result alone is ambiguous,
// so failed, when given, separates an object that was not read (false) from a datastore that could
// not answer (true).
bool rep_RepositoryManager::ReadDatastoreObject(rep_Datastore& datastore, std::string_view idText,
                                                prs_PersistentObject& object, bool* failed) {
    for (int attempt = 0;; ++attempt) {
        try {
            const bool read = datastore.ReadObject(idText, object);
            if (failed)
                *failed = false;
            return read;
        } catch (const rep_RepositoryException& exception) {
            if (attempt > 0 || !OnDatastoreException(&datastore, exception)) {
                if (attempt > 0)
                    ReportDatastoreFailure(&datastore, exception);
                if (failed)
                    *failed = true;
                return false;
            }
        }
    }
}

prs_ObjectProxy rep_RepositoryManager::LocateObject(std::string_view typeText,
                                                    std::string_view idText) {
    const typ_GUID type(typeText);
    const bool graphic = type == guid_GraphicType;
    // A graphic is searched for through its index entry, which shares its GUID; other types are
    // searched for as they are.
    const typ_String searchText = graphic ? guid_IndexType.GetString() : typ_String(typeText);
    for (const auto& [id, pack] : m_packs) {
        if (!pack->IsEnabled())
            continue;
        prs_ObjectProxy found = pack->FindObject(searchText, idText);
        // A proxy without a broker means that this pack does not have the object, so the next
        // enabled pack is tried; the first hit wins.
        if (!found.GetBroker())
            continue;
        if (graphic) {
            // Swaps the index proxy for one that loads the graphic itself: same GUID, but with the
            // graphic broker of the server where the entry was found. If that server has no such
            // broker, the index proxy is returned unchanged.
            prs_BrokerServer* server = found.GetBroker()->GetServer();
            if (auto* broker = dynamic_cast<rep_Broker*>(
                    server ? server->FindBroker(guid_GraphicType) : nullptr))
                found = prs_ObjectProxy(typ_GUID(idText), broker);
        }
        return found;
    }
    return {};
}

// ---- the user catalogue

rep_Datastore* rep_RepositoryManager::ReadWriteDatastore() const {
    // Null when no loaded datastore was taken as the read-write one; the edit methods then return
    // their failure value without reporting anything.
    return m_readWrite ? dynamic_cast<rep_Datastore*>(m_readWrite->GetStore()) : nullptr;
}

// The answer of OnDatastoreException is dropped on purpose of the calling edits: they are not
// repeated. A lost connection may still be mended here, so that a later edit can succeed.
void rep_RepositoryManager::HandleEditException(const rep_RepositoryException& exception) {
    OnDatastoreException(ReadWriteDatastore(), exception);
}

std::int16_t rep_RepositoryManager::SaveObject(rep_IndexObject& entry) {
    dia_DiagnosticContext context("short rep_RepositoryManager::SaveObject(rep_IndexObject &)", 5);
    // Stays -1 when there is no user catalogue or the datastore throws.
    std::int16_t result = -1;
    try {
        if (rep_Datastore* datastore = ReadWriteDatastore())
            result = datastore->SaveObject(entry);
    } catch (const rep_RepositoryException& exception) {
        HandleEditException(exception);
    }
    return result;
}

bool rep_RepositoryManager::DeleteObject(std::string_view idText) {
    dia_DiagnosticContext context("bool rep_RepositoryManager::DeleteObject(const typ_String &)",
                                  5);
    bool result = false;
    try {
        // The id text is converted to a GUID only when a catalogue exists; without one the answer
        // is false.
        if (rep_Datastore* datastore = ReadWriteDatastore())
            result = datastore->DeleteObject(typ_GUID(idText));
    } catch (const rep_RepositoryException& exception) {
        HandleEditException(exception);
    }
    return result;
}

// Category edits are made through this class rather than the general rep_Datastore, hence the
// second cast; it gives null for a null datastore as well.
rep_ReadWriteGraphicDatastore* rep_RepositoryManager::UserCatalogue() const {
    return dynamic_cast<rep_ReadWriteGraphicDatastore*>(ReadWriteDatastore());
}

rep_Repository::eCreateCategoryResult
rep_RepositoryManager::CreateCategory(const typ_String& name) {
    dia_DiagnosticContext context(
        "rep_Repository::eCreateCategoryResult rep_RepositoryManager::CreateCategory(const "
        "typ_String &)",
        5);
    // Returned as it is when there is no user catalogue or the datastore throws, so a caller
    // cannot tell these two cases apart.
    auto result = rep_Repository::eFailed;
    try {
        typ_GUID id; // the new category's GUID, which nobody asks for
        if (rep_ReadWriteGraphicDatastore* catalogue = UserCatalogue())
            result = catalogue->CreateCategory(name, id);
    } catch (const rep_RepositoryException& exception) {
        HandleEditException(exception);
    }
    return result;
}

bool rep_RepositoryManager::DeleteCategory(const typ_String& name) {
    dia_DiagnosticContext context("bool rep_RepositoryManager::DeleteCategory(const typ_String &)",
                                  5);
    bool result = false;
    try {
        if (rep_ReadWriteGraphicDatastore* catalogue = UserCatalogue())
            result = catalogue->DeleteCategory(name);
    } catch (const rep_RepositoryException& exception) {
        HandleEditException(exception);
    }
    return result;
}

rep_Repository::eCreateCategoryResult
rep_RepositoryManager::RenameCategory(const typ_String& oldName, const typ_String& newName) {
    dia_DiagnosticContext context(
        "rep_Repository::eCreateCategoryResult rep_RepositoryManager::RenameCategory(const "
        "typ_String &, const typ_String &)",
        5);
    auto result = rep_Repository::eFailed;
    try {
        // The catalogue decides the outcome, including how a name clash is answered; only its
        // exceptions are handled here.
        if (rep_ReadWriteGraphicDatastore* catalogue = UserCatalogue())
            result = catalogue->RenameCategory(oldName, newName);
    } catch (const rep_RepositoryException& exception) {
        HandleEditException(exception);
    }
    return result;
}

// ---- failures

bool rep_RepositoryManager::OnDatastoreException(rep_Datastore* datastore,
                                                 const rep_RepositoryException& exception) {
    // Only a lost connection is worth mending, and the code is tested first so that other failures
    // do not lead to the user being asked for a volume.
    if (exception.GetCode() == kLostConnection && ValidateConnection(datastore))
        return true;
    ReportDatastoreFailure(datastore, exception);
    return false;
}

bool rep_RepositoryManager::ValidateConnection(rep_Datastore* datastore) {
    if (!datastore)
        return false;
    dia_DiagnosticContext context("bool rep_RepositoryManager::ValidateConnection(rep_Datastore *)",
                                  9);
    try {
        bool open = datastore->IsDatastoreOpen();
        bool present = rep_Paths::FileExists(datastore->Getconnection());
        // The file is there and the datastore is open, so the connection was not the cause and
        // repeating the call would not help.
        if (open && present)
            return false;
        typ_String path = datastore->Getconnection();
        // The file is gone from its known place, so its path is rebuilt from the record's relative
        // path and the volume's location. This may ask the user for the volume, and may switch the
        // pack off if that fails.
        if (!present) {
            if (!m_database)
                return false;
            if (const rep_DataStoreData* record =
                    m_database->GetList().FindDataStore(datastore->GetDatastoreId()))
                present = ResolveVolumePath(typ_GUID(datastore->GetVolumeId()),
                                            record->GetJoinedPath(), path, true);
            if (!present)
                return false;
        }
        // Reopens when the path has changed or the datastore was closed. If the volume came back
        // at the same path and the datastore is still open, nothing is reopened and the answer is
        // true. A failed Close skips Open and gives false.
        if (path != datastore->Getconnection() || !open)
            open = datastore->Close() && datastore->Open(path);
        return open && present;
    } catch (const std::exception& error) {
        dia_DiagnosticLogger::Instance().Log(
            "Datastore " + datastore->Getname() + " could not be reconnected: " + error.what(), 1);
        return false;
    }
}

void rep_RepositoryManager::ReportDatastoreFailure(rep_Datastore* datastore,
                                                   const rep_RepositoryException& exception) {
    // Reached with null when an edit fails and no read-write datastore can be had from
    // m_readWrite.
    if (!datastore) {
        ShowMissingFilesMessage();
        return;
    }
    const typ_String name = datastore->Getname();
    if (IsCoreDatastore(name)) {
        ShowMissingFilesMessage();
        return;
    }
    // Failures of datastores outside the core names and this one are passed over silently.
    if (name != kCompleteDatastore)
        return;
    const std::int32_t code = exception.GetCode();
    if (code == kLostConnection) {
        // Stays 0 if the flags cannot be had, which leads to Notify rather than to the missing
        // files message.
        std::uint32_t flags = 0;
        if (rep_Paths* paths = rep_Paths::Instance())
            paths->ReadInstallFlags(datastore->GetVolumeId(), flags);
        if (flags == kInstalledOnDisk)
            ShowMissingFilesMessage();
        else if (rep_PathsUII* ui = PathsUI())
            ui->Notify(false);
    } else if (code == 1 || (code >= 3 && code <= 7)) {
        ShowMissingFilesMessage();
    }
}

void rep_RepositoryManager::ShowMissingFilesMessage() {
    rep_PathsUII* ui = PathsUI();
    if (!ui)
        return;
    // The main window is disabled while the message is up and must be enabled again afterwards, or
    // it would stay unusable.
    ui->EnableMainWindow(false);
    ui->ShowMissingFiles();
    ui->EnableMainWindow(true);
}

// ---- volumes and packs

bool rep_RepositoryManager::ResolveVolumePath(const typ_GUID& volumeId, const typ_String& relative,
                                              typ_String& path, bool ask) {
    rep_VolumeData* volume = m_database ? m_database->GetList().FindVolume(volumeId) : nullptr;
    if (!volume)
        return false;
    typ_String candidate;
    rep_Paths::JoinPath(volume->GetLocation(), relative, candidate);
    // An installed volume is expected at its recorded location, so nobody is asked. The path is
    // filled in even when the file is absent and the answer is false.
    if (volume->IsInstalled()) {
        path = candidate;
        return rep_Paths::FileExists(candidate);
    }
    // A volume that is not installed may still be reachable at its last known location, so this is
    // tried before the handler is called.
    if (rep_Paths::FileExists(candidate)) {
        path = candidate;
        return true;
    }
    if (!m_resolvePath)
        return false;
    typ_String location = volume->GetLocation();
    // The handler may change location, which starts as the recorded one. With ask set, the variant
    // that offers disabling is used.
    const bool ok =
        ask ? m_resolvePath->ResolveMediaOrDisable(volumeId, volume->GetName(), relative, location)
            : m_resolvePath->ResolveMedia(volumeId, volume->GetName(), relative, location);
    if (ok) {
        const std::size_t n = location.size();
        // Drops one of two trailing separators: "D:\\" spelled with two backslashes has a length
        // of 4 and becomes 3 characters long. The length test leaves a text of just two separators
        // alone.
        if (n > 2 && IsSeparator(location[n - 1]) && IsSeparator(location[n - 2]))
            location.pop_back();
        rep_Paths::JoinPath(location, relative, path);
        // Remembered so that the next call finds the file at its candidate path without going to
        // the handler again.
        volume->SetLocation(location);
        return true;
    }
    // The user was asked and the volume was not supplied, so its pack is switched off and later
    // queries skip it. Without ask, the pack keeps its state.
    if (ask)
        EnableContentPack(volume->GetPackId(), false);
    return false;
}

rep_ContentPack* rep_RepositoryManager::FindContentPack(const typ_GUID& pack) const {
    const auto found = m_packs.find(pack);
    return found == m_packs.end() ? nullptr : found->second.get();
}

std::unique_ptr<rep_GUIDList> rep_RepositoryManager::GetContentPackIds() const {
    auto ids = std::make_unique<rep_GUIDList>();
    // Disabled packs are left out, so this is not the list of all loaded packs.
    for (const auto& [id, pack] : m_packs) {
        if (pack->IsEnabled())
            ids->Add(id);
    }
    return ids;
}

bool rep_RepositoryManager::EnableContentPack(const typ_GUID& id, bool on) {
    rep_ContentPack* pack = FindContentPack(id);
    if (!pack)
        return false;
    // From here on the pack's state counts as chosen, so it leaves the set that the destructor
    // skips and its new state is saved.
    m_offForVolume.erase(id);
    return pack->SetEnabled(on);
}

bool rep_RepositoryManager::IsContentPackEnabled(const typ_GUID& id) const {
    const rep_ContentPack* pack = FindContentPack(id);
    // An unknown pack counts as disabled.
    return pack && pack->IsEnabled();
}

typ_GUID rep_RepositoryManager::GetContentPackUniverseId(const typ_GUID& id) const {
    const rep_ContentPack* pack = FindContentPack(id);
    // An unknown pack gives a default-constructed GUID.
    return pack ? pack->GetUniverseId() : typ_GUID();
}

// The return value tells whether the volume is known and the parameter tells whether it is
// installed; for an unknown volume the parameter is left untouched.
bool rep_RepositoryManager::IsVolumeInstalled(const typ_GUID& id, bool& installed) const {
    const rep_VolumeData* volume = std::as_const(m_database->GetList()).FindVolume(id);
    if (!volume)
        return false;
    installed = volume->IsInstalled();
    return true;
}

bool rep_RepositoryManager::GetVolumeName(const typ_GUID& id, typ_String& name) const {
    const rep_VolumeData* volume = std::as_const(m_database->GetList()).FindVolume(id);
    if (!volume)
        return false;
    name = volume->GetName();
    return true;
}

bool rep_RepositoryManager::GetInstalledVolumeLocation(const typ_GUID& id,
                                                       typ_String& location) const {
    const rep_VolumeData* volume = std::as_const(m_database->GetList()).FindVolume(id);
    // Unlike IsVolumeInstalled, this answers false both for an unknown volume and for one that is
    // not installed.
    if (!volume || !volume->IsInstalled())
        return false;
    location = volume->GetLocation();
    return true;
}

bool rep_RepositoryManager::GetContentPackIcon(const typ_GUID& pack, typ_String& folder) const {
    const typ_String icon = m_database->GetContentPackIcon(pack);
    // An empty text stands for no icon, and the caller's folder then keeps its value.
    if (icon.empty())
        return false;
    folder = icon;
    return true;
}

std::vector<typ_String> rep_RepositoryManager::GetShortcutBarIcons() const {
    return m_database->GetShortcutBarIcons();
}

bool rep_RepositoryManager::GetUniverseData(const typ_GUID& universe,
                                            rep_UniverseData& data) const {
    // Several packs may share a universe; the data of the first matching record is copied out.
    for (const auto& record : m_database->GetList().Records()) {
        if (record.GetUniverse().m_universeId == universe) {
            data = record.GetUniverse();
            return true;
        }
    }
    return false;
}

std::unique_ptr<rep_IResolvePath>
rep_RepositoryManager::SetResolvePathHandler(std::unique_ptr<rep_IResolvePath> handler) {
    // Ownership of the previous handler goes back to the caller, who can restore it later. After a
    // null handler is set, ResolveVolumePath can only use files that are already reachable.
    return std::exchange(m_resolvePath, std::move(handler));
}

bool rep_RepositoryManager::AddContentPackKey(const typ_String& key) {
    if (!m_database->AddContentPackKey(key))
        return false;
    // Builds only the packs that the key has added. The result is not passed on, because it tells
    // about the built-in pack and not about the key.
    LoadContentPacks();
    return true;
}
