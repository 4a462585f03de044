// The application object of the window layer: the event loop, command states updated when idle,
// and keys turned into commands through the active accelerator table.
#pragma once

#include "platform/ui/accelerator.h"
#include "platform/ui/command.h"

#include <wx/app.h>

class wxKeyEvent;
class wxMenuBar;
class wxToolBarBase;

// A window that handles its own keys: a key pressed in it or in one of its children is offered
// to it before anything else and never becomes a command of the accelerator table.
class ui_KeyPreview {
public:
    virtual ~ui_KeyPreview() = default;
    // True when the key was handled and must go no further.
    virtual bool PreviewKey(const wxKeyEvent& event) = 0;
};

class ui_App : public wxApp {
public:
    ui_App();

    ui_CommandRouter& GetRouter() { return m_router; }
    ui_AcceleratorTable& GetAccelerators() { return m_accelerators; }

    // A key pressed anywhere in the application runs the command of the active table when that
    // command is enabled; other keys reach the focused window. Keys of a ui_KeyPreview window go
    // to that window instead.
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
