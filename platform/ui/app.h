// The application object of the window layer: the event loop, command states updated when idle,
// and keys turned into commands through the active accelerator table.
#pragma once

#include "platform/ui/accelerator.h"
#include "platform/ui/command.h"

#include <wx/app.h>

class wxMenuBar;
class wxToolBarBase;

class ui_App : public wxApp {
public:
    ui_App();

    ui_CommandRouter& GetRouter() { return m_router; }
    ui_AcceleratorTable& GetAccelerators() { return m_accelerators; }

    // A key pressed anywhere in the application runs the command of the active table when that
    // command is enabled; other keys reach the focused window.
    int FilterEvent(wxEvent& event) override;
    // Updates the commands of a menu bar from the router (also done for the top window's bar
    // whenever the application is idle).
    void UpdateMenuBar(wxMenuBar& bar) const;
    // The same for a toolbar's buttons (done for the top window's toolbar when idle).
    void UpdateToolBar(wxToolBarBase& bar) const;

private:
    void OnIdle(wxIdleEvent& event);

    ui_CommandRouter m_router;
    ui_AcceleratorTable m_accelerators;
};
