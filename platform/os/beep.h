// The default message beep, through a handler that the shell and tests can set.
#pragma once

#include <functional>

void os_MessageBeep();

// Installs the handler os_MessageBeep calls and answers the one it replaces; an empty handler
// returns to the terminal bell.
std::function<void()> os_SetBeepHandler(std::function<void()> handler);
