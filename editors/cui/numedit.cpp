#include "editors/cui/numedit.h"

#include "editors/cui/numcheck.h"
#include "platform/os/locale.h"
#include "platform/ui/text.h"

#include <algorithm>

CNumEdit::CNumEdit() : m_minimum(-cui_kNumberLimit), m_maximum(cui_kNumberLimit) {}

CNumEdit::~CNumEdit() {
    if (m_edit) {
        m_edit->Unbind(wxEVT_CHAR, &CNumEdit::OnChar, this);
        m_edit->Unbind(wxEVT_TEXT, &CNumEdit::OnText, this);
    }
}

void CNumEdit::Attach(wxTextCtrl& edit) {
    m_edit = &edit;
    m_separator = os_GetLocaleInfo().decimalSeparator;
    m_accepted = Text();
    edit.Bind(wxEVT_CHAR, &CNumEdit::OnChar, this);
    edit.Bind(wxEVT_TEXT, &CNumEdit::OnText, this);
}

std::string CNumEdit::Text() const {
    return m_edit ? ui_Typed(m_edit->GetValue()) : std::string();
}

void CNumEdit::ChangeBy(int steps, bool wrap) {
    SetValue(cui_StepNumber(GetValue(), steps, m_delta, m_minimum, m_maximum, wrap));
}

void CNumEdit::AddSteps(int steps) {
    const double value = GetValue() + steps * m_delta;
    SetValue(std::clamp(value, std::min(m_minimum, m_maximum), m_maximum));
}

void CNumEdit::GetRange(double& minimum, double& maximum) const {
    minimum = m_minimum;
    maximum = m_maximum;
}

void CNumEdit::SetRange(double minimum, double maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

int CNumEdit::Verify(const std::string& text) const {
    return cui_VerifyNumber(text, m_minimum, m_maximum, m_separator);
}

int CNumEdit::IsValid() const {
    return Verify(Text());
}

bool CNumEdit::SetValue(double value) {
    if (!(value >= m_minimum && value <= m_maximum))
        return false;
    m_accepted = cui_FormatNumber(value, m_nDecimals);
    if (m_edit)
        m_edit->SetValue(ui_Shown(m_accepted)); // the dialog hears of it as of any change
    return true;
}

double CNumEdit::GetValue() const {
    const std::string text = Text();
    if (Verify(text) != cui_kNumberValid)
        return 0.0;
    return cui_ReadNumber(text, m_separator);
}

std::string CNumEdit::GetValueText() const {
    return cui_FormatNumber(GetValue(), m_nDecimals);
}

std::string CNumEdit::GetFormat() const {
    return cui_NumberFormat(m_nDecimals);
}

void CNumEdit::Refuse(const wxString& text) {
    m_edit->ChangeValue(text);
    m_edit->SelectAll(); // the entry scrolls the selection's end into view
}

// Printable characters are inserted here, so that a refused one never reaches the control;
// other keys (deleting, moving, pasting) take their normal course and the text check follows.
void CNumEdit::OnChar(wxKeyEvent& event) {
    const wxChar typed = event.GetUnicodeKey();
    if (!m_edit || typed == WXK_NONE || typed < ' ' || event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    if (typed == ' ' || m_dropping)
        return;
    long from = 0, to = 0;
    m_edit->GetSelection(&from, &to);
    wxString text = m_edit->GetValue();
    text.replace(from, to - from, wxString(typed));
    const std::string typedText = ui_Typed(text);
    if (Verify(typedText) != cui_kNumberValid) {
        Refuse(m_edit->GetValue());
        // Keys typed ahead of the refusal are dropped with it.
        m_dropping = true;
        CallAfter([this] { m_dropping = false; });
        return;
    }
    m_edit->SetValue(text); // reaches OnText, and the dialog, as a change
    m_edit->SetInsertionPoint(from + 1);
}

// Every change of the text (typing, pasting, deleting, text set by other code) is checked. An
// empty text is let stand, so that a field can be cleared before typing, but is not what a
// refused change goes back to: replacing a selection passes through it.
void CNumEdit::OnText(wxCommandEvent& event) {
    const std::string text = Text();
    if (!text.empty() && Verify(text) != cui_kNumberValid) {
        Refuse(ui_Shown(m_accepted));
        return;
    }
    if (!text.empty())
        m_accepted = text;
    event.Skip();
}

// CNumSpinCtrl

namespace {

constexpr int kSpinMiddle = 500;
constexpr int kSpinEnd = 1000;

} // namespace

CNumSpinCtrl::~CNumSpinCtrl() {
    if (m_spin) {
        m_spin->Unbind(wxEVT_SPIN_UP, &CNumSpinCtrl::OnArrow, this);
        m_spin->Unbind(wxEVT_SPIN_DOWN, &CNumSpinCtrl::OnArrow, this);
    }
}

void CNumSpinCtrl::Attach(wxSpinButton& spin) {
    m_spin = &spin;
    spin.SetRange(0, kSpinEnd);
    spin.SetValue(kSpinMiddle);
    spin.Bind(wxEVT_SPIN_UP, &CNumSpinCtrl::OnArrow, this);
    spin.Bind(wxEVT_SPIN_DOWN, &CNumSpinCtrl::OnArrow, this);
}

void CNumSpinCtrl::SetDelta(double delta) {
    if (m_buddy)
        m_buddy->SetDelta(delta);
}

double CNumSpinCtrl::GetDelta() const {
    return m_buddy ? m_buddy->GetDelta() : 0.0;
}

void CNumSpinCtrl::SetBuddy(CNumEdit* edit) {
    m_buddy = edit;
    if (m_buddy)
        m_buddy->SetValue(0.0);
}

void CNumSpinCtrl::GetRange(double& minimum, double& maximum) const {
    minimum = maximum = 0.0;
    if (m_buddy)
        m_buddy->GetRange(minimum, maximum);
}

void CNumSpinCtrl::SetRange(double minimum, double maximum) {
    if (m_spin)
        m_spin->SetRange(0, kSpinEnd);
    if (m_buddy)
        m_buddy->SetRange(minimum, maximum);
}

double CNumSpinCtrl::GetPos() const {
    return m_buddy ? m_buddy->GetValue() : 0.0;
}

void CNumSpinCtrl::SetPos(double value) {
    if (m_spin)
        m_spin->SetValue(kSpinMiddle);
    if (m_buddy)
        m_buddy->SetValue(value);
}

void CNumSpinCtrl::Recentre() {
    if (m_spin)
        m_spin->SetValue(kSpinMiddle);
}

// The event carries the position after the click. Near either end the position goes back to
// the middle, after the toolkit has finished with the click, so the arrows work both ways.
void CNumSpinCtrl::OnArrow(wxSpinEvent& event) {
    const int steps = event.GetEventType() == wxEVT_SPIN_UP ? 1 : -1;
    const int position = event.GetPosition();
    if (position <= 0 || position >= kSpinEnd)
        CallAfter(&CNumSpinCtrl::Recentre);
    if (m_buddy && m_spin)
        m_buddy->ChangeBy(steps, m_spin->HasFlag(wxSP_WRAP));
    event.Skip();
}
