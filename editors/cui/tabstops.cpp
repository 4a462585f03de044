/*
 * Edits tab stops as rows of text in a list box, and those rows are the only place the pending
 * stops are kept. Build makes the window and binds the handlers, and the init event then attaches
 * the number fields and fills them and the list from the container, turning document units into
 * inches. Set, Clear and Clear All change only the rows and enable OK. OnOk reads rows and default
 * distance back through GetTabStops, converts them to units and passes them to the controller, so
 * cancelling hands nothing over.
 */
#include "editors/cui/tabstops.h"

#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "document/doc/commandcontroller.h"
#include "platform/ui/command.h"

#include <wx/button.h>
#include <wx/listbox.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kOk = 1; // the template's OK and Cancel
constexpr int kCancel = 2;
constexpr std::uint32_t kDefaultEdit = 5831;
constexpr std::uint32_t kDefaultSpin = 5832;
constexpr std::uint32_t kSet = 5833;
constexpr std::uint32_t kClear = 5834;
constexpr std::uint32_t kClearAll = 5835;
constexpr std::uint32_t kPositionEdit = 5840;
constexpr std::uint32_t kList = 5842;

// A row holds hundredths of an inch: 1000 units at 1440 to the inch are 0.6944 and are listed as
// "0.69".
std::string TwoDecimals(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// A row's value; rows are always written by TwoDecimals.
double RowValue(const wxString& row) {
    // The UTF-8 buffer is a temporary that lives until the end of this expression, long enough for
    // strtod.
    return std::strtod(row.utf8_str(), nullptr);
}

} // namespace

cui_TabStopsDialog::cui_TabStopsDialog(doc_CommandController* controller,
                                       prs_ObjectProxy container, std::int16_t unitsPerInch,
                                       wxWindow* parent)
    : m_controller(controller), m_container(std::move(container)), m_unitsPerInch(unitsPerInch),
      m_parent(parent) {}

std::int32_t cui_TabStopsDialog::ToUnits(double inches, std::int16_t unitsPerInch) {
    // Rounding matters because 0.29 * 100 comes out just below 29 in binary floating point, and a
    // plain cast would give 28.
    return static_cast<std::int32_t>(std::lround(inches * unitsPerInch));
}

// Null when the control is missing or of another type, so callers test the result before using it.
wxListBox* cui_TabStopsDialog::GetList() const {
    return dynamic_cast<wxListBox*>(GetControl(kList));
}

bool cui_TabStopsDialog::Build() {
    if (!Create(m_parent, kTemplate))
        return false;
    Bind(wxEVT_INIT_DIALOG, &cui_TabStopsDialog::OnInit, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateSetButton(); }, ui_ToWindowId(kPositionEdit));
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateButtons(true); }, ui_ToWindowId(kDefaultEdit));
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
        if (wxWindow* clear = GetControl(kClear))
            clear->Enable(GetList() && GetList()->GetSelection() != wxNOT_FOUND);
    }, ui_ToWindowId(kList));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSet(); }, ui_ToWindowId(kSet));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClear(); }, ui_ToWindowId(kClear));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); }, ui_ToWindowId(kClearAll));
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, kOk);
    // These ids tell wxDialog which template buttons accept and cancel. Cancel has no handler of
    // its own; the escape id is what makes it and Esc close the dialog.
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

int cui_TabStopsDialog::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void cui_TabStopsDialog::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    // The fields are attached first, because the spin button and FillFromContainer work through
    // them.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kPositionEdit)))
        m_position.Attach(*edit);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kDefaultEdit)))
        m_default.Attach(*edit);
    m_position.m_nDecimals = 2;
    m_default.m_nDecimals = 2;
    if (auto* spin = dynamic_cast<wxSpinButton*>(GetControl(kDefaultSpin))) {
        m_spin.Attach(*spin);
        m_spin.SetBuddy(&m_default);
        m_spin.SetRange(0.1, 179);
        // This start position comes before FillFromContainer, so a distance read from the
        // container is written later and stays.
        m_spin.SetPos(0.5);
        m_spin.SetDelta(0.1);
    }
    FillFromContainer();
    UpdateSetButton();
    // Comes last with false: a text event raised while the default field is filled would enable OK
    // before the user has changed anything.
    UpdateButtons(false);
}

void cui_TabStopsDialog::FillFromContainer() {
    std::int32_t repeat = 0;
    prs_GetLongByProxy(m_container, "tab_repeat", repeat);
    // Guards the division. Without a positive unit count the default field is left as it was and
    // the list stays empty. At 1440 units to the inch, a "tab_repeat" of 720 shows as 0.5.
    if (m_unitsPerInch > 0)
        m_default.SetValue(double(repeat) / m_unitsPerInch);
    if (wxListBox* list = GetList())
        list->Clear();
    typ_ULongList positions;
    prs_GetULongListByProxy(m_container, "tab_list", positions);
    if (m_unitsPerInch > 0)
        for (const std::uint32_t value : positions)
            AddRow(double(value) / m_unitsPerInch);
}

// Rows stand in ascending order of their values, each value once.
void cui_TabStopsDialog::AddRow(double inches) {
    wxListBox* list = GetList();
    if (!list)
        return;
    const wxString text = wxString::FromUTF8(TwoDecimals(inches));
    // Read back from the rounded text so that it compares exactly with the other rows: 0.691 and
    // 0.694 both become 0.69 and share one row.
    const double value = RowValue(text);
    unsigned at = 0;
    for (; at < list->GetCount(); ++at) {
        const double row = RowValue(list->GetString(at));
        if (row == value)
            return;
        if (row > value)
            break;
    }
    // With rows 0.50 and 1.50, a new 1.00 stops the loop at index 1 and goes between them; a value
    // above every row ends at the count and is appended.
    list->Insert(text, at);
}

void cui_TabStopsDialog::UpdateSetButton() {
    const wxTextCtrl* edit = m_position.GetEdit();
    const bool holdsText = edit && !edit->GetValue().empty();
    auto* set = dynamic_cast<wxButton*>(GetControl(kSet));
    if (set)
        set->Enable(holdsText);
    // Enter in the position field sets the stop while it holds text.
    auto* ok = dynamic_cast<wxButton*>(GetControl(kOk));
    if (wxButton* preferred = holdsText ? set : ok)
        SetDefaultItem(preferred);
}

// The two clear buttons follow the list's present state, while OK takes the caller's word, since
// the list alone does not tell whether something changed.
void cui_TabStopsDialog::UpdateButtons(bool enableOk) {
    const wxListBox* list = GetList();
    if (wxWindow* clear = GetControl(kClear))
        clear->Enable(list && list->GetSelection() != wxNOT_FOUND);
    if (wxWindow* clearAll = GetControl(kClearAll))
        clearAll->Enable(list && list->GetCount() > 0);
    if (wxWindow* ok = GetControl(kOk))
        ok->Enable(enableOk);
}

void cui_TabStopsDialog::OnSet() {
    wxTextCtrl* edit = m_position.GetEdit();
    wxListBox* list = GetList();
    // A position that is no valid number, or lies before the text's start, adds nothing.
    if (!edit || !list || m_position.IsValid() != 0 || m_position.GetValue() < 0)
        return;
    const wxString text = wxString::FromUTF8(m_position.GetValueText());
    if (list->FindString(text, true) != wxNOT_FOUND)
        return;
    // AddRow returns nothing, so an unchanged count is the sign that it found the value already
    // listed. The position field then keeps its text.
    const unsigned before = list->GetCount();
    AddRow(RowValue(text));
    if (list->GetCount() == before) // the same value written another way
        return;
    edit->Clear();
    UpdateSetButton();
    UpdateButtons(true);
}

void cui_TabStopsDialog::OnClear() {
    wxListBox* list = GetList();
    if (!list || list->GetSelection() == wxNOT_FOUND)
        return;
    list->Delete(unsigned(list->GetSelection()));
    UpdateButtons(true);
}

void cui_TabStopsDialog::OnClearAll() {
    if (wxListBox* list = GetList())
        list->Clear();
    UpdateButtons(true);
}

void cui_TabStopsDialog::GetTabStops(std::int32_t& tabRepeat, typ_ULongList& tabList) const {
    tabRepeat = ToUnits(m_default.GetValue(), m_unitsPerInch);
    tabList.clear();
    // Rows come from an unsigned list or from OnSet, which refuses values below zero, so the cast
    // to unsigned suits them. A row of 1.50 at 1440 units to the inch gives 2160.
    if (const wxListBox* list = GetList())
        for (unsigned i = 0; i < list->GetCount(); ++i)
            tabList.push_back(std::uint32_t(ToUnits(RowValue(list->GetString(i)), m_unitsPerInch)));
}

void cui_TabStopsDialog::OnOk() {
    std::int32_t repeat = 0;
    typ_ULongList positions;
    GetTabStops(repeat, positions);
    // The dialog closes either way; a refusal is worth a line in the log.
    if (!m_controller || !m_controller->SetTabStops(repeat, std::move(positions)))
        dia_DiagnosticLogger::Instance().Log("The tab stops were not set.", 5);
    EndModal(wxID_OK);
}
