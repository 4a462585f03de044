// The test program of the editors' controls: the tests run inside a ui_App on the display, with
// the program's resources in the chain.
#include "editors/cui/controls.h"
#include "platform/ui/app.h"
#include "resources/resourcedll.h"
#include "testdata/windowtests.h"

#include <gtest/gtest.h>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    cui_RegisterControlClasses();
    return testdata::RunWindowTests(argc, argv, [] { return new ui_App; });
}
