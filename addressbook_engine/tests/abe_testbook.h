// A fresh address book database from the default schema in a temporary folder, opened by an
// engine book that logs into a file there.
#pragma once

#include "addressbook_engine/addressbook.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

class AbeTestBook : public ::testing::Test {
protected:
    void SetUp() override;

    // Opens a second book over the same file (after the first is closed, or beside it).
    void Reopen();
    // The log as written so far, CR LF kept.
    std::string Log() const;
    // Runs SQL on the file through a connection of its own (fixtures and checks).
    void Sql(const std::string& sql) const;
    // The first column of the first row of query, as an integer.
    std::int64_t Count(const std::string& query) const;
    // Adds a Person row and answers its key.
    std::int32_t AddPerson(const std::string& lastname, const std::string& firstname = "");
    std::string Text(const VARIANT& value) const;

    testdata::TempFolder m_folder;
    std::string m_path;
    std::string m_logPath;
    std::unique_ptr<abe_DBAddressBook> m_book;
};

VARIANT abe_TestText(const char* text);
VARIANT abe_TestInt(std::int32_t value);
