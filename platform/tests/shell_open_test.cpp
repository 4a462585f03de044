#include "platform/shell/open.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Puts a stand-in "xdg-open" first on PATH that records its arguments, one a line, and the
// folder it ran in, and exits with the given status.
class StandIn : public ::testing::Test {
protected:
    void Install(int exitStatus) {
        m_dir = m_folder.Path();
        std::filesystem::create_directories(m_dir / "bin");
        const auto script = m_dir / "bin" / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\npwd > '" << (m_dir / "out").string()
                              << "'\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                              << (m_dir / "out").string() << "'\nexit " << exitStatus << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        m_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", ((m_dir / "bin").string() + ":" + m_path).c_str(), 1);
    }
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
    const std::string url = "http://example.org/a?b=1&c=2;$(x) `y` 'z'";
    EXPECT_EQ(shell_Open(url, m_dir.string()), shell_kOpened);
    EXPECT_EQ(Output(), m_dir.string() + "\n" + url + "\n");
}

TEST_F(StandIn, FailuresAnswerThirtyTwoOrLess) {
    Install(4);
    EXPECT_LE(shell_Open("file.qn"), 32);
    EXPECT_EQ(shell_Run({"no-such-program-here"}), shell_kNotStarted);
    EXPECT_EQ(shell_Open("x", (m_dir / "missing").string()), shell_kNotStarted);
    EXPECT_EQ(shell_Run({}), shell_kNotStarted);
}

} // namespace
