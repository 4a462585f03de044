#include "fontchooser/fontchooser.h"

#include "fontchooser/fontgroupdlg.h"

#include <wx/app.h>
#include <wx/init.h>

namespace {

// A host without a wx application of its own gets a plain one, kept for the process: a second
// start of the toolkit in one process is not possible. False when it cannot start (no display).
bool EnsureApplication() {
    if (wxTheApp)
        return true;
    static char name[] = "FontChooser";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return false; // the failed start deleted the application
    return wxTheApp->CallOnInit();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
ShowFontChooser(const char* folder, std::int32_t availK, std::int32_t requiredK) {
    if (!EnsureApplication())
        return 0;
    CFontGroupDlg dialog(folder ? folder : "", availK, requiredK);
    const int answer = dialog.DoModal();
    return answer == -1 || answer == 3 ? 0 : 1;
}
