// The cursor manager: the page list and the current objects, the unlocked-layer rule, rebuilding
// on structural changes, mementos, the canvas limits and the print layout.

#include "document/doc/cursormanager.h"

#include "document/doc/document.h"
#include "document/tests/doc_prototypes.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a cursor manager over a document with three prototype canvases and checks what it then
// reports as current. A test puts the manager in a starting position with Attach and
// SetCurrentLayer, then either calls Reset or changes the document inside a BeginEditObject and
// DirtyObject pair, to which the manager reacts. The outcome is read back through GetCurrent, the
// layer index and the event words in the fixture's log. The log records from the moment it is
// attached, so the place of that call decides which steps it covers. The canvas limits and the
// print layout come from properties of the settings object instead.
const QN_ResourceDLL s_resourceDll;

using doc_test::AddPrototypeCanvas;
using doc_test::TestDocument;

// Turns the manager's events into short words in order of arrival, so a test can compare a whole
// sequence at once. An event of another class adds nothing, so an empty log means that none of
// these four was raised.
class EventLog : public typ_Observer {
public:
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<doc_CursorManager::CursorChangedEvent*>(event))
            entries.push_back("cursor");
        else if (dynamic_cast<doc_CursorManager::RefreshEvent*>(event))
            entries.push_back("refresh");
        else if (dynamic_cast<doc_CursorManager::LayerChangedEvent*>(event))
            entries.push_back("layer");
        else if (dynamic_cast<doc_CursorManager::DestroyEvent*>(event))
            entries.push_back("destroy");
    }
    std::vector<std::string> entries;
};

class DocCursorManager : public ::testing::Test {
protected:
    DocCursorManager() : m_world(m_resources) {
        for (int i = 0; i < 3; ++i)
            m_sheets.push_back(AddPrototypeCanvas(Document(), m_world.settings, {}));
    }

    doc_DocDocument& Document() { return m_world.document; }
    // Layers on the first face with the given "locked" values; answers them.
    std::vector<prs_ObjectProxy> SetLayers(std::initializer_list<bool> locked) {
        // Works on the first face of the first sheet alone. The existing children go first, so the
        // position of a value in the list is also the index of its layer.
        const auto face = m_sheets[0].faces[0];
        Document().DeleteChildren(face);
        std::vector<prs_ObjectProxy> layers;
        for (const bool value : locked) {
            layers.push_back(tpl_Templates::AddLayer(Document(), face));
            prs_SetBoolByProxy(layers.back(), pk_locked, value);
        }
        return layers;
    }
    // Makes a change the way the document announces it: the value is written between the two
    // calls, and DirtyObject then tells the observers. A bare property write, as in SetLayers,
    // goes without that bracket.
    void Edit(const prs_ObjectProxy& handle, std::string_view name, bool value) {
        Document().BeginEditObject(handle);
        prs_SetBoolByProxy(handle, name, value);
        Document().DirtyObject(handle);
    }

    doc_test::ClassMakers m_makers;
    // Has to stay ahead of m_world, which the constructor builds from it; members are initialised
    // in the order of their declaration.
    mre_ResourceBroker m_resources;
    TestDocument m_world;
    std::vector<doc_test::BuiltCanvas> m_sheets;
    // Outlives the cursors that the tests hold as locals, so a cursor that still has it attached
    // can announce its own end to it.
    EventLog m_log;
};

TEST_F(DocCursorManager, AttachesWithTheDocumentsTraversalOnTheFirstPage) {
    doc_CursorManager cursor;
    cursor.Attach(&m_log);
    cursor.AttachDocument(Document());
    EXPECT_EQ(cursor.GetTraversal(), guid_TraversalCanvases);
    EXPECT_EQ(m_log.entries, (std::vector<std::string>{"cursor"}));
    // Starts at a value no page has, so the 0 below shows that the call filled it in.
    std::int16_t index = -1;
    EXPECT_EQ(cursor.GetCurrentWithIndex(guid_DocumentType, index), m_sheets[0].canvas);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cursor.GetCurrent(guid_PageType), m_sheets[0].faces[0]);
    EXPECT_EQ(cursor.GetCurrent(guid_LayerType), m_sheets[0].layers[0]);
    EXPECT_EQ(cursor.GetCurrent(guid_ProjectType), m_world.settings);
    EXPECT_EQ(cursor.GetCanvasCount(), 3);

    // The page is picked through the iterator, and Reset then settles the current objects on it:
    // position 2 gives the third sheet's canvas and that sheet's first layer.
    cursor.GetPageIterator().MoveTo(2);
    cursor.Reset(doc_CursorReason::Moved, true);
    EXPECT_EQ(cursor.GetCurrentWithIndex(guid_DocumentType, index), m_sheets[2].canvas);
    EXPECT_EQ(index, 2);
    prs_PersistentObjectSet layers;
    EXPECT_TRUE(cursor.GetLayers(layers));
    EXPECT_EQ(layers.GetIterator().GetCurrent(), m_sheets[2].layers[0]);

    // Attaching the same document with another traversal keeps the cursor on the third sheet, yet
    // the index reads 0 instead of 2. An index therefore means something only together with the
    // traversal in use.
    cursor.Attach(Document(), guid_TraversalFacesByCanvas);
    EXPECT_EQ(cursor.GetCurrentWithIndex(guid_DocumentType, index), m_sheets[2].canvas);
    EXPECT_EQ(index, 0); // a face's canvas
}

TEST_F(DocCursorManager, ResetWrapsToAnUnlockedLayerAndKeepsTheIndexWhenAllAreLocked) {
    struct Case {
        const char* name;
        // Refers to an array that lives as long as the table, because the rows are initialised in
        // place. A row copied to somewhere that outlives the table would be left pointing at
        // nothing.
        std::initializer_list<bool> locked;
        std::int16_t start;
        std::int16_t expected;
    };
    // In the first row layers 0 and 2 are locked, so a search that starts at 2 has to come round
    // to 1. In the second there is nowhere to go and 2 stays. Index 5 with two layers ends at 0.
    const Case cases[] = {
        {"wraps", {true, false, true}, 2, 1},
        {"all locked", {true, true, true}, 2, 2},
        {"current unlocked", {false, true, false}, 2, 2},
        {"index beyond the layers", {false, true}, 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layers = SetLayers(c.locked);
        // A new manager for each row, so no layer index carries over from the row before.
        doc_CursorManager cursor;
        cursor.Attach(Document(), guid_TraversalCanvases);
        cursor.SetCurrentLayer(guid_LayerType, c.start);
        cursor.Reset(doc_CursorReason::Moved, false);
        EXPECT_EQ(cursor.GetCurrentLayerIndex(), c.expected);
    }
    // A layer without "locked" counts as locked.
    const auto layers = SetLayers({false, true});
    layers[0].GetObject()->GetPropertyGroup().RemoveProperty(pk_locked);
    doc_CursorManager cursor;
    cursor.Attach(Document(), guid_TraversalCanvases);
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 0);
}

TEST_F(DocCursorManager, DeletingTheLastPageMovesToTheNewLastPage) {
    doc_CursorManager cursor;
    cursor.Attach(Document(), guid_TraversalCanvases);
    cursor.GetPageIterator().Last();
    cursor.SetCurrentLayer(guid_LayerType, 0);
    auto last = m_sheets[2].canvas;
    // Takes the canvas from the object itself, while the cursor still stands on it as the last
    // page.
    m_world.settings.GetObject()->RemoveChild(last);
    cursor.Attach(&m_log);
    // Nothing is changed inside this bracket; it announces the removal made above. The one refresh
    // in the log comes from it, and the rebuilt list has two pages, so position 2 falls back to 1.
    Document().BeginEditObject(m_world.settings);
    Document().DirtyObject(m_world.settings);
    EXPECT_EQ(m_log.entries, (std::vector<std::string>{"refresh"}));
    EXPECT_EQ(cursor.GetCurrent(guid_DocumentType), m_sheets[1].canvas);
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 0);
    EXPECT_EQ(cursor.GetChangeReason(), doc_CursorReason::StructureChanged);
}

TEST_F(DocCursorManager, SiteChangesKeepThePageListAndLayerChangesRebuildIt) {
    doc_CursorManager cursor;
    cursor.Attach(Document(), guid_TraversalCanvases);
    cursor.Attach(&m_log);
    const auto site = tpl_CreateSite(Document(), m_sheets[0].layers[0], {}, -1);
    Edit(site, pk_visible, false);
    EXPECT_TRUE(m_log.entries.empty());
    Edit(m_sheets[0].layers[0], pk_locked, true);
    EXPECT_EQ(m_log.entries, (std::vector<std::string>{"refresh"}));
    // Of these two calls one is announced, as the size of 2 shows: the refresh from before and a
    // single "layer".
    cursor.SetCurrentLayer(guid_PageType, 3);
    cursor.SetCurrentLayer(guid_LayerType, 0);
    EXPECT_EQ(m_log.entries.back(), "layer");
    EXPECT_EQ(m_log.entries.size(), 2u);
}

TEST_F(DocCursorManager, EmptyPageListAnswersOnlyTheSettingsObject) {
    doc_CursorManager cursor;
    cursor.Attach(Document(), guid_TraversalFacesByTravId); // every face has travid 0
    // An empty handle is recognised by its null broker, here and in the other tests.
    for (const auto* type : {&guid_DocumentType, &guid_PageType, &guid_LayerType})
        EXPECT_EQ(cursor.GetCurrent(*type).GetBroker(), nullptr);
    EXPECT_EQ(cursor.GetCurrent(guid_ProjectType), m_world.settings);
    prs_PersistentObjectSet layers;
    layers.GetIterator().Append(m_world.settings);
    EXPECT_TRUE(cursor.GetLayers(layers)); // left as it was
}

TEST_F(DocCursorManager, MementosRestoreInRangeAndOnlyAnnounceMoves) {
    // All three are unlocked, so the unlocked-layer rule does not move a restored index and the
    // numbers below come from the memento alone.
    SetLayers({false, false, false});
    doc_CursorManager cursor;
    cursor.Attach(Document(), guid_TraversalCanvases);
    cursor.SetCurrentLayer(guid_LayerType, 2);
    const auto here = cursor.CreateMemento();
    EXPECT_EQ(here->traversal, guid_TraversalCanvases.GetString());
    EXPECT_EQ(here->page, 0);
    EXPECT_EQ(here->layer, 2);
    cursor.Attach(&m_log);
    // The cursor already stands at this place, so the restore raises no event.
    cursor.RestoreMemento(*here);
    EXPECT_TRUE(m_log.entries.empty());

    // Both numbers are out of range. Page 7 of three becomes the last page, 2, and layer 9 ends at
    // 0 there.
    const doc_CursorMemento stale(guid_TraversalCanvases.GetString(), 7, 9);
    cursor.RestoreMemento(stale);
    EXPECT_EQ(m_log.entries, (std::vector<std::string>{"cursor"}));
    EXPECT_EQ(cursor.GetCurrent(guid_DocumentType), m_sheets[2].canvas);
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 0);

    // The page is valid this time and its face has three layers, so 9 comes down to the last
    // index, 2.
    const doc_CursorMemento layerGone(guid_TraversalCanvases.GetString(), 0, 9);
    cursor.RestoreMemento(layerGone);
    EXPECT_EQ(cursor.GetCurrent(guid_DocumentType), m_sheets[0].canvas);
    EXPECT_EQ(cursor.GetCurrentLayerIndex(), 2);
}

TEST_F(DocCursorManager, CanvasLimitsOfTheSettingsObject) {
    // The fixture's document already holds three canvases; the limits need one that holds a single
    // canvas.
    TestDocument fresh(m_resources);
    AddPrototypeCanvas(fresh.document, fresh.settings, {});
    doc_CursorManager cursor;
    cursor.AttachDocument(fresh.document);
    EXPECT_FALSE(cursor.CanAddCanvas()); // one canvas, "maxcanvas" 1
    EXPECT_FALSE(cursor.CanRemoveCanvas());
    EXPECT_EQ(cursor.GetFacesPerCanvas(), 1);
    prs_SetShortByProxy(fresh.settings, pk_maxcanvas, 4);
    EXPECT_TRUE(cursor.CanAddCanvas());
    // A missing property answers -1, which a caller can tell from a stored number of faces.
    fresh.settings.GetObject()->GetPropertyGroup().RemoveProperty(pk_numpercanvas);
    EXPECT_EQ(cursor.GetFacesPerCanvas(), -1);
}

TEST_F(DocCursorManager, PrintLayoutIsNeverZero) {
    struct Case {
        const char* name;
        bool booklet;
        std::int16_t across, down, perCanvas;
        bool doubleSided, singleInside;
        std::int32_t result;
        std::int16_t sides;
    };
    // Except for the booklet, the results match across times down, divided by the faces per
    // canvas, doubled when double sided. A single inside takes one off: 2 x 1 x 2 is 4, less 1 is
    // 3. A faces-per-canvas value of 0 or -1 gives the same result as 1.
    const Case cases[] = {
        {"booklet", true, 2, 2, 4, false, false, 1, 2},
        {"simple", false, 1, 1, 1, false, false, 1, 1},
        {"four per canvas", false, 2, 2, 1, false, false, 4, 1},
        {"double sided", false, 2, 1, 1, true, false, 4, 2},
        {"single inside", false, 2, 1, 1, true, true, 3, 2},
        {"single inside of one", false, 1, 1, 1, false, true, 1, 1},
        {"no faces per canvas", false, 2, 1, 0, false, false, 2, 1},
        {"missing faces per canvas", false, 2, 1, -1, false, false, 2, 1},
    };
    // Attached once for all rows. The properties are then written without an edit bracket, so each
    // row relies on GetPrintLayout reading the settings object at the time of the call.
    doc_CursorManager cursor;
    cursor.AttachDocument(Document());
    const auto settings = m_world.settings;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prs_SetStringByProxy(settings, pk_templateid,
                             c.booklet ? guid_BookletDocType.GetString() : typ_String());
        prs_SetShortByProxy(settings, pk_numfaceacross, c.across);
        prs_SetShortByProxy(settings, pk_numfacedown, c.down);
        prs_SetShortByProxy(settings, pk_numpercanvas, c.perCanvas);
        prs_SetBoolByProxy(settings, pk_isdoublesided, c.doubleSided);
        prs_SetBoolByProxy(settings, pk_singleinside, c.singleInside);
        std::int16_t sides = 0;
        EXPECT_EQ(cursor.GetPrintLayout(sides), c.result);
        EXPECT_EQ(sides, c.sides);
    }
}

TEST_F(DocCursorManager, ForgetsADestroyedDocumentAndAnnouncesItsOwnEnd) {
    // Held by pointer so that the document can end before the cursor that is attached to it.
    auto world = std::make_unique<TestDocument>(m_resources);
    AddPrototypeCanvas(world->document, world->settings, {});
    auto cursor = std::make_unique<doc_CursorManager>();
    cursor->AttachDocument(world->document);
    world.reset();
    EXPECT_EQ(cursor->GetDocument(), nullptr);
    EXPECT_EQ(cursor->GetCurrent(guid_DocumentType).GetBroker(), nullptr);
    // Has no expectation of its own: with no document left, the call just has to return.
    cursor->Reset(doc_CursorReason::Moved, false);

    cursor->Attach(&m_log);
    cursor.reset();
    EXPECT_EQ(m_log.entries, (std::vector<std::string>{"destroy"}));
}

} // namespace
