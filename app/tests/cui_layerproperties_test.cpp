// The Layer Properties window over a project made in the test: its binding to the active view,
// the name proposal, the marks' click rules, the buttons and what they submit.
#include "app/cui/layerproperties.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/view.h"
#include "app/tests/cui_repfixture.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/tpl/templates.h"

#include "platform/os/codepage.h"
#include "platform/shell/help.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives the Layer Properties window, one shared instance, against a real project and checks its
// list, marks, buttons and the commands it sends. A test starts with a new project, and MakeLayers
// gives its page a known set of layers. Tests then either write to the layers directly, which
// needs RefreshList before the window shows it, or act as the user through ClickCell and Press.
// Results are read both from the window and from the layers, so that the two cannot drift apart
// unnoticed. Message boxes are answered by a hook that records their text, and refusals are
// checked by their wording.
const std::string kNameUsed = "This layer name has already been used.";
const std::string kLockedRemove =
    "A locked layer cannot be removed.  Unlock the layer first before attempting removal.";
const std::string kLastLayer =
    "The last layer cannot be removed.  There must always be at least one layer.";
const std::string kMustBeVisible = "The current layer must always be visible.";
const std::string kNoLockCurrent = "You cannot lock the current layer.";
const std::string kNoLockedCurrent = "You cannot set a locked layer as the current layer.";

// These are the list's own column numbers. They go unchanged to GetCellCentre and GetCellImage, so
// they must keep the order of the window's columns.
enum Column { kCurrentColumn = 0, kNameColumn = 1, kVisible = 2, kPrintable = 3, kLocked = 4 };

// The running program with one new project; message boxes are recorded and answered.
class CuiLayerPropertiesTest : public ::testing::Test {
protected:
    CuiLayerPropertiesTest() {
        // Closes whatever an earlier test left open, so that the active document is the new one.
        App().GetDocManager()->CloseDocuments(true);
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failure here
        // is only recorded.
        EXPECT_TRUE(App().NewProject());
        m_document = App().GetActiveDocument();
        m_view = dynamic_cast<app_BasicView*>(m_document->GetFirstView());
    }
    ~CuiLayerPropertiesTest() override {
        // The window is not destroyed with the fixture, so it is hidden before the projects go.
        Dialog().Show(false);
        app_test::CloseAllProjects();
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    static cui_LayerPropertiesDialog& Dialog() { return cui_LayerPropertiesDialog::GetInstance(); }
    doc_CommandController& Controller() { return m_document->GetCommandController(); }
    // This follows the first project's view, even while a test has another project active.
    doc_CursorManager& Cursor() { return *m_view->GetViewContext()->GetCursorManager(); }
    // Collects the layers afresh on each call. A vector kept from before a layer was added,
    // removed or moved does not follow the change.
    std::vector<prs_ObjectProxy> Layers() {
        prs_PersistentObjectSet set;
        Cursor().GetLayers(set);
        std::vector<prs_ObjectProxy> layers;
        for (auto it = set.GetIterator(); !it.IsDone(); it.Next())
            layers.push_back(it.GetCurrent());
        return layers;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& layer : Layers()) {
            typ_String name;
            xtp_GetStringProperty(layer, "name", name);
            names.push_back(name);
        }
        return names;
    }
    // The page holds exactly these layers, the first one current.
    void MakeLayers(const std::vector<std::string>& names) {
        // Adds or removes until the count fits, and removes from the end: going from three layers
        // to one takes index 2, then index 1. A failed assertion leaves only this helper, and the
        // test itself runs on.
        while (Layers().size() < names.size())
            ASSERT_TRUE(Controller().AddLayer("new"));
        while (Layers().size() > names.size())
            ASSERT_TRUE(Controller().RemoveLayer(static_cast<std::int16_t>(Layers().size() - 1)));
        ASSERT_EQ(Layers().size(), names.size()) << "a new project has no more layers than asked";
        // The names are written straight to the layers, past the window's checks, so the list has
        // to be refreshed afterwards.
        for (std::size_t i = 0; i < names.size(); ++i)
            prs_SetStringByProxy(Layers()[i], "name", names[i]);
        ASSERT_TRUE(Controller().ChangeToLayer(0));
        Dialog().RefreshList();
    }
    // Writes the mark directly, without the rules that apply to a click. Tests can so reach states
    // a click refuses, such as a locked current layer.
    void SetMark(std::size_t layer, const char* mark, bool on) {
        prs_SetBoolByProxy(Layers()[layer], mark, on);
        Dialog().RefreshList();
    }
    // Asks the layer and not the window, so a mark that was only drawn would be noticed.
    bool Mark(std::size_t layer, const char* mark) {
        bool on = false;
        prs_GetBoolByProxy(Layers()[layer], mark, on);
        return on;
    }
    bool Enabled(std::uint32_t id) { return Dialog().GetControl(id)->IsEnabled(); }
    // A release of the left button in the middle of a cell, as the list's rows window gets it.
    void ClickCell(std::int32_t row, std::int32_t column) {
        wxListCtrl* list = Dialog().GetList();
        ASSERT_FALSE(list->GetChildren().empty());
        // The mouse events belong to the child window that holds the rows, not to the list
        // control. The cell's centre is given relative to the list, so the child's position is
        // subtracted: with rows starting 25 pixels down, a centre at y 40 becomes 15.
        wxWindow* rows = list->GetChildren().front();
        wxMouseEvent release(wxEVT_LEFT_UP);
        release.SetPosition(Dialog().GetCellCentre(row, column) - rows->GetPosition());
        release.SetEventObject(rows);
        rows->GetEventHandler()->ProcessEvent(release);
    }
    // Reaches a button even while it is disabled, which the tests of refused removals depend on.
    void Press(std::uint32_t id) { cuitest::Click(Dialog(), id); }

    app_BasicDocument* m_document = nullptr;
    app_BasicView* m_view = nullptr;
    // Declared before the hook that writes to it, so it is made first and destroyed last.
    std::vector<std::string> m_messages;
    // Members are made before the constructor's body and destroyed after the destructor's, so
    // boxes raised while projects open or close are answered too.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [this](const ui_MessageBoxRequest& box) {
                                          m_messages.push_back(box.text);
                                          return int(ui_kIdOk);
                                      }};
};

TEST_F(CuiLayerPropertiesTest, ActivationBindsTheWindowToTheActiveProjectsLayers) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(Dialog().GetController(), &Controller());
    EXPECT_EQ(Dialog().GetCursorManager(), &Cursor());
    MakeLayers({"Back", "Front"});
    EXPECT_EQ(Dialog().GetList()->GetItemCount(), 2);

    // Opening a second project must move the window to it without a call from the test.
    ASSERT_TRUE(App().NewProject());
    app_BasicDocument* second = App().GetActiveDocument();
    ASSERT_NE(second, m_document);
    ASSERT_TRUE(second->GetCommandController().AddLayer("Second's"));
    EXPECT_EQ(Dialog().GetController(), &second->GetCommandController());
    const std::size_t secondLayers = Dialog().GetRows().size();
    EXPECT_EQ(Dialog().GetRows().back().name, "Second's");

    // Activates the first view directly, as a switch between windows would, and the rows must be
    // the first project's again.
    m_view->Activate(true);
    EXPECT_EQ(Dialog().GetController(), &Controller());
    ASSERT_EQ(Dialog().GetRows().size(), 2u);
    EXPECT_EQ(Dialog().GetRows()[1].name, "Front");
    EXPECT_NE(secondLayers, 0u);

    // Without a controller the buttons do nothing.
    Dialog().SetController(nullptr);
    // This button adds a layer when a controller is set, so an unchanged count of 2 shows that the
    // press had no effect.
    Press(5477);
    EXPECT_EQ(Layers().size(), 2u);
    EXPECT_TRUE(m_messages.empty());

    // Closing the projects takes their cursor managers and controllers from the window.
    m_view->Activate(true);
    // Bound again on purpose: after SetController(nullptr) the checks for null below would hold
    // without any project being closed.
    ASSERT_EQ(Dialog().GetController(), &Controller());
    // Shown first, so that finding it hidden after the close means something.
    Dialog().Show(true);
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_EQ(Dialog().GetController(), nullptr);
    EXPECT_EQ(Dialog().GetCursorManager(), nullptr);
    EXPECT_EQ(Dialog().GetList()->GetItemCount(), 0);
    EXPECT_FALSE(Dialog().IsShown());
}

TEST_F(CuiLayerPropertiesTest, TheProposedNameIsTheFirstUnusedOneFromTheLayerCount) {
    // The number starts at the count of listed layers and goes up until the name is free. Two
    // layers give "Layer 2"; if that is taken, "Layer 3". Three layers, one of them "Layer 3",
    // give "Layer 4".
    const struct {
        std::vector<std::string> names;
        const char* proposed;
    } cases[] = {
        {{"Background", "Layer 1"}, "Layer 2"},
        {{"Background", "Layer 2"}, "Layer 3"},
        {{"Layer 2", "Layer 3", "Background"}, "Layer 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        MakeLayers(c.names);
        EXPECT_EQ(Dialog().NextLayerName(), c.proposed);
    }
    // A page whose only layer is reserved lists none: the first proposal is the background.
    MakeLayers({"Reserved"});
    // A subtype of 200 marks the layer as reserved, and the list ends before it.
    prs_SetLongByProxy(Layers()[0], "subtype", 200);
    Dialog().RefreshList();
    EXPECT_EQ(Dialog().GetList()->GetItemCount(), 0);
    EXPECT_EQ(Dialog().NextLayerName(), "Background");
    for (const std::uint32_t button : {5478, 5479, 5480, 5481, 5482})
        EXPECT_FALSE(Enabled(button)) << button << ": no listed layer to act on";
    // Adding needs no selected row, so it stays possible with an empty list.
    EXPECT_TRUE(Enabled(5477));
    // Makes the layer ordinary again, as the next case reuses it as its first one.
    prs_SetLongByProxy(Layers()[0], "subtype", 0);
    // A reserved layer ends the list and is not counted, but its name is taken.
    MakeLayers({"Reserved", "Layer 1"});
    prs_SetLongByProxy(Layers()[1], "subtype", 200);
    Dialog().RefreshList();
    EXPECT_TRUE(Dialog().IsTruncated());
    EXPECT_EQ(Dialog().GetRows().size(), 1u);
    // One layer is listed, so the search starts at "Layer 1". The reserved layer has that name,
    // which leaves "Layer 2".
    EXPECT_EQ(Dialog().NextLayerName(), "Layer 2");

    Press(5477);
    // The added layer carries the name just proposed, and no second layer got it.
    EXPECT_EQ(std::ranges::count(Names(), "Layer 2"), 1);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CuiLayerPropertiesTest, RefusedRemovalsOfTheLastAndOfALockedLayerSayWhy) {
    MakeLayers({"Only"});
    EXPECT_FALSE(Enabled(5478));
    Press(5478); // pressed anyway
    EXPECT_EQ(m_messages, std::vector<std::string>{kLastLayer});
    EXPECT_EQ(Layers().size(), 1u);
    EXPECT_FALSE(Enabled(5482)) << "nothing to move objects from";

    MakeLayers({"Open", "Locked"});
    // The mark is set before the click, so the buttons are worked out for a row that is already
    // locked.
    SetMark(1, "locked", true);
    ClickCell(1, kNameColumn);
    EXPECT_FALSE(Enabled(5478));
    // Drops the message of the first refusal, so the comparison below sees only the second.
    m_messages.clear();
    Press(5478);
    EXPECT_EQ(m_messages, std::vector<std::string>{kLockedRemove});
    EXPECT_EQ(Layers().size(), 2u);
}

TEST_F(CuiLayerPropertiesTest, MoveAllObjectsGathersThemOnTheCurrentLayer) {
    MakeLayers({"Target", "Source", "Kept"});
    const auto site = tpl_CreateSite(*m_document->GetModel(), Layers()[1], {}, -1);
    // An empty proxy would mean that nothing was created, and the count at the end would prove
    // nothing.
    ASSERT_FALSE(site == prs_ObjectProxy());
    SetMark(2, "locked", true);
    EXPECT_TRUE(Enabled(5482));
    Press(5482);
    // The other unlocked layers go with their objects moved; a locked one stays.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Target", "Kept"}));
    // The one child is the object made on "Source", so it was moved and not removed along with its
    // layer.
    EXPECT_EQ(prs_Resolve(Layers()[0])->GetChildren().GetCount(), 1);
    EXPECT_EQ(Dialog().GetRows().size(), 2u);
}

TEST_F(CuiLayerPropertiesTest, EditAllLayersSetsWhatTheSelectionTakes) {
    MakeLayers({"One", "Two"});
    // A reference to the view's own selection, so the checks below see changes made by the window.
    vcw_Selection& selection = m_view->GetViewContext()->GetSelection();
    EXPECT_EQ(selection.GetTypeGuid(), guid_PageType) << "checked on binding";
    auto* box = dynamic_cast<wxCheckBox*>(Dialog().GetControl(5484));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->GetValue());
    // The box starts checked, so the first click clears it. The last one clears it again and
    // leaves the selection on the layer type, which the part after the loop needs.
    for (const bool checked : {false, true, false}) {
        // SetValue sends no event in wxWidgets, so the click is sent by hand after it.
        box->SetValue(checked);
        wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
        click.SetEventObject(box);
        click.SetInt(checked);
        box->ProcessWindowEvent(click);
        EXPECT_EQ(selection.GetTypeGuid(), checked ? guid_PageType : guid_LayerType) << checked;
    }
    // A view whose selection takes the current layer is bound with the box clear.
    Dialog().SetController(nullptr);
    // The controller was taken away first, so this activation has to bind the window anew and read
    // the box from the selection.
    m_view->Activate(true);
    EXPECT_FALSE(box->GetValue());
    EXPECT_EQ(selection.GetTypeGuid(), guid_LayerType);
}

TEST_F(CuiLayerPropertiesTest, TheLayerPropertiesCommandShowsTheWindow) {
    // Hidden first, so that only the command can have shown it.
    Dialog().Show(false);
    EXPECT_TRUE(App().GetRouter().Send(229));
    EXPECT_TRUE(Dialog().IsShown());
    EXPECT_EQ(Dialog().GetRows().size(), Layers().size());
}

TEST_F(CuiLayerPropertiesTest, RemovalKeepsAVisibleAndAnUnlockedLayer) {
    MakeLayers({"One", "Two", "Three"});
    // With "Three" hidden, "One" and "Two" are still visible, so whichever layer goes, a visible
    // one remains.
    SetMark(2, "visible", false);
    for (const std::int32_t row : {0, 1, 2})
        EXPECT_TRUE(Dialog().CanRemoveLayer(row)) << row << ": two visible layers";
    // Now only "One" is visible. It must stay, while the hidden "Two" may go.
    SetMark(1, "visible", false);
    EXPECT_FALSE(Dialog().CanRemoveLayer(0)) << "the only visible layer";
    EXPECT_TRUE(Dialog().CanRemoveLayer(1));
    SetMark(1, "locked", true);
    SetMark(2, "locked", true);
    EXPECT_FALSE(Dialog().CanRemoveLayer(1)) << "locked";
    // Both locks come off again, so that the deleteable mark alone decides the next answer.
    SetMark(2, "locked", false);
    SetMark(1, "locked", false);
    SetMark(1, "deleteable", false);
    EXPECT_FALSE(Dialog().CanRemoveLayer(1)) << "not deleteable";

    // The selected row goes through the controller.
    ClickCell(2, kNameColumn);
    EXPECT_EQ(Dialog().GetSelectedRow(), 2);
    EXPECT_TRUE(Enabled(5478));
    Press(5478);
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two"}));
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CuiLayerPropertiesTest,
       TheCurrentLayerStaysVisibleUnlockedAndOnlyAnOpenLayerBecomesCurrent) {
    MakeLayers({"Current", "Hidden and locked", "Open"});
    SetMark(1, "visible", false);
    SetMark(1, "locked", true);
    ASSERT_EQ(Dialog().GetCurrentLayerIndex(), 0);
    EXPECT_EQ(Dialog().GetCellImage(0, kCurrentColumn), cui_LayerPropertiesDialog::kCurrent);
    EXPECT_EQ(Dialog().GetCellImage(1, kVisible), cui_LayerPropertiesDialog::kOff);
    EXPECT_EQ(Dialog().GetCellImage(1, kLocked), cui_LayerPropertiesDialog::kOn);

    // The first two rows click marks of the current layer. The third tries to make a hidden and
    // locked layer current and gets both messages, visibility before lock.
    const struct {
        std::int32_t row, column;
        std::vector<std::string> messages;
    } refusals[] = {
        {0, kVisible, {kMustBeVisible}},
        {0, kLocked, {kNoLockCurrent}},
        {1, kCurrentColumn, {kMustBeVisible, kNoLockedCurrent}},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.column);
        m_messages.clear();
        ClickCell(c.row, c.column);
        EXPECT_EQ(m_messages, c.messages);
        // After each refusal the current layer must still be visible, unlocked and current.
        EXPECT_TRUE(Mark(0, "visible"));
        EXPECT_FALSE(Mark(0, "locked"));
        EXPECT_EQ(Dialog().GetCurrentLayerIndex(), 0);
    }

    // Other marks toggle through the controller; an open layer becomes current.
    m_messages.clear();
    ClickCell(2, kPrintable);
    // Compares the layer's mark with the image drawn for it, so the test need not know whether a
    // new layer starts out printable.
    EXPECT_EQ(Mark(2, "printable"), Dialog().GetCellImage(2, kPrintable) == 2);
    // The ban on locking concerns the current layer, so the lock of another one can be clicked
    // off.
    ClickCell(1, kLocked);
    EXPECT_FALSE(Mark(1, "locked"));
    ClickCell(2, kCurrentColumn);
    // Starts at -1, so an index that was not filled in cannot pass for a layer.
    std::int16_t current = -1;
    Cursor().GetCurrentWithIndex(guid_LayerType, current);
    EXPECT_EQ(current, 2);
    EXPECT_EQ(Dialog().GetCellImage(2, kCurrentColumn), cui_LayerPropertiesDialog::kCurrent);
    EXPECT_EQ(Dialog().GetCellImage(0, kCurrentColumn), cui_LayerPropertiesDialog::kNotCurrent);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(CuiLayerPropertiesTest, ButtonsFollowTheSelectedRowAndItsLock) {
    MakeLayers({"One", "Two", "Three"});
    // The first row cannot go up and the last cannot go down. A lock takes away renaming and both
    // moves, even in the middle.
    const struct {
        const char* name;
        std::int32_t row;
        bool locked;
        bool rename, up, down;
    } cases[] = {
        {"first", 0, false, true, false, true},
        {"middle", 1, false, true, true, true},
        {"last", 2, false, true, true, false},
        {"locked middle", 1, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mark is on row 1 whichever row is clicked, so only the last case selects a locked
        // layer.
        SetMark(1, "locked", c.locked);
        ClickCell(c.row, kNameColumn);
        ASSERT_EQ(Dialog().GetSelectedRow(), c.row);
        EXPECT_EQ(Enabled(5479), c.rename);
        EXPECT_EQ(Enabled(5480), c.up);
        EXPECT_EQ(Enabled(5481), c.down);
        EXPECT_TRUE(Enabled(5477));
    }
    SetMark(1, "locked", false);
    EXPECT_TRUE(Enabled(5482));
    // Layer 0 is the current one. A click would refuse this lock, so it is written directly.
    SetMark(0, "locked", true);
    EXPECT_FALSE(Enabled(5482)) << "objects cannot go to a locked current layer";
    SetMark(0, "locked", false);

    // Keys move the selected row within the rows; the move buttons take it along.
    const struct {
        int key;
        std::int32_t row;
    } keys[] = {{WXK_UP, 0}, {WXK_LEFT, 0}, {WXK_DOWN, 1}, {WXK_RIGHT, 2}, {WXK_DOWN, 2}};
    for (const auto& k : keys) {
        Dialog().OnListKey(k.key);
        EXPECT_EQ(Dialog().GetSelectedRow(), k.row) << k.key;
    }
    // A key pressed in the list moves one row; the list's own moving does not add to it.
    wxWindow* rows = Dialog().GetList()->GetChildren().front();
    wxKeyEvent up(wxEVT_KEY_DOWN);
    up.m_keyCode = WXK_UP;
    up.SetEventObject(rows);
    // The selection is at row 2. If the list moved it as well, this one press would end at row 0
    // instead of 1.
    rows->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Dialog().GetSelectedRow(), 1);
    rows->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Dialog().GetSelectedRow(), 0);
    Dialog().OnListKey(WXK_END);
    EXPECT_EQ(Dialog().GetSelectedRow(), 0) << "other keys leave it";
    // Two steps down from row 0 select "Three", the layer the buttons below move.
    Dialog().OnListKey(WXK_DOWN);
    Dialog().OnListKey(WXK_DOWN);

    Press(5480);
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Three", "Two"}));
    // The selection went with the layer from row 2 to row 1, so the next press moves the same
    // layer back.
    EXPECT_EQ(Dialog().GetSelectedRow(), 1);
    Press(5481);
    EXPECT_EQ(Names(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Dialog().GetSelectedRow(), 2);
}

TEST_F(CuiLayerPropertiesTest, RenameRefusesAnyNameAPageLayerHasAndTrimsTheRest) {
    MakeLayers({"Name", "Other"});
    ClickCell(1, kNameColumn);
    // Surrounding blanks are cut before the comparison, so " Name " clashes with "Name". The
    // layer's own name is refused as well. Only the last case changes the layer, and it is stored
    // without the tab and spaces.
    const struct {
        const char* typed;
        std::vector<std::string> messages;
        const char* second;
    } cases[] = {
        {" Name ", {kNameUsed}, "Other"},
        {"Other", {kNameUsed}, "Other"}, // its own name
        {"\tFresh  ", {}, "Fresh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        m_messages.clear();
        // The driver has to exist before the press, since its step is what answers the rename
        // dialog. The step finds the present name in the field, replaces it and presses OK.
        cuitest::DialogDriver driver({[&](ui_Dialog& ask) {
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(ask.GetControl(5721))->GetValue(),
                      wxString::FromUTF8(Names()[1]));
            dynamic_cast<wxTextCtrl*>(ask.GetControl(5721))->SetValue(c.typed);
            cuitest::Click(ask, 1);
        }});
        Press(5479);
        // A refused name gives a message and does not ask a second time.
        EXPECT_EQ(driver.GetShown(), 1);
        EXPECT_EQ(m_messages, c.messages);
        EXPECT_EQ(Names()[1], c.second);
    }
}

TEST_F(CuiLayerPropertiesTest, AnotherPageStartsOnTheFirstRow) {
    MakeLayers({"One", "Two"});
    ClickCell(1, kNameColumn);
    ASSERT_EQ(Dialog().GetSelectedRow(), 1);
    const prs_ObjectProxy first = Cursor().GetCurrent(guid_PageType);
    ASSERT_TRUE(Controller().AddPage());
    ASSERT_TRUE(Controller().GotoLastPage());
    // Makes sure the page really changed, as row 0 below would otherwise say nothing about a new
    // page.
    ASSERT_FALSE(Cursor().GetCurrent(guid_PageType) == first);
    EXPECT_EQ(Dialog().GetSelectedRow(), 0);
    ClickCell(0, kNameColumn);
    EXPECT_EQ(Dialog().GetSelectedRow(), 0);
    ASSERT_TRUE(Controller().AddLayer("Second"));
    // Selects row 1 on the second page, so that row 0 after going back is a real reset and not a
    // leftover.
    ClickCell(1, kNameColumn);
    ASSERT_TRUE(Controller().GotoFirstPage());
    EXPECT_EQ(Dialog().GetSelectedRow(), 0) << "back on the first page";
}

TEST_F(CuiLayerPropertiesTest, CloseAndEscapeHideTheWindowAndShowingRefreshesIt) {
    MakeLayers({"One"});
    Dialog().Show(true);
    EXPECT_TRUE(Dialog().IsShown());
    // Whether help can be shown depends on the system, so the button is compared with that answer
    // and not with a fixed value.
    EXPECT_EQ(Enabled(57670), shell_IsHelpAvailable());
    Press(1);
    EXPECT_FALSE(Dialog().IsShown());
    // Changed while the window is hidden and without RefreshList, so the new name can only come
    // from the refresh on showing.
    prs_SetStringByProxy(Layers()[0], "name", "Renamed elsewhere");
    Dialog().Show(true);
    EXPECT_EQ(Dialog().GetRows()[0].name, "Renamed elsewhere");
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    // The key is sent to the list as if it had the focus, so Escape has to work from a child of
    // the window.
    escape.SetEventObject(Dialog().GetList());
    Dialog().GetList()->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(Dialog().IsShown());
    EXPECT_TRUE(cui_LayerPropertiesDialog::HasInstance()) << "hidden, not destroyed";
}

} // namespace
