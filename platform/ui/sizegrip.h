// The size grip of resizable dialogs: dragging it sizes its top-level window.
#pragma once

#include <wx/window.h>

// Made in two steps by a class that draws the grip; the window's minimum size stops a drag below
// it.
class ui_SizeGrip : public wxWindow {
public:
    ui_SizeGrip() = default;
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool m_dragging = false;
    wxPoint m_dragStart; // screen point of the press
    wxSize m_startSize;  // the top-level window's size at the press
};
