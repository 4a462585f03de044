// Toolbar buttons whose arrow opens a popup dialog, and the base of those popups: a modal dialog
// that opens at the clicked point and closes as Cancel on a click outside it.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/gdicmn.h>

class uit_ToolBar;
enum class uit_DockSide;

// The dialog part of a toolbar button; the toolbar owns it and hands it the clicks on the
// button.
class uit_DialogButton {
public:
    uit_DialogButton(std::uint32_t command, uit_ToolBar* toolbar);

    std::uint32_t GetCommand() const { return m_command; }

    // The length of the arrow zone at the button's end (its right, or its bottom on a vertical
    // bar): the arrow image's width, doubled for large images, plus 2 pixels.
    static int ArrowZone(int arrowWidth, bool largeImages) {
        return (largeImages ? 2 * arrowWidth : arrowWidth) + 2;
    }
    // A press at the point (bar coordinates) on the button. In the arrow zone the button is
    // redrawn, the toolbar's OnDialogButton gets the screen point and the result is true;
    // elsewhere it is false and the bar runs the command.
    bool OnClick(wxPoint point, const wxRect& button, bool vertical, wxPoint screenPoint);

private:
    std::uint32_t m_command;
    uit_ToolBar* m_toolbar; // owns this button
};

// A popup of a toolbar made from a dialog template. It runs modally at its anchor point; a left
// press outside it closes it as Cancel, and a press on one of its buttons acts at once as a
// click on it.
class uit_Dialog : public ui_Dialog, public wxEventFilter {
public:
    // The dialog is made on the template with the toolbar's bar as its parent; without a
    // toolbar, or when the template is missing, IsOk() is false.
    uit_Dialog(std::uint32_t templateId, wxPoint screenPoint, uit_ToolBar* toolbar);
    ~uit_Dialog() override;

    bool IsOk() const { return m_made; }
    // Placed at the point, then modal.
    int ShowModal() override;
    virtual void PlaceAtPoint();

    // The popup's top left for its client size at the anchor (screen coordinates) on a bar
    // docked at a side or floating: below and right of the point on a bar at the top or left,
    // above it at the bottom, left of it at the right; a floating bar picks the side by the
    // screen edges; then pushed back inside the screen less four dialog frames.
    static wxPoint PopupPosition(wxSize size, wxPoint anchor, uit_DockSide side, bool floating);

    int FilterEvent(wxEvent& event) override;

private:
    uit_ToolBar* m_toolbar; // the popup's owner; outlives the modal run
    wxPoint m_anchor;
    bool m_made = false;
    bool m_filtering = false;
};
