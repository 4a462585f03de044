/*
 * Gives a test a newly created book file and a log file in its temporary folder, with an engine
 * book open on them. SetUp creates the database first, because Reopen opens what is there. The SQL
 * helpers bypass that book: each opens a connection of its own to the same file, so a test can
 * prepare rows or check what was written.
 */
#include "addressbook_engine/tests/abe_testbook.h"

#include "addressbook_engine/defaultdatabase.h"
#include "platform/db/database.h"

#include <fstream>
#include <sstream>

void AbeTestBook::SetUp() {
    m_path = m_folder.File("book.db");
    m_logPath = m_folder.File("book.log");
    abe_CreateDefaultDatabase(m_path);
    Reopen();
}

void AbeTestBook::Reopen() {
    m_book = std::make_unique<abe_DBAddressBook>();
    m_book->SetLogFile(m_logPath);
    // A failed assertion leaves this function alone, so a caller runs on; the log is printed as
    // the reason.
    ASSERT_TRUE(m_book->Open(m_path)) << Log();
}

std::string AbeTestBook::Log() const {
    std::ifstream file(m_logPath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void AbeTestBook::Sql(const std::string& sql) const {
    db_Database db(m_path, db_OpenMode::ReadWrite);
    db.Execute(sql);
}

std::int64_t AbeTestBook::Count(const std::string& query) const {
    db_Database db(m_path, db_OpenMode::ReadOnly);
    auto statement = db.Prepare(query);
    // Without a row the answer is -1, which a real count of 0 can't be confused with.
    return statement.Step() ? statement.GetInt(statement.GetColumnNames().front()) : -1;
}

std::int32_t AbeTestBook::AddPerson(const std::string& lastname, const std::string& firstname) {
    db_Database db(m_path, db_OpenMode::ReadWrite);
    auto insert = db.Prepare("INSERT INTO Person (Lastname, Firstname) VALUES (:l, :f)");
    insert.Bind("l", std::string_view(lastname));
    insert.Bind("f", std::string_view(firstname));
    insert.Run();
    return static_cast<std::int32_t>(db.GetLastInsertRowId());
}

std::string AbeTestBook::Text(const VARIANT& value) const {
    return value.vt == VT_BSTR ? com_BstrToUtf8(value.bstrVal) : "<not text>";
}

VARIANT abe_TestText(const char* text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = com_BstrFromUtf8(text);
    return value;
}

VARIANT abe_TestInt(std::int32_t value) {
    VARIANT result;
    result.vt = VT_I4;
    result.lVal = value;
    return result;
}
