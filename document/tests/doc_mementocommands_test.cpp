// The memento, insertion and move commands: insertion keeps GUIDs and places over undo and redo,
// the canskew rules of inserted sites, placing at a point of the view, and moves between layers.

#include "document/doc/mementocommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocMementoCommands : public ::testing::Test, public CommandFixture {
protected:
    // A scratch document holding count sites; their handles go to sources.
    std::unique_ptr<doc_DocDocument> Sources(int count, prs_PersistentObjectSet& sources) {
        // Using the target document's template gives both documents the same base. The sites hang
        // from the settings object, which serves only as a parent, and get x positions of 100, 200
        // and so on to tell them apart. The caller receives ownership of the document and must
        // keep it alive as long as the handles are used there.
        auto scratch = doc_CreateDocument(Document().GetTemplate());
        const auto holder = scratch->GetSettingsObject();
        for (int i = 0; i < count; ++i) {
            const auto site = tpl_CreateSite(*scratch, holder, prs_ObjectProxy(), -1);
            prs_SetLongByProxy(site, pk_xpos, 100 * (i + 1));
            sources.GetIterator().Append(site);
        }
        return scratch;
    }
};

TEST_F(DocMementoCommands, InsertionKeepsGuidsAndPlacesOverUndoAndRedo) {
    const auto before = AddSite(layer, 0, 0);
    const auto after = AddSite(layer, 0, 0);
    view.selection.Select({before});
    prs_PersistentObjectSet sources;
    auto scratch = Sources(2, sources);
    // The handles are collected before SetContents takes over the scratch document. Comparing them
    // later with the layers' children shows that the inserted sites kept their identity.
    const auto first = sources.GetIterator().GetCurrent();
    auto second = sources.GetIterator();
    second.Next();
    const auto ids = std::vector{first, second.GetCurrent()};

    doc_cmdInsertObjects command("Insert", true, Document(), cursor, Selection(), &view);
    // Places are matched to sources by order: the first site goes to index 1 of layer, between
    // before and after, and the second to otherLayer, where -1 asks for no particular index.
    command.SetContents({{layer, 1}, {otherLayer, -1}}, std::move(scratch), sources);
    command.Do();
    // Shared by the first Do and the redo, so both must give exactly the same result. The edit
    // count is part of it: one after Do, zero after Undo, and one again, not two, after the redo.
    const auto check = [&] {
        EXPECT_EQ(Children(layer), (std::vector{before, ids[0], after}));
        EXPECT_EQ(Children(otherLayer), (std::vector{ids[1]}));
        EXPECT_EQ(Long(Children(layer)[1], pk_xpos), 100);
        EXPECT_EQ(view.selection.Objects(), ids);
        EXPECT_EQ(EditCount(layer), 1);
    };
    check();
    // The insertion clears the selection once. This is checked before Undo and redo can add
    // further entries.
    EXPECT_EQ(view.clearings, (std::vector{true}));

    command.Undo();
    EXPECT_EQ(Children(layer), (std::vector{before, after}));
    EXPECT_TRUE(Children(otherLayer).empty());
    EXPECT_EQ(EditCount(layer), 0);
    // Undo also brings back the selection from before the insertion, not merely an empty one.
    EXPECT_EQ(view.selection.Objects(), (std::vector{before}));

    command.Do();
    check();
}

TEST_F(DocMementoCommands, InsertedSitesOfTextFramesAndUncutGraphicsCannotSkew) {
    struct Case {
        const char* name;
        const typ_GUID* content;
        std::int32_t subtype;
        bool canSkew;
    };
    // The two graphics differ only in subtype, so subtype 4 alone is what forbids skewing there. A
    // text frame is refused for its type.
    const Case cases[] = {
        {"text frame", &guid_PubFrameType, 0, false},
        {"graphic subtype 4", &guid_GraphicType, 4, false},
        {"plain graphic", &guid_GraphicType, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scratch = doc_CreateDocument(Document().GetTemplate());
        const auto content = scratch->CreateObject(*c.content);
        prs_SetLongByProxy(content, pk_subtype, c.subtype);
        prs_PersistentObjectSet sources;
        sources.GetIterator().Append(
            tpl_CreateSite(*scratch, scratch->GetSettingsObject(), content, -1));
        doc_cmdInsertObjects command("Insert", false, Document(), cursor, Selection(), &view);
        // Names a container type instead of exact places; the site then goes to the end of the
        // current layer.
        command.SetContentsAtCurrent(guid_LayerType.GetString(), std::move(scratch), sources);
        command.Do();
        const auto site = command.GetInserted().GetIterator().GetCurrent();
        // The cases aren't undone and the layer keeps growing, so the new site is looked for at
        // the end.
        EXPECT_EQ(Children(layer).back(), site);
        // Starts at the opposite of the expected value, so the check fails if the property can't
        // be read.
        bool canSkew = !c.canSkew;
        prs_GetBoolByProxy(site, pk_canskew, canSkew);
        EXPECT_EQ(canSkew, c.canSkew);
    }
}

// Sites of a fixed size at a fixed place, one per content.
class TestInsertResource : public doc_cmdInsertResource {
public:
    using doc_cmdInsertResource::doc_cmdInsertResource;

protected:
    // Returns a bare site with neither parent nor content. Attaching the content is left to the
    // base class, which the test confirms through ContentOf.
    prs_ObjectProxy MakeSite(doc_DocDocument& scratch, const prs_ObjectProxy&) override {
        return tpl_CreateSite(scratch, prs_ObjectProxy(), prs_ObjectProxy(), -1);
    }
    // The index goes into x, so the sites can be told apart when no point overrides their
    // position. The size of 2000 by 1000 matters for the point case, where half of it is
    // subtracted to centre the site.
    void SetupSite(const prs_ObjectProxy& site, const prs_ObjectProxy&,
                   std::int16_t index) override {
        prs_SetLongByProxy(site, pk_xpos, 700 + index);
        prs_SetLongByProxy(site, pk_ypos, 900);
        prs_SetLongByProxy(site, pk_width, 2000);
        prs_SetLongByProxy(site, pk_height, 1000);
    }
};

TEST_F(DocMementoCommands, ResourcesCascadeFromThePointOrStayWhereTheirSitesPutThem) {
    // The margins differ, 300 and 500, so that mixing up the axes would show in the results.
    prs_SetLongByProxy(m_page.canvas, pk_leftmargin, 300);
    prs_SetLongByProxy(m_page.canvas, pk_topmargin, 500);
    view.matrix = std::make_unique<mat_Matrix2d>();
    view.matrix->SetIdentity();
    view.matrix->SetScale(0.5, 0.5); // two page units per pixel
    struct Case {
        const char* name;
        std::optional<Point2<float>> point;
        bool laidOut;
        std::int32_t x[3];
        std::int32_t y[3];
    };
    // For the point, a scale of 0.5 turns (10000, 20000) into (20000, 40000). Less the margins
    // that is (19700, 39500), and less half the site's size (18700, 39000). The next two sites
    // follow at steps of 2500 on both axes.
    const Case cases[] = {
        {"no point", std::nullopt, true, {700, 701, 702}, {900, 900, 900}},
        // (20000, 40000) less the margins, each site centred, then a quarter inch on.
        {"point", Point2<float>{10000, 20000}, true, {18700, 21200, 23700}, {39000, 41500, 44000}},
        {"view not laid out", Point2<float>{10000, 20000}, false, {700, 701, 702}, {900, 900, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Moving the matrix out leaves the view with a null one, which is what counts as not laid
        // out. It is held here and put back after the undo, so the cases don't depend on their
        // order.
        std::unique_ptr<mat_Matrix2d> saved;
        if (!c.laidOut)
            saved = std::move(view.matrix);
        auto scratch = doc_CreateDocument(Document().GetTemplate());
        prs_PersistentObjectSet contents;
        // The contents are created in the scratch document before Prepare takes it over.
        for (int i = 0; i < 3; ++i)
            contents.GetIterator().Append(scratch->CreateObject(guid_GraphicType));
        TestInsertResource command("Insert", true, Document(), cursor, Selection(), &view);
        command.Prepare(guid_LayerType.GetString(), contents, std::move(scratch), c.point);
        command.Do();
        auto sites = command.GetInserted().GetIterator();
        for (int i = 0; i < 3; ++i, sites.Next()) {
            EXPECT_EQ(Long(sites.GetCurrent(), pk_xpos), c.x[i]) << i;
            EXPECT_EQ(Long(sites.GetCurrent(), pk_ypos), c.y[i]) << i;
            EXPECT_EQ(ContentOf(sites.GetCurrent()).GetObject()->GetTypeID(), guid_GraphicType);
        }
        command.Undo();
        if (saved)
            view.matrix = std::move(saved);
    }
}

TEST_F(DocMementoCommands, KeepingTheLayoutMovesTheAverageTopLeftOntoThePoint) {
    view.matrix = std::make_unique<mat_Matrix2d>();
    view.matrix->SetIdentity();
    prs_SetStringByProxy(m_world.settings, pk_doctraversal,
                         guid_TraversalFacesByCanvas.GetString());
    prs_PersistentObjectSet objects;
    objects.GetIterator().Append(AddSite(otherLayer, 0, 0));
    // The odd 4001 gives an average top of 2000.5, which brings the rounding into play.
    objects.GetIterator().Append(AddSite(otherLayer, 2000, 4001));
    doc_cmdInsertObjects command("Paste", true, Document(), cursor, Selection(), &view);
    // Called directly, without Do: the positions of the given objects are changed in place.
    command.PlaceAtPoint({10000.9f, 10000.f}, objects, true);
    auto list = objects.GetIterator();
    // The average corner is (1000, 2000.5), and fractions are dropped before subtracting: 10000 -
    // 1000 = 9000 and 10000 - 2000 = 8000. Both objects shift by that same amount, so the second
    // ends at (11000, 12001) and their distance is kept.
    EXPECT_EQ(Long(list.GetCurrent(), pk_xpos), 9000);
    EXPECT_EQ(Long(list.GetCurrent(), pk_ypos), 8000);
    list.Next();
    EXPECT_EQ(Long(list.GetCurrent(), pk_xpos), 11000);
    EXPECT_EQ(Long(list.GetCurrent(), pk_ypos), 12001);
}

TEST_F(DocMementoCommands, MovedObjectsGoBackToTheirPositionsOnUndo) {
    std::vector<prs_ObjectProxy> sites;
    for (int i = 0; i < 4; ++i)
        sites.push_back(AddSite(layer, i, 0));
    const auto resident = AddSite(otherLayer, 0, 0);
    const auto shared = AddSite(otherLayer, 0, 0);
    layer.GetObject()->AddChild(*shared.GetObject()); // two parents: not moved

    for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "to the front" : "to the end");
        prs_PersistentObjectSet objects;
        // The objects are listed out of child order and aren't neighbours, so undo can't just
        // append them again; it has to remember where each one was.
        for (const auto& object : {sites[3], sites[1], shared})
            objects.GetIterator().Append(object);
        doc_cmdMoveObjects command("Move", Document(), front, objects, otherLayer);
        command.Do();
        // The site with two parents stays in both layers, although it was in the set to be moved.
        EXPECT_EQ(Children(layer), (std::vector{sites[0], sites[2], shared}));
        // At the front the moved sites keep the order of the set, 3 then 1; at the end they arrive
        // as 1 then 3. In both cases the residents keep their own order.
        EXPECT_EQ(Children(otherLayer), front
                                            ? (std::vector{sites[3], sites[1], resident, shared})
                                            : (std::vector{resident, shared, sites[1], sites[3]}));
        command.Undo();
        // Indexes 1 and 3 are filled again, which also gives the second pass the same starting
        // state.
        EXPECT_EQ(Children(layer), (std::vector{sites[0], sites[1], sites[2], sites[3], shared}));
        EXPECT_EQ(Children(otherLayer), (std::vector{resident, shared}));
    }
}

} // namespace
