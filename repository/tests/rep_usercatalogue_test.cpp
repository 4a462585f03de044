/*
 * Tests a user catalogue database file across its life: creating it, preparing the queries whose
 * SQL is stored in its own StoredQueries table, running them, and compacting the file. The fixture
 * creates a fresh catalogue in a temporary folder for each test and opens it read-write, while the
 * two plain tests work on a bare folder. Results are checked both through the open connection and
 * through Shell, which is handed the path instead of the connection. Folder listings after
 * creation and compaction confirm that no extra file stays beside User.db.
 */
#include "repository/rep/usercatalogue.h"

#include "rep_testdoubles.h"
#include "testdata/filecontents.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using reptest::Shell;

// Member order matters: m_path is built from m_folder, and because destruction runs in reverse,
// the connection closes before the folder object goes away.
class UserCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        rep_CreateUserCatalogue(m_path);
        m_db = std::make_unique<db_Database>(m_path, db_OpenMode::ReadWrite);
    }

    // Prepares anew on each call, so no bindings carry over between calls. Every value is bound as
    // text, including flags such as "0".
    void Run(std::string_view query,
             std::initializer_list<std::pair<const char*, const char*>> values) {
        auto statement = rep_PrepareStoredQuery(*m_db, query);
        for (const auto& [name, value] : values)
            statement.Bind(name, std::string_view(value));
        statement.Run();
    }

    // Collects one named column from all rows, in the order the query returns them. No match gives
    // an empty vector, which is how the tests express "not found".
    std::vector<std::string>
    Column(std::string_view query, const char* column,
           std::initializer_list<std::pair<const char*, const char*>> values) {
        auto statement = rep_PrepareStoredQuery(*m_db, query);
        for (const auto& [name, value] : values)
            statement.Bind(name, std::string_view(value));
        std::vector<std::string> out;
        while (statement.Step())
            out.push_back(statement.GetText(column));
        return out;
    }

    testdata::TempFolder m_folder;
    std::string m_path = m_folder.File("User.db");
    std::unique_ptr<db_Database> m_db;
};

TEST_F(UserCatalogueTest, NewFileIsCheckedVersionedAndAlone) {
    EXPECT_EQ(Shell(m_path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(m_db->GetUserVersion(), kRepUserCatalogueVersion);
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"User.db"});
}

// Compares the parameters the engine finds in each query with the comma-separated Parameters
// column. An empty column yields no items from getline, so it matches a query without parameters.
TEST_F(UserCatalogueTest, EveryStoredQueryPreparesWithItsListedParameters) {
    auto list = m_db->Prepare("SELECT Name, Parameters FROM StoredQueries");
    int count = 0;
    while (list.Step()) {
        ++count;
        std::string name = list.GetText("Name");
        SCOPED_TRACE(name);
        auto parameters = rep_PrepareStoredQuery(*m_db, name).GetParameterNames();
        std::vector<std::string> listed;
        std::stringstream text(list.GetText("Parameters"));
        for (std::string item; std::getline(text, item, ',');)
            listed.push_back(item);
        // Both sides are sorted, so the listed order need not follow the order in the SQL.
        std::ranges::sort(parameters);
        std::ranges::sort(listed);
        EXPECT_EQ(parameters, listed);
    }
    // Pins the number of stored queries, which also stops the loop from passing on an empty table.
    // Adding or removing a query means changing this number.
    EXPECT_EQ(count, 26);
    EXPECT_THROW(rep_PrepareStoredQuery(*m_db, "qry_Missing"), db_Error);
}

// Overwrites one stored query with each text in turn and expects the prepare step itself to throw,
// before anything is run. The same connection may still update the table through an ordinary
// statement; the limits apply to text prepared by rep_PrepareStoredQuery.
TEST_F(UserCatalogueTest, StoredTextBeyondTheTablesIsRefused) {
    struct Case {
        const char* text;
        std::int32_t code; // 23 refused, 1 for a function the engine was not allowed to call
    };
    const Case cases[] = {
        {"ATTACH DATABASE '/tmp/other.db' AS other", 23},
        {"PRAGMA user_version = 7", 23},
        {"DROP TABLE Objects", 23},
        {"SELECT SQL FROM StoredQueries", 23},
        {"SELECT sql FROM sqlite_master", 23},
        {"SELECT fts3_tokenizer('simple') AS GUID, '' AS Name, 0 AS IsStock", 1},
        {"SELECT randomblob(900000000) AS GUID, '' AS Name, 0 AS IsStock", 1},
        {"SELECT GUID, load_extension('/tmp/x.so') AS Name, IsStock FROM Keywords", 1},
    };
    auto update =
        m_db->Prepare("UPDATE StoredQueries SET SQL = :sql WHERE Name = 'qry_GetKeywords'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        update.Bind("sql", std::string_view(c.text));
        update.Run();
        // SQLite needs a statement reset before it can be bound again, for the next case as well
        // as for the permitted text after the loop.
        update.Reset();
        try {
            rep_PrepareStoredQuery(*m_db, "qry_GetKeywords");
            // FAIL returns from the test, so the first text that prepares ends the run; the trace
            // names that text.
            FAIL() << "prepared";
        } catch (const db_Error& error) {
            EXPECT_EQ(error.GetCode(), c.code) << error.what();
        }
    }
    EXPECT_EQ(m_db->GetUserVersion(), kRepUserCatalogueVersion);
    // Counting and case stay open to stored queries.
    update.Bind("sql", std::string_view("SELECT GUID, upper(Name) AS Name, count(*) AS IsStock "
                                        "FROM Keywords WHERE Name LIKE 'a%' GROUP BY GUID"));
    update.Run();
    EXPECT_NO_THROW(rep_PrepareStoredQuery(*m_db, "qry_GetKeywords"));
}

// Follows one object through assignment, lookup and deletion. GUIDs and category names are given
// in differing case on purpose: "{abc}" has to reach the row stored as "{ABC}", and "ANIMALS" the
// category "Animals".
TEST_F(UserCatalogueTest, NamesFoldCaseAndDeletedGraphicsLoseTheirAssignments) {
    m_db->Execute("INSERT INTO Objects (GUID, FileName, ObjectName) "
                  "VALUES ('{ABC}', '/g/Cat.wmf', 'Cat')");
    // The quote and the DROP must survive as plain data; later lookups find this exact name and
    // the Objects table still answers.
    const char* hostile = "x'); DROP TABLE Objects;--";
    Run("qry_InsertNewCategory", {{"theName", "Animals"}, {"theGUID", "{C1}"}, {"theFlag", "0"}});
    Run("qry_InsertNewCategory", {{"theName", hostile}, {"theGUID", "{C2}"}, {"theFlag", "0"}});
    // UTF-8 bytes for an accented name. A hex escape takes in every hex digit after it, so this
    // works because "t" is not one; a letter from a to f there would need a split literal.
    Run("qry_InsertNewKeyword",
        {{"theName", "\xC3\xA9t\xC3\xA9"}, {"theGUID", "{K1}"}, {"theFlag", "0"}});
    Run("qry_AssignCategoryToObject", {{"theGuid", "{abc}"}, {"theKeyword", "ANIMALS"}});
    Run("qry_AssignCategoryToObject", {{"theGuid", "{abc}"}, {"theKeyword", hostile}});
    Run("qry_AssignKeywordToObject", {{"theGuid", "{ABC}"}, {"theKeyword", "\xC3\xA9t\xC3\xA9"}});

    EXPECT_EQ(Column("qry_FindCategory", "GUID", {{"theName", "animals"}}),
              std::vector<std::string>{"{C1}"});
    EXPECT_EQ(Column("qry_FindCategory", "GUID", {{"theName", hostile}}),
              std::vector<std::string>{"{C2}"});
    // A percent sign finds nothing, which shows that the name is compared as a value and not as a
    // LIKE pattern.
    EXPECT_EQ(Column("qry_FindCategory", "GUID", {{"theName", "%"}}), std::vector<std::string>{});
    EXPECT_EQ(Column("qry_GetCategoryListByObjId", "Name", {{"theGUID", "{Abc}"}}),
              (std::vector<std::string>{"Animals", hostile}));
    EXPECT_EQ(Column("qry_GetGraphicsByKeyword", "ObjectName", {{"theGUID", "{k1}"}}),
              std::vector<std::string>{"Cat"});
    // File names compare exactly.
    EXPECT_EQ(Column("qry_GetGuidByFileName", "GUID", {{"theFileName", "/g/cat.wmf"}}),
              std::vector<std::string>{});

    // Removing the object has to clear its rows in both assignment tables without a separate
    // query.
    Run("qry_DeleteObject", {{"theGUID", "{ABC}"}});
    EXPECT_EQ(
        Shell(m_path, "SELECT count(*) FROM ObjectCategories; SELECT count(*) FROM ObjectKeywords"),
        "0\n0\n");
    // The keyword lost its only assignment with the object, so cleanup removes it. The two
    // categories are equally unassigned but must remain.
    Run("qry_CleanupKeywords", {});
    EXPECT_EQ(Column("qry_GetKeywords", "Name", {}), std::vector<std::string>{});
    EXPECT_EQ(Column("qry_GetCategories", "Name", {}).size(), 2u);
}

TEST(UserCatalogueCreateTest, ReplacesAnOldFileAndLeavesItWhenTheFolderIsMissing) {
    testdata::TempFolder folder;
    auto path = folder.File("User.db");
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the catalogue replaces it.
    std::ofstream(path) << "old";
    rep_CreateUserCatalogue(path);
    EXPECT_EQ(Shell(path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"User.db"});
    EXPECT_THROW(rep_CreateUserCatalogue(folder.File("missing/User.db")), std::system_error);
}

using testdata::ReadAll;

// Mimics a failed POSIX rename, which returns -1 and sets errno.
int FailingRename(const char*, const char*) {
    errno = EACCES;
    return -1;
}

// Compacts the same file twice: first with a rename that fails, where content and folder must stay
// as they were, then with the real one, where the file must shrink and keep its version.
TEST_F(UserCatalogueTest, CompactionShrinksTheFileOrLeavesItByteIdentical) {
    {
        // The inner scope ends the transaction and the insert statement before the connection they
        // use is closed below.
        db_Transaction transaction(*m_db);
        auto insert = m_db->Prepare("INSERT INTO Objects (GUID, FileName, ThumbnailData) "
                                    "VALUES (:guid, :file, zeroblob(4000))");
        for (int i = 0; i < 200; ++i) {
            insert.Bind("guid", std::string_view("{" + std::to_string(i) + "}"));
            insert.Bind("file", std::string_view("/g/" + std::to_string(i)));
            insert.Run();
            insert.Reset();
        }
        transaction.Commit();
    }
    // Some 800,000 bytes of thumbnails (200 rows of 4000) become free pages, giving compaction
    // something to reclaim.
    m_db->Execute("DELETE FROM Objects");
    // Closes the connection before the size and bytes are recorded, so both describe the file at
    // rest.
    m_db.reset();
    const auto before = std::filesystem::file_size(m_path);
    const std::string bytes = ReadAll(m_path);

    // The hook outlives this call, so the previous function is put back right after the attempt.
    // EXPECT rather than ASSERT keeps a failed check from skipping that.
    auto previous = rep_CompactDatastore::InstallRename(&FailingRename);
    EXPECT_FALSE(rep_CompactDatastore::CompactFile(m_path));
    rep_CompactDatastore::InstallRename(previous);
    EXPECT_EQ(ReadAll(m_path), bytes);
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"User.db"});

    EXPECT_TRUE(rep_CompactDatastore::CompactFile(m_path));
    EXPECT_LT(std::filesystem::file_size(m_path), before);
    EXPECT_EQ(Shell(m_path, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(Shell(m_path, "PRAGMA user_version"),
              std::to_string(kRepUserCatalogueVersion) + "\n");
    EXPECT_EQ(m_folder.Entries(), std::vector<std::string>{"User.db"});
}

// A file that is not a database and a path that does not exist both come back as false rather than
// as an exception. Binary mode keeps the newline as written, so the bytes can be compared exactly.
TEST(UserCatalogueCompactTest, NoDatabaseFailsUnchanged) {
    testdata::TempFolder folder;
    auto path = folder.File("User.db");
    const std::string text = "This is no database, though long enough to have a header.\n";
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_FALSE(rep_CompactDatastore::CompactFile(path));
    EXPECT_EQ(ReadAll(path), text);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"User.db"});
    EXPECT_FALSE(rep_CompactDatastore::CompactFile(folder.File("missing.db")));
}

} // namespace
