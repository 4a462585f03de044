/*
 * Asks where and how to export a graphic, and turns the answer into a path, a format code, a bit
 * depth and a quality. flt_ExportFormatTable drives everything: its rows become the file types in
 * the same order, so the dialog's filter index is also the table row. While the dialog runs, its
 * callbacks keep the compression list and quality slider in step with the chosen type, and OK
 * passes the choices to Finish. m_dialog is set only during that time. The folder is read in the
 * constructor and stored again in the destructor.
 */
#include "browsers/cui/exportgraphicdlg.h"

#include "browsers/cui/shellservices.h"

#include "core/reg/profiles.h"
#include "interchange/flt/exportformat.h"
#include "platform/os/codepage.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"

#include <wx/choice.h>
#include <wx/defs.h>
#include <wx/slider.h>

#include <filesystem>

namespace {

constexpr std::uint32_t kTemplate = 4195;
constexpr std::uint32_t kTitle = 4751;
constexpr std::uint32_t kOkText = 4747;
constexpr std::uint32_t kCancelText = 4748;
constexpr std::uint32_t kFolderText = 4750;
constexpr std::uint32_t kMetafilePattern = 7995; // "*.wmf"
constexpr std::uint32_t kCompressionCombo = 5680;
constexpr std::uint32_t kQualitySlider = 5681;
constexpr std::uint32_t kFolderLabel = 1091;
// The group box and its labels "Low", "High", "Smallest file size", "Largest file size".
constexpr std::uint32_t kQualityLabels[] = {5682, 5683, 5684, 5685, 5686};
// Finish mirrors the slider between these two limits, so changing either one also changes the
// quality values it yields.
constexpr int kSliderMin = 2;
constexpr int kSliderMax = 255;
constexpr int kSliderTicks = 51;

// The string resources are in code page 1252, while the dialog and the labels here take UTF-8.
std::string Text(std::uint32_t id) {
    return os_Cp1252ToUtf8(ui_LoadText(id));
}

// Null without a dialog or when the panel lacks the control; callers test for it and carry on
// without it.
wxChoice* CompressionCombo(ui_FilePanelDialog* dialog) {
    return dialog ? dynamic_cast<wxChoice*>(dialog->GetControl(kCompressionCombo)) : nullptr;
}

wxSlider* QualitySlider(ui_FilePanelDialog* dialog) {
    return dialog ? dynamic_cast<wxSlider*>(dialog->GetControl(kQualitySlider)) : nullptr;
}

bool ValidRow(int row, int count) {
    return row >= 0 && row < count;
}

} // namespace

cui_ExportGraphicDlg::cui_ExportGraphicDlg(wxWindow* parent)
    : m_parent(parent ? parent : cui_GetMainWindow()) {
    // The table ends at a row without a text id or at its full size, whichever comes first. The
    // size is tested first so that no row past the end is read.
    while (m_rowCount < flt_kExportFormatCount && flt_ExportFormatTable[m_rowCount].textId != 0)
        ++m_rowCount;
    m_folder = prf_GetExportFolder(cui_GetPicturesFolder().string());
}

cui_ExportGraphicDlg::~cui_ExportGraphicDlg() {
    // Runs after a cancel too; m_folder changes only in Finish, so without an OK the folder read
    // at the start is written back.
    prf_SetExportFolder(m_folder);
}

std::string cui_ExportGraphicDlg::GetRowText(int row) const {
    return ValidRow(row, m_rowCount) ? Text(flt_ExportFormatTable[row].textId) : std::string();
}

std::string cui_ExportGraphicDlg::GetRowPattern(int row) const {
    return ValidRow(row, m_rowCount) ? Text(flt_ExportFormatTable[row].patternId) : std::string();
}

int cui_ExportGraphicDlg::GetRowCode(int row) const {
    return ValidRow(row, m_rowCount) ? flt_ExportFormatTable[row].formatCode : 0;
}

int cui_ExportGraphicDlg::GetRowBitsPerPixel(int row) const {
    return ValidRow(row, m_rowCount) ? flt_ExportFormatTable[row].bitsPerPixel : 0;
}

const flt_ExportCompression* cui_ExportGraphicDlg::GetCompressionList(int row) const {
    return ValidRow(row, m_rowCount) ? flt_ExportFormatTable[row].compressions : nullptr;
}

// The list carries no length, only an end entry whose textId is 0, so each entry before j is
// checked on the way. In a list of two entries j = 3 meets the end at index 2 and yields 0 instead
// of reading past it.
int cui_ExportGraphicDlg::GetCompressionCode(int row, int j) const {
    const flt_ExportCompression* list = GetCompressionList(row);
    if (!list || j < 0)
        return 0;
    for (int i = 0; i < j; ++i)
        if (list[i].textId == 0)
            return 0;
    return list[j].textId != 0 ? list[j].formatCode : 0;
}

int cui_ExportGraphicDlg::DoModal() {
    ui_FileDialogRequest request;
    request.save = true;
    request.title = Text(kTitle);
    // Each row adds a text and a pattern, and one more bar closes the list: two rows give
    // "A|*.a|B|*.b||".
    for (int row = 0; row < m_rowCount; ++row)
        request.filter += GetRowText(row) + "|" + GetRowPattern(row) + "|";
    request.filter += "|";
    request.folder = m_folder;
    request.overwritePrompt = true;
    request.panelTemplate = kTemplate;
    request.okText = Text(kOkText);
    request.cancelText = Text(kCancelText);
    request.onInit = [this](ui_FilePanelDialog& dialog) {
        m_dialog = &dialog;
        if (wxSlider* slider = QualitySlider(&dialog)) {
            slider->SetRange(kSliderMin, kSliderMax);
            slider->SetTickFreq(kSliderTicks);
            // The slider starts at its top, which Finish turns into quality 2.
            slider->SetValue(kSliderMax);
        }
        if (wxChoice* combo = CompressionCombo(&dialog))
            combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnCompressionChanged(); });
        if (wxWindow* label = dialog.GetControl(kFolderLabel))
            label->SetLabel(wxString::FromUTF8(Text(kFolderText)));
        // No type change has happened yet, so the first type's compressions are filled in here.
        ApplyFileType();
    };
    request.onTypeChange = [this](ui_FilePanelDialog&) { ApplyFileType(); };
    request.onOk = [this](ui_FilePanelDialog& dialog) {
        const wxChoice* combo = CompressionCombo(&dialog);
        const wxSlider* slider = QualitySlider(&dialog);
        const std::string typed = dialog.GetPath();
        // Finish runs before the replace question because it may extend the name. A missing combo
        // passes -1, which gives format code 0 for a type that has compressions.
        Finish(typed, dialog.GetFilterIndex(), combo ? combo->GetSelection() : -1,
               slider ? slider->GetValue() : kSliderMax);
        // The replace question was asked for the name as typed, not for the one with ".wmf".
        std::error_code error;
        // The paths differ only when Finish added the extension. With the error code, a failed
        // check counts as no existing file instead of throwing.
        if (m_path != typed && std::filesystem::exists(m_path, error) &&
            ui_MessageBox(m_path + " already exists.\nDo you want to replace it?",
                          ui_MessageBoxButtons::YesNo, ui_MessageBoxIcon::Warning,
                          dialog.GetWindow()) != ui_kIdYes) {
            m_path.clear();
            return false;
        }
        return true;
    };
    const ui_FileDialogResult result = ui_FileDialog(request, m_parent);
    // The pointer was to a dialog that lives only for the run, so it must not outlast it.
    m_dialog = nullptr;
    if (!result.accepted) {
        // An OK that was refused at the replace question has already stored its choices; they are
        // cleared here.
        m_quality = m_formatCode = m_bitsPerPixel = 0;
        return wxID_CANCEL;
    }
    if (m_path.empty()) // answered by the hook: the first type, its first compression
        Finish(result.path, 0, GetCompressionList(0) ? 0 : -1, kSliderMax);
    return wxID_OK;
}

void cui_ExportGraphicDlg::Finish(std::string path, int row, int compression,
                                  int sliderPosition) {
    // The scale is reversed: position 255 gives 2, position 2 gives 255 and position 128 gives
    // 129.
    m_quality = kSliderMax + kSliderMin - sliderPosition;
    // A type with compressions takes its code from the chosen one; the row's own code counts only
    // when it has no list.
    m_formatCode = GetCompressionList(row) ? GetCompressionCode(row, compression)
                                           : GetRowCode(row);
    m_bitsPerPixel = GetRowBitsPerPixel(row);
    // Only the file name counts: a folder may well have a dot in its name.
    if (m_formatCode == flt_kWindowsMetafileCode &&
        std::filesystem::path(path).filename().string().find('.') == std::string::npos) {
        // The leading "*" of the pattern is dropped, so "drawing" becomes "drawing.wmf".
        const std::string pattern = Text(kMetafilePattern);
        path += pattern.empty() ? std::string() : pattern.substr(1);
    }
    m_path = std::move(path);
    m_folder = std::filesystem::path(m_path).parent_path().string();
}

void cui_ExportGraphicDlg::ApplyFileType() {
    wxChoice* combo = CompressionCombo(m_dialog);
    if (!combo)
        return;
    combo->Clear();
    const flt_ExportCompression* list = GetCompressionList(m_dialog->GetFilterIndex());
    if (!list) {
        combo->Disable();
        EnableQualityControls(false);
        return;
    }
    combo->Enable();
    // Entries are added in list order, so the combo's selection can be used directly as the index
    // into the compression list.
    for (; list->textId != 0; ++list)
        combo->Append(wxString::FromUTF8(Text(list->textId)));
    combo->SetSelection(0);
    // SetSelection sends no choice event, so the quality controls have to be updated explicitly.
    UpdateQualityControls();
}

void cui_ExportGraphicDlg::OnCompressionChanged() {
    UpdateQualityControls();
}

void cui_ExportGraphicDlg::UpdateQualityControls() {
    const wxChoice* combo = CompressionCombo(m_dialog);
    const flt_ExportCompression* list =
        m_dialog ? GetCompressionList(m_dialog->GetFilterIndex()) : nullptr;
    const int selected = combo ? combo->GetSelection() : wxNOT_FOUND;
    // The order matters: a non-null list implies a dialog, and a non-zero code proves that the
    // selection lies before the list's end entry, so list[selected] may be read.
    EnableQualityControls(list && selected != wxNOT_FOUND &&
                          GetCompressionCode(m_dialog->GetFilterIndex(), selected) != 0 &&
                          list[selected].quality);
}

void cui_ExportGraphicDlg::EnableQualityControls(bool enable) {
    if (!m_dialog)
        return;
    if (wxSlider* slider = QualitySlider(m_dialog))
        slider->Enable(enable);
    for (const std::uint32_t id : kQualityLabels)
        if (wxWindow* control = m_dialog->GetControl(id))
            control->Enable(enable);
}
