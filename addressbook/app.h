// The address book program's application object: one modal main dialog, started once per
// display; a later start hands its arguments to the first and ends.
#pragma once

#include "platform/ui/app.h"

#include <wx/timer.h>

class os_SingleInstance;

// The name of the main dialog's class, which also names the program's single instance.
inline constexpr const char* ab_kDialogClassName = "HalvornAddressBook3DialogClass";

class CAddressBookApp : public ui_App {
public:
    // The instance lock of this (first) start; it outlives the application.
    explicit CAddressBookApp(os_SingleInstance& instance);

    bool OnInit() override;
    // Runs the main dialog modally; 0 when it ended, 1 when it could not be made.
    int OnRun() override;

private:
    os_SingleInstance& m_instance;
    wxTimer m_instanceTimer;
};

// The whole program: COM for the process, the single-instance rule, then the application.
// A later start answers 0 once its arguments were handed over (or could not be).
int ab_RunProgram(int argc, char** argv);
