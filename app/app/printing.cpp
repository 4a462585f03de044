#include "app/app/printing.h"

#include <algorithm>
#include <utility>

#include <wx/app.h>
#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/printpreview.h"
#include "app/cui/printdialog.h"

#include "view/print/pagerenderer.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/copyrightnotice.h"
#include "document/doc/document.h"
#include "document/doc/printsettings.h"

#include "platform/os/codepage.h"
#include "platform/print/printerdevice.h"
#include "platform/print/printers.h"
#include "platform/ui/cursor.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"

#include "core/dia/logger.h"

namespace {

constexpr std::uint32_t kPrint = 57607;
constexpr std::uint32_t kPrintPreview = 57609;
constexpr std::uint32_t kMsgNoPrinter = 372;

app_PrintDialogHook& DialogHook() {
    static app_PrintDialogHook hook;
    return hook;
}

// The program's print dialog over the main window, or the hook that tests script.
app_PrintDialogResult RunDialog(const app_PrintDialogRequest& request, app_BasicDocument& project,
                                const app_PageRenderer& renderer, const doc_PrintSettings& settings,
                                const std::vector<prn_PrinterInfo>& printers) {
    if (DialogHook())
        return DialogHook()(request);
    const cui_PrintToFileList list(printers);
    cui_QNPrintDialog dialog(&project, &renderer, &settings, list);
    dialog.SetPageRange(request.firstPage, request.lastPage);
    dialog.SetPrintKind(request.printMode);
    dialog.SelectPrinter(request.printer, 0);
    if (!dialog.Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        return {};
    app_PrintDialogResult result;
    result.confirmed = dialog.ShowModal() == wxID_OK;
    result.action = dialog.GetResultCode();
    result.printer = dialog.GetPrinterName();
    result.copies = dialog.GetCopies();
    result.toFile = dialog.IsPrintToFile();
    return result;
}

// "Print to File" chosen, or "Print to file" checked, asks for the PDF to write; cancelling that
// cancels the print.
void AskForFile(app_PrintDialogResult& result) {
    if (!result.confirmed || result.action != cui_QNPrintDialog::kPrint || !result.file.empty() ||
        (!result.toFile && result.printer != cui_PrintToFileList::kName))
        return;
    ui_FileDialogRequest ask;
    ask.save = true;
    ask.filter = "PDF (*.pdf)|*.pdf||";
    ask.defaultExtension = "pdf";
    ask.overwritePrompt = true;
    const ui_FileDialogResult file = ui_FileDialog(ask);
    result.confirmed = file.accepted;
    result.file = file.path;
}

const prn_PrinterInfo* FindPrinter(const std::vector<prn_PrinterInfo>& printers,
                                   const std::string& name) {
    for (const auto& printer : printers)
        if (printer.name == name)
            return &printer;
    return nullptr;
}

void Tell(const std::string& text) {
    ui_MessageBox(text, ui_MessageBoxButtons::Ok, ui_MessageBoxIcon::Warning);
}

} // namespace

app_PrintDialogHook app_SetPrintDialogHook(app_PrintDialogHook hook) {
    return std::exchange(DialogHook(), std::move(hook));
}

app_PageSpan app_GetPrintPages(int sheetCount, bool doubleSided, int& pass) {
    if (!doubleSided) {
        pass = 0;
        return {1, sheetCount};
    }
    const int h = (sheetCount + 1) / 2;
    if (pass == 0)
        pass = 1;
    return pass == 1 ? app_PageSpan{1, h} : app_PageSpan{h + 1, sheetCount};
}

int app_GetSheetForPage(int page, int pass, int sheetCount) {
    const int k = page - 1;
    const int h = (sheetCount + 1) / 2;
    return pass == 1 ? 2 * k : pass == 2 ? 2 * (k - h) + 1 : k;
}

app_ViewPrinting::app_ViewPrinting() = default;
app_ViewPrinting::~app_ViewPrinting() = default;

bool app_ViewPrinting::Print(app_BasicDocument& project,
                             const std::function<void(std::uint32_t)>& post) {
    bool printed = RunJob(project, post);
    // The back sides follow the front sides as a job of their own.
    if (printed && m_pass == 2)
        printed = RunJob(project, post);
    return printed;
}

bool app_ViewPrinting::RunJob(app_BasicDocument& project,
                              const std::function<void(std::uint32_t)>& post) {
    // The document to print is fixed here, the report copy while one is active, else the
    // project; the notice, the rendering and the release use it alike.
    doc_DocDocument* document = project.IsReportActive() ? project.GetReportDocument() : nullptr;
    const bool report = document != nullptr;
    doc_PrintSettings& settings =
        report ? project.GetReportPrintSettings() : project.GetPrintSettings();
    if (!report)
        document = project.GetModel();
    if (!document)
        return false;
    // The printer the dialog starts with: the one chosen before the dialog asked to be opened
    // again, else the default queue, else the first, else "Print to File" (letter paper), which
    // is among the printers on every machine.
    std::string error;
    std::vector<prn_PrinterInfo> printers;
    {
        const ui_WaitCursor busy; // the scheduler may take a moment to answer
        printers = prn_GetPrinters(&error);
    }
    prn_PrinterInfo toFile;
    toFile.name = cui_PrintToFileList::kName;
    const auto findPrinter = [&](const std::string& name) {
        return name == toFile.name ? &toFile : FindPrinter(printers, name);
    };
    const auto defaultQueue =
        std::find_if(printers.begin(), printers.end(), [](const auto& p) { return p.isDefault; });
    const prn_PrinterInfo* defaultPrinter = defaultQueue != printers.end() ? &*defaultQueue
                                            : printers.empty()             ? &toFile
                                                                           : &printers.front();
    if (const prn_PrinterInfo* chosen = findPrinter(std::exchange(m_printer, {})))
        defaultPrinter = chosen;

    settings.SetSheetsAcross(m_sheetsAcross);
    settings.SetSheetsDown(m_sheetsDown);
    m_renderer = std::make_unique<app_PageRenderer>(document, settings);
    m_renderer->SetPrinterDC(
        prn_GetGeometry(defaultPrinter->defaultMedia.paper, defaultPrinter->defaultResolution));
    const int sheets = m_renderer->GetSheetCount();
    const app_PageSpan pages = app_GetPrintPages(sheets, m_renderer->IsDoubleSided(), m_pass);

    // A report is printed in the dialog's mode of its kind; the kind counts only while its
    // copy is what prints.
    const std::int32_t kind = report ? project.GetReportKind() : 0;
    const int mode = kind >= 1 && kind <= 3 ? kind + 2 : m_pass;
    app_PrintDialogResult choice =
        RunDialog({defaultPrinter->name, pages.first, pages.last, mode}, project, *m_renderer,
                  settings, printers);
    AskForFile(choice);
    if (choice.action == 2)
        m_printer = choice.printer;
    if (!choice.confirmed || choice.action == 1 || choice.action == 2) {
        m_pass = 0;
        m_renderer.reset();
        // The report copy stays for the preview and for the dialog opened again.
        if (choice.action == 1)
            post(kPrintPreview);
        else if (choice.confirmed && choice.action == 2)
            post(kPrint);
        else
            project.ReleaseReport(true);
        return false;
    }
    const prn_PrinterInfo* printer = findPrinter(choice.printer);
    if (!printer && choice.file.empty()) {
        m_pass = 0;
        m_renderer.reset();
        Tell(os_Cp1252ToUtf8(app_BasicApplication::LoadString(kMsgNoPrinter)));
        return false;
    }
    if (!printer)
        printer = defaultPrinter;
    m_renderer->SetPrinterDC(
        prn_GetGeometry(printer->defaultMedia.paper, printer->defaultResolution));

    // The notice is fitted into the printable part of the sheets while the job runs.
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    m_renderer->GetPrintableRectInUnits(left, top, right, bottom);
    Point2<std::int32_t> paper;
    m_renderer->GetSheetSizeInUnits(paper.x, paper.y);
    const doc_RectI printable{left, top, right, bottom};
    auto& controller = project.GetCommandController();
    controller.SetupCopyrightForOutput(true, *document, doc_OutputKind::Print, &printable, &paper);

    app_SheetRange range;
    for (int page = pages.first; page <= pages.last; ++page)
        range.sheets.push_back(app_GetSheetForPage(page, m_pass, sheets));
    m_printed = range.sheets;
    m_renderer.reset();
    std::string failure;
    {
        const ui_WaitCursor busy;
        const int dpi = printer->defaultResolution;
        if (!choice.file.empty())
            failure = app_PrintToFile(*document, settings, printer->defaultMedia.paper, dpi,
                                      choice.file, app_PrintFormat::Pdf, range);
        else
            failure = app_PrintToPrinter(*document, settings, printer->name, printer->defaultMedia,
                                         dpi, std::max(1, choice.copies),
                                         project.GetTitle().utf8_string(), range)
                          .error;
    }

    controller.SetupCopyrightForOutput(false, *document, doc_OutputKind::Print, nullptr, nullptr);
    // The copy's file stays until the project lets the report go or closes.
    project.ReleaseReport(false);
    m_sheetsAcross = settings.sheetsAcross;
    m_sheetsDown = settings.sheetsDown;
    m_pass = m_pass == 1 && failure.empty() ? 2 : 0;
    // The back sides are printed from the same copy; after the last job the project prints
    // again.
    if (m_pass != 2) {
        project.SetReportActive(false);
        app_PrintColorSwatch = false;
    }
    if (!failure.empty()) {
        m_printed.clear();
        dia_DiagnosticLogger::Instance().Log("Printing failed: " + failure, 2);
        Tell(failure);
        return false;
    }
    return true;
}
