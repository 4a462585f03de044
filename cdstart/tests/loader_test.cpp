#include "cdstart/loader.h"

#include "cdstart/tests/cdtree.h"
#include "platform/os/instance.h"
#include "platform/shell/open.h"

#include <wx/app.h>
#include <wx/frame.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

class CdlLoader : public CdTree {
protected:
    void HelpFiles() const {
        Write(m_root / "Autorun" / "Launcher.hlp", "help");
        Write(m_root / "Autorun" / "Launcher.cnt", "contents");
        Write(m_root / "Autorun" / "Halvorn.htm", "<p>page</p>");
    }
    // The built loader, copied to the medium's root, run to its end.
    void RunLoader() const {
        // The program must lie in the medium's root, next to Autorun. One test runs it several
        // times, so an earlier copy is overwritten.
        fs::copy_file(QN_CDLOADER, m_root / "cdloader", fs::copy_options::overwrite_existing);
        EXPECT_EQ(shell_Run({(m_root / "cdloader").string()}), shell_kOpened);
    }
    std::vector<std::string> Reports() const { return m_reports; }
    std::function<void(const std::string&)> Reporter() {
        // The reporter holds a pointer to the fixture, so it must not be called after the test has
        // ended.
        return [this](const std::string& text) { m_reports.push_back(text); };
    }
    static mode_t Mode(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        // The mask drops the file type and keeps the permission bits with set-id and sticky. When
        // stat fails, the zeroed struct gives 0, which matches no expected mode.
        return info.st_mode & 07777;
    }
    static std::string Text(const fs::path& path) {
        std::stringstream text;
        text << std::ifstream(path, std::ios::binary).rdbuf();
        return text.str();
    }

    std::vector<std::string> m_reports;
};

TEST_F(CdlLoader, CopiesFourFilesIntoANewPrivateFolderAndStartsTheMenuWithTheRoot) {
    StandIn(m_root / "Autorun" / "cdmenu.pvb", "menu");
    HelpFiles();
    const fs::path folder = cdl_LoadMenu(m_root, Reporter());
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(folder.parent_path(), m_temporary);
    EXPECT_TRUE(cdl_IsLoaderFolder(folder));
    EXPECT_EQ(Mode(folder), 0700u);
    struct Copy {
        const char* name;
        mode_t mode;
    };
    // The menu must be executable, the help files just readable and writable by the owner. A copy
    // that is missing fails at the mode check.
    for (const Copy& copy : {Copy{"cdmenu.pvb", 0700}, Copy{"Launcher.hlp", 0600},
                             Copy{"Launcher.cnt", 0600}, Copy{"Halvorn.htm", 0600}}) {
        SCOPED_TRACE(copy.name);
        EXPECT_EQ(Mode(folder / copy.name), copy.mode);
        EXPECT_EQ(Text(folder / copy.name), Text(m_root / "Autorun" / copy.name));
    }
    // The record reads: working folder, the script's own name, then its single argument, the
    // medium's root.
    EXPECT_EQ(Record("menu"),
              (std::vector<std::string>{folder.string(), (folder / "cdmenu.pvb").string(),
                                        m_root.string()}));
    // A second load makes a folder of its own; nothing of the first is reused.
    const fs::path second = cdl_LoadMenu(m_root, Reporter());
    EXPECT_NE(second, folder);
    EXPECT_TRUE(fs::exists(second / "cdmenu.pvb"));
}

TEST_F(CdlLoader, MissingHelpFilesArePassedOverAMissingMenuStartsNothing) {
    StandIn(m_root / "Autorun" / "cdmenu.pvb", "menu");
    const fs::path folder = cdl_LoadMenu(m_root, Reporter());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(Record("menu").size(), 3u);
    EXPECT_FALSE(fs::exists(folder / "Launcher.hlp"));

    fs::remove(m_root / "Autorun" / "cdmenu.pvb");
    // The first load's folder goes away here, so that the check for an empty temporary folder at
    // the end speaks of the second load alone.
    fs::remove_all(folder);
    HelpFiles();
    EXPECT_TRUE(cdl_LoadMenu(m_root, Reporter()).empty());
    EXPECT_EQ(Reports(), std::vector<std::string>{std::strerror(ENOENT)});
    EXPECT_TRUE(fs::is_empty(m_temporary)) << "the private folder is removed";
}

TEST_F(CdlLoader, OnlyItsOwnPrivateFoldersCount) {
    const fs::path own = cdl_LoadMenu(m_root, [](const std::string&) {});
    EXPECT_TRUE(own.empty()); // no menu: the folder it made is gone again
    struct Case {
        const char* name;
        fs::perms mode;
        bool counts;
    };
    for (const Case& c :
         {Case{"cdmenu-abc123", fs::perms::owner_all, true},
          Case{"cdmenu-abc123",
               fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, false},
          Case{"cdmenu-ab", fs::perms::owner_all, false},
          Case{"other-abc123", fs::perms::owner_all, false}}) {
        SCOPED_TRACE(c.name);
        const fs::path folder = m_temporary / c.name;
        fs::create_directories(folder);
        // The mode is set explicitly, because create_directories leaves it to the umask. The
        // second case gives 0750: the name fits, but the group may look in.
        fs::permissions(folder, c.mode);
        EXPECT_EQ(cdl_IsLoaderFolder(folder), c.counts);
        fs::remove_all(folder);
    }
    fs::create_directories(m_folder.Path() / "elsewhere" / "cdmenu-abc123");
    EXPECT_FALSE(cdl_IsLoaderFolder(m_folder.Path() / "elsewhere" / "cdmenu-abc123"));
    fs::create_directory_symlink(m_folder.Path() / "elsewhere" / "cdmenu-abc123",
                                 m_temporary / "cdmenu-link12");
    // The link itself lies in the temporary folder under a fitting name, and is still refused.
    EXPECT_FALSE(cdl_IsLoaderFolder(m_temporary / "cdmenu-link12"));
}

// Lets the display see a window's title.
void Settle() {
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

TEST_F(CdlLoader, DoesNothingWhileTheMenuRunsOrTheSetupIsShown) {
    StandIn(m_root / "Autorun" / "cdmenu.pvb", "menu");
    {
        // Takes the menu's own lock in the menu's place. The block ends the lock's life, so the
        // next run of the loader is held back by the setup window alone.
        const os_SingleInstance menu(os_SessionInstanceName("HalvornHome Autorun"));
        ASSERT_TRUE(menu.IsFirst());
        RunLoader();
    }
    // The title is longer than the text searched for below, so the search has to accept a part of
    // a title.
    auto* setup = new wxFrame(nullptr, wxID_ANY, "Quillan 2003 Setup - Welcome");
    setup->Show();
    Settle();
    EXPECT_TRUE(cdl_IsWindowShown("Quillan 2003 Setup"));
    EXPECT_FALSE(cdl_IsWindowShown("quillan 2003 setup")) << "titles compare case-sensitively";
    RunLoader();
    setup->Destroy();
    Settle();
    // HasRecord is asked directly, since Record would wait its full 10 s for a file that must not
    // come.
    EXPECT_FALSE(HasRecord("menu"));
    EXPECT_TRUE(fs::is_empty(m_temporary));

    // With lock and window gone, the same tree does start the menu, which shows that those two
    // held it back before.
    RunLoader();
    EXPECT_EQ(Record("menu").size(), 3u);
}

TEST_F(CdlLoader, AMissingMenuShowsTheSystemTextInABoxCaptionedLoader) {
    fs::copy_file(QN_CDLOADER, m_root / "cdloader");
    // Started without waiting for its end: the loader stays in its message box, which nobody
    // answers here.
    const shell_Started loader = shell_Start({(m_root / "cdloader").string()});
    ASSERT_TRUE(loader);
    bool shown = false;
    // Waits at most 500 times 20 ms, about 10 s, for the box to appear.
    for (int i = 0; i < 500 && !shown; ++i) {
        shown = cdl_IsWindowShown("Loader");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(shown);
    kill(loader.process, SIGTERM);
    EXPECT_TRUE(fs::is_empty(m_temporary));
}

} // namespace
