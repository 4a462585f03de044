// The setting of the address book's window tests: a temporary home whose classes root has the
// built engine registered, a fresh book made from schema.sql named as the program's database,
// entries added through the engine, and message boxes answered and recorded.
#pragma once

#include "addressbook/engine.h"
#include "addressbook/maindlg.h"
#include "platform/ui/messagebox.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace abtest {

struct Person {
    std::optional<std::string> lastName, firstName, middleName;
    std::string address; // lines joined by CR LF
};

class AddressBookTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves an entry through a second engine object; answers its ID.
    std::int32_t Add(const Person& person);
    // Removes an entry behind the dialog's back.
    void Remove(std::int32_t id);
    // Makes the dialog (its Create must succeed) and shows it.
    std::unique_ptr<CAddressBookDlg> Open();
    // Names another file as the program's database.
    void UseDatabase(const std::string& path);

    // Texts of the boxes shown since the last call.
    std::vector<std::string> TakeMessages();
    const std::vector<ui_MessageBoxRequest>& Requests() const { return m_requests; }

    // Clicks a button of the dialog.
    static void Press(CAddressBookDlg& dialog, std::uint32_t control);
    // Row texts of the list: "line 1 | line 2".
    static std::vector<std::string> Rows(const CAddressBookDlg& dialog);
    // Resizes the window and waits until its client area has the new size (or 2 s passed).
    static void ResizeTo(CAddressBookDlg& dialog, wxSize size);

    testdata::TempFolder m_folder;
    std::string m_book; // the database file
    ab_Ref<IAddressBook> m_helper;
    std::vector<ui_MessageBoxRequest> m_requests;
    std::size_t m_taken = 0;
};

} // namespace abtest
