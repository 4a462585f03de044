// The string tables of qnres, compiled from strings.rc when the library is built.
#pragma once

#include "platform/res/module.h"

#include <span>

// The whole table, sorted by id; the texts are Windows-1252 bytes in static storage.
std::span<const res_StringEntry> QN_GetLibraryStrings();
