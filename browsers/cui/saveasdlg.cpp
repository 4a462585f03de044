#include "browsers/cui/saveasdlg.h"

#include "browsers/cui/opendocumentdlg.h"
#include "browsers/cui/shellservices.h"

#include "core/reg/profiles.h"
#include "platform/ui/filedialog.h"

#include <wx/checkbox.h>
#include <wx/defs.h>

#include <filesystem>

namespace {

constexpr std::uint32_t kTemplate = 4144;
constexpr std::uint32_t kCheckBox = 5422;

} // namespace

cui_SaveAsDlg::cui_SaveAsDlg(bool open, std::string defaultExtension, std::string fileName,
                             std::string filter, wxWindow* parent, std::string extension)
    : m_open(open),
      m_defaultExtension(extension.empty() ? std::move(defaultExtension) : std::move(extension)),
      m_fileName(std::move(fileName)), m_filter(std::move(filter)),
      m_parent(parent ? parent : cui_GetMainWindow()), m_folder(cui_ProjectDialogFolder()) {
    if (!m_defaultExtension.empty() && m_defaultExtension.front() == '.')
        m_defaultExtension.erase(0, 1);
    const std::filesystem::path given(m_fileName);
    if (given.is_absolute() && given.has_parent_path()) {
        m_folder = given.parent_path().string();
        m_fileName = given.filename().string();
    }
}

cui_SaveAsDlg::~cui_SaveAsDlg() {
    prf_SetSaveAndOpenFolder(m_folder);
}

int cui_SaveAsDlg::DoModal() {
    ui_FileDialogRequest request = cui_ProjectDialogRequest(m_open, m_defaultExtension, m_folder,
                                                            m_fileName, m_filter, kTemplate);
    request.onInit = [this](ui_FilePanelDialog& dialog) {
        m_dialog = &dialog;
        if (auto* box = dynamic_cast<wxCheckBox*>(dialog.GetControl(kCheckBox)))
            box->SetValue(true);
        OnFolderChange(dialog);
    };
    request.onFolderChange = [this](ui_FilePanelDialog& dialog) { OnFolderChange(dialog); };
    request.onOk = [this](ui_FilePanelDialog& dialog) {
        // The folder may have been typed into the name field.
        return cui_IsWritable(std::filesystem::path(dialog.GetPath()).parent_path());
    };
    const ui_FileDialogResult result = ui_FileDialog(request, m_parent);
    m_dialog = nullptr;
    if (!result.accepted)
        return wxID_CANCEL;
    m_path = result.path;
    m_folder = std::filesystem::path(m_path).parent_path().string();
    return wxID_OK;
}

void cui_SaveAsDlg::OnFolderChange(ui_FilePanelDialog& dialog) {
    dialog.EnableOk(cui_IsWritable(dialog.GetFolder()));
}
