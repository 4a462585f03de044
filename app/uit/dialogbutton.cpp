/*
 * Handles a press on a toolbar button that has a drop-down arrow and runs the modal popup that
 * goes with it. A press in the arrow zone is passed to the toolbar with the screen point, and the
 * popup uses such a point as its anchor. Before the modal loop starts, the popup is placed by the
 * toolbar's dock side and registers itself as an application-wide event filter. That filter sees
 * left presses before their windows do, so it can end the popup on a press elsewhere.
 */
#include "app/uit/dialogbutton.h"

#include "app/uit/toolbar.h"

#include "platform/ui/system.h"

#include <wx/aui/auibar.h>
#include <wx/button.h>

// --- dialog button ---

uit_DialogButton::uit_DialogButton(std::uint32_t command, uit_ToolBar* toolbar)
    : m_command(command), m_toolbar(toolbar) {}

bool uit_DialogButton::OnClick(wxPoint point, const wxRect& button, bool vertical,
                               wxPoint screenPoint) {
    if (!m_toolbar)
        return true;
    wxAuiToolBar* bar = m_toolbar->GetBar();
    const int arrowWidth =
        bar ? bar->GetArtProvider()->GetElementSize(wxAUI_TBART_DROPDOWN_SIZE) : 0;
    const int zone = ArrowZone(arrowWidth, false);
    // GetRight and GetBottom name the last pixel inside, hence the + 1: a button at x 100, 40
    // wide, with a zone of 12 has its arrow from x 128.
    const bool onArrow = vertical ? point.y >= button.GetBottom() + 1 - zone
                                  : point.x >= button.GetRight() + 1 - zone;
    if (bar)
        bar->RefreshRect(button);
    if (onArrow)
        m_toolbar->OnDialogButton(m_command, screenPoint);
    return onArrow;
}

// --- popup dialog ---

uit_Dialog::uit_Dialog(std::uint32_t templateId, wxPoint screenPoint, uit_ToolBar* toolbar)
    : m_toolbar(toolbar), m_anchor(screenPoint) {
    if (toolbar && toolbar->GetBar())
        m_made = Create(toolbar->GetBar(), templateId);
}

uit_Dialog::~uit_Dialog() {
    // wxWidgets keeps a plain pointer to the filter, so it must not outlive the dialog; the flag
    // avoids removing it twice.
    if (m_filtering)
        wxEvtHandler::RemoveFilter(this);
}

int uit_Dialog::ShowModal() {
    PlaceAtPoint();
    wxEvtHandler::AddFilter(this);
    m_filtering = true;
    const int result = ui_Dialog::ShowModal();
    wxEvtHandler::RemoveFilter(this);
    m_filtering = false;
    return result;
}

void uit_Dialog::PlaceAtPoint() {
    const uit_DockSide side = m_toolbar ? m_toolbar->GetDockSide() : uit_DockSide::None;
    const bool floating = m_toolbar && m_toolbar->IsFloating();
    Move(PopupPosition(GetClientSize(), m_anchor, side, floating));
    Raise();
}

wxPoint uit_Dialog::PopupPosition(wxSize size, wxPoint anchor, uit_DockSide side, bool floating) {
    const int w = size.x, h = size.y, x = anchor.x, y = anchor.y;
    const int frameY = ui_GetSystemMetric(ui_Metric::CyDlgFrame);
    const int screenW =
        ui_GetSystemMetric(ui_Metric::CxFullScreen) - 4 * ui_GetSystemMetric(ui_Metric::CxDlgFrame);
    const int screenH = ui_GetSystemMetric(ui_Metric::CyFullScreen) - 4 * frameY;
    if (floating) {
        // The first overflow wins: with x 900, w 200 and screenW 1000, Right puts the popup at x
        // 700. If the bottom overflows too, the final shift corrects y.
        if (x + w > screenW)
            side = uit_DockSide::Right;
        else if (y + h > screenH)
            side = uit_DockSide::Bottom;
        else if (x - w < 0)
            side = uit_DockSide::Left;
        else
            side = uit_DockSide::Top;
    }
    wxPoint at;
    switch (side) {
    case uit_DockSide::Top:
    case uit_DockSide::Left:
        at = {x, y};
        break;
    case uit_DockSide::Bottom:
        at = {x, y - h - 4 * frameY};
        break;
    case uit_DockSide::Right:
        at = {x - w, y};
        break;
    case uit_DockSide::None:
        break;
    }
    if (at.x + w > screenW)
        at.x -= at.x + w - screenW;
    if (at.y + h > screenH)
        at.y -= at.y + h - screenH;
    return at;
}

int uit_Dialog::FilterEvent(wxEvent& event) {
    if (event.GetEventType() != wxEVT_LEFT_DOWN || !IsModal())
        return Event_Skip;
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    if (!window)
        return Event_Skip;
    const bool inside = wxGetTopLevelParent(window) == this;
    if (window == this) {
        const wxPoint at = static_cast<wxMouseEvent&>(event).GetPosition();
        if (GetClientRect().Contains(at))
            return Event_Skip;
    }
    // Processed keeps the press from its target, so clicking elsewhere only cancels the popup.
    if (!inside || window == this) {
        EndModal(wxID_CANCEL);
        return Event_Processed;
    }
    // Other children, and disabled buttons, get the press as usual.
    if (auto* button = wxDynamicCast(window, wxButton); button && button->IsEnabled()) {
        // The press is the click: the popup's handler usually ends it.
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        return Event_Processed;
    }
    return Event_Skip;
}
