/*
 * Answers the repository's questions about missing content by making the matching dialog on the
 * stack, running its Ask and handing back the result, so nothing is kept from one question to the
 * next.
 */
#include "app/cui/repbrowse.h"

#include "app/app/application.h"
#include "app/cui/repdialogs.h"
#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"

namespace {

constexpr std::uint32_t kMissingFilesMessage = 4899;

} // namespace

bool cui_repIBrowse::AskBrowseOnly(const typ_String& title, typ_String& folder) {
    cui_RepBrowseOnly dialog;
    return dialog.Ask(title, folder);
}

bool cui_repIBrowse::AskBrowse(const typ_String& title, typ_String& folder, bool& picked) {
    cui_RepBrowse dialog;
    return dialog.Ask(title, folder, picked);
}

bool cui_repIBrowse::AskInsertDisk(const typ_String& title) {
    cui_RepNoBrowse dialog;
    return dialog.Ask(title);
}

void cui_repIBrowse::ShowMissingFiles() {
    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMissingFilesMessage)),
                  ui_MessageBoxButtons::Ok);
}

void cui_repIBrowse::EnableMainWindow(bool enable) {
    // Without an application object there is no window to switch, and the call does nothing.
    if (app_BasicApplication* application = app_GetApplication())
        application->EnableGraphicsGrabber(enable);
}
