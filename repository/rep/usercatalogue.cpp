/*
 * Creates the user's catalogue database, compiles the queries stored inside it and compacts a
 * catalogue file. A new catalogue gets its tables, the query texts and a version number in one
 * transaction. Queries are later fetched by name from the database itself and compiled while an
 * authorizer limits them to the catalogue's own tables and a short list of functions. Creation and
 * compaction share one pattern: fill a temporary file beside the target, sync it, then rename it
 * over the target. Creation reports failure by throwing, compaction by returning false.
 */
#include "repository/rep/usercatalogue.h"

#include "platform/os/tempfile.h"
#include "repository/rep/paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace {

// Names and GUID texts compare without regard to case; file names compare exactly.
constexpr std::string_view kSchema = R"(
CREATE TABLE Objects (
    GUID TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    FileFormatID INTEGER NOT NULL DEFAULT 1,
    FileName TEXT NOT NULL,
    ObjectName TEXT COLLATE NOCASE,
    ThumbnailWidth INTEGER,
    ThumbnailHeight INTEGER,
    ThumbnailData BLOB,
    Copyright TEXT
);
CREATE INDEX ObjectsByFileName ON Objects (FileName);
CREATE TABLE Categories (
    GUID TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    IsStock INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE Keywords (
    GUID TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    IsStock INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ObjectCategories (
    ObjectGUID TEXT NOT NULL COLLATE NOCASE,
    CategoryGUID TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (ObjectGUID, CategoryGUID)
);
CREATE TABLE ObjectKeywords (
    ObjectGUID TEXT NOT NULL COLLATE NOCASE,
    KeywordGUID TEXT NOT NULL COLLATE NOCASE,
    PRIMARY KEY (ObjectGUID, KeywordGUID)
);
CREATE TRIGGER ObjectDeleted AFTER DELETE ON Objects BEGIN
    DELETE FROM ObjectCategories WHERE ObjectGUID = old.GUID;
    DELETE FROM ObjectKeywords WHERE ObjectGUID = old.GUID;
END;
CREATE TRIGGER CategoryDeleted AFTER DELETE ON Categories BEGIN
    DELETE FROM ObjectCategories WHERE CategoryGUID = old.GUID;
END;
CREATE TRIGGER KeywordDeleted AFTER DELETE ON Keywords BEGIN
    DELETE FROM ObjectKeywords WHERE KeywordGUID = old.GUID;
END;
CREATE TABLE StoredQueries (
    Name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
    Parameters TEXT NOT NULL,
    Columns TEXT NOT NULL,
    SQL TEXT NOT NULL
);
)";

// One row of the StoredQueries table. The parameters and columns are comma-separated lists, empty
// when the query takes or returns nothing; a parameter is listed without the colon it has in the
// SQL.
struct StoredQuery {
    std::string_view name;
    std::string_view parameters;
    std::string_view columns;
    std::string_view sql;
};

// These texts are copied into a catalogue when it is created, and rep_PrepareStoredQuery reads
// them back from there, so an edit here does not reach catalogues that already exist. The two
// assign queries select the GUID by name: an unknown name inserts nothing, and a pair that is
// already present is ignored.
constexpr StoredQuery kStoredQueries[] = {
    {"qry_GetCategories", "", "GUID,Name,IsStock",
     "SELECT GUID, Name, IsStock FROM Categories ORDER BY Name"},
    {"qry_GetKeywords", "", "GUID,Name,IsStock",
     "SELECT GUID, Name, IsStock FROM Keywords ORDER BY Name"},
    {"qry_GetGraphicsByCategory", "theGUID", "GUID,ObjectName",
     "SELECT o.GUID AS GUID, o.ObjectName AS ObjectName FROM Objects o "
     "JOIN ObjectCategories a ON a.ObjectGUID = o.GUID WHERE a.CategoryGUID = :theGUID "
     "ORDER BY o.ObjectName"},
    {"qry_GetGraphicsByKeyword", "theGUID", "GUID,ObjectName",
     "SELECT o.GUID AS GUID, o.ObjectName AS ObjectName FROM Objects o "
     "JOIN ObjectKeywords a ON a.ObjectGUID = o.GUID WHERE a.KeywordGUID = :theGUID "
     "ORDER BY o.ObjectName"},
    {"qry_GetGraphicsByTwoKeywords", "GUID1,GUID2", "GUID,ObjectName",
     "SELECT GUID, ObjectName FROM Objects "
     "WHERE GUID IN (SELECT ObjectGUID FROM ObjectKeywords WHERE KeywordGUID = :GUID1) "
     "AND GUID IN (SELECT ObjectGUID FROM ObjectKeywords WHERE KeywordGUID = :GUID2) "
     "ORDER BY ObjectName"},
    {"qry_GetGraphicsByKeywordAndCategory", "theCatGUID,theKWGUID", "GUID,ObjectName",
     "SELECT GUID, ObjectName FROM Objects "
     "WHERE GUID IN (SELECT ObjectGUID FROM ObjectCategories WHERE CategoryGUID = :theCatGUID) "
     "AND GUID IN (SELECT ObjectGUID FROM ObjectKeywords WHERE KeywordGUID = :theKWGUID) "
     "ORDER BY ObjectName"},
    {"qry_GetKeywordForCategory", "theCatGUID", "GUID,Name",
     "SELECT DISTINCT k.GUID AS GUID, k.Name AS Name FROM Keywords k "
     "JOIN ObjectKeywords ok ON ok.KeywordGUID = k.GUID "
     "JOIN ObjectCategories oc ON oc.ObjectGUID = ok.ObjectGUID "
     "WHERE oc.CategoryGUID = :theCatGUID ORDER BY k.Name"},
    {"qry_GetCategoryListByObjId", "theGUID", "GUID,Name",
     "SELECT c.GUID AS GUID, c.Name AS Name FROM Categories c "
     "JOIN ObjectCategories a ON a.CategoryGUID = c.GUID WHERE a.ObjectGUID = :theGUID "
     "ORDER BY c.Name"},
    {"qry_GetKeywordListByObjId", "theGUID", "GUID,Name",
     "SELECT k.GUID AS GUID, k.Name AS Name FROM Keywords k "
     "JOIN ObjectKeywords a ON a.KeywordGUID = k.GUID WHERE a.ObjectGUID = :theGUID "
     "ORDER BY k.Name"},
    // Keyword and category objects share one type, so either table may hold the identifier.
    {"qry_GetKeywordById", "theId", "Name",
     "SELECT Name FROM Keywords WHERE GUID = :theId "
     "UNION ALL SELECT Name FROM Categories WHERE GUID = :theId"},
    {"qry_GetThumbnailById", "theId",
     "ThumbnailWidth,ThumbnailHeight,ThumbnailData,FileName,ObjectName",
     "SELECT ThumbnailWidth, ThumbnailHeight, ThumbnailData, FileName, ObjectName FROM Objects "
     "WHERE GUID = :theId"},
    {"qry_FindCategory", "theName", "GUID", "SELECT GUID FROM Categories WHERE Name = :theName"},
    {"qry_FindKeyword", "theName", "GUID", "SELECT GUID FROM Keywords WHERE Name = :theName"},
    {"qry_GetGuidByFileName", "theFileName", "GUID",
     "SELECT GUID FROM Objects WHERE FileName = :theFileName"},
    {"qry_UpdateObject", "theGUID,theFileName,theObjectName,theCopyright", "",
     "UPDATE Objects SET FileName = :theFileName, ObjectName = :theObjectName, "
     "Copyright = :theCopyright WHERE GUID = :theGUID"},
    {"qry_DeleteObject", "theGUID", "", "DELETE FROM Objects WHERE GUID = :theGUID"},
    {"qry_IsCategoryAssigned", "theGuid,theKeyword", "Assigned",
     "SELECT 1 AS Assigned FROM ObjectCategories a JOIN Categories c ON c.GUID = a.CategoryGUID "
     "WHERE a.ObjectGUID = :theGuid AND c.Name = :theKeyword"},
    {"qry_AssignCategoryToObject", "theGuid,theKeyword", "",
     "INSERT OR IGNORE INTO ObjectCategories (ObjectGUID, CategoryGUID) "
     "SELECT :theGuid, GUID FROM Categories WHERE Name = :theKeyword"},
    {"qry_AssignKeywordToObject", "theGuid,theKeyword", "",
     "INSERT OR IGNORE INTO ObjectKeywords (ObjectGUID, KeywordGUID) "
     "SELECT :theGuid, GUID FROM Keywords WHERE Name = :theKeyword"},
    {"qry_InsertNewCategory", "theName,theGUID,theFlag", "",
     "INSERT INTO Categories (Name, GUID, IsStock) VALUES (:theName, :theGUID, :theFlag)"},
    {"qry_InsertNewKeyword", "theName,theGUID,theFlag", "",
     "INSERT INTO Keywords (Name, GUID, IsStock) VALUES (:theName, :theGUID, :theFlag)"},
    {"qry_DeleteCategoryByObjId", "theGuid", "",
     "DELETE FROM ObjectCategories WHERE ObjectGUID = :theGuid"},
    {"qry_DeleteKeywordByObjId", "theGuid", "",
     "DELETE FROM ObjectKeywords WHERE ObjectGUID = :theGuid"},
    {"qry_CleanupKeywords", "", "",
     "DELETE FROM Keywords WHERE GUID NOT IN (SELECT KeywordGUID FROM ObjectKeywords)"},
    {"qry_DeleteCategory", "theName", "", "DELETE FROM Categories WHERE Name = :theName"},
    {"qry_RenameCategory", "oldName,newName", "",
     "UPDATE Categories SET Name = :newName WHERE Name = :oldName"},
};

// StoredQueries is left out, so a stored query can neither read nor change the query texts. The
// two link tables are needed for plain deletes as well: deleting from Objects compiles the
// ObjectDeleted trigger, whose own deletes go through the authorizer too.
constexpr std::string_view kCatalogueTables[] = {
    "Objects", "Categories", "Keywords", "ObjectCategories", "ObjectKeywords",
};

// The functions a stored query may call: comparisons, counts and case, none that reads memory,
// makes large values or reaches the engine's internals.
constexpr std::string_view kCatalogueFunctions[] = {
    "count", "min", "max", "lower", "upper", "length", "coalesce", "ifnull", "like",
};

// Reads errno on entry, so call it directly after the failing call, before another call can
// overwrite the value.
[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// The database is closed when this returns, so the caller can sync and rename a file that no
// connection is still writing.
void WriteSchema(const std::filesystem::path& path) {
    db_Database db(path, db_OpenMode::ReadWrite);
    db_Transaction transaction(db);
    db.Execute(kSchema);
    auto insert = db.Prepare("INSERT INTO StoredQueries (Name, Parameters, Columns, SQL) "
                             "VALUES (:name, :parameters, :columns, :sql)");
    for (const auto& query : kStoredQueries) {
        insert.Bind("name", query.name);
        insert.Bind("parameters", query.parameters);
        insert.Bind("columns", query.columns);
        insert.Bind("sql", query.sql);
        insert.Run();
        // SQLite refuses new bindings on a statement that has run until it is reset, so the next
        // row depends on this.
        insert.Reset();
    }
    // SQLite keeps the user version in the database file, so setting it before the commit makes
    // version and tables appear together.
    db.SetUserVersion(kRepUserCatalogueVersion);
    transaction.Commit();
}

// Null means std::rename is used.
rep_CompactDatastore::RenameFunction g_rename = nullptr;

} // namespace

// Whoever opens path finds the earlier file or the finished catalogue, never a half-written one. A
// file already at path is replaced.
void rep_CreateUserCatalogue(const std::filesystem::path& path) {
    std::string temporary;
    // The descriptor stays open until the database has been closed. On POSIX systems, closing any
    // descriptor of a file drops the locks the process holds on it, including those SQLite takes
    // through its own descriptor.
    int fd = os_CreateTemporaryBeside(path, temporary);
    if (fd < 0)
        ThrowErrno("cannot create a file beside " + path.string());
    try {
        // The engine takes the empty file as an empty database.
        WriteSchema(temporary);
        // Syncing applies to the file, so it covers what the engine wrote through its own
        // descriptor. It must come before the rename, or a crash could leave path naming a file
        // whose contents never reached the disk.
        if (::fsync(fd) != 0)
            ThrowErrno("cannot sync " + temporary);
        if (std::rename(temporary.c_str(), path.c_str()) != 0)
            ThrowErrno("cannot rename " + temporary + " to " + path.string());
    } catch (...) {
        ::close(fd);
        // The exception already holds its error code, so a change of errno by this cleanup does
        // not alter the reported cause.
        std::remove(temporary.c_str());
        throw;
    }
    ::close(fd);
}

// The authorizer's rule: true permits the action. For a function call, the table argument carries
// the function's name. Actions not named in the switch are refused.
bool rep_IsCatalogueAction(db_Action action, std::string_view table) {
    switch (action) {
    // Permitted without a table, because SQLite reports the columns a select reads as separate
    // Read actions, which are checked below.
    case db_Action::Select:
        return true;
    case db_Action::Function:
        return std::ranges::any_of(kCatalogueFunctions, [&](std::string_view name) {
            // Both ranges are given in full, so lengths must agree: COUNT matches count, but coun
            // does not.
            return std::equal(name.begin(), name.end(), table.begin(), table.end(),
                              [](unsigned char a, unsigned char b) {
                                  // The unsigned char parameters matter, since std::tolower is
                                  // undefined for negative values other than EOF.
                                  return std::tolower(a) == std::tolower(b);
                              });
        });
    case db_Action::Read:
    case db_Action::Insert:
    case db_Action::Update:
    case db_Action::Delete:
        // The comparison is exact. SQLite passes a table's name as it was declared, so a query
        // that writes objects still arrives here as Objects.
        for (auto name : kCatalogueTables)
            if (table == name)
                return true;
        return false;
    default:
        return false;
    }
}

// Works in two phases: the lookup runs without an authorizer, because StoredQueries is not a
// permitted table, and the text found is then compiled under rep_IsCatalogueAction. SQLite
// consults the authorizer while compiling, so it is removed once the statement exists. The
// connection ends up without an authorizer on success and on failure; one set earlier by the
// caller is not restored.
db_Statement rep_PrepareStoredQuery(db_Database& db, std::string_view name) {
    std::string sql;
    {
        db.SetAuthorizer({});
        auto lookup = db.Prepare("SELECT SQL FROM StoredQueries WHERE Name = :name");
        // The Name column ignores case, so qry_getcategories finds qry_GetCategories.
        lookup.Bind("name", name);
        if (!lookup.Step())
            throw db_Error(1, "no stored query named " + std::string(name));
        // Kept in a string outside the block, as the lookup statement is gone before the query is
        // compiled.
        sql = lookup.GetText("SQL");
    }
    db.SetAuthorizer(rep_IsCatalogueAction);
    try {
        auto statement = db.Prepare(sql);
        db.SetAuthorizer({});
        return statement;
    } catch (...) {
        db.SetAuthorizer({});
        throw;
    }
}

// False also covers a missing paths instance and a datastore path that does not resolve.
bool rep_CompactDatastore::Compact() {
    rep_Paths* paths = rep_Paths::Instance();
    typ_String path;
    if (!paths || !paths->ResolvePath("ReadWriteGraphicsDatastore", path, false))
        return false;
    return CompactFile(std::filesystem::path(path.c_str()));
}

// Writes a compacted copy and puts it in place of the original, which stays as it was if a step
// fails. Have no other connection open on path: it would stay attached to the replaced file after
// the rename.
bool rep_CompactDatastore::CompactFile(const std::filesystem::path& path) {
    struct stat original {};
    // Done first, so a missing file returns false before a temporary is created; the mode is
    // needed again below.
    if (::stat(path.c_str(), &original) != 0)
        return false;
    std::string temporary;
    int fd = os_CreateTemporaryBeside(path, temporary);
    if (fd < 0)
        return false;
    bool done = false;
    try {
        {
            // The inner block closes the source database before its file is replaced.
            db_Database db(path, db_OpenMode::ReadOnly);
            db.VacuumInto(temporary); // the engine accepts an existing empty file
        }
        RenameFunction rename = g_rename ? g_rename : static_cast<RenameFunction>(&std::rename);
        // The order matters, and the first failure stops the chain: the copy gets its mode and
        // reaches the disk before it takes over the name. The mask drops the file type and keeps
        // the permission bits, so a regular file's 0100644 becomes 0644.
        done = ::fchmod(fd, original.st_mode & 07777) == 0 && ::fsync(fd) == 0 &&
               rename(temporary.c_str(), path.c_str()) == 0;
    } catch (const db_Error&) {
        done = false;
    }
    // After a successful rename the temporary name no longer exists, so removal is needed just for
    // failures.
    if (!done)
        std::remove(temporary.c_str());
    ::close(fd);
    return done;
}

// Returns the previous function, or null if none was installed, so a caller can put it back later.
// Passing null goes back to std::rename.
rep_CompactDatastore::RenameFunction rep_CompactDatastore::InstallRename(RenameFunction rename) {
    return std::exchange(g_rename, rename);
}
