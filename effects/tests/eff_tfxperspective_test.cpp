// The perspective text effect: decoding, the vanishing point, stepping, layers and rungs.
#include "effects/eff/tfxperspective.h"

#include "effects/tests/eff_testworld.h"
#include "effects/tests/eff_textdoubles.h"
#include "testdata/drawvalues.h"

#include "view/vcw/renderstate.h"

#include "core/rta/proxies.h"
#include "core/xtp/polygon.h"

#include <cmath>
#include <numbers>

namespace {

using eff_test::CallsOf;
using testdata::ParsePoint;

constexpr double kPi = std::numbers::pi;

// The tests call Effect() anew for each query, so they rely on the broker handing back the same
// object with the values of the last SetUp.
class EffPerspective : public eff_test::World {
protected:
    EffPerspective() {
        m_state.placement = eff_test::Frame(0, 0, 100, 50);
        // Each colour carries its index as its red value, so a recorded fill of 2,0,0,255 tells
        // that entry 2 was used.
        for (int i = 0; i < 30; ++i)
            m_state.colourList.push_back({static_cast<std::uint8_t>(i), 0, 0, 255});
    }
    eff_tfxPerspective& Effect() {
        return dynamic_cast<eff_tfxPerspective&>(
            *Broker(guid_TextEffectBroker).CreateEffect(guid_TextEffectPerspective.GetString()));
    }
    bool SetUp(std::int16_t zero, std::int16_t one, std::int16_t two, std::int16_t three) {
        return Effect().SetUp(EffectSite(guid_TextEffectPerspective, zero, one, two, three));
    }

    vcw_RenderState m_state;
};

TEST_F(EffPerspective, SetUpDecodesFamilyStepsAndHalvesASmallNegativeTwist) {
    struct Case {
        const char* name;
        std::int16_t v[4];
        bool valid;
        int steps;
        int mode;
        int regions;
        double twist;
    };
    // The rows run in order on one effect, and a rejected row expects what those before it left.
    // KindSixteen still shows ZoomSpiral's 6 steps, mode 2 and 9 regions. Direction27 already has
    // mode 0, 8 regions and no twist, so its first value was taken in before the second was
    // refused. Moving a row therefore changes what the rejected ones must expect. The first two
    // rows differ just in the step count: two steps give half the twist of six.
    const Case cases[] = {
        {"BlockSpiralTwoSteps", {3, 22, 16, 5}, true, 2, 0, 4, -3 * kPi / 8},
        {"BlockSpiralSixSteps", {3, 22, 16, 6}, true, 6, 0, 8, -3 * kPi / 4},
        {"LayerTwistCountsTheFace", {6, 22, 16, 10}, true, 6, 1, 9, kPi / 4},
        {"LadderOfTwo", {12, 22, 16, 9}, true, 2, 1, 6, 0.0},
        {"ZoomSpiral", {11, 26, 17, 13}, true, 6, 2, 9, -2 * kPi},
        {"KindSixteen", {16, 22, 16, 6}, false, 6, 2, 9, -2 * kPi},
        {"Direction27", {0, 27, 16, 6}, false, 6, 0, 8, 0.0},
        {"Distance18", {0, 22, 18, 6}, false, 6, 0, 8, 0.0},
        {"StepsThree", {0, 22, 16, 3}, false, 6, 0, 8, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetUp(c.v[0], c.v[1], c.v[2], c.v[3]), c.valid);
        EXPECT_EQ(Effect().GetSteps(), c.steps);
        EXPECT_EQ(Effect().GetMode(), c.mode);
        EXPECT_EQ(Effect().GetRegionCount(), c.regions);
        EXPECT_NEAR(Effect().GetTwist(), c.twist, 1e-12);
    }
}

TEST_F(EffPerspective, BlockVanishingsFarthestStepReachesTheVanishingPoint) {
    ASSERT_TRUE(SetUp(0, 22, 16, 6));
    auto& effect = Effect();
    effect.ComputeVanishingPoint(m_state);
    EXPECT_EQ(effect.GetVanishingPoint(), (Point2<float>{50, 75}));
    PolygonCollection square{xtp_Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    // Step 6 of 6 goes the whole way to the point computed above, so the four corners fall
    // together on (50, 75).
    effect.StepPolygons(square, 0.0, 6);
    for (const auto& vertex : square.front().GetVertices()) {
        EXPECT_FLOAT_EQ(vertex.x, 50.0f);
        EXPECT_FLOAT_EQ(vertex.y, 75.0f);
    }

    struct Case {
        std::int16_t direction;
        Point2<float> expected;
    };
    // The frame's centre is (50, 25) and the point lies one frame size from it: 17 gives (50 -
    // 100, 25 - 50) = (-50, -25) and 20 gives (50 + 100, 25). Directions 25 and 26 leave it at the
    // centre.
    const Case cases[] = {{17, {-50, -25}}, {20, {150, 25}}, {25, {50, 25}}, {26, {50, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        ASSERT_TRUE(SetUp(0, c.direction, 16, 6));
        Effect().ComputeVanishingPoint(m_state);
        EXPECT_EQ(Effect().GetVanishingPoint(), c.expected);
    }
}

TEST_F(EffPerspective, ZoomOutlinesOnlyTheFarthestCopyAndJoinsTheOthersByRungs) {
    ASSERT_TRUE(SetUp(8, 22, 16, 13));
    eff_test::ShapeGraphic square;
    square.Add(eff_test::Square(0, 0, 10));
    rta_rtTransform head;
    rta_rtTransform middle;
    rta_RecordingTarget tail;
    Effect().Render(&square, m_state, &head, &middle, &tail);
    EXPECT_EQ(CallsOf(tail, "BeginPath").size(), 2u); // the farthest copy and the face
    EXPECT_EQ(CallsOf(tail, "SetFillColor ").size(), 1u);
    // The path that is stroked but not filled is the farthest copy; the face is the one both
    // stroked and filled, hence the single fill colour.
    EXPECT_EQ(CallsOf(tail, "StrokePath").size(), 1u);
    EXPECT_EQ(CallsOf(tail, "StrokeAndFillPath").size(), 1u);
    // Every corner of the square gets a rung on each of the six steps.
    EXPECT_EQ(CallsOf(tail, "MoveTo ").size(), 6u * 4u + 2u);
    // After Render neither transform may still point at tail: head stays linked to middle, and
    // middle has no target.
    EXPECT_EQ(head.GetTarget(), &middle);
    EXPECT_EQ(middle.GetTarget(), nullptr);
}

// The ring turns by just 18 degrees at each vertex, too little for a corner, so rungs are placed
// by counting: indexes 8 and 17 of the 20 vertices. The next would be 26, past the end.
TEST_F(EffPerspective, APolygonWithoutCornersGetsARungAtEveryNinthVertex) {
    ASSERT_TRUE(SetUp(9, 22, 16, 13));
    xtp_Polygon ring;
    for (int i = 0; i < 20; ++i) {
        const double t = 2 * kPi * i / 20;
        ring.GetVertices().push_back(
            {static_cast<float>(100 * std::cos(t)), static_cast<float>(100 * std::sin(t))});
    }
    const PolygonCollection polygons{ring};
    rta_RecordingTarget target;
    Effect().DrawLayer(target, m_state, polygons, 1);
    const auto moves = CallsOf(target, "MoveTo ");
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(ParsePoint(moves[0]), ring.GetVertices()[8]);
    EXPECT_EQ(ParsePoint(moves[1]), ring.GetVertices()[17]);
}

TEST_F(EffPerspective, AMirroredFrameTurnsTheTwistTheOtherWay) {
    ASSERT_TRUE(SetUp(6, 22, 16, 10));
    auto& effect = Effect();
    const PolygonCollection square{xtp_Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        m_state.mirrored = mirrored;
        effect.ComputeVanishingPoint(m_state);
        // StepPolygons changes its argument, so each round steps a fresh copy. The sign is set by
        // hand here, while DrawLayer has to derive it from m_state.mirrored.
        PolygonCollection expected = square;
        effect.StepPolygons(expected, mirrored ? -effect.GetTwist() : effect.GetTwist(), 3);
        rta_RecordingTarget target;
        effect.DrawLayer(target, m_state, square, 3);
        const auto moves = CallsOf(target, "MoveTo ");
        ASSERT_FALSE(moves.empty());
        const Point2<float> first = ParsePoint(moves.front());
        EXPECT_NEAR(first.x, expected.front().GetVertices().front().x, 1e-3);
        EXPECT_NEAR(first.y, expected.front().GetVertices().front().y, 1e-3);
    }
}

TEST_F(EffPerspective, OutlineRegionCoversEveryStepOfTheFrame) {
    ASSERT_TRUE(SetUp(0, 22, 16, 6));
    doc_RectF rect{0, 0, 100, 50};
    EXPECT_TRUE(Effect().GetOutlineRegion(nullptr, m_state, rect));
    // The rectangle grows to hold the vanishing point (50, 75): the bottom moves from 50 to 75,
    // and the sides stay because x = 50 lies between them.
    EXPECT_FLOAT_EQ(rect.bottom, 75.0f);
    EXPECT_FLOAT_EQ(rect.left, 0.0f);
    EXPECT_FLOAT_EQ(rect.right, 100.0f);
}

TEST_F(EffPerspective, AMirroredFrameBandsTheOtherSidesAndNoFrameDrawsOnlyTheFace) {
    ASSERT_TRUE(SetUp(1, 22, 16, 4));
    auto& effect = Effect();
    const PolygonCollection square{xtp_Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})};
    std::vector<std::vector<std::string>> starts;
    for (const float width : {100.0f, -100.0f}) {
        SCOPED_TRACE(width);
        // A width of -100 from x = 100 spans the same area as 100 from 0, so the vanishing point
        // is unchanged and a difference in the band starts comes from the mirroring alone.
        m_state.placement = eff_test::Frame(width < 0 ? 100.0f : 0.0f, 0, width, 50);
        effect.ComputeVanishingPoint(m_state);
        EXPECT_EQ(effect.GetVanishingPoint(), (Point2<float>{50, 100}));
        rta_RecordingTarget target;
        effect.DrawBands(target, m_state, square, 1);
        starts.push_back(CallsOf(target, "MoveTo "));
        EXPECT_FALSE(starts.back().empty());
    }
    EXPECT_NE(starts[0], starts[1]);

    // Without a frame the copies are left out: one path, the face, filled with colour 2.
    m_state.placement.reset();
    eff_test::ShapeGraphic graphic;
    graphic.Add(eff_test::Square(0, 0, 10));
    rta_rtTransform head;
    rta_rtTransform middle;
    rta_RecordingTarget tail;
    effect.Render(&graphic, m_state, &head, &middle, &tail);
    EXPECT_EQ(CallsOf(tail, "BeginPath").size(), 1u);
    EXPECT_EQ(CallsOf(tail, "SetFillColor ").back(), "2,0,0,255");
}

} // namespace
