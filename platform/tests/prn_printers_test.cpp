// Printers and jobs against a private print scheduler: cupsd started in the test's own folder
// with its own configuration, port, spool and a raw queue writing to /dev/null, so the system's
// scheduler is never touched. Skipped where cupsd is not installed.
#include "platform/print/printers.h"

#include "platform/gfx/devicecontext.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kDisable = "/usr/sbin/cupsdisable";
constexpr const char* kQueue = "qntest";

// Starts the program with its output into log; the child's pid, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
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

// A port on the loopback interface that nothing listens on now.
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

bool Accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A two-sheet PDF with a bar on each sheet.
void WriteTwoSheets(const std::string& path) {
    auto printer = prn_PrinterDevice::CreateFile(prn_PrinterDevice::Format::Pdf, path, {}, 72);
    for (int sheet = 0; sheet < 2; ++sheet) {
        printer->StartPage();
        printer->GetDC()->Rectangle({72, 72 + 100 * sheet, 300, 120 + 100 * sheet});
        printer->EndPage();
    }
    printer->Finish();
}

// Points libcups at 127.0.0.1:port for the test's life.
class SchedulerAddress {
public:
    explicit SchedulerAddress(int port) {
        ::setenv("CUPS_SERVER", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    ~SchedulerAddress() { ::unsetenv("CUPS_SERVER"); }
    SchedulerAddress(const SchedulerAddress&) = delete;
    SchedulerAddress& operator=(const SchedulerAddress&) = delete;
};

class PrnScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kCupsd) || !fs::exists(kLpadmin) || !fs::exists(kDisable))
            GTEST_SKIP() << "cupsd or the CUPS client programs are not installed";
        const fs::path root = folder.Path();
        for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"})
            fs::create_directory(root / sub);
        port = FreePort();
        std::ofstream(root / "etc" / "cupsd.conf") << "Listen 127.0.0.1:" << port << "\n"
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
        files.close();
        log = (root / "log" / "output").string();
        scheduler = Spawn({kCupsd, "-f", "-c", (root / "etc" / "cupsd.conf").string(), "-s",
                           (root / "etc" / "cups-files.conf").string()},
                          log);
        ASSERT_GT(scheduler, 0);
        // Bounded wait for the scheduler to listen.
        for (int i = 0; i < 200 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(Accepts(port)) << Contents(log);
        address = std::make_unique<SchedulerAddress>(port);
        ASSERT_EQ(RunProgram({kLpadmin, "-p", kQueue, "-E", "-v", "file:///dev/null"}, log), 0)
            << Contents(log);
    }
    void TearDown() override {
        address.reset();
        if (scheduler > 0) {
            ::kill(scheduler, SIGTERM);
            int status = 0;
            ::waitpid(scheduler, &status, 0);
        }
    }

    testdata::TempFolder folder;
    int port = 0;
    pid_t scheduler = -1;
    std::string log;
    std::unique_ptr<SchedulerAddress> address;
};

TEST_F(PrnScheduler, ListsItsQueueWithMediaAndResolutions) {
    ASSERT_EQ(RunProgram({kLpadmin, "-d", kQueue}, log), 0);
    std::string error;
    const auto printers = prn_GetPrinters(&error);
    ASSERT_EQ(printers.size(), 1u) << error;
    const prn_PrinterInfo& printer = printers.front();
    EXPECT_EQ(printer.name, kQueue);
    EXPECT_TRUE(printer.isDefault);
    EXPECT_TRUE(printer.acceptingJobs);
    ASSERT_FALSE(printer.media.empty());
    EXPECT_GT(printer.defaultMedia.paper.width, 0.0);
    EXPECT_GT(printer.defaultMedia.paper.height, 0.0);
    ASSERT_FALSE(printer.resolutions.empty());
    EXPECT_GT(printer.defaultResolution, 0);
    EXPECT_EQ(prn_GetDefaultPrinter(), kQueue);
}

TEST_F(PrnScheduler, SendsTheFileAsTheJobsData) {
    const std::string pdf = folder.File("sheets.pdf");
    WriteTwoSheets(pdf);
    const prn_JobResult job = prn_SendJob(kQueue, "two sheets", pdf, prn_JobFormat::Pdf, 2);
    ASSERT_GT(job.id, 0) << job.error << Contents(log);
    EXPECT_TRUE(job.error.empty());
    char data[32];
    std::snprintf(data, sizeof data, "d%05d-001", job.id);
    const fs::path kept = folder.Path() / "spool" / data;
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(Contents(kept), Contents(pdf));
    EXPECT_TRUE(fs::exists(pdf)); // the caller's file stays
}

TEST_F(PrnScheduler, CancelsAWaitingJobOnceAndRefusesBadJobs) {
    // A stopped queue keeps the job waiting.
    ASSERT_EQ(RunProgram({kDisable, kQueue}, log), 0);
    const std::string pdf = folder.File("sheets.pdf");
    WriteTwoSheets(pdf);
    const prn_JobResult job = prn_SendJob(kQueue, "waiting", pdf, prn_JobFormat::Pdf, 1);
    ASSERT_GT(job.id, 0) << job.error;
    EXPECT_EQ(prn_CancelJob(kQueue, job.id), "");
    EXPECT_NE(prn_CancelJob(kQueue, job.id), ""); // already cancelled

    struct Case {
        const char* name;
        std::string printer;
        std::string file;
        int copies;
    };
    const Case cases[] = {
        {"unknown printer", "nosuch", pdf, 1},
        {"missing file", kQueue, folder.File("missing.pdf"), 1},
        {"no copies", kQueue, pdf, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const prn_JobResult refused =
            prn_SendJob(c.printer, "bad", c.file, prn_JobFormat::Pdf, c.copies);
        EXPECT_EQ(refused.id, 0);
        EXPECT_FALSE(refused.error.empty());
    }
}

TEST(PrnNoScheduler, ListsNothingAndFailsJobsWithAnError) {
    testdata::TempFolder folder;
    const std::string pdf = folder.File("sheets.pdf");
    WriteTwoSheets(pdf);
    const SchedulerAddress nobody(FreePort());
    std::string error;
    EXPECT_TRUE(prn_GetPrinters(&error).empty());
    EXPECT_NE(error.find("no print scheduler"), std::string::npos) << error;
    EXPECT_EQ(prn_GetDefaultPrinter(), "");
    const prn_JobResult job = prn_SendJob(kQueue, "lost", pdf, prn_JobFormat::Pdf, 1);
    EXPECT_EQ(job.id, 0);
    EXPECT_FALSE(job.error.empty());
    EXPECT_NE(prn_CancelJob(kQueue, 1), "");
}

} // namespace
