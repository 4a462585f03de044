// The test program of the application shell: the tests run inside the program's own start-up
// on the display, with settings, data and lock files in a folder of their own.
#include "app/app/product.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"
#include "testdata/windowtests.h"

#include <gtest/gtest.h>

namespace {

QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    testdata::TempFolder home;
    home.UseAsHome();
    return testdata::RunWindowTests(argc, argv, [] { return new QN_Application; });
}
