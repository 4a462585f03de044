/*
 * Checks how pub_LayoutManager flows a story through linked frames, and how the region and run
 * iterators and the attributes adaptor behave. GridAlgorithm replaces real line breaking with
 * fixed 100-unit cells, so ranges and points can be worked out by hand. The manager calls it for a
 * region that needs laying out and carries the text position on to the next. Results land in run
 * lists, one per region, which the fixture keeps between Layout calls so that reuse and dirty
 * marking can be tested.
 */
#include "text/pub/layout.h"

#include "text/pub/qnproxy.h"
#include "text/pub/tomcontent.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Fills a region with lines of 100-unit characters, 100 units high, one run per line; only the
// last region takes text that does not fit.
class GridAlgorithm : public pub_LayoutAlgorithm {
public:
    // position comes in as the first character to place and is left just past the last one placed,
    // where the next region takes over. If GetRange fails the result is still 0, with the old runs
    // gone and position unmoved.
    std::int32_t LayoutRegion(IQNContext&, IPubContent& content, std::int32_t& position,
                              std::int32_t, const pub_RegionEntry& entry, pub_RunList& list,
                              std::vector<pub_InvalidRect>& invalid, bool last) override {
        ++calls;
        const pub_SiteHandle& site = entry.site->site;
        // The areas of the old runs are reported before the list is cleared, since their bounds go
        // with them.
        for (const auto& run : list.runs)
            invalid.push_back({site, run->GetBounds()});
        list.runs.clear();
        pub_TextRange whole;
        if (content.GetRange(whole, pub_RangeWhole) != pub_Ok)
            return 0;
        const std::int32_t storyEnd = whole.GetEnd();
        const auto& v = entry.region->shape.outline.GetVertices();
        // Relies on the corner order used by Frame: v[1] is top right and v[2] bottom right, so
        // 500 by 200 gives five characters on each of two lines. The minimum of 1 matters in the
        // last region, where lines are not limited: with 0 per line, position would not move and
        // the loop would not end.
        const auto perLine = std::max<std::int32_t>(1, static_cast<std::int32_t>(v[1].x / 100));
        const auto lines = static_cast<std::int32_t>(v[2].y / 100);
        for (std::int32_t line = 0; position < storyEnd && (last || line < lines); ++line) {
            const std::int32_t end = std::min(storyEnd, position + perLine);
            pub_TextRange range = whole;
            range.SetStart(position);
            range.SetEnd(end);
            std::vector<pub_CharRecord> records(static_cast<std::size_t>(end - position));
            const float y = 100.0f * static_cast<float>(line) + 80.0f;
            for (std::size_t k = 0; k < records.size(); ++k)
                records[k].moved = {100.0f * static_cast<float>(k), y};
            auto run = std::make_shared<pub_TextTemplateItem>(
                site, 80.0f, pub_PointF{0, y}, 100.0f * static_cast<float>(end - position), 100.0f,
                records, std::make_shared<pub_TextRenderItem>(range));
            // Must come before the move below, which leaves run null.
            invalid.push_back({site, run->GetBounds()});
            list.runs.push_back(std::move(run));
            position = end;
        }
        return 0;
    }
    int calls = 0;
};

pub_SiteRecord Frame(const char* id, float width, float height) {
    pub_SiteRecord record;
    record.site = pub_SiteHandle(typ_GUID(id), nullptr);
    pub_LayoutRegion region;
    region.shape.site = record.site;
    region.shape.outline =
        xtp_Polygon(std::vector<Point2<float>>{{0, 0}, {width, 0}, {width, height}, {0, height}});
    region.id = pub_NextRegionId();
    record.regions.push_back(std::move(region));
    return record;
}

// Two linked frames: five characters on each of two lines, then a wide one.
class PubLayoutManager : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids restart before the frames draw theirs, so they do not depend on which tests ran
        // earlier.
        pub_ResetRegionIds();
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange at;
        ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, u"abcdefghijklmnopqrstuvwxyz0123", state), pub_Ok);
        sites.push_back(Frame("00000000-0000-0000-0000-00000000000a", 500, 200));
        sites.push_back(Frame("00000000-0000-0000-0000-00000000000b", 1000, 1000));
        auto algorithm = std::make_unique<GridAlgorithm>();
        // Taken before the move. The manager owns the algorithm, so grid is valid while manager
        // lives.
        grid = algorithm.get();
        manager = std::make_unique<pub_LayoutManager>(proxy, std::move(algorithm));
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> RunRanges(std::size_t list) const {
        std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
        for (const auto& run : lists[list].runs)
            ranges.emplace_back(run->GetRange().GetStart(), run->GetRange().GetEnd());
        return ranges;
    }

    pub_TOMContent content;
    pub_QNProxy proxy;
    std::vector<pub_SiteRecord> sites;
    std::vector<pub_RunList> lists;
    std::vector<pub_InvalidRect> invalid;
    GridAlgorithm* grid = nullptr;
    std::unique_ptr<pub_LayoutManager> manager;
};

using Ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

} // namespace

TEST_F(PubLayoutManager, FlowsTextFromFrameToFrame) {
    const pub_RegionRange regions(sites);
    EXPECT_EQ(manager->Layout(content, regions, lists, {0, 1}, invalid), 0);
    ASSERT_EQ(lists.size(), 2u);
    // The 30 characters and the final mark make 31. Ten fill the first frame and the second takes
    // 21, its last line holding just the mark. The five invalid areas are the new runs, as there
    // were no old ones.
    EXPECT_EQ(RunRanges(0), (Ranges{{0, 5}, {5, 10}}));
    EXPECT_EQ(RunRanges(1), (Ranges{{10, 20}, {20, 30}, {30, 31}}));
    EXPECT_FALSE(lists[0].dirty || lists[1].dirty);
    EXPECT_EQ(invalid.size(), 5u);

    // Clean lists that still continue each other are kept.
    EXPECT_EQ(manager->Layout(content, regions, lists, {0, 1}, invalid), 0);
    // Still the two calls of the first layout, so neither list was laid out again.
    EXPECT_EQ(grid->calls, 2);
}

TEST_F(PubLayoutManager, ShortenedTextInTheFirstFrameDisplacesTheSecond) {
    const pub_RegionRange regions(sites);
    ASSERT_EQ(manager->Layout(content, regions, lists, {0, 1}, invalid), 0);
    pub_TextRange cut;
    ASSERT_EQ(content.GetRange(cut, pub_RangeStart), pub_Ok);
    cut.SetEnd(3);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.DeleteText(cut, state), pub_Ok);
    lists[0].dirty = true; // what the presentation does for the changed text

    // Region 0 alone is requested. It still ends at 10, but the deletion moved the start of the
    // second list from 10 to 7, so the lists no longer join and the second is marked dirty without
    // being laid out.
    EXPECT_EQ(manager->Layout(content, regions, lists, {0}, invalid), 0);
    EXPECT_EQ(RunRanges(0), (Ranges{{0, 5}, {5, 10}}));
    EXPECT_TRUE(lists[1].dirty);
    EXPECT_EQ(RunRanges(1).front().first, 7); // its runs moved with the text

    // Starts at 10, where the first list ends, and runs to the story's new end, 31 less 3.
    EXPECT_EQ(manager->Layout(content, regions, lists, {1}, invalid), 0);
    EXPECT_EQ(RunRanges(1), (Ranges{{10, 20}, {20, 28}}));
    EXPECT_FALSE(lists[1].dirty);
}

TEST_F(PubLayoutManager, EmptyRequestOnlyAlignsTheRunLists) {
    // With two regions the third list is dropped. Null runs are enough below because an empty
    // request does not reach GridAlgorithm, which would dereference them.
    lists.resize(3);
    lists[0].regionId = sites[0].regions[0].id;
    lists[0].dirty = false;
    lists[0].runs.push_back(nullptr); // kept: the ids agree
    // Matches neither frame, so the list takes the second region's id, loses its runs and becomes
    // dirty.
    lists[1].regionId = 99;
    lists[1].dirty = false;
    lists[1].runs.push_back(nullptr);
    const pub_RegionRange regions(sites);
    EXPECT_EQ(manager->Layout(content, regions, lists, {}, invalid), 0);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].runs.size(), 1u);
    EXPECT_FALSE(lists[0].dirty);
    EXPECT_EQ(lists[1].regionId, sites[1].regions[0].id);
    EXPECT_TRUE(lists[1].dirty);
    EXPECT_TRUE(lists[1].runs.empty());
    EXPECT_EQ(grid->calls, 0);
}

TEST_F(PubLayoutManager, FindsTheNextLine) {
    const pub_RegionRange regions(sites);
    ASSERT_EQ(manager->Layout(content, regions, lists, {0, 1}, invalid), 0);
    const pub_SiteHandle first = sites[0].site;
    const pub_SiteHandle second = sites[1].site;
    struct Case {
        const char* name;
        pub_SiteHandle site;
        pub_PointF point;
        std::int32_t mode;
        bool forward;
        std::int32_t result;
        pub_SiteHandle siteOut;
        pub_PointF pointOut;
    };
    // Result 0 means a point was found, 1 that no line lies that way, 2 that the start is in no
    // run of its site or the mode is unknown. A step keeps x unless the target line is shorter:
    // 900 drops to 100, the width of the final mark alone. It sets y to the target line's 80, 180
    // or 280, while a line edge keeps the given y.
    const Case kCases[] = {
        {"down a line", first, {250, 50}, pub_kLineStep, true, 0, first, {250, 180}},
        {"down into the next frame", first, {250, 150}, pub_kLineStep, true, 0, second, {250, 80}},
        {"down past the line's end",
         second,
         {900, 150},
         pub_kLineStep,
         true,
         0,
         second,
         {100, 280}},
        {"down from the last line", second, {50, 250}, pub_kLineStep, true, 1, {}, {}},
        {"up into the previous frame", second, {50, 50}, pub_kLineStep, false, 0, first, {50, 180}},
        {"up from the first line", first, {50, 50}, pub_kLineStep, false, 1, {}, {}},
        {"outside every run", first, {50, 450}, pub_kLineStep, true, 2, {}, {}},
        {"another site's run", first, {50, 250}, pub_kLineStep, true, 2, {}, {}},
        {"line end", first, {50, 50}, pub_kLineEdge, true, 0, first, {500, 50}},
        {"line start", first, {250, 150}, pub_kLineEdge, false, 0, first, {0, 150}},
        {"unknown mode", first, {50, 50}, 7, true, 2, {}, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        pub_SiteHandle siteOut;
        pub_PointF pointOut{-1, -1};
        EXPECT_EQ(manager->FindLinePoint(regions, lists, c.site, c.point, siteOut, pointOut, c.mode,
                                         c.forward),
                  c.result);
        if (c.result == 0) {
            EXPECT_EQ(siteOut, c.siteOut);
            EXPECT_EQ(pointOut, c.pointOut);
        }
    }
}

TEST(PubRegionIterator, SkipsSitesWithoutRegions) {
    std::vector<pub_SiteRecord> sites(4);
    sites[1] = Frame("00000000-0000-0000-0000-000000000001", 10, 10);
    sites[3] = Frame("00000000-0000-0000-0000-000000000003", 10, 10);
    sites[3].regions.push_back(sites[3].regions[0]);
    // Sites 0 and 2 have no regions, so Begin lands on site 1 and the next step jumps to site 3,
    // which has two. Three steps back from the end retrace this.
    auto it = pub_RegionIterator::Begin(sites);
    EXPECT_EQ((*it).site, &sites[1]);
    ++it;
    EXPECT_EQ((*it).region, &sites[3].regions[0]);
    ++it;
    EXPECT_EQ((*it).region, &sites[3].regions[1]);
    ++it;
    EXPECT_EQ(it, pub_RegionIterator::End(sites));
    --it;
    --it;
    --it;
    EXPECT_EQ(it, pub_RegionIterator::Begin(sites));
    EXPECT_EQ(pub_RegionRange(sites).size(), 3u);

    std::vector<pub_SiteRecord> none(2);
    EXPECT_EQ(pub_RegionIterator::Begin(none), pub_RegionIterator::End(none));
}

TEST(PubRunIterator, SkipsEmptyRunLists) {
    std::vector<pub_RunList> lists(4);
    // resize leaves null runs, which will do because the test reads indexes and dereferences no
    // run.
    lists[1].runs.resize(2);
    lists[3].runs.resize(1);
    std::vector<std::pair<std::size_t, std::size_t>> seen;
    for (auto it = pub_RunIterator::Begin(lists); !it.IsEnd(); ++it)
        seen.emplace_back(it.GetListIndex(), it.GetRunIndex());
    EXPECT_EQ(seen, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 0}, {1, 1}, {3, 0}}));
    // Going back from the end gives list 3, then passes the empty list 2 and lands on the last run
    // of list 1, index 1.
    auto back = pub_RunIterator::End(lists);
    --back;
    EXPECT_EQ(back.GetListIndex(), 3u);
    --back;
    EXPECT_EQ(back.GetRunIndex(), 1u);
}

TEST(PubLayoutAttributesAdaptor, TakesFrameAndParagraphAttributes) {
    pub_LayoutAttributesAdaptor adaptor;
    EXPECT_EQ(adaptor.GetLineSpacing(), pub_LineSpacing{});
    EXPECT_EQ(adaptor.GetTabRepeat(), pub_TabStop{});
    pub_AttributeList frame(4);
    ASSERT_TRUE(frame[0].SetFloat(pub_AttributeId::LeftMargin, 1250));
    ASSERT_TRUE(frame[1].SetLong(pub_AttributeId::VerticalAlignment, 1));
    ASSERT_TRUE(frame[2].SetLineSpacing(pub_AttributeId::FrameLineSpacing, {5, 1.5f}));
    frame[3].MakeEmpty(pub_AttributeId::RightMargin); // no value: ignored
    // Set before the values are applied, so a 7 afterwards shows that the empty right margin
    // overwrote nothing.
    adaptor.SetRightMargin(7);
    for (const pub_AttributeValue& value : frame)
        value.ApplyToLayoutAttributes(adaptor);
    EXPECT_FLOAT_EQ(adaptor.GetLeftMargin(), 1250);
    EXPECT_FLOAT_EQ(adaptor.GetRightMargin(), 7);
    EXPECT_EQ(adaptor.GetVerticalAlignment(), 1);
    EXPECT_EQ(adaptor.GetLineSpacing(), (pub_LineSpacing{5, 1.5f}));
}
