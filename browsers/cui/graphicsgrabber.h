// The Graphics Grabber: the modeless browser of the catalogue graphics by category or keyword,
// inserting the chosen graphic into the active project or replacing the selected one with it.
#pragma once

#include "editors/cui/resizedialog.h"
#include "browsers/cui/mediaprompt.h"
#include "editors/cui/thumbnailctrl.h"

#include "core/typ/string.h"
#include "core/prs/persistentobject.h"
#include "repository/rep/repository.h"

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
class rep_GUIDList;
class rep_IndexObject;
class rep_ObjectSet;
class typ_GUID;
class wxCloseEvent;
class wxTreeEvent;

// While it is active the dialog is the repository's media prompt: it asks through the shell's
// prompt and, when the user gives up, stops loading thumbnails until the refresh it posts.
class CGraphicsGrabberDlg : public CResizeDialog,
                            public cui_IThumbnailCallback,
                            public rep_IResolvePath {
public:
    static constexpr std::uint32_t kTemplate = 4161;
    static constexpr std::uint32_t kMediaRefresh = 5930; // posted after a refused media prompt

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
    // Installs the media prompt and re-checks the enabled packs and the universe (active), or
    // gives the repository its previous prompt back.
    void OnActivate(bool active);

    // Without browsing a refusal stops the thumbnails and posts kMediaRefresh; with browsing it
    // throws exc_Exception.
    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;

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
    std::unique_ptr<rep_ObjectSet>
    RunQuery(const std::string& query, const typ_TNamedList<typ_Variant>& parameters);
    void FindByKeywords();
    void OnContextMenu();
    void DeleteSelected();
    void EditProperties();
    void ImportGraphics();
    void ManageContentPacks();
    // Notes the enabled packs and the universe, and titles the window; true when either changed.
    bool CheckRepositoryState();
    void InstallMediaPrompt(bool install);
    void OnMediaRefresh();
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnItemExpanding(wxTreeEvent& event);
    void OnThumbnailNotify(wxCommandEvent& event);
    void OnKeywordEdit();
    void SelectThumbnail();
    void EnableButtons(bool insert, bool properties, bool remove);
    void SetStatus(const typ_String& text);
    void SetSelectionText(const typ_String& text);
    void ApplyPlacement();
    void SavePlacement();
    void UpdateInsertLabel();
    void OnCloseButton();
    void OnQueryEndSession(wxCloseEvent& event);
    // The selected graphic's file when it is the user's; false (told) when it is missing.
    bool CheckUserFile();
    void DragSelected();
    void ScrollSelectionIntoView();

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
    bool m_mediaMissing = false; // a media prompt was refused: no thumbnails are loaded
    // Display name to (is a category, GUID text); filled with the keyword list.
    std::map<typ_String, std::pair<bool, std::string>> m_keywordMap;
    std::vector<prs_ObjectProxy> m_results;
    typ_String m_selectedId;
    typ_String m_selectedName;
    typ_String m_keywordText; // the remembered keyword or category text
    std::set<void*> m_expandedOnce;
    std::map<typ_String, std::string> m_keywordNames; // keyword name to GUID text, for Find
    std::unique_ptr<rep_GUIDList> m_packs;            // enabled at the last check
    typ_GUID m_universe;                              // current at the last check
    std::unique_ptr<rep_IResolvePath> m_mediaPrompt;  // the shell's, asked first
    cui_MediaPromptSlot m_promptSlot;
};
