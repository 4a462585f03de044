/*
 * Builds the splash, closing, About and Credits dialogs from numbered templates and fills them
 * with string resources and a picture from the program's folder. The two picture windows share one
 * path: the base creates the template, loads the picture, fits the window to it and paints it, and
 * the derived class then adds its timer or key handling. Creation answers false when the template
 * cannot be made; a missing picture or control does not make it fail.
 */
#include "app/app/productdialogs.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "app/app/application.h"

#include "platform/res/resource.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"

namespace {

constexpr std::uint32_t kAboutTemplate = 60;
constexpr std::uint32_t kSplashTemplate = 61;
constexpr std::uint32_t kCreditsTemplate = 62;
constexpr std::uint32_t kSellupTemplate = 63;
constexpr std::uint32_t kSplashName = 28018;
constexpr std::uint32_t kSellupName = 28019;
constexpr int kOk = 1;
constexpr int kCreditsButton = 70;
constexpr int kSplashTimer = 101;

void SetText(ui_Dialog& dialog, std::uint32_t id, const wxString& text) {
    if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(id))) {
        edit->SetValue(text);
        edit->SetEditable(false);
    }
}

// Button 1 ends the dialog, and so does Escape.
void UseOkButton(wxDialog& dialog) {
    dialog.SetAffirmativeId(kOk);
    dialog.SetEscapeId(kOk);
}

} // namespace

wxImage QN_LoadProgramPicture(std::uint32_t nameId, const std::filesystem::path& programFolder) {
    const typ_String name = app_BasicApplication::LoadString(nameId);
    // An empty name joined to the folder would give the folder itself, not a file.
    if (name.empty() || programFolder.empty())
        return {};
    // Missing or unreadable: the window keeps its template size.
    return ui_LoadPictureFile(programFolder / name);
}

// --- pictures ---

bool QN_PictureDialog::CreatePicture(wxWindow* parent, std::uint32_t templateId,
                                     std::uint32_t nameId,
                                     const std::filesystem::path& programFolder) {
    if (!ui_Dialog::Create(parent, templateId))
        return false;
    const wxImage picture = QN_LoadProgramPicture(nameId, programFolder);
    if (picture.IsOk())
        m_picture = wxBitmap(picture);
    const wxSize size = m_picture.IsOk() ? m_picture.GetSize() : GetSize();
    const wxSize screen = wxGetDisplaySize();
    SetSizeHints(size, size); // the toolkit would keep the template's size as the least
    // Centres by halves: on a 1920 by 1080 screen a 600 by 400 picture goes to 960 - 300 = 660
    // across and 540 - 200 = 340 down.
    SetSize(screen.GetWidth() / 2 - size.GetWidth() / 2,
            screen.GetHeight() / 2 - size.GetHeight() / 2, size.GetWidth(), size.GetHeight());
    // OnPaint draws from the client area's corner, so it is the client area that must have the
    // picture's size.
    SetClientSize(size);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &QN_PictureDialog::OnPaint, this);
    Refresh(false);
    return true;
}

void QN_PictureDialog::OnPaint(wxPaintEvent&) {
    // The paint context is made even with nothing to draw: on Windows the area would otherwise
    // stay invalid and paint events would keep coming.
    wxPaintDC dc(this);
    if (m_picture.IsOk())
        dc.DrawBitmap(m_picture, 0, 0);
}

QN_SplashDialog::~QN_SplashDialog() {
    m_timer.Stop();
}

bool QN_SplashDialog::Create(const std::filesystem::path& programFolder) {
    if (!CreatePicture(nullptr, kSplashTemplate, kSplashName, programFolder))
        return false;
    SetWindowStyleFlag(GetWindowStyleFlag() | wxSTAY_ON_TOP);
    m_timer.SetOwner(this, kSplashTimer);
    m_timer.Start(3000);
    return true;
}

bool QN_SellupDialog::Create(wxWindow* parent, const std::filesystem::path& programFolder) {
    // The picture is found by its full path: the current folder stays the user's.
    if (!CreatePicture(parent, kSellupTemplate, kSellupName, programFolder))
        return false;
    // The hook event reaches the dialog before the focused control gets the key, so the focus does
    // not matter. EndModal is valid only while the modal loop runs; otherwise Close is used.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent&) {
        if (IsModal())
            EndModal(wxID_OK);
        else
            Close();
    });
    return true;
}

// --- About and Credits ---

bool QN_AboutDialog::Create(wxWindow* parent) {
    if (!ui_Dialog::Create(parent, kAboutTemplate))
        return false;
    UseOkButton(*this);
    if (auto* icon = dynamic_cast<wxStaticBitmap*>(GetControl(69))) {
        const wxImage image = ui_LoadIcon(91, 32);
        if (image.IsOk())
            icon->SetBitmap(wxBitmap(image));
    }
    SetText(*this, 66, ui_Shown(app_BasicApplication::LoadString(46)));
    SetText(*this, 67, kQnVersionText);
    SetText(*this, 68, ui_Shown(app_BasicApplication::LoadString(47)));
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            QN_CreditsDialog credits;
            if (credits.Create(this))
                credits.ShowModal();
        },
        kCreditsButton);
    return true;
}

bool QN_CreditsDialog::Create(wxWindow* parent) {
    if (!ui_Dialog::Create(parent, kCreditsTemplate))
        return false;
    UseOkButton(*this);
    typ_String text;
    // The strings are joined without separators, so tabs and line breaks must be part of them.
    for (std::uint32_t id = 28001; id <= 28015; ++id)
        text += app_BasicApplication::LoadString(id);
    auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(71));
    if (!edit)
        return true;
    edit->SetFocus();
    // Each role and its name in two columns: one tab stop 128 dialog units in, in tenths of a
    // millimetre at the screen's resolution.
    wxTextAttr style;
    const int stop = DialogToPixels(wxRect(0, 0, 128, 0)).GetWidth();
    wxArrayInt tabs;
    // Takes 96 pixels to the inch of 254 tenths: 192 pixels give 192 * 254 / 96 = 508, or 50.8 mm.
    tabs.Add(stop * 254 / 96);
    style.SetTabs(tabs);
    // Set before the text, because the default style applies only to text added afterwards.
    edit->SetDefaultStyle(style);
    edit->SetValue(ui_Shown(text));
    edit->SetEditable(false);
    edit->SetSelection(0, 0);
    edit->SetInsertionPoint(0);
    edit->ShowPosition(0);
    return true;
}
