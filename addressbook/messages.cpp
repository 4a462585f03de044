/*
 * Message boxes by string id or by text all end in one call with only an OK button; string texts
 * come through ab_String, so they reach the box as UTF-8.
 */
#include "addressbook/messages.h"

#include "addressbook/module.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"

void ab_SetMessageCaption() {
    ui_SetMessageBoxCaption(ab_String(378));
}

int ab_MessageBox(wxWindow* parent, std::uint32_t id, ui_MessageBoxIcon icon) {
    ab_MessageBoxText(parent, ab_String(id), icon);
    return 0;
}

void ab_MessageBoxText(wxWindow* parent, const std::string& text, ui_MessageBoxIcon icon) {
    ui_MessageBox(text, ui_MessageBoxButtons::Ok, icon, parent);
}

void ab_ShowComError(wxWindow* parent, const com_Error& error, std::uint32_t formatId) {
    // A missing description becomes an empty insert, so the code's text keeps its place as the
    // second one.
    const std::string texts[] = {error.Description().value_or(""), ab_ComErrorText(error.Error())};
    ab_MessageBoxText(
        parent,
        ab_FormatMessage(ab_String(formatId), texts, static_cast<std::uint32_t>(error.Error())),
        ui_MessageBoxIcon::Error);
}
