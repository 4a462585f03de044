// The main dialog on real windows over a real engine and book: the letter tabs, Find and List
// All, the rows' texts, deleting, a book that does not open, resizing, placement and keys.
#include "abtestbook.h"

#include "addressbook/controls.h"
#include "addressbook/settings.h"
#include "addressbook/smalldialogs.h"
#include "core/reg/compound.h"
#include "core/reg/registry.h"
#include "platform/com/error.h"
#include "platform/db/database.h"
#include "testdata/program.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

using abtest::AddressBookTest;
using abtest::Person;

// Drives the main dialog with events built by hand and checks its rows, buttons, messages and
// rectangles. A test usually fills the book first, opens the dialog on it, picks a tab or the
// filtered view, and then presses a control by its number. Messages gather in the fixture, and
// taking them also clears them, so some tests empty the list just before the step that matters.
// Where a step opens a modal window, the answer is queued beforehand, because the call returns
// only when that window has ended.
constexpr int kTabST = 9;
// A row's text joins the name and the address with a bar, so the information row, which has no
// address, ends in one.
const std::string kNoMatch = "No matching entries were found | ";

// Reads a file byte for byte. A file that cannot be opened gives an empty string, so comparing
// contents alone does not show whether it exists.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void SetSearch(CAddressBookDlg& dialog, int field, int criteria, const std::string& value) {
    // The numbers are positions in the lists: field 4 is the address, criterion 0 means "is" and 3
    // means "contains". The controls are used without a null check, so the dialog must have been
    // made.
    dynamic_cast<wxChoice*>(dialog.GetControl(1023))->SetSelection(field);
    dynamic_cast<wxChoice*>(dialog.GetControl(1024))->SetSelection(criteria);
    dynamic_cast<wxTextCtrl*>(dialog.GetControl(1025))->SetValue(wxString::FromUTF8(value));
}

TEST_F(AddressBookTest, TabShowsItsFirstLetterThenItsSecond) {
    // The entries go in unsorted, and one starts with a small letter, to show that the rows are
    // ordered by letter, ignoring case.
    Add({"Taylor", "Tom", {}, ""});
    Add({"Smith", {}, "Lee", "1 Main St\r\n\r\nSpringfield"});
    Add({"stone", "Sue", {}, ""});
    Add({"Adams", "Al", {}, ""});
    const auto dialog = Open();
    EXPECT_TRUE(dialog->IsDatabaseOpen());
    EXPECT_EQ(dialog->GetTabs().GetSelection(), 0);
    EXPECT_EQ(Rows(*dialog), std::vector<std::string>{"Adams, Al | "});

    // Thirteen tabs down the left, each label on its own tab; a click on a label selects it.
    ab_LetterTabs& tabs = dialog->GetTabs();
    // Twenty-six letters in pairs make thirteen tabs. S is letter 18 counted from 0, and 18 / 2 =
    // 9 is the tab that kTabST names.
    ASSERT_EQ(tabs.GetTabCount(), 13);
    for (int tab = 0; tab < 13; ++tab) {
        SCOPED_TRACE(tab);
        wxRect item = tabs.GetItemRect(tab);
        // The item's rectangle is relative to the tab control and the label's to the dialog, so
        // the control's position is added before the two are compared.
        item.Offset(tabs.GetPosition());
        EXPECT_TRUE(item.Contains(dialog->GetControl(1003 + tab)->GetRect()));
    }
    // The click goes to the label, not to the tabs, since it lies over its tab and has to pass the
    // selection on.
    wxWindow* label = dialog->GetControl(1003 + kTabST);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetEventObject(label);
    label->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(tabs.GetSelection(), kTabST);
    // The entries for S come before those for T, and the blank line in the address leaves a single
    // space.
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"Smith, Lee | 1 Main St Springfield",
                                                       "stone, Sue | ", "Taylor, Tom | "}));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AddressBookTest, RowsLeaveOutAbsentNamesWithTheirSeparators) {
    struct Case {
        Person person;
        const char* row;
    };
    // An absent name and an empty one are treated alike: neither leaves a comma behind, at the
    // start or in the middle. Address lines are joined by one space and empty lines vanish, so
    // "\r\nHigh St\r\n" shows as "High St".
    const Case cases[] = {
        {{"", "Ann", {}, ""}, "Ann | "},
        {{{}, "Ann", "Lee", ""}, "Ann, Lee | "},
        {{"Smith", {}, "Lee", ""}, "Smith, Lee | "},
        {{"Smith", "Ann", "Lee", "Flat 2\r\n5 High St"}, "Smith, Ann, Lee | Flat 2 5 High St"},
        {{"Smith", "", "", "\r\nHigh St\r\n"}, "Smith | High St"},
    };
    for (const auto& c : cases)
        Add(c.person);
    const auto dialog = Open();
    dialog->OnFilteredView();
    Press(*dialog, 1027);
    std::vector<std::string> rows = Rows(*dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Counting looks for the row wherever it stands, so the order of the entries plays no part
        // here.
        EXPECT_EQ(std::ranges::count(rows, c.row), 1);
    }
    // 2 marks a List All that found entries; a Find that found some gives 1.
    EXPECT_EQ(dialog->GetLastSearch(), 2);
}

TEST_F(AddressBookTest, AnEntryFoundTwiceIsShownOnce) {
    Add({"Smith", "Ann", {}, "1 Main St"});
    Add({"Jones", "Bo", {}, "9 Main Rd"});
    {
        // A second cross-reference row makes the address search find Smith twice.
        db_Database book(m_book, db_OpenMode::ReadWrite);
        // Copying the row gives Smith two links to the same address, and the block closes the
        // connection before the dialog opens the book.
        book.Execute("INSERT INTO Person_Address_XRef SELECT * FROM Person_Address_XRef "
                     "WHERE PersonID = (SELECT PersonID FROM Person WHERE Lastname = 'Smith');");
    }
    const auto dialog = Open();
    dialog->OnFilteredView();
    SetSearch(*dialog, 4, 3, "Main"); // Address contains
    Press(*dialog, 1026);
    const CEntryListBox& list = dialog->GetList();
    // Three matches, but two rows, as Smith is found twice.
    ASSERT_EQ(list.GetItemCount(), 2u);
    EXPECT_EQ(list.GetRow(0).first, "Jones, Bo");
    EXPECT_EQ(list.GetRow(1).first, "Smith, Ann");
    // The entry IDs must match the rows in number, so the repeated one has to be missing there as
    // well.
    EXPECT_EQ(dialog->GetRowEntryIds().size(), 2u);
    EXPECT_EQ(dialog->GetLastSearch(), 1);
}

TEST_F(AddressBookTest, ListAllOnAnEmptyBookShowsTheInformationRow) {
    const auto dialog = Open();
    dialog->OnFilteredView();
    Press(*dialog, 1027);
    EXPECT_EQ(Rows(*dialog), std::vector<std::string>{kNoMatch});
    // Finding nothing leaves 0, not the 2 of a List All with results.
    EXPECT_EQ(dialog->GetLastSearch(), 0);
    // The information row can be selected but stands for no entry, so neither editing nor deleting
    // may become possible.
    dialog->GetList().Select(0);
    dialog->OnListSelChange();
    EXPECT_FALSE(dialog->GetControl(1001)->IsEnabled());
    EXPECT_FALSE(dialog->GetControl(1002)->IsEnabled());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AddressBookTest, EditNeedsOneSelectedEntryAndDeleteAtLeastOne) {
    Add({"Smith", {}, {}, ""});
    Add({"Stone", {}, {}, ""});
    const auto dialog = Open();
    dialog->GetTabs().SelectByUser(kTabST);
    CEntryListBox& list = dialog->GetList();
    struct Case {
        std::vector<int> selected;
        bool edit, remove;
    };
    // No selection disables both buttons, one row enables both, and two rows leave only deleting.
    const Case cases[] = {{{}, false, false}, {{0}, true, true}, {{0, 1}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected.size());
        // The selection of the previous case would otherwise still count.
        list.DeselectAll();
        for (const int row : c.selected)
            list.Select(row);
        // The handler is run by hand, so that the buttons follow the selection just made.
        dialog->OnListSelChange();
        EXPECT_EQ(dialog->GetControl(1001)->IsEnabled(), c.edit);
        EXPECT_EQ(dialog->GetControl(1002)->IsEnabled(), c.remove);
    }
}

TEST_F(AddressBookTest, DeletingReportsTheEntriesThatCouldNotBeDeleted) {
    struct Case {
        const char* name;
        std::vector<int> selected;   // rows of Smith, Stone, Swan
        // These index the list of IDs, which matches the rows because the three names are added in
        // the order in which they sort.
        std::vector<int> goneBefore; // removed behind the dialog's back
        std::vector<std::string> messages;
        std::vector<std::string> rowsAfter;
    };
    // The text depends on how many were selected and how many failed: some of several, all of
    // several, or a single one. Entries that had already gone disappear from the rows too, so
    // after "one of two fails" just Swan is left.
    const Case cases[] = {
        {"one of two fails", {0, 1}, {0}, {"Some entries could not be deleted."}, {"Swan | "}},
        {"both fail", {0, 1}, {0, 1}, {"The entries could not be deleted."}, {"Swan | "}},
        {"the only one fails",
         {1},
         {1},
         {"The entry could not be deleted."},
         {"Smith | ", "Swan | "}},
        {"all deleted", {0, 2}, {}, {}, {"Stone | "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> ids = {Add({"Smith", {}, {}, ""}), Add({"Stone", {}, {}, ""}),
                                         Add({"Swan", {}, {}, ""})};
        const auto dialog = Open();
        dialog->GetTabs().SelectByUser(kTabST);
        for (const int row : c.selected)
            dialog->GetList().Select(row);
        dialog->OnListSelChange();
        // The removal happens after the rows are loaded and selected, so the dialog still shows
        // entries that the book no longer has.
        for (const int row : c.goneBefore)
            Remove(ids[row]);
        // Drops anything said so far, so that the check below sees only the messages of the
        // deletion.
        TakeMessages();
        // The confirmation's Delete button.
        wxTheApp->CallAfter([] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* confirm = dynamic_cast<CDeleteConfirmDlg*>(window);
                    confirm && confirm->IsModal())
                    confirm->EndModal(wxID_OK);
        });
        Press(*dialog, 1002);
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_EQ(Rows(*dialog), c.rowsAfter);
        // The cases share one book, so entries that are left over must go or they would show up as
        // extra rows in the next case.
        for (const std::int32_t id : ids)
            if (ab_GetEntry(m_helper.Get(), id))
                Remove(id);
    }
}

TEST_F(AddressBookTest, CancellingTheConfirmationDeletesNothing) {
    Add({"Smith", {}, {}, ""});
    const auto dialog = Open();
    dialog->GetTabs().SelectByUser(kTabST);
    dialog->GetList().Select(0);
    dialog->OnListSelChange();
    // As with a confirmed deletion, the answer has to be queued before the press that opens the
    // confirmation.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* confirm = dynamic_cast<CDeleteConfirmDlg*>(window);
                confirm && confirm->IsModal()) {
                EXPECT_TRUE(confirm->HasIcon());
                confirm->EndModal(wxID_CANCEL);
            }
    });
    Press(*dialog, 1002);
    // The row is still listed after Cancel.
    EXPECT_EQ(Rows(*dialog), std::vector<std::string>{"Smith | "});
}

// A book that does not open shows 346 once and leaves the file as it was; afterwards the tabs,
// Find and List All ask the engine nothing (which would answer with a message).
TEST_F(AddressBookTest, ABookThatDoesNotOpenIsReportedOnceAndLeftUntouched) {
    struct Case {
        const char* name;
        std::string bytes; // empty: no file
    };
    // "make" is a marker and not file content: it asks for a valid database with an unrelated
    // table. The damaged file gets its 16 bytes by explicit length, since the last of them is a
    // zero that would otherwise end the string.
    const Case cases[] = {
        {"missing", ""},
        {"damaged", std::string("SQLite format 3\0", 16) + std::string(200, '\x7f')},
        {"text", "Lastname,Firstname\r\nSmith,Ann\r\n"},
        {"another database", "make"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.File(std::string(c.name) + ".db");
        if (c.bytes == "make") {
            db_Database other(path, db_OpenMode::Create);
            other.Execute("CREATE TABLE Notes (Text TEXT);");
        } else if (!c.bytes.empty()) {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        // Taken before the dialog opens, as the reference for the check that the file was not
        // changed.
        const std::string before = FileBytes(path);
        UseDatabase(path);
        TakeMessages();
        const auto dialog = Open();
        // One message in all, although opening the dialog would normally also fill the first tab.
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{"The database could not be opened"});
        // A book that does not open is reported as an error, unlike a search that fails later,
        // which uses the information icon.
        EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Error);
        EXPECT_FALSE(dialog->IsDatabaseOpen());
        EXPECT_TRUE(Rows(*dialog).empty());

        dialog->GetTabs().SelectByUser(kTabST);
        // In the sorted view the list simply stays empty; the information row belongs to the
        // searches of the filtered view.
        EXPECT_TRUE(Rows(*dialog).empty());
        dialog->OnFilteredView();
        Press(*dialog, 1026);
        EXPECT_EQ(Rows(*dialog), std::vector<std::string>{kNoMatch});
        Press(*dialog, 1027);
        EXPECT_EQ(Rows(*dialog), std::vector<std::string>{kNoMatch});
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_EQ(FileBytes(path), before);
        // Needed beside the comparison of bytes: a missing file and a newly created empty one
        // would both read as an empty string.
        EXPECT_EQ(std::filesystem::exists(path), !c.bytes.empty());
    }
}

TEST_F(AddressBookTest, TheLogFileIsSetOnlyWhenLoggingIsOn) {
    struct Case {
        const char* name;
        // Without a value nothing is written, which tests the default for a missing entry.
        std::optional<std::uint32_t> logging;
        bool logged;
    };
    // The missing case has to come first, because the setting written by a later case stays in
    // place for those after it.
    const Case cases[] = {{"missing", std::nullopt, false}, {"0", 0u, false}, {"1", 1u, true}};
    UseDatabase(m_folder.File("missing.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a log file of its own, so one written earlier cannot pass for a new one.
        const std::string log = m_folder.File(std::string("errors-") + c.name + ".log");
        ASSERT_TRUE(reg_WriteString(kRegMachine, "Logging", "FilePath", log));
        if (c.logging) {
            ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Logging", "LogDBErrors", *c.logging));
        }
        // The failed open is what the engine logs.
        Open();
        EXPECT_EQ(std::filesystem::exists(log), c.logged);
    }
}

TEST_F(AddressBookTest, WideningTheFilteredViewMovesTheSearchFormByItsShares) {
    const auto dialog = Open();
    // The rectangles of the sorted view are noted before the switch, because the filtered view
    // places the list differently.
    const wxRect sortedList = dialog->GetControl(1016)->GetRect();
    const wxRect tabs = dialog->GetControl(1017)->GetRect();
    dialog->OnFilteredView();
    const std::uint32_t ids[] = {1026, 1030, 1025, 1029, 1024, 1023, 1031, 1028, 1016};
    std::map<std::uint32_t, wxRect> before;
    for (const std::uint32_t id : ids)
        before[id] = dialog->GetControl(id)->GetRect();
    const wxSize first = dialog->GetSize();
    ResizeTo(*dialog, first + wxSize(90, 0));
    // The expected shifts below all rest on a gain of exactly 90, so the test stops if the window
    // did not take that size.
    ASSERT_EQ(dialog->GetSize(), first + wxSize(90, 0));
    struct Case {
        std::uint32_t id;
        int dx, dw;
    };
    // The gain is split into three shares of 30. Controls 1023, 1024 and 1025 grow by one share
    // each, so they start 0, 30 and 60 further right, with 1029 and 1030 moving beside the last
    // two. 1026 moves by the full 90, 1031 and the list 1016 grow by it, and 1028 stays.
    constexpr Case cases[] = {{1026, 90, 0}, {1030, 60, 0},  {1025, 60, 30},
                              {1029, 30, 0}, {1024, 30, 30}, {1023, 0, 30},
                              {1031, 0, 90}, {1028, 0, 0},   {1016, 0, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const wxRect now = dialog->GetControl(c.id)->GetRect();
        EXPECT_EQ(now.x - before[c.id].x, c.dx);
        EXPECT_EQ(now.width - before[c.id].width, c.dw);
        // Only the width changed, so nothing may move up or down.
        EXPECT_EQ(now.y, before[c.id].y);
    }
    // Back in the sorted view the list and the tabs are their first rectangles, 90 wider.
    dialog->OnSortedView();
    // The sorted view was hidden during the resizing, yet it has to take up the whole gain when it
    // returns.
    EXPECT_EQ(dialog->GetControl(1016)->GetRect(),
              wxRect(sortedList.GetPosition(), sortedList.GetSize() + wxSize(90, 0)));
    EXPECT_EQ(dialog->GetControl(1017)->GetRect(),
              wxRect(tabs.GetPosition(), tabs.GetSize() + wxSize(90, 0)));
    EXPECT_TRUE(dialog->GetControl(1017)->IsShown());
    EXPECT_FALSE(dialog->GetControl(1026)->IsShown());

    // The first size is also the smallest: asking for 40 by 30 less must not take the dialog below
    // it.
    ResizeTo(*dialog, first - wxSize(40, 30));
    EXPECT_GE(dialog->GetSize().x, first.x);
    EXPECT_GE(dialog->GetSize().y, first.y);
}

TEST_F(AddressBookTest, ThePlacementIsRestoredAndSaved) {
    wxSize first;
    {
        const auto dialog = Open();
        first = dialog->GetSize();
    }
    // Written once the first dialog is gone, so that nothing it saves on leaving can replace these
    // values.
    prf_WindowPlacement stored;
    stored.showCmd = 1;
    // The rectangle holds edges, not sizes: the right edge is 40 + width + 100, which restores a
    // dialog 100 wider and 60 higher than the first.
    stored.rcNormalPosition = {40, 30, 40 + first.x + 100, 30 + first.y + 60};
    ASSERT_TRUE(prf_WriteWindowPlacement(kRegPerUser, "Placement", stored));
    wxRect closeButton;
    {
        const auto dialog = Open();
        // Lets pending events run, so that the restored size and the layout have settled before
        // they are read.
        wxTheApp->Yield(true);
        EXPECT_EQ(dialog->GetSize(), first + wxSize(100, 60));
        closeButton = dialog->GetControl(1064)->GetRect();
        // Going from 100 and 60 above the first size to 20 and 10 above it is a loss of 80 and 50,
        // and the button in the corner moves by just that.
        ResizeTo(*dialog, first + wxSize(20, 10));
        EXPECT_EQ(dialog->GetControl(1064)->GetRect().GetPosition(),
                  closeButton.GetPosition() - wxPoint(80, 50));
    }
    prf_WindowPlacement saved;
    // Read after the dialog has gone out of scope, when the placement has been saved.
    prf_ReadWindowPlacement(kRegPerUser, "Placement", saved);
    EXPECT_EQ(saved.flags, 0u);
    EXPECT_EQ(saved.showCmd, 1u);
    // The saved edges are compared as a width and a height, so the window's position on the screen
    // is left open.
    EXPECT_EQ(saved.rcNormalPosition.right - saved.rcNormalPosition.left, first.x + 20);
    EXPECT_EQ(saved.rcNormalPosition.bottom - saved.rcNormalPosition.top, first.y + 10);
}

TEST_F(AddressBookTest, EnterAndEscapeLeaveItOpenAndCloseEndsIt) {
    const auto dialog = Open();
    // The dialog is hidden because ShowModal shows it itself.
    dialog->Hide();
    bool stillOpen = false;
    // Queued first, because ShowModal returns only when the dialog ends; the keys are then sent
    // while its event loop runs.
    wxTheApp->CallAfter([&] {
        for (const int key : {WXK_ESCAPE, WXK_RETURN, WXK_NUMPAD_ENTER}) {
            wxKeyEvent press(wxEVT_CHAR_HOOK);
            press.m_keyCode = key;
            press.SetEventObject(dialog.get());
            dialog->GetEventHandler()->ProcessEvent(press);
        }
        // An OK command is sent as well, since Enter could reach the dialog in that form.
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.get());
        dialog->GetEventHandler()->ProcessEvent(ok);
        // A second round through the queue gives an unwanted end time to take effect before the
        // state is read. The press that follows is what ends the dialog and lets ShowModal return.
        wxTheApp->CallAfter([&] {
            stillOpen = dialog->IsModal();
            Press(*dialog, 1064);
        });
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(stillOpen);

    // The window's close command ends it with Cancel.
    wxTheApp->CallAfter([&] { dialog->Close(); });
    // The same dialog is run a second time, and closing the window gives a different result from
    // the button's OK.
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
}

TEST_F(AddressBookTest, DraggingTheGripResizesTheDialog) {
    const auto dialog = Open();
    wxWindow* grip = dialog->GetControl(1062);
    ASSERT_NE(grip, nullptr);
    const wxSize first = dialog->GetSize();
    const wxRect close = dialog->GetControl(1064)->GetRect();
    // Sends a mouse event straight to the grip, with the position relative to the grip itself.
    const auto mouse = [&](wxEventType type, wxPoint at) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(grip);
        grip->GetEventHandler()->ProcessEvent(event);
    };
    mouse(wxEVT_LEFT_DOWN, {2, 2});
    // From (2, 2) to (62, 42) the pointer travels 60 to the right and 40 down, which is the growth
    // expected below.
    mouse(wxEVT_MOTION, {62, 42});
    mouse(wxEVT_LEFT_UP, {62, 42});
    const wxStopWatch watch;
    // The new size may arrive later than the events, so the loop lets the program work for up to
    // two seconds; if it never comes, the check after it fails.
    while (dialog->GetSize() != first + wxSize(60, 40) && watch.Time() < 2000)
        wxTheApp->Yield(true);
    EXPECT_EQ(dialog->GetSize(), first + wxSize(60, 40));
    EXPECT_EQ(dialog->GetControl(1064)->GetRect().GetPosition(),
              close.GetPosition() + wxPoint(60, 40));
    // The grip has to stay in the corner: the last pixel inside an area of width w is w - 1.
    EXPECT_EQ(grip->GetRect().GetBottomRight(),
              wxPoint(dialog->GetClientSize().x - 1, dialog->GetClientSize().y - 1));
}

TEST_F(AddressBookTest, WithoutAnEngineTheListStaysEmptyAndNothingIsSaid) {
    // Taking the server out of the registration leaves the dialog unable to create its engine.
    const testdata::ProgramRun removed =
        testdata::RunProgram(m_folder, {QN_REGSVR, "-u", QN_ADDRESSBOOK_SERVER});
    ASSERT_EQ(removed.exitCode, 0) << removed.output;
    const auto dialog = Open();
    // The null engine is kept, and the dialog has to work without it in all that follows.
    EXPECT_EQ(dialog->GetEngine(), nullptr);
    EXPECT_FALSE(dialog->IsDatabaseOpen());
    dialog->OnFilteredView();
    Press(*dialog, 1027);
    EXPECT_EQ(Rows(*dialog), std::vector<std::string>{kNoMatch});
    // This is quieter than a book that does not open, which gives one message.
    EXPECT_TRUE(TakeMessages().empty());
    // Calls that need the engine raise the missing pointer's error.
    try {
        // The null engine must raise an error that the caller can catch; returning normally counts
        // as a failure on the next line.
        ab_GetEntry(dialog->GetEngine(), 1);
        ADD_FAILURE() << "no error";
    } catch (const com_Error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

TEST_F(AddressBookTest, SearchesThatFailOrFindEntriesThatDoNotLoadSaySo) {
    Add({"Smith", "Ann", {}, "1 Main St"});
    const auto dialog = Open();
    {
        // An address whose cross-reference names no entry: found, but it does not load.
        db_Database book(m_book, db_OpenMode::ReadWrite);
        // The book holds one link, so this adds exactly one more, from entry 9999 to Smith's
        // address.
        book.Execute("INSERT INTO Person_Address_XRef SELECT 9999, AddressID FROM "
                     "Person_Address_XRef;");
    }
    dialog->OnFilteredView();
    SetSearch(*dialog, 4, 0, "1 Main St"); // Address is
    Press(*dialog, 1026);
    // The search itself succeeds with two matches; Smith is shown, and the one that does not load
    // is reported without stopping the rest.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Some entries could not be loaded."});
    EXPECT_EQ(dialog->GetList().GetItemCount(), 1u);
    EXPECT_EQ(dialog->GetLastSearch(), 1);
    {
        db_Database book(m_book, db_OpenMode::ReadWrite);
        // Now the search itself fails, because the table that links addresses to entries is gone
        // while the book is still open.
        book.Execute("DROP TABLE Person_Address_XRef;");
    }
    Press(*dialog, 1026);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"The database could not be accessed"});
    EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Information);
    // The failed search also clears the result of the one before it, so Smith's row gives way to
    // the information row.
    EXPECT_EQ(Rows(*dialog), std::vector<std::string>{kNoMatch});
}

} // namespace
