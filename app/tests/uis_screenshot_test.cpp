// Pictures of the Select Project dialog's frame with the tests' pages, in the product's look and
// with a blue sheet, for a person to look at. Alone in its program: other tests' windows must not
// cover it.
#include "app/tests/uis_catalogue.h"
#include "app/tests/uis_fixture.h"
#include "app/uis/designed.h"

#include "core/reg/registry.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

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
