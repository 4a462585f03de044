#include "platform/ui/filedialog.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include <filesystem>

namespace {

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
    void TransferDataFromCustomControls() override { m_checked = m_box && m_box->GetValue(); }
    bool IsChecked() const { return m_checked; }

private:
    wxFileDialogCheckBox* m_box = nullptr;
    bool m_checked = false;
};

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

ui_FileDialogResult Show(const ui_FileDialogRequest& request, wxWindow* parent) {
    if (!parent && wxTheApp)
        parent = wxTheApp->GetTopWindow();
    if (request.chooseFolder)
        return ShowFolder(request, parent);
    long style = request.save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (request.save && request.overwritePrompt)
        style |= wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title),
                        wxString::FromUTF8(request.folder), wxString::FromUTF8(request.fileName),
                        wxString::FromUTF8(ui_ConvertFileFilter(request.filter)), style);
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

ui_FileDialogResult ui_FileDialog(const ui_FileDialogRequest& request, wxWindow* parent) {
    ui_FileDialogResult result = Hook() ? Hook()(request) : Show(request, parent);
    if (result.accepted && request.save && !request.chooseFolder && !request.defaultExtension.empty() &&
        std::filesystem::path(result.path).extension().empty())
        result.path += "." + request.defaultExtension;
    return result;
}
