// The dimension dialogs over projects of the editors' world: the fields in the user's unit, the
// margin and fitting rules with their beep, the preview that takes the result, and a project
// that stays as it was.
#include "editors/cui/dimensionsdlg.h"

#include "editors/tests/cui_effectsfixture.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/flt/filters.h"
#include "document/tpl/templates.h"
#include "platform/os/beep.h"
#include "testdata/filecontents.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// Checks the rules of two dimension dialogs by driving them through their own controls: a test
// types into a field, leaves it and reads back what the dialog made of the entry. The fixture
// prepares a letter page with one face, counts beeps through a replaced handler and runs the
// dialog modally around a callback. Results are read from the dialog's preview document, while the
// project itself has to keep its values. Stored lengths are ten-thousandths of an inch, so 85000
// shows as 8.5000.
constexpr std::uint32_t kWidth = 5549;
constexpr std::uint32_t kHeight = 5551;
constexpr std::uint32_t kLeft = 5553;
constexpr std::uint32_t kRight = 5555;
constexpr std::uint32_t kItemWidth = 5579;
constexpr std::uint32_t kAcross = 5561;
constexpr std::uint32_t kPerGroupAcross = 5583;
constexpr std::uint32_t kRevert = 5311;

// Holds the beep count and the page that the tests start from. The constructor sets inches again
// for each test, because one test switches the unit in the options profile.
class CuiDimensionsDlg : public CuiEffectsFixture {
protected:
    CuiDimensionsDlg() {
        // The handler captures this fixture, so the previous one is kept and put back by the
        // destructor; otherwise a later beep would call into a destroyed object.
        m_previousBeep = os_SetBeepHandler([this] { ++m_beeps; });
        uip_OptionsProfile::SetUnitsOfMeasure(1);
        // A letter page with half-inch margins.
        SetLongs(Canvas(), {{pk_width, 85000},
                            {pk_height, 110000},
                            {pk_leftmargin, 5000},
                            {pk_rightmargin, 5000},
                            {pk_topmargin, 5000},
                            {pk_bottommargin, 5000}});
        // The face fills the page inside its margins: 85000 less twice 5000 gives 75000 across,
        // and 110000 less 10000 gives 100000 down.
        SetLongs(Face(),
                 {{pk_xpos, 5000}, {pk_ypos, 5000}, {pk_width, 75000}, {pk_height, 100000}});
    }
    ~CuiDimensionsDlg() override { os_SetBeepHandler(m_previousBeep); }

    doc_DocDocument& Document() { return m_world.GetDocument(); }
    prs_ObjectProxy Canvas() { return Document().GetFirstCanvas(); }
    prs_ObjectProxy Face() { return prs_GetChildHandles(Canvas()).front(); }
    // Shares its name with the helper that types into a field; the argument list tells them apart.
    tpl_Templates& Type() { return *Document().GetTemplate().GetObject(); }

    static void SetLongs(const prs_ObjectProxy& object,
                         std::initializer_list<std::pair<typ_String, std::int32_t>> values) {
        for (const auto& [key, value] : values)
            prs_SetLongByProxy(object, key, value);
    }

    // A sheet of items across: the faces of the first canvas become count items of the width,
    // side by side from the left margin.
    void MakeItemSheet(int count, std::int32_t itemWidth) {
        const prs_ObjectProxy settings = Document().GetSettingsObject();
        prs_SetBoolByProxy(settings, pk_regularfaces, true);
        prs_SetBoolByProxy(settings, pk_editabledimensions, true);
        prs_SetShortByProxy(settings, pk_numfaceacross, static_cast<std::int16_t>(count));
        prs_SetShortByProxy(settings, pk_numfacedown, 1);
        // With a single row the number per canvas equals the number across.
        prs_SetShortByProxy(settings, pk_numpercanvas, static_cast<std::int16_t>(count));
        for (const auto& key : {pk_horizontalfaceadjevery, pk_verticalfaceadjevery})
            prs_SetShortByProxy(settings, key, 0);
        // The spacing equals the item width, so the items touch, in agreement with the positions
        // written to the faces below.
        SetLongs(settings, {{pk_horizontalfacespace, itemWidth},
                            {pk_verticalfacespace, 100000},
                            {pk_horizontalfaceadj, 0},
                            {pk_verticalfaceadj, 0}});
        // Faces are added but not taken away, so repeated calls on one document need counts that
        // do not shrink, as in the 3, 3, 5 of the fitting test.
        while (static_cast<int>(prs_GetChildHandles(Canvas()).size()) < count)
            tpl_Templates::AddFace(Document(), Canvas(), nullptr);
        int i = 0;
        // Three items of 25000 start at 5000, 30000 and 55000 and end at 80000, exactly at the
        // right margin of the 85000 page.
        for (const prs_ObjectProxy& face : prs_GetChildHandles(Canvas()))
            SetLongs(face, {{pk_xpos, 5000 + itemWidth * i++},
                            {pk_ypos, 5000},
                            {pk_width, itemWidth},
                            {pk_height, 100000}});
    }

    wxTextCtrl* Edit(cui_BaseDimensionsDlg& dialog, std::uint32_t id) {
        return dynamic_cast<wxTextCtrl*>(dialog.GetControl(id));
    }
    std::string Text(cui_BaseDimensionsDlg& dialog, std::uint32_t id) {
        wxTextCtrl* edit = Edit(dialog, id);
        // A missing control, or one that is not a text field, reads as empty, so the comparison in
        // the test fails instead of the program crashing.
        return edit ? edit->GetValue().utf8_string() : "";
    }
    // Types the text into the field and leaves it.
    void Type(cui_BaseDimensionsDlg& dialog, std::uint32_t id, const char* text) {
        wxTextCtrl* edit = Edit(dialog, id);
        ASSERT_NE(edit, nullptr);
        // SetValue raises the text event that ChangeValue would suppress, so checks made while
        // typing run here too.
        edit->SetValue(text);
        // The rules under test apply when a field is left. The event is built by hand and handed
        // to the field's own handler, as focus events do not travel up to the parent and real
        // focus may not be available in a test run.
        wxFocusEvent leave(wxEVT_KILL_FOCUS, edit->GetId());
        leave.SetEventObject(edit);
        edit->GetEventHandler()->ProcessEvent(leave);
    }
    void Press(cui_BaseDimensionsDlg& dialog, std::uint32_t id) {
        wxWindow* button = dialog.GetControl(id);
        ASSERT_NE(button, nullptr);
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
    }

    // Runs the dialog and hands it to act while it is shown; act ends it or it is cancelled.
    int Run(cui_BaseDimensionsDlg& dialog, const std::function<void()>& act) {
        // Queued before DoModal, because that call blocks until the dialog ends; the queued
        // function then runs inside the modal loop. Capturing by reference works since this frame
        // stays alive as long as the loop does. If act has not closed the dialog, for instance
        // after a failed check, it is cancelled here so that the run does not hang.
        dialog.CallAfter([&] {
            testdata::Pump();
            act();
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.DoModal();
    }

    int m_beeps = 0;
    std::function<void()> m_previousBeep;
};

// A left margin of 5 fits at first, as 5 plus 0.5 is below 8.5. Making the right one 5 as well
// asks for 10, so both fall to 4.125, which together leave a quarter inch of the page.
TEST_F(CuiDimensionsDlg, MarginsShowFourDecimalsAndShareTheWidthTheyWouldExceed) {
    cui_CanvasDimensionsDlg dialog(Document(), Document().GetSettingsObject(), Canvas(), Type(),
                                   nullptr);
    Run(dialog, [&] {
        EXPECT_EQ(Text(dialog, kWidth), "8.5000");
        EXPECT_EQ(Text(dialog, kLeft), "0.5000");
        Type(dialog, kLeft, "5");
        Type(dialog, kRight, "5");
        EXPECT_EQ(Text(dialog, kLeft), "4.1250");
        EXPECT_EQ(Text(dialog, kRight), "4.1250");
        EXPECT_EQ(dialog.GetControl(5748)->GetLabel(), "Size (inches)");
        Press(dialog, 1);
    });
    tpl_CanvasDimensions preview;
    ASSERT_NE(dialog.GetPreviewDocument(), nullptr);
    Type().GetCanvasDimensions(*dialog.GetPreviewDocument(), preview);
    EXPECT_EQ(preview, (tpl_CanvasDimensions{85000, 110000, 5000, 5000, 41250, 41250}));
    // The new margins belong to the preview document alone; the project keeps its single face and
    // its half-inch margin even after button 1.
    EXPECT_EQ(prs_GetChildHandles(Canvas()).size(), 1u);
    std::int32_t left = 0;
    prs_GetLongByProxy(Canvas(), pk_leftmargin, left);
    EXPECT_EQ(left, 5000);
}

TEST_F(CuiDimensionsDlg, LengthsStopAt179InchesInEveryUnit) {
    const struct {
        std::int32_t unit;
        const char* largest;
        const char* beyond;
    } cases[] = {{1, "179", "179.01"}, {2, "454.66", "454.67"}, {3, "4546.6", "4546.7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // Set before the dialog is built, so that it opens in the unit of this case.
        uip_OptionsProfile::SetUnitsOfMeasure(c.unit);
        cui_CanvasDimensionsDlg dialog(Document(), Document().GetSettingsObject(), Canvas(), Type(),
                                       nullptr);
        Run(dialog, [&] {
            wxTextCtrl* edit = Edit(dialog, kHeight);
            ASSERT_NE(edit, nullptr);
            edit->SetValue(c.largest);
            EXPECT_EQ(edit->GetValue(), c.largest);
            edit->SetValue(c.beyond); // refused while typing
            EXPECT_EQ(edit->GetValue(), c.largest);
        });
    }
}

// Between the margins there are 7.5 inches. Three items of 2.5 fill them, and a fourth would need
// 10, so 4 becomes 3. Five items of 1.5 fill them too, so typing 5 passes silently; asking for
// groups of two then leaves only whole groups, and 5 becomes 4 with the one beep.
TEST_F(CuiDimensionsDlg, ItemsThatNoLongerFitAreDroppedWithOneBeep) {
    const struct {
        const char* name;
        int items;
        std::int32_t itemWidth;
        const char* typedAcross;
        const char* perGroup;
        const char* across;
        int beeps;
    } cases[] = {
        {"three of 2.5 inches fit", 3, 25000, "3", "0", "3", 0},
        {"a fourth does not", 3, 25000, "4", "0", "3", 1},
        {"five of 1.5 in groups of two", 5, 15000, "5", "2", "4", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeItemSheet(c.items, c.itemWidth);
        cui_FaceDimensionsDlg dialog(Document(), Document().GetSettingsObject(), Canvas(), Type(),
                                     nullptr);
        Run(dialog, [&] {
            EXPECT_EQ(m_beeps, 0);
            Type(dialog, kAcross, c.typedAcross);
            Type(dialog, kPerGroupAcross, c.perGroup);
            EXPECT_EQ(Text(dialog, kAcross), c.across);
            EXPECT_EQ(m_beeps, c.beeps);
            Press(dialog, 1);
        });
        EXPECT_EQ(dialog.GetItemsAcross(), std::atoi(c.across));
        tpl_LayoutInfo layout;
        Type().GetLayoutInfo(*dialog.GetPreviewDocument(), layout, true);
        EXPECT_EQ(layout.facesAcross, std::atoi(c.across));
        // Dropping items changes their number, not their size.
        EXPECT_EQ(layout.faceWidth, c.itemWidth);
        EXPECT_TRUE(layout.regularFaces);
        // The fixture outlives the cases, so the count starts over for the next one.
        m_beeps = 0;
    }
}

// Nine inches exceed the 8.5 of the page. The last item cannot be dropped, so the sheet grows to
// exactly 9 and both the change of width and the lost margins cost a single beep.
TEST_F(CuiDimensionsDlg, AnItemWiderThanTheSheetWidensTheSheet) {
    MakeItemSheet(1, 25000);
    cui_FaceDimensionsDlg dialog(Document(), Document().GetSettingsObject(), Canvas(), Type(),
                                 nullptr);
    Run(dialog, [&] {
        Type(dialog, kItemWidth, "9");
        EXPECT_EQ(Text(dialog, kWidth), "9.0000");
        // The margins give way to the one item.
        EXPECT_EQ(Text(dialog, kLeft), "0.0000");
        EXPECT_EQ(m_beeps, 1);
    });
}

// Compares the saved project byte for byte before and after the dialog. Two items behind a
// one-inch margin need 6.5 of the 8.5 inches with the right margin, so the entries stand untrimmed
// until Revert restores 3 and 0.5000.
TEST_F(CuiDimensionsDlg, RevertAndCancelLeaveTheProjectAsItWas) {
    MakeItemSheet(3, 25000);
    const std::filesystem::path project = m_home.Path() / "project.qn";
    ASSERT_TRUE(m_world.GetFilter().Save(project.string(), Document()));
    const auto saved = testdata::FileBytes(project);
    cui_FaceDimensionsDlg dialog(Document(), Document().GetSettingsObject(), Canvas(), Type(),
                                 nullptr);
    const int answer = Run(dialog, [&] {
        Type(dialog, kAcross, "2");
        Type(dialog, kLeft, "1");
        EXPECT_EQ(Text(dialog, kAcross), "2");
        Press(dialog, kRevert);
        EXPECT_EQ(Text(dialog, kAcross), "3");
        EXPECT_EQ(Text(dialog, kLeft), "0.5000");
        // Another change after Revert, so that Cancel has something to discard.
        Type(dialog, kAcross, "1");
        Press(dialog, 2);
    });
    EXPECT_EQ(answer, wxID_CANCEL);
    // Whatever the dialog might have set on the sheet is written again with it.
    prs_HandleList sheet = prs_GetChildHandles(Canvas());
    // The canvas and the settings join the faces, since the dialog's fields describe values held
    // by all three.
    sheet.push_back(Canvas());
    sheet.push_back(Document().GetSettingsObject());
    for (const prs_ObjectProxy& object : sheet) {
        Document().BeginEditObject(object);
        Document().DirtyObject(object);
    }
    ASSERT_TRUE(m_world.GetFilter().Save(project.string(), Document()));
    EXPECT_EQ(testdata::FileBytes(project), saved);
}

} // namespace
