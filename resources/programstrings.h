// The strings that quillan keeps in its own resource module, compiled from programstrings.rc.
#pragma once

#include "platform/res/module.h"

#include <span>

// The table, sorted by id; the texts are Windows-1252 bytes in static storage. The program
// registers it as its Program module before its application object is built, e.g. in a static
// object next to its QN_ResourceDLL:
//     res_Module programModule("quillan", res_ModuleKind::Program);
//     programModule.AddStrings(QN_GetProgramStrings());
// qnres holds none of these ids, and the program module is searched first in any case.
std::span<const res_StringEntry> QN_GetProgramStrings();
