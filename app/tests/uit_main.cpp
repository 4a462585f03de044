// The test program of the toolbars: the tests run inside a plain ui_App on the display, so that
// they own its command routing.
#include "platform/ui/app.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Errors go to the test's output instead of a dialog that would wait for a click; this must
    // hold before the first start, whose refusal below would otherwise be shown in a message box
    // by the next, successful one.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    // A display shared with many test processes may refuse a connection now and then. A failed
    // start deletes the application object, so each attempt makes its own.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (!wxApp::GetInstance())
            wxApp::SetInstance(new ui_App);
        started = wxEntryStart(argc, argv);
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!started) {
        std::fprintf(stderr, "cannot start the window layer (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    wxTheApp->CallOnInit();
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
