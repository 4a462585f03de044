// A drag with the display's pointer, for tests and scripted runs: xdotool presses, moves in small
// steps with the button held and lets go, beside this program, which must keep answering the
// display meanwhile; the toolkit's drag runs in this program's own loop while the pointer moves.
#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <thread>

// Starts the drag from from to to (screen points), with Control held throughout when control is
// set, in a thread of its own; ended is called there once xdotool has finished, with whether it
// ran to the end.
std::thread ui_StartPointerDrag(wxPoint from, wxPoint to, bool control,
                                std::function<void(bool succeeded)> ended);
