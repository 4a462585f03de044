// The one export of the font group picker library, called by setup programs outside the system.
#pragma once

#include <cstdint>

extern "C" {

// Shows the font group picker for the folder that holds "FontGroup.ini" and the group pictures,
// with the space available and the space the rest of the installation requires, in kilobytes.
// Writes the choice to FontsSelected in [Data] when the dialog closes, whether by Continue or
// by its close box. Answers 1, or 0 when the dialog could not be shown (no display).
int ShowFontChooser(const char* folder, std::int32_t availK, std::int32_t requiredK);
}
