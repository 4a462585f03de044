// The File > Open dialog: the project file list with a live preview of the selected project and
// the "Open a copy" option, and the preview opening it uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "document/flt/filters.h"
#include "platform/ui/filedialog.h"

class cui_PreviewPane;
class doc_DocDocument;
class ui_FilePanelDialog;
class wxDC;
class wxWindow;

// Whether an extension (with its dot) is in one of the shell's extension lists.
using cui_ExtensionTest = std::function<bool(std::string_view extension)>;

// The project of the file for a preview, opened through the filter; null when the path has no
// extension, its extension is not in the list, or the filter cannot read the file.
std::unique_ptr<doc_DocDocument> cui_OpenDocumentForPreview(const std::string& path,
                                                            const cui_ExtensionTest& extensions,
                                                            flt_FilterProxy& filter);

// The folder the project dialogs start in: the remembered "SaveAndOpen" one while it exists,
// else the user's documents folder.
std::string cui_ProjectDialogFolder();

// The request both project dialogs start from: Open or Save As with its caption, the default
// extension, folder, file name and filter (Windows-1252), the replace question when saving, and
// the dialog's panel template.
ui_FileDialogRequest cui_ProjectDialogRequest(bool open, const std::string& defaultExtension,
                                              const std::string& folder,
                                              const std::string& fileName,
                                              const std::string& filter, std::uint32_t panel);

class cui_OpenDocumentDlg {
public:
    // open, the default extension (without the dot), the file name, the filter
    // ("name|pattern|...||", Windows-1252), the parent (null: the main window), the extensions
    // that are previewed and those that always open as a copy.
    cui_OpenDocumentDlg(bool open, std::string defaultExtension, std::string fileName,
                        std::string filter, wxWindow* parent,
                        cui_ExtensionTest previewExtensions,
                        cui_ExtensionTest forceCopyExtensions);
    // Writes the remembered folder back to "SaveAndOpen".
    ~cui_OpenDocumentDlg();
    cui_OpenDocumentDlg(const cui_OpenDocumentDlg&) = delete;
    cui_OpenDocumentDlg& operator=(const cui_OpenDocumentDlg&) = delete;

    // wxID_OK or wxID_CANCEL.
    int DoModal();
    std::string GetPathName() const { return m_path; }
    bool IsOpenCopy() const { return m_openCopy; }
    // Whether the chosen file's type opens only as a copy.
    bool IsCopyForced() const { return m_copyForced; }
    const std::string& GetInitialFolder() const { return m_folder; }

    // While DoModal runs: the dialog, the preview and its message.
    ui_FilePanelDialog* GetDialog() const { return m_dialog; }
    cui_PreviewPane* GetPreviewPane() const { return m_pane.get(); }
    doc_DocDocument* GetPreviewDocument() const { return m_preview.get(); }
    const std::string& GetPreviewMessage() const { return m_message; }
    // Without a preview document: the pane's rectangle outlined, crossed by its diagonals, the
    // message centred on one line in the dialog's font.
    void DrawPreviewFrame(wxDC& dc) const;

private:
    void OnInit(ui_FilePanelDialog& dialog);
    void OnSelectionChange(ui_FilePanelDialog& dialog);
    bool OnOk(ui_FilePanelDialog& dialog);
    void ReleasePreview();
    void ShowPreview();

    bool m_open;
    std::string m_defaultExtension;
    std::string m_fileName;
    std::string m_filter;
    wxWindow* m_parent;
    cui_ExtensionTest m_previewExtensions;
    cui_ExtensionTest m_forceCopyExtensions;
    flt_FilterProxy m_filterHandle;
    std::string m_folder; // the initial one, then the chosen project's
    std::string m_path;
    bool m_openCopy = false;
    bool m_copyForced = false;
    bool m_shown = false; // the dialog ran, rather than the hook answering
    std::string m_message; // UTF-8
    std::unique_ptr<doc_DocDocument> m_preview;
    std::unique_ptr<cui_PreviewPane> m_pane;
    ui_FilePanelDialog* m_dialog = nullptr;
};
