// Runs one of the build's programs from a test and waits for it.
#pragma once

#include <string>
#include <vector>

namespace testdata {

class TempFolder;

struct ProgramRun {
    int exitCode = -1;  // -1 when it could not start or did not exit normally
    std::string output; // standard output and error
};

// Runs an argument vector (no shell) with this process's environment and waits; its output
// goes through a file of folder.
ProgramRun RunProgram(const TempFolder& folder, std::vector<std::string> arguments);

} // namespace testdata
