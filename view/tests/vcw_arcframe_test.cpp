// The arc tracker frame: the half circle of a zero sweep, sweep changes that keep the other end,
// the 7-pixel limits of the inner radius, the band hit test and the radii written back.
#include "view/vcw/arcframe.h"

#include "view/tests/vcw_viewfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

void Put(const prs_ObjectProxy& object, const char* name, xtp_Quantity value) {
    auto& group = prs_Resolve(object)->GetPropertyGroup();
    group.RemoveProperty(name);
    group.AddProperty(xtp_Property(name, value));
}

Point2<float> At(Point2<float> q, float angle, float radius) {
    return {q.x + radius * std::cos(angle), q.y + radius * std::sin(angle)};
}

// An arc around (200, 200) of radii 40 and 100, its middle pointing down (placement kind 2),
// shown one unit to the pixel.
class TrkrArcFrame : public ::testing::Test {
protected:
    TrkrArcFrame() {
        site = world.AddSite(200, 200, 2);
        Put(site, "width", xtp_Quantity(std::int32_t{100}));
        Put(site, "height", xtp_Quantity(std::int32_t{40}));
        Put(site, "rotationangle", xtp_Quantity(0.0f));
        Put(site, "skewangle", xtp_Quantity(0.0f));
        Put(site, "placementtype", xtp_Quantity(std::int32_t{2}));
        frame.Attach(site, mat_Matrix2d{}, &view, &view);
        frame.SetActive(true);
    }
    void Drag(std::int32_t handle, float x, float y) {
        frame.SetTrackedHandle(handle);
        auto track = trkr_TrackInfo::Of(std::hypot(x, y), std::atan2(y, x), 0);
        frame.PrepareTrack(track);
        frame.ApplyTrack(track);
    }

    vcw_test::ViewWorld world;
    prs_ObjectProxy site;
    mat_Matrix2d view;
    trkr_ArcFrame frame;
};

TEST_F(TrkrArcFrame, AZeroSweepIsAHalfCircle) {
    float sweep = 0;
    EXPECT_TRUE(frame.GetSkew(sweep));
    EXPECT_FLOAT_EQ(sweep, kPi);
    EXPECT_NEAR(frame.GetStartAngle(), 0, 1e-5); // down the middle, from 0 to pi
    EXPECT_NEAR(frame.GetEndAngle(), kPi, 1e-5);
    float outer = 0, inner = 0;
    frame.GetSize(outer, inner);
    EXPECT_EQ((Point2<float>{outer, inner}), (Point2<float>{100, 40}));
}

TEST_F(TrkrArcFrame, DraggingTheStartGrowsTheSweepAndKeepsTheEnd) {
    const float end = frame.GetEndAngle();
    // The start handle (angle 0, outer radius) moved up along the circle to -pi/6.
    const Point2<float> from = At({200, 200}, 0, 100);
    const Point2<float> to = At({200, 200}, -kPi / 6, 100);
    Drag(0, to.x - from.x, to.y - from.y);
    float sweep = 0, rotation = 0;
    frame.GetSkew(sweep);
    frame.GetRotation(rotation);
    EXPECT_NEAR(sweep, kPi + kPi / 6, 1e-4);
    EXPECT_NEAR(std::remainder(frame.GetEndAngle() - end, 2 * kPi), 0, 1e-4);
    EXPECT_NEAR(std::remainder(rotation, 2 * kPi), -kPi / 12, 1e-4); // half the change

    prs_ObjectProxy object;
    xtp_PropertyGroup edits;
    frame.GetEdits(object, edits);
    xtp_Property stored;
    ASSERT_TRUE(edits.GetProperty("skewangle", stored));
    EXPECT_FALSE(edits.GetProperty("xpos", stored));
}

TEST_F(TrkrArcFrame, TheInnerMiddleHandleStopsSevenPixelsFromEitherLimit) {
    struct Case {
        float drag; // downwards, along the middle
        float inner;
    };
    constexpr Case kCases[] = {{-35, 7}, {200, 93}, {10, 50}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.drag);
        frame.ResetTracking();
        Drag(5, 0, c.drag);
        float outer = 0, inner = 0;
        frame.GetSize(outer, inner);
        EXPECT_NEAR(inner, c.inner, 1e-3);
    }
    prs_ObjectProxy object;
    xtp_PropertyGroup edits;
    frame.GetEdits(object, edits);
    xtp_Property width;
    ASSERT_TRUE(edits.GetProperty("width", width)); // the inner radius, whatever it was stored as
    std::int32_t value = 0;
    width.GetQuantity().GetLong(value);
    EXPECT_EQ(value, 50);
}

TEST_F(TrkrArcFrame, TheBandHitsAThreePixelMarginWithinTheSweep) {
    const Point2<float> centre{200, 200};
    EXPECT_TRUE(frame.Contains(At(centre, kPi / 2, 103)));
    EXPECT_FALSE(frame.Contains(At(centre, kPi / 2, 104)));
    EXPECT_TRUE(frame.Contains(At(centre, kPi / 2, 37)));
    EXPECT_FALSE(frame.Contains(At(centre, -kPi / 2, 70))); // outside the sweep
    trkr_GrabHandle hit;
    EXPECT_TRUE(frame.HitTest(At(centre, kPi / 3, 70), hit, true));
    EXPECT_EQ(hit.kind, trkr_HandleKind::Move);
}

} // namespace
