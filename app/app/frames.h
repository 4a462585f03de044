// The main frame (the project tabs, the menu bar without a project, the message pane) and the
// child frame of one project window.
#pragma once

#include <wx/docmdi.h>

#include "platform/ui/command.h"

class app_BasicView;
class CLayerFrame;

class app_BasicMainFrame : public wxDocMDIParentFrame, public ui_CommandTarget {
public:
    app_BasicMainFrame(wxDocManager& manager, const wxString& title);
    ~app_BasicMainFrame() override;

    // Loads the menu bar, the status bar and the saved placement; false when the menu bar is
    // missing.
    bool LoadFrame(std::uint32_t menuId);
    // The title: the product name, and the active project's title after a dash.
    void UpdateTitle();

private:
    void OnMenu(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnMenuHighlight(wxMenuEvent& event);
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
