// The command controller's view entry points run the view's own commands once the view has
// registered.
#include "view/vcw/commands.h"
#include "view/vcw/registration.h"

#include "view/tests/vcw_viewfixture.h"

#include "document/doc/commandcontroller.h"

#include "core/aim/seam.h"

#include <gtest/gtest.h>

namespace {

using vcw_test::ViewWorld;

// Drives a view through doc_CommandController and reads the result back from the view itself.
// Building the fixture registers the view, attaches the controller to it and makes the layer
// visible; each test then calls entry points and checks zoom, viewport or selection. The guard
// that installs the command factory is declared first, so it is constructed before the view and
// controller and destroyed after them.
class VcwCommands : public ::testing::Test {
protected:
    VcwCommands() {
        vcw_RegisterView();
        controller.Attach(*world.view);
        prs_SetBoolByProxy(world.layer, pk_visible, true);
    }
    prs_ObjectProxy Selected() {
        // An empty selection yields a default proxy, because front() on an empty vector is
        // undefined.
        const auto& entries = world.view->GetSelection().GetEntries();
        return entries.empty() ? prs_ObjectProxy() : entries.front().handle;
    }
    const aim_SeamGuard commands{vcw_CommandFactory::Install, nullptr};
    ViewWorld world;
    doc_CommandController controller;
};

TEST_F(VcwCommands, ViewportEntryPointsReachTheViewport) {
    auto& view = *world.view;
    EXPECT_TRUE(controller.Zoom(200));
    EXPECT_EQ(view.GetZoom(), 200);
    EXPECT_TRUE(controller.ZoomToFit());
    EXPECT_EQ(view.GetZoom(), view.GetFitZoom(view.GetViewport()));

    view.SetViewport({100, 100, 300, 250});
    EXPECT_TRUE(controller.SizeViewport(400, 300));
    EXPECT_FLOAT_EQ(view.GetViewport().left, 0);
    // Resizing keeps the centre: the old rectangle is centred on (200, 175), so 400 x 300 starts
    // at (200 - 200, 175 - 150) = (0, 25).
    EXPECT_FLOAT_EQ(view.GetViewport().top, 25);
    EXPECT_TRUE(controller.ScrollViewport(10, -5));
    EXPECT_FLOAT_EQ(view.GetViewport().left, 10);
    EXPECT_FLOAT_EQ(view.GetViewport().top, 20);
}

TEST_F(VcwCommands, SelectionEntryPointsStepAndSetTheSelection) {
    const auto first = world.AddSite(0, 0);
    const auto second = world.AddSite(100, 0);
    for (const auto& site : {first, second})
        prs_SetBoolByProxy(site, pk_visible, true);
    const auto page = guid_PageType.GetString();
    EXPECT_TRUE(controller.SelectAfter(page, first.GetGUID().GetString()));
    EXPECT_EQ(Selected().GetGUID(), second.GetGUID());
    // The step counts from the id passed in, not from the current selection, which is already the
    // second site.
    EXPECT_TRUE(controller.SelectBefore(page, first.GetGUID().GetString()));
    EXPECT_EQ(Selected().GetGUID(), second.GetGUID()); // wraps at the start

    vcw_Selection next(world.view.get());
    next.AddEntry({first, mat_Matrix2d{}});
    EXPECT_TRUE(controller.SetSelection(next));
    EXPECT_EQ(Selected().GetGUID(), first.GetGUID());

    EXPECT_TRUE(controller.SelectObject(second.GetGUID().GetString()));
    EXPECT_EQ(Selected().GetGUID(), second.GetGUID());
    typ_GUID unknown;
    unknown.Generate();
    EXPECT_TRUE(controller.SelectObject(unknown.GetString())); // not in the document
    EXPECT_EQ(Selected(), prs_ObjectProxy());
    // Goes back to one selected object, so the count of 2 below has to come from the next call.
    controller.SetSelection(next);

    EXPECT_TRUE(controller.SelectAllObjectTypes(0, true));
    EXPECT_EQ(world.view->GetSelection().GetCount(), 2);
}

} // namespace
