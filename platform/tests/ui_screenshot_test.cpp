// Writes a picture of menu 92 open on File and a dialog from a template, for a person to look at.
#include "platform/shell/open.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/screenshot.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <filesystem>

namespace {

void Pump(int times) {
    for (int i = 0; i < times; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(20);
    }
}

TEST(UiScreenshot, MenuBarAndDialog) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Quillan", wxPoint(0, 0), wxSize(640, 480));
    frame->SetMenuBar(ui_LoadMenuBar(92).release());
    frame->Show();
    auto* dialog = new ui_Dialog;
    ASSERT_TRUE(dialog->Create(frame, 4207));
    dialog->Move(300, 200);
    dialog->ShowModeless();
    frame->Raise();
    frame->SetFocus();
    Pump(20);
    // Opens the File menu through its mnemonic, as a user would.
    shell_Run({"xdotool", "key", "alt+f"});
    Pump(40);

    const std::filesystem::path picture =
        std::filesystem::path(QN_UI_TEST_OUTPUT_DIR) / "ui_menu_dialog.png";
    std::filesystem::remove(picture);
    EXPECT_TRUE(ui_WriteScreenPng(picture.string()));
    EXPECT_TRUE(std::filesystem::exists(picture));
    shell_Run({"xdotool", "key", "Escape"});
    Pump(2);
    dialog->Destroy();
    frame->Destroy();
    Pump(2);
}

} // namespace
