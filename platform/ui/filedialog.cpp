/*
 * Shows open, save and folder dialogs and returns the choice as one result, left unaccepted when
 * the user cancels. An installed hook answers first; without one the request's fields choose
 * between the folder chooser, the toolkit's file dialog and a panel dialog built here. The panel
 * dialog joins wx's generic file list with a template's controls and calls the request's callbacks
 * as the user acts. Its names are accepted in one place, which runs the existence and overwrite
 * checks before the caller's own check. Request texts enter wx as UTF-8 and paths come back the
 * same way.
 */
#include "platform/ui/filedialog.h"

#include "platform/shell/help.h"
#include "platform/ui/dialog.h"
#include "platform/ui/messagebox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>
#include <wx/filename.h>
#include <wx/generic/filectrlg.h>
#include <wx/sizer.h>

#include <algorithm>
#include <filesystem>

namespace {

// A function-local static is made on first use, so the hook can be set or asked at any time
// without depending on the initialisation order of other globals.
ui_FileDialogHook& Hook() {
    static ui_FileDialogHook hook;
    return hook;
}

// Adds the "Open a copy" check box and reads it when the dialog closes.
class OpenCopyBox final : public wxFileDialogCustomizeHook {
public:
    void AddCustomControls(wxFileDialogCustomize& customizer) override {
        m_box = customizer.AddCheckBox("Open a copy");
    }
    // The value is copied because the box belongs to the dialog and is not to be read once
    // ShowModal has returned. Without a box the answer stays false.
    void TransferDataFromCustomControls() override { m_checked = m_box && m_box->GetValue(); }
    bool IsChecked() const { return m_checked; }

private:
    wxFileDialogCheckBox* m_box = nullptr;
    bool m_checked = false;
};

// Of the request only the title and the starting folder count here. A cancelled dialog returns the
// default result, with accepted false and an empty path.
ui_FileDialogResult ShowFolder(const ui_FileDialogRequest& request, wxWindow* parent) {
    wxDirDialog dialog(parent, wxString::FromUTF8(request.title), wxString::FromUTF8(request.folder),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    ui_FileDialogResult result;
    if (dialog.ShowModal() != wxID_OK)
        return result;
    result.accepted = true;
    result.path = dialog.GetPath().utf8_string();
    return result;
}

// The panel mode's dialog. The file list is wx's generic one: it has a name field in both
// modes and answers at once, where GTK's chooser fills its list later.
class PanelDialog final : public wxDialog, public ui_FilePanelDialog {
public:
    // Builds the file list first, then the panel, then the buttons, since the panel may supply
    // buttons that would otherwise be made here. Handlers are bound only after the layout, so
    // nothing set up earlier in the constructor reaches the request's callbacks.
    PanelDialog(const ui_FileDialogRequest& request, wxWindow* parent)
        : wxDialog(parent, wxID_ANY, wxString::FromUTF8(request.title), wxDefaultPosition,
                   wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_request(request) {
        long style = request.save ? wxFC_SAVE : wxFC_OPEN;
        // Several names can be chosen only when opening; a save request ignores the flag.
        if (request.multipleSelection && !request.save)
            style |= wxFC_MULTIPLE;
        m_files = new wxGenericFileCtrl(this, wxID_ANY, wxString::FromUTF8(request.folder),
                                        wxString::FromUTF8(request.fileName),
                                        wxString::FromUTF8(ui_ConvertFileFilter(request.filter)),
                                        style | wxFC_NOSHOWHIDDEN);
        m_files->SetMinSize(wxSize(440, 320));
        if (request.filterIndex > 0)
            m_files->SetFilterIndex(request.filterIndex);
        m_panel = new ui_Panel;
        // When the template cannot be made, the half-built window is destroyed and the pointer
        // cleared. The dialog then works without a panel: GetControl answers null and the OK and
        // Cancel buttons are made below.
        if (!m_panel->Create(this, request.panelTemplate)) {
            m_panel->Destroy();
            m_panel = nullptr;
        } else {
            FitPanelToControls();
        }
        auto* top = new wxBoxSizer(wxHORIZONTAL);
        top->Add(m_files, 1, wxEXPAND | wxALL, 6);
        if (m_panel)
            top->Add(m_panel, 0, wxTOP | wxRIGHT, 6);
        const wxString okText = wxString::FromUTF8(!request.okText.empty() ? request.okText
                                                   : request.save           ? "&Save"
                                                                            : "&Open");
        const wxString cancelText = wxString::FromUTF8(
            request.cancelText.empty() ? "Cancel" : request.cancelText);
        // Null here means that the request names no button, or that the panel has no wxButton of
        // that id; a button of the dialog's own then takes its place. Help has no such substitute.
        m_ok = PanelButton(request.okButton, okText);
        m_cancel = PanelButton(request.cancelButton, cancelText);
        if (wxButton* help = PanelButton(request.helpButton, "&Help"))
            BindHelp(*help);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        if (!m_ok) {
            m_ok = new wxButton(this, wxID_OK, okText);
            buttons->Add(m_ok, 0, wxRIGHT, 6);
        }
        if (!m_cancel) {
            m_cancel = new wxButton(this, wxID_CANCEL, cancelText);
            buttons->Add(m_cancel, 0);
        }
        m_ok->SetDefault();
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(top, 1, wxEXPAND);
        if (!buttons->IsEmpty())
            all->Add(buttons, 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(all);

        // The handlers do not skip the event, so wx's default closing for OK and Cancel does not
        // run and PressOk can keep the dialog open.
        m_ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });
        m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressCancel(); });
        m_files->Bind(wxEVT_FILECTRL_SELECTIONCHANGED,
                      [this](wxFileCtrlEvent&) {
                          if (!m_selecting)
                              Notify(m_request.onSelectionChange);
                      });
        // Activating a file in the list goes through the same checks as the OK button.
        m_files->Bind(wxEVT_FILECTRL_FILEACTIVATED, [this](wxFileCtrlEvent&) { PressOk(); });
        m_files->Bind(wxEVT_FILECTRL_FOLDERCHANGED,
                      [this](wxFileCtrlEvent&) { Notify(m_request.onFolderChange); });
        m_files->Bind(wxEVT_FILECTRL_FILTERCHANGED,
                      [this](wxFileCtrlEvent&) { Notify(m_request.onTypeChange); });
        // Comes last so that the callback finds the list, the panel and both buttons in place and
        // may call any method of the interface.
        Notify(m_request.onInit);
    }

    wxWindow* GetWindow() override { return this; }
    wxWindow* GetPanel() override { return m_panel; }
    wxWindow* GetControl(std::uint32_t id) override {
        return m_panel ? m_panel->GetControl(id) : nullptr;
    }
    std::string GetPath() override {
        const auto paths = GetPaths();
        return paths.empty() ? std::string() : paths.front();
    }
    // Entries without a file name are dropped: "/home/a/" ends in a separator, has an empty full
    // name and so does not count as a choice. PressOk relies on this to ignore a press with
    // nothing chosen.
    std::vector<std::string> GetPaths() override {
        wxArrayString names;
        m_files->GetPaths(names);
        std::vector<std::string> paths;
        for (const wxString& name : names)
            if (!name.empty() && !wxFileName(name).GetFullName().empty())
                paths.push_back(name.utf8_string());
        return paths;
    }
    std::string GetFolder() override { return m_files->GetShownDirectory().utf8_string(); }
    int GetFilterIndex() override { return m_files->GetFilterIndex(); }
    // The constructor leaves m_ok set in every case, from the panel or newly made, so no null
    // check is needed.
    void EnableOk(bool enable) override { m_ok->Enable(enable); }
    bool IsOkEnabled() override { return m_ok->IsEnabled(); }

    // An absolute path outside the folder shown changes the folder first, as the name field then
    // receives only the last part. With "/c" shown, "/a/b.txt" opens "/a", reports the folder
    // change, enters "b.txt" and reports the selection.
    void SelectPath(const std::string& path) override {
        const std::filesystem::path chosen(path);
        if (chosen.is_absolute() && chosen.has_parent_path() &&
            chosen.parent_path().string() != GetFolder())
            ChangeFolder(chosen.parent_path().string());
        m_files->SetFilename(wxString::FromUTF8(chosen.filename().string()));
        Notify(m_request.onSelectionChange);
    }
    // Replaces the selection: the name field is emptied, the selected rows are cleared, then each
    // name found is selected. The names are looked up as rows of the list, so they must be bare
    // names and not paths.
    void SelectPaths(const std::vector<std::string>& names) override {
        wxFileListCtrl* list = m_files->GetFileList();
        m_selecting = true; // one notification for the whole selection
        m_files->SetFilename(wxString());
        // The search goes on from the row just cleared, starting before the first at -1, and ends
        // when it returns -1.
        for (long i = -1; (i = list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
            list->SetItemState(i, 0, wxLIST_STATE_SELECTED);
        for (const std::string& name : names)
            if (const long item = list->FindItem(-1, wxString::FromUTF8(name)); item != -1)
                list->SetItemState(item, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        // The flag silences only the list's own event handler; it is lowered before the single
        // direct notification that follows.
        m_selecting = false;
        Notify(m_request.onSelectionChange);
    }
    void ChangeFolder(const std::string& folder) override {
        m_files->SetDirectory(wxString::FromUTF8(folder));
        Notify(m_request.onFolderChange);
    }
    void SelectFilter(int index) override {
        m_files->SetFilterIndex(index);
        Notify(m_request.onTypeChange);
    }
    // Closes the dialog only when every step succeeds; each early return leaves it open with the
    // selection untouched. A disabled OK button also blocks the calls that come from code or from
    // activating a file.
    void PressOk() override {
        if (!m_ok->IsEnabled())
            return;
        // The checks work on a copy, so an extension added below does not alter the name shown in
        // the list.
        std::vector<std::string> paths = GetPaths();
        if (paths.empty())
            return;
        for (std::string& path : paths) {
            std::error_code error;
            if (m_request.save) {
                // The extension is added before the overwrite check so that the question concerns
                // the final name: "report" with the default "txt" is looked up as "report.txt",
                // while "report.doc" stays as it is.
                if (!m_request.defaultExtension.empty() &&
                    std::filesystem::path(path).extension().empty())
                    path += "." + m_request.defaultExtension;
                // This form of exists puts a failure into the error code instead of throwing and
                // then returns false, so a path that cannot be examined counts as absent. Any
                // answer other than Yes returns to the dialog.
                if (m_request.overwritePrompt && std::filesystem::exists(path, error) &&
                    ui_MessageBox(path + " already exists.\nDo you want to replace it?",
                                  ui_MessageBoxButtons::YesNo, ui_MessageBoxIcon::Warning,
                                  this) != ui_kIdYes)
                    return;
            } else if (!std::filesystem::exists(path, error)) {
                // One missing name among several refuses the whole selection.
                ui_MessageBox(path + "\nFile not found.\nCheck the file name and try again.",
                              ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning, this);
                return;
            }
        }
        m_accepted = std::move(paths);
        // The caller has the last word. A refusal empties the accepted names again, so a later
        // Cancel leaves none behind.
        if (m_request.onOk && !m_request.onOk(*this)) {
            m_accepted.clear();
            return;
        }
        EndModal(wxID_OK);
    }
    void PressCancel() override { EndModal(wxID_CANCEL); }

    const std::vector<std::string>& GetAccepted() const { return m_accepted; }

private:
    // An unset callback is skipped, since calling an empty std::function throws.
    void Notify(const std::function<void(ui_FilePanelDialog&)>& callback) {
        if (callback)
            callback(*this);
    }
    // The panel's button of that id with the text, or null when there is none.
    wxButton* PanelButton(std::uint32_t id, const wxString& text) {
        // The cast also gives null when the id belongs to a control of another class, which the
        // callers treat like a missing button.
        auto* button = id != 0 ? dynamic_cast<wxButton*>(GetControl(id)) : nullptr;
        if (button)
            button->SetLabel(text);
        return button;
    }
    // The help context is the dialog base plus the panel's template id. It is captured by value,
    // so the handler does not depend on the request.
    void BindHelp(wxButton& help) {
        help.Enable(shell_IsHelpAvailable());
        const std::uint32_t context = shell_kHelpDialogBase + m_request.panelTemplate;
        help.Bind(wxEVT_BUTTON, [context](wxCommandEvent&) {
            shell_ShowHelp(shell_HelpFile::Reference, shell_kHelpContext, context);
        });
    }
    // The template's size is the whole dialog's; the panel takes only its controls' room.
    void FitPanelToControls() {
        // The union starts empty and takes over the first child's rectangle. Sizes are measured
        // from the panel's origin, so the space left of and above the controls is kept.
        wxRect used;
        for (wxWindow* child : m_panel->GetChildren())
            used.Union(child->GetRect());
        // Without controls that take up room, the panel keeps the size its template gave it.
        if (used.IsEmpty())
            return;
        // GetRight and GetBottom name the last pixel inside the rectangle, so 7 leaves a margin of
        // 6. A control at (10, 10) sized 80 by 20 ends at 89 and 29, which makes the panel 96 by
        // 36.
        const wxSize size(used.GetRight() + 7, used.GetBottom() + 7);
        m_panel->SetMinSize(size);
        m_panel->SetSize(size);
    }

    // Held by reference, so the request must outlive the dialog. ShowPanel ensures this by running
    // the dialog modally inside the caller's call.
    const ui_FileDialogRequest& m_request;
    // The windows below are children that wx destroys with their parent; these pointers do not own
    // them.
    wxGenericFileCtrl* m_files = nullptr;
    ui_Panel* m_panel = nullptr;
    wxButton* m_ok = nullptr;
    wxButton* m_cancel = nullptr;
    std::vector<std::string> m_accepted;
    bool m_selecting = false; // SelectPaths is changing the list's selection
};

// Only the first accepted name goes into the result; a caller that wants the others reads them in
// onOk.
ui_FileDialogResult ShowPanel(const ui_FileDialogRequest& request, wxWindow* parent) {
    PanelDialog dialog(request, parent);
    dialog.CentreOnScreen();
    ui_FileDialogResult result;
    if (dialog.ShowModal() != wxID_OK || dialog.GetAccepted().empty())
        return result;
    result.accepted = true;
    result.path = dialog.GetAccepted().front();
    return result;
}

// Without a parent the application's top window is used, if there is an application. A folder
// request takes precedence over a panel template.
ui_FileDialogResult Show(const ui_FileDialogRequest& request, wxWindow* parent) {
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    if (request.panelTemplate != 0 && !request.chooseFolder)
        return ShowPanel(request, parent);
    if (request.chooseFolder)
        return ShowFolder(request, parent);
    // The conditional binds more loosely than the bitwise or, so opening gets both flags and
    // saving only wxFD_SAVE.
    long style = request.save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (request.save && request.overwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title),
                        wxString::FromUTF8(request.folder), wxString::FromUTF8(request.fileName),
                        wxString::FromUTF8(ui_ConvertFileFilter(request.filter)), style);
    // The dialog keeps a pointer to this hook, so it must live until ShowModal has returned. When
    // it is not installed, IsChecked stays false.
    OpenCopyBox box;
    if (!request.save && request.openCopyBox)
        dialog.SetCustomizeHook(box);
    ui_FileDialogResult result;
    if (dialog.ShowModal() != wxID_OK)
        return result;
    result.accepted = true;
    result.path = dialog.GetPath().utf8_string();
    result.openCopy = box.IsChecked();
    return result;
}

} // namespace

std::string ui_ConvertFileFilter(const std::string& filter) {
    // Closing pairs go first, then one remaining bar: "Text|*.txt||" and "Text|*.txt|" both become
    // "Text|*.txt". An empty filter stays empty.
    std::string converted = filter;
    while (converted.size() >= 2 && converted.ends_with("||"))
        converted.resize(converted.size() - 2);
    if (converted.ends_with('|'))
        converted.pop_back();
    return converted;
}

ui_FileDialogHook ui_SetFileDialogHook(ui_FileDialogHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

// The hook's answers pass through the same extension rule as real ones, so tests see the path a
// user would get. A panel save already has its extension by now and does not get a second.
ui_FileDialogResult ui_FileDialog(const ui_FileDialogRequest& request, wxWindow* parent) {
    ui_FileDialogResult result = Hook() ? Hook()(request) : Show(request, parent);
    if (result.accepted && request.save && !request.chooseFolder && !request.defaultExtension.empty() &&
        std::filesystem::path(result.path).extension().empty())
        result.path += "." + request.defaultExtension;
    return result;
}
