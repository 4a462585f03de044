// Pictures of the catalogue dialogs for a person to look at: Graphic Properties on a writable
// entry with a branch of its category tree open, and Edit Your Categories.
#include "editors/cui/editcategories.h"
#include "editors/cui/graphicprops.h"

#include "cui_catalogueworld.h"

#include "editors/cui/treectrl.h"
#include "platform/imaging/bitmap.h"
#include "repository/rep/repository.h"
#include "testdata/editorsworld.h"
#include "testdata/manualtimers.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path kOutput = QN_EDITORS_TEST_OUTPUT_DIR;

class CuiCatalogueShot : public cuitest::CatalogueWorld {};

TEST_F(CuiCatalogueShot, GraphicPropertiesWithABranchOpen) {
    auto timers = std::make_unique<testdata::ManualTimers>();
    testdata::ManualTimers& fire = *timers;
    auto previous = ui_SetTimerService(std::move(timers));
    ASSERT_EQ(rep_Repository::Get()->CreateCategory("Birthdays"), rep_Repository::eNewName);
    const std::string tulip = ImportGraphic("/pictures/tulip.png", "Tulip");
    AssignCategories(tulip, {"Birthdays", "Cats"});
    {
        auto* dialog = new CGraphicPropsDlg(nullptr);
        dialog->m_name = "Tulip";
        dialog->m_objectId = tulip;
        // A wide thumbnail: a band of green over white, so that the fit shows.
        dialog->m_thumbnail = std::make_unique<imk_Bitmap>(120, 60, imk_Color{40, 160, 60, 255});
        ASSERT_TRUE(dialog->Build());
        ASSERT_EQ(fire.callbacks.size(), 1u);
        fire.Fire(fire.callbacks.begin()->first); // the load
        dialog->GetTree()->Expand(dialog->GetTree()->FindItemByText("Animals"));
        testdata::ShowOnScreen(*dialog);
        EXPECT_TRUE(testdata::WriteScreenshot(*dialog, kOutput / "graphic_properties.png"));
        dialog->Destroy();
        testdata::Pump();
    }
    ui_SetTimerService(std::move(previous));
}

TEST_F(CuiCatalogueShot, EditYourCategories) {
    for (const char* name : {"Birthdays", "Garden", "Weddings"})
        ASSERT_EQ(rep_Repository::Get()->CreateCategory(name), rep_Repository::eNewName);
    auto* dialog = new cui_EditCategories(nullptr);
    ASSERT_TRUE(dialog->Build());
    testdata::ShowOnScreen(*dialog);
    EXPECT_TRUE(testdata::WriteScreenshot(*dialog, kOutput / "edit_categories.png"));
    dialog->Destroy();
    testdata::Pump();
}

} // namespace
