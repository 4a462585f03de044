// The Saved Projects page of the Select Project dialog: the projects of the folder where the
// user last saved or opened one, a live preview of the selected file, "Open a copy", the open
// dialog through "&Browse..." and "Open Project".
#pragma once

#include "app/uis/selectproject.h"

#include "document/flt/filters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class cui_PreviewPane;
class doc_DocDocument;
class ui_Font;
class wxListBox;

// Made by the dialog's CreatePages; its window is a child of the sheet. It keeps at most one
// preview document open, closed before another opens, before the result goes to the dialog and
// with the page.
class uis_Saved : public uis_PropertyPage {
public:
    static constexpr std::uint32_t kList = 26604;
    static constexpr std::uint32_t kLocationLabel = 26605;
    static constexpr std::uint32_t kPathLabel = 26606;
    static constexpr std::uint32_t kPreview = 26621;
    static constexpr std::uint32_t kOpenProject = 26623;
    static constexpr std::uint32_t kBrowse = 26625;
    static constexpr std::uint32_t kCounter = 26627;
    static constexpr std::uint32_t kOpenCopy = 26642;
    static constexpr std::uint32_t kOpenCopyGroup = 26643;
    static constexpr std::uint32_t kOpenCopyText = 26644;
    static constexpr std::uint32_t kOpenCopyLabel = 26652;
    static constexpr std::uint32_t kOpenCopyBack = 26717;

    uis_Saved(uis_Main& dialog, std::uint32_t templateId);
    ~uis_Saved() override;

    void SetupAnchors() override;
    void ApplyLook() override;
    void StyleButtons() override;

    // The pattern of the project files listed ("*.qn"), Windows-1252.
    virtual typ_String GetFileMask() const = 0;
    // The open dialog's filter: "name|pattern|...||", Windows-1252.
    virtual typ_String GetFileFilter() const = 0;

    // Previews the selected entry unless it is the one shown already.
    void OnSelectionChange();
    // Checks the selected project opens and hands it to the dialog; a warning when it does not.
    void OnOpenProject();
    // The open dialog; its choice, with its own copy option, goes to the dialog.
    void OnBrowse();

    // The folder listed (the file system's bytes), empty when none is remembered or it is gone.
    const std::string& GetFolder() const { return m_folder; }
    doc_DocDocument* GetPreviewDocument() const { return m_preview.get(); }
    cui_PreviewPane* GetPreviewPane() const { return m_pane.get(); }
    // Windows-1252; empty while a preview shows or nothing is selected.
    const typ_String& GetErrorText() const { return m_errorText; }
    bool IsOpenCopyChecked() const { return m_openCopy == 1; }
    // The preview area without a preview, at area of the page's canvas: its background and the
    // error text centred on one line.
    void DrawPreviewArea(ui_Canvas& canvas, const wxRect& area) const;

protected:
    bool OnInitDialog() override;

private:
    wxListBox* GetList() const;
    // Lists the mask's files of the remembered folder, once per dialog run.
    void FillList();
    void UpdateCounter(int position);
    // Folder + "/" + the entry's name.
    std::string EntryPath(int index) const;
    std::unique_ptr<doc_DocDocument> OpenForPreview(const std::string& path);
    void ClosePreview();
    bool IsProjectExtension(std::string_view extension) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    flt_FilterProxy m_filter; // the native filter, through which previews open and close
    std::unique_ptr<cui_PreviewPane> m_pane;
    std::unique_ptr<doc_DocDocument> m_preview; // opened for the preview; closed through m_filter
    bool m_layoutNeeded = false;
    int m_lastPreviewed = -1;
    int m_openCopy = 0; // the check box's value
    std::string m_folder;
    typ_String m_errorText;
    std::unique_ptr<ui_Font> m_listFont; // the list's; lives as long as the list shows it
};

// The product's Saved Projects page: template 26618 on the product's wallpaper, Quillan
// projects.
class QN_SelectSavedPanel : public uis_Saved {
public:
    explicit QN_SelectSavedPanel(uis_Main& dialog);

    typ_String GetFileMask() const override;
    typ_String GetFileFilter() const override;
};
