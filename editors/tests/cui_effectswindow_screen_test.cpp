// Pictures of the Effects window on a selected title: the Font page and the Shape page.
#include "editors/cui/listctrlbase.h"
#include "editors/cui/objectpropertydlg.h"
#include "editors/tests/cui_effectsfixture.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <wx/checkbox.h>
#include <wx/utils.h>

namespace {

// The toolkit animates state changes of check boxes and radio buttons: the picture waits for
// them to end.
void Settle() {
    // Twenty rounds of 20 ms give the animations at least 0.4 seconds. Events are handled in each
    // round, since an animation can't advance during one long sleep.
    for (int i = 0; i < 20; ++i) {
        wxMilliSleep(20);
        testdata::Pump();
    }
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CuiEffectsWindowScreen : public CuiEffectsFixture {};

TEST_F(CuiEffectsWindowScreen, WritesThePagesOnASelectedTitle) {
    const prs_ObjectProxy title = AddTitle();
    // Spacing, tilt and width are set on the text object, the shape and the placement on the title
    // itself.
    const prs_ObjectProxy text = Content(title);
    prs_SetShortByProxy(text, pk_extraletterspacing, 25);
    prs_SetShortByProxy(text, pk_extralinespacing, 150);
    prs_SetBoolByProxy(text, pk_tilted, true);
    // AddTitle sets this to true, so the picture shows a state other than the default one.
    prs_SetBoolByProxy(text, pk_fitlettertoframe, false);
    prs_SetShortByProxy(text, pk_fontwidth, 120);
    prs_SetShortByProxy(text, pk_verticalalignment, 3);
    prs_SetStringByProxy(title, pk_shapeeffectid, "6571ff52-c1a5-11d2-b40d-00105a272d2a");
    prs_SetShortByProxy(title, pk_placementtype, 1);
    // Selected before the window exists, so the pages must take up the current selection when
    // SetView is called and not only later changes.
    Select({title});

    cui_ObjectPropertyDlg window(151, nullptr, 0);
    window.SetTabBitmaps(4206, 4205);
    wxWindow* sheet = window.Create();
    // Stops the test here, because the sheet is dereferenced below.
    ASSERT_NE(sheet, nullptr);
    window.SetView(&m_world.GetView(), false);
    testdata::ShowOnScreen(*sheet);
    const std::filesystem::path out(QN_EDITORS_TEST_OUTPUT_DIR);
    auto* tilted = dynamic_cast<wxCheckBox*>(window.GetSheet()->GetFontPage().GetControl(5491));
    ASSERT_NE(tilted, nullptr);
    // Checks the state first, so that a wrong picture can be told from wrong data.
    EXPECT_EQ(tilted->Get3StateValue(), wxCHK_CHECKED);
    // No page has been chosen yet, so the first picture depends on the window opening on the Font
    // page.
    Settle();
    EXPECT_TRUE(testdata::WriteScreenshot(*sheet, out / "effects_window_font.png"));

    window.GetSheet()->SetActivePage(window.GetSheet()->GetShapePage());
    Settle();
    // The list gives -1 for no selection, so this checks that the stored shape id was found among
    // the rows before the picture is taken.
    EXPECT_GE(window.GetSheet()->GetShapePage().GetShapeList()->GetSelectedIndex(), 0);
    EXPECT_TRUE(testdata::WriteScreenshot(*sheet, out / "effects_window_shape.png"));
}

} // namespace
