// Command states of toolbar buttons.
#pragma once

class ui_CommandRouter;
class wxAuiToolBar;
class wxToolBarBase;

// Applies the router's update of every button of the toolbar whose id is a command's window id
// (ui_ToWindowId): enabled, and the pressed state of toggle buttons (check 1 pressed, 0 and 2
// released). Separators and controls placed on the bar are left alone.
void ui_UpdateToolBar(wxToolBarBase& bar, const ui_CommandRouter& router);
// The same for a docking toolbar. Pressed states are shown on every button, toggle or not, since
// the toolbars' buttons take their check mark from the update handlers alone.
void ui_UpdateToolBar(wxAuiToolBar& bar, const ui_CommandRouter& router);
