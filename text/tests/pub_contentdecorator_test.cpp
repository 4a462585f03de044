/*
 * Reads text attributes through a decorator that lays named lists of values over ranges of a live
 * content, and checks what a reader and an observer see. The fixture writes into the content,
 * wraps it, then registers and applies one overlay with an observer attached. Reads go through the
 * decorator, while text changes are made on the content underneath and still reach the decorator's
 * observer. An overlay has to be added before it is applied, because an unknown name is refused.
 */
#include "text/pub/contentdecorator.h"

#include "text/pub/tomcontent.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Id = pub_AttributeId;

class RecordingObserver : public pub_ContentObserver {
public:
    // Copies every notification in order of arrival, so that a test can count them and look at
    // their code and extent.
    std::int32_t OnContentChanged(const pub_ContentChange& change) override {
        changes.push_back(change);
        return 0;
    }
    std::vector<pub_ContentChange> changes;
};

// "Selection" (300 = 1) over (2, 5) of a seven-character story of uniform formatting.
class PubContentDecorator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange start = Range(0, 0);
        pub_ContentStatePtr state;
        // Seven characters plus the final paragraph mark make positions 0 to 8, which is why later
        // ranges run to 8.
        ASSERT_EQ(content.InsertPlainText(start, u"abcdefg", state), pub_Ok);
        decorator = std::make_unique<pub_ContentDecorator>(content); // over a live content
        selected.SetSelected(1);
        ASSERT_EQ(decorator->AddOverlay(u"Selection", {selected}), pub_Ok);
        // Attached before the overlay is applied, so the setup itself can leave notifications
        // behind. Tests that count changes therefore clear the list first.
        ASSERT_EQ(decorator->AddObserver(&observer), pub_Ok);
        ASSERT_EQ(decorator->ApplyOverlay(Range(2, 5), u"Selection"), pub_Ok);
    }
    // Takes a range from the content, so that it belongs to this story, and then moves the
    // engine's range underneath. The end is exclusive: (2, 5) covers "cde".
    pub_TextRange Range(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        range.GetEngineRange()->SetRange(start, end);
        return range;
    }
    pub_AttributeValue Selected(std::int32_t start, std::int32_t end) {
        pub_AttributeValue value;
        // The value carries the id of the attribute to read, so it has to be prepared before the
        // call. It stays empty where the range has no single answer.
        value.MakeEmpty(Id::Selected);
        EXPECT_EQ(decorator->GetAttribute(Range(start, end), value), pub_Ok);
        return value;
    }

    // Declared before the decorator built over it, so that it is destroyed after it.
    pub_TOMContent content;
    std::unique_ptr<pub_ContentDecorator> decorator;
    pub_AttributeValue selected;
    RecordingObserver observer;
};

TEST_F(PubContentDecorator, OverlaysAnswerWhereTheyCoverTheText) {
    struct Case {
        std::int32_t start, end;
        bool selected;
    };
    // The overlay covers 2 to 5. The exact range and the part (3, 5) answer with its value; (0, 5)
    // and (2, 7) reach uncovered text at one end, so they are mixed and come back empty.
    constexpr Case kCases[] = {{2, 5, true}, {3, 5, true}, {0, 5, false}, {2, 7, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.start * 10 + c.end);
        const pub_AttributeValue value = Selected(c.start, c.end);
        EXPECT_EQ(value.Equals(selected), c.selected);
        EXPECT_EQ(value.HasValue(), c.selected);
    }
    pub_AttributeValue bold;
    bold.MakeEmpty(Id::Bold);
    ASSERT_EQ(decorator->GetAttribute(Range(0, 7), bold), pub_Ok);
    std::int16_t tri = 0;
    ASSERT_TRUE(bold.GetBold(tri)) << "what no overlay defines comes from the content";
    EXPECT_EQ(tri, pub_TriOff);
}

TEST_F(PubContentDecorator, RunsAreCutAtOverlaysAndTakeTheirValues) {
    pub_AttributeList ids;
    ASSERT_TRUE(pub_MakeAttributeSet(pub_AttributeSetType::Render, ids));
    std::int32_t index = 0;
    // The returned values stand in the order of the ids asked for, so the position of the
    // attribute within the set is needed to find its value.
    ASSERT_TRUE(selected.IndexInSet(pub_AttributeSetType::Render, index));
    struct Case {
        std::int32_t from, end;
        bool selected;
    };
    // The last run ends at 8 and not 7 because it includes the final paragraph mark.
    constexpr Case kRuns[] = {{0, 2, false}, {2, 5, true}, {5, 8, false}};
    for (const Case& c : kRuns) {
        SCOPED_TRACE(c.from);
        pub_TextRange run;
        pub_AttributeList values;
        // Each request reaches to the end of the story and the run is cut at the next overlay
        // edge: from 0 it stops at 2, from 2 at 5, and from 5 it goes on to 8.
        ASSERT_EQ(decorator->GetAttributeRun(Range(c.from, 8), run, ids, values), pub_Ok);
        EXPECT_EQ(run.GetStart(), c.from);
        EXPECT_EQ(run.GetEnd(), c.end);
        EXPECT_EQ(values[static_cast<std::size_t>(index)].HasValue(), c.selected);
    }
}

TEST_F(PubContentDecorator, KeepsOneEntryPerRangeAndNotifiesOverlayChanges) {
    pub_AttributeValue other;
    other.SetSelected(2);
    // Adding a name that exists succeeds but does not replace its values, so the text still reads
    // 1 and not 2.
    ASSERT_EQ(decorator->AddOverlay(u"Selection", {other}), pub_Ok);
    EXPECT_TRUE(Selected(2, 5).Equals(selected)) << "the first list stays";

    observer.changes.clear();
    // Applying the same range again notifies but stores no second entry; the clear below therefore
    // reports a single change.
    ASSERT_EQ(decorator->ApplyOverlay(Range(2, 5), u"Selection"), pub_Ok);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0].code, 3);
    ASSERT_EQ(decorator->ClearOverlay(u"Selection"), pub_Ok);
    EXPECT_EQ(observer.changes.size(), 2u) << "one entry was there to clear";
    EXPECT_FALSE(Selected(2, 5).HasValue());

    // Unknown names fail without any notification.
    observer.changes.clear();
    EXPECT_EQ(decorator->RemoveOverlay(u"Unknown"), pub_Failed);
    EXPECT_EQ(decorator->ApplyOverlay(Range(0, 1), u"Unknown"), pub_Failed);
    EXPECT_EQ(decorator->ClearOverlay(u"Unknown"), pub_Failed);
    EXPECT_TRUE(observer.changes.empty());
    // The overlay is still registered after being cleared, so it can be removed. The one
    // notification reaches to 8, the end of the story with its final mark.
    EXPECT_EQ(decorator->RemoveOverlay(u"Selection"), pub_Ok);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0].last, 8);
}

TEST_F(PubContentDecorator, PassesChangesOnAndRefusesWrites) {
    observer.changes.clear();
    pub_TextRange at = Range(0, 0);
    pub_ContentStatePtr state;
    // The insertion bypasses the decorator, whose observer hears of it all the same, here with
    // code 0 instead of the 3 of an overlay change.
    ASSERT_EQ(content.InsertPlainText(at, u"x", state), pub_Ok);
    ASSERT_EQ(observer.changes.size(), 1u);
    EXPECT_EQ(observer.changes[0].code, 0);

    // Compared after the refused writes: an unchanged counter shows that none of them reached the
    // content.
    const std::int32_t counter = content.GetChangeCounter();
    pub_TextRange range = Range(0, 2);
    EXPECT_EQ(decorator->InsertText(range, u"y", state), pub_Failed);
    pub_AttributeValue bold;
    bold.SetBold(1);
    EXPECT_EQ(decorator->SetAttribute(range, bold, state), pub_Failed);
    EXPECT_EQ(decorator->DeleteText(range, state), pub_Failed);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(content.GetChangeCounter(), counter);
    // The observer is registered since the setup. A second registration is refused, so one removal
    // succeeds and the next finds nothing.
    EXPECT_EQ(decorator->AddObserver(&observer), pub_Failed);
    EXPECT_EQ(decorator->RemoveObserver(&observer), pub_Ok);
    EXPECT_EQ(decorator->RemoveObserver(&observer), pub_Failed);
}

// "Zoom" sorts after "Selection" but covers text before it; "Again" covers the selection's
// characters and, registered later, wins there.
TEST_F(PubContentDecorator, EveryOverlayIsReachedAndTheLaterRegisteredWins) {
    pub_AttributeValue bold;
    bold.SetBold(pub_TriOn);
    ASSERT_EQ(decorator->AddOverlay(u"Zoom", {bold}), pub_Ok);
    ASSERT_EQ(decorator->ApplyOverlay(Range(0, 2), u"Zoom"), pub_Ok);
    pub_AttributeValue again;
    again.SetSelected(2);
    ASSERT_EQ(decorator->AddOverlay(u"Again", {again}), pub_Ok);
    ASSERT_EQ(decorator->ApplyOverlay(Range(2, 5), u"Again"), pub_Ok);

    pub_AttributeList ids;
    ASSERT_TRUE(pub_MakeAttributeSet(pub_AttributeSetType::Render, ids));
    std::int32_t boldIndex = 0, selectedIndex = 0;
    ASSERT_TRUE(bold.IndexInSet(pub_AttributeSetType::Render, boldIndex));
    ASSERT_TRUE(again.IndexInSet(pub_AttributeSetType::Render, selectedIndex));
    struct Case {
        std::int32_t start, end;
        std::int16_t bold, selected; // -1: no value
    };
    // At 0 to 2 "Zoom" turns bold on and no selection value applies. At 2 to 5 bold is off, as in
    // the content, and the 2 of "Again" wins over the 1 of "Selection".
    constexpr Case kCases[] = {{0, 2, pub_TriOn, -1}, {2, 5, pub_TriOff, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.start);
        pub_AttributeValue value;
        value.MakeEmpty(Id::Bold);
        ASSERT_EQ(decorator->GetAttribute(Range(c.start, c.end), value), pub_Ok);
        // Starts at a value that no case expects, so that a read which stores nothing cannot pass.
        std::int16_t tri = -1;
        EXPECT_TRUE(value.GetBold(tri));
        EXPECT_EQ(tri, c.bold);
        const pub_AttributeValue shown = Selected(c.start, c.end);
        EXPECT_EQ(shown.Equals(again), c.selected == 2);

        pub_TextRange run;
        pub_AttributeList values;
        // The same answers have to come from the run query, which is asked up to 8 and stops at 2
        // and at 5, where the overlays change.
        ASSERT_EQ(decorator->GetAttributeRun(Range(c.start, 8), run, ids, values), pub_Ok);
        EXPECT_EQ(run.GetEnd(), c.end);
        tri = -1;
        EXPECT_TRUE(values[static_cast<std::size_t>(boldIndex)].GetBold(tri));
        EXPECT_EQ(tri, c.bold);
        EXPECT_EQ(values[static_cast<std::size_t>(selectedIndex)].Equals(again), c.selected == 2);
    }
}

} // namespace
