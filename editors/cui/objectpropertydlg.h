// The Effects window: its owner, which follows the active view and tells the visible page of
// selection and object changes, and the modeless sheet with the pages, tab pictures and the
// saved placement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/icon.h>
#include <wx/weakref.h>

#include "editors/cui/colorpage.h"
#include "editors/cui/effectpage.h"
#include "editors/cui/fontpage.h"
#include "editors/cui/observer.h"
#include "editors/cui/shapepage.h"
#include "platform/ui/propertysheet.h"

class cui_ObjectPropertyDlg;
class cui_ObjectPropertyPage;
class wxShowEvent;
class wxWindow;
class wxWindowDestroyEvent;

// The sheet of the Effects window, owned by cui_ObjectPropertyDlg. Its window is a modeless
// tool window made hidden; hiding does not destroy it, and its top-left corner and the screen
// size are saved when it goes.
class cui_ObjectPropertyDlgBase : public ui_PropertySheet {
public:
    // The default tab bitmaps and where a window goes when nothing is saved.
    static constexpr std::uint32_t kNormalTabBitmap = 4206;
    static constexpr std::uint32_t kLargeTabBitmap = 4205;
    static constexpr std::int32_t kDefaultX = 563;
    static constexpr std::uint32_t kSmallIcon = 4222;

    cui_ObjectPropertyDlgBase(cui_ObjectPropertyDlg& owner, std::uint32_t captionId,
                              wxWindow* parent, std::size_t firstPage);
    ~cui_ObjectPropertyDlgBase() override;

    // An id of 0 keeps the present one.
    void SetTabBitmaps(std::uint32_t normal, std::uint32_t large);
    // The hidden window; false when it exists already or cannot be made.
    bool CreateWindow();
    // While the window is shown: the active page hears of the changed object, or reloads from
    // the selection without one. Hidden pages are brought up to date when they are activated.
    void UpdateActivePage(prs_PersistentObject* object);

    cui_FontPropertyPage& GetFontPage() { return m_fontPage; }
    cui_EffectPropertyPage& GetEffectPage() { return m_effectPage; }
    cui_ColorPropertyPage& GetColorPage() { return m_colorPage; }
    cui_ShapePropertyPage& GetShapePage() { return m_shapePage; }

protected:
    void OnInitDialog() override;

private:
    // Adds the page with its picture of the tab bitmap (the page's place among the four).
    void AddTabPage(cui_ObjectPropertyPage& page, int picture);
    void PlaceWindow(wxWindow& window) const;
    void SavePlacement();
    void OnShow(wxShowEvent& event);
    void OnWindowDestroy(wxWindowDestroyEvent& event);

    // The pages in tab order.
    cui_FontPropertyPage m_fontPage;
    cui_EffectPropertyPage m_effectPage;
    cui_ColorPropertyPage m_colorPage;
    cui_ShapePropertyPage m_shapePage;
    cui_ObjectPropertyDlg& m_owner; // owns this sheet
    std::vector<int> m_tabPictures; // per tab, its picture of the tab bitmap
    wxIcon m_smallIcon;
    std::uint32_t m_normalBitmap = kNormalTabBitmap;
    std::uint32_t m_largeBitmap = kLargeTabBitmap; // kept for the setting; 96 dpi is normal
    bool m_placementSaved = false;                 // once per window
};

// Owned by the application for the whole run: made on first use, its window created once and
// shown and hidden by the application, which calls SetView whenever a view becomes active or
// inactive.
class cui_ObjectPropertyDlg : public cui_Observer {
public:
    // The application passes caption 151, the main window and page 0.
    cui_ObjectPropertyDlg(std::uint32_t captionId, wxWindow* parent, std::size_t firstPage);
    ~cui_ObjectPropertyDlg() override;

    void SetTabBitmaps(std::uint32_t normal, std::uint32_t large);
    // Makes the sheet's window (hidden) when it has none; the window, or null.
    wxWindow* Create();
    // UpdateView, then the active page is refreshed when the view changed; answers whether it
    // did (false without a sheet).
    virtual bool SetView(vcw_ViewContext* view, bool detach);

    cui_ObjectPropertyDlgBase* GetSheet() const { return m_sheet.get(); }

protected:
    void OnSelectionSet() override;
    void OnDirtyObject(prs_PersistentObject& object) override;

private:
    wxWeakRef<wxWindow> m_parent; // the main window
    std::unique_ptr<cui_ObjectPropertyDlgBase> m_sheet;
};
