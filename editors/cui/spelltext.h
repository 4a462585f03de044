// The Spelling dialog's text rules that need no window: which suggestions it lists and how the
// end of a publishing object's rich text is mended before it is written back.
#pragma once

#include "platform/spell/spell.h"

#include <string>
#include <vector>

// The suggestions in order, at most 15, stopping at the first that scores below 70.
std::vector<std::string> cui_ListedSuggestions(const std::vector<spl_Suggestion>& suggestions);

// Cuts from the end of rtf (before its last "}") the "\par" + CR LF marks beyond the carriage
// returns that end plainText (its first two characters never count). Never adds marks.
std::string cui_RepairRtfEnd(const std::string& rtf, const std::string& plainText);
