// The library's two exports, as the outside uninstaller calls them.
#include "uninstall/uninst.h"

#include <wx/app.h>
#include <wx/init.h>

namespace {

// A host without a wx application of its own gets a plain one, kept for the process. Without a
// display there is none, and the messages go to standard error.
void EnsureApplication() {
    static bool tried = false;
    if (wxTheApp || tried)
        return;
    tried = true;
    static char name[] = "UninstQn";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
        return; // the failed start deleted the application
    if (!wxTheApp->CallOnInit())
        wxEntryCleanup();
}

} // namespace

extern "C" __attribute__((visibility("default"))) int UninstInitialize(void* owner) {
    EnsureApplication();
    return UninstRunInitialize(owner);
}

extern "C" __attribute__((visibility("default"))) int UninstUnInitialize() {
    return UninstRunUnInitialize();
}
