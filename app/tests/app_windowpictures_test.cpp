// Pictures of the Layer Properties window over a project with three layers, of the progress
// window and of a project with an edited photo and a scanned picture, for a person to look at. Alone in its program: other tests' windows must not cover
// them.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/photoeditor.h"
#include "app/app/progresswnd.h"
#include "app/app/view.h"
#include "app/cui/layerproperties.h"

#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/cursormanager.h"

#include "platform/imaging/codec.h"
#include "platform/registry/registry.h"
#include "platform/ui/screenshot.h"

#include "core/prs/accessors.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "core/xtp/settingsgroup.h"

#include "testdata/saneconfig.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/docview.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Puts the running application into a few known states and saves a PNG of each into the test
// output folder, with checks that the state behind the picture is right. A test builds its state
// through the application's own objects, calls Pump so that the windows can paint, and then writes
// the picture. Pump goes round ten times because handling one event can queue another. The tests
// share one application, so those that open a project close the open documents before and after.
// The photo test also changes registry settings and the owner check, and undoes both at its end.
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
    // The two layers added above make three because a new project starts with one.
    ASSERT_EQ(layers.GetCount(), 3);
    // The iterator starts on the first layer, which stays as it is. The second becomes
    // unprintable, the third hidden and locked, so the picture shows the marks in different
    // states.
    layers.Next();
    prs_SetBoolByProxy(layers.GetCurrent(), "printable", false);
    layers.Next();
    prs_SetBoolByProxy(layers.GetCurrent(), "visible", false);
    prs_SetBoolByProxy(layers.GetCurrent(), "locked", true);

    cui_LayerPropertiesDialog& dialog = cui_LayerPropertiesDialog::GetInstance();
    // The window is one shared instance, so it must have moved to this project's controller, or
    // the picture would show other layers.
    ASSERT_EQ(dialog.GetController(), &controller);
    dialog.Move(40, 40);
    dialog.Show(true);
    Pump();
    EXPECT_EQ(dialog.GetList()->GetItemCount(), 3);
    EXPECT_TRUE(
        ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/layer_properties.png", &dialog));
    // The shared window outlives this test, so it is hidden before the next picture is taken.
    dialog.Show(false);
    // A modified wxDocument can ask about saving when it closes, and nobody is there to answer.
    project->Modify(false);
    app.GetDocManager()->CloseDocuments(true);
}

TEST(AppWindowPictures, ProgressWindowHalfWay) {
    CProgressWnd progress(nullptr, "Adding pages", true);
    ASSERT_NE(progress.GetWindow(), nullptr);
    progress.SetProgressRange(0, 12, 1);
    // Position 6 in the range 0 to 12 is the half way of the test's name: six pages done, and the
    // message speaks of the seventh.
    progress.SetProgressPos(6);
    progress.SetMessage("Adding page %d of %d...", {7, 12});
    progress.GetWindow()->Raise();
    Pump();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/progress_window.png",
                                  progress.GetWindow()));
}

// The stand-in editor is the test's own file: trusted when it is the test user's.
bool OwnedByMe(const struct stat& info) {
    // Files of root pass as well as those of the effective user.
    return info.st_uid == 0 || info.st_uid == ::geteuid();
}

TEST(AppWindowPictures, AnEditedPhotoAndAScannedPicture) {
    testdata::TempFolder temp;
    const auto library = temp.Path() / "editor.so";
    std::filesystem::copy_file(std::filesystem::path(QN_PHOTO_FIXTURE_DIR) /
                                   "libqn_photo_fixture_inverts.so",
                               library);
    // Without an option, permissions replaces the whole mode, so the copy ends readable and
    // writable by its owner only, whatever mode the fixture file had.
    std::filesystem::permissions(library, std::filesystem::perms::owner_read |
                                              std::filesystem::perms::owner_write);
    reg_WriteString(kRegMachine, "Settings\\PhotoApp", "FilePath", library.string());
    reg_WriteBool(kRegMachine, "Settings\\PhotoApp", "Enable", true);
    // The remove option clears just these two write bits and keeps the rest. This overload throws
    // when the file is missing, so the registry writes have to come first.
    std::filesystem::permissions(registry_HivePath(registry_Root::LocalMachine),
                                 std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const auto previousCheck = app_SetPhotoEditorOwnerCheck(&OwnedByMe);
    // The reset comes after the path, the switch and the owner check are in place, so that
    // anything looked up from here on finds all three.
    app_ResetPhotoEditorForTesting();

    // A photo of colour bands.
    imk_Bitmap bands(240, 160);
    // Red grows with x, green with y, and blue falls with x. The size keeps the sums within a
    // byte: the last pixel, (239, 159), gets 239, 219, 16.
    for (std::int32_t y = 0; y < bands.Height(); ++y)
        for (std::int32_t x = 0; x < bands.Width(); ++x)
            bands.SetPixel(x, y,
                           {std::uint8_t(x), std::uint8_t(y + 60), std::uint8_t(255 - x), 255});
    const auto photo = temp.Path() / "bands.png";
    imk_EncodeFile(bands, photo, {});

    app_BasicApplication& app = *app_GetApplication();
    app.GetDocManager()->CloseDocuments(true);
    ASSERT_TRUE(app.NewProject());
    app_BasicDocument* project = app.GetActiveDocument();
    auto* view = dynamic_cast<app_BasicView*>(project->GetFirstView());
    ASSERT_NE(view, nullptr);
    vcw_ViewContextImpl& context = *view->GetViewContext();
    doc_CommandController& controller = project->GetCommandController();
    ASSERT_EQ(controller.ImportGraphic("Import Picture", 0, photo.string(), false, false), 0);
    // Looks the current layer up again on each call and gives its last child, which after the
    // import is the new picture.
    const auto last = [&] {
        auto children =
            prs_Resolve(context.GetCursorManager()->GetCurrent(guid_LayerType))->GetChildren();
        children.Last();
        return children.GetCurrent();
    };
    const prs_ObjectProxy site = last();
    std::int16_t placement = 0;
    prs_GetShortByProxy(site, "placementtype", placement);
    // Adds one bit and keeps the others, so a placement of 3 would become 0x2003.
    prs_SetShortByProxy(site, "placementtype", std::int16_t(placement | 0x2000));
    vcw_Selection selection(&context);
    selection.AddEntry({site, mat_Matrix2d{}});
    // CanEditPhoto and EditPhoto take no arguments, so the picture has to be the view's selection
    // before they are called.
    context.SetSelection(selection);
    ASSERT_TRUE(view->CanEditPhoto());
    view->EditPhoto();
    // The last undo name is the newest, so the edit was recorded as a command that can be undone.
    EXPECT_EQ(controller.GetUndoNames().back(), "Edit Photo");
    Pump();
    wxWindow* frame = app.GetMainFrame();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/edit_photo.png", frame));

    {
        // The scanner configuration lasts for this block only. An area of 80 by 60 mm at 50 dots
        // per inch comes to about 157 by 118 pixels.
        const testdata::SaneConfig sane(true, {"number_of_devices 1", "mode Color",
                                               "test-picture \"Color pattern\"", "resolution 50",
                                               "br_x 80.0", "br_y 60.0"});
        view->InsertFromScanner();
        EXPECT_EQ(controller.GetUndoNames().back(), "Insert twain.bmp");
        Pump();
        EXPECT_TRUE(
            ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/scan_insert.png", frame));
    }

    project->Modify(false);
    app.GetDocManager()->CloseDocuments(true);
    (void)registry_DeleteKey(registry_Root::LocalMachine,
                             "Software\\Halvorn\\Quillan 2003\\Settings\\PhotoApp");
    // The former check goes back before the reset, so that no later lookup runs with the test's
    // own.
    app_SetPhotoEditorOwnerCheck(previousCheck);
    app_ResetPhotoEditorForTesting();
}

} // namespace
