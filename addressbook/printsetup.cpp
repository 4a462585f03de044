/*
 * Lets the user pick a printer, a paper and an orientation in a modal dialog and turns the pick
 * into a print device. ab_RunPrintSetup gathers the printers and a temporary folder, hands the
 * printers to the dialog and, after OK, reads the choice back from the controls. The dialog stores
 * no choice of its own: the selected rows serve as indexes into m_printers and into the chosen
 * printer's media. IsMade has to be tested before the dialog is shown or read.
 */
#include "addressbook/printsetup.h"

#include "addressbook/controls.h"
#include "addressbook/printdevice.h"
#include "platform/os/tempfile.h"

#include <wx/choice.h>
#include <wx/radiobut.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint32_t kTemplate = 209;
enum : std::uint32_t {
    kPrinterList = 1090,
    kPaperList = 1091,
    kPortrait = 1092,
    kLandscape = 1093,
};

wxChoice* Choice(ui_Dialog& dialog, std::uint32_t id) {
    return dynamic_cast<wxChoice*>(dialog.GetControl(id));
}

int Selected(const ui_Dialog& dialog, std::uint32_t id) {
    const auto* list = dynamic_cast<const wxChoice*>(dialog.GetControl(id));
    return list ? list->GetSelection() : wxNOT_FOUND;
}

} // namespace

CPrintSetupDlg::CPrintSetupDlg(wxWindow* parent, std::vector<prn_PrinterInfo> printers)
    : m_printers(std::move(printers)) {
    // The later code uses both lists without a null test, and GetPrinter needs at least one
    // printer to fall back on, so all of this must hold before m_made is true.
    m_made = !m_printers.empty() && ab_CreateDialog(*this, parent, kTemplate) &&
             Choice(*this, kPrinterList) && Choice(*this, kPaperList);
    if (!m_made)
        return;
    for (const std::uint32_t id : {kPrinterList, kPaperList})
        ab_FitDropDownList(GetControl(id));
    wxChoice* list = Choice(*this, kPrinterList);
    int selected = 0;
    // One row per printer in vector order, because GetPrinter takes the row as an index into
    // m_printers. With no default printer, row 0 is selected.
    for (std::size_t i = 0; i < m_printers.size(); ++i) {
        const prn_PrinterInfo& printer = m_printers[i];
        list->Append(wxString::FromUTF8(printer.description.empty() ? printer.name
                                                                    : printer.description));
        if (printer.isDefault)
            selected = static_cast<int>(i);
    }
    list->SetSelection(selected);
    list->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { FillPapers(); });
    // SetSelection sends no wxEVT_CHOICE, so the first paper list is filled by a direct call.
    FillPapers();
    if (auto* portrait = dynamic_cast<wxRadioButton*>(GetControl(kPortrait)))
        portrait->SetValue(true);
}

void CPrintSetupDlg::FillPapers() {
    wxChoice* papers = Choice(*this, kPaperList);
    papers->Clear();
    const prn_PrinterInfo& printer = GetPrinter();
    int selected = 0;
    for (std::size_t i = 0; i < printer.media.size(); ++i) {
        papers->Append(wxString::FromUTF8(printer.media[i].name));
        if (printer.media[i].name == printer.defaultMedia.name)
            selected = static_cast<int>(i);
    }
    papers->SetSelection(selected);
}

const prn_PrinterInfo& CPrintSetupDlg::GetPrinter() const {
    const int row = Selected(*this, kPrinterList);
    // The reference points into m_printers and is valid as long as the dialog lives. No selection
    // (-1) falls back to the first printer.
    return m_printers[row >= 0 && static_cast<std::size_t>(row) < m_printers.size() ? row : 0];
}

prn_Paper CPrintSetupDlg::GetPaper() const {
    const prn_PrinterInfo& printer = GetPrinter();
    const int row = Selected(*this, kPaperList);
    // A printer without media has no row to select, so its default paper is used.
    prn_Paper paper = row >= 0 && static_cast<std::size_t>(row) < printer.media.size()
                          ? printer.media[row].paper
                          : printer.defaultMedia.paper;
    const auto* landscape = dynamic_cast<const wxRadioButton*>(GetControl(kLandscape));
    if (landscape && landscape->GetValue()) {
        // Turned a quarter counter-clockwise: the sheet's left edge becomes its bottom.
        paper = {paper.height,      paper.width,        paper.marginTop,
                 paper.marginRight, paper.marginBottom, paper.marginLeft};
    }
    return paper;
}

ab_PrinterChoice ab_RunPrintSetup(wxWindow& parent) {
    ab_PrinterChoice choice;
    std::vector<prn_PrinterInfo> printers = prn_GetPrinters();
    const std::string folder = os_PrivateTemporaryFolder("qn-addressbook");
    if (printers.empty() || folder.empty()) {
        choice.failed = true;
        return choice;
    }
    CPrintSetupDlg dialog(&parent, std::move(printers));
    if (!dialog.IsMade()) {
        choice.failed = true;
        return choice;
    }
    if (dialog.ShowModal() != wxID_OK)
        return choice;
    const prn_PrinterInfo& printer = dialog.GetPrinter();
    // A printer that reports 600 keeps 600; one that reports 0 gets 300.
    const std::int32_t dpi = printer.defaultResolution > 0 ? printer.defaultResolution : 300;
    choice.device =
        std::make_unique<ab_PrinterPrintDevice>(printer.name, dialog.GetPaper(), dpi, folder);
    return choice;
}
