/*
 * Starts programs through posix_spawnp, handing over each argument separately so that no shell
 * interprets it. One helper does the spawning for both the waiting and the non-waiting start,
 * while the MIME query spawns on its own because it captures output through a pipe. Each child
 * that starts is waited for in one place: by its caller, or by a detached thread when the caller
 * does not wait.
 */
#include "platform/shell/open.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// Spawns the program without a shell; a failed chdir or exec in the child is answered as the
// spawn's error (the child runs until exec before posix_spawn returns).
shell_Started Spawn(const std::vector<std::string>& arguments, const std::string& workingFolder,
                    shell_Session session) {
    if (arguments.empty() || arguments.front().empty())
        return {-1, ENOENT};
    // These pointers lead into the caller's strings, which must stay unchanged until the spawn
    // returns. The array needs the closing null pointer.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The folder change happens in the child, so the working folder of this process, shared by its
    // threads, is not touched.
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (session == shell_Session::New)
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return {-1, error};
    return {pid, 0};
}

} // namespace

shell_Started shell_Start(const std::vector<std::string>& arguments,
                          const std::string& workingFolder, shell_Session session) {
    const shell_Started started = Spawn(arguments, workingFolder, session);
    if (started) {
        // Reaps the process when it ends, so that none stays behind as a zombie however long
        // the starter runs.
        std::thread([pid = started.process] {
            // Only the pid is captured, by value, so the thread depends on nothing that ends with
            // this call.
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    return started;
}

int shell_Run(const std::vector<std::string>& arguments, const std::string& workingFolder) {
    const shell_Started started = Spawn(arguments, workingFolder, shell_Session::Same);
    if (!started)
        return shell_kNotStarted;
    const pid_t pid = started.process;

    int status = 0;
    // A signal arriving during the wait is no result, so the wait is repeated; other errors count
    // as failure.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return shell_kFailed;
    // A failed chdir or exec in the child shows as exit status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return shell_kNotStarted;
    // Exit status 0 gives 33; another status, or death by a signal, gives 31.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? shell_kOpened : shell_kFailed;
}

int shell_Open(const std::string& target, const std::string& workingFolder) {
    return shell_Run({"xdg-open", target}, workingFolder);
}

std::string shell_DefaultApplication(const std::string& mimeType) {
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the duplicate made as its
    // standard output does not carry the flag and survives.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    const std::vector<std::string> arguments{"xdg-mime", "query", "default", mimeType};
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // This process must drop its write end, or the read loop would never see the end of the
    // output.
    close(pipeEnds[1]);
    std::string output;
    if (error == 0) {
        char buffer[512];
        // Read before waiting: a child blocked on a full pipe would never exit if the wait came
        // first.
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            if (output.size() < 4096) // the rest is read and dropped, so the child can end
                output.append(buffer, std::size_t(n));
        }
    }
    close(pipeEnds[0]);
    if (error != 0)
        return {};
    int status = 0;
    // Reached only when a child exists; it is reaped before its output is judged.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    // Keeps the first line only; without a newline, find gives npos and the whole text stays.
    output = output.substr(0, output.find('\n'));
    while (!output.empty() && (output.back() == ' ' || output.back() == '\r'))
        output.pop_back();
    return output;
}
