// The test program of the application shell: the tests run inside the program's own start-up
// on the display, with settings, data and lock files in a folder of their own.
#include "app/app/product.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    testdata::TempFolder home;
    home.UseAsHome();
    // Errors go to the test's output, never to a message box that waits for a click: a refused
    // first start would otherwise be shown by the next one.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (!wxApp::GetInstance())
            wxApp::SetInstance(new QN_Application);
        started = wxEntryStart(argc, argv);
        if (!started)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!started || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the program (DISPLAY=%s)\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
