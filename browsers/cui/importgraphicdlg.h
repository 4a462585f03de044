// The Import Graphic dialog: graphic files picked with a preview, inserted into the project or
// filed into the user's catalogue under checked categories and typed keywords.
#pragma once

#include "core/typ/string.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/treebase.h>

class cui_DisableTreeCtrl;
class cui_IndexChildList;
class cui_IndexEntryCache;
class gfx_DeviceContext;
class img_Bitmap;
class img_ImageFile;
class rep_IndexObject;
class ui_FilePanelDialog;
class wxWindow;

// Made on the caller's stack and run with DoModal. After OK the caller inserts every path of
// GetPathNames (modes 0 and 2), or, in mode 1, reads the flags: the files are already filed.
class cui_ImportGraphicDlg {
public:
    static constexpr int kInsertGraphic = 0;
    static constexpr int kImportToGrabber = 1;
    static constexpr int kInsertPhoto = 2;

    // fileName: a file to preselect, or empty; parent null: the main window.
    cui_ImportGraphicDlg(int mode, const std::string& fileName = {}, wxWindow* parent = nullptr);
    // Writes the remembered folder back to "Import".
    ~cui_ImportGraphicDlg();
    cui_ImportGraphicDlg(const cui_ImportGraphicDlg&) = delete;
    cui_ImportGraphicDlg& operator=(const cui_ImportGraphicDlg&) = delete;

    // wxID_OK or wxID_CANCEL.
    int DoModal();

    // Files one graphic into the user catalogue: its thumbnail, path and name in the entry, then
    // saved. Shows its own message and answers false when the file cannot be read or saved.
    static bool ImportFile(const typ_String& path, rep_IndexObject& entry,
                           wxWindow* parent = nullptr);

    // What construction decided.
    const std::string& GetTitle() const { return m_title; }
    // "description|pattern|...||" in UTF-8.
    const std::string& GetFilter() const { return m_filter; }
    // 1-based, as the file types are counted.
    int GetFilterIndex() const { return m_filterIndex; }
    const std::string& GetInitialFolder() const { return m_folder; }
    bool IsImportToGrabber() const { return m_importToGrabber; }

    // After OK: every selected path in order.
    const std::vector<std::string>& GetPathNames() const { return m_paths; }
    bool HasCategoriesChanged() const { return m_categoriesChanged; }
    bool HasKeywordsChanged() const { return m_keywordsChanged; }

    // While DoModal runs.
    ui_FilePanelDialog* GetDialog() const { return m_dialog; }
    cui_DisableTreeCtrl* GetTree() const;
    // The preview's file and its decoded picture (null while nothing is previewed).
    const img_Bitmap* GetPreviewBitmap() const { return m_bitmap.get(); }
    // Paints the preview frame of that size: white, the picture fitted and centred.
    void DrawPreview(gfx_DeviceContext& dc, int width, int height);

    // What the dialog does on its timer, on Add New Category and on OK; the tests call them.
    void OnTimer();
    void OnAddNewCategory();
    // Each checked item's text, then its parent's and its grandparent's, in tree order.
    std::vector<typ_String> CollectCategories();
    // The keywords edit split at ",", ";" and ".", trimmed, without the shape roots' names.
    std::vector<typ_String> CollectKeywords();

private:
    void OnInit(ui_FilePanelDialog& dialog);
    void OnSelectionChange(ui_FilePanelDialog& dialog);
    bool OnOk(ui_FilePanelDialog& dialog);
    void ShowPreview(const std::string& path);
    void DropPreview();
    void EnableCategoryControls(bool enable);
    void FillCategoryTree();
    void InsertLevel(const wxTreeItemId& parent, const cui_IndexChildList& list);
    void OnItemExpanding(const wxTreeItemId& item);
    void DisableShapeRoots();
    void InsertNewCategory(const typ_String& name);
    void AddKeyword(const typ_String& name);
    // The import of one path with the dialog's categories and keywords; false when it failed.
    bool ImportPath(const std::string& path);
    std::vector<typ_String> ShapeRootNames();
    wxWindow* Window() const;

    int m_mode;
    wxWindow* m_parent; // borrowed
    std::string m_title;
    std::string m_filter;
    int m_filterIndex = 1;
    std::string m_fileName;
    std::string m_folder; // the initial one, then the chosen files'
    bool m_importToGrabber = false;
    bool m_checkBoxEnabled = true;
    bool m_categoriesChanged = false;
    bool m_keywordsChanged = false;
    bool m_closing = false;
    std::vector<std::string> m_paths;
    std::vector<std::string> m_selected; // the paths listed in the file combo
    std::unique_ptr<cui_IndexEntryCache> m_cache;
    std::unique_ptr<img_ImageFile> m_image;
    std::unique_ptr<img_Bitmap> m_bitmap;
    std::optional<int> m_timer;
    ui_FilePanelDialog* m_dialog = nullptr;
    wxWindow* m_preview = nullptr; // child of the panel, over the preview frame
};
