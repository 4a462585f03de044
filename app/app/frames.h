// The main frame (the project tabs, the menu bar without a project, the message pane) and the
// child frame of one project window.
#pragma once

#include <memory>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/docmdi.h>

#include "platform/ui/command.h"

#include "core/typ/guid.h"
#include "core/typ/string.h"

class app_BasicDocument;
class app_BasicView;
class CLayerFrame;
class cui_AppToolBar;
class cui_StatusBar;
class uit_ToolBar;

// The picture tiled behind the project windows, from the resource chain.
class app_Wallpaper {
public:
    explicit app_Wallpaper(std::uint32_t bitmapId);
    const wxBitmap& GetBitmap() const { return m_bitmap; }

private:
    wxBitmap m_bitmap;
};

// The first command of the Window menu's project list; one command per open project follows.
inline constexpr std::uint32_t kFirstProjectWindowCommand = 65280;
inline constexpr std::uint32_t kProjectWindowCommands = 9;

class app_BasicMainFrame : public wxDocMDIParentFrame, public ui_CommandTarget {
public:
    app_BasicMainFrame(wxDocManager& manager, const wxString& title);
    ~app_BasicMainFrame() override;

    // Loads the menu bar, the status bar and the saved placement; false when the menu bar is
    // missing.
    bool LoadFrame(std::uint32_t menuId);
    // The title: the product name, and the active project's title after a dash.
    void UpdateTitle();

    // Makes the five toolbars, docks them, restores their saved layout and saves their state.
    void SetupToolBars();
    // The saved layout, unless it names a docked bar the frame does not have. False when it was
    // ignored or there was none.
    bool RestoreDockState();
    cui_AppToolBar* GetBar(std::uint32_t barId) const;
    // Null before LoadFrame made it.
    cui_StatusBar* GetAppStatusBar() const;
    bool IsBarVisible(std::uint32_t barId) const;
    // The bar's title (Windows-1252); empty for a bar the frame lacks.
    typ_String GetBarName(std::uint32_t barId) const;
    bool AreLabelsShown(std::uint32_t barId) const;
    bool AreLabelsRight(std::uint32_t barId) const;
    // Shows or hides the bar (toggle) or keeps it as it is, then saves the settings.
    void ShowBar(std::uint32_t barId, bool toggle);
    // Labels on or off (or right or not); a hidden bar that gets labels is shown.
    void ToggleLabels(std::uint32_t barId);
    void ToggleLabelsRight(std::uint32_t barId);
    // The docking layout and the label modes of every bar.
    void SaveToolbarSettings();
    // The toolbar menu at a screen point, for a bar or the frame; none for other windows.
    void OnToolbarMenu(wxWindow* clicked, wxPoint screenPoint);
    wxAuiManager& GetDockManager() { return m_dock; }

    // Opens the web page of a kind (app_MakeWebAddress) with the desktop's browser; message 388
    // when it cannot be started.
    void OpenWebPage(std::int32_t kind);
    // Starts the address book program from the folder its application path names; nothing
    // happens when none is registered.
    void OnAddressBook();
    // Enabled exactly when the address book engine can be created, run and asked for its
    // interface.
    void OnUpdateAddressBook(ui_CommandUpdate& update);
    // Reminds the user to save the project: message 164 with its title (without the modified
    // mark), unless a window holds the mouse. The reminder time becomes now.
    void SaveReminder(app_BasicDocument* document);
    // Lists the open projects at the end of the Window menu of a menu bar, after its last
    // separator, the active one checked.
    void UpdateWindowMenu(wxMenuBar& bar) const;
    // The closing screen of the editions that have one; none here.
    virtual void ShowSellupScreen() {}
    // The blank layouts the Options sheet offers as the start-up project; none here.
    virtual std::vector<typ_GUID> GetBlankLayoutIds() const { return {}; }
    // The Options sheet (caption 150, the blank layouts, no Apply button), modal; its result is
    // not used.
    void OnOptions();
    // The Content Packs dialog without a parent, modal.
    void OnContentPacks();
    bool HasWallpaper() const { return m_wallpaper && m_wallpaper->GetBitmap().IsOk(); }
    // Shows the wallpaper over the area of the project windows while there is none.
    void UpdateWallpaper();

private:
    void AddCommands();
    // Turns one of the bar's label flags over; turning it on shows a hidden bar.
    void ToggleLabelMode(std::uint32_t barId, bool (uit_ToolBar::*get)() const,
                         void (uit_ToolBar::*set)(bool));
    void OnPaintWallpaper(wxPaintEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);

    wxAuiManager m_dock; // lays out the bars around the project tabs once SetupToolBars ran
    std::vector<std::unique_ptr<cui_AppToolBar>> m_bars;
    std::unique_ptr<app_Wallpaper> m_wallpaper;
    // Laid over the project tabs' area, which the toolkit draws itself; owned by the frame.
    wxWindow* m_wallpaperWindow = nullptr;
};

class app_ChildFrame : public wxDocMDIChildFrame, public ui_CommandTarget {
public:
    app_ChildFrame(wxDocument* document, app_BasicView* view, wxMDIParentFrame* parent,
                   std::uint32_t menuId);
    ~app_ChildFrame() override;

    app_BasicView* GetProjectView() const { return m_view; }
    // The pane that holds the view; null when it could not be made.
    CLayerFrame* GetLayerFrame() const { return m_pane; }

private:
    void OnMenu(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    app_BasicView* m_view;
    CLayerFrame* m_pane = nullptr; // the frame's only client window
};

// Runs the command of a menu or toolbar event through the router when it is enabled; false
// when the event names no enabled command.
bool app_RunMenuCommand(int windowId);

// The main frame's first rectangle: the saved one when it is of a usable size (at least
// 200 x 150), else the screen's work area, which the first start fills.
wxRect app_GetFramePlacement(const wxRect& saved, const wxRect& workArea);
