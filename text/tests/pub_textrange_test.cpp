/*
 * Checks ranges over a story of nine characters and its final mark, so positions run from 0 to 10.
 * A range is live and moves with edits to the story, and a copy gets an engine range of its own.
 * Besides its two positions, a range remembers whether it was set past the end.
 */
#include "text/pub/textrange.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

namespace {

class PubTextRange : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(story.InsertText(0, u"123456789"), rtx_Result::Ok); }

    pub_TextRange Range(std::int32_t start, std::int32_t end) {
        return pub_TextRange(story.Range(start, end));
    }

    rtx_Story story; // length 10
};

TEST_F(PubTextRange, AStartPastTheEndSetsPastEnd) {
    pub_TextRange range = Range(2, 4);
    ASSERT_TRUE(range.SetStart(15));
    EXPECT_TRUE(range.IsPastEnd());
    EXPECT_EQ(range.GetEnd(), 10);
    EXPECT_EQ(range.GetStart(), 10);
    EXPECT_EQ(range.GetLength(), 0);

    // Setting the end to 10 keeps the flag, while 5 clears it and pulls the start back from 10 to
    // 5.
    ASSERT_TRUE(range.SetEnd(10));
    EXPECT_TRUE(range.IsPastEnd());
    ASSERT_TRUE(range.SetEnd(5));
    EXPECT_FALSE(range.IsPastEnd());
    EXPECT_EQ(range.GetStart(), 5);
    EXPECT_EQ(range.GetLength(), 0);

    ASSERT_TRUE(range.SetStart(10)); // the story's own end is not past it
    EXPECT_FALSE(range.IsPastEnd());
}

TEST_F(PubTextRange, ComparesPositionsAndPastEnd) {
    const pub_TextRange none;
    const pub_TextRange other;
    // Ranges without an engine range are equal only to themselves.
    EXPECT_FALSE(none == other);
    EXPECT_TRUE(none == none);
    EXPECT_EQ(none.GetStart(), -1);
    EXPECT_EQ(none.GetLength(), -1);

    pub_TextRange a = Range(2, 4);
    const pub_TextRange b = Range(2, 4);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(Range(2, 5) != b);
    EXPECT_TRUE(b < Range(2, 5));
    EXPECT_TRUE(b < Range(3, 3));
    EXPECT_FALSE(Range(3, 3) < b);

    pub_TextRange pastEnd = Range(0, 0);
    ASSERT_TRUE(pastEnd.SetStart(20));
    pub_TextRange atEnd = Range(10, 10);
    EXPECT_FALSE(pastEnd == atEnd);
    ASSERT_TRUE(a.SetStart(30));
    // Equal although one asked for 20 and the other for 30, since both were held at 10.
    EXPECT_TRUE(pastEnd == a);
}

TEST_F(PubTextRange, CopiesAreIndependentLiveRanges) {
    pub_TextRange a = Range(2, 4);
    a.SetStamp(7);
    pub_TextRange copy(a);
    EXPECT_EQ(copy.GetStamp(), 7);
    EXPECT_NE(copy.GetEngineRange(), a.GetEngineRange());
    ASSERT_TRUE(copy.SetEnd(6));
    EXPECT_EQ(a.GetEnd(), 4);

    ASSERT_EQ(story.InsertText(0, u"ab"), rtx_Result::Ok);
    EXPECT_EQ(a.GetStart(), 4);
    EXPECT_EQ(copy.GetEnd(), 8);

    // Self-assignment must not release the engine range it is about to copy.
    copy = copy;
    EXPECT_EQ(copy.GetEnd(), 8);
    copy.Release();
    EXPECT_EQ(copy.GetEnd(), -1);
}

} // namespace
