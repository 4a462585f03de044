// The print preview window: one page at a time as it will print, with the preview's toolbar and
// a side bar whose two tabs hold the "Page Setup" and "Special Options" panels.
#pragma once

#include "app/app/printpreview.h"
#include "platform/print/printerdevice.h"
#include "platform/ui/dialog.h"
#include "view/vcw/offscreenwindow.h"

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

class app_PageRenderer;
class doc_DocDocument;
class doc_IRuntimeDocContainer;
class doc_PrintSettings;
class wxNotebook;
class wxScrollBar;
class ui_Canvas;
class wxKeyEvent;
class wxScrollEvent;

// A panel's window from its template: shows the control states of its panel and hands the
// user's clicks, typing, focus changes and spins to it. Owned by the side bar's tab control.
class app_PanelWindow : public ui_Panel {
public:
    struct Handlers {
        std::function<void(std::uint32_t id, bool checked)> clicked;
        std::function<void(std::uint32_t id, const std::string& text)> typed;
        std::function<void(std::uint32_t id)> focusIn;
        std::function<void(std::uint32_t id)> focusOut;
        std::function<void(std::uint32_t id, int delta)> spin;
        std::function<void()> changed; // after every handled action
        std::function<void()> escape;
    };

    bool Create(wxWindow* parent, std::uint32_t templateId, Handlers handlers);
    void ShowState(const app_PanelControls& controls);

private:
    void Watch(std::uint32_t id, wxWindow& control);
    void OnKey(wxKeyEvent& event);

    Handlers m_handlers;
};

// Lives from the view's Print Preview command to its close, over the disabled main frame. The
// document, its print settings and container belong to the project and outlive it.
class app_PrintPreviewView : public wxFrame {
public:
    app_PrintPreviewView(doc_DocDocument& document, doc_PrintSettings& settings,
                         doc_IRuntimeDocContainer* container, const prn_PrinterGeometry& printer,
                         std::int64_t largestCoordinate);
    ~app_PrintPreviewView() override;

    // Builds the window, the toolbar, the side bar and the panels over parent, which is
    // disabled until the preview closes; false when a template cannot be made.
    bool Create(wxWindow* parent);
    // Lets go of the project before it closes: the panels and the renderer go at once, the window
    // once the program is idle, and nothing of it touches the project again.
    void ReleaseProject();

    int GetCurrentIndex() const { return m_index; }
    int GetPageCount() const;
    void ShowPage(int index);
    void Scroll(app_PreviewScroll code, int thumb);
    // The commands of the toolbar and the side bar.
    void OnCommand(std::uint32_t id);
    bool IsCommandEnabled(std::uint32_t id) const;
    // Fills both panels on the first update and enables the side bar's buttons.
    void UpdateCommands();
    void SelectTab(int tab);
    // Draws the current page as the page area shows it onto the canvas, which has its size.
    void DrawPage(ui_Canvas& canvas);

    app_PPPageSetupDialog& GetPageSetup() { return *m_pageSetup; }
    app_PPOptionDialog& GetOptions() { return *m_options; }
    app_PanelWindow* GetPageSetupWindow() const { return m_pageSetupWindow; }
    ui_Panel* GetToolbar() const { return m_toolbar; }
    ui_Panel* GetSideBar() const { return m_sideBar; }
    wxWindow* GetPageArea() const { return m_pageArea; }

private:
    void RefreshPanels();
    void PaintPage();
    void OnScrollEvent(wxScrollEvent& event);
    void OnClose(wxCloseEvent& event);

    doc_DocDocument& m_document;
    doc_PrintSettings& m_settings;
    doc_IRuntimeDocContainer* m_container; // not owned; may be null
    vcw_OffscreenWindow m_surface;         // the page area's size and resolution for the renderer
    std::unique_ptr<app_PageRenderer> m_renderer;
    std::unique_ptr<app_PPPageSetupDialog> m_pageSetup;
    std::unique_ptr<app_PPOptionDialog> m_options;
    wxWindow* m_disabled = nullptr;               // the main frame, enabled again on close
    ui_Panel* m_toolbar = nullptr;                // owned by this window
    ui_Panel* m_sideBar = nullptr;                // owned by this window
    wxNotebook* m_tabs = nullptr;                 // control 146 of the side bar
    app_PanelWindow* m_pageSetupWindow = nullptr; // owned by the tab control
    app_PanelWindow* m_optionWindow = nullptr;
    wxWindow* m_pageArea = nullptr;
    wxScrollBar* m_scrollBar = nullptr;
    int m_index = 0;
    int m_currentTab = 0;
    bool m_panelsFilled = false;
    bool m_printingFromPreview = false;
    // The project went first (only the empty window is left), or the window is going.
    bool m_released = false;
};
