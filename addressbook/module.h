// The address book program's own resource module: its strings, dialogs 200 to 209 and icon 128.
// It is the program's module and the only one on its chain.
#pragma once

#include "platform/res/module.h"

#include <cstdint>
#include <span>
#include <string>

// Defined by the sources the build compiles from strings.rc, dialogs.rc and the picture set.
std::span<const res_StringEntry> QN_GetAddressBookStrings();
void QN_AddAddressBookDialogs(res_Module& module);
void QN_AddAddressBookPictures(res_Module& module);

// Made on first use and kept for the process.
const res_Module& ab_GetModule();
// The string's Windows-1252 bytes; false when the module has none.
bool ab_LoadString(std::uint32_t id, std::string& text);
// The string as UTF-8; empty when the module has none.
std::string ab_String(std::uint32_t id);
