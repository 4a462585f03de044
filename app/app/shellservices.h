// The shell's services for the content browsers, installed into their seam at start-up.
#pragma once

#include "browsers/cui/shellservices.h"

// Answers from the running application: its main frame, the shell's media prompt, its folders,
// the permission test of its documents, its temporary project names and its catalog layout.
class app_ShellServices : public cui_ShellServices {
public:
    wxWindow* GetMainWindow() override;
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override;
    bool PostCommand(std::int32_t command) override;
    std::filesystem::path GetDocumentsFolder() override;
    std::filesystem::path GetPicturesFolder() override;
    bool IsWritable(const std::filesystem::path& path) override;
    std::filesystem::path MakeTempProjectName() override;
    typ_String GetCatalogLayoutId(std::int32_t kind) override;
    std::string GetActiveProjectPath() override;
    std::string GetActiveProjectTitle() override;
};

// Installs the program's one instance into the browsers' seam; the uninstall empties the seam.
void app_InstallShellServices();
void app_UninstallShellServices();
