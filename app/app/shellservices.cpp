/*
 * Answers the content browsers' questions about the shell by asking the running application anew
 * on each call. Nothing is cached, so the answers follow the active project and main frame.
 * Without an application, frame or project the methods that need one give null, false or an empty
 * value, which callers must expect. Installing passes the address of one shared instance to the
 * seam.
 */
#include "app/app/shellservices.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"
#include "app/app/product.h"
#include "app/cui/pathresolution.h"

#include <wx/event.h>

namespace {

app_ShellServices& Services() {
    // Made on first use and alive until the program ends, so the seam can hold its plain address.
    static app_ShellServices services;
    return services;
}

} // namespace

wxWindow* app_ShellServices::GetMainWindow() {
    app_BasicApplication* application = app_GetApplication();
    return application ? application->GetMainFrame() : nullptr;
}

std::unique_ptr<rep_IResolvePath> app_ShellServices::NewMediaPrompt() {
    return std::make_unique<cui_RepPathResolutionHandler>();
}

bool app_ShellServices::PostCommand(std::int32_t command) {
    wxWindow* frame = GetMainWindow();
    if (!frame)
        return false;
    // The event queue takes ownership of the event. The command runs after the caller has
    // returned, so true means queued, not carried out.
    frame->GetEventHandler()->QueueEvent(new wxCommandEvent(wxEVT_MENU, command));
    return true;
}

std::filesystem::path app_ShellServices::GetDocumentsFolder() {
    app_BasicApplication* application = app_GetApplication();
    return application ? application->GetDocumentsFolder() : std::filesystem::path();
}

std::filesystem::path app_ShellServices::GetPicturesFolder() {
    app_BasicApplication* application = app_GetApplication();
    return application ? application->GetPicturesFolder() : std::filesystem::path();
}

bool app_ShellServices::IsWritable(const std::filesystem::path& path) {
    return app_IsWritable(path);
}

std::filesystem::path app_ShellServices::MakeTempProjectName() {
    app_BasicApplication* application = app_GetApplication();
    return application ? application->MakeTempFileName() : std::filesystem::path();
}

typ_String app_ShellServices::GetCatalogLayoutId(std::int32_t kind) {
    const auto* application = dynamic_cast<QN_Application*>(app_GetApplication());
    return application ? application->GetCatalogLayoutId(kind) : typ_String();
}

std::string app_ShellServices::GetActiveProjectPath() {
    app_BasicApplication* application = app_GetApplication();
    const app_BasicDocument* document = application ? application->GetActiveDocument() : nullptr;
    return document ? document->GetFilename().utf8_string() : std::string();
}

std::string app_ShellServices::GetActiveProjectTitle() {
    app_BasicApplication* application = app_GetApplication();
    const app_BasicDocument* document = application ? application->GetActiveDocument() : nullptr;
    // A project without a file name gives an empty title, even if it shows one in its window.
    return document && !document->GetFilename().empty() ? document->GetTitleWithoutMark()
                                                        : std::string();
}

void app_InstallShellServices() {
    cui_ShellServices::Install(&Services());
}

void app_UninstallShellServices() {
    // Services that someone else installed meanwhile are left in place.
    if (cui_ShellServices::Get() == &Services())
        cui_ShellServices::Install(nullptr);
}
