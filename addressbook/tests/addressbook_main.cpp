// The address book's window tests run inside a plain application on the display, with the
// program's own resource module as the only one on the chain.
#include "addressbook/module.h"
#include "platform/ui/app.h"
#include "testdata/windowtests.h"

int main(int argc, char** argv) {
    ab_GetModule();
    return testdata::RunWindowTestProgram(argc, argv, [] { return new ui_App; });
}
