// The Options sheet on temporary settings roots, with the real repository over a pack whose
// catalogue entries stand in as start-up layouts; the sheet runs modally and the test presses
// its buttons.
#include "browsers/cui/prefssheet.h"

#include "browsers/cui/shellservices.h"
#include "browsers/tests/browsers_world.h"

#include "core/aim/seam.h"
#include "core/reg/profiles.h"
#include "core/typ/subject.h"
#include "platform/fonts/catalog.h"
#include "platform/fonts/logicalfont.h"
#include "platform/shell/help.h"
#include "platform/ui/screenshot.h"
#include "testdata/editorsworld.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <optional>

namespace {

namespace fs = std::filesystem;
using browserstest::kApple;
using browserstest::kBanana;

// Used as a layout that the test's pack does not hold, both in the offered list and as a stored
// value.
constexpr const char* kUnknown = "B9000000-0000-0000-0000-000000000009";

// Answers the sheet's questions about folders and the active project from public fields that a
// test sets beforehand. The other services give fixed answers: null, false or empty, except that a
// folder counts as writable.
class Shell : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override { return nullptr; }
    bool PostCommand(std::int32_t) override { return false; }
    fs::path GetDocumentsFolder() override { return pictures; }
    fs::path GetPicturesFolder() override { return pictures; }
    bool IsWritable(const fs::path&) override { return true; }
    std::string GetActiveProjectPath() override { return projectPath; }
    std::string GetActiveProjectTitle() override { return projectTitle; }
    fs::path MakeTempProjectName() override { return {}; }
    typ_String GetCatalogLayoutId(std::int32_t) override { return {}; }
    fs::path pictures;
    std::string projectPath;
    std::string projectTitle;
};

// Counts unit changes for as long as it lives. Other events of the profile reach Update() too and
// are passed over by the cast; the destructor detaches so that the profile keeps no pointer to a
// dead observer.
class Measurements : public typ_Observer {
public:
    Measurements() { uip_OptionsProfile::Attach(this); }
    ~Measurements() override { uip_OptionsProfile::Detach(this); }
    void Update(typ_Subject*, typ_AbstractEvent* event) override {
        if (dynamic_cast<uip_OptionsProfile::MeasurementChange*>(event))
            ++changes;
    }
    int changes = 0;
};

void Click(wxWindow* control) {
    ASSERT_NE(control, nullptr);
    // The sheet's handlers listen for different events, so the type follows the kind of control.
    wxCommandEvent event(dynamic_cast<wxRadioButton*>(control) ? wxEVT_RADIOBUTTON : wxEVT_BUTTON,
                         control->GetId());
    event.SetEventObject(control);
    // An event sent by hand does not change the button, so it is set first and the handler reads
    // the new state.
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        radio->SetValue(true);
    control->ProcessWindowEvent(event);
}

class CuiPrefsSheet : public browserstest::BrowsersWorld {
protected:
    void SetUp() override {
        BrowsersWorld::SetUp();
        GraphicPack(browserstest::kPackOne, "one", {{kApple, "Apple"}, {kBanana, "Banana"}});
        Start();
        m_shell.pictures = m_folder / "pictures";
        fs::create_directories(m_shell.pictures);
        // The shell goes in after its folder is set and created. The guard sits in an optional so
        // that it can be made here and dropped in TearDown() before the base class takes its world
        // down.
        m_guard.emplace(cui_ShellServices::Install, &m_shell);
    }
    void TearDown() override {
        m_guard.reset();
        BrowsersWorld::TearDown();
    }
    // Runs the sheet; act sees it once it is on the screen and must end it.
    int Run(CPrefsSheet& sheet, const std::function<void()>& act) {
        // DoModal() blocks until the sheet ends, so the test's actions must come from within its
        // event loop. The timer is therefore started before the call.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The sheet may have no window yet or one not shown; the timer then tries again after
            // 20 ms. Once the window is visible the timer is not restarted, so act runs a single
            // time.
            if (!sheet.GetWindow() || !sheet.GetWindow()->IsShownOnScreen()) {
                timer.StartOnce(20);
                return;
            }
            testdata::Pump();
            act();
        });
        timer.StartOnce(50);
        return sheet.DoModal();
    }
    static std::vector<typ_GUID> Layouts(std::initializer_list<const char*> ids) {
        std::vector<typ_GUID> list;
        for (const char* id : ids)
            list.emplace_back(id);
        return list;
    }

    Shell m_shell;
    std::optional<aim_SeamGuard> m_guard;
};

TEST_F(CuiPrefsSheet, TheStartupPageOffersLayoutsAndStoresTheChosenProject) {
    struct Case {
        const char* name;
        const char* stored;       // "DefaultStartDoc" before
        const char* project;      // the active project's path, or ""
        std::vector<std::string> entries;
        int selected;             // as shown
        int choose;               // the entry chosen before OK; -1: none
        std::string after;        // "DefaultStartDoc" after OK (unchanged without a choice)
    };
    // The table below keeps c_str() pointers into these strings, so they must be declared before
    // it and live as long.
    const std::string card = (m_folder / "card.qn").string();
    // A layout is stored as a star followed by its GUID, while a project is stored as its plain
    // path.
    const std::string apple = std::string("*") + typ_GUID(kApple).GetString();
    const std::string banana = std::string("*") + typ_GUID(kBanana).GetString();
    const std::string unknown = std::string("*") + kUnknown;
    // Layouts follow an entry for the current project or a stored file, if there is one, which
    // shifts their rows by one. Without a stored value nothing is selected, and OK then stores
    // nothing. Choosing row 1 of "Apple", "Banana" stores the star and kBanana's GUID. An unknown
    // stored layout shows row 0, and a stored file shows its name but keeps its full path.
    const Case cases[] = {
        {"nothing stored, no project", "", "", {"Apple", "Banana"}, -1, -1, ""},
        {"the current project", "", card.c_str(), {"card  [ Current Project ]", "Apple", "Banana"},
         0, 0, card},
        {"a layout", "", "", {"Apple", "Banana"}, -1, 1, banana},
        {"a stored layout is selected", apple.c_str(), "", {"Apple", "Banana"}, 0, 0, apple},
        {"a layout no pack knows", unknown.c_str(), "", {"Apple", "Banana"}, 0, 1, banana},
        {"a stored file keeps its path", "/home/u/work/Party Invitation.qn", "",
         {"Party Invitation.qn", "Apple", "Banana"}, 0, 0, "/home/u/work/Party Invitation.qn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uip_OptionsProfile::SetDefaultStartDoc(c.stored);
        uip_OptionsProfile::SetDisplaySelectProjectDlg(false);
        m_shell.projectPath = c.project;
        m_shell.projectTitle = *c.project ? "card" : "";
        // The third GUID is unknown, so the list ends there.
        CPrefsSheet sheet(150, Layouts({kApple, kBanana, kUnknown, kApple}), nullptr);
        Run(sheet, [&] {
            auto* combo = dynamic_cast<wxChoice*>(sheet.GetStartupPage().GetControl(5407));
            ASSERT_NE(combo, nullptr);
            std::vector<std::string> entries;
            for (unsigned i = 0; i < combo->GetCount(); ++i)
                entries.push_back(combo->GetString(i).utf8_string());
            EXPECT_EQ(entries, c.entries);
            EXPECT_EQ(combo->GetSelection(), c.selected);
            EXPECT_TRUE(combo->IsEnabled());
            // A value of -1 leaves the list untouched, to see what OK does without a choice.
            if (c.choose >= 0)
                combo->SetSelection(c.choose);
            Click(sheet.GetButton(ui_kSheetOk));
        });
        EXPECT_EQ(uip_OptionsProfile::GetDefaultStartDoc(), c.after);
        // The default passed here is true, so false can come only from a stored value that OK has
        // left as it was.
        EXPECT_FALSE(uip_OptionsProfile::GetDisplaySelectProjectDlg(true));
    }
}

TEST_F(CuiPrefsSheet, TheGeneralPageReadsAStrangeUnitAsCentimetersAndHelpAsksForItsContext) {
    std::vector<shell_HelpRequest> asked;
    // Records the request and reports it as handled. The vector is captured by reference, so the
    // hook is taken out again before the test ends.
    shell_HelpHook previous = shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request);
        return true;
    });
    uip_OptionsProfile::SetUnitsOfMeasure(7);
    // Attached after the strange unit is stored, so that setting it does not count as a change.
    Measurements measurements;
    // The last argument is the page the sheet opens on: 0 for start-up, 1 for general and 2 for
    // importing.
    CPrefsSheet sheet(150, {}, nullptr, 1);
    const int answer = Run(sheet, [&] {
        EXPECT_EQ(sheet.GetWindow()->GetLabel(), "Options");
        EXPECT_EQ(sheet.GetButton(ui_kSheetHelp)->GetLabel(), "&Help");
        auto* units = dynamic_cast<wxChoice*>(sheet.GetGeneralPage().GetControl(5405));
        ASSERT_NE(units, nullptr);
        EXPECT_EQ(units->GetStringSelection(), "centimeters");
        auto* fonts = dynamic_cast<wxChoice*>(sheet.GetGeneralPage().GetControl(5412));
        ASSERT_NE(fonts, nullptr);
        EXPECT_EQ(fonts->GetSelection(), 0) << "the stored default is not installed";
        EXPECT_NE(fonts->FindString("DejaVu Sans", true), wxNOT_FOUND);
        EXPECT_TRUE(sheet.GetButton(ui_kSheetHelp)->IsEnabled());
        Click(sheet.GetButton(ui_kSheetHelp));
        testdata::Pump();
        const fs::path picture = fs::path(QN_BROWSERS_TEST_OUTPUT_DIR) / "options_general.png";
        EXPECT_TRUE(ui_WriteScreenPng(picture.string(), sheet.GetWindow()));
        Click(sheet.GetButton(ui_kSheetOk));
    });
    // The second sheet below finds Help disabled because this puts back the state from before the
    // test, which must be one without a hook.
    shell_SetHelpHook(std::move(previous));
    EXPECT_EQ(answer, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().context, 135224u);
    // The unit 7 is not in the list, so the page showed centimeters, and OK wrote that choice back
    // as 2. This is the one change the observer counts.
    EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), 2);
    EXPECT_EQ(measurements.changes, 1);
    EXPECT_FALSE(uip_OptionsProfile::GetDefaultFont("").empty());

    CPrefsSheet again(150, {}, nullptr, 1);
    Run(again, [&] {
        EXPECT_FALSE(again.GetButton(ui_kSheetHelp)->IsEnabled()) << "no help without a hook";
        Click(again.GetButton(ui_kSheetCancel));
    });
}

TEST_F(CuiPrefsSheet, TheFontListKeepsTrueTypeFamiliesWithAnotherSetThanMacintosh) {
    // "Mac Only" falls out because it has no other character set, and "Bitmap Face" because its
    // first flag is false. "Serif Two" appears twice, once with the Macintosh set beside another
    // one, and is offered once; the result is sorted by name.
    const std::vector<fnt_FontFamily> families = {
        {"Serif Two", true, false, {0, fnt_kMacCharset}, {}},
        {"Mac Only", true, false, {fnt_kMacCharset}, {}},
        {"Bitmap Face", false, false, {0}, {}},
        {"Alpha", true, false, {0}, {}},
        {"Serif Two", true, false, {0}, {}},
    };
    EXPECT_EQ(CPrefsPage2::OfferedFamilies(families),
              (std::vector<std::string>{"Alpha", "Serif Two"}));
    const std::vector<std::string> real =
        CPrefsPage2::OfferedFamilies(fnt_FontCatalog::Load().GetFamilies());
    // Needs DejaVu Sans among the fonts of the machine that runs the test, and checks that it is
    // listed without repeats.
    EXPECT_EQ(std::ranges::count(real, "DejaVu Sans"), 1);
    EXPECT_TRUE(std::ranges::is_sorted(real));
}

TEST_F(CuiPrefsSheet, TheImportingPageShowsAndStoresTheFolder) {
    struct Case {
        const char* name;
        bool copyBefore;
        const char* pathBefore;
        // The id of the radio button to click: 5410 keeps imported pictures in the project only,
        // 5411 uses the folder as well.
        std::uint32_t choose;
        std::string shown;
        bool copyAfter;
        std::string pathAfter;
    };
    const std::string pictures = m_shell.pictures.string();
    // The flag stored after OK is true for 5410 and false for 5411, whatever it was before. The
    // path survives in both cases, and an empty one is replaced by the pictures folder that
    // SetUp() created.
    const Case cases[] = {
        {"project only keeps the path", false, "/srv/kept", 5410, "/srv/kept", true, "/srv/kept"},
        {"an empty path shows and writes the pictures folder", true, "", 5411, pictures, false,
         pictures},
        {"a stored path is shown", false, "/srv/art", 5411, "/srv/art", false, "/srv/art"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uip_OptionsProfile::SetCopyImportGraphic(c.copyBefore);
        uip_OptionsProfile::SetImportGraphicPath(c.pathBefore);
        CPrefsSheet sheet(150, {}, nullptr, 2);
        Run(sheet, [&] {
            CPrefsPage4& page = sheet.GetImportingPage();
            Click(page.GetControl(c.choose));
            // The control 5738 is usable just while the folder choice is on, but the text box 5737
            // goes on showing the path either way.
            EXPECT_EQ(page.GetControl(5738)->IsEnabled(), c.choose == 5411);
            EXPECT_EQ(dynamic_cast<wxTextCtrl*>(page.GetControl(5737))->GetValue().utf8_string(),
                      c.shown);
            Click(sheet.GetButton(ui_kSheetOk));
        });
        // The default passed is the opposite of the expected value, so a setting that was not
        // stored makes the check fail.
        EXPECT_EQ(uip_OptionsProfile::GetCopyImportGraphic(!c.copyAfter), c.copyAfter);
        EXPECT_EQ(uip_OptionsProfile::GetImportGraphicPath(), c.pathAfter);
    }
}

TEST_F(CuiPrefsSheet, APageNeverOpenedKeepsItsValues) {
    uip_OptionsProfile::SetUnitsOfMeasure(3);
    uip_OptionsProfile::SetCopyImportGraphic(false);
    uip_OptionsProfile::SetImportGraphicPath("/srv/art");
    // Opens on the start-up page, and OK is pressed without visiting the other two. Their stored
    // values must come through unchanged, although the sheet as a whole is accepted.
    CPrefsSheet sheet(150, {}, nullptr, 0);
    Run(sheet, [&] { Click(sheet.GetButton(ui_kSheetOk)); });
    EXPECT_EQ(uip_OptionsProfile::GetUnitsOfMeasure(), 3);
    EXPECT_FALSE(uip_OptionsProfile::GetCopyImportGraphic(true));
    EXPECT_EQ(uip_OptionsProfile::GetImportGraphicPath(), "/srv/art");
}

} // namespace
