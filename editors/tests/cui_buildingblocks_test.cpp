// A resizable dialog with the dialogs' building blocks, filled from the test world and grown by
// 100 x 40, written to building_blocks.png for a person to look at.
#include "document/doc/cursormanager.h"
#include "editors/cui/navlistctrl.h"
#include "editors/cui/previewpane.h"
#include "editors/cui/publinkpreview.h"
#include "editors/cui/resizedialog.h"
#include "editors/cui/resizelayout.h"
#include "editors/cui/thumbnailctrl.h"
#include "editors/cui/treectrl.h"
#include "platform/imaging/bitmap.h"
#include "platform/res/module.h"
#include "platform/ui/canvas.h"
#include "testdata/editorsworld.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>

#include <filesystem>

namespace {

// Grey-blue pictures of two sizes.
class Pictures : public cui_IThumbnailCallback {
public:
    // Answers for whatever index it is asked, so the grid's item count alone decides how many
    // pictures there are.
    bool GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap, std::string& name,
                 std::string& id, std::string& file, std::uint8_t& kind) override {
        // The shade repeats after five pictures: index 4 gives 60 + 30 * 4 = 180, index 5 is back
        // at 60. Even indices are 80 x 50 and odd ones 60 x 80, so the grid has to fit both wide
        // and tall pictures.
        const auto shade = static_cast<std::uint8_t>(60 + 30 * (index % 5));
        bitmap = std::make_unique<imk_Bitmap>(index % 2 ? 60 : 80, index % 2 ? 80 : 50,
                                              imk_Color{shade, 120, 200, 255});
        name = "Picture " + std::to_string(index + 1);
        id = std::to_string(index);
        file.clear();
        kind = 0;
        return true;
    }
};

constexpr std::uint32_t kTemplate = 9300;

// The order matters: the dialog is created and initialised, then anchored, filled, shown, grown
// and photographed. Anchors are refused before InitDialog, and the growth at the end is what puts
// them to the test.
TEST(CuiBuildingBlocks, OneResizableDialogWithEveryBlock) {
    testdata::EditorsWorld world(3, 3);
    res_Module module("building blocks", res_ModuleKind::Program);
    res_DialogTemplate layout;
    layout.caption = "Building Blocks";
    layout.kind = res_DialogKind::Resizable;
    layout.width = 420;
    layout.height = 200;
    // Positions and sizes are in dialog units, with a margin of 7 and gaps of 6: the tree starts
    // at 7 + 90 + 6 = 103, and the grid ends at 275 + 138 = 413, which is 420 - 7. The ids are the
    // ones the anchors and GetControl use below.
    layout.controls = {
        {301, "static", "", 7, 7, 90, 120, 0},
        {302, "check tree", "", 103, 7, 90, 120, 0},
        {303, "page list", "", 199, 7, 70, 120, 0},
        {304, "thumbnail grid", "", 275, 7, 138, 120, 0},
        {305, "static", "", 7, 133, 90, 60, 0},
        {1, "default button", "OK", 363, 179, 50, 14, 0},
    };
    module.AddDialog(kTemplate, layout);

    CResizeDialog dialog(kTemplate, nullptr, 0, -1);
    ASSERT_TRUE(dialog.Create());
    EXPECT_FALSE(dialog.AddAnchorPreset(302, 3)); // nothing before the initialisation
    dialog.InitDialog();
    ASSERT_NE(dialog.GetLayout(), nullptr);
    EXPECT_TRUE(dialog.AddAnchor(301, 0, 100, 0, 0));
    EXPECT_TRUE(dialog.AddAnchorPreset(302, 3));
    EXPECT_TRUE(dialog.AddAnchorPreset(303, 3));
    EXPECT_TRUE(dialog.AddAnchorPreset(304, 2));
    EXPECT_TRUE(dialog.AddAnchorPreset(305, 4));
    EXPECT_TRUE(dialog.AddAnchorPreset(1, 1));
    // No control has the id 999, so the anchor must be refused rather than recorded.
    EXPECT_FALSE(dialog.AddAnchorPreset(999, 1));

    // A cast gives null when the template's class name did not produce the expected control; the
    // assertion below stops the test before such a pointer is used.
    auto* tree = dynamic_cast<cui_DisableTreeCtrl*>(dialog.GetControl(302));
    auto* pages = dynamic_cast<cui_NavListCtrl*>(dialog.GetControl(303));
    auto* grid = dynamic_cast<CThumbnailCtrl*>(dialog.GetControl(304));
    ASSERT_TRUE(tree && pages && grid && dialog.GetControl(305));
    // A static has no window of its own to paint: the map draws on a window over it.
    auto* mapHolder = new wxWindow(&dialog, 306, dialog.GetControl(305)->GetPosition(),
                                   dialog.GetControl(305)->GetSize());
    // The same preset as the static 305 beneath it, so that the two stay aligned when the dialog
    // grows.
    EXPECT_TRUE(dialog.AddAnchorPreset(306, 4));

    // The parent goes in first: children find it by its value "fonts", and an unknown value would
    // put them at the top level instead.
    const wxTreeItemId fonts = tree->InsertItem("Fonts", "fonts", "");
    tree->InsertItem("Arial", "arial", "fonts");
    const wxTreeItemId times = tree->InsertItem("Times New Roman", "times", "fonts");
    const wxTreeItemId courier = tree->InsertItem("Courier", "courier", "fonts");
    // Arial is left alone, Times is checked and Courier disabled, so the picture can show three
    // different states side by side.
    tree->SetCheck(times, true);
    tree->EnableItem(courier, false);
    tree->ExpandAll();
    (void)fonts;

    doc_CursorManager& cursors = *world.GetView().GetCursorManager();
    pages->FillPages(cursors, 4037, 24, 11, 8, wxColour(192, 192, 192), false);
    EXPECT_EQ(pages->GetItemCount(), 3);

    Pictures pictures;
    grid->SetItemCount(&pictures, 40);
    grid->SetSelection(4);

    cui_PreviewPane pane(&dialog, dialog.GetControl(301));
    ASSERT_EQ(pane.SetDocument(&world.GetDocument(), -1), 1);

    cui_PubLinkPreview map;
    const typ_GUID page("33333333-0000-0000-0000-000000000001");
    const typ_GUID box("33333333-0000-0000-0000-000000000002");
    // The page comes before its frames, which name it by its GUID. Both frames lie within its
    // 85000 x 110000 area.
    map.AddPage(page, {0, 0, 85000, 110000});
    map.AddFrame(page, box, {10000, 10000, 75000, 40000}, 0, 0);
    map.AddFrame(page, typ_GUID("33333333-0000-0000-0000-000000000003"),
                 {10000, 50000, 40000, 100000}, 0.2f, 0);
    map.SelectPage(page);
    map.SelectFrame(box);
    // The handler holds references to locals of this test, so the window may paint only while they
    // live. The canvas and viewport are made anew from the client size at each paint, which lets
    // the map follow the resize.
    mapHolder->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(mapHolder);
        const wxSize size = mapHolder->GetClientSize();
        ui_Canvas canvas(size.x, size.y);
        map.SetViewport({0, 0, static_cast<float>(size.x), static_cast<float>(size.y)});
        map.DrawCurrentPage(&canvas.GetImage());
        canvas.ResetOverlay();
        canvas.Paint(dc);
    });

    testdata::ShowOnScreen(dialog);
    // Taken after the dialog is shown and before it grows, so the 100 x 40 is added to the size in
    // use.
    const wxSize before = dialog.GetClientSize();
    dialog.SetClientSize(before + wxSize(100, 40));
    // Lets the pending size and paint events run first; the pane is then laid out against its
    // control's new size.
    testdata::Pump();
    pane.Layout(-1);
    pane.Paint();
    // The grid grew with the dialog; the tree kept its width.
    EXPECT_EQ(grid->GetSize().x, dialog.DialogToPixels(wxRect(0, 0, 138, 0)).width + 100);
    EXPECT_GT(grid->GetColumns(), 1);

    const std::filesystem::path png =
        std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / "building_blocks.png";
    EXPECT_TRUE(testdata::WriteScreenshot(dialog, png));
    // Released after the picture is taken and while the dialog and the static it was built on
    // still exist.
    pane.Release();
}

} // namespace
