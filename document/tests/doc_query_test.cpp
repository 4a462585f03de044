// The query manager and the resource-type query of a document.

#include "document/doc/query.h"
#include "document/tests/doc_testdoubles.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tree runs settings, canvas, face, layer. The layer holds, in this order, a graphic site, a
// text site, a group with two sites of its own, and a site without content, so the tests cover
// each kind of child the query has to sort.
class DocQueryResource : public ::testing::Test {
protected:
    DocQueryResource() : m_world(m_resources) {
        const auto canvas = m_world.Add(m_world.settings, guid_DocumentType);
        m_layer = m_world.Add(m_world.Add(canvas, guid_PageType), guid_LayerType);
        m_graphicSite = Site(m_layer, guid_GraphicType);
        m_textSite = Site(m_layer, guid_TextType);
        // Added before the empty site on purpose: the group stands third among the children but
        // comes last in the expected result, which shows that the query does not simply follow
        // child order.
        m_group = m_world.Add(m_layer, guid_PlacementType);
        // The group's first child has to be a site, because the type search looks at the first
        // child and the group is to match the item type.
        Site(m_group, guid_TextType);
        Site(m_group, guid_GraphicType);
        m_emptySite = m_world.Add(m_layer, guid_ItemType);
    }
    prs_ObjectProxy Site(const prs_ObjectProxy& parent, const typ_GUID& contentType) {
        const auto site = m_world.Add(parent, guid_ItemType);
        m_world.Add(site, contentType);
        return site;
    }
    // Both the id and the type of the start object travel as strings; the type must agree with the
    // object's real one or the query throws.
    doc_QueryParameters Start() const {
        doc_QueryParameters parameters;
        parameters.Set("StartObject", typ_Variant(m_layer.GetGUID().GetString()));
        parameters.Set("StartObjectType", typ_Variant(guid_LayerType.GetString()));
        return parameters;
    }
    std::vector<prs_ObjectProxy> Run(const doc_QueryParameters& parameters) {
        prs_PersistentObjectSet result;
        // The settings object is put in beforehand and appears in no expected list, so the query
        // must replace what the set held rather than append to it.
        result.GetIterator().Append(m_world.settings);
        EXPECT_TRUE(m_world.document.ExecuteQuery(result, "ResourceTypeQuery", parameters));
        std::vector<prs_ObjectProxy> handles;
        for (auto list = result.GetIterator(); !list.IsDone(); list.Next())
            handles.push_back(list.GetCurrent());
        return handles;
    }

    // Member order matters: the brokers inside m_world keep a reference to m_resources, which must
    // therefore be built before it and destroyed after it.
    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    doc_test::TestDocument m_world;
    prs_ObjectProxy m_layer;
    prs_ObjectProxy m_graphicSite;
    prs_ObjectProxy m_textSite;
    prs_ObjectProxy m_group;
    prs_ObjectProxy m_emptySite;
};

// The sites inside the group are the group's: the find visitor passes them over.
TEST_F(DocQueryResource, GivesTheSitesThenTheGroupSites) {
    EXPECT_EQ(Run(Start()),
              (std::vector<prs_ObjectProxy>{m_graphicSite, m_textSite, m_emptySite, m_group}));
}

TEST_F(DocQueryResource, KeepsOnlyObjectsWhoseContentIsOfTheSearchedType) {
    auto parameters = Start();
    parameters.Set("SearchObjectType", typ_Variant(guid_TextType.GetString()));
    // The graphic site holds a graphic, the group's first child is a site and the empty site has
    // no child at all, so one object is left.
    EXPECT_EQ(Run(parameters), (std::vector<prs_ObjectProxy>{m_textSite}));
    parameters.Set("SearchObjectType", typ_Variant(guid_ItemType.GetString()));
    EXPECT_EQ(Run(parameters), (std::vector<prs_ObjectProxy>{m_group})); // its first child
}

TEST_F(DocQueryResource, ThrowsWithoutAStartObjectOrItsType) {
    prs_PersistentObjectSet result;
    // Each round leaves out one of the two names and copies the other from a complete set, so a
    // throw can be traced to the missing one.
    for (const char* missing : {"StartObject", "StartObjectType"}) {
        SCOPED_TRACE(missing);
        doc_QueryParameters parameters;
        const auto all = Start();
        for (const char* name : {"StartObject", "StartObjectType"}) {
            auto entry = all.GetIterator();
            typ_Variant value;
            // The string_view makes this a comparison of the text; two plain char pointers would
            // compare addresses.
            if (std::string_view(name) != missing && entry.Seek(name) && entry.GetValue(value))
                parameters.Set(name, value);
        }
        EXPECT_ANY_THROW(m_world.document.ExecuteQuery(result, "ResourceTypeQuery", parameters));
    }
    // Here both parameters are present, but the type is not that of the layer the id leads to.
    auto wrongType = Start();
    wrongType.Set("StartObjectType", typ_Variant(guid_BuiltInPalette.GetString()));
    EXPECT_ANY_THROW(m_world.document.ExecuteQuery(result, "ResourceTypeQuery", wrongType));
}

// Counts its runs; a query of the resource type's name that must never run.
class CountingQuery : public doc_DocumentQuery {
public:
    using doc_DocumentQuery::doc_DocumentQuery;
    void Execute(prs_PersistentObjectSet&, const doc_QueryParameters&) override { ++runs; }
    int runs = 0;
};

TEST(DocQueryManager, KeepsTheFirstQueryOfANameAndRunsByName) {
    doc_DocDocument document;
    doc_QueryManager manager;
    auto first = std::make_unique<CountingQuery>("ResourceTypeQuery", document);
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards.
    auto* kept = first.get();
    EXPECT_EQ(manager.Register(std::move(first)), nullptr);
    auto second = std::make_unique<CountingQuery>("ResourceTypeQuery", document);
    auto* refused = second.get();
    // Register answers null when it takes the query over and gives the query itself back when the
    // name is taken. The returned owner is a temporary, so the refused query is gone after this
    // statement and its pointer must not be used again.
    EXPECT_EQ(manager.Register(std::move(second)).get(), refused); // handed back, not destroyed
    EXPECT_EQ(manager.Find("ResourceTypeQuery"), kept);
    // Names are matched with their case.
    EXPECT_EQ(manager.Find("resourcetypequery"), nullptr);

    prs_PersistentObjectSet result;
    EXPECT_TRUE(manager.Execute(result, "ResourceTypeQuery", {}));
    // An unknown name is reported by the return value, not by an exception.
    EXPECT_FALSE(manager.Execute(result, "NoSuchQuery", {}));
    EXPECT_EQ(kept->runs, 1);
}

} // namespace
