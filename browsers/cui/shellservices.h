// The seam through which the content browsers reach the application shell above them: the main
// window as their dialogs' parent, the shell's media prompt, commands posted to the main frame,
// the user's folders, the permission test, temporary project names and the catalog layout. The
// program installs its services at start-up before any browser window opens; tests install their
// own answers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/aim/seam.h"
#include "core/typ/string.h"

class rep_IResolvePath;
class wxWindow;

class cui_ShellServices {
public:
    virtual ~cui_ShellServices() = default;

    // Null before one is installed. Not owned: whoever installs it keeps it alive until they
    // install the previous value again.
    static cui_ShellServices* Get();
    // Answers the services installed before.
    static cui_ShellServices* Install(cui_ShellServices* services);

    // The parent of the browsers' dialogs; null when the shell has no main window.
    virtual wxWindow* GetMainWindow() = 0;
    // A new media prompt that a browser gives the repository while it runs; owned by the caller.
    virtual std::unique_ptr<rep_IResolvePath> NewMediaPrompt() = 0;
    // Posts the menu command to the main frame, to run after the current event; false when no
    // frame takes it.
    virtual bool PostCommand(std::int32_t command) = 0;
    // The user's documents folder, and the pictures folder (else the documents folder).
    virtual std::filesystem::path GetDocumentsFolder() = 0;
    virtual std::filesystem::path GetPicturesFolder() = 0;
    // Whether the user may write there (a folder: create files in it).
    virtual bool IsWritable(const std::filesystem::path& path) = 0;
    // A new empty file for a temporary project, removed when the program ends; empty when none
    // can be made.
    virtual std::filesystem::path MakeTempProjectName() = 0;
    // The GUID text of the layout the printed catalogues start from: kind 2 for the fonts
    // catalogue, 1 (and any other kind) for the graphics catalogue.
    virtual typ_String GetCatalogLayoutId(std::int32_t kind) = 0;
    // The path and title of the active view's project; empty when none is active or it was
    // never saved.
    virtual std::string GetActiveProjectPath() = 0;
    virtual std::string GetActiveProjectTitle() = 0;
};

// The services' answers as the browsers use them. With nothing installed each logs once and
// answers its failure: no window, no prompt, false.
wxWindow* cui_GetMainWindow();
std::unique_ptr<rep_IResolvePath> cui_NewMediaPrompt();
bool cui_PostShellCommand(std::int32_t command);
// Empty paths, and false, with nothing installed.
std::filesystem::path cui_GetDocumentsFolder();
std::filesystem::path cui_GetPicturesFolder();
bool cui_IsWritable(const std::filesystem::path& path);
// Empty with nothing installed.
std::filesystem::path cui_MakeTempProjectName();
typ_String cui_GetCatalogLayoutId(std::int32_t kind);
std::string cui_GetActiveProjectPath();
std::string cui_GetActiveProjectTitle();

// The seams through which the browsers reach the shell, with whether each is filled now; the
// shell's start-up checks them once it has installed its services.
std::vector<aim_SeamState> cui_ListShellSeams();
