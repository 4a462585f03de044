// The base of the Select Project dialog's two catalogue pages: the bar of universes, the tree of
// their categories filled on demand, the layouts of the selected category in the derived page's
// list, and the missing-media answers while the page is active.
#pragma once

#include "app/uis/selectproject.h"
#include "repository/rep/repository.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/image.h>
#include <wx/treectrl.h>

class cui_IndexChildList;
class cui_IndexEntryCache;
class cui_Label;
class cui_RepPathResolutionHandler;
class prs_PersistentObject;
class rep_GUIDList;
class ui_Canvas;
class ui_Font;
class wxTreeEvent;

// The counter text: the format's first two "%d" become position and total.
std::string uis_FormatCounter(std::string_view format, std::int32_t position, std::int32_t total);

// The universe command of the first bar button; each further universe takes the next one.
inline constexpr std::int32_t uis_kFirstUniverseCommand = 26500;

// A vertical bar of picture buttons with their labels below, one per universe, on the page's
// left side. A click hands the button's command to the owner.
class uis_CategoryBar : public wxWindow {
public:
    uis_CategoryBar(wxWindow* parent, wxWindowID id, const wxRect& rect);

    void SetOnCommand(std::function<void(std::int32_t)> onCommand) {
        m_onCommand = std::move(onCommand);
    }
    void SetBackColor(const wxColour& colour);
    void SetTextColor(const wxColour& colour);
    // Pixels of this colour in the pictures are not drawn.
    void SetTransparentColor(const wxColour& colour) { m_mask = colour; }
    void SetLabelFont(const ui_FontSpec& font);
    // The label is Windows-1252; "&&" in it stands for one ampersand.
    void AddButton(const wxImage& picture, const std::string& label, std::int32_t command);
    void RemoveAllButtons();

    int GetButtonCount() const { return int(m_buttons.size()); }
    // The label as shown.
    std::string GetButtonText(int index) const;
    std::int32_t GetButtonCommand(int index) const;
    const wxImage& GetButtonPicture(int index) const;
    // As a click on the button; nothing outside 0 .. count - 1.
    void ClickButton(int index);
    // The button under a point of the client area; -1 for none.
    int HitTest(wxPoint point) const;

    void Draw(ui_Canvas& canvas) const;

private:
    struct Button {
        wxImage picture;
        std::string label; // as shown
        std::int32_t command;
    };
    wxRect ButtonRect(int index) const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftUp(wxMouseEvent& event);

    std::vector<Button> m_buttons;
    wxColour m_back{0, 0, 0};
    wxColour m_text{255, 255, 255};
    wxColour m_mask;
    std::unique_ptr<ui_Font> m_font;
    int m_pressed = -1; // the button the last click in the bar went to
    std::function<void(std::int32_t)> m_onCommand;
};

// A scope that keeps the page's windows from redrawing while they are refilled. Three
// process-wide counters nest: the bar, the tree and the list area; each is released once its
// last scope ends, the list area first, then the tree, then the bar.
class uis_SearchPage;
class uis_RedrawFreeze {
public:
    enum class Kind { All = 0, TreeAndList = 1, List = 2 };
    uis_RedrawFreeze(uis_SearchPage& page, Kind kind);
    ~uis_RedrawFreeze();
    uis_RedrawFreeze(const uis_RedrawFreeze&) = delete;
    uis_RedrawFreeze& operator=(const uis_RedrawFreeze&) = delete;

    static int GetBarCount() { return s_bar; }
    static int GetTreeCount() { return s_tree; }
    static int GetListCount() { return s_list; }

private:
    uis_SearchPage& m_page;
    Kind m_kind;
    static int s_bar;
    static int s_tree;
    static int s_list;
};

// Handed to the repository while a search page is active; forwards the missing-media questions
// to the page. The page removes it before it goes.
class uis_PathResolvProxy : public rep_IResolvePath {
public:
    explicit uis_PathResolvProxy(rep_IResolvePath* page) : m_page(page) {}
    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;

private:
    rep_IResolvePath* m_page; // the page's; may be null
};

class uis_SearchPage : public uis_PropertyPage, public rep_IResolvePath {
public:
    uis_SearchPage(uis_Main& dialog, std::uint32_t templateId);
    ~uis_SearchPage() override;

    void SaveState() override;
    void RestoreState() override;
    void OnActivate(bool active, wxWindow* other, bool minimised) override;
    void OnSetActive() override;
    bool OnKillActive() override;
    void SetupAnchors() override;
    void ApplyLook() override;
    void StyleButtons() override;

    virtual void ChooseLayout(const prs_ObjectProxy& handle);
    virtual void CreateCategoryBar();
    virtual void ApplyTreeLook();
    virtual void PrepareList() = 0;
    virtual void SelectUniverse(std::int32_t command);
    virtual void OnCategorySelected(const wxTreeItemId& item);
    virtual void Reload();
    virtual void FillUniverses();
    virtual bool SkipUniverse(const typ_GUID& universe);
    virtual void SetListRedraw(bool on) = 0;
    virtual void ShowLayouts(std::int32_t entry);
    virtual void SetItemCount(std::int32_t count) = 0;
    virtual void ClearList() = 0;
    virtual std::int32_t GetSelectedIndex() = 0;
    virtual std::string GetSelectedName() = 0;
    // The universes' list; null when it cannot be read.
    virtual cui_IndexChildList* GetRootEntry() = 0;

    // "Project %d of %d " and whether Open Project is enabled.
    void UpdateCounter(std::int32_t position, std::int32_t total);
    // The universe and the path of the selected category, and the selected layout's name.
    void UpdateCaption();
    // Whether the enabled content packs differ from those seen last; keeps the new list.
    bool ContentPacksChanged();
    // As the Open Project button: the selected layout goes to ChooseLayout.
    void OpenProject();

    cui_IndexEntryCache& GetCache() { return *m_cache; }
    std::int32_t GetCurrentLayoutsEntry() const { return m_layoutsEntry; }
    bool IsBusy() const { return m_busy > 0; }
    bool IsProxyInstalled() const { return m_proxyInstalled; }
    uis_CategoryBar* GetCategoryBar() const { return m_bar; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    cui_Label* GetCaptionLabel() const { return m_caption; }
    cui_Label* GetCounterLabel() const { return m_counter; }
    std::int32_t GetCurrentUniverseCommand() const { return m_universeCommand; }
    // The list area's windows besides the derived page's list, for the redraw freeze.
    std::vector<wxWindow*> GetListAreaWindows();

    // rep_IResolvePath: the page's own media questions; a refusal rebuilds the page once the
    // repository access that asked has ended.
    bool ResolveMedia(const typ_GUID& volume, const typ_String& volumeName,
                      const typ_String& relative, typ_String& location) override;
    bool ResolveMediaOrDisable(const typ_GUID& volume, const typ_String& volumeName,
                               const typ_String& relative, typ_String& location) override;

protected:
    bool OnInitDialog() override;
    // The index object of a handle, kept alive while the page lives; null for another kind.
    rep_IndexObject* ResolveLayout(const prs_ObjectProxy& handle);

    // Counts the page busy while a repository access runs.
    class BusyScope {
    public:
        explicit BusyScope(uis_SearchPage& page) : m_page(page) { ++m_page.m_busy; }
        ~BusyScope() { --m_page.m_busy; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        uis_SearchPage& m_page;
    };

private:
    struct CategoryRecord {
        std::int32_t subcategories;
        std::int32_t layouts;
    };

    void ClearUniverses();
    void AddUniverse(const typ_GUID& universe, const typ_String& name, std::int32_t command,
                     std::int32_t entry);
    wxImage FindBarPicture(const typ_GUID& universe) const;
    void ClearTree();
    void FillLevel(const wxTreeItemId& parent, std::int32_t entry);
    const CategoryRecord* RecordOf(const wxTreeItemId& item) const;
    bool SelectCategory(const typ_String& guidText);
    void InstallProxy(bool install);
    void OnRefreshRequest();
    bool RefuseMedia();
    void DownloadStuff();
    void OnTreeSelChanged(wxTreeEvent& event);
    void OnTreeExpanding(wxTreeEvent& event);

    uis_CategoryBar* m_bar = nullptr; // children of the page
    wxTreeCtrl* m_tree = nullptr;
    cui_Label* m_projectLabel = nullptr;
    cui_Label* m_caption = nullptr;
    cui_Label* m_counter = nullptr;
    std::int32_t m_universeCommand = 0;
    std::string m_universeName;
    bool m_suppress = false; // while the tree is cleared
    int m_busy = 0;
    std::int32_t m_layoutsEntry = -1;
    std::map<typ_GUID, std::int32_t> m_universeCommands;
    std::map<std::int32_t, std::int32_t> m_universeEntries;
    std::map<std::int32_t, std::string> m_universeNames;
    std::vector<CategoryRecord> m_records;
    std::map<typ_GUID, wxTreeItemId> m_categories;
    std::unique_ptr<cui_IndexEntryCache> m_cache;
    std::unique_ptr<rep_GUIDList> m_packs;
    std::unique_ptr<cui_RepPathResolutionHandler> m_mediaHandler;
    std::unique_ptr<rep_IResolvePath> m_previousHandler;
    bool m_refreshPending = false;
    bool m_proxyInstalled = false;
    std::shared_ptr<prs_PersistentObject> m_chosen; // the layout handed to the dialog
};
