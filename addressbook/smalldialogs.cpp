/*
 * Builds two small modal dialogs from templates: the About box, whose texts and icon are filled in
 * once, and the delete confirmation, which paints its own warning icon. IsMade tells whether the
 * template could be created.
 */
#include "addressbook/smalldialogs.h"

#include "addressbook/controls.h"
#include "addressbook/module.h"
#include "platform/ui/picture.h"

#include <wx/artprov.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

constexpr std::uint32_t kAboutTemplate = 208;
constexpr std::uint32_t kDeleteTemplate = 207;

// Sets a static's text as it stands: "&" is no mnemonic there.
void SetPlainText(ui_Dialog& dialog, std::uint32_t id, const std::string& utf8) {
    if (auto* text = dynamic_cast<wxStaticText*>(dialog.GetControl(id)))
        text->SetLabelText(wxString::FromUTF8(utf8));
}

} // namespace

CAboutDlg::CAboutDlg(wxWindow* parent) {
    m_made = ab_CreateDialog(*this, parent, kAboutTemplate);
    if (!m_made)
        return;
    if (auto* icon = dynamic_cast<wxStaticBitmap*>(GetControl(1065)))
        icon->SetBitmap(wxBitmap(ui_LoadIcon(128, 32)));
    SetPlainText(*this, 1089, ab_String(46));
    SetPlainText(*this, 1066, kVersion);
    SetPlainText(*this, 1067, ab_String(47));
}

CDeleteConfirmDlg::CDeleteConfirmDlg(wxWindow* parent) {
    m_made = ab_CreateDialog(*this, parent, kDeleteTemplate);
    if (!m_made)
        return;
    m_icon = wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX);
    // The placeholder supplies the icon's position; without it the position stays at its default,
    // the client area's origin.
    if (wxWindow* placeholder = GetControl(1088))
        m_iconAt = placeholder->GetPosition();
    Bind(wxEVT_PAINT, &CDeleteConfirmDlg::OnPaint, this);
}

void CDeleteConfirmDlg::OnPaint(wxPaintEvent&) {
    // The paint DC is made even when there is no icon, because wxWidgets requires one in every
    // paint handler.
    wxPaintDC dc(this);
    if (m_icon.IsOk())
        dc.DrawBitmap(m_icon, m_iconAt, true);
}
