// A stand-in for the desktop's browser in the shell's tests.
#pragma once

#include "testdata/tempfolder.h"

#include <filesystem>
#include <string>

namespace app_test {

// An "xdg-open" first on the search path, while the object lives, that writes its arguments,
// one a line, to a file and ends with the given status.
class StandInBrowser {
public:
    explicit StandInBrowser(int status);
    ~StandInBrowser();
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    std::filesystem::path Output() const { return m_folder.Path() / "arguments"; }
    // Empty when it was not started.
    std::string Arguments() const;

private:
    testdata::TempFolder m_folder;
    std::string m_path;
};

} // namespace app_test
