/*
 * Exercises a book's opening and closing, its schema, its lookups and its log, and the
 * command-line tool that creates databases. The fixture hands each of its tests m_book already
 * open on the database at m_path, with the log going to m_logPath; tests that need a book in
 * another state make their own. Sql and Count reach the database apart from m_book, so they can
 * damage it beforehand or inspect it afterwards. Many tests end by reading the log, because an
 * empty log is what shows that no database error happened behind a plain true or false.
 */
#include "addressbook_engine/addressbook.h"
#include "addressbook_engine/defaultdatabase.h"
#include "addressbook_engine/tests/abe_testbook.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Binary mode keeps the CR LF pairs of the log as they were written. A file that cannot be opened
// reads as an empty string, not as a failure.
std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Counts the heading that starts each logged database error, so one error of several lines counts
// once.
int CountMessages(const std::string& log) {
    int count = 0;
    for (std::size_t at = log.find("Database error in "); at != std::string::npos;
         at = log.find("Database error in ", at + 1))
        ++count;
    return count;
}

using AbeDBAddressBook = AbeTestBook;

// The same check runs before and after a reopen. Its field lists are compared whole, so names left
// over from the first open would show up as duplicates in the second.
TEST_F(AbeDBAddressBook, LoadsTheSchemaOfTheMetadataOnEveryOpen) {
    const auto check = [](const abe_BookSchema& schema) {
        EXPECT_EQ(schema.entryTable.TableName, "Person");
        EXPECT_EQ(schema.entryTable.IDName, "PersonID");
        EXPECT_EQ(schema.entryTable.fields,
                  (std::vector<std::string>{"Lastname", "Firstname", "Middlename", "EmailAddress",
                                            "NoteText"}));
        ASSERT_EQ(schema.oneToOneTables.count("Address"), 1u);
        EXPECT_EQ(schema.oneToOneTables.at("Address").XRefTableName, "Person_Address_XRef");
        EXPECT_EQ(schema.oneToOneTables.at("Address").fields,
                  std::vector<std::string>{"AddressText"});
        EXPECT_EQ(schema.multiPropertyTables.size(), 3u);
        EXPECT_EQ(schema.lookupTables.size(), 2u);
    };
    check(m_book->GetSchema());
    // The refusal must leave the open book usable and, as the empty log at the end shows, is not
    // logged.
    EXPECT_FALSE(m_book->Open(m_path)); // already open
    m_book->Close();
    ASSERT_TRUE(m_book->Open(m_path));
    check(m_book->GetSchema());
    EXPECT_EQ(Log(), "");
}

// Each case spoils one thing in a fresh default database. Open must then fail with one message and
// leave the file as it was, and the names read from the metadata must not take effect as SQL.
TEST_F(AbeDBAddressBook, RefusesMetadataWithoutOneUsableEntryTable) {
    struct Case {
        const char* name;
        const char* change;
    };
    constexpr Case kCases[] = {
        {"TwoEntryTables", "INSERT INTO TableNames VALUES (8, 'Other', 7, 'OtherID', NULL);"},
        {"NoEntryTable", "DELETE FROM TableNames WHERE TableTypeID = 7;"},
        {"NoTableNames", "DROP TABLE TableNames;"},
        {"NameThatIsSql",
         "UPDATE TableNames SET TableName = 'x; DROP TABLE Person' WHERE TableID = 3;"},
        {"ColumnThatIsSql", "UPDATE FieldNames SET FieldName = 'a\"b' WHERE FieldID = 8;"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture's book has to let go of the file before it is replaced. From the second case
        // on the pointer is already null and this does nothing.
        m_book.reset();
        std::filesystem::remove(m_path);
        abe_CreateDefaultDatabase(m_path);
        Sql(c.change);
        // Taken after the change, so the comparison below covers only what Open and Close do to
        // the file.
        const std::string before = ReadBytes(m_path);
        abe_DBAddressBook book;
        // Setting the log file empties it, so the count below belongs to this case alone.
        book.SetLogFile(m_logPath);
        EXPECT_FALSE(book.Open(m_path));
        EXPECT_EQ(CountMessages(Log()), 1) << Log();
        book.Close();
        EXPECT_EQ(ReadBytes(m_path), before);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'Person'"), 1);
    }
}

TEST_F(AbeDBAddressBook, RefusesFilesThatAreNoUsableBook) {
    std::ofstream(m_folder.File("text.db")) << "no database at all, just some text to read\n";
    const std::string whole = ReadBytes(m_path);
    {
        // The first half of a good database begins like a real one, so the damage lies further in
        // than in text.db.
        std::ofstream(m_folder.File("cut.db"), std::ios::binary)
            << whole.substr(0, whole.size() / 2);
    }
    for (const std::string& path : {m_folder.File("missing.db"), m_folder.File("text.db"),
                                    m_folder.File("cut.db"), std::string()}) {
        SCOPED_TRACE(path);
        const bool existed = std::filesystem::exists(path);
        const std::string before = existed ? ReadBytes(path) : "";
        abe_DBAddressBook book;
        book.SetLogFile(m_logPath);
        EXPECT_FALSE(book.Open(path));
        EXPECT_GE(CountMessages(Log()), 1);
        // For a path without a file this shows that a failed Open does not create one.
        EXPECT_EQ(std::filesystem::exists(path), existed);
        if (existed) {
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

TEST_F(AbeDBAddressBook, AnswersLookups) {
    std::string name = "stale";
    EXPECT_TRUE(m_book->GetUIField("AddressText", name));
    EXPECT_EQ(name, "Address");
    EXPECT_TRUE(m_book->GetUIField("Relation", name));
    EXPECT_EQ(name, "Family Members");
    // An unknown column still answers true, but clears the name. The apostrophe must not break the
    // query, or the log would not be empty at the end.
    EXPECT_TRUE(m_book->GetUIField("No'Such", name));
    EXPECT_EQ(name, "");

    VARIANT value = abe_TestInt(5);
    EXPECT_TRUE(
        m_book->GetStaticField("TelephoneDescription", "TelephoneDescriptionUIText", 3, value));
    EXPECT_EQ(Text(value), "Mobile");
    // Unlike GetUIField, a lookup without a row leaves the caller's value alone, so the text of
    // row 3 survives the request for row 99.
    EXPECT_TRUE(
        m_book->GetStaticField("TelephoneDescription", "TelephoneDescriptionUIText", 99, value));
    EXPECT_EQ(Text(value), "Mobile"); // no row: unchanged
    com_VariantClear(&value);

    std::vector<std::pair<std::int32_t, com_Variant>> map;
    EXPECT_TRUE(m_book->GetStaticMap(map, "RelationDescription", "RelationDescriptionUIText"));
    ASSERT_EQ(map.size(), 9u);
    EXPECT_EQ(map[0].first, 1);
    EXPECT_EQ(Text(map[0].second.Get()), "Spouse");

    std::vector<std::pair<com_Variant, com_Variant>> fields;
    EXPECT_TRUE(m_book->GetUIFieldMap(fields));
    EXPECT_EQ(fields.size(), 8u); // the columns of Person and Address, keys included
    EXPECT_EQ(Log(), "");
}

// Only the lookup tables may be named, and in their exact case. The integer left in value and the
// empty log show that the refusal comes before any query.
TEST_F(AbeDBAddressBook, LookupsOfOtherTablesRunNothing) {
    Sql("DROP TABLE Telephone;"); // a query on it would fail and be logged
    VARIANT value = abe_TestInt(5);
    EXPECT_FALSE(m_book->GetStaticField("Telephone", "TelephoneNumber", 1, value));
    EXPECT_FALSE(
        m_book->GetStaticField("telephonedescription", "TelephoneDescriptionUIText", 1, value));
    std::vector<std::pair<std::int32_t, com_Variant>> map;
    EXPECT_FALSE(m_book->GetStaticMap(map, "Telephone", "TelephoneNumber"));
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(Log(), "");
}

// GetStaticMap answers true with an empty map even though its query failed, so the log is the only
// sign of the error. The SQL inside the column name must not run.
TEST_F(AbeDBAddressBook, LogsAnUnknownColumnOnce) {
    std::vector<std::pair<std::int32_t, com_Variant>> map;
    EXPECT_TRUE(m_book->GetStaticMap(map, "TelephoneDescription", "x FROM Person; --"));
    EXPECT_TRUE(map.empty());
    const std::string log = Log();
    // Searching backwards from position 0 can match only there, so this tests how the log starts.
    EXPECT_EQ(log.rfind("Database error in abe_DBAddressBook::GetStaticMap\r\nDescription : ", 0),
              0u)
        << log;
    std::size_t lines = 0;
    // Steps over both characters of a line end, so the closing CR LF CR LF counts as two.
    for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 6u); // five lines, then an empty one
    EXPECT_TRUE(log.ends_with("\r\nSource : platform/db\r\nInterface error : 80070057\r\n\r\n"))
        << log;
}

TEST_F(AbeDBAddressBook, SetLogFileReplacesAndStopsTheLog) {
    // The bare line feed is written as CR LF, and the message gets a line end of its own.
    m_book->WriteLog("first\nline");
    EXPECT_EQ(Log(), "first\r\nline\r\n");
    m_book->SetLogFile(m_logPath); // truncated on open
    EXPECT_EQ(Log(), "");
    // An empty name stops logging: the message that follows must not reach the file, which was
    // emptied just above.
    m_book->SetLogFile("");
    m_book->LogBadAlloc("abe_DBAddressBook::Find");
    EXPECT_EQ(Log(), "");
    m_book->SetLogFile(m_logPath);
    m_book->LogUnknownException("abe_DBAddressBook::Open");
    EXPECT_EQ(Log(), "Unknown exception in abe_DBAddressBook::Open\r\n\r\n");
}

// Codes from 0x80040200 up are reported by their distance from it, so 0x80040205 gives #5 and
// 0x80040200 gives #0. 0x80050001 lies outside that group and is shown in hexadecimal.
TEST(AbeLogMessage, FallsBackForCodesWithoutText) {
    struct Case {
        HRESULT code;
        const char* message;
    };
    constexpr Case kCases[] = {
        {com_Code(0x80040205), "ErrorMessage : IDispatch error #5\r\n"},
        {com_Code(0x80040200), "ErrorMessage : IDispatch error #0\r\n"},
        {com_Code(0x80050001), "ErrorMessage : Unknown error 0x80050001\r\n"},
    };
    testdata::TempFolder folder;
    for (const auto& c : kCases) {
        // The book is never opened: logging needs only a log file.
        abe_DBAddressBook book;
        book.SetLogFile(folder.File("log"));
        book.LogComError("abe_DBAddressBook::Close", com_Error(c.code));
        const std::string log = ReadBytes(folder.File("log"));
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_NE(log.find("Description : (null)\r\n"), std::string::npos);
    }
}

// Runs the tool as a separate process and judges it by its exit status. The refused file must keep
// its content; the redirection only hides the expected error output.
TEST(AbeDefaultDatabase, CreateRefusesAnExistingFile) {
    testdata::TempFolder folder;
    std::ofstream(folder.File("kept.db")) << "kept";
    const std::string tool = QN_ADDRESSBOOK_DB;
    EXPECT_NE(std::system((tool + " create " + folder.File("kept.db") + " 2>/dev/null").c_str()),
              0);
    EXPECT_EQ(ReadBytes(folder.File("kept.db")), "kept");
    ASSERT_EQ(std::system((tool + " create " + folder.File("new.db")).c_str()), 0);
    EXPECT_EQ(std::system((tool + " list " + folder.File("new.db")).c_str()), 0);
}

} // namespace
