/*
 * Runs a private cupsd for a test and points libcups at it through the environment. Start writes
 * the configuration, spawns the daemon, polls its socket, then sets CUPS_SERVER and adds the queue
 * with lpadmin, in that order because each step relies on the one before. The daemon and the
 * programs started through Run append to one log, which Log returns and the error messages quote.
 * The destructor undoes the environment and stops the daemon, also after a Start that failed
 * halfway.
 */
#include "testdata/printscheduler.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testdata {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";

// Starts the program with its output into log; the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_APPEND lets several processes share the log without overwriting each other's lines.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    const int spawned = ::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

// The exit status of the program, -1 when it did not run.
int RunProgram(const std::vector<std::string>& arguments, const std::string& log) {
    const pid_t child = Spawn(arguments, log);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether a scheduler accepts connections on the local socket at path.
bool Accepts(const std::string& path) {
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies one byte less than the field holds, so the zeroed address stays terminated.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

} // namespace

// Port 0 in the bind lets the kernel choose, and getsockname reads the choice. The socket is
// closed again, so the port is not reserved for the caller. Returns 0 on failure.
int FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

SchedulerAddress::SchedulerAddress(int port)
    : SchedulerAddress("127.0.0.1:" + std::to_string(port)) {}

// The variables belong to the whole process, so keep one object alive at a time. LPDEST and
// PRINTER are cleared because they would name a default queue of the user's; neither they nor an
// earlier CUPS_SERVER come back afterwards.
SchedulerAddress::SchedulerAddress(const std::string& server) {
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
}

SchedulerAddress::~SchedulerAddress() {
    ::unsetenv("CUPS_SERVER");
}

bool PrintScheduler::IsInstalled() {
    return fs::exists(kCupsd) && fs::exists(kLpadmin) && fs::exists(kDisable);
}

// Call once per object: a second call would replace the pid of the first daemon, which then nobody
// stops.
bool PrintScheduler::Start(const fs::path& root, std::string& error) {
    m_root = root;
    for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
        fs::create_directories(root / sub);
    // A local socket in the scheduler's own folder: unlike a port picked beforehand, nothing
    // else can take it before cupsd listens, and a test never reaches another test's scheduler.
    const std::string socket = (root / "cupsd.sock").string();
    // An equal length is refused too, since the path needs room for its terminating zero.
    if (socket.size() >= sizeof(sockaddr_un::sun_path)) {
        error = "the scheduler's folder is too deep for a local socket: " + socket;
        return false;
    }
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // cupsd reads it. PreserveJobFiles keeps the printed files in the spool for a test to look at.
    std::ofstream(root / "etc" / "cupsd.conf") << "Listen " << socket << "\n"
                                               << "ServerName 127.0.0.1\n"
                                                  "LogLevel warn\n"
                                                  "Browsing No\n"
                                                  "BrowseLocalProtocols none\n"
                                                  "WebInterface No\n"
                                                  "DefaultAuthType None\n"
                                                  "PreserveJobFiles Yes\n"
                                                  "<Location />\n"
                                                  "  Order allow,deny\n"
                                                  "  Allow all\n"
                                                  "</Location>\n"
                                                  "<Policy default>\n"
                                                  "  <Limit All>\n"
                                                  "    Order deny,allow\n"
                                                  "  </Limit>\n"
                                                  "</Policy>\n";
    std::ofstream files(root / "etc" / "cups-files.conf");
    files << "ServerRoot " << (root / "etc").string() << "\n"
          << "RequestRoot " << (root / "spool").string() << "\n"
          << "CacheDir " << (root / "cache").string() << "\n"
          << "StateDir " << (root / "state").string() << "\n"
          << "TempDir " << (root / "tmp").string() << "\n"
          << "Printcap " << (root / "state" / "printcap").string() << "\n"
          << "AccessLog " << (root / "log" / "access_log").string() << "\n"
          << "PageLog " << (root / "log" / "page_log").string() << "\n"
          << "ErrorLog stderr\n"
          << "FileDevice Yes\n"
          << "FatalErrors none\n";
    // This stream lives until the function returns, so without the close cupsd could read a file
    // still partly in the buffer.
    files.close();
    m_log = (root / "log" / "output").string();
    // -f keeps cupsd in the foreground; otherwise it would detach and m_pid would not be the
    // scheduler's.
    m_pid = Spawn({kCupsd, "-f", "-c", (root / "etc" / "cupsd.conf").string(), "-s",
                   (root / "etc" / "cups-files.conf").string()},
                  m_log);
    if (m_pid <= 0) {
        error = "cupsd could not be started";
        return false;
    }
    // Bounded wait for the scheduler to listen.
    for (int i = 0; i < 200 && !Accepts(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Up to 200 waits of 50 ms make about 10 seconds. Asking once more tells a timeout from
    // success.
    if (!Accepts(socket)) {
        error = "cupsd does not listen: " + Log();
        return false;
    }
    // Must come before lpadmin runs, because the child inherits CUPS_SERVER from this process's
    // environment.
    m_address = std::make_unique<SchedulerAddress>(socket);
    if (Run({kLpadmin, "-p", kQueue, "-E", "-v", "file:///dev/null"}) != 0) {
        error = "the queue could not be added: " + Log();
        return false;
    }
    return true;
}

PrintScheduler::~PrintScheduler() {
    // The address goes first, so libcups is no longer pointed at a scheduler that is shutting
    // down. Waiting for the child then reaps it and ensures it has left its folder before the test
    // deletes that.
    m_address.reset();
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

int PrintScheduler::Run(const std::vector<std::string>& arguments) const {
    return RunProgram(arguments, m_log);
}

std::string PrintScheduler::Log() const {
    std::ifstream in(m_log, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testdata
