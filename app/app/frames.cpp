#include "app/app/frames.h"

#include <wx/menu.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/layerframe.h"
#include "app/app/view.h"

#include "platform/os/codepage.h"
#include "platform/ui/menu.h"

#include "core/reg/profiles.h"

bool app_RunMenuCommand(int windowId) {
    auto* app = app_GetApplication();
    const std::uint32_t command = ui_FromWindowId(windowId);
    if (!app || command == 0)
        return false;
    auto& router = app->GetRouter();
    if (!router.Update(command).enabled)
        return false;
    return router.Send(command);
}

// --- main frame ---

app_BasicMainFrame::app_BasicMainFrame(wxDocManager& manager, const wxString& title)
    : wxDocMDIParentFrame(&manager, nullptr, wxID_ANY, title, wxDefaultPosition,
                          wxSize(1024, 768)) {
    Bind(wxEVT_MENU, &app_BasicMainFrame::OnMenu, this);
    Bind(wxEVT_CLOSE_WINDOW, &app_BasicMainFrame::OnClose, this);
    Bind(wxEVT_MENU_HIGHLIGHT, &app_BasicMainFrame::OnMenuHighlight, this);
}

app_BasicMainFrame::~app_BasicMainFrame() {
    if (auto* app = app_GetApplication())
        app->GetRouter().SetTarget(ui_Route::MainFrame, nullptr);
}

bool app_BasicMainFrame::LoadFrame(std::uint32_t menuId) {
    auto bar = ui_LoadMenuBar(menuId);
    if (!bar)
        return false;
    SetMenuBar(bar.release());
    CreateStatusBar();
    prf_WindowPlacement placement;
    prf_GetAppWindowPlacement(placement);
    const auto& rect = placement.rcNormalPosition;
    if (rect.right - rect.left >= 200 && rect.bottom - rect.top >= 150)
        SetSize(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    if (auto* app = app_GetApplication())
        app->GetRouter().SetTarget(ui_Route::MainFrame, this);
    return true;
}

void app_BasicMainFrame::UpdateTitle() {
    auto* app = app_GetApplication();
    wxString title =
        wxString::FromUTF8(os_Cp1252ToUtf8(app ? app->GetProductString(1) : typ_String()));
    if (auto* document = app ? app->GetActiveDocument() : nullptr)
        title += " - " + document->GetTitle();
    if (GetTitle() != title)
        SetTitle(title);
}

void app_BasicMainFrame::OnMenu(wxCommandEvent& event) {
    if (!app_RunMenuCommand(event.GetId()))
        event.Skip();
}

void app_BasicMainFrame::OnMenuHighlight(wxMenuEvent& event) {
    const std::uint32_t command = ui_FromWindowId(event.GetMenuId());
    if (GetStatusBar())
        SetStatusText(command ? wxString::FromUTF8(ui_GetCommandPrompt(command)) : wxString());
}

void app_BasicMainFrame::OnClose(wxCloseEvent& event) {
    // Every project is asked to save first; one that answers Cancel keeps the program running.
    if (auto* manager = GetDocumentManager()) {
        if (!manager->CloseDocuments(!event.CanVeto())) {
            event.Veto();
            return;
        }
    }
    prf_WindowPlacement placement;
    prf_GetAppWindowPlacement(placement);
    const wxRect rect = GetRect();
    placement.length = 44;
    placement.rcNormalPosition = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    prf_SetAppWindowPlacement(placement);
    event.Skip();
}

// --- child frame ---

app_ChildFrame::app_ChildFrame(wxDocument* document, app_BasicView* view, wxMDIParentFrame* parent,
                               std::uint32_t menuId)
    : wxDocMDIChildFrame(document, view, parent, wxID_ANY, document->GetTitle()), m_view(view) {
    if (auto bar = ui_LoadMenuBar(menuId))
        SetMenuBar(bar.release());
    // No tab row until the view's first update sizes it.
    if (view) {
        m_pane = new CLayerFrame;
        if (!m_pane->Create(this, *view, -2))
            m_pane = nullptr; // a window made in part goes with the frame
    }
    // The project tabs give the window its size only when they are next laid out; until then it
    // takes the size of the area they fill, so the view's first update sizes its tab row there.
    if (wxWindow* client = parent->GetClientWindow())
        SetSize(client->GetClientSize());
    if (m_pane)
        m_pane->SetSize(GetClientSize());
    Bind(wxEVT_MENU, &app_ChildFrame::OnMenu, this);
}

app_ChildFrame::~app_ChildFrame() {
    auto* app = app_GetApplication();
    if (app && app->GetRouter().GetTarget(ui_Route::ChildFrame) == this)
        app->GetRouter().SetTarget(ui_Route::ChildFrame, nullptr);
}

void app_ChildFrame::OnMenu(wxCommandEvent& event) {
    if (!app_RunMenuCommand(event.GetId()))
        event.Skip();
}
