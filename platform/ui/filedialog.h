// File dialogs of the window layer, through one function that tests can answer.
#pragma once

#include <functional>
#include <string>

class wxWindow;

struct ui_FileDialogRequest {
    bool save = false;
    bool chooseFolder = false;    // a folder, starting at `folder`, through the folder chooser
    std::string title;            // UTF-8
    std::string filter;           // "name|pattern|name|pattern||", as the string tables hold it
    std::string defaultExtension; // without the dot; added to a saved name that has none
    std::string folder;
    std::string fileName;
    bool overwritePrompt = false; // save: ask before replacing a file
    bool openCopyBox = false;     // open: offer the "Open a copy" check box
};

struct ui_FileDialogResult {
    bool accepted = false;
    std::string path;
    bool openCopy = false;
};

// Answers file dialogs instead of showing them.
using ui_FileDialogHook = std::function<ui_FileDialogResult(const ui_FileDialogRequest&)>;

// Installs the hook (an empty one shows the dialogs again) and returns the previous one.
ui_FileDialogHook ui_SetFileDialogHook(ui_FileDialogHook hook);

// Shows the dialog (or asks the hook); a saved file name without an extension gets the default
// one.
ui_FileDialogResult ui_FileDialog(const ui_FileDialogRequest& request, wxWindow* parent = nullptr);

// The filter in the form wx dialogs take: the closing "||" dropped.
std::string ui_ConvertFileFilter(const std::string& filter);
