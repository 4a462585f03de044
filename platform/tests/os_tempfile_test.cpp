// Private folders in the shared temporary folder, and the permissions a replacing file takes.
#include "platform/os/tempfile.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class OsTempFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TMPDIR");
        m_oldTmp = old ? old : "";
        ::setenv("TMPDIR", m_folder.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", m_oldTmp.c_str(), 1);
    }
    fs::path Expected() const {
        return m_folder.Path() / ("quillan-test-" + std::to_string(::getuid()));
    }

    testdata::TempFolder m_folder;
    std::string m_oldTmp;
};

} // namespace

// What another user (or a mistake) left under the private folder's name decides whether it is
// used: only a real folder of the user's own, closed to everyone else.
TEST_F(OsTempFile, PrivateFolderIsTheUsersOwnOrNone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
        bool used;
    };
    const fs::path elsewhere = m_folder.Path() / "elsewhere";
    fs::create_directory(elsewhere);
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, true},
        {"open to others",
         [](const fs::path& p) {
             ::mkdir(p.c_str(), 0777);
             ::chmod(p.c_str(), 0777);
         },
         true},
        {"a link to a folder",
         [&](const fs::path& p) { fs::create_directory_symlink(elsewhere, p); }, false},
        {"a file", [](const fs::path& p) { std::ofstream(p) << "x"; }, false},
        {"another user's",
         [](const fs::path& p) {
             ::mkdir(p.c_str(), 0700);
             EXPECT_EQ(::chown(p.c_str(), 4242, 4242) == 0, ::getuid() == 0);
         },
         ::getuid() != 0}, // only root can give a folder away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        fs::remove_all(Expected(), error);
        c.plant(Expected());
        const std::string folder = os_PrivateTemporaryFolder("quillan-test");
        if (!c.used) {
            EXPECT_EQ(folder, "");
            continue;
        }
        EXPECT_EQ(folder, Expected().string());
        EXPECT_EQ(ModeOf(Expected()), 0700u);
    }
}

// A file written to replace another keeps that file's permissions; one for a new name gets a
// new file's.
TEST_F(OsTempFile, AReplacementTakesTheTargetsMode) {
    const fs::path target = m_folder.Path() / "target";
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}}) {
        SCOPED_TRACE(mode);
        std::ofstream(target) << "old";
        ::chmod(target.c_str(), mode);
        std::string temporary;
        const int fd = os_CreateTemporaryBeside(target, temporary);
        ASSERT_GE(fd, 0);
        os_TakeTargetMode(fd, target);
        ::close(fd);
        EXPECT_EQ(ModeOf(temporary), mode);
        fs::remove(temporary);
    }
    fs::remove(target);
    std::string temporary;
    const int fd = os_CreateTemporaryBeside(target, temporary);
    ASSERT_GE(fd, 0);
    os_TakeTargetMode(fd, target);
    ::close(fd);
    EXPECT_EQ(ModeOf(temporary), os_NewFileMode());
    fs::remove(temporary);
}
