/*
 * Runs the file dialog for opening or saving a project, with a panel that previews the selected
 * file. DoModal fills a request whose callbacks build the preview pane, load a preview on each
 * selection change and check the file again on OK. When a hook answers instead, no callback has
 * run and DoModal works out the copy choice itself. A document opened through the filter has to be
 * closed through it before it is freed, and the pane must let go of it earlier still. The folder
 * of the accepted file is kept and written back on destruction.
 */
#include "browsers/cui/opendocumentdlg.h"

#include "browsers/cui/shellservices.h"

#include "editors/cui/previewpane.h"

#include "core/aim/addin.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "document/doc/document.h"
#include "platform/os/codepage.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"
#include "repository/rep/paths.h"

#include <wx/checkbox.h>
#include <wx/dc.h>
#include <wx/dcclient.h>

#include <exception>
#include <filesystem>

namespace {

constexpr std::uint32_t kTemplate = 4143;
constexpr std::uint32_t kPreviewPlaceholder = 5635;
constexpr std::uint32_t kOpenCopyBox = 5421;
constexpr std::uint32_t kCancelText = 4583;
constexpr std::uint32_t kCaption = 4743;
constexpr std::uint32_t kInvalidProject = 4744;

std::string Text(std::uint32_t id) {
    // The resource text becomes UTF-8 here, which the drawing code relies on when it converts the
    // message with FromUTF8.
    return os_Cp1252ToUtf8(ui_LoadText(id));
}

wxCheckBox* OpenCopyBox(ui_FilePanelDialog* dialog) {
    // Null without a dialog, or when the control is missing or no check box, so callers test it.
    return dialog ? dynamic_cast<wxCheckBox*>(dialog->GetControl(kOpenCopyBox)) : nullptr;
}

} // namespace

std::unique_ptr<doc_DocDocument> cui_OpenDocumentForPreview(const std::string& path,
                                                            const cui_ExtensionTest& extensions,
                                                            flt_FilterProxy& filter) {
    // A dot counts only after the last slash: in "/a.b/file" the dot is at 2 and the slash at 4,
    // so there is no extension and no preview. An empty extension test rejects every path.
    const auto dot = path.rfind('.');
    const auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || !extensions ||
        !extensions(std::string_view(path).substr(dot)))
        return nullptr;
    // With an error code, a path that cannot be examined answers false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return nullptr;
    flt_Filters* native = filter.GetObject();
    if (!native)
        return nullptr;
    try {
        flt_DocInfo info;
        // The file must yield its info before it is opened; a throw from either call ends as null,
        // like any other refusal.
        if (!native->GetDocInfo(path, info))
            return nullptr;
        return native->Open(path, 0, nullptr, false);
    } catch (const std::exception&) {
        return nullptr; // a damaged file is simply not a project to preview
    }
}

std::string cui_ProjectDialogFolder() {
    const std::string saved = prf_GetSaveAndOpenFolder();
    // A remembered folder that no longer exists falls back to the documents folder.
    if (!saved.empty() && rep_Paths::FileExists(saved))
        return saved;
    return cui_GetDocumentsFolder().string();
}

ui_FileDialogRequest cui_ProjectDialogRequest(bool open, const std::string& defaultExtension,
                                              const std::string& folder,
                                              const std::string& fileName,
                                              const std::string& filter, std::uint32_t panel) {
    ui_FileDialogRequest request;
    request.save = !open;
    request.title = open ? "Open" : "Save As"; // the toolkit dialogs' own captions
    request.defaultExtension = defaultExtension;
    request.folder = folder;
    request.fileName = fileName;
    // The filter arrives in code page 1252, while title, folder and names are passed on as they
    // are.
    request.filter = os_Cp1252ToUtf8(filter);
    request.overwritePrompt = !open;
    request.panelTemplate = panel;
    return request;
}

cui_OpenDocumentDlg::cui_OpenDocumentDlg(bool open, std::string defaultExtension,
                                         std::string fileName, std::string filter,
                                         wxWindow* parent, cui_ExtensionTest previewExtensions,
                                         cui_ExtensionTest forceCopyExtensions)
    : m_open(open), m_defaultExtension(std::move(defaultExtension)),
      m_fileName(std::move(fileName)), m_filter(std::move(filter)),
      m_parent(parent ? parent : cui_GetMainWindow()),
      m_previewExtensions(std::move(previewExtensions)),
      m_forceCopyExtensions(std::move(forceCopyExtensions)),
      m_filterHandle(guid_QN6Filter,
                     aim_addin::Instance().FindFactory(guid_FilterBroker.GetString())),
      m_folder(cui_ProjectDialogFolder()) {}

cui_OpenDocumentDlg::~cui_OpenDocumentDlg() {
    // Comes before the pane is dropped, because releasing detaches the document from it. After a
    // finished DoModal both steps find nothing left to do.
    ReleasePreview();
    m_pane.reset();
    prf_SetSaveAndOpenFolder(m_folder);
}

int cui_OpenDocumentDlg::DoModal() {
    ui_FileDialogRequest request = cui_ProjectDialogRequest(m_open, m_defaultExtension, m_folder,
                                                            m_fileName, m_filter, kTemplate);
    request.openCopyBox = m_open; // what the hook of a scripted run answers
    request.cancelText = Text(kCancelText);
    request.onInit = [this](ui_FilePanelDialog& dialog) { OnInit(dialog); };
    request.onSelectionChange = [this](ui_FilePanelDialog& dialog) { OnSelectionChange(dialog); };
    request.onOk = [this](ui_FilePanelDialog& dialog) { return OnOk(dialog); };
    const ui_FileDialogResult result = ui_FileDialog(request, m_parent);
    // Same order as in the destructor: document out of the pane and closed, then the pane, then
    // the dialog pointer.
    ReleasePreview();
    if (m_pane)
        m_pane->Release();
    m_pane.reset();
    m_dialog = nullptr;
    if (!result.accepted)
        return wxID_CANCEL;
    m_path = result.path;
    if (!m_shown) {
        // The hook answered: its copy choice, or a copy the extension forces.
        const auto dot = m_path.rfind('.');
        m_openCopy = result.openCopy ||
                     (m_forceCopyExtensions && dot != std::string::npos &&
                      m_forceCopyExtensions(std::string_view(m_path).substr(dot)));
    }
    // Also covers a hook's answer, where OnOk never set the folder.
    m_folder = std::filesystem::path(m_path).parent_path().string();
    return wxID_OK;
}

void cui_OpenDocumentDlg::OnInit(ui_FilePanelDialog& dialog) {
    m_dialog = &dialog;
    // Tells DoModal that a real panel ran, so the copy choice made there is not recomputed.
    m_shown = true;
    wxWindow* panel = dialog.GetPanel();
    wxWindow* placeholder = dialog.GetControl(kPreviewPlaceholder);
    // Without a panel or placeholder there is no pane; the other methods test m_pane and carry on
    // without a preview.
    if (!panel || !placeholder)
        return;
    m_pane = std::make_unique<cui_PreviewPane>(panel, placeholder);
    placeholder->Hide();
    if (m_pane->GetWindow())
        m_pane->GetWindow()->Hide();
    // The paint DC is created even when nothing gets drawn, since a wxWidgets paint handler must
    // create one to validate the window.
    panel->Bind(wxEVT_PAINT, [this, panel](wxPaintEvent&) {
        wxPaintDC dc(panel);
        DrawPreviewFrame(dc);
    });
}

void cui_OpenDocumentDlg::OnSelectionChange(ui_FilePanelDialog& dialog) {
    m_message.clear();
    // The old document has to be closed before m_preview is assigned below, or the assignment
    // would free it without the filter's Close.
    ReleasePreview();
    const std::string path = dialog.GetPath();
    m_preview = cui_OpenDocumentForPreview(path, m_previewExtensions, m_filterHandle);
    wxCheckBox* box = OpenCopyBox(&dialog);
    if (m_preview) {
        const auto dot = path.rfind('.');
        m_copyForced = m_forceCopyExtensions && dot != std::string::npos &&
                       m_forceCopyExtensions(std::string_view(path).substr(dot));
        // Each previewable selection resets the choice: a forced extension ticks and locks the
        // box, any other unticks and unlocks it, discarding an earlier tick by the user.
        m_openCopy = m_copyForced;
        if (box) {
            box->SetValue(m_copyForced);
            box->Enable(!m_copyForced);
        }
    } else if (!path.empty()) {
        // Only a path that was refused gets the message; an empty selection leaves the frame
        // without text.
        m_message = Text(kInvalidProject);
    }
    ShowPreview();
}

bool cui_OpenDocumentDlg::OnOk(ui_FilePanelDialog& dialog) {
    // Closes the previewed document first, so the same file is not held open twice while it is
    // tested again.
    ReleasePreview();
    const std::string path = dialog.GetPath();
    auto document = cui_OpenDocumentForPreview(path, m_previewExtensions, m_filterHandle);
    if (!document) {
        // With no preview held, this hides the pane and repaints the frame behind the message box.
        ShowPreview();
        ui_MessageBox(Text(kInvalidProject), ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning,
                      dialog.GetWindow(), Text(kCaption));
        return false;
    }
    // The test copy is closed through the filter before reset frees it.
    if (flt_Filters* native = m_filterHandle.GetObject())
        native->Close(document.get());
    document.reset();
    if (wxCheckBox* box = OpenCopyBox(&dialog))
        m_openCopy = box->GetValue();
    m_folder = std::filesystem::path(path).parent_path().string();
    return true;
}

void cui_OpenDocumentDlg::ReleasePreview() {
    // Makes repeated calls harmless; several paths release without knowing whether a preview is
    // held.
    if (!m_preview)
        return;
    // The pane would otherwise keep pointing at a document that is about to be freed.
    if (m_pane)
        m_pane->SetDocument(nullptr, -1);
    if (flt_Filters* native = m_filterHandle.GetObject())
        native->Close(m_preview.get());
    m_preview.reset();
}

void cui_OpenDocumentDlg::ShowPreview() {
    if (m_pane && m_pane->GetWindow()) {
        // The pane shows only when it accepts the document with 1; any other answer hides it.
        if (m_preview && m_pane->SetDocument(m_preview.get(), -1) == 1) {
            m_pane->GetWindow()->Show();
            m_pane->Refresh();
            m_pane->Paint();
        } else {
            m_pane->GetWindow()->Hide();
        }
    }
    // Queues a paint of the panel, whose handler draws the crossed frame when no preview is held.
    if (m_dialog && m_dialog->GetPanel())
        m_dialog->GetPanel()->Refresh(false);
}

void cui_OpenDocumentDlg::DrawPreviewFrame(wxDC& dc) const {
    // Draws nothing while a document is held or once DoModal has dropped the pane.
    if (m_preview || !m_pane)
        return;
    // The pane supplies the area even while its window is hidden.
    const wxRect rect = m_pane->GetPaneRect();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(rect);
    dc.DrawLine(rect.GetTopLeft(), rect.GetBottomRight());
    dc.DrawLine(rect.GetTopRight(), rect.GetBottomLeft());
    if (m_message.empty())
        return;
    if (m_dialog && m_dialog->GetPanel())
        dc.SetFont(m_dialog->GetPanel()->GetFont());
    dc.SetTextForeground(*wxBLACK);
    dc.DrawLabel(wxString::FromUTF8(m_message), rect, wxALIGN_CENTRE);
}
