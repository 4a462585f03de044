// The main of the test programs whose tests run inside a plain ui_App on the display, so that
// they own its command routing.
#include "platform/ui/app.h"
#include "resources/resourcedll.h"
#include "testdata/windowtests.h"

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

int main(int argc, char** argv) {
    return testdata::RunWindowTestProgram(argc, argv, [] { return new ui_App; });
}
