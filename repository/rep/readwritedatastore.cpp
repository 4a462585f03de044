/*
 * Reads and changes the user's graphics catalogue through stored database queries and one INSERT
 * written out in the code. Open fills m_db, and the writing methods raise code 2 while it is
 * empty. Reads come in through ReadObject for one object and through ExecuteQuery for a set; the
 * two list-setting queries branch off to SetList, the others go to RunQuery. Names are assigned in
 * AssociateCategoryToGraphic, which lets CreateCategory settle a name's kind and GUID, looking
 * here first and then across the repository. The catches log a database error and pass on only a
 * rep_RepositoryException code.
 */
#include "repository/rep/readwritedatastore.h"

#include "repository/mgr/index.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/paths.h"
#include "repository/rep/repository.h"
#include "repository/rep/usercatalogue.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/prs/broker.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "core/xtp/quantity.h"
#include "platform/os/storedpath.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Codes carried by rep_RepositoryException. A caller gets only the number, so the catches write to
// the log before they throw.
constexpr std::int32_t kConnectionUnusable = 2;
constexpr std::int32_t kQueryFailed = 5;
constexpr std::int32_t kOpenFailed = 6;
constexpr std::int32_t kReadFailed = 7;
// The imported-graphics category is recognised by the text loaded under this id, not by a fixed
// GUID; SaveObject, SetList and RunQuery must therefore all use the same id.
constexpr std::uint32_t kImportedGraphicsText = 23100;
// The GUID texts of the two shape roots, which are never assigned by name.
constexpr std::uint32_t kReservedCategoryTexts[] = {23000, 23001};

typ_String LoadText(std::uint32_t id) {
    typ_String text;
    typ_LoadStringResource::Instance().Load(id, text);
    return text;
}

// Call it from a catch block: it logs the database's own message, which the exception does not
// carry, and then throws code 5. As it never returns, the code after such a catch runs only when
// the query succeeded.
[[noreturn]] void QueryFailed(const db_Error& error) {
    dia_DiagnosticLogger::Instance().Log(error.what(), 1);
    throw rep_RepositoryException(kQueryFailed);
}

// Runs a stored action query with text parameters.
void RunAction(db_Database& db, std::string_view query,
               std::initializer_list<std::pair<const char*, std::string_view>> values) {
    db_Statement statement = rep_PrepareStoredQuery(db, query);
    for (const auto& [parameter, value] : values)
        statement.Bind(parameter, value);
    statement.Run();
}

// Whether the stored query finds a row; its "GUID" goes to id when it has one.
bool Finds(db_Database& db, std::string_view query,
           std::initializer_list<std::pair<const char*, std::string_view>> values,
           typ_GUID* id = nullptr) {
    db_Statement statement = rep_PrepareStoredQuery(db, query);
    for (const auto& [parameter, value] : values)
        statement.Bind(parameter, value);
    if (!statement.Step())
        return false;
    // Only the first row is read, and id keeps its old value when there is none. A query whose
    // rows have no "GUID" column must be called without id, as AssociateCategoryToGraphic does for
    // its assignment check.
    if (id)
        *id = typ_GUID(statement.GetText("GUID"));
    return true;
}

// Where the enabled catalogues know a name: the answer of the repository-wide query, or
// eSearchFailed when there is no answer at all.
rep_Repository::eCreateCategoryResult SearchRepository(const typ_String& name, typ_GUID& id) {
    rep_Repository* repository = rep_Repository::Get();
    rep_QueryParameters parameters;
    parameters.Set("name", typ_Variant(name.c_str()));
    // Categories are asked before keywords, so a name known as both counts as a category. RunQuery
    // answers the same two query names for this catalogue.
    for (const auto& [query, result] : {std::pair{"GuidForCategory", rep_Repository::eIsCategory},
                                        std::pair{"GuidForKeyword", rep_Repository::eIsKeyword}}) {
        const std::unique_ptr<rep_ObjectSet> found =
            repository ? repository->ExecuteQuery(query, &parameters) : nullptr;
        // A missing set is not the same as an empty one: an empty set moves on to the next kind, a
        // missing one ends the search. Callers must not take eSearchFailed for "name is free", or
        // they could give a second GUID to a name that exists elsewhere.
        if (!found)
            return rep_Repository::eSearchFailed;
        if (found->Count() > 0) {
            id = found->Begin().GetObjectRef().GetGUID();
            return result;
        }
    }
    return rep_Repository::eNotFound;
}

// The rows' "GUID" and a name column, added as references of the broker of type.
void AddRows(const rep_Datastore& store, db_Statement& statement, const typ_GUID& type,
             std::string_view nameColumn, bool nonStockOnly, rep_ObjectSet& result) {
    // Without a server the broker is null and the rows are still added, as references that carry a
    // null broker.
    prs_Broker* broker = store.GetServer() ? store.GetServer()->FindBroker(type) : nullptr;
    while (statement.Step()) {
        // "IsStock" is read only when nonStockOnly is set, so queries that do not select that
        // column can share this loop as long as they pass false.
        if (nonStockOnly && statement.GetInt("IsStock") != 0)
            continue;
        result.Add(prs_ObjectProxy(typ_GUID(statement.GetText("GUID")), broker),
                   typ_String(statement.GetText(nameColumn)));
    }
}

} // namespace

rep_ReadWriteGraphicDatastore::rep_ReadWriteGraphicDatastore(typ_String name, typ_String connection)
    : rep_Datastore(std::move(name), std::move(connection)) {
    std::uint32_t value = 0;
    // The flag stays false when there is no registry, when the value cannot be read or when it is
    // 0. SaveObject then sets it after the first import.
    if (auto* registry = reg_Registry::Instance())
        m_hasData = registry->ReadDWord("Paths\\UserDatastore", "HasData", value, kRegMachine) &&
                    value != 0;
}

rep_ReadWriteGraphicDatastore::~rep_ReadWriteGraphicDatastore() = default;

bool rep_ReadWriteGraphicDatastore::Open(const typ_String& connection) {
    rep_Datastore::Open(connection);
    rep_Paths* paths = rep_Paths::Instance();
    // The database is opened into a local and moved to m_db only after the schema check, so a
    // failed Open never leaves a rejected file in m_db. The version mismatch is thrown as a
    // db_Error to share the catch below with real open errors: both mark the path invalid and end
    // as code 6.
    try {
        // Opened at start-up: a catalogue another program holds locked is not waited for long.
        auto db = std::make_unique<db_Database>(std::string(connection), db_OpenMode::ReadWrite,
                                                std::chrono::seconds(1));
        // A file of another schema is neither read nor changed.
        if (db->GetUserVersion() != kRepUserCatalogueVersion)
            throw db_Error(26, "unknown catalogue schema version");
        m_db = std::move(db);
    } catch (const db_Error& error) {
        if (paths)
            paths->WriteDWordValue(Getname(), "IsValid", 0);
        dia_DiagnosticLogger::Instance().Log(error.what(), 1);
        throw rep_RepositoryException(kOpenFailed);
    }
    std::uint32_t valid = 0;
    // Writes only when the mark is missing or 0; a path already marked valid costs one read and no
    // write.
    if (paths && !(paths->ReadDWordValue(Getname(), "IsValid", valid) && valid != 0))
        paths->WriteDWordValue(Getname(), "IsValid", 1);
    return true;
}

void rep_ReadWriteGraphicDatastore::VerifyConnection() {
    if (!ValidateConnection())
        throw rep_RepositoryException(kConnectionUnusable);
}

// Chooses the reader by the object's type id: index entries go to ReadIndexEntry, repository texts
// to ReadNamed. Another type, an object whose class does not fit its type id and a GUID without a
// row all give false, not an exception.
bool rep_ReadWriteGraphicDatastore::ReadObject(std::string_view guidText,
                                               prs_PersistentObject& object) {
    const dia_DiagnosticContext context("rep_ReadWriteGraphicDatastore::ReadObject", 5);
    // Stands before the try so that its code 2 reaches the caller and is not turned into code 7 by
    // the catch.
    VerifyConnection();
    try {
        const typ_GUID& type = object.GetTypeID();
        if (type == guid_IndexType) {
            auto* index = dynamic_cast<rep_IndexObject*>(&object);
            return index && ReadIndexEntry(guidText, *index);
        }
        if (type == guid_RepositoryTextType)
            return dynamic_cast<rep_KeywordObject*>(&object) && ReadNamed(guidText, object);
        return false;
    } catch (const std::exception&) {
        dia_DiagnosticLogger::Instance().Log("rep_ReadWriteGraphicDatastore::ReadObject", 1);
        throw rep_RepositoryException(kReadFailed);
    }
}

bool rep_ReadWriteGraphicDatastore::UpdateObject(prs_PersistentObject& object) {
    auto* index = dynamic_cast<rep_IndexObject*>(&object);
    if (!index)
        return false;
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    // The database holds folder and file name as one path, which ReadIndexEntry splits again on
    // reading. With an empty folder the file name is stored alone. The thumbnail is not part of
    // this update.
    typ_String path = index->m_fileName;
    if (!index->m_folder.empty())
        rep_Paths::JoinPath(index->m_folder, index->m_fileName, path);
    try {
        db_Statement statement = rep_PrepareStoredQuery(*m_db, "qry_UpdateObject");
        statement.Bind("theGUID", std::string_view(index->GetID().GetString()));
        statement.Bind("theFileName", std::string_view(path));
        statement.Bind("theObjectName", std::string_view(index->m_objectName));
        statement.Bind("theCopyright", std::string_view(index->m_copyright));
        statement.Run();
    } catch (const db_Error& error) {
        dia_DiagnosticLogger::Instance().Log(error.what(), 1);
        throw rep_RepositoryException(kQueryFailed);
    }
    return true;
}

bool rep_ReadWriteGraphicDatastore::DeleteObject(const typ_GUID& id) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        db_Statement statement = rep_PrepareStoredQuery(*m_db, "qry_DeleteObject");
        statement.Bind("theGUID", std::string_view(id.GetString()));
        statement.Run();
    } catch (const db_Error& error) {
        dia_DiagnosticLogger::Instance().Log(error.what(), 1);
        throw rep_RepositoryException(kQueryFailed);
    }
    // The installer creates the counter; a deletion never does.
    std::uint32_t count = 0;
    // Reached only after the delete went through, since a failure throws above. The successful
    // read in the condition is what keeps the counter from being created here: a stored 4 becomes
    // 5, a missing value stays missing.
    if (auto* registry = reg_Registry::Instance();
        registry && registry->ReadDWord("Settings", "DefragCount", count, kRegMachine))
        registry->WriteDWord("Settings", "DefragCount", count + 1, false, kRegMachine);
    return true;
}

// Looks the file name up first and inserts a row only when it is unknown, then assigns the
// imported-graphics category in both cases. For a known file the entry takes over the stored GUID,
// while the stored name and thumbnail stay as they are.
std::int16_t rep_ReadWriteGraphicDatastore::SaveObject(rep_IndexObject& entry) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    const typ_String guid = entry.GetID().GetString();
    try {
        typ_GUID stored;
        if (Finds(*m_db, "qry_GetGuidByFileName", {{"theFileName", entry.m_fileName}}, &stored)) {
            // A file imported twice keeps its first identity.
            entry.SetObjectID(stored);
        } else {
            db_Statement insert = m_db->Prepare(
                "INSERT INTO Objects (GUID, FileFormatID, FileName, ObjectName, ThumbnailWidth, "
                "ThumbnailHeight, ThumbnailData) VALUES (:guid, 1, :file, :name, :width, "
                ":height, :data)");
            insert.Bind("guid", std::string_view(guid));
            insert.Bind("file", std::string_view(entry.m_fileName));
            insert.Bind("name", std::string_view(entry.m_objectName));
            insert.Bind("width", std::int64_t{entry.m_thumbnailWidth});
            insert.Bind("height", std::int64_t{entry.m_thumbnailHeight});
            const std::span<const std::uint8_t> thumbnail = entry.m_thumbnail.GetBytes();
            insert.BindBlob("data", {thumbnail.begin(), thumbnail.end()});
            insert.Run();
        }
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    if (prs_Broker* broker = GetServer() ? GetServer()->FindBroker(guid_IndexType) : nullptr)
        entry.SetBroker(broker);
    // The GUID is read from the entry again because SetObjectID may have replaced it; the text
    // taken at the top would then name a graphic that has no row. Repeating the assignment for a
    // file imported twice is harmless, as an existing one is left alone.
    AssociateCategoryToGraphic(entry.GetID().GetString(), LoadText(kImportedGraphicsText), true);
    // The registry is written once, not per import. m_hasData becomes true only if the write
    // succeeds, so after a failed write the next import tries again.
    if (!m_hasData) {
        auto* registry = reg_Registry::Instance();
        m_hasData = registry &&
                    registry->WriteDWord("Paths\\UserDatastore", "HasData", 1, true, kRegMachine);
    }
    return 0;
}

bool rep_ReadWriteGraphicDatastore::AssociateCategoryToGraphic(const typ_String& graphic,
                                                               const typ_String& name,
                                                               bool isCategory) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        // This check comes before CreateCategory, so a name the graphic already has costs neither
        // a repository-wide search nor an insert.
        if (Finds(*m_db, "qry_IsCategoryAssigned", {{"theGuid", graphic}, {"theKeyword", name}}))
            return false;
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    typ_GUID id;
    const char* query = nullptr;
    // The kind reported by CreateCategory outweighs the one asked for; isCategory decides only for
    // a new name. If "Sea" is stored here as a keyword and is asked for as a category, the result
    // is eIsKeyword and the keyword query runs. A failed search takes the default branch and
    // assigns nothing.
    switch (CreateCategory(name, id, isCategory)) {
    case rep_Repository::eNewName:
        query = isCategory ? "qry_AssignCategoryToObject" : "qry_AssignKeywordToObject";
        break;
    case rep_Repository::eIsKeyword:
        query = "qry_AssignKeywordToObject";
        break;
    case rep_Repository::eIsCategory:
        query = "qry_AssignCategoryToObject";
        break;
    default:
        return false;
    }
    try {
        RunAction(*m_db, query, {{"theGuid", graphic}, {"theKeyword", name}});
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return false;
}

// Settles a name in three steps: this catalogue, the repository, then a fresh GUID. A name found
// here returns at once without an insert. One found elsewhere is copied in under the GUID it has
// there, so that both catalogues mean the same thing by it.
rep_Repository::eCreateCategoryResult
rep_ReadWriteGraphicDatastore::CreateCategory(const typ_String& name, typ_GUID& id,
                                              bool isCategory) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        if (Finds(*m_db, "qry_FindCategory", {{"theName", name}}, &id))
            return rep_Repository::eIsCategory;
        if (Finds(*m_db, "qry_FindKeyword", {{"theName", name}}, &id))
            return rep_Repository::eIsKeyword;
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    rep_Repository::eCreateCategoryResult result = SearchRepository(name, id);
    if (result == rep_Repository::eSearchFailed)
        return result;
    // Must be taken before result is overwritten with eNewName: it later decides theFlag, which is
    // 1 for a name taken over from another catalogue and 0 for one made here.
    const bool elsewhere = result != rep_Repository::eNotFound;
    if (!elsewhere) {
        id.Generate();
        result = rep_Repository::eNewName;
    }
    if (isCategory && result == rep_Repository::eIsKeyword)
        return result;
    try {
        // The || is evaluated before the ?:, so the category query runs when a category is asked
        // for or when the name is a category elsewhere. A keyword request for a name that is a
        // category elsewhere thus inserts a category; a keyword request for a new name inserts a
        // keyword.
        db_Statement insert = rep_PrepareStoredQuery(
            *m_db, isCategory || result == rep_Repository::eIsCategory ? "qry_InsertNewCategory"
                                                                       : "qry_InsertNewKeyword");
        insert.Bind("theName", std::string_view(name));
        insert.Bind("theGUID", std::string_view(id.GetString()));
        insert.Bind("theFlag", std::int64_t{elsewhere ? 1 : 0});
        insert.Run();
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return result;
}

// Removes the graphic's assignments of one kind only; those of the other kind stay. SetList relies
// on this to replace the categories without touching the keywords, and the other way round.
bool rep_ReadWriteGraphicDatastore::RemoveCategoriesForObject(const typ_String& graphic,
                                                              bool isCategory) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        RunAction(*m_db, isCategory ? "qry_DeleteCategoryByObjId" : "qry_DeleteKeywordByObjId",
                  {{"theGuid", graphic}});
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return true;
}

bool rep_ReadWriteGraphicDatastore::CleanupKeywords() {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        RunAction(*m_db, "qry_CleanupKeywords", {});
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return true;
}

bool rep_ReadWriteGraphicDatastore::DeleteCategory(const typ_String& name) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    try {
        RunAction(*m_db, "qry_DeleteCategory", {{"theName", name}});
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return true;
}

rep_Repository::eCreateCategoryResult
rep_ReadWriteGraphicDatastore::RenameCategory(const typ_String& oldName,
                                              const typ_String& newName) {
    if (!m_db)
        throw rep_RepositoryException(kConnectionUnusable);
    typ_GUID id;
    // Every answer but eNotFound stops the rename, a failed search included, because the new name
    // could then still be in use. The caller gets that answer and can tell a taken name from a
    // failed search.
    if (const auto result = SearchRepository(newName, id); result != rep_Repository::eNotFound)
        return result;
    try {
        RunAction(*m_db, "qry_RenameCategory", {{"oldName", oldName}, {"newName", newName}});
    } catch (const db_Error& error) {
        QueryFailed(error);
    }
    return rep_Repository::eNewName;
}

// Replaces a graphic's whole category or keyword list. The parameter stored under the text of
// guid_RepositoryTextType names the graphic; the values of the others are the names to assign.
// Without that entry no assignment changes.
void rep_ReadWriteGraphicDatastore::SetList(const rep_QueryParameters* parameters,
                                            bool isCategory) {
    const typ_String graphicEntry = guid_RepositoryTextType.GetString();
    typ_Variant value;
    if (parameters) {
        auto it = parameters->GetIterator();
        if (it.Seek(graphicEntry) && it.GetValue(value)) {
            typ_String graphic;
            value.ToString(graphic);
            // The old assignments go first, so a name left out of the parameters is no longer
            // assigned afterwards. With A and B assigned and B and C passed in, the graphic ends
            // up with B and C, plus the imported-graphics entry added below.
            RemoveCategoriesForObject(graphic, isCategory);
            std::vector<typ_String> reserved;
            for (std::uint32_t id : kReservedCategoryTexts)
                reserved.push_back(LoadText(id));
            for (auto entry = parameters->GetIterator(); !entry.IsDone(); entry.Next()) {
                if (!entry.GetValue(value))
                    continue;
                typ_String name;
                value.ToString(name);
                // The iterator also passes the entry that names the graphic; without this test the
                // graphic's GUID text would be assigned to it as a name.
                if (name == graphic)
                    continue;
                const bool isReserved =
                    std::any_of(reserved.begin(), reserved.end(), [&](const typ_String& text) {
                        return mgr_CompareNames(text, name) == 0;
                    });
                if (!isReserved)
                    AssociateCategoryToGraphic(graphic, name, isCategory);
            }
            // A graphic of this catalogue always stays among the imported graphics.
            AssociateCategoryToGraphic(graphic, LoadText(kImportedGraphicsText), isCategory);
        }
    }
    // Runs after the new assignments on purpose. Between removal and reassignment it would delete
    // keywords that are about to be used again, and CreateCategory would then make them anew, with
    // another GUID if no other catalogue knows them.
    if (!isCategory)
        CleanupKeywords();
}

bool rep_ReadWriteGraphicDatastore::ReadIndexEntry(std::string_view guidText,
                                                   rep_IndexObject& object) {
    db_Statement statement = rep_PrepareStoredQuery(*m_db, "qry_GetThumbnailById");
    statement.Bind("theId", guidText);
    if (!statement.Step())
        return false;
    object.m_thumbnailWidth = static_cast<std::int32_t>(statement.GetInt("ThumbnailWidth"));
    object.m_thumbnailHeight = static_cast<std::int32_t>(statement.GetInt("ThumbnailHeight"));
    // A named vector, because FromBytes is handed only a pointer and a size; the bytes have to
    // stay alive during the call.
    const std::vector<std::uint8_t> bytes = statement.GetBlob("ThumbnailData");
    object.m_thumbnail = typ_Variant::FromBytes({bytes.data(), bytes.size()});
    object.m_objectName = typ_String(statement.GetText("ObjectName"));
    const os_SplitResult split = os_SplitPath(statement.GetText("FileName"));
    object.m_fileName = typ_String(split.name);
    // Drops the last character of the folder part, its separator, so that "pics/" is kept as
    // "pics". UpdateObject puts folder and name together again with JoinPath.
    if (!split.folder.empty())
        object.m_folder = typ_String(split.folder.substr(0, split.folder.size() - 1));
    return true;
}

bool rep_ReadWriteGraphicDatastore::ReadNamed(std::string_view guidText,
                                              prs_PersistentObject& object) {
    db_Statement statement = rep_PrepareStoredQuery(*m_db, "qry_GetKeywordById");
    statement.Bind("theId", guidText);
    if (!statement.Step())
        return false;
    const xtp_Quantity text(typ_String(statement.GetText("Name")));
    // Tries to set the text property and adds it to the property group only when the object
    // refuses, so an object that has the property does not get a second one.
    if (!object.SetQuantity(pk_text, text))
        object.GetPropertyGroup().AddProperty(xtp_Property(pk_text, text));
    return true;
}

void rep_ReadWriteGraphicDatastore::ExecuteQuery(std::string_view name,
                                                 const rep_QueryParameters* parameters,
                                                 rep_ObjectSet& result) {
    VerifyConnection();
    const std::vector<typ_String> texts = rep_ParameterTexts(parameters);
    // The stored queries bind at most two texts. An absent one becomes an empty string, so the
    // number of texts is passed to RunQuery as well to tell "absent" from "empty".
    const typ_String first = texts.empty() ? typ_String() : texts[0];
    const typ_String second = texts.size() < 2 ? typ_String() : texts[1];
    // Handled outside the try below because they write and return no rows; the methods SetList
    // calls already log and raise code 5 themselves.
    if (name == "SetCategoryList" || name == "SetKeywordList") {
        SetList(parameters, name == "SetCategoryList");
        return;
    }
    try {
        RunQuery(name, first, second, texts.size(), result);
    } catch (const db_Error& error) {
        dia_DiagnosticLogger::Instance().Log(error.what(), 1);
        throw rep_RepositoryException(kQueryFailed);
    }
}

void rep_ReadWriteGraphicDatastore::RunQuery(std::string_view name, const typ_String& first,
                                             const typ_String& second, std::size_t count,
                                             rep_ObjectSet& result) {
    // Shared path for the queries that differ only in stored name, parameters, broker type and
    // name column. The values are pointers to first and second, which outlive the call. Branches
    // that need to look at the rows themselves prepare their own statement.
    auto run = [&](const char* stored,
                   std::initializer_list<std::pair<const char*, const typ_String*>> values,
                   const typ_GUID& type, const char* column, bool nonStockOnly) {
        db_Statement statement = rep_PrepareStoredQuery(*m_db, stored);
        for (const auto& [parameter, value] : values)
            statement.Bind(parameter, std::string_view(*value));
        AddRows(*this, statement, type, column, nonStockOnly, result);
    };
    // Lists the non-stock categories and then the imported-graphics one as the last entry. This is
    // also the only query that sets m_importedCategory, so GetImportedCategory gives a GUID
    // learned from the database only after it has run and met the matching row.
    if (name == "GraphicCategory") {
        typ_String imported;
        typ_LoadStringResource::Instance().Load(kImportedGraphicsText, imported);
        db_Statement statement = rep_PrepareStoredQuery(*m_db, "qry_GetCategories");
        prs_Broker* broker =
            GetServer() ? GetServer()->FindBroker(guid_RepositoryTextType) : nullptr;
        while (statement.Step()) {
            const typ_String rowName(statement.GetText("Name"));
            const typ_GUID id(statement.GetText("GUID"));
            // Learned from any row, stock or not, so that the last entry always finds it.
            if (rowName == imported)
                m_importedCategory = id;
            if (statement.GetInt("IsStock") == 0)
                result.Add(prs_ObjectProxy(id, broker), rowName);
        }
        result.Add(prs_ObjectProxy(m_importedCategory, broker), imported);
    } else if (name == "GetCategories") {
        run("qry_GetCategories", {}, guid_RepositoryTextType, "Name", false);
    } else if (name == "NonStockGraphicCategories") {
        run("qry_GetCategories", {}, guid_RepositoryTextType, "Name", true);
    } else if (name == "GraphicKeyword") {
        run("qry_GetKeywords", {}, guid_RepositoryTextType, "Name", false);
    } else if (name == "GraphicsByCategory") {
        run("qry_GetGraphicsByCategory", {{"theGUID", &first}}, guid_IndexType, "ObjectName",
            false);
    } else if (name == "GraphicsByKeyword") {
        // An empty second text means one keyword; otherwise the query that takes both GUIDs runs.
        if (second.empty())
            run("qry_GetGraphicsByKeyword", {{"theGUID", &first}}, guid_IndexType, "ObjectName",
                false);
        else
            run("qry_GetGraphicsByTwoKeywords", {{"GUID1", &first}, {"GUID2", &second}},
                guid_IndexType, "ObjectName", false);
    } else if (name == "CategoriesByObjectId") {
        run("qry_GetCategoryListByObjId", {{"theGUID", &first}}, guid_RepositoryTextType, "Name",
            false);
    } else if (name == "KeywordsByObjectId") {
        run("qry_GetKeywordListByObjId", {{"theGUID", &first}}, guid_RepositoryTextType, "Name",
            false);
    } else if (name == "GuidForCategory" || name == "GuidForKeyword") {
        db_Statement statement = rep_PrepareStoredQuery(
            *m_db, name == "GuidForCategory" ? "qry_FindCategory" : "qry_FindKeyword");
        statement.Bind("theName", std::string_view(first));
        // Takes the first row only and adds the GUID text in place of a name, since the caller
        // knows the name and wants the GUID. Without a match the set stays empty, which
        // SearchRepository reads as "not known as this kind".
        if (statement.Step()) {
            const typ_GUID id(statement.GetText("GUID"));
            prs_Broker* broker =
                GetServer() ? GetServer()->FindBroker(guid_RepositoryTextType) : nullptr;
            result.Add(prs_ObjectProxy(id, broker), id.GetString());
        }
    } else if (name == "KeywordsForCategory") {
        run("qry_GetKeywordForCategory", {{"theCatGUID", &first}}, guid_RepositoryTextType, "Name",
            false);
    } else if (name == "GraphicsForCategoryKeywords") {
        // Without parameters nothing is added. With only one, theKWGUID is bound as empty text.
        if (count > 0)
            run("qry_GetGraphicsByKeywordAndCategory",
                {{"theCatGUID", &first}, {"theKWGUID", &second}}, guid_IndexType, "ObjectName",
                false);
    }
}
