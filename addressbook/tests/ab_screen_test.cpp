// The main dialog on the screen, for a person to look at, and a second start of the program
// while the first runs.
#include "abtestbook.h"

#include "addressbook/app.h"
#include "addressbook/controls.h"
#include "addressbook/editentry.h"
#include "addressbook/exchangedlgs.h"
#include "addressbook/recorddlgs.h"
#include "platform/os/instance.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/screenshot.h"
#include "testdata/program.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the started
// program gets the test's environment.
extern char** environ;

namespace {

using abtest::AddressBookTest;

// Lets the toolkit draw what changed (it draws on its frame clock, after the events).
void LetDraw() {
    const wxStopWatch watch;
    // One Yield would return before the next frame is due, so events are handled in 20 ms steps
    // for 300 ms.
    while (watch.Time() < 300) {
        // With true, a call made while another yield is running returns quietly instead of
        // asserting.
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Deletes the picture of an earlier run, so that a later check for the file can only be met by
// this one.
std::string Picture(const char* name) {
    const std::string png = std::string(QN_ADDRESSBOOK_TEST_OUTPUT_DIR) + "/" + name;
    std::filesystem::remove(png);
    return png;
}

class AbScreen : public AddressBookTest {};

TEST_F(AbScreen, MainDialogPictures) {
    Add({"Smith", "Ann", "Lee", "1 Main St\r\n\r\nSpringfield"});
    Add({"Stone", "Sue", {}, "22 Quarry Lane\r\nGranite Falls"});
    Add({"Taylor", "Tom", {}, "5 High St"});
    Add({"Adams", "Al", {}, ""});
    const auto dialog = Open();
    dialog->Raise();
    dialog->GetTabs().SelectByUser(9);
    dialog->GetList().Select(0);
    LetDraw();
    const std::string sorted = Picture("main_sorted.png");
    EXPECT_TRUE(ui_WriteScreenPng(sorted, dialog.get()));
    EXPECT_TRUE(std::filesystem::exists(sorted));

    dialog->OnFilteredView();
    // Setting a choice from code raises no selection event; the filter takes effect with the press
    // of 1026 below.
    dynamic_cast<wxChoice*>(dialog->GetControl(1023))->SetSelection(4);
    dynamic_cast<wxChoice*>(dialog->GetControl(1024))->SetSelection(3);
    dynamic_cast<wxTextCtrl*>(dialog->GetControl(1025))->SetValue("S");
    Press(*dialog, 1026);
    LetDraw();
    const std::string filtered = Picture("main_filtered.png");
    EXPECT_TRUE(ui_WriteScreenPng(filtered, dialog.get()));
    EXPECT_TRUE(std::filesystem::exists(filtered));
    // Three of the four entries pass the filter, so the picture shows neither the full list nor an
    // empty one.
    EXPECT_EQ(Rows(*dialog).size(), 3u);
    // The view was changed by a call and not by a click, so the two radio buttons must have been
    // switched along with it.
    EXPECT_TRUE(dynamic_cast<wxRadioButton*>(dialog->GetControl(1019))->GetValue());
    EXPECT_FALSE(dynamic_cast<wxRadioButton*>(dialog->GetControl(1018))->GetValue());
}

TEST_F(AbScreen, EditEntryAndOccasionPictures) {
    const std::int32_t id = Add({"Smith", "Ann", "Lee", "1 Main St\r\nSpringfield"});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 0100"}, {"TelephoneDescriptionID", "1"}});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 0199"}, {"TelephoneDescriptionID", "3"}});
    const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_helper.Get(), id);
    CEditEntryDlg dialog(m_helper.Get(), entry.Get(), false, nullptr);
    ASSERT_TRUE(dialog.IsMade());
    dialog.Show();
    dialog.Raise();
    dialog.GetTabs().SelectByUser(3);
    // An assertion that ends the test, because the next step selects row 0 and needs it to exist.
    ASSERT_EQ(dialog.GetPageList().GetCount(), 2u);
    dialog.GetPageList().SetSelection(0);
    // Selecting from code sends no event, so the buttons that depend on the selection are brought
    // up to date by hand.
    dialog.UpdatePageButtons();
    LetDraw();
    const std::string phones = Picture("edit_entry_phones.png");
    EXPECT_TRUE(ui_WriteScreenPng(phones, &dialog));
    EXPECT_TRUE(std::filesystem::exists(phones));
    // Hidden so that it can't lie over the occasion dialog in the second picture.
    dialog.Hide();

    const ab_Ref<IMultiProperty> record = ab_NewMultiProperty(entry.Get(), "Occasion");
    COccasionDlg occasion(record.Get(), nullptr);
    ASSERT_TRUE(occasion.IsMade());
    occasion.Show();
    occasion.Raise();
    Type(occasion, 1045, "Birthday");
    LetDraw();
    const std::string picture = Picture("occasion.png");
    EXPECT_TRUE(ui_WriteScreenPng(picture, &occasion));
    EXPECT_TRUE(std::filesystem::exists(picture));
}

TEST_F(AbScreen, ASecondStartHandsOverToTheFirstAndEndsWithZero) {
    std::string program = QN_ADDRESSBOOK_PROGRAM;
    // posix_spawn wants writable strings and a null pointer at the end, hence the non-const
    // program text and its data().
    char* argv[] = {program.data(), nullptr};
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, argv[0], nullptr, nullptr, argv, environ), 0);
    const std::string name = os_SessionInstanceName(ab_kDialogClassName);
    const wxStopWatch watch;
    // Waits up to 15 seconds for the first start to take the instance name. A second start made
    // before that would find the name free and run as a first one.
    while (!os_SingleInstance::IsHeld(name) && watch.Time() < 15000)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(os_SingleInstance::IsHeld(name));

    const testdata::ProgramRun second = testdata::RunProgram(m_folder, {program, "again"});
    EXPECT_EQ(second.exitCode, 0) << second.output;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child still runs and its process id once it has
    // ended, so 0 proves that the first start outlived the second.
    EXPECT_EQ(waitpid(first, &status, WNOHANG), 0) << "the first start ended";
    kill(first, SIGTERM);
    // Waits until the process is really gone, so that it is not left as a zombie and no longer
    // holds the instance name when another test starts.
    waitpid(first, &status, 0);
}

} // namespace

namespace {

// A key pressed in the dialog, as the toolkit hands it to the dialog first.
void PressKey(wxWindow& dialog, int key, bool shift = false, bool alt = false) {
    // The event is built by hand and given straight to the dialog, so the result does not depend
    // on which window the desktop sends keys to. ProcessEvent returns after the handlers have run.
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = key;
    event.m_shiftDown = shift;
    event.m_altDown = alt;
    event.SetEventObject(&dialog);
    dialog.GetEventHandler()->ProcessEvent(event);
}

// Connects the real import and export dialogs to the main dialog for the length of a test and
// takes them out again afterwards.
class AbExchangeScreen : public AddressBookTest {
protected:
    void SetUp() override {
        AddressBookTest::SetUp();
        ab_EntryDialogs dialogs;
        dialogs.importEntries = ab_RunImport;
        dialogs.exportEntries = ab_RunExport;
        ab_SetEntryDialogs(std::move(dialogs));
    }
    void TearDown() override {
        // The hook refers to local variables of the test body, so it must not stay set after the
        // test.
        ui_SetFileDialogHook({});
        ab_SetEntryDialogs({});
        AddressBookTest::TearDown();
    }
};

TEST_F(AbExchangeScreen, ExportAndImportDialogsDrivenFromTheMainDialog) {
    const std::int32_t id = Add({"Smith", "Ann", {}, "1 Main St\r\nSpringfield"});
    const std::string file = m_folder.File("book.csv");
    // One answer serves both dialogs: the export writes book.csv and the import reads the same
    // file.
    ui_SetFileDialogHook([&](const ui_FileDialogRequest&) {
        return ui_FileDialogResult{true, file, false};
    });
    const auto main = Open();
    const std::string exportPicture = Picture("export.png");
    // Set before the button is pressed, because the modal dialog runs inside Press; the lines
    // after Press are reached once it has closed.
    WhenModal<CExportDlg>([&](CExportDlg& dialog) {
        Press(dialog, 1054);
        // One row is left out of the export, yet the names and the address that the last check
        // needs must still come through.
        dialog.GetList().CheckItem(1, false);
        dialog.Raise();
        LetDraw();
        EXPECT_TRUE(ui_WriteScreenPng(exportPicture, &dialog));
        Press(dialog, 1);
    });
    Press(*main, 1021);
    EXPECT_TRUE(std::filesystem::exists(exportPicture));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(TakeMessages().empty());

    // With the entry gone, the row found at the end can only have come from the import.
    Remove(id);
    const std::string importPicture = Picture("import_mapping.png");
    WhenModal<CImportDlg>([&](CImportDlg& dialog) {
        Press(dialog, 1054);
        EXPECT_TRUE(dialog.GetCombo().IsShown());
        dialog.GetCombo().SetFocus();
        LetDraw();
        // Tab moves the combo down the rows; Shift+Tab back up.
        PressKey(dialog, WXK_TAB);
        PressKey(dialog, WXK_TAB);
        PressKey(dialog, WXK_TAB, true);
        // Two steps down and one back: row 0 to 1 to 2 and then to 1.
        EXPECT_EQ(dialog.GetComboRow(), 1);
        // In the combo or the path box the two keys are text; with Alt they move the focus.
        PressKey(dialog, 'S');
        EXPECT_EQ(wxWindow::FindFocus(), &dialog.GetCombo());
        PressKey(dialog, 'S', false, true);
        LetDraw();
        EXPECT_EQ(wxWindow::FindFocus(), dialog.GetControl(1053));
        PressKey(dialog, 'M');
        EXPECT_EQ(wxWindow::FindFocus(), dialog.GetControl(1053));
        PressKey(dialog, 'M', false, true);
        LetDraw();
        EXPECT_EQ(wxWindow::FindFocus(), &dialog.GetCombo());
        dialog.Raise();
        LetDraw();
        EXPECT_TRUE(ui_WriteScreenPng(importPicture, &dialog));
        // This 1020 belongs to the import dialog; the button with the same number on the main
        // dialog, pressed below, opens it.
        Press(dialog, 1020);
    });
    Press(*main, 1020);
    EXPECT_TRUE(std::filesystem::exists(importPicture));
    EXPECT_TRUE(TakeMessages().empty());
    main->OnListAll();
    // The address had a line break, and the row joins address lines with a space, so this text
    // also shows that the break got through the file.
    EXPECT_EQ(Rows(*main), std::vector<std::string>{"Smith, Ann | 1 Main St Springfield"});
}

} // namespace
