#include "text/pub/rectlayout.h"

#include "text/pub/qnproxy.h"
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

// Text in DejaVu Sans 12 pt laid into one frame, left and top aligned, single spacing.
class PubRectLayoutAlgorithm : public ::testing::Test {
protected:
    void Load(const std::u16string& text, std::int32_t alignment = 4) {
        pub_ResetLineLengthEstimate();
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange at;
        ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        storyEnd = whole.GetEnd();
        pub_AttributeValue font;
        ASSERT_TRUE(font.SetFontName(u"DejaVu Sans"));
        ASSERT_EQ(content.SetAttribute(whole, font, state), pub_Ok);
        pub_AttributeValue size;
        ASSERT_TRUE(size.SetFontSize(12));
        ASSERT_EQ(content.SetAttribute(whole, size, state), pub_Ok);
        this->alignment = alignment;
        // The paragraphs' own alignment overrides the frame's.
        pub_AttributeValue align;
        ASSERT_TRUE(align.SetAlignment(alignment));
        ASSERT_EQ(content.SetAttribute(whole, align, state), pub_Ok);
    }

    // Lays the story from start into a fresh frame of width x height; answers where it stopped.
    std::int32_t Lay(float width, float height, bool last, bool keep = false) {
        if (!keep)
            list = pub_RunList{};
        record = pub_SiteRecord{};
        record.site = pub_SiteHandle(typ_GUID("00000000-0000-0000-0000-00000000000a"), nullptr);
        pub_AttributeValue a;
        EXPECT_TRUE(a.SetAlignment(alignment));
        pub_AttributeValue v;
        EXPECT_TRUE(v.SetVerticalAlignment(2));
        pub_AttributeValue s;
        EXPECT_TRUE(s.SetLineSpacing({6, 0}));
        record.frameAttributes = {a, v, s};
        pub_LayoutRegion region;
        region.shape = pub_MakeLineShape(record.site, {0, 0, width, height});
        record.regions.push_back(region);
        pub_RegionEntry entry{&record.regions[0], &record};
        invalid.clear();
        std::int32_t position = 0;
        EXPECT_EQ(
            algorithm.LayoutRegion(proxy, content, position, storyEnd, entry, list, invalid, last),
            0);
        return position;
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> Ranges() const {
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
        for (const auto& run : list.runs)
            ranges.emplace_back(run->GetRange().GetStart(), run->GetRange().GetEnd());
        return ranges;
    }

    pub_TOMContent content;
    pub_QNProxy proxy;
    pub_SiteRecord record;
    pub_RunList list;
    std::vector<pub_InvalidRect> invalid;
    pub_RectLayoutAlgorithm algorithm;
    std::int32_t storyEnd = 0;
    std::int32_t alignment = 4;
};

TEST_F(PubRectLayoutAlgorithm, FlowsWordsIntoLines) {
    Load(u"one two three four five six seven eight nine ten");
    EXPECT_EQ(Lay(1e6f, 1e6f, false), storyEnd);
    ASSERT_EQ(list.runs.size(), 1u);
    const doc_RectF line = list.runs[0]->GetBounds();
    const float charWidth = (line.right - line.left) / static_cast<float>(storyEnd);
    // About ten characters a line: every line ends after a space, inside the frame.
    EXPECT_EQ(Lay(11 * charWidth, 1e6f, false), storyEnd);
    ASSERT_GT(list.runs.size(), 3u);
    std::int32_t expected = 0;
    for (const auto& run : list.runs) {
        EXPECT_EQ(run->GetRange().GetStart(), expected);
        expected = run->GetRange().GetEnd();
        EXPECT_LE(run->GetBounds().right, 11 * charWidth + 1);
    }
    for (std::size_t i = 0; i + 1 < list.runs.size(); ++i) {
        std::u16string text;
        ASSERT_EQ(content.GetText(list.runs[i]->GetRange(), text), pub_Ok);
        EXPECT_EQ(text.back(), u' ') << i;
        EXPECT_LT(list.runs[i]->GetBounds().top, list.runs[i + 1]->GetBounds().top);
    }
    EXPECT_NE(pub_GetLineLengthEstimate(), 20); // the next fit starts from the last line's length
}

TEST_F(PubRectLayoutAlgorithm, HandlesFramesTooSmallForTheText) {
    Load(u"abcdefghijklmnopqrstuvwxyz");
    Lay(1e6f, 1e6f, false);
    const doc_RectF line = list.runs[0]->GetBounds();
    const float charWidth = (line.right - line.left) / static_cast<float>(storyEnd);
    const float lineHeight = line.bottom - line.top;
    struct Case {
        float width, height;
        bool last;
        bool all;          // the whole story goes in
        std::size_t lines; // 0: not checked
    };
    const Case cases[] = {
        {5.5f * charWidth, 1e6f, false, true, 0},             // a long word breaks inside
        {1.0f, 1e6f, false, false, 0},                        // not one character fits
        {1.0f, 1e6f, true, true, 26},                         // last frame: one character a line
        {1e6f, 0.5f * lineHeight, false, false, 0},           // too low for one line
        {8.5f * charWidth, 1.5f * lineHeight, true, true, 0}, // runs on below the last frame
    };
    for (const Case& c : cases) {
        const std::int32_t stop = Lay(c.width, c.height, c.last);
        EXPECT_EQ(stop == storyEnd, c.all) << c.width << " " << c.height;
        if (!c.all) {
            EXPECT_EQ(stop, 0) << c.width;
        }
        if (c.lines != 0) {
            EXPECT_EQ(list.runs.size(), c.lines);
        }
        if (c.all && c.width < 1e6f && c.width > 1.0f) {
            EXPECT_GT(list.runs.size(), 1u);
            for (const auto& run : list.runs)
                EXPECT_LE(run->GetBounds().right, c.width + 1);
        }
        if (c.last && c.height < 1e6f) {
            EXPECT_GT(list.runs.back()->GetBounds().bottom, c.height);
        }
    }
}

TEST_F(PubRectLayoutAlgorithm, ATabIsASpaceWideSpacer) {
    // The text after the tab in the story's size and three times as large: the pieces of the
    // line share the larger baseline, and nothing rises above the frame's top.
    Load(u"ab\tcd");
    for (const float size : {12.0f, 36.0f}) {
        SCOPED_TRACE(size);
        pub_TextRange tail;
        ASSERT_EQ(content.GetRange(tail, pub_RangeWhole), pub_Ok);
        tail.SetStart(3);
        pub_AttributeValue larger;
        ASSERT_TRUE(larger.SetFontSize(size));
        pub_ContentStatePtr state;
        ASSERT_EQ(content.SetAttribute(tail, larger, state), pub_Ok);
        Lay(1e6f, 1e6f, false);
        EXPECT_EQ(Ranges(), (std::vector<std::pair<std::int32_t, std::int32_t>>{
                                {0, 2}, {2, 3}, {3, storyEnd}}));
        ASSERT_EQ(list.runs.size(), 3u);
        const auto* spacer =
            dynamic_cast<const pub_TextSpacerRenderItem*>(list.runs[1]->GetRenderItem().get());
        ASSERT_NE(spacer, nullptr);
        EXPECT_FLOAT_EQ(spacer->GetWidth(), 0.0f);
        EXPECT_FLOAT_EQ(list.runs[1]->GetBounds().left, list.runs[0]->GetBounds().right);
        EXPECT_NEAR(list.runs[2]->GetBounds().left, list.runs[1]->GetBounds().right, 1.0f);
        EXPECT_FLOAT_EQ(pub_RunBaseline(*list.runs[0]), pub_RunBaseline(*list.runs[2]));
        for (const auto& run : list.runs)
            EXPECT_GE(run->GetBounds().top, -0.01f);
    }
}

TEST_F(PubRectLayoutAlgorithm, JustifiesOnlyLinesThatWrap) {
    Load(u"aa bb cc dd ee ff gg hh\rii jj", 3);
    Lay(1e6f, 1e6f, false);
    const doc_RectF whole = list.runs[0]->GetBounds();
    const float charWidth = (whole.right - whole.left) / 24.0f;
    const float width = 10.5f * charWidth;
    Lay(width, 1e6f, false);
    ASSERT_GT(list.runs.size(), 3u);
    // The first line's last word ends at the frame's right edge; the paragraph's last line is
    // not stretched.
    float right = 0.0f;
    const float firstTop = list.runs[0]->GetBounds().top;
    for (const auto& run : list.runs)
        if (run->GetBounds().top == firstTop &&
            !dynamic_cast<const pub_TextSpacerRenderItem*>(run->GetRenderItem().get()))
            right = std::max(right, run->GetBounds().right);
    EXPECT_NEAR(right, width, 0.05f * width);
    EXPECT_LT(list.runs.back()->GetBounds().right, 0.8f * width);
}

TEST_F(PubRectLayoutAlgorithm, KeepsUnchangedLinesAcrossLayouts) {
    Load(u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda");
    Lay(1e6f, 1e6f, false);
    const doc_RectF whole = list.runs[0]->GetBounds();
    const float width = 12.5f * (whole.right - whole.left) / static_cast<float>(storyEnd);
    Lay(width, 1e6f, false);
    ASSERT_GT(list.runs.size(), 3u);
    const auto before = list.runs;
    // Nothing changed: every run is kept and nothing is redrawn.
    EXPECT_EQ(Lay(width, 1e6f, false, true), storyEnd);
    EXPECT_EQ(list.runs, before);
    EXPECT_TRUE(invalid.empty());
    // The last line's run dropped (as after an edit in it): the lines before are kept and the
    // text is covered once again.
    EXPECT_NE(pub_GetLineLengthEstimate(), 20);
    list.runs.pop_back();
    EXPECT_EQ(Lay(width, 1e6f, false, true), storyEnd);
    EXPECT_EQ(list.runs.front(), before.front());
    EXPECT_FALSE(invalid.empty());
    std::int32_t expected = 0;
    for (const auto& run : list.runs) {
        EXPECT_EQ(run->GetRange().GetStart(), expected);
        expected = run->GetRange().GetEnd();
    }
    EXPECT_EQ(expected, storyEnd);
}

TEST_F(PubRectLayoutAlgorithm, AlignsLinesHorizontally) {
    struct Case {
        std::int32_t alignment;
        float share; // of the free width left of the line
    };
    const Case cases[] = {{4, 0.0f}, {1, 0.5f}, {5, 1.0f}};
    Load(u"word");
    for (const Case& c : cases) {
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        pub_AttributeValue align;
        ASSERT_TRUE(align.SetAlignment(c.alignment));
        pub_ContentStatePtr state;
        ASSERT_EQ(content.SetAttribute(whole, align, state), pub_Ok);
        alignment = c.alignment;
        Lay(10000, 10000, false);
        ASSERT_EQ(list.runs.size(), 1u) << c.alignment;
        const doc_RectF r = list.runs[0]->GetBounds();
        EXPECT_NEAR(r.left, c.share * (10000 - (r.right - r.left)), 1.0f) << c.alignment;
    }
}

} // namespace
