// The start of the test programs whose tests run inside a wx application on the display.
#pragma once

#include <wx/gdicmn.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class wxApp;

namespace testdata {

// Starts the application that makeApp makes (once per attempt: a display shared with many test
// processes refuses a connection now and then, and a failed start deletes the application),
// initialises it, runs every test and ends it. Errors go to the test's output, never to a
// message box that waits for a click, and a failed toolkit check fails the running test. 1 when
// the application cannot start.
int RunWindowTests(int argc, char** argv, const std::function<wxApp*()>& makeApp);
// The whole of such a program's main: starts Google Test, lists the tests without a display when
// asked to, and runs them through RunWindowTests otherwise.
int RunWindowTestProgram(int argc, char** argv, const std::function<wxApp*()>& makeApp);

// Keeps the program answering the display until done holds or the time is up; done's last answer.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
void Pump(std::chrono::milliseconds time);

// ui_StartPointerDrag for a test, which keeps answering the display meanwhile (PumpUntil); done
// is set once xdotool has finished, and a failure of xdotool fails the test.
std::thread PointerDrag(wxPoint from, wxPoint to, bool control, std::atomic<bool>& done);

} // namespace testdata
