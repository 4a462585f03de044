// Pictures of the Select Project dialog's frame with the tests' pages, in the product's look and
// with a blue sheet, of the catalogue pages, and of the product's Home and Saved Projects pages,
// for a person to look at. Alone in its program: other tests' windows must not cover them.
#include "app/tests/uis_catalogue.h"
#include "app/tests/uis_fixture.h"
#include "app/uis/designed.h"

#include "app/app/application.h"
#include "app/uis/savedpage.h"

#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>

#include <string>

using namespace uis_test;

TEST(UisScreenshot, PicturesOfTheFrameInTheProductLookAndInABlueOne) {
    ui_PinSystemSettings(true);
    const PageTemplates templates;
    struct Case {
        const char* file;
        const char* background; // of the sheet and the tabs; none for the product's
    };
    constexpr Case kCases[] = {{"select_project_frame.png", nullptr},
                               {"select_project_blue.png", "0,0,255"}};
    const char* const kColours =
        "Settings\\CustomUI\\Select Project\\Property Sheet\\Color (R,G,B)";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        for (const char* name : {"Background", "Tab background", "Tab unselected"})
            ASSERT_TRUE(
                reg_WriteString(kRegMachine, kColours, name, c.background ? c.background : ""));
        TestDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        dialog.Show();
        Pump();
        uis_TabCtrl* tabs = dialog.GetSheet()->GetTabCtrl();
        ui_Canvas strip(tabs->GetClientSize().x, tabs->GetClientSize().y);
        tabs->Draw(strip);
        const gfx_Pixel corner = strip.GetImage().GetPixel(strip.GetImage().GetWidth() - 1, 0);
        const gfx_Pixel band = strip.GetImage().GetPixel(strip.GetImage().GetWidth() - 1,
                                                         strip.GetImage().GetHeight() - 1);
        EXPECT_EQ(corner,
                  c.background ? (gfx_Pixel{0, 0, 255, 255}) : (gfx_Pixel{32, 120, 94, 255}));
        EXPECT_EQ(band, (gfx_Pixel{100, 181, 159, 255})) << "the band in the selected tab's fill";
        EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/" + c.file, &dialog));
        dialog.Hide();
    }
    ui_PinSystemSettings(false);
}

// The catalogue pages over the starter content and a pack of two top categories with thumbnails:
// the bar, the category tree, the grid and the content packs; then the Blank page's list.
TEST(UisScreenshot, PicturesOfTheCataloguePages) {
    ui_PinSystemSettings(true);
    const uis_test::CataloguePacks packs{{uis_test::PicturePack()}};
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.Show();
    uis_PropSheet* sheet = dialog.GetSheet();
    uis_Designed* designed = nullptr;
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        const std::uint32_t id = sheet->GetPage(i)->GetPageTemplateId();
        if (id != 26601 && id != 26617)
            continue;
        if (!designed)
            designed = dynamic_cast<uis_Designed*>(sheet->GetPage(i));
        sheet->SetActivePage(i);
        Pump();
        const char* file = id == 26601 ? "select_designed.png" : "select_blank.png";
        EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/" + file, &dialog));
    }
    ASSERT_NE(designed, nullptr);
    EXPECT_GT(designed->GetGrid()->GetItemCount(), 0);
    dialog.Hide();
    ui_PinSystemSettings(false);
}

namespace {

std::string Picture(const char* file) {
    return std::string(QN_APP_TEST_OUTPUT_DIR) + "/" + file;
}

} // namespace

TEST(UisScreenshot, PicturesOfTheHomePageAtItsSizeAndMaximised) {
    ui_PinSystemSettings(true);
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.GetSheet()->SetActivePage(0);
    dialog.Show();
    Pump();
    EXPECT_TRUE(ui_WriteScreenPng(Picture("select_home.png"), &dialog));
    // No window manager maximises under the virtual display: the dialog takes the screen's size.
    const wxSize screen(ui_GetSystemMetric(ui_Metric::CxScreen),
                        ui_GetSystemMetric(ui_Metric::CyScreen));
    dialog.SetSize(wxRect(wxPoint(0, 0), screen));
    const wxSize client = dialog.GetClientSize();
    dialog.GetSheet()->ResizeToDialog(client.x, client.y);
    Pump();
    EXPECT_TRUE(ui_WriteScreenPng(Picture("select_home_maximised.png"), &dialog));
    dialog.Hide();
    ui_PinSystemSettings(false);
}

TEST(UisScreenshot, PictureOfTheSavedPageWithAThreePageProjectPreviewed) {
    ui_PinSystemSettings(true);
    const testdata::TempFolder folder;
    ASSERT_TRUE(SaveProject(folder.Path() / "Party.qn", 3));
    ASSERT_TRUE(SaveProject(folder.Path() / "Calendar.qn", 1));
    ASSERT_TRUE(prf_SetSaveAndOpenFolder(folder.Path().string()));
    {
        QN_SelectProjectDialog dialog;
        dialog.SetExtensionList(&app_GetApplication()->GetProjectExtensions());
        ASSERT_TRUE(dialog.OnInitDialog());
        uis_Saved* page = FindSavedPage(dialog);
        ASSERT_NE(page, nullptr);
        for (int i = 0; i < dialog.GetSheet()->GetPageCount(); ++i)
            if (dialog.GetSheet()->GetPage(i) == page)
                dialog.GetSheet()->SetActivePage(i);
        dialog.Show();
        Pump();
        auto* list = dynamic_cast<wxListBox*>(page->GetControl(uis_Saved::kList));
        list->SetSelection(list->FindString("Party.qn"));
        page->OnSelectionChange();
        Pump();
        EXPECT_NE(page->GetPreviewDocument(), nullptr);
        EXPECT_TRUE(ui_WriteScreenPng(Picture("select_saved.png"), &dialog));
        dialog.Hide();
    }
    prf_SetSaveAndOpenFolder("");
    ui_PinSystemSettings(false);
}
