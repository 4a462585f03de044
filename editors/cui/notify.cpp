/*
 * Delivers a control's notification synchronously to its parent's event handler, so the handler
 * has run by the time cui_Notify returns.
 */
#include "editors/cui/notify.h"

#include <wx/window.h>

wxDEFINE_EVENT(cui_EVT_NOTIFY, wxCommandEvent);

bool cui_Notify(wxWindow& window, int code, void* data) {
    wxWindow* parent = window.GetParent();
    if (!parent)
        return false;
    wxCommandEvent event(cui_EVT_NOTIFY, window.GetId());
    event.SetEventObject(&window);
    event.SetInt(code);
    event.SetClientData(data);
    return parent->GetEventHandler()->ProcessEvent(event);
}
