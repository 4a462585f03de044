// Hit testing: point, band, id and type searches over the top-level objects of the view's context.
#include "view/vcw/hittest.h"

#include "view/tests/vcw_viewfixture.h"

#include "document/tpl/templates.h"

#include <gtest/gtest.h>

namespace {

using vcw_test::ViewWorld;
using Handles = std::vector<prs_ObjectProxy>;

// A view whose client pixels are page units, with visible sites of 1000 x 2000.
class VcwHitTest : public ::testing::Test {
protected:
    // An identity matrix makes client coordinates equal page coordinates, so the tests can use
    // page numbers directly.
    VcwHitTest() {
        world.view->SetWorldToViewCache(mat_Matrix2d{});
        prs_SetBoolByProxy(world.layer, pk_visible, true);
    }
    prs_ObjectProxy Site(std::int32_t x, std::int32_t y, const prs_ObjectProxy& parent = {},
                         const prs_ObjectProxy& content = {}) {
        // Without a parent the world places the site on its layer. With one, the site is created
        // under that parent and may hold content, and its geometry has to be filled in below.
        const auto site = parent.GetBroker() ? tpl_CreateSite(world.Document(), parent, content, -1)
                                             : world.AddSite(x, y);
        if (parent.GetBroker()) {
            prs_SetLongByProxy(site, pk_xpos, x);
            prs_SetLongByProxy(site, pk_ypos, y);
            prs_SetLongByProxy(site, pk_width, 1000);
            prs_SetLongByProxy(site, pk_height, 2000);
            prs_SetLongByProxy(site, "placementtype", -0x8000);
        }
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
    // A group on the layer at (x, y), 1000 x 2000, holding one site at its corner.
    prs_ObjectProxy Group(std::int32_t x, std::int32_t y, prs_ObjectProxy& member) {
        const auto group = tpl_CreateObject(world.Document(), guid_PlacementType);
        prs_Resolve(world.layer)->AddChild(*prs_Resolve(group));
        // Only the first entry names std::pair; the braced ones take their type from it.
        for (const auto& [key, value] : {std::pair{pk_xpos, x},
                                         {pk_ypos, y},
                                         {pk_width, 1000},
                                         {pk_height, 2000},
                                         {"originalwidth", 1000},
                                         {"originalheight", 2000}})
            prs_SetLongByProxy(group, key, value);
        prs_SetLongByProxy(group, "placementtype", -0x8000);
        prs_SetBoolByProxy(group, pk_visible, true);
        // The member fills the group exactly, so any point inside the group also lies on the
        // member.
        member = Site(0, 0, group);
        return group;
    }
    // Keeps the order of the entries, so comparing with an expected list checks stacking order as
    // well as content.
    static Handles Found(const vcw_Selection& selection) {
        Handles out;
        for (const auto& entry : selection.GetEntries())
            out.push_back(entry.handle);
        return out;
    }
    Handles AtPoint(float x, float y, bool visibleOnly = true) {
        vcw_Selection found;
        world.view->SelectObjectsAtPoint({x, y}, found, visibleOnly);
        return Found(found);
    }
    Handles InRect(const doc_RectF& rect) {
        vcw_Selection found;
        world.view->SelectObjectsInRect(rect, found, true);
        return Found(found);
    }
    Handles ById(const prs_ObjectProxy& object, bool visibleOnly) {
        vcw_Selection found;
        world.view->SelectObjectsById(object.GetGUID().GetString(), found, visibleOnly);
        return Found(found);
    }
    Handles ByType(const typ_String& type) {
        vcw_Selection found;
        world.view->SelectObjectsByType(type, found, true);
        return Found(found);
    }

    ViewWorld world;
};

TEST_F(VcwHitTest, OverlappingObjectsAreFoundTopmostFirst) {
    const auto below = Site(0, 0), above = Site(500, 500);
    // The sites overlap from (500, 500) to (1000, 2000), so (700, 700) hits both and (200, 200)
    // only the lower one. The site made later lies on top.
    EXPECT_EQ(AtPoint(700, 700), (Handles{above, below}));
    EXPECT_EQ(AtPoint(200, 200), (Handles{below}));
    EXPECT_EQ(AtPoint(5000, 5000), Handles{});

    vcw_Selection found(world.view.get());
    world.view->SelectObjectsAtPoint({700, 700}, found, true);
    world.view->SetSelection(found);
    // The order must survive SetSelection, since the front entry is the one the tests treat as the
    // selected object.
    EXPECT_EQ(world.view->GetSelection().GetEntries().front().handle, above);
}

TEST_F(VcwHitTest, AGroupIsFoundAsAWhole) {
    prs_ObjectProxy member;
    const auto group = Group(3000, 0, member);
    // The point is (100, 100) inside the group, where its member lies too, but only the group is
    // returned.
    EXPECT_EQ(AtPoint(3100, 100), (Handles{group}));
    // Even with the visibility check off, a member is not found by its id, because the search
    // stays on top-level objects.
    EXPECT_EQ(ById(member, false), Handles{});
    EXPECT_EQ(ById(group, false), (Handles{group}));
}

TEST_F(VcwHitTest, HiddenOrLockedLayersAreSearchedOnlyAsTheContext) {
    const auto site = Site(0, 0);
    for (const auto& [key, value] : {std::pair{pk_visible, false}, {pk_locked, true}}) {
        SCOPED_TRACE(key);
        // Both flags go back to normal before one is changed, otherwise the locked case would
        // still run on the hidden layer of the case before it.
        prs_SetBoolByProxy(world.layer, pk_visible, true);
        prs_SetBoolByProxy(world.layer, pk_locked, false);
        prs_SetBoolByProxy(world.layer, key, value);
        // The type GUID of the current selection sets the search context. With the page as context
        // the hidden or locked layer is passed over; with the layer itself as context the same two
        // searches find the site.
        world.view->GetSelection().SetTypeGuid(guid_PageType);
        EXPECT_EQ(AtPoint(100, 100), Handles{});
        EXPECT_EQ(InRect({-10, -10, 1010, 2010}), Handles{});
        world.view->GetSelection().SetTypeGuid(guid_LayerType);
        EXPECT_EQ(AtPoint(100, 100), (Handles{site}));
        EXPECT_EQ(InRect({-10, -10, 1010, 2010}), (Handles{site}));
    }
}

TEST_F(VcwHitTest, ABandSelectsOnlyWhatItCoversWhole) {
    const auto site = Site(0, 0);
    // The site spans (0, 0) to (1000, 2000). The third band stops at x = 500 and so covers only
    // half of it. The last one has left greater than right, and the search does not put the
    // corners in order, so the caller has to.
    const struct {
        doc_RectF band;
        bool found;
    } cases[] = {
        {{-10, -10, 1010, 2010}, true},
        {{0, 0, 1000, 2000}, true}, // edges included
        {{0, 0, 500, 2010}, false},
        {{1010, -10, -10, 2010}, false}, // swapped corners
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.band.left);
        EXPECT_EQ(InRect(each.band), each.found ? Handles{site} : Handles{});
    }
}

TEST_F(VcwHitTest, TypeAndIdSearchesHonourVisibility) {
    const auto text = tpl_CreateNamedObject(world.Document(), "text");
    // Passing the layer as parent takes the branch of Site that can attach content.
    const auto withText = Site(0, 0, world.layer, text);
    const auto empty = Site(2000, 0), hidden = Site(4000, 0);
    prs_SetBoolByProxy(hidden, pk_visible, false);

    // The hidden site is absent, and the site made later comes first.
    EXPECT_EQ(ByType(""), (Handles{empty, withText}));
    // The type is matched against the content, but the result is the site that holds it.
    EXPECT_EQ(ByType(guid_TextType.GetString()), (Handles{withText}));
    EXPECT_EQ(ById(hidden, true), Handles{});
    // The same hidden object is found once visibleOnly is false, by id here and by point below.
    EXPECT_EQ(ById(hidden, false), (Handles{hidden}));
    EXPECT_EQ(AtPoint(4100, 100, false), (Handles{hidden}));
}

TEST_F(VcwHitTest, ASingularCachedMatrixFindsNothingByPosition) {
    const auto site = Site(0, 0);
    mat_Matrix2d flat;
    // This matrix sends every page point to (0, 0) and has no inverse, so a client position cannot
    // be traced back to the page.
    flat.SetScale(0, 0);
    world.view->SetWorldToViewCache(flat);
    // The point (0, 0) would match if the site were mapped forward; the search must give up
    // instead.
    EXPECT_EQ(AtPoint(0, 0), Handles{});
    EXPECT_EQ(InRect({-10, -10, 1010, 2010}), Handles{});
    // An id search needs no position, so the matrix does not affect it.
    EXPECT_EQ(ById(site, true), (Handles{site}));
}

} // namespace
