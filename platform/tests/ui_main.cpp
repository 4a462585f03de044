// The test program of the window layer: the tests run inside a ui_App on the display.
#include "platform/ui/app.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <wx/log.h>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    wxApp::SetInstance(new ui_App);
    if (!wxEntryStart(argc, argv))
        return 1;
    wxTheApp->CallOnInit();
    // Errors go to the test's output instead of a dialog that would wait for a click.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
