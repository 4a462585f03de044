// The text engine's one registration function: it installs the engine's implementations of the
// seams through which lower libraries reach it. The program's start-up calls it once; tests that
// need the whole system call it and undo it.
#pragma once

void pub_RegisterTextEngine();
// Takes back what pub_RegisterTextEngine installed and puts back what it replaced.
void pub_UnregisterTextEngine();
