/*
 * Runs the mail layer against a small shell script in place of a real mail program and compares
 * the arguments the script received. The tests install the script, send a mail, then read the
 * recorded output, so sending has to wait until the program has ended. They share the environment
 * variable that names the program, which the fixture clears after each test.
 */
#include "platform/mail/mail.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A stand-in mail program named by QN_MAIL_COMMAND that records its arguments, one a line, and
// the text of the file after "--attach", then exits with the given status.
class MaiMail : public ::testing::Test {
protected:
    // The first loop of the script truncates the output file and writes the arguments; the second
    // appends the attachment's text, so that text follows all arguments. The stream is a
    // temporary, so the script is closed on disk before its permissions are set and it can be run.
    void Install(int exitStatus) {
        m_command = m_folder.Path() / "mailer";
        const std::string out = (m_folder.Path() / "out").string();
        std::ofstream(m_command)
            << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out
            << "'\nwhile [ $# -gt 0 ]; do [ \"$1\" = --attach ] && cat \"$2\" >> '" << out
            << "'; shift; done\nexit " << exitStatus << "\n";
        fs::permissions(m_command, fs::perms::owner_all);
        setenv("QN_MAIL_COMMAND", m_command.c_str(), 1);
    }
    ~MaiMail() override { unsetenv("QN_MAIL_COMMAND"); }

    // Gives an empty string when the program never ran and left no file.
    std::string Output() const {
        std::stringstream text;
        text << std::ifstream(m_folder.Path() / "out").rdbuf();
        return text.str();
    }

    testdata::TempFolder m_folder;
    fs::path m_command;
};

TEST_F(MaiMail, HandsEachPartAsItsOwnArgumentWithAPrivateCopyOfTheAttachment) {
    Install(0);
    const std::string attachment = m_folder.File("Untitled-1 Project.qn");
    std::ofstream(attachment) << "data";
    // Quotes, semicolon and $() would be changed or run by a shell; arriving unchanged as one
    // argument shows that none interprets them.
    const std::string subject = "Email Greeting; $(rm -rf x) 'q' \xc3\xa9";
    ASSERT_TRUE(mai_IsMailAvailable());
    ASSERT_TRUE(mai_SendMail({subject, {}, {"a@example.org", "-x"}, {attachment}}));

    std::istringstream text(Output());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u);
    // The copy's path is not known beforehand, so it is taken from the output and checked on its
    // own below.
    const std::string copy = lines[4];
    // The address starting with "-" is dropped; the last line is the copy's text.
    EXPECT_EQ(lines, (std::vector<std::string>{"--utf8", "--subject", subject, "--attach", copy,
                                               "a@example.org", "data"}));
    // The copy has the file's name, lives elsewhere and outlives the caller's file.
    EXPECT_EQ(fs::path(copy).filename(), "Untitled-1 Project.qn");
    EXPECT_NE(fs::path(copy).parent_path(), m_folder.Path());
    fs::remove(attachment);
    EXPECT_TRUE(fs::exists(copy));
}

TEST_F(MaiMail, FailuresAndAvailability) {
    Install(3);
    EXPECT_FALSE(mai_SendMail({"s", {}, {}, {}})); // the program reports failure
    EXPECT_FALSE(mai_SendMail({"s", {}, {}, {m_folder.File("missing.qn")}}));

    setenv("QN_MAIL_COMMAND", m_folder.File("absent").c_str(), 1);
    EXPECT_FALSE(mai_IsMailAvailable());
    EXPECT_FALSE(mai_SendMail({"s", {}, {}, {}}));

    // Copied into a string because setenv may invalidate the pointer from getenv. The checks
    // before the restore are EXPECT, which lets the test go on to put PATH back.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("QN_MAIL_COMMAND", "mailer", 1);
    setenv("PATH", (m_folder.Path().string() + ":/bin").c_str(), 1);
    EXPECT_TRUE(mai_IsMailAvailable());
    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(mai_IsMailAvailable());
    setenv("PATH", path.c_str(), 1);
}

} // namespace

TEST_F(MaiMail, AddressesThatCouldChangeTheCommandAreLeftOutAndTheSubjectStaysOneLine) {
    Install(0);
    struct Case {
        const char* address;
        bool passed;
    };
    // An unsuitable address is left out without failing the mail; the others keep their order.
    constexpr Case kCases[] = {
        {"a@example.org", true},
        {"Ann.Lee+news@example.org", true},
        {"-x@example.org", false},
        {"a@b?cc=c@d", false},
        {"a@b&body=x", false},
        {"a@b,c@d", false},
        {"a@b;c@d", false},
        {"Ann <a@b>", false},
        {"a@b\nc@d", false},
        {"a@b\tc", false},
        {"a\x7f@b", false},
    };
    std::vector<std::string> recipients;
    std::vector<std::string> expected = {"--utf8", "--subject", "Hello  there  "};
    for (const Case& c : kCases) {
        recipients.push_back(c.address);
        if (c.passed)
            expected.push_back(c.address);
    }
    // Each control character becomes one space: CR and LF give the two in the middle, the \x01 and
    // the tab the two at the end.
    ASSERT_TRUE(mai_SendMail({"Hello\r\nthere\x01\t", {}, recipients, {}}));
    std::istringstream text(Output());
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, expected);
}
