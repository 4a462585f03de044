// cdloader: started by the medium's autorun from its root, it copies the start menu into a
// private temporary folder and starts it there with the root (see cdstart/loader.h).
#include "cdstart/loader.h"

#include "platform/ui/messagebox.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <filesystem>

namespace {

// Shows the system's text in a box captioned "Loader"; without a display it goes only to
// standard error.
void Report(const std::string& text) {
    std::fprintf(stderr, "cdloader: %s\n", text.c_str());
    int argc = 1;
    char name[] = "cdloader";
    char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return;
    wxTheApp->CallOnInit();
    ui_MessageBox(text, ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Error, nullptr, "Loader");
    wxEntryCleanup();
}

} // namespace

int main() {
    if (cdl_IsMenuOrSetupShown())
        return 0;
    // The medium's root is the folder of this program, which autorun starts there.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        Report(error.message());
        return 0;
    }
    cdl_LoadMenu(self.parent_path(), Report);
    return 0;
}
