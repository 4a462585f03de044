/*
 * Lets tests work toolbars in a shown frame without a mouse. BarFrame::Click sends a press and a
 * release to the toolbar window; the menu event that results goes from the frame to the
 * application's router and on to m_target, which notes the command in m_routed. TestBar records
 * combo commits in the same way. Pump runs queued events, so effects are visible once it returns.
 */
#include "app/tests/uit_fixture.h"

#include "app/uit/dialogbutton.h"

#include "platform/ui/app.h"

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/utils.h>

namespace uit_test {

namespace {

// The commands the tests click: each one recorded when it runs.
constexpr std::uint32_t kClicked[] = {57601, 57607, 5829, 5851, 57603};

} // namespace

void Pump(int times) {
    for (int i = 0; i < times; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

bool TestBar::Create(wxFrame* frame, std::uint32_t id) {
    // Kept until the end so that the caller learns of a failure after the remaining setup has run.
    const bool made = CreateBar(frame, "Standard", id, 5760, 5761, 5762, 5763);
    AddMenuButton(57601, 5779, false);
    AddMenuButton(5829, 28101, true);
    ResetButtons();
    SetLabelMode(false, false);
    return made;
}

void TestBar::OnComboCommit(std::uint32_t command) {
    // Records 0 for the value when a test has set no reader.
    commits.emplace_back(command, readValue ? readValue() : 0);
}

BarFrame::BarFrame()
    : m_frame(new wxFrame(nullptr, wxID_ANY, "Toolbars", wxPoint(0, 0), wxSize(900, 400))) {
    m_manager.SetManagedWindow(m_frame);
    for (const std::uint32_t command : kClicked)
        m_target.OnCommand(command, [this, command] { m_routed.push_back(command); });
    Router().SetTarget(ui_Route::MainFrame, &m_target);
    m_frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        // A command the router doesn't take is skipped, so wxWidgets goes on looking for a
        // handler.
        if (!Router().Send(ui_FromWindowId(event.GetId())))
            event.Skip();
    });
    m_frame->Show();
}

BarFrame::~BarFrame() {
    // Order matters: the router outlives m_target, the manager must release the frame while it
    // still exists, and Destroy only schedules the deletion, which Pump then lets happen.
    Router().SetTarget(ui_Route::MainFrame, nullptr);
    m_manager.UnInit();
    m_frame->Destroy();
    Pump(2);
}

ui_CommandRouter& BarFrame::Router() {
    return static_cast<ui_App*>(wxTheApp)->GetRouter();
}

void BarFrame::Update() {
    m_manager.Update();
    Pump();
}

wxPoint BarFrame::Click(uit_ToolBar& bar, std::uint32_t command, Where where) {
    Update();
    wxAuiToolBar* window = bar.GetBar();
    const wxRect rect = window->GetToolRect(ui_ToWindowId(command));
    // Measures the arrow part as the button does, so JustLeftOfArrow lands right beside its edge:
    // with right edge 50 and a zone of 10, x is 40.
    const int zone = uit_DialogButton::ArrowZone(
        window->GetArtProvider()->GetElementSize(wxAUI_TBART_DROPDOWN_SIZE), false);
    const int y = rect.y + rect.height / 2;
    wxPoint at(rect.x + 3, y);
    if (where == Where::Arrow)
        at.x = rect.GetRight() - 1;
    else if (where == Where::JustLeftOfArrow)
        at.x = rect.GetRight() - zone;
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetPosition(at);
        event.SetLeftDown(type == wxEVT_LEFT_DOWN);
        window->GetEventHandler()->ProcessEvent(event);
    }
    Pump(2);
    return at;
}

} // namespace uit_test
