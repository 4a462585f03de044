// The font group picker's own resource module: its strings, dialog 102 and check pictures 131.
// The picker takes them from here rather than along the resource chain, where a host's modules
// come first and may hold other texts under the same ids.
#pragma once

#include "platform/res/module.h"

#include <span>

// Defined by the sources the build compiles from strings.rc, dialogs.rc and the picture set.
std::span<const res_StringEntry> QN_GetFontChooserStrings();
void QN_AddFontChooserDialogs(res_Module& module);
void QN_AddFontChooserPictures(res_Module& module);

// Made on first use and kept for the process (while the library is loaded).
const res_Module& QN_GetFontChooserModule();
