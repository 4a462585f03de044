// File dialogs of the window layer, through one function that tests can answer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ui_FilePanelDialog;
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

    // Panel mode: a child template shown beside the file list in a dialog of our own (the
    // toolkit's chooser hosts no such panel), with the callbacks below acting on it.
    std::uint32_t panelTemplate = 0;
    bool multipleSelection = false;
    int filterIndex = 0;    // 0-based
    std::string okText;     // UTF-8; empty: "&Open" or "&Save"
    std::string cancelText; // UTF-8; empty: "Cancel"
    // Buttons of the panel's template that serve as the dialog's OK, Cancel and Help in place of
    // its own row of buttons (0: none). Help follows the panel's help rule.
    std::uint32_t okButton = 0;
    std::uint32_t cancelButton = 0;
    std::uint32_t helpButton = 0;
    std::function<void(ui_FilePanelDialog&)> onInit;
    std::function<void(ui_FilePanelDialog&)> onSelectionChange;
    std::function<void(ui_FilePanelDialog&)> onFolderChange;
    std::function<void(ui_FilePanelDialog&)> onTypeChange;
    // After the names were accepted (they exist for an open, a replaced file was confirmed for
    // a save); false keeps the dialog open. The result's path is the first of GetPaths; a
    // caller that wants every name or the file type reads them here.
    std::function<bool(ui_FilePanelDialog&)> onOk;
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

// The dialog of the panel mode: the file list with its name field and type list, the panel
// made from the request's template, and the OK and Cancel buttons.
class ui_FilePanelDialog {
public:
    virtual ~ui_FilePanelDialog() = default;

    virtual wxWindow* GetWindow() = 0;
    virtual wxWindow* GetPanel() = 0;
    // A control of the panel's template; null when it has none.
    virtual wxWindow* GetControl(std::uint32_t id) = 0;
    // The selected or typed name as a full path; empty when there is none.
    virtual std::string GetPath() = 0;
    virtual std::vector<std::string> GetPaths() = 0;
    virtual std::string GetFolder() = 0;
    virtual int GetFilterIndex() = 0;
    virtual void EnableOk(bool enable) = 0;
    virtual bool IsOkEnabled() = 0;

    // What the user does, for the program and its tests: selects the name (in the folder shown,
    // or a full path, which changes the folder too), opens a folder, picks a file type, presses
    // OK or Cancel.
    virtual void SelectPath(const std::string& path) = 0;
    virtual void ChangeFolder(const std::string& folder) = 0;
    // Selects these names of the folder shown together (multiple selection), as the list does
    // when the user extends the selection; names it does not list are left out.
    virtual void SelectPaths(const std::vector<std::string>& names) = 0;
    // Selects the file type (0-based), as the type list does.
    virtual void SelectFilter(int index) = 0;
    virtual void PressOk() = 0;
    virtual void PressCancel() = 0;
};
