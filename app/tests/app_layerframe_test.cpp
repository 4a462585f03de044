// The pane of a project window: its layout, the spinner, the tab strip's outlines, hits,
// clicks and drawing on a pane of its own; then the strip bound to a project's layers, and the
// view's scrolling.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/layerframe.h"
#include "app/app/view.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"

#include "platform/ui/canvas.h"
#include "platform/ui/menu.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/prs/objectset.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolbar.h>

#include <climits>
#include <vector>

namespace {

// Thickness of a vertical bar; H() below is the height of a horizontal one. Expected rectangles
// are written in these two units because the sizes come from the system's metrics and differ
// between themes.
int W() {
    return ui_GetSystemMetric(ui_Metric::CxVScroll);
}
int H() {
    return ui_GetSystemMetric(ui_Metric::CyHScroll);
}

// Position is relative to the parent window, so for a child of the pane it reads in the pane's own
// client coordinates.
wxRect RectOf(const wxWindow* window) {
    return window->GetRect();
}

// A view that records what the strip tells it.
class RecordingView : public CLayerView {
public:
    // Parented to the pane, which therefore destroys it; the view itself owns no window.
    wxWindow* CreateViewWindow(CLayerFrame& pane) override { return new wxWindow(&pane, wxID_ANY); }
    void OnDraw(wxDC*) override {}
    void OnLayerTabSelected(std::int32_t index) override { notices.push_back({1, index}); }
    void OnLayerTabMenu(std::int32_t index) override { notices.push_back({2, index}); }

    // In order of arrival: first is 1 for a selected tab or 2 for a menu request, second is the
    // tab's index. Tests clear it before each click, so that it holds that click's notices alone.
    std::vector<std::pair<int, std::int32_t>> notices;
};

// A pane of its own in a frame, sized client width x 200.
class LayerPaneTest : public ::testing::Test {
protected:
    // The frame is never shown. IsShown() reports a window's own flag and not its parents', so the
    // tests can still tell whether the strip is switched on.
    LayerPaneTest() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "pane", wxDefaultPosition, wxSize(700, 260));
        m_pane = new CLayerFrame;
        EXPECT_TRUE(m_pane->Create(m_frame, m_view, -2));
        Resize(600);
    }
    // Deleting the frame takes the pane and its children with it. This runs in the destructor's
    // body, while the member m_view that the pane was given still exists.
    ~LayerPaneTest() override { delete m_frame; }

    // The layout is recalculated by hand, so the rectangles can be read at once without waiting
    // for a size event. The height stays 200, which is why the bottom row starts at 200 - H().
    void Resize(int width) {
        m_pane->SetSize(0, 0, width, 200);
        m_pane->RecalcLayout();
    }
    CLayerTabCtrl& Tabs() { return m_pane->GetTabCtrl(); }
    // Names count from 1 on each call. The strip is laid out once after the loop, so that the
    // rectangles read afterwards include the new tabs.
    void AddTabs(int count) {
        for (int i = 0; i < count; ++i)
            Tabs().AddTab("Layer " + std::to_string(i + 1));
        Tabs().RecalcLayout();
    }

    wxFrame* m_frame = nullptr; // owns the pane
    RecordingView m_view;
    CLayerFrame* m_pane = nullptr;
};

} // namespace

TEST_F(LayerPaneTest, BottomRowReadsSpinnerTabsScrollBarAndSizeBox) {
    EXPECT_EQ(RectOf(m_pane->GetViewWindow()), wxRect(0, 0, 600, 200)) << "no row at -2";
    EXPECT_FALSE(Tabs().IsShown());

    // The 200 is where the horizontal bar begins, and the spinner's two bar widths come out of it.
    // With bars 16 thick the spinner takes 0 to 32, the tabs 32 to 200, the scroll bar 200 to 584
    // and the size box 584 to 600.
    m_pane->ShowTabs(200);
    const int right = 600 - W();
    const int bottom = 200 - H();
    EXPECT_EQ(RectOf(m_pane->GetViewWindow()), wxRect(0, 0, right, bottom));
    EXPECT_EQ(RectOf(m_pane->GetScrollBar(wxVERTICAL)), wxRect(right, 0, W(), bottom));
    EXPECT_EQ(RectOf(m_pane->GetScrollBar(wxHORIZONTAL)), wxRect(200, bottom, right - 200, H()));
    EXPECT_EQ(RectOf(&Tabs()), wxRect(2 * W(), bottom, 200 - 2 * W(), H()));
    EXPECT_EQ(RectOf(m_pane->GetSizeBox()), wxRect(right, bottom, W(), H()));
    EXPECT_EQ(RectOf(&m_pane->GetSpinner()), wxRect(0, bottom, 2 * W(), H()));
    EXPECT_TRUE(Tabs().IsShown());
    // Zero is neither orientation, and the answer is null rather than one of the bars.
    EXPECT_EQ(m_pane->GetScrollBar(0), nullptr);
}

TEST_F(LayerPaneTest, TabAreaIsHeldToTheClientLessFourBarWidths) {
    AddTabs(12);
    // The tabs must want more room than the limit, or the equality below would not show that the
    // area is held back. With bars 16 wide the limit is 600 - 64 = 536.
    ASSERT_GT(Tabs().GetTotalWidth(), 600 - 4 * W());
    m_pane->ShowTabs(-1);
    EXPECT_EQ(m_pane->GetTabAreaWidth(), 600 - 4 * W());

    // Narrower than four bar widths: the view takes the whole pane.
    Resize(3 * W());
    // Three bar widths less four is minus one, so the limit itself is below zero and a request for
    // 50 still ends negative. That state hides the bottom row, as -2 did at creation.
    m_pane->ShowTabs(50);
    EXPECT_LT(m_pane->GetTabAreaWidth(), 0);
    EXPECT_EQ(RectOf(m_pane->GetViewWindow()), wxRect(0, 0, 3 * W(), 200));
}

TEST_F(LayerPaneTest, TabsOverlapByEightAndTheTotalAddsTheSpinner) {
    AddTabs(3);
    for (std::int32_t i = 1; i < 3; ++i)
        EXPECT_EQ(Tabs().GetTab(i)->rect.left, Tabs().GetTab(i - 1)->rect.right - 8) << i;
    EXPECT_EQ(Tabs().GetTab(0)->rect.bottom, H());
    // The total includes the spinner's two bar widths, as the tab area does, so the two can be
    // compared directly.
    EXPECT_EQ(Tabs().GetTotalWidth(), Tabs().GetTab(2)->rect.right + 2 * W());

    // The sides slant by 8 and the wide edge is on top, towards the view. From left 10 the side
    // runs in to 18; the right edge 60 is exclusive, so it starts at 59 and runs in to 51.
    const auto outline = CLayerTab::Outline({10, 0, 60, 17});
    const std::array<gfx_Point, 4> expected{gfx_Point{10, 0}, gfx_Point{18, 17}, gfx_Point{51, 17},
                                            gfx_Point{59, 0}};
    EXPECT_EQ(outline, expected);

    // Tabs before the first visible one are left where they were and are never hit.
    const gfx_Rect second = Tabs().GetTab(1)->rect;
    // The rectangle above is a copy taken before this call. Tab 1 moves to the left edge while tab
    // 0 keeps its old right edge, which lies 8 past the old left edge of tab 1.
    Tabs().SetFirstVisible(1);
    EXPECT_EQ(Tabs().GetTab(1)->rect.left, 0);
    EXPECT_EQ(Tabs().GetTab(0)->rect.right, second.left + 8);
}

TEST_F(LayerPaneTest, SpinnerArrowsFollowTheFirstVisibleTab) {
    struct Case {
        int tabs;
        std::int32_t first;
        bool left, right;
    };
    // Left is on when first is above 0, right when first is below tabs - 1. Of three tabs only the
    // middle one has both, and a strip of none or one has neither.
    constexpr Case kCases[] = {
        {0, 0, false, false}, {1, 0, false, false}, {3, 0, false, true},
        {3, 1, true, true},   {3, 2, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.tabs) + " tabs from " + std::to_string(c.first));
        // RemoveTab answers false once no tab is left, which ends the loop. The pane is shared by
        // all rows, so each must start from an empty strip.
        while (Tabs().RemoveTab(0)) {
        }
        AddTabs(c.tabs);
        Tabs().SetFirstVisible(c.first);
        m_pane->UpdateSpinner();
        EXPECT_EQ(m_pane->GetSpinner().IsLeftEnabled(), c.left);
        EXPECT_EQ(m_pane->GetSpinner().IsRightEnabled(), c.right);
    }
}

TEST_F(LayerPaneTest, SpinnerScrollsTheTabsWithinTheirCount) {
    AddTabs(3);
    struct Case {
        std::int32_t first;
        app_ScrollCode code;
        std::int32_t after;
    };
    // LineUp goes one tab towards the first and LineDown one towards the last; at 0 and at 2, the
    // last of three, they stay put. PageDown changes nothing.
    constexpr Case kCases[] = {
        {0, app_ScrollCode::LineUp, 0},   {0, app_ScrollCode::LineDown, 1},
        {2, app_ScrollCode::LineDown, 2}, {2, app_ScrollCode::LineUp, 1},
        {1, app_ScrollCode::PageDown, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.first);
        Tabs().SetFirstVisible(c.first);
        m_pane->OnSpinnerScroll(c.code);
        EXPECT_EQ(Tabs().GetFirstVisible(), c.after);
        EXPECT_EQ(m_pane->GetSpinner().GetPosition(), c.after);
    }
    Tabs().SetFirstVisible(9);
    EXPECT_EQ(Tabs().GetFirstVisible(), 2) << "held to the last tab";
}

TEST_F(LayerPaneTest, ClicksSelectEnabledTabsAndRightClicksReachEveryTab) {
    m_pane->ShowTabs(500);
    AddTabs(3);
    Tabs().GetTab(2)->enabled = false;
    // Half-way along the tab and half-way down the strip, away from the slanted sides and from the
    // overlap with the neighbours.
    const auto inside = [&](std::int32_t i) {
        const gfx_Rect r = Tabs().GetTab(i)->rect;
        return wxPoint((r.left + r.right) / 2, H() / 2);
    };
    // Where tabs 0 and 1 overlap at the top edge the left one wins.
    const wxPoint overlap(Tabs().GetTab(1)->rect.left + 2, 1);
    // Tab 1 begins 8 before tab 0 ends, so 2 past its left edge is still 6 short of tab 0's right
    // edge. At height 1 the slopes have hardly begun, and both outlines contain the point.
    EXPECT_EQ(Tabs().HitTest(overlap), 0);
    EXPECT_EQ(Tabs().HitTest({-1, 2}), -1);

    struct Case {
        const char* name;
        bool left;
        std::int32_t tab;
        std::int32_t selected;
        std::vector<std::pair<int, std::int32_t>> notices;
    };
    // The rows run in order on one strip and the selection carries over: it is 0 until the fourth
    // row makes it 1, which the last row relies on. Clicking the selected tab again sends no
    // notice, and a right click never moves the selection.
    const Case kCases[] = {
        {"selected tab", true, 0, 0, {}},
        {"disabled tab", true, 2, 0, {}},
        {"right on disabled", false, 2, 0, {{2, 2}}},
        {"enabled tab", true, 1, 1, {{1, 1}}},
        {"right on selected", false, 1, 1, {{2, 1}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        m_view.notices.clear();
        if (c.left)
            Tabs().LeftDown(inside(c.tab));
        else
            Tabs().RightUp(inside(c.tab));
        EXPECT_EQ(Tabs().GetSelected(), c.selected);
        EXPECT_EQ(m_view.notices, c.notices);
    }
    m_view.notices.clear();
    Tabs().RightUp({Tabs().GetTab(2)->rect.right + 40, 2});
    EXPECT_TRUE(m_view.notices.empty()) << "outside every tab";
}

TEST_F(LayerPaneTest, DrawsDisabledTabsGreyAndTheSelectedOneOnTopInTheWindowColour) {
    AddTabs(3);
    Tabs().GetTab(2)->enabled = false;
    Tabs().SelectTab(1);
    // The left neighbour ends 8 past this tab's left edge, so 9 is the first offset clear of it
    // and the pixel shows this tab's own colour.
    const auto middle = [&](std::int32_t i) {
        const gfx_Rect r = Tabs().GetTab(i)->rect;
        return wxPoint(r.left + 9, 2); // inside the outline, left of the name
    };
    // The strip is drawn into an image, so the colours do not depend on the pane being visible on
    // the screen.
    ui_Canvas canvas(400, H());
    Tabs().Draw(canvas);
    const wxImage image = canvas.ToImage();
    const auto colourAt = [&](wxPoint p) {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    };
    EXPECT_EQ(colourAt(middle(0)), ui_GetSystemColour(ui_SysColour::BtnFace));
    EXPECT_EQ(colourAt(middle(1)), ui_GetSystemColour(ui_SysColour::Window));
    EXPECT_EQ(colourAt(middle(2)), ui_GetSystemColour(ui_SysColour::BtnShadow));
    // The top line is cut out where the selected tab meets the view.
    const gfx_Rect selected = Tabs().GetTab(1)->rect;
    EXPECT_EQ(colourAt({selected.left + 12, 0}), ui_GetSystemColour(ui_SysColour::Window));
    EXPECT_EQ(colourAt({selected.right + 30, 0}), *wxBLACK);

    // A selected tab beyond the strip's edge is not drawn and the line runs across.
    ui_Canvas narrow(Tabs().GetTab(1)->rect.left - 2, H());
    // This canvas ends 2 pixels short of the selected tab, so the gap that tab would cut in the
    // top line must not appear at any x.
    Tabs().Draw(narrow);
    const wxImage cut = narrow.ToImage();
    for (int x = 0; x < cut.GetWidth(); ++x)
        ASSERT_EQ(wxColour(cut.GetRed(x, 0), cut.GetGreen(x, 0), cut.GetBlue(x, 0)), *wxBLACK) << x;
}

namespace {

// The running program with one new project whose page has the given layers.
class LayerTabsTest : public ::testing::Test {
protected:
    // Open projects are closed first, so that the active document after NewProject is the new one.
    // The cast gives null for another kind of view, hence the null checks that open several tests.
    LayerTabsTest() {
        App().GetDocManager()->CloseDocuments(true);
        EXPECT_TRUE(App().NewProject());
        m_document = App().GetActiveDocument();
        m_view = dynamic_cast<app_BasicView*>(m_document->GetFirstView());
    }
    // The application outlives each test, and a project left open would be there for the next one.
    ~LayerTabsTest() override {
        app_test::CloseAllProjects();
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    doc_CommandController& Controller() { return m_document->GetCommandController(); }
    CLayerTabCtrl& Tabs() { return m_view->GetLayerFrame()->GetTabCtrl(); }
    // Proxies in the set's own order, which the tests match with tab indices. The list is a
    // snapshot, so it has to be fetched again after a layer is added.
    std::vector<prs_ObjectProxy> Layers() {
        prs_PersistentObjectSet set;
        m_view->GetViewContext()->GetCursorManager()->GetLayers(set);
        std::vector<prs_ObjectProxy> layers;
        for (auto it = set.GetIterator(); !it.IsDone(); it.Next())
            layers.push_back(it.GetCurrent());
        return layers;
    }

    app_BasicDocument* m_document = nullptr;
    app_BasicView* m_view = nullptr;
};

} // namespace

TEST_F(LayerTabsTest, StripShowsTheLayersUpToAReservedOneAndFollowsTheCurrentLayer) {
    ASSERT_NE(m_view, nullptr);
    ASSERT_NE(m_view->GetLayerFrame(), nullptr);
    EXPECT_TRUE(Tabs().IsBound());
    EXPECT_EQ(Tabs().GetTabCount(), static_cast<std::int32_t>(Layers().size()));
    EXPECT_GT(m_view->GetLayerFrame()->GetTabAreaWidth(), 0) << "sized at the first update";

    for (const char* name : {"Two", "Three", "Four"})
        ASSERT_TRUE(Controller().AddLayer(name));
    auto layers = Layers();
    ASSERT_GE(layers.size(), 4u);
    // The strip stops at this layer instead of skipping it: the fourth layer is an ordinary one
    // and still gets no tab, which leaves two.
    prs_SetLongByProxy(layers[2], "subtype", 200);
    prs_SetBoolByProxy(layers[1], "locked", true);
    // The properties were written directly to the layers, so the strip is told to read them again
    // before its tabs are checked.
    Tabs().LoadLayers();
    EXPECT_EQ(Tabs().GetTabCount(), 2) << "a reserved third layer ends the strip";
    EXPECT_FALSE(Tabs().GetTab(1)->enabled) << "a locked layer";
    EXPECT_TRUE(Tabs().GetTab(0)->enabled);

    // Made current elsewhere: the strip reselects.
    prs_SetBoolByProxy(layers[1], "locked", false);
    ASSERT_TRUE(Controller().ChangeToLayer(1));
    EXPECT_EQ(Tabs().GetSelected(), 1);
    // Back to the first layer, so that the click below on tab 1 is a real change; a click on the
    // selected tab would send nothing.
    ASSERT_TRUE(Controller().ChangeToLayer(0));
    EXPECT_EQ(Tabs().GetSelected(), 0);

    // A click on a tab makes its layer current through the controller.
    const gfx_Rect second = Tabs().GetTab(1)->rect;
    Tabs().LeftDown({(second.left + second.right) / 2, 4});
    // Starts at an index no layer has, so an answer that was never written cannot pass for the
    // right one.
    std::int16_t current = -1;
    m_view->GetViewContext()->GetCursorManager()->GetCurrentWithIndex(guid_LayerType, current);
    EXPECT_EQ(current, 1);
    EXPECT_EQ(m_view->GetLayerTabIndex(), 1);
}

TEST_F(LayerTabsTest, RightClickOnALockedTabOpensTheLayerMenu) {
    ASSERT_TRUE(Controller().AddLayer("Two"));
    prs_SetBoolByProxy(Layers()[1], "locked", true);
    Tabs().LoadLayers();
    // The hook collects menu identifiers. The comparison below wants exactly one entry, so it also
    // proves that the left click on the locked tab opened no menu.
    std::vector<std::uint32_t> menus;
    const aim_SeamGuard hook{ui_SetPopupMenuHook,
                             [&](std::uint32_t id, wxPoint) { menus.push_back(id); }};
    const gfx_Rect locked = Tabs().GetTab(1)->rect;
    Tabs().LeftDown({(locked.left + locked.right) / 2, 4});
    EXPECT_EQ(Tabs().GetSelected(), 0) << "a locked tab cannot be selected";
    Tabs().RightUp({(locked.left + locked.right) / 2, 4});
    EXPECT_EQ(menus, std::vector<std::uint32_t>{126});
    // The tab under the right click is remembered apart from the selected one: index 1 here, while
    // the selection stays at 0.
    EXPECT_EQ(m_view->GetLayerTabIndex(), 1);
    EXPECT_EQ(Tabs().GetSelected(), 0);
}

TEST_F(LayerTabsTest, ScrollCodesMoveThePositionsWithinTheBounds) {
    ASSERT_NE(m_view, nullptr);
    vcw_ViewContextImpl& context = *m_view->GetViewContext();
    const doc_RectF bounds = context.GetScrollBounds();
    // Read anew at each use because scrolling moves it; the bounds above are taken once.
    const auto viewport = [&] { return context.GetViewport(); };
    const wxPoint start = m_view->GetScrollPosition();
    EXPECT_EQ(start.x, static_cast<int>(viewport().left));

    // The low byte of the code is for the horizontal bar and the high byte for the vertical one,
    // with FF leaving that direction alone. Both calls here answer false and must not move the
    // view.
    EXPECT_FALSE(m_view->OnScroll(0xFF04u, 0, true)) << "the thumb's final position";
    EXPECT_FALSE(m_view->OnScroll(0xFF01u, 0, false)) << "not asked to scroll";
    EXPECT_EQ(m_view->GetScrollPosition(), start);

    const int line = m_view->GetScrollLineSize().GetHeight();
    // With a line of zero the checks below would also pass for a view that never moved.
    ASSERT_GT(line, 0);
    const float top = viewport().top;
    EXPECT_TRUE(m_view->OnMouseWheel(false, -120)) << "down a line";
    EXPECT_EQ(m_view->GetScrollPosition().y, start.y + line);
    EXPECT_FLOAT_EQ(viewport().top, top + line);
    EXPECT_EQ(m_view->GetLayerFrame()->GetScrollBar(wxVERTICAL)->GetThumbPosition(),
              start.y + line);

    const float width = viewport().right - viewport().left;
    // The position is the viewport's left edge, so its largest value is the end of the bounds less
    // the width shown: with bounds ending at 2000 and 600 shown, 1400.
    EXPECT_TRUE(m_view->OnScroll(0xFF07u, 0, true));
    EXPECT_EQ(m_view->GetScrollPosition().x, static_cast<int>(bounds.right - width))
        << "the viewport's right edge at the end of the bounds";
    EXPECT_FLOAT_EQ(viewport().right, bounds.right);
    // Now the vertical byte carries the code and the horizontal one is FF: the view goes to the
    // top.
    EXPECT_TRUE(m_view->OnScroll(0x06FFu, 0, true));
    EXPECT_EQ(m_view->GetScrollPosition().y, 0);
    // This code takes its target from the second argument, which the other codes here pass as 0.
    EXPECT_TRUE(m_view->OnScroll(0xFF05u, 1000, true));
    EXPECT_EQ(m_view->GetScrollPosition().x, 1000);
    EXPECT_TRUE(m_view->OnScroll(0xFF00u, 0, true));
    EXPECT_EQ(m_view->GetScrollPosition().x, 1000 - m_view->GetScrollLineSize().GetWidth());
}

TEST_F(LayerTabsTest, ThumbsFollowTheViewportAtEveryZoomAndDraggingGoesBackAndForth) {
    ASSERT_NE(m_view, nullptr);
    vcw_ViewContextImpl& context = *m_view->GetViewContext();
    wxScrollBar* bars[2] = {m_view->GetLayerFrame()->GetScrollBar(wxHORIZONTAL),
                            m_view->GetLayerFrame()->GetScrollBar(wxVERTICAL)};
    ASSERT_TRUE(bars[0] && bars[1]);
    // GetZoom() is read back below because -1 is not a percentage. The thumb's size shrinks as the
    // zoom grows: a viewport 800 wide gives 400 at 200 and 1600 at 50.
    for (const std::int32_t zoom : {-1, 100, 200, 50}) {
        m_view->SetZoom(zoom);
        const doc_RectF viewport = context.GetViewport();
        const float shown = (viewport.right - viewport.left) * 100.0f / context.GetZoom();
        EXPECT_EQ(bars[0]->GetThumbPosition(), static_cast<int>(viewport.left)) << zoom;
        EXPECT_EQ(bars[1]->GetThumbPosition(), static_cast<int>(viewport.top)) << zoom;
        EXPECT_EQ(bars[0]->GetThumbSize(), static_cast<int>(shown)) << zoom;

        // A drag of the thumb moves the viewport as far as the thumb, and back again.
        const int start = bars[0]->GetThumbPosition();
        // Targets are absolute, not steps. Ending on the starting position shows that no rounding
        // piles up over a drag.
        for (const int to : {start + 300, start - 200, start}) {
            m_view->OnScroll(0xFF05u, to, true);
            EXPECT_EQ(static_cast<int>(context.GetViewport().left), to) << zoom;
            EXPECT_EQ(bars[0]->GetThumbPosition(), to) << zoom;
        }
    }
}

TEST_F(LayerTabsTest, MainFramePicture) {
    for (const char* name : {"Two", "Three"})
        ASSERT_TRUE(Controller().AddLayer(name));
    prs_SetBoolByProxy(Layers()[2], "locked", true);
    Tabs().LoadLayers();
    // Lets pending events, painting among them, run before the screen is captured. Only the
    // writing of the picture is checked, not what it shows.
    wxTheApp->Yield();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/main_frame.png",
                                  App().GetMainFrame()));
}
