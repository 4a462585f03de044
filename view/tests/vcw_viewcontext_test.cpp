// The view context: its defaults, zoom limits, viewport checks, the transforms, repainting on
// document edits, selection replacement with frames, and input controllers replaced mid-event.
#include "view/vcw/viewcontext.h"

#include "view/tests/vcw_viewfixture.h"
#include "view/vcw/button.h"
#include "view/vcw/inputcontroller.h"

#include "document/tpl/templates.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"
#include "core/prs/accessors.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vcw_test::EventLog;
using vcw_test::StubFrame;
using vcw_test::ViewWorld;

// The point is taken by value and transformed in place through a span of one element, so the
// caller's point stays as it was.
Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

TEST(VcwViewContext, ANewViewHasItsDefaults) {
    // The third argument is the resolution, which the view must report for both axes instead of
    // assuming 96.
    vcw_OffscreenWindow window(640, 480, 120);
    const vcw_ViewContextImpl view(nullptr, &window, 1);
    EXPECT_EQ(view.GetZoom(), 100);
    EXPECT_EQ(view.GetScrollBounds(), (doc_RectF{0, 0, 32767, 32767}));
    // The window's 640 x 480 does not become the viewport by itself; it stays empty until one is
    // set.
    EXPECT_EQ(view.GetViewport(), (doc_RectF{}));
    EXPECT_EQ(view.GetResolution(), (Point2<float>{120, 120}));
    // The view is const here but GetSelection is not, hence the casts.
    EXPECT_EQ(const_cast<vcw_ViewContextImpl&>(view).GetSelection().GetCount(), 0);
    EXPECT_EQ(const_cast<vcw_ViewContextImpl&>(view).GetSelection().GetViewContext(), &view);
    EXPECT_EQ(view.GetDocumentUnits(), 10000);
    EXPECT_EQ(view.GetInputController(), nullptr); // no controller broker registered
}

// Missing or unusable units are a new project's 10,000 per inch, as the text engine and the page
// renderer take them.
TEST(VcwViewContext, DocumentUnitsComeFromTheSettingsOrTheDefault) {
    ViewWorld world;
    auto settings = world.document.settings.GetObject();
    // The old property is removed first so that one value remains, and a fresh view is built for
    // each value, so nothing an earlier view may have remembered can affect the result.
    const auto withUnits = [&](std::int16_t units) {
        settings->GetPropertyGroup().RemoveProperty("documentunits");
        settings->GetPropertyGroup().AddProperty(
            xtp_Property("documentunits", xtp_Quantity(units)));
        return vcw_ViewContextImpl(&world.Document()).GetDocumentUnits();
    };
    EXPECT_EQ(withUnits(300), 300);
    EXPECT_EQ(withUnits(0), 10000);
    EXPECT_EQ(withUnits(-5), 10000);

    settings->GetPropertyGroup().RemoveProperty("documentunits");
    vcw_ViewContextImpl without(&world.Document());
    EXPECT_EQ(without.GetDocumentUnits(), 10000);
    // This view was built from a document alone, without a window, and must still have a cursor
    // manager.
    EXPECT_NE(without.GetCursorManager(), nullptr);
}

// Fixes the scale for the zoom tests at 10,000 units per inch, so a letter page is 85,000 x
// 110,000 units. The log is attached after SetDocument, so its counts start at zero in each test.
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
    // The log is declared after the world and is destroyed before it, so it must leave the view
    // here, while both still exist.
    ~VcwViewZoom() override { world.view->Detach(&log); }

    ViewWorld world; // a letter page, 800 x 600 viewport
    EventLog log;
};

TEST_F(VcwViewZoom, ClampsToTheLimitsAndFits) {
    auto& view = *world.view;
    EXPECT_EQ(view.GetMaxZoom(), 400); // a letter page is far below the device limit
    // 800 x 600 pixels over 8.5 x 11 inches at 96 dpi, with 5 % room: height decides.
    EXPECT_EQ(view.GetFitZoom(view.GetViewport()), 54);

    struct Case {
        std::int32_t asked;
        std::int32_t zoom;
    };
    // 1000 is cut to the maximum, 1 is raised to the minimum of 5, and -1 asks for the fit. The
    // page is 1056 pixels high at 100 %, and 600 / 1056 is 56.8 %, or 54 with the room; the width
    // would allow far more, as 800 / 816 is 98 %. 250 is within the limits and is taken as it is.
    constexpr Case kCases[] = {{1000, 400}, {1, 5}, {-1, 54}, {250, 250}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.asked);
        // The steps go from 100 to 400, 5, 54 and 250. The zoom changes in every one, so each must
        // raise exactly one viewport event.
        const int before = log.viewport;
        view.SetZoom(c.asked);
        EXPECT_EQ(view.GetZoom(), c.zoom);
        EXPECT_EQ(log.viewport, before + 1);
    }
    // The same zoom again raises nothing and repaints nothing.
    const auto invalidations = world.window.GetInvalidations().size();
    view.SetZoom(250);
    // The four events are those of the cases above; the repeated 250 adds none.
    EXPECT_EQ(log.viewport, 4);
    EXPECT_EQ(world.window.GetInvalidations().size(), invalidations);
}

TEST_F(VcwViewZoom, OnlyAPageBeyondTheLargestDeviceCoordinateLowersTheMaximum) {
    world.SetPageSize(1000000, 110000); // 100 inches across: 38,400 pixels at 400 %
    EXPECT_EQ(world.view->GetMaxZoom(), 400);
    // 100,000 inches across: (int) (8,388,607 x 10,000 x 100 / (96 x 10^9)) = 87.
    world.SetPageSize(1000000000, 110000);
    EXPECT_EQ(world.view->GetMaxZoom(), 87);
    // An explicit zoom is held to the lowered maximum too, not to the usual 400.
    world.view->SetZoom(200);
    EXPECT_EQ(world.view->GetZoom(), 87);
    // A page without width gives no ratio to compute from. The maximum falls back to 400 and the
    // fit to the minimum, so asking for the fit with -1 gives 5.
    world.SetPageSize(0, 110000);
    EXPECT_EQ(world.view->GetMaxZoom(), 400);
    EXPECT_EQ(world.view->GetFitZoom(world.view->GetViewport()), 5);
    world.view->SetZoom(-1);
    EXPECT_EQ(world.view->GetZoom(), 5);
}

TEST_F(VcwViewZoom, AViewportOutsideTheScrollBoundsIsRefused) {
    auto& view = *world.view;
    const doc_RectF before = view.GetViewport();
    // The right edge is half a unit past the bounds. The rectangle is refused as a whole and not
    // clipped to fit.
    view.SetViewport({31967, 100, 32767.5f, 700});
    EXPECT_EQ(view.GetViewport(), before);
    // The refused call still raises a viewport event although the viewport is unchanged; the
    // accepted call below brings the count to 2.
    EXPECT_EQ(log.viewport, 1);
    view.SetViewport({31967, 100, 32767, 700});
    EXPECT_EQ(view.GetViewport(), (doc_RectF{31967, 100, 32767, 700}));
    // The back buffer takes its size from the viewport: 32767 - 31967 is 800 and 700 - 100 is 600.
    EXPECT_EQ(view.GetBackBuffer().GetSize(), (vcw_Size{800, 600}));
    EXPECT_EQ(log.viewport, 2);
}

TEST_F(VcwViewZoom, ThePageCentreLandsInTheMiddleOfTheWindow) {
    auto& view = *world.view;
    // 16383.5 is the middle of the 32767-wide scroll bounds, where the page centre is placed. A
    // viewport centred there must show the page centre, (42500, 55000), at pixel (400, 300)
    // whatever the zoom.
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
    // Once a cached matrix has been set, the overload without arguments returns it even when it
    // disagrees with the view: the origin maps to x = 7 here.
    mat_Matrix2d painted;
    painted.SetTranslation(7, 0);
    view.SetWorldToViewCache(painted);
    EXPECT_NEAR(Map(*view.GetWorldToViewMatrix(), {0, 0}).x, 7, 1e-6);

    // The visible area follows the viewport and zoom, not the cached matrix just set. It is not
    // cut to the page either: 300 pixels are 62,500 units, so the bottom is at 117,500, below the
    // page's 110,000.
    const doc_RectF visible = view.GetVisibleWorldRect();
    EXPECT_NEAR(visible.left, 42500 - 400 / 48.0 * 10000, 1);
    EXPECT_NEAR(visible.bottom, 55000 + 300 / 48.0 * 10000, 1);
}

// --- repainting ---

class VcwViewRepaint : public ::testing::Test {
protected:
    // With an identity matrix in the cache the expected rectangles can be read straight from page
    // units. The site is given a specialeffectid because an object without one has no view bounds
    // and would repaint nothing.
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
    // Empties the invalidations left over from the selection, so the two counted below come from
    // the edit.
    world.window.RepaintNow();

    // Nested edits keep the bounds of the first.
    world.Document().BeginEditObject(site);
    prs_SetLongByProxy(site, pk_xpos, 300);
    world.Document().BeginEditObject(site);
    prs_SetLongByProxy(site, pk_xpos, 500);
    world.Document().DirtyObject(site);
    // The site measures 1000 x 2000 and its bounds are widened by one pixel on each side: 100 to
    // 1100 becomes 99 to 1101, and at x = 500 it becomes 499 to 1501. The position 300 in between
    // appears nowhere, since the second BeginEditObject does not replace the remembered bounds.
    // One DirtyObject is enough to repaint after both.
    const auto rects = Invalidated();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (gfx_Rect{99, 199, 1101, 2201}));
    EXPECT_EQ(rects[1], (gfx_Rect{499, 199, 1501, 2201}));
}

TEST_F(VcwViewRepaint, WhatAnEditRepaintsDependsOnTheObject) {
    const auto unselected = world.AddSite(0, 0);
    // This site is created under the holder and not on the page the view shows, which is why it
    // has no bounds there.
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
        // The bounds mean something just when the call returns true, so they are compared in that
        // case alone. A layer or a page gives the whole client area, a site its own smaller
        // rectangle.
        EXPECT_EQ(world.view->GetObjectViewBounds(c.object, bounds), c.repaints);
        if (c.repaints) {
            EXPECT_EQ(bounds == world.view->GetClientRect(), c.whole);
        }
    }
}

TEST_F(VcwViewRepaint, LockedEditsRepaintOnceAtTheEnd) {
    auto& view = *world.view;
    // false takes a lock and true releases one. The locks are counted, so two calls here need two
    // releases before anything is repainted.
    view.LockRedraw(false, false);
    view.LockRedraw(false, false);
    world.window.RepaintNow();
    world.Document().BeginEditObject(site);
    world.Document().DirtyObject(site);
    view.LockRedraw(true, true);
    // One lock is still held after the first release, so neither the edit nor that release has
    // invalidated anything yet.
    EXPECT_TRUE(Invalidated().empty());
    view.LockRedraw(true, true);
    view.LockRedraw(true, true); // never below 0, and still repaints everything
    EXPECT_EQ(view.GetRedrawLockCount(), 0);
    // One rectangle comes from the release that reaches zero and one from the surplus release
    // after it. The edit made under the lock adds none of its own, because the whole client area
    // is repainted anyway.
    ASSERT_EQ(Invalidated().size(), 2u);
    EXPECT_EQ(Invalidated()[0], (gfx_Rect{0, 0, 800, 600}));
}

// --- selection and frames ---

std::vector<std::string> FrameKinds(vcw_FrameManagerImpl& frames, const vcw_Selection& selection) {
    // Lists the frame kinds in entry order, newest first, with "none" for an entry that has no
    // frame. The cast holds because the frames in these tests are StubFrame objects.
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
    // The third argument of AddSite decides the frame the site gets: none given makes "rect", 1
    // makes "arc" and 4 makes "aspect". The sites are added as p, q, r, so the kinds are expected
    // in the reverse order.
    const auto p = world.AddSite(0, 0), q = world.AddSite(10, 0, 1), r = world.AddSite(20, 0, 4);
    vcw_Selection next;
    for (const auto& each : {p, q, r})
        next.Add(each);
    view.SetSelection(next);

    auto& frames = view.GetFrameManager();
    ASSERT_EQ(frames.GetFrameCount(), 3u);
    // The primary frame belongs to the object added last, which is also the front entry of the
    // selection.
    EXPECT_EQ(frames.GetPrimaryFrame()->GetObjectHandle(), r);
    EXPECT_TRUE(frames.GetPrimaryFrame()->IsPrimary());
    EXPECT_EQ(FrameKinds(frames, view.GetSelection()),
              (std::vector<std::string>{"aspect", "arc", "rect"}));
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, r);
    EXPECT_EQ(view.GetSelection().GetTypeGuid(), guid_PageType);
    // Replacing the selection raises one pair of events for the whole set, not one pair per
    // object.
    EXPECT_EQ(log.aboutToBeSet, 1);
    EXPECT_EQ(log.set, 1);

    // With false the frames go but no event is raised. With true both events are raised, even
    // though the selection is already empty by then.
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
    // The logger owns the sink, and this pointer is just a way to look into it. It must not be
    // used after the Reset at the end, which also keeps the sink out of later tests.
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(5)));
    const auto framed = world.AddSite(0, 0), unframable = world.AddSite(10, 0, 5);
    vcw_Selection next;
    next.Add(framed);
    next.Add(unframable);
    view.SetSelection(next);
    // The object stays selected although no frame could be made for it, so the selection counts 2
    // while the frame manager holds 1.
    EXPECT_EQ(view.GetSelection().GetCount(), 2);
    EXPECT_EQ(FrameKinds(view.GetFrameManager(), view.GetSelection()),
              (std::vector<std::string>{"none", "rect"}));
    ASSERT_NE(capture, nullptr);
    ASSERT_FALSE(capture->GetLines().empty());
    EXPECT_EQ(capture->GetLines().back().text, "vcw_FrameManager::Add - pFrame == NULL");

    // A single Add of it throws, and the frames made before stay.
    EXPECT_THROW(view.GetFrameManager().Add({unframable, {}}), exc_Exception);
    // The throwing Add leaves the frame manager as it was, with the frame of the first site.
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
    // This memento holds exactly the objects that are framed now; the larger one below is made
    // from a separate copy with a third site and so forces a real replacement.
    const auto same = view.GetSelection().CreateMemento();
    vcw_Selection more(next);
    more.Add(world.AddSite(20, 0));
    const auto larger = more.CreateMemento();

    EventLog log;
    view.Attach(&log);
    // Taken before the restore on purpose: the reset count on this same object shows that the
    // frame was kept and not made anew. The pointer is not used after the larger memento, which
    // may replace the frames.
    auto* primary = static_cast<StubFrame*>(view.GetFrameManager().GetPrimaryFrame());
    view.GetSelection().RestoreMemento(*same);
    EXPECT_EQ(log.aboutToBeSet + log.set, 0);
    EXPECT_EQ(primary->resets, 1);

    // Three objects against two framed ones is a different set, so the selection is replaced with
    // its events and three frames result.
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
    // The site outside the page sits between the two others, so it must be skipped without ending
    // the search. The rest are added in the order of the ids, which puts q in front of p.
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
        // The view replaces its controller while this handler is still running. Unless the old one
        // is kept until the event ends, the next line writes into a destroyed object.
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

// Creates the two controllers used by the tests. The view asks the broker registered under
// kVcwInputControllerBrokerId for a controller by its id text.
class SwitchingBroker : public aim_InputControllerFactory {
public:
    SwitchingBroker()
        : aim_InputControllerFactory(typ_GUID(kVcwInputControllerBrokerId), "b", "", "") {}
    int ReservedFactorySlot() const override { return 0; }
    aim_base* Create(std::string_view text) override {
        for (const char* id : {kFirstId, kSecondId}) {
            // Compares as GUIDs and not as strings, so an id in upper case with braces still finds
            // its controller.
            if (typ_EqualsGUIDText(text, typ_GUID(id)))
                return new SwitchingController(id);
        }
        // Null means the id is unknown; the view then keeps the controller it has.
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
        // The scope has to enclose the whole event, since it keeps the replaced controller alive.
        // It closes before the checks, which look at the new controller.
        const vcw_ViewContextImpl::InputScope scope(view);
        view.GetInputController()->OnLButtonDown(5, 6);
    }
    EXPECT_EQ(view.GetInputController()->GetId(), typ_GUID(kSecondId));
    // One event for setting the first controller and one for the switch made inside the handler.
    EXPECT_EQ(log.controller, 2);

    // An unknown controller keeps the current one.
    auto* current = view.GetInputController();
    view.SetInputController("00000000-0000-0000-0000-000000000001");
    // The same pointer and an unchanged event count show that the current controller was neither
    // rebuilt nor announced again.
    EXPECT_EQ(view.GetInputController(), current);
    EXPECT_EQ(log.controller, 2);
    view.Detach(&log);
}

TEST(VcwViewInput, WithoutTheBrokerSettingAControllerThrows) {
    vcw_ViewContextImpl view;
    // Having no broker at all is an error, unlike an unknown id with a broker present, which is
    // passed over without an exception.
    EXPECT_THROW(view.SetInputController(kFirstId), exc_Exception);
}

// --- frame buttons ---

TEST(VcwViewButtons, ButtonsAreDrawnOnTheFrontImageAndRestoredFromTheBuffer) {
    ViewWorld world;
    trkr_BitmapButton button(1002, {10, 20, 45, 37});
    button.Attach(world.view.get());
    // Enabling alone presents one rectangle, exactly the button's own; the state change below
    // presents a second.
    button.SetEnabled(true); // restores the area the button takes
    ASSERT_FALSE(world.window.GetPresented().empty());
    EXPECT_EQ(world.window.GetPresented().back(), (gfx_Rect{10, 20, 45, 37}));
    button.SetState(1); // a pressed look is drawn at once
    EXPECT_EQ(world.window.GetPresented().size(), 2u);
    // The button is declared after the world and dies first, so it has to be detached from the
    // view beforehand.
    button.Detach(world.view.get());
}

// What the window learns of the text-frame buttons: the command a click posts, the tooltip of
// an enabled button.
TEST(VcwViewButtons, ClicksAndTooltipsOfTextFrameButtonsReachTheWindow) {
    // Picks the two kinds of frame-button event out of everything the view sends and ignores the
    // rest.
    struct Listener : typ_Observer {
        void Update(typ_Subject*, typ_AbstractEvent* event) override {
            if (auto* command = dynamic_cast<vcw_ViewContextImpl::FrameButtonCommand*>(event))
                commands.push_back(command->commandId);
            if (auto* tooltip = dynamic_cast<vcw_ViewContextImpl::FrameButtonTooltip*>(event))
                tooltips.push_back({tooltip->textId, tooltip->enabled});
        }
        std::vector<std::uint32_t> commands;
        std::vector<std::pair<std::uint32_t, bool>> tooltips;
    } window;
    ViewWorld world;
    world.view->Attach(&window);
    {
        trkr_BitmapButton link(1002, {10, 20, 45, 37});
        link.SetBehavior(std::make_unique<trkr_2StateButtonBehavior>());
        link.Attach(world.view.get());
        link.SetEnabled(true);
        link.SetState(0);
        EXPECT_TRUE(link.OnLButtonDown({20, 25}));
        // The command is looked at after the release, when the press and the release at the same
        // point inside the button make up a full click. It must have been posted once.
        link.OnLButtonUp({20, 25});
        EXPECT_EQ(window.commands, (std::vector<std::uint32_t>{357})); // link text boxes
        ASSERT_FALSE(window.tooltips.empty());
        EXPECT_EQ(window.tooltips.front(), std::pair(396u, true));
        // The button ends with this block while the view lives on, so it is detached here.
        link.Detach(world.view.get());
    }
    // Remembers how many tooltips the link button caused, so the check below sees just what the
    // other button adds.
    const std::size_t tooltips = window.tooltips.size();
    trkr_BitmapButton other(7, {0, 0, 5, 5}); // no text-frame button: nothing for the window
    other.Attach(world.view.get());
    other.SetEnabled(true);
    EXPECT_EQ(window.tooltips.size(), tooltips);
    other.Detach(world.view.get());
    world.view->Detach(&window);
}

// A new object in a view of 300 units per inch at 96 dots per inch whose visible area (2500 x
// 1875 units) lies well inside the page.
class VcwFitNewObject : public ::testing::Test {
protected:
    // The units are changed before SetDocument, and the visible area is read after it. At 300
    // units per inch and 96 dpi, 800 x 600 pixels are 8.33 x 6.25 inches, which gives the 2500 x
    // 1875 units the tests count on.
    VcwFitNewObject() {
        prs_PutQuantity(*world.document.settings.GetObject(), "documentunits",
                        xtp_Quantity(std::int16_t{300}));
        world.view->SetDocument(&world.Document());
        site = world.AddSite(0, 0);
        visible = world.view->GetVisibleWorldRect();
    }
    prs_ObjectProxy Content(const typ_GUID& type,
                            std::initializer_list<std::pair<const char*, xtp_Quantity>> values) {
        const auto content = tpl_CreateObject(world.Document(), type);
        for (const auto& [name, value] : values)
            prs_PutQuantity(*prs_Resolve(content), name, value);
        return content;
    }
    struct Box {
        std::int32_t x, y, w, h;
    };
    // Fits the content and reads the result back from the site. The same site is used again on
    // every call, so the box is returned as a copy that later calls do not change.
    Box Fit(const prs_ObjectProxy& content) {
        world.view->FitNewObjectToView(world.page.canvas, site, content);
        Box box{};
        prs_GetLongByProxy(site, "xpos", box.x);
        prs_GetLongByProxy(site, "ypos", box.y);
        prs_GetLongByProxy(site, "width", box.w);
        prs_GetLongByProxy(site, "height", box.h);
        return box;
    }
    float MidX() const { return (visible.left + visible.right) * 0.5f; }
    float MidY() const { return (visible.top + visible.bottom) * 0.5f; }

    ViewWorld world;
    prs_ObjectProxy site;
    doc_RectF visible{};
};

TEST_F(VcwFitNewObject, AGraphicStartsAtFourTimesItsPixelSizeWithItsAspect) {
    ASSERT_FLOAT_EQ(visible.right - visible.left, 2500);
    // One pixel is 300 / 96 = 3.125 units, so four times the pixel size is 12.5 units per pixel:
    // 100 x 50 becomes 1250 x 625. For 50 x 100 the height would be 1250 but is limited to 937,
    // half of 1875 without the fraction, and the width follows as 468. A zero size has no aspect
    // to keep, so both limits apply.
    const struct {
        std::int32_t ow, oh, w, h;
    } cases[] = {
        {100, 50, 1250, 625}, // wide: the width first
        {50, 100, 468, 937},  // tall: the height first, limited to half the visible height
        {0, 100, 1250, 937},  // no size: the half-view limits
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.ow);
        const Box box = Fit(Content(guid_GraphicType, {{"originalwidth", xtp_Quantity(each.ow)},
                                                       {"originalheight", xtp_Quantity(each.oh)}}));
        EXPECT_EQ(box.w, each.w);
        EXPECT_EQ(box.h, each.h);
        // The centre may be off by up to a unit because the stored position and size are whole
        // numbers.
        EXPECT_NEAR(box.x + box.w * 0.5f, MidX(), 1.0f);
        EXPECT_NEAR(box.y + box.h * 0.5f, MidY(), 1.0f);
    }
}

TEST_F(VcwFitNewObject, OnACanvasThePositionCountsFromTheMargins) {
    // With this setting the stored position counts from the canvas margins, so the same place on
    // the screen has a smaller xpos and ypos.
    prs_PutQuantity(*world.document.settings.GetObject(), "doctraversal",
                    xtp_Quantity("59485748-dc0d-11d2-a555-4a4553555300"));
    for (const auto& [name, value] : {std::pair{"leftmargin", 100},
                                      {"topmargin", 200},
                                      {"rightmargin", 0},
                                      {"bottommargin", 0}})
        prs_PutQuantity(*prs_Resolve(world.page.canvas), name, xtp_Quantity(value));
    const Box box = Fit(Content(guid_PlacementType, {}));
    EXPECT_EQ(box.w, 1250); // any other content: half the visible area
    EXPECT_EQ(box.h, 937);
    // The left edge is the middle less half the width, 625, and then less the left margin of 100.
    // Vertically it is half of 937.5, or 468.75, and the top margin of 200.
    EXPECT_NEAR(box.x, MidX() - 625 - 100, 1.0f);
    EXPECT_NEAR(box.y, MidY() - 468.75f - 200, 1.0f);
}

TEST_F(VcwFitNewObject, ATitleIsMeasuredInItsFontAndWrapsAtItsSize) {
    // Builds a title with word wrap off, so finding it on at the end shows that fitting switched
    // it on.
    const auto Title = [&](bool fitToFrame, std::int16_t points) {
        return Content(guid_TextType, {{"text", xtp_Quantity("Happy Birthday")},
                                       {"fontname", xtp_Quantity("Arial")},
                                       {"pointsize", xtp_Quantity(points)},
                                       {"fitlettertoframe", xtp_Quantity(fitToFrame)},
                                       {"wordwrap", xtp_Quantity(false)}});
    };
    const auto small = Title(false, 12);
    const Box smallBox = Fit(small);
    const auto fitted = Title(true, 12);
    const Box fittedBox = Fit(fitted);
    const auto large = Title(false, 72);
    const Box largeBox = Fit(large);

    // 12 points at 96 dpi: a line of 16 pixels, 50 units high.
    EXPECT_GT(smallBox.h, 40);
    // The range around 50 is wide on purpose, as the exact line height depends on the font that is
    // used for measuring.
    EXPECT_LT(smallBox.h, 80);
    EXPECT_LT(smallBox.w, 1250);
    // Fitted to its frame the title is measured at 72 points whatever its size.
    EXPECT_EQ(fittedBox.w, largeBox.w);
    EXPECT_EQ(fittedBox.h, largeBox.h);
    // The fitted title must be taller than the small one although both ask for 12 points, which
    // rules out that its own size was used.
    EXPECT_GT(fittedBox.h, smallBox.h);
    EXPECT_LE(fittedBox.w, 1250); // broken into lines within the limit
    // Fitting writes to the content as well as to the site: the wrapping width and height must
    // equal the box that this content was given. The boxes were saved earlier because the site now
    // holds the large title's.
    for (const auto& [content, box] : {std::pair{small, smallBox}, {fitted, fittedBox}}) {
        bool wrap = false;
        std::int32_t width = 0, height = 0;
        prs_GetBoolByProxy(content, "wordwrap", wrap);
        prs_GetLongByProxy(content, "horizontalwrappingwidth", width);
        prs_GetLongByProxy(content, "verticalwrappingheight", height);
        EXPECT_TRUE(wrap);
        EXPECT_EQ(width, box.w);
        EXPECT_EQ(height, box.h);
    }
}

} // namespace
