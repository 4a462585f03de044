/*
 * Runs commands from keys and keeps the menus and the toolbar in step with the command states. The
 * filter sees a key before its window does, and the idle handler refreshes the top frame's bars.
 * Both ask the same router.
 */
#include "platform/ui/app.h"

#include "platform/ui/menu.h"
#include "platform/ui/toolbar.h"

#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

ui_App::ui_App() {
    Bind(wxEVT_IDLE, &ui_App::OnIdle, this);
}

int ui_App::FilterEvent(wxEvent& event) {
    if (event.GetEventType() != wxEVT_KEY_DOWN)
        return Event_Skip;
    auto& key = static_cast<wxKeyEvent&>(event);
    // The climb ends at the key's own top-level window, so a dialog's keys are not offered to a
    // window that owns the dialog.
    for (auto* window = wxDynamicCast(event.GetEventObject(), wxWindow); window;
         window = window->GetParent()) {
        if (auto* preview = dynamic_cast<ui_KeyPreview*>(window))
            return preview->PreviewKey(key) ? Event_Processed : Event_Skip;
        if (window->IsTopLevel())
            break;
    }
    const auto command = m_accelerators.Translate(key);
    if (!command || !m_router.Update(*command).enabled)
        return Event_Skip;
    return m_router.Send(*command) ? Event_Processed : Event_Skip;
}

void ui_App::UpdateMenuBar(wxMenuBar& bar) const {
    for (std::size_t i = 0; i < bar.GetMenuCount(); ++i)
        ui_UpdateMenu(*bar.GetMenu(i), m_router);
}

void ui_App::UpdateToolBar(wxToolBarBase& bar) const {
    ui_UpdateToolBar(bar, m_router);
}

void ui_App::OnIdle(wxIdleEvent& event) {
    // Lets the toolkit's own idle handling run as well.
    event.Skip();
    auto* frame = wxDynamicCast(GetTopWindow(), wxFrame);
    if (!frame)
        return;
    if (wxMenuBar* bar = frame->GetMenuBar())
        UpdateMenuBar(*bar);
    if (wxToolBar* tools = frame->GetToolBar())
        UpdateToolBar(*tools);
}
