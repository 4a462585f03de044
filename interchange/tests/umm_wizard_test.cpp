// The Mail Merge Wizard under the display, driven through its controls: the message-box and
// file-dialog hooks answer, an in-memory data object stands for the clipboard, and the address
// book's engine is registered with qn-regsvr into temporary roots when a test wants it.
#include "interchange/umm/wizard.h"

#include "interchange/clp/datatransfer.h"
#include "interchange/tests/umm_mergeworld.h"

#include "core/reg/profiles.h"
#include "interchange/tests/umm_messages.h"
#include "platform/com/runtime.h"
#include "platform/registry/registry.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/screenshot.h"
#include "resources/resourcedll.h"
#include "testdata/program.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Constructed before main starts the tests, so it exists before any fixture or wizard does.
const QN_ResourceDLL s_resourceDll;

// These numbers must match the ids of the wizard's controls. The three radio buttons belong to the
// first page, the path box and the change button to the text file page.
constexpr std::uint32_t kAddressBookRadio = 25023;
constexpr std::uint32_t kTextFileRadio = 25024;
constexpr std::uint32_t kClipboardRadio = 25025;
constexpr std::uint32_t kPathEdit = 25026;
constexpr std::uint32_t kChangeFile = 25027;

// The event is handled before this returns, so a page change can be checked on the next line. A
// null button fails the test but returns only from this helper.
void Click(wxWindow* button) {
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

// Searches the active page only, so it is meant for the time the first page is showing. A control
// of another type gives null.
wxRadioButton* Radio(umm_Wizard& wizard, std::uint32_t id) {
    return dynamic_cast<wxRadioButton*>(wizard.GetActivePage()->GetControl(id));
}

// Waits at least 300 ms, in fifteen steps that also handle pending events, so that the picture
// shows the buttons at rest. A picture that cannot be written fails the test without stopping it.
void Picture(umm_Wizard& wizard, const char* name) {
    for (int i = 0; i < 15; ++i) { // the toolkit animates the radio buttons
        wxMilliSleep(20);
        wxYield();
    }
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_TEST_OUTPUT_DIR "/") + name, wizard.GetWindow()));
}

using umm_test::Messages;

// Answers file dialogs with the paths given, in turn, and keeps the requests.
class FileAnswers {
public:
    // The hook captures this object by address, so the object must stay where it is until its
    // destructor puts the previous hook back.
    explicit FileAnswers(std::vector<std::string> paths) : m_paths(std::move(paths)) {
        m_previous = ui_SetFileDialogHook([this](const ui_FileDialogRequest& request) {
            // Stored before the answer is chosen, so a request that finds no path left is recorded
            // too.
            requests.push_back(request);
            ui_FileDialogResult result;
            // Once the paths are used up, the result goes back as constructed, with neither
            // accepted nor path set.
            if (m_next < m_paths.size()) {
                result.accepted = true;
                result.path = m_paths[m_next++];
            }
            return result;
        });
    }
    ~FileAnswers() { ui_SetFileDialogHook(m_previous); }
    std::vector<ui_FileDialogRequest> requests;

private:
    std::vector<std::string> m_paths;
    std::size_t m_next = 0;
    ui_FileDialogHook m_previous;
};

class UmmWizard : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.UseAsHome();
        ASSERT_EQ(com_CoInitialize(), S_OK);
    }
    void TearDown() override { com_CoUninitialize(); }

    // Called only by tests that want the address book to be available, since others check the
    // wizard without it.
    void RegisterEngine() {
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_REGSVR, QN_ADDRESSBOOK_SERVER}).exitCode, 0);
    }
    // A book holding one entry, named by the machine-wide setting.
    void MakeBook() {
        // The database has to exist before sqlite3 can insert into its Person table. Only Lastname
        // is filled in, which is why the records page later lists this entry simply as "Berg".
        const std::string path = m_folder.File("book.db");
        ASSERT_EQ(testdata::RunProgram(m_folder, {QN_ADDRESSBOOK_DB, "create", path}).exitCode, 0);
        registry_Key key;
        ASSERT_EQ(registry_Key::Create(
                      registry_Root::LocalMachine,
                      "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\Database", key),
                  registry_Status::Ok);
        // The stored string includes its terminating zero, which bytes.size() counts.
        const std::string bytes = path + '\0';
        ASSERT_EQ(key.SetValue("Path", kRegistryTypeString,
                               {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
                  registry_Status::Ok);
        ASSERT_EQ(testdata::RunProgram(m_folder, {"/usr/bin/sqlite3", path,
                                                  "INSERT INTO Person (Lastname) VALUES ('Berg');"})
                      .exitCode,
                  0);
    }

    // Runs the wizard; act runs once it is up and must end it.
    int Run(umm_Wizard& wizard, const std::function<void()>& act) {
        // CallAfter only queues act; it runs when the event loop started by DoModal handles
        // pending events. Queuing it after DoModal would be too late, because that call blocks
        // until act has ended the wizard.
        wxTheApp->CallAfter(act);
        return wizard.DoModal();
    }

    testdata::TempFolder m_folder;
    // Built together with the fixture, so before SetUp changes the home folder and starts COM, and
    // destroyed after TearDown.
    umm_test::MergeWorld m_world;
    clp_DataSource m_noText; // a clipboard without text
};

TEST_F(UmmWizard, AClipboardWithoutTextMovesASavedClipboardChoiceOn) {
    for (const bool engine : {false, true}) { // without the engine first: it stays loaded
        SCOPED_TRACE(engine);
        m_folder.UseAsHome();
        if (engine)
            RegisterEngine();
        // The saved modes seen in these tests are 1 for the clipboard, 2 for the text file and 3
        // for the address book.
        prf_SetMailMergeSourceMode(1);
        umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
        // Replaces the clipboard before the run starts, because the first page looks at it while
        // being activated. The wizard is given a pointer, so the object has to live through the
        // run.
        wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
        const int result = Run(wizard, [&] {
            EXPECT_EQ(Radio(wizard, kAddressBookRadio)->IsEnabled(), engine);
            EXPECT_FALSE(Radio(wizard, kClipboardRadio)->IsEnabled());
            // The saved clipboard choice cannot stand without text. It moves to the address book
            // if the engine is there, and otherwise to the text file.
            EXPECT_TRUE(Radio(wizard, engine ? kAddressBookRadio : kTextFileRadio)->GetValue());
            EXPECT_EQ(wizard.GetSourceMode(),
                      engine ? umm_SourceChoice::AddressBook : umm_SourceChoice::TextFile);
            EXPECT_FALSE(wizard.GetButton(ui_kSheetBack)->IsEnabled());
            EXPECT_TRUE(wizard.GetButton(ui_kSheetNext)->IsEnabled());
            if (engine)
                Picture(wizard, "mailmerge_wizard_1.png");
            Click(wizard.GetButton(ui_kSheetCancel));
        });
        EXPECT_EQ(result, 2);
        // The argument differs from the expected value, so a call that merely handed it back could
        // not pass.
        EXPECT_EQ(prf_GetMailMergeSourceMode(3), 1); // nothing chosen: the setting stays
    }
}

TEST_F(UmmWizard, AnAddressBookWithoutTheFieldsLeavesTheChoiceOnTheTextFile) {
    RegisterEngine();
    MakeBook();
    // The book has no field of this name, so nothing in the document could be filled from it.
    m_world.AddTitle(m_world.letter, "<<Nothing>>");
    Messages messages;
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
    Run(wizard, [&] {
        Radio(wizard, kAddressBookRadio)->SetValue(true);
        Click(wizard.GetButton(ui_kSheetNext));
        // Next is refused: the first page stays and the choice has moved to the text file by
        // itself.
        EXPECT_EQ(wizard.GetActiveIndex(), 0u);
        EXPECT_TRUE(Radio(wizard, kTextFileRadio)->GetValue());
        Click(wizard.GetButton(ui_kSheetCancel));
    });
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"The Halvorn Address Book does not "
                                                        "contain any\nof the fields specified "
                                                        "in the document."}));
    // The moved choice is saved even though the run is cancelled. In the test before, where Next
    // was never pressed, cancelling left the setting alone.
    EXPECT_EQ(prf_GetMailMergeSourceMode(3), 2);
}

TEST_F(UmmWizard, AFileThatGivesNoRecordsIsToldAndOnlyBackStays) {
    // This file is never created, so choosing it gives a path that cannot be read.
    const std::string missing = m_folder.File("gone.csv");
    const std::string people = m_folder.File("people.csv");
    std::ofstream(people) << "First Name,City\nAnn,Oslo\n";
    prf_SetMailMergeSourceMode(2);
    prf_SetMailMergeTextFile(missing);
    Messages messages;
    // The first answer serves the dialog opened by Next, the second the one opened by Change File.
    FileAnswers answers({missing, people});
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
    Run(wizard, [&] {
        EXPECT_TRUE(Radio(wizard, kTextFileRadio)->GetValue());
        Click(wizard.GetButton(ui_kSheetNext)); // the file dialog answers the saved path
        // The page with the path is entered even though reading failed, since it is there that
        // another file can be chosen.
        EXPECT_EQ(wizard.GetActiveIndex(), 1u);
        EXPECT_EQ(messages.texts,
                  (std::vector<std::string>{"Records could not be read from the file you "
                                            "have\nselected.  Please select another source."}));
        EXPECT_TRUE(wizard.GetButton(ui_kSheetBack)->IsEnabled());
        EXPECT_FALSE(wizard.GetButton(ui_kSheetNext)->IsEnabled());
        // Change File with another file loads it.
        Click(wizard.GetActivePage()->GetControl(kChangeFile));
        // A file that loads makes Next available again without leaving the page.
        EXPECT_TRUE(wizard.GetButton(ui_kSheetNext)->IsEnabled());
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(wizard.GetActivePage()->GetControl(kPathEdit))
                      ->GetValue()
                      .utf8_string(),
                  people);
        Picture(wizard, "mailmerge_wizard_2.png");
        Click(wizard.GetButton(ui_kSheetBack));
        EXPECT_EQ(wizard.GetActiveIndex(), 0u);
        Click(wizard.GetButton(ui_kSheetCancel));
    });
    // Stops the test here if a request is missing, because the lines below index into the list.
    ASSERT_EQ(answers.requests.size(), 2u);
    EXPECT_EQ(answers.requests[0].fileName, missing); // the dialog starts at the saved path
    EXPECT_EQ(answers.requests[0].filter,
              "Delimited Files (*.csv)|*.csv|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||");
    // The path that loaded replaces the missing one in the settings, although the wizard was
    // cancelled.
    EXPECT_EQ(prf_GetMailMergeTextFile(), people);
    EXPECT_EQ(prf_GetMailMergeSourceMode(3), 2);
    EXPECT_EQ(wizard.GetMerge().GetFileSource().GetRecordCount(), 2u); // the header row too
}

} // namespace

namespace {

// Like Radio, this searches the active page only, so the page that holds the list must be showing.
wxListCtrl* List(umm_Wizard& wizard, std::uint32_t id) {
    return dynamic_cast<wxListCtrl*>(wizard.GetActivePage()->GetControl(id));
}

std::vector<std::string> Rows(const wxListCtrl& list, int column) {
    std::vector<std::string> rows;
    for (long row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(list.GetItemText(row, column).utf8_string());
    return rows;
}

// The user's choice of a source field for the selected row of the matching page.
void Choose(umm_Wizard& wizard, const char* field) {
    // The cast to a reference throws if the matching page is not the active one, so a test in the
    // wrong place fails at once.
    auto& page = dynamic_cast<umm_WizardPage3&>(*wizard.GetActivePage());
    auto* combo = dynamic_cast<wxChoice*>(page.GetControl(25034));
    ASSERT_NE(combo->FindString(field), wxNOT_FOUND) << field;
    // Setting the selection of a wxChoice from code sends no event, so ApplyChoice is called
    // directly to record the match for the selected row.
    combo->SetSelection(combo->FindString(field));
    page.ApplyChoice();
}

void Check(umm_Wizard& wizard, long row, bool check) {
    // Updates the count explicitly after changing the box. The clipboard test checks rows through
    // CheckItem alone and so covers the path through the list's events.
    List(wizard, 25031)->CheckItem(row, check);
    dynamic_cast<umm_WizardPage4&>(*wizard.GetActivePage()).UpdateCount();
}

std::string CountText(umm_Wizard& wizard) {
    return wizard.GetActivePage()->GetControl(25029)->GetLabel().utf8_string();
}

TEST_F(UmmWizard, ATextFileIsMatchedCheckedAndMerged) {
    const std::string people = m_folder.File("people.csv");
    std::ofstream(people) << "First Name,City\nAnn,Oslo\nBob,Rome\nCid,Bern\n";
    m_world.AddTitle(m_world.letter, "<<First Name>> from <<City>>");
    // Both tests that call Merge first add a canvas under the prototype holder; the tests that
    // never merge do without it.
    prs_ObjectProxy face, layer;
    tpl_Templates::AddCanvas(
        *m_world.document, tpl_GetRootChild(*m_world.document, tpl_RootChildKind::PrototypeHolder),
        &face, &layer);
    prf_SetMailMergeSourceMode(2);
    Messages messages;
    FileAnswers answers({people});
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
    const int result = Run(wizard, [&] {
        // The first Next asks for the file and shows its page; the second goes on to the matching
        // page, index 2.
        Click(wizard.GetButton(ui_kSheetNext));
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 2u);
        wxListCtrl& fields = *List(wizard, 25030);
        EXPECT_EQ(Rows(fields, 0), (std::vector<std::string>{"First Name", "City"}));
        EXPECT_EQ(Rows(fields, 1), (std::vector<std::string>{"<none>", "<none>"}));
        // Nothing matched: Next is refused.
        Click(wizard.GetButton(ui_kSheetNext));
        EXPECT_EQ(wizard.GetActiveIndex(), 2u);
        auto& matching = dynamic_cast<umm_WizardPage3&>(*wizard.GetActivePage());
        Choose(wizard, "First Name"); // the first row stands selected on arrival
        // True means the selection moved on, here from row 0 to row 1, so the next choice applies
        // to City.
        EXPECT_TRUE(matching.MoveCombo(true));
        Choose(wizard, "City");
        EXPECT_EQ(Rows(fields, 1), (std::vector<std::string>{"First Name", "City"}));
        EXPECT_EQ(wizard.GetActivePage()->GetControl(25028)->GetLabel().utf8_string(),
                  "<<First Name>> from City");  // the sample of the selected field, City
        EXPECT_FALSE(matching.MoveCombo(true)); // Tab on the last row leaves the list
        // Going backwards from row 1 is possible, because row 0 lies before it.
        EXPECT_TRUE(matching.MoveCombo(false));
        Picture(wizard, "mailmerge_wizard_3.png");
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 3u);
        // Each row joins the values of the matched fields with a comma and a space, in the order
        // the fields have in the document.
        EXPECT_EQ(Rows(*List(wizard, 25031), 0),
                  (std::vector<std::string>{"First Name, City", "Ann, Oslo", "Bob, Rome",
                                            "Cid, Bern"})); // the header row is a record
        EXPECT_EQ(CountText(wizard), "Records selected: 0");
        EXPECT_FALSE(wizard.GetButton(ui_kSheetFinish)->IsEnabled());
        // Back to the matching page and forward again: the matching stands.
        Click(wizard.GetButton(ui_kSheetBack));
        EXPECT_EQ(wizard.GetActiveIndex(), 2u);
        EXPECT_EQ(Rows(*List(wizard, 25030), 1), (std::vector<std::string>{"First Name", "City"}));
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 3u);
        // Checking and unchecking one row shows that Finish follows the count in both directions.
        Check(wizard, 1, true);
        EXPECT_TRUE(wizard.GetButton(ui_kSheetFinish)->IsEnabled());
        Check(wizard, 1, false);
        EXPECT_EQ(CountText(wizard), "Records selected: 0");
        EXPECT_FALSE(wizard.GetButton(ui_kSheetFinish)->IsEnabled());
        // Row 3 is checked before row 1 on purpose: the selected records are still expected in row
        // order, as {1, 3}.
        Check(wizard, 3, true);
        Check(wizard, 1, true);
        EXPECT_EQ(CountText(wizard), "Records selected: 2");
        Picture(wizard, "mailmerge_wizard_4.png");
        Click(wizard.GetButton(ui_kSheetFinish));
    });
    EXPECT_EQ(result, static_cast<int>(ui_kSheetFinish));
    // One message in the whole run. Pressing Next again once the fields are matched adds no other.
    EXPECT_TRUE(messages.texts.size() == 1u && messages.texts[0].starts_with("Before you"));
    EXPECT_EQ(wizard.GetMerge().GetSelectedRecords(), (std::vector<std::int32_t>{1, 3}));
    // Merging is a separate call on the wizard after its window has ended, and uses the records
    // selected there.
    const auto merged = wizard.Merge();
    ASSERT_TRUE(merged);
    std::vector<std::string> titles;
    // For each canvas, the sites lie two levels down, under the first child of its first child.
    // The text of each site's content is collected in order, so the list shows every merged title.
    for (const auto& canvas :
         prs_GetChildHandles(tpl_GetRootChild(*merged, tpl_RootChildKind::Settings)))
        for (const auto& site : prs_GetChildHandles(doc_GetFirstChild(doc_GetFirstChild(canvas)))) {
            prs_ObjectProxy content;
            doc_GetSiteContent(site, content);
            typ_String text;
            xtp_GetStringProperty(content, pk_text, text);
            titles.push_back(text);
        }
    // Records 1 and 3 are Ann and Cid. Record 0 is the header row, and Bob, record 2, was not
    // checked.
    EXPECT_EQ(titles, (std::vector<std::string>{"Ann from Oslo", "Cid from Bern"}));
}

TEST_F(UmmWizard, TheAddressBookSkipsTheMatchingAndMerges) {
    RegisterEngine();
    MakeBook(); // one entry, Berg
    m_world.AddTitle(m_world.letter, "Dear <<Last Name>>");
    prs_ObjectProxy face, layer;
    tpl_Templates::AddCanvas(
        *m_world.document, tpl_GetRootChild(*m_world.document, tpl_RootChildKind::PrototypeHolder),
        &face, &layer);
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
    const int result = Run(wizard, [&] {
        EXPECT_TRUE(Radio(wizard, kAddressBookRadio)->GetValue()); // the default choice
        Click(wizard.GetButton(ui_kSheetNext));
        // The page index jumps from 0 to 3, as the address book needs neither the file page nor
        // the matching page.
        ASSERT_EQ(wizard.GetActiveIndex(), 3u);
        EXPECT_EQ(Rows(*List(wizard, 25031), 0), (std::vector<std::string>{"Berg"}));
        Click(wizard.GetActivePage()->GetControl(25032)); // Select All
        EXPECT_EQ(CountText(wizard), "Records selected: 1");
        Click(wizard.GetButton(ui_kSheetBack)); // back to the sources, past the matching
        EXPECT_EQ(wizard.GetActiveIndex(), 0u);
        Click(wizard.GetButton(ui_kSheetNext));
        // The records page has been entered a second time, so the row is checked explicitly before
        // Finish is pressed.
        Check(wizard, 0, true);
        Click(wizard.GetButton(ui_kSheetFinish));
    });
    EXPECT_EQ(result, static_cast<int>(ui_kSheetFinish));
    // No mode was saved before the run, so the 3 comes from choosing the address book in it.
    EXPECT_EQ(prf_GetMailMergeSourceMode(0), 3);
    const auto merged = wizard.Merge();
    ASSERT_TRUE(merged);
    const auto page = doc_GetFirstChild(
        doc_GetFirstChild(tpl_GetRootChild(*merged, tpl_RootChildKind::Settings)));
    prs_ObjectProxy content;
    // The use of at() makes an empty layer throw here, before a site that does not exist could be
    // read.
    doc_GetSiteContent(prs_GetChildHandles(doc_GetFirstChild(page)).at(0), content);
    typ_String text;
    xtp_GetStringProperty(content, pk_text, text);
    EXPECT_EQ(text, "Dear Berg");
}

TEST_F(UmmWizard, AFileOfOnlyTheHeaderRowOffersThatRow) {
    const std::string header = m_folder.File("header.csv");
    // There is a header line but no data row, the smallest file that still gives a record.
    std::ofstream(header) << "First Name,City\n";
    m_world.AddTitle(m_world.letter, "<<City>>");
    prf_SetMailMergeSourceMode(2);
    FileAnswers answers({header});
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&m_noText);
    Run(wizard, [&] {
        Click(wizard.GetButton(ui_kSheetNext));
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 2u);
        Choose(wizard, "City");
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 3u);
        // Only City appears, although the file also has First Name: the list shows the fields that
        // the document uses and the user matched.
        EXPECT_EQ(Rows(*List(wizard, 25031), 0), (std::vector<std::string>{"City"}));
        Click(wizard.GetButton(ui_kSheetCancel));
    });
}

// A clipboard holding a table: its choice stands and leads straight to the matching page and
// back; Shift+Tab from the button after the page enters the field combo box on the last row, Tab
// from the list on the first; the records page counts rows checked through the list's events.
TEST_F(UmmWizard, AClipboardTableGoesStraightToTheMatchingPage) {
    m_world.AddTitle(m_world.letter, "<<First Name>> from <<City>>");
    prf_SetMailMergeSourceMode(1);
    const std::string text = "First Name,City\nAnn,Oslo\nBob,Rome\n";
    clp_DataSource table;
    // The bytes are the bare text, without a terminating zero.
    table.SetData(kClpFormatText, std::vector<std::uint8_t>(text.begin(), text.end()));
    umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container, *m_world.view);
    wizard.GetMerge().GetClipboardSource().SetData(&table);
    Run(wizard, [&] {
        EXPECT_TRUE(Radio(wizard, kClipboardRadio)->IsEnabled());
        EXPECT_TRUE(Radio(wizard, kClipboardRadio)->GetValue());
        Click(wizard.GetButton(ui_kSheetNext));
        // The file page, index 1, is passed over because the clipboard has no file to choose.
        ASSERT_EQ(wizard.GetActiveIndex(), 2u);
        wxListCtrl& fields = *List(wizard, 25030);
        ASSERT_EQ(Rows(fields, 0), (std::vector<std::string>{"First Name", "City"}));
        EXPECT_EQ(fields.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED),
                  0); // the first row stands selected on arrival
        // Tab or Shift+Tab with the focus on a control, as the page receives it.
        const auto navigate = [&](wxWindow* focus, bool forward) {
            wxNavigationKeyEvent key;
            key.SetDirection(forward);
            key.SetCurrentFocus(focus);
            key.SetEventObject(focus);
            // The event goes to the list's parent, with the focused control named in it. From that
            // control and the direction the page works out where the selection should go.
            fields.GetParent()->GetEventHandler()->ProcessEvent(key);
        };
        navigate(wizard.GetButton(ui_kSheetBack), false); // from the control after the page
        EXPECT_EQ(fields.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
        Choose(wizard, "City");
        // Tab from the list starts at the first row even though row 1 is selected at this moment.
        navigate(&fields, true);
        EXPECT_EQ(fields.GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 0);
        Choose(wizard, "First Name");
        EXPECT_EQ(Rows(fields, 1), (std::vector<std::string>{"First Name", "City"}));
        Click(wizard.GetButton(ui_kSheetBack));
        EXPECT_EQ(wizard.GetActiveIndex(), 0u); // the clipboard's matching goes back to the sources
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 2u);
        Click(wizard.GetButton(ui_kSheetNext));
        ASSERT_EQ(wizard.GetActiveIndex(), 3u);
        wxListCtrl& records = *List(wizard, 25031);
        EXPECT_EQ(Rows(records, 0),
                  (std::vector<std::string>{"First Name, City", "Ann, Oslo", "Bob, Rome"}));
        // The count runs 1, 2, 1, 0 as rows 2 and 1 are checked and then cleared in the same
        // order. Finish is refused only when it is back at 0.
        for (const auto& [row, check, count, finish] :
             {std::tuple{2L, true, "Records selected: 1", true},
              std::tuple{1L, true, "Records selected: 2", true},
              std::tuple{2L, false, "Records selected: 1", true},
              std::tuple{1L, false, "Records selected: 0", false}}) {
            records.CheckItem(row, check); // the list tells the page by its own events
            EXPECT_EQ(CountText(wizard), count);
            EXPECT_EQ(wizard.GetButton(ui_kSheetFinish)->IsEnabled(), finish) << count;
        }
        Click(wizard.GetButton(ui_kSheetCancel));
    });
    EXPECT_EQ(prf_GetMailMergeSourceMode(0), 1);
}

} // namespace

// A clipboard read runs the event loop, so clicks can come while the first page is still being
// activated, before the wizard's modal loop runs: they are not undone, and Finish among them ends
// the run.
TEST_F(UmmWizard, ClicksDuringTheFirstClipboardReadStand) {
    // Runs the clicks on the first look at the clipboard, then offers no text.
    class BusyClipboard : public clp_DataSource {
    public:
        // Set after the wizard is built, since the clicks stored here need the wizard.
        std::function<void()> during;
        bool IsAvailable(std::uint32_t format) override {
            // The function is taken out before it is called. The clicks may cause another look at
            // the clipboard, which then finds nothing to run, so they are made once and cannot
            // recurse.
            if (auto act = std::exchange(during, nullptr))
                act();
            // No data was set on this object, so the base class reports no text and the clipboard
            // choice is not offered.
            return clp_DataSource::IsAvailable(format);
        }
    };
    RegisterEngine();
    MakeBook(); // one entry, Berg
    m_world.AddTitle(m_world.letter, "Dear <<Last Name>>");
    // Both rounds use the same document and book, but each has its own wizard and clipboard.
    for (const bool finishDuring : {false, true}) {
        SCOPED_TRACE(finishDuring ? "Finish during the read" : "Finish afterwards");
        umm_Wizard wizard(m_world.controller, *m_world.document, m_world.container,
                          *m_world.view);
        BusyClipboard clipboard;
        clipboard.during = [&] {
            // The wizard is already usable at this point: Next leads directly to the records page,
            // where the following click selects Berg.
            Click(wizard.GetButton(ui_kSheetNext)); // the address book, the default choice
            Click(wizard.GetActivePage()->GetControl(25032)); // Select All
            if (finishDuring)
                Click(wizard.GetButton(ui_kSheetFinish));
        };
        wizard.GetMerge().GetClipboardSource().SetData(&clipboard);
        // Finish during the read ends the run before anything else comes.
        const int result = finishDuring ? wizard.DoModal() : Run(wizard, [&] {
            // These checks run after the first page's activation has completed, and show that it
            // did not put back the first page, its buttons or an empty selection.
            EXPECT_EQ(wizard.GetActiveIndex(), 3u);
            EXPECT_EQ(CountText(wizard), "Records selected: 1");
            EXPECT_FALSE(wizard.GetButton(ui_kSheetNext)->IsShown());
            EXPECT_TRUE(wizard.GetButton(ui_kSheetFinish)->IsShown());
            EXPECT_TRUE(wizard.GetButton(ui_kSheetFinish)->IsEnabled());
            Click(wizard.GetButton(ui_kSheetFinish));
        });
        EXPECT_EQ(result, static_cast<int>(ui_kSheetFinish));
        // The address book has no header row, so its first entry is record 0. In the text file
        // test record 0 was the header line.
        EXPECT_EQ(wizard.GetMerge().GetSelectedRecords(), (std::vector<std::int32_t>{0}));
    }
}
