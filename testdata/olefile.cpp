/*
 * Has a Python child process read a compound file and turns its printed text back into bytes. The
 * script prints one line per stream, the path, a space and the content in hexadecimal, which keeps
 * binary data intact through a text pipe. Run collects that text and ReadWithOlefile splits it
 * into the map. Only standard output is captured; the child's error output goes wherever this
 * process's does.
 */
#include "testdata/olefile.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace testdata {

namespace {

// With -c, Python puts "-c" in sys.argv[0], so the file's path is argument 1 and the mode argument
// 2.
constexpr const char* kScript = R"(import olefile, sys
strict = sys.argv[2] == 'strict'
ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT) if strict \
    else olefile.OleFileIO(sys.argv[1])
for entry in sorted(ole.listdir()):
    print('/'.join(entry), ole.openstream(entry).read().hex())
)";

// Runs the argument vector and answers its standard output; throws when it cannot run or exits
// with a failure.
std::string Run(std::vector<std::string> arguments) {
    // posix_spawn does not search PATH, so the first argument must be a full path.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        throw std::runtime_error("olefile reader: no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string output;
    std::array<char, 65536> buffer;
    // The pipe is drained before waitpid: a child with more output than the pipe holds would
    // otherwise block in its write while this process waits for it. The loop ends only once every
    // write end is closed, which is why the parent closes its own copy first.
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer.data(), buffer.size())) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    // Checked only now so that the read end is closed before the throw.
    if (spawned != 0)
        throw std::runtime_error("olefile reader: /usr/bin/python3 cannot be started");
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("olefile reader failed: " + output.substr(0, 2000));
    return output;
}

std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace

std::map<std::string, std::vector<std::uint8_t>> ReadWithOlefile(const std::string& path,
                                                                 OleCheck check) {
    const std::string output = Run({"/usr/bin/python3", "-c", kScript, path,
                                    check == OleCheck::Strict ? "strict" : "lenient"});
    std::map<std::string, std::vector<std::uint8_t>> streams;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // The last space is the separator, because a stream name may contain spaces but the
        // hexadecimal text cannot. An empty stream leaves nothing after it and is stored as an
        // empty vector.
        const auto space = line.rfind(' ');
        if (space == std::string::npos)
            continue;
        streams[line.substr(0, space)] = FromHex(line.substr(space + 1));
    }
    return streams;
}

} // namespace testdata
