/*
 * Turns a mouse drag on a small child window into resizing of the top-level window around it. The
 * press stores the pointer position and window size, motion applies the offset to them, and
 * release or lost capture ends the drag.
 */
#include "platform/ui/sizegrip.h"

#include <wx/toplevel.h>

bool ui_SizeGrip::Create(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size) {
    if (!wxWindow::Create(parent, id, at, size, wxBORDER_NONE))
        return false;
    SetCursor(wxCursor(wxCURSOR_SIZENWSE));
    Bind(wxEVT_LEFT_DOWN, &ui_SizeGrip::OnLeftDown, this);
    Bind(wxEVT_MOTION, &ui_SizeGrip::OnMotion, this);
    Bind(wxEVT_LEFT_UP, &ui_SizeGrip::OnLeftUp, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &ui_SizeGrip::OnCaptureLost, this);
    return true;
}

void ui_SizeGrip::OnLeftDown(wxMouseEvent& event) {
    wxWindow* top = wxGetTopLevelParent(this);
    if (!top)
        return;
    m_dragging = true;
    // Screen coordinates stay comparable even if the resize moves the grip itself.
    m_dragStart = ClientToScreen(event.GetPosition());
    m_startSize = top->GetSize();
    CaptureMouse();
}

void ui_SizeGrip::OnMotion(wxMouseEvent& event) {
    wxWindow* top = wxGetTopLevelParent(this);
    if (!m_dragging || !top)
        return;
    // Measured from the press, so steps never add up: 30 right and 10 up turns 300x200 into
    // 330x190.
    const wxPoint delta = ClientToScreen(event.GetPosition()) - m_dragStart;
    top->SetSize(m_startSize + wxSize(delta.x, delta.y));
}

void ui_SizeGrip::OnLeftUp(wxMouseEvent&) {
    if (!m_dragging)
        return;
    m_dragging = false;
    if (HasCapture())
        ReleaseMouse();
}

void ui_SizeGrip::OnCaptureLost(wxMouseCaptureLostEvent&) {
    // The capture is already gone here, so it must not be released again.
    m_dragging = false;
}
