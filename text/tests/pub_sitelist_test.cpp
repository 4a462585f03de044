/*
 * Checks how a list of sites turns the properties of a site and its text frame into layout
 * attributes and an outline region. The fixture builds one site with one frame in a test document,
 * and each test sets properties, adds the site and reads back the last record in the list. The
 * context passed to the list fixes the units per inch and records the regions reported for
 * repainting. In these calls 0 is the result for success and 2 the one for a site the list cannot
 * use.
 */
#include "text/pub/sitelist.h"

#include "core/prs/accessors.h"
#include "document/cui/properties.h"
#include "document/tests/doc_testdoubles.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Counts the regions reported for repainting.
class CountingContext : public IQNContext {
public:
    std::int32_t GetUnitsPerInch() override { return 10000; }
    pub_Result InvalidateRegion(const pub_SiteHandle&, const typ_Region& region) override {
        // Only the bounding box is kept, which is enough for the rectangular frames used here.
        reported.push_back(*region.GetBounds());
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
    std::vector<doc_RectF> reported;
};

// A site with its text frame, made with the document model's defaults.
class PubSiteList : public ::testing::Test {
protected:
    PubSiteList() {
        site = world.Add(world.container, guid_ItemType);
        frame = world.Add(site, guid_PubFrameType);
        // The size is set on the site and not on the frame, and the outline of the region is built
        // from it.
        prs_SetLongByProxy(site, "width", 20000);
        prs_SetLongByProxy(site, "height", 30000);
    }

    // Looks at the site added last, so a site must have been added before the call. The pointer
    // leads into the list's own record and must not be kept across a change to the list.
    const pub_AttributeValue* Find(pub_AttributeId id) {
        for (const auto& value : list.GetSites().back().frameAttributes)
            if (value.GetId() == id)
                return &value;
        return nullptr;
    }
    // Gives no value both when the attribute is absent and when it cannot be read as a float.
    std::optional<float> Float(pub_AttributeId id) {
        const pub_AttributeValue* value = Find(id);
        float out = 0;
        if (!value || !pub_AttributeValue(*value).GetFloat(id, out))
            return std::nullopt;
        return out;
    }

    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world{resources};
    prs_ObjectProxy site;
    prs_ObjectProxy frame;
    CountingContext context;
    // Declared after context, which it is constructed with, so the context also outlives it.
    pub_SiteList list{context};
};

} // namespace

TEST_F(PubSiteList, ReadsTheFrameInDocumentUnits) {
    for (const char* name : {"leftmargin", "rightmargin", "topmargin", "bottommargin"})
        ASSERT_TRUE(prs_SetLongByProxy(frame, name, 9));
    // Region ids come from a counter that outlives a single list. Without the reset, the ids 1 and
    // 2 expected below would depend on what ran earlier.
    pub_ResetRegionIds();
    ASSERT_EQ(list.AddSite(site), 0);
    for (auto id : {pub_AttributeId::LeftMargin, pub_AttributeId::RightMargin,
                    pub_AttributeId::TopMargin, pub_AttributeId::BottomMargin}) {
        ASSERT_TRUE(Float(id).has_value());
        // The margins are stored in points, 72 to the inch: 9 / 72 * 10000 = 1250.
        EXPECT_FLOAT_EQ(*Float(id), 1250);
    }
    pub_AttributeValue spacing = *Find(pub_AttributeId::FrameLineSpacing);
    pub_LineSpacing lineSpacing;
    ASSERT_TRUE(spacing.GetLineSpacing(pub_AttributeId::FrameLineSpacing, lineSpacing));
    EXPECT_EQ(lineSpacing, (pub_LineSpacing{5, 1.0f}));
    pub_AttributeValue background = *Find(pub_AttributeId::FrameBackground);
    typ_RGBA colour;
    ASSERT_TRUE(background.GetColor(pub_AttributeId::FrameBackground, colour));
    EXPECT_EQ(colour, typ_RGBA(255, 255, 255, 0)); // "fillbackground" is false by default

    const pub_SiteRecord& record = list.GetSites().back();
    ASSERT_EQ(record.regions.size(), 1u);
    EXPECT_EQ(record.regions[0].id, 1u);
    EXPECT_EQ(record.regions[0].shape.outline.GetVertices(),
              (std::vector<Point2<float>>{{0, 0}, {20000, 0}, {20000, 30000}, {0, 30000}}));

    EXPECT_EQ(list.Relayout({}), 0);
    // A new layout replaces the region with one that has a fresh id, so an id kept from before no
    // longer matches.
    EXPECT_EQ(list.GetSites().back().regions[0].id, 2u);
    ASSERT_EQ(context.reported.size(), 1u);
    EXPECT_EQ(context.reported[0], (doc_RectF{0, 0, 20000, 30000}));
}

TEST_F(PubSiteList, FrameValuesThatGiveNoAttribute) {
    // A negative margin and a missing one both yield no attribute, while the untouched top margin
    // still yields one.
    ASSERT_TRUE(prs_SetLongByProxy(frame, "rightmargin", -1));
    frame.GetObject()->GetPropertyGroup().RemoveProperty("leftmargin");
    ASSERT_TRUE(prs_SetLongByProxy(site, "width", 0));
    ASSERT_TRUE(prs_SetBoolByProxy(site, "fillbackground", true));
    ASSERT_TRUE(cui_SetRGBAProperty(*site.GetObject(), "backgroundcolor", typ_RGBA(1, 2, 3, 255)));
    ASSERT_EQ(list.AddSite(site), 0);
    EXPECT_FALSE(Float(pub_AttributeId::LeftMargin));
    EXPECT_FALSE(Float(pub_AttributeId::RightMargin));
    EXPECT_TRUE(Float(pub_AttributeId::TopMargin));
    // A width of 0 is raised to 1, so the outline does not collapse into a line.
    EXPECT_EQ(list.GetSites().back().regions[0].shape.outline.GetVertices()[1].x, 1);
    pub_AttributeValue background = *Find(pub_AttributeId::FrameBackground);
    typ_RGBA colour;
    ASSERT_TRUE(background.GetColor(pub_AttributeId::FrameBackground, colour));
    EXPECT_EQ(colour, typ_RGBA(1, 2, 3, 255));
}

TEST_F(PubSiteList, MapsTheVerticalAlignment) {
    // Stored value first, attribute value second; the two numberings differ. The 0 marks a stored
    // value that has no counterpart and must produce no attribute.
    const std::pair<std::int16_t, std::int32_t> kCases[] = {{1, 2}, {2, 3}, {3, 1}, {4, 4}, {5, 0}};
    for (const auto& [stored, expected] : kCases) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(prs_SetShortByProxy(site, "verticalalignment", stored));
        // The list is emptied so that each pass reads a record built from the value just stored.
        list.Clear();
        ASSERT_EQ(list.AddSite(site), 0);
        const pub_AttributeValue* found = Find(pub_AttributeId::VerticalAlignment);
        if (expected == 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        std::int32_t value = 0;
        ASSERT_TRUE(pub_AttributeValue(*found).GetLong(pub_AttributeId::VerticalAlignment, value));
        EXPECT_EQ(value, expected);
    }
}

TEST_F(PubSiteList, UpdatesOnlyAKnownSite) {
    ASSERT_EQ(list.AddSite(site), 0);
    // The frame is a real object but was not added as a site, so it is refused.
    EXPECT_EQ(list.UpdateSite(frame), 2);
    ASSERT_TRUE(prs_SetLongByProxy(site, "height", 500));
    EXPECT_EQ(list.UpdateSite(site), 0);
    // The new height reaches the record only through UpdateSite. Vertex 2 is the corner at full
    // width and full height.
    EXPECT_EQ(list.GetSites().back().regions[0].shape.outline.GetVertices()[2].y, 500);
    EXPECT_EQ(list.AddSite(pub_SiteHandle()), 2); // a handle that resolves to nothing
}
