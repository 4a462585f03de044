// The docking toolbars on a frame of their own: buttons from the toolbar resources, label modes,
// drop-down menus and dialog buttons clicked through the bar's own mouse handling, placement of
// the popups.
#include "app/uit/toolbar.h"

#include "app/tests/uit_fixture.h"
#include "app/uit/dialogbutton.h"

#include "platform/res/module.h"
#include "platform/ui/system.h"
#include "platform/ui/toolbar.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace {

using uit_test::BarFrame;
using uit_test::TestBar;

// Lists the command numbers of a menu's top-level items in menu order. Ids are translated back
// with ui_FromWindowId, so tests can compare them with resource numbers. Separators are dropped,
// and a submenu would count as its own item without its contents.
std::vector<std::uint32_t> MenuCommands(const wxMenu& menu) {
    std::vector<std::uint32_t> commands;
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator())
            commands.push_back(ui_FromWindowId(item->GetId()));
    return commands;
}

// Runs each test against a new frame that already holds toolbar 59635. A fatal failure in SetUp
// keeps the test body from running, so the bodies may use the bar without checking it again.
class UitToolBar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bar.Create(m_frame.Frame(), 59635));
        // Button positions and sizes come from the layout, so the panes are laid out before a test
        // clicks or measures anything.
        m_frame.Update();
    }
    // The hook is static and outlives the test, while the lambdas put into it capture the test's
    // locals by reference. Clearing it here keeps a later test from calling into locals that are
    // gone.
    void TearDown() override { uit_ToolBar::SetMenuPopupHook({}); }

    // Declared before the bar: members are destroyed in reverse order, so the bar goes while its
    // frame and docking manager still exist.
    BarFrame m_frame;
    TestBar m_bar;
};

TEST_F(UitToolBar, HasTheResourceButtonsWithImagesTipsAndTitle) {
    wxAuiToolBar* bar = m_bar.GetBar();
    // Separators count as tools here: the 15 include the one expected at index 5.
    ASSERT_EQ(bar->GetToolCount(), 15u);
    EXPECT_EQ(bar->FindToolByIndex(5)->GetKind(), wxITEM_SEPARATOR);
    const wxAuiToolBarItem* open = bar->FindToolByIndex(1);
    EXPECT_EQ(ui_FromWindowId(open->GetId()), 57601u);
    EXPECT_EQ(open->GetShortHelp(), "Open");
    EXPECT_EQ(open->GetLabel(), "Open");
    EXPECT_TRUE(open->GetBitmapBundle().IsOk());
    EXPECT_TRUE(open->GetHoverBitmapBundle().IsOk());
    EXPECT_TRUE(open->GetDisabledBitmapBundle().IsOk());
    // Only the presence of an image is checked for a known command. An unknown command such as 4
    // must give exactly -1, so 0 remains a valid image index.
    EXPECT_GE(uit_ToolBar::GetCommandImage(57601), 0);
    EXPECT_EQ(uit_ToolBar::GetCommandImage(4), -1);
    EXPECT_EQ(m_frame.Manager().GetPane(bar).caption, "Standard");
}

// A false result from CreateBar does not mean that nothing was made: the wx bar exists and its
// pane carries the title, so callers still have a bar to deal with.
TEST(UitToolBarCreate, FailsWithoutTheToolbarResourceButKeepsTheTitle) {
    BarFrame frame;
    TestBar bar;
    EXPECT_FALSE(bar.CreateBar(frame.Frame(), "Nothing", 59636, 4, 5761, 5762, 5763));
    ASSERT_NE(bar.GetBar(), nullptr);
    EXPECT_EQ(frame.Manager().GetPane(bar.GetBar()).caption, "Nothing");
}

// Each step's flags and what the wx bar shows afterwards.
struct LabelStep {
    // Shown by SCOPED_TRACE, so a failure inside the loop names its step.
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing, and it lets the
    // table be constexpr.
    void (*apply)(uit_ToolBar&);
    // The state expected after the step, not the arguments given to it: SetLabelMode(false, true)
    // is expected to leave both false.
    bool labels, right;
};
// The steps build on each other and their order matters. RightThenLabelsOn calls only
// ShowLabels(true), yet expects the labels on the right because the step before it switched that
// on.
constexpr LabelStep kLabelSteps[] = {
    {"BothOn", [](uit_ToolBar& t) { t.SetLabelMode(true, true); }, true, true},
    {"LabelsOffClearsRight", [](uit_ToolBar& t) { t.ShowLabels(false); }, false, false},
    {"LabelsUnder", [](uit_ToolBar& t) { t.SetLabelMode(true, false); }, true, false},
    {"ModeOffClearsRight", [](uit_ToolBar& t) { t.SetLabelMode(false, true); }, false, false},
    {"RightWithoutLabels", [](uit_ToolBar& t) { t.SetLabelsRight(true); }, false, true},
    {"RightThenLabelsOn", [](uit_ToolBar& t) { t.ShowLabels(true); }, true, true},
    {"RightOff", [](uit_ToolBar& t) { t.SetLabelsRight(false); }, true, false},
};

TEST_F(UitToolBar, LabelModesReadBackFromTheBar) {
    wxAuiToolBar* bar = m_bar.GetBar();
    for (const LabelStep& step : kLabelSteps) {
        SCOPED_TRACE(step.name);
        step.apply(m_bar);
        EXPECT_EQ(m_bar.AreLabelsShown(), step.labels);
        EXPECT_EQ(m_bar.AreLabelsRight(), step.right);
        // Labels on the right bring text even when AreLabelsShown is false. RightWithoutLabels
        // gives labels = false and right = true, so text is true.
        const bool text = step.labels || step.right;
        EXPECT_EQ(bar->HasFlag(wxAUI_TB_TEXT), text);
        EXPECT_EQ(bar->HasFlag(wxAUI_TB_NO_TOOLTIPS), text) << "tooltips exactly without text";
        EXPECT_EQ(bar->HasFlag(wxAUI_TB_HORZ_LAYOUT), step.right);
        EXPECT_EQ(bar->GetToolTextOrientation(),
                  step.right ? wxAUI_TBTOOL_TEXT_RIGHT : wxAUI_TBTOOL_TEXT_BOTTOM);
    }
}

// The sizes are compared with each other and not with fixed numbers, since they depend on the font
// and theme of the display.
TEST_F(UitToolBar, TextUnderTheImagesMakesTheBarTallerAndBesideThemWider) {
    m_bar.ShowLabels(false);
    const wxSize plain = m_bar.GetBar()->GetBestSize();
    m_bar.SetLabelMode(true, false);
    const wxSize under = m_bar.GetBar()->GetBestSize();
    m_bar.SetLabelMode(true, true);
    const wxSize beside = m_bar.GetBar()->GetBestSize();
    EXPECT_GT(under.y, plain.y);
    EXPECT_GT(beside.x, under.x);
}

TEST_F(UitToolBar, AMenuButtonRegisteredTwiceKeepsOneEntryWithTheLaterMenu) {
    m_bar.AddMenuButton(57603, 5779, false);
    // The second registration differs in both the menu and the menu-only flag, so the checks below
    // show that the entry was overwritten and not merely kept.
    m_bar.AddMenuButton(57603, 5780, true);
    const uit_MenuButtonEntry* entry = m_bar.FindMenuButton(57603);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->menuId, 5780u);
    EXPECT_TRUE(entry->menuOnly);
    EXPECT_EQ(entry->index, 2);
    EXPECT_EQ(m_bar.FindMenuButton(4), nullptr);
    m_bar.ResetButtons();
    std::vector<std::uint32_t> listed;
    // The hook answers in place of a user at the menu. Returning wxID_NONE means that nothing was
    // chosen.
    uit_ToolBar::SetMenuPopupHook([&](wxMenu& menu, wxPoint) {
        listed = MenuCommands(menu);
        return wxID_NONE;
    });
    // A press on the face drops the menu because the later registration made the button menu-only.
    // The commands listed must then be those of menu 5780.
    m_frame.Click(m_bar, 57603, uit_test::Where::Face);
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{5790, 5792}));
}

TEST_F(UitToolBar, ReplaceButtonPastTheEndAppends) {
    wxAuiToolBar* bar = m_bar.GetBar();
    wxAuiToolBarItem button;
    button.SetId(ui_ToWindowId(5851));
    button.SetKind(wxITEM_NORMAL);
    button.SetHasDropDown(false);
    // Index 40 lies past the 15 tools, so the button lands at index 15 and the count becomes 16.
    m_bar.ReplaceButton(40, button);
    ASSERT_EQ(bar->GetToolCount(), 16u);
    EXPECT_EQ(ui_FromWindowId(bar->FindToolByIndex(15)->GetId()), 5851u);
    // Index 0 exists, so its tool is exchanged and the count stays 16. Command 5851 now stands in
    // the bar twice, which is why the checks look tools up by index and not by id.
    m_bar.ReplaceButton(0, button);
    EXPECT_EQ(bar->GetToolCount(), 16u);
    EXPECT_EQ(ui_FromWindowId(bar->FindToolByIndex(0)->GetId()), 5851u);
}

TEST_F(UitToolBar, OpensArrowListsTheRecentFilesMenuAndItsFaceRunsOpen) {
    std::vector<std::uint32_t> listed;
    // Counts the openings, because the list alone would keep its old contents and could not show
    // that the second click opened no menu.
    int drops = 0;
    uit_ToolBar::SetMenuPopupHook([&](wxMenu& menu, wxPoint) {
        ++drops;
        listed = MenuCommands(menu);
        return wxID_NONE;
    });
    m_frame.Click(m_bar, 57601, uit_test::Where::Arrow);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{57616}));
    // The hook chose nothing, so neither the arrow nor the menu may have sent a command.
    EXPECT_TRUE(m_frame.Routed().empty());

    m_frame.Click(m_bar, 57601, uit_test::Where::Face);
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(m_frame.Routed(), (std::vector<std::uint32_t>{57601}));
}

TEST_F(UitToolBar, TheMenuOnlySendButtonDropsItsMenuAndTheChoiceIsRouted) {
    std::vector<std::uint32_t> listed;
    wxPoint at;
    uit_ToolBar::SetMenuPopupHook([&](wxMenu& menu, wxPoint screenPoint) {
        listed = MenuCommands(menu);
        at = screenPoint;
        // The id returned acts as the user's choice. Position 1 is the second item, so of 5850 and
        // 5851 the latter must be routed.
        return menu.FindItemByPosition(1)->GetId();
    });
    m_frame.Click(m_bar, 5829, uit_test::Where::Face);
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{5850, 5851}));
    EXPECT_EQ(m_frame.Routed(), (std::vector<std::uint32_t>{5851}));
    wxRect button;
    ASSERT_TRUE(m_bar.GetButtonRect(5829, button));
    // The menu hangs from the button's bottom left corner. The hook receives screen coordinates,
    // while the button's rectangle is in the bar's own.
    EXPECT_EQ(at, m_bar.GetBar()->ClientToScreen(button.GetBottomLeft()));
    // 5851 is a choice in the menu and not a button of the bar, so it has no rectangle.
    EXPECT_FALSE(m_bar.GetButtonRect(5851, button));
}

TEST_F(UitToolBar, ADialogButtonsArrowOpensThePopupAndItsFaceRunsTheCommand) {
    m_bar.AddDialogButton(57607);
    wxRect button;
    ASSERT_TRUE(m_bar.GetButtonRect(57607, button));
    // Click returns the pressed point in bar coordinates. The hook reports the screen point, hence
    // the conversion before the two are compared.
    const wxPoint arrow = m_frame.Click(m_bar, 57607, uit_test::Where::Arrow);
    ASSERT_EQ(m_bar.dialogCalls.size(), 1u);
    EXPECT_EQ(m_bar.dialogCalls[0].first, 57607u);
    EXPECT_EQ(m_bar.dialogCalls[0].second, m_bar.GetBar()->ClientToScreen(arrow));
    EXPECT_TRUE(m_frame.Routed().empty());

    // Presses right beside the arrow zone to test its edge: this must still count as the face, so
    // the number of dialog calls stays at 1 and the command is routed.
    m_frame.Click(m_bar, 57607, uit_test::Where::JustLeftOfArrow);
    EXPECT_EQ(m_bar.dialogCalls.size(), 1u);
    EXPECT_EQ(m_frame.Routed(), (std::vector<std::uint32_t>{57607}));
}

// With an arrow 7 wide, small images give 7 + 2 = 9 and large ones 7 * 2 + 2 = 16. The 2 is added
// after the doubling.
TEST(UitDialogButton, ArrowZoneIsTheArrowWidthDoubledForLargeImagesPlusTwo) {
    EXPECT_EQ(uit_DialogButton::ArrowZone(7, false), 9);
    EXPECT_EQ(uit_DialogButton::ArrowZone(7, true), 16);
}

TEST_F(UitToolBar, ButtonsFollowTheCommandUpdates) {
    // The three buttons cover three cases: 57600 has a command handler, 57603 only an update
    // handler that checks it, and 57635 has neither and must be disabled.
    ui_CommandTarget target;
    target.OnCommand(57600, [] {});
    target.OnUpdate(57603, [](ui_CommandUpdate& update) { update.check = 1; });
    m_frame.Router().SetTarget(ui_Route::View, &target);
    ui_UpdateToolBar(*m_bar.GetBar(), m_frame.Router());
    // The target is a local, while the frame belongs to the fixture and lives longer, so the route
    // must let go of it before the test ends.
    m_frame.Router().SetTarget(ui_Route::View, nullptr);
    const auto state = [&](std::uint32_t command) {
        return m_bar.GetBar()->FindTool(ui_ToWindowId(command))->GetState();
    };
    EXPECT_FALSE(state(57600) & wxAUI_BUTTON_STATE_DISABLED);
    EXPECT_FALSE(state(57603) & wxAUI_BUTTON_STATE_DISABLED);
    EXPECT_TRUE(state(57603) & wxAUI_BUTTON_STATE_CHECKED);
    EXPECT_TRUE(state(57635) & wxAUI_BUTTON_STATE_DISABLED) << "no handler";
}

TEST_F(UitToolBar, DockNextToPutsTheBarJustAfterTheOtherInItsRow) {
    TestBar second, third;
    ASSERT_TRUE(second.CreateBar(m_frame.Frame(), "Navigation", 59637, 5770, 5771, 5772, 5773));
    ASSERT_TRUE(third.CreateBar(m_frame.Frame(), "Effects", 59639, 5895, 5898, 5896, 5897));
    wxAuiManager& manager = m_frame.Manager();
    // The bar and the third one share a bottom row at positions 0 and 1, and the second starts on
    // another side. DockNextTo must therefore change its side and row and also move the third bar
    // along.
    manager.GetPane(m_bar.GetBar()).Bottom().Row(1).Position(0);
    manager.GetPane(third.GetBar()).Bottom().Row(1).Position(1);
    manager.GetPane(second.GetBar()).Top().Row(3);
    m_frame.Update();
    second.DockNextTo(m_bar);
    // The rectangles read below change only once the panes are laid out again.
    m_frame.Update();
    EXPECT_EQ(second.GetDockSide(), uit_DockSide::Bottom);
    const wxRect first = m_bar.GetBar()->GetRect();
    const wxRect next = second.GetBar()->GetRect();
    const wxRect last = third.GetBar()->GetRect();
    EXPECT_EQ(next.y, first.y) << "the same row";
    EXPECT_EQ(last.y, first.y);
    EXPECT_GT(next.x, first.x);
    EXPECT_GT(last.x, next.x) << "just after the other, before the bar that followed it";
}

// --- popups ---

TEST(UitDialog, PopupsOpenBesideTheClickedPointAndStayOnTheScreen) {
    const wxSize size(100, 50);
    const int frameY = ui_GetSystemMetric(ui_Metric::CyDlgFrame);
    // The right and bottom limits used by the expected values: the full screen less four dialog
    // frame widths or heights.
    const int limitW =
        ui_GetSystemMetric(ui_Metric::CxFullScreen) - 4 * ui_GetSystemMetric(ui_Metric::CxDlgFrame);
    const int limitH = ui_GetSystemMetric(ui_Metric::CyFullScreen) - 4 * frameY;
    // The cases at x = 300 with a popup 100 wide must fit without touching an edge, so a screen
    // too small for them stops the test here.
    ASSERT_GT(limitW, 400);
    ASSERT_GT(limitH, 300);
    // Negative coordinates count back from the limits: at(-10, 200) is the point 10 pixels left of
    // limitW.
    const auto at = [&](int x, int y) {
        return wxPoint(x < 0 ? limitW + x : x, y < 0 ? limitH + y : y);
    };
    // Docked and floating bars treat an edge differently. With the anchor at limitW - 10 and a
    // width of 100, a docked bar's popup is pushed back to limitW - 100, while a floating bar's
    // popup ends at the anchor and so starts at limitW - 110.
    const struct {
        const char* name;
        uit_DockSide side;
        bool floating;
        wxPoint anchor, expected;
    } cases[] = {
        {"Top", uit_DockSide::Top, false, at(300, 200), at(300, 200)},
        {"Left", uit_DockSide::Left, false, at(300, 200), at(300, 200)},
        {"BottomOpensAbove", uit_DockSide::Bottom, false, at(300, 200),
         at(300, 200 - 50 - 4 * frameY)},
        {"RightOpensLeft", uit_DockSide::Right, false, at(300, 200), at(200, 200)},
        {"RightEdgePushesBack", uit_DockSide::Top, false, at(-10, 200), at(-100, 200)},
        {"BottomEdgePushesBack", uit_DockSide::Left, false, at(300, -10), at(300, -50)},
        {"FloatingAtTheRightEdgeAlignsRight", uit_DockSide::None, true, at(-10, 200),
         at(-110, 200)},
        {"FloatingAtTheBottomAlignsBottom", uit_DockSide::None, true, at(300, -10),
         at(300, -10 - 50 - 4 * frameY)},
        {"FloatingAtTheLeftAlignsLeft", uit_DockSide::None, true, at(50, 200), at(50, 200)},
        {"FloatingElsewhereAlignsTop", uit_DockSide::None, true, at(300, 200), at(300, 200)},
        {"NoSideGoesToTheCorner", uit_DockSide::None, false, at(300, 200), wxPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uit_Dialog::PopupPosition(size, c.anchor, c.side, c.floating), c.expected);
    }
}

// Adds a small popup template to the toolbar fixture, so that dialogs can be run without depending
// on the program's own resources.
class UitDialogRun : public UitToolBar {
protected:
    void SetUp() override {
        // The base makes the frame and the bar that the popups are opened from.
        UitToolBar::SetUp();
        res_DialogTemplate popup;
        popup.kind = res_DialogKind::FramelessPopup;
        popup.width = 80;
        popup.height = 40;
        popup.controls = {{301, "button", "Shape", 5, 5, 40, 14, 0}};
        m_module.AddDialog(9301, popup);
    }

    // Holds template 9301 for the whole test; the popups are locals of the test body and are gone
    // before it.
    res_Module m_module{"popups", res_ModuleKind::Program};
};

TEST_F(UitDialogRun, APressOutsideCancelsAndAPressOnAButtonActsAsItsClick) {
    wxRect button;
    ASSERT_TRUE(m_bar.GetButtonRect(57600, button));
    const wxPoint anchor = m_bar.GetBar()->ClientToScreen(button.GetBottomLeft());
    {
        uit_Dialog popup(9301, anchor, &m_bar);
        ASSERT_TRUE(popup.IsOk());
        // ShowModal does not return until the popup ends, so the press is queued beforehand and
        // delivered from inside the modal loop.
        popup.CallAfter([&] {
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            // The frame as the event's source is what makes this a press outside the popup.
            press.SetEventObject(m_frame.Frame());
            m_frame.Frame()->GetEventHandler()->ProcessEvent(press);
        });
        EXPECT_EQ(popup.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(popup.GetPosition(), anchor) << "docked at the top: below the point";
    }
    {
        uit_Dialog popup(9301, anchor, &m_bar);
        wxWindow* shape = popup.GetControl(301);
        ASSERT_NE(shape, nullptr);
        int clicks = 0;
        popup.Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
            // Counts clicks of any button, so the check for exactly 1 also catches a press that is
            // turned into a click twice.
            ++clicks;
            if (event.GetId() == 301)
                popup.EndModal(wxID_OK);
        });
        popup.CallAfter([&] {
            // Only the press is sent, with no release, so the click must come from the popup's own
            // handling of the press.
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetEventObject(shape);
            shape->GetEventHandler()->ProcessEvent(press);
        });
        EXPECT_EQ(popup.ShowModal(), wxID_OK);
        EXPECT_EQ(clicks, 1);
    }
}

} // namespace
