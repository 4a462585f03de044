// The Insert Mail Merge Field dialog under the display, over the address book's engine
// registered with qn-regsvr into temporary roots and a database made by qn-addressbook-db.
#include "interchange/umm/mailmergedlg.h"

#include "interchange/umm/addressbookdatasource.h"

#include "interchange/tests/umm_messages.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/ui/screenshot.h"
#include "resources/resourcedll.h"
#include "testdata/program.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Being at namespace scope, this object is constructed before main runs the tests and destroyed
// after the last of them.
const QN_ResourceDLL s_resourceDll;

// The tests look these controls up by number through GetControl, so the values have to agree with
// the ids the dialog gives its controls.
constexpr std::uint32_t kBookFieldsLabel = 25010;
constexpr std::uint32_t kTypedLabel = 25012;
constexpr std::uint32_t kAdd = 25004;
constexpr std::uint32_t kRemove = 25005;

// The ASSERT macros return only from this helper. A failed registry write marks the test as
// failed, but the caller carries on with its next line.
void SetDatabasePath(const std::string& path) {
    registry_Key key;
    ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine,
                                   "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database",
                                   key),
              registry_Status::Ok);
    // The terminating zero is stored as part of the value. A path of 12 characters is written as
    // 13 bytes, because bytes.size() counts the added zero.
    const std::string bytes = path + '\0';
    ASSERT_EQ(key.SetValue("Path", kRegistryTypeString,
                           {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
              registry_Status::Ok);
}

using umm_test::Messages;

// Runs the dialog modally; act runs once it is up and must end it.
int RunModal(umm_MailMergeDlg& dialog, const std::function<void()>& act) {
    // DoModal blocks until the dialog ends, so act has to be started from inside its event loop. A
    // tick that comes before the dialog is modal arms the timer again for 20 ms. The tick that
    // runs act does not re-arm it, so act runs once. If act leaves the dialog open, DoModal does
    // not return.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialog.IsModal()) {
            timer.StartOnce(20);
            return;
        }
        act();
    });
    timer.StartOnce(50);
    return dialog.DoModal();
}

// Handlers run synchronously, so the result can be checked as soon as this returns. The row
// travels only in the event and selects nothing in a list, which is why the tests call
// SetSelection first. Buttons keep the default of -1.
void Click(wxWindow& window, wxEventType type, int row = -1) {
    wxCommandEvent event(type, window.GetId());
    event.SetEventObject(&window);
    event.SetInt(row);
    window.ProcessWindowEvent(event);
}

std::vector<std::string> Rows(const wxListBox& list) {
    std::vector<std::string> rows;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        rows.push_back(list.GetString(i).utf8_string());
    return rows;
}

class UmmMailMergeDlg : public ::testing::Test {
protected:
    // The temporary home is set first, so COM and the database program already start with it in
    // place.
    void SetUp() override {
        m_folder.UseAsHome();
        ASSERT_EQ(com_CoInitialize(), S_OK);
        m_path = m_folder.File("book.db");
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", m_path}).exitCode,
                  0);
    }
    void TearDown() override { com_CoUninitialize(); }

    // Kept out of SetUp because one test needs the engine to be absent. Tests that want it call
    // this before they build a dialog.
    void RegisterEngine() {
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_REGSVR, QN_ADDRESSBOOK_SERVER}).exitCode, 0);
    }

    // The book's field names as its data source reads them.
    std::vector<std::string> BookFieldNames() {
        // Reads the names through a source of its own, so the expected list does not come from the
        // dialog under test. The order is fixed: open, prepare the fields, then ask for count and
        // names. The engine and the database path must be set beforehand, or the expectations here
        // fail.
        umm_AddressBookDataSource source;
        EXPECT_EQ(source.OpenBook(), umm_Loaded);
        EXPECT_EQ(source.PrepareFields(), umm_Loaded);
        std::vector<std::string> names(source.GetFieldCount());
        for (std::size_t i = 0; i < names.size(); ++i)
            source.GetFieldName(i, names[i]);
        return names;
    }

    testdata::TempFolder m_folder;
    std::string m_path;
};

TEST_F(UmmMailMergeDlg, BookFieldsAreAddedRemovedAndInsertedInOrder) {
    RegisterEngine();
    SetDatabasePath(m_path);
    const auto names = BookFieldNames();
    // Guards the iterator six places before the end and the indexes 0 and 2 used below.
    ASSERT_GT(names.size(), 8u);
    // The UI names first, then the telephone descriptions.
    EXPECT_EQ(std::vector<std::string>(names.end() - 6, names.end()),
              (std::vector<std::string>{"Home", "Work", "Mobile", "Fax", "Pager", "Other"}));

    // Declared before the dialog so that the hook already catches whatever Build reports.
    Messages messages;
    // Text that is already there shows at the end that the fields are appended to the output and
    // do not replace it.
    typ_String output = "Dear ";
    umm_MailMergeDlg dialog(output, nullptr);
    ASSERT_TRUE(dialog.Build());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(Rows(*dialog.GetBookFields()), names);
    EXPECT_TRUE(dialog.GetBookMode()->IsEnabled());
    EXPECT_TRUE(dialog.GetBookMode()->GetValue());
    EXPECT_TRUE(dialog.GetBookFields()->IsShown());
    EXPECT_TRUE(dialog.GetControl(kBookFieldsLabel)->IsShown());
    EXPECT_FALSE(dialog.GetTypedNames()->IsShown());
    EXPECT_FALSE(dialog.GetControl(kTypedLabel)->IsShown());

    wxListBox& fields = *dialog.GetBookFields();
    wxListBox& chosen = *dialog.GetChosenFields();
    // Add twice appends twice; the field stays in its list.
    fields.SetSelection(0);
    Click(*dialog.GetControl(kAdd), wxEVT_BUTTON);
    Click(*dialog.GetControl(kAdd), wxEVT_BUTTON);
    EXPECT_EQ(Rows(chosen), (std::vector<std::string>{names[0], names[0]}));
    EXPECT_EQ(fields.GetCount(), names.size());
    // A double click adds before the selected row to insert.
    chosen.SetSelection(1);
    fields.SetSelection(2);
    // With row 1 of {0, 0} selected as the insertion point, field 2 goes in before it and gives
    // {0, 2, 0}.
    Click(fields, wxEVT_LISTBOX_DCLICK, 2);
    EXPECT_EQ(Rows(chosen), (std::vector<std::string>{names[0], names[2], names[0]}));
    // Remove, and a double click in the rows to insert, delete the selected row.
    chosen.SetSelection(0);
    Click(*dialog.GetControl(kRemove), wxEVT_BUTTON);
    fields.SetSelection(names.size() - 1);
    // Without a selected row Add appends. The rows go from {0, 2, 0} to {2, 0} by Remove, to {2,
    // 0, Other} by Add, and to {2, Other} by the double click on row 1.
    chosen.SetSelection(wxNOT_FOUND);
    Click(*dialog.GetControl(kAdd), wxEVT_BUTTON);
    chosen.SetSelection(1);
    Click(chosen, wxEVT_LISTBOX_DCLICK, 1);
    EXPECT_EQ(Rows(chosen), (std::vector<std::string>{names[2], "Other"}));
    chosen.SetSelection(wxNOT_FOUND);
    Click(*dialog.GetControl(kRemove), wxEVT_BUTTON); // nothing selected: nothing removed
    EXPECT_EQ(chosen.GetCount(), 2u);

    const int result = RunModal(dialog, [&] {
        // Fifteen rounds of 20 ms give the animation at least 300 ms, and each wxYield lets
        // pending events be handled before the screen is captured.
        for (int i = 0; i < 15; ++i) { // the toolkit animates the radio buttons
            wxMilliSleep(20);
            wxYield();
        }
        EXPECT_TRUE(ui_WriteScreenPng(QN_TEST_OUTPUT_DIR "/mailmerge_field_dialog.png", &dialog));
        // Control 1 closes the dialog with result 1, and the output is compared only after that.
        Click(*dialog.GetControl(1), wxEVT_BUTTON);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(output, "Dear <<" + names[2] + ">><<Other>>");
}

TEST_F(UmmMailMergeDlg, WithoutTheEngineOnlyTypedNamesAreOffered) {
    struct Case {
        const char* typed;
        const char* output;
    };
    // Cutting the second text at its spaces leaves pieces that hold just a tab or a line feed.
    // They give no field, so only City and Zip come out. In the third text the tab stands inside a
    // piece and is kept.
    const Case cases[] = {
        {"City   Zip", "<<City>><<Zip>>"},
        {" \t City \t Zip \n", "<<City>><<Zip>>"},
        {"First\tName", "<<First\tName>>"}, // only spaces cut
        {"   ", ""},
        {"K\xC3\xB8ln", "<<K\xF8ln>>"}, // typed UTF-8, handed on in Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Messages messages;
        typ_String output;
        umm_MailMergeDlg dialog(output, nullptr);
        ASSERT_TRUE(dialog.Build());
        // A missing engine is passed over silently, unlike a registered engine whose book cannot
        // be opened, which the next test covers.
        EXPECT_TRUE(messages.texts.empty());
        EXPECT_FALSE(dialog.GetBookMode()->IsEnabled());
        EXPECT_TRUE(dialog.GetTypedMode()->GetValue());
        EXPECT_TRUE(dialog.GetTypedNames()->IsShown());
        EXPECT_FALSE(dialog.GetBookFields()->IsShown());
        EXPECT_FALSE(dialog.GetChosenFields()->IsShown());
        dialog.GetTypedNames()->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(RunModal(dialog, [&] { Click(*dialog.GetControl(1), wxEVT_BUTTON); }), 1);
        EXPECT_EQ(output, c.output);
    }
}

TEST_F(UmmMailMergeDlg, TheBooksErrorsAreToldAndTypedNamesOffered) {
    RegisterEngine(); // but no database setting: the book cannot be opened
    Messages messages;
    typ_String output;
    umm_MailMergeDlg dialog(output, nullptr);
    ASSERT_TRUE(dialog.Build());
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{"The Halvorn Address Book could not be accessed."}));
    EXPECT_TRUE(dialog.GetBookMode()->IsEnabled());
    EXPECT_TRUE(dialog.GetTypedMode()->GetValue());
    EXPECT_TRUE(dialog.GetTypedNames()->IsShown());

    // The engine's own failures, and other codes, which say nothing.
    const umm_AddressBookDataSource none;
    // The source was never opened; the result code alone decides the message. The engine error
    // adds the second text, while umm_NothingToRead adds none, so two texts remain in all.
    dialog.ShowBookFields(umm_EngineError, none);
    dialog.ShowBookFields(umm_NothingToRead, none);
    EXPECT_EQ(messages.texts,
              (std::vector<std::string>{
                  "The Halvorn Address Book could not be accessed.",
                  "The Halvorn Address Book could not be accessed for unknown reasons."}));
    // The user may still switch to the book's lists.
    dialog.GetBookMode()->SetValue(true);
    // SetValue on a radio button sends no event in wxWidgets, so the event that makes the dialog
    // switch its lists is sent by hand.
    Click(*dialog.GetBookMode(), wxEVT_RADIOBUTTON);
    EXPECT_TRUE(dialog.GetBookFields()->IsShown());
    EXPECT_FALSE(dialog.GetTypedNames()->IsShown());
}

} // namespace
