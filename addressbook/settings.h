// The address book program's settings: the registry base of both roots, the engine's database
// and logging values read machine-wide, and the main dialog's placement per user.
#pragma once

#include "core/reg/compound.h"

#include <cstdint>
#include <string>

// A key or value name: string id of the program's table, or the same text when it is missing.
std::string ab_SettingName(std::uint32_t id, const char* fallback);

// Makes the base of the program's strings the root path of the per-user and machine-wide
// roots; false when either cannot be set.
bool ab_SetRegistryBase();

// Machine-wide values under "Logging" and "Database" (defaults 0 and empty). Paths are the file
// system's bytes.
bool ab_IsLoggingDatabaseErrors();
std::string ab_ReadLogFilePath();
std::string ab_ReadDatabasePath();

// The per-user "Placement" values, each missing one taken from current.
void ab_LoadWindowPlacement(prf_WindowPlacement& placement, const prf_WindowPlacement& current);
// True when every value was written.
bool ab_SaveWindowPlacement(const prf_WindowPlacement& placement);
