/*
 * Starts the address book program and runs its main dialog. ab_RunProgram takes the instance lock
 * first; a later start passes its arguments on and ends before COM or wxWidgets is started. In the
 * first start wxEntry calls OnInit, which installs the dialog functions the rest of the program
 * calls, and then OnRun, which polls the lock from a timer while the main dialog is modal.
 */
#include "addressbook/app.h"

#include "addressbook/editentry.h"
#include "addressbook/exchangedlgs.h"
#include "addressbook/maindlg.h"
#include "addressbook/messages.h"
#include "addressbook/module.h"
#include "addressbook/printsetup.h"
#include "platform/com/runtime.h"
#include "platform/os/instance.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

CAddressBookApp::CAddressBookApp(os_SingleInstance& instance) : m_instance(instance) {}

bool CAddressBookApp::OnInit() {
    ab_GetModule();
    ab_SetMessageCaption();
    ab_EntryDialogs dialogs;
    dialogs.editEntry = ab_RunEditEntry;
    dialogs.printSetup = ab_RunPrintSetup;
    dialogs.importEntries = ab_RunImport;
    dialogs.exportEntries = ab_RunExport;
    ab_SetEntryDialogs(std::move(dialogs));
    return true;
}

int CAddressBookApp::OnRun() {
    CAddressBookDlg dialog;
    if (!dialog.Create())
        return 1;
    SetTopWindow(&dialog);
    // A later start on this display brings this one forward.
    m_instanceTimer.Bind(wxEVT_TIMER, [this, &dialog](wxTimerEvent&) {
        if (!m_instance.ReceiveArguments().empty())
            dialog.RaiseForAnotherStart();
    });
    m_instanceTimer.Start(250);
    dialog.ShowModal();
    // The timer's handler holds a reference to the local dialog, so it stops before that dialog
    // goes out of scope.
    m_instanceTimer.Stop();
    SetTopWindow(nullptr);
    return 0;
}

int ab_RunProgram(int argc, char** argv) {
    os_SingleInstance instance(os_SessionInstanceName(ab_kDialogClassName));
    if (!instance.IsFirst()) {
        // The program's own name is left out: argc 3 gives two arguments, argc 0 an empty list.
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        if (!instance.SendArguments(arguments))
            std::fprintf(stderr, "The address book already running on this display does not "
                                 "answer.\n");
        return 0;
    }
    com_CoInitialize();
    wxApp::SetInstance(new CAddressBookApp(instance));
    const int result = wxEntry(argc, argv);
    com_CoUninitialize();
    return result;
}
