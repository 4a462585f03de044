/*
 * Drives pub_Editor against a story of the real text engine and checks the text, selection, undo
 * records, carets and notices that result. The fixture links one story to one frame and opens a
 * session whose context also observes the selection. Its helpers reach the text through the
 * content interface, while Select and Selection go through Current(), so the derived fixture can
 * swap in an editor bound to the story. Expected texts end in \r because the story keeps a final
 * paragraph mark after what Load inserts.
 */
#include "text/pub/editor.h"

#include "text/pub/storyobject.h"
#include "text/pub/textengine.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_testdoubles.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts carets made and the selection notices of one subject.
class EditingContext : public IQNContext, public typ_Observer {
public:
    std::int32_t GetUnitsPerInch() override { return 10000; }
    pub_Result InvalidateRegion(const pub_SiteHandle&, const typ_Region&) override {
        return pub_Ok;
    }
    bool IsSiteOnCurrentPage(const pub_SiteHandle&) override { return true; }
    pub_Result CreateCaret(const pub_SiteHandle&, float, float, float, pub_Caret*& caret) override {
        ++carets;
        // The address of a char serves as a non-null handle. ShowCaret and HideCaret ignore the
        // pointer they get, so nothing in this class reads through it.
        caret = reinterpret_cast<pub_Caret*>(&m_token);
        return pub_Ok;
    }
    pub_Result ShowCaret(const pub_SiteHandle&, const Point2<float>&, pub_Caret*) override {
        return pub_Ok;
    }
    pub_Result HideCaret(pub_Caret*) override { return pub_Ok; }
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<pub_Editor::PubSelectionSet*>(event))
            ++notices;
    }

    int carets = 0;
    int notices = 0;

private:
    char m_token = 0; // stands for the context's caret object
};

// An active editor on a story of the real text engine shown in one frame.
class PubEditor : public ::testing::Test {
protected:
    // The engine is registered before the story is added. OpenSession is called straight on what
    // GetPubObject returns, so that object must exist by then, after the link and NotifyPubObject.
    PubEditor() {
        pub_RegisterTextEngine();
        story = world.Add(world.container, guid_PubTextType);
        const auto site = world.Add(world.container, guid_ItemType);
        const auto frame = world.Add(site, guid_PubFrameType);
        prs_SetLongByProxy(site, "width", 200000);
        prs_SetLongByProxy(site, "height", 100000);
        prs_ObjectProxy linked = story;
        doc_LinkTextFrame(world.document, nullptr, frame, linked, false, 0);
        Pub().NotifyPubObject();
        token = Pub().GetPubObject()->OpenSession(context);
        subject.Attach(&context);
    }
    // A derived fixture's editor is already gone when this body runs, but the members here, the
    // story among them, still exist. The token is released before the engine is unregistered.
    ~PubEditor() override {
        subject.Detach(&context);
        token.reset();
        pub_UnregisterTextEngine();
    }

    pub_PublishingObject& Pub() { return static_cast<pub_PublishingObject&>(*story.GetObject()); }
    IPubContent& Content() { return *Pub().GetPubObject()->GetContent(); }

    // Inserts in front of what the story holds, so Load(u"ab") on a fresh story gives "ab\r". A
    // failed ASSERT ends this helper but not the test that called it.
    void Load(const std::u16string& text) {
        pub_TextRange at;
        ASSERT_EQ(Content().GetRange(at, pub_RangeStart), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().InsertPlainText(at, text, state), pub_Ok);
    }
    std::u16string Text() {
        pub_TextRange whole;
        EXPECT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
        std::u16string text;
        EXPECT_EQ(Content().GetText(whole, text), pub_Ok);
        return text;
    }
    pub_Result Select(std::int32_t start, std::int32_t end, std::int32_t hint = 0) {
        pub_Span span{start, end};
        return Current().SetSelectionSpan(span, hint);
    }
    pub_Span Selection() {
        pub_Span span;
        std::int32_t hint = 0;
        EXPECT_EQ(Current().GetSelectionSpan(span, hint), pub_Ok);
        return span;
    }
    virtual pub_Editor& Current() { return editor; }
    // Of the character at position.
    std::int16_t BoldAt(std::int32_t position) {
        pub_TextRange range;
        EXPECT_EQ(Content().GetRange(range, pub_RangeStart), pub_Ok);
        // The range starts out empty at the story's start, so the end is set first; moving the
        // start first could put it past the end. Position 4 gives the range 4 to 5.
        range.SetEnd(position + 1);
        range.SetStart(position);
        pub_AttributeValue bold;
        bold.MakeEmpty(pub_AttributeId::Bold);
        EXPECT_EQ(Content().GetAttribute(range, bold), pub_Ok);
        std::int16_t value = 0;
        bold.GetBold(value);
        return value;
    }
    static const pub_EditorMementoState& Record(const pub_EditorRecordPtr& record) {
        return static_cast<const pub_EditorMementoState&>(*record);
    }

    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world{resources};
    prs_ObjectProxy story;
    EditingContext context;
    std::shared_ptr<pub_SessionToken> token;
    typ_Subject subject;
    pub_Editor editor{&subject, prs_ObjectProxy()};
};

// The editor of the fixture's story; the fixture's editor has no story.
class PubEditorOnStory : public PubEditor {
protected:
    // The base constructor has already set up story by the time it is passed here.
    PubEditorOnStory() : on(&subject, story) { on.SetInactive(false); }
    pub_Editor& Current() override { return on; }
    pub_Editor on;
};

// Each insertion replaces record, so the undo takes back the mark alone and leaves the "c". The
// caret goes from 2 to 3, then to 4 with the mark, and back to 3.
TEST_F(PubEditorOnStory, TypesAParagraphMarkAtTheEndThroughAPlaceholder) {
    Load(u"ab");
    ASSERT_EQ(Select(2, 2), pub_Ok);
    pub_EditorRecordPtr record;
    ASSERT_EQ(on.InsertText(u"c", record), pub_Ok);
    ASSERT_EQ(on.InsertText(u"\r", record), pub_Ok);
    EXPECT_EQ(Text(), u"abc\r\r");
    EXPECT_EQ(Selection().start, 4);
    EXPECT_EQ(Selection().end, 4);
    ASSERT_TRUE(record);
    EXPECT_EQ(Record(record).kind, pub_EditTyped);
    EXPECT_EQ(Record(record).states.size(), 3u); // the insertion, its formats, the placeholder
    // Taking it back removes the mark and puts the caret back.
    ASSERT_EQ(on.ApplyUndoRecord(record.get()), pub_Ok);
    EXPECT_EQ(Text(), u"abc\r");
    EXPECT_EQ(Selection().start, 3);
}

class ForeignState : public pub_ContentStateBase {};

TEST_F(PubEditorOnStory, AStateThatCannotBeTakenBackFailsTheUndoAndIsLogged) {
    Load(u"abcdef");
    ASSERT_EQ(Select(6, 6), pub_Ok);
    pub_EditorRecordPtr record;
    ASSERT_EQ(on.InsertText(u"x", record), pub_Ok);
    ASSERT_TRUE(record);
    // A state the content did not make: applied first, it fails; the typing is still undone.
    static_cast<pub_EditorMementoState&>(*record).states.push_back(
        std::make_unique<ForeignState>());
    dia_DiagnosticLogger::Instance().Reset();
    // The logger owns the sink and log is a borrowed pointer, so the lines are read before the
    // closing Reset. Adding the sink after the typing keeps that edit out of the count.
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    // States are applied from last to first, which is why the one pushed to the back meets the
    // content first. Its error becomes the result of the whole undo.
    EXPECT_EQ(on.ApplyUndoRecord(record.get()), pub_InvalidArgument);
    EXPECT_EQ(log->GetLines().size(), 1u);
    EXPECT_EQ(Text(), u"abcdef\r");
    EXPECT_EQ(Selection().start, 6);
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(PubEditorOnStory, DeletesUpToButNotTheFinalMark) {
    Load(u"abc");
    struct Case {
        pub_Span selection;
        pub_Result result;
        std::u16string text;
    };
    // The rows share one story, each working on the text the row before left. The first three
    // change nothing, {1, 1} takes out "b", and {0, 2} then covers the remaining "ac".
    const Case cases[] = {
        {{3, 3}, pub_Ok, u"abc\r"},    // before the final mark: nothing deleted
        {{4, 4}, pub_Ok, u"abc\r"},    // past the end: the caret stands before the mark
        {{3, 4}, pub_False, u"abc\r"}, // the final mark alone
        {{1, 1}, pub_Ok, u"ac\r"},     // the character after the caret
        {{0, 2}, pub_Ok, u"\r"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Select(c.selection.start, c.selection.end), pub_Ok);
        pub_EditorRecordPtr record;
        EXPECT_EQ(on.DeleteSelection(record, false), c.result) << c.selection.start;
        EXPECT_EQ(Text(), c.text) << c.selection.start;
        // A deletion that returns pub_Ok gives a record even when it removed nothing, as in the
        // first two rows; pub_False gives none.
        EXPECT_EQ(record != nullptr, c.result == pub_Ok) << c.selection.start;
    }
}

TEST_F(PubEditorOnStory, OverwritesAndRestoresAFailedOverwrite) {
    Load(u"abcdef");
    ASSERT_EQ(Select(1, 1), pub_Ok);
    on.SetOverwrite(true);
    pub_EditorRecordPtr record;
    ASSERT_EQ(on.InsertText(u"XYZ", record), pub_Ok);
    EXPECT_EQ(Text(), u"aXYZef\r");
    // Past the text limit nothing changes: the overwritten text comes back and the caret stays.
    ASSERT_EQ(Select(1, 1), pub_Ok);
    // Overwriting can free at most the five characters "XYZef" ahead of the mark, so this length
    // is too much in either mode.
    const std::u16string huge(70000, u'x');
    EXPECT_EQ(on.InsertText(huge, record), pub_LimitReached);
    // The failed call must clear the record left by "XYZ", or a caller could undo the wrong edit.
    EXPECT_FALSE(record);
    EXPECT_EQ(Text(), u"aXYZef\r");
    EXPECT_EQ(Selection().start, 1);
    on.SetOverwrite(false);
    EXPECT_EQ(on.InsertText(huge, record), pub_LimitReached);
    EXPECT_EQ(Text(), u"aXYZef\r");
}

TEST_F(PubEditorOnStory, FormatsTheCaretForTheNextTypedText) {
    Load(u"plain");
    ASSERT_EQ(Select(5, 5), pub_Ok);
    pub_AttributeValue bold;
    ASSERT_TRUE(bold.SetBold(pub_TriOn));
    pub_EditorRecordPtr record;
    // A caret has no character to format, so the editor keeps the bold itself and still returns a
    // record, though one with no states. GetAttribute reports the kept value, and the "B" typed at
    // 5 takes it while the "n" at 4 stays as it was.
    ASSERT_EQ(on.SetAttribute(bold, record), pub_Ok);
    EXPECT_TRUE(Record(record).states.empty()); // the content is untouched
    EXPECT_EQ(BoldAt(4), pub_TriOff);
    pub_AttributeValue read;
    read.MakeEmpty(pub_AttributeId::Bold);
    ASSERT_EQ(on.GetAttribute(read), pub_Ok);
    std::int16_t value = 0;
    ASSERT_TRUE(read.GetBold(value));
    EXPECT_EQ(value, pub_TriOn);
    ASSERT_EQ(on.InsertText(u"B", record), pub_Ok);
    EXPECT_EQ(BoldAt(5), pub_TriOn);
    EXPECT_EQ(BoldAt(4), pub_TriOff);

    // A paragraph attribute at a caret changes the caret's paragraph.
    pub_AttributeValue centre;
    ASSERT_TRUE(centre.SetAlignment(1));
    ASSERT_EQ(on.SetAttribute(centre, record), pub_Ok);
    EXPECT_EQ(Record(record).states.size(), 1u);
    pub_AttributeValue alignment;
    alignment.MakeEmpty(pub_AttributeId::Alignment);
    ASSERT_EQ(Content().GetAttributeOfText(0, alignment), pub_Ok);
    std::int32_t got = 0;
    ASSERT_TRUE(alignment.GetAlignment(got));
    EXPECT_EQ(got, 1);
}

TEST_F(PubEditorOnStory, NotifiesOncePerChangeAndStaysQuietWhileInactive) {
    Load(u"some text");
    context.notices = 0;
    pub_EditorRecordPtr record;
    ASSERT_EQ(Select(2, 2), pub_Ok);
    EXPECT_EQ(context.notices, 1);
    ASSERT_EQ(on.InsertText(u"xy", record), pub_Ok); // nested selection changes: one notice
    EXPECT_EQ(context.notices, 2);
    EXPECT_EQ(on.UnsupportedOperation(5), pub_NotSupported);

    on.SetInactive(true);
    // Read after SetInactive, so a caret made by the switch itself would not matter. Selecting
    // still succeeds while inactive.
    const int carets = context.carets;
    ASSERT_EQ(Select(4, 4), pub_Ok);
    EXPECT_EQ(context.carets, carets); // no caret
    EXPECT_FALSE(on.GetTypingAttributes().empty());
    on.SetInactive(false);
    EXPECT_GT(context.carets, carets);
}

TEST_F(PubEditorOnStory, ExtendsAndRestoresSelections) {
    Load(u"one two three");
    ASSERT_EQ(Select(4, 4), pub_Ok);
    struct Case {
        std::int32_t unit, count;
        pub_Span selection;
        std::int32_t activeEnd;
    };
    // From a caret at 4: a word forward, then two characters back over the anchor.
    const Case cases[] = {
        {pub_EditUnitWord, 1, {4, 8}, 1},
        {pub_EditUnitCharacter, -1, {4, 7}, 1},
        {pub_EditUnitCharacter, -5, {2, 4}, 0},
    };
    // Each row extends what the one before left, with the anchor staying at 4. The word takes the
    // active end to 8, one character back to 7, and five more to 2, which passes the anchor.
    // GetActiveEnd is 1 while the span's end moves and 0 once its start does.
    for (const Case& c : cases) {
        ASSERT_EQ(on.ExtendSelection(c.unit, c.count), pub_Ok) << c.count;
        EXPECT_EQ(Selection().start, c.selection.start) << c.count;
        EXPECT_EQ(Selection().end, c.selection.end) << c.count;
        EXPECT_EQ(on.GetActiveEnd(), c.activeEnd) << c.count;
    }
    std::unique_ptr<pub_EditorStateBase> saved;
    // Saves {2, 4} together with its active end; without the latter, an extension after restoring
    // could move the wrong end.
    ASSERT_EQ(on.SaveState(saved), pub_Ok);
    ASSERT_EQ(on.MoveCaret(pub_EditUnitStory, 1), pub_Ok);
    EXPECT_EQ(Selection().start, 13); // before the final mark
    EXPECT_EQ(on.MoveCaret(99, 1), pub_InvalidArgument);
    EXPECT_EQ(Selection().start, 13);
    ASSERT_EQ(on.RestoreState(saved.get()), pub_Ok);
    EXPECT_EQ(Selection().start, 2);
    EXPECT_EQ(Selection().end, 4);
    EXPECT_EQ(on.GetActiveEnd(), 0);
    EXPECT_EQ(on.RestoreState(nullptr), pub_InvalidArgument);
}

// Runs on the plain fixture, so Select also reaches the editor with no story. Bad arguments win
// over the missing story: empty text and a null record give pub_InvalidArgument, while "x" gets as
// far as pub_Failed.
TEST_F(PubEditor, AnEditorWithoutItsStoryFails) {
    pub_EditorRecordPtr record;
    EXPECT_EQ(editor.InsertText(u"x", record), pub_Failed);
    EXPECT_EQ(editor.InsertText(u"", record), pub_InvalidArgument);
    EXPECT_EQ(Select(0, 0), pub_Failed);
    EXPECT_EQ(editor.ApplyUndoRecord(nullptr), pub_InvalidArgument);
}

} // namespace
