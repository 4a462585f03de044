/*
 * Checks how a story object ties its text content, its layout properties and the frames that show
 * it to the sessions that display it. The fixture registers the text engine, links one story to
 * two frames and then notifies the story, so the tests start with two sites. Property changes
 * travel from the story, a frame or a site to the site list, which reports the frames to the
 * context of the open session. Counting those reports shows how often layout ran. The later tests
 * cover cloning the content, saving it and opening a stored form that has been cut short.
 */
#include "text/pub/storyobject.h"

#include "text/pub/textengine.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_testdoubles.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/prs/memorystore.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

namespace {

// Counts the frame regions reported for repainting: each relayout or frame update reports
// every frame once.
class CountingContext : public IQNContext {
public:
    // 1440 units per inch make 20 per point, and they differ from the 10000 the proxy answers
    // without a session, so a test can tell the two apart.
    explicit CountingContext(std::int32_t unitsPerInch = 1440) : m_unitsPerInch(unitsPerInch) {}
    std::int32_t GetUnitsPerInch() override { return m_unitsPerInch; }
    pub_Result InvalidateRegion(const pub_SiteHandle&, const typ_Region&) override {
        ++reported;
        return pub_Ok;
    }
    bool IsSiteOnCurrentPage(const pub_SiteHandle&) override { return true; }
    pub_Result CreateCaret(const pub_SiteHandle&, float, float, float, pub_Caret*&) override {
        return pub_Failed;
    }
    pub_Result ShowCaret(const pub_SiteHandle&, const Point2<float>&, pub_Caret*) override {
        return pub_Failed;
    }
    pub_Result HideCaret(pub_Caret*) override { return pub_Failed; }

    int reported = 0;

private:
    std::int32_t m_unitsPerInch;
};

// A story of the real text engine shown in two linked frames of a document.
class PubStoryObject : public ::testing::Test {
protected:
    PubStoryObject() {
        // Registered before the story is created; the destructor undoes it, so the next test
        // starts without the engine.
        pub_RegisterTextEngine();
        story = world.Add(world.container, guid_PubTextType);
        for (auto& [site, frame] : frames) {
            site = world.Add(world.container, guid_ItemType);
            frame = world.Add(site, guid_PubFrameType);
            prs_SetLongByProxy(site, "width", 20000);
            prs_SetLongByProxy(site, "height", 10000);
            prs_ObjectProxy linked = story;
            doc_LinkTextFrame(world.document, nullptr, frame, linked, false, 99);
        }
        // Called once both frames are linked; the tests then count on a site list with two
        // entries.
        Story().NotifyPubObject();
    }
    ~PubStoryObject() override { pub_UnregisterTextEngine(); }

    // The cast is unchecked and relies on the story having been made with guid_PubTextType.
    pub_PublishingObject& Story() { return static_cast<pub_PublishingObject&>(*story.GetObject()); }
    pub_PubObject& Pub() { return static_cast<pub_PubObject&>(*Story().GetPubObject()); }
    prs_PersistentObject& Frame(std::size_t i) { return *frames[i].second.GetObject(); }

    // The story's layout attribute of that id in the site list, as a float; nullopt when absent.
    std::optional<float> StoryFloat(pub_AttributeId id) {
        // Iterates over copies, so reading a value cannot alter the list. An attribute with the
        // right id that is not a float counts as absent.
        for (pub_AttributeValue value : Pub().GetSites().GetStoryAttributes()) {
            float out = 0;
            if (value.GetId() == id && value.GetFloat(id, out))
                return out;
        }
        return std::nullopt;
    }

    // The result includes the closing paragraph mark, so an empty story reads as "\r" and not as
    // an empty string.
    std::u16string Text(IPubObject& pub) {
        pub_TextRange whole;
        EXPECT_EQ(pub.GetContent()->GetRange(whole, pub_RangeWhole), pub_Ok);
        std::u16string text;
        EXPECT_EQ(pub.GetContent()->GetText(whole, text), pub_Ok);
        return text;
    }

    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world{resources};
    prs_ObjectProxy story;
    std::pair<prs_ObjectProxy, prs_ObjectProxy> frames[2];
};

TEST_F(PubStoryObject, TheNewestOpenSessionIsCurrent) {
    CountingContext a, b;
    ASSERT_EQ(Pub().GetSites().GetSites().size(), 2u);
    auto tokenA = Pub().OpenSession(a);
    auto tokenB = Pub().OpenSession(b);
    EXPECT_EQ(Pub().GetProxy().GetContext(), &b);
    tokenA.reset();
    // Releasing an older session leaves the newest one current.
    EXPECT_EQ(Pub().GetProxy().GetContext(), &b);
    auto copyOfB = tokenB;
    tokenB.reset();
    EXPECT_EQ(Pub().GetProxy().GetContext(), &b); // a copy still holds the session
    copyOfB.reset();
    EXPECT_EQ(Pub().GetProxy().GetContext(), nullptr);
    // With no session open the proxy falls back to its own 10000 units per inch; both contexts
    // here would have answered 1440.
    EXPECT_EQ(Pub().GetProxy().GetUnitsPerInch(), 10000);
    // A token that outlives its story does nothing when released.
    auto loose = std::make_unique<pub_PublishingObjectImpl>(guid_PubTextType, true);
    auto late = loose->GetPubObject()->OpenSession(a);
    loose.reset();
    late.reset();
}

TEST_F(PubStoryObject, LayoutPropertiesRelayOutAtOnceOrAtTheEndOfTheBracket) {
    CountingContext context;
    const auto token = Pub().OpenSession(context);
    // Outside a bracket: at once, in document units (1440 per inch: 20 to the point).
    ASSERT_TRUE(prs_SetLongByProxy(story, pk_leftmargin, 10));
    // One layout reports each of the two frames once, so 2 means that layout ran a single time.
    EXPECT_EQ(context.reported, 2);
    EXPECT_EQ(StoryFloat(pub_AttributeId::LeftMargin), 200.0f);
    // Inside: once, at the end, however many changed; a property that does not affect layout
    // relays out nothing.
    context.reported = 0;
    Story().BeginEdit();
    ASSERT_TRUE(prs_SetLongByProxy(story, pk_leftmargin, 20));
    ASSERT_TRUE(prs_SetLongByProxy(story, pk_rightmargin, 5));
    ASSERT_TRUE(prs_SetLongByProxy(story, pk_topmargin, 5));
    // Nothing may be laid out while the bracket is open, even though three margins have already
    // changed.
    EXPECT_EQ(context.reported, 0);
    Story().EndEdit();
    EXPECT_EQ(context.reported, 2);
    // The last value set inside the bracket is the one laid out: 20 points * 20 units.
    EXPECT_EQ(StoryFloat(pub_AttributeId::LeftMargin), 400.0f);
    // After the bracket, a change is laid out at once again; a negative margin gives none.
    ASSERT_TRUE(prs_SetLongByProxy(story, pk_rightmargin, -1));
    // The counter was not reset after the bracket, so its 2 reports and the 2 of this change add
    // up to 4.
    EXPECT_EQ(context.reported, 4);
    EXPECT_FALSE(StoryFloat(pub_AttributeId::RightMargin));
}

TEST_F(PubStoryObject, FramesUpdateUnlessOnlyTheirPlaceInTheStoryChanged) {
    CountingContext context;
    const auto token = Pub().OpenSession(context);
    struct Case {
        const char* name;
        std::int32_t reported; // regions reported: an update reports both frames
    };
    const Case cases[] = {{"order_no", 0}, {"owner_id", 0}, {"leftmargin", 2}};
    for (const Case& c : cases) {
        context.reported = 0;
        // The long setter runs only if the short one returns false, which lets one loop serve
        // properties of either size.
        ASSERT_TRUE(prs_SetShortByProxy(frames[1].second, c.name, 1) ||
                    prs_SetLongByProxy(frames[1].second, c.name, 1))
            << c.name;
        EXPECT_EQ(context.reported, c.reported) << c.name;
    }
    // A moved site leaves the frame; a resized one updates it.
    context.reported = 0;
    // Asks the frame directly how it takes a change of its site. False means that the frame has
    // nothing to update.
    EXPECT_FALSE(Frame(0).TestObject(*frames[0].first.GetObject(), true));
    EXPECT_EQ(context.reported, 0);
    ASSERT_TRUE(prs_SetLongByProxy(frames[0].first, "width", 30000));
    // Only the first site was resized, yet both frames are reported, because an update lays out
    // the whole story.
    EXPECT_EQ(context.reported, 2);
    // Three changes in a bracket: one update at its end.
    context.reported = 0;
    Frame(1).BeginEdit();
    for (const char* name : {"leftmargin", "rightmargin", "topmargin"})
        ASSERT_TRUE(prs_SetLongByProxy(frames[1].second, name, 3)) << name;
    EXPECT_EQ(context.reported, 0);
    Frame(1).EndEdit();
    // Without the bracket three separate updates would have given 6 reports.
    EXPECT_EQ(context.reported, 2);
    // A frame without a story changes and updates nothing.
    const auto loose = world.Add(world.container, guid_PubFrameType);
    context.reported = 0;
    EXPECT_TRUE(prs_SetLongByProxy(loose, "leftmargin", 3));
    EXPECT_EQ(context.reported, 0);
}

TEST_F(PubStoryObject, ACloneHasItsOwnContentWithTheSameTextAndFormats) {
    IPubContent& content = *Pub().GetContent();
    pub_TextRange at;
    ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
    pub_ContentStatePtr state;
    // The last two letters lie outside ASCII, so a copy that narrowed the text to single bytes
    // would fail the comparison below.
    ASSERT_EQ(content.InsertPlainText(at, u"bold Ωé", state), pub_Ok);
    pub_TextRange word = at;
    // Both ends are set, so the range covers "bold" wherever the insertion left it.
    word.SetStart(0);
    word.SetEnd(4);
    pub_AttributeValue bold;
    ASSERT_TRUE(bold.SetBold(pub_TriOn));
    ASSERT_EQ(content.SetAttribute(word, bold, state), pub_Ok);

    const auto copy = Story().Clone();
    auto& clone = static_cast<pub_PublishingObject&>(*copy);
    // A reference into the clone, valid only while copy keeps that object alive.
    IPubObject& pub = *clone.GetPubObject();
    ASSERT_NE(&pub, Story().GetPubObject());
    // Separate content and presentation are what let the two stories be edited and laid out
    // independently.
    ASSERT_NE(pub.GetContent(), &content);
    EXPECT_NE(pub.GetPresentation(), Pub().GetPresentation());
    EXPECT_EQ(Text(pub), Text(Pub()));
    pub_AttributeValue read;
    // The empty value carries the id that tells the content which attribute to read. Position 2
    // lies inside the bold word.
    read.MakeEmpty(pub_AttributeId::Bold);
    ASSERT_EQ(pub.GetContent()->GetAttributeOfText(2, read), pub_Ok);
    std::int16_t value = 0;
    ASSERT_TRUE(read.GetBold(value));
    EXPECT_EQ(value, pub_TriOn);
    // Editing the clone leaves the source.
    pub_TextRange start;
    ASSERT_EQ(pub.GetContent()->GetRange(start, pub_RangeStart), pub_Ok);
    ASSERT_EQ(pub.GetContent()->InsertPlainText(start, u"x", state), pub_Ok);
    // Comes last because it makes the texts differ: the "x" went into the clone alone.
    EXPECT_NE(Text(pub), Text(Pub()));
}

// Refuses binary writes only and inherits the rest, so the save fails at the point where it writes
// binary data.
class RefusingStore : public prs_MemoryStore {
public:
    bool WriteBinary(const void*, std::size_t) override { return false; }
};

TEST_F(PubStoryObject, AStoreThatRefusesTheTextFailsTheSave) {
    RefusingStore store;
    // A failed save has to surface as an exception; otherwise the caller would take an incomplete
    // story for a saved one.
    EXPECT_THROW(Pub().SaveContent(store), exc_Exception);
}

TEST_F(PubStoryObject, AStoryWhoseStoredTextIsCutOpensEmpty) {
    IPubContent& content = *Pub().GetContent();
    pub_TextRange at;
    ASSERT_EQ(content.GetRange(at, pub_RangeStart), pub_Ok);
    pub_ContentStatePtr state;
    ASSERT_EQ(content.InsertPlainText(at, u"some stored text", state), pub_Ok);
    prs_MemoryStore whole;
    Pub().SaveContent(whole);
    const auto bytes = whole.GetBuffer();

    struct Case {
        std::size_t keep; // bytes of the stored form
        bool readable;
    };
    // The cuts leave the form without its last 7 bytes, with its first 10 only, and with nothing
    // at all.
    const Case cases[] = {{bytes.size(), true}, {bytes.size() - 7, false}, {10, false}, {0, false}};
    for (const Case& c : cases) {
        // A fresh story for each case, so text read in an earlier pass cannot hide a failed one.
        pub_PublishingObjectImpl other(guid_PubTextType, true);
        prs_MemoryStore store;
        // Loading zero bytes may return false, which is accepted for the empty case only.
        ASSERT_TRUE(store.LoadBuffer(bytes.data(), c.keep) || c.keep == 0);
        const auto memento = other.GetPubObject()->CreateMemento(store); // never throws
        // Unlike saving, a failed read is signalled by a null memento. The story then holds just
        // its paragraph mark, with no part of the cut text.
        EXPECT_EQ(memento != nullptr, c.readable) << c.keep;
        EXPECT_EQ(Text(*other.GetPubObject()), c.readable ? u"some stored text\r" : u"\r")
            << c.keep;
    }
}

} // namespace
