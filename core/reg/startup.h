// The start-up steps that read the program's settings: the logger's configuration and the
// preferences that the running program mirrors. The application shell calls them once the root
// keys are set.
#pragma once

#include <cstdint>

// Starts the logger with the per-user "Developer" values "DebugLevel" (default 5) and
// "ContextLoggingOn" (default false), then sends the settings store's trouble reports to the
// logger at level 5. The reports go back to standard error at exit, before the logger is gone.
void reg_StartLogger();

// Keeps "Max_MRU_Files" (default 8) within 0..16 and writes it back; reads "DefaultFont" (the
// string-table face name as default), "CopyImportGraphic" (default true) and "ImportGraphicPath"
// (default empty) into the settings group. Answers the length of the recent-file list.
std::int32_t prf_LoadStartupPreferences();
