// The rulers and guides of the project view, through events sent to the running program's view
// windows.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"
#include "app/cui/rulercontrol.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/tpl/templates.h"

#include "platform/gfx/cairodevice.h"
#include "platform/ui/canvas.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/system.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/docview.h>

#include <string>

namespace {

constexpr std::uint32_t kRulersAndGuides = 218;
constexpr int kBand = cui_RulerControl::kDefaultThickness;

class AppRulersTest : public ::testing::Test {
protected:
    AppRulersTest() {
        ui_PinSystemSettings(true);
        App().GetDocManager()->CloseDocuments(true);
        uip_OptionsProfile::SetUnitsOfMeasure(uip_OptionsProfile::kInches);
        m_view = OpenView();
        if (m_view && app_BasicView::GetRulerWidth() == 0)
            m_view->HandleCommand(kRulersAndGuides);
    }
    ~AppRulersTest() override {
        if (app_BasicView::GetRulerWidth() != 0 && m_view)
            m_view->HandleCommand(kRulersAndGuides);
        uip_RulersProfile::SetRulerOrigin(0.0f, 0.0f);
        app_test::CloseAllProjects();
        ui_PinSystemSettings(false);
    }

    static app_BasicApplication& App() { return *app_GetApplication(); }

    // A new project's view in a window of 500 by 640 pixels, at 100 %.
    static QN_View* OpenView() {
        if (!App().NewProject())
            return nullptr;
        auto* view = dynamic_cast<QN_View*>(App().GetActiveDocument()->GetFirstView());
        if (view) {
            view->GetWindow()->SetClientSize(500, 640);
            view->OnSize({500 - kBand, 640 - kBand});
            view->SetZoom(100);
        }
        return view;
    }
    vcw_ViewContextImpl& Context() { return *m_view->GetViewContext(); }
    cui_RulerControl& Rulers() { return m_view->GetRulers(); }

    // The window's paint: the page drawn, then the rulers and the marks around and over it.
    static ui_Canvas& Paint(QN_View& view) {
        view.DrawView();
        auto* window = view.GetWindow();
        const wxSize size = window->wxWindow::GetClientSize();
        return view.GetRulers().Paint(window->GetFrontImage(), size.GetWidth(), size.GetHeight(),
                                      true);
    }
    // A point of the window (rulers included).
    static void Send(QN_View& view, wxEventType type, wxPoint at, bool left) {
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.m_leftDown = left;
        event.SetEventObject(view.GetWindow());
        view.GetWindow()->GetEventHandler()->ProcessEvent(event);
    }
    // Pulls a guide out of a ruler and lets it go at a window point.
    void PullGuide(wxPoint from, wxPoint to) {
        Send(*m_view, wxEVT_LEFT_DOWN, from, true);
        Send(*m_view, wxEVT_MOTION, (from + to) / 2, true);
        Send(*m_view, wxEVT_MOTION, to, true);
        Send(*m_view, wxEVT_LEFT_UP, to, false);
    }
    // Page units to client pixels as the view now draws.
    Point2<float> ToClient(float x, float y) {
        Point2<float> point[1]{{x, y}};
        Context().GetWorldToViewMatrix()->Apply(std::span(point));
        return point[0];
    }

    QN_View* m_view = nullptr;
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [](const ui_MessageBoxRequest&) { return int(ui_kIdOk); }};
};

TEST_F(AppRulersTest, TheToggleShowsTheRulersAsBandsAroundTheClientArea) {
    ASSERT_NE(m_view, nullptr);
    const auto checked = [&] {
        ui_CommandUpdate update;
        m_view->HandleUpdate(kRulersAndGuides, update);
        return update.check.value_or(-1);
    };
    EXPECT_EQ(app_BasicView::GetRulerWidth(), kBand);
    EXPECT_EQ(uip_RulersProfile::GetRulerWidth(-1), kBand);
    EXPECT_EQ(checked(), 1);
    EXPECT_EQ(m_view->GetWindow()->GetClientSize().width, 500 - kBand);
    EXPECT_EQ(m_view->GetWindow()->GetClientSize().height, 640 - kBand);

    m_view->HandleCommand(kRulersAndGuides);
    EXPECT_EQ(app_BasicView::GetRulerWidth(), 0);
    EXPECT_EQ(uip_RulersProfile::GetRulerWidth(-1), 0);
    EXPECT_EQ(checked(), 0);
    EXPECT_EQ(m_view->GetWindow()->GetClientSize().width, 500);
    // Without rulers a press in the top band reaches the page, no guide comes.
    Send(*m_view, wxEVT_LEFT_DOWN, {100, 10}, true);
    Send(*m_view, wxEVT_LEFT_UP, {100, 10}, false);
    EXPECT_FALSE(m_view->IsRulerDrag());
    EXPECT_TRUE(Rulers().GetHorzGuidePixels().empty());
}

TEST_F(AppRulersTest, TheUnitAndZoomSetTheTicksAndLabelSteps) {
    ASSERT_NE(m_view, nullptr);
    using P = uip_OptionsProfile;
    struct Case {
        std::int32_t units;
        std::int32_t zoom;
        std::int32_t pixelsPerUnit;
        std::int32_t step;
        std::int32_t levels;
    };
    const Case cases[] = {
        {P::kInches, 100, 96, 1, 4},       {P::kCentimeters, 100, 38, 1, 2},
        {P::kMillimeters, 100, 4, 5, 0},   {P::kInches, 400, 384, 1, 5},
        {P::kCentimeters, 400, 152, 1, 2}, {P::kMillimeters, 400, 16, 2, 0},
        {P::kInches, 25, 24, 1, 2},        {P::kInches, 10, 10, 2, 0},
        {P::kInches, 5, 5, 5, 0},          {P::kCentimeters, 5, 2, 10, 0},
        {P::kMillimeters, 5, 1, 20, 0},
    };
    for (const auto& c : cases) {
        P::SetUnitsOfMeasure(c.units); // the view hears of it and reloads the unit
        m_view->SetZoom(c.zoom);
        Paint(*m_view);
        EXPECT_EQ(Rulers().GetPixelsPerUnit(), c.pixelsPerUnit) << c.units << " at " << c.zoom;
        EXPECT_EQ(Rulers().GetLabelStep(), c.step) << c.units << " at " << c.zoom;
        EXPECT_EQ(Rulers().GetSubdivisionLevels(), c.levels) << c.units << " at " << c.zoom;
        // Labels skip by the step.
        for (const auto& unit : Rulers().GetLabelledUnits(false, 500))
            EXPECT_EQ(unit.unit % c.step, 0) << unit.unit;
    }
    // Below a pixel per unit no step is wide enough: the largest one stays.
    cui_RulerControl alone;
    alone.SetZoom(0);
    alone.ComputeTickSpacing(96);
    EXPECT_EQ(alone.GetLabelStep(), 50);
}

TEST_F(AppRulersTest, AGuideReleasedOverItsRulerGoesAndOneReleasedInsideKeepsItsPageLine) {
    ASSERT_NE(m_view, nullptr);
    Paint(*m_view);
    PullGuide({150, 10}, {150, 4});
    EXPECT_TRUE(Rulers().GetHorzGuidePixels().empty());
    EXPECT_TRUE(Rulers().GetHorzGuidePages().empty());
    EXPECT_FALSE(m_view->IsRulerDrag());

    PullGuide({150, 10}, {150, 200});
    PullGuide({8, 300}, {260, 300});
    ASSERT_EQ(Rulers().GetHorzGuidePages().size(), 1u);
    ASSERT_EQ(Rulers().GetVertGuidePages().size(), 1u);
    EXPECT_EQ(Rulers().GetHorzGuidePixels().front(), 200 - kBand);
    EXPECT_EQ(Rulers().GetVertGuidePixels().front(), 260 - kBand);
    const float y = Rulers().GetHorzGuidePages().front();
    const float x = Rulers().GetVertGuidePages().front();
    const float units = Context().GetDocumentUnits();
    EXPECT_NEAR(ToClient(0, y * units).y, 200 - kBand, 1.0f);

    // The page line stays under the guide through scrolling and zooming.
    m_view->OnScroll(0xFFu | (unsigned(app_ScrollCode::LineDown) << 8), 0, true);
    Paint(*m_view);
    EXPECT_NE(Rulers().GetHorzGuidePixels().front(), 200 - kBand);
    for (const std::int32_t zoom : {0, 200, 35}) {
        if (zoom != 0)
            m_view->SetZoom(zoom);
        Paint(*m_view);
        EXPECT_EQ(Rulers().GetHorzGuidePages().front(), y);
        EXPECT_NEAR(Rulers().GetHorzGuidePixels().front(), ToClient(0, y * units).y, 1.0f) << zoom;
        EXPECT_NEAR(Rulers().GetVertGuidePixels().front(), ToClient(x * units, 0).x, 1.0f) << zoom;
    }

    // A guide dragged back into its ruler goes.
    const std::int32_t at = Rulers().GetVertGuidePixels().front() + kBand;
    PullGuide({at, 10}, {8, 10});
    EXPECT_TRUE(Rulers().GetVertGuidePixels().empty());
    EXPECT_EQ(Rulers().GetHorzGuidePixels().size(), 1u);

    // The release point counts when no move reached it.
    Send(*m_view, wxEVT_LEFT_DOWN, {8, 400}, true);
    Send(*m_view, wxEVT_MOTION, {100, 400}, true);
    Send(*m_view, wxEVT_LEFT_UP, {300, 400}, false);
    ASSERT_EQ(Rulers().GetVertGuidePixels().size(), 1u);
    EXPECT_EQ(Rulers().GetVertGuidePixels().front(), 300 - kBand);
}

TEST_F(AppRulersTest, TheFrameManagerSnapsToTheGuidesWhileSnappingIsOn) {
    ASSERT_NE(m_view, nullptr);
    Paint(*m_view);
    PullGuide({150, 10}, {150, 200});
    vcw_SnapTool& snap = Context().GetFrameManager().GetSnapTool();
    const auto snapped = [&](float y) {
        Point2<float> point{1000.0f, y};
        return snap.Snap(point) ? point.y : -1.0f;
    };
    // Off in a new run: nothing snaps.
    EXPECT_EQ(snapped(200 - kBand + 3), -1.0f);

    uip_RulersProfile::SetSnapToGuides(true);
    QN_View* second = OpenView(); // the views read the setting again
    uip_RulersProfile::SetSnapToGuides(false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(snapped(200 - kBand + 3), 200 - kBand);
    EXPECT_EQ(snapped(200 - kBand - 7), 200 - kBand);
    EXPECT_EQ(snapped(200 - kBand + 8), -1.0f);
}

TEST_F(AppRulersTest, TheOriginMovesTheLabelsAndTheCornerResetsItInEveryView) {
    ASSERT_NE(m_view, nullptr);
    QN_View* second = OpenView();
    ASSERT_NE(second, nullptr);
    Paint(*m_view);
    // The corner box drags both coordinates of the origin.
    Send(*m_view, wxEVT_LEFT_DOWN, {10, 10}, true);
    Send(*m_view, wxEVT_MOTION, {100, 100}, true);
    Send(*m_view, wxEVT_MOTION, {200, 180}, true);
    Send(*m_view, wxEVT_LEFT_UP, {200, 180}, false);
    const Point2<float> origin = cui_RulerControl::GetOrigin();
    float savedX = 0, savedY = 0;
    uip_RulersProfile::GetRulerOrigin(savedX, savedY);
    EXPECT_EQ(savedX, origin.x);
    EXPECT_EQ(savedY, origin.y);
    const Point2<float> page = Rulers().PixelToPage({200 - kBand, 180 - kBand});
    EXPECT_EQ(origin.x, page.x);
    EXPECT_EQ(origin.y, page.y);

    // Labels left of and above the origin are negative, right of and below it positive.
    Paint(*m_view);
    const gfx_Point at = Rulers().GetOriginPixel();
    EXPECT_NEAR(at.x, 200 - kBand, 1);
    for (const bool vertical : {false, true}) {
        const std::int32_t zero = (vertical ? at.y : at.x) + kBand;
        std::int32_t negative = 0;
        for (const auto& unit : Rulers().GetLabelledUnits(vertical, 500)) {
            if (unit.position < zero - 1)
                EXPECT_LT(unit.unit, 0) << unit.position;
            else if (unit.position > zero + 1)
                EXPECT_GT(unit.unit, 0) << unit.position;
            else
                EXPECT_EQ(unit.unit, 0);
            negative += unit.unit < 0 && unit.position > kBand;
        }
        EXPECT_GT(negative, 0) << vertical;
    }

    // A double click in the other view's corner puts the zero back at the page's corner in both.
    Send(*second, wxEVT_LEFT_DCLICK, {6, 6}, true);
    EXPECT_EQ(cui_RulerControl::GetOrigin().x, 0.0f);
    EXPECT_EQ(cui_RulerControl::GetOrigin().y, 0.0f);
    uip_RulersProfile::GetRulerOrigin(savedX, savedY);
    EXPECT_EQ(savedX, 0.0f);
    EXPECT_EQ(savedY, 0.0f);
    for (QN_View* view : {m_view, second}) {
        Paint(*view);
        EXPECT_EQ(view->GetRulers().GetOriginPixel(), view->GetRulers().PageToPixel({0, 0}));
    }
    // Outside the corner box a double click leaves the origin.
    uip_RulersProfile::SetRulerOrigin(1.0f, 1.0f);
    for (const wxPoint at : {wxPoint{6, 300}, wxPoint{200, 300}}) {
        Send(*m_view, wxEVT_LEFT_DCLICK, at, true);
        uip_RulersProfile::GetRulerOrigin(savedX, savedY);
        EXPECT_EQ(savedX, 1.0f) << at.x << "," << at.y;
    }
}

// The overlay's pixels equal the image's.
bool OverlayIsImage(ui_Canvas& canvas) {
    return canvas.GetOverlay().ReadRgba() == canvas.GetImage().ReadRgba();
}

TEST_F(AppRulersTest, MarksAndGuidesDrawnTwiceLeaveTheOverlayEqualToTheImage) {
    ASSERT_NE(m_view, nullptr);
    Paint(*m_view);
    PullGuide({150, 10}, {150, 200});
    PullGuide({8, 300}, {260, 300});
    Send(*m_view, wxEVT_MOTION, {120, 140}, false);
    EXPECT_EQ(Rulers().GetTrackingMarks(), (gfx_Point{120 - kBand, 140 - kBand}));
    ui_Canvas& canvas = Paint(*m_view);
    EXPECT_FALSE(OverlayIsImage(canvas));
    // The marks drawn again on the painted overlay remove themselves.
    Rulers().DrawTrackingMarks();
    Rulers().DrawGuides();
    EXPECT_TRUE(OverlayIsImage(canvas));
    Rulers().DrawGuides();
    EXPECT_FALSE(OverlayIsImage(canvas));
    Rulers().DrawGuides();
    EXPECT_TRUE(OverlayIsImage(canvas));

    // A move draws the marks at the old place (erasing) and at the new one; leaving removes them.
    canvas.ResetOverlay();
    Rulers().DrawTrackingMarks();
    Send(*m_view, wxEVT_MOTION, {300, 90}, false);
    Send(*m_view, wxEVT_LEAVE_WINDOW, {300, 90}, false);
    EXPECT_EQ(Rulers().GetTrackingMarks(), (gfx_Point{0, 0}));
    EXPECT_TRUE(OverlayIsImage(canvas));
}

TEST_F(AppRulersTest, TheRulersGiveCursorsOverGuidesTheOriginAndTheCorner) {
    ASSERT_NE(m_view, nullptr);
    Paint(*m_view);
    // The origin at window point (200, 180), dragged there by the corner box.
    PullGuide({10, 10}, {200, 180});
    PullGuide({150, 10}, {150, 200});
    PullGuide({8, 300}, {260, 300});
    Paint(*m_view);
    struct Case {
        wxPoint at; // window point
        bool set;
    };
    const gfx_Point origin = Rulers().GetOriginPixel();
    const Case cases[] = {
        {{260, 10}, true},             // the vertical guide's mark in the top ruler
        {{266, 10}, true},             // within the tolerance
        {{268, 10}, false},            // beyond it
        {{10, 200}, true},             // the horizontal guide's mark in the left ruler
        {{origin.x + kBand, 5}, true}, // the origin's marks
        {{5, origin.y + kBand}, true},
        {{4, 4}, true}, // the corner box
        {{400, 10}, false},
        {{10, 500}, false},
    };
    EXPECT_NEAR(origin.x + kBand, 200, 1);
    for (const auto& c : cases)
        EXPECT_EQ(Rulers().OnSetCursor({c.at.x - kBand, c.at.y - kBand}), c.set)
            << c.at.x << "," << c.at.y;
}

TEST_F(AppRulersTest, PictureOfTheRulersGuidesAndATracker) {
    ASSERT_NE(m_view, nullptr);
    // A selected site of 2 by 1 inches at (1, 1) inch.
    auto& model = *m_view->GetProject()->GetModel();
    const auto layer = Context().GetCursorManager()->GetCurrent(guid_LayerType);
    const auto site = tpl_CreateSite(model, layer, {}, -1);
    for (const auto& [key, value] :
         {std::pair{pk_xpos, 10000}, {pk_ypos, 10000}, {pk_width, 20000}, {pk_height, 10000}})
        prs_SetLongByProxy(site, key, value);
    prs_SetLongByProxy(site, "placementtype", -0x8000);
    prs_SetBoolByProxy(site, pk_visible, true);
    vcw_Selection next(&Context());
    next.AddEntry({site, mat_Matrix2d{}});
    Context().SetSelection(next);
    m_view->SetZoom(-1); // the whole page, its corner with the origin's grooves
    Paint(*m_view);
    PullGuide({150, 10}, {150, 230});
    PullGuide({8, 300}, {330, 300});
    Send(*m_view, wxEVT_MOTION, {240, 160}, false);
    const ui_Canvas& canvas = Paint(*m_view);
    EXPECT_TRUE(canvas.GetOverlay().WritePng(QN_APP_TEST_OUTPUT_DIR "/view_rulers.png"));
}

} // namespace
