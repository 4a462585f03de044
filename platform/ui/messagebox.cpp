/*
 * Asks the user a question and turns the reply into one of the ui_kId answers, either through an
 * installed hook or through a modal wxMessageDialog. The hook and the default caption are
 * process-wide state that the two setters change and later boxes read. The caption is settled
 * before the hook is asked, so a hook sees the caption the box would have had.
 */
#include "platform/ui/messagebox.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace {

// A static inside a function is built on its first use, so the setters also work while other
// files' globals are still being constructed.
ui_MessageBoxHook& Hook() {
    static ui_MessageBoxHook hook;
    return hook;
}

std::string& Caption() {
    static std::string caption;
    return caption;
}

} // namespace

ui_MessageBoxHook ui_SetMessageBoxHook(ui_MessageBoxHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

void ui_SetMessageBoxCaption(std::string caption) {
    Caption() = std::move(caption);
}

int ui_MessageBox(const std::string& text, ui_MessageBoxButtons buttons, ui_MessageBoxIcon icon,
                  wxWindow* parent, const std::string& ownCaption) {
    std::string caption = ownCaption.empty() ? Caption() : ownCaption;
    if (caption.empty() && wxTheApp)
        caption = wxTheApp->GetAppDisplayName().utf8_string();
    // With a hook set, no window is made and its answer goes back unchanged.
    if (Hook())
        return Hook()(ui_MessageBoxRequest{text, caption, buttons, icon});

    long style = 0;
    switch (buttons) {
    case ui_MessageBoxButtons::Ok:
        style = wxOK;
        break;
    case ui_MessageBoxButtons::OkCancel:
        style = wxOK | wxCANCEL;
        break;
    case ui_MessageBoxButtons::YesNo:
        style = wxYES_NO;
        break;
    case ui_MessageBoxButtons::YesNoCancel:
        style = wxYES_NO | wxCANCEL;
        break;
    }
    switch (icon) {
    case ui_MessageBoxIcon::None:
        style |= wxICON_NONE;
        break;
    case ui_MessageBoxIcon::Error:
        style |= wxICON_ERROR;
        break;
    case ui_MessageBoxIcon::Warning:
        style |= wxICON_WARNING;
        break;
    case ui_MessageBoxIcon::Question:
        style |= wxICON_QUESTION;
        break;
    case ui_MessageBoxIcon::Information:
        style |= wxICON_INFORMATION;
        break;
    }
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption), style);
    // Keys answer a question: each button has its mnemonic.
    if (buttons == ui_MessageBoxButtons::YesNoCancel)
        dialog.SetYesNoCancelLabels("&Yes", "&No", "&Cancel");
    else if (buttons == ui_MessageBoxButtons::YesNo)
        dialog.SetYesNoLabels("&Yes", "&No");
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return ui_kIdYes;
    case wxID_NO:
        return ui_kIdNo;
    case wxID_CANCEL:
        return ui_kIdCancel;
    case wxID_OK:
        return ui_kIdOk;
    // A result that names none of the four buttons still needs an answer that fits the box: Yes
    // for YesNo, Ok for Ok, and Cancel for the two kinds that have a Cancel button.
    default:
        return buttons == ui_MessageBoxButtons::YesNo ? ui_kIdYes
               : buttons == ui_MessageBoxButtons::Ok  ? ui_kIdOk
                                                      : ui_kIdCancel;
    }
}
