/*
 * Loads resource strings and converts between code page 1252 bytes and the toolkit's strings,
 * passing through UTF-8 both ways.
 */
#include "platform/ui/text.h"

#include "platform/os/codepage.h"
#include "platform/res/module.h"

std::string ui_LoadText(std::uint32_t id) {
    std::string text;
    res_FindString(id, text);
    return text;
}

wxString ui_Shown(std::string_view cp1252) {
    return wxString::FromUTF8(os_Cp1252ToUtf8(cp1252));
}

std::string ui_Typed(const wxString& text) {
    return os_Utf8ToCp1252(text.utf8_string());
}
