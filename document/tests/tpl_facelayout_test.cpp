// The face layout of the document types: canvas dimensions that move and resize the faces,
// scaled sites, rebuilt face grids in every canvas owner and the positioning of face blocks.

#include "document/tpl/facelayout.h"

#include "document/tests/doc_prototypes.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// Not referred to by name again: it is needed for its construction, which takes place before the
// tests run.
const QN_ResourceDLL s_resourceDll;

using doc_test::AddPrototypeCanvas;
using doc_test::PrototypeCanvas;

// Takes a snapshot of the child list in order, so tests can index it and change the tree
// afterwards without disturbing an iteration.
std::vector<prs_ObjectProxy> Children(const prs_ObjectProxy& parent) {
    std::vector<prs_ObjectProxy> children;
    for (auto list = parent.GetObject()->GetChildren(); !list.IsDone(); list.Next())
        children.push_back(list.GetCurrent());
    return children;
}

std::int32_t Long(const prs_ObjectProxy& handle, std::string_view name) {
    // No test expects -99, so a read that leaves the value untouched shows up as a mismatch and
    // does not pass as a 0.
    std::int32_t value = -99;
    prs_GetLongByProxy(handle, name, value);
    return value;
}

// The defaulted comparison covers all four members, so one check compares position and size
// together.
struct Box {
    std::int32_t x, y, width, height;
    bool operator==(const Box&) const = default;
};
Box BoxOf(const prs_ObjectProxy& object) {
    return {Long(object, pk_xpos), Long(object, pk_ypos), Long(object, pk_width),
            Long(object, pk_height)};
}
// The counterpart of BoxOf: both use the same four properties, so a box that was set reads back
// equal if nothing changed it.
void SetBox(const prs_ObjectProxy& object, const Box& box) {
    prs_SetLongByProxy(object, pk_xpos, box.x);
    prs_SetLongByProxy(object, pk_ypos, box.y);
    prs_SetLongByProxy(object, pk_width, box.width);
    prs_SetLongByProxy(object, pk_height, box.height);
}

// A simple project whose settings object and prototype holder each hold one canvas of the grid.
class TplFaceLayout : public ::testing::Test {
protected:
    // Has to run before a test touches sheet or prototype, which are empty until then. Both
    // canvases come from the same layout, so a test can tell whether a change to the document type
    // also reaches the prototype holder.
    void Build(const PrototypeCanvas& layout) {
        sheet = AddPrototypeCanvas(document(), project.Settings(), layout);
        prototype = AddPrototypeCanvas(document(), project.Holder(), layout);
        // The owners carry the grid counts as well as the canvases, so both owners are given the
        // numbers their canvases were built with.
        doc_test::SetSheetLayout(project.Settings(), layout.facesAcross, layout.facesDown);
        doc_test::SetSheetLayout(project.Holder(), layout.facesAcross, layout.facesDown);
        for (const auto& canvas : {sheet.canvas, prototype.canvas})
            for (const auto& key : {pk_topmargin, pk_bottommargin, pk_leftmargin, pk_rightmargin})
                prs_SetLongByProxy(canvas, key, 0);
    }
    doc_DocDocument& document() { return project.document; }

    doc_test::ClassMakers m_makers;
    mre_ResourceBroker m_resources;
    tpl_TemplateBroker m_types;
    // Declared after the two brokers because its initialiser takes them; for the same reason it is
    // destroyed before them.
    doc_test::TestProject project{m_resources, m_types, guid_SimpleDocType};
    // The handles as they were when built. Tests compare them with the current children to see
    // which faces survived a change.
    doc_test::BuiltCanvas sheet;
    doc_test::BuiltCanvas prototype;
};

TEST_F(TplFaceLayout, ALeftMarginShiftsAndNarrowsTheFacesAndScalesTheirSites) {
    Build({.facesAcross = 2});
    const auto site = tpl_CreateSite(document(), sheet.layers[0], prs_ObjectProxy(), -1);
    SetBox(site, {10000, 500, 20000, 3000});
    // The dimensions are read, changed in one field and written back, so every other field keeps
    // its current value.
    tpl_CanvasDimensions dimensions;
    project.Type().GetCanvasDimensions(document(), dimensions);
    ASSERT_EQ(dimensions.width, 150000);
    dimensions.leftMargin = 1000;

    // The first flag asks for the sites to be scaled along with the canvas.
    ASSERT_TRUE(
        project.Type().SetCanvasDimensions(document(), dimensions, true, false, false, false));

    for (const auto* built : {&sheet, &prototype}) {
        EXPECT_EQ(Long(built->canvas, pk_leftmargin), 1000);
        // The margin of 1000 moves both faces right, from 0 to 1000 and from 75000 to 76000, and
        // takes the same 1000 off each width. The distance between the faces stays 75000.
        EXPECT_EQ(BoxOf(built->faces[0]), (Box{1000, 0, 74000, 100000}));
        EXPECT_EQ(BoxOf(built->faces[1]), (Box{76000, 0, 74000, 100000}));
    }
    // The ratio of the inner widths after and before. The site goes from 10000 to 9933 and from
    // 20000 to 19866 wide, cut off and not rounded. Its vertical values stay because the inner
    // height did not change.
    const double sx = 149000.0 / 150000.0;
    EXPECT_EQ(BoxOf(site), (Box{std::int32_t(10000 * sx), 500, std::int32_t(20000 * sx), 3000}));
}

TEST_F(TplFaceLayout, KeepFacesOnlyMovesThemAndFirstFaceOnlyResizesOne) {
    Build({.facesAcross = 2});
    tpl_CanvasDimensions dimensions;
    project.Type().GetCanvasDimensions(document(), dimensions);
    dimensions.width += 2000;
    dimensions.topMargin = 500;
    project.Type().SetCanvasDimensions(document(), dimensions, false, true, false, false);
    // With the second flag the first face takes the whole change: 75000 + 2000 wide and 100000 -
    // 500 high. The other face moves down by 500 and keeps its size.
    EXPECT_EQ(BoxOf(sheet.faces[0]), (Box{0, 500, 77000, 99500}));
    EXPECT_EQ(BoxOf(sheet.faces[1]), (Box{75000, 500, 75000, 100000}));

    dimensions.topMargin = 0;
    project.Type().SetCanvasDimensions(document(), dimensions, false, false, true, false);
    // With the third flag faces move without being resized: the second returns to the top and is
    // still 100000 high.
    EXPECT_EQ(BoxOf(sheet.faces[1]), (Box{75000, 0, 75000, 100000}));
}

TEST_F(TplFaceLayout, ScalingASiteKeepsItsCentreAndSwapsFactorsAtAQuarterTurn) {
    Build({});
    struct Case {
        const char* name;
        float degrees;
        // Unrotated, the doubled width of 2000 around the centre at 3000 starts at 2000. At a
        // quarter turn the horizontal factor acts on the site's own height, giving 1000 x 4000, so
        // the corner is 3000 - 500 = 2500 and 1000 - 2000 = -1000. A half turn leaves the factors
        // where they were.
        Box expected;
    };
    // A 1000 x 2000 site at (1000, 0) scaled by 2 horizontally: its scaled centre is (3000, 1000).
    constexpr Case kCases[] = {
        {"unrotated", 0, {2000, 0, 2000, 2000}},
        {"a quarter turn", 90, {2500, -1000, 1000, 4000}},
        {"a half turn", 180, {2000, 0, 2000, 2000}},
        {"a quarter turn back", -90, {2500, -1000, 1000, 4000}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new site for each case, since scaling changes the box in place.
        const auto site = tpl_CreateSite(document(), sheet.layers[0], prs_ObjectProxy(), -1);
        SetBox(site, {1000, 0, 1000, 2000});
        // The property is a float in radians, so a quarter turn arrives slightly rounded and still
        // has to count as one.
        prs_SetFloatByProxy(site, pk_rotationangle,
                            static_cast<float>(c.degrees * std::numbers::pi / 180.0));
        tpl_Templates::ScaleSite(site, 2.0, 1.0);
        EXPECT_EQ(BoxOf(site), c.expected);
    }
}

TEST_F(TplFaceLayout, ZeroInnerSizeLeavesTheSitesUnscaled) {
    Build({});
    // The margin is as wide as the single face of 75000, so the inner width before the change is 0
    // and no ratio can be formed from it.
    prs_SetLongByProxy(sheet.canvas, pk_leftmargin, 75000);
    const auto site = tpl_CreateSite(document(), sheet.layers[0], prs_ObjectProxy(), -1);
    SetBox(site, {100, 100, 1000, 1000});
    tpl_CanvasDimensions dimensions;
    project.Type().GetCanvasDimensions(document(), dimensions);
    dimensions.leftMargin = 0;
    // Scaling is requested, so an unchanged site shows that the zero width was handled, not that
    // scaling was off.
    project.Type().SetCanvasDimensions(document(), dimensions, true, false, false, false);
    EXPECT_EQ(BoxOf(site), (Box{100, 100, 1000, 1000}));
}

TEST_F(TplFaceLayout, ATwoByTwoGridBecomesOneByTwoInThePrototypesToo) {
    Build({.facesAcross = 2, .facesDown = 2, .faceWidth = 1000, .faceHeight = 2000});
    tpl_LayoutInfo layout;
    ASSERT_TRUE(project.Type().GetLayoutInfo(document(), layout, false));
    EXPECT_EQ(layout.faceWidth, 1000);
    EXPECT_EQ(layout.canvas.height, 4000);
    // One face across and two per canvas make two rows. The pitches equal the face size, so the
    // faces touch.
    layout.facesAcross = 1;
    layout.facesPerCanvas = 2;
    layout.horizontalPitch = 1000;
    layout.verticalPitch = 2000;

    ASSERT_TRUE(project.Type().SetFaceLayout(document(), layout, false, false, false));

    for (const auto* built : {&sheet, &prototype}) {
        const auto faces = Children(built->canvas);
        ASSERT_EQ(faces.size(), 2u);
        // The remaining faces are the first two original objects, not new ones, so handles to them
        // stay valid. The second moves to the second row.
        EXPECT_EQ(faces[0], built->faces[0]);
        EXPECT_EQ(faces[1], built->faces[1]);
        EXPECT_EQ(BoxOf(faces[0]), (Box{0, 0, 1000, 2000}));
        EXPECT_EQ(BoxOf(faces[1]), (Box{0, 2000, 1000, 2000}));
    }
    // Starts at 0, so a failed read cannot pass for the expected 1.
    std::int16_t across = 0;
    prs_GetShortByProxy(project.Holder(), pk_numfaceacross, across);
    EXPECT_EQ(across, 1);

    layout.facesAcross = 0; // refused: it would delete every face
    EXPECT_FALSE(project.Type().SetFaceLayout(document(), layout, false, false, false));
    // The refusal comes before anything is deleted: both faces are still there.
    EXPECT_EQ(Children(sheet.canvas).size(), 2u);
}

TEST_F(TplFaceLayout, AddedFacesCopyTheReferenceFace) {
    Build({.faceWidth = 1000,
           .faceHeight = 2000,
           .resourceIds = {7},
           .reserved = doc_test::ReservedLayer::First});
    tpl_LayoutInfo layout;
    project.Type().GetLayoutInfo(document(), layout, false);
    layout.facesAcross = 3;
    // Wider than the face, which leaves gaps of 500. The third face starts at 2 x 1500 = 3000.
    layout.horizontalPitch = 1500;
    project.Type().SetFaceLayout(document(), layout, false, false, false);
    const auto faces = Children(sheet.canvas);
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_EQ(Long(faces[2], pk_resourceid), 7);
    EXPECT_EQ(BoxOf(faces[2]), (Box{3000, 0, 1000, 2000}));
    // The copy goes below the face itself: its layers come along, with their subtype.
    const auto layers = Children(faces[2]);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Long(layers[1], pk_subtype), 200);
}

TEST_F(TplFaceLayout, MirroredCanvasesStartFromTheRightEdge) {
    Build({.facesAcross = 2, .faceWidth = 1000, .faceHeight = 2000});
    prs_SetLongByProxy(sheet.canvas, pk_rightmargin, 100);
    tpl_LayoutInfo layout;
    project.Type().GetLayoutInfo(document(), layout, false);
    layout.horizontalPitch = 1000;
    tpl_Templates::PositionFaces(sheet.canvas, layout, false, true, 0);
    // The canvas is 2000 wide; less the margin of 100 and one face of 1000 this gives 900. The
    // second face lies one pitch further left, at -100, and is not held back at the edge.
    EXPECT_EQ(Long(sheet.faces[0], pk_xpos), 900);
    EXPECT_EQ(Long(sheet.faces[1], pk_xpos), -100);
}

TEST_F(TplFaceLayout, TheFaceCounterOfABlockRunsOnFromRowToRow) {
    Build({.facesAcross = 3, .facesDown = 2, .faceWidth = 100, .faceHeight = 100});
    tpl_LayoutInfo layout;
    project.Type().GetLayoutInfo(document(), layout, false);
    layout.horizontalPitch = 100;
    layout.verticalPitch = 100;
    layout.horizontalPeriod = 2;
    layout.horizontalAdjustment = 10;
    // Index of the next face to place, advanced by the call, so several blocks can share one list
    // of faces.
    std::size_t next = 0;
    tpl_Templates::PlaceFaceBlock(sheet.faces, next, layout, false, false, 0, 0, 2, 3);
    EXPECT_EQ(next, 6u);
    std::vector<std::int32_t> xs;
    for (const auto& face : sheet.faces)
        xs.push_back(Long(face, pk_xpos));
    // After every second face the rest of the row shifts by 10, so the third lands on 210. The
    // shift starts again at 0 in the next row, but the count does not: the fourth face completes a
    // pair, so the fifth already lies at 110. A count restarted for each row would give 100 there.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{0, 100, 210, 0, 110, 210}));

    // A period of 0 means no adjustment: the last face lies at 2 x 100. The index goes back to 0
    // too, or the block would start behind the last face.
    layout.horizontalPeriod = 0;
    next = 0;
    tpl_Templates::PlaceFaceBlock(sheet.faces, next, layout, false, false, 0, 0, 2, 3);
    EXPECT_EQ(Long(sheet.faces[5], pk_xpos), 200);
}

TEST_F(TplFaceLayout, LayoutKindsFollowTheResourceIdFamilies) {
    struct Case {
        // One resource id per face, so the length of the list also sets the number of faces
        // across.
        std::vector<std::int32_t> ids;
        std::int16_t kind;
    };
    const Case kCases[] = {
        {{0}, 0},  {{3}, 1},   {{1, 1}, 5}, {{6, 6}, 6}, {{16, 16}, 8},
        {{22}, 9}, {{40}, 12}, {{46}, 13},  {{50}, 16},  {{99}, 19},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ids.front());
        // A project of its own for each case, so the canvases of earlier cases cannot influence
        // the kind.
        doc_test::TestProject each(m_resources, m_types, guid_SimpleDocType);
        AddPrototypeCanvas(
            each.document, each.Settings(),
            {.facesAcross = static_cast<std::int16_t>(c.ids.size()), .resourceIds = c.ids});
        EXPECT_EQ(tpl_Templates::GetFaceLayoutKind(each.Settings(), false), c.kind);
    }
    // Build was not called here, so the fixture has added no canvas to this holder. The answer is
    // the same 19 as for id 99 above.
    EXPECT_EQ(tpl_Templates::GetFaceLayoutKind(project.Holder(), false), 19);
}

} // namespace

// On a sheet of labels the first face is one label: the page setup is that label's, not the
// sheet's, and writing it leaves the sheet and the other labels alone.
TEST_F(TplFaceLayout, ThePageSetupIsTheFirstItemsOnASheetOfItems) {
    Build({.facesAcross = 2, .facesDown = 5, .faceWidth = 40000, .faceHeight = 20000});
    // Differs from the margin of 600 on the label, so a value read from the wrong object is
    // noticed.
    prs_SetLongByProxy(sheet.canvas, pk_leftmargin, 2500);
    // The first label has margins of its own; the others have none.
    for (const auto& key : {pk_topmargin, pk_bottommargin, pk_leftmargin, pk_rightmargin})
        sheet.faces[0].GetObject()->GetPropertyGroup().AddProperty(
            xtp_Property(key, xtp_Quantity(std::int32_t{600})));
    tpl_CanvasDimensions canvas;
    project.Type().GetCanvasDimensions(document(), canvas);
    // The members run width, height, top, bottom, left, right. Two labels of 40000 across and five
    // of 20000 down give 80000 x 100000.
    EXPECT_EQ(canvas, (tpl_CanvasDimensions{80000, 100000, 0, 0, 2500, 0}));
    tpl_CanvasDimensions setup;
    ASSERT_TRUE(project.Type().GetPageSetup(document(), setup));
    EXPECT_EQ(setup, (tpl_CanvasDimensions{40000, 20000, 600, 600, 600, 600}));

    setup.width = 41000;
    setup.topMargin = 700;
    ASSERT_TRUE(project.Type().SetPageSetup(document(), setup));

    tpl_CanvasDimensions again;
    project.Type().GetPageSetup(document(), again);
    EXPECT_EQ(again, setup);
    // The new width and margin stay with the first label: the sheet, the next label and the first
    // label of the prototype keep their widths.
    EXPECT_EQ(Long(sheet.canvas, pk_width), 80000);
    EXPECT_EQ(Long(sheet.faces[1], pk_width), 40000);
    EXPECT_EQ(Long(prototype.faces[0], pk_width), 40000);

    // A first face without margins gets them.
    prs_ObjectProxy second = sheet.faces[1];
    // The second label now becomes the first face. It has no margin properties yet, so writing the
    // page setup has to add them and not just change existing ones.
    sheet.canvas.GetObject()->RemoveChild(sheet.faces[0]);
    ASSERT_TRUE(project.Type().SetPageSetup(document(), setup));
    EXPECT_EQ(Long(second, pk_topmargin), 700);
}
