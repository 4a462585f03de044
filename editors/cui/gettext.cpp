/*
 * Runs a modal text prompt: DoModal loads the template, fills it from the constructor's values and
 * blocks until a button ends it. Each edit reaches OnTextUpdate, which switches OK on or off, and
 * OnOk copies the edit into m_text before the modal loop ends. After Cancel, m_text still holds
 * the text the constructor was given.
 */
#include "editors/cui/gettext.h"

#include "platform/ui/text.h"

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr std::uint32_t kTemplate = 4175;
constexpr std::uint32_t kPromptText = 5720;
constexpr std::uint32_t kEdit = 5721;
constexpr int kOk = 1;
constexpr int kCancel = 2;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool HoldsMoreThanBlanks(const typ_String& text) {
    for (const char c : text)
        if (!IsBlank(c))
            return true;
    return false;
}

} // namespace

cui_GetTextGeneric::cui_GetTextGeneric(std::uint32_t titleId, std::uint32_t promptId,
                                       typ_String text, wxWindow* parent, int maxLength)
    : m_text(std::move(text)), m_titleId(titleId), m_maxLength(maxLength),
      m_prompt(ui_LoadText(promptId)), m_parent(parent) {}

int cui_GetTextGeneric::DoModal() {
    if (!Create(m_parent, kTemplate))
        return kCancel;
    auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit));
    auto* ok = GetControl(kOk);
    if (!edit || !ok)
        return kCancel;
    if (auto* prompt = dynamic_cast<wxStaticText*>(GetControl(kPromptText)))
        prompt->SetLabelText(ui_Shown(m_prompt));
    SetTitle(ui_Shown(ui_LoadText(m_titleId)));
    edit->ChangeValue(ui_Shown(m_text));
    if (m_maxLength > 0)
        edit->SetMaxLength(static_cast<unsigned long>(m_maxLength));
    // OK waits for an edit, even when the initial text would do.
    ok->Disable();
    edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextUpdate(); });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, ok->GetId());
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    edit->SetFocus();
    if (m_parent)
        CentreOnParent();
    else
        Centre();
    // A result other than kOk is folded into kCancel, so callers have two outcomes to tell apart.
    return ShowModal() == kOk ? kOk : kCancel;
}

// Two blanks keep OK disabled, while " a " enables it and keeps its outer blanks, because the test
// does not change the text.
void cui_GetTextGeneric::OnTextUpdate() {
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit));
    if (!edit)
        return;
    if (wxWindow* ok = GetControl(kOk))
        ok->Enable(HoldsMoreThanBlanks(ui_Typed(edit->GetValue())));
}

// The text must be copied before EndModal, since DoModal's caller reads m_text once the loop is
// over.
void cui_GetTextGeneric::OnOk() {
    if (const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit)))
        m_text = ui_Typed(edit->GetValue());
    EndModal(kOk);
}
