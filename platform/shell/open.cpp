#include "platform/shell/open.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

int shell_Run(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    if (arguments.empty())
        return shell_kNotStarted;
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return shell_kNotStarted;

    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return shell_kFailed;
    // A failed chdir or exec in the child shows as exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return shell_kNotStarted;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shell_kOpened : shell_kFailed;
}

int shell_Open(const std::string& target, const std::string& workingFolder) {
    return shell_Run({"xdg-open", target}, workingFolder);
}
