// The uninstall helper's tests run inside a wx application on the display, as a host's would.
#include "platform/ui/app.h"
#include "testdata/windowtests.h"

int main(int argc, char** argv) {
    return testdata::RunWindowTestProgram(argc, argv, [] { return new ui_App; });
}
