// The toolbar combo boxes: the value and key rules, typing into the zoom and point size boxes,
// the keys a combo keeps from the frame's accelerators, and a picture of the bars.
#include "app/uit/combobuttons.h"

#include "app/tests/uit_fixture.h"
#include "app/uit/toolbar.h"

#include "platform/os/codepage.h"
#include "platform/ui/app.h"
#include "platform/ui/font.h"
#include "platform/ui/screenshot.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <memory>

namespace {

using uit_test::BarFrame;
using uit_test::Pump;
using uit_test::TestBar;

// Puts a combo of that kind on the bar; the button it made, or null.
template <class Button>
Button* Insert(uit_ToolBar& bar, int index, std::uint32_t command, int width, long style) {
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The bar
    // then owns the button, so callers must not delete it; when the bar refuses it, the caller
    // gets null rather than that pointer.
    auto button = std::make_unique<Button>(command, width, style);
    Button* made = button.get();
    return bar.InsertComboButton(index, std::move(button)) ? made : nullptr;
}

TEST(UitComboValues, ZoomAndPointSizeRules) {
    EXPECT_EQ(uit_ZoomValueOf(""), -1);
    EXPECT_EQ(uit_ZoomValueOf("ab"), -1);
    EXPECT_EQ(uit_ZoomValueOf("150%"), 150);
    EXPECT_EQ(uit_ZoomValueOf("7"), 7);
    // A single digit below the minimum is left alone because more may follow: 1 with length 1
    // stays, with length 2 it becomes 5. Above the maximum, 1000 becomes 400, and -1, the value
    // for text that is no number, passes through. The result tells whether the value was changed.
    const struct {
        std::int16_t value;
        std::size_t length;
        std::int16_t expected;
        bool changed;
    } zooms[] = {{1, 1, 1, false},   {1, 2, 5, true},    {1000, 4, 400, true},
                 {15, 2, 15, false}, {-1, 2, -1, false}, {400, 4, 400, false}};
    for (const auto& c : zooms) {
        SCOPED_TRACE(c.value);
        std::int16_t value = c.value;
        EXPECT_EQ(uit_ClampZoom(value, c.length), c.changed);
        EXPECT_EQ(value, c.expected);
    }
    // Empty text counts as 1 here, unlike the zoom's -1.
    EXPECT_EQ(uit_PointSizeValueOf(""), 1);
    EXPECT_EQ(uit_PointSizeValueOf("12"), 12);
    // Sizes run from 1 to 235. The result has the opposite sense to uit_ClampZoom's: true means
    // the value was in range and stays as it was.
    const struct {
        std::int16_t value, expected;
        bool inRange;
    } sizes[] = {{0, 1, false}, {1, 1, true}, {235, 235, true}, {300, 235, false}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(c.value);
        std::int16_t value = c.value;
        EXPECT_EQ(uit_ClampPointSize(value), c.inRange);
        EXPECT_EQ(value, c.expected);
    }
}

// One key press with its modifiers and the expected decision. The action and the eaten flag are
// separate because a key can be swallowed without doing anything, as PageUp is.
struct KeyCase {
    const char* name;
    int key;
    bool ctrl, shift, alt, listOpen;
    uit_ComboKeyAction action;
    bool eaten;
};
// The four flags are Ctrl, Shift, Alt and list open. The clipboard letters need Ctrl. Up and Down
// open the list when it is closed and neither Ctrl nor Alt is held; Shift makes no difference.
// Insert copies with Ctrl, pastes with Shift and is swallowed without either. Ctrl+Q and F5 are
// not eaten, which leaves them to whatever handles keys next.
constexpr KeyCase kKeyCases[] = {
    {"CtrlC", 'C', true, false, false, false, uit_ComboKeyAction::Copy, true},
    {"PlainC", 'C', false, false, false, false, uit_ComboKeyAction::None, false},
    {"CtrlX", 'X', true, false, false, false, uit_ComboKeyAction::Cut, true},
    {"PlainX", 'X', false, false, false, false, uit_ComboKeyAction::None, false},
    {"CtrlV", 'V', true, false, false, false, uit_ComboKeyAction::Paste, true},
    {"PlainV", 'V', false, true, false, false, uit_ComboKeyAction::None, false},
    {"Home", WXK_HOME, false, true, false, false, uit_ComboKeyAction::CaretToStart, true},
    {"End", WXK_END, true, false, false, false, uit_ComboKeyAction::CaretToEnd, true},
    {"Tab", WXK_TAB, false, false, false, false, uit_ComboKeyAction::NextTabStop, true},
    {"Enter", WXK_RETURN, false, false, false, true, uit_ComboKeyAction::NotifyReturn, true},
    {"Escape", WXK_ESCAPE, false, false, false, false, uit_ComboKeyAction::NotifyReturn, true},
    {"PageUp", WXK_PAGEUP, false, false, false, false, uit_ComboKeyAction::None, true},
    {"PageDown", WXK_PAGEDOWN, true, false, false, false, uit_ComboKeyAction::None, true},
    {"UpOpens", WXK_UP, false, false, false, false, uit_ComboKeyAction::OpenList, true},
    {"DownOpens", WXK_DOWN, false, true, false, false, uit_ComboKeyAction::OpenList, true},
    {"DownWithAlt", WXK_DOWN, false, false, true, false, uit_ComboKeyAction::None, false},
    {"UpWithCtrl", WXK_UP, true, false, false, false, uit_ComboKeyAction::None, false},
    {"UpWhileOpen", WXK_UP, false, false, false, true, uit_ComboKeyAction::None, false},
    {"CtrlInsert", WXK_INSERT, true, false, false, false, uit_ComboKeyAction::Copy, true},
    {"ShiftInsert", WXK_INSERT, false, true, false, false, uit_ComboKeyAction::Paste, true},
    {"PlainInsert", WXK_INSERT, false, false, false, false, uit_ComboKeyAction::None, true},
    {"ShiftDelete", WXK_DELETE, false, true, false, false, uit_ComboKeyAction::Cut, true},
    {"Delete", WXK_DELETE, false, false, false, false, uit_ComboKeyAction::ClearAfterCaret, true},
    {"Letter", 'Q', true, false, false, false, uit_ComboKeyAction::None, false},
    {"F5", WXK_F5, false, false, false, false, uit_ComboKeyAction::None, false},
};

TEST(UitComboKeys, TheKeyTable) {
    // The clipboard letters are loaded rather than fixed in the decision, so they are checked
    // before the table, whose C, X and V rows depend on them.
    const uit_ComboKeys keys = uit_ComboKeys::Load();
    EXPECT_EQ(keys.copy, 'C');
    EXPECT_EQ(keys.cut, 'X');
    EXPECT_EQ(keys.paste, 'V');
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        const uit_ComboKeyDecision decision =
            uit_DecideComboKey(keys, c.key, c.ctrl, c.shift, c.alt, c.listOpen);
        EXPECT_EQ(decision.action, c.action);
        EXPECT_EQ(decision.eaten, c.eaten);
    }
}

// The navigation and text-format combos on one bar of the test frame.
class UitCombo : public ::testing::Test {
protected:
    // Uses ASSERT because the tests dereference both buttons without checking; gtest skips the
    // test body after a fatal failure here.
    void SetUp() override {
        ASSERT_TRUE(m_bar.Create(m_frame.Frame(), 59635));
        m_zoom = Insert<uit_ZoomPercentButton>(m_bar, 9, 5793, 70, wxCB_DROPDOWN);
        m_size = Insert<uit_PointSizeButton>(m_bar, 10, 5816, 50, wxCB_DROPDOWN);
        ASSERT_NE(m_zoom, nullptr);
        ASSERT_NE(m_size, nullptr);
        // The combos were added after the bar was made, so the layout has to run again before the
        // tests use them.
        m_frame.Update();
    }

    // Types the texts one after the other into the combo's edit field, as keys would.
    static void Type(uit_ComboBox* combo, std::initializer_list<const char*> texts) {
        // SetValue replaces the whole text and sends a text event, as typing does. The list
        // therefore spells the field's successive contents: "1", "15" is a 1 followed by a 5.
        for (const char* text : texts)
            combo->GetTextCtrl()->SetValue(text);
    }

    // Declared before the bar so that it is destroyed after it, since the bar was created on this
    // frame.
    BarFrame m_frame;
    TestBar m_bar;
    // Borrowed, as is m_size: the bar owns both buttons.
    uit_ZoomPercentButton* m_zoom = nullptr;
    uit_PointSizeButton* m_size = nullptr;
};

TEST_F(UitCombo, TypingAZoom) {
    // Expected commits are pairs of command and value. For "1000" the lone "1" waits, 10 and 100
    // are applied as they come, and 1000 is cut to 400, which the field then shows with a percent
    // sign. Text that is no number commits -1 once, stays in the field and leaves two close-ups
    // over its two steps.
    const struct {
        const char* name;
        std::initializer_list<const char*> typed;
        const char* shown;
        std::vector<std::pair<std::uint32_t, int>> commits;
        std::size_t closeUps;
    } cases[] = {
        {"OneDigitWaits", {"1"}, "1", {}, 0},
        {"TwoDigitsApply", {"1", "15"}, "15", {{5793, 15}}, 0},
        {"TooLargeShowsTheLimit",
         {"1", "10", "100", "1000"},
         "400%",
         {{5793, 10}, {5793, 100}, {5793, 400}},
         0},
        {"NoNumberRestores", {"a", "ab"}, "ab", {{5793, -1}}, 2},
    };
    // The bar calls this at the moment of a commit, so each recorded pair holds what the box
    // answered then and not its final value.
    m_bar.readValue = [&] { return m_zoom->GetValue(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the box before the records are cleared, so whatever the reset itself might record
        // doesn't count for the case.
        m_zoom->SetValue(-1);
        m_bar.commits.clear();
        m_bar.closeUps.clear();
        Type(m_zoom->GetCombo(), c.typed);
        EXPECT_EQ(m_zoom->GetCombo()->GetValue(), c.shown);
        EXPECT_EQ(m_bar.commits, c.commits);
        EXPECT_EQ(m_bar.closeUps.size(), c.closeUps);
    }
    m_zoom->SetValue(150);
    // Setting 150 also selects its entry, the eighth in the list.
    EXPECT_EQ(m_zoom->GetCombo()->GetSelection(), 7);
    EXPECT_EQ(m_zoom->GetValue(), 150);
    m_zoom->ClearSelection();
    EXPECT_EQ(m_zoom->GetCombo()->GetSelection(), wxNOT_FOUND);
}

TEST_F(UitCombo, TypingAPointSize) {
    m_bar.readValue = [&] { return m_size->GetValue(); };
    // Checks the last commit alone. Typing 300 is limited to 235. Typing 0 is raised to 1, and the
    // list then offers its first size beginning with 1, so 10 is both shown and applied.
    const struct {
        const char* name;
        std::initializer_list<const char*> typed;
        const char* shown;
        int applied;
    } cases[] = {
        {"TooLarge", {"3", "30", "300"}, "235", 235},
        {"ZeroFindsTheFirstSizeStartingWithOne", {"0"}, "10", 10},
        {"InRange", {"1", "14"}, "14", 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_size->SetValue(-1);
        m_bar.commits.clear();
        Type(m_size->GetCombo(), c.typed);
        EXPECT_EQ(m_size->GetCombo()->GetValue(), c.shown);
        // Must stop the test when nothing was committed, as back() on an empty vector is
        // undefined.
        ASSERT_FALSE(m_bar.commits.empty());
        EXPECT_EQ(m_bar.commits.back(), std::make_pair(std::uint32_t(5816), c.applied));
    }
    // The limit holds for values set from code as well as typed ones.
    m_size->SetValue(500);
    EXPECT_EQ(m_size->GetCombo()->GetValue(), "235");
}

// Adds the accelerators and a command target behind the view route, so that a test can tell a key
// used by the combo from one that ran a command.
class UitComboKeysInAWindow : public UitCombo {
protected:
    void SetUp() override {
        UitCombo::SetUp();
        auto& app = *static_cast<ui_App*>(wxTheApp);
        // With this table loaded, Ctrl+C in the frame becomes command 57634.
        ASSERT_TRUE(app.GetAccelerators().Load(91));
        for (const std::uint32_t command : {57634u, 57635u, 57637u, 5783u, 5784u})
            m_commands.OnCommand(command, [this, command] { m_ran.push_back(command); });
        m_frame.Router().SetTarget(ui_Route::View, &m_commands);
    }
    // The router belongs to the application and outlives the fixture, so it must let go of
    // m_commands before that member is destroyed.
    void TearDown() override { m_frame.Router().SetTarget(ui_Route::View, nullptr); }

    // A key pressed in the combo's edit field; true when it went no further.
    static bool Press(uit_ComboBox* combo, int key, bool ctrl = false, bool shift = false) {
        // Goes straight to the edit field's handlers, without a real keyboard. ProcessEvent
        // returns true when a handler took the event and didn't skip it.
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = ctrl;
        event.m_shiftDown = shift;
        wxTextCtrl* text = combo->GetTextCtrl();
        event.SetEventObject(text);
        return text->GetEventHandler()->ProcessEvent(event);
    }

    ui_CommandTarget m_commands;
    std::vector<std::uint32_t> m_ran;
};

TEST_F(UitComboKeysInAWindow, EditingKeysActInTheComboAndNeverRunTheirCommands) {
    uit_ComboBox* combo = m_zoom->GetCombo();
    // Sets the starting text without typing it.
    combo->SetTextQuietly("125");
    combo->SetFocus();

    // The same key outside a combo is the frame's command.
    wxKeyEvent outside(wxEVT_KEY_DOWN);
    outside.m_keyCode = 'C';
    outside.m_controlDown = true;
    outside.SetEventObject(m_frame.Frame());
    m_frame.Frame()->GetEventHandler()->ProcessEvent(outside);
    // Shows that the accelerator and the route work. Without this, the later check that no command
    // ran would also pass with a dead accelerator table.
    ASSERT_EQ(m_ran, (std::vector<std::uint32_t>{57634}));
    m_ran.clear();

    combo->SelectAll();
    EXPECT_TRUE(Press(combo, 'C', true));
    // Positions count from 0 and the end is exclusive: 1 to 3 in "125" is "25", so the cut leaves
    // "1" and pasting at the end restores "125".
    combo->SetSelection(1, 3);
    EXPECT_TRUE(Press(combo, 'X', true));
    EXPECT_EQ(combo->GetValue(), "1");
    combo->SetInsertionPointEnd();
    EXPECT_TRUE(Press(combo, 'V', true));
    // The clipboard answers through the display: wait for it, at most two seconds.
    for (int i = 0; i < 200 && combo->GetValue() != "125"; ++i) {
        Pump(1);
        wxMilliSleep(10);
    }
    EXPECT_EQ(combo->GetValue(), "125");

    EXPECT_TRUE(Press(combo, WXK_PAGEUP));
    EXPECT_TRUE(Press(combo, WXK_PAGEDOWN));
    EXPECT_EQ(combo->GetValue(), "125");
    EXPECT_TRUE(m_ran.empty()) << "no command ran for a key typed in the combo";

    // Shift+Delete cuts the selected "1". Plain Delete, with nothing selected and the caret at 0,
    // then removes the one character after it, turning "25" into "5".
    combo->SetSelection(0, 1);
    EXPECT_TRUE(Press(combo, WXK_DELETE, false, true));
    EXPECT_EQ(combo->GetValue(), "25");
    combo->SetInsertionPoint(0);
    EXPECT_TRUE(Press(combo, WXK_DELETE));
    EXPECT_EQ(combo->GetValue(), "5");

    EXPECT_TRUE(Press(combo, WXK_UP));
    EXPECT_TRUE(combo->IsPopupShown());
    // Closes the list and lets the events of that run before the fixture takes the bar down.
    combo->Dismiss();
    Pump();
}

// A font box that counts the Enters that reach it.
class CountingFontButton : public uit_FontButton {
public:
    using uit_FontButton::uit_FontButton;
    // Counts without calling the base class, so accepting the box has no other effect in the test.
    void OnSelEndOk() override { ++enters; }
    int enters = 0;
};

TEST_F(UitComboKeysInAWindow, EnterAcceptsTheBoxAndEscapeTellsTheFrameWithTheBarsId) {
    std::vector<std::pair<int, int>> notified;
    // Listens on the frame, where the combos' notifications are meant to arrive.
    m_frame.Frame()->Bind(uit_EVT_COMBO_NOTIFY, [&](wxCommandEvent& event) {
        notified.emplace_back(event.GetId(), event.GetInt());
    });
    auto* face = Insert<CountingFontButton>(m_bar, 0, 5815, 140, wxCB_DROPDOWN);
    ASSERT_NE(face, nullptr);
    // The key table gives Enter and Escape the same action, but the outcome differs: Enter ends in
    // the button's OnSelEndOk and sends the frame nothing, while Escape below does notify it.
    EXPECT_TRUE(Press(face->GetCombo(), WXK_RETURN));
    EXPECT_EQ(face->enters, 1);
    EXPECT_TRUE(notified.empty()) << "Enter in a plain box only accepts it";
    EXPECT_TRUE(Press(m_size->GetCombo(), WXK_ESCAPE));
    // The event carries the id of the toolbar window, not the combo's command 5816.
    EXPECT_EQ(notified, (std::vector<std::pair<int, int>>{{m_bar.GetBar()->GetId(), -4}}));
}

TEST(UitComboImages, ThePageListShowsItsItemsWithImages) {
    BarFrame frame;
    TestBar bar;
    ASSERT_TRUE(bar.Create(frame.Frame(), 59637));
    auto* pages = Insert<uit_ImageButton>(bar, 0, 5787, 120, wxCB_READONLY);
    ASSERT_NE(pages, nullptr);
    // The images are set before the items that refer to them by index.
    pages->SetImageList(5838, 8, 23, 16, wxColour(192, 192, 192));
    pages->InsertItem("Page 1", 0, 0, 0);
    pages->InsertItem("Page 2", 1, 1, 0);
    // Adding items selects none of them.
    EXPECT_EQ(pages->GetCurSel(), -1);
    pages->SetCurSel(1);
    EXPECT_EQ(pages->GetCurSel(), 1);
    EXPECT_TRUE(pages->GetCombo()->GetItemBitmap(1).IsOk());
    pages->ResetContent();
    EXPECT_EQ(pages->GetCombo()->GetCount(), 0u);
}

TEST(UitToolBarPicture, WritesTheBarsInTheirThreeModesWithTheCombos) {
    BarFrame frame;
    TestBar off, under, right, format;
    ASSERT_TRUE(off.Create(frame.Frame(), 59635));
    ASSERT_TRUE(under.Create(frame.Frame(), 59636));
    ASSERT_TRUE(right.Create(frame.Frame(), 59637));
    // Create leaves the labels off, so the first bar needs no call. These two turn them on, first
    // below the icons and then beside them.
    under.SetLabelMode(true, false);
    right.SetLabelMode(true, true);
    // Calls CreateBar directly, which skips the two menu buttons and the reset that
    // TestBar::Create adds.
    ASSERT_TRUE(format.CreateBar(frame.Frame(), "Text Formatting", 59638, 5775, 5776, 5777, 5778));
    auto* face = Insert<uit_FontButton>(format, 0, 5815, 140, wxCB_DROPDOWN);
    auto* size = Insert<uit_PointSizeButton>(format, 1, 5816, 70, wxCB_DROPDOWN);
    auto* zoom = Insert<uit_ZoomPercentButton>(format, 40, 5793, 90, wxCB_DROPDOWN);
    ASSERT_TRUE(face && size && zoom);
    // Guards the front() calls below, which need at least one face.
    ASSERT_FALSE(ui_GetFaceList().empty());
    EXPECT_EQ(face->GetCombo()->GetCount(), ui_GetFaceList().size());
    face->SetText(ui_GetFaceList().front());
    size->SetValue(12);
    zoom->SetValue(100);
    std::string shown;
    face->GetText(shown);
    EXPECT_EQ(shown, ui_GetFaceList().front());

    wxAuiManager& manager = frame.Manager();
    // Gives the four bars rows 0 to 3, one under the other, so that none shares a row in the
    // picture.
    int row = 0;
    for (uit_ToolBar* bar : {static_cast<uit_ToolBar*>(&off), static_cast<uit_ToolBar*>(&under),
                             static_cast<uit_ToolBar*>(&right), static_cast<uit_ToolBar*>(&format)})
        manager.GetPane(bar->GetBar()).Top().Row(row++).Position(0);
    frame.Frame()->SetSize(1100, 420);
    frame.Update();

    const std::filesystem::path path =
        std::filesystem::path(QN_APP_TEST_OUTPUT_DIR) / "toolbar_modes.png";
    // Removes a picture from an earlier run; otherwise the exists check could pass without
    // anything written now.
    std::filesystem::remove(path);
    bool written = false;
    // Makes up to three attempts, raising the frame and running its events before each one so it
    // can come to the front and paint.
    for (int attempt = 0; attempt < 3 && !written; ++attempt) {
        frame.Frame()->Raise();
        Pump(10);
        written = ui_WriteScreenPng(path.string(), frame.Frame());
    }
    EXPECT_TRUE(written);
    EXPECT_TRUE(std::filesystem::exists(path));
    // Labels below the icons need extra height.
    EXPECT_GT(under.GetBar()->GetSize().y, off.GetBar()->GetSize().y);
}

} // namespace

namespace {

TEST_F(UitCombo, MovingThroughTheOpenListAppliesEachHighlightedItem) {
    auto* face = Insert<uit_FontButton>(m_bar, 0, 5815, 140, wxCB_DROPDOWN);
    ASSERT_NE(face, nullptr);
    ASSERT_GE(face->GetCombo()->GetCount(), 2u);
    m_frame.Update();
    std::string applied;
    // Keeps the face's text in applied and returns 0 for both boxes, so the commits are compared
    // by command alone and the face by its text.
    m_bar.readValue = [&] {
        face->GetText(applied);
        return 0;
    };
    const struct {
        uit_ComboButton* button;
        std::uint32_t command;
    } boxes[] = {{face, 5815}, {m_size, 5816}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.command);
        uit_ComboBox* combo = box.button->GetCombo();
        combo->Popup();
        Pump();
        for (const int item : {1, 2}) {
            m_bar.commits.clear();
            auto* list = dynamic_cast<wxVListBoxComboPopup*>(combo->GetPopupControl());
            ASSERT_NE(list, nullptr);
            // Calls the list class's own SetSelection to move the highlight without choosing the
            // item or closing the popup.
            list->wxVListBox::SetSelection(item);
            // Update repaints at once and Pump runs what that queued; the highlight and the commit
            // are checked only after both.
            combo->GetPopupControl()->GetControl()->Update();
            Pump();
            EXPECT_EQ(combo->GetHighlighted(), item);
            ASSERT_FALSE(m_bar.commits.empty());
            EXPECT_EQ(m_bar.commits.back().first, box.command);
            if (box.command == 5815) {
                // The button returns its text in code page 1252 while the combo holds Unicode, so
                // a face name with an accent would not match without the conversion.
                EXPECT_EQ(wxString::FromUTF8(os_Cp1252ToUtf8(applied)), combo->GetString(item));
            }
        }
        // Closes this list before the loop opens the other box's.
        combo->Dismiss();
        Pump();
    }
    // The face under the pointer is the one applied; the size box shows the size under it.
    EXPECT_EQ(m_size->GetCombo()->GetValue(), "10");
}

TEST(UitMenuBar, TheFramesBarComesFromTheMenuResource) {
    BarFrame frame;
    uit_MenuBar bar;
    ASSERT_TRUE(bar.Create(frame.Frame(), 91));
    ASSERT_NE(bar.GetBar(), nullptr);
    EXPECT_EQ(bar.GetBar(), frame.Frame()->GetMenuBar());
    EXPECT_GT(bar.GetBar()->GetMenuCount(), 0u);
    // A menu that can't be created must leave the frame's existing bar in place, not remove it or
    // put an empty one there.
    uit_MenuBar missing;
    EXPECT_FALSE(missing.Create(frame.Frame(), 4));
    EXPECT_EQ(frame.Frame()->GetMenuBar(), bar.GetBar()) << "the frame keeps its bar";
}

} // namespace
