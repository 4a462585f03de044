// Duplicating frames of a story of the real text engine: each duplicate keeps only the text its
// source frame showed, with its formats.
#include "text/pub/storyobject.h"

#include "text/pub/textengine.h"

#include "document/doc/contenttext.h"
#include "document/doc/pagecommands.h"
#include "document/doc/selectioncommands.h"
#include "document/doc/treehelpers.h"
#include "document/tests/doc_commandfixture.h"
#include "document/tests/doc_pagefixture.h"

#include "core/prs/accessors.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

// The base fixture exists before the constructor body registers the engine, and the destructor
// body unregisters it before that fixture is torn down.
class PubDuplicate : public ::testing::Test, public doc_test::CommandFixture {
protected:
    PubDuplicate() { pub_RegisterTextEngine(); }
    ~PubDuplicate() override { pub_UnregisterTextEngine(); }

    // The first call receives an empty story handle and fills it; further calls with the same
    // handle add frames to that story, placed by their order.
    prs_ObjectProxy Frame(prs_ObjectProxy& story, std::int16_t order) {
        const auto site = AddFrameSite(story, order);
        prs_SetLongByProxy(site, pk_width, 30000);
        prs_SetLongByProxy(site, pk_height, 4000);
        return site;
    }

public:
    // The casts are unchecked, so the story must have been created while the real engine was
    // registered. It is public and static because the page test below does not derive from this
    // fixture.
    static IPubObject& Pub(const prs_ObjectProxy& story) {
        return *static_cast<pub_PublishingObject&>(*story.GetObject()).GetPubObject();
    }
};

TEST_F(PubDuplicate, ADuplicatedSecondFrameHoldsOnlyTheTextItShowed) {
    prs_ObjectProxy story;
    Frame(story, 0);
    const auto second = Frame(story, 1);
    Frame(story, 2);
    // Called once the three frames are linked and sized, before any text goes in.
    static_cast<pub_PublishingObject&>(*story.GetObject()).NotifyPubObject();
    IPubContent& content = *Pub(story).GetContent();
    std::u16string text;
    // Forty words of six characters give 240 characters, more than one frame of this size shows.
    // The changing letter tells neighbouring words apart.
    for (int i = 0; i < 40; ++i)
        text += u"word" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u" ";
    pub_TextRange at;
    ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
    pub_TextRange whole;
    ASSERT_EQ(content.GetRange(whole, pub_RangeWhole), pub_Ok);
    pub_AttributeValue bold;
    ASSERT_TRUE(bold.SetBold(pub_TriOn));
    ASSERT_EQ(content.SetAttribute(whole, bold, state), pub_Ok);
    typ_String shown;
    ASSERT_EQ(doc_GetRangeText(content, *Pub(story).GetPresentation(), second, shown, false),
              pub_Ok);
    // The two checks show that the second frame holds a real part of the story: some text, but
    // fewer than 120 of the 240 characters. Without them the comparison with the copy would prove
    // little.
    ASSERT_FALSE(shown.empty());
    ASSERT_LT(shown.size(), text.size() / 2);

    // Only the middle frame is selected, so the text before and after it must not reach the copy.
    view.selection.Select({second});
    doc_cmdDuplicateObjects command("Duplicate", true, Document(), cursor, Selection(), &view,
                                    guid_LayerType.GetString());
    command.Do();
    const auto stories = Children(m_world.container);
    // The original story comes first in the container and the duplicate's new story second.
    ASSERT_EQ(stories.size(), 2u);
    IPubContent& copy = *Pub(stories[1]).GetContent();
    typ_String copied;
    ASSERT_EQ(doc_GetContentText(copy, copied, false), pub_Ok);
    EXPECT_EQ(copied, shown);
    pub_AttributeValue read;
    read.MakeEmpty(pub_AttributeId::Bold);
    pub_TextRange first;
    ASSERT_EQ(copy.GetRange(first, pub_RangeStart), pub_Ok);
    // The range starts out at the beginning of the copy; moving its end to 1 makes it cover the
    // first character.
    first.SetEnd(1);
    ASSERT_EQ(copy.GetAttribute(first, read), pub_Ok);
    std::int16_t value = 0;
    ASSERT_TRUE(read.GetBold(value));
    EXPECT_EQ(value, pub_TriOn);
    // The source keeps its whole text.
    typ_String source;
    ASSERT_EQ(doc_GetContentText(content, source, false), pub_Ok);
    EXPECT_EQ(source.size(), text.size());
    command.Undo();
    // Undo takes the new story away as well as the frame that shows it.
    EXPECT_EQ(Children(m_world.container).size(), 1u);
}

TEST(PubDuplicatePage, ADuplicatedPageGetsNewStoriesWithTextAndFormats) {
    {
        doc_test::PageFixture page; // installs stand-in classes, which the engine replaces
        // Declared after the page, so it is unregistered before the page is destroyed, also when a
        // failed assertion returns early.
        struct Engine {
            Engine() { pub_RegisterTextEngine(); }
            ~Engine() { pub_UnregisterTextEngine(); }
        } engine;
        prs_SetShortByProxy(page.Settings(), pk_pagenumplacement, 0);
        const auto sheet = page.AddSheet();
        const std::u16string texts[] = {u"first story", u"second story"};
        for (const std::u16string& text : texts) {
            // A fresh empty handle for each text makes the link below create a separate story
            // instead of extending the previous one.
            prs_ObjectProxy story;
            const auto frame = page.Document().CreateObject(guid_PubFrameType);
            tpl_CreateSite(page.Document(), sheet.layers[0], frame, -1);
            doc_LinkTextFrame(page.Document(), nullptr, frame, story, false, 0);
            IPubContent& content = *PubDuplicate::Pub(story).GetContent();
            pub_TextRange at;
            ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
            pub_ContentStatePtr state;
            ASSERT_EQ(content.InsertPlainText(at, text, state), pub_Ok);
            // Covers the first five characters, "first" and "secon", so each story has an italic
            // part and a plain part.
            at.SetEnd(5);
            at.SetStart(0);
            pub_AttributeValue italic;
            ASSERT_TRUE(italic.SetItalic(pub_TriOn));
            ASSERT_EQ(content.SetAttribute(at, italic, state), pub_Ok);
        }
        page.AttachCursor();
        const auto container = page.Document().GetPublishingContainer();
        tpl_cmdDuplicatePage command("Duplicate Page", page.Document(), page.cursor,
                                     page.view.selection, &page.view);
        command.Do();
        const auto stories = doc_test::PageFixture::Children(container);
        // Two originals followed by their two copies in the same order, so the copy of story 0 is
        // at 2 and that of story 1 at 3.
        ASSERT_EQ(stories.size(), 4u);
        for (std::size_t i = 0; i < 2; ++i) {
            typ_String original, copy;
            ASSERT_EQ(
                doc_GetContentText(*PubDuplicate::Pub(stories[i]).GetContent(), original, true),
                pub_Ok);
            ASSERT_EQ(
                doc_GetContentText(*PubDuplicate::Pub(stories[i + 2]).GetContent(), copy, true),
                pub_Ok);
            EXPECT_EQ(copy, original) << i; // the same RTF: text and italics
            // Equality would also hold if both sides had lost the italics, so the control word
            // itself is looked for.
            EXPECT_NE(copy.find("\\i"), typ_String::npos) << i;
        }
        command.Undo();
        EXPECT_EQ(doc_test::PageFixture::Children(container).size(), 2u);
    }
}

} // namespace
