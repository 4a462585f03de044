// A private print scheduler for tests: cupsd started in a folder of the test's own with its own
// configuration, local socket and spool and a raw queue writing to /dev/null, so the system's
// scheduler is never touched; libcups is pointed at it (CUPS_SERVER) while it runs.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace testdata {

// A port on the loopback interface that nothing listens on now.
int FreePort();

// Points libcups at 127.0.0.1:port, or at a server name or local socket path, for the object's
// life.
class SchedulerAddress {
public:
    explicit SchedulerAddress(int port);
    explicit SchedulerAddress(const std::string& server);
    ~SchedulerAddress();
    SchedulerAddress(const SchedulerAddress&) = delete;
    SchedulerAddress& operator=(const SchedulerAddress&) = delete;
};

class PrintScheduler {
public:
    static constexpr const char* kQueue = "qntest";
    static constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
    static constexpr const char* kDisable = "/usr/sbin/cupsdisable";

    PrintScheduler() = default;
    ~PrintScheduler(); // stops the scheduler by its pid
    PrintScheduler(const PrintScheduler&) = delete;
    PrintScheduler& operator=(const PrintScheduler&) = delete;

    // Whether cupsd and the client programs are installed.
    static bool IsInstalled();
    // Starts the scheduler under root with the queue kQueue; false, with the reason in error.
    bool Start(const std::filesystem::path& root, std::string& error);
    // Runs a program with its output into the scheduler's log; its exit status, -1 when it did
    // not run.
    int Run(const std::vector<std::string>& arguments) const;
    std::string Log() const;
    // The folder where the scheduler keeps the jobs' files.
    std::filesystem::path Spool() const { return m_root / "spool"; }

private:
    std::filesystem::path m_root;
    std::string m_log;
    pid_t m_pid = -1;
    std::unique_ptr<SchedulerAddress> m_address;
};

} // namespace testdata
