// The CD programs' test program: the tests run inside a wx application on the display.
#include "testdata/windowtests.h"

#include <wx/app.h>

int main(int argc, char** argv) {
    return testdata::RunWindowTestProgram(argc, argv, [] { return new wxApp; });
}
