/*
 * Checks the dialogs that ask for missing media, first through a whole repository lookup and then
 * by calling the dialog classes directly. The fixture registers one pack whose volume points at a
 * folder without the content, so that resolving a path in it makes the installed handler show a
 * question. A DialogDriver clicks the buttons from a timer while that call blocks, and the file
 * dialog hook feeds it folders from m_choices. The tests therefore queue choices and create the
 * driver before they call Resolve or Ask. The last two tests need no fixture and look at the
 * browse interface and the shell services of the running program.
 */
#include "app/app/application.h"
#include "app/cui/pathresolution.h"
#include "app/cui/repbrowse.h"
#include "app/cui/repdialogs.h"

#include "cui_repfixture.h"

#include "repository/rep/packdatabase.h"
#include "repository/rep/paths.h"
#include "repository/rep/repository.h"

#include "platform/res/module.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/screenshot.h"

#include "browsers/cui/shellservices.h"
#include "platform/ui/messagebox.h"

#include "core/aim/seam.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <deque>
#include <fstream>
#include <stdlib.h>

namespace {

using cuitest::Click;
using cuitest::DialogDriver;
namespace fs = std::filesystem;

constexpr const char* kPack = "A1000000-0000-0000-0000-00000000000A";
constexpr const char* kVolume = "D1000000-0000-0000-0000-00000000000D";
constexpr const char* kRelative = "art/x.mgr";
// Template ids of the controls, passed to GetDialog-style lookups through Click and Message. In
// the browse-only dialog the button with id kOk is the one that opens the folder browser.
constexpr std::uint32_t kOk = 1, kCancel = 2, kBrowse = 5414, kText = 5697;

// Shown when Resolve is called with ask true; it differs from kMedia by its last paragraph, which
// announces what Cancel does to the pack.
constexpr const char* kMediaOrDisable =
    "The media \"Disc Media\" could not be found.\n\nIf this is a CD, insert the CD into the drive "
    "and press OK. Otherwise press Browse to find \"Disc Media\" at some other location.\n\n"
    "Pressing Cancel will turn off the content pack of this media. This can be turned back on "
    "again from the Content Packs dialog.";
constexpr const char* kMedia =
    "The media \"Disc Media\" could not be found.\n\nIf this is a CD, insert the CD into the drive "
    "and press OK. Otherwise press Browse to find \"Disc Media\" at some other location.";

// The message as shown: its blank lines kept, each other run of blanks and line breaks (where
// the text was wrapped to the control) as one blank.
std::string Message(ui_Dialog& dialog) {
    // A dialog without the text control gives an empty string, so the comparison in the test fails
    // instead of a null pointer being used.
    wxWindow* text = dialog.GetControl(kText);
    const std::string label = text ? text->GetLabel().utf8_string() : std::string();
    std::string shown;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // Tested before the single line break, since otherwise a paragraph gap would shrink to one
        // blank. The extra step of i skips the second line break of the pair.
        if (label.compare(i, 2, "\n\n") == 0) {
            shown += "\n\n";
            ++i;
        } else if (label[i] == '\n' || label[i] == ' ') {
            // A blank is added unless one was just written, so "drive \nand" becomes "drive and"
            // wherever the control wrapped the line.
            if (shown.empty() || shown.back() != ' ')
                shown += ' ';
        } else {
            shown += label[i];
        }
    }
    return shown;
}

// Creates the parent folders first, as an ofstream does not make them. The stream is a temporary
// and closes at the end of its statement, so the file is there when the function returns.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// One content pack whose volume is on no medium yet, the repository asking through the handler,
// folder choices answered from a list.
class CuiMissingMedia : public ::testing::Test {
protected:
    // The media roots and the pack's records must be in place before Reload, which makes the
    // repository read the settings. The members, and with them the file dialog hook, already exist
    // when this body runs.
    CuiMissingMedia() {
        ::setenv("QN_MEDIA_ROOTS", m_roots.Path().c_str(), 1);
        m_packs.Write({kPack, "Media", "", "", kVolume, "/nowhere", false});
        rep_Paths::Instance()->SetUI(std::make_unique<cui_repIBrowse>());
        Reload();
    }
    // Runs before the members are destroyed, so the handler is taken off the repository while the
    // temporary folders and the file hook still exist.
    ~CuiMissingMedia() override {
        rep_Repository::Get()->SetResolvePathHandler(nullptr);
        rep_Paths::Instance()->SetUI(std::make_unique<cui_repIBrowse>());
        ::unsetenv("QN_MEDIA_ROOTS");
    }

    // A fresh repository: the volume is missing again and the pack is on.
    void Reload() {
        // Handler and pack state are set after the reload because they are set on the instance
        // that Get returns from then on. Enabling the pack also undoes a Cancel from an earlier
        // round of the same test.
        cuitest::ReloadRepository();
        Repository().SetResolvePathHandler(std::make_unique<cui_RepPathResolutionHandler>());
        Repository().EnableContentPack(typ_GUID(kPack), true);
    }
    static rep_Repository& Repository() { return *rep_Repository::Get(); }
    bool Resolve(bool ask) {
        // Emptied so that a path left by an earlier call cannot pass for the result of this one.
        m_path.clear();
        return Repository().ResolveVolumePath(typ_GUID(kVolume), kRelative, m_path, ask);
    }
    // Reads back what the repository holds for the volume, which shows whether a picked folder was
    // stored. The volume has to be in the database, as the result of FindVolume is used directly.
    typ_String Location() {
        return Repository()
            .GetContentPackDatabase()
            ->GetList()
            .FindVolume(typ_GUID(kVolume))
            ->GetLocation();
    }
    bool PackOn() { return Repository().IsContentPackEnabled(typ_GUID(kPack)); }

    cuitest::PackFolder m_packs;
    testdata::TempFolder m_roots; // the media roots: none holds the content at first
    testdata::TempFolder m_disc;  // a folder that holds it
    typ_String m_path;
    std::deque<ui_FileDialogResult> m_choices;
    std::vector<ui_FileDialogRequest> m_asked;
    // Replaces the folder browser: each request is recorded and answered with the front of
    // m_choices, or with a default result once the list is empty. It is declared last, so it is
    // destroyed before the two containers its lambda uses.
    const aim_SeamGuard m_fileHook{ui_SetFileDialogHook, [this](const ui_FileDialogRequest& r) {
                                       m_asked.push_back(r);
                                       ui_FileDialogResult answer;
                                       if (!m_choices.empty()) {
                                           answer = m_choices.front();
                                           m_choices.pop_front();
                                       }
                                       return answer;
                                   }};
};

} // namespace

TEST_F(CuiMissingMedia, AFolderHoldingTheContentIsTakenAndJoinedWithOneSeparator) {
    Touch(m_disc.Path() / kRelative);
    const std::string disc = m_disc.Path().string();
    // A folder picked as "/tmp/d" or as "/tmp/d/" has to end up stored as "/tmp/d/", and the
    // resolved path then has one separator before "art/x.mgr".
    for (const std::string& answer : {disc, disc + "/"}) {
        SCOPED_TRACE(answer);
        // The first round stored a usable location, so without a reload the second would have
        // nothing to ask.
        Reload();
        m_asked.clear();
        m_choices.push_back({true, answer, false});
        std::string shown;
        const bool first = answer == disc;
        DialogDriver driver({[&](ui_Dialog& dialog) {
            shown = Message(dialog);
            // One picture is enough, so it is taken for the first spelling of the folder.
            if (first) {
                const fs::path picture = fs::path(QN_APP_TEST_OUTPUT_DIR) / "media_not_found.png";
                dialog.Raise();
                EXPECT_TRUE(ui_WriteScreenPng(picture.string(), &dialog));
            }
            // The click runs the file hook, which returns the queued folder; as that folder holds
            // the file, the question ends here and is not shown again.
            Click(dialog, kBrowse);
        }});
        EXPECT_TRUE(Resolve(true));
        EXPECT_EQ(driver.GetShown(), 1);
        EXPECT_EQ(shown, kMediaOrDisable);
        EXPECT_EQ(m_path, (m_disc.Path() / kRelative).string());
        EXPECT_EQ(Location(), disc + "/");
        EXPECT_TRUE(PackOn());
        // Fatal on failure, because the lines below index the first request.
        ASSERT_EQ(m_asked.size(), 1u);
        EXPECT_TRUE(m_asked[0].chooseFolder);
        EXPECT_EQ(m_asked[0].title, "Select the location where the resource can be found.");
        // Browsing starts in the home directory, not at the "/nowhere" recorded for the volume.
        EXPECT_EQ(m_asked[0].folder, wxGetHomeDir().utf8_string());
    }
}

// Follows one Resolve call through three questions. The first uses up both queued choices: a
// cancelled browser leaves it open, and the wrong folder ends it but leads to a second. OK without
// the content leads to the third, during which the content appears.
TEST_F(CuiMissingMedia, AWrongFolderOrOkWithoutOneAsksAgainUntilTheMediaTurnsUp) {
    testdata::TempFolder wrong;
    testdata::TempFolder later; // a medium inserted while the question is shown
    m_choices = {{false, "", false}, {true, wrong.Path().string(), false}};
    bool stayed = false;
    DialogDriver driver({[&](ui_Dialog& dialog) {
                             Click(dialog, kBrowse); // the browser is cancelled
                             stayed = dialog.IsModal();
                             Click(dialog, kBrowse);
                         },
                         [](ui_Dialog& dialog) { Click(dialog, kOk); },
                         [&](ui_Dialog& dialog) {
                             Touch(later.Path() / kRelative);
                             // The roots are a colon-separated list. The variable changes while
                             // the question is open, so the lookup after OK has to read it again;
                             // a list remembered from Reload would miss the new folder.
                             const std::string roots =
                                 m_roots.Path().string() + ":" + later.Path().string();
                             ::setenv("QN_MEDIA_ROOTS", roots.c_str(), 1);
                             Click(dialog, kOk);
                         }});
    EXPECT_TRUE(Resolve(true));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(driver.GetShown(), 3);
    // Zero means that the driver never had to cancel a dialog itself, so the three actions alone
    // led to the result.
    EXPECT_EQ(driver.GetExtra(), 0);
    EXPECT_EQ(m_path, (later.Path() / kRelative).string());
}

TEST_F(CuiMissingMedia, CancelTurnsThePackOffOnlyWhenTheQuestionSaidSo) {
    struct Case {
        bool ask;
        const char* message;
        bool packOn;
    };
    // With ask true the text warns that the pack will be turned off, and Cancel does so; with ask
    // false there is no warning and the pack has to stay on.
    const Case cases[] = {{true, kMediaOrDisable, false}, {false, kMedia, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ask);
        // Turns the pack on again after the first case, without which the second would start with
        // it off.
        Reload();
        std::string shown;
        DialogDriver driver({[&](ui_Dialog& dialog) {
            shown = Message(dialog);
            Click(dialog, kCancel);
        }});
        EXPECT_FALSE(Resolve(c.ask));
        EXPECT_EQ(driver.GetShown(), 1);
        EXPECT_EQ(shown, c.message);
        EXPECT_EQ(PackOn(), c.packOn);
    }
}

TEST_F(CuiMissingMedia, ATemplateWithoutItsMessageTextAnswersCancelAtOnce) {
    // Supplies copies of the three templates with their controls removed; the originals are not
    // changed, since each template is copied before it is cleared.
    res_Module bare("bare templates", res_ModuleKind::Program);
    for (const std::uint32_t id : {4163u, 4164u, 4174u}) {
        res_DialogTemplate dialog = *res_FindDialog(id);
        dialog.controls.clear();
        bare.AddDialog(id, dialog);
    }
    // Makes sure that lookups now find the emptied template; otherwise the checks below would run
    // against the normal dialogs.
    ASSERT_TRUE(res_FindDialog(4164)->controls.empty());
    // Without actions the driver would cancel a dialog that did appear, and Ask would return false
    // as well. The shown count of zero at the end tells the two apart.
    DialogDriver driver({});
    // Starting values that a cancelled Ask must leave alone, for the folder as well as for the
    // flag.
    typ_String folder = "kept";
    bool picked = true;
    EXPECT_FALSE(cui_RepNoBrowse().Ask("Disc"));
    EXPECT_FALSE(cui_RepBrowse().Ask("Disc", folder, picked));
    EXPECT_FALSE(cui_RepBrowseOnly().Ask("Disc", folder));
    EXPECT_EQ(folder, "kept");
    EXPECT_TRUE(picked);
    EXPECT_FALSE(Resolve(false));
    EXPECT_EQ(driver.GetShown(), 0);
}

TEST_F(CuiMissingMedia, InsertDiskAnswersWhichButtonEndedIt) {
    for (const std::uint32_t button : {kOk, kCancel}) {
        std::string shown;
        DialogDriver driver({[&](ui_Dialog& dialog) {
            shown = Message(dialog);
            Click(dialog, button);
        }});
        // Ask gives true for OK and false for Cancel, and the name passed in appears in the
        // message.
        EXPECT_EQ(cui_RepNoBrowse().Ask("User Catalogue"), button == kOk);
        EXPECT_EQ(shown, "Please insert the User Catalogue into your CD drive and press OK.\n\n"
                         "Press Cancel if the disk is not available.");
    }
}

// One driver serves both Ask calls: its first action handles the first dialog with two clicks, its
// second cancels the other dialog.
TEST_F(CuiMissingMedia, BrowseOnlyEndsOnlyWithAPickedFolderOrCancel) {
    const std::string picked = m_disc.Path().string();
    m_choices = {{false, "", false}, {true, picked, false}};
    std::string shown;
    bool stayed = false;
    DialogDriver driver({[&](ui_Dialog& dialog) {
                             shown = Message(dialog);
                             Click(dialog, kOk); // the browser is cancelled
                             stayed = dialog.IsModal();
                             Click(dialog, kOk);
                         },
                         [](ui_Dialog& dialog) { Click(dialog, kCancel); }});
    // The incoming value is shown in the message as the place that was searched, and is replaced
    // when a folder is picked.
    typ_String folder = "/old/place";
    EXPECT_TRUE(cui_RepBrowseOnly().Ask("Clip Art", folder));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(folder, picked + "/");
    EXPECT_EQ(shown, "The directory Clip Art could not be located at /old/place.\n\n"
                     "Press browse to locate the Clip Art directory.");
    EXPECT_FALSE(cui_RepBrowseOnly().Ask("Clip Art", folder));
    // Cancel leaves the folder from the first call in place, including the separator added to it.
    EXPECT_EQ(folder, picked + "/");
}

TEST(CuiRepIBrowse, ShowsMissingFilesAndLeavesTheWindowsEnabledWithoutAGrabber) {
    std::vector<std::string> shown;
    // Answers the message box without showing it, so the call returns at once and its text can be
    // examined.
    const aim_SeamGuard hook{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                 shown.push_back(request.text);
                                 return ui_kIdOk;
                             }};
    cui_repIBrowse browse;
    browse.ShowMissingFiles();
    ASSERT_EQ(shown.size(), 1u);
    // A result of 0 from rfind with start 0 means that the text begins with this sentence; what
    // follows it is left open.
    EXPECT_EQ(shown[0].rfind("Required files may have been moved, deleted, or corrupted.", 0), 0u);
    browse.EnableMainWindow(false);
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_TRUE(window->IsEnabled());
    // Balances the call with false, so that later tests find the main window in its usual state.
    browse.EnableMainWindow(true);
}

TEST(CuiRepIBrowse, TheStartUpInstallsTheShellServicesForTheBrowsers) {
    ASSERT_NE(cui_ShellServices::Get(), nullptr);
    // Lists the shell hooks that nothing has filled; an empty list means that start-up installed
    // every one that cui_ListShellSeams names.
    EXPECT_TRUE(aim_ReportEmptySeams(cui_ListShellSeams()).empty());
    EXPECT_EQ(cui_GetMainWindow(), wxTheApp->GetTopWindow());
    EXPECT_NE(cui_NewMediaPrompt(), nullptr);
    EXPECT_TRUE(cui_PostShellCommand(0));
    // Both catalogues start from the blank portrait page.
    for (const std::int32_t kind : {1, 2, 0})
        EXPECT_EQ(cui_GetCatalogLayoutId(kind), "235BDCBB-46A3-4A32-A8A3-24560214B3AF") << kind;
    const std::filesystem::path first = cui_MakeTempProjectName();
    // Asked for again without using the first name in between, and still has to differ from it.
    const std::filesystem::path second = cui_MakeTempProjectName();
    EXPECT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.parent_path(), app_GetApplication()->GetDataFolder());
}
