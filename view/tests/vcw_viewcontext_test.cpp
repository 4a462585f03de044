// The view context: its defaults, zoom limits, viewport checks, the transforms, repainting on
// document edits, selection replacement with frames, and input controllers replaced mid-event.
#include "view/vcw/viewcontext.h"

#include "view/tests/vcw_viewfixture.h"
#include "view/vcw/button.h"
#include "view/vcw/inputcontroller.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vcw_test::EventLog;
using vcw_test::StubFrame;
using vcw_test::ViewWorld;

Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

TEST(VcwViewContext, ANewViewHasItsDefaults) {
    vcw_OffscreenWindow window(640, 480, 120);
    const vcw_ViewContext view(nullptr, &window, 1);
    EXPECT_EQ(view.GetZoom(), 100);
    EXPECT_EQ(view.GetScrollBounds(), (doc_RectF{0, 0, 32767, 32767}));
    EXPECT_EQ(view.GetViewport(), (doc_RectF{}));
    EXPECT_EQ(view.GetResolution(), (Point2<float>{120, 120}));
    EXPECT_EQ(const_cast<vcw_ViewContext&>(view).GetSelection().GetCount(), 0);
    EXPECT_EQ(const_cast<vcw_ViewContext&>(view).GetSelection().GetViewContext(), &view);
    EXPECT_EQ(view.GetDocumentUnits(), 300);
    EXPECT_EQ(view.GetInputController(), nullptr); // no controller broker registered
}

TEST(VcwViewContext, DocumentUnitsComeFromTheSettingsOr300) {
    ViewWorld world;
    auto settings = world.document.settings.GetObject();
    settings->GetPropertyGroup().RemoveProperty("documentunits");
    settings->GetPropertyGroup().AddProperty(
        xtp_Property("documentunits", xtp_Quantity(std::int16_t{10000})));
    vcw_ViewContext with(&world.Document());
    EXPECT_EQ(with.GetDocumentUnits(), 10000);
    EXPECT_NE(with.GetCursorManager(), nullptr);

    settings->GetPropertyGroup().RemoveProperty("documentunits");
    vcw_ViewContext without(&world.Document());
    EXPECT_EQ(without.GetDocumentUnits(), 300);
}

class VcwViewZoom : public ::testing::Test {
protected:
    VcwViewZoom() {
        auto settings = world.document.settings.GetObject();
        settings->GetPropertyGroup().RemoveProperty("documentunits");
        settings->GetPropertyGroup().AddProperty(
            xtp_Property("documentunits", xtp_Quantity(std::int16_t{10000})));
        world.view->SetDocument(&world.Document());
        world.view->Attach(&log);
    }
    ~VcwViewZoom() override { world.view->Detach(&log); }

    ViewWorld world; // a letter page, 800 x 600 viewport
    EventLog log;
};

TEST_F(VcwViewZoom, ClampsToTheLimitsAndFits) {
    auto& view = *world.view;
    EXPECT_EQ(view.GetMaxZoom(), 400); // 32767 / 816 x 100 is far above
    // 800 x 600 pixels over 8.5 x 11 inches at 96 dpi, with 5 % room: height decides.
    EXPECT_EQ(view.GetFitZoom(view.GetViewport()), 54);

    struct Case {
        std::int32_t asked;
        std::int32_t zoom;
    };
    constexpr Case kCases[] = {{1000, 400}, {1, 5}, {-1, 54}, {250, 250}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.asked);
        const int before = log.viewport;
        view.SetZoom(c.asked);
        EXPECT_EQ(view.GetZoom(), c.zoom);
        EXPECT_EQ(log.viewport, before + 1);
    }
    // The same zoom again raises nothing and repaints nothing.
    const auto invalidations = world.window.GetInvalidations().size();
    view.SetZoom(250);
    EXPECT_EQ(log.viewport, 4);
    EXPECT_EQ(world.window.GetInvalidations().size(), invalidations);
}

TEST_F(VcwViewZoom, AWidePageLowersTheMaximumAndAnEmptyPageGives5) {
    world.SetPageSize(1000000, 110000); // 100 inches across
    EXPECT_EQ(world.view->GetMaxZoom(), 341);
    world.SetPageSize(0, 110000);
    EXPECT_EQ(world.view->GetMaxZoom(), 5);
    EXPECT_EQ(world.view->GetFitZoom(world.view->GetViewport()), 5);
    world.view->SetZoom(-1);
    EXPECT_EQ(world.view->GetZoom(), 5);
}

TEST_F(VcwViewZoom, AViewportOutsideTheScrollBoundsIsRefused) {
    auto& view = *world.view;
    const doc_RectF before = view.GetViewport();
    view.SetViewport({31967, 100, 32767.5f, 700});
    EXPECT_EQ(view.GetViewport(), before);
    EXPECT_EQ(log.viewport, 1);
    view.SetViewport({31967, 100, 32767, 700});
    EXPECT_EQ(view.GetViewport(), (doc_RectF{31967, 100, 32767, 700}));
    EXPECT_EQ(view.GetBackBuffer().GetSize(), (vcw_Size{800, 600}));
    EXPECT_EQ(log.viewport, 2);
}

TEST_F(VcwViewZoom, ThePageCentreLandsInTheMiddleOfTheWindow) {
    auto& view = *world.view;
    view.SetViewport({16383.5f - 400, 16383.5f - 300, 16383.5f + 400, 16383.5f + 300});
    view.SetZoom(50);
    mat_Matrix2d toView;
    view.GetWorldToViewMatrix(toView);
    const Point2<float> centre = Map(toView, {42500, 55000});
    EXPECT_NEAR(centre.x, 400, 1e-2);
    EXPECT_NEAR(centre.y, 300, 1e-2);
    // One inch is 48 pixels at 50 %.
    EXPECT_NEAR(Map(toView, {52500, 55000}).x - centre.x, 48, 1e-2);

    // Before any paint the cached matrix is the view as it stands, not the identity.
    EXPECT_NEAR(Map(*view.GetWorldToViewMatrix(), {42500, 55000}).x, 400, 1e-2);
    mat_Matrix2d painted;
    painted.SetTranslation(7, 0);
    view.SetWorldToViewCache(painted);
    EXPECT_NEAR(Map(*view.GetWorldToViewMatrix(), {0, 0}).x, 7, 1e-6);

    const doc_RectF visible = view.GetVisibleWorldRect();
    EXPECT_NEAR(visible.left, 42500 - 400 / 48.0 * 10000, 1);
    EXPECT_NEAR(visible.bottom, 55000 + 300 / 48.0 * 10000, 1);
}

// --- repainting ---

class VcwViewRepaint : public ::testing::Test {
protected:
    VcwViewRepaint() {
        world.view->SetWorldToViewCache(mat_Matrix2d{}); // page units are pixels
        site = world.AddSite(100, 200);
        prs_SetStringByProxy(site, "specialeffectid", guid_TextEffectPlain.GetString());
    }
    std::vector<gfx_Rect> Invalidated() const { return world.window.GetInvalidations(); }

    ViewWorld world;
    prs_ObjectProxy site;
};

TEST_F(VcwViewRepaint, AnEditRepaintsWhereTheObjectWasAndIs) {
    ASSERT_TRUE(prs_Resolve(site)->GetPropertyGroup().GetIterator().GetCount() > 0);
    vcw_Selection selection;
    selection.Add(site);
    world.view->SetSelection(selection);
    world.window.RepaintNow();

    // Nested edits keep the bounds of the first.
    world.Document().BeginEditObject(site);
    prs_SetLongByProxy(site, pk_xpos, 300);
    world.Document().BeginEditObject(site);
    prs_SetLongByProxy(site, pk_xpos, 500);
    world.Document().DirtyObject(site);
    const auto rects = Invalidated();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (gfx_Rect{99, 199, 1101, 2201}));
    EXPECT_EQ(rects[1], (gfx_Rect{499, 199, 1501, 2201}));
}

TEST_F(VcwViewRepaint, WhatAnEditRepaintsDependsOnTheObject) {
    const auto unselected = world.AddSite(0, 0);
    const auto elsewhere = tpl_CreateSite(world.Document(), world.document.holder, {}, -1);
    struct Case {
        const char* name;
        prs_ObjectProxy object;
        bool repaints;
        bool whole;
    };
    const Case cases[] = {
        {"layer", world.layer, true, true},
        {"page", world.page.faces[0], true, true},
        {"found by its id", site, true, false},
        {"not on the page", elsewhere, false, false},
        {"no specialeffectid", unselected, false, false},
    };
    prs_Resolve(unselected)->GetPropertyGroup().RemoveProperty("specialeffectid");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc_RectF bounds;
        EXPECT_EQ(world.view->GetObjectViewBounds(c.object, bounds), c.repaints);
        if (c.repaints) {
            EXPECT_EQ(bounds == world.view->GetClientRect(), c.whole);
        }
    }
}

TEST_F(VcwViewRepaint, LockedEditsRepaintOnceAtTheEnd) {
    auto& view = *world.view;
    view.LockRedraw(false, false);
    view.LockRedraw(false, false);
    world.window.RepaintNow();
    world.Document().BeginEditObject(site);
    world.Document().DirtyObject(site);
    view.LockRedraw(true, true);
    EXPECT_TRUE(Invalidated().empty());
    view.LockRedraw(true, true);
    view.LockRedraw(true, true); // never below 0, and still repaints everything
    EXPECT_EQ(view.GetRedrawLockCount(), 0);
    ASSERT_EQ(Invalidated().size(), 2u);
    EXPECT_EQ(Invalidated()[0], (gfx_Rect{0, 0, 800, 600}));
}

// --- selection and frames ---

std::vector<std::string> FrameKinds(vcw_FrameManager& frames, const vcw_Selection& selection) {
    std::vector<std::string> kinds;
    for (const auto& entry : selection.GetEntries()) {
        auto* frame = static_cast<StubFrame*>(frames.FindFrameFor(entry.handle));
        kinds.push_back(frame ? frame->kind : "none");
    }
    return kinds;
}

TEST(VcwViewSelection, FramesFollowTheSelectionNewestFirst) {
    ViewWorld world;
    auto& view = *world.view;
    EventLog log;
    view.Attach(&log);
    const auto p = world.AddSite(0, 0), q = world.AddSite(10, 0, 1), r = world.AddSite(20, 0, 4);
    vcw_Selection next;
    for (const auto& each : {p, q, r})
        next.Add(each);
    view.SetSelection(next);

    auto& frames = view.GetFrameManager();
    ASSERT_EQ(frames.GetFrameCount(), 3u);
    EXPECT_EQ(frames.GetPrimaryFrame()->GetObjectHandle(), r);
    EXPECT_TRUE(frames.GetPrimaryFrame()->IsPrimary());
    EXPECT_EQ(FrameKinds(frames, view.GetSelection()),
              (std::vector<std::string>{"aspect", "arc", "rect"}));
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, r);
    EXPECT_EQ(view.GetSelection().GetTypeGuid(), guid_PageType);
    EXPECT_EQ(log.aboutToBeSet, 1);
    EXPECT_EQ(log.set, 1);

    view.ClearSelection(false);
    EXPECT_EQ(frames.GetFrameCount(), 0u);
    EXPECT_EQ(log.set, 1);
    view.ClearSelection(true);
    EXPECT_EQ(log.aboutToBeSet, 2);
    EXPECT_EQ(log.set, 2);
    view.Detach(&log);
}

TEST(VcwViewSelection, AnObjectWithoutAFrameStaysSelectedUnframed) {
    ViewWorld world;
    auto& view = *world.view;
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(5)));
    const auto framed = world.AddSite(0, 0), unframable = world.AddSite(10, 0, 5);
    vcw_Selection next;
    next.Add(framed);
    next.Add(unframable);
    view.SetSelection(next);
    EXPECT_EQ(view.GetSelection().GetCount(), 2);
    EXPECT_EQ(FrameKinds(view.GetFrameManager(), view.GetSelection()),
              (std::vector<std::string>{"none", "rect"}));
    ASSERT_NE(capture, nullptr);
    ASSERT_FALSE(capture->GetLines().empty());
    EXPECT_EQ(capture->GetLines().back().text, "vcw_FrameManager::Add - pFrame == NULL");

    // A single Add of it throws, and the frames made before stay.
    EXPECT_THROW(view.GetFrameManager().Add({unframable, {}}), std::runtime_error);
    EXPECT_EQ(view.GetFrameManager().GetFrameCount(), 1u);
    dia_DiagnosticLogger::Instance().Reset();
}

TEST(VcwViewSelection, AMementoOfTheFramedObjectsOnlyResetsTheFrames) {
    ViewWorld world;
    auto& view = *world.view;
    const auto p = world.AddSite(0, 0), q = world.AddSite(10, 0);
    vcw_Selection next;
    next.Add(p);
    next.Add(q);
    view.SetSelection(next);
    const auto same = view.GetSelection().CreateMemento();
    vcw_Selection more(next);
    more.Add(world.AddSite(20, 0));
    const auto larger = more.CreateMemento();

    EventLog log;
    view.Attach(&log);
    auto* primary = static_cast<StubFrame*>(view.GetFrameManager().GetPrimaryFrame());
    view.GetSelection().RestoreMemento(*same);
    EXPECT_EQ(log.aboutToBeSet + log.set, 0);
    EXPECT_EQ(primary->resets, 1);

    view.GetSelection().RestoreMemento(*larger);
    EXPECT_EQ(log.aboutToBeSet, 1);
    EXPECT_EQ(log.set, 1);
    EXPECT_EQ(view.GetFrameManager().GetFrameCount(), 3u);
    view.Detach(&log);
}

TEST(VcwViewSelection, SelectByIdSetFindsTheObjectsOfTheCurrentPage) {
    ViewWorld world;
    auto& view = *world.view;
    const auto p = world.AddSite(0, 0), q = world.AddSite(10, 0);
    const auto elsewhere = tpl_CreateSite(world.Document(), world.document.holder, {}, -1);
    prs_PersistentObjectSet ids;
    for (const auto& each : {p, elsewhere, q})
        ids.GetIterator().Append(each);
    view.GetSelection().SelectByIdSet(ids);
    std::vector<prs_ObjectProxy> selected;
    for (const auto& entry : view.GetSelection().GetEntries())
        selected.push_back(entry.handle);
    EXPECT_EQ(selected, (std::vector<prs_ObjectProxy>{q, p}));
    EXPECT_EQ(view.GetFrameManager().GetFrameCount(), 2u);
}

// --- input controllers ---

constexpr const char* kFirstId = "90b132e1-cd77-11d2-b40d-00105a272d2a";
constexpr const char* kSecondId = "c841d481-d0d3-11d2-b40d-00105a272d2a";

// Switches to the second controller when pressed, then still reads its own state.
class SwitchingController : public vcw_InputController {
public:
    explicit SwitchingController(const char* id) : vcw_InputController(typ_GUID(id), "c", "") {}
    void Update(typ_Subject*, typ_AbstractEvent*) override {}
    void OnSetFocus() override {}
    void OnKillFocus() override {}
    void OnChar(std::int32_t) override {}
    void OnKeyUp(std::int32_t) override {}
    void OnKeyDown(std::int32_t) override {}
    void OnLButtonDown(std::int32_t x, std::int32_t) override {
        GetViewContext()->SetInputController(kSecondId);
        pressedAt = x; // after the switch: this controller must still be alive
    }
    void OnLButtonUp(std::int32_t, std::int32_t) override {}
    void OnRButtonDown(std::int32_t, std::int32_t) override {}
    void OnRButtonUp(std::int32_t, std::int32_t) override {}
    void OnMouseMove(std::int32_t, std::int32_t) override {}
    bool OnSetCursor(const Point2<float>*) override { return false; }
    std::int32_t pressedAt = 0;
};

class SwitchingBroker : public aim_InputControllerFactory {
public:
    SwitchingBroker()
        : aim_InputControllerFactory(typ_GUID(kVcwInputControllerBrokerId), "b", "", "") {}
    int ReservedFactorySlot() const override { return 0; }
    aim_base* Create(std::string_view text) override {
        for (const char* id : {kFirstId, kSecondId}) {
            if (typ_EqualsGUIDText(text, typ_GUID(id)))
                return new SwitchingController(id);
        }
        return nullptr;
    }
    std::vector<typ_String> List() const override { return {}; }
};

TEST(VcwViewInput, AControllerReplacedDuringItsEventLivesUntilTheEventEnds) {
    ViewWorld world;
    aim_addin::Instance().RegisterFactory(std::make_unique<SwitchingBroker>());
    auto& view = *world.view;
    EventLog log;
    view.Attach(&log);
    view.SetInputController("{90B132E1-CD77-11D2-B40D-00105A272D2A}"); // any case, braces
    ASSERT_NE(view.GetInputController(), nullptr);
    EXPECT_EQ(view.GetInputController()->GetId(), typ_GUID(kFirstId));
    EXPECT_EQ(view.GetInputController()->GetViewContext(), &view);
    {
        const vcw_ViewContext::InputScope scope(view);
        view.GetInputController()->OnLButtonDown(5, 6);
    }
    EXPECT_EQ(view.GetInputController()->GetId(), typ_GUID(kSecondId));
    EXPECT_EQ(log.controller, 2);

    // An unknown controller keeps the current one.
    auto* current = view.GetInputController();
    view.SetInputController("00000000-0000-0000-0000-000000000001");
    EXPECT_EQ(view.GetInputController(), current);
    EXPECT_EQ(log.controller, 2);
    view.Detach(&log);
}

TEST(VcwViewInput, WithoutTheBrokerSettingAControllerThrows) {
    vcw_ViewContext view;
    EXPECT_THROW(view.SetInputController(kFirstId), exc_Exception);
}

// --- frame buttons ---

TEST(VcwViewButtons, ButtonsAreDrawnOnTheFrontImageAndRestoredFromTheBuffer) {
    ViewWorld world;
    trkr_BitmapButton button(1002, {10, 20, 45, 37});
    button.Attach(world.view.get());
    button.SetEnabled(true); // restores the area the button takes
    ASSERT_FALSE(world.window.GetPresented().empty());
    EXPECT_EQ(world.window.GetPresented().back(), (gfx_Rect{10, 20, 45, 37}));
    button.SetState(1); // a pressed look is drawn at once
    EXPECT_EQ(world.window.GetPresented().size(), 2u);
    button.Detach(world.view.get());
}

} // namespace
