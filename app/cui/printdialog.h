// The program's print dialog: printer, range and copies, the print-what choice between the
// project and the colour swatch, the comparison of the project's size with the printer's paper,
// and the button that leaves for the print preview. A change of printer, of its paper or of the
// print-what choice closes the dialog at once so that the view opens it again with fresh counts.
#pragma once

#include "platform/print/printerdevice.h"
#include "platform/print/printers.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class app_PageRenderer;
class doc_IRuntimeDocContainer;
class doc_PrintSettings;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;

// One paper and resolution a printer offers.
struct cui_PrinterChoice {
    std::string label; // UTF-8, e.g. "Letter, 300 dpi"
    prn_PrinterGeometry geometry;
};

// The printers the dialog offers. The printing layer lists the machine's queues; "Print to File"
// is always there.
class cui_PrinterList {
public:
    virtual ~cui_PrinterList() = default;
    virtual std::vector<std::string> GetPrinterNames() const = 0;
    // The paper and resolution choices of a printer, its default first; none for an unknown one.
    virtual std::vector<cui_PrinterChoice> GetChoices(const std::string& printer) const = 0;
    // The largest device coordinate the printer's device takes.
    virtual std::int64_t GetLargestCoordinate(const std::string& printer) const = 0;
};

// The scheduler's queues (as prn_GetPrinters lists them), then "Print to File": a PDF on letter
// or A4 paper with 1/4 in margins at 300 or 600 dpi. A queue offers each of its media at each
// of its resolutions, its defaults first.
class cui_PrintToFileList : public cui_PrinterList {
public:
    static const char* const kName; // "Print to File"
    explicit cui_PrintToFileList(std::vector<prn_PrinterInfo> queues = {})
        : m_queues(std::move(queues)) {}

    std::vector<std::string> GetPrinterNames() const override;
    std::vector<cui_PrinterChoice> GetChoices(const std::string& printer) const override;
    std::int64_t GetLargestCoordinate(const std::string& printer) const override;

private:
    std::vector<prn_PrinterInfo> m_queues;
};

// The line that compares the project with the paper.
struct cui_SizeMessage {
    std::string text; // Windows-1252; empty without a printer
    bool warning = false;
};

// Made by the document view for one print preparation; lives while the view runs it. The
// container, renderer, settings and printer list are the view's and outlive it.
class cui_QNPrintDialog : public ui_Dialog {
public:
    enum ResultCode { kPrint = 0, kPreview = 1, kReopen = 2 };

    cui_QNPrintDialog(doc_IRuntimeDocContainer* container, const app_PageRenderer* renderer,
                      const doc_PrintSettings* settings, const cui_PrinterList& printers);
    ~cui_QNPrintDialog() override;

    // What the view sets before Create: the page range, the print kind (0..5: project, first
    // side, second side, fonts catalogue, graphics catalogue, other) and the printer chosen last.
    void SetPageRange(int first, int last);
    void SetPrintKind(int kind) { m_printKind = kind; }
    void SelectPrinter(const std::string& name, int choice);
    // Builds the dialog from template 1538 over parent and initialises it; false when the
    // template cannot be made.
    bool Create(wxWindow* parent);
    // Runs the dialog modally; the second side of a double-sided job first explains how to put
    // the paper back.
    int ShowModal() override;

    int GetResultCode() const { return m_resultCode; }
    int GetSelection() const { return m_selection; }
    const std::string& GetPrinterName() const { return m_printer; }
    int GetPrinterChoice() const { return m_choice; }
    // The copies typed, read when OK closes the dialog; 1 before.
    int GetCopies() const { return m_copies; }
    // Whether "Print to file" was checked when OK closed the dialog; false before.
    bool IsPrintToFile() const { return m_toFile; }
    // The paper and resolution of the printer now chosen; none when it offers no choice.
    const cui_PrinterChoice* GetChoice() const;

    bool IsPercentTooLarge() const;
    // The comparison of the project's size (the settings' page) with paper of paperWidth x
    // paperHeight inches, in the user's unit.
    static cui_SizeMessage BuildSizeMessage(const doc_PrintSettings& settings, double paperWidth,
                                            double paperHeight, std::int32_t unit);
    const cui_SizeMessage& GetSizeMessage() const { return m_sizeMessage; }

    // The dialog while it exists.
    static cui_QNPrintDialog* Active;

private:
    void OnInitDialog();
    void ShowSizeMessage();
    void FillPrinters();
    void OnPrinterChanged(wxCommandEvent& event);
    void OnPrintWhatChanged(wxCommandEvent& event);
    void OnProperties(wxCommandEvent& event);
    void OnPreview(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    // Closes the dialog as OK so that the view opens it again, unless preview was pressed.
    void Reopen();
    void Finish(int answer);

    doc_IRuntimeDocContainer* m_container; // not owned
    const app_PageRenderer* m_renderer;    // not owned
    const doc_PrintSettings* m_settings;   // not owned
    const cui_PrinterList& m_printers;
    wxStaticBitmap* m_icon = nullptr;  // control 5964
    wxStaticText* m_message = nullptr; // control 5246
    wxChoice* m_printWhat = nullptr;   // control 5741
    wxChoice* m_printerBox = nullptr;  // control 1139
    int m_resultCode = kPrint;
    bool m_toFile = false;
    int m_printKind = 0;
    int m_firstPage = 1;
    int m_lastPage = 1;
    bool m_propertiesPressed = false;
    bool m_previewPressed = false;
    int m_copies = 1;
    int m_selection = 0;
    std::string m_printer; // UTF-8
    int m_choice = 0;
    std::vector<cui_PrinterChoice> m_choices; // the chosen printer's
    cui_SizeMessage m_sizeMessage;
};
