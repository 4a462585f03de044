// The viewport commands: sizing about the centre, scrolling within the bounds, zooming onto the
// selection and refreshing now or at the next paint.
#include "view/vcw/viewportcommands.h"

#include "view/vcw/rendertargetbinding.h"

#include "view/tests/vcw_viewfixture.h"

#include <gtest/gtest.h>

namespace {

using vcw_test::ViewWorld;

// Compares edge by edge within float rounding, so a failure names the edge that is off.
void ExpectRect(const doc_RectF& r, const doc_RectF& expected) {
    EXPECT_FLOAT_EQ(r.left, expected.left);
    EXPECT_FLOAT_EQ(r.top, expected.top);
    EXPECT_FLOAT_EQ(r.right, expected.right);
    EXPECT_FLOAT_EQ(r.bottom, expected.bottom);
}

// The steps share one view, so each expected rectangle starts from the one before it.
TEST(VcwViewportCommands, SizeKeepsTheCentreAndScrollStaysInsideTheBounds) {
    ViewWorld world;
    auto& view = *world.view;
    view.SetViewport({100, 100, 300, 250});
    // The centre of the first viewport is (200, 175). Half of 400 x 300 on each side of it gives
    // 0..400 across and 25..325 down.
    vcw_cmdSizeViewport("Size Viewport", view, {400, 300}).Do();
    ExpectRect(view.GetViewport(), {0, 25, 400, 325});

    vcw_cmdScrollViewport("Scroll Viewport", view, {10, -5}).Do();
    ExpectRect(view.GetViewport(), {10, 20, 410, 320});
    // A scroll that would leave the bounds is dropped whole: the left edge stays at 10 and is not
    // moved to 0.
    vcw_cmdScrollViewport("Scroll Viewport", view, {-20, 0}).Do(); // left would be -10
    ExpectRect(view.GetViewport(), {10, 20, 410, 320});

    // Looking at the present centre must move nothing, which shows that the command and
    // GetViewportCentre agree on the centre.
    const Point2<float> centre = view.GetViewportCentre();
    vcw_cmdLookAt("", view, centre).Do();
    ExpectRect(view.GetViewport(), {10, 20, 410, 320});
    vcw_cmdLookAt("", view, {1000, 2000}).Do();
    ExpectRect(view.GetViewport(), {800, 1850, 1200, 2150});
}

// The 400 x 400 viewport could hold the site's width 400 / 200 = 2 times and its height 400 / 100
// = 4 times. The smaller factor wins, so the zoom is 200.
TEST(VcwViewportCommands, ZoomOnSelectionFillsTheTighterAxis) {
    ViewWorld world;
    auto& view = *world.view;
    view.SetViewport({16000, 16000, 16400, 16400});
    vcw_cmdZoomOnSelection("Zoom On Selection", view).Do(); // nothing selected
    EXPECT_EQ(view.GetZoom(), 100);

    // 200 x 100 pixels at 100 %: 1 inch is 10000 units and 96 pixels.
    const auto site = world.AddSite(0, 0);
    prs_SetLongByProxy(site, pk_width, 20833);
    prs_SetLongByProxy(site, pk_height, 10416);
    vcw_Selection selection(&view);
    selection.AddEntry({site, mat_Matrix2d{}});
    view.SetSelection(selection);
    vcw_cmdZoomOnSelection("Zoom On Selection", view).Do();
    EXPECT_EQ(view.GetZoom(), 200);
    mat_Matrix2d toScroll;
    view.GetWorldToScrollMatrix(toScroll);
    // Half of 20833 by 10416 units, taken to scroll coordinates at the new zoom. The matrix must
    // be read after the command, since the zoom changes it.
    Point2<float> centre{10416.5f, 5208};
    toScroll.Apply(std::span<Point2<float>>(&centre, 1));
    EXPECT_NEAR(view.GetViewportCentre().x, centre.x, 0.5f);
    EXPECT_NEAR(view.GetViewportCentre().y, centre.y, 0.5f);

    // A line of no height is limited by its width alone.
    prs_SetLongByProxy(site, pk_height, 0);
    vcw_cmdZoomOnSelection("Zoom On Selection", view).Do();
    EXPECT_EQ(view.GetZoom(), 200);
    prs_SetLongByProxy(site, pk_width, 0);
    // With no extent on either axis there is no factor to work out. Starting from 150 tells a zoom
    // left alone from one set to 100 or 200.
    view.SetZoom(150);
    vcw_cmdZoomOnSelection("Zoom On Selection", view).Do();
    EXPECT_EQ(view.GetZoom(), 150);

    vcw_cmdFitInWindow("Zoom To Fit", view).Do();
    EXPECT_EQ(view.GetZoom(), view.GetFitZoom(view.GetViewport()));
}

TEST(VcwViewportCommands, RefreshRepaintsNowOrAtTheNextPaint) {
    ViewWorld world;
    auto& view = *world.view;
    // The first draw leaves the buffer clean, so the dirty state checked next can only come from
    // the refresh.
    vcw_DrawView(view);
    ASSERT_FALSE(view.GetBackBuffer().IsDirty());
    vcw_cmdRefresh("Refresh View", view, false).Do();
    EXPECT_TRUE(view.GetBackBuffer().IsDirty());
    // The buffer is still dirty from the deferred refresh; the immediate one has to paint it
    // before Do returns.
    vcw_cmdRefresh("Refresh View", view, true).Do();
    EXPECT_FALSE(view.GetBackBuffer().IsDirty());
}

TEST(VcwViewportCommands, ViewAllLayersSetsTheFlag) {
    ViewWorld world;
    auto& view = *world.view;
    vcw_cmdViewAllLayers("View All Layers", view, *view.GetCursorManager(), 1).Do();
    EXPECT_TRUE(view.GetViewAllLayers());
    vcw_cmdViewAllLayers("View All Layers", view, *view.GetCursorManager(), 0).Do();
    EXPECT_FALSE(view.GetViewAllLayers());
}

} // namespace
