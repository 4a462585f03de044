/*
 * Runs Google Test inside a live wx application and lets tests wait while its events are handled.
 * RunWindowTestProgram parses the flags and hands over to RunWindowTests, which starts the
 * toolkit, runs the tests and shuts it down again. PumpUntil, and Pump through it, dispatch events
 * by way of wxTheApp, so they need the application that this start creates.
 */
#include "testdata/windowtests.h"

#include "platform/ui/pointerdrag.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testdata {

namespace {

// A failed toolkit check fails the test instead of waiting for a click in a message box.
void FailOnAssert(const wxString& file, int line, const wxString& function,
                  const wxString& condition, const wxString& message) {
    ADD_FAILURE() << file << ":" << line << " " << function << ": " << condition << " " << message;
}

} // namespace

int RunWindowTests(int argc, char** argv, const std::function<wxApp*()>& makeApp) {
    wxSetAssertHandler(FailOnAssert);
    // This must hold before the first start, whose refusal would otherwise be shown in a
    // message box by the next, successful one.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        // An instance that is still there is used again. With 200 ms after each of five failures,
        // giving up takes at least one second.
        if (!wxApp::GetInstance())
            wxApp::SetInstance(makeApp());
        started = wxEntryStart(argc, argv);
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!started || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the application (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    // Starting the application can put another log target in place, so stderr is set again; the
    // target it replaces is returned to the caller, who has to delete it.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}

int RunWindowTestProgram(int argc, char** argv, const std::function<wxApp*()>& makeApp) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    return RunWindowTests(argc, argv, makeApp);
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        // Events go first, so that a condition they bring about is seen in the same round.
        wxTheApp->Yield(true);
        if (done())
            return true;
        wxMilliSleep(10);
    }
    // The time may run out during the last sleep, hence one more question. With a limit of 0 this
    // is the sole check and no event is dispatched.
    return done();
}

void Pump(std::chrono::milliseconds time) {
    PumpUntil([] { return false; }, time);
}

// The callback holds a reference to done, which therefore has to outlive the drag. The expectation
// is recorded before done is set, so a test that sees done has any failure counted already.
std::thread PointerDrag(wxPoint from, wxPoint to, bool control, std::atomic<bool>& done) {
    return ui_StartPointerDrag(from, to, control, [&done](bool succeeded) {
        EXPECT_TRUE(succeeded) << "xdotool failed";
        done = true;
    });
}

} // namespace testdata
