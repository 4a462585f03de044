// Pictures of the Color page (its colour face on a title, its raster face on a picture) and of
// the Customize Color dialog on a Block title.
#include "editors/cui/colorpage.h"
#include "editors/cui/colorcombo.h"
#include "editors/cui/customcolordlg.h"
#include "editors/cui/listctrlbase.h"
#include "editors/cui/objectpropertydlg.h"
#include "editors/tests/cui_effectsfixture.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/utils.h>

namespace {

// Adds nothing to the effects fixture; the separate type gives the picture tests a suite name of
// their own.
class CuiColorPageScreen : public CuiEffectsFixture {};

// Pumps events for at least 20 * 20 = 400 milliseconds, so that painting and delayed updates are
// finished before a picture is taken. One longer sleep would not do, because nothing is handled
// while the thread sleeps.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(20);
        testdata::Pump();
    }
}

TEST_F(CuiColorPageScreen, WritesBothFaces) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetStringByProxy(title, pk_coloreffectid, "6571ff31-c1a5-11d2-b40d-00105a272d2a");
    prs_SetShortByProxy(title, pk_colorlightness, -30);
    prs_SetBoolByProxy(title, pk_fillbackground, true);
    const prs_ObjectProxy raster = AddGraphic(4);
    // This effect selects the intensity row, which uses both sliders, so the low value 40 and the
    // high value 220 both have a place in the picture.
    prs_SetStringByProxy(raster, pk_rastereffectid, "2B85A165-2B55-11d3-84B0-00105A0A7029");
    prs_SetShortByProxy(raster, pk_rasterlowintensitydetect, 40);
    prs_SetShortByProxy(raster, pk_rasterhighintensitydetect, 220);
    Select({title});

    cui_ObjectPropertyDlg window(151, nullptr, 0);
    window.SetTabBitmaps(4206, 4205);
    wxWindow* sheet = window.Create();
    ASSERT_NE(sheet, nullptr);
    window.SetView(&m_world.GetView(), false);
    testdata::ShowOnScreen(*sheet);
    cui_ColorPropertyPage& page = window.GetSheet()->GetColorPage();
    window.GetSheet()->SetActivePage(page);
    const std::filesystem::path out(QN_EDITORS_TEST_OUTPUT_DIR);
    Settle();
    EXPECT_EQ(page.GetColorList()->GetSelectedIndex(), 6); // Blue
    EXPECT_TRUE(testdata::WriteScreenshot(*sheet, out / "effects_window_color.png"));

    // The window stays open: the same page has to change from its colour face to its raster face
    // when the selection changes.
    Select({raster});
    Settle();
    EXPECT_EQ(page.GetRasterList()->GetSelectedIndex(), cui_ColorPropertyPage::kIntensityRow);
    EXPECT_TRUE(testdata::WriteScreenshot(*sheet, out / "effects_window_raster.png"));
}

TEST_F(CuiColorPageScreen, WritesTheCustomizeColorDialogOnABlockTitle) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetStringByProxy(Content(title), pk_text, "Block");
    prs_SetStringByProxy(title, pk_specialeffectid, "e87a0fc7-18e4-11d3-b40d-00105a272d2a");
    // Variation 5 of this effect lists seven regions, and position 2 below is the one called Face.
    prs_SetShortByProxy(title, pk_specialeffectvariationthree, 5);
    prs_SetLongByProxy(title, pk_width, 2000);
    prs_SetLongByProxy(title, pk_height, 1000);
    Select({title});
    auto* dialog = new CCustomColorDlg(m_world.GetView(), nullptr);
    ASSERT_TRUE(dialog->Build(nullptr));
    testdata::ShowOnScreen(*dialog);
    // The region is selected first because ColorChosen paints whichever one is current.
    dialog->GetRegionList()->SetSelection(2);
    dialog->ColorChosen(typ_RGBA(200, 30, 30, 255));
    Settle();
    EXPECT_EQ(dialog->GetRegionList()->GetString(2), "Face");
    EXPECT_TRUE(testdata::WriteScreenshot(*dialog, std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) /
                                                       "custom_color.png"));
    dialog->Destroy();
    // Destroy may only queue a window for deletion, so events are pumped once more to let it go
    // before the fixture ends.
    testdata::Pump();
}

} // namespace
