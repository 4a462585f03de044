/*
 * Runs a resizable dialog around one text control, working on a copy of the caller's text. DoModal
 * calls Build, which creates the window and binds its buttons, then shows it and saves the
 * placement whatever the answer. OnInitDialog fills the control, picks a readable font size and
 * restores the last placement. The special-character and field dialogs change only the control;
 * m_text takes the result in Finish, and only for OK.
 */
#include "browsers/cui/textgrabberdlg.h"

#include "core/reg/profiles.h"
#include "editors/cui/specialchar.h"
#include "interchange/umm/mailmergedlg.h"
#include "platform/fonts/face.h"
#include "platform/ui/command.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/textctrl.h>

namespace {

constexpr std::uint32_t kOk = 1;
constexpr std::uint32_t kCancel = 2;
constexpr std::uint32_t kHelp = 57670;
constexpr std::uint32_t kEdit = 5246;
constexpr std::uint32_t kGroup = 5548;
constexpr std::uint32_t kSpecialCharacters = 5247;
constexpr std::uint32_t kInsertField = 5725;
constexpr std::uint32_t kSmallIcon = 4219;
constexpr std::uint32_t kEditTitle = 4104;
constexpr std::uint32_t kInsertTitle = 4105;
constexpr std::uint32_t kDefaultFontName = 4590;
constexpr int kBasePointSize = 12;

} // namespace

// A line gap of 4 with a smallest size of 4 gives (4 + 2) * 6 = 36 points; a gap of 0 with a
// smallest size of 9 falls back to 3 and gives 18. The range check comes before the addition, so
// the grown gap may pass 24.
int cui_TextGrabberPointSize(const fnt_OutlineMetrics& metrics) {
    std::int32_t gap = metrics.lineGap;
    if (gap < 2 || gap > 24)
        gap = 3;
    if (metrics.minimumPpem < 6)
        gap += 6 - static_cast<std::int32_t>(metrics.minimumPpem);
    return gap * 6;
}

CTextGrabberDlg::CTextGrabberDlg(wxWindow* parent, bool fieldsAllowed)
    : CResizeDialog(kTemplate, parent, 0, -1), m_parent(parent), m_fieldsAllowed(fieldsAllowed) {}

CTextGrabberDlg::~CTextGrabberDlg() = default;

bool CTextGrabberDlg::Build() {
    if (!Create())
        return false;
    // Seen before the edit, which would take Ctrl+Enter as a line break.
    Bind(wxEVT_CHAR_HOOK, &CTextGrabberDlg::OnCharHook, this);
    // OK goes through Finish so that the text is fetched and the dialog ends with wxID_OK, the
    // value DoModal compares with; the button's own id is 1 and would count as a cancel there.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(wxID_OK); }, kOk);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertSpecialCharacters(); },
         ui_ToWindowId(kSpecialCharacters));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { InsertField(); }, ui_ToWindowId(kInsertField));
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

int CTextGrabberDlg::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    const int answer = ShowModal();
    // OK, Cancel and the window's close box all keep where the user left the window.
    SavePlacement();
    return answer == wxID_OK ? wxID_OK : wxID_CANCEL;
}

bool CTextGrabberDlg::OnInitDialog() {
    CResizeDialog::OnInitDialog();
    if (const wxImage icon = ui_LoadIcon(kSmallIcon, 16); icon.IsOk()) {
        wxIcon small;
        small.CopyFromBitmap(wxBitmap(icon));
        SetIcon(small);
    }
    // Chosen by the text passed in before DoModal: empty text means a new entry, anything else an
    // edit.
    SetTitle(ui_Shown(ui_LoadText(m_text.empty() ? kInsertTitle : kEditTitle)));
    MakeEditFont();
    if (wxTextCtrl* edit = GetEdit()) {
        edit->SetValue(ui_Shown(m_text));
        edit->SetFocus();
    }
    if (wxWindow* field = GetControl(kInsertField))
        field->Enable(m_fieldsAllowed);
    for (const std::uint32_t id : {kOk, kCancel, kHelp})
        AddAnchor(id, 0, 0, 100, 100);
    AddAnchor(kGroup, 0, 100, 0, 100);
    AddAnchor(kEdit, 0, 100, 0, 100);
    AddAnchor(kInsertField, 100, 100, 100, 100);
    AddAnchor(kSpecialCharacters, 100, 100, 100, 100);
    RestorePlacement();
    return true;
}

wxTextCtrl* CTextGrabberDlg::GetEdit() const {
    // Null when the template has no such control or it is of another kind, so callers test the
    // result before use.
    return dynamic_cast<wxTextCtrl*>(GetControl(kEdit));
}

// The face at 12 points tells by its line gap and smallest readable size how large the text
// must be to read well; a face name no installed font carries gets the face substituted for it.
void CTextGrabberDlg::MakeEditFont() {
    // The default is stored in the member, so GetFontName and the special-characters dialog also
    // see the face really used.
    if (m_fontName.empty())
        m_fontName = uip_OptionsProfile::GetDefaultFont(ui_LoadText(kDefaultFontName));
    m_pointSize = kBasePointSize;
    // Sizes are passed in tenths of a point: 12 points become 120. If no face can be made from
    // this, the edit stays at 12 points.
    const ui_FontSpec base = ui_FontSpec::FromPoints(m_fontName, kBasePointSize * 10);
    if (const auto face = fnt_Face::Create(base.ToLogicalFont()))
        m_pointSize = cui_TextGrabberPointSize(face->GetOutlineMetrics());
    m_editFont = std::make_unique<ui_Font>(ui_FontSpec::FromPoints(m_fontName, m_pointSize * 10));
    if (wxTextCtrl* edit = GetEdit(); edit && m_editFont->IsValid())
        edit->SetFont(m_editFont->GetWxFont());
}

void CTextGrabberDlg::ReplaceSelection(const typ_String& text) {
    wxTextCtrl* edit = GetEdit();
    if (!edit)
        return;
    long from = 0, to = 0;
    // With nothing selected both ends equal the caret position, so the text is inserted there.
    edit->GetSelection(&from, &to);
    edit->Replace(from, to, ui_Shown(text));
}

void CTextGrabberDlg::InsertSpecialCharacters() {
    CSpecialCharDlg characters(this);
    characters.SetFontName(m_fontName);
    if (characters.DoModal() == wxID_OK)
        ReplaceSelection(characters.GetInsertText());
}

void CTextGrabberDlg::InsertField() {
    wxTextCtrl* edit = GetEdit();
    if (!edit || !m_fieldsAllowed)
        return;
    // The field dialog works on this copy. Only an answer of 1 writes it back, and then the whole
    // content is replaced, not just the selection.
    typ_String text = ui_Typed(edit->GetValue());
    umm_MailMergeDlg fields(text, this);
    if (fields.DoModal() == 1)
        edit->SetValue(ui_Shown(text));
}

void CTextGrabberDlg::OnCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // The modifiers must be Ctrl alone: plain Enter and Ctrl+Shift+Enter are skipped on to the
    // edit like any other key.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && event.GetModifiers() == wxMOD_CONTROL) {
        Finish(wxID_OK);
        return;
    }
    event.Skip();
}

void CTextGrabberDlg::Finish(int answer) {
    // After a cancel m_text still holds what SetText was given.
    if (answer == wxID_OK)
        if (const wxTextCtrl* edit = GetEdit())
            m_text = ui_Typed(edit->GetValue());
    EndModal(answer);
}

void CTextGrabberDlg::RestorePlacement() {
    const prf_Rect none{-1, -1, -1, -1};
    const prf_Size noScreen{-1, -1};
    prf_Rect saved;
    prf_Size savedScreen;
    prf_GetTextGrabberRect(saved, &none);
    prf_GetTextGrabberScreenSize(savedScreen, &noScreen);
    RestoreRect(saved, savedScreen);
}

void CTextGrabberDlg::SavePlacement() {
    // Stored with the screen size it was measured on, because RestorePlacement hands both to
    // RestoreRect.
    prf_SetTextGrabberRect(GetPlacementRect());
    prf_SetTextGrabberScreenSize(GetScreenSize());
}
