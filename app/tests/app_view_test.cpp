// The project view's input, zoom and context menus, through events sent to the running program's
// windows.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"

#include "view/vcw/button.h"
#include "view/vcw/frame.h"
#include "view/vcw/framemanager.h"
#include "view/vcw/grabhandle.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/viewcontext.h"

#include "text/pub/caret.h"
#include "text/pub/publishingobject.h"
#include "text/pub/pubobject.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/tpl/templates.h"

#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <chrono>

#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/utils.h>

namespace {

class AppViewTest : public ::testing::Test {
protected:
    AppViewTest() {
        App().GetDocManager()->CloseDocuments(true);
        if (App().NewProject())
            m_view = dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
        if (m_view) {
            m_view->GetWindow()->SetClientSize(400, 600);
            m_view->OnSize({400, 600});
            m_view->DrawView();
        }
    }
    ~AppViewTest() override {
        for (auto* document : App().GetDocuments())
            document->Modify(false);
        App().GetDocManager()->CloseDocuments(true);
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    doc_DocDocument& Model() { return *m_view->GetProject()->GetModel(); }
    doc_CommandController& Controller() { return m_view->GetProject()->GetCommandController(); }
    prs_ObjectProxy Layer() { return Context().GetCursorManager()->GetCurrent(guid_LayerType); }

    // A visible site of 2 by 1 inches at (1, 1) inch on the current layer.
    prs_ObjectProxy AddSite(const prs_ObjectProxy& content = {}) {
        const auto site = tpl_CreateSite(Model(), Layer(), content, -1);
        for (const auto& [key, value] :
             {std::pair{pk_xpos, 10000}, {pk_ypos, 10000}, {pk_width, 20000}, {pk_height, 10000}})
            prs_SetLongByProxy(site, key, value);
        prs_SetLongByProxy(site, "placementtype", -0x8000);
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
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
        return {static_cast<int>(point[0].x), static_cast<int>(point[0].y)};
    }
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
        event.m_uniChar = static_cast<wxChar>(unicode);
        event.SetEventObject(m_view->GetWindow());
        if (App().FilterEvent(event) == wxEventFilter::Event_Skip)
            m_view->GetWindow()->GetEventHandler()->ProcessEvent(event);
    }
    // A body text frame holding text, selected.
    bool AddTextFrame(const typ_String& text) {
        return Controller().InsertBodyText(text, "DejaVu Serif", 24, std::nullopt, false, false);
    }
    typ_String StoryText() {
        auto stories = prs_Resolve(Model().GetPublishingContainer())->GetChildren();
        IPubObject* story =
            static_cast<pub_PublishingObject&>(*stories.GetCurrent().GetObject()).GetPubObject();
        typ_String out;
        EXPECT_EQ(doc_GetContentText(*story->GetContent(), out, false), pub_Ok);
        return out;
    }
    bool IsEditingText() {
        const vcw_InputController* input = Context().GetInputController();
        return input && input->GetId() == typ_GUID(kVcwPubInputCtrlrId);
    }

    QN_View* m_view = nullptr;
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [](const ui_MessageBoxRequest&) { return int(ui_kIdOk); }};
};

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

TEST_F(AppViewTest, APressAndDragOnAnObjectLeavesOneMoveOnTheUndoList) {
    ASSERT_NE(m_view, nullptr);
    const auto site = AddSite();
    Select(site);
    const wxPoint from = ToView(20000, 15000);
    Send(wxEVT_LEFT_DOWN, from, true);
    EXPECT_TRUE(m_view->IsCaptured());
    for (int dx = 1; dx <= 20; dx += 4)
        Send(wxEVT_MOTION, from + wxPoint(dx, 0), true);
    Send(wxEVT_MOTION, from + wxPoint(20, 0), true);
    Send(wxEVT_LEFT_UP, from + wxPoint(20, 0), false);
    EXPECT_FALSE(m_view->IsCaptured());
    EXPECT_EQ(Controller().GetUndoNames(), (std::vector<typ_String>{"Move Objects"}));
    std::int32_t x = 0;
    ASSERT_TRUE(prs_GetLongByProxy(site, pk_xpos, x));
    EXPECT_GT(x, 10000);
}

TEST_F(AppViewTest, HandlesFollowTheirObjectAfterMoveResizeRotateUndoAndRedo) {
    ASSERT_NE(m_view, nullptr);
    const auto site = AddSite();
    Select(site);
    const auto handles = [&] {
        std::vector<std::pair<int, int>> out;
        trkr_Frame* frame = Context().GetFrameManager().GetPrimaryFrame();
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
        const auto kept = handles();
        Select(site);
        const auto fresh = handles();
        EXPECT_FALSE(fresh.empty());
        return std::pair{kept, fresh};
    };
    const auto drag = [&](wxPoint from, wxPoint by) {
        Send(wxEVT_LEFT_DOWN, from, true);
        for (int step = 1; step <= 4; ++step)
            Send(wxEVT_MOTION, from + wxPoint(by.x * step / 4, by.y * step / 4), true);
        Send(wxEVT_LEFT_UP, from + by, false);
        wxTheApp->ProcessIdle();
    };
    const auto handleAt = [&](std::int32_t index) {
        trkr_GrabHandle handle;
        EXPECT_TRUE(Context().GetFrameManager().GetPrimaryFrame()->GetHandle(index, handle, true));
        return wxPoint(static_cast<int>(handle.position.x), static_cast<int>(handle.position.y));
    };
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
        EXPECT_NE(before, fresh) << name << ": the object did not change";
        EXPECT_EQ(kept, fresh) << name;
    }
    // For a person to look at: the handles around a moved object.
    drag(ToView(20000, 15000), {40, 30});
    m_view->GetWindow()->Refresh();
    m_view->GetWindow()->Update();
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/handles_moved.png",
                                  wxGetTopLevelParent(m_view->GetWindow())));
}

TEST_F(AppViewTest, TheContextMenuFollowsTheFirstSelectedObject) {
    ASSERT_NE(m_view, nullptr);
    EXPECT_EQ(m_view->GetContextMenuId(), 125);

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
    const aim_SeamGuard hook{ui_SetPopupMenuHook,
                             [&](std::uint32_t id, wxPoint) { shown.push_back(id); }};
    Send(wxEVT_RIGHT_DOWN, {10, 10}, false);
    Send(wxEVT_RIGHT_UP, {10, 10}, false);
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{125}));
}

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
        std::uint16_t flags = 0xB800;
        for (const auto v : c.objects)
            flags = QN_View::CombinePlacementFlags(flags, v);
        EXPECT_EQ(flags, c.flags) << c.objects.size();
    }
}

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
        std::vector<int> left;
        for (const auto* item : menu.GetMenuItems())
            left.push_back(item->IsSeparator() ? kSep
                                               : static_cast<int>(ui_FromWindowId(item->GetId())));
        EXPECT_EQ(left, c.left) << c.items.size() << " items, flags " << c.flags;
    }
}

} // namespace

namespace {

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
    const Case cases[] = {
        {300, 213, 400}, {400, 214, 200}, {7, 214, 5},    {100, 5813, 200},
        {15, 0, 5},      {10, 0, 10},     {100, 211, -1},
    };
    for (const auto& c : cases) {
        m_view->SetZoom(c.from);
        if (c.command == 0)
            m_view->OnMouseWheel(true, -120);
        else
            EXPECT_TRUE(m_view->HandleCommand(c.command));
        EXPECT_EQ(c.to == -1 ? m_view->IsFitInWindow() : zoom() == c.to, true)
            << c.from << " " << c.command << " gave " << zoom();
    }

    m_view->SetZoom(5);
    EXPECT_FALSE(enabled(214));
    m_view->SetZoom(100);
    EXPECT_FALSE(enabled(5811)); // the current zoom
    EXPECT_TRUE(enabled(5812));
    EXPECT_FALSE(enabled(217)); // nothing selected
}

} // namespace

namespace {

TEST_F(AppViewTest, EditingATextMakesTheTextKeyTableActive) {
    ASSERT_NE(m_view, nullptr);
    Context().SetInputController(kVcwPubInputCtrlrId);
    EXPECT_EQ(App().GetAccelerators().GetId(), 360u);
    Context().SetInputController(kVcwStandardInputCtrlrId);
    EXPECT_EQ(App().GetAccelerators().GetId(), 91u);
}

} // namespace

namespace {

TEST_F(AppViewTest, ATextFrameButtonPostsItsCommandAndShowsItsTooltipAroundIt) {
    ASSERT_NE(m_view, nullptr);
    trkr_BitmapButton next(1001, {10, 20, 29, 37});
    next.SetBehavior(std::make_unique<trkr_2StateButtonBehavior>());
    next.Attach(&Context());
    next.SetEnabled(true);
    next.SetState(0);
    // One pixel more on every side than the button.
    EXPECT_EQ(m_view->GetTrackerTooltipRect(397), wxRect(9, 19, 21, 19));
    Send(wxEVT_MOTION, {29, 37}, false);
    EXPECT_EQ(m_view->GetWindow()->GetToolTipText(), "Go to Next Linked Text Box");
    Send(wxEVT_MOTION, {31, 37}, false);
    EXPECT_EQ(m_view->GetWindow()->GetToolTipText(), "");

    ASSERT_TRUE(next.OnLButtonDown({15, 25}));
    next.OnLButtonUp({15, 25});
    std::vector<std::uint32_t> ran;
    ui_CommandTarget recorder;
    recorder.OnCommand(371, [&] { ran.push_back(371); });
    App().GetRouter().SetTarget(ui_Route::View, &recorder);
    wxTheApp->ProcessPendingEvents();
    App().GetRouter().SetTarget(ui_Route::View, m_view);
    EXPECT_EQ(ran, (std::vector<std::uint32_t>{371}));

    next.SetEnabled(false);
    EXPECT_FALSE(m_view->GetTrackerTooltipRect(397));
    next.Detach(&Context());
}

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
    ui_CommandTarget recorder;
    recorder.OnCommand(203, [&] { ran.push_back(203); });
    App().GetRouter().SetTarget(ui_Route::View, &recorder);
    SendKey(wxEVT_KEY_DOWN, WXK_HOME);
    SendKey(wxEVT_KEY_UP, WXK_HOME);
    SendKey(wxEVT_KEY_DOWN, WXK_DELETE);
    SendKey(wxEVT_KEY_UP, WXK_DELETE);
    App().GetRouter().SetTarget(ui_Route::View, m_view);
    wxTheApp->ProcessIdle();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(StoryText(), "pring");
    EXPECT_EQ(Context().GetSelection().GetCount(), 1);
    EXPECT_TRUE(IsEditingText());
}

TEST_F(AppViewTest, TheCaretFollowsTheInsertionPointInsideTheFrameAndGoesWithEditing) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(AddTextFrame("Spring"));
    const prs_ObjectProxy site = Context().GetSelection().GetEntries().front().handle;
    Send(wxEVT_LEFT_DCLICK, {0, 0}, true);
    Send(wxEVT_LEFT_UP, {0, 0}, false);
    ASSERT_TRUE(IsEditingText());
    wxTheApp->ProcessIdle();
    auto& window = static_cast<app_ViewWindow&>(*m_view->GetWindow());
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
    Point2<float> corners[2]{{0, 0}, {static_cast<float>(width), static_cast<float>(height)}};
    frameToView.Apply(std::span(corners));
    // The caret's corner lies a few pixels before its insertion point (its hot spot).
    const auto inside = [&](gfx_Point at) {
        return at.x >= corners[0].x - 8 && at.x <= corners[1].x && at.y >= corners[0].y - 8 &&
               at.y <= corners[1].y;
    };

    const gfx_Point home = caretAfter(WXK_HOME);
    const gfx_Point right = caretAfter(WXK_RIGHT);
    const gfx_Point end = caretAfter(WXK_END);
    EXPECT_TRUE(inside(home)) << home.x << "," << home.y << " in " << corners[0].x << ","
                              << corners[0].y << " " << corners[1].x << "," << corners[1].y;
    EXPECT_TRUE(inside(end)) << end.x << "," << end.y;
    EXPECT_LT(home.x, right.x);
    EXPECT_LT(right.x, end.x);
    EXPECT_EQ(home.y, end.y);
    const gfx_Point left = caretAfter(WXK_LEFT);
    EXPECT_LT(left.x, end.x);
    EXPECT_GT(left.x, right.x);
    // The caret follows its text when the view zooms.
    const std::int32_t zoom = Context().GetZoom() * 2;
    m_view->SetZoom(zoom);
    ASSERT_EQ(Context().GetZoom(), zoom);
    m_view->DrawView();
    wxTheApp->ProcessPendingEvents();
    ASSERT_TRUE(window.GetCaret().created);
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
    EXPECT_FALSE(IsEditingText());
    EXPECT_FALSE(window.GetCaret().created);
}

} // namespace

namespace {

TEST_F(AppViewTest, KeysTypedBehindTheEscapeThatEndsEditingAreDropped) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_TRUE(AddTextFrame("Spring"));
    const prs_ObjectProxy site = Context().GetSelection().GetEntries().front().handle;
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
    SendKey(wxEVT_CHAR, WXK_ESCAPE, 27);
    SendKey(wxEVT_KEY_UP, WXK_ESCAPE);
    nudge();
    EXPECT_FALSE(IsEditingText());
    EXPECT_EQ(Context().GetSelection().GetCount(), 1);
    EXPECT_EQ(x(), before);

    // Once the window was idle keys reach the controller again.
    wxTheApp->ProcessIdle();
    nudge();
    EXPECT_GT(x(), before);
    EXPECT_EQ(Controller().GetUndoNames().back(), "Move Objects");
}

} // namespace
