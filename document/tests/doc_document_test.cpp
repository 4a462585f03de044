// The document: its edit protocol and events, object creation, copying and deletion, the
// traversal queries, relinking of text frames and its destruction.

#include "document/doc/document.h"
#include "document/tests/doc_testdoubles.h"

#include "core/dia/capturelog.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the document object against a test broker server, mostly through the handles it gives
// out. Edits pass through BeginEditObject and one of three closing calls, each raising an event
// that the log turns into text. Other tests create, copy, import and delete objects and look into
// the server's caches to see what is left. The assign tests fill a second document with stories
// and text frames that name each other by number, copy it, and check the links made from those
// numbers. The last test lets a document go out of scope and watches the order of its end.
const QN_ResourceDLL s_resourceDll;

using doc_test::TestDocument;

// Records the class of every event with the GUID of the object it names.
class EventLog : public typ_Observer {
public:
    // The GUID is read while the event is being delivered and kept as text, so the log does not
    // depend on the object afterwards.
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (auto* e = dynamic_cast<doc_DocDocument::EditObject*>(event))
            entries.push_back("edit " + e->object->GetID().GetString());
        else if (auto* e = dynamic_cast<doc_DocDocument::DirtyObjectEvent*>(event))
            entries.push_back("dirty " + e->object->GetID().GetString());
        else if (auto* e = dynamic_cast<doc_DocDocument::CancelEditObject*>(event))
            entries.push_back("cancel " + e->object->GetID().GetString());
        else if (dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event))
            entries.push_back("destroyed");
        else if (dynamic_cast<typ_Subject::DestroyEvent*>(event))
            entries.push_back("subject destroyed");
    }

    std::vector<std::string> entries;
};

class DocDocument : public ::testing::Test {
protected:
    DocDocument() : m_world(m_resources) {}

    doc_DocDocument& Document() { return m_world.document; }
    // Looks up the cache entry with the type of the handle's own broker, so the handle must still
    // have one. Tests that empty a handle keep a copy for this.
    const prs_CacheEntry* Entry(const prs_ObjectProxy& handle) {
        return Document().GetBrokerServer()->GetObjectCache().Peek(handle.GetGUID(),
                                                                   handle.GetBroker()->GetTypeID());
    }
    // Asks by GUID alone and so also works once the object is gone.
    bool IsCached(const typ_GUID& id) {
        return Document().GetBrokerServer()->GetObjectCache().HoldsObjectID(id);
    }
    // A canvas with one face per travid, each with a layer; answers the faces.
    std::vector<prs_ObjectProxy> AddCanvas(std::initializer_list<std::int32_t> travIds) {
        // The faces come back in the order of the travids given; the canvas itself can be reached
        // as the parent of a face.
        const auto canvas = m_world.Add(m_world.settings, guid_DocumentType);
        std::vector<prs_ObjectProxy> faces;
        for (const auto travId : travIds) {
            const auto face = m_world.Add(canvas, guid_PageType);
            prs_SetLongByProxy(face, "travid", travId);
            faces.push_back(face);
        }
        return faces;
    }
    std::vector<prs_ObjectProxy> Query(std::string_view name) {
        prs_PersistentObjectSet result;
        // Puts an unrelated object in first. If the query did not empty the set, it would show up
        // as an extra entry in the comparisons.
        result.GetIterator().Append(m_world.settings); // emptied first
        Document().ExecuteQuery(result, name, {});
        std::vector<prs_ObjectProxy> handles;
        for (auto list = result.GetIterator(); !list.IsDone(); list.Next())
            handles.push_back(list.GetCurrent());
        return handles;
    }

    doc_test::ClassMakers m_makers;
    // Declared before m_world, which is built from it and is destroyed before it.
    mre_ResourceBroker m_resources;
    TestDocument m_world;
};

TEST_F(DocDocument, EachEditBracketRaisesOneEventAtEachEnd) {
    EventLog log;
    Document().Attach(&log);
    // The log is already attached, and the expected list starts with the first edit, so adding an
    // object raises no edit event.
    const auto layer = m_world.Add(m_world.settings, guid_LayerType);
    const std::string id = layer.GetGUID().GetString();

    Document().BeginEditObject(layer);
    EXPECT_TRUE(layer.GetObject()->IsInEdit());
    // The write itself raises nothing either; the observers hear of it through the closing call.
    prs_SetBoolByProxy(layer, "locked", true);
    Document().DirtyObject(layer);
    EXPECT_FALSE(layer.GetObject()->IsInEdit());
    EXPECT_EQ(Entry(layer)->editCount, 1);

    Document().BeginEditObject(layer);
    // Takes the count back down from 2 to 1 less than the bracket before would leave it, yet the
    // observers see the same "dirty" event as after DirtyObject.
    Document().UnDirtyObject(layer);
    EXPECT_EQ(Entry(layer)->editCount, 0);

    Document().BeginEditObject(layer);
    Document().CancelEdit(layer);
    EXPECT_EQ(Entry(layer)->editCount, 0); // the server is not told

    EXPECT_EQ(log.entries, (std::vector<std::string>{"edit " + id, "dirty " + id, "edit " + id,
                                                     "dirty " + id, "edit " + id, "cancel " + id}));
    // The log is a local and ends before the fixture's document, which would otherwise still hold
    // it when it announces its own destruction.
    Document().Detach(&log);
}

TEST_F(DocDocument, EditingAnEmptyHandleThrows) {
    EXPECT_ANY_THROW(Document().BeginEditObject(prs_ObjectProxy()));
    // Has a broker, but its GUID names no object there, which is a different case from the empty
    // handle above.
    const prs_ObjectProxy stale(typ_GUID("5a5a5a5a-0000-4000-8000-000000000001"),
                                m_world.settings.GetBroker());
    EXPECT_ANY_THROW(Document().DirtyObject(stale));
}

TEST_F(DocDocument, CreatesObjectsOnlyForServedTypes) {
    const auto layer = Document().CreateObject(guid_LayerType);
    ASSERT_NE(layer.GetBroker(), nullptr);
    EXPECT_EQ(layer.GetObject()->GetTypeID(), guid_LayerType);
    const typ_GUID fixed("5a5a5a5a-0000-4000-8000-000000000002");
    EXPECT_EQ(Document().CreateObjectWithId(guid_LayerType, fixed).GetGUID(), fixed);
    // A type the server does not serve gives an empty handle, not an exception, so callers have to
    // look at the broker.
    EXPECT_EQ(Document().CreateObject(guid_BuiltInPalette).GetBroker(), nullptr);

    // A document that was given no broker server answers with empty handles as well.
    doc_DocDocument bare;
    EXPECT_EQ(bare.CreateObject(guid_LayerType).GetBroker(), nullptr);
    EXPECT_EQ(bare.GetSettingsObject().GetBroker(), nullptr);
}

TEST_F(DocDocument, FindsObjectsByTheirGuidText) {
    const auto face = m_world.Add(m_world.settings, guid_PageType);
    EXPECT_EQ(Document().FindObjectById(face.GetGUID().GetString()).GetBroker(), face.GetBroker());
    EXPECT_EQ(Document().FindObjectById("5a5a5a5a-0000-4000-8000-000000000003").GetBroker(),
              nullptr);
}

TEST_F(DocDocument, CopiesGetNewGuidsAndImportsKeepThem) {
    const auto layer = m_world.Add(m_world.settings, guid_LayerType);
    const auto site = m_world.Add(layer, guid_ItemType);

    // The copy goes down into the children: the site below the layer gets a new GUID too, so
    // original and copy can live in one document.
    const auto copy = Document().CopyObject(layer);
    ASSERT_NE(copy.GetBroker(), nullptr);
    EXPECT_NE(copy.GetGUID(), layer.GetGUID());
    const auto copiedSite = copy.GetObject()->GetChildren().GetCurrent();
    EXPECT_NE(copiedSite.GetGUID(), site.GetGUID());

    mre_ResourceBroker otherResources;
    TestDocument other(otherResources);
    // Keeps the GUIDs of the layer and its site. The handles still differ, since the imported one
    // belongs to the other document's broker.
    const auto imported = other.document.AddExternalObject(layer);
    EXPECT_EQ(imported.GetGUID(), layer.GetGUID());
    EXPECT_EQ(imported.GetObject()->GetChildren().GetCurrent().GetGUID(), site.GetGUID());
    EXPECT_NE(imported.GetBroker(), layer.GetBroker());
}

TEST_F(DocDocument, DeletingAParentedObjectOnlyDirtiesIt) {
    const auto layer = m_world.Add(m_world.settings, guid_LayerType);
    EventLog log;
    Document().Attach(&log);
    // DeleteObject empties the handle it is given, so the test passes a copy and keeps the
    // original for the lookups.
    auto handle = layer;
    Document().DeleteObject(handle);

    EXPECT_EQ(handle.GetBroker(), nullptr);
    // The layer is still a child of the settings object. In that case the object stays in the
    // cache and is marked as modified, with one edit bracket around it.
    EXPECT_TRUE(IsCached(layer.GetGUID()));
    EXPECT_NE(Entry(layer)->flags & kPrsCacheModified, 0u);
    const std::string id = layer.GetGUID().GetString();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"edit " + id, "dirty " + id}));
    Document().Detach(&log);
}

TEST_F(DocDocument, DeletingALayerDeletesItsSitesAndTheirContent) {
    const auto layer = m_world.Add(m_world.settings, guid_LayerType);
    const auto site = m_world.Add(layer, guid_ItemType);
    // Content sits at two depths, a text inside a site and a site inside a group, so the deletion
    // has to follow both branches to the end.
    const auto text = m_world.Add(site, guid_TextType);
    const auto group = m_world.Add(layer, guid_PlacementType);
    const auto inner = m_world.Add(group, guid_ItemType);
    // Without this step the layer would still have a parent, and DeleteObject would just mark it
    // as modified.
    m_world.settings.GetObject()->RemoveChild(layer);

    auto handle = layer;
    Document().DeleteObject(handle);
    EXPECT_EQ(handle.GetBroker(), nullptr);
    const auto& deleted = Document().GetBrokerServer()->GetDeletedObjectCache();
    // The deleted objects move from one cache to the other, so their GUIDs can still be found
    // among the deleted ones.
    for (const auto& gone : {layer, site, text, group, inner}) {
        EXPECT_FALSE(IsCached(gone.GetGUID()));
        EXPECT_TRUE(deleted.HoldsObjectID(gone.GetGUID()));
    }
}

TEST_F(DocDocument, DeletingAnObjectOfAnotherDocumentThrows) {
    mre_ResourceBroker otherResources;
    TestDocument other(otherResources);
    auto foreign = other.Add(other.settings, guid_LayerType);
    EXPECT_ANY_THROW(Document().DeleteObject(foreign));
    // The refused call leaves the handle filled and the layer in its place in the other document.
    EXPECT_EQ(foreign.GetGUID(), other.settings.GetObject()->GetChildren().GetCurrent().GetGUID());
}

// --- traversal queries ---

TEST_F(DocDocument, TraversalQueriesGiveCanvasesFacesAndNumberedFaces) {
    // The travids are spread over two canvases and out of order, so sorting inside one canvas
    // would not be enough: 1 and 3 are on the first, 2 on the second.
    const auto first = AddCanvas({3, 0, 1});
    const auto second = AddCanvas({2, -4});
    const auto canvases = Query(guid_TraversalCanvases.GetString());
    ASSERT_EQ(canvases.size(), 2u);
    // AddCanvas answers faces, so the canvas is reached as the parent of one of them.
    EXPECT_EQ(canvases[1].GetGUID(), second[0].GetObject()->GetParents().GetCurrent().GetGUID());

    // Goes canvas by canvas in document order and takes no notice of the travid, so the faces with
    // 0 and -4 are included.
    EXPECT_EQ(Query(guid_TraversalFacesByCanvas.GetString()),
              (std::vector<prs_ObjectProxy>{first[0], first[1], first[2], second[0], second[1]}));
    // A travid of 0 or below leaves the face out; the rest sort by travid.
    EXPECT_EQ(Query(guid_TraversalFacesByTravId.GetString()),
              (std::vector<prs_ObjectProxy>{first[2], second[0], first[0]}));
}

TEST_F(DocDocument, ALowerCaseTraversalTextGoesToTheQueryManager) {
    // Gives the query something to find, so the empty result means that the text was not taken for
    // a traversal.
    AddCanvas({1});
    prs_PersistentObjectSet result;
    result.GetIterator().Append(m_world.settings);
    // The traversals are matched by their exact text, and this spelling is not one of them. The
    // call fails, but the set is emptied all the same.
    EXPECT_FALSE(Document().ExecuteQuery(result, "59485748-dc0d-11d2-a555-4a4553555300", {}));
    EXPECT_EQ(result.GetIterator().GetCount(), 0);
    EXPECT_TRUE(Query("59485748-dc0d-11d2-a555-4a4553555301").empty());
}

// --- copying a whole document ---

class DocDocumentAssign : public DocDocument {
protected:
    // A story in the source's container.
    prs_ObjectProxy AddStory(TestDocument& source) {
        return source.Add(source.container, guid_PubTextType);
    }
    // A site with a text frame of that story and order on the source's one layer.
    void AddFrame(TestDocument& source, const prs_ObjectProxy& layer, std::int16_t ownerId,
                  std::int16_t order) {
        // The frame names its story by number only; no link is made here. The links the tests look
        // for have to come from AssignFrom.
        const auto site = source.Add(layer, guid_ItemType);
        const auto frame = source.Add(site, guid_PubFrameType);
        prs_SetShortByProxy(frame, "owner_id", ownerId);
        prs_SetShortByProxy(frame, "order_no", order);
    }
    static std::int16_t ShortOf(const prs_ObjectProxy& handle, const char* name) {
        // Differs from -1, which one test stores as a real owner_id.
        std::int16_t value = -100;
        prs_GetShortByProxy(handle, name, value);
        return value;
    }
    std::vector<prs_ObjectProxy> CopiedFrames() {
        // Collects the frames by walking down from the settings object, with the search set and
        // the type given to the finder before the walk begins. The tests can then index the frames
        // in the order of that walk.
        prs_PersistentObjectSet frames;
        prs_FindObjectVisitor finder;
        finder.SetSearchSet(frames);
        finder.FindByType(guid_PubFrameType);
        Document().GetSettingsObject().GetObject()->Accept(finder);
        std::vector<prs_ObjectProxy> handles;
        for (auto list = frames.GetIterator(); !list.IsDone(); list.Next())
            handles.push_back(list.GetCurrent());
        return handles;
    }
    // Lists the stories in the order of the container's children. That position is the number a
    // frame's owner_id refers to.
    std::vector<prs_ObjectProxy> Stories() {
        std::vector<prs_ObjectProxy> stories;
        auto list = Document().GetPublishingContainer().GetObject()->GetChildren();
        for (; !list.IsDone(); list.Next())
            stories.push_back(list.GetCurrent());
        return stories;
    }

    // Comes before m_source, which is built from it, and is separate from the broker of the target
    // document.
    mre_ResourceBroker m_sourceResources;
    TestDocument m_source{m_sourceResources};
};

TEST_F(DocDocumentAssign, RelinksTwoStoriesAndFiveFrames) {
    AddStory(m_source);
    AddStory(m_source);
    const auto canvas = m_source.Add(m_source.settings, guid_DocumentType);
    const auto layer = m_source.Add(m_source.Add(canvas, guid_PageType), guid_LayerType);
    // Frames of both stories are mixed and their orders shuffled: story 0 gets 2, 0, 1 and story 1
    // gets 1, 0. The links must come out sorted, not in the order of adding.
    AddFrame(m_source, layer, 0, 2);
    AddFrame(m_source, layer, 1, 1);
    AddFrame(m_source, layer, 0, 0);
    AddFrame(m_source, layer, 1, 0);
    AddFrame(m_source, layer, 0, 1);
    m_world.Add(m_world.settings, guid_DocumentType); // replaced by the copy
    const tpl_TemplateProxy type(guid_BookletDocType, nullptr);
    m_source.document.SetTemplate(type);

    EXPECT_TRUE(Document().AssignFrom(m_source.document));
    EXPECT_EQ(Document().GetTemplate().GetGUID(), guid_BookletDocType);
    // The source has one canvas and the target had one of its own. A count of 1 means that the old
    // one was replaced, where merging would give 2.
    EXPECT_EQ(Document().GetSettingsObject().GetObject()->GetChildren().GetCount(), 1);

    const auto stories = Stories();
    ASSERT_EQ(stories.size(), 2u);
    for (const auto& frame : CopiedFrames()) {
        auto links = frame.GetObject()->GetLinks();
        ASSERT_EQ(links.GetCount(), 1);
        // The owner_id serves as an index into the stories, so each frame must hold one link, to
        // the story at that position.
        EXPECT_EQ(links.GetCurrent(), stories[ShortOf(frame, "owner_id")]);
    }
    for (std::size_t i = 0; i < stories.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::int16_t> orders;
        for (auto links = stories[i].GetObject()->GetLinks(); !links.IsDone(); links.Next()) {
            EXPECT_EQ(ShortOf(links.GetCurrent(), "owner_id"), static_cast<std::int16_t>(i));
            orders.push_back(ShortOf(links.GetCurrent(), "order_no"));
        }
        EXPECT_EQ(orders, i == 0 ? (std::vector<std::int16_t>{0, 1, 2})
                                 : (std::vector<std::int16_t>{0, 1}));
        // A story is notified once after relinking, not once per frame: the first has three links
        // and still counts 1.
        EXPECT_EQ(static_cast<doc_test::TestStory&>(*stories[i].GetObject()).notifications, 1);
    }
}

TEST_F(DocDocumentAssign, AFrameNamingNoStoryGetsANewEmptyOne) {
    AddStory(m_source);
    const auto canvas = m_source.Add(m_source.settings, guid_DocumentType);
    const auto layer = m_source.Add(m_source.Add(canvas, guid_PageType), guid_LayerType);
    AddFrame(m_source, layer, 0, 0);
    // With a single story the valid index is 0, so 7 lies beyond the end and -1 before the start.
    // Both frames have to receive a story of their own.
    AddFrame(m_source, layer, 7, 0);
    AddFrame(m_source, layer, -1, 0);
    // The logger owns the sink, and the pointer kept here serves to read it. The texts are fetched
    // before the Reset at the end.
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(5)));

    Document().AssignFrom(m_source.document);

    const auto stories = Stories();
    ASSERT_EQ(stories.size(), 3u);
    const auto frames = CopiedFrames();
    ASSERT_EQ(frames.size(), 3u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        // The stray numbers are rewritten to the positions of the new stories: 7 becomes 1 and -1
        // becomes 2, while the frame with 0 keeps its story.
        EXPECT_EQ(ShortOf(frames[i], "owner_id"), static_cast<std::int16_t>(i));
        EXPECT_EQ(frames[i].GetObject()->GetLinks().GetCurrent(), stories[i]);
        EXPECT_EQ(stories[i].GetObject()->GetLinks().GetCount(), 1);
    }
    const auto texts = capture->GetTexts();
    // One message for each of the two stray frames; the frame that names a real story causes none.
    EXPECT_EQ(std::ranges::count_if(texts,
                                    [](const auto& text) {
                                        return text.find("indexes no story") != std::string::npos;
                                    }),
              2);
    dia_DiagnosticLogger::Instance().Reset();
}

// --- structure and lifetime ---

TEST_F(DocDocument, StructureAccessorsFollowTheRootsChildren) {
    EXPECT_EQ(Document().GetSettingsObject(), m_world.settings);
    EXPECT_EQ(Document().GetPublishingContainer(), m_world.container);
    EXPECT_EQ(Document().GetFirstCanvas().GetBroker(), nullptr);
    const auto canvas = m_world.Add(m_world.settings, guid_DocumentType);
    EXPECT_EQ(Document().GetFirstCanvas(), canvas);

    // The container is taken from the root, so removing it there is enough to get an empty handle.
    m_world.document.GetRootObject().GetObject()->RemoveChild(m_world.container);
    EXPECT_EQ(Document().GetPublishingContainer().GetBroker(), nullptr); // two children only
}

TEST_F(DocDocument, ReadsTheApplicationDefaultsAndThePageNameFormat) {
    // Starts at 0, so the 12 must have been written by the call.
    std::int16_t size = 0;
    EXPECT_TRUE(Document().GetDefaultPointSize(size));
    EXPECT_EQ(size, 12);
    typ_String font;
    EXPECT_TRUE(Document().GetDefaultFontName(font));
    EXPECT_EQ(font, "Arial");
    typ_String format;
    EXPECT_TRUE(doc_GetPageNameFormat(format));
    EXPECT_EQ(format, "Page: %d");
}

TEST(DocDocumentLifetime, DestructionClosesTheServerThenTellsTheObservers) {
    // Notes, at DocumentDestroyed, whether the server was closed and is gone by then.
    struct Witness : EventLog {
        void Update(typ_Subject* source, typ_AbstractEvent* event) override {
            // Both facts are noted while the event is being delivered, as the document is gone
            // once the scope ends. The flag is read through the pointer, so it must be set before
            // then.
            if (auto* destroyed = dynamic_cast<doc_DocDocument::DocumentDestroyed*>(event))
                serverGoneWhenDestroyed = *closed && !destroyed->document->GetBrokerServer();
            // Passes the event on, so this observer also keeps the ordinary log that is compared
            // at the end.
            EventLog::Update(source, event);
        }
        bool* closed = nullptr;
        bool serverGoneWhenDestroyed = false;
    };
    bool closed = false;
    Witness first;
    first.closed = &closed;
    EventLog second;
    {
        // The inner scope ends the document while the flag and both observers are still alive.
        // They stay attached, because the events of its destruction are what is tested.
        doc_DocDocument document;
        document.SetBrokerServer(std::make_unique<doc_test::DocServer>(&closed));
        document.Attach(&first);
        document.Attach(&second);
    }
    EXPECT_TRUE(first.serverGoneWhenDestroyed);
    // The cast gives both list elements one type, which the braced list needs. Both observers must
    // have received the two events in the same order.
    for (const EventLog* log : {static_cast<EventLog*>(&first), &second})
        EXPECT_EQ(log->entries, (std::vector<std::string>{"destroyed", "subject destroyed"}));
}

} // namespace
