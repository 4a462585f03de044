/*
 * Drives a content object through its whole public surface: ranges, insertion, deletion,
 * searching, attributes, observers, the stored form and undo. Edits go through a range taken from
 * the content and hand back a state object, which ApplyState later uses to reverse that edit. The
 * fixture holds one initialised content and helpers that read its text and attributes, and the
 * storage tests write to a memory store and load the bytes into a second, fresh content. Text read
 * back ends in the story's final mark, "\r", which no edit removes.
 */
#include "text/pub/tomcontent.h"

#include "text/pub/contentstate.h"
#include "text/pub/textrange.h"

#include "core/prs/memorystore.h"
#include "platform/os/beep.h"
#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps a copy of each change, so a test can count the notifications and look at the positions
// they carry.
class RecordingObserver : public pub_ContentObserver {
public:
    std::int32_t OnContentChanged(const pub_ContentChange& change) override {
        changes.push_back(change);
        return 0;
    }
    std::vector<pub_ContentChange> changes;
};

// Registered ahead of a recording observer, to show that an exception thrown here neither leaves
// the content nor stops the observers after it.
class ThrowingObserver : public pub_ContentObserver {
public:
    std::int32_t OnContentChanged(const pub_ContentChange&) override {
        throw std::runtime_error("observer failed");
    }
};

// Makes one UTF-16 unit from each byte, which is right for ASCII only; a byte above 0x7F would not
// become the character it stands for.
std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// An initialised content, with beeps counted.
class PubTOMContent : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(content.Init(), pub_Ok);
        // The handler captures the fixture, so TearDown has to put the previous one back before
        // the fixture is destroyed; otherwise a later beep would call into a dead object.
        previousBeep = os_SetBeepHandler([this] { ++beeps; });
    }
    void TearDown() override { os_SetBeepHandler(std::move(previousBeep)); }

    // Asks the content for a range first, which ties it to this story and gives it the content's
    // stamp, and then moves the engine range underneath to the wanted positions.
    pub_TextRange Range(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        range.GetEngineRange()->SetRange(start, end);
        return range;
    }
    std::u16string Text() {
        pub_TextRange all;
        EXPECT_EQ(content.GetRange(all, pub_RangeWhole), pub_Ok);
        std::u16string text;
        EXPECT_EQ(content.GetText(all, text), pub_Ok);
        return text;
    }
    void Insert(std::int32_t at, const std::u16string& text) {
        pub_TextRange range = Range(at, at);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(range, text, state), pub_Ok);
    }
    // MakeEmpty names the attribute to read. The result is -1 when the content gives back no
    // value, which differs from both the on and the off value the tests expect.
    std::int16_t TriState(std::int32_t start, std::int32_t end, pub_AttributeId id) {
        pub_AttributeValue value;
        value.MakeEmpty(id);
        EXPECT_EQ(content.GetAttribute(Range(start, end), value), pub_Ok);
        std::int16_t tri = -1;
        if (value.HasValue())
            value.GetTriState(tri);
        return tri;
    }
    pub_Result SetBold(std::int32_t start, std::int32_t end, std::int16_t bold,
                       pub_ContentStatePtr& state) {
        pub_AttributeValue value;
        value.SetBold(bold);
        return content.SetAttribute(Range(start, end), value, state);
    }

    pub_TOMContent content;
    int beeps = 0;
    std::function<void()> previousBeep;
};

TEST_F(PubTOMContent, GivesRangesOfTheStory) {
    struct Case {
        const char* name;
        const char16_t* text;
        std::int32_t kind;
        pub_Result result;
        std::int32_t start, end;
    };
    // The final mark takes one position, so "ab" has length 3. The end range is the insertion
    // point before the mark, (2, 2), while the whole range includes the mark, (0, 3). An unknown
    // kind leaves the output range without an engine range, hence -1.
    const Case cases[] = {
        {"EndOfEmpty", u"", pub_RangeEnd, pub_Ok, 0, 0},
        {"EndOfTwo", u"ab", pub_RangeEnd, pub_Ok, 2, 2},
        {"WholeOfTwo", u"ab", pub_RangeWhole, pub_Ok, 0, 3},
        {"StartOfTwo", u"ab", pub_RangeStart, pub_Ok, 0, 0},
        {"UnknownKind", u"ab", 4, pub_InvalidArgument, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pub_TOMContent fresh;
        ASSERT_EQ(fresh.Init(), pub_Ok);
        pub_TextRange range;
        ASSERT_EQ(fresh.GetRange(range, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        if (*c.text) {
            ASSERT_EQ(fresh.InsertPlainText(range, c.text, state), pub_Ok);
        }
        pub_TextRange out;
        EXPECT_EQ(fresh.GetRange(out, c.kind), c.result);
        EXPECT_EQ(out.GetStart(), c.start);
        EXPECT_EQ(out.GetEnd(), c.end);
        if (c.result == pub_Ok) {
            EXPECT_EQ(out.GetStamp(), fresh.GetStamp());
        }
    }
    // Without Init there is no story to give a range of, and the range passed in stays empty.
    pub_TOMContent uninitialised;
    pub_TextRange range;
    EXPECT_EQ(uninitialised.GetRange(range, pub_RangeWhole), pub_InvalidArgument);
    EXPECT_EQ(uninitialised.ValidateRange(range), pub_NoRange);
}

TEST_F(PubTOMContent, ValidatesRanges) {
    Insert(0, u"abc");
    EXPECT_EQ(content.ValidateRange(Range(1, 4)), pub_Ok);
    EXPECT_EQ(content.ValidateRange(pub_TextRange()), pub_NoRange);
    pub_TextRange range = Range(0, 4);
    {
        // The range outlives the content that owns its story. It still has an engine range, so the
        // answer is pub_Failed and not the pub_NoRange that an empty range gets.
        pub_TOMContent other;
        ASSERT_EQ(other.Init(), pub_Ok);
        ASSERT_EQ(other.GetRange(range, pub_RangeWhole), pub_Ok);
    }
    EXPECT_EQ(content.ValidateRange(range), pub_Failed) << "its story is gone";
}

TEST_F(PubTOMContent, NeverDeletesTheFinalMark) {
    Insert(0, u"ab");
    pub_ContentStatePtr state;
    // This range covers the final mark alone. With the mark left out nothing remains to delete, so
    // the call succeeds, gives no state to undo and collapses the range to (2, 2).
    pub_TextRange mark = Range(2, 3);
    EXPECT_EQ(content.DeleteText(mark, state), pub_Ok);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(mark.GetStart(), 2);
    EXPECT_EQ(mark.GetEnd(), 2);

    // The range includes the mark, but only "ab" goes. An empty range is refused below, unlike one
    // that becomes empty when the mark is left out.
    pub_TextRange all = Range(0, 3);
    EXPECT_EQ(content.DeleteText(all, state), pub_Ok);
    EXPECT_NE(state, nullptr);
    EXPECT_EQ(Text(), u"\r");
    pub_TextRange empty = Range(0, 0);
    EXPECT_EQ(content.DeleteText(empty, state), pub_InvalidArgument);
}

TEST_F(PubTOMContent, RichInsertionIntoAnEmptyStoryTakesItsFormatting) {
    // The text ends in \par, yet the story reads "Hi\r" and not "Hi\r\r": the story's own final
    // mark serves as the end of that paragraph and takes over its centring. The range ends at 2,
    // before the mark.
    const std::u16string rtf = Widen("{\\rtf1\\ansi\\pard\\qc\\b Hi\\par}");
    pub_ContentStatePtr state;
    pub_TextRange range = Range(0, 0);
    ASSERT_EQ(content.InsertText(range, rtf, state), pub_Ok);
    EXPECT_EQ(Text(), u"Hi\r");
    EXPECT_EQ(range.GetStart(), 0);
    EXPECT_EQ(range.GetEnd(), 2);
    pub_AttributeValue alignment;
    alignment.MakeEmpty(pub_AttributeId::Alignment);
    ASSERT_EQ(content.GetAttributeOfText(3, alignment), pub_Ok);
    std::int32_t value = 0;
    ASSERT_TRUE(alignment.GetAlignment(value));
    EXPECT_EQ(value, 1) << "the final paragraph is centred";

    // The same characters go in as plain text here, so \qc is not obeyed and the alignment stays
    // at 4, left, where the rich insertion gave 1, centred.
    pub_TOMContent plain;
    ASSERT_EQ(plain.Init(), pub_Ok);
    pub_TextRange start;
    ASSERT_EQ(plain.GetRange(start, pub_RangeStart), pub_Ok);
    ASSERT_EQ(plain.InsertPlainText(start, rtf, state), pub_Ok);
    ASSERT_EQ(plain.GetAttributeOfText(0, alignment), pub_Ok);
    ASSERT_TRUE(alignment.GetAlignment(value));
    EXPECT_EQ(value, 4) << "plain text keeps the story's left alignment";
}

TEST_F(PubTOMContent, AnInsertionPastTheLimitInsertsNothingAndBeeps) {
    Insert(0, u"Hello world");
    RecordingObserver observer;
    ASSERT_EQ(content.AddObserver(&observer), pub_Ok);
    pub_ContentStatePtr state;
    pub_TextRange word = Range(6, 11);
    // This text alone is as long as the limit, and the story still holds "Hello " and its mark, so
    // it cannot fit even after "world" has been removed.
    const std::u16string tooMuch(rtx_Story::kDefaultLimit, u'x');
    EXPECT_EQ(content.InsertText(word, tooMuch, state), pub_LimitReached);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Text(), u"Hello world\r") << "the replaced selection is back";
    ASSERT_FALSE(observer.changes.empty());
    // Putting the selection back is reported as well, and the last change spans the whole story:
    // 11 characters and the mark make 12.
    EXPECT_EQ(observer.changes.back().first, 0);
    EXPECT_EQ(observer.changes.back().last, 12);
}

TEST_F(PubTOMContent, FindsAndMoves) {
    Insert(0, u"one two one");
    pub_TextRange found;
    // The search starts at 1, inside the first "one", so going forward finds the second at 8 to
    // 11. Going back from 1 finds nothing, as no whole match lies before it, while from 5 the
    // first is found. The starting range itself must not move.
    const pub_TextRange from = Range(1, 2);
    EXPECT_EQ(content.Find(from, u"one", 0, pub_FindForward, found), pub_Ok);
    EXPECT_EQ(found.GetStart(), 8);
    EXPECT_EQ(found.GetEnd(), 11);
    EXPECT_EQ(from.GetStart(), 1);
    EXPECT_EQ(content.Find(from, u"one", 0, pub_FindBackFromStart, found), pub_False);
    EXPECT_EQ(content.Find(Range(5, 5), u"one", 0, pub_FindBackFromStart, found), pub_Ok);
    EXPECT_EQ(found.GetStart(), 0);
    // No match is pub_False, an ordinary answer. An unusable direction, a negative number or an
    // empty search text is pub_InvalidArgument.
    EXPECT_EQ(content.Find(from, u"three", 0, pub_FindForward, found), pub_False);
    EXPECT_EQ(content.Find(from, u"one", 0, 0, found), pub_InvalidArgument);
    EXPECT_EQ(content.Find(from, u"one", -1, pub_FindForward, found), pub_InvalidArgument);
    EXPECT_EQ(content.Find(from, u"", 0, pub_FindForward, found), pub_InvalidArgument);

    pub_TextRange word = Range(0, 4);
    // Moving by two words takes the range from (0, 4) to (4, 8), which is the second word, "two ".
    EXPECT_EQ(content.MoveStart(word, pub_UnitWord, 2), pub_Ok);
    EXPECT_EQ(word.GetStart(), 4);
    EXPECT_EQ(word.GetEnd(), 8);
    // One story forward leads to the end, 12, which counts the final mark. From there no further
    // character can be reached, so the next move reports pub_False.
    EXPECT_EQ(content.Move(word, pub_UnitStory, 1), pub_Ok);
    EXPECT_EQ(word.GetStart(), 12);
    EXPECT_EQ(content.Move(word, pub_UnitCharacter, 1), pub_False);
    EXPECT_EQ(content.Move(word, 6, 1), pub_InvalidArgument);
}

TEST_F(PubTOMContent, NotifiesEveryRegistrationAndSurvivesAThrowingObserver) {
    RecordingObserver observer;
    ThrowingObserver thrower;
    ASSERT_EQ(content.AddObserver(&thrower), pub_Ok);
    ASSERT_EQ(content.AddObserver(&observer), pub_Ok);
    // A second registration of the same observer is kept and not merged, so one insertion is
    // reported to it twice.
    ASSERT_EQ(content.AddObserver(&observer), pub_Ok);
    Insert(0, u"a");
    EXPECT_EQ(observer.changes.size(), 2u);
    // Removing takes away one registration and not both: the next insertion adds one change to the
    // two already there, which makes 3.
    ASSERT_EQ(content.RemoveObserver(&observer), pub_Ok);
    Insert(0, u"b");
    EXPECT_EQ(observer.changes.size(), 3u);
    EXPECT_EQ(content.AddObserver(nullptr), pub_InvalidArgument);
}

std::vector<std::uint8_t> Stored(pub_TOMContent& content) {
    pub_TextRange all;
    EXPECT_EQ(content.GetRange(all, pub_RangeWhole), pub_Ok);
    prs_MemoryStore store;
    EXPECT_EQ(content.WriteToStream(all, store), pub_Ok);
    return store.GetBuffer();
}

// Inserts the stored bytes at the start of the content. The state goes back to the caller, who can
// check whether there is anything to undo and can undo the load.
pub_Result Load(pub_TOMContent& content, const std::vector<std::uint8_t>& bytes,
                pub_ContentStatePtr& state) {
    prs_MemoryStore store;
    store.LoadBuffer(bytes.data(), bytes.size());
    pub_TextRange start;
    EXPECT_EQ(content.GetRange(start, pub_RangeStart), pub_Ok);
    return content.InsertFromStream(start, store, state);
}

// Builds a stored form by hand: the bytes 1, 0, 0, 0, the length in bytes with the low byte first,
// eight zero bytes, then the text as UTF-16, low byte first. The length is passed apart from the
// text so that a case can state a wrong one. For example, length 4 with "ab" gives 01 00 00 00 04
// 00 00 00, eight zeros and 61 00 62 00.
std::vector<std::uint8_t> StoredForm(std::int32_t length, std::u16string_view text) {
    std::vector<std::uint8_t> bytes = {1, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i)));
    bytes.resize(16, 0);
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST_F(PubTOMContent, StoresTheStoryAsHeaderAndUtf16Rtf) {
    Insert(0, u"Hi there");
    pub_AttributeList list(2);
    list[0].SetBold(pub_TriOn);
    list[1].SetItalic(pub_TriOn);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.SetAttributes(Range(0, 8), list, state), pub_Ok);

    const std::vector<std::uint8_t> bytes = Stored(content);
    ASSERT_GT(bytes.size(), 16u);
    const std::vector<std::uint8_t> header(bytes.begin(), bytes.begin() + 16);
    const std::uint32_t length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
    EXPECT_EQ(length, bytes.size() - 16);
    EXPECT_EQ(length % 2, 0u);
    // The length bytes are taken from the output, because the size of the written RTF is not fixed
    // here; the other twelve bytes of the header are.
    const std::vector<std::uint8_t> expected = {1, 0, 0, 0, bytes[4], bytes[5], bytes[6], bytes[7],
                                                0, 0, 0, 0, 0,        0,        0,        0};
    EXPECT_EQ(header, expected);
    // Twelve bytes after the header are six UTF-16 units, which spell the opening "{\rtf1".
    const std::vector<std::uint8_t> opening(bytes.begin() + 16, bytes.begin() + 28);
    EXPECT_EQ(opening,
              (std::vector<std::uint8_t>{'{', 0, '\\', 0, 'r', 0, 't', 0, 'f', 0, '1', 0}));

    pub_TOMContent fresh;
    ASSERT_EQ(fresh.Init(), pub_Ok);
    ASSERT_EQ(Load(fresh, bytes, state), pub_Ok);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(static_cast<pub_TOMContentState&>(*state).m_kind, pub_StateLoaded);
    pub_TextRange all;
    ASSERT_EQ(fresh.GetRange(all, pub_RangeWhole), pub_Ok);
    std::u16string text;
    ASSERT_EQ(fresh.GetText(all, text), pub_Ok);
    // Loading must not add a second paragraph mark to the one the fresh story already has.
    EXPECT_EQ(text, u"Hi there\r");
    pub_TextRange chars;
    ASSERT_EQ(fresh.GetRange(chars, pub_RangeStart), pub_Ok);
    // Leaves out the final mark at 8, since the attributes were set on the eight characters only.
    chars.GetEngineRange()->SetRange(0, 8);
    pub_AttributeList read(2);
    read[0].MakeEmpty(pub_AttributeId::Bold);
    read[1].MakeEmpty(pub_AttributeId::Italic);
    ASSERT_EQ(fresh.GetAttributes(chars, read), pub_Ok);
    EXPECT_TRUE(read[0].Equals(list[0]));
    EXPECT_TRUE(read[1].Equals(list[1]));
}

TEST_F(PubTOMContent, KeepsEveryCharacterThroughTheStoredForm) {
    // Braces and the backslash are RTF syntax and come back only if the writer escapes them; the
    // other characters lie outside ASCII.
    Insert(0, u"Ω€é {\\}");
    pub_TOMContent fresh;
    ASSERT_EQ(fresh.Init(), pub_Ok);
    pub_ContentStatePtr state;
    ASSERT_EQ(Load(fresh, Stored(content), state), pub_Ok);
    pub_TextRange all;
    ASSERT_EQ(fresh.GetRange(all, pub_RangeWhole), pub_Ok);
    std::u16string text;
    ASSERT_EQ(fresh.GetText(all, text), pub_Ok);
    EXPECT_EQ(text, u"Ω€é {\\}\r");
}

TEST_F(PubTOMContent, AnEmptyStoryStoresLengthZero) {
    const std::vector<std::uint8_t> bytes = Stored(content);
    // An empty story is stored as the bare 16-byte header. Loading it succeeds but inserts
    // nothing, so there is no state.
    EXPECT_EQ(bytes, StoredForm(0, u""));
    pub_TOMContent fresh;
    ASSERT_EQ(fresh.Init(), pub_Ok);
    pub_ContentStatePtr state;
    EXPECT_EQ(Load(fresh, bytes, state), pub_Ok);
    EXPECT_EQ(state, nullptr);
}

TEST_F(PubTOMContent, ReadsStoredFormsOfOtherWritersAndRejectsBadOnes) {
    const std::u16string fixture =
        Widen("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255"
              "\\green0\\blue0;}\\pard\\f0\\fs64 Hi \\b\\cf1 there\\b0\\par}");
    // Ten thousand nested groups around one character show that the depth of nesting neither stops
    // the reader nor loses the text.
    const std::u16string deep =
        u"{\\rtf1" + std::u16string(10000, u'{') + u"x" + std::u16string(10000, u'}') + u"}";
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        pub_Result result;
        const char16_t* text;
    };
    // Keeps 10 of the 20 bytes, so the stream ends inside the 16-byte header.
    std::vector<std::uint8_t> cut = StoredForm(4, u"ab");
    cut.resize(10);
    const Case cases[] = {
        {"Fixture", StoredForm(static_cast<std::int32_t>(fixture.size() * 2), fixture), pub_Ok,
         u"Hi there\r"},
        {"OddLength", StoredForm(3, u"ab"), pub_StreamError, u"\r"},
        {"NegativeLength", StoredForm(-2, u"ab"), pub_StreamError, u"\r"},
        {"LongerThanTheStream", StoredForm(400, u"ab"), pub_StreamError, u"\r"},
        {"HugeLength", StoredForm(0x7FFFFFFE, u"ab"), pub_StreamError, u"\r"},
        {"CutHeader", cut, pub_StreamError, u"\r"},
        {"DeepGroups", StoredForm(static_cast<std::int32_t>(deep.size() * 2), deep), pub_Ok,
         u"x\r"},
        {"HugeBin", StoredForm(36, Widen("{\\rtf1 a\\bin99999999 b}")), pub_Ok, u"a\r"},
        {"UnicodeOutOfRange", StoredForm(36, Widen("{\\rtf1 a\\u70000?b}")), pub_Ok, u"a?b\r"},
        {"PlainText", StoredForm(10, u"plain"), pub_Ok, u"plain\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pub_TOMContent fresh;
        ASSERT_EQ(fresh.Init(), pub_Ok);
        pub_ContentStatePtr state;
        EXPECT_EQ(Load(fresh, c.bytes, state), c.result);
        // A refused load must leave no state behind, and the story must still be just its final
        // mark.
        EXPECT_EQ(state != nullptr, c.result == pub_Ok);
        pub_TextRange all;
        ASSERT_EQ(fresh.GetRange(all, pub_RangeWhole), pub_Ok);
        std::u16string text;
        ASSERT_EQ(fresh.GetText(all, text), pub_Ok);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(PubTOMContent, UndoesInsertionsAndDeletions) {
    Insert(0, u"Hello world");
    pub_ContentStatePtr bold;
    // Makes the word bold before it is replaced, so that undoing has to bring back formatting and
    // not only characters.
    ASSERT_EQ(SetBold(6, 11, pub_TriOn, bold), pub_Ok);

    pub_ContentStatePtr replaced;
    pub_TextRange word = Range(6, 11);
    ASSERT_EQ(content.InsertText(word, u"there", replaced), pub_Ok);
    EXPECT_EQ(Text(), u"Hello there\r");
    // Undoing a replacement is two steps in one: "there" goes and "world" returns in its place,
    // with its bold.
    EXPECT_EQ(content.ApplyState(*replaced), pub_Ok);
    EXPECT_EQ(Text(), u"Hello world\r");
    EXPECT_EQ(TriState(6, 11, pub_AttributeId::Bold), pub_TriOn) << "restored with its format";
    // A second use must change nothing; otherwise it would take out text that is no longer the
    // inserted text.
    EXPECT_EQ(content.ApplyState(*replaced), pub_False) << "a state applies once";
    EXPECT_EQ(Text(), u"Hello world\r");

    pub_ContentStatePtr deleted;
    pub_TextRange all = Range(0, 12);
    ASSERT_EQ(content.DeleteText(all, deleted), pub_Ok);
    EXPECT_EQ(Text(), u"\r");
    EXPECT_EQ(content.ApplyState(*deleted), pub_Ok);
    EXPECT_EQ(Text(), u"Hello world\r");
    EXPECT_EQ(TriState(6, 11, pub_AttributeId::Bold), pub_TriOn);
    // The first word was never bold, so the undone deletion must restore each part with its own
    // format and not one format for the whole.
    EXPECT_EQ(TriState(0, 5, pub_AttributeId::Bold), pub_TriOff);

    pub_ContentStatePtr plain;
    pub_TextRange end = Range(11, 11);
    ASSERT_EQ(content.InsertPlainText(end, u"!", plain), pub_Ok);
    EXPECT_EQ(static_cast<pub_TOMContentState&>(*plain).m_kind, pub_StatePlainText);
    EXPECT_EQ(content.ApplyState(*plain), pub_Ok);
    EXPECT_EQ(Text(), u"Hello world\r");

    pub_TOMContent fresh;
    ASSERT_EQ(fresh.Init(), pub_Ok);
    pub_ContentStatePtr loaded;
    ASSERT_EQ(Load(fresh, Stored(content), loaded), pub_Ok);
    EXPECT_EQ(fresh.ApplyState(*loaded), pub_Ok);
    pub_TextRange freshAll;
    ASSERT_EQ(fresh.GetRange(freshAll, pub_RangeWhole), pub_Ok);
    // An end of 1 means that only the final mark is left.
    EXPECT_EQ(freshAll.GetEnd(), 1) << "the loaded text is gone";
}

TEST_F(PubTOMContent, UndoesFormatting) {
    Insert(0, u"abc");
    // Only "b" is bold before the whole text is made bold. Undoing the second step must therefore
    // give off, on, off again, which a state holding a single old value for the whole range could
    // not do.
    pub_ContentStatePtr middle;
    ASSERT_EQ(SetBold(1, 2, pub_TriOn, middle), pub_Ok);
    pub_ContentStatePtr all;
    ASSERT_EQ(SetBold(0, 3, pub_TriOn, all), pub_Ok);
    EXPECT_EQ(TriState(0, 3, pub_AttributeId::Bold), pub_TriOn);
    EXPECT_EQ(content.ApplyState(*all), pub_Ok);
    EXPECT_EQ(TriState(0, 1, pub_AttributeId::Bold), pub_TriOff);
    EXPECT_EQ(TriState(1, 2, pub_AttributeId::Bold), pub_TriOn);
    EXPECT_EQ(TriState(2, 3, pub_AttributeId::Bold), pub_TriOff);

    pub_AttributeList three(3);
    three[0].SetItalic(pub_TriOn);
    three[1].SetUnderline(4);
    three[2].SetFontSize(20.0f);
    pub_ContentStatePtr list;
    ASSERT_EQ(content.SetAttributes(Range(0, 3), three, list), pub_Ok);
    pub_AttributeList read(3);
    read[0].MakeEmpty(pub_AttributeId::Italic);
    read[1].MakeEmpty(pub_AttributeId::Underline);
    read[2].MakeEmpty(pub_AttributeId::FontSize);
    ASSERT_EQ(content.GetAttributes(Range(0, 3), read), pub_Ok);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(read[i].Equals(three[i])) << i;
    // One state covers the whole list, so a single call takes back all three attributes.
    EXPECT_EQ(content.ApplyState(*list), pub_Ok);
    ASSERT_EQ(content.GetAttributes(Range(0, 3), read), pub_Ok);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(read[i].Equals(three[i])) << i;

    pub_ContentStatePtr caret;
    pub_AttributeValue italic;
    italic.SetItalic(pub_TriOn);
    // Position 3 is just before the final mark, where there is no character of the text to format.
    // The setting can still be read back there, and undone.
    ASSERT_EQ(content.SetAttributeOfText(3, italic, caret), pub_Ok);
    pub_AttributeValue atCaret;
    atCaret.MakeEmpty(pub_AttributeId::Italic);
    ASSERT_EQ(content.GetAttributeOfText(3, atCaret), pub_Ok);
    EXPECT_TRUE(atCaret.Equals(italic));
    EXPECT_EQ(content.ApplyState(*caret), pub_Ok);
    ASSERT_EQ(content.GetAttributeOfText(3, atCaret), pub_Ok);
    EXPECT_FALSE(atCaret.Equals(italic));
}

TEST(PubTOMContentFresh, ASkippedListLeavesAStateWithNothingToApply) {
    pub_TOMContent content;
    ASSERT_EQ(content.Init(), pub_Ok);
    EXPECT_EQ(content.GetChangeCounter(), 0);
    pub_TextRange all;
    ASSERT_EQ(content.GetRange(all, pub_RangeWhole), pub_Ok);
    pub_AttributeList skipped(2);
    // An attribute that is named but has no value is skipped when the list is set. The call still
    // hands back a state, but that state has nothing to reverse, so applying it gives pub_False.
    skipped[0].MakeEmpty(pub_AttributeId::Bold);
    skipped[1].MakeEmpty(pub_AttributeId::Italic);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.SetAttributes(all, skipped, state), pub_Ok);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(content.ApplyState(*state), pub_False);
}

} // namespace
