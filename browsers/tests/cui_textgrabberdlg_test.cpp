// The title-text dialog on temporary settings roots: its title, font size rules, the keys that
// close it, the special characters it takes and the window placement it keeps.
#include "browsers/cui/textgrabberdlg.h"

#include "browsers/tests/modaltest.h"
#include "core/reg/profiles.h"
#include "core/tests/reg_temp_roots.h"
#include "editors/cui/specialchar.h"
#include "interchange/umm/mailmergedlg.h"
#include "platform/fonts/face.h"
#include "platform/os/codepage.h"
#include "platform/shell/open.h"
#include "platform/ui/font.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <string>

namespace {

using browserstest::Press;

constexpr std::uint32_t kEdit = 5246;
constexpr std::uint32_t kInsertField = 5725;
constexpr std::uint32_t kCancel = 2;

class CuiTextGrabberDlg : public RegTempRoots {
protected:
    int Run(CTextGrabberDlg& dialog, const std::function<void()>& act) {
        return browserstest::RunModal(dialog, [&] { return dialog.DoModal(); }, act);
    }
};

// The dialog's text is in code page 1252 but the edit is read as UTF-8: the single byte E9 in
// "Caf\xE9" has to be compared as the two bytes C3 A9.
std::string Utf8(const std::string& cp1252) {
    return os_Cp1252ToUtf8(cp1252);
}

// The cases fit 6 * (gap + extra). A gap below 2 or too large counts as 3, and the extra is what
// the smallest size lacks to 6. So gap 2 with smallest size 4 gives 6 * (2 + 2) = 24, and gap 0
// with 0 gives 6 * (3 + 6) = 54.
TEST(CuiTextGrabberPointSize, TheLineGapAndSmallestSizeGiveTheEditsSize) {
    struct Case {
        std::int32_t lineGap;
        std::uint32_t minimumPpem;
        int points;
    } const cases[] = {
        {0, 9, 18},   // too small a gap is taken as 3
        {1, 9, 18},   //
        {30, 9, 18},  // too large a gap as well
        {2, 9, 12},   // the size the font was made at
        {24, 9, 144}, // the largest gap kept
        {2, 6, 12},   // a smallest size of 6 adds nothing
        {2, 4, 24},   // one of 4 adds 2
        {0, 0, 54},   // none at all adds 6 to the 3
    };
    for (const Case& test : cases) {
        fnt_OutlineMetrics metrics;
        metrics.lineGap = test.lineGap;
        metrics.minimumPpem = test.minimumPpem;
        EXPECT_EQ(cui_TextGrabberPointSize(metrics), test.points)
            << "gap " << test.lineGap << ", smallest " << test.minimumPpem;
    }
}

TEST_F(CuiTextGrabberDlg, TitleFieldsAndFontFollowWhatTheCallerGives) {
    struct Case {
        const char* text;
        const char* font;        // given by the caller, or ""
        const char* preference;  // "DefaultFont", or nullptr for none
        bool fieldsAllowed;
        const char* title;
        // The font expected after the order caller, preference, built-in name: the first of these
        // that is given wins.
        const char* fontName;
    } const cases[] = {
        {"", "", nullptr, false, "Insert Title Text", "DirivuzaVIzu"},
        {"Happy\nBirthday", "DejaVu Serif", "DejaVu Sans", true, "Edit Title Text",
         "DejaVu Serif"},
        {"Caf\xE9", "", "DejaVu Sans", false, "Edit Title Text", "DejaVu Sans"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title + std::string(" / ") + test.fontName);
        // A null preference leaves the setting as it is, and a preference set for one case stays
        // for the next. The case without one therefore has to come first.
        if (test.preference) {
            ASSERT_TRUE(uip_OptionsProfile::SetDefaultFont(test.preference));
        }
        CTextGrabberDlg dialog(nullptr, test.fieldsAllowed);
        dialog.SetText(test.text);
        dialog.SetFontName(test.font);
        std::string title, shown;
        // Starts as the opposite of what is expected, so the check fails if the callback never
        // ran.
        bool fieldEnabled = !test.fieldsAllowed;
        const int result = Run(dialog, [&] {
            title = dialog.GetTitle().utf8_string();
            shown = dialog.GetEdit()->GetValue().utf8_string();
            fieldEnabled = dialog.GetControl(kInsertField)->IsEnabled();
            Press(dialog, kCancel);
        });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_EQ(title, test.title);
        EXPECT_EQ(shown, Utf8(test.text));
        EXPECT_EQ(fieldEnabled, test.fieldsAllowed);
        EXPECT_EQ(dialog.GetFontName(), test.fontName);
        // Cancel leaves the caller's text as it was.
        EXPECT_EQ(dialog.GetText(), test.text);
    }
}

TEST_F(CuiTextGrabberDlg, DejaVuSansOwnTablesSizeTheEdit) {
    const auto face =
        fnt_Face::Create(ui_FontSpec::FromPoints("DejaVu Sans", 120).ToLogicalFont());
    ASSERT_NE(face, nullptr);
    ASSERT_EQ(face->GetFamilyName(), "DejaVu Sans");
    const fnt_OutlineMetrics metrics = face->GetOutlineMetrics();
    CTextGrabberDlg dialog(nullptr, false);
    dialog.SetFontName("DejaVu Sans");
    int pointSize = 0;
    int editPixels = 0;
    Run(dialog, [&] {
        pointSize = dialog.GetEditPointSize();
        editPixels = dialog.GetEdit()->GetFont().GetPixelSize().y;
        Press(dialog, kCancel);
    });
    EXPECT_EQ(pointSize, cui_TextGrabberPointSize(metrics))
        << "gap " << metrics.lineGap << ", smallest " << metrics.minimumPpem;
    // The face's gap at 16 pixels per em is 3 units, and it reads from 8 pixels on.
    EXPECT_EQ(metrics.lineGap, 3);
    // The smallest size of 8 is above 6 and adds nothing, so the gap alone counts: 6 * 3 = 18.
    EXPECT_EQ(pointSize, 18);
    // A point is 1/72 inch, so 18 points are 24 pixels at 96 dots per inch, well above the 16
    // pixels the gap was measured at.
    EXPECT_GT(editPixels, 16);
}

TEST_F(CuiTextGrabberDlg, ControlEnterTypedOnTheDisplayClosesWithTheText) {
    CTextGrabberDlg dialog(nullptr, false);
    dialog.SetText("Sale");
    wxTimer rescue; // ends the dialog should the keys never arrive
    rescue.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { Press(dialog, kCancel); });
    const int result = Run(dialog, [&] {
        wxTextCtrl* edit = dialog.GetEdit();
        dialog.Raise();
        edit->SetFocus();
        // With the caret at the end, the typed "s" makes "Sales" out of "Sale".
        edit->SetInsertionPointEnd();
        // Raising and focusing have to take effect on the display first, because the keys go to
        // whichever window has the focus.
        testdata::Pump();
        ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/text_grabber.png", &dialog);
        // Started only now, so the time for bringing the dialog up does not count. If it fires,
        // the result is Cancel and the test fails instead of hanging.
        rescue.StartOnce(5000);
        EXPECT_EQ(shell_Run({"xdotool", "key", "--clearmodifiers", "s", "ctrl+Return"}),
                  shell_kOpened);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetText(), "Sales");
}

TEST_F(CuiTextGrabberDlg, SpecialCharactersReplaceTheSelection) {
    CTextGrabberDlg dialog(nullptr, false);
    dialog.SetFontName("DejaVu Sans");
    wxTimer answer; // answers the special-characters dialog once it is up
    // Separate from the timer inside RunModal, whose callback is still running while the inner
    // dialog is open.
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* characters = dynamic_cast<CSpecialCharDlg*>(window);
                characters && characters->IsModal()) {
                auto* edit = dynamic_cast<wxTextCtrl*>(characters->GetControl(5304));
                ASSERT_NE(edit, nullptr);
                edit->SetValue(wxString::FromUTF8("\xC3\xA9"));
                Press(*characters, 1);
                return;
            }
        answer.StartOnce(20);
    });
    const int result = Run(dialog, [&] {
        wxTextCtrl* edit = dialog.GetEdit();
        edit->SetValue("abcd");
        // The range from 1 to 3 covers "bc", which the character is to replace.
        edit->SetSelection(1, 3);
        // Has to be started before the next call, which returns only when the inner dialog has
        // closed.
        answer.StartOnce(50);
        dialog.InsertSpecialCharacters();
        Press(dialog, 1);
    });
    EXPECT_EQ(result, wxID_OK);
    // The literal is in two parts because a hex escape takes every hex digit after it, and "\xE9d"
    // would be read as one number.
    EXPECT_EQ(dialog.GetText(), "a\xE9" "d");
}

TEST_F(CuiTextGrabberDlg, InsertFieldPutsTheFieldDialogsTextInTheEdit) {
    CTextGrabberDlg dialog(nullptr, true);
    dialog.SetText("Dear ");
    wxTimer answer; // types a field name into the field dialog (no address book here)
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* fields = dynamic_cast<umm_MailMergeDlg*>(window); fields && fields->IsModal()) {
                fields->GetTypedNames()->SetValue("Name");
                Press(*fields, 1);
                return;
            }
        answer.StartOnce(20);
    });
    std::string shown;
    const int result = Run(dialog, [&] {
        answer.StartOnce(50);
        dialog.InsertField();
        // Read from the edit while the dialog is up, since Cancel leaves the stored text without
        // the field.
        shown = dialog.GetEdit()->GetValue().utf8_string();
        Press(dialog, kCancel);
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(shown, "Dear <<Name>>");
}

TEST_F(CuiTextGrabberDlg, ThePlacementComesBackOnlyOnTheSameScreenSize) {
    const int width = ui_GetSystemMetric(ui_Metric::CxScreen);
    const int height = ui_GetSystemMetric(ui_Metric::CyScreen);
    struct Case {
        prf_Size screen;
        // One pixel more in width is enough to make the saved placement count as another screen's.
        bool restored;
    } const cases[] = {{{width, height}, true}, {{width + 1, height}, false}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.restored ? "same screen" : "other screen");
        const wxRect grown(30, 40, 620, 420);
        {
            CTextGrabberDlg first(nullptr, false);
            // Closing writes the placement even on Cancel, which gives the second dialog something
            // to restore.
            Run(first, [&] {
                first.SetSize(grown);
                testdata::Pump();
                Press(first, kCancel);
            });
        }
        prf_Rect saved;
        prf_GetTextGrabberRect(saved);
        // The setting holds edges, not a size: 650 - 30 = 620 here and 460 - 40 = 420 below.
        EXPECT_EQ(saved.right - saved.left, 620);
        EXPECT_EQ(saved.bottom - saved.top, 420);
        // Overwrites the screen size the setting holds, so the second dialog sees a match or a
        // mismatch without the real screen changing.
        ASSERT_TRUE(prf_SetTextGrabberScreenSize(test.screen));
        CTextGrabberDlg second(nullptr, false);
        wxSize size;
        Run(second, [&] {
            size = second.GetSize();
            Press(second, kCancel);
        });
        EXPECT_EQ(size == grown.GetSize(), test.restored) << size.x << " x " << size.y;
    }
}

} // namespace
