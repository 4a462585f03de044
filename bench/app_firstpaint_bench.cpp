// Time from spawning quillan to its first painted main window, on the display of $DISPLAY (run
// it under xvfb-run). The program writes "first-paint <ms>" on standard error when asked with
// --report-first-paint; each run has fresh settings and data folders.
#include "testdata/tempfolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The program beside this benchmark's build folder.
std::string Program() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" /
            "quillan")
        .string();
}

// Spawns the program, waits for its first paint and ends it: the seconds from the spawn to the
// paint, negative when it never painted.
double RunOnce() {
    testdata::TempFolder home;
    home.UseAsHome();
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string program = Program();
    char* const arguments[] = {const_cast<char*>(program.c_str()),
                               const_cast<char*>("--report-first-paint"), nullptr};
    pid_t child = 0;
    const auto start = std::chrono::steady_clock::now();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    double seconds = -1;
    if (spawned == 0) {
        std::FILE* output = fdopen(pipeFds[0], "r");
        char line[512];
        while (output && std::fgets(line, sizeof line, output))
            if (std::strncmp(line, "first-paint", 11) == 0) {
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                break;
            }
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        if (output)
            std::fclose(output);
    } else {
        close(pipeFds[0]);
    }
    return seconds;
}

void BM_SpawnToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        const double seconds = RunOnce();
        if (seconds < 0) {
            state.SkipWithError("the program did not paint its main window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SpawnToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

} // namespace
