// Texts between the program's Windows-1252 strings (resources, documents) and the toolkit's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <wx/string.h>

// The string resource of that id as it is stored (Windows-1252); empty when no module holds it.
std::string ui_LoadText(std::uint32_t id);

// A Windows-1252 text as the toolkit shows it.
wxString ui_Shown(std::string_view cp1252);

// What the user typed into a control, as Windows-1252; characters it cannot hold become "?".
std::string ui_Typed(const wxString& text);
