/*
 * Gives each setting a function that fixes its root type, key, value name and, in places, its
 * default. All of them pass straight to the setting functions of the registry module and keep
 * nothing in memory, so each call sees the current stored value. The root keys must be set
 * beforehand.
 */
#include "core/reg/settings.h"

#include <string>

#include "core/reg/registry.h"

namespace {

// Relative to the product key, hence no leading backslash.
constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kDeveloper = "Developer";
constexpr std::string_view kSpellCheck = "Settings\\SpellCheck";

} // namespace

std::uint32_t reg_GetDefragCount() {
    return reg_ReadDWord(kRegMachine, kSettings, "DefragCount", 0);
}

bool reg_SetDefragCount(std::uint32_t count) {
    return reg_WriteDWord(kRegMachine, kSettings, "DefragCount", count);
}

std::uint32_t reg_GetDefragThreshold() {
    return reg_ReadDWord(kRegMachine, kSettings, "DefragThreshold", 0);
}

bool prf_IsOEMSKU() {
    return reg_ReadBool(kRegMachine, kSettings, "IsOEMSKU", false);
}

void reg_GetProductID(typ_String& out, std::string_view defaultText) {
    out = reg_ReadString(kRegMachine, kSettings, "ProductID", defaultText);
}

std::uint32_t reg_GetDebugLevel(std::uint32_t defaultLevel) {
    return reg_ReadDWord(kRegPerUser, kDeveloper, "DebugLevel", defaultLevel);
}

bool reg_GetContextLoggingOn(bool defaultOn) {
    return reg_ReadBool(kRegPerUser, kDeveloper, "ContextLoggingOn", defaultOn);
}

bool reg_GetDontAskUserSave() {
    return reg_ReadBool(kRegPerUser, kDeveloper, "DontAskUserSave", false);
}

// A user cannot write the machine-wide hive: the machine-wide value is only the default of the
// user's own.
bool reg_GetSpellIgnoreNumbers(bool defaultIgnore) {
    // With a machine-wide 1 and no user value the answer is true; a user's 0 then turns it to
    // false, because the machine-wide value serves only as the second read's default.
    const bool machine = reg_ReadBool(kRegMachine, kSpellCheck, "IgnoreNumbers", defaultIgnore);
    return reg_ReadBool(kRegPerUser, kSpellCheck, "IgnoreNumbers", machine);
}

bool reg_SetSpellIgnoreNumbers(bool ignore) {
    return reg_WriteBool(kRegPerUser, kSpellCheck, "IgnoreNumbers", ignore);
}

std::uint32_t reg_GetLexFileCount() {
    return reg_ReadDWord(kRegMachine, kSpellCheck, "LexFileCount", 0);
}

typ_String reg_GetLexPath() {
    return reg_ReadString(kRegMachine, kSpellCheck, "LexPath");
}

typ_String reg_GetLexFileName(int n) {
    // The joined name is a temporary that lives until the call returns, long enough for the view
    // passed on. For n = 3 it is "Lex3"; n is not compared with LexFileCount.
    return reg_ReadString(kRegMachine, kSpellCheck, "Lex" + std::to_string(n));
}
