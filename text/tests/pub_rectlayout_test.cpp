#include "text/pub/rectlayout.h"

#include "text/pub/tomcontent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

pub_RegionShape Rect(float left, float top, float right, float bottom) {
    return pub_MakeLineShape(pub_SiteHandle(), {left, top, right, bottom});
}

doc_RectF Corners(const pub_RegionShape& shape) {
    const auto& v = shape.outline.GetVertices();
    return {v[0].x, v[0].y, v[2].x, v[2].y};
}

// A run of the given box with its baseline 80% down.
pub_TemplateItemPtr MakeRun(float left, float top, float width, float height) {
    const float ascent = 0.8f * height;
    return std::make_shared<pub_TextTemplateItem>(pub_SiteHandle(), ascent,
                                                  pub_PointF{left, top + ascent}, width, height,
                                                  std::vector<pub_CharRecord>{}, nullptr);
}

TEST(PubRectLayout, IntersectsAndComparesRectangles) {
    const pub_ShapeList frame{Rect(0, 0, 1000, 500)};
    // Inside: the intersection equals the line, so the line fits.
    const pub_ShapeList inside{Rect(10, 10, 900, 100)};
    EXPECT_TRUE(pub_EqualShapes(pub_IntersectShapes(inside, frame), inside));
    // Wider than the frame: the intersection is cut at the frame's right edge.
    const pub_ShapeList wide{Rect(10, 10, 1200, 100)};
    const pub_ShapeList cut = pub_IntersectShapes(wide, frame);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_FLOAT_EQ(Corners(cut[0]).right, 1000.0f);
    EXPECT_FALSE(pub_EqualShapes(cut, wide));
    // Disjoint or touching only at an edge: empty.
    EXPECT_TRUE(pub_IntersectShapes({Rect(0, 500, 10, 600)}, frame).empty());
    EXPECT_TRUE(pub_IsEmptyShapes({}));
    EXPECT_TRUE(pub_IsEmptyShapes({pub_RegionShape{}}));
    EXPECT_FALSE(pub_IsEmptyShapes(frame));
}

TEST(PubRectLayout, CoordinatesWithinOneUnitMatch) {
    struct Case {
        float right;
        bool equal;
    };
    const Case cases[] = {
        {100.0f, true}, {100.9f, true}, {99.1f, true}, {101.0f, false}, {98.5f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(pub_EqualShapes({Rect(0, 0, 100, 50)}, {Rect(0, 0, c.right, 50)}), c.equal)
            << c.right;
    EXPECT_FALSE(pub_EqualShapes({Rect(0, 0, 100, 50)}, {}));
}

TEST(PubRectLayout, InsetsTheRegionByItsMargins) {
    struct Case {
        float left, right, top, bottom;
        doc_RectF expected;
    };
    const Case cases[] = {
        {10, 20, 5, 15, {10, 5, 980, 485}},
        // Margins wider than the frame leave exactly one unit.
        {800, 800, 0, 0, {800, 0, 801, 500}},
        {1500, 10, 0, 0, {999, 0, 1000, 500}},
        {0, 0, 300, 300, {0, 300, 1000, 301}},
    };
    pub_RegionShape region = Rect(0, 0, 1000, 500);
    for (const Case& c : cases) {
        float left = c.left, right = c.right, top = c.top, bottom = c.bottom;
        const doc_RectF r = Corners(pub_InsetRegion(region, left, right, top, bottom));
        EXPECT_FLOAT_EQ(r.left, c.expected.left) << c.left;
        EXPECT_FLOAT_EQ(r.top, c.expected.top) << c.left;
        EXPECT_FLOAT_EQ(r.right, c.expected.right) << c.left;
        EXPECT_FLOAT_EQ(r.bottom, c.expected.bottom) << c.left;
    }
}

TEST(PubRectLayout, ExtendsTheLastFrameBelowItsBottom) {
    const pub_RegionShape frame = Rect(0, 0, 1000, 500);
    EXPECT_FLOAT_EQ(Corners(pub_ExtendRegion(frame, Rect(0, 450, 100, 620))).bottom, 620.0f);
    EXPECT_FLOAT_EQ(Corners(pub_ExtendRegion(frame, Rect(0, 100, 100, 200))).bottom, 500.0f);
    // A line below the frame then fits the extended frame.
    const pub_ShapeList line{Rect(0, 600, 100, 700)};
    const pub_ShapeList extended{pub_ExtendRegion(frame, line[0])};
    EXPECT_TRUE(pub_EqualShapes(pub_IntersectShapes(line, extended), line));
}

TEST(PubRectLayout, AdvancesByTheLineSpacingRule) {
    struct Case {
        pub_LineSpacing spacing;
        float advance;
        std::int32_t result;
    };
    // Document units of 1440 per inch: 20 units to the point; the line is 100 high.
    const Case cases[] = {
        {{1, 0}, 150, 0},  {{2, 10}, 200, 0}, {{2, 2}, 100, 0},    {{3, 0}, 200, 0},
        {{4, 12}, 240, 0}, {{5, 1}, 100, 0},  {{5, 1.5f}, 150, 0}, {{6, 0}, 100, 0},
        {{0, 0}, 0, 2},    {{9, 1}, 0, 2},
    };
    for (const Case& c : cases) {
        float y = 50.0f;
        EXPECT_EQ(pub_AdvanceLine(c.spacing, {0, 0, 10, 100}, 1440.0f, y), c.result)
            << c.spacing.rule;
        EXPECT_FLOAT_EQ(y, 50.0f + c.advance) << c.spacing.rule << " " << c.spacing.spacing;
    }
}

TEST(PubRectLayout, FindsTheNextTabStop) {
    const std::vector<pub_TabStop> stops{{100}, {300}};
    EXPECT_FLOAT_EQ(pub_NextTabStop(0, 50, {}, {}), 0.0f); // no stops: the tab keeps its width
    EXPECT_FLOAT_EQ(pub_NextTabStop(0, 50, stops, {}), 150.0f);
    EXPECT_FLOAT_EQ(pub_NextTabStop(150, 50, stops, {}), 350.0f);
    EXPECT_FLOAT_EQ(pub_NextTabStop(149.95f, 50, stops, {}), 350.0f);
    EXPECT_FLOAT_EQ(pub_NextTabStop(400, 50, stops, {}), 0.0f);
    EXPECT_FLOAT_EQ(pub_NextTabStop(400, 50, stops, {200}), 450.0f);
    EXPECT_FLOAT_EQ(pub_NextTabStop(450, 50, {}, {200}), 650.0f);
    // A stop at 0 ends the list.
    EXPECT_FLOAT_EQ(pub_NextTabStop(10, 0, {{0}, {300}}, {}), 0.0f);
}

TEST(PubRectLayout, AlignsTheRegionVertically) {
    struct Case {
        std::int32_t alignment;
        float textHeight;
        float top;
    };
    const Case cases[] = {
        {2, 100, 0},
        {1, 100, 200},
        {3, 100, 400},
        {7, 100, 0},
        // Text taller than the frame stays at the top.
        {1, 800, 0},
        {3, 800, 0},
    };
    for (const Case& c : cases) {
        pub_RunList list;
        list.runs = {MakeRun(0, 0, 100, c.textHeight / 2),
                     MakeRun(0, c.textHeight / 2, 100, c.textHeight / 2)};
        std::vector<pub_InvalidRect> invalid;
        EXPECT_EQ(pub_AlignRuns(c.alignment, Rect(0, 0, 1000, 500), list, invalid, {}), 0);
        EXPECT_FLOAT_EQ(list.runs.front()->GetBounds().top, c.top) << c.alignment;
        EXPECT_FLOAT_EQ(list.runs.back()->GetBounds().bottom, c.top + c.textHeight) << c.alignment;
        if (c.alignment == 2)
            EXPECT_TRUE(invalid.empty());
        else
            EXPECT_EQ(invalid.size(), 4u);
    }
}

TEST(PubRectLayout, LineLengthEstimateIsSharedAndResets) {
    pub_ResetLineLengthEstimate();
    EXPECT_EQ(pub_GetLineLengthEstimate(), 20);
    pub_SetLineLengthEstimate(37);
    EXPECT_EQ(pub_GetLineLengthEstimate(), 37);
    pub_ResetLineLengthEstimate();
    EXPECT_EQ(pub_GetLineLengthEstimate(), 20);
}

TEST(PubRectLayout, MeasureCacheKeepsTheLastFourRanges) {
    pub_MeasureCache cache;
    EXPECT_FALSE(cache.IsValid());
    EXPECT_FALSE(cache.Find(-1, -1)); // empty entries are never found
    for (std::int32_t i = 0; i < 5; ++i)
        cache.Store(0, 10 + i, {0, 0, static_cast<float>(i), 1}, {});
    EXPECT_TRUE(cache.IsValid());
    EXPECT_FALSE(cache.Find(0, 10)); // overwritten by the fifth
    for (std::int32_t i = 1; i < 5; ++i) {
        ASSERT_TRUE(cache.Find(0, 10 + i)) << i;
        EXPECT_FLOAT_EQ(cache.Current().bounds.right, static_cast<float>(i));
    }
    cache.Reset();
    EXPECT_FALSE(cache.IsValid());
    EXPECT_FALSE(cache.Find(0, 12));
}

// A story of plain text; storyEnd is its whole range's end.
class PubWordBreak : public ::testing::Test {
protected:
    void Load(const std::u16string& text) {
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange at;
        ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        storyEnd = whole.GetEnd();
    }

    pub_TOMContent content;
    std::int32_t storyEnd = 0;
};

TEST_F(PubWordBreak, FindsParagraphEndsAndTabs) {
    Load(u"ab\tcd\refg");
    EXPECT_EQ(pub_FindParagraphEnd(content, 0, storyEnd), 6);
    EXPECT_EQ(pub_FindParagraphEnd(content, 6, storyEnd), storyEnd);
    EXPECT_EQ(pub_FindTabLimit(content, 0, 6), 3);
    EXPECT_EQ(pub_FindTabLimit(content, 3, 6), 6);
}

TEST_F(PubWordBreak, MovesTheBreakToAWordBoundary) {
    Load(u"one two  three\rfour");
    struct Case {
        std::int32_t start, end, paragraphEnd;
        bool continuing;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, 6, 15, false, 4},   // inside "two": back after the space
        {0, 7, 15, false, 9},   // just before the spaces: past both
        {0, 3, 15, false, 4},   // "one" fits exactly: past its space
        {4, 6, 15, false, 6},   // a word longer than the line breaks inside
        {4, 6, 15, true, 4},    // after a tab it goes to the next line
        {9, 14, 15, false, 15}, // past the carriage return, no further
        {0, 7, 8, false, 8},    // limited to the paragraph end
    };
    for (const Case& c : cases)
        EXPECT_EQ(pub_BreakAtWord(content, c.start, c.end, c.paragraphEnd, storyEnd, c.continuing),
                  c.expected)
            << c.start << "-" << c.end;
}

} // namespace
