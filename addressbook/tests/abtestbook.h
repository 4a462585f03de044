// The setting of the address book's window tests: a temporary home whose classes root has the
// built engine registered, a fresh book made from schema.sql named as the program's database,
// entries added through the engine, and message boxes answered and recorded.
#pragma once

#include "addressbook/engine.h"
#include "addressbook/maindlg.h"
#include "platform/ui/messagebox.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <functional>
#include <map>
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
    // Adds a record to a saved entry through the helper engine: text values, and integers for
    // the names ending in "ID"; answers the record's ID.
    std::int32_t AddRecord(std::int32_t entryId, const std::string& table,
                           const std::map<std::string, std::string>& values);
    // The entry as another engine object reads it from the book.
    ab_Ref<IAddressEntry> Entry(std::int32_t id);
    // Text values of a saved entry's records in one table, one map per record, in the order of
    // their values.
    std::vector<std::map<std::string, std::string>>
    Records(std::int32_t entryId, const std::string& table, const std::vector<std::string>& names);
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
    static void Press(ui_Dialog& dialog, std::uint32_t control);
    // Types into an edit of the dialog.
    static void Type(ui_Dialog& dialog, std::uint32_t control, const std::string& utf8);
    static std::string TextOf(ui_Dialog& dialog, std::uint32_t control);
    // Runs act on the dialog of type D once it runs modally (from the next turn of the event
    // loop, which the modal loop turns).
    template <class D>
    static void WhenModal(std::function<void(D&)> act) {
        wxTheApp->CallAfter([act] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<D*>(window); dialog && dialog->IsModal()) {
                    act(*dialog);
                    return;
                }
            ADD_FAILURE() << "no modal dialog";
        });
    }
    // Row texts of the list: "line 1 | line 2".
    static std::vector<std::string> Rows(const CAddressBookDlg& dialog);
    // Resizes the window and waits until its client area has the new size (or 2 s passed).
    static void ResizeTo(wxWindow& dialog, wxSize size);

    testdata::TempFolder m_folder;
    std::string m_book; // the database file
    ab_Ref<IAddressBook> m_helper;
    ab_Ref<IAddressBook> m_reader; // the engine behind Entry and Records
    std::vector<ui_MessageBoxRequest> m_requests;
    std::size_t m_taken = 0;
};

} // namespace abtest
