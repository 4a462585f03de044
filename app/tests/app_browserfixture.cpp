/*
 * Puts a generated shell script ahead of the real xdg-open by changing PATH in the constructor;
 * the destructor sets the saved value back.
 */
#include "app/tests/app_browserfixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace app_test {

StandInBrowser::StandInBrowser(int status)
    : m_path(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const auto program = m_folder.Path() / "xdg-open";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << Output().string()
                           << "'\nexit " << status << "\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    setenv("PATH", (m_folder.Path().string() + ":" + m_path).c_str(), 1);
}

StandInBrowser::~StandInBrowser() {
    setenv("PATH", m_path.c_str(), 1);
}

std::string StandInBrowser::Arguments() const {
    // If the script never ran there is no file to open, so nothing is inserted and the text stays
    // empty.
    std::stringstream text;
    text << std::ifstream(Output()).rdbuf();
    return text.str();
}

} // namespace app_test
