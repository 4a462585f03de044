/*
 * Collects what the user wants printed and on which printer. The view sets range, kind and
 * printer, then calls Create, which fetches, binds and fills the controls, and ShowModal; the
 * handlers store what was chosen and close through Finish. The closing answer alone is not enough:
 * OK comes from both printing and reopening, Cancel from both cancelling and previewing, so
 * GetResultCode has to be read with it. The print-what choice lives in the global
 * app_PrintColorSwatch, which carries it from one opening to the next.
 */
#include "app/cui/printdialog.h"

#include "app/app/application.h"
#include "app/app/printpreview.h"
#include "core/reg/profiles.h"
#include "document/doc/printsettings.h"
#include "document/doc/runtimedoccontainer.h"
#include "platform/os/codepage.h"
#include "platform/res/resource.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/picture.h"
#include "platform/ui/text.h"
#include "view/print/pagerenderer.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

cui_QNPrintDialog* cui_QNPrintDialog::Active = nullptr;
const char* const cui_PrintToFileList::kName = "Print to File";

namespace {

constexpr std::uint32_t kPrinterBox = 1139;
constexpr std::uint32_t kProperties = 1025;
constexpr std::uint32_t kSelection = 1057;
constexpr std::uint32_t kAll = 1056;
constexpr std::uint32_t kFromPage = 1152;
constexpr std::uint32_t kToPage = 1153;
constexpr std::uint32_t kCopies = 1154;
constexpr std::uint32_t kPrintToFile = 1040;
constexpr std::uint32_t kPrintWhat = 5741;
constexpr std::uint32_t kMessage = 5246;
constexpr std::uint32_t kIcon = 5964;
constexpr std::uint32_t kPreviewButton = 5742;
constexpr std::uint32_t kOk = 1;
constexpr std::uint32_t kCancel = 2;
constexpr std::uint32_t kHelp = 57670;

constexpr std::uint32_t kWarningIcon = 5965;
constexpr std::uint32_t kMsgPercentTooLarge = 5201;
constexpr std::uint32_t kMsgReinsert = 5225;
constexpr std::uint32_t kSizesMatch = 5966;
constexpr std::uint32_t kSizesDiffer = 5967;
constexpr std::uint32_t kColorSwatchEntry = 4881;
// Indexed by the print kind, 0 to 5; kinds 0 and 5 share an entry. OnInitDialog keeps the index in
// range.
constexpr std::uint32_t kKindEntries[] = {4880, 5213, 5214, 5951, 5952, 4880};
// Letter and A4 are 8.5 - 8.27 = 0.23 apart in width and so differ; 8.45 against 8.5 still
// matches.
constexpr double kSizeTolerance = 0.1; // inches

constexpr double kQuarterInch = 0.25;

wxString Text(std::uint32_t id) {
    return ui_Shown(app_BasicApplication::LoadString(id));
}

void Tell(std::uint32_t id, wxWindow* parent) {
    ui_MessageBox(os_Cp1252ToUtf8(app_BasicApplication::LoadString(id)), ui_MessageBoxButtons::Ok,
                  ui_MessageBoxIcon::None, parent);
}

cui_PrinterChoice Paper(const std::string& name, const prn_Paper& paper, int dpi) {
    const auto pixels = [dpi](double inches) { return static_cast<std::int32_t>(inches * dpi); };
    cui_PrinterChoice choice;
    choice.label = name + ", " + std::to_string(dpi) + " dpi";
    choice.geometry = {dpi,
                       dpi,
                       pixels(paper.width),
                       pixels(paper.height),
                       pixels(paper.marginLeft),
                       pixels(paper.marginTop),
                       pixels(paper.width - paper.marginLeft - paper.marginRight),
                       pixels(paper.height - paper.marginTop - paper.marginBottom)};
    return choice;
}

cui_PrinterChoice Paper(const char* name, double width, double height, int dpi) {
    prn_Paper paper;
    paper.width = width;
    paper.height = height;
    paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = kQuarterInch;
    return Paper(name, paper, dpi);
}

} // namespace

// cui_PrintToFileList

std::vector<std::string> cui_PrintToFileList::GetPrinterNames() const {
    std::vector<std::string> names;
    for (const prn_PrinterInfo& queue : m_queues)
        names.push_back(queue.name);
    // Last, so the constructor's front() is a real queue when there is one and this entry when
    // there is none.
    names.push_back(kName);
    return names;
}

std::vector<cui_PrinterChoice> cui_PrintToFileList::GetChoices(const std::string& printer) const {
    for (const prn_PrinterInfo& queue : m_queues) {
        if (queue.name != printer)
            continue;
        std::vector<cui_PrinterChoice> choices;
        // A label already listed is dropped. With Letter at 600 as default, media Letter and A4
        // and resolutions 300 and 600, the list is Letter 600, Letter 300, A4 300, A4 600: the
        // default stays at index 0 and does not come twice.
        const auto add = [&](const prn_Media& media, int dpi) {
            cui_PrinterChoice choice = Paper(media.name, media.paper, dpi);
            if (std::ranges::none_of(
                    choices, [&](const cui_PrinterChoice& c) { return c.label == choice.label; }))
                choices.push_back(std::move(choice));
        };
        add(queue.defaultMedia, queue.defaultResolution);
        for (const prn_Media& media : queue.media)
            for (const std::int32_t dpi : queue.resolutions)
                add(media, dpi);
        return choices;
    }
    if (printer != kName)
        return {};
    return {Paper("Letter", 8.5, 11.0, 300), Paper("Letter", 8.5, 11.0, 600),
            Paper("A4", 210 / 25.4, 297 / 25.4, 300), Paper("A4", 210 / 25.4, 297 / 25.4, 600)};
}

std::int64_t cui_PrintToFileList::GetLargestCoordinate(const std::string&) const {
    return prn_kMaxDeviceCoordinate;
}

// cui_QNPrintDialog

cui_QNPrintDialog::cui_QNPrintDialog(doc_IRuntimeDocContainer* container,
                                     const app_PageRenderer* renderer,
                                     const doc_PrintSettings* settings,
                                     const cui_PrinterList& printers)
    : m_container(container), m_renderer(renderer), m_settings(settings), m_printers(printers) {
    Active = this;
    const auto names = printers.GetPrinterNames();
    if (!names.empty())
        SelectPrinter(names.front(), 0);
}

// Leaves Active alone when a dialog made later has already taken it over.
cui_QNPrintDialog::~cui_QNPrintDialog() {
    if (Active == this)
        Active = nullptr;
}

void cui_QNPrintDialog::SetPageRange(int first, int last) {
    m_firstPage = first;
    m_lastPage = last;
}

// The index is stored unchecked, as GetChoice tests it on each use. The new choices replace the
// old list, so a pointer got from GetChoice before this call is no longer valid.
void cui_QNPrintDialog::SelectPrinter(const std::string& name, int choice) {
    m_printer = name;
    m_choice = choice;
    m_choices = m_printers.GetChoices(name);
}

const cui_PrinterChoice* cui_QNPrintDialog::GetChoice() const {
    if (m_choice < 0 || m_choice >= static_cast<int>(m_choices.size()))
        return nullptr;
    return &m_choices[static_cast<std::size_t>(m_choice)];
}

bool cui_QNPrintDialog::Create(wxWindow* parent) {
    if (!ui_Dialog::Create(parent, 1538))
        return false;
    m_printerBox = dynamic_cast<wxChoice*>(GetControl(kPrinterBox));
    m_printWhat = dynamic_cast<wxChoice*>(GetControl(kPrintWhat));
    m_message = dynamic_cast<wxStaticText*>(GetControl(kMessage));
    m_icon = dynamic_cast<wxStaticBitmap*>(GetControl(kIcon));
    if (!m_printerBox || !m_printWhat || !m_message || !m_icon)
        return false;
    m_printerBox->Bind(wxEVT_CHOICE, &cui_QNPrintDialog::OnPrinterChanged, this);
    m_printWhat->Bind(wxEVT_CHOICE, &cui_QNPrintDialog::OnPrintWhatChanged, this);
    GetControl(kProperties)->Bind(wxEVT_BUTTON, &cui_QNPrintDialog::OnProperties, this);
    GetControl(kPreviewButton)->Bind(wxEVT_BUTTON, &cui_QNPrintDialog::OnPreview, this);
    GetControl(kOk)->Bind(wxEVT_BUTTON, &cui_QNPrintDialog::OnOk, this);
    GetControl(kCancel)->Bind(wxEVT_BUTTON, &cui_QNPrintDialog::OnCancel, this);
    for (const std::uint32_t id : {kMessage, kPrintWhat, kPreviewButton, kIcon, kHelp})
        GetControl(id)->Bind(wxEVT_CONTEXT_MENU, &cui_QNPrintDialog::OnContextMenu, this);
    // The unnumbered statics and group boxes carry ids that wx made up.
    for (wxWindow* child : GetChildren())
        if (child->GetId() < 0 &&
            (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxStaticBox*>(child)))
            child->Bind(wxEVT_CONTEXT_MENU, &cui_QNPrintDialog::OnContextMenu, this);
    SetAffirmativeId(kOk);
    // Escape then acts as a click on Cancel, so it too goes through OnCancel and drops the colour
    // swatch.
    SetEscapeId(kCancel);
    // Comes after the controls are fetched, since it fills them. SetSelection and ChangeValue send
    // no event in wxWidgets, so the handlers bound above do not run meanwhile.
    OnInitDialog();
    return true;
}

void cui_QNPrintDialog::OnInitDialog() {
    GetControl(kSelection)->Hide();
    if (auto* all = dynamic_cast<wxRadioButton*>(GetControl(kAll)))
        all->SetValue(true);
    if (auto* from = dynamic_cast<wxTextCtrl*>(GetControl(kFromPage)))
        from->ChangeValue(wxString::Format("%d", m_firstPage));
    if (auto* to = dynamic_cast<wxTextCtrl*>(GetControl(kToPage)))
        to->ChangeValue(wxString::Format("%d", m_lastPage));
    FillPrinters();

    m_printWhat->Clear();
    const int kind = m_printKind >= 0 && m_printKind <= 5 ? m_printKind : 0;
    m_printWhat->Append(Text(kKindEntries[kind]));
    m_printWhat->Append(Text(kColorSwatchEntry));
    // The global decides, so a dialog opened again shows the earlier choice; OnPrintWhatChanged
    // compares against this index.
    m_selection = app_PrintColorSwatch ? 1 : 0;
    m_printWhat->SetSelection(m_selection);
    if (!m_previewPressed)
        m_resultCode = kPrint;

    // Has to follow FillPrinters, which may change the printer whose coordinate limit is used
    // here.
    if (IsPercentTooLarge())
        Tell(kMsgPercentTooLarge, this);
    ShowSizeMessage();
}

void cui_QNPrintDialog::FillPrinters() {
    m_printerBox->Clear();
    int chosen = 0;
    for (const std::string& name : m_printers.GetPrinterNames()) {
        if (name == m_printer)
            chosen = static_cast<int>(m_printerBox->GetCount());
        m_printerBox->Append(wxString::FromUTF8(name));
    }
    if (m_printerBox->GetCount() > 0) {
        m_printerBox->SetSelection(chosen);
        const std::string name =
            m_printerBox->GetString(static_cast<unsigned>(chosen)).utf8_string();
        // Only a printer no longer listed falls back to the first one and its default; a printer
        // still listed keeps its chosen paper.
        if (name != m_printer)
            SelectPrinter(name, 0);
    }
}

int cui_QNPrintDialog::ShowModal() {
    if (m_printKind == 2) {
        // The explanation comes once the dialog is on the screen, over it.
        CallAfter([this] { Tell(kMsgReinsert, this); });
    }
    return ui_Dialog::ShowModal();
}

// The largest zoom comes from the page's device size and the chosen printer's coordinate limit. A
// maximum of 250 against a zoom of 400 answers true, an equal maximum false; without renderer or
// settings there is nothing to compare.
bool cui_QNPrintDialog::IsPercentTooLarge() const {
    if (!m_renderer || !m_settings)
        return false;
    int width = 0;
    int height = 0;
    m_renderer->GetPageDeviceSize(width, height);
    const double maximum = app_GetMaxPrintPercent(width, height, m_settings->percentZoom,
                                                  m_printers.GetLargestCoordinate(m_printer));
    return maximum < m_settings->percentZoom;
}

// The comparison is done in inches; the unit only changes the figures shown. When rotation and
// landscape differ, 8.5 x 11 paper is swapped to 11 x 8.5, so a page 11 wide and 8.5 high matches.
cui_SizeMessage cui_QNPrintDialog::BuildSizeMessage(const doc_PrintSettings& settings,
                                                    double paperWidth, double paperHeight,
                                                    std::int32_t unit) {
    // A project that lies across the paper is compared crosswise.
    if (settings.rotation != settings.landscape)
        std::swap(paperWidth, paperHeight);
    const double width = settings.pageWidth;
    const double height = settings.pageHeight;
    cui_SizeMessage message;
    // One side out by more than the tolerance is enough. With fitToPage or multiFaceTraversal set
    // there is no warning, and the kSizesMatch text is used even for sizes that differ.
    if (std::fabs(paperWidth - width) > kSizeTolerance ||
        std::fabs(paperHeight - height) > kSizeTolerance)
        message.warning = !settings.fitToPage && !settings.multiFaceTraversal;
    const double f = uip_OptionsProfile::UnitsPerInch(unit);
    const std::string name = uip_OptionsProfile::GetUnitsName(unit);
    const std::string format =
        app_BasicApplication::LoadString(message.warning ? kSizesDiffer : kSizesMatch);
    char text[1024];
    // Both string table entries must take two numbers and a string, then the same again, in this
    // order, as the compiler cannot check a format loaded at run time. Text past 1023 characters
    // is cut off.
    std::snprintf(text, sizeof text, format.c_str(), f * width, f * height, name.c_str(),
                  f * paperWidth, f * paperHeight, name.c_str());
    message.text = text;
    return message;
}

void cui_QNPrintDialog::ShowSizeMessage() {
    m_sizeMessage = {};
    const cui_PrinterChoice* choice = GetChoice();
    if (m_renderer && m_settings && choice && choice->geometry.dpiX > 0 &&
        choice->geometry.dpiY > 0) {
        const prn_PrinterGeometry& g = choice->geometry;
        m_sizeMessage = BuildSizeMessage(*m_settings, double(g.sheetWidth) / g.dpiX,
                                         double(g.sheetHeight) / g.dpiY,
                                         uip_OptionsProfile::GetUnitsOfMeasure());
    }
    m_icon->SetBitmap(m_sizeMessage.warning ? wxBitmap(ui_LoadIcon(kWarningIcon, 32)) : wxBitmap());
    m_message->SetLabel(ui_Shown(m_sizeMessage.text));
}

void cui_QNPrintDialog::Reopen() {
    if (!m_previewPressed)
        m_resultCode = kReopen;
    Finish(wxID_OK);
}

// EndModal may be called only while the modal loop runs; a dialog that is not modal keeps the
// answer as its return code and is hidden instead.
void cui_QNPrintDialog::Finish(int answer) {
    if (IsModal()) {
        EndModal(answer);
        return;
    }
    SetReturnCode(answer);
    Hide();
}

void cui_QNPrintDialog::OnPrinterChanged(wxCommandEvent&) {
    const int index = m_printerBox->GetSelection();
    // Choice 0, because an index into the old printer's list means nothing in the new one's.
    if (index != wxNOT_FOUND)
        SelectPrinter(m_printerBox->GetString(static_cast<unsigned>(index)).utf8_string(), 0);
    Reopen();
}

void cui_QNPrintDialog::OnPrintWhatChanged(wxCommandEvent&) {
    const int n = m_printWhat->GetSelection();
    if (n == m_selection || n == wxNOT_FOUND)
        return;
    m_selection = n;
    const ui_WaitCursor wait;
    // The swatch is known by its text, not its index. Leaving it releases the container's report
    // before the flag is cleared; choosing it sets the flag before the container is called.
    if (m_printWhat->GetString(static_cast<unsigned>(n)) != Text(kColorSwatchEntry)) {
        if (m_container)
            m_container->ReleaseReport(true);
        app_PrintColorSwatch = false;
    } else {
        app_PrintColorSwatch = true;
        // A failure is told by the container; the dialog still opens again.
        if (m_container)
            m_container->PrintColorSwatches();
    }
    Reopen();
}

void cui_QNPrintDialog::OnProperties(wxCommandEvent&) {
    m_propertiesPressed = true;
    wxArrayString labels;
    // Labels are added in the order of m_choices, so the row picked is the new m_choice.
    for (const cui_PrinterChoice& choice : m_choices)
        labels.Add(wxString::FromUTF8(choice.label));
    wxSingleChoiceDialog properties(this, wxString::FromUTF8(m_printer), "Properties", labels);
    if (!labels.empty())
        properties.SetSelection(m_choice >= 0 && m_choice < int(labels.size()) ? m_choice : 0);
    if (properties.ShowModal() == wxID_OK)
        m_choice = properties.GetSelection();
    m_propertiesPressed = false;
    Reopen();
}

void cui_QNPrintDialog::OnPreview(wxCommandEvent&) {
    m_resultCode = kPreview;
    m_previewPressed = true;
    Finish(wxID_CANCEL);
}

void cui_QNPrintDialog::OnOk(wxCommandEvent&) {
    // A number below 1 or no number prints one copy.
    long copies = 1;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kCopies)))
        if (!edit->GetValue().Trim().Trim(false).ToLong(&copies) || copies < 1)
            copies = 1;
    // 12000 becomes 9999. Digits too many for a long count as no number, so they give 1, not 9999.
    m_copies = static_cast<int>(std::min(copies, 9999L));
    if (auto* toFile = dynamic_cast<wxCheckBox*>(GetControl(kPrintToFile)))
        m_toFile = toFile->GetValue();
    Finish(wxID_OK);
}

void cui_QNPrintDialog::OnCancel(wxCommandEvent&) {
    // The flag outlives the dialog; left set, the next print dialog would open on the swatch.
    app_PrintColorSwatch = false;
    Finish(wxID_CANCEL);
}

void cui_QNPrintDialog::OnContextMenu(wxContextMenuEvent&) {
    // These controls have no context help.
}
