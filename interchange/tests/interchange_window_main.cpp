// The interchange subsystem's window tests run inside a plain application on the display.
#include "platform/ui/app.h"
#include "testdata/windowtests.h"

int main(int argc, char** argv) {
    return testdata::RunWindowTestProgram(argc, argv, [] { return new ui_App; });
}
