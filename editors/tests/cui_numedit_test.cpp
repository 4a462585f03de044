// Numeric fields on real text and up-down controls: checking texts, showing values, stepping,
// typing, pasting and the arrows.
#include "editors/cui/numcheck.h"
#include "editors/cui/numedit.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <string>

namespace {

struct VerifyCase {
    const char* text;
    int expected;
};

// Range -10..100, the point as the separator.
constexpr VerifyCase kVerifyCases[] = {
    {"-", cui_kNumberValid},          {".", cui_kNumberValid},
    {"12.5", cui_kNumberValid},       {"  7", cui_kNumberValid},
    {"-10", cui_kNumberValid},        {"12.5 ", cui_kNumberValid},
    {"12.5x", cui_kNumberInvalid},    {"abc", cui_kNumberInvalid},
    {"", cui_kNumberInvalid},         {"-.", cui_kNumberInvalid},
    {"0x10", cui_kNumberInvalid},     {"100.5", cui_kNumberOutOfRange},
    {"-10.5", cui_kNumberOutOfRange}, {"1e9x", cui_kNumberOutOfRange},
    {"nan", cui_kNumberOutOfRange},
};

// A lone "-" or "." is valid because typing a number may begin with it, but "-." is not. Spaces on
// either side are accepted. The range is judged before trailing characters: "1e9x" is out of
// range, while "12.5x", whose number fits, is invalid. "nan" also counts as out of range.
TEST(CuiNumCheck, VerifiesTexts) {
    for (const VerifyCase& c : kVerifyCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cui_VerifyNumber(c.text, -10, 100, '.'), c.expected);
    }
}

// A point is read even when the separator is a comma, but a comma is refused when the separator is
// a point. Text that is no number reads as 0, so a caller has to verify first to tell it from a
// real zero.
TEST(CuiNumCheck, ReadsThePointAndTheLocaleSeparator) {
    EXPECT_EQ(cui_VerifyNumber("1,5", 0, 10, ','), cui_kNumberValid);
    EXPECT_DOUBLE_EQ(cui_ReadNumber("1,5", ','), 1.5);
    EXPECT_DOUBLE_EQ(cui_ReadNumber("1.5", ','), 1.5);
    EXPECT_EQ(cui_VerifyNumber(",", 0, 10, ','), cui_kNumberValid);
    EXPECT_EQ(cui_VerifyNumber("1,5", 0, 10, '.'), cui_kNumberInvalid);
    EXPECT_DOUBLE_EQ(cui_ReadNumber("abc", '.'), 0.0);
}

// Steps are multiplied by the delta and then held to the range. Without wrapping, 9.5 + 1 stops at
// 10 and 0.5 - 1 at 0; with wrapping, 10 + 1 goes to 0 and 0 - 1 to 10. The comparisons are exact,
// so 0.1 - 0.1 must give 0 without a rounding remainder.
TEST(CuiNumCheck, FormatsWithAPointAndSteps) {
    EXPECT_EQ(cui_NumberFormat(2), "%.2f");
    EXPECT_EQ(cui_FormatNumber(8.5, 2), "8.50");
    EXPECT_EQ(cui_FormatNumber(-0.125, 1), "-0.1");
    EXPECT_EQ(cui_FormatNumber(3, 0), "3");
    EXPECT_EQ(cui_StepNumber(0.1, -1, 0.1, 0, 10, false), 0.0);
    EXPECT_EQ(cui_StepNumber(10, 1, 1, 0, 10, true), 0.0);
    EXPECT_EQ(cui_StepNumber(0, -1, 1, 0, 10, true), 10.0);
    EXPECT_EQ(cui_StepNumber(9.5, 1, 1, 0, 10, false), 10.0);
    EXPECT_EQ(cui_StepNumber(0.5, -1, 1, 0, 10, false), 0.0);
}

// A frame with an edit and an up-down control, the numeric field attached to them.
class CuiNumEdit : public ::testing::Test {
protected:
    CuiNumEdit() {
        m_frame = new wxFrame(nullptr, wxID_ANY, "numbers", wxPoint(0, 0), wxSize(300, 100));
        m_text = new wxTextCtrl(m_frame, 100, "", wxPoint(10, 10), wxSize(100, 30));
        m_spinButton = new wxSpinButton(m_frame, 101, wxPoint(120, 10));
        m_frame->Show();
        m_edit.Attach(*m_text);
        m_spin.Attach(*m_spinButton);
        // The range is kept by the buddy, so the buddy must be set before SetRange. Without one
        // the range would be lost and read back as 0 to 0.
        m_spin.SetBuddy(&m_edit);
        m_spin.SetRange(0, 999);
    }
    ~CuiNumEdit() override { m_frame->Destroy(); }

    // Sends the character event straight to the control's handler, so the field has accepted or
    // refused the key when this returns. Pending events are left waiting, which the test of
    // refused typing depends on.
    void Type(wxChar c) {
        wxKeyEvent key(wxEVT_CHAR);
        key.m_uniChar = c;
        key.m_keyCode = c;
        key.SetEventObject(m_text);
        m_text->GetEventHandler()->ProcessEvent(key);
    }
    // The position belongs to the event and may differ from the button's own value. Pending events
    // are run afterwards so that work the handler puts off is done before the checks.
    void Arrow(wxEventType type, int position) {
        wxSpinEvent spin(type, m_spinButton->GetId());
        spin.SetPosition(position);
        spin.SetEventObject(m_spinButton);
        m_spinButton->GetEventHandler()->ProcessEvent(spin);
        wxTheApp->ProcessPendingEvents();
    }
    std::string Text() const { return m_text->GetValue().utf8_string(); }

    // Declared first, so the locale is in force before the field and the spin control are
    // constructed and is released after both are destroyed.
    testdata::LocaleScope m_locale;
    wxFrame* m_frame;
    wxTextCtrl* m_text;
    wxSpinButton* m_spinButton;
    CNumEdit m_edit;
    CNumSpinCtrl m_spin;
};

// A value outside 0 to 999 is refused and leaves the text as it was. With no decimals 8.5 shows as
// "8", because the tie is rounded to the even digit.
TEST_F(CuiNumEdit, ShowsValuesWithTheDecimals) {
    EXPECT_EQ(Text(), "0.00"); // the buddy starts at 0
    EXPECT_TRUE(m_edit.SetValue(8.5));
    EXPECT_EQ(Text(), "8.50");
    EXPECT_FALSE(m_edit.SetValue(1000));
    EXPECT_EQ(Text(), "8.50");
    m_edit.m_nDecimals = 0;
    EXPECT_EQ(m_edit.GetValueText(), "8");
    EXPECT_EQ(m_edit.GetFormat(), "%.0f");
}

// Wrapping joins the two ends of the range: 999 steps up to 0, and 0 steps down to 999. AddSteps
// stops at the end instead, so five steps up from 999 change nothing.
TEST_F(CuiNumEdit, StepsToExactlyZeroAndWraps) {
    m_edit.SetDelta(0.1);
    m_edit.SetValue(0.1);
    m_edit.ChangeBy(-1, false);
    EXPECT_EQ(Text(), "0.00");
    m_edit.SetValue(999);
    m_edit.ChangeBy(1, true);
    EXPECT_EQ(Text(), "0.00");
    m_edit.ChangeBy(-1, true);
    EXPECT_EQ(Text(), "999.00");
    m_edit.AddSteps(5);
    EXPECT_EQ(Text(), "999.00");
}

// A refused key puts the old text back and selects all of it, here 0 to 4. Until pending events
// have run, further keys are dropped; otherwise the '7' would replace the selected number. The
// final space does not reach the text, though "12.5 " passes as a number.
TEST_F(CuiNumEdit, RefusedTypingRestoresAndDropsKeysTypedBehind) {
    m_text->ChangeValue("12.5");
    m_text->SetInsertionPointEnd();
    Type('a');
    EXPECT_EQ(Text(), "12.5");
    long from = 0, to = 0;
    m_text->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 4);
    Type('7'); // queued behind the refused key
    EXPECT_EQ(Text(), "12.5");
    wxTheApp->ProcessPendingEvents(); // the event loop is idle again
    m_text->SetInsertionPointEnd();
    Type('7');
    Type(' ');
    EXPECT_EQ(Text(), "12.57");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 12.57);
}

// The minus is accepted although the range starts at 0, and the field then reads as 0. The digit
// after it makes a number that can be checked, and that one is refused.
TEST_F(CuiNumEdit, TypingMayBeginWithAMinus) {
    m_text->ChangeValue("");
    Type('-');
    EXPECT_EQ(Text(), "-");
    EXPECT_EQ(m_edit.GetValue(), 0.0);
    Type('3'); // -3 lies below the range's 0
    EXPECT_EQ(Text(), "-");
    EXPECT_EQ(m_edit.IsValid(), cui_kNumberValid);
}

// WriteText sends no character events, so the change is checked after it has happened and the last
// good text is restored.
TEST_F(CuiNumEdit, InvalidPasteIsUndone) {
    m_edit.SetValue(4);
    m_text->SelectAll();
    m_text->WriteText("abc"); // as a paste replaces the selection
    EXPECT_EQ(Text(), "4.00");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 4.0);
    m_text->SetValue("7.25");
    EXPECT_DOUBLE_EQ(m_edit.GetValue(), 7.25);
}

// The button's position is no value, just room to move: from 5, an event with position 501 is one
// step up to 6. Near either end of its travel the button is put back to 500, so that the arrows
// can go on in both directions.
TEST_F(CuiNumEdit, ArrowsStepTheBuddyAndRecentreNearTheEnds) {
    m_edit.SetValue(5);
    Arrow(wxEVT_SPIN_UP, 501);
    EXPECT_EQ(Text(), "6.00");
    EXPECT_DOUBLE_EQ(m_spin.GetPos(), 6.0);
    m_spinButton->SetValue(999);
    Arrow(wxEVT_SPIN_UP, 1000);
    EXPECT_EQ(m_spinButton->GetValue(), 500);
    m_spinButton->SetValue(1);
    Arrow(wxEVT_SPIN_DOWN, 0);
    EXPECT_EQ(m_spinButton->GetValue(), 500);
    EXPECT_EQ(Text(), "6.00");
}

TEST(CuiNumSpin, WithoutABuddyEverythingReadsAsZero) {
    CNumSpinCtrl spin;
    spin.SetRange(1, 5);
    spin.SetPos(3);
    spin.SetDelta(2);
    double minimum = -1, maximum = -1;
    spin.GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0.0);
    EXPECT_EQ(maximum, 0.0);
    EXPECT_EQ(spin.GetPos(), 0.0);
    EXPECT_EQ(spin.GetDelta(), 0.0);
}

// The scope is set up before the field is attached, so the field works with a comma from the
// start.
TEST(CuiNumEditLocale, ACommaLocaleReadsBothSeparators) {
    os_LocaleInfo comma = testdata::EnglishLocale();
    comma.decimalSeparator = ',';
    const testdata::LocaleScope scope(comma);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "comma");
    auto* text = new wxTextCtrl(frame, wxID_ANY, "");
    CNumEdit edit;
    edit.Attach(*text);
    text->SetValue("1,5");
    EXPECT_DOUBLE_EQ(edit.GetValue(), 1.5);
    edit.SetValue(2.25);
    EXPECT_EQ(text->GetValue(), "2.25"); // values are always written with a point
    frame->Destroy();
}

} // namespace
