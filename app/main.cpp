// The quillan program.
#include "app/app/application.h"
#include "app/app/product.h"

#include "resources/resourcedll.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

} // namespace

wxIMPLEMENT_APP_NO_MAIN(QN_Application);

int main(int argc, char** argv) {
    // --help and --version answer without a display and start nothing.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::string answer = app_CommandLineAnswer(app_ParseCommandLine(arguments));
    if (!answer.empty()) {
        std::cout << answer;
        return 0;
    }
    return wxEntry(argc, argv);
}
