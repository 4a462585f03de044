/*
 * Passes the browsers' requests on to whichever shell services are installed, held in one
 * file-wide pointer. Each free function asks aim_Installed for the services on every call and
 * keeps no copy, so a replacement counts from the next request on. When that lookup gives null,
 * the function answers null, false or an empty value instead of calling through it.
 */
#include "browsers/cui/shellservices.h"

#include "repository/rep/repository.h"

#include <utility>

namespace {

cui_ShellServices* g_services = nullptr; // installed by the shell; not owned

constexpr const char* kSeam = "cui_ShellServices";

} // namespace

cui_ShellServices* cui_ShellServices::Get() {
    return g_services;
}

cui_ShellServices* cui_ShellServices::Install(cui_ShellServices* services) {
    // The former pointer is handed back so that a test can put its own services in and pass the
    // old value in again afterwards; null leaves the seam empty.
    return std::exchange(g_services, services);
}

std::vector<aim_SeamState> cui_ListShellSeams() {
    // Reads the pointer itself rather than asking aim_Installed, since an empty seam is an
    // ordinary answer here.
    return {{kSeam, "shell", g_services != nullptr}};
}

wxWindow* cui_GetMainWindow() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetMainWindow() : nullptr;
}

std::unique_ptr<rep_IResolvePath> cui_NewMediaPrompt() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->NewMediaPrompt() : nullptr;
}

bool cui_PostShellCommand(std::int32_t command) {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    // False means either that nothing is installed or that the services refused the command; the
    // caller cannot tell which.
    return services && services->PostCommand(command);
}

std::filesystem::path cui_GetDocumentsFolder() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetDocumentsFolder() : std::filesystem::path();
}

std::string cui_GetActiveProjectPath() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetActiveProjectPath() : std::string();
}

std::string cui_GetActiveProjectTitle() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetActiveProjectTitle() : std::string();
}

std::filesystem::path cui_GetPicturesFolder() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetPicturesFolder() : std::filesystem::path();
}

bool cui_IsWritable(const std::filesystem::path& path) {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services && services->IsWritable(path);
}

std::filesystem::path cui_MakeTempProjectName() {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->MakeTempProjectName() : std::filesystem::path();
}

typ_String cui_GetCatalogLayoutId(std::int32_t kind) {
    auto* services = aim_Installed<cui_ShellServices>(kSeam);
    return services ? services->GetCatalogLayoutId(kind) : typ_String();
}
