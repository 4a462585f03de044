// How the address book program shows its messages: boxes with the caption of string 378, set
// once for the process, and the text of an engine error.
#pragma once

#include "platform/ui/messagebox.h"

#include <cstdint>
#include <string>

class com_Error;
class wxWindow;

// Sets the caption of every box of the process to string 378.
void ab_SetMessageCaption();
// The string of the id (an empty text when it is missing) in a box; answers 0.
int ab_MessageBox(wxWindow* parent, std::uint32_t id, ui_MessageBoxIcon icon);
// A UTF-8 text in a box owned by the parent.
void ab_MessageBoxText(wxWindow* parent, const std::string& text, ui_MessageBoxIcon icon);
// The error through format string 344 or 347: its description (empty when it carries none),
// the text of its code and the code, with the error icon.
void ab_ShowComError(wxWindow* parent, const com_Error& error, std::uint32_t formatId);
