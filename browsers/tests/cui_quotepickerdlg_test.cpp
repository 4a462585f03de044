// The quotation picker over a quotes catalogue read by the real repository: the texts it stores
// and inserts, the occasions and their sub-occasions, the theme filter, the inserts, the media
// prompt and what it remembers.
#include "browsers/cui/quotepickerdlg.h"

#include "browsers/tests/browsers_world.h"
#include "browsers/tests/modaltest.h"
#include "browsers/uic/collectionsmanager.h"

#include "core/reg/profiles.h"
#include "editors/cui/textlistbox.h"
#include "editors/cui/treectrl.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace browserstest;

// The stored marker is a backslash followed by the digits 010, four plain characters and not a C++
// escape, which is why the sources here double the backslash. In "\\0100" the first four
// characters turn into the line feed and the last 0 stays as text; a marker cut short, as in
// "Ends\\01", is left alone.
TEST(CuiQuotePicker, StoredLineBreaksBecomeLineFeeds) {
    struct Case {
        const char* stored;
        const char* text;
    } const cases[] = {
        {"", ""},
        {"No breaks", "No breaks"},
        {"Carpe diem\\010Horace", "Carpe diem\nHorace"},
        {"\\010\\010", "\n\n"},
        {"One\\010Two\\010Three", "One\nTwo\nThree"},
        {"Not one \\01 or \\0100", "Not one \\01 or \n0"}, // only the four characters count
        {"Ends\\01", "Ends\\01"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(cui_QuoteLineFeeds(test.stored), test.text) << test.stored;
}

// The text is cut at its last line feed, and a text without one is kept whole. "Trailing\n" loses
// only the break because its last line is empty, while "\nAuthor only" has nothing before the
// break and gives an empty string.
TEST(CuiQuotePicker, AChosenQuotationInsertsAllButItsLastLine) {
    struct Case {
        const char* quotation;
        const char* inserted;
    } const cases[] = {
        {"Carpe diem\nHorace", "Carpe diem"},
        {"Alone", "Alone"},
        {"Line one\nLine two\nAuthor", "Line one\nLine two"},
        {"Trailing\n", "Trailing"},
        {"\nAuthor only", ""},
        {"", ""},
    };
    for (const Case& test : cases)
        EXPECT_EQ(cui_QuoteInsertText(test.quotation), test.inserted) << test.quotation;
}

// Template ids under which GetControl finds the dialog's controls; kIcon below is not one of them
// but the first argument of the dialog's constructor.
constexpr std::uint32_t kTitleButton = 1;
constexpr std::uint32_t kCancel = 2;
constexpr std::uint32_t kBodyButton = 5901;
constexpr std::uint32_t kFilter = 5908;
constexpr std::uint32_t kStatus = 5253;
constexpr std::uint32_t kIcon = 4219;

constexpr const char* kBirthday = "D1000000-0000-0000-0000-000000000001";
constexpr const char* kFortieth = "D2000000-0000-0000-0000-000000000002";
constexpr const char* kSixtieth = "D3000000-0000-0000-0000-000000000003";
constexpr const char* kWedding = "D4000000-0000-0000-0000-000000000004";
constexpr const char* kAge = "D5000000-0000-0000-0000-000000000005";
constexpr const char* kChristmas = "D6000000-0000-0000-0000-000000000006";
constexpr const char* kLove = "D7000000-0000-0000-0000-000000000007";
constexpr const char* kHorace = "D8000000-0000-0000-0000-000000000008";
constexpr const char* kAnonymous = "D9000000-0000-0000-0000-000000000009";

// Expected GUIDs go through typ_GUID so that they have the form GetString gives, which is what the
// tree data, the recorded calls and the stored settings are compared with.
std::string Id(const char* guid) {
    return typ_GUID(guid).GetString();
}

// Occasions: Birthday with Fortieth and Sixtieth, and Wedding; themes Age, Christmas and Love;
// authors Horace and Anonymous. "Carpe diem" stands under both birthdays, one quotation under
// Birthday itself; Wedding holds a one-line quotation and one of two lines with its author.
testdata::CatalogueDescription Quotations() {
    testdata::CatalogueDescription d;
    d.categories = {
        {kBirthday, "Birthday", {{kFortieth, "Fortieth", {}}, {kSixtieth, "Sixtieth", {}}}},
        {kWedding, "Wedding", {}}};
    d.keywords = {{kAge, "Age", {}}, {kChristmas, "Christmas", {}}, {kLove, "Love", {}}};
    d.authors = {{kHorace, "Horace", "Quintus"}, {kAnonymous, "Anonymous", ""}};
    // Several tests rest on these counts. The first quotation has two sub-occasions, so Birthday
    // finds it twice; the second stands under Birthday itself and must not show up there; Wedding
    // holds exactly two.
    d.quotes = {
        {"F1000000-0000-0000-0000-000000000001",
         "Carpe diem",
         {kFortieth, kSixtieth},
         {kAge},
         {kHorace}},
        {"F2000000-0000-0000-0000-000000000002", "Many happy returns", {kBirthday}, {}, {}},
        {"F3000000-0000-0000-0000-000000000003", "Joy to the world", {kWedding}, {kChristmas}, {}},
        {"F4000000-0000-0000-0000-000000000004",
         "Two lines\\010of verse",
         {kWedding},
         {kLove},
         {kAnonymous}},
    };
    return d;
}

class CuiQuotePickerDlg : public BrowsersWorld {
public:
    void SetUp() override {
        BrowsersWorld::SetUp();
        PackDescription pack;
        pack.id = kPackOne;
        pack.name = "one";
        PackContents contents;
        contents.quotes = Quotations();
        WritePack(pack, contents);
        // A pack of another universe names it for the title.
        PackDescription other;
        other.id = kPackTwo;
        other.name = "two";
        other.universe = kUniverseOne;
        WritePack(other);
        Start();
    }
    // Destroying a top-level window in wxWidgets only schedules its deletion, so ProcessIdle is
    // run to carry it out before the base class takes its world down. The default size ends any
    // screen size a test has set.
    void TearDown() override {
        m_counting.reset();
        if (m_dialog)
            m_dialog->Destroy();
        m_dialog = nullptr;
        wxTheApp->ProcessIdle();
        ui_SetScreenSizeForTests(wxDefaultSize);
        BrowsersWorld::TearDown();
    }

    // Made and initialised without being run; counted when asked.
    CQuotePickerDlg& Open(bool counted = false) {
        // The counting wrapper is made before the dialog, so the searches of InitDialog are
        // recorded too. Without the flag an m_counting that a test made itself stays in place.
        if (counted)
            m_counting = std::make_unique<CountingRepository>(Real());
        // A test may open the dialog twice; the earlier one is given up first because m_dialog
        // holds only one.
        if (m_dialog)
            m_dialog->Destroy();
        m_dialog = new CQuotePickerDlg(kIcon, nullptr);
        EXPECT_TRUE(m_dialog->Build());
        m_dialog->InitDialog();
        m_dialog->Show();
        return *m_dialog;
    }
    // Selecting the item is enough to start its search, so the list can be read as soon as this
    // returns. The assertion leaves only this helper: after a missing item the test goes on with
    // the old selection.
    void SelectItem(const std::string& text) {
        cui_TreeCtrl* tree = m_dialog->GetTree();
        const wxTreeItemId item = tree->FindItemByText(wxString::FromUTF8(text));
        ASSERT_TRUE(item.IsOk()) << text;
        tree->SelectItem(item);
    }
    std::string SelectedItem() const {
        const cui_TreeCtrl* tree = m_dialog->GetTree();
        const wxTreeItemId item = tree->GetSelection();
        return item.IsOk() ? tree->GetItemText(item).utf8_string() : std::string();
    }
    std::vector<std::string> Listed() const {
        std::vector<std::string> texts;
        const cui_QuoteTextListBox* list = m_dialog->GetList();
        for (int i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetString(i));
        return texts;
    }
    // The list item chosen as a click does it.
    void ChooseQuote(int index, wxEventType type = wxEVT_LISTBOX) {
        // Selecting from code sends no event in wxWidgets list boxes, so the event a click would
        // cause is sent by hand. It is processed at once, and wxNOT_FOUND as the index stands for
        // choosing nothing.
        cui_QuoteTextListBox* list = m_dialog->GetList();
        list->SetSelection(index);
        wxCommandEvent event(type, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->ProcessWindowEvent(event);
    }
    std::string Status() const { return m_dialog->GetControl(kStatus)->GetLabel().utf8_string(); }
    // True only when both buttons are enabled, so a test that expects false also passes when just
    // one of them is disabled.
    bool InsertEnabled() const {
        return m_dialog->GetControl(kTitleButton)->IsEnabled() &&
               m_dialog->GetControl(kBodyButton)->IsEnabled();
    }
    // Keeps the calls that ask for quotations, with name and GUID. The tree's own query,
    // "QuoteCategory", does not begin with "QuotesBy" and drops out. Needs m_counting, so the test
    // must have opened the dialog counted.
    std::vector<std::string> Searches() const {
        std::vector<std::string> searches;
        for (const std::string& call : m_counting->Calls())
            if (call.starts_with("QuotesBy"))
                searches.push_back(call);
        return searches;
    }

    // Either a dialog made by Open, which TearDown destroys, or a borrowed pointer to a dialog on
    // a test's stack. In the second case the test must set it back to null before that dialog
    // ends, or TearDown would destroy it a second time.
    CQuotePickerDlg* m_dialog = nullptr;
    std::unique_ptr<CountingRepository> m_counting;
};

TEST_F(CuiQuotePickerDlg, AnOccasionWithSubOccasionsListsItsChildrensQuotationsOnce) {
    CQuotePickerDlg& dialog = Open(true);
    EXPECT_EQ(dialog.GetLoadedMode(), 0);
    cui_TreeCtrl* tree = dialog.GetTree();
    const wxTreeItemId birthday = tree->FindItemByData(Id(kBirthday));
    ASSERT_TRUE(birthday.IsOk());
    EXPECT_EQ(tree->GetChildrenCount(birthday, false), 2u);
    EXPECT_EQ(SelectedItem(), "Birthday") << "the first item when nothing is remembered";
    // Each child searched by its own name and GUID; the parent's own quotation not at all.
    EXPECT_EQ(Searches(), (std::vector<std::string>{"QuotesByCategory Fortieth=" + Id(kFortieth),
                                                    "QuotesByCategory Sixtieth=" + Id(kSixtieth)}));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Carpe diem\n\tHorace"}));
    // The total adds up what each child's search found, 1 + 1 = 2, although the list shows the
    // shared quotation once; the status text counts with the same total.
    EXPECT_EQ(dialog.GetTotal(), 2);
    EXPECT_EQ(Status(), "Quote 1 of 2");
    EXPECT_TRUE(InsertEnabled());
    // The listed text ends in a line with a tab and the author, and it is this last line that the
    // chosen text leaves out.
    EXPECT_EQ(dialog.GetChosenText(), "Carpe diem");
}

TEST_F(CuiQuotePickerDlg, AQuotationOfTwoLinesInsertsItsFirstAndOneLineInsertsWhole) {
    CQuotePickerDlg& dialog = Open();
    SelectItem("Wedding");
    // Sorted as the list shows them; the stored break became a line feed.
    ASSERT_EQ(Listed(),
              (std::vector<std::string>{"Joy to the world", "Two lines\nof verse\n\tAnonymous"}));
    struct Case {
        // The second quotation is chosen first, so that the last one chosen is index 0, which the
        // check after resizing expects.
        int index;
        const char* chosen;
        const char* status;
    } const cases[] = {{1, "Two lines\nof verse", "Quote 2 of 2"},
                       {0, "Joy to the world", "Quote 1 of 2"}};
    for (const Case& test : cases) {
        ChooseQuote(test.index);
        EXPECT_EQ(dialog.GetChosenText(), test.chosen);
        EXPECT_EQ(Status(), test.status);
    }
    // A wider window fills the list again; the chosen quotation stays selected.
    dialog.SetSize(dialog.GetSize() + wxSize(120, 0));
    // Runs whatever the resize left in the queue, so that the selection is checked after the list
    // has been filled again.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
    EXPECT_EQ(Status(), "Quote 1 of 2");
    // With nothing chosen the status is blank, the buttons are off and there is no text to insert.
    ChooseQuote(wxNOT_FOUND);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(InsertEnabled());
    EXPECT_EQ(dialog.GetChosenText(), "");
}

TEST_F(CuiQuotePickerDlg, TheItemJustSearchedAndTheModeJustLoadedAskNothingAgain) {
    CQuotePickerDlg& dialog = Open(true);
    SelectItem("Wedding");
    // The count so far includes loading the tree and the searches for Birthday and Wedding;
    // everything after is measured against it.
    const std::size_t asked = m_counting->Calls().size();
    // The tree reports the same selection again, as a second click on it does.
    cui_TreeCtrl* tree = dialog.GetTree();
    wxTreeEvent again(wxEVT_TREE_SEL_CHANGED, tree, tree->GetSelection());
    tree->ProcessWindowEvent(again);
    dialog.SelectMode(0);
    EXPECT_EQ(m_counting->Calls().size(), asked);
    EXPECT_EQ(Listed().size(), 2u);
    // Fortieth has no children, so it costs exactly one search, and its total is 1 where Birthday
    // had 2.
    SelectItem("Fortieth");
    EXPECT_EQ(m_counting->Calls().size(), asked + 1);
    EXPECT_EQ(dialog.GetTotal(), 1);
}

TEST_F(CuiQuotePickerDlg, TypingInTheThemeFilterSelectsTheFirstMatchAndSearchesIt) {
    CQuotePickerDlg& dialog = Open(true);
    auto* filter = dynamic_cast<wxTextCtrl*>(dialog.GetControl(kFilter));
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->IsShown()) << "occasions have no filter";
    dialog.SelectMode(1);
    EXPECT_EQ(dialog.GetLoadedMode(), 1);
    EXPECT_TRUE(filter->IsShown());
    // GetBottom is the last pixel row inside the filter, so 4 more leaves at least three free rows
    // between the two controls.
    EXPECT_GE(dialog.GetTree()->GetRect().y, filter->GetRect().GetBottom() + 4)
        << "the tree starts under the filter";
    EXPECT_EQ(SelectedItem(), "Age");
    // SetValue sends the text event, as typing does, where ChangeValue would not. The lower-case
    // "ch" finds "Christmas", so case does not matter.
    filter->SetValue("ch");
    EXPECT_EQ(SelectedItem(), "Christmas");
    EXPECT_EQ(Searches().back(), "QuotesByKeyword Christmas=" + Id(kChristmas));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Joy to the world"}));
    filter->SetValue("zz");
    EXPECT_EQ(SelectedItem(), "Christmas") << "no match keeps the selection";
    dialog.SelectMode(2);
    EXPECT_FALSE(filter->IsShown());
    // With the filter hidden the tree moves up to where the filter begins.
    EXPECT_EQ(dialog.GetTree()->GetRect().y, filter->GetRect().y);
    SelectItem("Horace");
    // By author the quotation carries no author line: it inserts whole.
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Carpe diem"}));
    EXPECT_EQ(dialog.GetChosenText(), "Carpe diem");
}

TEST_F(CuiQuotePickerDlg, TheButtonsAndTheDoubleClickAnswerTitleOrBodyText) {
    struct Case {
        const char* how;
        bool title;
    } const cases[] = {{"title button", true}, {"body button", false}, {"double click", true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.how);
        // The dialog lives on the stack because DoModal runs it here; m_dialog borrows it in the
        // callback so that the fixture's helpers work on it.
        CQuotePickerDlg dialog(kIcon, nullptr);
        const int answer = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                m_dialog = &dialog;
                SelectItem("Wedding");
                ChooseQuote(1);
                if (std::string(test.how) == "double click") {
                    ChooseQuote(1, wxEVT_LISTBOX_DCLICK);
                } else {
                    if (!test.title)
                        ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/quote_picker.png", &dialog);
                    Press(dialog, test.title ? kTitleButton : kBodyButton);
                }
                // If the action did not end the dialog, Cancel does, so the test fails on its
                // answer instead of waiting in the modal loop for good.
                if (dialog.IsModal())
                    Press(dialog, kCancel);
            });
        m_dialog = nullptr;
        // All three ways answer wxID_OK; only IsInsertAsTitle tells the caller which kind of text
        // to make.
        EXPECT_EQ(answer, wxID_OK);
        EXPECT_EQ(dialog.IsInsertAsTitle(), test.title);
        EXPECT_EQ(dialog.GetChosenText(), "Two lines\nof verse");
    }
}

TEST_F(CuiQuotePickerDlg, TheModeAndItemComeBackWhenTheDialogIsMadeAgain) {
    {
        CQuotePickerDlg dialog(kIcon, nullptr);
        const int answer = RunModal(
            dialog, [&] { return dialog.DoModal(); },
            [&] {
                m_dialog = &dialog;
                dialog.SelectMode(2);
                SelectItem("Horace");
                // The size is set before Cancel because closing by Cancel keeps the mode, the item
                // and the size as well.
                dialog.SetSize(620, 430);
                Press(dialog, kCancel);
            });
        m_dialog = nullptr;
        EXPECT_EQ(answer, wxID_CANCEL);
    }
    EXPECT_EQ(prf_GetQuotesAttrType(0), 2);
    // The item is remembered by its GUID, not by its name or its place in the tree.
    EXPECT_EQ(prf_GetQuotesAttrData(), Id(kHorace));
    CQuotePickerDlg& dialog = Open();
    EXPECT_EQ(dialog.GetLoadedMode(), 2);
    EXPECT_EQ(dynamic_cast<wxChoice*>(dialog.GetControl(5251))->GetSelection(), 2);
    EXPECT_EQ(SelectedItem(), "Horace");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Carpe diem"}));
    EXPECT_EQ(dialog.GetSize(), wxSize(620, 430));
    // On a screen of another size the window keeps the template's size.
    ui_SetScreenSizeForTests(wxSize(800, 600));
    EXPECT_NE(Open().GetSize(), wxSize(620, 430));
}

TEST_F(CuiQuotePickerDlg, AStoredModeOutOfRangeStartsWithOccasions) {
    // The modes used here are 0 to 2, so 7 falls back to 0. The stored item matches no occasion,
    // which leaves the first one selected.
    prf_SetQuotesAttrType(7);
    prf_SetQuotesAttrData("not a guid");
    CQuotePickerDlg& dialog = Open();
    EXPECT_EQ(dialog.GetLoadedMode(), 0);
    EXPECT_EQ(SelectedItem(), "Birthday");
}

TEST_F(CuiQuotePickerDlg, ATreeQueryWithoutAnswerLeavesTheDialogEmpty) {
    // Made here and not by Open(true), because the empty answer has to be arranged before the
    // dialog's first query, which InitDialog makes.
    m_counting = std::make_unique<CountingRepository>(Real());
    m_counting->AnswerNoSetNext();
    CQuotePickerDlg& dialog = Open();
    EXPECT_EQ(dialog.GetTree()->GetChildrenCount(dialog.GetTree()->GetRootItem()), 0u);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(InsertEnabled());
}

TEST_F(CuiQuotePickerDlg, AfterTheContentPacksDialogTheModeIsLoadedAgain) {
    CQuotePickerDlg& dialog = Open(true);
    SelectItem("Wedding");
    // Counts how often the occasions tree was asked for. The begin and end iterators come from two
    // calls, so Calls must hand out the same container each time.
    const auto trees = [this] {
        return std::count(m_counting->Calls().begin(), m_counting->Calls().end(), "QuoteCategory");
    };
    EXPECT_EQ(trees(), 1);
    wxTimer timer;
    // ContentPacks blocks in a modal loop of its own, so the timer has to be running before the
    // call. It looks every 20 milliseconds until the packs dialog is modal, cancels it and then
    // does not start again.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* packs = dynamic_cast<uic_CollectionsManager*>(window);
                packs && packs->IsModal()) {
                Press(*packs, kCancel);
                return;
            }
        timer.StartOnce(20);
    });
    timer.StartOnce(50);
    dialog.ContentPacks();
    // The tree is asked for a second time even though the packs dialog was cancelled, and the
    // selection is found again in the new tree.
    EXPECT_EQ(trees(), 2);
    EXPECT_EQ(SelectedItem(), "Wedding");
    EXPECT_EQ(Listed().size(), 2u);
}

// A prompt that refuses and tells it was asked.
class RefusingPrompt : public rep_IResolvePath {
public:
    bool ResolveMedia(const typ_GUID&, const typ_String&, const typ_String&, typ_String&) override {
        return false;
    }
    bool ResolveMediaOrDisable(const typ_GUID&, const typ_String&, const typ_String&,
                               typ_String&) override {
        return false;
    }
};

TEST_F(CuiQuotePickerDlg, ActivationInstallsThePromptAndAFailedPromptReloads) {
    auto shell = std::make_unique<RefusingPrompt>();
    // The raw pointer is kept only to compare addresses, since the repository takes ownership in
    // the next call.
    const rep_IResolvePath* shellPrompt = shell.get();
    (void)Real().SetResolvePathHandler(std::move(shell));
    CQuotePickerDlg& dialog = Open();
    dialog.Activate(true);
    // Setting a handler gives back the one before it, so installing null is how the test gets hold
    // of the dialog's prompt. It has to be put back before Activate(false), which is to find it
    // there and restore the shell's.
    std::unique_ptr<rep_IResolvePath> installed = Real().SetResolvePathHandler(nullptr);
    ASSERT_NE(installed.get(), nullptr);
    EXPECT_NE(installed.get(), shellPrompt) << "the dialog asks while it is active";
    // A refused prompt reloads the mode once the event loop runs: the tree is made anew.
    SelectItem("Wedding");
    const wxTreeItemId before = dialog.GetTree()->GetSelection();
    typ_String location;
    EXPECT_FALSE(installed->ResolveMedia(typ_GUID(kPackOne), "Disc one", "x.wmf", location));
    // The refusal itself only queues the reload; the tree is still the old one until the pending
    // events run.
    wxTheApp->ProcessPendingEvents();
    EXPECT_NE(dialog.GetTree()->GetSelection(), before);
    EXPECT_EQ(SelectedItem(), "Wedding") << "the selection is remembered";
    (void)Real().SetResolvePathHandler(std::move(installed));
    dialog.Activate(false);
    std::unique_ptr<rep_IResolvePath> restored = Real().SetResolvePathHandler(nullptr);
    EXPECT_EQ(restored.get(), shellPrompt);
}

TEST_F(CuiQuotePickerDlg, ActivationAfterThePacksOrUniverseChangedReloadsAndRetitles) {
    CQuotePickerDlg& dialog = Open();
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Insert Quote");
    (void)Real().EnableContentPack(typ_GUID(kPackOne), false);
    ASSERT_FALSE(Real().IsContentPackEnabled(typ_GUID(kPackOne)));
    dialog.Activate(true);
    EXPECT_EQ(dialog.GetTree()->GetChildrenCount(dialog.GetTree()->GetRootItem()), 0u);
    EXPECT_TRUE(Listed().empty());
    // Deactivated first so that the next Activate(true) is a new activation, which compares packs
    // and universe again.
    dialog.Activate(false);
    ASSERT_TRUE(Real().EnableContentPack(typ_GUID(kPackOne), true));
    Real().m_currentUniverse = typ_GUID(kUniverseOne);
    dialog.Activate(true);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Insert Quote (World)");
    EXPECT_EQ(SelectedItem(), "Birthday");
    // One entry again: the quotation shared by both birthdays.
    EXPECT_EQ(Listed().size(), 1u);
    dialog.Activate(false);
    Real().m_currentUniverse = typ_GUID();
}

} // namespace
