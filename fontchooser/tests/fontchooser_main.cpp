// The font group picker's test program: the tests run inside a ui_App on the display, in a
// process whose resource chain holds qnres, as the main program's does.
#include "platform/ui/app.h"
#include "resources/resourcedll.h"
#include "testdata/windowtests.h"

#include <gtest/gtest.h>

namespace {

QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    return testdata::RunWindowTests(argc, argv, [] { return new ui_App; });
}
