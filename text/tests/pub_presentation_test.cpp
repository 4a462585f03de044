/*
 * Checks how a presentation lays a story out in linked frames, places and moves the caret, maps
 * points and ranges, and follows edits. Each test loads a story into the fixture's content, adds
 * frames to its site list, and then builds a presentation over both and a layout manager. The
 * presentation reports back through the recording context, whose counters and last caret the tests
 * read instead of a screen. Expected positions are mostly taken from the laid out runs themselves,
 * so the tests do not hang on exact glyph widths. The last test compares a presentation kept
 * through many edits with one built anew after each.
 */
#include "text/pub/presentation.h"

#include "text/pub/rectlayout.h"
#include "text/pub/sitelist.h"
#include "text/pub/tomcontent.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Records invalidations and carets; every site is on the page.
class RecordingContext : public IQNContext {
public:
    // Makes a point 10000 / 72, or about 139 units, so 12-point type has an em of about 1667.
    std::int32_t GetUnitsPerInch() override { return 10000; }
    pub_Result InvalidateRegion(const pub_SiteHandle&, const typ_Region&) override {
        // Counts calls, not areas; the region itself is ignored.
        ++invalidated;
        return pub_Ok;
    }
    bool IsSiteOnCurrentPage(const pub_SiteHandle&) override { return true; }
    pub_Result CreateCaret(const pub_SiteHandle&, float h, float w, float,
                           pub_Caret*& caret) override {
        // Keeps the size of the latest caret only, so a test that compares two carets must copy
        // the first height before it places the second.
        ++created;
        height = h;
        width = w;
        // The address serves purely as a handle: ShowCaret and HideCaret ignore the pointer, and
        // nothing in this class reads through it.
        caret = reinterpret_cast<pub_Caret*>(&m_token);
        return pub_Ok;
    }
    pub_Result ShowCaret(const pub_SiteHandle&, const Point2<float>& at, pub_Caret*) override {
        point = at;
        return pub_Ok;
    }
    pub_Result HideCaret(pub_Caret*) override {
        ++hidden;
        return pub_Ok;
    }

    // The counters run on through a test; one that wants the effect of a single call sets its
    // counter back to 0 first or compares with the earlier count.
    int invalidated = 0;
    int created = 0;
    int hidden = 0;
    float height = 0.0f;
    float width = 0.0f;
    Point2<float> point;

private:
    char m_token = 0; // stands for the context's caret object
};

// Used both to format the story and as the attributes given for a caret, so Typing(12) asks for a
// caret that matches the loaded text.
pub_AttributeList Typing(float size) {
    pub_AttributeList list(2);
    EXPECT_TRUE(list[0].SetFontName(u"DejaVu Sans"));
    EXPECT_TRUE(list[1].SetFontSize(size));
    return list;
}

// A story in DejaVu Sans 12 pt flowing through linked frames, left and top aligned, single
// spaced, at 10000 units per inch (a line is about 2000 units high, a character 800 wide).
class PubPresentation : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros need a function they can leave without a value. The
    // line length estimate is reached through a free function, not through the fixture's objects,
    // so it is reset here rather than taken over from an earlier test.
    void Load(const std::u16string& text) {
        pub_ResetLineLengthEstimate();
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange at;
        ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        for (const pub_AttributeValue& value : Typing(12))
            ASSERT_EQ(content.SetAttribute(whole, value, state), pub_Ok);
        // Includes the final paragraph mark, so the last place for a caret before that mark is
        // storyEnd - 1.
        storyEnd = whole.GetEnd();
    }

    void AddFrame(float width, float height) {
        pub_SiteRecord& record = sites.GetSites().emplace_back();
        // The new record is already counted, so the first frame's id ends in 11 and the second's
        // in 12. The prefix leaves room for exactly two digits, which holds up to 89 frames.
        const std::string id =
            "00000000-0000-0000-0000-0000000000" + std::to_string(10 + sites.GetSites().size());
        record.site = pub_SiteHandle(typ_GUID(id.c_str()), nullptr);
        pub_AttributeValue align, vertical, spacing;
        EXPECT_TRUE(align.SetAlignment(4));
        EXPECT_TRUE(vertical.SetVerticalAlignment(2));
        EXPECT_TRUE(spacing.SetLineSpacing({6, 0}));
        record.frameAttributes = {align, vertical, spacing};
        pub_LayoutRegion region;
        // Every frame's coordinates start at 0, 0, so a point means something only together with
        // its site.
        region.shape = pub_MakeLineShape(record.site, {0, 0, width, height});
        region.id = pub_NextRegionId();
        record.regions.push_back(region);
    }

    const pub_SiteHandle& Site(std::size_t i) { return sites.GetSites()[i].site; }

    // Gives an empty range at the position, tied to the fixture's content. It uses EXPECT because
    // ASSERT cannot stand in a function that returns a value.
    pub_TextRange Caret(std::int32_t position) {
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        range.SetStart(position);
        range.SetEnd(position);
        return range;
    }

    // Every run's range, list by list.
    static std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>>
    Ranges(const pub_Presentation& presentation) {
        // Plain offsets are compared because two presentations hold different run objects even
        // when their layouts agree.
        std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> ranges;
        for (const pub_RunList& list : presentation.GetRunLists()) {
            auto& out = ranges.emplace_back();
            for (const auto& run : list.runs)
                out.emplace_back(run->GetRange().GetStart(), run->GetRange().GetEnd());
        }
        return ranges;
    }

    pub_TOMContent content;
    // Declared before the site list and the layout manager, which are both constructed with it,
    // and so destroyed after them.
    RecordingContext context;
    pub_SiteList sites{context};
    pub_LayoutManager layout{context, std::make_unique<pub_RectLayoutAlgorithm>()};
    // Set by Load and not updated by later edits; a test that inserts text must add the length
    // itself.
    std::int32_t storyEnd = 0;
};

// 66 characters, so storyEnd is 67. At about 800 units each, some 17 fit across a frame 14000
// wide, which gives the several lines the tests ask for.
const char16_t kWords[] = u"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";

TEST_F(PubPresentation, PlacesTheCaretAtRunBoundaries) {
    Load(kWords);
    AddFrame(14000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    const auto& runs = presentation.GetRunLists()[0].runs;
    ASSERT_GT(runs.size(), 2u);
    const doc_RectF first = runs[0]->GetBounds();
    const doc_RectF second = runs[1]->GetBounds();
    // One offset with two places on the page: the end of the first line and the start of the
    // second. The flag passed to PlaceCaret chooses between them.
    const std::int32_t boundary = runs[0]->GetRange().GetEnd();

    // Before: at the start of the second line; after: at the end of the first.
    ASSERT_EQ(presentation.PlaceCaret(boundary, false, Typing(12)), pub_Ok);
    EXPECT_NEAR(context.point.x, second.left, 1.0f);
    EXPECT_GT(context.point.y, second.top);
    EXPECT_LE(context.point.y, second.bottom + 1.0f);
    ASSERT_EQ(presentation.PlaceCaret(boundary, true, Typing(12)), pub_Ok);
    EXPECT_NEAR(context.point.x, first.right, 1.0f);
    EXPECT_LE(context.point.y, first.bottom + 1.0f);
    EXPECT_EQ(context.created, 2);
    EXPECT_EQ(context.hidden, 1); // the first caret made way for the second
    EXPECT_GT(context.height, 0.8f * (first.bottom - first.top));
    // The width should be about 7 percent of the height, with anything from 2 to 12 percent
    // accepted: for a caret 2000 high, 140 give or take 100.
    EXPECT_NEAR(context.width, 0.07f * context.height, 0.05f * context.height);
    // A position past the story's end is refused, not moved back to the end.
    EXPECT_EQ(presentation.PlaceCaret(storyEnd + 5, false, Typing(12)), pub_Failed);
}

TEST_F(PubPresentation, WaitsForTheOutermostEndUpdate) {
    // Letters stand at even offsets and marks at odd ones, so position 8 is just before the "e" on
    // the fifth line.
    Load(u"a\rb\rc\rd\re");
    AddFrame(100000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    ASSERT_EQ(presentation.BeginUpdate(), pub_Ok);
    ASSERT_EQ(presentation.BeginUpdate(), pub_Ok);
    // On the fifth line, so that the larger caret stays inside the frame.
    ASSERT_EQ(presentation.PlaceCaret(8, false, Typing(24)), pub_Ok);
    // One BeginUpdate is still open, so the caret asked for above is held back and no run has been
    // laid out yet.
    EXPECT_EQ(presentation.EndUpdate(), pub_Ok);
    EXPECT_EQ(context.created, 0);
    EXPECT_TRUE(presentation.GetRunLists().empty() || presentation.GetRunLists()[0].runs.empty());
    EXPECT_EQ(presentation.EndUpdate(), pub_Ok);
    // The outer EndUpdate does the layout and then shows the one caret that was waiting.
    EXPECT_EQ(context.created, 1);
    // Copied now, because the next caret overwrites context.height.
    const float large = context.height;
    // The attributes given at the call: 24 points, twice the caret of the text's 12.
    ASSERT_EQ(presentation.PlaceCaret(8, false, Typing(12)), pub_Ok);
    EXPECT_NEAR(large, 2.0f * context.height, 0.1f * large);
    // A third EndUpdate does not drive the count below zero.
    EXPECT_EQ(presentation.EndUpdate(), pub_Ok);
    // Had the extra EndUpdate taken the count to -1, this call would bring it to 0 and the next
    // caret would appear at once. The count of carets must therefore stay at 2 until the matching
    // EndUpdate.
    ASSERT_EQ(presentation.BeginUpdate(), pub_Ok);
    ASSERT_EQ(presentation.PlaceCaret(5, false, Typing(12)), pub_Ok);
    EXPECT_EQ(context.created, 2);
    ASSERT_EQ(presentation.EndUpdate(), pub_Ok);
    EXPECT_EQ(context.created, 3);
}

TEST_F(PubPresentation, ShortensACaretTallerThanTheFrame) {
    Load(u"a\rb\rc\rd\re\rf\rg");
    AddFrame(100000, 100000);
    // RelayoutAll is not called in this test: PlaceCaret brings the layout up to date itself.
    pub_Presentation presentation(context, content, layout, sites);
    // Unclipped on the seventh line, a 72-point caret is about six lines high.
    ASSERT_EQ(presentation.PlaceCaret(12, false, Typing(72)), pub_Ok);
    const float full = context.height;
    // 72 points are 10000 units, so the height exceeds this limit unless something cuts the caret.
    // The seventh line ends near 14000, which leaves enough room above it.
    EXPECT_GT(full, 8000.0f);
    // In a frame that ends just below the line, the caret keeps to the frame.
    const float bottom = presentation.GetRunLists()[0].runs.back()->GetBounds().bottom;
    // Swaps the shape in place, under the same region id, so that the bottom edge of the last line
    // becomes the bottom of the frame.
    sites.GetSites()[0].regions[0].shape = pub_MakeLineShape(Site(0), {0, 0, 100000, bottom});
    ASSERT_EQ(presentation.PlaceCaret(12, false, Typing(72)), pub_Ok);
    EXPECT_LE(context.point.y, bottom + 0.01f);
    // The caret must lose more than 1000 units and still be more than 1000 high: cut short, not
    // dropped.
    EXPECT_LT(context.height, full - 1000.0f);
    EXPECT_GT(context.height, 1000.0f);
}

TEST_F(PubPresentation, MovesByLinesAndLineEdges) {
    Load(kWords);
    AddFrame(14000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    const auto& runs = presentation.GetRunLists()[0].runs;
    ASSERT_GT(runs.size(), 2u);

    pub_TextRange range = Caret(2);
    bool after = false;
    ASSERT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitLine, 1), pub_Ok);
    // Checks only that the caret reached the second run; the exact offset depends on glyph widths.
    EXPECT_GE(range.GetStart(), runs[1]->GetRange().GetStart());
    EXPECT_LT(range.GetStart(), runs[1]->GetRange().GetEnd());
    EXPECT_EQ(range.GetLength(), 0);
    ASSERT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitLine, -1), pub_Ok);
    EXPECT_LT(range.GetStart(), runs[0]->GetRange().GetEnd());

    // From the last line, down answers 1 and leaves the position.
    const std::int32_t last = runs.back()->GetRange().GetStart() + 1;
    range = Caret(last);
    EXPECT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitLine, 1), pub_False);
    EXPECT_EQ(range.GetStart(), last);

    // The end of the last line stands before the final paragraph mark.
    ASSERT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitLineEdge, 1), pub_Ok);
    // Offset 66 of 67 for this story.
    EXPECT_EQ(range.GetStart(), storyEnd - 1);
    ASSERT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitLineEdge, -1), pub_Ok);
    EXPECT_EQ(range.GetStart(), runs.back()->GetRange().GetStart());
    // A unit that is not known fails, unlike a known unit with nowhere to go, which answers
    // pub_False as above.
    EXPECT_EQ(presentation.MoveCaret(range, after, 7, 1), pub_Failed);

    // MoveEnd stretches the range to the next line; MoveStart leaves the end.
    range = Caret(2);
    ASSERT_EQ(presentation.MoveEnd(range, after, pub_CaretUnitLine, 1), pub_Ok);
    EXPECT_EQ(range.GetStart(), 2);
    EXPECT_GE(range.GetEnd(), runs[1]->GetRange().GetStart());
}

TEST_F(PubPresentation, MovesByFrames) {
    Load(kWords);
    // At about 2000 units a line, a frame 2500 high holds one line and not two. The first two
    // frames thus show one line each and the tall third one takes the rest.
    AddFrame(14000, 2500);
    AddFrame(14000, 2500);
    AddFrame(14000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    const auto& lists = presentation.GetRunLists();
    ASSERT_EQ(lists.size(), 3u);
    const std::int32_t second = lists[1].runs.front()->GetRange().GetStart();
    const std::int32_t third = lists[2].runs.front()->GetRange().GetStart();
    // to and after are the position and flag expected when the caret moves count frames on from
    // from.
    struct Case {
        std::int32_t from, count, to;
        bool after;
    };
    // A count of -1 from inside a frame stops at that frame's own start, while from the start it
    // goes to the frame before. Larger counts do not include that stop: -2 from third + 1 lands at
    // 0, not at second. A count that reaches past the first frame, such as -5, ends at 0.
    const Case cases[] = {
        {1, 1, second, false},           {1, 2, third, false},
        {1, 3, storyEnd - 1, true}, // past the last frame: its end, then back before the mark
        {second + 2, -1, second, false}, {second, -1, 0, false},
        {third + 1, -2, 0, false},       {third + 1, -5, 0, false},
    };
    for (const Case& c : cases) {
        pub_TextRange range = Caret(c.from);
        // Starts as the opposite of the expected flag, so the check passes only if MoveCaret
        // writes it.
        bool after = !c.after;
        ASSERT_EQ(presentation.MoveCaret(range, after, pub_CaretUnitFrame, c.count), pub_Ok)
            << c.from << " " << c.count;
        EXPECT_EQ(range.GetStart(), c.to) << c.from << " " << c.count;
        EXPECT_EQ(after, c.after) << c.from << " " << c.count;
    }
}

TEST_F(PubPresentation, MapsPointsAndRanges) {
    Load(kWords);
    // Holds a single line, so the rest of the story falls to the second frame and the third stays
    // empty.
    AddFrame(14000, 2500);
    AddFrame(14000, 100000);
    AddFrame(14000, 100000); // shows nothing
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    const auto& lists = presentation.GetRunLists();
    ASSERT_GT(lists[1].runs.size(), 2u);
    const doc_RectF line1 = lists[1].runs[0]->GetBounds();
    const doc_RectF line2 = lists[1].runs[1]->GetBounds();

    struct Case {
        float x, y;
        std::int32_t expected; // -1: on the second line
    };
    // Half the gap less 200 puts the second probe nearer to the first line. If the lines touch,
    // the gap is 0 and the probe is 200 units above the first line's bottom.
    const float gap = line2.top - line1.bottom; // single spacing: lines may touch
    const Case cases[] = {
        {line1.left + 1, line1.top + 10, lists[1].runs[0]->GetRange().GetStart()},
        {line1.left + 1, line1.bottom + gap / 2 - 200, lists[1].runs[0]->GetRange().GetStart()},
        {line2.left + 1, line2.top + 200, -1},
        {line1.left - 5000, line2.top + 300, -1}, // left of the frame: the nearest run
    };
    for (const Case& c : cases) {
        // Both start with values the checks would reject, so HitTest has to set them.
        std::int32_t position = -1;
        bool after = true;
        ASSERT_EQ(presentation.HitTest(Site(1), {c.x, c.y}, position, after), pub_Ok) << c.y;
        const std::int32_t want =
            c.expected >= 0 ? c.expected : lists[1].runs[1]->GetRange().GetStart();
        EXPECT_EQ(position, want) << c.y;
        EXPECT_FALSE(after);
    }
    std::int32_t position = 0;
    bool after = false;
    // The third frame has no run that could be nearest, so there is no position to give.
    EXPECT_EQ(presentation.HitTest(Site(2), {10, 10}, position, after), pub_Failed);

    pub_TextRange range;
    ASSERT_EQ(presentation.GetSiteRange(Site(1), range), pub_Ok);
    EXPECT_EQ(range.GetStart(), lists[1].runs.front()->GetRange().GetStart());
    // The last frame's range includes the final paragraph mark.
    EXPECT_EQ(range.GetEnd(), storyEnd);
    EXPECT_EQ(presentation.GetSiteRange(Site(2), range), pub_Failed);

    // A range across both frames is bounded in the first frame only.
    pub_TextRange across = Caret(1);
    across.SetEnd(storyEnd - 2);
    pub_SiteHandle site;
    doc_RectF rect;
    pub_TextRange covered;
    ASSERT_EQ(presentation.GetRangeBounds(across, false, site, rect, covered), pub_Ok);
    EXPECT_TRUE(pub_SameSite(site, Site(0)));
    EXPECT_EQ(covered.GetStart(), 1);
    EXPECT_EQ(covered.GetEnd(), lists[0].runs.back()->GetRange().GetEnd());
    // The range starts one character into the line, so its rectangle begins to the right of the
    // run's left edge.
    EXPECT_GT(rect.left, lists[0].runs[0]->GetBounds().left);
}

TEST_F(PubPresentation, RelaysOutWhatAChangeTouched) {
    Load(kWords);
    AddFrame(14000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    // A copy, not a reference: it keeps the old runs for comparison after the presentation has
    // replaced its own.
    const auto before = presentation.GetRunLists()[0].runs;
    ASSERT_GT(before.size(), 2u);

    // An overlay change repaints the touched runs and keeps them.
    context.invalidated = 0;
    // Called directly, with no edit to the content behind it. The comparison with before is by
    // pointer, so a run rebuilt with equal contents would fail it.
    EXPECT_EQ(presentation.OnContentChanged({2, 4, 3}), 0);
    EXPECT_EQ(context.invalidated, 1);
    EXPECT_EQ(presentation.GetRunLists()[0].runs, before);
    EXPECT_FALSE(presentation.GetRunLists()[0].dirty);

    // Typing in the second line keeps the first line's run and lays the rest out again.
    pub_TextRange at = Caret(before[1]->GetRange().GetStart() + 1);
    pub_ContentStatePtr state;
    // No relayout is asked for after this: the presentation hears of the edit from the content and
    // has laid the text out by the time the call returns.
    ASSERT_EQ(content.InsertPlainText(at, u"x", state), pub_Ok);
    const auto& after = presentation.GetRunLists()[0].runs;
    // The first line is compared by its extent, not by pointer, while the second must be a new
    // object because its text changed.
    EXPECT_EQ(after.front()->GetRange().GetEnd(), before.front()->GetRange().GetEnd());
    EXPECT_FLOAT_EQ(after.front()->GetBounds().right, before.front()->GetBounds().right);
    EXPECT_NE(after[1], before[1]);
    EXPECT_FALSE(presentation.GetRunLists()[0].dirty);
    // storyEnd is still the value from Load, and one character was added.
    EXPECT_EQ(after.back()->GetRange().GetEnd(), storyEnd + 1);
}

// After random edits, the runs laid out step by step equal those of a fresh layout of the same
// story.
TEST_F(PubPresentation, IncrementalLayoutEqualsAFreshOne) {
    Load(kWords);
    AddFrame(14000, 5000);
    // Narrower than its neighbours, so text that moves from frame to frame must break into lines
    // anew.
    AddFrame(9000, 5000);
    AddFrame(14000, 100000);
    pub_Presentation presentation(context, content, layout, sites);
    presentation.RelayoutAll();
    // A fixed seed gives the same edits on each run. The raw numbers are reduced with %, since the
    // results of the standard distributions differ between libraries.
    std::mt19937 random(7);
    const std::u16string pieces[] = {u"x", u"word ", u" ", u"\r", u"longerword"};
    for (int step = 0; step < 60; ++step) {
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        const std::int32_t end = whole.GetEnd();
        // Lies between 0 and end - 1, so it is at most just before the final mark. That mark keeps
        // end at 1 or more, so the division is defined.
        const auto position = static_cast<std::int32_t>(random() % static_cast<unsigned>(end));
        pub_ContentStatePtr state;
        switch (random() % 3) {
        case 0: {
            pub_TextRange at = Caret(position);
            // The 5 must equal the number of pieces.
            ASSERT_EQ(content.InsertPlainText(at, pieces[random() % 5], state), pub_Ok);
            break;
        }
        case 1: {
            pub_TextRange range = Caret(position);
            // Takes 1 to 6 characters but stops before the final paragraph mark. With end 67 and
            // position 66 the range comes out empty, and the deletion is skipped.
            range.SetEnd(std::min(end - 1, position + 1 + static_cast<std::int32_t>(random() % 6)));
            if (range.GetLength() > 0) {
                ASSERT_EQ(content.DeleteText(range, state), pub_Ok);
            }
            break;
        }
        default: {
            pub_TextRange range = Caret(position);
            // Formatting may cover the final mark, so the limit is end, and the range always has
            // at least one character.
            range.SetEnd(std::min(end, position + 1 + static_cast<std::int32_t>(random() % 8)));
            pub_AttributeValue value;
            const bool set = random() % 2 ? value.SetBold(random() % 2 ? pub_TriOn : pub_TriOff)
                                          : value.SetFontSize(random() % 2 ? 18.0f : 12.0f);
            ASSERT_TRUE(set);
            ASSERT_EQ(content.SetAttribute(range, value, state), pub_Ok);
        }
        }
        presentation.RelayoutAll();
        // A layout manager of its own, so that nothing remembered from earlier steps can reach the
        // fresh result.
        pub_LayoutManager freshLayout(context, std::make_unique<pub_RectLayoutAlgorithm>());
        pub_Presentation fresh(context, content, freshLayout, sites);
        fresh.RelayoutAll();
        // Has to be an ASSERT ahead of the loops: equal ranges mean equal numbers of lists and
        // runs, which the indexing below relies on.
        ASSERT_EQ(Ranges(presentation), Ranges(fresh)) << "step " << step;
        for (std::size_t l = 0; l < fresh.GetRunLists().size(); ++l) {
            const auto& a = presentation.GetRunLists()[l].runs;
            const auto& b = fresh.GetRunLists()[l].runs;
            for (std::size_t r = 0; r < a.size(); ++r) {
                // A tolerance of 1 unit, a ten-thousandth of an inch, allows for rounding that
                // builds up differently along the two ways to the same layout.
                EXPECT_NEAR(a[r]->GetBounds().left, b[r]->GetBounds().left, 1.0f) << step;
                EXPECT_NEAR(a[r]->GetBounds().top, b[r]->GetBounds().top, 1.0f) << step;
            }
        }
    }
}

} // namespace
