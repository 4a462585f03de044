// Opening documents and web addresses with the desktop's handler, without a command shell.
#pragma once

#include <string>
#include <vector>

// Results above 32 mean success, 32 or less failure, as the callers compare them.
inline constexpr int shell_kOpened = 33;
inline constexpr int shell_kNotStarted = 2; // the program could not be started
inline constexpr int shell_kFailed = 31;    // it ran and reported failure

// Runs the program (found on PATH) with the arguments as they stand, each one argument whatever
// characters it holds, in the working folder (the current one when empty), and waits for it.
int shell_Run(const std::vector<std::string>& arguments, const std::string& workingFolder = {});

// Opens a file or address with "xdg-open".
int shell_Open(const std::string& target, const std::string& workingFolder = {});
