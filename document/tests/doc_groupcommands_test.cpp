// Grouping and ungrouping: the group's box from its members, members relative to it and back, and
// the geometry that a moved, resized or rotated group hands its members when it is dissolved.

#include "core/aim/seam.h"
#include "document/doc/groupcommands.h"

#include "document/doc/grouptransform.h"
#include "document/doc/propertycommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QN_ResourceDLL s_resourceDll;

// Supplies the command tests with a page, a layer, a cursor and a view through CommandFixture, and
// adds helpers for building rectangles, reading their boxes and running the group command.
// Commands are built before anything is selected, so what they act on is decided when Do runs.
class DocGroupCommands : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // The site lands after the layer's earlier children, and the tests rely on that creation order
    // when they compare Children(layer). Width and height are set afterwards because AddSite takes
    // only a position.
    prs_ObjectProxy Rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        const auto site = AddSite(layer, x, y);
        prs_SetLongByProxy(site, pk_width, w);
        prs_SetLongByProxy(site, pk_height, h);
        return site;
    }
    // The order is left, top, width, height, and the Boxes literals below must follow it. Inside a
    // group the first two are relative to the group's top left corner, so the same site gives
    // different boxes before and after grouping.
    static std::array<std::int32_t, 4> Box(const prs_ObjectProxy& object) {
        return {Long(object, "xpos"), Long(object, "ypos"), Long(object, "width"),
                Long(object, "height")};
    }
    static float Angle(const prs_ObjectProxy& object) {
        // Starting from -99 keeps a read that leaves the value untouched from passing as an angle
        // of zero.
        float value = -99.0f;
        prs_GetFloatByProxy(object, pk_rotationangle, value);
        return value;
    }
    // Groups a and b through the command; the group is then the only selected object.
    prs_ObjectProxy Group(doc_cmdGroupObjects& command, std::vector<prs_ObjectProxy> members) {
        // The selection has to be in place before Do, since the command takes its members from it.
        view.selection.Select(members);
        command.Do();
        const auto selected = view.selection.Objects();
        EXPECT_EQ(selected.size(), 1U);
        // EXPECT_EQ doesn't end the function, so an empty selection still gets here; returning an
        // empty proxy avoids indexing an empty vector.
        return selected.empty() ? prs_ObjectProxy() : selected[0];
    }
};

using Boxes = std::array<std::int32_t, 4>;

TEST_F(DocGroupCommands, GroupingMakesMembersRelativeAndUngroupingPutsThemBack) {
    const auto a = Rect(10, 10, 100, 50);
    const auto b = Rect(200, 300, 50, 50);
    doc_cmdGroupObjects group("Group Objects", Document(), cursor, Selection(), &view);
    const auto made = Group(group, {b, a});
    // The union of both boxes: left and top are 10 and 10, right is max(110, 250) = 250 and bottom
    // is max(60, 350) = 350, which gives 240 by 340.
    EXPECT_EQ(Box(made), (Boxes{10, 10, 240, 340}));
    // The size at grouping time is stored apart from width and height. A later resize changes only
    // the latter, and the ratio of the two gives the scale when the group is dissolved.
    EXPECT_EQ(Long(made, "originalwidth"), 240);
    EXPECT_EQ(Long(made, "originalheight"), 340);
    EXPECT_EQ(Children(layer), std::vector{made});
    EXPECT_EQ(Children(made), (std::vector{a, b})); // child order, not selection order
    EXPECT_EQ(Box(a), (Boxes{0, 0, 100, 50}));
    // The group's corner is subtracted: 200 - 10 = 190 and 300 - 10 = 290. Sizes are left alone.
    EXPECT_EQ(Box(b), (Boxes{190, 290, 50, 50}));

    doc_cmdUngroupObjects ungroup("Ungroup Objects", Document(), cursor, Selection(), &view);
    ungroup.Do();
    EXPECT_EQ(Children(layer), (std::vector{a, b}));
    EXPECT_EQ(Box(a), (Boxes{10, 10, 100, 50}));
    EXPECT_EQ(Box(b), (Boxes{200, 300, 50, 50}));
    EXPECT_EQ(view.selection.Objects().size(), 2U);

    // The undo calls run in reverse order of the commands: the group has to be back on the layer
    // before the group command can take it apart.
    ungroup.Undo();
    EXPECT_EQ(Children(layer), std::vector{made});
    EXPECT_EQ(Box(a), (Boxes{0, 0, 100, 50}));
    group.Undo();
    EXPECT_EQ(Children(layer), (std::vector{a, b}));
    EXPECT_EQ(Box(b), (Boxes{200, 300, 50, 50}));
    group.Do(); // redo makes the same group again
    // Comparing with the proxy from the first Do proves that redo restores that very group. A
    // newly created one would break commands further along the history that refer to it.
    EXPECT_EQ(Children(layer), std::vector{made});
    EXPECT_EQ(Box(b), (Boxes{190, 290, 50, 50}));
}

TEST_F(DocGroupCommands, UngroupingReWrapsEveryMemberAtItsNewSize) {
    const auto a = Rect(10, 10, 100, 50);
    const auto b = Rect(200, 300, 50, 50);
    doc_cmdGroupObjects group("Group Objects", Document(), cursor, Selection(), &view);
    Group(group, {a, b});
    std::vector<std::int32_t> wrappedWidths;
    // The guard puts the lambda in place of the wrap action until the end of the test. It is
    // installed after grouping, so only calls made by the ungroup command are recorded.
    const aim_SeamGuard wrap(doc_SetTextWrapAction, [&](prs_PersistentObject& site) {
        std::int32_t width = 0;
        prs_GetLong(site, pk_width, width);
        wrappedWidths.push_back(width);
    });
    doc_cmdUngroupObjects ungroup("Ungroup Objects", Document(), cursor, Selection(), &view);
    ungroup.Do();
    // One call for a and one for b, in child order. The group wasn't resized, so the widths are
    // those the rectangles started with.
    EXPECT_EQ(wrappedWidths, (std::vector<std::int32_t>{100, 50}));
}

TEST_F(DocGroupCommands, GroupingNothingOnThePageMakesTheDefaultBox) {
    // The object is created in the document but never put on a layer, so it has no place on the
    // page to contribute to a box. The command still makes a group, with a default box and no
    // children.
    const auto loose = Document().CreateObject(guid_ItemType);
    doc_cmdGroupObjects group("Group Objects", Document(), cursor, Selection(), &view);
    const auto made = Group(group, {loose});
    EXPECT_EQ(Box(made), (Boxes{0, 0, 600, 600}));
    EXPECT_TRUE(Children(made).empty());
}

TEST_F(DocGroupCommands, AResizedGroupKeepsItsContentCentredAtTheSmallerScale) {
    const auto a = Rect(10, 10, 100, 50);
    const auto b = Rect(200, 300, 50, 50);
    doc_cmdGroupObjects group("Group Objects", Document(), cursor, Selection(), &view);
    const auto made = Group(group, {a, b});
    // Only the width is doubled, so the ratios are 480/240 = 2 across and 340/340 = 1 down. The
    // smaller one, 1, applies to both axes and the members keep their size.
    prs_SetLongByProxy(made, pk_width, 480);
    doc_cmdUngroupObjects ungroup("Ungroup Objects", Document(), cursor, Selection(), &view);
    ungroup.Do();
    // The content is still 240 wide inside a box of 480, which leaves (480 - 240) / 2 = 120 on
    // either side. So a moves from 10 to 130 and b from 200 to 320, while the vertical positions
    // stay.
    EXPECT_EQ(Box(a), (Boxes{130, 10, 100, 50}));
    EXPECT_EQ(Box(b), (Boxes{320, 300, 50, 50}));
}

TEST_F(DocGroupCommands, ARotatedGroupTurnsMemberCentresAndAddsItsRotation) {
    const auto a = Rect(10, 10, 100, 50);
    const auto b = Rect(200, 300, 50, 50);
    prs_SetFloatByProxy(a, pk_rotationangle, 6.0f);
    doc_cmdGroupObjects group("Group Objects", Document(), cursor, Selection(), &view);
    const auto made = Group(group, {a, b});
    // Both boxes are read while the group still exists: b's is relative to the group, {190, 290,
    // 50, 50}, and ungrouping will overwrite it with page coordinates.
    const auto before = Box(b);
    const auto groupBox = Box(made);
    prs_SetFloatByProxy(made, pk_rotationangle, 1.0f);
    doc_cmdUngroupObjects ungroup("Ungroup Objects", Document(), cursor, Selection(), &view);
    ungroup.Do();
    // Angles are in radians and the sum is brought back below a full turn: 6 + 1 = 7, less 2π, is
    // about 0.717.
    EXPECT_NEAR(Angle(a), 7.0 - 2 * std::numbers::pi, 1e-5);
    EXPECT_NEAR(Angle(b), 1.0, 1e-6);

    // b's centre turns by 1 radian about the group's centre; its size stays.
    const double gx = groupBox[0] + groupBox[2] / 2.0;
    const double gy = groupBox[1] + groupBox[3] / 2.0;
    // Adding the group's corner turns b's relative position into page coordinates, and 25 is half
    // its side. With the group's centre at (130, 180) the offset is (95, 145).
    const double cx = groupBox[0] + before[0] + 25.0 - gx;
    const double cy = groupBox[1] + before[1] + 25.0 - gy;
    const double ex = gx + std::cos(1.0) * cx - std::sin(1.0) * cy - 25.0;
    const double ey = gy + std::sin(1.0) * cx + std::cos(1.0) * cy - 25.0;
    const auto after = Box(b);
    // Positions are stored as whole numbers, so the result may differ from the exact value by up
    // to one unit. The expected corner is about (34.3, 313.3).
    EXPECT_NEAR(after[0], ex, 1.0);
    EXPECT_NEAR(after[1], ey, 1.0);
    EXPECT_EQ(after[2], 50);

    // Undo has to bring back the relative box and a's own angle, without the group's radian left
    // in it.
    ungroup.Undo();
    EXPECT_EQ(Box(b), before);
    EXPECT_NEAR(Angle(a), 6.0, 1e-6);
}

TEST_F(DocGroupCommands, UngroupingWithoutAGroupOnlyClearsTheSelection) {
    const auto a = Rect(10, 10, 100, 50);
    // The selected site is an ordinary rectangle, so there is nothing to dissolve: it keeps its
    // parent and box, and only the selection goes.
    view.selection.Select({a});
    doc_cmdUngroupObjects ungroup("Ungroup Objects", Document(), cursor, Selection(), &view);
    ungroup.Do();
    EXPECT_TRUE(view.selection.Objects().empty());
    EXPECT_EQ(Children(layer), std::vector{a});
    EXPECT_EQ(Box(a), (Boxes{10, 10, 100, 50}));
}

TEST(DocGroupTransform, TheScaleIsMadeUniformAndFlipped) {
    doc_test::ClassMakers makers;
    mre_ResourceBroker resources;
    doc_test::TestDocument world(resources);
    const auto group = world.document.CreateObject(guid_PlacementType);
    struct Case {
        const char* name;
        std::int32_t width, height;
        bool flipX, flipY;
        double sx, sy;
    };
    // With an original size of 100 by 100 the smaller ratio wins: 400 by 100 gives min(4, 1) = 1
    // and 50 by 50 gives 0.5. The mirrored case has min(2, 1) = 1, and the two flips then negate
    // it on both axes.
    const std::array<Case, 4> cases{{{"wider", 400, 100, false, false, 1.0, 1.0},
                                     {"taller", 100, 300, false, false, 1.0, 1.0},
                                     {"halved", 50, 50, false, false, 0.5, 0.5},
                                     {"mirrored", 200, 100, true, true, -1.0, -1.0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One group serves all the cases, so its sizes and both flips are set again on each pass;
        // otherwise a value would carry over.
        prs_SetLongByProxy(group, pk_originalwidth, 100);
        prs_SetLongByProxy(group, pk_originalheight, 100);
        prs_SetLongByProxy(group, pk_width, c.width);
        prs_SetLongByProxy(group, pk_height, c.height);
        prs_SetBoolByProxy(group, pk_fliphorz, c.flipX);
        prs_SetBoolByProxy(group, pk_vertflip, c.flipY);
        const auto m = doc_BuildObjectTransform(group);
        EXPECT_DOUBLE_EQ(m.GetScaleX(), c.sx);
        EXPECT_DOUBLE_EQ(m.GetScaleY(), c.sy);
        // The unscaled centre lands on the placed box's centre.
        std::array<Point2<double>, 1> centre{{{50.0, 50.0}}};
        m.Apply(centre);
        // Centring must hold even where the scale doesn't fill the box: at 400 by 100 the point
        // (50, 50) goes to (200, 50). Mirroring happens about the centre and so doesn't move it.
        EXPECT_DOUBLE_EQ(centre[0].x, c.width / 2.0);
        EXPECT_DOUBLE_EQ(centre[0].y, c.height / 2.0);
    }
}

} // namespace
