/*
 * Exercises the application layer, from plain helpers such as extension lists, temporary names and
 * command-line parsing to the live application object with its windows, cursor count and
 * registered formats. The helper tests build their own objects, mostly over a temporary folder.
 * The others fetch the one running application through app_GetApplication, so its state carries
 * over from test to test. For that reason tests put back what later ones could trip over: the
 * product number in the settings, the PATH variable, the wait cursor depth and the visibility of
 * the shared windows.
 */
#include "app/app/application.h"

#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"

#include "testdata/tempfolder.h"

#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"

#include "core/reg/registry.h"

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <fstream>

namespace {

// The stream is a temporary, so the file is written and closed by the time the function returns.
void Touch(const std::filesystem::path& path) {
    std::ofstream(path) << "x";
}

} // namespace

TEST(AppExtensionList, ContainsTellsListedExtensionsInAnyCase) {
    const app_ExtensionList projects(".qn", ';', false);
    const app_ExtensionList sensitive(".qn;.Qx", ';', true);
    // A lone separator yields no entries: \".qn\" is refused, yet the empty extension is still
    // accepted, as it is by the projects list.
    const app_ExtensionList none(";", ';', false);
    struct Case {
        const app_ExtensionList& list;
        const char* extension;
        bool listed;
    };
    // The near misses \".q\" and \".qnx\" show that a whole extension must match, not just a
    // prefix. The two \"qx\" rows differ only in case and depend on the list's last argument.
    const Case cases[] = {
        {projects, ".qn", true},  {projects, ".QN", true},   {projects, "", true},
        {projects, ".q", false},  {projects, ".qnx", false}, {projects, ".png", false},
        {sensitive, ".Qx", true}, {sensitive, ".qx", false}, {none, ".qn", false},
        {none, "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.list.Contains(c.extension), c.listed) << c.extension;
}

// Numbers 1 and 2 are taken, so the first name gets 3. Deleting that file does not free its
// number: the same object moves on to 4.
TEST(AppTempFiles, SkipsTakenNamesAndNeverReusesANumber) {
    testdata::TempFolder folder;
    Touch(folder.Path() / "~QN1.qn");
    Touch(folder.Path() / "~QN2.qn");
    app_TempFiles names;
    const auto first = names.Make(folder.Path());
    EXPECT_EQ(first.filename(), "~QN3.qn");
    // Make creates the file as well as choosing the name, which keeps the name taken.
    EXPECT_TRUE(std::filesystem::exists(first));
    std::filesystem::remove(first);
    EXPECT_EQ(names.Make(folder.Path()).filename(), "~QN4.qn");
}

TEST(AppTempFiles, FailsWhenEveryNumberIsTakenAndRemovesOnlyItsOwnFiles) {
    testdata::TempFolder folder;
    // Fills 1 to 998 and leaves 999 as the only free number, so the second Make has nothing left
    // and returns an empty path.
    for (int i = 1; i < 999; ++i)
        Touch(folder.Path() / ("~QN" + std::to_string(i) + ".qn"));
    app_TempFiles names;
    const auto last = names.Make(folder.Path());
    EXPECT_EQ(last.filename(), "~QN999.qn");
    EXPECT_TRUE(names.Make(folder.Path()).empty());
    // Only number 999 came from this object; the files made by Touch carry the same kind of name
    // and must survive.
    names.RemoveAll();
    EXPECT_FALSE(std::filesystem::exists(last));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "~QN998.qn"));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "~QN1.qn"));
}

TEST(AppDataFolder, IsMadeLevelByLevelWithoutTheCharactersFolderNamesMustNotHold) {
    testdata::TempFolder base;
    // The slash and the colon are dropped, not replaced, so \"A/B:C\" becomes the single level
    // \"ABC\". The two numbers form the last level, \"18.0\".
    const auto folder = app_MakeDataFolder(base.Path(), "A/B:C", 18, 0);
    EXPECT_EQ(folder, base.Path() / "Halvorn" / "ABC" / "18.0");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(app_MakeDataFolder(base.Path(), "Quillan", 18, 0),
              base.Path() / "Halvorn" / "Quillan" / "18.0");
    // A file where a level should be: no folder.
    Touch(base.Path() / "blocked");
    EXPECT_TRUE(app_MakeDataFolder(base.Path() / "blocked", "Quillan", 18, 0).empty());
}

TEST(AppWebAddress, EndsWithTheProductNumberOrItsDefault) {
    registry_Key key;
    // Clears any stored number so that the default is what gets tested. The value may not exist,
    // hence the ignored result.
    if (reg_OpenKey("Settings", true, kRegMachine, key))
        (void)key.DeleteValue("ProductID");
    EXPECT_TRUE(app_MakeWebAddress(1).ends_with("/redirect?target_id=quillan1&prod_id=71nnn"));
    EXPECT_TRUE(
        app_MakeWebAddress(3).ends_with("/publishing/redirect?target_id=support&prod_id=71nnn"));
    // The space and the ampersand must arrive as %20 and %26; a bare ampersand would end the
    // prod_id value and start another query parameter.
    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings", "ProductID", "12 3&x"));
    EXPECT_TRUE(app_MakeWebAddress(2).ends_with("target_id=quillan3&prod_id=12%203%26x"));
    // Leave the machine settings as later tests in this process expect them.
    ASSERT_TRUE(reg_OpenKey("Settings", true, kRegMachine, key));
    EXPECT_EQ(key.DeleteValue("ProductID"), registry_Status::Ok);
    EXPECT_TRUE(app_MakeWebAddress(2).ends_with("prod_id=71nnn"));
}

// The word after --script is its value and must not turn up among the files, while files on either
// side of the switches keep their order. An unknown switch is not taken for a file either.
TEST(AppCommandLine, TellsFilesScriptAndServerSwitches) {
    const auto line =
        app_ParseCommandLine({"a.qn", "--script", "s.txt", "--report-first-paint", "/tmp/b.qn"});
    EXPECT_EQ(line.files, (std::vector<std::string>{"a.qn", "/tmp/b.qn"}));
    EXPECT_EQ(line.script, "s.txt");
    EXPECT_TRUE(line.reportFirstPaint);
    EXPECT_FALSE(line.ignored);
    EXPECT_TRUE(app_ParseCommandLine({"-Embedding"}).ignored);
    EXPECT_TRUE(app_ParseCommandLine({"--gtest_filter=x"}).files.empty());
}

TEST(AppCommandLine, HelpAndVersionAnswerWithTheProductAndItsVersion) {
    // An empty answer is what lets main go on to start the application; any other text is printed
    // and the program ends.
    EXPECT_EQ(app_CommandLineAnswer(app_ParseCommandLine({"a.qn", "--script", "s"})), "");
    EXPECT_EQ(app_CommandLineAnswer(app_ParseCommandLine({"--version"})), "Quillan 2003 18.0\n");
    const std::string help = app_CommandLineAnswer(app_ParseCommandLine({"a.qn", "--help"}));
    for (const char* part : {"PROJECT", "--script FILE", "--report-first-paint", "--version",
                             "Quillan 2003 18.0"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

TEST(AppApplication, ProductValues) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    // The argument selects the form of the same extension: bare, with its dot, or as a file
    // pattern.
    EXPECT_EQ(app->GetProjectExtension(1), "qn");
    EXPECT_EQ(app->GetProjectExtension(2), ".qn");
    EXPECT_EQ(app->GetProjectExtension(3), "*.qn");
    EXPECT_EQ(app->GetRegistryKey(), "Software\\Halvorn\\Quillan 2003\\");
    EXPECT_EQ(app->GetProductString(3), "Quillan 2003");
    EXPECT_EQ(app->GetProductString(4), "18");
    EXPECT_TRUE(app->GetDataFolder().string().ends_with("Halvorn/Quillan/18.0"));
    EXPECT_EQ(app->FormatMessage(321, 2).find("valid Quillan project") != typ_String::npos, true);
}

// The requested length is held between 0 and 16, so 20 gives 16 and -3 gives 0.
TEST(AppRecentFiles, NewestFirstEachFileOnceWithinTheLength) {
    testdata::TempFolder folder;
    for (const char* name : {"a.qn", "b.qn", "c.qn"})
        Touch(folder.Path() / name);
    std::filesystem::create_symlink(folder.Path() / "a.qn", folder.Path() / "link.qn");
    EXPECT_EQ(app_RecentFileList(20).GetLength(), 16);
    EXPECT_EQ(app_RecentFileList(-3).GetLength(), 0);

    // With room for two, the list goes from b, a to link, b when the symbolic link replaces its
    // target's entry, and then to c, link when c pushes out the oldest.
    app_RecentFileList list(2);
    list.Add(folder.File("a.qn"));
    list.Add(folder.File("b.qn"));
    list.Add(folder.File("link.qn")); // a.qn under another name moves up
    EXPECT_EQ(list.GetFiles(),
              (std::vector<std::string>{folder.File("link.qn"), folder.File("b.qn")}));
    list.Add(folder.File("c.qn"));
    EXPECT_EQ(list.GetFiles(),
              (std::vector<std::string>{folder.File("c.qn"), folder.File("link.qn")}));
    // The index counts from 0 but the menu number from 1, so index 1 reads \"&2\". An index past
    // the last entry gives an empty text.
    EXPECT_EQ(list.GetMenuText(1), "&2 link.qn");
    EXPECT_EQ(list.GetMenuText(2), "");

    list.Save();
    // A second list object proves that the entries come from the saved settings and not from
    // memory.
    app_RecentFileList read(2);
    read.Load();
    EXPECT_EQ(read.GetFiles(), list.GetFiles());

    app_RecentFileList three(3); // room for the older entry: it must go, not stay behind
    for (const char* name : {"a.qn", "b.qn", "a.qn"})
        three.Add(folder.File(name));
    EXPECT_EQ(three.GetFiles(),
              (std::vector<std::string>{folder.File("a.qn"), folder.File("b.qn")}));

    app_RecentFileList none(0);
    none.Add(folder.File("a.qn"));
    EXPECT_TRUE(none.GetFiles().empty());
}

// The functions, the scoped ui_WaitCursor and DoWaitCursor all move one shared count: Begin makes
// it 1, the inner object 2, and leaving the block brings it back to 1. An End at 0 must not take
// it below, or the next Begin would not reach 1.
TEST(AppApplication, WaitCursorLevelsAreCountedAndAnExtraEndIsIgnored) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    app_BeginWaitCursor();
    {
        const ui_WaitCursor inner;
        EXPECT_EQ(ui_WaitCursor::GetDepth(), 2);
        app->DoWaitCursor(0); // shows the busy cursor again, the count stays
        EXPECT_EQ(ui_WaitCursor::GetDepth(), 2);
    }
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 1);
    app_EndWaitCursor();
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    app_EndWaitCursor();
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    app->DoWaitCursor(1);
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 1);
    app->DoWaitCursor(-1);
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
}

TEST(AppApplication, ARefusedActionOpensNothingAndSaysNothing) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    // No program can be started: an allowed open fails and says so.
    testdata::TempFolder empty;
    // Copied into a string because the pointer from getenv may not stay valid once setenv changes
    // the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.Path().c_str(), 1);
    std::vector<std::string> messages;
    // Stands in for the message box: it records the text and answers OK, so the test does not wait
    // for a user.
    const aim_SeamGuard hook{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                 messages.push_back(request.text);
                                 return int(ui_kIdOk);
                             }};
    for (const bool allowed : {true, false}) {
        messages.clear();
        std::vector<std::int32_t> asked;
        // Declared after asked, which its lambda refers to, and so destroyed before it at the end
        // of each pass.
        const aim_SeamGuard permission{app_SetActionPermission, [&](std::int32_t kind) {
                                           asked.push_back(kind);
                                           return allowed;
                                       }};
        app->ShellOpen("https://example.invalid/", 388, 1, 1);
        // Permission is asked exactly once with kind 1 whether or not it is granted. The outcomes
        // differ in the messages: one for the allowed open that fails, none for the refused one.
        EXPECT_EQ(asked, (std::vector<std::int32_t>{1}));
        EXPECT_EQ(messages.size(), allowed ? 1u : 0u) << allowed;
    }
    ::setenv("PATH", path.c_str(), 1);
}

TEST(AppApplication, TheEffectsWindowIsMadeOnceHiddenAndShowsThePageAskedFor) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    // Asking for the window creates it but leaves it hidden, and asking again returns the same
    // pointer.
    wxWindow* window = app->GetEffectsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(app->IsEffectsWindowVisible());
    EXPECT_EQ(app->GetEffectsWindow(), window);
    app->ShowEffectsWindow(nullptr, 2);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    // Relies on the notebook being the window's first child; a control added ahead of it would
    // make the cast null.
    auto* tabs = dynamic_cast<wxNotebook*>(window->GetChildren().GetFirst()->GetData());
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->GetSelection(), 2);
    // Out of range keeps the page.
    app->ShowEffectsWindow(nullptr, 4);
    EXPECT_EQ(tabs->GetSelection(), 2);
    // True hides and false shows. The last call of the test hides the window again because it
    // outlives the test.
    app->ShowHideEffectsWindow(true);
    EXPECT_FALSE(app->IsEffectsWindowVisible());
    app->ShowHideEffectsWindow(false);
    EXPECT_TRUE(app->IsEffectsWindowVisible());
    app->ShowHideEffectsWindow(true);
}

TEST(AppApplication, TheGrabberIsMadeOnFirstShowAndFollowsEnableAndHide) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    app->ShowGraphicsGrabber(nullptr, nullptr, 2, 1);
    EXPECT_TRUE(app->IsGraphicsGrabberVisible());
    // Any wait cursor begun while the window was being made must have ended by now.
    EXPECT_EQ(ui_WaitCursor::GetDepth(), 0);
    wxWindow* grabber = nullptr;
    // The grabber is looked up among the visible top-level windows by the start of its title,
    // since the calls used here do not hand out a pointer.
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->GetLabel().StartsWith("Graphics Grabber"))
            grabber = window;
    ASSERT_NE(grabber, nullptr);
    app->EnableGraphicsGrabber(false);
    EXPECT_FALSE(grabber->IsEnabled());
    app->EnableGraphicsGrabber(true);
    EXPECT_TRUE(grabber->IsEnabled());
    app->ShowHideGraphicsGrabber(true);
    EXPECT_FALSE(app->IsGraphicsGrabberVisible());
    // Showing again reuses the one window.
    app->ShowGraphicsGrabber(nullptr, nullptr, -1, 1);
    EXPECT_TRUE(grabber->IsShown());
    app->ShowHideGraphicsGrabber(true);
}

TEST(AppApplication, TheEndOfTheSessionDestroysTheGrabberAndTheNextShowMakesItAgain) {
    auto* app = app_GetApplication();
    ASSERT_NE(app, nullptr);
    app->ShowGraphicsGrabber(nullptr, nullptr, 1, 1);
    // The weak reference becomes null when the window is deleted, so it can be checked afterwards
    // where a plain pointer would dangle.
    wxWeakRef<wxWindow> grabber;
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->GetLabel().StartsWith("Graphics Grabber"))
            grabber = window;
    ASSERT_TRUE(grabber);
    wxCloseEvent ending(wxEVT_QUERY_END_SESSION);
    wxTheApp->ProcessEvent(ending);
    // wxWidgets puts off deleting a destroyed top-level window until idle processing; without this
    // call the reference could still be set at the next check.
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(grabber);
    EXPECT_FALSE(app->IsGraphicsGrabberVisible());
    app->ShowGraphicsGrabber(nullptr, nullptr, 1, 1);
    EXPECT_TRUE(app->IsGraphicsGrabberVisible());
    app->ShowHideGraphicsGrabber(true);
}

TEST(AppApplication, AFloatingWindowShowsWithTheFocusOnItsFirstControlAndHidesOnce) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "floating");
    // Comes before the text boxes but takes no input, so the focus is expected to pass over it to
    // the first box.
    new wxStaticText(dialog, wxID_ANY, "label");
    auto* first = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(0, 20));
    auto* second = new wxTextCtrl(dialog, wxID_ANY, "", wxPoint(0, 50));
    // Focus changes arrive through events, so this lets up to 20 rounds of them run and stops
    // early once the window has the focus.
    const auto focusIs = [](wxWindow* window) {
        for (int i = 0; i < 20 && wxWindow::FindFocus() != window; ++i)
            wxYield();
        return wxWindow::FindFocus() == window;
    };

    app_ShowHideFloatingWindow(*dialog, true); // hidden already: nothing
    EXPECT_FALSE(dialog->IsShown());
    app_ShowHideFloatingWindow(*dialog, false);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(focusIs(first));
    // Shown already: the focus stays where the user put it.
    second->SetFocus();
    ASSERT_TRUE(focusIs(second));
    app_ShowHideFloatingWindow(*dialog, false);
    EXPECT_TRUE(focusIs(second));
    app_ShowHideFloatingWindow(*dialog, true);
    EXPECT_FALSE(dialog->IsShown());
    dialog->Destroy();
}

TEST(AppApplication, TheStartUpRegistersTheFourObjectFormatsInOrder) {
    const clp_FormatList& list = clp_FormatList::Instance();
    const char* const kNames[] = {
        "Quillan Object",
        "Quillan 12 Object",
        "Quillan 15 Object",
        "Quillan 15 Object (00000000-0000-0000-0000-000000000000)",
    };
    // Further formats may follow these four, so only a minimum is required. Stopping here on
    // failure also keeps the loop from reading past the end.
    ASSERT_GE(list.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetAt(i)->GetName(), kNames[i]) << i;
    EXPECT_TRUE(list.GetAt(3)->IsUniverseFormat());
    // The current and the neutral format are both the fourth one, so registering the formats in
    // another order would break these checks too.
    EXPECT_EQ(list.GetCurrentFormatName(), kNames[3]);
    EXPECT_EQ(list.GetNeutralFormatName(), kNames[3]);
}
