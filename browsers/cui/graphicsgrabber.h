// The Graphics Grabber: the modeless browser of the catalogue graphics by category or keyword,
// inserting the chosen graphic into the active project or replacing the selected one with it.
#pragma once

#include "editors/cui/resizedialog.h"
#include "editors/cui/thumbnailctrl.h"

#include "core/typ/string.h"
#include "core/prs/persistentobject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CThumbnailCtrl;
class clp_DataTransfer;
class cui_IndexChildList;
class cui_IndexEntryCache;
class cui_TreeCtrl;
class doc_CommandController;
class rep_IndexObject;
class rep_ObjectSet;
class typ_GUID;
class wxTreeEvent;

class CGraphicsGrabberDlg : public CResizeDialog, public cui_IThumbnailCallback {
public:
    static constexpr std::uint32_t kTemplate = 4161;

    explicit CGraphicsGrabberDlg(wxWindow* parent);
    ~CGraphicsGrabberDlg() override;

    // Makes the window from the template (hidden) on first call; false when it cannot be made.
    bool Build();

    // The controller that receives inserts and the view's transfer object; both may be null
    // (no project open).
    void SetTarget(doc_CommandController* controller, clp_DataTransfer* transfer);
    // 1 graphic, 2 border, 3 background, 4 to 6 shape or symbol; -1 is taken as 1.
    void SetGraphicType(int type);
    void SetInsertNew(bool insertNew);
    // Applies the current type again even when it did not change.
    void ForceRefresh();

    // Insert (the dialog's OK): answers whether the controller took the graphic.
    bool InsertSelected();

    bool GetItem(std::int32_t index, std::unique_ptr<imk_Bitmap>& bitmap, std::string& name,
                 std::string& id, std::string& file, std::uint8_t& kind) override;

    int GetGraphicType() const { return m_graphicType; }
    bool IsInsertNew() const { return m_insertNew; }
    int GetSearchMode() const { return m_searchMode; }
    // The category or keyword last searched for.
    const typ_String& GetKeywordText() const { return m_keywordText; }
    CThumbnailCtrl* GetThumbnails() const { return m_thumbnails; }
    cui_TreeCtrl* GetTree() const { return m_tree; }
    std::size_t GetResultCount() const { return m_results.size(); }
    // The graphic type the selected tree or list item's root gives the insert: 2 under the
    // border root, 3 under the background root, 4 and 5 under the shape roots, else 1.
    int EffectiveGraphicType() const;

private:
    bool OnInitDialog() override;
    void BindHandlers();
    void RefreshContents();
    void FillRootTree();
    void FillCategoryTree();
    void FillKeywordList();
    void AddChildren(cui_IndexChildList& children, const std::string& parentData);
    cui_IndexChildList* GetChildren(const typ_String& query, const typ_GUID& id);
    void ShowSearchControls();
    void PrepareSearch();
    void SearchByTreeItem();
    void SearchByListItem();
    void RepeatLastSearch();
    void ShowResults(std::unique_ptr<rep_ObjectSet> set);
    std::unique_ptr<rep_ObjectSet> RunQuery(const std::string& query, const std::string& key,
                                            const std::string& value);
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnItemExpanding(wxTreeEvent& event);
    void OnThumbnailNotify(wxCommandEvent& event);
    void OnKeywordEdit();
    void SelectThumbnail();
    void EnableButtons(bool insert, bool properties, bool remove);
    void SetStatus(const typ_String& text);
    void SetSelectionText(const typ_String& text);
    std::shared_ptr<rep_IndexObject> LocateEntry(const typ_String& id) const;
    void ApplyPlacement();
    void SavePlacement();
    void UpdateInsertLabel();
    void OnCloseButton();

    wxWindow* m_parent;
    doc_CommandController* m_controller = nullptr; // borrowed
    clp_DataTransfer* m_transfer = nullptr;         // borrowed
    CThumbnailCtrl* m_thumbnails = nullptr;         // owned by the window
    cui_TreeCtrl* m_tree = nullptr;                 // owned by the window
    std::unique_ptr<cui_IndexEntryCache> m_cache;
    int m_graphicType = -1;
    bool m_forceRefresh = false;
    bool m_insertNew = true;
    int m_searchMode = 0;
    bool m_refillCategories = true;
    bool m_refillKeywords = true;
    bool m_initialised = false;
    bool m_filling = false; // the dialog itself is changing the tree or list
    bool m_closing = false;
    bool m_lastWasFind = false;
    // Display name to (is a category, GUID text); filled with the keyword list.
    std::map<typ_String, std::pair<bool, std::string>> m_keywordMap;
    std::vector<prs_ObjectProxy> m_results;
    typ_String m_selectedId;
    typ_String m_selectedName;
    typ_String m_keywordText; // the remembered keyword or category text
    std::set<void*> m_expandedOnce;
};
