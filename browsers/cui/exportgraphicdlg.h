// The Save dialog of Export Object(s): a file name, one of the export file types, for some types
// a compression, and for compressions with the quality flag an image quality.
#pragma once

#include <string>

struct flt_ExportCompression;
class ui_FilePanelDialog;
class wxWindow;

class cui_ExportGraphicDlg {
public:
    // parent null: the main window.
    explicit cui_ExportGraphicDlg(wxWindow* parent = nullptr);
    // Writes the remembered folder back to "Export".
    ~cui_ExportGraphicDlg();
    cui_ExportGraphicDlg(const cui_ExportGraphicDlg&) = delete;
    cui_ExportGraphicDlg& operator=(const cui_ExportGraphicDlg&) = delete;

    // wxID_OK or wxID_CANCEL.
    int DoModal();
    std::string GetPathName() const { return m_path; }
    const std::string& GetInitialFolder() const { return m_folder; }
    // While DoModal runs.
    ui_FilePanelDialog* GetDialog() const { return m_dialog; }

    // The results, 0 until OK.
    int GetQuality() const { return m_quality; }
    int GetFormatCode() const { return m_formatCode; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }

    // The rows of the export format table.
    int GetFormatCount() const { return m_rowCount; }
    std::string GetRowText(int row) const;    // UTF-8
    std::string GetRowPattern(int row) const; // UTF-8
    int GetRowCode(int row) const;
    int GetRowBitsPerPixel(int row) const;
    // The row's list or null; the code of entry j, 0 when the row has no list or it ends first.
    const flt_ExportCompression* GetCompressionList(int row) const;
    int GetCompressionCode(int row, int j) const;

    // While DoModal runs: refill the compression combo for the selected file type, and decide
    // whether the quality controls apply.
    void ApplyFileType();
    void OnCompressionChanged();
    void UpdateQualityControls();
    void EnableQualityControls(bool enable);

private:
    // The results for the row, compression entry (-1: none) and slider position; the metafile
    // type's name without an extension gets ".wmf".
    void Finish(std::string path, int row, int compression, int sliderPosition);

    wxWindow* m_parent;
    int m_rowCount = 0;
    std::string m_folder; // the initial one, then the chosen file's
    std::string m_path;
    int m_quality = 0;
    int m_formatCode = 0;
    int m_bitsPerPixel = 0;
    ui_FilePanelDialog* m_dialog = nullptr;
};
