#include "cdstart/mainfrm.h"

#include "cdstart/tests/cdtree.h"
#include "platform/res/module.h"
#include "platform/shell/open.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include <wx/app.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Pictures : public res_Module {
public:
    Pictures() : res_Module("cdmenu-test", res_ModuleKind::Extension) {
        QN_AddCdMenuPictures(*this);
    }
};

const Pictures& MenuPictures() {
    // Built at the first call and then shared by the forms of all tests in this program.
    static const Pictures pictures;
    return pictures;
}

void Settle(int rounds = 20) {
    // The default of 20 rounds takes at least 200 ms; callers that just need a closed form deleted
    // use 3.
    for (int i = 0; i < rounds; ++i) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessIdle(); // also deletes the windows destroyed meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The form of one test; closed (and so destroyed) at the end unless the test closed it.
class TMainFrmTest : public CdTree {
protected:
    ~TMainFrmTest() override {
        if (m_form && !m_form->HasClosedAtStart() && !m_closed)
            m_form->Close(true);
        // Close leaves the deletion to idle time. These rounds let it happen while the test's
        // folders and TMPDIR still stand, as the base class's destructor runs after this body.
        Settle(3);
    }
    TMainFrm& Open(const std::string& program, const std::string& argument) {
        m_form = new TMainFrm(program, argument, MenuPictures());
        return *m_form;
    }
    TMainFrm& OpenFromTree() {
        return Open((m_root / "Autorun" / "cdmenu.pvb").string(), m_root.string());
    }
    void Click(TMainFrm::Button button) {
        wxWindow* window = m_form->GetButton(button);
        // A click is a press and a release, handled before Click returns, so a test can check the
        // result on its next line. An event made by hand has no source, so the button is set as
        // its object for handlers that ask where it came from.
        for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
    }
    void Idle() {
        wxIdleEvent idle;
        // Sends the idle event to the form at once, so a test chooses the moment of the form's
        // check instead of waiting for the event loop.
        m_form->ProcessWindowEvent(idle);
    }
    bool Shown(TMainFrm::Button button) const { return m_form->GetButton(button)->IsShown(); }
    void Quit() {
        Click(TMainFrm::Quit);
        m_closed = true;
        Settle(3);
    }
    // A product installed in its own folder, with a stand-in program.
    fs::path InstallProduct() {
        const fs::path folder = m_folder.Path() / "Program Files" / "Quillan 2003";
        // Both parts are needed for the product to count as installed: the program in the folder,
        // and the registry value that names the folder.
        StandIn(folder / "quillan", "quillan");
        SetProductFolder(folder.string());
        return folder;
    }

    TMainFrm* m_form = nullptr; // destroys itself when closed
    bool m_closed = false;
};

TEST_F(TMainFrmTest, StartsOnlyFromItsOwnFileWithAnExistingRoot) {
    CdTree::Write(m_folder.Path() / "file", "x");
    struct Case {
        const char* name;
        std::string program;
        std::string argument;
        bool closes;
    };
    const std::string tree = (m_root / "Autorun").string();
    // The second case also ends the root with "/", so both spellings of the root must be accepted.
    const Case cases[] = {
        {"own file", tree + "/cdmenu.pvb", m_root.string(), false},
        {"any case", tree + "/CdMenu.PVB", m_root.string() + "/", false},
        {"named otherwise", tree + "/cdmenu", m_root.string(), true},
        {"relative root", tree + "/cdmenu.pvb", "cd", true},
        {"root is a file", tree + "/cdmenu.pvb", (m_folder.Path() / "file").string(), true},
        {"missing root", tree + "/cdmenu.pvb", (m_folder.Path() / "none").string(), true},
        {"no root", tree + "/cdmenu.pvb", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The form is made directly and not through Open, so m_form stays null and the fixture's
        // destructor has nothing to close.
        auto* form = new TMainFrm(c.program, c.argument, MenuPictures());
        EXPECT_EQ(form->HasClosedAtStart(), c.closes);
        if (!c.closes) {
            EXPECT_EQ(form->GetClientSize(), wxSize(640, 485));
            EXPECT_EQ(form->GetTitle(), "HalvornHome Autorun");
            form->Close(true);
        }
        Settle(3);
        // The list is searched by pointer value, so the deleted form is not touched.
        EXPECT_FALSE(wxTopLevelWindows.Find(static_cast<wxWindow*>(form))) << "the form is gone";
    }
}

TEST_F(TMainFrmTest, HoldsTheFixedBundlesOfTheEdition) {
    TMainFrm& form = OpenFromTree();
    const auto& bundles = form.GetBundles();
    EXPECT_EQ(bundles[0].registryKey, "Software\\Halvorn\\Quillan 2003");
    EXPECT_EQ(bundles[1].registryKey, "Software\\HalvornTessary\\Setup\\");
    EXPECT_EQ(bundles[5].program, "OstraneCP.cpi");
    EXPECT_EQ(bundles[0].cdFolder, m_root.string() + "/Quillan 2003");
    EXPECT_EQ(bundles[3].marker, m_root.string() + "/QN200301Z.key");
    for (int i = 0; i < 6; ++i) {
        // The type is the index plus one: bundles[0] has type 1 and bundles[5] has type 6.
        EXPECT_EQ(bundles[i].type, i + 1);
        EXPECT_EQ(bundles[i].prompt, "Please insert Quillan CD #1");
    }
    // Only the product's button in this edition; Install until the product is there.
    for (const auto button :
         {TMainFrm::Tonda, TMainFrm::HalvornHome, TMainFrm::Bramwick, TMainFrm::Lunaveth,
          TMainFrm::Dravenhel, TMainFrm::Run, TMainFrm::Goto})
        EXPECT_FALSE(Shown(button)) << button;
    EXPECT_TRUE(Shown(TMainFrm::Quillan));
    EXPECT_TRUE(Shown(TMainFrm::Install));
    EXPECT_EQ(form.GetButton(TMainFrm::Quit)->GetPosition(), wxPoint(419, 375));
    EXPECT_EQ(form.GetButton(TMainFrm::Quillan)->GetSize(), wxSize(153, 63));
    EXPECT_TRUE(form.IsBundleInstalled(bundles[2])) << "the video bundle always counts";
}

TEST_F(TMainFrmTest, RunStartsTheProductInItsFolder) {
    // Installed before the form opens, because the checks below come with no idle event in
    // between: Run must be there from the start.
    const fs::path folder = InstallProduct();
    OpenFromTree();
    EXPECT_TRUE(Shown(TMainFrm::Run));
    EXPECT_FALSE(Shown(TMainFrm::Install));
    EXPECT_TRUE(Shown(TMainFrm::Tonda)) << "the manual's button follows the product";
    Click(TMainFrm::Run);
    // Two lines mean no arguments: the working folder is the installation folder, and the program
    // is started by its full path.
    EXPECT_EQ(Record("quillan"),
              (std::vector<std::string>{folder.string(), (folder / "quillan").string()}));
}

TEST_F(TMainFrmTest, RunOfAMissingProgramSaysSo) {
    SetProductFolder((m_folder.Path() / "gone").string());
    // An empty file is enough for the form to find the product and offer Run. It is removed once
    // the form is open, so the click meets a program that has vanished.
    CdTree::Write(m_folder.Path() / "gone" / "quillan", "");
    OpenFromTree();
    fs::remove(m_folder.Path() / "gone" / "quillan");
    std::vector<ui_MessageBoxRequest> boxes;
    // The hook answers in place of a real box, which would block the test. It refers to the local
    // list of boxes, so the previous hook must be put back before that list ends.
    const auto previous = ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        boxes.push_back(request);
        return int(ui_kIdOk);
    });
    Click(TMainFrm::Run);
    ui_SetMessageBoxHook(previous);
    // Stops the test here if no box came, so that boxes[0] is not read from an empty list.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not find the application.");
    EXPECT_EQ(boxes[0].caption, "Error!");
}

TEST_F(TMainFrmTest, InstallAsksForTheFirstDiscUntilCancelThenStartsSetupAndRunFollows) {
    StandIn(m_root / "Quillan 2003" / "Setup", "setup");
    OpenFromTree();
    std::vector<ui_MessageBoxRequest> boxes;
    const auto previous = ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        boxes.push_back(request);
        // The count includes the box just added: the first two are answered with OK, which asks
        // again, and the third with Cancel, which ends the asking. That makes three boxes.
        return int(boxes.size() < 3 ? ui_kIdOk : ui_kIdCancel);
    });
    Click(TMainFrm::Install);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Please insert Quillan CD #1");
    EXPECT_EQ(boxes[0].caption, "CD not found.");
    EXPECT_EQ(boxes[0].buttons, ui_MessageBoxButtons::OkCancel);
    EXPECT_FALSE(HasRecord("setup"));

    // The marker file stands for the first disc. With it in place the click shows no further box,
    // so the count stays at 3.
    CdTree::Write(m_root / "QN200301Z.key", "");
    Click(TMainFrm::Install);
    ui_SetMessageBoxHook(previous);
    EXPECT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Record("setup").at(1), (m_root / "Quillan 2003" / "Setup").string());

    // The setup made the program: the next idle time after a mouse move turns Install into Run.
    Idle();
    EXPECT_TRUE(Shown(TMainFrm::Install));
    InstallProduct();
    Idle();
    EXPECT_FALSE(Shown(TMainFrm::Install));
    EXPECT_TRUE(Shown(TMainFrm::Run));
    EXPECT_TRUE(Shown(TMainFrm::Tonda));
}

// The manual counts as installed when it is in the product's folder and xdg-mime names a viewer
// for PDF files; Run on its bundle opens it through xdg-open.
TEST_F(TMainFrmTest, RunOnTheManualOpensItWithTheRegisteredViewer) {
    const fs::path product = InstallProduct();
    const fs::path bin = m_folder.Path() / "bin";
    // Prints a viewer's name whatever it is asked, so a PDF viewer seems to be registered on any
    // machine.
    CdTree::Write(bin / "xdg-mime", "#!/bin/sh\necho viewer.desktop\n");
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    StandIn(bin / "xdg-open", "open");
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    TMainFrm& form = OpenFromTree();
    // The viewer is already registered at this point, so the missing file alone makes the answer
    // false.
    EXPECT_FALSE(form.IsBundleInstalled(form.GetBundles()[1])) << "no manual yet";
    CdTree::Write(product / "Manual.pdf", "%PDF-1.4\n");
    EXPECT_TRUE(form.IsBundleInstalled(form.GetBundles()[1]));
    Click(TMainFrm::Tonda);
    EXPECT_EQ(form.GetSelected(), 1);
    EXPECT_TRUE(Shown(TMainFrm::Run));
    Click(TMainFrm::Run);
    // Restored before the wait below, which does not disturb the script: a started process has its
    // own copy of the environment.
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(Record("open").at(2), (product / "Manual.pdf").string());
}

// Quit removes the copies only from a private folder of the loader's; the tree and other
// folders keep every file.
TEST_F(TMainFrmTest, QuitRemovesOnlyTheLoadersPrivateFolder) {
    struct Case {
        const char* name;
        fs::path folder;
        fs::perms mode;
        bool removed;
    };
    const Case cases[] = {
        {"loader's folder", m_temporary / "cdmenu-Ab12Cd", fs::perms::owner_all, true},
        {"open to others", m_temporary / "cdmenu-Ab12Ce",
         fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec, false},
        {"the tree", m_root / "Autorun", fs::perms::owner_all, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two names differ in case from the files the loader copies, and "launcher.gid" is one it
        // does not copy. They must go too, or the folder could not be removed as empty.
        const char* names[] = {"cdmenu.pvb", "Launcher.hlp", "LAUNCHER.CNT", "halvorn.htm",
                               "launcher.gid"};
        for (const char* name : names)
            CdTree::Write(c.folder / name, "x");
        // Set after the files are written. The tree gets the private mode too, so its mode can't
        // be the reason that its files are kept.
        fs::permissions(c.folder, c.mode);
        // The folder to clean up follows from the program path, which is why each case opens the
        // form from its own folder.
        Open((c.folder / "cdmenu.pvb").string(), m_root.string());
        Quit();
        EXPECT_FALSE(wxTopLevelWindows.Find(static_cast<wxWindow*>(m_form)));
        EXPECT_EQ(fs::exists(c.folder), !c.removed);
        for (const char* name : names)
            EXPECT_EQ(fs::exists(c.folder / name), !c.removed) << name;
        // Resets the fixture for the next case. After the last one, the null pointer tells the
        // destructor that no form is left to close.
        m_closed = false;
        m_form = nullptr;
    }
}

// Hovering with the real pointer: the hovered button shows its Hover picture, the others rest.
TEST_F(TMainFrmTest, HoverFollowsThePointer) {
    // The product must be installed for Run to be visible and able to take the pointer.
    InstallProduct();
    TMainFrm& form = OpenFromTree();
    form.Move(0, 0);
    form.Show();
    form.Raise();
    Settle();
    auto moveTo = [&](TMainFrm::Button button) {
        // xdotool takes screen coordinates, hence the screen rectangle. For the 153 by 63 product
        // button the centre lies 76 right of and 31 below its corner.
        const wxRect rect = form.GetButton(button)->GetScreenRect();
        const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        // GTK passes a motion on when the next one comes: a second, small move delivers the first.
        for (const int dx : {0, 1}) {
            shell_Run(
                {"xdotool", "mousemove", std::to_string(centre.x + dx), std::to_string(centre.y)});
            Settle(5);
        }
        // Waits up to 200 rounds of at least 10 ms and stops early once the picture changes. A
        // timeout is not reported here; the caller's check fails instead.
        for (int i = 0;
             i < 200 && form.GetButton(button)->GetShown() != TImageButton::Picture::Hover; ++i)
            Settle(1);
    };
    using Picture = TImageButton::Picture;
    moveTo(TMainFrm::Run);
    EXPECT_EQ(form.GetButton(TMainFrm::Run)->GetShown(), Picture::Hover);
    moveTo(TMainFrm::Quillan);
    EXPECT_EQ(form.GetButton(TMainFrm::Quillan)->GetShown(), Picture::Hover);
    EXPECT_EQ(form.GetButton(TMainFrm::Run)->GetShown(), Picture::Up);
    Settle();
    // Taken while the product's button is still hovered, so the picture shows one button in its
    // Hover state.
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_CDSTART_TEST_OUTPUT_DIR) + "/cdmenu.png", &form));
    const wxRect back = form.GetScreenRect();
    // The target is a spot 400 right of and 440 below the form's corner, away from the hovered
    // button. Two moves one pixel apart are made for the same reason as in moveTo.
    for (const int dx : {0, 1})
        shell_Run({"xdotool", "mousemove", std::to_string(back.x + 400 + dx),
                   std::to_string(back.y + 440)});
    for (int i = 0; i < 100 && form.GetButton(TMainFrm::Quillan)->GetShown() != Picture::Up; ++i)
        Settle(1);
    EXPECT_EQ(form.GetButton(TMainFrm::Quillan)->GetShown(), Picture::Up);
}

} // namespace
