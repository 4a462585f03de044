/*
 * Runs real child processes to check how programs are opened, run and started. Opening is tested
 * against a script placed first on PATH, whose output file is read back; starting is tested with
 * ordinary system commands, watched through /proc and signals. PATH belongs to the whole process,
 * so the fixture saves it and puts it back.
 */
#include "platform/shell/open.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Puts a stand-in "xdg-open" first on PATH that records its arguments, one a line, and the
// folder it ran in, and exits with the given status.
class StandIn : public ::testing::Test {
protected:
    void Install(int exitStatus) {
        m_dir = m_folder.Path();
        std::filesystem::create_directories(m_dir / "bin");
        const auto script = m_dir / "bin" / "xdg-open";
        // The pwd line starts the output file afresh and the arguments are appended, so the folder
        // is on the first line.
        std::ofstream(script) << "#!/bin/sh\npwd > '" << (m_dir / "out").string()
                              << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                              << (m_dir / "out").string() << "'\nexit " << exitStatus << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", ((m_dir / "bin").string() + ":" + m_path).c_str(), 1);
    }
    // Restores what Install saved, so a test in this fixture has to call Install.
    ~StandIn() override { setenv("PATH", m_path.c_str(), 1); }

    std::string Output() const {
        std::stringstream text;
        text << std::ifstream(m_dir / "out").rdbuf();
        return text.str();
    }

    testdata::TempFolder m_folder; // its own, since several test runs may share the machine
    std::filesystem::path m_dir;
    std::string m_path;
};

TEST_F(StandIn, ArgumentsReachTheHandlerUnchanged) {
    Install(0);
    // A shell would split this or run parts of it; a single line in the output shows that it
    // arrived as one argument.
    const std::string url = "http://example.org/a?b=1&c=2;$(x) `y` 'z'";
    EXPECT_EQ(shell_Open(url, m_dir.string()), shell_kOpened);
    EXPECT_EQ(Output(), m_dir.string() + "\n" + url + "\n");
}

TEST_F(StandIn, FailuresAnswerThirtyTwoOrLess) {
    // The handler starts here and reports failure by exiting with 4; the calls after it do not get
    // as far as starting a program.
    Install(4);
    EXPECT_LE(shell_Open("file.qn"), 32);
    EXPECT_EQ(shell_Run({"no-such-program-here"}), shell_kNotStarted);
    EXPECT_EQ(shell_Open("x", (m_dir / "missing").string()), shell_kNotStarted);
    EXPECT_EQ(shell_Run({}), shell_kNotStarted);
}

} // namespace

namespace {

// True once the process is gone from the process table: ended and reaped (a zombie stays).
bool IsReaped(pid_t pid) {
    // Waits up to 500 times 10 milliseconds, which is five seconds and well under the 30 that the
    // sleep below would take.
    for (int i = 0; i < 500; ++i) {
        if (!std::filesystem::exists("/proc/" + std::to_string(pid)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ShellStart, ReturnsBeforeTheProgramEndsAndLeavesNoZombie) {
    const testdata::TempFolder folder;
    const auto started = shell_Start({"sleep", "30"}, folder.Path().string(), shell_Session::New);
    ASSERT_TRUE(started);
    EXPECT_EQ(kill(started.process, 0), 0); // still running
    // A process whose session number is its own leads a new session.
    EXPECT_EQ(getsid(started.process), started.process);
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(started.process) + "/cwd"),
              folder.Path());
    kill(started.process, SIGTERM);
    EXPECT_TRUE(IsReaped(started.process));

    // A program that ends by itself must be reaped as well.
    const auto quick = shell_Start({"true"});
    ASSERT_TRUE(quick);
    EXPECT_TRUE(IsReaped(quick.process));
}

TEST(ShellStart, AnswersTheErrorThatKeptTheProgramFromStarting) {
    const testdata::TempFolder folder;
    EXPECT_EQ(shell_Start({"no-such-program-here"}).error, ENOENT);
    EXPECT_EQ(shell_Start({"true"}, folder.File("missing")).error, ENOENT);
    std::ofstream(folder.File("plain")) << "not a program\n";
    // The file exists but was created without execute permission, hence EACCES and not ENOENT.
    EXPECT_EQ(shell_Start({folder.File("plain")}).error, EACCES);
    EXPECT_FALSE(shell_Start({}));
}

} // namespace
