// The Graphic Properties dialog: one catalogue entry's thumbnail, name, location, licence,
// keywords and categories, editable for the entries of the user's own catalogue.
#pragma once

#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

class cui_DisableTreeCtrl;
class cui_IndexChildList;
class cui_IndexEntryCache;
class imk_Bitmap;
class rep_IndexObject;
class ui_Canvas;
class wxTreeEvent;
class wxTreeItemId;
class wxWindowDestroyEvent;

// Made on the caller's stack for one entry: the caller sets the thumbnail, the name and the
// object identifier, runs DoModal and reads the results afterwards (the object outlives the
// window). The entry is loaded one second after the window opens; until then every editable
// control is locked. OK writes the categories and keywords itself; the name, file name and
// folder are the caller's to store.
class CGraphicPropsDlg : public ui_Dialog {
public:
    static constexpr int kFailed = -1111; // the entry could not be found, loaded or stored
    static constexpr std::uint32_t kTemplate = 4162;

    explicit CGraphicPropsDlg(wxWindow* parent);
    ~CGraphicPropsDlg() override;

    // 1 after a successful OK, 2 after Cancel, kFailed otherwise (also when the window cannot
    // be made).
    int DoModal();
    // Makes the window and initialises it without running it (for pictures); false when the
    // template cannot be made.
    bool Build();

    // Draws the thumbnail aspect-fitted on white over the whole canvas.
    void DrawThumbnail(ui_Canvas& canvas) const;
    cui_DisableTreeCtrl* GetTree() const { return m_tree; }

    // The catalogue entry of that GUID text in the enabled packs, or null (a failure is logged).
    static std::shared_ptr<rep_IndexObject> LocateEntry(const typ_String& id);
    // Whether the entry belongs to the user's own catalogue, the one that may be edited.
    static bool IsWritableEntry(const rep_IndexObject& entry);

    std::unique_ptr<imk_Bitmap> m_thumbnail; // may be none
    typ_String m_location;                   // paths in the file system's bytes
    typ_String m_name;                       // Windows-1252, as every text below
    typ_String m_licenceText;
    typ_String m_objectId; // GUID text of the entry
    typ_String m_fileName;
    typ_String m_folder;
    bool m_categoriesEdited = false;
    bool m_keywordsModified = false;

private:
    void OnInitDialog();
    void OnDestroy(wxWindowDestroyEvent& event);
    void OnTimer();
    void LoadEntry();
    bool FillTree();
    // The cache entry's child list, fetched afresh; null when there is none.
    cui_IndexChildList* GetCacheEntry(const typ_String& query, const typ_GUID& id);
    void AddChildren(cui_IndexChildList& children, const std::string& parentData);
    void DisableReserved();
    void OnItemExpanding(wxTreeEvent& event);
    void OnNameChanged();
    void OnEditCategories();
    void OnNewLocation();
    void OnOk();
    bool StoreCategories(rep_IndexObject& entry);
    bool StoreKeywords(rep_IndexObject& entry);
    std::vector<typ_String> ReservedNames();
    void CollectChecked(const wxTreeItemId& parent, std::vector<typ_String>& names);
    void UpdateControls();
    void End(int code);

    wxWindow* m_parent;                           // borrowed; may be null
    cui_DisableTreeCtrl* m_tree = nullptr;        // control 5956, owned by the window
    wxWindow* m_thumbnailArea = nullptr;          // drawn over control 5471, owned by the window
    std::unique_ptr<cui_IndexEntryCache> m_cache; // the category queries
    typ_String m_reservedId1;
    typ_String m_reservedId2;
    bool m_closing = false;
    bool m_writable = false;
    int m_timer = 0;                 // the load timer's id while it runs
    std::set<typ_String> m_assigned; // category names, byte order
    std::set<void*> m_expandedOnce;  // tree item ids filled by an expansion
};
