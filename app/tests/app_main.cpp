// The test program of the application shell: the tests run inside the program's own start-up
// on the display, with settings, data and lock files in a folder of their own.
#include "app/app/product.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"
#include "testdata/windowtests.h"

namespace {

QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    testdata::TempFolder home;
    home.UseAsHome();
    return testdata::RunWindowTestProgram(argc, argv, [] { return new QN_Application; });
}
