// The frame manager: frame classes by placement kind, track modes, gestures handed to every
// frame, collected edits, primary-frame queries and a singular view matrix.
#include "view/vcw/framemanager.h"

#include "view/tests/vcw_viewfixture.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/exc/exception.h"

#include <gtest/gtest.h>

namespace {

using vcw_test::StubFrame;
using vcw_test::ViewWorld;

// Checks how a frame manager creates frames for placed objects, passes gestures on to them and
// answers queries from the primary frame, which is the one added first. Tests add sites from the
// shared world and read back what the stub frames recorded. The manager is declared after the
// world, so it is destroyed before the objects its frames stand for. Tests that touch the
// process-wide diagnostic logger reset it at the end.
class VcwFrameManager : public ::testing::Test {
protected:
    // Adds the object, then looks its frame up again, since the reference must be to the frame the
    // manager holds. The cast relies on the world supplying StubFrame objects, and the lookup is
    // dereferenced unchecked, so the object must be one that Add accepts.
    StubFrame& AddFrame(const prs_ObjectProxy& object) {
        frames.Add({object, mat_Matrix2d{}});
        return static_cast<StubFrame&>(*frames.FindFrameFor(object));
    }

    ViewWorld world;
    vcw_FrameManagerImpl frames;
};

TEST_F(VcwFrameManager, TheFrameClassFollowsThePlacementKind) {
    const auto withText = world.AddSite(0, 0);
    const auto frame = world.Document().CreateObject(guid_PubFrameType);
    // Gives the site a child of the pub frame type; the last check shows that this child decides
    // the frame class.
    prs_Resolve(withText)->AddChild(*prs_Resolve(frame));
    struct Case {
        std::int32_t placementType;
        const char* kind;
    };
    // A null kind marks a placement type that has no frame class.
    constexpr Case kCases[] = {{-0x8000, "rect"}, {-0x6000, "rect"}, {-0x4000, "rect"},
                               {1, "arc"},        {2, "arc"},        {3, "editpub"},
                               {4, "aspect"},     {5, nullptr},      {15, nullptr}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.placementType);
        // A fresh manager for each case makes the frame just added the primary one.
        vcw_FrameManagerImpl manager;
        const auto site = world.AddSite(0, 0, c.placementType);
        if (!c.kind) {
            EXPECT_THROW(manager.Add({site, {}}), exc_Exception);
            // A refused Add must leave no half-made frame behind.
            EXPECT_EQ(manager.GetFrameCount(), 0u);
            continue;
        }
        manager.Add({site, {}});
        EXPECT_EQ(static_cast<StubFrame*>(manager.GetPrimaryFrame())->kind, c.kind);
    }
    frames.Add({withText, {}});
    EXPECT_EQ(static_cast<StubFrame*>(frames.GetPrimaryFrame())->kind, "pub");
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(VcwFrameManager, TrackModesSelectTheirHandle) {
    EXPECT_FALSE(frames.SetTrackMode(2)); // no frames
    AddFrame(world.AddSite(0, 0));
    struct Case {
        std::int32_t kind;
        bool accepted;
        std::int32_t handle;
        trkr_HandleKind mode;
    };
    // Row order matters: the refused kinds 5 and 0 come after kind 3 and expect its handle 8 and
    // Rotate mode to be still in place.
    constexpr Case kCases[] = {
        {2, true, 10, trkr_HandleKind::Move},   {4, true, 9, trkr_HandleKind::Skew},
        {1, true, 4, trkr_HandleKind::Resize},  {3, true, 8, trkr_HandleKind::Rotate},
        {5, false, 8, trkr_HandleKind::Rotate}, {0, false, 8, trkr_HandleKind::Rotate},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(frames.SetTrackMode(c.kind), c.accepted);
        EXPECT_EQ(frames.GetHandleIndex(), c.handle);
        EXPECT_EQ(frames.GetTrackMode(), c.mode);
        // The manager's handle must also reach the frame, which tracks it separately.
        EXPECT_EQ(frames.GetPrimaryFrame()->GetTrackedHandle(), c.handle);
    }
    EXPECT_TRUE(frames.IsRotateMode());
    // A handle the primary frame lacks resets the handle info.
    EXPECT_FALSE(frames.SelectHandle(11));
    EXPECT_EQ(frames.GetHandleIndex(), -1);
    EXPECT_EQ(frames.GetTrackMode(), trkr_HandleKind::None);
}

TEST_F(VcwFrameManager, ThePrimaryFramePreparesWhatEveryFrameApplies) {
    // Despite its name, this frame is added first and is therefore the primary one.
    auto& second = AddFrame(world.AddSite(0, 0));
    auto& first = AddFrame(world.AddSite(10, 0));
    EXPECT_EQ(frames.GetPrimaryFrame(), &second);
    frames.Track(3, 0, 0);
    // Both frames apply 6, not the raw 3 passed to Track, so the prepared value is what gets
    // handed round.
    EXPECT_EQ(first.applied, std::vector<float>{6});
    EXPECT_EQ(second.applied, std::vector<float>{6});
    frames.Rotate(1.5f);
    EXPECT_EQ(first.applied.back(), 0); // a rotation is not prepared

    EXPECT_TRUE(frames.HitTest({55, 45}, true));
    EXPECT_EQ(frames.GetHandleIndex(), 10);
    // A hit on the primary frame's handle sets the tracked handle on the other frame too.
    EXPECT_EQ(first.GetTrackedHandle(), 10);
    EXPECT_FALSE(frames.HitTest({55, 45}, false));
    // Both frames answer at (50, 50). The flag picks between the frame added last and the primary
    // one.
    EXPECT_EQ(frames.FindFrameAt({50, 50}, false), &first);
    EXPECT_EQ(frames.FindFrameAt({50, 50}, true), &second);
}

TEST_F(VcwFrameManager, EditsComeOnlyFromFramesWithAnObject) {
    const auto p = world.AddSite(0, 0), q = world.AddSite(0, 0), r = world.AddSite(0, 0);
    AddFrame(p);
    // The middle frame gives no object, so its handle and its edit must both be dropped to keep
    // the two lists in step.
    AddFrame(q).reportsNoObject = true;
    AddFrame(r);
    std::vector<prs_ObjectProxy> handles;
    std::vector<xtp_PropertyGroup> edits;
    frames.CollectEdits(handles, edits);
    EXPECT_EQ(handles, (std::vector<prs_ObjectProxy>{p, r}));
    // Stops the test here on a wrong size, because edits[1] is read next.
    ASSERT_EQ(edits.size(), 2u);
    EXPECT_EQ(edits[1].GetName(), "temp");
    EXPECT_EQ(edits[1].GetIterator().GetCount(), 1);
}

TEST_F(VcwFrameManager, CentreResizeKeepsTheStandingOption) {
    auto& frame = AddFrame(world.AddSite(0, 0));
    frames.SetCentreResize(true, false);
    // With a true second argument, a false first one leaves the option set above alone. The next
    // call passes false for both, and that clears it.
    frames.SetCentreResize(false, true);
    EXPECT_TRUE(frame.IsCentreResize()); // the standing option still holds
    frames.SetCentreResize(false, false);
    EXPECT_FALSE(frame.IsCentreResize());
    frames.SetKeepAspect(true);
    EXPECT_TRUE(frames.IsPrimaryKeepAspect());
}

TEST_F(VcwFrameManager, PrimaryQueriesMapThroughTheViewMatrix) {
    Point2<float> point;
    EXPECT_FALSE(frames.GetPrimaryPosition(point, false));
    typ_String text = "stale";
    // Without a frame the query fails, yet it still overwrites the caller's text.
    EXPECT_FALSE(frames.GetPrimaryObjectIdText(text));
    EXPECT_EQ(text, "");

    const auto site = world.AddSite(100, 200);
    AddFrame(site);
    mat_Matrix2d half;
    half.SetScale(0.5, 0.5);
    frames.SetWorldToView(half);
    EXPECT_TRUE(frames.GetPrimaryPosition(point, true));
    EXPECT_EQ(point, (Point2<float>{100, 100}));
    EXPECT_TRUE(frames.GetPrimarySize(point, true));
    EXPECT_EQ(point, (Point2<float>{40, 20}));
    EXPECT_TRUE(frames.GetPrimaryObjectIdText(text));
    EXPECT_EQ(text, site.GetGUID().GetString());
    doc_RectF snap;
    ASSERT_TRUE(frames.GetSnapRect(snap));
    // The site covers 1000 x 2000 from (100, 200), so halving its corners (100, 200) and (1100,
    // 2200) gives this rectangle.
    EXPECT_EQ(snap, (doc_RectF{50, 100, 550, 1100}));

    // The logger takes ownership of the sink; the raw pointer kept here is only for reading and
    // must not be used after the reset below.
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(5)));
    mat_Matrix2d singular;
    // A zero scale has no inverse, so the view cannot be mapped back to the page.
    singular.SetScale(0, 0);
    frames.SetWorldToView(singular);
    EXPECT_FALSE(frames.GetPrimaryPosition(point, false));
    EXPECT_FALSE(frames.GetPrimarySize(point, false));
    ASSERT_NE(capture, nullptr);
    // Two queries fail, but only one line is logged.
    ASSERT_EQ(capture->GetLines().size(), 1u);
    EXPECT_EQ(capture->GetLines()[0].text, "Inverting World to View matrix failed!");
    dia_DiagnosticLogger::Instance().Reset();
}

} // namespace
