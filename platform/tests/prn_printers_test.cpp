// Printers and jobs against a private print scheduler: cupsd started in the test's own folder
// with its own configuration, port, spool and a raw queue writing to /dev/null, so the system's
// scheduler is never touched. Skipped where cupsd is not installed.
#include "platform/print/printers.h"

#include "platform/gfx/devicecontext.h"
#include "testdata/filecontents.h"
#include "testdata/printscheduler.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = testdata::PrintScheduler::kQueue;
constexpr const char* kLpadmin = testdata::PrintScheduler::kLpadmin;
constexpr const char* kDisable = testdata::PrintScheduler::kDisable;
using testdata::FreePort;
using testdata::SchedulerAddress;

using testdata::ReadAll;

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

class PrnScheduler : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testdata::PrintScheduler::IsInstalled())
            GTEST_SKIP() << "cupsd or the CUPS client programs are not installed";
        std::string error;
        ASSERT_TRUE(scheduler.Start(folder.Path(), error)) << error;
    }

    testdata::TempFolder folder;
    testdata::PrintScheduler scheduler;
};

TEST_F(PrnScheduler, ListsItsQueueWithMediaAndResolutions) {
    ASSERT_EQ(scheduler.Run({kLpadmin, "-d", kQueue}), 0);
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
    ASSERT_GT(job.id, 0) << job.error << scheduler.Log();
    EXPECT_TRUE(job.error.empty());
    char data[32];
    std::snprintf(data, sizeof data, "d%05d-001", job.id);
    const fs::path kept = folder.Path() / "spool" / data;
    ASSERT_TRUE(fs::exists(kept));
    EXPECT_EQ(ReadAll(kept), ReadAll(pdf));
    EXPECT_TRUE(fs::exists(pdf)); // the caller's file stays
}

TEST_F(PrnScheduler, CancelsAWaitingJobOnceAndRefusesBadJobs) {
    // A stopped queue keeps the job waiting.
    ASSERT_EQ(scheduler.Run({kDisable, kQueue}), 0);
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

// A scheduler that takes connections but never answers is given up on within a few seconds:
// the window that asked waits no longer than that.
TEST(PrnNoScheduler, ASilentSchedulerIsGivenUpOnSoon) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const SchedulerAddress silent(ntohs(address.sin_port));
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    EXPECT_TRUE(prn_GetPrinters(&error).empty());
    const auto waited = std::chrono::steady_clock::now() - start;
    ::close(listener);
    EXPECT_FALSE(error.empty());
    // Far above the limits set, far below the ten seconds and more a window would freeze for.
    EXPECT_LT(waited, std::chrono::seconds(8));
}

} // namespace
