// Writes a picture of menu 92 open on File and a dialog from a template, for a person to look at;
// and holds that pictures show this program's windows even where another program's window lies
// over them.
#include "platform/res/module.h"
#include "platform/shell/open.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/screenshot.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/time.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <filesystem>
#include <functional>
#include <system_error>

namespace {

void Pump(int times) {
    for (int i = 0; i < times; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(20);
    }
}

// Runs the event loop until done holds, for at most 20 s: a loaded display server may take long
// to map and draw windows. Whether done holds.
bool PumpUntil(const std::function<bool()>& done) {
    const wxLongLong deadline = wxGetLocalTimeMillis() + 20000;
    while (!done()) {
        if (wxGetLocalTimeMillis() > deadline)
            return false;
        Pump(1);
    }
    return true;
}

wxImage ReadPng(const std::filesystem::path& path) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return wxImage(path.string(), wxBITMAP_TYPE_PNG);
}

// Share of the pixels of a rectangle that are pure black; a window the capture could not read
// comes out black.
double BlackShare(const wxImage& image, const wxRect& rect) {
    int black = 0;
    for (int y = rect.GetTop(); y <= rect.GetBottom(); ++y)
        for (int x = rect.GetLeft(); x <= rect.GetRight(); ++x)
            black +=
                image.GetRed(x, y) == 0 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0;
    return double(black) / (rect.GetWidth() * rect.GetHeight());
}

// A small dialog with text, an edit box and buttons, so the picture shows controls.
void AddZoomDialog(res_Module& module) {
    res_DialogTemplate zoom;
    zoom.caption = "Enter Zoom Level";
    zoom.width = 158;
    zoom.height = 62;
    zoom.controls = {{1001, "static", "Zoom level (%):", 7, 9, 60, 10, 0},
                     {1002, "edit", "100", 70, 7, 40, 14, 0},
                     {1, "default button", "OK", 101, 41, 50, 14, 0},
                     {2, "button", "Cancel", 47, 41, 50, 14, 0}};
    module.AddDialog(9101, zoom);
}

TEST(UiScreenshot, MenuBarAndDialog) {
    res_Module module{"screenshot", res_ModuleKind::Program};
    AddZoomDialog(module);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Quillan", wxPoint(0, 0), wxSize(640, 480));
    frame->SetMenuBar(ui_LoadMenuBar(92).release());
    bool framePainted = false;
    bool menuOpen = false;
    frame->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        framePainted = true;
        event.Skip();
    });
    frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        menuOpen = true;
        event.Skip();
    });
    frame->Show();
    auto* dialog = new ui_Dialog;
    ASSERT_TRUE(dialog->Create(frame, 9101));
    dialog->Move(660, 40);
    dialog->ShowModeless();
    frame->Raise();
    frame->SetFocus();
    ASSERT_TRUE(PumpUntil(
        [&] { return framePainted && frame->IsShownOnScreen() && dialog->IsShownOnScreen(); }));
    // Opens the File menu through its mnemonic, as a user would.
    shell_Run({"xdotool", "key", "alt+f"});
    ASSERT_TRUE(PumpUntil([&] { return menuOpen; }));
    Pump(10); // the menu draws itself

    // Written in a folder of the test's own and read back from there; another run of the test
    // in the same build folder cannot replace the picture under it.
    const testdata::TempFolder folder;
    const std::filesystem::path picture = folder.Path() / "ui_menu_dialog.png";
    ASSERT_TRUE(ui_WriteScreenPng(picture.string()));
    std::error_code ignored; // the copy is only for people to look at
    std::filesystem::copy_file(picture,
                               std::filesystem::path(QN_UI_TEST_OUTPUT_DIR) / picture.filename(),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    const wxImage screen = ReadPng(picture);
    ASSERT_TRUE(screen.IsOk());
    EXPECT_LT(BlackShare(screen, dialog->GetScreenRect()), 0.2);
    // The open menu lies below the menu bar at the frame's left edge.
    EXPECT_LT(
        BlackShare(screen, wxRect(frame->GetClientAreaOrigin() + wxPoint(2, 40), wxSize(60, 60))),
        0.2);

    const std::filesystem::path alone = folder.Path() / "ui_dialog.png";
    ASSERT_TRUE(ui_WriteScreenPng(alone.string(), dialog));
    const wxImage window = ReadPng(alone);
    ASSERT_TRUE(window.IsOk());
    EXPECT_EQ(window.GetSize(), dialog->GetSize());
    EXPECT_LT(BlackShare(window, wxRect(window.GetSize())), 0.2);
    shell_Run({"xdotool", "key", "Escape"});
    Pump(2);
    dialog->Destroy();
    frame->Destroy();
    Pump(2);
}

// Tests running side by side share one display: another program's window (here an unpainted
// black one of a second connection) may lie over the dialog when its picture is taken.
TEST(UiScreenshot, AnotherProgramsWindowOverTheDialogIsLeftOut) {
    res_Module module{"screenshot", res_ModuleKind::Program};
    AddZoomDialog(module);
    auto* dialog = new ui_Dialog;
    ASSERT_TRUE(dialog->Create(nullptr, 9101));
    dialog->Move(100, 100);
    dialog->ShowModeless();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    Pump(5);

    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const wxRect place = dialog->GetScreenRect();
    const Window cover = XCreateSimpleWindow(other, DefaultRootWindow(other), place.x - 20,
                                             place.y - 20, place.width + 40, place.height + 40, 0,
                                             BlackPixel(other, DefaultScreen(other)),
                                             BlackPixel(other, DefaultScreen(other)));
    XSetWindowAttributes unmanaged;
    unmanaged.override_redirect = True;
    XChangeWindowAttributes(other, cover, CWOverrideRedirect, &unmanaged);
    XMapRaised(other, cover);
    XSync(other, False);
    Pump(5);

    const testdata::TempFolder folder;
    const std::filesystem::path alone = folder.Path() / "dialog.png";
    const std::filesystem::path screen = folder.Path() / "screen.png";
    ASSERT_TRUE(ui_WriteScreenPng(alone.string(), dialog));
    ASSERT_TRUE(ui_WriteScreenPng(screen.string()));
    XDestroyWindow(other, cover);
    XCloseDisplay(other);

    const wxImage window = ReadPng(alone);
    ASSERT_TRUE(window.IsOk());
    EXPECT_LT(BlackShare(window, wxRect(window.GetSize())), 0.2);
    const wxImage whole = ReadPng(screen);
    ASSERT_TRUE(whole.IsOk());
    EXPECT_LT(BlackShare(whole, place), 0.2);
    dialog->Destroy();
    Pump(2);
}

} // namespace
