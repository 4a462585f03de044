// The object-tree helpers: bounds, site contents, reserved layers, imported-graphic colours and
// the text-frame chains with their numbering, view notifications and scratch store.

#include "document/doc/treehelpers.h"

#include "document/doc/document.h"
#include "document/mre/colortable.h"
#include "document/tests/doc_prototypes.h"
#include "document/tpl/templates.h"

#include "view/vcw/viewcontextinterface.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The chain tests build stories in a small document whose frames carry two numbers: pk_owner_id,
// the index of the frame's story in the container, and pk_order_no, its index in the story's
// links. AddStory makes a site and frame per step and links it, so stories grow through the same
// doc_LinkTextFrame that is under test. Linking, unlinking, copying and the scratch store must
// keep both numbers in step with the order that Children and Links read back. RecordingView and
// DirtyLog catch what the helpers report to a view and to document observers.
const QN_ResourceDLL s_resourceDll;

using doc_test::AddPrototypeCanvas;
using doc_test::ReservedLayer;
using doc_test::TestDocument;

// Starts at -99, a value that no test expects, so a read that leaves the variable untouched shows
// up as a failure rather than as a plausible 0.
std::int16_t Short(const prs_ObjectProxy& handle, std::string_view name) {
    std::int16_t value = -99;
    prs_GetShortByProxy(handle, name, value);
    return value;
}

// Keeps child order, which the comparisons rely on: for the container it is the order of stories
// that pk_owner_id counts. The parent must hold an object.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
        children.push_back(list.GetCurrent());
    return children;
}

// Links run both ways: asked of a story this gives its frames in chain order, asked of a linked
// frame it gives the story.
std::vector<prs_ObjectProxy> Links(const prs_ObjectProxy& object) {
    std::vector<prs_ObjectProxy> links;
    for (auto list = object.GetObject()->GetLinks(); !list.IsDone(); list.Next())
        links.push_back(list.GetCurrent());
    return links;
}

// Records the story editors it is told about; its cursor path is set by the test.
class RecordingView : public doc_test::BlankView {
public:
    void InvalidateWorldRect(const doc_RectF* rect, bool redrawBuffer) override {
        invalidatedWhole = rect == nullptr && redrawBuffer;
    }
    prs_PersistentObjectIterator GetCursorPath() override { return path.GetIterator(); }
    void AddStoryEditor(const prs_ObjectProxy& story) override { added.push_back(story); }
    void RemoveStoryEditor(const prs_ObjectProxy& story) override { removed.push_back(story); }

    prs_PersistentObjectSet path;
    std::vector<prs_ObjectProxy> added;
    std::vector<prs_ObjectProxy> removed;
    bool invalidatedWhole = false; // and rendered again
};

// Counts the DirtyObjectEvents raised for each object.
class DirtyLog : public typ_Observer {
public:
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        // Other event types fail the cast and are skipped. The ID is stored per event, so repeats
        // remain and Count can tell one notification from two.
        if (auto* dirty = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event))
            ids.push_back(dirty->object->GetID());
    }
    int Count(const prs_ObjectProxy& handle) const {
        return static_cast<int>(std::ranges::count(ids, handle.GetGUID()));
    }
    std::vector<typ_GUID> ids;
};

class DocTreeHelpers : public ::testing::Test {
protected:
    DocTreeHelpers() : m_world(m_resources) {
        m_page = AddPrototypeCanvas(Document(), m_world.settings, {});
    }

    doc_DocDocument& Document() { return m_world.document; }
    prs_ObjectProxy Layer() const { return m_page.layers[0]; }
    // A new site on the page's layer showing a new text frame; answers the frame.
    prs_ObjectProxy AddFrameSite() {
        const auto frame = Document().CreateObject(guid_PubFrameType);
        tpl_CreateSite(Document(), Layer(), frame, -1);
        return frame;
    }
    // A story of count frames, each frame linked in turn; answers the frames.
    std::vector<prs_ObjectProxy> AddStory(int count, prs_ObjectProxy& story) {
        // An empty handle makes the first doc_LinkTextFrame create a story and hand it back
        // through the reference; later rounds pass it on and append. A count of 3 gives order
        // numbers 0, 1 and 2.
        story = prs_ObjectProxy();
        std::vector<prs_ObjectProxy> frames;
        for (int i = 0; i < count; ++i) {
            frames.push_back(AddFrameSite());
            doc_LinkTextFrame(Document(), nullptr, frames.back(), story, false,
                              static_cast<std::int16_t>(i));
        }
        return frames;
    }

    // Members are built in this order and destroyed in reverse: m_makers exists before the
    // document is built, and m_resources before m_world, which takes it in its constructor. m_page
    // holds handles into m_world.
    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    TestDocument m_world;
    doc_test::BuiltCanvas m_page;
};

TEST_F(DocTreeHelpers, BoundsAndInnerBoundsOfCanvases) {
    const auto face = m_page.faces[0];
    prs_SetLongByProxy(face, pk_xpos, 100);
    EXPECT_EQ(doc_GetObjectBounds(face), (doc_RectF{100, 0, 75100, 100000}));
    EXPECT_EQ(doc_GetCanvasInnerBounds(face), doc_GetObjectBounds(face)); // no margins but canvases
    prs_SetLongByProxy(m_page.canvas, pk_leftmargin, 1000);
    // Only the left margin was changed, to 1000; the others are 5000, so right is 75000 - 5000 and
    // bottom 100000 - 5000.
    EXPECT_EQ(doc_GetCanvasInnerBounds(m_page.canvas), (doc_RectF{1000, 5000, 70000, 95000}));
}

TEST_F(DocTreeHelpers, SiteContentIsTheFirstChildOfSitesOnly) {
    const auto text = tpl_CreateNamedObject(Document(), "text");
    const auto site = tpl_CreateSite(Document(), Layer(), text, -1);
    const auto raster = tpl_CreateRasterSite(Document(), Layer(), text, -1);
    const auto empty = tpl_CreateSite(Document(), Layer(), {}, -1);
    struct Case {
        const char* name;
        prs_ObjectProxy object;
        typ_GUID type;
        prs_ObjectProxy content;
    };
    const Case cases[] = {
        {"site", site, guid_TextType, text},
        {"raster site", raster, guid_TextType, text},
        {"empty site", empty, guid_NoContent, {}},
        {"layer with a child", Layer(), guid_NoContent, {}},
        {"none", {}, guid_NoContent, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts as a made-up handle, so the three cases that expect an empty one prove
        // that it is reset and not merely left alone.
        prs_ObjectProxy content(typ_GUID("12345678-0000-0000-0000-000000000000"), nullptr);
        EXPECT_EQ(doc_GetSiteContent(c.object, content), c.type);
        EXPECT_EQ(content, c.content);
    }
    prs_PersistentObjectSet one;
    one.GetIterator().Append(site);
    EXPECT_TRUE(doc_IsSingleContentOfType(one.GetIterator(), guid_TextType));
    EXPECT_FALSE(doc_IteratorHasTextFrame(one.GetIterator()));
    one.GetIterator().Append(raster);
    EXPECT_FALSE(doc_IsSingleContentOfType(one.GetIterator(), guid_TextType));
}

TEST_F(DocTreeHelpers, ReservedLayersAtEitherEnd) {
    for (const auto position : {ReservedLayer::First, ReservedLayer::Last}) {
        for (const std::int32_t subtype : {200, 201}) {
            SCOPED_TRACE(std::to_string(subtype) +
                         (position == ReservedLayer::First ? " first" : " last"));
            const auto built = AddPrototypeCanvas(
                Document(), m_world.settings, {.reserved = position, .reservedSubtype = subtype});
            const auto reserved = built.reservedLayers[0];
            EXPECT_TRUE(doc_HasReservedSubtype(reserved));
            EXPECT_FALSE(doc_HasReservedSubtype(built.layers[0]));
            EXPECT_EQ(doc_IsReservedSubtype200(reserved), subtype == 200);
            const bool first = position == ReservedLayer::First;
            // A reserved layer at the end gives an empty handle even though its subtype matches,
            // and the 200 variant also turns down a first layer of subtype 201.
            EXPECT_EQ(doc_GetReservedFirstChild(built.faces[0]),
                      first ? reserved : prs_ObjectProxy());
            EXPECT_EQ(doc_GetReservedFirstChild200(built.faces[0]),
                      first && subtype == 200 ? reserved : prs_ObjectProxy());
        }
    }
    EXPECT_FALSE(doc_HasReservedSubtype({}));
    EXPECT_EQ(doc_GetReservedFirstChild({}).GetBroker(), nullptr);
}

TEST_F(DocTreeHelpers, ObjectIsOnTheViewsCurrentPage) {
    const auto other = AddPrototypeCanvas(Document(), m_world.settings, {});
    const auto site = tpl_CreateSite(Document(), Layer(), {}, -1);
    RecordingView view;
    // The face on the cursor path is the current page. An object counts when it is that face or
    // lies under it, so the canvas above and a layer of another canvas do not.
    view.path.GetIterator().Append(m_page.faces[0]);
    EXPECT_TRUE(doc_IsObjectOnCurrentPage(view, site));
    EXPECT_TRUE(doc_IsObjectOnCurrentPage(view, m_page.faces[0]));
    EXPECT_FALSE(doc_IsObjectOnCurrentPage(view, other.layers[0]));
    EXPECT_FALSE(doc_IsObjectOnCurrentPage(view, m_page.canvas)); // above the page
    doc_InvalidateWholeView(view, site);
    EXPECT_TRUE(view.invalidatedWhole);
}

TEST_F(DocTreeHelpers, ImportedGraphicColorsFollowedByThePalette) {
    // The add-in registry is one shared instance, so it is emptied here and again at the end to
    // keep this test's broker away from the others.
    aim_addin::Instance().Reset();
    aim_addin::Instance().RegisterFactory(std::make_unique<mre_ResourceBroker>());
    const auto graphic = Document().CreateObject(guid_GraphicType);
    const auto site = tpl_CreateSite(Document(), Layer(), graphic, -1);
    auto& content = *graphic.GetObject();
    auto& siteObject = *site.GetObject();
    doc_SetGraphicInfo(content, "photo", true, 96);
    EXPECT_EQ(Short(graphic, pk_resolution), 96);
    dynamic_cast<rep_GraphicObject&>(content).SetRasterData(
        std::vector<std::uint32_t>{0x11223344, 0x55667788});

    doc_SetupImportedGraphicColors(content, siteObject);
    std::vector<std::uint32_t> colors;
    prs_GetColorList(siteObject, pk_customcolortable, colors);
    // The two raster colours take indexes 0 and 1, and 17 more entries follow from index 2: 2 + 17
    // = 19.
    ASSERT_EQ(colors.size(), 19u);
    EXPECT_EQ(colors[0], 0x11223344u);
    EXPECT_EQ(colors[2], 0x00FFFFFFu); // palette entry 0: white with alpha 0
    typ_String effect;
    prs_GetString(siteObject, pk_coloreffectid, effect);
    EXPECT_EQ(effect, guid_ColorEffect.GetString());

    // A table of 18 entries is already in place when setup runs again and must survive, although a
    // fresh one for this graphic has 19.
    const std::vector<std::uint32_t> eighteen(18, 0xFF0000FFu);
    siteObject.SetQuantity(pk_customcolortable, xtp_Quantity(eighteen));
    doc_SetupImportedGraphicColors(content, siteObject);
    prs_GetColorList(siteObject, pk_customcolortable, colors);
    EXPECT_EQ(colors, eighteen);
    aim_addin::Instance().Reset();
}

// --- text-frame chains ---

TEST_F(DocTreeHelpers, LinkingAtOrderOneShiftsTheLaterFrames) {
    prs_ObjectProxy first, second;
    AddStory(1, first);
    const auto frames = AddStory(3, second);
    EXPECT_EQ(Short(frames[2], pk_owner_id), 1);

    DirtyLog dirty;
    // Attached after the stories are built, so that their own events are not counted, and detached
    // before dirty goes out of scope because the document was given a plain pointer.
    Document().Attach(&dirty);
    const auto added = AddFrameSite();
    prs_ObjectProxy story = second;
    // The reference parameter gets a copy, leaving second to compare against. Inserting at 1 keeps
    // frame 0 in place and moves the orders 1 and 2 to 2 and 3.
    doc_LinkTextFrame(Document(), nullptr, added, story, false, 1);
    Document().Detach(&dirty);

    EXPECT_EQ(Links(second),
              (std::vector<prs_ObjectProxy>{frames[0], added, frames[1], frames[2]}));
    const std::int16_t expected[] = {0, 2, 3};
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Short(frames[i], pk_order_no), expected[i]);
    EXPECT_EQ(Short(added, pk_order_no), 1);
    EXPECT_EQ(Short(added, pk_owner_id), 1);
    EXPECT_EQ(Links(added), (std::vector<prs_ObjectProxy>{second}));
    // Renumbered frames go through the edit protocol, so that saving writes them.
    EXPECT_EQ(dirty.Count(frames[1]), 1);
    EXPECT_EQ(dirty.Count(frames[0]), 0);
    EXPECT_EQ(Children(m_world.container).size(), 2u); // the existing story was not added again
}

TEST_F(DocTreeHelpers, UnlinkingTheOnlyFrameOfTheMiddleStoryRenumbersTheLastStory) {
    prs_ObjectProxy first, second, third;
    AddStory(2, first);
    const auto middle = AddStory(1, second);
    const auto last = AddStory(2, third);
    ASSERT_EQ(Short(last[1], pk_owner_id), 2);

    prs_ObjectProxy story;
    // True means that the story lost its last frame and left the container. The list shrinks from
    // three to two, so the owner id of the third story's frames drops from 2 to 1.
    EXPECT_TRUE(doc_UnlinkTextFrame(Document(), nullptr, middle[0], story, true));
    EXPECT_EQ(Children(m_world.container), (std::vector<prs_ObjectProxy>{first, third}));
    for (const auto& frame : last)
        EXPECT_EQ(Short(frame, pk_owner_id), 1);
    EXPECT_EQ(second.GetObject(), nullptr); // deleted
    EXPECT_TRUE(Links(middle[0]).empty());

    // A story that keeps frames stays and renumbers its chain.
    EXPECT_FALSE(doc_UnlinkTextFrame(Document(), nullptr, last[0], story, true));
    EXPECT_EQ(story, third);
    EXPECT_EQ(Short(last[1], pk_order_no), 0);
    // A frame that has no story is not an error: the result is false, and the story handle, which
    // still held third, is emptied.
    EXPECT_FALSE(doc_UnlinkTextFrame(Document(), nullptr, last[0], story, true)); // unlinked
    EXPECT_EQ(story.GetBroker(), nullptr);
}

TEST_F(DocTreeHelpers, NeighbourFramesAlongTheChain) {
    prs_ObjectProxy story, single;
    const auto frames = AddStory(3, story);
    const auto alone = AddStory(1, single);
    const auto siteOf = [](const prs_ObjectProxy& frame) { return doc_GetFirstParent(frame); };
    struct Case {
        const char* name;
        prs_ObjectProxy frame;
        bool previous;
        bool next;
    };
    const Case cases[] = {
        {"first", frames[0], false, true},
        {"middle", frames[1], true, true},
        {"last", frames[2], true, false},
        {"alone", alone[0], false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doc_HasPreviousFrame(siteOf(c.frame)), c.previous);
        EXPECT_EQ(doc_HasNextFrame(siteOf(c.frame)), c.next);
    }
    EXPECT_EQ(doc_GetNextFrameSite(siteOf(frames[0])), siteOf(frames[1]));
    EXPECT_EQ(doc_GetPreviousFrameSite(siteOf(frames[2])), siteOf(frames[1]));
    EXPECT_EQ(doc_GetNextFrameSite(siteOf(frames[2])).GetBroker(), nullptr);
    EXPECT_EQ(doc_GetPreviousFrameSite(siteOf(alone[0])).GetBroker(), nullptr);
    EXPECT_TRUE(doc_SameStory(siteOf(frames[0]), siteOf(frames[2])));
    EXPECT_FALSE(doc_SameStory(siteOf(frames[0]), siteOf(alone[0])));
    // Story comes before position: frame 2 of story 0 sorts ahead of frame 0 of story 1. Within a
    // story the order number decides.
    EXPECT_TRUE(doc_CompareFrames(frames[2], alone[0]));
    EXPECT_TRUE(doc_CompareFrames(frames[0], frames[1]));
    // The two values differ in the low digit, 3 against 2, so the check reads that part and has to
    // disregard 0x3000.
    prs_SetShortByProxy(siteOf(frames[0]), pk_placementtype, static_cast<std::int16_t>(0x3003));
    EXPECT_TRUE(doc_IsTextFramePlacement3(siteOf(frames[0])));
    prs_SetShortByProxy(siteOf(frames[0]), pk_placementtype, static_cast<std::int16_t>(0x3002));
    EXPECT_FALSE(doc_IsTextFramePlacement3(siteOf(frames[0])));
    prs_PersistentObjectSet sites;
    sites.GetIterator().Append(siteOf(frames[0]));
    EXPECT_TRUE(doc_IteratorHasTextFrame(sites.GetIterator()));
    EXPECT_EQ(doc_GetFramePublishingObject(frames[1]).get(), story.GetObject().get());
}

TEST_F(DocTreeHelpers, FramePairsAreOrderNumbersDifferingInTheLowestBit) {
    prs_ObjectProxy story, other;
    const auto frames = AddStory(4, story);
    const auto foreign = AddStory(1, other);
    // Orders 2 and 3 are binary 10 and 11, a pair; 1 and 2 are 01 and 10, which differ in both
    // bits. A frame pairs with itself, and the foreign frame fails despite having the same order 0
    // because its story differs.
    EXPECT_TRUE(doc_InSameFramePair(frames[2], frames[3]));
    EXPECT_TRUE(doc_InSameFramePair(frames[0], frames[1]));
    EXPECT_TRUE(doc_InSameFramePair(frames[1], frames[1]));
    EXPECT_FALSE(doc_InSameFramePair(frames[1], frames[2]));
    EXPECT_FALSE(doc_InSameFramePair(frames[0], foreign[0]));
}

TEST_F(DocTreeHelpers, NewStoriesTellTheViewAndTakeTheContainerTabs) {
    // The tab settings are put on the container before linking, because the new story takes them
    // over when it is created.
    prs_SetLongByProxy(m_world.container, pk_tab_repeat, 2500);
    m_world.container.GetObject()->SetQuantity(pk_tab_list, xtp_Quantity(typ_ULongList{100, 200}));
    RecordingView view;
    const auto frame = AddFrameSite();
    prs_ObjectProxy story;
    doc_LinkTextFrame(Document(), &view, frame, story, false, 0);
    EXPECT_EQ(view.added, (std::vector<prs_ObjectProxy>{story}));
    EXPECT_EQ(dynamic_cast<doc_test::TestStory&>(*story.GetObject()).notifications, 1);
    std::int32_t repeat = 0;
    prs_GetLongByProxy(story, pk_tab_repeat, repeat);
    EXPECT_EQ(repeat, 2500);
    typ_ULongList tabs;
    xtp_Quantity value;
    story.GetObject()->GetQuantity(pk_tab_list, value);
    value.GetULongList(tabs);
    EXPECT_EQ(tabs, (typ_ULongList{100, 200}));

    prs_ObjectProxy gone;
    EXPECT_TRUE(doc_UnlinkTextFrame(Document(), &view, frame, gone, false));
    EXPECT_EQ(view.removed, (std::vector<prs_ObjectProxy>{story}));
}

TEST_F(DocTreeHelpers, FramesMoveToTheScratchStoreAndBack) {
    mre_ResourceBroker scratchResources;
    TestDocument scratch(scratchResources);
    prs_ObjectProxy first, second;
    const auto kept = AddStory(2, first);
    const auto alone = AddStory(1, second);
    const auto secondId = second.GetGUID();

    // Gets one entry per frame moved out: an empty handle where the story lived on, the stored
    // story where the frame was its last.
    std::vector<prs_ObjectProxy> saved;
    doc_UnlinkFrameToStore(Document(), scratch.document, nullptr, kept[1], saved);
    doc_UnlinkFrameToStore(Document(), scratch.document, nullptr, alone[0], saved);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].GetBroker(), nullptr); // its story kept a frame
    EXPECT_EQ(saved[1].GetGUID(), secondId);
    EXPECT_EQ(Children(m_world.container), (std::vector<prs_ObjectProxy>{first}));

    // Frames go back in the reverse of the order they left: alone[0] belongs to the stored story
    // at the end of saved, kept[1] to the empty entry before it. Afterwards alone[0] again has
    // owner id 1 and kept[1] order 1.
    doc_RelinkFrameFromStore(Document(), scratch.document, nullptr, alone[0], saved);
    doc_RelinkFrameFromStore(Document(), scratch.document, nullptr, kept[1], saved);
    EXPECT_TRUE(saved.empty());
    const auto stories = Children(m_world.container);
    ASSERT_EQ(stories.size(), 2u);
    EXPECT_EQ(stories[1].GetGUID(), secondId);
    EXPECT_EQ(Links(stories[1]), (std::vector<prs_ObjectProxy>{alone[0]}));
    EXPECT_EQ(Short(alone[0], pk_owner_id), 1);
    EXPECT_EQ(Links(first), (std::vector<prs_ObjectProxy>{kept[0], kept[1]}));
    EXPECT_EQ(Short(kept[1], pk_order_no), 1);
}

TEST_F(DocTreeHelpers, CopiedStoryOrNewOneForAnOwnerIdThatNamesNone) {
    prs_ObjectProxy story;
    const auto frames = AddStory(1, story);
    const auto copy = AddFrameSite();
    // Owner id 0 names the existing story, though the frame is not linked to it. The copy becomes
    // the second story, and the frame's id moves from 0 to 1.
    prs_SetShortByProxy(copy, pk_owner_id, 0);
    const auto newStory = doc_CopyFrameStory(Document(), nullptr, copy);
    EXPECT_NE(newStory.GetGUID(), story.GetGUID());
    EXPECT_EQ(Short(copy, pk_owner_id), 1);
    EXPECT_EQ(Links(newStory), (std::vector<prs_ObjectProxy>{copy}));

    const auto stray = AddFrameSite();
    // With two stories in the container, 40 names none. The frame still gets a story, at index 2,
    // with nothing to copy from.
    prs_SetShortByProxy(stray, pk_owner_id, 40);
    const auto fresh = doc_CopyFrameStory(Document(), nullptr, stray);
    EXPECT_EQ(Short(stray, pk_owner_id), 2);
    EXPECT_EQ(Links(fresh), (std::vector<prs_ObjectProxy>{stray}));
    EXPECT_EQ(Links(story), (std::vector<prs_ObjectProxy>{frames[0]}));
}

} // namespace
