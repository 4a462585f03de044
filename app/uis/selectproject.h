// The Select Project dialog's framework: the resizable dialog that ends with a chosen layout or
// project file, its page container with self-drawn tabs, and the base of its pages.
#pragma once

#include "app/cui/resizepage.h"
#include "core/typ/guid.h"
#include "core/typ/string.h"
#include "platform/gfx/types.h"
#include "platform/ui/dialog.h"
#include "platform/ui/font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/colour.h>
#include <wx/window.h>

class app_ExtensionList;
class app_Wallpaper;
class CButtonST;
class rep_IndexObject;
class ui_Canvas;
class uis_Main;
class uis_PropSheet;
class uis_CustomSettings;

// The answers of the dialog.
inline constexpr int uis_kIdOk = 1;
inline constexpr int uis_kIdCancel = 2;

// Where a dialog opens, from what was saved: its rectangle where it was saved on a screen of this
// size and is more than 8 pixels smaller than it both ways, maximised where it is not, centred
// on another screen size or when nothing was saved.
enum class uis_Placement { Centre, Restore, Maximise };
uis_Placement uis_DecidePlacement(const wxRect& saved, wxSize savedScreen, wxSize screen);

// One page of the dialog. Made by the dialog's CreatePages; once its window exists it is a child
// of the sheet and goes with it. Its Help (9) and Close (2) controls are icon buttons when the
// template names that class; Help asks for the page's help context, Close cancels the dialog.
class uis_PropertyPage : public cui_ResizePropertyPage {
public:
    uis_PropertyPage(uis_Main& dialog, std::uint32_t templateId);
    ~uis_PropertyPage() override;

    // Tiles the bitmap behind the page's controls.
    void SetWallpaper(std::uint32_t bitmapId);
    bool HasWallpaper() const;
    // Paints the wallpaper's part that lies in area (client coordinates) onto a canvas of the
    // area's size; nothing without a wallpaper.
    void PaintWallpaper(ui_Canvas& canvas, const wxRect& area) const;

    virtual void SaveState();
    virtual void RestoreState();
    virtual void OnActivate(bool active, wxWindow* other, bool minimised);
    // The page became the shown one; leaving it may be refused (false).
    virtual void OnSetActive() {}
    virtual bool OnKillActive() { return true; }
    // Help and Close follow the bottom-right corner.
    virtual void SetupAnchors();
    virtual void ApplyLook() = 0;
    // The icons and, by the button style setting, icon buttons or coloured ones.
    virtual void StyleButtons();
    virtual std::uint32_t GetCloseIconNormal() const;
    virtual std::uint32_t GetCloseIconHover() const;
    virtual std::uint32_t GetCloseIconPressed() const;
    virtual std::uint32_t GetCloseIconDisabled() const;
    virtual std::uint32_t GetHelpIconNormal() const;
    virtual std::uint32_t GetHelpIconHover() const;
    virtual std::uint32_t GetHelpIconPressed() const;
    virtual std::uint32_t GetHelpIconDisabled() const;

    // The font of coloured buttons, made on first use and kept.
    const ui_FontSpec& GetButtonFont();
    // The caption of the page's tab: its template's caption.
    wxString GetTabText() const;
    uis_Main& GetDialog() const { return m_dialog; }
    // Null when the template's control is not an icon button.
    CButtonST* GetHelpButton() const;
    CButtonST* GetCloseButton() const;

protected:
    bool OnInitDialog() override;
    // The look settings of the run.
    const uis_CustomSettings& Look() const;
    // Button style 0: the icon alone, over the wallpaper. Style 1: the page's button colours,
    // flat setting and font.
    void StyleIconButton(CButtonST& button);
    void StyleColouredButton(CButtonST& button);

private:
    void OnPaint(wxPaintEvent& event);

    uis_Main& m_dialog; // owns the page
    std::unique_ptr<app_Wallpaper> m_wallpaper;
    std::optional<ui_FontSpec> m_buttonFont;
};

// The strip of tabs over the pages, drawn by itself: the tabs in their fills and font, the
// strip's background above the band that joins the selected tab to the page.
class uis_TabCtrl : public wxWindow {
public:
    struct Look {
        gfx_Color selectedFill, unselectedFill, background, selectedText, unselectedText;
        typ_String face;
        std::int32_t pointSize = 0;
        bool bold = false;
    };

    uis_TabCtrl(wxWindow* parent, const Look& look);

    void AddTab(const wxString& text);
    int GetTabCount() const { return int(m_tabs.size()); }
    void SetSelection(int index);
    int GetSelection() const { return m_selection; }
    // The tab under a point of the client area; -1 for none.
    int HitTest(wxPoint point) const;
    wxRect GetTabRect(int index) const;
    // Height of the strip with its band: the frame and dialog-frame heights and a line of the
    // screen font.
    int GetTabHeight() const { return m_tabHeight; }
    int GetFrameHeight() const { return m_frameHeight; }
    // Told the tab the user chose.
    void SetOnSelect(std::function<void(int)> onSelect) { m_onSelect = std::move(onSelect); }

    void Draw(ui_Canvas& canvas) const;

private:
    void DrawItem(ui_Canvas& canvas, int index) const;
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    int m_tabHeight;
    int m_frameHeight;
    Look m_look;
    std::unique_ptr<ui_Font> m_font;
    std::vector<wxString> m_tabs;
    std::vector<int> m_widths; // of each tab, from its text
    int m_selection = -1;
    std::function<void(int)> m_onSelect;
};

// The page container inside the dialog: the tab strip on top, the active page below it. A child
// of the dialog, the pages' windows its children.
class uis_PropSheet : public wxWindow {
public:
    uis_PropSheet();

    // Null pages are ignored.
    void AddPage(uis_PropertyPage* page);
    // Makes the sheet, its tabs from the look settings and the pages' windows in the dialog; a
    // page whose window cannot be made is left out.
    bool CreateInDialog(uis_Main& dialog);
    // Lays the tabs over a page area of w x h and answers the tab height.
    int MeasureTabs(int w, int h);
    // Sizes the sheet, its tabs and the active page to the dialog's client size.
    void ResizeToDialog(int cx, int cy);
    // Raises a minimum client size of the dialog to what the first page needs.
    void GetMinTrackSize(wxSize& minimumClientSize) const;

    void SetActivePage(int index);
    int GetActiveIndex() const;
    uis_PropertyPage* GetActivePage() const;
    int GetPageCount() const { return int(m_pages.size()); }
    uis_PropertyPage* GetPage(int index) const;
    uis_TabCtrl* GetTabCtrl() const { return m_tabs; }

    // Enter with the focus on a control of the active page: the buttons listed click, in the
    // project and saved-project lists the page's "Open Project" button clicks. False when the
    // key is not taken.
    bool HandleEnter(wxWindow* focus);

private:
    std::vector<uis_PropertyPage*> m_pages; // child windows, in tab order
    uis_TabCtrl* m_tabs = nullptr;          // a child of the sheet
    int m_active = -1;
    wxSize m_sheetDiff{-1, -1};
    wxSize m_tabDiff{-1, -1};
};

// Answers a Select Project dialog in place of the user (tests): called by DoModal once the
// dialog and its pages are made, instead of showing it; the answer is DoModal's. Answers the
// hook installed before.
using uis_SelectProjectHook = std::function<int(uis_Main&)>;
uis_SelectProjectHook uis_SetSelectProjectHook(uis_SelectProjectHook hook);

// The dialog in which a new project starts. Made for one request and run once; the pages are
// made by CreatePages while it opens and go with it.
class uis_Main : public ui_Dialog {
public:
    uis_Main(std::uint32_t templateId, wxWindow* parent);
    ~uis_Main() override;

    void SetExtensionList(const app_ExtensionList* extensions) { m_extensions = extensions; }
    const app_ExtensionList* GetExtensionList() const { return m_extensions; }

    // Opens the dialog and answers uis_kIdOk when a page chose a result, uis_kIdCancel otherwise.
    int DoModal();
    // Makes the window, its sheet and pages and places it, without running it; false when the
    // template or the first page is missing.
    bool OnInitDialog();

    // Reported by the pages. The index object stays the repository's.
    void SetLayoutResult(rep_IndexObject* layout, bool closeNow,
                         const std::optional<typ_GUID>& universe = std::nullopt);
    void SetFileResult(const typ_String& path, bool openCopy, bool closeNow);
    bool IsLayoutResult() const { return m_layoutResult; }
    // The chosen layout, once; null afterwards.
    rep_IndexObject* TakeLayoutResult();
    bool HasUniverse() const { return m_hasUniverse; }
    const typ_GUID& GetUniverse() const { return m_universe; }
    const typ_String& GetFileResult(bool& openCopy) const;

    uis_PropertyPage* GetActivePage() const;
    uis_PropSheet* GetSheet() const { return m_sheet; }

    void OnOK();
    void OnCancel();

    // Opens the tutorial's contents.
    virtual void OnHelp();
    virtual void OnActivatePage(bool active, wxWindow* other, bool minimised);
    virtual std::uint32_t GetIconId() const = 0;
    virtual void CreatePages() = 0;

protected:
    // The page goes into the tab order; null is ignored.
    void AddPage(std::unique_ptr<uis_PropertyPage> page);

private:
    void SavePlacement();
    void PlaceWindow();
    void OnSize(wxSizeEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnActivateEvent(wxActivateEvent& event);

    std::uint32_t m_dialogTemplate;
    wxWindow* m_parent;
    const app_ExtensionList* m_extensions = nullptr; // the application's
    bool m_initialised = false;
    typ_String m_resultPath;
    bool m_openCopy = false;
    bool m_layoutResult = false;
    rep_IndexObject* m_layout = nullptr; // the repository's object cache holds it
    bool m_hasUniverse = false;
    typ_GUID m_universe;
    uis_PropSheet* m_sheet = nullptr; // a child window; goes with the dialog
    // The pages CreatePages made, until their windows exist in the sheet, which then owns them.
    std::vector<std::unique_ptr<uis_PropertyPage>> m_pending;
};

// The product's dialog: template 26603 and icon 93; its pages (Home, Pre-Designed, Blank, Saved)
// come with the pages' own classes.
class QN_SelectProjectDialog : public uis_Main {
public:
    QN_SelectProjectDialog();

    std::uint32_t GetIconId() const override { return 93; }
    void CreatePages() override;
};
