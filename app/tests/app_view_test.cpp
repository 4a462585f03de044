// The project view's input, zoom and context menus, through events sent to the running program's
// windows.
#include "app/app/application.h"
#include "app/app/photoeditor.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/progresswnd.h"
#include "app/app/view.h"
#include "app/cui/fontdialog.h"
#include "app/tests/app_modalfixture.h"
#include "app/tests/cui_repfixture.h"
#include "app/uit/combobuttons.h"
#include "app/tests/app_projectsfixture.h"
#include "browsers/cui/calendartype.h"
#include "browsers/cui/graphicsgrabber.h"
#include "browsers/cui/textgrabberdlg.h"
#include "editors/cui/gettext.h"
#include "editors/cui/publinkdlg.h"
#include "editors/cui/treectrl.h"

#include "view/vcw/button.h"
#include "view/vcw/frame.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/grabhandle.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/viewcontext.h"

#include "repository/rep/datastore.h"
#include "repository/rep/graphic.h"
#include "repository/rep/graphicobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"

#include "text/pub/caret.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include "editors/cui/dimensionsdlg.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/tpl/templates.h"

#include "platform/imaging/codec.h"
#include "platform/ui/command.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/aim/seam.h"
#include "core/img/imagefile.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/settingsgroup.h"

#include "testdata/content/content.h"
#include "testdata/saneconfig.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>

#include <wx/choicdlg.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace {

// Opens a new project for each test and closes all projects afterwards. The helpers reach the
// model, the command controller and the view context through m_view and dereference it unchecked,
// so a test has to know that the view is there before it calls them.
class AppViewTest : public ::testing::Test {
protected:
    // A constructor cannot use a fatal assertion, so the view is just stored here; this is why
    // test bodies start by asserting that m_view is not null.
    AppViewTest() {
        m_view = app_test::OpenNewProjectView();
    }
    ~AppViewTest() override {
        app_test::CloseAllProjects();
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    doc_DocDocument& Model() { return *m_view->GetProject()->GetModel(); }
    doc_CommandController& Controller() { return m_view->GetProject()->GetCommandController(); }
    // Asked from the cursor at each call, so the result follows the current page and layer rather
    // than staying with those of the start.
    prs_ObjectProxy Layer() { return Context().GetCursorManager()->GetCurrent(guid_LayerType); }

    // A visible site of 2 by 1 inches at (1, 1) inch on the current layer.
    prs_ObjectProxy AddSite(const prs_ObjectProxy& content = {}) {
        // Lengths are in ten-thousandths of an inch: 10000 is the position of 1 inch and 20000 the
        // width of 2 inches.
        const auto site = tpl_CreateSite(Model(), Layer(), content, -1);
        for (const auto& [key, value] :
             {std::pair{pk_xpos, 10000}, {pk_ypos, 10000}, {pk_width, 20000}, {pk_height, 10000}})
            prs_SetLongByProxy(site, key, value);
        // -0x8000 is -32768, whose low 16 bits are 0x8000, so of the flags in the low word just
        // the topmost is set.
        prs_SetLongByProxy(site, "placementtype", -0x8000);
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
    // Builds a new selection instead of adding to the present one, so whatever was selected before
    // is dropped.
    void Select(const prs_ObjectProxy& object) {
        vcw_Selection next(&Context());
        next.AddEntry({object, mat_Matrix2d{}});
        Context().SetSelection(next);
        m_view->DrawView(); // the paint that shows the selection places its frames
    }
    // A page point in view pixels.
    wxPoint ToView(float x, float y) {
        mat_Matrix2d matrix;
        Context().GetWorldToViewMatrix(matrix);
        Point2<float> point[1]{{x, y}};
        matrix.Apply(std::span(point));
        // The cast cuts off the fraction, so a converted point can lie up to a pixel from the
        // exact one. Comparisons of such points need a tolerance of one pixel.
        return {static_cast<int>(point[0].x), static_cast<int>(point[0].y)};
    }
    // Hands the event straight to the window's handler, which has run when this returns; work it
    // posts or leaves for idle time has not. The last argument is the state of the left button
    // during the event: true for a press and the moves of a drag, false for a release or a hover.
    void Send(wxEventType type, wxPoint at, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.SetEventObject(m_view->GetWindow());
        m_view->GetWindow()->GetEventHandler()->ProcessEvent(event);
    }

    // A key as the event loop delivers it: the accelerators first, then the view's window.
    void SendKey(wxEventType type, int keyCode, int unicode = 0) {
        wxKeyEvent event(type);
        event.m_keyCode = keyCode;
        // Key-down and key-up events are sent with 0 here; a typed character passes its code both
        // as the key and as the character.
        event.m_uniChar = static_cast<wxChar>(unicode);
        event.SetEventObject(m_view->GetWindow());
        // Event_Skip means the application's filter did not claim the key. With another answer the
        // key is used up, for instance by an accelerator, and the window must not see it as well.
        if (App().FilterEvent(event) == wxEventFilter::Event_Skip)
            m_view->GetWindow()->GetEventHandler()->ProcessEvent(event);
    }
    // A body text frame holding text, selected.
    bool AddTextFrame(const typ_String& text) {
        return Controller().InsertBodyText(text, "DejaVu Serif", 24, std::nullopt, false, false);
    }
    // Reads the story at which the container's iterator stands when it is created, so it suits
    // tests whose project has a single story.
    typ_String StoryText() {
        auto stories = prs_Resolve(Model().GetPublishingContainer())->GetChildren();
        IPubObject* story =
            static_cast<pub_PublishingObject&>(*stories.GetCurrent().GetObject()).GetPubObject();
        typ_String out;
        EXPECT_EQ(doc_GetContentText(*story->GetContent(), out, false), pub_Ok);
        return out;
    }
    // Goes by the input controller in charge, not by the selection: a text frame can be selected
    // without being edited. Having no controller counts as not editing.
    bool IsEditingText() {
        const vcw_InputController* input = Context().GetInputController();
        return input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
    }

    QN_View* m_view = nullptr;
    // Answers message boxes with OK, since a real box would wait for a person and stall the run.
    // As a member it is in place before the constructor's body opens the project and still there
    // while the destructor's body closes it, so boxes raised at those moments are answered too.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [](const ui_MessageBoxRequest&) { return int(ui_kIdOk); }};
};

// The expected values are Windows virtual-key codes. A lower-case letter gives the code of its
// capital, both Enter keys give 0x0D and the keypad's Down gives the plain arrow's 0x28, while the
// keypad's digit 3 keeps a code of its own, 0x63. A key without a mapping gives 0.
TEST(AppVirtualKey, KeysMapToTheirVirtualCodes) {
    const std::pair<int, std::int32_t> cases[] = {
        {'A', 0x41},
        {'z', 0x5A},
        {'7', 0x37},
        {WXK_DELETE, 0x2E},
        {WXK_BACK, 0x08},
        {WXK_ESCAPE, 0x1B},
        {WXK_RETURN, 0x0D},
        {WXK_NUMPAD_ENTER, 0x0D},
        {WXK_LEFT, 0x25},
        {WXK_NUMPAD_DOWN, 0x28},
        {WXK_PAGEUP, 0x21},
        {WXK_HOME, 0x24},
        {WXK_INSERT, 0x2D},
        {WXK_SHIFT, 0x10},
        {WXK_CONTROL, 0x11},
        {WXK_F1, 0x70},
        {WXK_F12, 0x7B},
        {WXK_NUMPAD3, 0x63},
        {WXK_NUMPAD_ADD, 0x6B},
        {WXK_TAB, 0x09},
        {WXK_SPACE, 0x20},
        {WXK_WINDOWS_MENU, 0},
    };
    for (const auto& [wx, vk] : cases)
        EXPECT_EQ(app_VirtualKey(wx), vk) << wx;
}

// Covers a whole drag: the press captures the mouse, the release gives it back, and the moves in
// between end up as a single undo step.
TEST_F(AppViewTest, APressAndDragOnAnObjectLeavesOneMoveOnTheUndoList) {
    ASSERT_NE(m_view, nullptr);
    const auto site = AddSite();
    Select(site);
    // The site spans 10000 to 30000 across and 10000 to 20000 down, so this is its middle, well
    // away from the handles on its border.
    const wxPoint from = ToView(20000, 15000);
    Send(wxEVT_LEFT_DOWN, from, true);
    EXPECT_TRUE(m_view->IsCaptured());
    // Sends moves at 1, 5, 9, 13 and 17 pixels; the next line completes the way to 20. Several
    // moves are needed to show that they do not become several undo steps.
    for (int dx = 1; dx <= 20; dx += 4)
        Send(wxEVT_MOTION, from + wxPoint(dx, 0), true);
    Send(wxEVT_MOTION, from + wxPoint(20, 0), true);
    Send(wxEVT_LEFT_UP, from + wxPoint(20, 0), false);
    EXPECT_FALSE(m_view->IsCaptured());
    // The whole list is compared: the site was created and selected directly on the model and the
    // context, which must leave no entry of their own.
    EXPECT_EQ(Controller().GetUndoNames(), (std::vector<typ_String>{"Move Objects"}));
    std::int32_t x = 0;
    ASSERT_TRUE(prs_GetLongByProxy(site, pk_xpos, x));
    // Checks the direction alone, because the distance in page units depends on the zoom the
    // project opened with.
    EXPECT_GT(x, 10000);
}

// Runs a chain of edits on one object and after each compares the handles as the edit left them
// with those of a fresh selection. The steps build on one another, so their order matters: the
// undo needs the move before it and the redo needs the undo.
TEST_F(AppViewTest, HandlesFollowTheirObjectAfterMoveResizeRotateUndoAndRedo) {
    ASSERT_NE(m_view, nullptr);
    const auto site = AddSite();
    Select(site);
    const auto handles = [&] {
        std::vector<std::pair<int, int>> out;
        trkr_Frame* frame = Context().GetFrameManager().GetPrimaryFrame();
        // Asks for indexes 0 to 10 and leaves out those the frame does not offer, so the list may
        // be shorter than eleven. Without a primary frame it is empty.
        for (std::int32_t index = 0; frame && index <= 10; ++index) {
            trkr_GrabHandle handle;
            if (frame->GetHandle(index, handle, true))
                out.emplace_back(static_cast<int>(handle.position.x),
                                 static_cast<int>(handle.position.y));
        }
        return out;
    };
    // The handles a fresh selection of the object shows: where it is placed now.
    const auto placed = [&] {
        // This has to be read before Select, which replaces the frames; afterwards the positions
        // that the handles reached by themselves would be lost.
        const auto kept = handles();
        Select(site);
        const auto fresh = handles();
        // Two empty lists would compare equal, so a frame without handles has to fail here.
        EXPECT_FALSE(fresh.empty());
        return std::pair{kept, fresh};
    };
    const auto drag = [&](wxPoint from, wxPoint by) {
        Send(wxEVT_LEFT_DOWN, from, true);
        // Splits the way into quarters with integer division: 30 pixels become 7, 15, 22 and 30.
        // The last move therefore lands exactly on the point of the release.
        for (int step = 1; step <= 4; ++step)
            Send(wxEVT_MOTION, from + wxPoint(by.x * step / 4, by.y * step / 4), true);
        Send(wxEVT_LEFT_UP, from + by, false);
        // Lets work left for idle time finish, so that the handles are read in their settled
        // state.
        wxTheApp->ProcessIdle();
    };
    // Looks the handle up when the step runs, not when the table is built, because earlier steps
    // have moved it.
    const auto handleAt = [&](std::int32_t index) {
        trkr_GrabHandle handle;
        EXPECT_TRUE(Context().GetFrameManager().GetPrimaryFrame()->GetHandle(index, handle, true));
        return wxPoint(static_cast<int>(handle.position.x), static_cast<int>(handle.position.y));
    };
    // Command 57643 undoes and 57644 redoes. Dragging handle 2 resizes the object and dragging
    // handle 8 rotates it. A failed assertion inside a step leaves just that lambda; the
    // comparison after it still runs.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"move", [&] { drag(ToView(20000, 15000), {30, 20}); }},
        {"undo", [&] { ASSERT_TRUE(App().GetRouter().Send(57643)); }},
        {"redo", [&] { ASSERT_TRUE(App().GetRouter().Send(57644)); }},
        {"resize", [&] { drag(handleAt(2), {25, 15}); }},
        {"rotate", [&] { drag(handleAt(8), {20, 30}); }},
        {"undo rotate", [&] { ASSERT_TRUE(App().GetRouter().Send(57643)); }},
    };
    for (const auto& [name, step] : steps) {
        const auto before = handles();
        step();
        const auto [kept, fresh] = placed();
        // Guards the next check: had the step done nothing, the kept and fresh handles would agree
        // without proving anything.
        EXPECT_NE(before, fresh) << name << ": the object did not change";
        EXPECT_EQ(kept, fresh) << name;
    }
    // For a person to look at: the handles around a moved object, dragged by its middle.
    const auto middle = [&] {
        std::int32_t x = 0, y = 0, width = 0, height = 0;
        prs_GetLongByProxy(site, pk_xpos, x);
        prs_GetLongByProxy(site, pk_ypos, y);
        prs_GetLongByProxy(site, pk_width, width);
        prs_GetLongByProxy(site, pk_height, height);
        // Position and size are enough to find the middle because the last step of the table undid
        // the rotation.
        return ToView(float(x + width / 2), float(y + height / 2));
    };
    const wxPoint before = middle();
    drag(before, {40, 30});
    EXPECT_EQ(Context().GetSelection().GetCount(), 1);
    const wxPoint moved = middle() - before;
    // Both middles were cut to whole pixels, so their difference may be one off the 40 dragged.
    EXPECT_NEAR(moved.x, 40, 1);
    EXPECT_NEAR(moved.y, 30, 1);
    // Refresh merely marks the window for painting; Update paints it at once, so that the picture
    // below shows the moved handles.
    m_view->GetWindow()->Refresh();
    m_view->GetWindow()->Update();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/handles_moved.png",
                                  wxGetTopLevelParent(m_view->GetWindow())));
}

// The menu id comes from what is selected: 125 for nothing, 28102 for a group and -1 for an object
// without a menu.
TEST_F(AppViewTest, TheContextMenuFollowsTheFirstSelectedObject) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_view->GetContextMenuId(), 125);

    // A group is an object of the placement type standing directly on the layer; it is built by
    // hand here, so no grouping command is involved.
    const auto group = tpl_CreateObject(Model(), guid_PlacementType);
    prs_Resolve(Layer())->AddChild(*prs_Resolve(group));
    Select(group);
    EXPECT_EQ(m_view->GetContextMenuId(), 28102);

    // A site whose content is neither text nor graphic has no menu.
    const auto other = AddSite(tpl_CreateObject(Model(), guid_LayerType));
    Select(other);
    EXPECT_EQ(m_view->GetContextMenuId(), -1);

    // A right click shows the page menu when nothing is selected.
    Context().ClearSelection(true);
    std::vector<std::uint32_t> shown;
    // Takes the place of the real popup, which would wait for a choice, and records the menu asked
    // for.
    const aim_SeamGuard hook{ui_SetPopupMenuHook,
                             [&](std::uint32_t id, wxPoint) { shown.push_back(id); }};
    Send(wxEVT_RIGHT_DOWN, {10, 10}, false);
    Send(wxEVT_RIGHT_UP, {10, 10}, false);
    // The press and the release together must bring up one menu, not one each.
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{125}));
}

// Folds the flags of the selected objects as the context menu does. A bit survives when the
// objects share it, except 0x4000, which a single object can add. With 0x2000 and then 0x4000, the
// first leaves 0x2000 of the start value; the second has nothing in common with that but adds its
// own bit, giving 0x4000.
TEST(AppContextMenu, PlacementFlagsKeepWhatEveryObjectAllowsAndAddWhatAnyHas) {
    struct Case {
        std::vector<std::uint16_t> objects;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {{}, 0xB800},
        {{0x8000}, 0x8000},
        {{0x6000}, 0x6000},
        {{0xB800, 0x2000}, 0x2000},
        {{0x2000, 0x4000}, 0x4000},
        {{0xF800, 0xF800}, 0xF800},
    };
    for (const auto& c : cases) {
        // The start value is also the result for no objects. It lacks 0x4000, so that bit can come
        // from an object alone.
        std::uint16_t flags = 0xB800;
        for (const auto v : c.objects)
            flags = QN_View::CombinePlacementFlags(flags, v);
        EXPECT_EQ(flags, c.flags) << c.objects.size();
    }
}

// Without flag 0x2000 the items 5893 and 306 are taken out, and separators that then lead, trail
// or stand side by side go too. From 10, separator, 5893, 306, separator, 20 the two separators
// are left touching, and one of them is dropped.
TEST(AppContextMenu, PruningRemovesColourItemsAndSurplusSeparators) {
    constexpr int kSep = 0;
    struct Case {
        std::uint16_t flags;
        std::vector<int> items; // command ids, 0 a separator
        std::vector<int> left;
    };
    const Case cases[] = {
        {0x2000, {10, kSep, 5893, 306, kSep, 20}, {10, kSep, 5893, 306, kSep, 20}},
        {0x0000, {10, kSep, kSep, 20}, {10, kSep, 20}},
        {0x0000, {10, kSep, 5893, 306, kSep, 20}, {10, kSep, 20}},
        {0x2000, {kSep, 10, kSep, kSep, 20, kSep}, {10, kSep, 20}},
        {0x0000, {5893, kSep, 10}, {10}},
        {0x0000, {10, kSep, 306}, {10}},
        {0x0000, {306}, {}},
    };
    for (const auto& c : cases) {
        wxMenu menu;
        for (const int id : c.items) {
            if (id == kSep)
                menu.AppendSeparator();
            else
                menu.Append(ui_ToWindowId(static_cast<std::uint32_t>(id)), "item");
        }
        QN_View::PruneContextMenu(menu, c.flags);
        // Window ids are turned back into command numbers, so the result can be compared with the
        // table directly.
        std::vector<int> left;
        for (const auto* item : menu.GetMenuItems())
            left.push_back(item->IsSeparator() ? kSep
                                               : static_cast<int>(ui_FromWindowId(item->GetId())));
        EXPECT_EQ(left, c.left) << c.items.size() << " items, flags " << c.flags;
    }
}

} // namespace

namespace {

// Runs zoom commands from given start values and looks at the zoom they reach, then at which
// commands are enabled at the least zoom and at 100.
TEST_F(AppViewTest, ZoomCommandsStepWithinTheLeastAndLargestZoom) {
    ASSERT_NE(m_view, nullptr);
    const auto enabled = [&](std::uint32_t command) {
        ui_CommandUpdate update;
        m_view->HandleUpdate(command, update);
        return update.enabled;
    };
    const auto zoom = [&] { return Context().GetZoom(); };
    EXPECT_EQ(m_view->GetMaxZoom(), 400); // a letter page allows the most

    struct Case {
        std::int32_t from;
        std::uint32_t command; // 0: Ctrl with the wheel turned down
        std::int32_t to;
    };
    // The least zoom is 5. Command 214 goes from 7 to 5, not below. The wheel takes 10 off, so 15
    // becomes 5, while 10 stays because the step would end at 0. A target of -1 stands for fitting
    // the page in the window, where the number depends on the window's size.
    const Case cases[] = {
        {300, 213, 400}, {400, 214, 200}, {7, 214, 5},    {100, 5813, 200},
        {15, 0, 5},      {10, 0, 10},     {100, 211, -1},
    };
    for (const auto& c : cases) {
        m_view->SetZoom(c.from);
        // 120 is the rotation of one wheel notch, and a negative value turns the wheel down.
        if (c.command == 0)
            m_view->OnMouseWheel(true, -120);
        else
            EXPECT_TRUE(m_view->HandleCommand(c.command));
        EXPECT_EQ(c.to == -1 ? m_view->IsFitInWindow() : zoom() == c.to, true)
            << c.from << " " << c.command << " gave " << zoom();
    }

    m_view->SetZoom(5);
    // Already at the least zoom, so there is no smaller step to offer.
    EXPECT_FALSE(enabled(214));
    m_view->SetZoom(100);
    EXPECT_FALSE(enabled(5811)); // the current zoom
    EXPECT_TRUE(enabled(5812));
    EXPECT_FALSE(enabled(217)); // nothing selected
}

} // namespace

namespace {

// Changing the input controller is enough to swap the accelerator table; no text has to be
// selected. Both directions are checked, because keys would otherwise keep their text meaning
// after editing ends.
TEST_F(AppViewTest, EditingATextMakesTheTextKeyTableActive) {
    ASSERT_NE(m_view, nullptr);
    Context().SetInputController(kVcwPubInputCtrlrId);
    EXPECT_EQ(App().GetAccelerators().GetId(), 360u);
    Context().SetInputController(kVcwStandardInputCtrlrId);
    EXPECT_EQ(App().GetAccelerators().GetId(), 91u);
}

} // namespace

namespace {

// Attaches a button to the view by hand and follows it from the hover to the posted command. The
// button is a local object that the context knows about, so it must be detached before the test
// ends.
TEST_F(AppViewTest, ATextFrameButtonPostsItsCommandAndShowsItsTooltipAroundIt) {
    ASSERT_NE(m_view, nullptr);
    trkr_BitmapButton next(1001, {10, 20, 29, 37});
    next.SetBehavior(std::make_unique<trkr_2StateButtonBehavior>());
    next.Attach(&Context());
    next.SetEnabled(true);
    next.SetState(0);
    // One pixel more on every side than the button.
    EXPECT_EQ(m_view->GetTrackerTooltipRect(397), wxRect(9, 19, 21, 19));
    // The button runs from 10 to 29 and from 20 to 37, which is 19 by 17 pixels. With one more on
    // each side the area is 21 by 19 from (9, 19), so (29, 37) is its last pixel and (31, 37) lies
    // outside.
    Send(wxEVT_MOTION, {29, 37}, false);
    EXPECT_EQ(m_view->GetWindow()->GetToolTipText(), "Go to Next Linked Text Box");
    Send(wxEVT_MOTION, {31, 37}, false);
    EXPECT_EQ(m_view->GetWindow()->GetToolTipText(), "");

    ASSERT_TRUE(next.OnLButtonDown({15, 25}));
    next.OnLButtonUp({15, 25});
    std::vector<std::uint32_t> ran;
    ui_CommandTarget recorder;
    recorder.OnCommand(371, [&] { ran.push_back(371); });
    // The recorder becomes the target after the button was released and still receives the
    // command. This shows that the click posts the command and that it runs with the pending
    // events.
    App().GetRouter().SetTarget(ui_Route::View, &recorder);
    wxTheApp->ProcessPendingEvents();
    // The router keeps a pointer to its target, so the view has to be put back before the recorder
    // goes out of scope.
    App().GetRouter().SetTarget(ui_Route::View, m_view);
    EXPECT_EQ(ran, (std::vector<std::uint32_t>{371}));

    next.SetEnabled(false);
    // A disabled button has no tooltip area at all.
    EXPECT_FALSE(m_view->GetTrackerTooltipRect(397));
    next.Detach(&Context());
}

// Follows a text frame from selected to edited. Command 268, which starts editing, depends on the
// selection, and once the text is being edited the Delete key has to act on a character.
TEST_F(AppViewTest, ADoubleClickOnABodyTextFrameEditsItAndDeleteReachesTheText) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_FALSE(App().GetRouter().Update(268).enabled) << "nothing selected";
    ASSERT_TRUE(AddTextFrame("Spring"));
    ASSERT_EQ(Context().GetSelection().GetCount(), 1);
    EXPECT_TRUE(App().GetRouter().Update(268).enabled);
    Send(wxEVT_LEFT_DCLICK, {0, 0}, true);
    Send(wxEVT_LEFT_UP, {0, 0}, false);
    ASSERT_TRUE(IsEditingText());
    EXPECT_EQ(App().GetAccelerators().GetId(), 360u);

    // Outside text editing Delete is the Delete Selection command; here it deletes a character.
    std::vector<std::uint32_t> ran;
    // Stands in for the view, so that a Delete wrongly taken as command 203 is noticed here and
    // does not remove the frame.
    ui_CommandTarget recorder;
    recorder.OnCommand(203, [&] { ran.push_back(203); });
    App().GetRouter().SetTarget(ui_Route::View, &recorder);
    // Home puts the insertion point before the first letter, so Delete turns \"Spring\" into
    // \"pring\".
    SendKey(wxEVT_KEY_DOWN, WXK_HOME);
    SendKey(wxEVT_KEY_UP, WXK_HOME);
    SendKey(wxEVT_KEY_DOWN, WXK_DELETE);
    SendKey(wxEVT_KEY_UP, WXK_DELETE);
    App().GetRouter().SetTarget(ui_Route::View, m_view);
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(StoryText(), "pring");
    // The frame itself has survived the Delete key and is still selected and being edited.
    EXPECT_EQ(Context().GetSelection().GetCount(), 1);
    EXPECT_TRUE(IsEditingText());
}

// Checks where the caret stands after each movement key, after a zoom and once editing has ended.
// Positions are compared in the window's client pixels.
TEST_F(AppViewTest, TheCaretFollowsTheInsertionPointInsideTheFrameAndGoesWithEditing) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(AddTextFrame("Spring"));
    const prs_ObjectProxy site = Context().GetSelection().GetEntries().front().handle;
    Send(wxEVT_LEFT_DCLICK, {0, 0}, true);
    Send(wxEVT_LEFT_UP, {0, 0}, false);
    ASSERT_TRUE(IsEditingText());
    wxTheApp->ProcessIdle();
    auto& window = static_cast<app_ViewWindow&>(*m_view->GetWindow());
    // Presses and releases a key, lets idle work place the caret and returns the place. The caret
    // must exist, be visible and have a bitmap with an extent each time. The position is returned
    // as a copy, so later keys do not change results already taken.
    const auto caretAfter = [&](int key) {
        SendKey(wxEVT_KEY_DOWN, key);
        SendKey(wxEVT_KEY_UP, key);
        wxTheApp->ProcessIdle();
        const app_ViewWindow::Caret& caret = window.GetCaret();
        EXPECT_TRUE(caret.created && caret.visible);
        EXPECT_GT(caret.bitmap.width, 0);
        EXPECT_GT(caret.bitmap.height, 0);
        return caret.position;
    };
    // The frame's own rectangle in client pixels.
    mat_Matrix2d frameToView;
    ASSERT_TRUE(pub_ComputeFrameTransform(Context(), site, frameToView));
    std::int32_t width = 0, height = 0;
    ASSERT_TRUE(prs_GetLongByProxy(site, pk_width, width));
    ASSERT_TRUE(prs_GetLongByProxy(site, pk_height, height));
    // Two opposite corners in the frame's own coordinates, turned into view pixels by the next
    // line. They describe the whole frame because it is not rotated.
    Point2<float> corners[2]{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
    frameToView.Apply(std::span(corners));
    // The caret's corner lies a few pixels before its insertion point (its hot spot).
    const auto inside = [&](gfx_Point at) {
        // Allows 8 pixels at the left and top, where the caret's bitmap starts before the
        // insertion point, and none at the right and bottom.
        return at.x >= corners[0].x - 8 && at.x <= corners[1].x && at.y >= corners[0].y - 8 &&
               at.y <= corners[1].y;
    };

    const gfx_Point home = caretAfter(WXK_HOME);
    const gfx_Point right = caretAfter(WXK_RIGHT);
    const gfx_Point end = caretAfter(WXK_END);
    EXPECT_TRUE(inside(home)) << home.x << "," << home.y << " in " << corners[0].x << ","
                              << corners[0].y << " " << corners[1].x << "," << corners[1].y;
    EXPECT_TRUE(inside(end)) << end.x << "," << end.y;
    // In the one-line text Home stands before the first letter, Right after it and End behind the
    // last, so the three x positions have to rise while y stays the same.
    EXPECT_LT(home.x, right.x);
    EXPECT_LT(right.x, end.x);
    EXPECT_EQ(home.y, end.y);
    const gfx_Point left = caretAfter(WXK_LEFT);
    // One step left of the end is before the last letter, which lies between the place after the
    // first letter and the end.
    EXPECT_LT(left.x, end.x);
    EXPECT_GT(left.x, right.x);
    // The caret follows its text when the view zooms.
    const std::int32_t zoom = Context().GetZoom() * 2;
    m_view->SetZoom(zoom);
    // Makes sure the doubled zoom was taken as it is; had it been limited, the caret checks below
    // would test some other zoom.
    ASSERT_EQ(Context().GetZoom(), zoom);
    m_view->DrawView();
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(window.GetCaret().created);
    // The transform depends on the zoom, so the corners are worked out again from the unscaled
    // size. Reusing the old ones would compare the new caret with the old frame.
    ASSERT_TRUE(pub_ComputeFrameTransform(Context(), site, frameToView));
    corners[0] = {0, 0};
    corners[1] = {static_cast<float>(width), static_cast<float>(height)};
    frameToView.Apply(std::span(corners));
    EXPECT_TRUE(inside(window.GetCaret().position))
        << window.GetCaret().position.x << "," << window.GetCaret().position.y;
    EXPECT_NE(window.GetCaret().position, left) << "zoomed about the viewport's centre";
    // For a person to look at: the caret before the last letter, taken while it is drawn
    // (the window has the focus and the blink is in its drawn phase).
    wxGetTopLevelParent(m_view->GetWindow())->Raise();
    m_view->GetWindow()->SetFocus();
    m_view->DrawView();
    // The caret blinks, so the loop keeps events running until it is in its drawn phase and gives
    // up after three seconds. Blinking needs the event loop; a plain sleep would not bring it
    // about.
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         !window.IsCaretDrawn() && std::chrono::steady_clock::now() < until;) {
        wxYield();
        wxTheApp->ProcessPendingEvents();
        wxMilliSleep(10);
    }
    EXPECT_TRUE(window.IsCaretDrawn());
    m_view->GetWindow()->Refresh();
    m_view->GetWindow()->Update();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/text_caret.png",
                                  wxGetTopLevelParent(m_view->GetWindow())));

    SendKey(wxEVT_KEY_DOWN, WXK_ESCAPE);
    SendKey(wxEVT_KEY_UP, WXK_ESCAPE);
    wxTheApp->ProcessIdle();
    // Escape ends the editing, and the caret has to be destroyed with it, not merely hidden.
    EXPECT_FALSE(IsEditingText());
    EXPECT_FALSE(window.GetCaret().created);
}

} // namespace

namespace {

// Sends an arrow key right behind the Escape, with no idle time in between, and then again after
// idle time. The first must be dropped and the second must move the frame; the second also proves
// that the arrow would have had an effect.
TEST_F(AppViewTest, KeysTypedBehindTheEscapeThatEndsEditingAreDropped) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(AddTextFrame("Spring"));
    const prs_ObjectProxy site = Context().GetSelection().GetEntries().front().handle;
    // Starts editing through command 268, so no mouse event takes part in this test.
    ASSERT_TRUE(App().GetRouter().Send(268));
    ASSERT_TRUE(IsEditingText());
    wxTheApp->ProcessIdle();
    const auto x = [&] {
        std::int32_t value = 0;
        EXPECT_TRUE(prs_GetLongByProxy(site, pk_xpos, value));
        return value;
    };
    const std::int32_t before = x();
    const auto nudge = [&] {
        SendKey(wxEVT_KEY_DOWN, WXK_RIGHT);
        SendKey(wxEVT_KEY_UP, WXK_RIGHT);
    };

    // One burst: the arrow behind the Escape would nudge the frame the Escape leaves selected.
    SendKey(wxEVT_KEY_DOWN, WXK_ESCAPE);
    // A real Escape also arrives as a character event between its press and release, with code 27;
    // the burst repeats that order.
    SendKey(wxEVT_CHAR, WXK_ESCAPE, 27);
    SendKey(wxEVT_KEY_UP, WXK_ESCAPE);
    nudge();
    EXPECT_FALSE(IsEditingText());
    EXPECT_EQ(Context().GetSelection().GetCount(), 1);
    // The frame is selected again at this point, so an arrow that got through would have changed
    // its position.
    EXPECT_EQ(x(), before);

    // Once the window was idle keys reach the controller again.
    wxTheApp->ProcessIdle();
    nudge();
    EXPECT_GT(x(), before);
    EXPECT_EQ(Controller().GetUndoNames().back(), "Move Objects");
}

} // namespace

// The content the build writes, installed and read by the repository.
static void UseStarterContent() {
    testdata::InstallStarterContent(QN_CONTENT_DIR);
    // Registers the repository anew after the installation, so that it opens the content just
    // written instead of going on with what it had read before.
    rep_UnregisterRepository();
    rep_RegisterRepository();
}

// --- putting objects on the page and arranging them ---

class AppViewObjectsTest : public AppViewTest {
protected:
    // The built-in drawings other than the background rectangle come with the content.
    static void SetUpTestSuite() { UseStarterContent(); }
    // Starts from a fresh update, so that no state from an earlier command is left in it. The view
    // must also answer that it knows the command, otherwise the default values would pass for a
    // result.
    ui_CommandUpdate State(std::uint32_t command) {
        ui_CommandUpdate update;
        EXPECT_TRUE(m_view->HandleUpdate(command, update)) << command;
        return update;
    }
    void Run(std::uint32_t command) { EXPECT_TRUE(m_view->HandleCommand(command)) << command; }
    std::int16_t LayerCount() { return prs_Resolve(Layer())->GetChildren().GetCount(); }
    // Inserted objects are added at the end of the layer's children, so this is the latest insert.
    // The end is also the front of the stacking order, which the order commands change.
    prs_ObjectProxy LastChild() {
        auto children = prs_Resolve(Layer())->GetChildren();
        children.Last();
        return children.GetCurrent();
    }
    // A title text site, fitted to its frame or not, left selected by its insert.
    prs_ObjectProxy AddTitle(const typ_String& text, bool fit) {
        EXPECT_TRUE(Controller().InsertTitleText2(guid_LayerType.GetString(), text, "DejaVu Serif",
                                                  fit, 24, std::nullopt));
        return LastChild();
    }
    // Replaces the selection by exactly these objects; an empty list leaves nothing selected. The
    // paint afterwards places the frames, as in Select.
    void SelectAll(const std::vector<prs_ObjectProxy>& objects) {
        vcw_Selection next(&Context());
        for (const auto& object : objects)
            next.AddEntry({object, mat_Matrix2d{}});
        Context().SetSelection(next);
        m_view->DrawView();
    }
    // A site holds the placement and visibility, its content the text, font and graphic
    // properties. Tests on bold or font names therefore have to go through here.
    prs_ObjectProxy Content(const prs_ObjectProxy& site) {
        prs_ObjectProxy content;
        doc_GetSiteContent(site, content);
        return content;
    }
    bool Bool(const prs_ObjectProxy& object, std::string_view name) {
        bool value = false;
        // A property that cannot be read counts as false.
        return prs_GetBoolByProxy(object, name, value) && value;
    }
    // Gives objects a fixed order, so that two lists can be compared without regard to the order
    // of selection.
    static bool ByGuid(const prs_ObjectProxy& a, const prs_ObjectProxy& b) {
        return a.GetGUID().GetString() < b.GetGUID().GetString();
    }
};

// Each insert command must add one object, select it, give it a graphic with the expected id and
// an extent, and be undone in one step.
TEST_F(AppViewObjectsTest, EachBuiltInInsertLandsOneSelectedObjectThatOneUndoRemoves) {
    ASSERT_NE(m_view, nullptr);
    const struct {
        std::uint32_t command;
        const char* graphic;
        bool replaced; // inserted as its coloured replacement, with the insert colour
    } cases[] = {
        {226, "6a18f853-d0f7-11d2-a547-00105aaa114d", false},
        {224, "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E", false},
        {5802, "7A4D71E7-0FA4-11d3-BA4E-00104BC9B67E", false},
        {5803, "87f28f6c-0fa4-11d3-ba4e-00104bc9b67e", true},
        {5804, "8c9efcc5-0fa4-11d3-ba4e-00104bc9b67e", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const auto before = LayerCount();
        Run(c.command);
        ASSERT_EQ(LayerCount(), before + 1);
        const auto site = LastChild();
        ASSERT_EQ(Context().GetSelection().GetEntries().size(), 1u);
        // The selection has to hold the new site itself, not something that was selected earlier.
        EXPECT_EQ(Context().GetSelection().GetEntries().front().handle, site);
        EXPECT_EQ(doc_GetSiteContentType(site), guid_GraphicType);
        EXPECT_EQ(Content(site).GetGUID(), typ_GUID(c.graphic));
        // The view gave it an extent on the page.
        std::int32_t width = 0;
        EXPECT_TRUE(prs_GetLongByProxy(site, pk_width, width) && width > 0);
        typ_String effect;
        xtp_GetStringProperty(site, "coloreffectid", effect);
        // Compared as GUIDs, not as text, since ids can be written in capitals or small letters,
        // as the table above does.
        EXPECT_EQ(typ_GUID(effect) == typ_GUID("6571ff26-c1a5-11d2-b40d-00105a272d2a"), c.replaced);
        // One undo has to take back the insert together with what followed it, such as the extent
        // and the insert colour.
        Run(57643);
        EXPECT_EQ(LayerCount(), before);
    }
}

// The insert has to go straight on into editing, so the keys below are sent without a click or an
// edit command first.
TEST_F(AppViewObjectsTest, BodyTextIsEditedAtOnceAndTakesTypedKeys) {
    ASSERT_NE(m_view, nullptr);
    const auto before = LayerCount();
    Run(5800);
    ASSERT_EQ(LayerCount(), before + 1);
    EXPECT_EQ(doc_GetSiteContentType(LastChild()), guid_PubFrameType);
    EXPECT_TRUE(IsEditingText());
    // Typed letters reach the text as character events, so no key-down events are needed.
    for (const char c : std::string("Hello"))
        SendKey(wxEVT_CHAR, c, c);
    EXPECT_NE(StoryText().find("Hello"), typ_String::npos);
}

// Delete Selection is run as a command while text is being edited. It has to remove the selected
// characters and leave the frame on the layer, for this kind of placement too.
TEST_F(AppViewObjectsTest, DeleteInAnEditedBodyTextOfPlacementKindThreeRemovesTheSelectedText) {
    ASSERT_NE(m_view, nullptr);
    Run(5800);
    const auto site = LastChild();
    std::int16_t placement = 0;
    prs_GetShortByProxy(site, "placementtype", placement);
    // The low four bits hold the kind. They are cleared and set to 3 while the flags above them
    // stay: 0x2001, for example, becomes 0x2003.
    prs_SetShortByProxy(site, "placementtype", static_cast<std::int16_t>((placement & ~0xF) | 3));
    for (const char c : std::string("Hello"))
        SendKey(wxEVT_CHAR, c, c);
    // Shift with Home extends the selection from the end of the typed word back to its start. The
    // event is built by hand because SendKey has no argument for modifier keys.
    wxKeyEvent home(wxEVT_KEY_DOWN);
    home.m_keyCode = WXK_HOME;
    home.m_shiftDown = true;
    home.SetEventObject(m_view->GetWindow());
    m_view->GetWindow()->GetEventHandler()->ProcessEvent(home);
    const auto count = LayerCount();
    Run(203);
    EXPECT_EQ(LayerCount(), count);
    EXPECT_EQ(StoryText().find("Hello"), typ_String::npos);
}

// Runs the commands in a chain on one inserted shape, using the count of the layer's children to
// follow the copy.
TEST_F(AppViewObjectsTest, DuplicateDeleteHideAndShowAllWorkOnTheSelection) {
    ASSERT_NE(m_view, nullptr);
    Run(5803);
    const auto count = LayerCount();
    Run(204);
    EXPECT_EQ(LayerCount(), count + 1);
    // Removes what Duplicate left selected, so the count returns to that before the copy.
    Run(203);
    EXPECT_EQ(LayerCount(), count);
    SelectAll({LastChild()});
    const auto site = LastChild();
    Run(212);
    EXPECT_FALSE(Bool(site, "visible"));
    // Show All works without a selection, which matters because hiding an object may take it out
    // of the selection.
    Run(215);
    EXPECT_TRUE(Bool(site, "visible"));
}

TEST_F(AppViewObjectsTest, SelectionCommandsNeedASelection) {
    ASSERT_NE(m_view, nullptr);
    // Commands that make a selection themselves, such as 207 and 262, stay enabled with nothing
    // selected. Command 251 groups objects and is disabled even for one, because a group needs at
    // least two.
    const struct {
        std::uint32_t command;
        bool withNone;
        bool withOne;
    } cases[] = {
        {203, false, true}, {204, false, true}, {212, false, true}, {207, true, true},
        {262, true, true},  {215, true, true},  {279, true, true},  {221, true, true},
        {237, false, true}, {238, false, false}, {251, false, false}, {250, false, true},
    };
    Context().ClearSelection(true);
    for (const auto& c : cases)
        EXPECT_EQ(State(c.command).enabled, c.withNone) << c.command;
    // The insert leaves its shape selected, which is the one object the second round needs.
    Run(5803);
    for (const auto& c : cases)
        EXPECT_EQ(State(c.command).enabled, c.withOne) << c.command;
}

// Puts a shape, a line, a title and a body text on the page and checks which of them each
// selecting command picks. Afterwards it looks at the text of command 267, which changes with the
// selection.
TEST_F(AppViewObjectsTest, SelectAllKindsPickTheirObjectsAndItemNameNamesTheFont) {
    ASSERT_NE(m_view, nullptr);
    Run(5803);
    const auto shape = LastChild();
    Run(5802);
    const auto line = LastChild();
    const auto title = AddTitle("Title", true);
    ASSERT_TRUE(AddTextFrame("Body"));
    const auto body = LastChild();
    // The project holds no picture and no symbol.
    const std::pair<std::uint32_t, std::vector<prs_ObjectProxy>> cases[] = {
        {207, {shape, line, title, body}}, {262, {}}, {261, {body}}, {351, {title}},
        {271, {line}}, {269, {shape}}, {295, {}},
    };
    for (const auto& [command, expected] : cases) {
        // Each command replaces the selection made by the one before it. Those with nothing to
        // find must therefore leave it empty, not unchanged.
        Run(command);
        std::vector<prs_ObjectProxy> selected;
        for (const auto& entry : Context().GetSelection().GetEntries())
            selected.push_back(entry.handle);
        std::sort(selected.begin(), selected.end(), ByGuid);
        auto sorted = expected;
        std::sort(sorted.begin(), sorted.end(), ByGuid);
        EXPECT_EQ(selected, sorted) << command;
    }

    SelectAll({title});
    const auto named = State(267);
    EXPECT_TRUE(named.enabled);
    // For a title the item is named after its font, with the word Font added.
    EXPECT_EQ(named.text, std::optional<std::string>("DejaVu Serif Font"));
    // A graphic gives its name, but the line has none to share.
    SelectAll({shape});
    EXPECT_TRUE(State(267).enabled);
    EXPECT_EQ(State(267).text, std::optional<std::string>("Rectangle"));
    for (const auto& none : {std::vector<prs_ObjectProxy>{line}, std::vector<prs_ObjectProxy>{}}) {
        SelectAll(none);
        // Without a name to show, the item is disabled and falls back to its general text; the old
        // name must not stay behind.
        EXPECT_FALSE(State(267).enabled);
        EXPECT_EQ(State(267).text, std::optional<std::string>("Item Name"));
    }
}

// Compares two titles whose bold settings differ, then sets both with one command.
TEST_F(AppViewObjectsTest, BoldFollowsTheTitlesAndChoosingItSetsAll) {
    ASSERT_NE(m_view, nullptr);
    const auto plain = AddTitle("Plain", false);
    const auto bold = AddTitle("Bold", false);
    SelectAll({bold});
    Run(5817);
    SelectAll({plain, bold});
    // A check of 2 is the undecided state: one title is bold and the other is not.
    EXPECT_EQ(State(5817).check, std::optional<int>(2));
    EXPECT_TRUE(State(5817).enabled);
    // From the undecided state the command sets bold on both. Toggling them one by one would just
    // swap their settings.
    Run(5817);
    EXPECT_TRUE(Bool(Content(plain), "bold"));
    EXPECT_TRUE(Bool(Content(bold), "bold"));
    EXPECT_EQ(State(5817).check, std::optional<int>(1));

    Run(5803);
    SelectAll({plain, LastChild()});
    // One object that is not a title is enough to disable the command.
    EXPECT_FALSE(State(5817).enabled);
}

// A title fitted to its frame and one that is not offer opposite commands: word wrap for the
// fitted one, the vertical alignments 341 and 343 for the other. The horizontal alignment 5821 is
// enabled for both.
TEST_F(AppViewObjectsTest, WordWrapAndVerticalAlignmentFollowFitting) {
    ASSERT_NE(m_view, nullptr);
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit);
        SelectAll({AddTitle("Text", fit)});
        const auto wrap = State(5825);
        EXPECT_EQ(wrap.enabled, fit);
        // Unfitted text shows word wrap as checked although it cannot be changed. For fitted text
        // the check depends on the title's own setting, so it is left open.
        if (!fit) {
            EXPECT_EQ(wrap.check, std::optional<int>(1));
        }
        EXPECT_EQ(State(341).enabled, !fit);
        EXPECT_EQ(State(343).enabled, !fit);
        EXPECT_TRUE(State(5821).enabled);
        EXPECT_TRUE(State(5821).radio);
    }
}

TEST_F(AppViewObjectsTest, VerticalStretchingSetsItsPropertyAndUndoes) {
    ASSERT_NE(m_view, nullptr);
    const auto title = AddTitle("Stretch", true);
    SelectAll({title});
    const bool before = Bool(title, "verticalstretching");
    Run(228);
    // Compared with the value before, so the test holds whatever a new title starts with.
    EXPECT_NE(Bool(title, "verticalstretching"), before);
    EXPECT_EQ(Controller().GetUndoNames().back(), "Vertical Stretching");
    Run(57643);
    EXPECT_EQ(Bool(title, "verticalstretching"), before);
}

// An object can move forward while something lies in front of it and back while something lies
// behind it. Here the shape inserted first lies behind the other.
TEST_F(AppViewObjectsTest, OrderCommandsFollowThePlaceAmongTheLayersChildren) {
    ASSERT_NE(m_view, nullptr);
    Run(5803);
    const auto bottom = LastChild();
    Run(5804);
    const auto top = LastChild();
    const struct {
        std::vector<prs_ObjectProxy> selected;
        bool front, back; // 246 and 248, 247 and 249
    } cases[] = {{{bottom, top}, false, false}, {{top}, false, true}, {{bottom}, true, false}};
    // With both shapes selected nothing is left to pass in either direction, so the four commands
    // are disabled.
    for (const auto& c : cases) {
        SelectAll(c.selected);
        EXPECT_EQ(State(246).enabled, c.front);
        EXPECT_EQ(State(248).enabled, c.front);
        EXPECT_EQ(State(247).enabled, c.back);
        EXPECT_EQ(State(249).enabled, c.back);
    }
    SelectAll({bottom});
    Run(246);
    // Bringing the back shape to the front makes it the last of the layer's children.
    EXPECT_EQ(LastChild(), bottom);
}

// Commands 5893 and 5891 stand for pages 2 and 0 of the effects window, and 5796 for the window as
// a whole. A page's command hides the window when that page is already showing, and otherwise
// shows the window on that page.
TEST_F(AppViewObjectsTest, EffectsCommandsShowTheirPageOrHideTheWindowShownOnIt) {
    ASSERT_NE(m_view, nullptr);
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    // The window belongs to the application and outlives the project, so its state is set at the
    // start and again at the end. Otherwise the tests would depend on their order.
    app->ShowHideEffectsWindow(true);
    Run(5893);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    EXPECT_EQ(app->GetEffectsWindowPage(), 2);
    EXPECT_EQ(State(5893).check, 1);
    EXPECT_TRUE(State(5893).radio);
    EXPECT_EQ(State(5891).check, 0);
    EXPECT_EQ(State(5796).check, 1);
    // The same command a second time: its page is showing, so the window is hidden and the check
    // goes away.
    Run(5893);
    EXPECT_FALSE(app->IsEffectsWindowVisible());
    EXPECT_EQ(State(5893).check, 0);
    Run(5893);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    // Another page's command moves the shown window to its page.
    Run(5891);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    EXPECT_EQ(app->GetEffectsWindowPage(), 0);
    // The gallery hides the window and shows it again on the page it had.
    Run(5796);
    EXPECT_FALSE(app->IsEffectsWindowVisible());
    Run(5796);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    EXPECT_EQ(app->GetEffectsWindowPage(), 0);
    app->ShowHideEffectsWindow(true);
}

// Both commands work on a single object, so a second selected title disables them, although it is
// of the same kind.
TEST_F(AppViewObjectsTest, CustomizeCommandsNeedOneSelectedObject) {
    ASSERT_NE(m_view, nullptr);
    const auto first = AddTitle("One", true);
    const auto second = AddTitle("Two", true);
    SelectAll({first});
    EXPECT_TRUE(State(306).enabled);
    EXPECT_TRUE(State(300).enabled);
    SelectAll({first, second});
    EXPECT_FALSE(State(306).enabled);
    EXPECT_FALSE(State(300).enabled);
}

// Groups two shapes through the command, then checks ungrouping on a group that is flipped.
TEST_F(AppViewObjectsTest, GroupsAndUngroupingFollowTheFlips) {
    ASSERT_NE(m_view, nullptr);
    Run(5803);
    const auto rectangle = LastChild();
    Run(5804);
    SelectAll({rectangle, LastChild()});
    EXPECT_TRUE(State(251).enabled);
    Run(251);
    const auto group = LastChild();
    // The new group takes the shapes' place at the end of the layer's children and is of the
    // placement type.
    EXPECT_EQ(prs_Resolve(group)->GetTypeID(), guid_PlacementType);

    const auto flipped = tpl_CreateObject(Model(), guid_PlacementType);
    prs_Resolve(Layer())->AddChild(*prs_Resolve(flipped));
    prs_SetBoolByProxy(flipped, "fliphorz", true);
    SelectAll({flipped});
    // A flipped group cannot be taken apart. Once an unflipped one is selected beside it, the
    // command is enabled, so one suitable group is enough.
    EXPECT_FALSE(State(252).enabled);
    SelectAll({flipped, group});
    EXPECT_TRUE(State(252).enabled);
}

TEST_F(AppViewObjectsTest, SnapNeedsTheRulersAndKeepsItsValueWhileTheyAreOff) {
    ASSERT_NE(m_view, nullptr);
    // The rulers are shared by all views and may still be on from an earlier test. The test needs
    // them off at the start, and command 218 toggles them.
    if (app_BasicView::GetRulerWidth() != 0)
        Run(218);
    const auto kept = State(285).check;
    EXPECT_FALSE(State(285).enabled);
    Run(218);
    EXPECT_TRUE(State(285).enabled);
    // Switching the rulers off disables the command but must not change the setting behind it.
    EXPECT_EQ(State(285).check, kept);
    Run(285);
    EXPECT_NE(State(285).check, kept);
    EXPECT_EQ(uip_RulersProfile::GetSnapToGuides(false), State(285).check == 1);
    // Toggles the snap setting back and then switches the rulers off, because both outlive this
    // project.
    Run(285);
    Run(218);
}

TEST_F(AppViewObjectsTest, ResizeAroundCenterBelongsToItsView) {
    ASSERT_NE(m_view, nullptr);
    Run(286);
    EXPECT_EQ(State(286).check, std::optional<int>(1));
    ASSERT_TRUE(App().NewProject());
    auto* second = dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
    // The setting was changed in the first view. The view of a second project has to start with it
    // off, which shows that it is not shared.
    ASSERT_NE(second, m_view);
    ui_CommandUpdate update;
    second->HandleUpdate(286, update);
    EXPECT_EQ(update.check, std::optional<int>(0));
    EXPECT_FALSE(second->IsResizeAroundCenter());
}

// --- pages and layers ---

class AppViewPagesTest : public AppViewTest {
protected:
    // The cursor knows the current page and layer; it belongs to the view context and moves when
    // pages are added or walked.
    doc_CursorManager& Cursor() { return *Context().GetCursorManager(); }
    // Lists the ids of the pages in order, so tests can tell which pages are left and not just how
    // many.
    std::vector<typ_GUID> Pages() {
        std::vector<typ_GUID> pages;
        prs_PersistentObjectIterator& it = Cursor().GetPageIterator();
        for (std::int16_t i = 0; i < it.GetCount(); ++i)
            if (it.MoveTo(i))
                pages.push_back(it.GetCurrent().GetGUID());
        // The loop moved the cursor's own iterator, not a copy, so the cursor is reset before
        // somebody asks it for the current page.
        Cursor().Reset(doc_CursorReason::Moved, true);
        return pages;
    }
    ui_CommandUpdate State(std::uint32_t command) {
        ui_CommandUpdate update;
        EXPECT_TRUE(m_view->HandleUpdate(command, update)) << command;
        return update;
    }
};

// Cancels the progress window in the middle of adding pages. Pages finished by then stay, and the
// view goes to the last of them.
TEST_F(AppViewPagesTest, StopOnTheSecondStepLeavesTwoNewPagesAndShowsTheLast) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(Cursor().CanAddCanvas());
    const auto before = Pages().size();
    int steps = 0;
    // The hook is called once when the bar is placed and once after each page. The third call
    // therefore comes after the second page, and cancelling there ends the work with 2 of the 5
    // pages.
    const auto previous = CProgressWnd::SetStepHook([&](CProgressWnd& progress) {
        // The first call places the bar at 0; each added page advances it.
        if (++steps == 3)
            progress.Cancel();
    });
    EXPECT_EQ(m_view->AddPages(5, false), 2);
    // The hook refers to local variables, so the previous one is put back before the test can
    // leave them behind.
    CProgressWnd::SetStepHook(previous);
    EXPECT_EQ(Pages().size(), before + 2);
    // Page numbers start at 0. With one page before there are three now, and the last has number
    // 2, which is the old count plus one.
    EXPECT_EQ(m_view->GetCurrentPage(), static_cast<std::int32_t>(before + 1));
    // Adding pages locks the redrawing; a lock left over after the cancelled run would keep the
    // view from painting.
    EXPECT_EQ(Context().GetRedrawLockCount(), 0);
}

// Chosen pages are given by their places before the deletion, and those places shift as pages go.
// One case takes neighbours from the middle, the other both ends.
TEST_F(AppViewPagesTest, DeletingSeveralPagesRemovesExactlyTheChosenOnes) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(Cursor().CanAddCanvas());
    const struct {
        std::vector<std::int16_t> chosen;
        std::vector<std::size_t> kept; // of five pages
    } cases[] = {{{1, 2}, {0, 3, 4}}, {{0, 4}, {1, 2, 3}}};
    for (const auto& c : cases) {
        // The first case leaves three pages, so each case first brings the count back to five,
        // from below or from above.
        while (Pages().size() < 5)
            ASSERT_TRUE(Controller().AddPage());
        while (Pages().size() > 5) {
            Controller().GotoLastPage();
            ASSERT_TRUE(Controller().DeletePage());
        }
        const auto before = Pages();
        // For places 1 and 2 the pages at 0, 3 and 4 must be left. Removing place 1 and then the
        // new place 2 would take the page that stood at 3.
        EXPECT_TRUE(m_view->DeletePages(c.chosen));
        std::vector<typ_GUID> expected;
        for (const std::size_t i : c.kept)
            expected.push_back(before[i]);
        EXPECT_EQ(Pages(), expected);
        EXPECT_EQ(Context().GetRedrawLockCount(), 0);
    }
}

// Cancels a deletion of three pages after the first one. What is gone stays gone, and the rest is
// left alone.
TEST_F(AppViewPagesTest, StopWhileDeletingKeepsThePagesDeletedSoFarEachAnUndoableStep) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(Cursor().CanAddCanvas());
    while (Pages().size() < 5)
        ASSERT_TRUE(Controller().AddPage());
    const auto before = Pages();
    const auto undoBefore = Controller().GetUndoNames().size();
    int steps = 0;
    // The first call places the bar and the second follows the first deletion, so exactly one page
    // has gone when the cancel takes effect.
    const auto previous = CProgressWnd::SetStepHook([&](CProgressWnd& progress) {
        // The bar is placed at 0, then advances once the first chosen page went.
        if (++steps == 2)
            progress.Cancel();
    });
    // The result is true although the work was cut short, because a page was deleted.
    EXPECT_TRUE(m_view->DeletePages({1, 2, 3}));
    CProgressWnd::SetStepHook(previous);
    EXPECT_EQ(Pages(), (std::vector<typ_GUID>{before[0], before[2], before[3], before[4]}));
    // One page was deleted, so there is one new undo step.
    EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore + 1);
    EXPECT_EQ(Context().GetRedrawLockCount(), 0);
}

// Throws out of the progress hook while pages are being added. The exception has to pass through
// AddPages, and the redraw lock must be released on that way out too.
TEST_F(AppViewPagesTest, AThrowingStepLeavesTheWindowUpdatesUnlocked) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(Cursor().CanAddCanvas());
    int steps = 0;
    const auto previous = CProgressWnd::SetStepHook([&](CProgressWnd&) {
        if (++steps == 2)
            throw std::runtime_error("step");
    });
    EXPECT_THROW(m_view->AddPages(3, false), std::runtime_error);
    // Still reached after the exception, because the expectation above catches it; the throwing
    // hook must not stay installed for later tests.
    CProgressWnd::SetStepHook(previous);
    EXPECT_EQ(Context().GetRedrawLockCount(), 0);
}

TEST_F(AppViewPagesTest, LayerMenuCommandsFollowTheTabsLayer) {
    ASSERT_NE(m_view, nullptr);
    // Swallows the popup. Opening a tab's menu still makes that tab's layer the one the commands
    // below refer to, which is what the test needs.
    const aim_SeamGuard menus{ui_SetPopupMenuHook, [](std::uint32_t, wxPoint) {}};
    // One layer: it cannot be deleted.
    m_view->OnLayerTabMenu(0);
    EXPECT_FALSE(State(301).enabled);
    EXPECT_FALSE(State(5787).enabled) << "one page";
    ASSERT_TRUE(Controller().AddLayer("Second"));
    const std::int16_t current = Cursor().GetCurrentLayerIndex();
    // Takes the layer that is not the current one, so the test does not rely on where a new layer
    // is put or whether it becomes current.
    const std::int16_t other = current == 0 ? 1 : 0;
    // The current layer cannot be hidden or locked; another can.
    m_view->OnLayerTabMenu(current);
    EXPECT_FALSE(State(303).enabled);
    EXPECT_FALSE(State(305).enabled);
    EXPECT_TRUE(State(304).enabled);
    m_view->OnLayerTabMenu(other);
    EXPECT_TRUE(State(303).enabled);
    EXPECT_TRUE(State(305).enabled);
    EXPECT_EQ(State(303).check, 1);
    ASSERT_TRUE(m_view->HandleCommand(303));
    // The check of command 303 shows whether the layer is visible, so hiding it clears the check.
    EXPECT_EQ(State(303).check, 0);
}

// A new selection works on the whole page, so a fresh project starts with every layer editable.
TEST_F(AppViewPagesTest, EditAllLayersStartsCheckedAndFollowsTheSelectionsType) {
    ASSERT_NE(m_view, nullptr);
    // The selection's type tells what editing covers: the page type for all layers, the layer type
    // for the current one. Command 230 switches between the two and shows the page type as
    // checked.
    EXPECT_EQ(Context().GetSelection().GetTypeGuid(), guid_PageType);
    EXPECT_EQ(State(230).check, 1);
    ASSERT_TRUE(m_view->HandleCommand(230));
    EXPECT_EQ(Context().GetSelection().GetTypeGuid(), guid_LayerType);
    EXPECT_EQ(State(230).check, 0);
    ASSERT_TRUE(m_view->HandleCommand(230));
    EXPECT_EQ(State(230).check, 1);
}

// Confirms the page-size dialog once untouched and once with a changed margin. Pressing OK without
// a change must neither submit anything nor add an undo step.
TEST_F(AppViewPagesTest, EditDimensionsSubmitsOnlyWhatChanged) {
    ASSERT_NE(m_view, nullptr);
    const struct {
        const char* leftMargin; // typed into the page-size dialog; null types nothing
        bool submitted;
    } cases[] = {{nullptr, false}, {"1", true}};
    for (const auto& c : cases) {
        const auto undoBefore = Controller().GetUndoNames().size();
        wxTimer timer;
        // EditDimensions does not return while its dialog is open, so the answer has to come from
        // a timer that fires inside the dialog's own event loop.
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<cui_BaseDimensionsDlg*>(window);
                // The timer may fire before the dialog is up or already modal; it then tries again
                // at the next tick.
                if (!dialog || !dialog->IsModal())
                    continue;
                // Stopped before the yield, which would otherwise let the timer fire again and
                // answer the dialog a second time.
                timer.Stop();
                wxYield();
                if (c.leftMargin) {
                    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->GetControl(5553));
                    ASSERT_NE(edit, nullptr);
                    edit->SetValue(c.leftMargin);
                    // Setting the text by code does not move the focus. The dialog takes over a
                    // typed value when the field loses the focus, so that event is sent by hand.
                    wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
                    leave.SetEventObject(edit);
                    edit->GetEventHandler()->ProcessEvent(leave);
                }
                wxWindow* ok = dialog->GetControl(1);
                wxCommandEvent press(wxEVT_BUTTON, ok->GetId());
                press.SetEventObject(ok);
                ok->GetEventHandler()->ProcessEvent(press);
                return;
            }
        });
        timer.Start(50);
        EXPECT_EQ(m_view->EditDimensions(), c.submitted) << c.leftMargin;
        // Needed when the dialog was not found and the timer is still running.
        timer.Stop();
        EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore + (c.submitted ? 1 : 0));
    }
}

// Command 144 makes the open project the one that opens at the start. It needs a project with a
// path and is disabled again once that path is stored.
TEST_F(AppViewPagesTest, TheDefaultStartupProjectIsTheSavedProjectAndStopsTheSelectDialog) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_FALSE(State(144).enabled) << "a project never saved has no path";
    const typ_String path = "/tmp/qn-startup-test.qn";
    m_view->GetProject()->SetFilename(wxString::FromUTF8(path));
    // Switched on first, so that the check further down shows the command itself switching the
    // dialog off.
    uip_OptionsProfile::SetDisplaySelectProjectDlg(true);
    ASSERT_TRUE(State(144).enabled);
    ASSERT_TRUE(m_view->HandleCommand(144));
    EXPECT_EQ(uip_OptionsProfile::GetDefaultStartDoc(), path);
    EXPECT_FALSE(uip_OptionsProfile::GetDisplaySelectProjectDlg(true));
    EXPECT_FALSE(State(144).enabled) << "nothing left to change";
    // These settings are stored outside the project and would otherwise carry over to later tests,
    // as would the path given to the project.
    uip_OptionsProfile::SetDefaultStartDoc("");
    uip_OptionsProfile::SetDisplaySelectProjectDlg(true);
    m_view->GetProject()->SetFilename(wxString());
}

// Renames a layer through the dialog with three kinds of input. Blanks and tabs around the name
// are cut off before it is compared and stored.
TEST_F(AppViewPagesTest, RenamingALayerIsRefusedOnlyForAnotherLayersName) {
    ASSERT_NE(m_view, nullptr);
    const aim_SeamGuard menus{ui_SetPopupMenuHook, [](std::uint32_t, wxPoint) {}};
    std::vector<std::string> messages;
    // Replaces the fixture's answer for this test, still answering OK but keeping the texts, so
    // that a refusal can be recognised.
    const aim_SeamGuard boxes{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                  messages.push_back(request.text);
                                  return int(ui_kIdOk);
                              }};
    ASSERT_TRUE(Controller().AddLayer("Name"));
    ASSERT_TRUE(Controller().AddLayer("Other"));
    const auto nameAt = [&](std::int16_t index) {
        auto layers = prs_Resolve(Cursor().GetCurrent(guid_PageType))->GetChildren();
        typ_String name;
        if (layers.MoveTo(index))
            xtp_GetStringProperty(layers.GetCurrent(), pk_name, name);
        return name;
    };
    std::int16_t other = -1;
    // Looks for the added layer by name among the three layers, since its place is not known. When
    // it is not found the index stays -1 and the assertion below stops the test.
    for (std::int16_t i = 0; i < 3 && other < 0; ++i)
        other = nameAt(i) == "Other" ? i : std::int16_t(-1);
    ASSERT_GE(other, 0);
    // \" Name \" collides with the other layer once the blanks are gone. The layer's own name is
    // no collision, and \" Fresh\\t\" is stored as \"Fresh\".
    const struct {
        const char* typed;
        const char* after;
        bool refused;
    } cases[] = {
        {" Name ", "Other", true},
        {"Other", "Other", false}, // its own name
        {" Fresh\t", "Fresh", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // Points the rename command at this layer again for each case.
        m_view->OnLayerTabMenu(other);
        // Has to exist before the command runs, because HandleCommand does not return until the
        // dialog is closed.
        app_test::ModalAnswer<cui_GetTextGeneric> answer([&](cui_GetTextGeneric& dialog) {
            auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(5721));
            ASSERT_NE(edit, nullptr);
            edit->SetValue(c.typed);
            app_test::PressControl(dialog, 1);
        });
        ASSERT_TRUE(m_view->HandleCommand(302));
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(nameAt(other), c.after);
        EXPECT_EQ(messages, c.refused ? std::vector<std::string>{"This layer name has already "
                                                                 "been used."}
                                      : std::vector<std::string>{});
    }
}

// Projects of the installed blank layouts.
class AppViewLayoutPagesTest : public AppViewPagesTest {
protected:
    static void SetUpTestSuite() { UseStarterContent(); }
    // Replaces the fixture's project by a new one of the blank layout, opened as the start-up
    // project is.
    bool OpenStarter(std::size_t layout) {
        // The view goes with its document, so m_view is cleared at once; it stays null when the
        // new project cannot be opened.
        App().GetDocManager()->CloseDocuments(true);
        m_view = nullptr;
        uip_OptionsProfile::SetDisplaySelectProjectDlg(false);
        // The star in front of the id marks the start-up entry as a layout, where a plain entry is
        // the path of a project.
        uip_OptionsProfile::SetDefaultStartDoc("*" + testdata::StarterBlankLayouts()[layout].id);
        // Makes NewProject take the way of the program's first project, which follows the start-up
        // entry. The flag and the settings are put back whether or not it succeeded.
        App().m_firstDocument = true;
        const bool opened = App().NewProject();
        App().m_firstDocument = false;
        uip_OptionsProfile::SetDefaultStartDoc("");
        uip_OptionsProfile::SetDisplaySelectProjectDlg(true);
        if (opened)
            m_view = dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
        if (m_view) {
            m_view->GetWindow()->SetClientSize(400, 600);
            // Tells the view its size directly, so the tests need not wait for a size event.
            m_view->OnSize({400, 600});
        }
        return m_view != nullptr;
    }
    static typ_DateTime Date(int y, unsigned m, unsigned d) {
        using namespace std::chrono;
        return typ_DateTime(sys_days(year(y) / month(m) / day(d)));
    }
    typ_DateTime StoredStart() {
        tpl_Data data;
        typ_DateTime start, end;
        auto* type = Model().GetTemplate().GetObject();
        // When the template has no data or no dates, a default date is returned; it differs from
        // the days the tests choose, so their comparisons fail instead of crashing.
        return type && type->GetTemplateData(Model(), data) && data.GetDates(start, end)
                   ? start
                   : typ_DateTime();
    }

    std::vector<std::string> m_messages;
    int m_answer = ui_kIdOk;
    // Installed after the base fixture's answer and therefore in force for these tests. It reads
    // m_answer at the moment of the call, so a case can change it in between. The two members it
    // uses are declared before it, so they outlive it when the fixture is destroyed.
    const aim_SeamGuard m_boxes{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                    m_messages.push_back(r.caption + ": " + r.text);
                                    return m_answer;
                                }};
};

// Adding a page to a calendar asks for the date first. Button 2 cancels and adds nothing; button 1
// confirms and adds one page.
TEST_F(AppViewLayoutPagesTest, ACalendarAsksItsDatesOnBlankPageAndCancelAddsNothing) {
    ASSERT_TRUE(OpenStarter(3));
    ASSERT_TRUE(m_view->IsCalendarProject());
    const auto before = Pages().size();
    const struct {
        std::uint32_t button;
        std::size_t added;
    } cases[] = {{2, 0}, {1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        bool asked = false;
        app_test::ModalAnswer<cui_CalendarType> answer([&](cui_CalendarType& dialog) {
            asked = true;
            dialog.SelectDay(Date(2027, 5, 12));
            app_test::PressControl(dialog, c.button);
        });
        ASSERT_TRUE(State(5788).enabled);
        ASSERT_TRUE(m_view->HandleCommand(5788));
        EXPECT_TRUE(asked);
        // The cancelled case runs first, so the starting count still holds for the second.
        EXPECT_EQ(Pages().size(), before + c.added);
        EXPECT_EQ(Context().GetRedrawLockCount(), 0);
    }
    // Compared as day numbers: the date stored with the template is the one picked in the
    // confirmed dialog.
    EXPECT_EQ(StoredStart().GetOleDate(), Date(2027, 5, 12).GetOleDate());
}

// Builds a small month template, then changes the calendar's date four times. There are two places
// to cancel, the warning and the date dialog, and after either the month and its stored date must
// be as before.
TEST_F(AppViewLayoutPagesTest, ChangeCalendarDateRebuildsTheMonthAndEitherCancelKeepsIt) {
    ASSERT_TRUE(OpenStarter(3));
    const auto settings = Model().GetSettingsObject();
    ASSERT_TRUE(prs_SetShortByProxy(settings, pk_templatedata1, 2)); // a month per page
    ASSERT_TRUE(prs_SetBoolByProxy(settings, pk_convertable, true));
    // The layout's template: a day-number model and the grid the days fill.
    const auto prototype =
        doc_GetFirstChild(tpl_GetRootChild(Model(), tpl_RootChildKind::PrototypeHolder));
    prs_ObjectProxy templateLayer;
    // Takes the layer of the prototype page that has no reserved subtype, which is where a
    // calendar's template objects belong.
    for (const auto& layer : prs_GetChildHandles(doc_GetFirstChild(prototype)))
        if (!doc_HasReservedSubtype(layer))
            templateLayer = layer;
    ASSERT_TRUE(templateLayer.GetBroker());
    // Type 2 is the day number, which is copied for each day, and type 21 the empty grid below it
    // that the copies are laid out in.
    const struct {
        std::int16_t type;
        const char* text;
        std::int32_t y, width, height;
    } templates[] = {{2, "1", 0, 2000, 2000}, {21, "", 10000, 75000, 90000}};
    for (const auto& t : templates) {
        const auto content = tpl_CreateNamedObject(Model(), "text");
        prs_SetStringByProxy(content, pk_text, t.text);
        const auto site = tpl_CreateSite(Model(), templateLayer, content, -1);
        prs_SetShortByProxy(site, pk_calendarobjecttype, t.type);
        for (const auto& [key, value] : {std::pair{pk_xpos, 0}, {pk_ypos, t.y},
                                         {pk_width, t.width}, {pk_height, t.height}})
            prs_SetLongByProxy(site, key, value);
    }
    // The day numbers on the first page.
    const std::function<std::size_t(const prs_ObjectProxy&)> days =
        [&](const prs_ObjectProxy& parent) {
            // Counts through the whole tree, because the numbers may lie inside groups. The
            // function calls itself, which is why it is held in a std::function and not in a plain
            // auto lambda.
            std::size_t count = 0;
            for (const auto& child : prs_GetChildHandles(parent)) {
                std::int16_t type = -1;
                prs_GetShortByProxy(child, pk_calendarobjecttype, type);
                count += (type == 2 ? 1 : 0) + days(child);
            }
            return count;
        };
    ASSERT_TRUE(State(287).enabled);
    // February 2024 has 29 days, as it is a leap year, and March has 31. Both cancelled cases ask
    // for March, so a count of 29 afterwards shows that nothing was rebuilt.
    const struct {
        const char* name;
        int warning;          // the answer to the warning before the dates
        std::uint32_t button; // in the dates dialog; 0: not shown
        typ_DateTime day;
        std::size_t days; // afterwards
    } cases[] = {
        {"February", ui_kIdOk, 1, Date(2024, 2, 1), 29},
        {"warning cancelled", ui_kIdCancel, 0, Date(2024, 3, 1), 29},
        {"dates cancelled", ui_kIdOk, 2, Date(2024, 3, 1), 29},
        {"March", ui_kIdOk, 1, Date(2024, 3, 1), 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        m_answer = c.warning;
        int kind = -1;
        // Taken before the command, so that a cancelled case can be compared with the date that
        // was in force until then.
        const typ_DateTime stored = StoredStart();
        app_test::ModalAnswer<cui_CalendarType> answer([&](cui_CalendarType& dialog) {
            kind = dialog.GetKind();
            dialog.SelectDay(c.day);
            app_test::PressControl(dialog, c.button);
        });
        ASSERT_TRUE(m_view->HandleCommand(287));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].substr(0, m_messages[0].find(':')), "Change Calendar Date");
        // In the case where the warning is cancelled the date dialog must not appear, so its
        // prepared answer stays unused.
        EXPECT_EQ(answer.Answered(), c.button != 0);
        // The dialog's kind has to match the 2 stored in the settings above, the calendar with a
        // month per page.
        if (c.button) {
            EXPECT_EQ(kind, 2);
        }
        EXPECT_EQ(days(Model().GetFirstCanvas()), c.days);
        // A confirmed change is compared by month, a cancelled one by the exact date.
        if (c.button == 1) {
            EXPECT_EQ(StoredStart().GetMonth(), c.day.GetMonth());
        } else {
            EXPECT_EQ(StoredStart().GetOleDate(), stored.GetOleDate());
        }
    }
}

// Reducing the labels per sheet loses items, so it asks first. Cancelling that question must leave
// the layout, the items and the undo list as they were.
TEST_F(AppViewLayoutPagesTest, FewerItemsOnTheSheetAskFirstAndCancelChangesNothing) {
    ASSERT_TRUE(OpenStarter(6)); // labels, three across and ten down
    const auto perSheet = [&] {
        tpl_LayoutInfo layout;
        Model().GetTemplate().GetObject()->GetLayoutInfo(Model(), layout, false);
        return layout.facesPerCanvas;
    };
    const auto faces = [&] { return prs_GetChildHandles(Model().GetFirstCanvas()).size(); };
    ASSERT_EQ(perSheet(), 30);
    // Three across and ten down make 30 labels, two across make 20. Since 20 is less than 30 the
    // question comes up; with nothing typed there is neither a question nor a change.
    const struct {
        const char* across; // typed; null types nothing
        int answer;
        bool asked;
        bool submitted;
        std::int32_t perSheet;
    } cases[] = {
        {nullptr, ui_kIdOk, false, false, 30},
        {"2", ui_kIdCancel, true, false, 30},
        {"2", ui_kIdOk, true, true, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.across ? c.across : "nothing typed");
        m_messages.clear();
        m_answer = c.answer;
        const auto undoBefore = Controller().GetUndoNames().size();
        app_test::ModalAnswer<cui_FaceDimensionsDlg> answer([&](cui_FaceDimensionsDlg& dialog) {
            if (c.across) {
                auto* across = dynamic_cast<wxTextCtrl*>(dialog.GetControl(5561));
                ASSERT_NE(across, nullptr);
                across->SetValue(c.across);
                // As with the page margins, the dialog takes over the number when the field loses
                // the focus.
                wxFocusEvent leave(wxEVT_KILL_FOCUS, across->GetId());
                leave.SetEventObject(across);
                across->GetEventHandler()->ProcessEvent(leave);
            }
            app_test::PressControl(dialog, 1);
        });
        EXPECT_EQ(m_view->EditDimensions(), c.submitted);
        ASSERT_TRUE(answer.Answered());
        ASSERT_EQ(m_messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // Just the text up to the first line break is compared, with the caption in front of
            // it.
            EXPECT_EQ(m_messages[0].substr(0, m_messages[0].find('\r')),
                      "Please Verify: You are about to create a project which has fewer items on "
                      "it.");
        }
        EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore + (c.submitted ? 1 : 0));
        // The stored count is the count of items on the sheet.
        EXPECT_EQ(perSheet(), c.perSheet);
        // Counts the items really placed on the first sheet, which must agree with the stored
        // number.
        EXPECT_EQ(faces(), static_cast<std::size_t>(c.perSheet));
    }
}

namespace {

// Adds helpers for text boxes linked into one story and for answering dialogs. An action is handed
// to a driver before the command runs, and the driver performs it once the dialog is open.
class AppViewFormatTest : public AppViewObjectsTest {
protected:
    // A new body text frame's site; each frame has a story of its own.
    prs_ObjectProxy AddBox(const typ_String& text) {
        EXPECT_TRUE(AddTextFrame(text));
        return LastChild();
    }
    prs_ObjectProxy FirstSelected() {
        const auto& entries = Context().GetSelection().GetEntries();
        // An empty selection gives an empty proxy, so a comparison by id fails cleanly.
        return entries.empty() ? prs_ObjectProxy{} : entries.front().handle;
    }
    typ_String FontOf(const prs_ObjectProxy& site) {
        typ_String font;
        xtp_GetStringProperty(Content(site), "fontname", font);
        return font;
    }
    // In the link dialog: picks the target box and presses Link.
    static cuitest::DialogDriver::Action LinkTo(const prs_ObjectProxy& target) {
        // The target is captured by value, because the action runs later, when this function has
        // long returned.
        return [target](ui_Dialog& dialog) {
            auto& link = dynamic_cast<cui_PubLinkDlg&>(dialog);
            // The tree is filled once the dialog has started.
            wxTreeItemId item;
            // Tries up to 50 times, letting events run in between, until the box appears in the
            // tree. The tree stores each box's id as its data, so the search does not depend on
            // the label.
            for (int i = 0; i < 50 && !item.IsOk(); ++i) {
                wxTheApp->ProcessPendingEvents();
                wxYield();
                item = link.GetTree()->FindItemByData(target.GetGUID().GetString());
            }
            ASSERT_TRUE(item.IsOk());
            link.GetTree()->SelectItem(item);
            EXPECT_TRUE(link.CanLink());
            cuitest::Click(dialog, 1);
        };
    }
    static cuitest::DialogDriver::Action Press(std::uint32_t button, std::uint32_t templateId) {
        return [button, templateId](ui_Dialog& dialog) {
            // Makes sure the button is pressed in the expected dialog; another one with the same
            // button would otherwise be answered unnoticed.
            EXPECT_EQ(dialog.GetTemplateId(), templateId);
            cuitest::Click(dialog, button);
        };
    }
};

// Two titles with different fonts have no common face to show, but the dialog must still open for
// them and give both the face chosen.
TEST_F(AppViewFormatTest, TheFontDialogSetsTheChosenFaceOnTitlesOfDifferentFonts) {
    ASSERT_NE(m_view, nullptr);
    const auto first = AddTitle("One", true);
    const auto second = AddTitle("Two", true);
    ASSERT_TRUE(prs_SetStringByProxy(Content(second), "fontname", "DejaVu Sans"));
    SelectAll({first, second});
    EXPECT_TRUE(State(5815).enabled);
    EXPECT_TRUE(State(5816).enabled);
    const cuitest::DialogDriver driver({[](ui_Dialog& dialog) {
        uit_ComboBox* faces = dynamic_cast<cui_FontDialog&>(dialog).GetFontList();
        ASSERT_NE(faces, nullptr);
        const int index = faces->FindString("DejaVu Sans Mono", true);
        ASSERT_NE(index, wxNOT_FOUND);
        faces->SetSelection(index);
        // Selecting an entry by code sends no event, so the one the dialog waits for is sent by
        // hand with the chosen index.
        wxCommandEvent chosen(wxEVT_COMBOBOX, faces->GetId());
        chosen.SetEventObject(faces);
        chosen.SetInt(index);
        faces->GetEventHandler()->ProcessEvent(chosen);
        cuitest::Click(dialog, 1);
    }});
    Run(5815);
    // One dialog serves both titles.
    EXPECT_EQ(driver.GetShown(), 1);
    EXPECT_EQ(FontOf(first), "DejaVu Sans Mono");
    EXPECT_EQ(FontOf(second), "DejaVu Sans Mono");

    // A title with a site of other content: neither command applies.
    SelectAll({first, AddSite()});
    EXPECT_FALSE(State(5815).enabled);
    EXPECT_FALSE(State(5816).enabled);
}

// The first box already continues in the second. Linking it to the third would break that, so a
// second dialog asks; just its button 1 goes on.
TEST_F(AppViewFormatTest, LinkingABoxThatHasANextBoxAsksFirstAndOnlyBreakLinksGoesOn) {
    ASSERT_NE(m_view, nullptr);
    const auto a = AddBox("Alpha");
    const auto b = AddBox("Beta");
    const auto c = AddBox("Gamma");
    ASSERT_TRUE(Controller().LinkObjects(a, b, false, false, false));
    ASSERT_EQ(doc_GetNextFrameSite(a).GetGUID(), b.GetGUID());
    Select(a);
    EXPECT_TRUE(State(357).enabled);
    EXPECT_TRUE(State(358).enabled);
    const std::size_t undoBefore = Controller().GetUndoNames().size();
    {
        // Two actions in order: the first answers the link dialog and the second cancels the
        // question with template 393.
        const cuitest::DialogDriver driver({LinkTo(c), Press(2, 393)});
        Run(357);
        EXPECT_EQ(driver.GetShown(), 2);
        // No dialog beyond the two expected ones came up.
        EXPECT_EQ(driver.GetExtra(), 0);
    }
    EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore) << "Cancel changes nothing";
    EXPECT_EQ(doc_GetNextFrameSite(a).GetGUID(), b.GetGUID());
    {
        const cuitest::DialogDriver driver({LinkTo(c), Press(1, 393)});
        Run(357);
        EXPECT_EQ(driver.GetShown(), 2);
    }
    // Breaking the old link and making the new one count as a single step, so one undo restores
    // the former chain.
    EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore + 1) << "one undo step";
    EXPECT_EQ(doc_GetNextFrameSite(a).GetGUID(), c.GetGUID());
    // The second box has lost its predecessor and now stands alone.
    EXPECT_FALSE(doc_HasPreviousFrame(b));
}

// Links two free boxes, which needs no question, and breaks the link again with command 358.
TEST_F(AppViewFormatTest, ALinkThatBreaksNothingIsNotAskedAndUnlinkBreaksItAgain) {
    ASSERT_NE(m_view, nullptr);
    const auto a = AddBox("Alpha");
    const auto b = AddBox("Beta");
    Select(a);
    EXPECT_FALSE(State(358).enabled) << "no next box";
    {
        // Holds a single action, so the count of one dialog shown proves that no question
        // followed.
        const cuitest::DialogDriver driver({LinkTo(b)});
        Run(357);
        EXPECT_EQ(driver.GetShown(), 1);
    }
    EXPECT_EQ(doc_GetNextFrameSite(a).GetGUID(), b.GetGUID());
    Select(a);
    EXPECT_TRUE(State(358).enabled);
    Run(358);
    EXPECT_FALSE(doc_HasNextFrame(a));
    // The link has to be gone at both ends, not just at the box that was selected.
    EXPECT_FALSE(doc_HasPreviousFrame(b));
    // Neither command is for a title.
    SelectAll({AddTitle("Title", true)});
    EXPECT_FALSE(State(357).enabled);
    EXPECT_FALSE(State(358).enabled);
}

// Command 371 goes to the next box of a story and 362 to the previous one. At either end, and for
// a box without links, the selection stays where it is and does not wrap around.
TEST_F(AppViewFormatTest, TheTrackerButtonsSelectTheNextAndPreviousBoxOfTheStory) {
    ASSERT_NE(m_view, nullptr);
    const auto a = AddBox("Alpha");
    const auto b = AddBox("Beta");
    const auto lone = AddBox("Lone");
    ASSERT_TRUE(Controller().LinkObjects(a, b, false, false, false));
    const struct {
        const char* name;
        prs_ObjectProxy from;
        std::uint32_t command;
        prs_ObjectProxy selected;
    } cases[] = {
        {"next of the first", a, 371, b},
        {"previous of the second", b, 362, a},
        {"previous of the first stays", a, 362, a},
        {"next of the last stays", b, 371, b},
        {"a box of its own stays", lone, 371, lone},
    };
    for (const auto& step : cases) {
        SCOPED_TRACE(step.name);
        // Each case selects its own starting box, so the cases do not depend on one another.
        Select(step.from);
        Run(step.command);
        EXPECT_EQ(Context().GetSelection().GetCount(), 1);
        EXPECT_EQ(FirstSelected().GetGUID(), step.selected.GetGUID());
    }
}

// The tabs dialog opens although nothing is selected, and cancelling it leaves the undo list
// alone.
TEST_F(AppViewFormatTest, TabsOpenForTheViewAndCancelSubmitsNothing) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_TRUE(State(340).enabled);
    const std::size_t undoBefore = Controller().GetUndoNames().size();
    const cuitest::DialogDriver driver({Press(2, 5830)});
    Run(340);
    EXPECT_EQ(driver.GetShown(), 1);
    EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore);
}

// Font and size need text: a site without text content disables them, and a body text being edited
// enables them.
TEST_F(AppViewFormatTest, FontAndSizeApplyToTheTextOfAnEditedBodyText) {
    ASSERT_NE(m_view, nullptr);
    SelectAll({AddSite()});
    EXPECT_FALSE(State(5815).enabled) << "a picture has no font";
    Run(5800);
    ASSERT_TRUE(IsEditingText());
    for (const char c : std::string("Hi"))
        SendKey(wxEVT_CHAR, c, c);
    EXPECT_TRUE(State(5815).enabled);
    EXPECT_TRUE(State(5816).enabled);
}

// Opens the text dialog for a title twice, cancelling first. Both times the new text is typed in,
// so the cancelled round shows that typing alone changes nothing.
TEST_F(AppViewFormatTest, EditOnATitleOpensTheTextPickerWithItsTextAndOkSubmitsOneEdit) {
    ASSERT_NE(m_view, nullptr);
    const auto site = AddTitle("Hello", true);
    const struct {
        std::uint32_t button;
        const char* after;
    } cases[] = {{2, "Hello"}, {1, "Goodbye"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Select(site);
        ASSERT_TRUE(State(268).enabled);
        const std::size_t undoBefore = Controller().GetUndoNames().size();
        // Filled inside the dialog and checked after it is closed, since the dialog no longer
        // exists by then.
        std::string shown, face;
        app_test::ModalAnswer<CTextGrabberDlg> answer([&](CTextGrabberDlg& dialog) {
            shown = dialog.GetEdit()->GetValue().utf8_string();
            face = dialog.GetFontName();
            dialog.GetEdit()->SetValue("Goodbye");
            app_test::PressControl(dialog, c.button);
        });
        Run(268);
        ASSERT_TRUE(answer.Answered());
        // In the second round this also shows that the cancelled text was not kept.
        EXPECT_EQ(shown, "Hello");
        EXPECT_EQ(face, "DejaVu Serif");
        typ_String text;
        xtp_GetStringProperty(Content(site), pk_text, text);
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(Controller().GetUndoNames().size(), undoBefore + (c.button == 1 ? 1 : 0));
    }
}

// Editing a graphic opens the grabber, which has to show the selected graphic's own kind and be
// set to replace it. The kind is written into the content before each round.
TEST_F(AppViewFormatTest, EditOnAGraphicShowsTheGrabberReplacingItsKindOfGraphic) {
    ASSERT_NE(m_view, nullptr);
    Run(5802);
    const auto site = LastChild();
    ASSERT_EQ(doc_GetSiteContentType(site), guid_GraphicType);
    const auto grabber = [] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CGraphicsGrabberDlg*>(window))
                return dialog;
        // The cast gives both returns the same type, which a lambda with a deduced return type
        // requires.
        return static_cast<CGraphicsGrabberDlg*>(nullptr);
    };
    for (const std::int16_t kind : {3, 1}) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(prs_SetShortByProxy(Content(site), "graphictype", kind));
        Select(site);
        ASSERT_TRUE(State(268).enabled);
        Run(268);
        EXPECT_TRUE(App().IsGraphicsGrabberVisible());
        ASSERT_NE(grabber(), nullptr);
        EXPECT_EQ(grabber()->GetGraphicType(), kind);
        EXPECT_FALSE(grabber()->IsInsertNew()) << "it replaces the selected graphic";
        App().ShowHideGraphicsGrabber(true);
    }
}

} // namespace

namespace {

// Edit Photo through the stand-in editor that records its calls and inverts the picture.
class AppEditPhotoTest : public AppViewObjectsTest {
protected:
    // Sets up an editor, enables it in the machine settings and imports a one-pixel photo that is
    // selected and marked editable. The settings come first, because whether the command is
    // enabled depends on them.
    AppEditPhotoTest() {
        UseEditor("inverts");
        reg_WriteBool(kRegMachine, "Settings\\PhotoApp", "Enable", true);
        // Takes the write permission for group and others off the settings file. It comes after
        // the two writes above, so that the file exists.
        std::filesystem::permissions(registry_HivePath(registry_Root::LocalMachine),
                                     std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
        ::setenv("QN_PHOTO_FIXTURE_LOG", Log().c_str(), 1);
        // The editor's settings are looked up again after this, so it follows each change made to
        // them.
        app_ResetPhotoEditorForTesting();
        const auto picture = m_temp.Path() / "photo.png";
        std::ofstream(picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(kPng.data()), std::streamsize(kPng.size()));
        EXPECT_EQ(Controller().ImportGraphic("Import Picture", 0, picture.string(), 1, 1), 0);
        m_photo = LastChild();
        MakeEditable(true);
        Select(m_photo);
    }
    ~AppEditPhotoTest() override {
        ::unsetenv("QN_PHOTO_FIXTURE_LOG");
        (void)registry_DeleteKey(registry_Root::LocalMachine,
                                 "Software\\Halvorn\\Quillan 2003\\Settings\\PhotoApp");
        // Runs after the settings are deleted, so later tests do not find this editor. The folder
        // with the library is removed later still, when the members are destroyed.
        app_ResetPhotoEditorForTesting();
    }
    // A copy of that stand-in, writable by its owner alone, as the configured editor.
    void UseEditor(const std::string& variant) {
        const auto library = m_temp.Path() / (variant + ".so");
        std::filesystem::copy_file(std::filesystem::path(QN_PHOTO_FIXTURE_DIR) /
                                       ("libqn_photo_fixture_" + variant + ".so"),
                                   library);
        std::filesystem::permissions(library, std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write);
        reg_WriteString(kRegMachine, "Settings\\PhotoApp", "FilePath", library.string());
        app_ResetPhotoEditorForTesting();
    }
    void MakeEditable(bool editable) {
        std::int16_t placement = 0;
        prs_GetShortByProxy(m_photo, "placementtype", placement);
        // Bit 0x2000 is what allows editing: 0x8000 becomes 0xA000 when it is set and 0x8000 again
        // when it is cleared. The other bits are kept.
        prs_SetShortByProxy(m_photo, "placementtype",
                            std::int16_t(editable ? placement | 0x2000 : placement & ~0x2000));
    }
    std::filesystem::path Log() const { return m_temp.Path() / "calls.log"; }
    bool Launched() const { return std::filesystem::exists(Log()); }
    // Files of the data folder with a temporary name.
    std::int32_t TemporaryFiles() {
        std::int32_t count = 0;
        // The comparison gives 0 or 1, so the sum is the number of files whose names start with
        // ~QN.
        for (const auto& entry : std::filesystem::directory_iterator(App().GetDataFolder()))
            count += entry.path().filename().string().starts_with("~QN");
        return count;
    }

    // A PNG of one red pixel.
    static constexpr std::array<std::uint8_t, 69> kPng = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
        0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
        0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // Declared before the photo and created before the constructor's body, which already copies
    // the editor into it.
    testdata::TempFolder m_temp;
    prs_ObjectProxy m_photo;
};

// Runs the same photo through several combinations of effects. Some are reported in a question
// before the editor starts; others go straight to it. After a confirmed edit the result becomes
// the photo for the next case.
TEST_F(AppEditPhotoTest, EffectsAskFirstAndTheEditedPictureReplacesThePhoto) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::int16_t>> values;
        bool asks;
        int answer;
    };
    // Neutral values are 100 for gamma and 0 for the others. Low intensity alone is no reason to
    // ask, but together with high intensity it is. So are a brightness of 1 and a gamma of 90.
    const Case cases[] = {
        {"gamma 100, the rest 0", {{"rastergammacorrect", 100}}, false, ui_kIdOk},
        {"low intensity alone",
         {{"rastergammacorrect", 100}, {"rasterlowintensitydetect", 1}}, false, ui_kIdOk},
        {"brightness 1, Cancel",
         {{"rastergammacorrect", 100}, {"rasterbrightness", 1}}, true, ui_kIdCancel},
        {"low and high intensity, OK",
         {{"rastergammacorrect", 100},
          {"rasterlowintensitydetect", 1},
          {"rasterhighintensitydetect", 2}},
         true, ui_kIdOk},
        {"gamma 90, OK", {{"rastergammacorrect", 90}}, true, ui_kIdOk},
    };
    int edits = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the log of the case before; otherwise an editor that was not started would seem
        // to have run.
        std::filesystem::remove(Log());
        Select(m_photo);
        ASSERT_TRUE(State(5971).enabled);
        for (const char* name :
             {"rasterbrightness", "rastercontrast", "rasterhue", "rastersaturation",
              "rasterstretchintensity", "rastergammacorrect", "rasterlowintensitydetect",
              "rasterhighintensitydetect", "rasterhistocontrast", "rastersolarize",
              "rasterposterize", "rastermosaic"})
            prs_SetShortByProxy(m_photo, name, 0);
        // The loop above set the effects to 0, gamma too, so each case has to give its gamma
        // itself.
        for (const auto& [name, value] : c.values)
            prs_SetShortByProxy(m_photo, name, value);
        int questions = 0;
        const aim_SeamGuard answer{ui_SetMessageBoxHook,
                                   [&](const ui_MessageBoxRequest& request) {
                                       ++questions;
                                       EXPECT_NE(request.text.find("Effects Gallery"),
                                                 std::string::npos);
                                       return c.answer;
                                   }};
        const auto temporaries = TemporaryFiles();
        Run(5971);
        EXPECT_EQ(questions, c.asks ? 1 : 0);
        EXPECT_EQ(Launched(), c.answer == ui_kIdOk);
        // Temporary files made for the editor must be gone afterwards, and a cancelled question
        // must leave none either.
        EXPECT_EQ(TemporaryFiles(), temporaries);
        // After Cancel there is no edited picture, and the same photo is used for the next case.
        if (c.answer != ui_kIdOk)
            continue;
        std::ifstream log(Log());
        std::stringstream calls;
        calls << log.rdbuf();
        EXPECT_NE(calls.str().find("SetProperty APPHOST=Quillan 2003\n"
                                   "SetProperty APPNAME=Halvorn Velloscope\n"),
                  std::string::npos);
        EXPECT_NE(calls.str().find(".png owner "), std::string::npos);
        // The edited file came back as a new photo in the old one's place.
        const prs_ObjectProxy edited = LastChild();
        EXPECT_NE(edited.GetGUID(), m_photo.GetGUID());
        EXPECT_EQ(Controller().GetUndoNames().back(), "Edit Photo");
        // The stand-in inverted the pixel: red after an even number of edits, cyan after odd.
        edits++;
        // Cycles through the stored picture: the content is resolved to its graphic and the image
        // extracted and decoded, so the check sees the pixel that was saved.
        auto* graphic = dynamic_cast<rep_GraphicObject*>(Content(edited).GetObject().get());
        ASSERT_NE(graphic, nullptr);
        rep_GetRasterImageData raster;
        const img_ImageFile* picture = raster.Extract(*graphic);
        ASSERT_NE(picture, nullptr);
        // Four of the five cases edit. The pixel goes from red to cyan, back to red, stays red
        // through the cancelled case, then turns cyan and red again.
        EXPECT_EQ(imk_Decode(picture->GetBytes()).GetPixel(0, 0),
                  edits % 2 ? (imk_Color{0, 255, 255, 255}) : (imk_Color{255, 0, 0, 255}));
        m_photo = edited;
        // The new photo is another object, so it needs the editing bit again before the command is
        // enabled for it.
        MakeEditable(true);
    }
}

// Where the Edit Photo item stands in a popup: its position, -1 when it is not there; more than
// one counts as a failure.
int EditPhotoPosition(wxMenu& menu) {
    int found = -1;
    for (std::size_t i = 0; i < menu.GetMenuItemCount(); ++i)
        if (menu.FindItemByPosition(i)->GetId() == ui_ToWindowId(5971)) {
            EXPECT_EQ(found, -1) << "a second Edit Photo item";
            found = int(i);
        }
    // When there is more than one such item the position of the last is returned, after the
    // failure has been recorded.
    return found;
}

// The item is taken out of a menu when the selection is no photo and put back at its old place
// when it is one. Places and item counts are recorded first, so that nothing else in the menus can
// change unnoticed.
TEST_F(AppEditPhotoTest, EditPhotoLeavesTheMenusWhileUnavailableAndComesBack) {
    auto* frame = dynamic_cast<wxFrame*>(m_view->GetFrame());
    ASSERT_TRUE(frame && frame->GetMenuBar());
    wxMenuBar& bar = *frame->GetMenuBar();
    // A router of the test's own, aimed at the view, so that the menus are updated from the view's
    // state alone.
    ui_CommandRouter router;
    router.SetTarget(ui_Route::View, m_view);
    std::vector<std::pair<wxMenu*, int>> menus; // the Edit and Object menus, Edit Photo's place
    std::vector<std::size_t> counts;
    for (const char* title : {"Edit", "Object"}) {
        const int index = bar.FindMenu(title);
        ASSERT_NE(index, wxNOT_FOUND) << title;
        wxMenu* menu = bar.GetMenu(std::size_t(index));
        menus.emplace_back(menu, EditPhotoPosition(*menu));
        counts.push_back(menu->GetMenuItemCount());
        ASSERT_GE(menus.back().second, 0) << title;
    }
    const auto update = [&] {
        // Updates twice, because a repeated update could remove a further item or insert a second
        // copy.
        for (int i = 0; i < 2; ++i) // repeated updates change nothing more
            for (auto& [menu, position] : menus)
                ui_UpdateMenu(*menu, router);
    };
    update();
    for (auto& [menu, position] : menus) {
        EXPECT_EQ(EditPhotoPosition(*menu), position);
        EXPECT_TRUE(menu->FindItemByPosition(std::size_t(position))->IsEnabled());
    }
    // A title: the item leaves every popup updated now, the context menus' too, which keep
    // nothing of it.
    const prs_ObjectProxy title = AddTitle("Title", false);
    Select(title);
    // These two popups are loaded afresh while the title is selected, so the item is still in them
    // before their first update.
    for (const std::uint32_t id : {128u, 28109u}) {
        const std::unique_ptr<wxMenu> popup = ui_LoadPopupMenu(id);
        ASSERT_TRUE(popup) << id;
        ASSERT_GE(EditPhotoPosition(*popup), 0) << id;
        ui_UpdateMenu(*popup, router);
        EXPECT_EQ(EditPhotoPosition(*popup), -1) << id;
    }
    update();
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(EditPhotoPosition(*menus[i].first), -1);
        // Exactly one entry fewer: no separator or neighbouring item went with it.
        EXPECT_EQ(menus[i].first->GetMenuItemCount(), counts[i] - 1); // nothing else went
    }
    // Selecting the photo again puts it back at its place in both menus, once.
    Select(m_photo);
    // No update runs between the selection and these checks, so the change of selection itself has
    // to bring the item back.
    for (auto& [menu, position] : menus) {
        EXPECT_EQ(EditPhotoPosition(*menu), position);
        EXPECT_EQ(menu->FindItemByPosition(std::size_t(position))->GetItemLabelText(),
                  "Edit Photo...");
    }
    Select(m_photo);
    update();
    for (auto& [menu, position] : menus)
        EXPECT_EQ(EditPhotoPosition(*menu), position);
    EXPECT_TRUE(State(5971).enabled);
}

// Uses an editor that leaves a file which cannot be imported. One message is shown, and the photo,
// the undo list and the data folder are as they were.
TEST_F(AppEditPhotoTest, AnEditedFileThatCannotBeImportedIsToldAndThePhotoStays) {
    UseEditor("spoils");
    // With the neutral gamma no question about effects is due, so the one message recorded must be
    // about the failed import.
    prs_SetShortByProxy(m_photo, "rastergammacorrect", 100);
    const auto undo = Controller().GetUndoNames();
    const auto temporaries = TemporaryFiles();
    std::vector<std::string> messages;
    const aim_SeamGuard answer{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                   messages.push_back(request.text);
                                   return int(ui_kIdOk);
                               }};
    Run(5971);
    EXPECT_TRUE(Launched());
    // The paste answer's message, not the confirmation of the effects.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].find("Effects Gallery"), std::string::npos);
    EXPECT_EQ(Controller().GetUndoNames(), undo);
    EXPECT_EQ(LastChild().GetGUID(), m_photo.GetGUID());
    EXPECT_EQ(TemporaryFiles(), temporaries);
}

// Takes the conditions one at a time: another kind of object, a second object, the missing editing
// bit and an editor without a path.
TEST_F(AppEditPhotoTest, EnabledOnlyForOneEditablePhotoWithTheEditorOn) {
    EXPECT_TRUE(State(5971).enabled);
    const prs_ObjectProxy title = AddTitle("Title", false);
    Select(title);
    EXPECT_FALSE(State(5971).enabled);
    SelectAll({m_photo, title});
    EXPECT_FALSE(State(5971).enabled);
    Select(m_photo);
    MakeEditable(false);
    EXPECT_FALSE(State(5971).enabled);
    MakeEditable(true);
    // Setting the bit again enables the command, so the disabled state above came from the bit and
    // not from something left behind.
    EXPECT_TRUE(State(5971).enabled);
    // "Enable" with an empty path: the editor counts as disabled.
    reg_WriteString(kRegMachine, "Settings\\PhotoApp", "FilePath", "");
    app_ResetPhotoEditorForTesting();
    EXPECT_FALSE(State(5971).enabled);
}

} // namespace

namespace {

// From Camera or Scanner with SANE's test backend as the only device.
class AppScanTest : public AppViewObjectsTest {
protected:
    // Points the import folder at a temporary one, so kept scans do not land in a real folder.
    AppScanTest() {
        std::filesystem::create_directories(m_imports);
        xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, m_imports.string());
    }
    ~AppScanTest() override { xtp_SettingsGroup::Reset(); }

    // Runs 5795 and answers how many messages it showed (their texts in m_messages).
    std::size_t Scan() {
        // Cleared for each run, so the number returned counts this scan's messages alone.
        m_messages.clear();
        const aim_SeamGuard answer{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                       m_messages.push_back(r.text);
                                       return int(ui_kIdOk);
                                   }};
        Run(5795);
        return m_messages.size();
    }
    // The names of the user catalogue's graphics filed under "Imported Graphics".
    static std::set<std::string> Imported() {
        // Two queries are needed: the first finds the ids filed under the category's name, the
        // second lists the graphics for each id. The result is a set, so a graphic found twice
        // counts once.
        rep_QueryParameters byName;
        byName.Set("name", typ_Variant("Imported Graphics"));
        std::set<std::string> names;
        const auto ids = rep_Repository::Get()->ExecuteQuery("GuidForCategory", &byName);
        for (auto id = ids->Begin(); ids && !id.IsDone(); id.Next()) {
            rep_QueryParameters byId;
            byId.Set("name", typ_Variant(id.GetObjectRef().GetGUID().GetString().c_str()));
            const auto graphics = rep_Repository::Get()->ExecuteQuery("GraphicsByCategory", &byId);
            for (auto graphic = graphics->Begin(); !graphic.IsDone(); graphic.Next())
                names.insert(graphic.GetName());
        }
        return names;
    }
    // What the scan left in the data folder beside what was there before.
    std::vector<std::string> ScanLeftovers() {
        // Looks for the scanner's temporary files and for the fixed name under which a copied scan
        // is imported; neither may stay in the data folder.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(App().GetDataFolder()))
            if (entry.path().filename().string().starts_with("~QNscan") ||
                entry.path().filename() == "twain.bmp")
                names.push_back(entry.path().filename().string());
        return names;
    }

    testdata::TempFolder m_temp;
    // Built from m_temp, which therefore has to be declared before it.
    std::filesystem::path m_imports = m_temp.Path() / "imports";
    // Small values keep the scan quick: 25.4 dots per inch are one pixel per millimetre, so an
    // area of 40 by 30 millimetres gives about 40 by 30 pixels.
    testdata::SaneConfig m_sane{true,
                                {"number_of_devices 1", "mode Color",
                                 "test-picture \"Color pattern\"", "resolution 25.4",
                                 "br_x 40.0", "br_y 30.0"}};
    std::vector<std::string> m_messages;
};

// With the default setting the picture is copied into the project. No file stays in the import
// folder and nothing is added to the catalogue.
TEST_F(AppScanTest, ACopiedScanIsInsertedAndLeavesNothingBehind) {
    ASSERT_NE(m_view, nullptr);
    const auto count = LayerCount();
    const auto catalogued = Imported();
    EXPECT_EQ(Scan(), 0u);
    EXPECT_EQ(LayerCount(), count + 1);
    // A copied scan has no file name of its own, so the undo step carries the name of the
    // temporary file.
    EXPECT_EQ(Controller().GetUndoNames().back(), "Insert twain.bmp");
    EXPECT_TRUE(ScanLeftovers().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_imports));
    EXPECT_EQ(Imported(), catalogued);
}

// With the copy setting off, the scan is kept as a file. The second round shows that the number
// goes up when 00001 is taken.
TEST_F(AppScanTest, AKeptScanTakesTheNextFreeNameAndIsCatalogued) {
    ASSERT_NE(m_view, nullptr);
    xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false);
    const auto count = LayerCount();
    for (const char* name : {"Imported Graphic 00001.bmp", "Imported Graphic 00002.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Scan(), 0u);
        EXPECT_TRUE(std::filesystem::exists(m_imports / name));
        // A scan in colour mode has three bytes per pixel, hence 24 bits.
        EXPECT_EQ(imk_ReadFileInfo(m_imports / name).bitsPerPixel, 24);
        EXPECT_EQ(Controller().GetUndoNames().back(), std::string("Insert ") + name);
        EXPECT_TRUE(Imported().contains(name));
    }
    EXPECT_EQ(LayerCount(), count + 2);
    EXPECT_TRUE(ScanLeftovers().empty());
}

// Of the three ways in which no picture comes about, a missing device is the one that gets a
// message. The other two end without one, and none adds an object.
TEST_F(AppScanTest, NoDeviceIsToldAndACancelledOrImpossibleScanEndsQuietly) {
    ASSERT_NE(m_view, nullptr);
    const auto count = LayerCount();
    m_sane.SetTestBackend(false);
    ASSERT_EQ(Scan(), 1u);
    EXPECT_EQ(m_messages[0], "No TWAIN, image acquisition devices are installed on your system.");
    // Cancelling the choice between two devices. (A read the test backend answers with
    // "cancelled" is not used: the backend then kills its reader thread asynchronously, which
    // deadlocks now and then inside the C library.)
    m_sane.SetTestBackend(true);
    // With a second device the user has to choose, which brings up the dialog cancelled below.
    m_sane.Write({"number_of_devices 2"});
    {
        app_test::ModalAnswer<wxSingleChoiceDialog> cancel(
            [](wxSingleChoiceDialog& dialog) { dialog.EndModal(wxID_CANCEL); });
        EXPECT_EQ(Scan(), 0u);
        // Makes sure the scan ended because the choice was cancelled, and not because the dialog
        // never came up.
        EXPECT_TRUE(cancel.Answered());
    }
    EXPECT_EQ(LayerCount(), count);
    // Without the imported-graphics folder a kept scan has nowhere to go.
    m_sane.Write({"number_of_devices 1"});
    xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false);
    // Removes an empty folder only, which it is here, since no scan has been kept up to this
    // point.
    std::filesystem::remove(m_imports);
    EXPECT_EQ(Scan(), 0u);
    EXPECT_EQ(LayerCount(), count);
    EXPECT_TRUE(ScanLeftovers().empty());
}

} // namespace
