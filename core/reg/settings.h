// The machine-wide and developer settings that have no preference profile of their own: the
// catalogue compaction counters, the product edition and number, the logger's switches and the
// spelling checker's lexicons.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/typ/string.h"

// Machine-wide "Settings".
std::uint32_t reg_GetDefragCount(); // "DefragCount", default 0
bool reg_SetDefragCount(std::uint32_t count);
std::uint32_t reg_GetDefragThreshold(); // "DefragThreshold", default 0: never compact
bool prf_IsOEMSKU();                    // "IsOEMSKU", default false
void reg_GetProductID(typ_String& out, std::string_view defaultText); // "ProductID"

// Per-user "Developer".
std::uint32_t reg_GetDebugLevel(std::uint32_t defaultLevel); // "DebugLevel"
bool reg_GetContextLoggingOn(bool defaultOn);                // "ContextLoggingOn"
bool reg_GetDontAskUserSave();                               // "DontAskUserSave", default false

// "Settings\SpellCheck": "IgnoreNumbers" is the user's, with the machine-wide value (else
// defaultIgnore) as its default, and is written per user; the lexicons are machine-wide.
bool reg_GetSpellIgnoreNumbers(bool defaultIgnore);
bool reg_SetSpellIgnoreNumbers(bool ignore);
std::uint32_t reg_GetLexFileCount(); // "LexFileCount", default 0
typ_String reg_GetLexPath();         // "LexPath", default empty
// The file name of lexicon n: the value "Lex" followed by n in decimal, default empty.
typ_String reg_GetLexFileName(int n);
