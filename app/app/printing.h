// Printing a project from its view: the printer, the page range, the print dialog, double-sided
// printing as two jobs (front sides, then back sides), the copyright notice while a job runs,
// and the sheets sent to the chosen printer or written to a PDF file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class app_BasicDocument;
class app_PageRenderer;

// What the print dialog is opened with.
struct app_PrintDialogRequest {
    std::string printer; // the default printer
    int firstPage = 1;
    int lastPage = 1;
    // 0 a project, 1 the front sides, 2 the back sides of a double-sided project, 3 a fonts
    // catalogue, 4 a graphics catalogue, 5 merged pages.
    int printMode = 0;
};

// How it ended. Action 1 asks for the preview, 2 for the dialog again.
struct app_PrintDialogResult {
    bool confirmed = false;
    int action = 0;
    std::string printer;
    int copies = 1;
    std::string file; // the PDF to write; asked for when empty and printing to a file
    bool toFile = false; // "Print to file" checked: the job goes to a PDF, not the printer
};

// The print dialog; tests script it through the hook.
using app_PrintDialogHook = std::function<app_PrintDialogResult(const app_PrintDialogRequest&)>;
app_PrintDialogHook app_SetPrintDialogHook(app_PrintDialogHook hook);

// The pages of a job for sheetCount sheets: 1..n, or for a double-sided project 1..h in pass 1
// and h + 1..n in pass 2 with h = (n + 1) / 2. A pass of 0 becomes 1 when double-sided and stays
// 0 otherwise.
struct app_PageSpan {
    int first = 1;
    int last = 0;
};
app_PageSpan app_GetPrintPages(int sheetCount, bool doubleSided, int& pass);

// The sheet (from 0) that page (from 1) prints: page - 1 outside double-sided printing,
// 2 (page - 1) in pass 1, 2 (page - 1 - h) + 1 in pass 2.
int app_GetSheetForPage(int page, int pass, int sheetCount);

// The view's printing state, kept from one job to the next.
class app_ViewPrinting {
public:
    app_ViewPrinting();
    ~app_ViewPrinting();

    // Runs a print job of the project, and the back sides' job at once after the front sides';
    // posts the commands the dialog's actions ask for through post. False when nothing printed.
    bool Print(app_BasicDocument& project, const std::function<void(std::uint32_t)>& post);

    int GetPass() const { return m_pass; }
    int GetSheetsAcross() const { return m_sheetsAcross; }
    int GetSheetsDown() const { return m_sheetsDown; }
    // The sheets of the last job, in the order printed.
    const std::vector<int>& GetPrintedSheets() const { return m_printed; }

private:
    bool RunJob(app_BasicDocument& project, const std::function<void(std::uint32_t)>& post);

    std::unique_ptr<app_PageRenderer> m_renderer;
    int m_pass = 0; // 0 none, 1 front sides, 2 back sides
    int m_sheetsAcross = 1;
    int m_sheetsDown = 1;
    std::vector<int> m_printed;
    std::string m_printer; // the printer chosen in a dialog that asked to be opened again
};
