/*
 * Runs the db_Database wrapper against real SQLite files in a temporary folder. The fixture opens
 * a new database with one table for each test, and its helpers insert and count rows through
 * prepared statements with bound values. Tests then cover value round trips, error codes and
 * texts, transactions, several connections to one file, the authorizer and the vacuumed copy.
 * Failures arrive as db_Error, whose code is the engine's own number. An authorizer stays in force
 * on its connection until an empty one replaces it, so tests remove it before checks it should not
 * judge.
 */
#include "platform/db/database.h"

#include "testdata/filecontents.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using testdata::ReadAll;

// The folder is declared before the database, so the connection is destroyed, and its file closed,
// before the folder object goes.
class DbDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = std::make_unique<db_Database>(m_folder.File("test.db"), db_OpenMode::Create);
        // NOCASE belongs to the Name column, so comparisons and indexes on it ignore ASCII case
        // without saying so in their SQL.
        m_db->Execute("CREATE TABLE Names (Id INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, "
                      "Size REAL, Data BLOB)");
    }

    void Insert(std::string_view name) {
        auto insert = m_db->Prepare("INSERT INTO Names (Name) VALUES (:name)");
        insert.Bind("name", name);
        insert.Run();
    }

    // An aggregate without GROUP BY returns one row even when nothing matches, so Step must
    // succeed and a missing name counts as 0.
    int Count(std::string_view name) {
        auto select = m_db->Prepare("SELECT count(*) AS n FROM Names WHERE Name = :name");
        select.Bind("name", name);
        EXPECT_TRUE(select.Step());
        return static_cast<int>(select.GetInt("n"));
    }

    testdata::TempFolder m_folder;
    std::unique_ptr<db_Database> m_db;
};

TEST_F(DbDatabaseTest, BoundTextRoundTripsExactlyAndMatchesOnlyItself) {
    // Quotes that would end a literal, LIKE wildcards, UTF-8 beyond ASCII, and an embedded NUL.
    // The last needs its length of 10 (3 + 1 + 6), since a string built from the bare pointer
    // would stop at "nul".
    const std::string names[] = {"x'); DROP TABLE Names;--", "50% _off_ \"quoted\" 'single'",
                                 "\xC3\xA9t\xC3\xA9", std::string("nul\0inside", 10)};
    for (const auto& name : names)
        Insert(name);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        auto select = m_db->Prepare("SELECT Name FROM Names WHERE Name = :name");
        select.Bind("name", name);
        ASSERT_TRUE(select.Step());
        EXPECT_EQ(select.GetText("name"), name);
        EXPECT_FALSE(select.Step());
    }
    // With = these are plain characters. Were they treated as wildcards, "%" would match every
    // row.
    EXPECT_EQ(Count("%"), 0);
    EXPECT_EQ(Count("_"), 0);
}

TEST_F(DbDatabaseTest, NocaseColumnMatchesAsciiCaseOnly) {
    Insert("Imported Graphics");
    EXPECT_EQ(Count("IMPORTED graphics"), 1);
    Insert("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(Count("\xC3\x89T\xC3\x89"), 0); // the engine folds ASCII letters only
}

TEST_F(DbDatabaseTest, ValuesOfEveryTypeAndNull) {
    auto insert = m_db->Prepare("INSERT INTO Names (Id, Name, Size, Data) "
                                "VALUES (:id, :name, :size, :data)");
    EXPECT_EQ(insert.GetParameterNames(), (std::vector<std::string>{"id", "name", "size", "data"}));
    // Too large for 32 bits, so a narrowing step on the way in or out would change it.
    insert.Bind("id", std::int64_t{5000000000});
    insert.BindNull("name");
    insert.Bind("size", 2.5);
    insert.BindBlob("data", {0, 1, 255});
    insert.Run();
    EXPECT_EQ(m_db->GetLastInsertRowId(), 5000000000);
    EXPECT_EQ(m_db->GetChanges(), 1);

    auto select = m_db->Prepare("SELECT * FROM Names");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetColumnNames(), (std::vector<std::string>{"Id", "Name", "Size", "Data"}));
    // Columns are found without regard to case: "ID" reads Id, and "size" below reads Size.
    EXPECT_EQ(select.GetInt("ID"), 5000000000);
    EXPECT_TRUE(select.IsNull("Name"));
    // A null reads as empty text, so only IsNull tells the two apart.
    EXPECT_EQ(select.GetText("Name"), "");
    EXPECT_DOUBLE_EQ(select.GetDouble("size"), 2.5);
    EXPECT_EQ(select.GetBlob("Data"), (std::vector<std::uint8_t>{0, 1, 255}));
    EXPECT_TRUE(select.HasColumn("data"));
    EXPECT_FALSE(select.HasColumn("Missing"));
    EXPECT_THROW(select.GetInt("Missing"), db_Error);
}

TEST_F(DbDatabaseTest, ErrorsCarryTheEngineText) {
    try {
        // Columns are resolved while the statement is prepared, so the unknown name fails before
        // any Step.
        m_db->Prepare("SELECT Nothing FROM Names");
        FAIL() << "prepared";
    } catch (const db_Error& error) {
        EXPECT_EQ(error.GetCode(), 1);
        EXPECT_NE(std::string(error.what()).find("Nothing"), std::string::npos);
    }
    auto insert = m_db->Prepare("INSERT INTO Names (Name) VALUES (:name)");
    EXPECT_THROW(insert.Bind("other", std::string_view("x")), db_Error);

    // The index takes over the column's NOCASE collation, so "ONCE" collides with "once".
    m_db->Execute("CREATE UNIQUE INDEX NameIndex ON Names (Name)");
    Insert("once");
    try {
        Insert("ONCE");
        FAIL() << "inserted twice";
    } catch (const db_Error& error) {
        EXPECT_EQ(error.GetCode(), 19); // constraint
        // The failed statement was already destroyed as the exception left Insert, yet the
        // connection must still report its text.
        EXPECT_NE(m_db->GetErrorText().find("UNIQUE"), std::string::npos);
    }
}

TEST_F(DbDatabaseTest, TransactionRollsBackUnlessCommitted) {
    {
        // Leaving this block without Commit must undo the insert; the next block differs only in
        // the Commit call.
        db_Transaction transaction(*m_db);
        Insert("dropped");
    }
    EXPECT_EQ(Count("dropped"), 0);
    {
        db_Transaction transaction(*m_db);
        Insert("kept");
        transaction.Commit();
    }
    EXPECT_EQ(Count("kept"), 1);
}

TEST_F(DbDatabaseTest, UserVersionAndSharedOpen) {
    EXPECT_EQ(m_db->GetUserVersion(), 0);
    m_db->SetUserVersion(3);
    Insert("shared");
    // Opened while the first connection is still open, so it can see the version and the row only
    // if both have been committed to the file.
    db_Database second(m_folder.File("test.db"), db_OpenMode::ReadWrite);
    EXPECT_EQ(second.GetUserVersion(), 3);
    auto select = second.Prepare("SELECT Name FROM Names");
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.GetText("Name"), "shared");

    db_Database reader(m_folder.File("test.db"), db_OpenMode::ReadOnly);
    EXPECT_THROW(reader.Execute("DELETE FROM Names"), db_Error);
}

// Whatever SQL a file brings, a connection neither hands out nor takes native pointers, writes
// no schema by hand, and makes no value beyond its length limit.
TEST_F(DbDatabaseTest, ConnectionsAreDefensive) {
    struct Case {
        const char* sql;
        std::int32_t code;
    };
    // The two oversized values fail with one code and the forbidden operations with another. The
    // small blob after the loop shows that the limit refuses the size and not the function.
    const Case refused[] = {
        {"SELECT fts3_tokenizer('simple', x'0000000000000000')", 1},
        {"SELECT randomblob(900000000)", 18},
        {"SELECT zeroblob(70000000)", 18},
        {"PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'x'", 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.sql);
        try {
            m_db->Execute(c.sql);
            FAIL() << "ran";
        } catch (const db_Error& error) {
            EXPECT_EQ(error.GetCode(), c.code) << error.what();
        }
    }
    EXPECT_NO_THROW(m_db->Execute("SELECT randomblob(1000)"));
}

// The authorizer learns the name of each function a statement calls.
TEST_F(DbDatabaseTest, AuthorizerSeesFunctionNames) {
    std::vector<std::string> names;
    // The callback holds a reference to names, so it must be removed before that vector goes. It
    // records a function before deciding on it, which is why the refused hex is in the list as
    // well.
    m_db->SetAuthorizer([&](db_Action action, std::string_view name) {
        if (action == db_Action::Function)
            names.emplace_back(name);
        return action != db_Action::Function || name != "hex";
    });
    // Preparing alone consults the authorizer; the statement is never stepped.
    m_db->Prepare("SELECT lower(Name) FROM Names");
    EXPECT_THROW(m_db->Prepare("SELECT hex(Name) FROM Names"), db_Error);
    m_db->SetAuthorizer({});
    EXPECT_EQ(names, (std::vector<std::string>{"lower", "hex"}));
}

// A file another connection holds locked fails to open as busy once the open's wait is over.
TEST_F(DbDatabaseTest, AnOpenWaitsForALockedFileOnlyAsLongAsAsked) {
    // Takes the exclusive lock at once, without waiting for a first write. The second open can
    // then fail as busy only if its constructor already touches the file; the 50 ms wait keeps the
    // test short.
    m_db->Execute("BEGIN EXCLUSIVE");
    try {
        db_Database other(m_folder.File("test.db"), db_OpenMode::ReadWrite,
                          std::chrono::milliseconds(50));
        FAIL() << "opened";
    } catch (const db_Error& error) {
        EXPECT_EQ(error.GetCode(), 5);
    }
    // Frees the lock, so the same open, now without a wait of its own, has to succeed.
    m_db->Execute("ROLLBACK");
    EXPECT_NO_THROW(db_Database(m_folder.File("test.db"), db_OpenMode::ReadWrite));
}

TEST_F(DbDatabaseTest, AuthorizerRefusesWhatItDoesNotAllow) {
    // An allow list: reading and changing rows is tied to one table, and actions not named here
    // fall to the default and are refused.
    m_db->SetAuthorizer([](db_Action action, std::string_view table) {
        switch (action) {
        case db_Action::Select:
        case db_Action::Function:
            return true;
        case db_Action::Read:
        case db_Action::Insert:
        case db_Action::Update:
        case db_Action::Delete:
            return table == "Names";
        default:
            return false;
        }
    });
    // Both helpers run under the list. Count needs Select, Function for count(*) and Read on the
    // table.
    Insert("allowed");
    EXPECT_EQ(Count("allowed"), 1);
    // Dropping Names is refused although the table is on the list, as the list covers its rows and
    // not its schema. Selecting from sqlite_master fails on the table name alone.
    const char* refused[] = {
        "ATTACH DATABASE 'other.db' AS other",
        "PRAGMA user_version = 9",
        "DROP TABLE Names",
        "CREATE TABLE Other (x)",
        "SELECT * FROM sqlite_master",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        try {
            m_db->Prepare(sql);
            FAIL() << "prepared";
        } catch (const db_Error& error) {
            EXPECT_EQ(error.GetCode(), 23);
        }
    }
    m_db->SetAuthorizer({});
    EXPECT_EQ(m_db->GetUserVersion(), 0);
}

TEST_F(DbDatabaseTest, VacuumIntoWritesACheckedSmallerCopy) {
    {
        // One transaction around all 2000 inserts spares a separate commit to disk for each row.
        db_Transaction transaction(*m_db);
        for (int i = 0; i < 2000; ++i)
            Insert("row " + std::to_string(i) + std::string(100, 'x'));
        transaction.Commit();
    }
    // Deleting rows leaves their pages in the file as free space, so the source stays large while
    // the copy receives only live content.
    m_db->Execute("DELETE FROM Names");
    auto target = m_folder.File("copy.db");
    m_db->VacuumInto(target);
    EXPECT_LT(std::filesystem::file_size(target),
              std::filesystem::file_size(m_folder.File("test.db")));
    db_Database copy(target, db_OpenMode::ReadOnly);
    auto check = copy.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.GetText("integrity_check"), "ok");
    // An existing target is never overwritten.
    EXPECT_THROW(m_db->VacuumInto(target), db_Error);
}

TEST(DbOpenTest, NoDatabaseOrMissingFileFailsAndLeavesTheFile) {
    testdata::TempFolder folder;
    auto path = folder.File("text.db");
    const std::string text = "This is plainly not a database file, but it is long enough.\n";
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file before the open.
    std::ofstream(path, std::ios::binary) << text;
    try {
        db_Database db(path, db_OpenMode::ReadWrite);
        FAIL() << "opened";
    } catch (const db_Error& error) {
        EXPECT_EQ(error.GetCode(), 26);
    }
    EXPECT_EQ(ReadAll(path), text);
    // ReadWrite expects an existing file, unlike Create, and must not leave an empty one behind
    // when it fails.
    EXPECT_THROW(db_Database(folder.File("missing.db"), db_OpenMode::ReadWrite), db_Error);
    EXPECT_FALSE(std::filesystem::exists(folder.File("missing.db")));
}

} // namespace
