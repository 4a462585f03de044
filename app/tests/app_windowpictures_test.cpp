// Pictures of the Layer Properties window over a project with three layers and of the progress
// window, for a person to look at. Alone in its program: other tests' windows must not cover
// them.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/progresswnd.h"
#include "app/app/view.h"
#include "app/cui/layerproperties.h"

#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"

#include "platform/ui/screenshot.h"

#include "core/prs/accessors.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <string>

namespace {

void Pump() {
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

TEST(AppWindowPictures, LayerPropertiesWithAHiddenLockedLayer) {
    app_BasicApplication& app = *app_GetApplication();
    app.GetDocManager()->CloseDocuments(true);
    ASSERT_TRUE(app.NewProject());
    app_BasicDocument* project = app.GetActiveDocument();
    doc_CommandController& controller = project->GetCommandController();
    for (const char* name : {"Pictures", "Notes"})
        ASSERT_TRUE(controller.AddLayer(name));
    auto* view = dynamic_cast<app_BasicView*>(project->GetFirstView());
    ASSERT_NE(view, nullptr);
    prs_PersistentObjectSet set;
    view->GetViewContext()->GetCursorManager()->GetLayers(set);
    auto layers = set.GetIterator();
    ASSERT_EQ(layers.GetCount(), 3);
    layers.Next();
    prs_SetBoolByProxy(layers.GetCurrent(), "printable", false);
    layers.Next();
    prs_SetBoolByProxy(layers.GetCurrent(), "visible", false);
    prs_SetBoolByProxy(layers.GetCurrent(), "locked", true);

    cui_LayerPropertiesDialog& dialog = cui_LayerPropertiesDialog::GetInstance();
    ASSERT_EQ(dialog.GetController(), &controller);
    dialog.Move(40, 40);
    dialog.Show(true);
    Pump();
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 3);
    EXPECT_TRUE(
        ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/layer_properties.png", &dialog));
    dialog.Show(false);
    project->Modify(false);
    app.GetDocManager()->CloseDocuments(true);
}

TEST(AppWindowPictures, ProgressWindowHalfWay) {
    CProgressWnd progress(nullptr, "Adding pages", true);
    ASSERT_NE(progress.GetWindow(), nullptr);
    progress.SetProgressRange(0, 12, 1);
    progress.SetProgressPos(6);
    progress.SetMessage("Adding page %d of %d...", {7, 12});
    progress.GetWindow()->Raise();
    Pump();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/progress_window.png",
                                  progress.GetWindow()));
}

} // namespace
