// The Save As dialog of projects: it starts in the project folder last used and cannot save into
// a folder the user may not write.
#pragma once

#include <string>

class ui_FilePanelDialog;
class wxWindow;

class cui_SaveAsDlg {
public:
    // open, the default extension, the file name (a full path starts in its folder), the filter
    // ("name|pattern|...||", Windows-1252), the parent (null: the main window) and the
    // extension that names without one get (in place of the default extension when given).
    cui_SaveAsDlg(bool open, std::string defaultExtension, std::string fileName,
                  std::string filter, wxWindow* parent, std::string extension);
    // Writes the remembered folder back to "SaveAndOpen".
    ~cui_SaveAsDlg();
    cui_SaveAsDlg(const cui_SaveAsDlg&) = delete;
    cui_SaveAsDlg& operator=(const cui_SaveAsDlg&) = delete;

    // wxID_OK or wxID_CANCEL.
    int DoModal();
    std::string GetPathName() const { return m_path; }
    const std::string& GetInitialFolder() const { return m_folder; }
    // While DoModal runs.
    ui_FilePanelDialog* GetDialog() const { return m_dialog; }

private:
    void OnFolderChange(ui_FilePanelDialog& dialog);

    bool m_open;
    std::string m_defaultExtension;
    std::string m_fileName;
    std::string m_filter;
    wxWindow* m_parent;
    std::string m_folder; // the initial one, then the chosen file's
    std::string m_path;
    ui_FilePanelDialog* m_dialog = nullptr;
};
