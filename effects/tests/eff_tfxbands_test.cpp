// The strata, balloon and floating shadow text effects: band fills over glyphs, the balloon's
// hand-over to the glyph engine, and the shadow's slant, groups and bands.
#include "effects/eff/tfxashadow.h"
#include "effects/eff/tfxballoon.h"
#include "effects/eff/tfxfshadow.h"
#include "effects/eff/tfxstrata.h"

#include "effects/tests/eff_testworld.h"
#include "effects/tests/eff_textdoubles.h"
#include "testdata/drawvalues.h"

#include "view/vcw/renderstate.h"

#include "text/gly/glyph.h"
#include "text/gly/iterator.h"

#include "core/rta/proxies.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <cmath>

namespace {

using eff_test::CallsOf;
using eff_test::ComposedText;
using eff_test::RectTarget;
using testdata::Colours;
using testdata::ParsePoint;

class EffBands : public eff_test::World {
protected:
    // The cast throws std::bad_cast when the id belongs to another effect class, so a wrong
    // pairing of type and id ends the test before any check.
    template <class Effect>
    Effect& Get(const typ_GUID& id) {
        return dynamic_cast<Effect&>(*Broker(guid_TextEffectBroker).CreateEffect(id.GetString()));
    }
};

TEST_F(EffBands, StrataTakesTheVariationsAsTheyStandAndTwoBandsForAnUnknownCount) {
    auto& strata = Get<eff_tfxStrata>(guid_TextEffectStrata);
    struct Case {
        const char* name;
        std::int16_t three;
        int regions;
    };
    // The expected count is the bands plus one region for the outline: 18 bands give 19 and 4 give
    // 5. The values 5 and -1 name no count, so both fall back to two bands and 3 regions.
    const Case cases[] = {{"Eighteen", 3, 19}, {"Five", 5, 3}, {"Four", 1, 5}, {"Minus", -1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three 99s show that the other variations are not checked against a range at set-up.
        EXPECT_TRUE(strata.SetUp(EffectSite(guid_TextEffectStrata, 99, 99, 99, c.three)));
        EXPECT_EQ(strata.GetRegionCount(), c.regions);
    }
    auto& site = EffectSite(guid_TextEffectStrata, 16, 8, 8, 3);
    // A value may be anything, but it has to be there: with one variation missing the set-up is
    // refused.
    site.GetPropertyGroup().RemoveProperty(pk_specialeffectvariationone);
    EXPECT_FALSE(strata.SetUp(site));
}

// The first band's bottom edge for every character, in drawing order.
std::vector<float> FirstBandBottoms(const RectTarget& target) {
    std::vector<float> bottoms;
    // Two bands are drawn for each character, so the even rectangles are the upper ones: for two
    // characters, rectangles 0 and 2 out of four.
    for (std::size_t i = 0; i < target.rects.size(); i += 2)
        bottoms.push_back(target.rects[i].bottom);
    return bottoms;
}

TEST_F(EffBands, StrataSplitsEachCharacterOrTheWholeTextAtHalfItsInk) {
    auto& strata = Get<eff_tfxStrata>(guid_TextEffectStrata);
    ComposedText text("Tg", 72);
    vcw_RenderState state;
    // Region r takes its colours from entry r + 2 of the list, so the three regions of a two-band
    // strata need entries up to 4, five in all. Each test colour carries its own index as its red
    // value, which lets a recorded call name the entry it used.
    state.colourList = Colours(5);

    std::vector<float> ownHalves;
    gly_GlyphIteratorPreOrder leaves(text.GetGlyph());
    for (leaves.First(); !leaves.IsDone(); leaves.Next()) {
        gly_Metrics metrics = leaves.CurrentItem()->GetMetrics();
        // The leaf's box is relative to its own origin; moved to its position it can be compared
        // with the rectangles drawn on the target.
        metrics.MoveOriginTo(leaves.CurrentItem()->GetPosition());
        const auto& ink = metrics.GetInkBox();
        // The division is done in floats so that an odd sum keeps its half: ink from 3 to 8 splits
        // at 5.5.
        ownHalves.push_back(static_cast<float>(ink.top + ink.bottom) / 2.0f);
    }
    ASSERT_EQ(ownHalves.size(), 2u);
    // The descender sets the two middles apart. With equal middles, the two kinds of split tested
    // below would give the same bands and the test would prove nothing.
    EXPECT_NE(ownHalves[0], ownHalves[1]);

    // Variation one decides the split: 7 halves each character by its own ink, and 8, used further
    // down, halves all of them at one height. Variation three is 0, which gives two bands.
    ASSERT_TRUE(strata.SetUp(EffectSite(guid_TextEffectStrata, 16, 7, 8, 0)));
    RectTarget each;
    strata.Draw(&each, &text, state);
    EXPECT_EQ(FirstBandBottoms(each), ownHalves);
    EXPECT_EQ(CallsOf(each, "SetPenColor 4,").size(), 2u); // both outlines in region 2

    ASSERT_TRUE(strata.SetUp(EffectSite(guid_TextEffectStrata, 16, 8, 8, 0)));
    RectTarget across;
    strata.Draw(&across, &text, state);
    const auto bottoms = FirstBandBottoms(across);
    ASSERT_EQ(bottoms.size(), 2u);
    EXPECT_EQ(bottoms[0], bottoms[1]);
    // The common split is the middle of the joined ink, so it lies between the two own middles.
    // With ink from 0 to 10 and from 4 to 14, the own middles are 5 and 9 and the common one is 7.
    EXPECT_GT(bottoms[0], std::min(ownHalves[0], ownHalves[1]));
    EXPECT_LT(bottoms[0], std::max(ownHalves[0], ownHalves[1]));
}

TEST_F(EffBands, StrataOfAnUnknownKindDrawsOnlyTheUnderline) {
    auto& strata = Get<eff_tfxStrata>(guid_TextEffectStrata);
    // Variation zero picks the kind of strata, 16 in the tests above. An unknown kind such as 19
    // still passes set-up and shows only when drawing.
    ASSERT_TRUE(strata.SetUp(EffectSite(guid_TextEffectStrata, 19, 8, 8, 0)));
    ComposedText text("Tg", 72);
    vcw_RenderState state;
    state.colourList = Colours(5);
    rta_RecordingTarget plain;
    strata.Draw(&plain, &text, state);
    EXPECT_TRUE(plain.GetCalls().empty());

    // The underline is drawn apart from the bands, so it has to appear even where the kind yields
    // no band.
    text.GetPropertyGroup().AddProperty(xtp_Property(pk_underline, xtp_Quantity(true)));
    rta_RecordingTarget underlined;
    strata.Draw(&underlined, &text, state);
    // No clip was pushed although calls were recorded, so these come from the underline and not
    // from bands over glyphs.
    EXPECT_TRUE(CallsOf(underlined, "PushClip").empty());
    EXPECT_FALSE(underlined.GetCalls().empty());

    // A graphic that is not composed text has no glyphs to split, so Draw leaves the target
    // untouched, without a fallback to its plain shape.
    eff_test::ShapeGraphic graphic;
    graphic.Add(eff_test::Square(0, 0, 10));
    rta_RecordingTarget none;
    strata.Draw(&none, &graphic, state);
    EXPECT_TRUE(none.GetCalls().empty());
}

TEST_F(EffBands, BalloonSetsUpWhateverTheVariationsAndComposesOnPrepare) {
    auto& balloon = Get<eff_tfxBalloon>(guid_TextEffectBalloon);
    auto& site = EffectSite(guid_TextEffectBalloon, 99, 99, 99, 99);
    // Out-of-range values and a missing property together must not stop the set-up, unlike the
    // strata, which refuses a site that lacks a variation.
    site.GetPropertyGroup().RemoveProperty(pk_specialeffectvariationone);
    EXPECT_TRUE(balloon.SetUp(site));
    EXPECT_EQ(balloon.GetCookieCutterId(), 4);
    EXPECT_EQ(balloon.GetRegionCount(), 12);

    ComposedText text("A", 36);
    balloon.Prepare(&text);
    EXPECT_EQ(text.GetCompositions(), 1);
    // Prepare composes on each call and keeps no earlier result, so the second call raises the
    // count to 2.
    balloon.Prepare(&text);
    EXPECT_EQ(text.GetCompositions(), 2);

    ComposedText empty("", 36);
    vcw_RenderState state;
    // Twelve regions need entries up to 13, so fourteen colours are enough, and the silence
    // checked below comes from the empty text and not from a short list.
    state.colourList = Colours(14);
    rta_RecordingTarget target;
    balloon.Draw(&target, &empty, state);
    // Setting the colour table is allowed because it paints nothing. An empty list of calls passes
    // as well, since all_of holds for no elements.
    EXPECT_TRUE(std::ranges::all_of(target.GetCalls(), [](const std::string& call) {
        return call.starts_with("SetColorTable");
    })) << ::testing::PrintToString(target.GetCalls());
}

TEST_F(EffBands, FloatingShadowSlantsAndSquashesByDirectionAndLength) {
    auto& shadow = Get<eff_tfxFShadow>(guid_TextEffectFloatingShadow);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 11, 4)));
    // Scale and shear are the two legs of a slanted length: direction 12 leans 60 degrees from the
    // upright, so scale is half the length and shear is sqrt(3)/2 of it. Length 11 stands for
    // 0.5625, which gives 0.28125 and 0.48714; length 13 stands for 1 and gives 0.5 and 0.86603.
    EXPECT_NEAR(shadow.GetShear(), 0.4871392896287467, 1e-7);
    EXPECT_NEAR(shadow.GetScale(), 0.28125, 1e-7);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 13, 5)));
    EXPECT_NEAR(shadow.GetScale(), 0.5, 1e-12);
    EXPECT_NEAR(shadow.GetShear(), std::sqrt(3.0) / 2, 1e-12);
    EXPECT_EQ(shadow.GetRegionCount(), 4);
    // One value out of range is enough to refuse the site: first the direction 17, then the shades
    // 8.
    EXPECT_FALSE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 17, 13, 5)));
    EXPECT_FALSE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 13, 8)));

    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 13, 4)));
    vcw_RenderState state;
    // The shadow hangs from the bottom of this frame, at y = 50, and not from the bottom of the
    // square.
    state.placement = eff_test::Frame(0, 0, 100, 50);
    state.colourList = Colours(6);
    eff_test::ShapeGraphic square;
    square.Add(eff_test::Square(0, 0, 10));
    const float s = static_cast<float>(std::sqrt(3.0) / 2);
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        state.mirrored = mirrored;
        rta_rtTransform head;
        rta_rtTransform middle;
        rta_RecordingTarget tail;
        // The point (0, 0) stands 50 above the floor, so its shadow moves sideways by 50 * 0.866 =
        // 43.3 and comes down to 50 - 50 * 0.5 = 25. Mirroring turns only the sideways part round.
        shadow.Render(&square, state, &head, &middle, &tail);
        const auto moves = CallsOf(tail, "MoveTo ");
        ASSERT_EQ(moves.size(), 2u);
        const Point2<float> corner = ParsePoint(moves[0]); // the shadow of (0, 0)
        EXPECT_NEAR(corner.x, (mirrored ? -50 : 50) * s, 1e-3);
        EXPECT_NEAR(corner.y, 25, 1e-3);
        // The second figure is the face. It comes after the shadow so as to cover it, and passes
        // through unslanted.
        EXPECT_EQ(ParsePoint(moves[1]), (Point2<float>{0, 0}));
    }

    doc_RectF rect{0, 0, 100, 50};
    state.mirrored = false;
    EXPECT_TRUE(shadow.GetOutlineRegion(nullptr, state, rect));
    // Only the side the shadow leans to grows, by the height times the shear: 100 + 43.3 = 143.3.
    // The bottom stays, because the shadow rises from the floor.
    EXPECT_NEAR(rect.right, 100 + 50 * s, 1e-3);
    EXPECT_FLOAT_EQ(rect.bottom, 50.0f);
}

TEST_F(EffBands, FloatingShadowPaintsEveryShadowBeforeAnyFaceInGroupsOfTwenty) {
    auto& shadow = Get<eff_tfxFShadow>(guid_TextEffectFloatingShadow);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 11, 4)));
    vcw_RenderState state;
    state.placement = eff_test::Frame(0, 0, 2000, 50);
    state.colourList = Colours(6);
    eff_test::ShapeGraphic squares;
    // The squares are 10 wide and 20 apart, so 45 of them make separate figures, enough for two
    // full groups of twenty and a rest of five.
    for (int i = 0; i < 45; ++i)
        squares.Add(eff_test::Square(static_cast<float>(i) * 20, 0, 10));
    rta_rtTransform head;
    rta_rtTransform middle;
    rta_RecordingTarget tail;
    shadow.Render(&squares, state, &head, &middle, &tail);
    std::vector<std::string> paints;
    std::vector<std::size_t> figures;
    // Counts the figures of each path: BeginPath opens a new counter and every MoveTo adds to the
    // latest one. This relies on a path being open before the first MoveTo.
    for (const auto& call : tail.GetCalls()) {
        if (call == "BeginPath")
            figures.push_back(0);
        if (call.starts_with("MoveTo"))
            ++figures.back();
        if (call == "FillPath" || call == "StrokeAndFillPath")
            paints.push_back(call);
    }
    // All three shadow groups come before the first face group. Taking shadow and face group by
    // group would let the shadow of a later group fall on faces already painted.
    EXPECT_EQ(paints,
              (std::vector<std::string>{"FillPath", "FillPath", "FillPath", "StrokeAndFillPath",
                                        "StrokeAndFillPath", "StrokeAndFillPath"}));
    EXPECT_EQ(figures, (std::vector<std::size_t>{20, 20, 5, 20, 20, 5}));
}

TEST_F(EffBands, FloatingShadowWithTooFewColoursForItsBandsPaintsOnlyTheFace) {
    auto& shadow = Get<eff_tfxFShadow>(guid_TextEffectFloatingShadow);
    vcw_RenderState state;
    state.placement = eff_test::Frame(0, 0, 100, 50);
    eff_test::ShapeGraphic square;
    square.Add(eff_test::Square(0, 0, 10));
    struct Case {
        const char* name;
        std::size_t colours;
        std::size_t bands;
    };
    // Eighteen shades start at entry 4, after the entries for the face and its outline, and end at
    // 21, so 22 colours are needed. One colour short drops all the bands, not just the last one.
    const Case cases[] = {{"TooFew", 21, 0}, {"Enough", 22, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectFloatingShadow, -1, 12, 11, 7)));
        state.colourList = Colours(c.colours);
        rta_rtTransform head;
        rta_rtTransform middle;
        rta_RecordingTarget tail;
        shadow.Render(&square, state, &head, &middle, &tail);
        // The shadow's transform hands each band on as a polygon.
        EXPECT_EQ(CallsOf(tail, "Polygon ").size(), c.bands);
        EXPECT_EQ(CallsOf(tail, "StrokeAndFillPath").size(), 1u);
        // Each clip pushed for the bands must be popped again, also when the bands are skipped, or
        // later drawing on the target would stay clipped.
        EXPECT_EQ(tail.GetClipDepth(), 0);
        if (c.bands > 0) {
            // Reversed shades: the top band takes the last shade, the floor band region 2.
            EXPECT_EQ(CallsOf(tail, "SetFillColor ").front(), "21,0,0,255");
        }
    }
}

TEST_F(EffBands, AnchoredShadowPresetLeansLeftAboveTheBaseline) {
    auto& shadow = Get<eff_tfxAShadow>(guid_TextEffectAnchoredShadow);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 9, 12, 4)));
    // Direction 9 is the mirror image of a 60 degree lean to the right, and length 12 stands for
    // 0.78125: the scale is half of that, 0.390625, and the shear is -0.866 times it, -0.67658. A
    // positive scale keeps the shadow above the baseline.
    EXPECT_NEAR(shadow.GetShear(), -0.6765823, 1e-7);
    EXPECT_NEAR(shadow.GetScale(), 0.390625, 1e-7);
    EXPECT_EQ(shadow.GetRegionCount(), 3);
    // Direction 8 lies just below the accepted range.
    EXPECT_FALSE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 8, 12, 4)));
}

std::vector<float> RowTops(gly_Glyph& root) {
    std::vector<float> tops;
    // The rows are the direct children of the composed root, so the root must have children when
    // this is called.
    for (const auto& row : *root.GetChildren())
        tops.push_back(row->GetPosition().y);
    return tops;
}

TEST_F(EffBands, AnchoredShadowSpacesRowsOnlyForADownwardShadow) {
    auto& shadow = Get<eff_tfxAShadow>(guid_TextEffectAnchoredShadow);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 15, 13, 4)));
    // The rest of the test depends on direction 15 giving a negative scale, which means a shadow
    // falling below the baseline.
    ASSERT_LT(shadow.GetScale(), 0.0);

    ComposedText one("Ab", 36);
    const auto before = RowTops(*one.GetGlyph());
    shadow.Prepare(&one);
    // With a single row there is no row below for the shadow to fall on, so neither positions nor
    // height may change.
    EXPECT_EQ(RowTops(*one.GetGlyph()), before);
    EXPECT_EQ(shadow.GetExtraHeight(), 0);

    ComposedText three("A\nB\nC", 36);
    shadow.Prepare(&three);
    // The scale is negative here, hence the minus sign. The cast drops the fraction, so the rows
    // move by whole units, and the expected height must multiply the cut value, not cut the
    // product.
    const auto step = static_cast<std::int32_t>(-shadow.GetScale() * shadow.GetRowHeight());
    EXPECT_GT(step, 0);
    EXPECT_EQ(shadow.GetExtraHeight(), 3 * step);

    ComposedText rows("A\nB\nC", 36);
    gly_Glyph& root = *rows.GetGlyph();
    const auto tops = RowTops(root);
    ASSERT_EQ(tops.size(), 3u);
    const auto bottom = root.GetMetrics().GetCellBox().bottom;
    // The visitor is run by itself with a round step. The first row stays and each later one moves
    // by one step more than the row before, so three rows move by 0, 10 and 20 and the root's box
    // grows by 20.
    eff_tfxAShadowAdjustRowSpacing adjust(10);
    root.Traverse(adjust);
    const auto moved = RowTops(root);
    EXPECT_EQ(moved, (std::vector<float>{tops[0], tops[1] + 10, tops[2] + 20}));
    EXPECT_EQ(root.GetMetrics().GetCellBox().bottom, bottom + 20);
    EXPECT_EQ(adjust.GetOffset(), 20);

    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 9, 12, 4)));
    ComposedText up("A\nB\nC", 36);
    const auto upTops = RowTops(*up.GetGlyph());
    // An upward shadow needs no room under its row, so Prepare leaves the layout alone and the
    // extra height goes back to 0 from the value of the earlier text.
    shadow.Prepare(&up);
    EXPECT_EQ(RowTops(*up.GetGlyph()), upTops);
    EXPECT_EQ(shadow.GetExtraHeight(), 0);
}

TEST_F(EffBands, AnchoredShadowReachingLeftShiftsTheDrawingRight) {
    auto& shadow = Get<eff_tfxAShadow>(guid_TextEffectAnchoredShadow);
    ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 9, 12, 4)));
    ComposedText text("Ab", 36);
    shadow.Prepare(&text);
    shadow.SetBounds({0, 0, 20000, 5000});
    // The shadow's reach to the left is row height times shear, a negative number, so width minus
    // b is the width of text and shadow together.
    const double b = shadow.GetRowHeight() * shadow.GetShear();
    ASSERT_LT(b, 0.0);
    // Text and shadow are shrunk to fit the bounds but never enlarged. With b = -5000 the total is
    // 25000 wide and s is 20000 / 25000 = 0.8.
    const double s = std::min(20000 / (20000 - b), 1.0);
    const auto fit = shadow.FitMatrix();
    ASSERT_TRUE(fit.has_value());
    Point2<float> origin{0, 0};
    fit->Apply(std::span<Point2<float>>(&origin, 1));
    // The text's left edge is pushed right by the scaled reach, plus half of any width left over.
    // With b = -5000 that is 0 + 0.8 * 5000 = 4000, and y becomes (5000 - 4000) / 2 = 500.
    EXPECT_NEAR(origin.x, (20000 - s * (20000 - b)) / 2 + s * -b, 0.01);
    EXPECT_NEAR(origin.y, (5000 - s * 5000) / 2, 0.01);

    // Empty bounds have no size to fit into, so there is no matrix, and Draw gives up before its
    // first call to the target.
    shadow.SetBounds({0, 0, 0, 0});
    EXPECT_FALSE(shadow.FitMatrix().has_value());
    vcw_RenderState state;
    state.colourList = Colours(6);
    rta_RecordingTarget nothing;
    shadow.Draw(&nothing, &text, state);
    EXPECT_TRUE(nothing.GetCalls().empty());
}

TEST_F(EffBands, AnchoredShadowLackingBandColoursStillDrawsTheFace) {
    auto& shadow = Get<eff_tfxAShadow>(guid_TextEffectAnchoredShadow);
    struct Case {
        const char* name;
        std::int16_t three;
        std::size_t bands; // per character of "Ab"
    };
    // Ten colours cover the single shade at entry 4 but fall short of eighteen shades, so the
    // second case must lose its bands and keep its face.
    const Case cases[] = {{"OneShade", 4, 1}, {"EighteenShadesTooFewColours", 7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(shadow.SetUp(EffectSite(guid_TextEffectAnchoredShadow, -1, 9, 12, c.three)));
        ComposedText text("Ab", 36);
        shadow.Prepare(&text);
        shadow.SetBounds({0, 0, 20000, 5000});
        vcw_RenderState state;
        state.colourList = Colours(10);
        rta_RecordingTarget target;
        shadow.Draw(&target, &text, state);
        // Bands are drawn per character, two for "Ab", while the faces of both characters share
        // the one path counted next.
        EXPECT_EQ(CallsOf(target, "Polygon ").size(), 2 * c.bands);
        EXPECT_EQ(CallsOf(target, "StrokeAndFillPath").size(), 1u);
        EXPECT_EQ(CallsOf(target, "ClipToCurrentPath 2").size(), 1u); // one row, shadow above
        EXPECT_EQ(target.GetClipDepth(), 0);
    }
}

} // namespace
