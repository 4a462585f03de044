/*
 * Checks a story, which is text closed by a paragraph mark, and the ranges it hands out. The
 * fixture gives each test a new story of 16 characters and the mark, so expected positions can be
 * counted off "Hello world. Bye", with 17 as the end. Edits made through the story shift the
 * ranges taken earlier. Formats are set and read by position; an undefined field means no change
 * when setting and mixed values when reading.
 */
#include "platform/richtext/story.h"

#include <gtest/gtest.h>

namespace {

class RtxStory : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(story.InsertText(0, u"Hello world. Bye"), rtx_Result::Ok); }

    // Starts from an undefined format, so applying it leaves fields such as the size alone.
    rtx_CharFormat Bold() {
        rtx_CharFormat change = rtx_CharFormat::Undefined();
        change.bold = rtx_True;
        return change;
    }

    rtx_Story story;
};

TEST_F(RtxStory, CountsTheFinalParagraphMark) {
    EXPECT_EQ(story.GetLength(), 17);
    EXPECT_EQ(story.GetText(), u"Hello world. Bye\r");
    EXPECT_EQ(rtx_Story().GetLength(), 1);
}

// One caret move: the range starts empty at from, and both ends must land on to. The result is
// False when fewer than count units could be moved, even if the caret did move.
struct MoveCase {
    const char* name;
    rtx_Unit unit;
    std::int32_t from;
    std::int32_t count;
    std::int32_t to;
    rtx_Result result;
};
// A word takes its trailing space, so one word from 0 reaches 6; the full stop is a word of its
// own, so the second stops at 11. Fifteen plus five characters would be 20, so that move ends at
// 17 and answers False.
constexpr MoveCase kMoveCases[] = {
    {"CharacterForward", rtx_Unit::Character, 0, 3, 3, rtx_Result::Ok},
    {"WordForward", rtx_Unit::Word, 0, 1, 6, rtx_Result::Ok},
    {"TwoWords", rtx_Unit::Word, 0, 2, 11, rtx_Result::Ok},
    {"WordBack", rtx_Unit::Word, 8, -1, 6, rtx_Result::Ok},
    {"WordBackFromStart", rtx_Unit::Word, 0, -1, 0, rtx_Result::False},
    {"SentenceForward", rtx_Unit::Sentence, 0, 1, 13, rtx_Result::Ok},
    {"SentenceBack", rtx_Unit::Sentence, 15, -1, 13, rtx_Result::Ok},
    {"ParagraphPastEnd", rtx_Unit::Paragraph, 0, 2, 17, rtx_Result::False},
    {"StoryForward", rtx_Unit::Story, 3, 1, 17, rtx_Result::Ok},
    {"StoryAtEnd", rtx_Unit::Story, 17, 1, 17, rtx_Result::False},
    {"CharacterPastEnd", rtx_Unit::Character, 15, 5, 17, rtx_Result::False},
};

TEST_F(RtxStory, MovesByUnitsAndAnswersMovedLess) {
    for (const MoveCase& c : kMoveCases) {
        SCOPED_TRACE(c.name);
        const auto range = story.Range(c.from, c.from);
        EXPECT_EQ(range->Move(c.unit, c.count), c.result);
        EXPECT_EQ(range->GetStart(), c.to);
        EXPECT_EQ(range->GetEnd(), c.to);
    }
}

TEST_F(RtxStory, MoveStartAndEndKeepTheRangeInOrder) {
    const auto range = story.Range(0, 5);
    // Two words from 0 is 11, beyond the end at 5, so the end is pulled along to 11. The move back
    // below drags the start to 0 in the same way.
    EXPECT_EQ(range->MoveStart(rtx_Unit::Word, 2), rtx_Result::Ok);
    EXPECT_EQ(range->GetStart(), 11);
    EXPECT_EQ(range->GetEnd(), 11);
    EXPECT_EQ(range->MoveEnd(rtx_Unit::Word, -2), rtx_Result::Ok);
    EXPECT_EQ(range->GetStart(), 0);
    EXPECT_EQ(range->GetEnd(), 0);
}

TEST_F(RtxStory, FindsBothWaysWithoutCaseMatching) {
    const auto forward = story.Range(0, 0);
    EXPECT_EQ(forward->FindText(u"world", 0), rtx_Result::Ok);
    EXPECT_EQ(forward->GetStart(), 6);
    EXPECT_EQ(forward->GetEnd(), 11);

    // A negative count searches towards the start, here 17 characters back from 17. The match
    // still has its start before its end.
    const auto backward = story.Range(17, 17);
    EXPECT_EQ(backward->FindText(u"world", -17), rtx_Result::Ok);
    EXPECT_EQ(backward->GetStart(), 6);
    EXPECT_EQ(backward->GetEnd(), 11);

    // Begins at 2 to 3 so that the last two checks can show a failed search leaving the range
    // where it was.
    const auto miss = story.Range(2, 3);
    EXPECT_EQ(miss->FindText(u"World", 0), rtx_Result::False);
    EXPECT_EQ(miss->FindText(u"world", 8), rtx_Result::False); // would end at 11 > 2 + 8
    EXPECT_EQ(miss->GetStart(), 2);
    EXPECT_EQ(miss->GetEnd(), 3);
}

TEST_F(RtxStory, RangesFollowInsertionsWithoutGrowingAtTheirEdges) {
    const auto word = story.Range(6, 11);
    const auto caret = story.Range(6, 6);
    const auto before = story.Range(0, 6);
    // Four characters go in at 6. A start at that point moves to 10, an end stays at 6, and an
    // empty range moves as a whole, so it does not open up around the new text.
    ASSERT_EQ(story.InsertText(6, u"big "), rtx_Result::Ok);
    EXPECT_EQ(word->GetStart(), 10);
    EXPECT_EQ(word->GetEnd(), 15);
    EXPECT_EQ(caret->GetStart(), 10);
    EXPECT_EQ(caret->GetEnd(), 10);
    EXPECT_EQ(before->GetEnd(), 6);

    ASSERT_EQ(story.InsertText(15, u"!"), rtx_Result::Ok);
    EXPECT_EQ(word->GetStart(), 10);
    EXPECT_EQ(word->GetEnd(), 15);
}

TEST_F(RtxStory, DeletionCollapsesBoundariesInsideIt) {
    const auto inside = story.Range(7, 9);
    const auto across = story.Range(3, 13);
    const auto after = story.Range(13, 16);
    // Six characters go. A boundary among them falls back to 5, and one after them moves down by
    // six, so 13 becomes 7 and 16 becomes 10.
    ASSERT_EQ(story.Delete(5, 11), rtx_Result::Ok); // " world"
    EXPECT_EQ(story.GetText(), u"Hello. Bye\r");
    EXPECT_EQ(inside->GetStart(), 5);
    EXPECT_EQ(inside->GetEnd(), 5);
    EXPECT_EQ(across->GetStart(), 3);
    EXPECT_EQ(across->GetEnd(), 7);
    EXPECT_EQ(after->GetStart(), 7);
    EXPECT_EQ(after->GetEnd(), 10);
}

TEST_F(RtxStory, KeepsTheFinalMark) {
    const auto all = story.Range(0, 17);
    // The range covers the mark too, yet the deletion succeeds and leaves the mark behind. A
    // second one has nothing else to remove and answers False.
    EXPECT_EQ(all->Delete(), rtx_Result::Ok);
    EXPECT_EQ(story.GetText(), u"\r");
    EXPECT_EQ(all->Delete(), rtx_Result::False);
    EXPECT_EQ(story.GetLength(), 1);
}

TEST_F(RtxStory, ReadsCommonFormatsAndTheCharacterBeforeACaret) {
    story.SetCharFormat(0, 5, Bold());
    EXPECT_EQ(story.GetCharFormat(0, 11).bold, rtx_Undefined);
    EXPECT_EQ(story.GetCharFormat(0, 5).bold, rtx_True);
    EXPECT_EQ(story.GetCharFormat(0, 5).weight, 700);
    // A caret at 3 reads the bold character at 2, and one at 6 reads the plain space at 5.
    EXPECT_EQ(story.GetCharFormat(3, 3).bold, rtx_True);
    EXPECT_EQ(story.GetCharFormat(6, 6).bold, rtx_False);
    EXPECT_EQ(story.GetCharFormat(0, 11).size, 10.0f); // the same everywhere

    // Weight and boldness follow each other: setting bold gave 700 above, and a weight of 300
    // takes bold away.
    rtx_CharFormat light = rtx_CharFormat::Undefined();
    light.weight = 300;
    story.SetCharFormat(0, 2, light);
    EXPECT_EQ(story.GetCharFormat(0, 2).bold, rtx_False);
    rtx_CharFormat toggle = rtx_CharFormat::Undefined();
    toggle.italic = rtx_Toggle;
    // The first toggle makes 0 to 3 italic and the second turns 1 to 3 back, which leaves the
    // character at 0 italic.
    story.SetCharFormat(0, 3, toggle);
    story.SetCharFormat(1, 3, toggle);
    EXPECT_EQ(story.GetCharFormat(0, 1).italic, rtx_True);
    EXPECT_EQ(story.GetCharFormat(1, 3).italic, rtx_False);
}

TEST_F(RtxStory, SettingAtACaretSetsTheInsertionFormat) {
    // There are no characters to change, so the format is kept for the next insertion at this
    // caret, and the space at 5 stays plain.
    story.SetCharFormat(6, 6, Bold());
    EXPECT_EQ(story.GetCharFormat(6, 6).bold, rtx_True);
    EXPECT_EQ(story.GetCharFormat(5, 6).bold, rtx_False);
    ASSERT_EQ(story.InsertText(6, u"big "), rtx_Result::Ok);
    EXPECT_EQ(story.GetCharFormat(6, 10).bold, rtx_True);
    EXPECT_EQ(story.GetCharFormat(10, 11).bold, rtx_False);
    ASSERT_EQ(story.InsertText(0, u">"), rtx_Result::Ok); // takes the first character's format
    EXPECT_EQ(story.GetCharFormat(0, 1).bold, rtx_False);
}

TEST_F(RtxStory, ParagraphFormatsBelongToWholeParagraphs) {
    ASSERT_EQ(story.InsertText(12, u"\r"), rtx_Result::Ok); // "Hello world.\r Bye\r"
    rtx_ParaFormat centre = rtx_ParaFormat::Undefined();
    centre.alignment = rtx_AlignCenter;
    // An empty range inside a paragraph is enough to format all of it, here 0 to 13 with its mark.
    story.SetParaFormat(2, 2, centre);
    EXPECT_EQ(story.GetParaFormat(0, 13).alignment, rtx_AlignCenter);
    EXPECT_EQ(story.GetParaFormat(14, 14).alignment, rtx_AlignLeft);
    EXPECT_EQ(story.GetParaFormat(0, 15).alignment, rtx_Undefined);

    // Joining the paragraphs keeps the format of the surviving mark.
    ASSERT_EQ(story.Delete(12, 13), rtx_Result::Ok);
    EXPECT_EQ(story.GetParaFormat(0, 0).alignment, rtx_AlignLeft);
    EXPECT_EQ(story.GetParaFormat(0, 17).alignment, rtx_AlignLeft);
}

TEST_F(RtxStory, InsertsNothingPastTheLimit) {
    // The limit does not count the final mark: 16 + 5 is 21 and is refused whole, while 16 + 4 is
    // exactly 20 and fits.
    story.SetLimit(20);
    EXPECT_EQ(story.InsertText(0, u"12345"), rtx_Result::MediumFull);
    EXPECT_EQ(story.GetLength(), 17);
    EXPECT_EQ(story.InsertText(0, u"1234"), rtx_Result::Ok);
    // Zero brings back the default limit instead of forbidding text.
    story.SetLimit(0);
    EXPECT_EQ(story.GetLimit(), rtx_Story::kDefaultLimit);
}

TEST_F(RtxStory, FormattedTextRoundTripsBetweenStories) {
    story.SetCharFormat(6, 11, Bold());
    ASSERT_EQ(story.InsertText(12, u"\r"), rtx_Result::Ok);
    rtx_ParaFormat right = rtx_ParaFormat::Undefined();
    right.alignment = rtx_AlignRight;
    story.SetParaFormat(0, 0, right);

    rtx_Story copy;
    ASSERT_EQ(copy.ReplaceAll(story.GetFormatted(0, story.GetLength())), rtx_Result::Ok);
    EXPECT_EQ(copy.GetText(), story.GetText());
    EXPECT_EQ(copy.GetCharFormat(6, 11).bold, rtx_True);
    EXPECT_EQ(copy.GetCharFormat(0, 6).bold, rtx_False);
    EXPECT_EQ(copy.GetParaFormat(0, 0).alignment, rtx_AlignRight);
    EXPECT_EQ(copy.GetParaFormat(15, 15).alignment, rtx_AlignLeft);

    // Pasted into the middle of a paragraph, the head takes the pasted mark's format.
    rtx_Story target;
    ASSERT_EQ(target.InsertText(0, u"ab"), rtx_Result::Ok);
    // The piece is "world." and its mark, seven characters. It splits "ab", so "b" begins at 8 and
    // keeps the target's own mark and left alignment.
    ASSERT_EQ(target.Insert(1, story.GetFormatted(6, 13)), rtx_Result::Ok);
    EXPECT_EQ(target.GetText(), u"aworld.\rb\r");
    EXPECT_EQ(target.GetCharFormat(1, 6).bold, rtx_True);
    EXPECT_EQ(target.GetParaFormat(0, 0).alignment, rtx_AlignRight);
    EXPECT_EQ(target.GetParaFormat(8, 8).alignment, rtx_AlignLeft);
}

TEST_F(RtxStory, RangesOutliveTheirStory) {
    auto other = std::make_unique<rtx_Story>();
    const auto range = other->Range(0, 1);
    // The range can still be called once the story is gone: it answers -1 for a position, Released
    // for a change and null for a duplicate.
    other.reset();
    EXPECT_TRUE(range->IsReleased());
    EXPECT_EQ(range->GetStart(), -1);
    EXPECT_EQ(range->SetStart(0), rtx_Result::Released);
    EXPECT_EQ(range->Duplicate(), nullptr);
}

} // namespace
