// The main frame's commands: web pages through a stand-in browser, the address book program and
// its engine's installed check, the status-bar toggle, the save reminder, and the child frames'
// Window menu and window moves.
#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/view.h"
#include "app/cui/toolbars.h"
#include "app/tests/app_browserfixture.h"
#include "app/tests/app_projectsfixture.h"

#include "view/vcw/viewcontext.h"

#include "testdata/tempfolder.h"

#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/aim/seam.h"
#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/docview.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using app_test::StandInBrowser;

app_BasicApplication& App() {
    // The pointer is dereferenced unchecked, so the application object must exist before a test or
    // the fixture's constructor runs.
    return *app_GetApplication();
}

ui_CommandRouter& Router() {
    return App().GetRouter();
}

// The program with no project open, its message boxes recorded.
class AppFramesTest : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the message hook is already in place if
    // closing a leftover document asks something.
    AppFramesTest() { App().GetDocManager()->CloseDocuments(true); }
    ~AppFramesTest() override {
        app_test::CloseAllProjects();
        // The counter lives in the application and would otherwise carry over, making the numbers
        // of untitled projects depend on which tests ran earlier.
        App().m_untitledCounter = 1;
    }

    // Declared before the hook that writes to it, so it is destroyed after the hook and the
    // lambda's target outlives the lambda.
    std::vector<std::string> m_messages;
    // Answers each box with OK at once, so a command that shows a message returns instead of
    // blocking the test run.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& r) {
                                          m_messages.push_back(r.text);
                                          return int(ui_kIdOk);
                                      }};
};

} // namespace

TEST_F(AppFramesTest, WebCommandsHandTheirAddressToTheBrowserAsOneArgument) {
    struct Case {
        std::uint32_t command;
        std::int32_t kind;
    };
    // Pairs a command with the address kind it must open; 28110 and 28154 share kind 2.
    constexpr Case kCases[] = {{273, 1}, {5797, 5}, {274, 3}, {28112, 4}, {28110, 2}, {28154, 2}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.command);
        StandInBrowser browser(0);
        ASSERT_TRUE(Router().Update(c.command).enabled);
        EXPECT_TRUE(Router().Send(c.command));
        EXPECT_EQ(browser.Arguments(), os_Cp1252ToUtf8(app_MakeWebAddress(c.kind)) + "\n");
    }
    // This address contains an ampersand, which a shell would take as the end of a command.
    // Finding the text after it in the record shows that the address arrived whole.
    StandInBrowser browser(0);
    Router().Send(274);
    EXPECT_TRUE(browser.Arguments().ends_with("target_id=support&prod_id=71nnn\n"))
        << browser.Arguments();
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(AppFramesTest, ABrowserThatFailsGivesMessage388) {
    StandInBrowser browser(4);
    Router().Send(273);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], os_Cp1252ToUtf8(app_BasicApplication::LoadString(388)));
    // The depth counts nested wait cursors, so a failed start must also leave it at 0 or the busy
    // cursor would stay on.
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
}

TEST_F(AppFramesTest, StatusBarToggleIsCheckedWhileTheBarShows) {
    wxStatusBar* bar = App().GetMainFrame()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsShown());
    EXPECT_EQ(Router().Update(59393).check, 1);
    Router().Send(59393);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_EQ(Router().Update(59393).check, 0);
    Router().Send(59393);
    EXPECT_TRUE(bar->IsShown()) << "twice leaves it as it was";
    // Hides the bar behind the command's back. The check mark must therefore come from the bar's
    // real visibility, not from a flag flipped by command 59393.
    bar->Hide();
    EXPECT_EQ(Router().Update(59393).check, 0) << "hidden some other way";
    // The main frame is shared, and this test itself begins by requiring a visible bar.
    bar->Show();
}

TEST_F(AppFramesTest, MenuPromptsShowInTheStatusBarWithAndWithoutProjects) {
    wxStatusBar* bar = App().GetMainFrame()->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    // Clears the status text first, so a prompt left from an earlier call cannot pass for a new
    // one. The event goes directly to the given frame's handler, while the text is read from the
    // main frame's bar in either case.
    const auto highlight = [&](wxWindow& frame, std::uint32_t command) {
        bar->SetStatusText("");
        wxMenuEvent event(wxEVT_MENU_HIGHLIGHT, ui_ToWindowId(command));
        event.SetEventObject(&frame);
        frame.GetEventHandler()->ProcessEvent(event);
        return bar->GetStatusText().utf8_string();
    };
    const std::string prompt = ui_GetCommandPrompt(214);
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(highlight(*App().GetMainFrame(), 214), prompt);
    ASSERT_TRUE(App().NewProject());
    // With a project open the menu belongs to the child frame, so its highlight event has to reach
    // the main frame's status bar as well.
    wxWindow* child = App().GetMainFrame()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(highlight(*child, 214), prompt);
}

TEST(AppFramePlacement, TheFirstStartFillsTheWorkAreaAndLaterStartsKeepTheirs) {
    const wxRect work(0, 27, 1600, 1173);
    // Each pair holds the saved rectangle and the expected placement. A width below 200 or a
    // height below 150 gives the whole work area: 199x600 and 800x149 are replaced, 200x150 is
    // kept. Position plays no part here, as (-5, 0) stays although it lies left of and above the
    // work area.
    const std::pair<wxRect, wxRect> cases[] = {
        {wxRect(), work},
        {wxRect(10, 20, 199, 600), work},
        {wxRect(10, 20, 800, 149), work},
        {wxRect(10, 20, 200, 150), wxRect(10, 20, 200, 150)},
        {wxRect(-5, 0, 1024, 768), wxRect(-5, 0, 1024, 768)},
    };
    for (const auto& [saved, placed] : cases)
        EXPECT_EQ(app_GetFramePlacement(saved, work), placed) << saved.width << "x" << saved.height;
}

TEST_F(AppFramesTest, TheTitleFollowsTheActiveProjectAsProjectsCloseAndFailToOpen) {
    // Closing windows and refreshing the title may take several turns of the event loop, since
    // wxWidgets leaves some work to idle time. Three rounds of pending events and idle handling
    // let the title settle before it is read.
    const auto title = [] {
        for (int i = 0; i < 3; ++i) {
            wxYield();
            wxTheApp->ProcessIdle();
        }
        return App().GetMainFrame()->GetTitle().utf8_string();
    };
    const auto named = [](app_BasicDocument* document) {
        return "Quillan - " + document->GetTitle().utf8_string();
    };
    ASSERT_TRUE(App().NewProject());
    app_BasicDocument* first = App().GetActiveDocument();
    ASSERT_TRUE(App().NewProject());
    EXPECT_EQ(title(), named(App().GetActiveDocument()));
    // Clearing the modified state lets the document close without a question about saving.
    App().GetActiveDocument()->Modify(false);
    App().GetDocManager()->CloseDocument(App().GetActiveDocument());
    ASSERT_EQ(App().GetDocuments().size(), 1u);
    // Closing the second project must bring the title back to the one still open, not leave the
    // closed project's name or the bare program name.
    EXPECT_EQ(title(), named(first));
    first->Modify(false);
    App().GetDocManager()->CloseDocuments(true);
    EXPECT_EQ(title(), "Quillan");
    // A path that cannot be opened yields null and must leave no trace in the title.
    EXPECT_EQ(App().OpenProject("/no/such/folder/project.qn"), nullptr);
    EXPECT_EQ(title(), "Quillan");
}

TEST_F(AppFramesTest, TheMainFrameShowsTheProgramIconInItsThreeSizes) {
    const wxIconBundle& icons = App().GetMainFrame()->GetIcons();
    ASSERT_EQ(icons.GetIconCount(), 3u);
    // FALLBACK_NONE stops the bundle from offering another size in place of a missing one, so each
    // size has to be present itself.
    for (const int size : {16, 32, 48})
        EXPECT_EQ(icons.GetIcon(size, wxIconBundle::FALLBACK_NONE).GetWidth(), size) << size;
}

TEST_F(AppFramesTest, SaveReminderNamesTheProjectWithoutItsModifiedMark) {
    ASSERT_TRUE(App().NewProject());
    app_BasicDocument* document = App().GetActiveDocument();
    // The asterisk and the spaces around it must all go: "Spring Plan *  " becomes "Spring Plan"
    // in both places where the message names it.
    document->SetTitle("Spring Plan *  ");
    // A null document is accepted and shows nothing.
    App().GetMainFrame()->SaveReminder(nullptr);
    EXPECT_TRUE(m_messages.empty());
    App().GetMainFrame()->SaveReminder(document);
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string title = "Spring Plan";
    EXPECT_EQ(m_messages[0], "The document " + title +
                                 " has not been saved recently. Doing so will free up valuable "
                                 "system resources. You may save " +
                                 title + " after closing this message box.");
    EXPECT_GT(document->GetReminderTime(), 0);
}

TEST_F(AppFramesTest, WindowMenuListsTheProjectsAndNextWindowNeedsTwo) {
    ASSERT_TRUE(App().NewProject());
    EXPECT_FALSE(Router().Update(313).enabled) << "one project window";
    EXPECT_FALSE(Router().Update(314).enabled);
    ASSERT_TRUE(App().NewProject());
    EXPECT_TRUE(Router().Update(313).enabled);
    EXPECT_FALSE(Router().Update(57649).enabled) << "Arrange stays disabled";

    wxMenuBar* bar = App().GetMainFrame()->GetActiveChild()->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // The project entries are written into the menu bar passed in, here the active child's, so the
    // call must come before the items are looked up.
    App().GetMainFrame()->UpdateWindowMenu(*bar);
    std::vector<std::string> listed;
    // Goes through the whole range of ids kept for project windows, so a surplus entry would be
    // counted too. FindItem gives null for an id without an item.
    for (std::uint32_t i = 0; i < kProjectWindowCommands; ++i)
        if (wxMenuItem* item = bar->FindItem(ui_ToWindowId(kFirstProjectWindowCommand + i)))
            listed.push_back(item->GetItemLabelText().utf8_string());
    ASSERT_EQ(listed.size(), 2u);
    // A search for the prefix that may match only at position 0, so this tests how the label
    // starts and leaves the project's number open.
    EXPECT_EQ(listed[0].rfind("1 Untitled-", 0), 0u) << listed[0];
    EXPECT_EQ(listed[1].rfind("2 Untitled-", 0), 0u) << listed[1];
    const auto documents = App().GetDocuments();
    // The command's offset from the first id is the index into GetDocuments, so offset 1 stands
    // for the second document, and the check mark shows whether that one is active.
    EXPECT_EQ(Router().Update(kFirstProjectWindowCommand + 1).check,
              documents[1] == App().GetActiveDocument() ? 1 : 0);
    // Offset 2 would need a third document, and two are open.
    EXPECT_FALSE(Router().Update(kFirstProjectWindowCommand + 2).enabled);
}

TEST_F(AppFramesTest, WallpaperPictureWithoutProjects) {
    EXPECT_TRUE(App().GetMainFrame()->HasWallpaper());
    // Lets waiting paint events through, so the picture shows the frame as drawn.
    wxTheApp->Yield();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/wallpaper.png",
                                  App().GetMainFrame()));
}

TEST_F(AppFramesTest, ZoomCommandsStepBetweenTheLeastAndTheLargestZoom) {
    ASSERT_TRUE(App().NewProject());
    auto* view = dynamic_cast<app_BasicView*>(App().GetActiveDocument()->GetFirstView());
    ASSERT_NE(view, nullptr);
    // Gives the steps below a known start whatever zoom a new project opens with.
    view->SetZoom(100);
    const auto zoom = [&] { return view->GetViewContext()->GetZoom(); };
    ASSERT_EQ(zoom(), 100);
    EXPECT_FALSE(Router().Update(5811).enabled) << "the current zoom";
    ASSERT_TRUE(Router().Update(5808).enabled);
    // The largest zoom depends on the view, so the expected state is worked out from GetMaxZoom
    // instead of being fixed.
    EXPECT_EQ(Router().Update(5814).enabled, view->GetMaxZoom() >= 400);
    struct Step {
        std::uint32_t command;
        std::int32_t zoom;
    };
    // Each step starts from the zoom the one before it left, so the order matters: 100 goes to 50,
    // 213 steps up to 100, 214 back down to 50, 5805 sets 10, and 214 then steps to 5, where it
    // becomes disabled.
    constexpr Step kSteps[] = {{5808, 50}, {213, 100}, {214, 50}, {5805, 10}, {214, 5}};
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.command);
        EXPECT_TRUE(Router().Send(step.command));
        EXPECT_EQ(zoom(), step.zoom);
    }
    EXPECT_FALSE(Router().Update(214).enabled) << "at the least zoom";
    EXPECT_FALSE(view->IsFitInWindow());
    view->SetZoom(-1);
}

namespace {

app_BasicMainFrame& Frame() {
    return *App().GetMainFrame();
}

// Finds the docking manager's record of a bar through the bar's window. The bar must exist, as
// GetBar returns null for an unknown id. Changes made through the reference reach the screen at
// the manager's next Update.
wxAuiPaneInfo& Pane(std::uint32_t barId) {
    return Frame().GetDockManager().GetPane(Frame().GetBar(barId)->GetBar());
}

} // namespace

TEST_F(AppFramesTest, BarsAreDockedAsTheTableSaysAndTheirStateIsSaved) {
    struct Case {
        std::uint32_t bar;
        uit_DockSide side;
    };
    constexpr Case kCases[] = {{59635, uit_DockSide::Left},
                               {59636, uit_DockSide::Top},
                               {59637, uit_DockSide::Bottom},
                               {59638, uit_DockSide::Top},
                               {59639, uit_DockSide::Top}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bar);
        ASSERT_NE(Frame().GetBar(c.bar), nullptr);
        EXPECT_EQ(Frame().GetBar(c.bar)->GetDockSide(), c.side);
        EXPECT_TRUE(Frame().IsBarVisible(c.bar));
    }
    // Bars in one row of a dock are ordered by dock_pos, so an equal row and a larger position put
    // 59639 to the right of 59638.
    EXPECT_EQ(Pane(59639).dock_row, Pane(59638).dock_row);
    EXPECT_GT(Pane(59639).dock_pos, Pane(59638).dock_pos) << "right of text formatting";
    EXPECT_FALSE(reg_ReadString(kRegPerUser, prf_GetToolBarStateKey(), "Layout").empty());
    EXPECT_EQ(Frame().GetBar(59640), nullptr);
}

TEST_F(AppFramesTest, ASavedLayoutNamingAMissingDockedBarIsIgnored) {
    wxAuiManager& dock = Frame().GetDockManager();
    // Kept to undo the docking changes at the end, because the frame and its stored layout are
    // shared with other tests.
    const wxString original = dock.SavePerspective();
    // The pane is moved just long enough for SavePerspective to write a layout with 59637 on the
    // left; it goes back to the bottom before Update applies anything.
    Pane(59637).Left();
    const wxString navLeft = dock.SavePerspective();
    Pane(59637).Bottom();
    dock.Update();
    wxString missing = navLeft;
    // Renames one pane, so the layout no longer mentions the existing bar 59635 and names 59999
    // instead.
    missing.Replace("name=59635;", "name=59999;");
    // The incomplete layout comes first, while 59637 is still at the bottom, so staying there
    // shows that nothing was applied. The complete one then moves the bar to the left.
    for (const auto& [layout, restored] : {std::pair{missing, false}, std::pair{navLeft, true}}) {
        SCOPED_TRACE(restored ? "complete layout" : "a missing bar");
        reg_WriteString(kRegPerUser, prf_GetToolBarStateKey(), "Layout", layout.utf8_string());
        EXPECT_EQ(Frame().RestoreDockState(), restored);
        EXPECT_EQ(Frame().GetBar(59637)->GetDockSide(),
                  restored ? uit_DockSide::Left : uit_DockSide::Bottom);
    }
    dock.LoadPerspective(original, true);
    // The loop overwrote the stored layout, so the restored one is written back for later starts
    // and tests.
    Frame().SaveToolbarSettings();
}

TEST_F(AppFramesTest, BarTogglesFollowTheBarsAndLabelsShowAHiddenBar) {
    ASSERT_EQ(Router().Update(281).check, 1);
    Router().Send(281);
    EXPECT_FALSE(Frame().IsBarVisible(59636));
    EXPECT_EQ(Router().Update(281).check, 0);
    Router().Send(281);
    EXPECT_TRUE(Frame().IsBarVisible(59636)) << "twice leaves it as it was";
    // Closed with its own button: the docking manager hides the pane.
    Pane(59639).Hide();
    // Hide only marks the pane; Update carries it out.
    Frame().GetDockManager().Update();
    EXPECT_EQ(Router().Update(353).check, 0);

    cui_AppToolBar& effects = *Frame().GetBar(59639);
    ASSERT_FALSE(effects.AreLabelsShown());
    // Turning labels on also brings the hidden bar back, whereas the second toggle below, made
    // with the bar hidden again, turns them off without showing it.
    Frame().ToggleLabels(59639);
    EXPECT_TRUE(effects.AreLabelsShown());
    EXPECT_TRUE(Frame().IsBarVisible(59639)) << "labels on show a hidden bar";
    Pane(59639).Hide();
    Frame().GetDockManager().Update();
    Frame().ToggleLabels(59639);
    EXPECT_FALSE(effects.AreLabelsShown());
    EXPECT_FALSE(Frame().IsBarVisible(59639)) << "labels off leave it hidden";
    EXPECT_FALSE(prf_GetToolbarText(5, true)) << "saved";
    // The bar ends the test hidden, so it is shown again for the tests that expect it visible.
    Frame().ShowBar(59639, true);
}

TEST_F(AppFramesTest, ToolbarMenuForBarsAndTheFrameOnly) {
    std::vector<std::uint32_t> menus;
    // Records the id of each menu asked for in place of opening it, since a real popup would wait
    // for the user.
    const aim_SeamGuard hook{ui_SetPopupMenuHook,
                             [&](std::uint32_t id, wxPoint) { menus.push_back(id); }};
    Frame().OnToolbarMenu(Frame().GetBar(59637)->GetBar(), wxPoint(10, 10));
    Frame().OnToolbarMenu(&Frame(), wxPoint(10, 10));
    Frame().OnToolbarMenu(Frame().GetStatusBar(), wxPoint(10, 10));
    Frame().OnToolbarMenu(nullptr, wxPoint(10, 10));
    // One entry each for the bar and the frame, both with menu 129; the status bar and the null
    // window add none.
    EXPECT_EQ(menus, (std::vector<std::uint32_t>{129, 129}));
}

namespace {

constexpr std::uint32_t kAddressBookCommand = 337;
constexpr const char* kAddressBookAppPath =
    "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HalvornAddressBook.exe";

// Runs a program of the build and waits; true when it ended with 0.
bool RunTool(std::vector<std::string> arguments) {
    // The pointers lead into the strings of the by-value parameter, which must stay unchanged
    // until the spawn.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument must be the program's path.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ForgetApplicationPath() {
    // The key is missing too when no step wrote it; either way it is gone afterwards.
    (void)registry_DeleteKey(registry_Root::LocalMachine, kAddressBookAppPath);
}

// Looks every 20 ms for up to 10 seconds, without running the event loop. The last look decides,
// so a file that appears just as time runs out still counts.
bool WaitFor(const std::filesystem::path& file) {
    const wxStopWatch watch;
    while (!std::filesystem::exists(file) && watch.Time() < 10000)
        wxMilliSleep(20);
    return std::filesystem::exists(file);
}

// A file that is missing or empty gives an empty string, so callers compare the text without a
// separate error check.
std::string FileText(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

} // namespace

// The tool registers and unregisters the engine in another process while this one keeps running,
// so the command's state has to follow the registry from one query to the next. The final
// unregistering also leaves the state the test began with.
TEST_F(AppFramesTest, AddressBookIsEnabledExactlyWhileItsEngineIsRegistered) {
    EXPECT_FALSE(Router().Update(kAddressBookCommand).enabled);
    ASSERT_TRUE(RunTool({QN_REGSVR, QN_ADDRESSBOOK_SERVER}));
    EXPECT_TRUE(Router().Update(kAddressBookCommand).enabled);
    ASSERT_TRUE(RunTool({QN_REGSVR, "-u", QN_ADDRESSBOOK_SERVER}));
    EXPECT_FALSE(Router().Update(kAddressBookCommand).enabled);
}

TEST_F(AppFramesTest, AddressBookStartsTheProgramOfItsApplicationPathWithoutWaiting) {
    // No application path: nothing happens.
    ForgetApplicationPath();
    EXPECT_TRUE(Router().Send(kAddressBookCommand));
    EXPECT_TRUE(m_messages.empty());

    // A folder without the program, and a path that names no folder, give message 339.
    const testdata::TempFolder empty;
    const std::string cannot = os_Cp1252ToUtf8(app_BasicApplication::LoadString(339));
    for (const std::string& folder : {empty.Path().string(), std::string("relative")}) {
        SCOPED_TRACE(folder);
        // Each folder must produce its own message, so the one from the pass before is dropped.
        m_messages.clear();
        ASSERT_TRUE(reg_WriteString(kRegAbsolute, kAddressBookAppPath, "Path", folder));
        Router().Send(kAddressBookCommand);
        EXPECT_EQ(m_messages, std::vector<std::string>{cannot});
    }

    // A stand-in program records its arguments and working folder, then waits to be released.
    m_messages.clear();
    const testdata::TempFolder installed;
    const auto record = installed.Path() / "record";
    const auto release = installed.Path() / "release";
    // The registry key is named with .exe, but the program looked for in the folder has no
    // extension.
    const auto program = installed.Path() / "HalvornAddressBook";
    // The script writes to a .part file and renames it when complete, so WaitFor cannot see a
    // half-written record. It then checks for the release file up to 500 times at 0.02 seconds,
    // about 10 seconds, so it ends by itself even if the test stops early.
    std::ofstream(program) << "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd; } > '"
                           << record.string() << ".part'\nmv '" << record.string() << ".part' '"
                           << record.string() << "'\nn=0\nwhile [ ! -e '" << release.string()
                           << "' ] && [ $n -lt 500 ]; do sleep 0.02; n=$((n+1)); done\n";
    // Without the execute permission the script could not be started as a program.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_TRUE(
        reg_WriteString(kRegAbsolute, kAddressBookAppPath, "Path", installed.Path().string()));
    EXPECT_TRUE(Router().Send(kAddressBookCommand));
    // The program still runs (it waits for the release file), and the event loop goes on.
    bool ran = false;
    // The callback is queued and runs in the Yield below. It refers to a local variable, so it
    // must run before the test returns.
    wxTheApp->CallAfter([&] { ran = true; });
    wxTheApp->Yield(true);
    EXPECT_TRUE(ran);
    ASSERT_TRUE(WaitFor(record));
    // Two lines are expected: the program's own path with no arguments after it, then its working
    // folder, which is the folder from the registry.
    EXPECT_EQ(FileText(record), program.string() + "\n" + installed.Path().string() + "\n");
    // Creating this file ends the script's waiting loop.
    std::ofstream(release).put('\n');
    EXPECT_TRUE(m_messages.empty());
    ForgetApplicationPath();
}

TEST_F(AppFramesTest, AnEngineThatDoesNotLoadIsReportedOnceAndLeavesAddressBookDisabled) {
    // The engine registered from a copy that is gone afterwards.
    const testdata::TempFolder folder;
    const auto copy = folder.Path() / "libHalvornAddressBookDB.so";
    std::filesystem::copy_file(QN_ADDRESSBOOK_SERVER, copy);
    // The registration now holds the path of the copy, so removing the file leaves an engine that
    // is registered but cannot be loaded.
    ASSERT_TRUE(RunTool({QN_REGSVR, copy.string()}));
    std::filesystem::remove(copy);

    const std::string errors = folder.File("stderr");
    // Output buffered earlier must leave before descriptor 2 is redirected, or it would land in
    // the file; the second flush does the same for text written during the passes.
    std::fflush(stderr);
    // Keeps the real error output, so it can be put back before the checks report anything.
    const int saved = dup(2);
    const int file = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    bool enabled = false;
    // As long as the command stays disabled, the short-circuit lets every pass ask again, so a
    // message repeated per query would show up several times in the file.
    for (int pass = 0; pass < 3; ++pass)
        enabled = enabled || Router().Update(kAddressBookCommand).enabled;
    std::fflush(stderr);
    dup2(saved, 2);
    close(file);
    close(saved);
    EXPECT_FALSE(enabled);
    const std::string text = FileText(errors);
    const auto first = text.find("could not be loaded");
    EXPECT_NE(first, std::string::npos) << text;
    // Searches on from just after the first hit, so a second report fails the test.
    EXPECT_EQ(text.find("could not be loaded", first + 1), std::string::npos) << text;

    // The engine is unregistered through the copy's path, so the file is put back first. Otherwise
    // the registration could outlast the test and upset others that expect no engine.
    std::filesystem::copy_file(QN_ADDRESSBOOK_SERVER, copy);
    EXPECT_TRUE(RunTool({QN_REGSVR, "-u", copy.string()}));
}
