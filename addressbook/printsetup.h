// The print set-up of the address book: a printer of the scheduler, its paper and the
// orientation, and the device that prints on them.
#pragma once

#include "addressbook/maindlg.h"
#include "platform/print/printers.h"
#include "platform/ui/dialog.h"

#include <vector>

// Template 209, filled from the scheduler's printers (the default one selected).
class CPrintSetupDlg : public ui_Dialog {
public:
    CPrintSetupDlg(wxWindow* parent, std::vector<prn_PrinterInfo> printers);
    bool IsMade() const { return m_made; }

    // The choice, read when the dialog ended with OK.
    const prn_PrinterInfo& GetPrinter() const;
    // The selected paper, turned for landscape.
    prn_Paper GetPaper() const;

private:
    void FillPapers();

    std::vector<prn_PrinterInfo> m_printers;
    bool m_made = false;
};

// The set-up shown over parent; no device when it was cancelled, failed when the scheduler
// has no printer to offer.
ab_PrinterChoice ab_RunPrintSetup(wxWindow& parent);
