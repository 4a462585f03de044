// Pictures of the Effect page on a selected title with a Block preset, and of the customizing
// dialog on that title.
#include "editors/cui/customstyledlg.h"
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

// Waits at least 400 milliseconds, in 20 rounds of sleeping 20 and then pumping events, so that
// windows can finish drawing before they are pictured. The test below gives a title a preset with
// four variations, selects it, and pictures first the Effects window and then the customizing
// dialog. Both take the title from the same view, so it must be complete and selected before
// either opens.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(20);
        testdata::Pump();
    }
}

class CuiEffectPageScreen : public CuiEffectsFixture {};

TEST_F(CuiEffectPageScreen, WritesTheEffectPageAndTheCustomizingDialog) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetStringByProxy(title, pk_specialeffectid, "e87a0fc7-18e4-11d3-b40d-00105a272d2a");
    const std::int16_t block[] = {-1, 19, 16, 6};
    // Runs parallel to the values above: the value at each index goes to the key at that index.
    const typ_String* keys[] = {&pk_specialeffectvariationzero, &pk_specialeffectvariationone,
                                &pk_specialeffectvariationtwo, &pk_specialeffectvariationthree};
    for (int slot = 0; slot < 4; ++slot)
        prs_SetShortByProxy(title, *keys[slot], block[slot]);
    prs_SetShortByProxy(title, pk_outlinethickness, 50);
    // A title of some size, so that the preview has a page to show.
    prs_SetLongByProxy(title, pk_width, 3000);
    prs_SetLongByProxy(title, pk_height, 1200);
    Select({title});

    const std::filesystem::path out(QN_EDITORS_TEST_OUTPUT_DIR);
    {
        // The scope ends the first window before the customizing dialog is created.
        cui_ObjectPropertyDlg window(151, nullptr, 0);
        window.SetTabBitmaps(4206, 4205);
        wxWindow* sheet = window.Create();
        ASSERT_NE(sheet, nullptr);
        window.SetView(&m_world.GetView(), false);
        testdata::ShowOnScreen(*sheet);
        window.GetSheet()->SetActivePage(window.GetSheet()->GetEffectPage());
        Settle();
        // A negative index would mean that the title's preset was not found in the list.
        EXPECT_GE(window.GetSheet()->GetEffectPage().GetEffectList()->GetSelectedIndex(), 0);
        EXPECT_TRUE(testdata::WriteScreenshot(*sheet, out / "effects_window_effect.png"));
    }
    testdata::Pump();

    auto* dialog = new CCustomStyleDlg(&m_world.GetView(), nullptr);
    ASSERT_TRUE(dialog->CreateWindow());
    testdata::ShowOnScreen(*dialog);
    Settle();
    EXPECT_EQ(dialog->GetShownFamily(), CCustomStyleDlg::kBlock);
    EXPECT_TRUE(testdata::WriteScreenshot(*dialog, out / "custom_style_block.png"));
    // Destroy rather than delete, as wxWidgets defers deleting a top-level window until pending
    // events are handled.
    dialog->Destroy();
    testdata::Pump();
}

} // namespace
