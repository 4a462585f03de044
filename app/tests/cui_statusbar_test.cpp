// The main frame's status bar: the readouts of the primary frame and of the mouse, their units
// and origin, the pane widths, and what a project view writes into it.
#include "app/cui/statusbar.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/document.h"
#include "document/tpl/templates.h"

#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

namespace {

app_BasicApplication& App() {
    return *app_GetApplication();
}

// The program's status bar with no project open, in centimetres from the origin (0.5, 0.5) at
// 300 units per inch; the user's unit and origin come back afterwards.
class CuiStatusBar : public ::testing::Test {
protected:
    // Saves the user's unit and origin before overwriting them. The bar belongs to the running
    // program and outlives each test, so its units, its reported frame and its panes are reset
    // here as well.
    CuiStatusBar() : m_units(uip_OptionsProfile::GetUnitsOfMeasure()) {
        uip_RulersProfile::GetRulerOrigin(m_originX, m_originY);
        App().GetDocManager()->CloseDocuments(true);
        uip_OptionsProfile::SetUnitsOfMeasure(uip_OptionsProfile::kCentimeters);
        uip_RulersProfile::SetRulerOrigin(0.5f, 0.5f);
        Bar().SetDocumentUnits(300);
        Bar().ShowFrameReadout({}); // nothing selected
        Bar().ClearPanes();
    }
    // Closes projects first, which also covers a test that stopped half-way with one open, and
    // then puts the saved settings back.
    ~CuiStatusBar() override {
        app_test::CloseAllProjects();
        uip_OptionsProfile::SetUnitsOfMeasure(m_units);
        uip_RulersProfile::SetRulerOrigin(m_originX, m_originY);
    }

    static cui_StatusBar& Bar() { return *App().GetMainFrame()->GetAppStatusBar(); }
    static std::string Text(int pane) { return Bar().GetStatusText(pane).utf8_string(); }

    std::int32_t m_units;
    float m_originX = 0;
    float m_originY = 0;
    // Answers message boxes with OK so that no test waits for a user. As a member it is in place
    // before the constructor body closes the open documents.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [](const ui_MessageBoxRequest&) { return int(ui_kIdOk); }};
};

// Leaves the other fields at their defaults, so the readout has a position but no name, size or
// angle until a test adds one.
cui_FrameReadout At(float x, float y) {
    cui_FrameReadout readout;
    readout.position = Point2<float>{x, y};
    return readout;
}

} // namespace

TEST_F(CuiStatusBar, PaneTwoShowsThePrimaryFramesPositionSkewOrRotation) {
    ASSERT_NE(App().GetMainFrame()->GetAppStatusBar(), nullptr);
    cui_FrameReadout skewing = At(300, 600);
    skewing.skewing = true;
    // In radians: 0.1 is about 5.73 degrees, shown with the sign turned and the fraction dropped
    // as -05.
    skewing.skew = 0.1f;
    cui_FrameReadout upright = At(300, 600);
    upright.rotating = true;
    upright.rotation = 0.0f;
    cui_FrameReadout quarter = upright;
    // A quarter turn is 90 degrees and is shown as 360 - 90 = 270, while 0 stays 000.
    quarter.rotation = std::numbers::pi_v<float> / 2;
    cui_FrameReadout unreadable = At(300, 600);
    unreadable.skewing = true; // no angle: the pane empties, whatever the position
    const struct {
        const char* name;
        cui_FrameReadout readout;
        const char* text;
        std::uint32_t icon;
    } kCases[] = {
        {"position", At(300, 600), "Position 1.27 3.81", 4198},
        {"skew", skewing, "Skew -05°", 4200},
        {"rotation 0", upright, "Rotation 000°", 4201},
        {"rotation pi/2", quarter, "Rotation 270°", 4201},
        {"unreadable angle", unreadable, "", 0},
        {"nothing", {}, "", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Bar().ShowFrameReadout(c.readout);
        EXPECT_EQ(Text(2), c.text);
        EXPECT_EQ(Bar().GetPaneIcon(2), c.icon);
        // In these cases the bar counts as showing an object exactly when the pane has an icon, so
        // the unreadable angle counts as none.
        EXPECT_EQ(Bar().IsShowingObject(), c.icon != 0);
    }
}

TEST_F(CuiStatusBar, NameAndSizeFollowThePrimaryFrame) {
    cui_FrameReadout readout = At(150, 150);
    readout.newPrimaryFrame = true;
    readout.name = "Title Text";
    readout.size = Point2<float>{600, 150};
    Bar().ShowFrameReadout(readout);
    EXPECT_EQ(Text(1), "Title Text");
    EXPECT_EQ(Bar().GetPaneIcon(1), 0u);
    // 600 and 150 units are 2 and 0.5 inches, or 5.08 and 1.27 cm. Taking off the origin as for a
    // position would give 3.81 and 0.00.
    EXPECT_EQ(Text(3), "Size 5.08 1.27") << "not from the origin";
    EXPECT_EQ(Bar().GetPaneIcon(3), 4199u);

    // Without the new-frame flag the empty name is ignored, whereas the missing size does empty
    // its pane.
    readout.newPrimaryFrame = false; // a tracking event keeps the name
    readout.name.clear();
    readout.size.reset();
    Bar().ShowFrameReadout(readout);
    EXPECT_EQ(Text(1), "Title Text");
    EXPECT_EQ(Text(3), "");
    EXPECT_EQ(Bar().GetPaneIcon(3), 0u);
}

TEST_F(CuiStatusBar, TheMouseShowsOnlyWhileNoFrameIsReported) {
    // Already in inches, unlike a frame's position. With the flag true the origin is taken off:
    // 1.0 and 2.0 inches give 2.54 and 5.08 cm.
    const Point2<float> mouse{1.5f, 2.5f};
    Bar().ShowMousePosition(&mouse, true);
    EXPECT_EQ(Text(2), "Position 2.54 5.08");
    EXPECT_EQ(Bar().GetPaneIcon(2), 4197u);
    // With the flag false the origin is not taken off, so 1.5 and 2.5 inches become 3.81 and 6.35
    // cm.
    Bar().ShowMousePosition(&mouse, false);
    EXPECT_EQ(Text(2), "Position 3.81 6.35") << "not divided by the document units";

    // From here a frame is reported, and neither a mouse position nor its removal may change the
    // pane.
    Bar().ShowFrameReadout(At(300, 300));
    Bar().ShowMousePosition(&mouse, true);
    EXPECT_EQ(Text(2), "Position 1.27 1.27") << "a frame is being moved";
    Bar().ShowMousePosition(nullptr, false);
    EXPECT_EQ(Text(2), "Position 1.27 1.27");

    // An empty readout ends the frame's hold on the pane, after which the mouse shows again.
    Bar().ShowFrameReadout({});
    EXPECT_EQ(Text(2), "");
    Bar().ShowMousePosition(&mouse, true);
    EXPECT_EQ(Text(2), "Position 2.54 5.08");
    Bar().ShowMousePosition(nullptr, false);
    EXPECT_EQ(Text(2), "");
    EXPECT_EQ(Bar().GetPaneIcon(2), 0u);
}

// Each setting is changed twice over in effect: first the old text must stay, then the same
// readout is sent again and must use the new setting.
TEST_F(CuiStatusBar, UnitAndOriginChangesShowInTheNextValuesOnly) {
    Bar().ShowFrameReadout(At(300, 600));
    ASSERT_EQ(Text(2), "Position 1.27 3.81");
    uip_OptionsProfile::SetUnitsOfMeasure(uip_OptionsProfile::kInches);
    EXPECT_EQ(Text(2), "Position 1.27 3.81");
    Bar().ShowFrameReadout(At(300, 600));
    EXPECT_EQ(Text(2), "Position 0.50 1.50");
    // The frame is at 1 and 2 inches, so an origin of (0, 1) leaves 1.00 in both directions, and
    // 25.40 once the unit is millimetres.
    uip_RulersProfile::SetRulerOrigin(0.0f, 1.0f);
    EXPECT_EQ(Text(2), "Position 0.50 1.50");
    Bar().ShowFrameReadout(At(300, 600));
    EXPECT_EQ(Text(2), "Position 1.00 1.00");
    uip_OptionsProfile::SetUnitsOfMeasure(uip_OptionsProfile::kMillimeters);
    Bar().ShowFrameReadout(At(300, 600));
    EXPECT_EQ(Text(2), "Position 25.40 25.40");
}

TEST_F(CuiStatusBar, PanesShareTheWidthLessTheHeightAndWidthZeroKeepsThem) {
    // Sends the event straight to the bar's handler without resizing the window, so the test can
    // use widths the frame would not give it.
    const auto resize = [](int width, int height) {
        wxSizeEvent event(wxSize(width, height), Bar().GetId());
        event.SetEventObject(&Bar());
        Bar().GetEventHandler()->ProcessEvent(event);
    };
    // Takes the height off the width first: 820 - 20 = 800, which gives 200 to each pane.
    resize(820, 20);
    for (int pane = 0; pane < cui_StatusBar::kPaneCount; ++pane)
        EXPECT_EQ(Bar().GetStatusWidth(pane), 200) << pane;
    resize(0, 20);
    for (int pane = 0; pane < cui_StatusBar::kPaneCount; ++pane)
        EXPECT_EQ(Bar().GetStatusWidth(pane), 200) << pane;
    // Lays the panes out again for the bar's real size, as later tests use the same bar.
    resize(Bar().GetSize().GetWidth(), Bar().GetSize().GetHeight());
}

// A project window: dragging a selected object, the mouse over the rulers' view, and closing.
TEST_F(CuiStatusBar, AProjectViewWritesItsFrameAndMouseAndEmptiesThePanesWhenItCloses) {
    ASSERT_TRUE(App().NewProject());
    auto* view = dynamic_cast<app_BasicView*>(App().GetActiveDocument()->GetFirstView());
    ASSERT_NE(view, nullptr);
    view->GetWindow()->SetClientSize(400, 600);
    // Hands the view its size directly instead of waiting for the window's size event to arrive.
    view->OnSize({400, 600});
    view->DrawView();
    vcw_ViewContextImpl& context = *view->GetViewContext();
    EXPECT_EQ(Bar().GetFrameManager(), &context.GetFrameManager());

    // Kept to be written back at the end, since the ruler width is a user setting that would
    // otherwise outlast the test.
    const std::int32_t rulers = app_BasicView::GetRulerWidth();
    uip_RulersProfile::SetRulerWidth(cui_RulerControl::kDefaultThickness);
    // Nothing is selected yet, so the position pane takes the mouse and its icon 4197.
    view->OnMouseMove(100, 100);
    EXPECT_EQ(Bar().GetPaneIcon(2), 4197u);
    EXPECT_TRUE(Text(2).starts_with("Position ")) << Text(2);

    auto& model = *view->GetProject()->GetModel();
    const prs_ObjectProxy layer = context.GetCursorManager()->GetCurrent(guid_LayerType);
    const auto site = tpl_CreateSite(model, layer, {}, -1);
    // Places the object at (10000, 10000) with size 20000 by 10000, so its middle is (20000,
    // 15000), the point that the drag below starts from.
    for (const auto& [key, value] :
         {std::pair{pk_xpos, 10000}, {pk_ypos, 10000}, {pk_width, 20000}, {pk_height, 10000}})
        prs_SetLongByProxy(site, key, value);
    prs_SetLongByProxy(site, "placementtype", -0x8000);
    prs_SetBoolByProxy(site, pk_visible, true);
    vcw_Selection next(&context);
    next.AddEntry({site, mat_Matrix2d{}});
    context.SetSelection(next);
    view->DrawView();
    EXPECT_EQ(Bar().GetPaneIcon(2), 4198u) << Text(2);
    EXPECT_EQ(Bar().GetPaneIcon(3), 4199u) << Text(3);
    const std::string shown = Text(2);
    // The selected object keeps the pane, so moving the mouse without a button held must leave the
    // text as it was.
    view->OnMouseMove(120, 120);
    EXPECT_EQ(Text(2), shown) << "the frame, not the mouse";

    // Dragging it: the position follows the frame while the button is held.
    mat_Matrix2d toView;
    // Mouse events need view coordinates, so the object's middle is converted from world units
    // with the matrix the view currently uses.
    context.GetWorldToViewMatrix(toView);
    Point2<float> middle[1]{{20000, 15000}};
    toView.Apply(std::span(middle));
    const wxPoint from(static_cast<int>(middle[0].x), static_cast<int>(middle[0].y));
    const auto send = [&](wxEventType type, wxPoint at, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        // Sets the button state on the event itself, so that a motion event reads as a drag.
        event.m_leftDown = left;
        event.SetEventObject(view->GetWindow());
        view->GetWindow()->GetEventHandler()->ProcessEvent(event);
    };
    send(wxEVT_LEFT_DOWN, from, true);
    // Ten moves of 4 pixels each carry the object 40 pixels to the right.
    for (int dx = 4; dx <= 40; dx += 4)
        send(wxEVT_MOTION, from + wxPoint(dx, 0), true);
    // Checked before the button is released, so a position that changed only on the drop would
    // fail.
    EXPECT_NE(Text(2), shown) << "moved while held";
    EXPECT_EQ(Bar().GetPaneIcon(2), 4198u);
    send(wxEVT_LEFT_UP, from + wxPoint(40, 0), false);

    // Clears the modified mark left by the edits, so that closing has no unsaved changes to ask
    // about.
    App().GetActiveDocument()->Modify(false);
    App().GetDocManager()->CloseDocuments(true);
    // Starts at pane 1, the first of the panes that the frame and mouse readouts write to.
    for (int pane = 1; pane < cui_StatusBar::kPaneCount; ++pane) {
        EXPECT_EQ(Text(pane), "") << pane;
        EXPECT_EQ(Bar().GetPaneIcon(pane), 0u) << pane;
    }
    uip_RulersProfile::SetRulerWidth(rulers);
}
