// The selection commands: stepping through the stacking order.
#include "view/vcw/selectcommands.h"

#include "view/tests/vcw_viewfixture.h"

#include "document/tpl/templates.h"

#include <gtest/gtest.h>

namespace {

using vcw_test::ViewWorld;

class VcwSelectByZOrder : public ::testing::Test {
protected:
    VcwSelectByZOrder() { prs_SetBoolByProxy(world.layer, pk_visible, true); }
    prs_ObjectProxy Visible(prs_ObjectProxy object) {
        prs_SetBoolByProxy(object, pk_visible, true);
        return object;
    }
    prs_ObjectProxy Step(const prs_ObjectProxy& current, std::uint32_t direction) {
        auto& selection = world.view->GetSelection();
        vcw_cmdSelectByZOrder("Select Before", current.GetGUID().GetString(),
                              guid_PageType.GetString(), *world.view->GetCursorManager(), selection,
                              direction)
            .Do();
        return selection.GetEntries().empty() ? prs_ObjectProxy()
                                              : selection.GetEntries().front().handle;
    }
    ViewWorld world;
};

TEST_F(VcwSelectByZOrder, StepsAndWrapsOverItemsBeforeGroups) {
    const auto group = tpl_CreateObject(world.Document(), guid_PlacementType);
    prs_Resolve(world.layer)->AddChild(*prs_Resolve(group));
    Visible(group);
    const auto first = Visible(world.AddSite(0, 0)), last = Visible(world.AddSite(10, 0));
    prs_SetBoolByProxy(world.AddSite(20, 0), pk_visible, false); // never a candidate
    const auto none = prs_ObjectProxy();
    EXPECT_EQ(vcw_cmdSelectByZOrder::CollectCandidates(world.page.faces[0]),
              (prs_HandleList{first, last, group}));

    const struct {
        prs_ObjectProxy current;
        std::uint32_t direction;
        prs_ObjectProxy expected;
    } cases[] = {
        {none, 0, first},  {none, 1, group},  {first, 0, last},
        {group, 0, first}, {first, 1, group}, {last, 1, first},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.direction);
        EXPECT_EQ(Step(each.current, each.direction), each.expected);
    }
}

TEST_F(VcwSelectByZOrder, NoCandidatesLeaveTheSelectionEmpty) {
    const auto site = Visible(world.AddSite(0, 0));
    prs_SetBoolByProxy(world.layer, pk_locked, true);
    EXPECT_EQ(Step(site, 0), prs_ObjectProxy());
    EXPECT_EQ(world.view->GetSelection().GetCount(), 0);
}

TEST(VcwSetSelection, DoSelectsAndUndoBringsThePreviousSelectionBack) {
    ViewWorld world;
    auto& view = *world.view;
    const auto first = world.AddSite(0, 0), second = world.AddSite(10, 0);
    vcw_Selection before(&view), after(&view);
    before.AddEntry({first, mat_Matrix2d{}});
    after.AddEntry({second, mat_Matrix2d{}});
    view.SetSelection(before);
    vcw_cmdSetSelection command(view, &after, cmd_CommandType::ctUndoable);
    command.Do();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, second);
    command.Undo();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, first);
    EXPECT_EQ(view.GetSelection().GetCount(), 1);

    vcw_cmdSetSelection(view, nullptr, cmd_CommandType::ctUndoable).Do();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, first);
}

TEST(VcwRectToArcGeometry, TurnsARectangleIntoTheArcItHolds) {
    ViewWorld world;
    const struct {
        std::int32_t x, y, w, h;
        std::int32_t cx, cy, outer, inner;
        float sweep;
    } cases[] = {
        {0, 0, 200, 100, 100, 50, 100, 75, 3.1415927f},
        {0, 0, 300, 100, 150, 50, 138, 100, 3.9311750f},
        {10, 20, 200, 200, 110, 120, 100, 75, 5.8904862f}, // the upper clamp
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.w);
        const auto site = world.AddSite(each.x, each.y);
        prs_SetLongByProxy(site, pk_width, each.w);
        prs_SetLongByProxy(site, pk_height, each.h);
        xtp_PropertyGroup out;
        vcw_RectToArcGeometry(*prs_Resolve(site), out);
        const auto value = [&out](const char* name) {
            xtp_Property property;
            EXPECT_TRUE(out.GetProperty(name, property)) << name;
            return property.GetQuantity();
        };
        const auto longOf = [&value](const char* name) {
            std::int32_t v = 0;
            value(name).GetLong(v);
            return v;
        };
        EXPECT_EQ(longOf("xpos"), each.cx);
        EXPECT_EQ(longOf("ypos"), each.cy);
        EXPECT_EQ(longOf("height"), each.outer);
        EXPECT_EQ(longOf("width"), each.inner);
        float sweep = 0;
        value("skewangle").GetFloat(sweep);
        EXPECT_NEAR(sweep, each.sweep, 1e-5f);
    }
}

} // namespace
