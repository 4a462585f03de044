#include "text/pub/editcommands.h"

#include "text/pub/storyobject.h"
#include "text/pub/textengine.h"

#include "document/doc/contenttext.h"
#include "document/doc/treehelpers.h"
#include "document/tests/doc_testdoubles.h"
#include "view/vcw/viewcontext.h"

#include "core/cmd/controller.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

namespace {

// A view over the test document that counts its redraw locks.
class EditingView : public vcw_ViewContext {
public:
    explicit EditingView(doc_DocDocument& document) : m_document(document) {}
    doc_DocDocument* GetDocument() const override { return &m_document; }
    void LockRedraw(bool unlock, bool) override { depth += unlock ? -1 : 1; }
    void InvalidateWorldRect(const doc_RectF*, bool) override {}

    int depth = 0;

private:
    doc_DocDocument& m_document;
};

// One selected text frame showing a story of the real text engine, and a command controller.
class TextCommands : public ::testing::Test {
protected:
    TextCommands() {
        pub_RegisterTextEngine();
        story = world.Add(world.container, guid_PubTextType);
        site = world.Add(world.container, guid_ItemType);
        const auto frame = world.Add(site, guid_PubFrameType);
        prs_SetLongByProxy(site, "width", 200000);
        prs_SetLongByProxy(site, "height", 100000);
        prs_ObjectProxy linked = story;
        doc_LinkTextFrame(world.document, nullptr, frame, linked, false, 0);
        Pub().NotifyPubObject();
        view.GetSelection().AddEntry({site, {}});
    }
    ~TextCommands() override { pub_UnregisterTextEngine(); }

    pub_PublishingObject& Pub() { return static_cast<pub_PublishingObject&>(*story.GetObject()); }
    IPubContent& Content() { return *Pub().GetPubObject()->GetContent(); }
    pub_Editor& Editor() {
        pub_EditTarget target(site);
        return *pub_ViewEditors::Shared().Get(view, target);
    }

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
    void Select(std::int32_t start, std::int32_t end) {
        pub_Span span{start, end};
        std::int32_t hint = 0;
        ASSERT_EQ(Editor().SetSelectionSpan(span, hint), pub_Ok);
    }
    void MakeBold(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        ASSERT_EQ(Content().GetRange(range, pub_RangeStart), pub_Ok);
        range.SetEnd(end);
        range.SetStart(start);
        pub_AttributeValue bold;
        bold.SetBold(1);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().SetAttribute(range, bold, state), pub_Ok);
    }
    std::int16_t BoldAt(std::int32_t position) {
        pub_TextRange range;
        EXPECT_EQ(Content().GetRange(range, pub_RangeStart), pub_Ok);
        range.SetEnd(position + 1);
        range.SetStart(position);
        pub_AttributeValue bold;
        bold.MakeEmpty(pub_AttributeId::Bold);
        EXPECT_EQ(Content().GetAttribute(range, bold), pub_Ok);
        std::int16_t value = 0;
        bold.GetBold(value);
        return value;
    }
    bool Submit(pub_TextCommandFactory::CommandPtr command) {
        return command && controller.Submit(std::move(command));
    }
    pub_TextCommandFactory& Factory() { return *pub_TextCommandFactory::Get(); }

    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world{resources};
    prs_ObjectProxy story;
    prs_ObjectProxy site;
    EditingView view{world.document};
    cmd_CommandController controller;
};

TEST_F(TextCommands, RedoTypesAtTheSelectionOfTheFirstRun) {
    Load(u"xy");
    Select(1, 1);
    ASSERT_TRUE(Submit(Factory().MakeInsertText("Typing", "abc", view)));
    EXPECT_EQ(Text(), u"xabcy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
    Select(2, 2); // the user moves the caret before redoing
    controller.Redo();
    EXPECT_EQ(Text(), u"xabcy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
    EXPECT_EQ(view.depth, 0); // every change released its redraw lock
}

TEST_F(TextCommands, DeleteTakesTheCharacterAfterTheCaretAndUndoKeepsItsFormat) {
    Load(u"xyz");
    MakeBold(1, 2);
    const std::int16_t plain = BoldAt(2);
    ASSERT_NE(plain, 1);
    Select(1, 1);
    ASSERT_TRUE(Submit(Factory().MakeDeleteText("Delete Text", view)));
    EXPECT_EQ(Text(), u"xz\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xyz\r");
    EXPECT_EQ(BoldAt(1), 1);
    EXPECT_EQ(BoldAt(2), plain);
}

TEST_F(TextCommands, AViewWithoutOneSelectedTextFrameChangesNothing) {
    Load(u"xy");
    view.GetSelection().Clear();
    ASSERT_TRUE(Submit(Factory().MakeInsertText("Typing", "abc", view)));
    EXPECT_EQ(Text(), u"xy\r");
    controller.Undo();
    EXPECT_EQ(Text(), u"xy\r");
}

TEST_F(TextCommands, SetRichTextReplacesTheStoryAndUndoBringsTheOldTextBack) {
    Load(u"xyz");
    MakeBold(1, 2);
    typ_String before;
    ASSERT_EQ(doc_GetContentText(Content(), before, true), pub_Ok);
    ASSERT_TRUE(Submit(Factory().MakeSetRichText("Correct Spelling", view, world.document, story,
                                                 "{\\rtf1 new\\par}")));
    EXPECT_EQ(Text(), u"new\r");
    controller.Undo();
    typ_String after;
    ASSERT_EQ(doc_GetContentText(Content(), after, true), pub_Ok);
    EXPECT_EQ(after, before);
    EXPECT_EQ(BoldAt(1), 1);
    // A handle that is not a story changes nothing.
    ASSERT_TRUE(Submit(Factory().MakeSetRichText("Correct Spelling", view, world.document, site,
                                                 "{\\rtf1 new\\par}")));
    EXPECT_EQ(Text(), u"xyz\r");
}

TEST_F(TextCommands, AttributesCoverTheFrameOrTheEditorsSelectionWhileEditedAsText) {
    struct Case {
        const char* name;
        std::int16_t placement; // low four bits 3: edited as text
        std::int16_t boldAfter[3];
    };
    const Case cases[] = {
        {"frame", 0, {1, 1, 1}},
        {"edited", 3, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(u"xyz");
        Select(1, 2);
        prs_SetShortByProxy(site, "placementtype", c.placement);
        const auto context = Factory().MakeContext(view.GetSelection());
        const auto frame = doc_GetFirstChild(site);
        auto change = Factory().MakeSetAttributes({xtp_Property("bold", xtp_Quantity(true))}, frame,
                                                  *context);
        ASSERT_TRUE(change);
        const std::int16_t plain = BoldAt(0);
        change->Redo();
        for (std::int32_t at = 0; at < 3; ++at)
            EXPECT_EQ(BoldAt(at) == 1, c.boldAfter[at] == 1) << at;
        change->Undo();
        for (std::int32_t at = 0; at < 3; ++at)
            EXPECT_EQ(BoldAt(at), plain) << at;
        change->Redo(); // again, as redo does
        EXPECT_EQ(BoldAt(1), 1);
        change->Undo();
        pub_TextRange whole;
        ASSERT_EQ(Content().GetRange(whole, pub_RangeWhole), pub_Ok);
        pub_ContentStatePtr state;
        ASSERT_EQ(Content().DeleteText(whole, state), pub_Ok);
    }
}

TEST_F(TextCommands, EnteringAndLeavingTextEditingMarksThePlacementAndWakesTheEditor) {
    Load(u"xy");
    prs_SetShortByProxy(site, "placementtype", 0x0015);
    struct Step {
        std::int16_t mode;
        std::int16_t placement;
        bool inactive;
    };
    const Step steps[] = {{1, 0x0013, false}, {1, 0x0013, false}, {0, 0x0010, true}};
    for (const Step& step : steps) {
        ASSERT_TRUE(Submit(Factory().MakeSetMode(view, step.mode)));
        std::int16_t placement = 0;
        ASSERT_TRUE(prs_GetShortByProxy(site, "placementtype", placement));
        EXPECT_EQ(placement, step.placement) << step.mode;
        EXPECT_EQ(Editor().IsInactive(), step.inactive) << step.mode;
    }
    EXPECT_TRUE(controller.GetUndoNames().empty()); // nothing to take back
}

TEST_F(TextCommands, UnitsPerInchComeFromTheSettingsOrFallBackTo10000) {
    pub_QNContextImpl noView(nullptr);
    EXPECT_EQ(noView.GetUnitsPerInch(), 10000);
    pub_QNContextImpl context(&view);
    const auto settings = doc_GetFirstChild(world.document.GetRootObject());
    struct Case {
        std::int16_t stored; // 0: none stored
        std::int32_t expected;
    };
    const Case cases[] = {{0, 10000}, {300, 300}, {-5, 10000}};
    for (const Case& c : cases) {
        if (c.stored != 0) {
            ASSERT_TRUE(prs_SetShortByProxy(settings, "documentunits", c.stored));
        }
        EXPECT_EQ(context.GetUnitsPerInch(), c.expected) << c.stored;
    }
}

} // namespace
