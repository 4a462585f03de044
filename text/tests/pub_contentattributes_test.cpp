/*
 * Runs attribute reads and writes against a real text content object, from single characters up to
 * whole runs of equal format. Most tests use a fixture that fills a new content with seven
 * letters; they write through ranges, read back, and compare values, result codes and the change
 * counter. Reads go through caches, so several tests read, change and read again to catch stale
 * answers. The last test does this with random edits and compares the maintained run cache with
 * answers fetched after a reset.
 */
#include "text/pub/tomcontent.h"

#include "text/pub/contentstate.h"
#include "text/pub/textrange.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using Id = pub_AttributeId;

// Each test gets its own content holding "abcdefg". The story also ends in a final paragraph mark,
// so its length is 8 and positions 0 to 8 are valid.
class PubContentAttributes : public ::testing::Test {
protected:
    void SetUp() override {
        // Init has to come first: it creates the story that the ranges refer to. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange start;
        ASSERT_EQ(content.GetRange(start, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(start, u"abcdefg", state), pub_Ok);
    }
    // Takes a range at the start from the content and then moves its engine range to the wanted
    // positions. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    pub_TextRange Range(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        range.GetEngineRange()->SetRange(start, end);
        return range;
    }
    // Drops the content state and returns the result code, so that tests can check refusals as
    // well as successes.
    pub_Result Set(std::int32_t start, std::int32_t end, const pub_AttributeValue& value) {
        pub_ContentStatePtr state;
        return content.SetAttribute(Range(start, end), value, state);
    }
    // The id placed by MakeEmpty is the question; GetAttribute fills in the value, or leaves it
    // absent when the range is mixed.
    pub_AttributeValue Get(std::int32_t start, std::int32_t end, Id id) {
        pub_AttributeValue value;
        value.MakeEmpty(id);
        EXPECT_EQ(content.GetAttribute(Range(start, end), value), pub_Ok);
        return value;
    }

    pub_TOMContent content;
};

pub_AttributeValue Bold(std::int16_t on) {
    pub_AttributeValue value;
    value.SetBold(on);
    return value;
}

TEST_F(PubContentAttributes, ReadsCommonValuesAndMixedAsNoValue) {
    // Makes just the first letter bold, so that the range 0 to 2 covers one bold and one plain
    // letter.
    ASSERT_EQ(Set(0, 1, Bold(pub_TriOn)), pub_Ok);
    pub_AttributeValue mixed = Get(0, 2, Id::Bold);
    EXPECT_FALSE(mixed.HasValue());
    // A mixed range is a normal answer and not an error, so the status stays Ok and only the value
    // is missing.
    EXPECT_EQ(mixed.GetStatus(), pub_Ok);
    EXPECT_TRUE(Get(0, 1, Id::Bold).Equals(Bold(pub_TriOn)));
    pub_AttributeValue caret;
    caret.MakeEmpty(Id::Bold);
    ASSERT_EQ(content.GetAttributeOfText(1, caret), pub_Ok);
    EXPECT_TRUE(caret.Equals(Bold(pub_TriOn))) << "a caret reads the character before it";

    // The same ranges were read above, so this write has to invalidate what those reads may have
    // cached.
    ASSERT_EQ(Set(0, 2, Bold(pub_TriOff)), pub_Ok);
    EXPECT_TRUE(Get(0, 2, Id::Bold).Equals(Bold(pub_TriOff))) << "the value cache was emptied";

    // The store cannot hold these two. Reading them succeeds without a value, while writing them,
    // below, is refused as an invalid argument.
    for (const Id id : {Id::TabRepeat, Id::FrameBackground}) {
        pub_AttributeValue value;
        value.MakeEmpty(id);
        EXPECT_EQ(content.GetAttribute(Range(0, 2), value), pub_Ok);
        EXPECT_FALSE(value.HasValue());
    }
    pub_AttributeValue repeat;
    repeat.SetTabRepeat({1.0f, 1, 1});
    EXPECT_EQ(Set(0, 2, repeat), pub_InvalidArgument);
    pub_AttributeValue frame;
    frame.SetFrameBackground(typ_RGBA(1, 2, 3, 255));
    EXPECT_EQ(Set(0, 2, frame), pub_InvalidArgument);
}

TEST_F(PubContentAttributes, ReadsTheDefaultsInitSet) {
    typ_RGBA color;
    pub_AttributeValue back = Get(0, 7, Id::BackColor);
    ASSERT_TRUE(back.GetBackColor(color));
    // The default background is white with alpha 0, thus transparent, while the text colour is
    // opaque black.
    EXPECT_EQ(color, typ_RGBA(255, 255, 255, 0));
    pub_AttributeValue fore = Get(0, 7, Id::ForeColor);
    ASSERT_TRUE(fore.GetForeColor(color));
    EXPECT_EQ(color, typ_RGBA(0, 0, 0, 255));
    std::int32_t weight = 0;
    ASSERT_TRUE(Get(0, 7, Id::Weight).GetWeight(weight));
    EXPECT_EQ(weight, 8);
}

TEST_F(PubContentAttributes, SameForeAndBackColourReadsAsBlackOnWhite) {
    struct Case {
        const char* name;
        typ_RGBA color;
        typ_RGBA back;
        typ_RGBA fore;
    };
    // Equal colours would make text invisible, so reading changes the result. Red on red comes
    // back as black on transparent white. Black and white text keep their own colour, and the
    // background keeps its channels but gets alpha 0.
    const Case cases[] = {
        {"RedOnRed", typ_RGBA(255, 0, 0, 255), typ_RGBA(255, 255, 255, 0), typ_RGBA(0, 0, 0, 255)},
        {"BlackOnBlack", typ_RGBA(0, 0, 0, 255), typ_RGBA(0, 0, 0, 0), typ_RGBA(0, 0, 0, 255)},
        {"WhiteOnWhite", typ_RGBA(255, 255, 255, 255), typ_RGBA(255, 255, 255, 0),
         typ_RGBA(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pub_AttributeValue back;
        back.SetBackColor(c.color);
        pub_AttributeValue fore;
        fore.SetForeColor(c.color);
        // Both writes must be in place before either read, because the result depends on the pair
        // of colours.
        ASSERT_EQ(Set(0, 3, back), pub_Ok);
        ASSERT_EQ(Set(0, 3, fore), pub_Ok);
        typ_RGBA color;
        ASSERT_TRUE(Get(0, 3, Id::BackColor).GetBackColor(color));
        EXPECT_EQ(color, c.back);
        ASSERT_TRUE(Get(0, 3, Id::ForeColor).GetForeColor(color));
        EXPECT_EQ(color, c.fore);
    }
}

TEST_F(PubContentAttributes, WritesWhatTheStoreCanExpress) {
    struct Case {
        const char* name;
        std::function<void(pub_AttributeValue&)> set;
        pub_Result result;
    };
    // Two refusals are kept apart: alignment 2 is a known value that the store cannot express, and
    // 9 is no alignment at all. An empty tab list is accepted though a filled one is not. For
    // italic, 3 is accepted and 0, the undetermined state, is not.
    const Case cases[] = {
        {"AlignmentTwo", [](auto& v) { v.SetAlignment(2); }, pub_NotSupported},
        {"AlignmentNine", [](auto& v) { v.SetAlignment(9); }, pub_InvalidArgument},
        {"AlignmentRight", [](auto& v) { v.SetAlignment(5); }, pub_Ok},
        {"TabsNonEmpty",
         [](auto& v) {
             v.SetTabs({{10.0f, 1, 1}});
         },
         pub_InvalidArgument},
        {"TabsEmpty", [](auto& v) { v.SetTabs({}); }, pub_Ok},
        {"TriStateThree", [](auto& v) { v.SetItalic(3); }, pub_Ok},
        {"TriStateZero", [](auto& v) { v.SetItalic(0); }, pub_InvalidArgument},
        {"UnderlineSix", [](auto& v) { v.SetUnderline(6); }, pub_InvalidArgument},
        {"WeightEleven", [](auto& v) { v.SetWeight(11); }, pub_InvalidArgument},
        {"LineRuleSeven",
         [](auto& v) {
             v.SetLineSpacing({7, 1.0f});
         },
         pub_InvalidArgument},
        {"ListStyleNine",
         [](auto& v) {
             v.SetListType({9, 1});
         },
         pub_InvalidArgument},
        {"NoValue", [](auto& v) { v.MakeEmpty(Id::Bold); }, pub_InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pub_AttributeValue value;
        c.set(value);
        // The counter must rise exactly when the write succeeds, so a refused value may not count
        // as a change. The accepted empty tab list does raise it.
        const std::int32_t before = content.GetChangeCounter();
        EXPECT_EQ(Set(0, 3, value), c.result);
        EXPECT_EQ(content.GetChangeCounter() > before, c.result == pub_Ok);
    }
    pub_AttributeValue tabs = Get(0, 3, Id::Tabs);
    EXPECT_FALSE(tabs.HasValue()) << "the empty tab list changed nothing";
}

// Each value is written and read back through the store's own representation, so both directions
// of the conversion must agree.
TEST_F(PubContentAttributes, ConvertsListsAndParagraphValues) {
    pub_AttributeValue list;
    list.SetListType({3, 4}); // arabic numbers, plain
    ASSERT_EQ(Set(0, 3, list), pub_Ok);
    pub_ListType read;
    ASSERT_TRUE(Get(0, 3, Id::ListType).GetListType(read));
    EXPECT_EQ(read, (pub_ListType{3, 4}));

    pub_AttributeValue spacing;
    spacing.SetLineSpacing({4, 14.0f});
    ASSERT_EQ(Set(0, 3, spacing), pub_Ok);
    pub_LineSpacing line;
    // Line spacing belongs to the paragraph, so reading one letter is enough to see it.
    ASSERT_TRUE(Get(0, 1, Id::LineSpacing).GetLineSpacing(line));
    EXPECT_EQ(line, (pub_LineSpacing{4, 14.0f}));

    pub_AttributeValue language;
    language.SetLanguageID({0x0409, 1});
    ASSERT_EQ(Set(0, 3, language), pub_Ok);
    pub_Language readLanguage;
    ASSERT_TRUE(Get(0, 3, Id::LanguageID).GetLanguageID(readLanguage));
    EXPECT_EQ(readLanguage, (pub_Language{0x0409, 1}));

    std::int16_t numbered = 0;
    ASSERT_TRUE(Get(0, 3, Id::LineNumbering).GetLineNumbering(numbered));
    EXPECT_EQ(numbered, 2) << "paragraphs are not numbered by default";
}

TEST_F(PubContentAttributes, AFailingListValueTakesBackTheEarlierOnes) {
    // The order matters: italic is valid and is applied first, then alignment 2 fails. With the
    // failing value in front there would be nothing to take back.
    pub_AttributeList list(2);
    list[0].SetItalic(pub_TriOn);
    list[1].SetAlignment(2);
    pub_ContentStatePtr state;
    EXPECT_EQ(content.SetAttributes(Range(0, 3), list, state), pub_NotSupported);
    // No state is handed out for a failed call, so a caller has nothing to treat as a completed
    // change.
    EXPECT_EQ(state, nullptr);
    std::int16_t italic = 0;
    ASSERT_TRUE(Get(0, 3, Id::Italic).GetItalic(italic));
    EXPECT_EQ(italic, pub_TriOff);

    // The same must hold for the variant that takes a text position instead of a range.
    EXPECT_EQ(content.SetAttributesOfText(2, list, state), pub_NotSupported);
    pub_AttributeValue caret;
    caret.MakeEmpty(Id::Italic);
    ASSERT_EQ(content.GetAttributeOfText(2, caret), pub_Ok);
    ASSERT_TRUE(caret.GetItalic(italic));
    EXPECT_EQ(italic, pub_TriOff);
}

TEST_F(PubContentAttributes, RunQueriesStopAtFormatChangesAndTheStoryEnd) {
    // Bold on 2 to 5 splits the story into three runs: 0 to 2, 2 to 5 and 5 to 8.
    ASSERT_EQ(Set(2, 5, Bold(pub_TriOn)), pub_Ok);
    pub_AttributeList ids;
    ASSERT_TRUE(pub_MakeAttributeSet(pub_AttributeSetType::Render, ids));
    struct Case {
        std::int32_t start;
        std::int32_t end;
        std::int16_t bold;
    };
    // The last run ends at 8 and not 7, because it includes the final paragraph mark.
    constexpr Case kRuns[] = {{0, 2, pub_TriOff}, {2, 5, pub_TriOn}, {5, 8, pub_TriOff}};
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from the run cache
        for (const Case& c : kRuns) {
            SCOPED_TRACE(c.start);
            pub_TextRange run;
            pub_AttributeList values;
            // The query range reaches to the end of the story, but the run must stop at the first
            // format change: asked for 0 to 8, it returns 0 to 2.
            ASSERT_EQ(content.GetAttributeRun(Range(c.start, 8), run, ids, values), pub_Ok);
            EXPECT_EQ(run.GetStart(), c.start);
            EXPECT_EQ(run.GetEnd(), c.end);
            ASSERT_EQ(values.size(), ids.size());
            // Values come back in the order of the requested ids, and the Render set starts with
            // bold.
            EXPECT_TRUE(values[0].Equals(Bold(c.bold)));
        }
    }
    pub_TextRange run;
    pub_AttributeList values;
    // At the end of the story no run is left, which is reported as False so that a loop can stop.
    // An empty range inside the text, or an empty id list, is a caller's mistake instead.
    EXPECT_EQ(content.GetAttributeRun(Range(8, 8), run, ids, values), pub_False);
    EXPECT_EQ(content.GetAttributeRun(Range(3, 3), run, ids, values), pub_InvalidArgument);
    EXPECT_EQ(content.GetAttributeRun(Range(3, 8), run, {}, values), pub_InvalidArgument);
}

TEST(PubContentAttributeRuns, RunCacheAnswersAsTheStoreDoes) {
    pub_TOMContent content;
    ASSERT_EQ(content.Init(), pub_Ok);
    pub_AttributeList ids;
    ASSERT_TRUE(pub_MakeAttributeSet(pub_AttributeSetType::Render, ids));
    // The fixed seed and the plain modulo below make the sequence of edits the same on each run,
    // so a failing step number can be reproduced.
    std::mt19937 random(7);
    // Gives a number from 0 to n - 1. Raising n to at least 1 avoids a division by zero and yields
    // 0.
    const auto below = [&](std::int32_t n) {
        return static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(std::max(n, 1)));
    };
    const auto range = [&](std::int32_t start, std::int32_t end) {
        pub_TextRange out;
        EXPECT_EQ(content.GetRange(out, pub_RangeStart), pub_Ok);
        out.GetEngineRange()->SetRange(start, end);
        return out;
    };
    // Asks for the run at each position up to the story's end and notes where it stops and what it
    // holds. Starting inside runs as well as at their edges tests partial hits in the cache.
    const auto runs = [&](bool reset) {
        std::vector<std::pair<std::int32_t, pub_AttributeList>> all;
        pub_TextRange whole;
        EXPECT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        const std::int32_t length = whole.GetEnd();
        for (std::int32_t p = 0; p < length; ++p) {
            // The reset is repeated for each position; done once, later positions could be
            // answered from runs cached by earlier ones.
            if (reset)
                content.ResetRunCache();
            pub_TextRange run;
            pub_AttributeList values;
            EXPECT_EQ(content.GetAttributeRun(range(p, length), run, ids, values), pub_Ok);
            all.emplace_back(run.GetEnd(), std::move(values));
        }
        return all;
    };
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        pub_TextRange whole;
        ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
        const std::int32_t length = whole.GetEnd();
        pub_ContentStatePtr state;
        const std::int32_t a = below(length);
        // Keeps the range non-empty and inside the story: with length 8 and a = 7, below(1) is 0
        // and b is 8.
        const std::int32_t b = a + 1 + below(length - a);
        switch (below(4)) {
        case 0: {
            pub_TextRange at = range(a, a);
            ASSERT_EQ(content.InsertPlainText(at, std::u16string(1 + below(4), u'x'), state),
                      pub_Ok);
            break;
        }
        case 1:
            // A very short story is left alone, so there stays some text to edit; such a step
            // still compares the caches.
            if (length > 2) {
                pub_TextRange cut = range(a, b);
                ASSERT_EQ(content.DeleteText(cut, state), pub_Ok);
            }
            break;
        case 2: {
            pub_AttributeValue bold;
            bold.SetBold(below(2) ? pub_TriOn : pub_TriOff);
            ASSERT_EQ(content.SetAttribute(range(a, b), bold, state), pub_Ok);
            break;
        }
        default: {
            pub_AttributeValue size;
            // Just three sizes, 8 to 10, so neighbouring runs can get equal formats and have to be
            // joined as well as split.
            size.SetFontSize(static_cast<float>(8 + below(3)));
            ASSERT_EQ(content.SetAttribute(range(a, b), size, state), pub_Ok);
            break;
        }
        }
        // This must run before the fresh pass, which resets the cache and would destroy the state
        // under test.
        const auto cached = runs(false); // the cache as the changes maintained it
        const auto fresh = runs(true);
        // Stops the test here on a mismatch, because the loop below indexes both lists with the
        // same number.
        ASSERT_EQ(cached.size(), fresh.size());
        for (std::size_t i = 0; i < cached.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cached[i].first, fresh[i].first);
            ASSERT_EQ(cached[i].second.size(), fresh[i].second.size());
            for (std::size_t k = 0; k < cached[i].second.size(); ++k)
                EXPECT_TRUE(cached[i].second[k].Equals(fresh[i].second[k])) << k;
        }
        // The fresh pass leaves at most the result of its last query, so without this the next
        // edit would have almost no cached runs to maintain.
        runs(false); // fills the cache before the next change
    }
}

} // namespace
