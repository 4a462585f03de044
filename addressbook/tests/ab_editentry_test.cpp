// The Edit Entry dialog on real windows over a real engine and book: loading and saving an
// entry, its checks, the pages and their record lists, the record dialogs it runs and Make
// Entry, a save the book refuses, and the main dialog's way into it.
#include "abtestbook.h"

#include "addressbook/controls.h"
#include "addressbook/editentry.h"
#include "addressbook/module.h"
#include "addressbook/recorddlgs.h"
#include "platform/db/database.h"
#include "testdata/locale.h"

#include <wx/choice.h>
#include <wx/listbox.h>

#include <algorithm>
#include <wx/textctrl.h>

namespace {

using abtest::AddressBookTest;

enum : std::uint32_t {
    kSave = 1032,
    kFirstName = 1033,
    kMiddleNames = 1034,
    kLastName = 1035,
    kEmail = 1036,
    kPageList = 1039,
    kAddressEdit = 1040,
    kDelete = 1041,
    kEdit = 1042,
    kAdd = 1043,
    kNotesEdit = 1050,
    kMakeEntry = 1060,
};

class AbEditEntry : public AddressBookTest {
protected:
    // Opens the entry in a dialog that is shown without a modal loop, so a test can call its
    // methods and inspect it directly. m_entry keeps the entry referenced after the call returns;
    // the next call replaces it.
    std::unique_ptr<CEditEntryDlg> Edit(std::int32_t id) {
        m_entry = ab_GetEntry(m_helper.Get(), id);
        auto dialog =
            std::make_unique<CEditEntryDlg>(m_helper.Get(), m_entry.Get(), false, nullptr);
        EXPECT_TRUE(dialog->IsMade());
        dialog->Show();
        return dialog;
    }
    static void ShowPage(CEditEntryDlg& dialog, int page) { dialog.GetTabs().SelectByUser(page); }
    // Reaches the type list by its control ID. The dereference assumes that 1052 is a wxChoice, as
    // it is in the phone dialog.
    static wxChoice& List(CPhoneDlg& phone) {
        return *dynamic_cast<wxChoice*>(phone.GetControl(1052));
    }
    static std::vector<std::string> PageRows(const CEditEntryDlg& dialog) {
        std::vector<std::string> rows;
        for (unsigned row = 0; row < dialog.GetPageList().GetCount(); ++row)
            rows.push_back(dialog.GetPageList().GetString(row).utf8_string());
        return rows;
    }
    // Selects the row with the text and tells the dialog, as a click does.
    static void SelectRow(CEditEntryDlg& dialog, const std::string& text) {
        // The search respects case and needs the full row text, suffix included, such as "101 -
        // Fax". A failed ASSERT leaves this helper, not the test that called it.
        const int row = dialog.GetPageList().FindString(wxString::FromUTF8(text), true);
        ASSERT_NE(row, wxNOT_FOUND) << text;
        dialog.GetPageList().SetSelection(row);
        // Selecting a row from code sends no event, so the button states have to be refreshed by
        // hand.
        dialog.UpdatePageButtons();
    }
    // The rows in the order of their texts (the engine decides the order of the records).
    static std::vector<std::string> SortedRows(const CEditEntryDlg& dialog) {
        auto rows = PageRows(dialog);
        std::ranges::sort(rows);
        return rows;
    }
    static bool Saved(const CEditEntryDlg& dialog) {
        // A cancelled dialog is hidden too, so the return code is needed to tell a save from a
        // cancel.
        return !dialog.IsShown() && dialog.GetReturnCode() == wxID_OK;
    }
    std::string Stored(std::int32_t id, const std::string& name) {
        // The entry is fetched again instead of being read through m_entry, which the dialog is
        // editing. "(none)" keeps a property that is absent apart from one that holds an empty
        // text.
        const ab_Ref<IAddressEntry> entry = Entry(id);
        const ab_Ref<IPropertySet> set = ab_GetProperties(entry.Get());
        return ab_GetText(set.Get(), name).value_or("(none)");
    }
    std::int64_t Count(const std::string& sql) {
        // Opens the book's file on a connection of its own, so it counts what has been written
        // there and not what a dialog still holds. The query must name its result column n; -1
        // means that it returned no row and cannot be mistaken for a count of 0.
        db_Database db(m_book, db_OpenMode::ReadOnly);
        db_Statement count = db.Prepare(sql);
        return count.Step() ? count.GetInt("n") : -1;
    }

    ab_Ref<IAddressEntry> m_entry;
};

TEST_F(AbEditEntry, TheLastNameMustBeginWithALetterAndTrailingSpacesAreNotStored) {
    struct Case {
        const char* last;
        std::uint32_t message; // 0: saved
        const char* stored;
    };
    // An empty last name has its own message, 370, while a blank one gets 377 like any other wrong
    // first character: leading spaces are judged, not removed. "élan" and "Ørsted" show that
    // letters outside ASCII count as letters, and "van Dijk" that a small letter and an inner
    // space are accepted.
    const Case cases[] = {
        {" Smith", 377, "Before"},   {"9lives", 377, "Before"}, {"", 370, "Before"},
        {"   ", 377, "Before"},      {"élan", 0, "élan"},       {"van Dijk", 0, "van Dijk"},
        {"Ørsted  \t", 0, "Ørsted"}, {"Smith", 0, "Smith"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        // Each case gets a fresh entry, so a name saved by one case cannot make the next one pass.
        const std::int32_t id = Add({"Before", "Ann", {}, ""});
        const auto dialog = Edit(id);
        Type(*dialog, kLastName, c.last);
        // The first name and the e-mail address carry trailing spaces as well, to check that
        // trimming is not limited to the last name.
        Type(*dialog, kFirstName, "Ann   ");
        Type(*dialog, kEmail, "ann@example.org ");
        // Drops messages left from opening the dialog, so that the ones taken after OnSave come
        // from the save.
        TakeMessages();
        dialog->OnSave();
        if (c.message) {
            EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(c.message)});
            EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Warning);
            EXPECT_TRUE(dialog->IsShown());
            // A refused save leaves the typed text in the field for correction and the book at its
            // old value.
            EXPECT_EQ(TextOf(*dialog, kLastName), c.last);
            EXPECT_EQ(Stored(id, "Lastname"), c.stored);
            continue;
        }
        EXPECT_TRUE(TakeMessages().empty());
        EXPECT_TRUE(Saved(*dialog));
        EXPECT_EQ(Stored(id, "Lastname"), c.stored);
        EXPECT_EQ(Stored(id, "Firstname"), "Ann");
        EXPECT_EQ(Stored(id, "EmailAddress"), "ann@example.org");
    }
}

TEST_F(AbEditEntry, TheEntryLoadsWholeAndALongNameIsSavedUnchanged) {
    // Forty characters, more than the 30 that the family member dialog sets as its limit for a
    // name. Loading and saving must not shorten a name that is already in the book.
    const std::string longName(40, 'L');
    const std::int32_t id = Add({longName, "Ann", "Lee", "1 Main St\r\nSpringfield"});
    {
        // The inner block destroys the dialog before the stored values are compared.
        const auto dialog = Edit(id);
        EXPECT_EQ(dialog->GetTitle(), "Edit Entry");
        EXPECT_EQ(TextOf(*dialog, kLastName), longName);
        EXPECT_EQ(TextOf(*dialog, kFirstName), "Ann");
        EXPECT_EQ(TextOf(*dialog, kMiddleNames), "Lee");
        EXPECT_EQ(TextOf(*dialog, kAddressEdit), "1 Main St\r\nSpringfield");
        // Spaces and the line break at the end of the notes are dropped by the save, while the
        // line break inside the address has to survive.
        Type(*dialog, kNotesEdit, "Call after six  \r\n");
        dialog->OnSave();
        EXPECT_TRUE(Saved(*dialog));
    }
    EXPECT_EQ(Stored(id, "Lastname"), longName);
    EXPECT_EQ(Stored(id, "NoteText"), "Call after six");
    EXPECT_EQ(Stored(id, "AddressText"), "1 Main St\r\nSpringfield");
}

TEST_F(AbEditEntry, EachPageShowsItsOwnControls) {
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    // The phone record gives the Phones page a row to select at the end of the test.
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555"}});
    const auto dialog = Edit(id);
    struct Case {
        int page;
        std::vector<std::uint32_t> shown, hidden;
    };
    // The three record pages share one list and its buttons; Make Entry belongs to the family page
    // alone. Each case names the controls that must be hidden as well as the shown ones, so a
    // control left over from the previous page is caught.
    const Case cases[] = {
        {CEditEntryDlg::kAddress,
         {kAddressEdit},
         {kPageList, kAdd, kEdit, kDelete, kMakeEntry, kNotesEdit}},
        {CEditEntryDlg::kFamily,
         {kPageList, kAdd, kEdit, kDelete, kMakeEntry},
         {kAddressEdit, kNotesEdit}},
        {CEditEntryDlg::kOccasions,
         {kPageList, kAdd, kEdit, kDelete},
         {kMakeEntry, kAddressEdit, kNotesEdit}},
        {CEditEntryDlg::kPhones,
         {kPageList, kAdd, kEdit, kDelete},
         {kMakeEntry, kAddressEdit, kNotesEdit}},
        {CEditEntryDlg::kNotes,
         {kNotesEdit},
         {kPageList, kAdd, kEdit, kDelete, kMakeEntry, kAddressEdit}},
    };
    EXPECT_EQ(dialog->GetTabs().GetPageCount(), 5u);
    EXPECT_EQ(dialog->GetTabs().GetPageText(3), "Phone numbers");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ShowPage(*dialog, c.page);
        for (const auto control : c.shown)
            EXPECT_TRUE(dialog->GetControl(control)->IsShown()) << control;
        for (const auto control : c.hidden)
            EXPECT_FALSE(dialog->GetControl(control)->IsShown()) << control;
    }
    // A click on a tab switches the page.
    const wxRect notes = dialog->GetTabs().GetItemRect(CEditEntryDlg::kNotes);
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // The position is relative to the tab control. Three pixels in from the corner of the Notes
    // tab is enough to land inside it.
    click.SetPosition(notes.GetPosition() + wxPoint(3, 3));
    click.SetEventObject(&dialog->GetTabs());
    // The loop above ended on the Notes page, so another page is shown first; otherwise the click
    // would have nothing to change.
    ShowPage(*dialog, CEditEntryDlg::kAddress);
    dialog->GetTabs().GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(dialog->GetPage(), CEditEntryDlg::kNotes);
    EXPECT_TRUE(dialog->GetControl(kNotesEdit)->IsShown());
    // Edit and Delete wait for a selected row.
    ShowPage(*dialog, CEditEntryDlg::kPhones);
    // Add needs no selected row, so it is enabled as soon as the page appears.
    EXPECT_TRUE(dialog->GetControl(kAdd)->IsEnabled());
    EXPECT_FALSE(dialog->GetControl(kEdit)->IsEnabled());
    dialog->GetPageList().SetSelection(0);
    dialog->UpdatePageButtons();
    EXPECT_TRUE(dialog->GetControl(kEdit)->IsEnabled());
    EXPECT_TRUE(dialog->GetControl(kDelete)->IsEnabled());
}

TEST_F(AbEditEntry, RecordRowsShowTheirTextsAndTheLocalesLongDate) {
    // The long dates below are written in English, so the locale is fixed for the whole test.
    const testdata::LocaleScope english;
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    AddRecord(id, "Relation",
              {{"Lastname", "Smith"},
               {"Firstname", "Bo"},
               {"Middlename", "J"},
               {"RelationDescriptionID", "3"}});
    // Two gaps in one record: without a last or middle name the row has no stray commas, and 99 is
    // not a known relationship, so the row ends without a suffix and reads "Al".
    AddRecord(id, "Relation", {{"Firstname", "Al"}, {"RelationDescriptionID", "99"}});
    AddRecord(id, "Occasion",
              {{"OccasionDescription", "Birthday"}, {"OccasionDate", "1987-06-15"}});
    // An occasion without a date is listed with the default, 1 January 2000, which is also where
    // COccasionDlg starts.
    AddRecord(id, "Occasion", {{"OccasionDescription", "Party"}});
    // Type IDs belong to their own table: 3 is "Mobile" for a phone but "Child" for a relative.
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 1234"}, {"TelephoneDescriptionID", "3"}});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555 9999"}});
    const auto dialog = Edit(id);
    struct Case {
        int page;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {CEditEntryDlg::kFamily, {"Smith, Bo, J - Child", "Al"}},
        {CEditEntryDlg::kOccasions,
         {"Birthday - Monday, June 15, 1987", "Party - Saturday, January 1, 2000"}},
        {CEditEntryDlg::kPhones, {"555 1234 - Mobile", "555 9999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        ShowPage(*dialog, c.page);
        EXPECT_EQ(PageRows(*dialog), c.rows);
        // Every row needs its record's ID, since that is how a row leads back to the record it
        // shows.
        EXPECT_EQ(dialog->GetRowRecordIds().size(), c.rows.size());
    }
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AbEditEntry, CancellingANewPhoneLeavesTheListAndTheBookWithoutIt) {
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "555"}});
    const auto dialog = Edit(id);
    ShowPage(*dialog, CEditEntryDlg::kPhones);
    // The handler is registered before the button is pressed, because the press runs the phone
    // dialog modally and returns after that dialog has ended.
    WhenModal<CPhoneDlg>([](CPhoneDlg& phone) {
        Type(phone, 1051, "777");
        Press(phone, 2);
    });
    Press(*dialog, kAdd);
    EXPECT_EQ(PageRows(*dialog), std::vector<std::string>{"555"});
    // Saving after the cancel is the real test: a record created for the dialog and not discarded
    // would reach the book here.
    dialog->OnSave();
    EXPECT_TRUE(Saved(*dialog));
    EXPECT_EQ(Records(id, "Telephone", {"TelephoneNumber"}),
              (std::vector<std::map<std::string, std::string>>{{{"TelephoneNumber", "555"}}}));
}

TEST_F(AbEditEntry, AddedEditedAndDeletedRecordsReachTheBookWithTheSave) {
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "111"}});
    AddRecord(id, "Telephone", {{"TelephoneNumber", "222"}});
    const auto dialog = Edit(id);
    ShowPage(*dialog, CEditEntryDlg::kPhones);
    WhenModal<CPhoneDlg>([](CPhoneDlg& phone) {
        // No type is chosen, so the list's first row, Fax, is stored with the number and the new
        // row reads "333 - Fax".
        Type(phone, 1051, "333");
        phone.OnOK();
    });
    Press(*dialog, kAdd);
    EXPECT_EQ(SortedRows(*dialog), (std::vector<std::string>{"111", "222", "333 - Fax"}));
    // Edit one row, then delete another.
    SelectRow(*dialog, "111");
    WhenModal<CPhoneDlg>([](CPhoneDlg& phone) {
        EXPECT_EQ(TextOf(phone, 1051), "111");
        EXPECT_EQ(List(phone).GetStringSelection(), "Fax"); // no type stored: the first row
        // The record had no type until now. OK stores the row the list shows, so "111" turns into
        // "101 - Fax" although just the number was typed.
        Type(phone, 1051, "101");
        phone.OnOK();
    });
    Press(*dialog, kEdit);
    SelectRow(*dialog, "222");
    Press(*dialog, kDelete);
    EXPECT_EQ(SortedRows(*dialog), (std::vector<std::string>{"101 - Fax", "333 - Fax"}));
    // Editing and cancelling changes nothing.
    SelectRow(*dialog, "101 - Fax");
    WhenModal<CPhoneDlg>([](CPhoneDlg& phone) {
        // Typed and then cancelled with button 2: the text stays in the control and is not written
        // to the record.
        Type(phone, 1051, "000");
        Press(phone, 2);
    });
    Press(*dialog, kEdit);
    EXPECT_EQ(SortedRows(*dialog), (std::vector<std::string>{"101 - Fax", "333 - Fax"}));
    EXPECT_EQ(Records(id, "Telephone", {"TelephoneNumber"}).size(), 2u); // nothing saved yet
    dialog->OnSave();
    EXPECT_TRUE(Saved(*dialog));
    // One save carries all three changes: 111 became 101, 222 is gone and 333 is new.
    EXPECT_EQ(Records(id, "Telephone", {"TelephoneNumber"}),
              (std::vector<std::map<std::string, std::string>>{{{"TelephoneNumber", "101"}},
                                                               {{"TelephoneNumber", "333"}}}));
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(AbEditEntry, MakeEntryOpensTheRelativesNamesAndCancelCreatesNoEntry) {
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    AddRecord(id, "Relation", {{"Lastname", "Jones"}, {"Firstname", "Bo"}, {"Middlename", "J"}});
    const auto dialog = Edit(id);
    ShowPage(*dialog, CEditEntryDlg::kFamily);
    dialog->GetPageList().SetSelection(0);
    dialog->UpdatePageButtons();
    ASSERT_TRUE(dialog->GetControl(kMakeEntry)->IsEnabled());
    // The checks on the new dialog sit inside the handler and would be skipped without notice if
    // it never opened; the flag catches that.
    bool opened = false;
    WhenModal<CEditEntryDlg>([&](CEditEntryDlg& made) {
        opened = true;
        // Make Entry must open a second dialog of the same class, not hand the handler the one
        // already on screen.
        EXPECT_NE(&made, dialog.get());
        EXPECT_EQ(made.GetTitle(), "Edit Entry");
        EXPECT_EQ(TextOf(made, kLastName), "Jones");
        EXPECT_EQ(TextOf(made, kFirstName), "Bo");
        EXPECT_EQ(TextOf(made, kMiddleNames), "J");
        Press(made, 2);
    });
    Press(*dialog, kMakeEntry);
    EXPECT_TRUE(opened);
    // Smith is still the one person in the book, so the relative's entry was not written before
    // its own save.
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM Person"), 1);
}

TEST_F(AbEditEntry, ASaveTheBookRefusesKeepsTheDialogOpenUntilASecondSaveSucceeds) {
    const std::int32_t id = Add({"Smith", "Ann", {}, ""});
    {
        // The trigger aborts every insert into Telephone, so the save fails on the new phone
        // whatever else it writes. The block closes this connection before the dialog uses the
        // book.
        db_Database db(m_book, db_OpenMode::ReadWrite);
        db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON Telephone "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    }
    const auto dialog = Edit(id);
    // A change to the entry itself goes along with the new phone, to show whether a refused save
    // leaves half of its work behind.
    Type(*dialog, kFirstName, "Anne");
    ShowPage(*dialog, CEditEntryDlg::kPhones);
    WhenModal<CPhoneDlg>([](CPhoneDlg& phone) {
        Type(phone, 1051, "555");
        phone.OnOK();
    });
    Press(*dialog, kAdd);
    TakeMessages();
    dialog->OnSave();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{ab_String(356)});
    EXPECT_EQ(Requests().back().icon, ui_MessageBoxIcon::Information);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(TextOf(*dialog, kFirstName), "Anne");
    // The first name could have been written without the phone, yet the book still has "Ann": the
    // save takes effect as a whole or not at all.
    EXPECT_EQ(Stored(id, "Firstname"), "Ann");
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM Telephone"), 0);

    {
        db_Database db(m_book, db_OpenMode::ReadWrite);
        db.Execute("DROP TRIGGER refuse;");
    }
    // Nothing is typed again. The dialog must still hold the new name and the added phone after
    // the failed save.
    dialog->OnSave();
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_TRUE(Saved(*dialog));
    EXPECT_EQ(Stored(id, "Firstname"), "Anne");
    // The phone appears once, so the failed first attempt did not leave a second copy to be saved.
    EXPECT_EQ(Records(id, "Telephone", {"TelephoneNumber"}),
              (std::vector<std::map<std::string, std::string>>{{{"TelephoneNumber", "555"}}}));
}

TEST_F(AbEditEntry, ResizingMovesThePageControlsAndEveryDialogKeepsTheFirstsLayout) {
    const std::int32_t id = Add({"Smith", {}, {}, ""});
    const auto first = Edit(id);
    const wxSize initial = first->GetSize();
    const wxRect save = first->GetControl(kSave)->GetRect();
    const wxRect last = first->GetControl(kLastName)->GetRect();
    const wxRect address = first->GetControl(kAddressEdit)->GetRect();
    const wxRect add = first->GetControl(kAdd)->GetRect();
    // 60 wider and 40 higher, two different amounts, so that a mix-up of the directions shows.
    // Save moves right by 60, the last name field widens by 60 and the address field grows both
    // ways.
    ResizeTo(*first, initial + wxSize(60, 40));
    EXPECT_EQ(first->GetControl(kSave)->GetRect(),
              wxRect(save.GetPosition() + wxPoint(60, 0), save.GetSize()));
    EXPECT_EQ(first->GetControl(kLastName)->GetRect(),
              wxRect(last.GetPosition(), last.GetSize() + wxSize(60, 0)));
    EXPECT_EQ(first->GetControl(kAddressEdit)->GetSize(), address.GetSize() + wxSize(60, 40));
    // The hidden buttons of the record pages moved too, and stay hidden.
    EXPECT_EQ(first->GetControl(kAdd)->GetPosition(), add.GetPosition() + wxPoint(60, 0));
    EXPECT_FALSE(first->GetControl(kAdd)->IsShown());
    // The size at opening is also the least size; enlarging the dialog does not raise it.
    EXPECT_EQ(first->GetMinSize(), initial);

    // A later dialog starts from its template and takes the first one's least size.
    const auto second = Edit(id);
    EXPECT_EQ(second->GetMinSize(), initial);
    // Save is back at its template position, not 60 to the right where the first dialog has it
    // now.
    EXPECT_EQ(second->GetControl(kSave)->GetRect(), save);
    ShowPage(*second, CEditEntryDlg::kPhones);
    // A different amount from the first dialog's, so a shift worked out from that dialog's size
    // would show up as a wrong position.
    ResizeTo(*second, initial + wxSize(20, 0));
    EXPECT_EQ(second->GetControl(kAdd)->GetPosition(), add.GetPosition() + wxPoint(20, 0));
    EXPECT_TRUE(second->GetControl(kAdd)->IsShown());
}

TEST_F(AbEditEntry, TheMainDialogAddsAnEntryThroughEditEntry) {
    ab_EntryDialogs dialogs;
    // The main dialog reaches Edit Entry through this table of functions, so it has to be set
    // before the button is pressed.
    dialogs.editEntry = ab_RunEditEntry;
    ab_SetEntryDialogs(std::move(dialogs));
    const auto main = Open();
    ASSERT_TRUE(main->GetControl(1000)->IsEnabled());
    WhenModal<CEditEntryDlg>([](CEditEntryDlg& added) {
        // The title tells the two uses apart: "Add Entry" here, "Edit Entry" for an existing
        // entry.
        EXPECT_EQ(added.GetTitle(), "Add Entry");
        Type(added, kLastName, "Adams");
        added.OnSave();
    });
    Press(*main, 1000);
    // The table is shared by the whole program; clearing it keeps this setting out of the tests
    // that run later.
    ab_SetEntryDialogs({});
    EXPECT_EQ(Count("SELECT COUNT(*) AS n FROM Person WHERE Lastname = 'Adams'"), 1);
}

} // namespace
