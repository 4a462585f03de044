/*
 * Reads and writes the program's settings in the registry under key and value names taken from the
 * string table. ab_SetRegistryBase gives both roots their base path and belongs before the reads
 * and writes, which name keys relative to it.
 */
#include "addressbook/settings.h"

#include "addressbook/module.h"
#include "addressbook/texts.h"
#include "core/reg/registry.h"

std::string ab_SettingName(std::uint32_t id, const char* fallback) {
    std::string name;
    return ab_LoadString(id, name) ? name : std::string(fallback);
}

bool ab_SetRegistryBase() {
    // The per-user root is set first; if that fails, the machine-wide root is not tried.
    const std::string base = ab_MakeRegistryBase(ab_LoadString);
    return reg_SetRootKey(kRegPerUser, base) && reg_SetRootKey(kRegMachine, base);
}

bool ab_IsLoggingDatabaseErrors() {
    return reg_ReadDWord(kRegMachine, ab_SettingName(104, "Logging"),
                         ab_SettingName(105, "LogDBErrors"), 0) != 0;
}

std::string ab_ReadLogFilePath() {
    return reg_ReadString(kRegMachine, ab_SettingName(104, "Logging"),
                          ab_SettingName(106, "FilePath"), "");
}

std::string ab_ReadDatabasePath() {
    return reg_ReadString(kRegMachine, ab_SettingName(107, "Database"), ab_SettingName(108, "Path"),
                          "");
}

void ab_LoadWindowPlacement(prf_WindowPlacement& placement, const prf_WindowPlacement& current) {
    // A value missing from the registry is filled from current.
    prf_ReadWindowPlacement(kRegPerUser, ab_SettingName(103, "Placement"), placement, &current);
}

bool ab_SaveWindowPlacement(const prf_WindowPlacement& placement) {
    return prf_WriteWindowPlacement(kRegPerUser, ab_SettingName(103, "Placement"), placement);
}
