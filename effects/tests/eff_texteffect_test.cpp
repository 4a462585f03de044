// The text-effect framework: polygon and band drawing, the chain operations, outline collection
// and the base operations, and the plain effect.
#include "effects/eff/path.h"
#include "effects/eff/texteffect.h"
#include "effects/eff/tfxplain.h"

#include "effects/tests/eff_testworld.h"
#include "effects/tests/eff_textdoubles.h"
#include "testdata/drawvalues.h"

#include "view/vcw/renderstate.h"

#include "core/rta/proxies.h"

#include <algorithm>
#include <cmath>

namespace {

using eff_test::CallsOf;
using eff_test::RectTarget;
using eff_test::ShapeGraphic;
using eff_test::Square;
using testdata::Colours;

// Checks text-effect drawing by comparing the calls left on a recording target with exact lists.
// The free tests cover polygons, bands, target chains, outline collection and placement height,
// using shapes small enough to work out by hand. The EffPlain tests add the registry and document:
// they write variation values on a site, pass it to SetUp, and then draw a graphic to see which
// colours were chosen. SetUp has to come before Render or Draw, since it decodes the site's
// settings into the effect.
constexpr typ_RGBA kRed{255, 0, 0, 255};
constexpr typ_RGBA kBlue{0, 0, 255, 255};
// White with alpha 0, so only the alpha can tell that this colour is not to be used.
constexpr typ_RGBA kNone{255, 255, 255, 0};

PolygonCollection OneTriangle() {
    return {xtp_Polygon({{0, 0}, {10, 0}, {0, 10}})};
}

struct PolygonCase {
    const char* name;
    typ_RGBA pen;
    typ_RGBA fill;
    std::vector<std::string> paint; // the calls after EndPath
};

TEST(EffTextEffect, DrawPolygonsUsesOnlyTheColoursThatAreNotTransparent) {
    const PolygonCase cases[] = {
        {"Both",
         kRed,
         kBlue,
         {"SetPenColor 255,0,0,255", "SetFillColor 0,0,255,255", "StrokeAndFillPath"}},
        {"PenOnly", kRed, kNone, {"SetPenColor 255,0,0,255", "StrokePath"}},
        {"FillOnly", kNone, kBlue, {"SetFillColor 0,0,255,255", "FillPath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rta_RecordingTarget target;
        eff_tfxBase::DrawPolygons(target, OneTriangle(), c.pen, c.fill);
        const auto& calls = target.GetCalls();
        const std::vector<std::string> figure = {"BeginPath",   "MoveTo 0,0", "LineTo 10,0",
                                                 "LineTo 0,10", "LineTo 0,0", "EndPath"};
        // Guards the iterator arithmetic below, which takes the first six calls as the figure and
        // the rest as paint.
        ASSERT_GE(calls.size(), figure.size());
        // Three vertices give one move and three lines, the last of them returning to the start.
        EXPECT_EQ(std::vector(calls.begin(), calls.begin() + 6), figure);
        EXPECT_EQ(std::vector(calls.begin() + 6, calls.end()), c.paint);
    }
    rta_RecordingTarget nothing;
    // With neither colour visible not even the path is built, so the target sees no call at all.
    eff_tfxBase::DrawPolygons(nothing, OneTriangle(), kNone, kNone);
    EXPECT_TRUE(nothing.GetCalls().empty());
}

// The last two arguments of eff_FillBands are the index of the outline colour and that of the
// first band colour. Six bands from index 2 need entries 2 to 7, but seven colours end at 6, so
// the call fails as a whole and draws no band rather than the five it has colours for. The outline
// is a separate step that still runs.
TEST(EffTextEffect, BandFillLackingColoursDrawsNoBandButStillStrokesTheOutline) {
    const PolygonCollection polygons = OneTriangle();
    PolygonCollectionPath path(polygons, {0, 0, 10, 10});
    RectTarget target;
    const auto colours = Colours(7);
    EXPECT_FALSE(eff_FillBands(target, path, eff_kBandsHorizontal, eff_kBandsFromEdge, 6, true,
                               colours, 1, 2));
    EXPECT_TRUE(target.rects.empty());
    // The clip has to be popped on the failing path too, or later drawing on the same target would
    // be cut by it.
    EXPECT_EQ(target.GetClipDepth(), 0);
    EXPECT_EQ(CallsOf(target, "PushClip").size(), 1u);
    EXPECT_EQ(CallsOf(target, "PopClip").size(), 1u);
    const auto& calls = target.GetCalls();
    const auto pop = std::ranges::find(calls, "PopClip");
    ASSERT_NE(pop, calls.end());
    // The outline comes after the pop, so the clip does not cut it, and comparing everything up to
    // the end shows that nothing follows it.
    EXPECT_EQ(std::vector(pop + 1, calls.end()),
              (std::vector<std::string>{"SetPenColor 1,0,0,255", "MoveTo 0,0", "LineTo 0,0",
                                        "LineTo 10,0", "LineTo 0,10"}));

    RectTarget transparent;
    // Eight colours are just enough for the six bands. Fading entry 1, the outline colour, drops
    // only the stroke: the call still succeeds with all its bands.
    auto faded = Colours(8);
    faded[1].alpha = 0;
    EXPECT_TRUE(
        eff_FillBands(transparent, path, eff_kBandsBox, eff_kBandsCentred, 6, true, faded, 1, 2));
    EXPECT_EQ(transparent.rects.size(), 6u);
    EXPECT_TRUE(CallsOf(transparent, "SetPenColor 1,").empty());
}

struct BandCase {
    const char* name;
    int kind;
    int mode;
    std::vector<doc_RectF> rects;
};

// Compares with a tolerance because the band edges come from float division.
bool Same(const doc_RectF& a, const doc_RectF& b) {
    return std::abs(a.left - b.left) < 1e-4f && std::abs(a.top - b.top) < 1e-4f &&
           std::abs(a.right - b.right) < 1e-4f && std::abs(a.bottom - b.bottom) < 1e-4f;
}

// Kinds 16, 17 and 18 cut by height, by width and by both; mode 8 starts from an edge and mode 9
// works in from both sides. With three bands on 120 by 60, a horizontal step from the edge is 60 /
// 3 = 20. A centred step is half of that, 10 on each side, so the bands run 0 to 60, 10 to 50 and
// 20 to 40.
TEST(EffTextEffect, BandFillCutsItsBoundsByKindAndMode) {
    const doc_RectF r{0, 0, 120, 60};
    const BandCase cases[] = {
        {"HorizontalFromEdge", 16, 8, {{0, 0, 120, 20}, {0, 20, 120, 40}, {0, 40, 120, 60}}},
        {"VerticalFromEdge", 17, 8, {{0, 0, 40, 60}, {40, 0, 80, 60}, {80, 0, 120, 60}}},
        {"BoxFromEdge", 18, 8, {{0, 0, 120, 60}, {40, 20, 120, 60}, {80, 40, 120, 60}}},
        {"HorizontalCentred", 16, 9, {{0, 0, 120, 60}, {0, 10, 120, 50}, {0, 20, 120, 40}}},
        {"VerticalCentred", 17, 9, {{0, 0, 120, 60}, {20, 0, 100, 60}, {40, 0, 80, 60}}},
        {"BoxCentred", 18, 9, {{0, 0, 120, 60}, {20, 10, 100, 50}, {40, 20, 80, 40}}},
    };
    const PolygonCollection none;
    // With no polygons in the path, the bands can take their extent only from the rectangle given
    // here.
    PolygonCollectionPath path(none, r);
    const auto colours = Colours(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RectTarget target;
        EXPECT_TRUE(eff_FillBands(target, path, c.kind, c.mode, 3, false, colours, 0, 2));
        ASSERT_EQ(target.rects.size(), c.rects.size());
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_TRUE(Same(target.rects[i], c.rects[i])) << "band " << i;
        // Band i takes colour 2 + i, so three bands run from entry 2 to entry 4, the last of the
        // five.
        EXPECT_EQ(CallsOf(target, "SetFillColor 2,").size(), 1u);
        EXPECT_EQ(CallsOf(target, "SetFillColor 4,").size(), 1u);
    }
    RectTarget target;
    // A count of zero is valid and draws nothing, unlike the unknown kind and mode below, which
    // are refused.
    EXPECT_TRUE(eff_FillBands(target, path, 18, 9, 0, false, colours, 0, 2));
    EXPECT_TRUE(target.rects.empty());
    EXPECT_FALSE(eff_FillBands(target, path, 19, 8, 3, false, colours, 0, 2));
    EXPECT_FALSE(eff_FillBands(target, path, 16, 7, 3, false, colours, 0, 2));
    EXPECT_TRUE(target.rects.empty());
    EXPECT_EQ(target.GetClipDepth(), 0);
}

TEST(EffTextEffect, ChainOperationsFindAndExtendTheInnermostTarget) {
    rta_rtTransform head;
    rta_rtTransform inner;
    rta_RecordingTarget device;
    EXPECT_EQ(eff_InnermostTarget(&head), &head);
    eff_TextEffect::AppendTarget(&head, &inner);
    // Appending goes through the head but lands on the end of the chain: the device is linked to
    // inner, and head keeps its link to inner.
    eff_TextEffect::AppendTarget(&head, &device);
    EXPECT_EQ(head.GetTarget(), &inner);
    EXPECT_EQ(inner.GetTarget(), &device);
    EXPECT_EQ(eff_InnermostTarget(&head), &device);
    EXPECT_EQ(eff_InnermostTarget(nullptr), nullptr);
}

TEST(EffTextEffect, CollectsOutlinesThroughTheChainAndDetachesTheCollector) {
    rta_rtTransform head;
    mat_Matrix2d scale;
    scale.SetScale(2, 3);
    head.PushTransform(&scale);
    rta_rtTransform middle;
    eff_TextEffect::AppendTarget(&head, &middle);
    ShapeGraphic graphic;
    graphic.Add(Square(0, 0, 10));
    mat_Matrix2d moved;
    moved.SetTranslation(100, 0);
    graphic.Add(Square(0, 0, 10), moved);

    PolygonCollection out;
    // The polygons arrive in the coordinates at the end of the chain, so the 10 by 10 square comes
    // out as 20 by 30 under the head's scale.
    eff_CollectOutlines(&head, &graphic, &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].GetVertices(),
              (std::vector<Point2<float>>{{0, 0}, {20, 0}, {20, 30}, {0, 30}}));
    // The element's own matrix applies before the chain: x = 0 moves to 100 and is then doubled to
    // 200. The other order would give 100.
    EXPECT_EQ(out[1].GetVertices().front(), (Point2<float>{200, 0}));
    // Collecting hangs a temporary target on the end of the chain. It must be unlinked afterwards,
    // or middle would still point to it.
    EXPECT_EQ(middle.GetTarget(), nullptr);

    PolygonCollection one;
    eff_CollectElementOutlines(&head, *Square(1, 1, 1), &moved, &one);
    ASSERT_EQ(one.size(), 1u);
    // The corner (1, 1) moves to (101, 1) and is then scaled by (2, 3) to (202, 3).
    EXPECT_EQ(one[0].GetVertices().front(), (Point2<float>{202, 3}));
    // A null graphic adds nothing and does not clear what was collected before.
    eff_CollectOutlines(&head, nullptr, &out);
    EXPECT_EQ(out.size(), 2u);
}

TEST(EffTextEffect, PlacementHeightIsTheFramesMappedUnitHeight) {
    EXPECT_FLOAT_EQ(eff_PlacementHeight(*eff_test::Frame(5, 7, 300, 40)), 40.0f);
    mat_Matrix2d turned;
    turned.SetRotation(0.5);
    // The scale acts before the rotation, so the unit height becomes a slanted vector of length
    // 25. Its vertical part alone would be shorter, which shows that the height is measured along
    // the frame.
    turned *= [] {
        mat_Matrix2d m;
        m.SetScale(1, 25);
        return m;
    }();
    eff_test::MatrixPlacement placement(turned);
    EXPECT_NEAR(eff_PlacementHeight(placement), 25.0f, 1e-4f);
}

class EffPlain : public eff_test::World {
protected:
    static eff_TextEffect& TextEffect(const typ_GUID& id) {
        return dynamic_cast<eff_TextEffect&>(
            *Broker(guid_TextEffectBroker).CreateEffect(id.GetString()));
    }
};

TEST_F(EffPlain, BaseRenderLinksMiddleAndTailAndBaseRegionIsNone) {
    auto& plain = TextEffect(guid_TextEffectPlain);
    ASSERT_TRUE(plain.SetUp(EffectSite(guid_TextEffectPlain, -1, 0, -1, -1)));
    rta_rtTransform head;
    rta_rtTransform middle;
    rta_RecordingTarget tail;
    ShapeGraphic empty;
    vcw_RenderState state;
    // The base Render only links head to middle and middle to tail; with an empty graphic nothing
    // reaches the tail.
    plain.Render(&empty, state, &head, &middle, &tail);
    EXPECT_EQ(head.GetTarget(), &middle);
    EXPECT_EQ(middle.GetTarget(), &tail);
    EXPECT_TRUE(tail.GetCalls().empty());

    // Four different values make any write to the rectangle show up, as a refusal has to leave it
    // untouched.
    doc_RectF rect{1, 2, 3, 4};
    EXPECT_FALSE(plain.GetOutlineRegion(&empty, state, rect));
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
}

// Variation one picks 1, 2, 6 or 18 colours. The multi-colour choices have one region per fill
// colour and one more for the pen, hence 3, 7 and 19. A missing or unknown value makes SetUp
// return false and leaves one region.
TEST_F(EffPlain, SetUpRecomposesFirstAndDecodesTheColourCount) {
    struct Case {
        const char* name;
        std::optional<std::int16_t> one;
        bool valid;
        int regions;
    };
    const Case cases[] = {
        {"One", 0, true, 1},       {"Two", 1, true, 3},   {"Six", 2, true, 7},
        {"Eighteen", 3, true, 19}, {"Four", 4, false, 1}, {"Missing", std::nullopt, false, 1},
    };
    // The same effect object serves all the cases, so the failing case after Eighteen also shows
    // that a refused set-up does not keep the 19 regions.
    auto& plain = TextEffect(guid_TextEffectPlain);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& site = EffectSite(guid_TextEffectPlain, -1, c.one.value_or(0), -1, -1);
        if (!c.one)
            site.GetPropertyGroup().RemoveProperty(pk_specialeffectvariationone);
        auto* text = dynamic_cast<doc_test::TestTextObject*>(ContentOf(site).get());
        ASSERT_NE(text, nullptr);
        text->marked = true;
        EXPECT_EQ(plain.SetUp(site), c.valid);
        // Holds for the refused cases too: the text is recomposed before the variation is judged.
        EXPECT_FALSE(text->marked);
        EXPECT_EQ(plain.GetRegionCount(), c.regions);
    }
}

TEST_F(EffPlain, MultiColourTakesTheFillRegionsInTurn) {
    auto& plain = TextEffect(guid_TextEffectPlain);
    // Variation one of 3 gives 18 fill colours, at indexes 2 to 19, with the pen after them at 20.
    ASSERT_TRUE(plain.SetUp(EffectSite(guid_TextEffectPlain, -1, 3, -1, -1)));
    ShapeGraphic graphic;
    for (int i = 0; i < 20; ++i)
        graphic.Add(Square(static_cast<float>(i) * 20, 0, 10));
    rta_RecordingTarget head;
    vcw_RenderState state;
    plain.Draw(&head, &graphic, state);
    std::vector<std::string> fills;
    // Twenty squares pass through the 18 fills once and wrap round, so the last two take 2 and 3
    // again.
    for (int i = 0; i < 18; ++i)
        fills.push_back(std::to_string(i + 2));
    fills.push_back("2");
    fills.push_back("3");
    EXPECT_EQ(CallsOf(head, "SetFillColorIndex "), fills);
    EXPECT_EQ(CallsOf(head, "SetPenColorIndex "), std::vector<std::string>(20, "20"));
    EXPECT_EQ(CallsOf(head, "StrokeAndFillPath").size(), 20u);
}

TEST_F(EffPlain, AnUnpaintedElementStillAdvancesTheTurn) {
    auto& plain = TextEffect(guid_TextEffectPlain);
    ASSERT_TRUE(plain.SetUp(EffectSite(guid_TextEffectPlain, -1, 1, -1, -1)));
    ShapeGraphic graphic;
    graphic.Add(Square(0, 0, 10, true, false));
    graphic.Add(Square(20, 0, 10, false, false));
    graphic.Add(Square(40, 0, 10, false, true));
    mat_Matrix2d moved;
    moved.SetTranslation(0, 50);
    graphic.Add(Square(0, 0, 10, true, true), moved);
    rta_RecordingTarget head;
    vcw_RenderState state;
    plain.Draw(&head, &graphic, state);
    // With two fill colours the turns are 2, 3, 2, 3. The second element has neither fill nor
    // stroke, so its 3 is never set, yet the turn is spent. The third is only stroked but still
    // sets its fill index.
    EXPECT_EQ(CallsOf(head, "SetFillColorIndex "), (std::vector<std::string>{"2", "2", "3"}));
    EXPECT_EQ(CallsOf(head, "FillPath").size(), 1u);
    EXPECT_EQ(CallsOf(head, "StrokePath").size(), 1u);
    EXPECT_EQ(CallsOf(head, "StrokeAndFillPath").size(), 1u);
    // The last square starts at (0, 0) and its matrix moves it to (0, 50), so the placing matrix
    // reaches the drawn path.
    EXPECT_EQ(CallsOf(head, "MoveTo ").back(), "0,50");
}

TEST_F(EffPlain, DefaultWithThePlainColourEffectAndTheFullPaletteKeepsTheOwnColours) {
    auto& plain = TextEffect(guid_TextEffectPlain);
    ASSERT_TRUE(plain.SetUp(EffectSite(guid_TextEffectPlain, -1, 0, -1, -1)));
    ShapeGraphic graphic;
    auto element = Square(0, 0, 10);
    // Each pair holds a fill index and a pen index. With presetColorIndex at 1 the second pair
    // applies, and the colours drawn are entries 7 and 8 of the list.
    element->GetRecord()->colors = {{5, 6}, {7, 8}};
    graphic.Add(std::move(element));
    vcw_RenderState state;
    state.colourList = Colours(255);
    state.colourEffectPlain = true;
    state.presetColorIndex = 1;
    rta_RecordingTarget head;
    // The target is given the address of the list, so the state has to live as long as the target
    // draws with it.
    head.SetColorTable(&state.colourList);
    plain.Draw(&head, &graphic, state);
    EXPECT_TRUE(CallsOf(head, "SetFillColorIndex").empty());
    EXPECT_EQ(CallsOf(head, "SetFillColor "), std::vector<std::string>{"7,0,0,255"});
    EXPECT_EQ(CallsOf(head, "SetPenColor "), std::vector<std::string>{"8,0,0,255"});

    // Changing this flag alone is enough to lose the element's own colours and go back to
    // colouring by index.
    state.colourEffectPlain = false;
    head.ClearCalls();
    plain.Draw(&head, &graphic, state);
    EXPECT_EQ(CallsOf(head, "SetFillColorIndex "), std::vector<std::string>{"2"});
}

TEST_F(EffPlain, PresetsCarryTheirNamesIdsAndVariations) {
    const auto& presets = TextEffect(guid_TextEffectPlain).GetPresets();
    // Must stop the test on a mismatch, because the lines below index both presets.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0]->GetText(0), "Default");
    EXPECT_EQ(presets[1]->GetText(2), "Multi-Color");
    EXPECT_EQ(presets[1]->GetPresetId(), 2);
    // The 3 stands for variation one, the same setting with which the multi-colour test gets its
    // 18 fills.
    EXPECT_EQ(presets[1]->GetVariations(), eff_Variations(-1, 3, -1, -1));
    EXPECT_EQ(presets[1]->GetEffectClass(), guid_TextEffectPlain);
}

} // namespace
