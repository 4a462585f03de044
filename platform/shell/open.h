// Opening documents and web addresses with the desktop's handler, without a command shell.
#pragma once

#include <string>
#include <sys/types.h>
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

// Whether a started program gets a session of its own, apart from the starter's terminal.
enum class shell_Session { Same, New };

// What shell_Start answers: the process, or the errno value that kept it from starting.
struct shell_Started {
    pid_t process = -1;
    int error = 0;

    explicit operator bool() const { return error == 0; }
};

// Starts the program (a path, or a name found on PATH) with the arguments as they stand, in the
// working folder (the current one when empty), and returns without waiting for it; the process
// is reaped when it ends. A folder that cannot be entered or a program that cannot be run
// answers its error.
shell_Started shell_Start(const std::vector<std::string>& arguments,
                          const std::string& workingFolder = {},
                          shell_Session session = shell_Session::Same);

// The desktop file of the application that opens files of the MIME type, as
// "xdg-mime query default" names it; empty when none is registered or xdg-mime fails.
std::string shell_DefaultApplication(const std::string& mimeType);
