// The selection commands: stepping through the stacking order.
#include "view/vcw/selectcommands.h"

#include "view/tests/vcw_viewfixture.h"

#include "document/tpl/templates.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vcw_test::ViewWorld;

class VcwSelectByZOrder : public ::testing::Test {
protected:
    // Tests start from a visible layer, so a site's own flags, or a lock set by the test, decide
    // whether it is a candidate.
    VcwSelectByZOrder() { prs_SetBoolByProxy(world.layer, pk_visible, true); }
    prs_ObjectProxy Visible(prs_ObjectProxy object) {
        prs_SetBoolByProxy(object, pk_visible, true);
        return object;
    }
    // Runs one step and reports the first selected object, or a null handle when the selection
    // ends up empty. The command gets the current object as a GUID string, so a null handle passes
    // its GUID for "nothing current".
    prs_ObjectProxy Step(const prs_ObjectProxy& current, std::uint32_t direction) {
        auto& selection = world.view->GetSelection();
        vcw_cmdSelectByZOrder("Select Before", current.GetGUID().GetString(),
                              guid_PageType.GetString(), *world.view->GetCursorManager(), selection,
                              direction)
            .Do();
        return selection.GetEntries().empty() ? prs_ObjectProxy()
                                              : selection.GetEntries().front().handle;
    }
    // GoogleTest builds a new fixture for each test, so no selection or site carries over from one
    // test to the next.
    ViewWorld world;
};

TEST_F(VcwSelectByZOrder, StepsAndWrapsOverItemsBeforeGroups) {
    // The group joins the layer before either site, yet it is expected last among the candidates.
    // That shows the order puts items ahead of groups and does not just follow the order of the
    // children.
    const auto group = tpl_CreateObject(world.Document(), guid_PlacementType);
    prs_Resolve(world.layer)->AddChild(*prs_Resolve(group));
    Visible(group);
    const auto first = Visible(world.AddSite(0, 0)), last = Visible(world.AddSite(10, 0));
    prs_SetBoolByProxy(world.AddSite(20, 0), pk_visible, false); // never a candidate
    const auto none = prs_ObjectProxy();
    EXPECT_EQ(vcw_cmdSelectByZOrder::CollectCandidates(world.page.faces[0]),
              (prs_HandleList{first, last, group}));

    // Direction 0 walks forward through {first, last, group} and 1 walks backward, both wrapping
    // at the ends: group steps forward to first, and first steps back to group. With no current
    // object, 0 starts at the front and 1 at the back.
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

// Neither command changes anything to undo, so an undo of one is a caller's fault.
TEST_F(VcwSelectByZOrder, UndoOfASelectionCommandIsAProgrammingError) {
    // The threadsafe style runs the test binary anew for the dying statement instead of relying on
    // a bare fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto& selection = world.view->GetSelection();
    vcw_cmdSelectByZOrder byOrder("Select Before", "", guid_PageType.GetString(),
                                  *world.view->GetCursorManager(), selection, 0);
    // In a build with NDEBUG this macro just runs the statement and expects no death, so there
    // Undo has to return normally.
    EXPECT_DEBUG_DEATH(byOrder.Undo(), "nothing to undo");
    vcw_cmdSelectAllObjectTypes byType("Select", world.Document(), *world.view->GetCursorManager(),
                                       selection, 0, false);
    EXPECT_DEBUG_DEATH(byType.Undo(), "nothing to undo");
}

TEST_F(VcwSelectByZOrder, NoCandidatesLeaveTheSelectionEmpty) {
    const auto site = Visible(world.AddSite(0, 0));
    // The site itself is visible, so the lock on its layer is what rules it out. Naming it as the
    // current object does not bring it back as a fallback.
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
    // The view must already hold the first selection when the command runs, otherwise Undo would
    // have nothing to return to.
    view.SetSelection(before);
    vcw_cmdSetSelection command(view, &after, cmd_CommandType::ctUndoable);
    command.Do();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, second);
    command.Undo();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, first);
    EXPECT_EQ(view.GetSelection().GetCount(), 1);

    // A null selection makes Do leave the view as it is: the site brought back by the Undo above
    // is still selected.
    vcw_cmdSetSelection(view, nullptr, cmd_CommandType::ctUndoable).Do();
    EXPECT_EQ(view.GetSelection().GetEntries().front().handle, first);
}

TEST(VcwRectToArcGeometry, TurnsARectangleIntoTheArcItHolds) {
    ViewWorld world;
    // The position turns from a corner into the centre: x 10 with width 200 gives 110, and y 20
    // with height 200 gives 120. The outer radius is then kept in height, the inner one in width,
    // and the sweep in skewangle, in radians. The first case is a half turn: radius 100 spans 200
    // by 100, just the rectangle's size. The clamped sweep is 15/8 of pi, so the ring stays short
    // of a full circle.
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
        // The group starts empty, so whatever is read back below was written by the conversion and
        // is not left over from the site.
        xtp_PropertyGroup out;
        vcw_RectToArcGeometry(*prs_Resolve(site), out);
        // A missing property is reported by name but does not stop the test, so the other values
        // of the case are still checked.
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

// Sites on a visible layer holding graphics of each sort and titles of two fonts.
class VcwSelectAllObjectTypes : public ::testing::Test {
protected:
    VcwSelectAllObjectTypes() {
        world.view->SetWorldToViewCache(mat_Matrix2d{});
        prs_SetBoolByProxy(world.layer, pk_visible, true);
    }
    // Puts the content into a new 100 by 100 site on the layer and returns the site, not the
    // content. A null content is allowed and gives a site that holds nothing.
    prs_ObjectProxy Holding(const prs_ObjectProxy& content) {
        const auto site = tpl_CreateSite(world.Document(), world.layer, content, -1);
        for (const auto& [key, value] : {std::pair{pk_xpos, 0},
                                         {pk_ypos, 0},
                                         {pk_width, 100},
                                         {pk_height, 100},
                                         {"placementtype", -0x8000}})
            prs_SetLongByProxy(site, key, value);
        prs_SetBoolByProxy(site, pk_visible, true);
        return site;
    }
    // SetQuantity returns false when it cannot set the value, as for a property the object does
    // not have yet; the property is then added instead.
    static void Put(const prs_ObjectProxy& object, const char* name, const xtp_Quantity& value) {
        const auto resolved = prs_Resolve(object);
        if (!resolved->SetQuantity(name, value))
            resolved->GetPropertyGroup().AddProperty(xtp_Property(name, value));
    }
    // The caller passes a whole quantity, so it also picks whether the type is stored as a short
    // or a long. An id is given for fold and cut lines, which are recognised by their fixed GUID.
    prs_ObjectProxy Graphic(const xtp_Quantity& graphicType, const typ_GUID* id = nullptr) {
        const auto content = id ? tpl_CreateObjectWithId(world.Document(), guid_GraphicType, *id)
                                : tpl_CreateObject(world.Document(), guid_GraphicType);
        Put(content, "graphictype", graphicType);
        return Holding(content);
    }
    prs_ObjectProxy Title(const char* font) {
        const auto content = tpl_CreateObject(world.Document(), guid_TextType);
        Put(content, "fontname", xtp_Quantity(font));
        return Holding(content);
    }
    // Returns ids as a set, so the tests do not depend on the order in which objects are selected.
    // The command works on the view's own selection, and whatever is selected beforehand is its
    // input for kind 7.
    std::set<typ_GUID> Run(std::int32_t kind, bool includeHidden = false) {
        auto& selection = world.view->GetSelection();
        vcw_cmdSelectAllObjectTypes("Select", world.Document(), *world.view->GetCursorManager(),
                                    selection, kind, includeHidden)
            .Do();
        std::set<typ_GUID> out;
        for (const auto& entry : selection.GetEntries())
            out.insert(entry.handle.GetGUID());
        return out;
    }
    // Replaces the whole selection with this one object, which makes it the primary that kind 7
    // compares against.
    void Select(const prs_ObjectProxy& object) {
        vcw_Selection next(world.view.get());
        next.AddEntry({object, mat_Matrix2d{}});
        world.view->SetSelection(next);
    }
    static std::set<typ_GUID> Ids(std::initializer_list<prs_ObjectProxy> objects) {
        std::set<typ_GUID> out;
        for (const auto& each : objects)
            out.insert(each.GetGUID());
        return out;
    }
    ViewWorld world;
};

TEST_F(VcwSelectAllObjectTypes, SortsGraphicsLinesShapesAndSymbols) {
    const auto picture = Graphic(xtp_Quantity(std::int16_t{1}));
    const auto shape = Graphic(xtp_Quantity(std::int16_t{4}));
    const auto symbol = Graphic(xtp_Quantity(std::int16_t{5}));
    const auto longShape = Graphic(xtp_Quantity(std::int32_t{4})); // not the short 4
    // The fixed id outranks the type: this one has the short 4 of a shape and the cut line below
    // has the short 1 of the picture, yet both are expected under kind 4 and not under 5 or 3.
    const auto fold = Graphic(xtp_Quantity(std::int16_t{4}), &guid_FoldLineGraphic);
    const auto cut = Graphic(xtp_Quantity(std::int16_t{1}), &guid_CutLineGraphic);
    const auto title = Title("Arial");
    // Kind 3 takes the graphics that no other kind claims, which is why the long 4 lands there: it
    // does not count as a shape. Kind 0 takes everything, titles included.
    const struct {
        std::int32_t kind;
        std::set<typ_GUID> expected;
    } cases[] = {
        {0, Ids({picture, shape, symbol, longShape, fold, cut, title})},
        {2, Ids({title})},
        {3, Ids({picture, longShape})},
        {4, Ids({fold, cut})},
        {5, Ids({shape})},
        {6, Ids({symbol})},
    };
    // The selection is not cleared between cases. Kind 0 selects all seven sites, so the exact
    // match for kind 2 also proves that a run replaces the earlier selection and does not add to
    // it.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.kind);
        EXPECT_EQ(Run(each.kind), each.expected);
    }
}

TEST_F(VcwSelectAllObjectTypes, HiddenObjectsOnlyWithTheFlag) {
    const auto shown = Graphic(xtp_Quantity(std::int16_t{1}));
    const auto hidden = Graphic(xtp_Quantity(std::int16_t{1}));
    // Graphic returns the site, so the flag is cleared on the site and not on the graphic inside
    // it.
    prs_SetBoolByProxy(hidden, pk_visible, false);
    EXPECT_EQ(Run(3), Ids({shown}));
    EXPECT_EQ(Run(3, true), Ids({shown, hidden}));
}

TEST_F(VcwSelectAllObjectTypes, ItemsLikeThePrimaryShareItsFont) {
    const auto arial = Title("Arial"), other = Title("Arial"), times = Title("Times");
    const auto picture = Graphic(xtp_Quantity(std::int16_t{1}));
    EXPECT_EQ(Run(7), std::set<typ_GUID>{}); // nothing selected: nothing to compare
    Select(arial);
    // The primary is part of its own result, along with the other title in the same font; the
    // Times title and the picture stay out.
    EXPECT_EQ(Run(7), Ids({arial, other}));
    Select(times);
    EXPECT_EQ(Run(7), Ids({times}));

    const auto empty = Holding(prs_ObjectProxy());
    Select(empty); // neither a title nor a graphic: the selection stays
    // With no font or graphic to compare, the run keeps the selected site, unlike the run with an
    // empty selection above, which stays empty.
    EXPECT_EQ(Run(7), Ids({empty}));
}

class VcwChangePlacementType : public ::testing::Test {
protected:
    VcwChangePlacementType() { prs_SetBoolByProxy(world.layer, pk_visible, true); }
    // Leaves the new site as the sole selected object, because the command takes its targets from
    // the selection. Calling it again therefore moves later changes on to the newest site.
    prs_ObjectProxy Rect(std::int32_t w, std::int32_t h, std::int16_t type) {
        const auto site = world.AddSite(0, 0);
        prs_SetLongByProxy(site, pk_width, w);
        prs_SetLongByProxy(site, pk_height, h);
        prs_Resolve(site)->SetQuantity("placementtype", xtp_Quantity(type));
        prs_SetBoolByProxy(site, pk_visible, true);
        vcw_Selection next(world.view.get());
        next.AddEntry({site, mat_Matrix2d{}});
        world.view->SetSelection(next);
        return site;
    }
    // The command has already been done when it is returned. Keep the pointer to call Undo;
    // dropping it leaves the change in place.
    std::unique_ptr<vcw_ChangePlacementType> Change(std::int32_t kind) {
        auto command = std::make_unique<vcw_ChangePlacementType>(
            "Change Placement Type", world.Document(), *world.view->GetCursorManager(),
            world.view->GetSelection(), kind);
        command->Do();
        return command;
    }
    // Takes a snapshot that later changes to the site do not touch. Properties the site lacks are
    // skipped, so a loop over an earlier snapshot checks just what existed at that time.
    static xtp_PropertyGroup Geometry(const prs_ObjectProxy& site) {
        xtp_PropertyGroup out;
        for (const char* name :
             {"xpos", "ypos", "width", "height", "rotationangle", "skewangle", "placementtype"}) {
            xtp_Property property;
            if (prs_Resolve(site)->GetProperty(name, property))
                out.AddProperty(property);
        }
        return out;
    }
    static std::int32_t Long(const prs_ObjectProxy& site, const char* name) {
        std::int32_t value = 0;
        prs_GetLongByProxy(site, name, value);
        return value;
    }
    ViewWorld world;
};

TEST_F(VcwChangePlacementType, RectangleBecomesItsArcAndUndoRestoresIt) {
    const auto site = Rect(200, 100, std::int16_t{0x2000});
    const xtp_PropertyGroup before = Geometry(site);
    // 0x11 reduces to kind 1, and the site keeps its higher bits: 0x2000 with the low four bits
    // replaced by 1 gives 0x2001.
    auto command = Change(0x11); // only the low four bits count
    std::int16_t type = 0;
    prs_GetShortByProxy(site, "placementtype", type);
    EXPECT_EQ(type, 0x2001);
    // These are the numbers of the 200 by 100 case of the geometry test: centre (100, 50), outer
    // radius 100 in height, inner radius 75 in width, sweep of half a turn.
    EXPECT_EQ(Long(site, "xpos"), 100);
    EXPECT_EQ(Long(site, "ypos"), 50);
    EXPECT_EQ(Long(site, "height"), 100);
    EXPECT_EQ(Long(site, "width"), 75);
    float sweep = 0;
    prs_GetFloatByProxy(site, "skewangle", sweep);
    EXPECT_NEAR(sweep, 3.1415927f, 1e-5f);
    EXPECT_EQ(world.view->GetSelection().GetCount(), 1); // framed again

    command->Undo();
    const xtp_PropertyGroup after = Geometry(site);
    // Walks the snapshot from before the change, so each property that existed then must be back
    // with an equal quantity, the full type with its high bits included.
    for (auto it = before.GetIterator(); !it.IsDone(); it.Next()) {
        SCOPED_TRACE(it.GetCurrent()->GetName().c_str());
        xtp_Property restored;
        ASSERT_TRUE(after.GetProperty(it.GetCurrent()->GetName(), restored));
        EXPECT_EQ(restored.GetQuantity(), it.GetCurrent()->GetQuantity());
    }
    EXPECT_EQ(world.view->GetSelection().GetCount(), 1);
    // Undo must leave the site framed as well as selected, since the old frame would no longer fit
    // the restored geometry.
    EXPECT_NE(world.view->GetFrameManager().FindFrameFor(site), nullptr);
}

TEST_F(VcwChangePlacementType, ArcBecomesTheRectangleAroundIt) {
    const auto site = Rect(200, 100, 0);
    // From here xpos and ypos mean the ring's centre and width and height its radii, so the second
    // change has to work from the arc and not from the rectangle's numbers.
    auto toArc = Change(1);
    auto toRect = Change(0);
    // The half ring of radius 100 about (100, 50): 200 wide, 100 high, centred there.
    EXPECT_NEAR(Long(site, "width"), 200, 2);
    // The arc keeps whole numbers for its centre and radii, so the way back may be off by a unit
    // or two.
    EXPECT_NEAR(Long(site, "height"), 100, 2);
    // Corner plus half the size gives the centre, which shows that the position has turned back
    // from a centre into a corner.
    EXPECT_NEAR(Long(site, "xpos") + Long(site, "width") / 2, 100, 1);
    EXPECT_NEAR(Long(site, "ypos") + Long(site, "height") / 2, 50, 1);
}

TEST_F(VcwChangePlacementType, OtherKindChangesOnlyTheType) {
    // The geometry is converted between kinds 0 and 1 alone. Going from 3 to 1, from 1 to 2 or
    // from 0 to 4 swaps the low four bits and nothing else: 0x3003 becomes 0x3001.
    const struct {
        std::int16_t from;
        std::int32_t to;
        std::int16_t expected;
    } cases[] = {{0x3003, 1, 0x3001}, {1, 2, 2}, {0, 4, 4}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.from);
        const auto site = Rect(200, 100, each.from);
        xtp_PropertyGroup before = Geometry(site);
        // The returned command is destroyed at once, and the change has to outlive it.
        Change(each.to);
        xtp_PropertyGroup after = Geometry(site);
        // The type is meant to differ, so it is taken out of both snapshots before they are
        // compared and is checked by itself at the end.
        before.RemoveProperty("placementtype");
        after.RemoveProperty("placementtype");
        for (auto it = before.GetIterator(); !it.IsDone(); it.Next()) {
            xtp_Property now;
            ASSERT_TRUE(after.GetProperty(it.GetCurrent()->GetName(), now));
            EXPECT_EQ(now.GetQuantity(), it.GetCurrent()->GetQuantity());
        }
        std::int16_t type = 0;
        prs_GetShortByProxy(site, "placementtype", type);
        EXPECT_EQ(type, each.expected);
    }
}

} // namespace
