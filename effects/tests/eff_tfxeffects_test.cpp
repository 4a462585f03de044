// The outline, layer and block text effects drawn on recording targets.
#include "effects/eff/texteffect.h"
#include "effects/eff/tfxblock.h"
#include "effects/eff/tfxlayer.h"
#include "effects/eff/tfxoutline.h"

#include "effects/tests/eff_testworld.h"
#include "effects/tests/eff_textdoubles.h"
#include "testdata/drawvalues.h"

#include "view/vcw/renderstate.h"

#include "core/rta/proxies.h"
#include "core/xtp/polygon.h"

#include <algorithm>
#include <cmath>

namespace {

using eff_test::CallsOf;
using eff_test::ComposedText;
using eff_test::ShapeGraphic;
using eff_test::Square;
using testdata::Colours;
using testdata::ParsePoint;

class EffTextEffects : public eff_test::World {
protected:
    template <class Effect>
    Effect& Get(const typ_GUID& id) {
        return dynamic_cast<Effect&>(*Broker(guid_TextEffectBroker).CreateEffect(id.GetString()));
    }
    // Sets the effect up for a site with the variations; a slot given as none is removed.
    bool SetUp(eff_TextEffect& effect, std::array<std::optional<std::int16_t>, 4> v) {
        // The site is always built with all four slots. The 0 put in for an absent value never
        // reaches the effect, because that property is removed below before SetUp is called.
        auto& site = EffectSite(effect.GetId(), v[0].value_or(0), v[1].value_or(0),
                                v[2].value_or(0), v[3].value_or(0));
        // The keys stand in slot order, since index i picks both the value and the property to
        // remove.
        const typ_String* keys[] = {&pk_specialeffectvariationzero, &pk_specialeffectvariationone,
                                    &pk_specialeffectvariationtwo, &pk_specialeffectvariationthree};
        for (int i = 0; i < 4; ++i) {
            if (!v[i])
                site.GetPropertyGroup().RemoveProperty(*keys[i]);
        }
        return effect.SetUp(site);
    }
};

struct SetUpCase {
    const char* name;
    std::array<std::optional<std::int16_t>, 4> v;
    bool valid;
    // This is the count expected after the call even when the set-up is refused, so a case may
    // depend on what the effect was given before it.
    int regions;
};

TEST_F(EffTextEffects, OutlineSetUpChecksAllFourVariations) {
    // Variation two counts the outlines beyond the first, and the face adds a region: 6 means 7
    // outlines and 8 regions. A refusal over the first three slots leaves 2 regions, one outline
    // and the face, whereas a missing last slot is noticed only after the count was taken, which
    // leaves 8.
    const SetUpCase cases[] = {
        {"MultiOutline", {-1, 4, 6, -1}, true, 8},
        {"NoZero", {std::nullopt, 5, 0, -1}, true, 2},
        {"SpacingDefault", {-1, -1, 7, -1}, true, 9},
        {"NoThree", {-1, 4, 6, std::nullopt}, false, 7 + 1},
        {"ZeroSet", {3, 4, 6, -1}, false, 2},
        {"SpacingSeven", {-1, 7, 6, -1}, false, 2},
        {"NineOutlines", {-1, 6, 8, -1}, false, 2},
        {"NoOne", {-1, std::nullopt, 6, -1}, false, 2},
    };
    auto& outline = Get<eff_tfxOutline>(guid_TextEffectOutline);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetUp(outline, c.v), c.valid);
        EXPECT_EQ(outline.GetRegionCount(), c.regions);
    }
    ASSERT_TRUE(SetUp(outline, {-1, -1, 7, -1}));
    // A spacing of -1 asks for the default, which is mode 4; an explicit mode is kept as given.
    EXPECT_EQ(outline.GetSpacingMode(), 4);
    ASSERT_TRUE(SetUp(outline, {-1, 6, 7, -1}));
    EXPECT_EQ(outline.GetSpacingMode(), 6);
}

TEST_F(EffTextEffects, OutlineStrokesTheWidestOutlineFirstThenFillsWinding) {
    auto& outline = Get<eff_tfxOutline>(guid_TextEffectOutline);
    ASSERT_TRUE(SetUp(outline, {-1, 4, 7, -1}));
    ShapeGraphic graphic;
    graphic.Add(Square(0, 0, 10));
    vcw_RenderState state;
    state.outlineWidth = 3;
    rta_rtTransform head;
    rta_rtTransform middle;
    rta_RecordingTarget device;
    // The tail handed to Render is itself a transform over the device. The middle transform ends
    // up linked to the device behind it, so the drawing does not pass through this one.
    rta_rtTransform fit(&device);
    outline.Render(&graphic, state, &head, &middle, &fit);
    EXPECT_EQ(head.GetTarget(), &middle);
    EXPECT_EQ(middle.GetTarget(), &device);
    // Outline k, counted from 0 at the glyph, is stroked (2k + 1) times the outline width: 15 * 3
    // = 45 for the eighth and 3 for the first. A stroke lies half on each side of the contour, so
    // each narrower one leaves a ring 3 wide of the one before. Painting the narrow ones first
    // would bury them.
    EXPECT_EQ(CallsOf(device, "SetPenWidth "),
              (std::vector<std::string>{"45", "39", "33", "27", "21", "15", "9", "3"}));
    // Pens go from the outermost region inwards, ending at entry 3; entry 2 is left for the face.
    EXPECT_EQ(CallsOf(device, "SetPenColorIndex "),
              (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3"}));
    EXPECT_EQ(CallsOf(device, "StrokePath ").size(), 8u);
    const auto& calls = device.GetCalls();
    const auto fill = std::ranges::find(calls, "SetPolyFillMode 1");
    ASSERT_NE(fill, calls.end());
    EXPECT_EQ(CallsOf(device, "StrokePath ").size(), 8u);
    // The face colour is set directly after the fill mode, with no stroke in between or later, so
    // the face covers the inner halves of all the strokes.
    EXPECT_EQ(*(fill + 1), "SetFillColorIndex 2");
    EXPECT_TRUE(calls.back().starts_with("FillPath 6:0,0 2:10,0")) << calls.back();
    EXPECT_TRUE(std::none_of(fill, calls.end(),
                             [](const auto& call) { return call.starts_with("StrokePath"); }));

    ASSERT_TRUE(SetUp(outline, {-1, 4, 0, -1}));
    // The device keeps its calls across renders, so without clearing it the eight strokes from
    // before would be counted again.
    device.ClearCalls();
    outline.Render(&graphic, state, &head, &middle, &fit);
    // A variation two of 0 still gives one outline, at the plain width.
    EXPECT_EQ(CallsOf(device, "SetPenWidth "), std::vector<std::string>{"3"});
    EXPECT_EQ(CallsOf(device, "SetPenColorIndex "), std::vector<std::string>{"3"});
}

TEST_F(EffTextEffects, OutlineRegionGrowsByTheOuterOutlines) {
    auto& outline = Get<eff_tfxOutline>(guid_TextEffectOutline);
    ASSERT_TRUE(SetUp(outline, {-1, 5, 6, -1}));
    vcw_RenderState state;
    state.outlineWidth = 2;
    doc_RectF rect{100, 200, 300, 400};
    EXPECT_TRUE(outline.GetOutlineRegion(nullptr, state, rect));
    // Variation two is 6, so six outlines lie outside the first. At 2 each they add 12 on every
    // side: 100 becomes 88 and 300 becomes 312.
    EXPECT_EQ(rect.left, 88);
    EXPECT_EQ(rect.top, 188);
    EXPECT_EQ(rect.right, 312);
    EXPECT_EQ(rect.bottom, 412);
}

// A text of one "I" in a frame whose height equals its bounds' height, so that the offset is the
// depth times the glyph height.
class EffExtrusion : public EffTextEffects {
protected:
    EffExtrusion() : m_text("I", 72) {
        m_state.placement = eff_test::Frame(0, 0, 500, 1000);
        // Thirty colours cover the highest entry used here, 22, which is the edge pen of an effect
        // with 21 regions.
        m_state.colourList = Colours(30);
    }
    // The bounds are as high as the frame set in the constructor, so glyph heights pass into the
    // drawing at a ratio of 1 and the expected offsets need no further factor.
    void Bind(eff_TextEffect& effect) { effect.SetBounds({0, 0, 500, 1000}); }
    void Render(eff_TextEffect& effect) {
        Bind(effect);
        effect.Render(&m_text, m_state, &m_head, &m_middle, &m_tail);
    }
    // The first vertex of each figure drawn on the tail, in order.
    std::vector<Point2<float>> Starts() const {
        std::vector<Point2<float>> starts;
        for (const auto& text : CallsOf(m_tail, "MoveTo "))
            starts.push_back(ParsePoint(text));
        return starts;
    }

    ComposedText m_text;
    vcw_RenderState m_state;
    // Drawing runs from the head through the middle to the tail, where the finished coordinates
    // are recorded. They are members so that a test can look at the links after Render has
    // returned.
    rta_rtTransform m_head;
    rta_rtTransform m_middle;
    rta_RecordingTarget m_tail;
};

TEST_F(EffExtrusion, GlyphHeightsMeasureTheTallestComposedGlyph) {
    const float layer = eff_tfxLayer::GlyphHeight(&m_text);
    const float block = eff_tfxBlock::GlyphHeight(&m_text);
    EXPECT_GT(layer, 5000.0f);
    EXPECT_LT(layer, 10000.0f);
    EXPECT_GT(layer, block); // the block's measure starts below the internal leading
    ShapeGraphic graphic;
    // A graphic without composed glyphs and a null pointer both measure 0, which callers can take
    // as no depth instead of handling an error.
    EXPECT_EQ(eff_tfxLayer::GlyphHeight(&graphic), 0.0f);
    EXPECT_EQ(eff_tfxBlock::GlyphHeight(nullptr), 0.0f);
}

TEST_F(EffExtrusion, LayerSetUpDecodesTheTables) {
    // Directions up to 24, depths up to 17 and the shade values 8 to 11 are accepted. The refused
    // cases expect 21 because a refusal keeps the count of the last good set-up, here the eighteen
    // layers, so the order of the cases matters.
    const SetUpCase cases[] = {
        {"OneLayer", {-1, 17, 14, 8}, true, 4},      {"TwoLayers", {-1, 24, 17, 9}, true, 6},
        {"SixLayers", {-1, 20, 15, 10}, true, 9},    {"Eighteen", {-1, 20, 15, 11}, true, 21},
        {"Direction25", {-1, 25, 15, 9}, false, 21}, {"Depth18", {-1, 20, 18, 9}, false, 21},
        {"ShadeSeven", {-1, 20, 15, 7}, false, 21},
    };
    auto& layer = Get<eff_tfxLayer>(guid_TextEffectLayer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetUp(layer, c.v), c.valid);
        EXPECT_EQ(layer.GetRegionCount(), c.regions);
    }
}

TEST_F(EffExtrusion, OneLayerDrawsOnlyTheCopyAtTheFullOffset) {
    auto& layer = Get<eff_tfxLayer>(guid_TextEffectLayer);
    ASSERT_TRUE(SetUp(layer, {-1, 20, 15, 8}));
    Render(layer);
    // Depth 15 stands for 0.234375 of the glyph height. Direction 20 points right, so all of it
    // goes into x.
    const float d = 0.234375f * eff_tfxLayer::GlyphHeight(&m_text);
    const auto starts = Starts();
    ASSERT_EQ(CallsOf(m_tail, "BeginPath").size(), 2u);
    ASSERT_EQ(starts.size() % 2, 0u);
    // The copy and the face are the same outline drawn twice, so the first half of the starts
    // belongs to the copy and the second half to the face. The copy comes first so that the face
    // covers it.
    const std::size_t figures = starts.size() / 2;
    EXPECT_NEAR(starts[0].x, starts[figures].x + d, 0.01);
    EXPECT_NEAR(starts[0].y, starts[figures].y, 0.01);
    EXPECT_EQ(CallsOf(m_tail, "SetFillColor "),
              (std::vector<std::string>{"4,0,0,255", "2,0,0,255"}));
    EXPECT_EQ(m_head.GetTarget(), &m_middle);
    // After drawing, the middle transform lets go of the tail, while the head stays linked to the
    // middle.
    EXPECT_EQ(m_middle.GetTarget(), nullptr);
}

TEST_F(EffExtrusion, TwoLayersSitAtTheOffsetAndHalfOfItInTheirRegions) {
    auto& layer = Get<eff_tfxLayer>(guid_TextEffectLayer);
    ASSERT_TRUE(SetUp(layer, {-1, 22, 16, 9}));
    m_state.colourList[7].alpha = 0; // the farthest copy's pen takes its fill
    Render(layer);
    // Depth 16 is twice depth 15, and direction 22 points down, so x must stay the same for all
    // three drawings.
    const float d = 0.46875f * eff_tfxLayer::GlyphHeight(&m_text);
    const auto starts = Starts();
    // Three drawings share the starts equally: the copy at the full offset, the one at half of it,
    // and the face. Going from far to near lets each cover the one behind.
    ASSERT_EQ(starts.size() % 3, 0u);
    const std::size_t figures = starts.size() / 3;
    EXPECT_NEAR(starts[0].y, starts[2 * figures].y + d, 0.01);
    EXPECT_NEAR(starts[figures].y, starts[2 * figures].y + d / 2, 0.01);
    EXPECT_NEAR(starts[0].x, starts[2 * figures].x, 0.01);
    EXPECT_EQ(CallsOf(m_tail, "SetFillColor "),
              (std::vector<std::string>{"6,0,0,255", "4,0,0,255", "2,0,0,255"}));
    // The pens would be entries 7, 5 and 3. Entry 7 is fully transparent, so the first pen is 6,
    // the fill of the same copy.
    EXPECT_EQ(CallsOf(m_tail, "SetPenColor "),
              (std::vector<std::string>{"6,0,0,255", "5,0,0,255", "3,0,0,255"}));
}

TEST_F(EffExtrusion, LayerRegionMovesTheEdgesOnTheOffsetsSide) {
    auto& layer = Get<eff_tfxLayer>(guid_TextEffectLayer);
    ASSERT_TRUE(SetUp(layer, {-1, 23, 15, 10}));
    Bind(layer);
    // Direction 23 points down and to the left, so the offset is shared by both axes and each gets
    // its length over the square root of 2. A glyph height of 8000 gives 1875 along the diagonal
    // and about 1326 on each axis.
    const float d = 0.234375f * eff_tfxLayer::GlyphHeight(&m_text) / std::sqrt(2.0f);
    doc_RectF rect{0, 0, 500, 1000};
    EXPECT_TRUE(layer.GetOutlineRegion(&m_text, m_state, rect));
    EXPECT_NEAR(rect.left, -d, 0.01);
    EXPECT_NEAR(rect.bottom, 1000 + d, 0.01);
    // The right and top edges are compared exactly, since an offset to the lower left must not
    // touch them, not even by rounding.
    EXPECT_EQ(rect.right, 500);
    EXPECT_EQ(rect.top, 0);

    layer.SetBounds({0, 0, 500, 0}); // no height: no depth
    doc_RectF flat{0, 0, 500, 1000};
    // The call still succeeds with a depth of 0 and leaves the rectangle as it was.
    EXPECT_TRUE(layer.GetOutlineRegion(&m_text, m_state, flat));
    EXPECT_EQ(flat.left, 0);
    EXPECT_EQ(flat.bottom, 1000);
}

TEST_F(EffExtrusion, BlockSetUpRejectsValuesOutsideItsTables) {
    // Regions are the face, its outline, the shades and the edge: one shade gives 4 and eighteen
    // give 21. Directions run from 17 to 24, so 16 and 25 test both ends. The refused cases keep
    // the 21 of the case before them.
    const SetUpCase cases[] = {
        {"Block", {-1, 17, 15, 4}, true, 4},
        {"EighteenShades", {-1, 24, 14, 7}, true, 21},
        {"Direction25", {-1, 25, 15, 4}, false, 21},
        {"Direction16", {-1, 16, 15, 4}, false, 21},
        {"NoDepth", {-1, 20, std::nullopt, 4}, false, 21},
        {"ShadeEight", {-1, 20, 15, 8}, false, 21},
    };
    auto& block = Get<eff_tfxBlock>(guid_TextEffectBlock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetUp(block, c.v), c.valid);
        EXPECT_EQ(block.GetRegionCount(), c.regions);
    }
}

TEST_F(EffExtrusion, BlockRegionWidensOnlyTheSideOfTheExtrusion) {
    auto& block = Get<eff_tfxBlock>(guid_TextEffectBlock);
    // Depth 17 stands for 0.9375 of the block's own glyph height, which is smaller than the one
    // the layer effect measures.
    const float d = 0.9375f * eff_tfxBlock::GlyphHeight(&m_text);
    struct Case {
        const char* name;
        std::int16_t direction;
        doc_RectF expected;
    };
    // Each direction lies along one axis, so a single edge moves by the full depth. The other
    // edges stay because the face keeps its place.
    const Case cases[] = {
        {"Right", 20, {0, 0, 500 + d, 1000}},
        {"Left", 24, {-d, 0, 500, 1000}},
        {"Down", 22, {0, 0, 500, 1000 + d}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetUp(block, {-1, c.direction, 17, 4}));
        Bind(block);
        doc_RectF rect{0, 0, 500, 1000};
        EXPECT_TRUE(block.GetOutlineRegion(&m_text, m_state, rect));
        EXPECT_NEAR(rect.left, c.expected.left, 0.05);
        EXPECT_NEAR(rect.top, c.expected.top, 0.05);
        EXPECT_NEAR(rect.right, c.expected.right, 0.05);
        EXPECT_NEAR(rect.bottom, c.expected.bottom, 0.05);
    }
}

TEST(EffBlockRuns, SplitRunsJoinsAChainAcrossTheFirstVertex) {
    const xtp_Polygon hexagon({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
    using Runs = std::vector<std::vector<std::size_t>>;
    // Flag i marks the edge from vertex i to the next. Edges 3, 4, 5 and 0 are set, which is one
    // chain through the first vertex; cutting it there would give two runs and a seam in the side.
    const std::uint8_t across[] = {1, 0, 0, 1, 1, 1};
    EXPECT_EQ(eff_tfxBlock::SplitRuns(hexagon, across), (Runs{{3, 4, 5, 0, 1}}));
    // Edges 1 and 2 join into one run of three vertices, while edge 4 stands alone with its two
    // ends.
    const std::uint8_t two[] = {0, 1, 1, 0, 1, 0};
    EXPECT_EQ(eff_tfxBlock::SplitRuns(hexagon, two), (Runs{{1, 2, 3}, {4, 5}}));
    // When every edge is marked the run is closed, so the first vertex is repeated at the end to
    // include the last edge.
    const std::uint8_t all[] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(eff_tfxBlock::SplitRuns(hexagon, all), (Runs{{0, 1, 2, 3, 4, 5, 0}}));
    const std::uint8_t none[] = {0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(eff_tfxBlock::SplitRuns(hexagon, none).empty());
}

TEST(EffBlockRuns, OrderRunsPaintsTheRunFartherAlongTheExtrusionLast) {
    // The runs lie in coordinates where the extrusion goes towards larger y. The first two cover
    // the same x range at y 0 and 5, so their order matters; the third shares no x with them.
    const eff_tfxBlock::Run upper = {{10, 0}, {0, 0}};
    const eff_tfxBlock::Run lower = {{10, 5}, {0, 5}};
    const eff_tfxBlock::Run apart = {{40, 3}, {30, 3}};
    using Order = std::vector<std::size_t>;
    EXPECT_EQ(eff_tfxBlock::OrderRuns(std::vector{upper, lower}), (Order{0, 1}));
    EXPECT_EQ(eff_tfxBlock::OrderRuns(std::vector{lower, upper}), (Order{1, 0}));
    // The result lists indices into the input in painting order. The separate run keeps its first
    // place, and the overlapping pair is swapped so that the one at y = 5 comes after the one at y
    // = 0.
    EXPECT_EQ(eff_tfxBlock::OrderRuns(std::vector{apart, lower, upper}), (Order{0, 2, 1}));
}

TEST_F(EffExtrusion, BlockRunStripsAndEdgesFollowTheShadesAndTheFace) {
    auto& block = Get<eff_tfxBlock>(guid_TextEffectBlock);
    // The run goes from right to left along y = 10, and the extrusion moves it down by 6, so the
    // far edge lies at y = 16.
    const eff_tfxBlock::Run run = {{20, 10}, {10, 10}, {0, 10}};
    const Point2<float> d{0, 6};
    struct Case {
        const char* name;
        std::int16_t shades;
        bool opaqueFace;
        std::vector<std::string> fills;
        std::vector<std::string> edges; // after the edge pen
    };
    // With an opaque face, the border between face and side is left out, because the face drawn
    // later covers it; only the far edge and the two ends are stroked. With a face that can be
    // seen through, the whole strip is outlined, from (0, 10) back to (20, 10) as well.
    const Case cases[] = {
        {"OneShade",
         4,
         true,
         {"4,0,0,255"},
         {"MoveTo 20,16", "LineTo 10,16", "LineTo 0,16", "LineTo 0,10", "MoveTo 20,10",
          "LineTo 20,16"}},
        {"TwoShadesSeeThrough",
         5,
         false,
         {"4,0,0,255", "5,0,0,255"},
         {"MoveTo 20,16", "LineTo 10,16", "LineTo 0,16", "LineTo 0,10", "LineTo 10,10",
          "LineTo 20,10", "LineTo 20,16"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetUp(block, {-1, 22, 15, c.shades}));
        auto colours = Colours(30);
        // Entry 2 is the face colour, and its alpha alone decides which edges are drawn; the
        // strips are the same either way.
        colours[2].alpha = c.opaqueFace ? 255 : 128;
        rta_RecordingTarget target;
        block.DrawRun(target, run, colours, d);
        EXPECT_EQ(CallsOf(target, "SetFillColor "), c.fills);
        // The edge is the last region, so its pen sits at the region count plus 1: entry 5 for one
        // shade and 6 for two.
        const auto& calls = target.GetCalls();
        const std::string edgePen =
            "SetPenColor " + std::to_string(block.GetRegionCount() + 1) + ",0,0,255";
        const auto pen = std::ranges::find(calls, edgePen);
        ASSERT_NE(pen, calls.end());
        // Comparing everything after the edge pen also proves that the edges are drawn last, over
        // the filled strips.
        EXPECT_EQ(std::vector(pen + 1, calls.end()), c.edges);
    }
    ASSERT_TRUE(SetUp(block, {-1, 22, 15, 4}));
    rta_RecordingTarget one;
    block.DrawRun(one, run, Colours(30), d);
    const auto& calls = one.GetCalls();
    // One shade fills the side as a single polygon: along the far edge, back along the face and
    // down to the start. The middle vertex (10, 16) stays in, so the run is not broken into one
    // piece per edge.
    EXPECT_EQ(
        std::vector(calls.begin(), calls.begin() + 8),
        (std::vector<std::string>{"BeginPath", "MoveTo 20,16", "LineTo 10,16", "LineTo 0,16",
                                  "LineTo 0,10", "LineTo 10,10", "LineTo 20,10", "LineTo 20,16"}));
}

TEST_F(EffExtrusion, BlockDrawsTheSidesFacingTheExtrusionThenTheFace) {
    auto& block = Get<eff_tfxBlock>(guid_TextEffectBlock);
    ShapeGraphic square;
    square.Add(Square(0, 0, 10));
    struct Case {
        const char* name;
        std::int16_t direction;
        std::string firstStrip; // where the strip of the facing side starts
    };
    // A glyph height of 0 gives no depth: each strip starts on the side it belongs to.
    const Case cases[] = {{"Down", 22, "10,10"}, {"Right", 20, "10,0"}, {"Left", 24, "0,10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SetUp(block, {-1, c.direction, 15, 4}));
        Bind(block);
        // The tail is shared by all the cases, so old calls have to go before the first MoveTo is
        // looked at.
        m_tail.ClearCalls();
        block.Render(&square, m_state, &m_head, &m_middle, &m_tail);
        const auto moves = CallsOf(m_tail, "MoveTo ");
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.front(), c.firstStrip);
        const auto& calls = m_tail.GetCalls();
        // The face must be the last thing painted, since it has to cover the inner ends of the
        // sides.
        EXPECT_EQ(calls.back(), "StrokeAndFillPath");
        EXPECT_EQ(CallsOf(m_tail, "SetFillColor ").back(), "2,0,0,255");
    }

    ASSERT_TRUE(SetUp(block, {-1, 22, 17, 5}));
    m_tail.ClearCalls();
    Render(block);
    EXPECT_EQ(CallsOf(m_tail, "SetFillColor ").back(), "2,0,0,255");
    // With real glyphs and two shades, the second shade at entry 5 must turn up at least once. How
    // many strips there are depends on the outline of the letter, so no exact number is asked for.
    EXPECT_GE(CallsOf(m_tail, "SetFillColor 5,").size(), 1u);
    EXPECT_EQ(m_middle.GetTarget(), nullptr);
}

} // namespace
