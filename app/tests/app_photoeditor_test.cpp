// The outside photo editor's launcher: which settings and files it trusts, and the order of its
// calls into the library, with stand-in libraries that record what they are asked.
#include "app/app/photoeditor.h"

#include "core/reg/registry.h"
#include "platform/registry/registry.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "Settings\\PhotoApp";

// Accepts root as well as the user running the tests: the copied libraries belong to that user,
// while system folders above them usually belong to root.
bool TrustTestFiles(const struct stat& info) {
    return info.st_uid == 0 || info.st_uid == ::getuid();
}
bool TrustNoOne(const struct stat&) { return false; }

// The variant completes the file name: "full" gives libqn_photo_fixture_full.so.
fs::path Fixture(const char* variant) {
    return fs::path(QN_PHOTO_FIXTURE_DIR) / ("libqn_photo_fixture_" + std::string(variant) + ".so");
}

// Members are public because the lambdas in the case table reach them through a PhotoEditorTest
// reference, which protected access would not allow from a derived test class.
class PhotoEditorTest : public ::testing::Test {
public:
    void SetUp() override {
        m_previousCheck = app_SetPhotoEditorOwnerCheck(&TrustTestFiles);
        fs::create_directories(m_lib);
        fs::permissions(m_lib, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
        ::setenv("QN_PHOTO_FIXTURE_LOG", m_log.c_str(), 1);
    }
    // Clears both roots, since one case writes its values per user. A key that was never written
    // is no error here, so the results are dropped.
    void TearDown() override {
        ::unsetenv("QN_PHOTO_FIXTURE_LOG");
        (void)registry_DeleteKey(registry_Root::LocalMachine,
                                 "Software\\Halvorn\\Quillan 2003\\Settings\\PhotoApp");
        (void)registry_DeleteKey(registry_Root::CurrentUser,
                                 "Software\\Halvorn\\Quillan 2003\\Settings\\PhotoApp");
        app_SetPhotoEditorOwnerCheck(m_previousCheck);
    }

    // The variant copied into the test's own folder, readable by all and writable by its owner.
    fs::path Install(const char* variant, const fs::path& folder) {
        fs::create_directories(folder);
        const auto target = folder / "editor.so";
        // A new file: one still mapped must not be overwritten in place.
        fs::remove(target);
        fs::copy_file(Fixture(variant), target);
        // Set explicitly, because the copy may carry over the mode of the fixture it came from.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::others_read);
        return target;
    }
    void Configure(const std::string& path, bool enable, std::int32_t root = kRegMachine) {
        ASSERT_TRUE(reg_WriteString(root, kKey, "FilePath", path));
        ASSERT_TRUE(reg_WriteBool(root, kKey, "Enable", enable));
        // Write access for group and others is taken off the machine-wide hive, or a loose umask
        // could make the launcher refuse for a reason the case is not about. The file may not
        // exist yet when only per-user values were written.
        const auto hive = registry_HivePath(registry_Root::LocalMachine);
        if (fs::exists(hive))
            fs::permissions(hive, fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
    }
    // A log that was never created reads as empty text.
    std::string Log() const {
        std::ifstream file(m_log);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    app_PhotoEditorOwnerCheck m_previousCheck = nullptr;
    // Must stay ahead of the two paths below, whose initialisers use it; members are initialised
    // in the order they are declared.
    testdata::TempFolder m_temp;
    const fs::path m_lib = m_temp.Path() / "lib";
    const fs::path m_log = m_temp.Path() / "calls.log";
};

TEST_F(PhotoEditorTest, ReadsTheMachineWideSettingsAndRefusesWhatOthersCouldChange) {
    struct Case {
        const char* name;
        // Starts from settings that would be accepted and spoils one thing, either an argument or
        // the files on disk. A plain function pointer, so the lambdas capture nothing and get the
        // fixture as a parameter.
        void (*prepare)(PhotoEditorTest& test, std::string& path, bool& enable,
                        std::int32_t& root);
        bool enabled;
    };
    const Case cases[] = {
        {"trusted library", [](PhotoEditorTest&, std::string&, bool&, std::int32_t&) {}, true},
        {"not enabled", [](PhotoEditorTest&, std::string&, bool& e, std::int32_t&) { e = false; },
         false},
        {"enabled, empty path",
         [](PhotoEditorTest&, std::string& p, bool&, std::int32_t&) { p.clear(); }, false},
        {"a per-user value",
         [](PhotoEditorTest&, std::string&, bool&, std::int32_t& r) { r = kRegPerUser; }, false},
        {"a relative path",
         [](PhotoEditorTest&, std::string& p, bool&, std::int32_t&) { p = "lib/editor.so"; },
         false},
        {"a missing library",
         [](PhotoEditorTest& t, std::string& p, bool&, std::int32_t&) {
             p = (t.m_lib / "missing.so").string();
         },
         false},
        {"a group-writable library",
         [](PhotoEditorTest&, std::string& p, bool&, std::int32_t&) {
             fs::permissions(p, fs::perms::group_write, fs::perm_options::add);
         },
         false},
        {"a world-writable folder above it",
         [](PhotoEditorTest& t, std::string& p, bool&, std::int32_t&) {
             // The open folder is two levels above the library, so looking at the file and its
             // immediate parent would not be enough.
             p = t.Install("full", t.m_lib / "open" / "inner").string();
             fs::permissions(t.m_lib / "open", fs::perms::all);
         },
         false},
        {"a link to a writable file",
         [](PhotoEditorTest& t, std::string& p, bool&, std::int32_t&) {
             // The link sits in the ordinary library folder and only its target is writable by
             // others, so the refusal must come from following the link.
             const auto target = t.Install("full", t.m_temp.Path() / "elsewhere");
             fs::permissions(target, fs::perms::others_write, fs::perm_options::add);
             fs::create_symlink(target, t.m_lib / "link.so");
             p = (t.m_lib / "link.so").string();
         },
         false},
        {"a link to a trusted file",
         [](PhotoEditorTest& t, std::string& p, bool&, std::int32_t&) {
             // Same arrangement with the target's mode left alone: a link is not refused merely
             // for being one.
             const auto target = t.Install("full", t.m_temp.Path() / "elsewhere");
             fs::create_symlink(target, t.m_lib / "link.so");
             p = (t.m_lib / "link.so").string();
         },
         true},
        {"an untrusted owner",
         [](PhotoEditorTest&, std::string&, bool&, std::int32_t&) {
             app_SetPhotoEditorOwnerCheck(&TrustNoOne);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both link cases create link.so, and creating a link over an existing one fails, so each
        // case starts with these folders gone.
        fs::remove_all(m_lib);
        fs::remove_all(m_temp.Path() / "elsewhere");
        std::string path = Install("full", m_lib).string();
        bool enable = true;
        std::int32_t root = kRegMachine;
        c.prepare(*this, path, enable, root);
        Configure(path, enable, root);
        const app_PhotoEditor editor;
        EXPECT_EQ(editor.IsEnabled(), c.enabled);
        EXPECT_EQ(editor.Launch(0, "Host", "Editor", (m_temp.Path() / "p.png").string()),
                  c.enabled ? 0 : 2);
        // A full round between cases puts back the owner check and removes the registry values;
        // otherwise a per-user value or the check that accepts nobody would reach the next case.
        // The framework's own TearDown then matches the last SetUp.
        TearDown();
        SetUp();
    }
    // A writable hive could name any library.
    Configure(Install("full", m_lib).string(), true);
    // Has to follow Configure, which takes this very permission away. The library and settings are
    // otherwise those of the first, accepted case.
    fs::permissions(registry_HivePath(registry_Root::LocalMachine), fs::perms::group_write,
                    fs::perm_options::add);
    EXPECT_FALSE(app_PhotoEditor().IsEnabled());
}

TEST_F(PhotoEditorTest, CallsTheEntryPointsInOrderAndAlwaysUnloads) {
    const std::string image = (m_temp.Path() / "photo.png").string();
    const std::string loaded = "load\nInit\nSetProperty APPHOST=Quillan 2003\n"
                               "SetProperty APPNAME=Halvorn Velloscope\nLaunch " +
                               image + " owner 77\nEnd\nunload\n";
    struct Case {
        const char* variant;
        int answer;
        std::string calls;
    };
    // A failed launch still gets End and unload, so its calls equal those of a good one and only
    // the answer differs. A missing entry point is noticed before Init is called, and a refused
    // Init is not followed by End.
    const Case cases[] = {
        {"full", 0, loaded},
        {"launch_fails", 2, loaded},
        {"no_set_property", 2, "load\nunload\n"},
        {"init_refuses", 2, "load\nInit\nunload\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variant);
        fs::remove(m_log);
        Configure(Install(c.variant, m_lib).string(), true);
        const app_PhotoEditor editor;
        ASSERT_TRUE(editor.IsEnabled());
        EXPECT_EQ(editor.Launch(77, "Quillan 2003", "Halvorn Velloscope", image), c.answer);
        EXPECT_EQ(Log(), c.calls);
        // Nothing of the library is kept: a second launch loads it again.
        fs::remove(m_log);
        EXPECT_EQ(editor.Launch(77, "Quillan 2003", "Halvorn Velloscope", image), c.answer);
        EXPECT_EQ(Log(), c.calls);
    }
    // No image: the library is not even loaded.
    fs::remove(m_log);
    // The settings of the last case are still in place, so the empty image alone decides the
    // answer. Loading would write a line by itself, hence a log file that does not exist proves
    // the library was left untouched.
    const app_PhotoEditor editor;
    EXPECT_EQ(editor.Launch(77, "Quillan 2003", "Halvorn Velloscope", ""), 2);
    EXPECT_FALSE(fs::exists(m_log));
}

} // namespace
