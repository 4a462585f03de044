// The template factory and the building of projects: new trees, root children, prototype
// canvases, sites, named objects, site placement, pruning and the free-face search.

#include "document/tpl/templates.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_prototypes.h"
#include "document/tests/flt_testworld.h"
#include "document/tpl/templatebroker.h"

#include "core/exc/exception.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::AddPrototypeCanvas;
using doc_test::PrototypeCanvas;
using doc_test::ReservedLayer;
using doc_test::TestProject;

// Takes a snapshot in child order, so a test can compare whole lists and change the tree
// afterwards without disturbing an iteration. The parent is dereferenced unchecked and must
// therefore resolve.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
        children.push_back(list.GetCurrent());
    return children;
}

// Starts from -99 instead of 0, so a read that leaves the value alone cannot pass for a stored 0.
std::int32_t Long(const prs_ObjectProxy& handle, std::string_view name) {
    std::int32_t value = -99;
    prs_GetLongByProxy(handle, name, value);
    return value;
}

// GoogleTest builds a new fixture for each test, so the template types made by one test's broker,
// and the state they hold, do not reach the next test. Members are destroyed in reverse order: the
// broker goes before the resources and the makers.
class TplTemplates : public ::testing::Test {
protected:
    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    tpl_TemplateBroker m_types;
};

struct TypeCase {
    const char* name;
    // A reference, not a copy: the table can be initialised before or after the GUID it names,
    // because the value is read when a test runs.
    const typ_GUID& id;
    const char* description;
};
// The order matches the list that the broker test expects from List(): simple, calendar, booklet.
const TypeCase kTypes[] = {
    {"tpl_Simple", guid_SimpleDocType, "Simple"},
    {"tpl_Calendar", guid_CalendarDocType, "Calendar"},
    {"tpl_Booklet", guid_BookletDocType, "Booklet"},
};

TEST_F(TplTemplates, BrokerMakesEachTypeOnceByItsExactIdText) {
    for (const auto& type : kTypes) {
        SCOPED_TRACE(type.name);
        aim_base* product = m_types.Create(type.id.GetString());
        // Create returns the general base class, so the cast proves that the product is a template
        // type. ASSERT stops here on failure because the lines below dereference the pointer.
        ASSERT_NE(dynamic_cast<tpl_Templates*>(product), nullptr);
        EXPECT_EQ(product->GetName(), type.name);
        EXPECT_EQ(product->GetDescription(), type.description);
        EXPECT_EQ(product->GetCategory(), "template");
        // The same pointer on the second request: one type object serves the projects of this
        // broker, so what a type remembers per document has to be keyed by document.
        EXPECT_EQ(m_types.Create(type.id.GetString()), product);
    }
    // A valid id of another class is still not a template type, and the answer is a null pointer,
    // not an exception.
    EXPECT_EQ(m_types.Create(guid_ProjectType.GetString()), nullptr);
    // Made only from the exact text form; the upper-case third group is another text.
    EXPECT_EQ(tpl_TemplateBroker().Create("83F911F0-4786-11D2-A9E0-00104B369074"), nullptr);
    EXPECT_EQ(m_types.List(), (std::vector<typ_String>{guid_SimpleDocType.GetString(),
                                                       guid_CalendarDocType.GetString(),
                                                       guid_BookletDocType.GetString()}));
}

TEST_F(TplTemplates, NewProjectHasThreeRootChildrenAndCanvasesOnlyFromPrototypes) {
    for (const auto& type : kTypes) {
        SCOPED_TRACE(type.name);
        TestProject project(m_resources, m_types, type.id);
        const auto root = project.document.GetRootObject();
        EXPECT_EQ(root.GetGUID(), guid_RootObjectId);
        const auto children = Children(root);
        // ASSERT, not EXPECT, since the loop below indexes three children.
        ASSERT_EQ(children.size(), 3u);
        const typ_GUID* const classes[] = {&guid_ProjectType, &guid_ProjectType,
                                           &guid_TabSettingsType};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(children[i].GetObject()->GetTypeID(), *classes[i]);
            // The subtypes follow the position: 100 for the settings, 101 for the prototype
            // holder, 102 for the publishing container. The first two share a class, so the
            // subtype is what tells them apart.
            EXPECT_EQ(Long(children[i], pk_subtype), 100 + static_cast<std::int32_t>(i));
        }
        // The holder has no prototypes yet, so a new project starts without canvases.
        EXPECT_TRUE(Children(project.Settings()).empty());

        const auto first = AddPrototypeCanvas(project.document, project.Holder(), {});
        // The second prototype has two faces where the first has the default, which lets the
        // checks below tell the copies apart and confirm their order.
        AddPrototypeCanvas(project.document, project.Holder(), {.facesAcross = 2});
        prs_HandleList added;
        EXPECT_TRUE(project.Type().AddPrototypeCanvases(project.document, &added));
        const auto canvases = Children(project.Settings());
        ASSERT_EQ(canvases.size(), 2u);
        // The list that comes back holds the new canvases in the order in which they became
        // children of the settings.
        EXPECT_EQ(added, prs_HandleList(canvases.begin(), canvases.end()));
        EXPECT_NE(canvases[0].GetGUID(), first.canvas.GetGUID()); // copies, not the prototypes
        EXPECT_EQ(Children(canvases[1]).size(), 2u);
        // The holder still has both prototypes, so they can be used again for further canvases.
        EXPECT_EQ(Children(project.Holder()).size(), 2u);
    }
}

TEST_F(TplTemplates, RootChildrenByKindAndEmptyForMissingOnes) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    const auto children = Children(project.document.GetRootObject());
    EXPECT_EQ(tpl_GetRootChild(project.document, tpl_RootChildKind::Settings), children[0]);
    EXPECT_EQ(tpl_GetRootChild(project.document, tpl_RootChildKind::PrototypeHolder), children[1]);
    EXPECT_EQ(tpl_GetRootChild(project.document, tpl_RootChildKind::PublishingContainer),
              children[2]);
    EXPECT_EQ(tpl_Templates::GetPublishingContainer(project.document), children[2]);

    // Taking the container out of the tree makes the lookup return a proxy without a broker.
    // Creating a new one must then make it findable again, which is why its subtype is checked as
    // well.
    project.document.GetRootObject().GetObject()->RemoveChild(children[2]);
    EXPECT_EQ(
        tpl_GetRootChild(project.document, tpl_RootChildKind::PublishingContainer).GetBroker(),
        nullptr);
    EXPECT_EQ(tpl_Templates::GetPublishingContainer(project.document).GetBroker(), nullptr);
    const auto container = tpl_CreatePublishingContainer(project.document);
    EXPECT_EQ(tpl_Templates::GetPublishingContainer(project.document), container);
    EXPECT_EQ(Long(container, pk_subtype), 102);
}

// Counts OnCanvasesAdded and answers what the test asks.
class CountingType : public tpl_Templates {
public:
    // Built directly and not through the broker, so the count covers just the calls made on this
    // one object.
    CountingType() : tpl_Templates(guid_SimpleDocType, "counting", "counting") {}
    bool OnCanvasesAdded(doc_DocDocument&) override {
        ++calls;
        return answer;
    }
    int calls = 0;
    bool answer = false;
};

TEST_F(TplTemplates, EmptyPrototypeHolderAddsNothingButStillRunsTheHook) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    CountingType type;
    // Starts with a foreign handle in the list, so the check below shows that the call clears the
    // caller's list even when it adds nothing.
    prs_HandleList added{project.Settings()};
    EXPECT_FALSE(type.AddPrototypeCanvases(project.document, &added));
    EXPECT_EQ(type.calls, 1);
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(Children(project.Settings()).empty());
}

// Index -1 appends and index 0 inserts in front. The three sites made here therefore end up as
// inserted, first, appended, although the inserted one was created last.
TEST_F(TplTemplates, SitesAppendOrInsertAndFollowTheirContent) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    const auto built = AddPrototypeCanvas(project.document, project.Settings(), {});
    const auto layer = built.layers[0];
    const auto first = tpl_CreateSite(project.document, layer, {}, -1);
    const auto appended = tpl_CreateSite(project.document, layer, {}, -1);
    const auto inserted = tpl_CreateSite(project.document, layer, {}, 0);
    EXPECT_EQ(Children(layer), (std::vector<prs_ObjectProxy>{inserted, first, appended}));

    const auto photo = tpl_CreateObject(project.document, guid_GraphicType);
    // Subtype 4 on the graphic is what the test sets before asking for a site. The result is a
    // raster placement, while the text further down gets an ordinary item.
    prs_SetLongByProxy(photo, pk_subtype, 4);
    const auto raster = tpl_CreateSiteForContent(project.document, layer, photo, -1);
    EXPECT_EQ(raster.GetObject()->GetTypeID(), guid_RasterPlacementType);
    EXPECT_EQ(Children(raster), (std::vector<prs_ObjectProxy>{photo}));
    const auto text = tpl_CreateNamedObject(project.document, "text");
    EXPECT_EQ(tpl_CreateSiteForContent(project.document, layer, text, -1).GetObject()->GetTypeID(),
              guid_ItemType);
    // Without content there is nothing to choose a site class by, so the result is an empty proxy.
    EXPECT_EQ(tpl_CreateSiteForContent(project.document, layer, {}, -1).GetBroker(), nullptr);
}

TEST_F(TplTemplates, NamedObjectsComeFromTheDocumentOrFailToResolve) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    const auto text = tpl_CreateNamedObject(project.document, "text");
    EXPECT_EQ(text.GetObject()->GetTypeID(), guid_TextType);
    typ_String font;
    EXPECT_TRUE(xtp_GetStringProperty(text, pk_fontname, font));
    EXPECT_EQ(font, "Arial");

    // The object is stored under the well-known id first. Both the short name and the id's text
    // must then lead to this same object and not to a new one.
    const auto cutLine = project.document.CreateObjectWithId(guid_GraphicType, guid_CutLineGraphic);
    EXPECT_EQ(tpl_CreateNamedObject(project.document, "cutline"), cutLine);
    EXPECT_EQ(tpl_CreateNamedObject(project.document, guid_CutLineGraphic.GetString()), cutLine);

    // No repository is set up in this test, so these names have nowhere to come from. The call
    // itself returns a handle, and the failure appears when that handle is resolved.
    for (const char* missing : {"foldline", "triangle", "no such name"}) {
        SCOPED_TRACE(missing);
        const auto handle = tpl_CreateNamedObject(project.document, missing);
        EXPECT_ANY_THROW(handle.GetObject());
    }
}

TEST_F(TplTemplates, NamedGraphicsMissingFromTheDocumentAreCopiedFromTheRepository) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    flt_test::TestRepository repository(m_resources);
    repository.Add(guid_FoldLineGraphic, "fold");

    const auto fold = tpl_CreateNamedObject(project.document, "foldline");
    // The handle belongs to the document's own broker, which shows that the graphic was copied in
    // and is not merely referred to. It keeps the repository's id, so later lookups by that id
    // find it.
    ASSERT_EQ(fold.GetBroker(), project.document.GetBrokerServer()->FindBroker(guid_GraphicType));
    EXPECT_EQ(fold.GetGUID(), guid_FoldLineGraphic);
    typ_String name;
    EXPECT_TRUE(xtp_GetStringProperty(fold, pk_graphicname, name));
    EXPECT_EQ(name, "fold");
    // A second request finds the document's copy.
    EXPECT_EQ(tpl_CreateNamedObject(project.document, "foldline"), fold);
    // A repository that lacks the graphic gives the same outcome as having none: the handle does
    // not resolve.
    EXPECT_ANY_THROW(tpl_CreateNamedObject(project.document, "circle").GetObject());
}

// The rows trace the bits. From 0xFFFF with the flag the result is 0xC7F0: 0x07F0 survives from
// the old value, and the lowest four bits and 0x0800 are cleared. Without the flag 0xA7F0 | 0x3000
// gives 0xB7F0. The raster site starts from 0x0005, loses those bits and ends at 0x2000.
TEST_F(TplTemplates, SitePlacementSetsSkewAndKindBits) {
    struct Case {
        const char* name;
        const typ_GUID& type;
        bool flag;
        std::int16_t placement;
        bool canSkew;
        std::int16_t expected;
    };
    const Case cases[] = {
        {"site, flag", guid_ItemType, true, static_cast<std::int16_t>(0xFFFF), false,
         static_cast<std::int16_t>(0xC7F0 | 0x4000)},
        {"site", guid_ItemType, false, static_cast<std::int16_t>(0xFFFF), true,
         static_cast<std::int16_t>(0xA7F0 | 0x3000)},
        {"raster site", guid_RasterPlacementType, false, 0x0005, false, 0x2000},
    };
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto site = tpl_CreateObject(project.document, c.type);
        prs_SetShortByProxy(site, pk_placementtype, c.placement);
        tpl_SetSitePlacement(site, c.flag);
        // Starts as the opposite of the expected value, so a property that was not written fails
        // the check.
        bool canSkew = !c.canSkew;
        std::int16_t placement = 0;
        prs_GetBoolByProxy(site, pk_canskew, canSkew);
        prs_GetShortByProxy(site, pk_placementtype, placement);
        EXPECT_EQ(canSkew, c.canSkew);
        EXPECT_EQ(placement, c.expected);
    }
}

TEST_F(TplTemplates, PruneDeletesMatchingDescendantsAndKeepsTheRest) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    const auto built = AddPrototypeCanvas(project.document, project.Settings(), {});
    const auto layer = built.layers[0];
    const auto keep = tpl_CreateSite(project.document, layer, {}, -1);
    const auto generated = tpl_CreateSite(project.document, layer, {}, -1);
    prs_SetShortByProxy(generated, pk_calendarobjecttype, 3);
    // A missing property counts as not generated, which is what keeps the first site: it was given
    // no calendar type.
    const auto isGenerated = [](const prs_PersistentObject& object) {
        std::int16_t type = 0;
        return prs_GetShort(object, pk_calendarobjecttype, type) && type > 0;
    };
    // Pruning starts at the canvas although the sites sit on a layer further down, so this also
    // covers the walk through the levels between.
    tpl_Templates::PruneChildren(project.document, built.canvas, false, isGenerated);
    EXPECT_EQ(Children(layer), (std::vector<prs_ObjectProxy>{keep}));
    // The object is deleted as well as detached: its old handle now resolves to null.
    EXPECT_EQ(generated.GetObject(), nullptr);

    // Clearing the layer takes no predicate and removes the site that pruning had spared.
    project.Type().ClearFirstLayer(project.document, project.Settings());
    EXPECT_TRUE(Children(layer).empty());
}

TEST_F(TplTemplates, DefaultTextFrameGoesOnTheNumberedFaceOnly) {
    TestProject project(m_resources, m_types, guid_SimpleDocType);
    auto& type = project.Type();
    const auto numbered = AddPrototypeCanvas(project.document, project.Settings(),
                                             {.facesAcross = 2, .resourceIds = {45, 0}});
    // Without the request for a frame the call still succeeds but leaves the layer empty. The same
    // canvas is then used again with the request, so the frame found below comes from the second
    // call.
    EXPECT_TRUE(type.AddDefaultTextFrame(&project.document, numbered.canvas, false, {}));
    EXPECT_TRUE(Children(numbered.layers[1]).empty());
    EXPECT_TRUE(type.AddDefaultTextFrame(&project.document, numbered.canvas, true, {}));
    EXPECT_TRUE(Children(numbered.layers[0]).empty());
    const auto frames = Children(numbered.layers[1]);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Long(frames[0], pk_subtype), 1);
    EXPECT_EQ(Long(frames[0], pk_width), 100);
    const auto text = doc_GetFirstChild(frames[0]);
    EXPECT_EQ(text.GetObject()->GetTypeID(), guid_TextType);
    std::int16_t vertical = 0;
    prs_GetShortByProxy(text, pk_verticalalignment, vertical);
    EXPECT_EQ(vertical, 3);

    const auto unnumbered =
        AddPrototypeCanvas(project.document, project.Settings(), {.resourceIds = {46}});
    // Here the canvas's resource id is 46 alone, and asking for a frame reports failure.
    EXPECT_FALSE(type.AddDefaultTextFrame(&project.document, unnumbered.canvas, true, {}));
}

// The project is a member of the derived class, so the resources and the broker it refers to are
// built before it and destroyed after it.
class TplFindFreeFace : public TplTemplates {
protected:
    TplFindFreeFace() : m_project(m_resources, m_types, guid_SimpleDocType) {}

    // A sheet of the project whose faces each hold a site.
    void AddFullSheet(std::int16_t faces) {
        const auto built =
            AddPrototypeCanvas(m_project.document, m_project.Settings(), {.facesAcross = faces});
        // An empty site is enough to make a face count as used; no content is needed.
        for (const auto& layer : built.layers)
            tpl_CreateSite(m_project.document, layer, {}, -1);
    }

    TestProject m_project;
};

TEST_F(TplFindFreeFace, SkipsUsedFacesWithinAndAcrossCanvases) {
    AddFullSheet(2);
    const auto next = AddPrototypeCanvas(
        m_project.document, m_project.Settings(),
        {.facesAcross = 2, .reserved = ReservedLayer::First, .reservedText = true});
    // Together with the full first sheet this leaves one free face. The search goes through canvas
    // 0 with faces 0 and 1, then canvas 1 with face 0, and stops at canvas 1, face 1.
    tpl_CreateSite(m_project.document, next.layers[0], {}, -1);
    std::int16_t canvas = 0;
    std::int16_t face = 0;
    // The second face of the second sheet: its reserved layer's content does not count.
    EXPECT_EQ(m_project.Type().FindFreeFace(m_project.document, canvas, face), next.faces[1]);
    EXPECT_EQ(canvas, 1);
    EXPECT_EQ(face, 1);
}

TEST_F(TplFindFreeFace, PastTheLastCanvasAddsThePrototypesOnce) {
    AddFullSheet(1);
    AddFullSheet(1);
    AddPrototypeCanvas(m_project.document, m_project.Holder(), {.facesAcross = 2});
    // The search starts at the last canvas, whose one face is used. Running past it copies the
    // prototype, which becomes canvas 2, and the search goes on with face 0 of that copy.
    std::int16_t canvas = 1;
    std::int16_t face = 0;
    const auto found = m_project.Type().FindFreeFace(m_project.document, canvas, face);
    const auto canvases = Children(m_project.Settings());
    ASSERT_EQ(canvases.size(), 3u);
    EXPECT_EQ(canvas, 2);
    EXPECT_EQ(face, 0);
    EXPECT_EQ(found, Children(canvases[2])[0]);
}

TEST_F(TplFindFreeFace, FaceWithOnlyAReservedLayerGetsALayer) {
    const auto built = AddPrototypeCanvas(m_project.document, m_project.Settings(),
                                          {.reserved = ReservedLayer::Last});
    // Leaves the face with its reserved layer alone. The search still accepts the face but gives
    // it an ordinary layer, so two layers are expected afterwards.
    built.faces[0].GetObject()->RemoveChild(built.layers[0]);
    std::int16_t canvas = 0;
    std::int16_t face = 0;
    EXPECT_EQ(m_project.Type().FindFreeFace(m_project.document, canvas, face), built.faces[0]);
    EXPECT_EQ(Children(built.faces[0]).size(), 2u);
}

TEST_F(TplFindFreeFace, FailsWhenPrototypesAddNoFreeFace) {
    AddFullSheet(1);
    std::int16_t canvas = 0;
    std::int16_t face = 0;
    // The holder is empty, so no canvas can be added and the search has to give up.
    EXPECT_ANY_THROW(m_project.Type().FindFreeFace(m_project.document, canvas, face));

    // Prototypes whose faces are full would otherwise be added without end.
    const auto full = AddPrototypeCanvas(m_project.document, m_project.Holder(), {});
    tpl_CreateSite(m_project.document, full.layers[0], {}, -1);
    // The indexes are updated by the search, so they are reset before it runs again.
    canvas = 0;
    face = 0;
    EXPECT_THROW(m_project.Type().FindFreeFace(m_project.document, canvas, face),
                 exc_Exception);
    // One copy of the full prototype was added to the existing sheet before the search failed,
    // hence two canvases and not more.
    EXPECT_EQ(Children(m_project.Settings()).size(), 2u);
}

} // namespace
