/*
 * Runs the two modal dialogs that write the book's entries to a text file and read them back in.
 * Controls are found by template ID, and the work on files and entries is left to the exchange
 * functions, so what stays here is the state of the screen. The export dialog turns its checked
 * rows into a list of fields, then collects lines for them and writes the file. The import dialog
 * loads a file as soon as its path is settled, maps columns to targets automatically, and lets one
 * drop-down, moved from row to row, change the mapping before the import. Both constructors can
 * fail, so the dialog must be asked whether it was made before it is shown.
 */
#include "addressbook/exchangedlgs.h"

#include "addressbook/controls.h"
#include "addressbook/messages.h"
#include "addressbook/module.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"
#include "platform/ui/filedialog.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <strings.h>

#include <fstream>

namespace {

constexpr std::uint32_t kExportTemplate = 205;
constexpr std::uint32_t kImportTemplate = 206;
// These IDs must agree with the controls of the two templates. The file name, browse, list and
// separator IDs serve both dialogs, so changing one of them affects both.
enum : std::uint32_t {
    kOk = 1,
    kImport = 1020,
    kFileName = 1053,
    kBrowse = 1054,
    kList = 1055,
    kTab = 1056,
    kComma = 1057,
    kCombo = 1059,
};

wxString Wide(const std::string& utf8) {
    return wxString::FromUTF8(utf8);
}

// A control that is absent or of another class reads as an empty text, which callers treat like an
// empty box.
std::string EditText(const ui_Dialog& dialog, std::uint32_t id) {
    const auto* edit = dynamic_cast<const wxTextCtrl*>(dialog.GetControl(id));
    return edit ? edit->GetValue().utf8_string() : std::string();
}

void SetEditText(ui_Dialog& dialog, std::uint32_t id, const std::string& utf8) {
    // ChangeValue, unlike SetValue, raises no wxEVT_TEXT. Callers can therefore rewrite the box
    // from inside its own handlers without re-entering them, but must refresh buttons or load the
    // file themselves.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(id)))
        edit->ChangeValue(Wide(utf8));
}

char SeparatorOf(const ui_Dialog& dialog) {
    const auto* tab = dynamic_cast<const wxRadioButton*>(dialog.GetControl(kTab));
    // Only the tab button is asked, so the comma is the answer in every other case, including a
    // missing button.
    return tab && tab->GetValue() ? '\t' : ',';
}

// Starts with the comma chosen, as both dialogs do.
void ChooseComma(ui_Dialog& dialog) {
    if (auto* comma = dynamic_cast<wxRadioButton*>(dialog.GetControl(kComma)))
        comma->SetValue(true);
}

// The first character of a string of the table, or the fallback.
char KeyOf(std::uint32_t id, char fallback) {
    std::string text;
    return ab_LoadString(id, text) && !text.empty() ? text.front() : fallback;
}

// Whether the key event is the character key without Ctrl (with Alt only when allowed).
bool IsKey(const wxKeyEvent& event, char key, bool alt) {
    // Letter keys arrive as upper-case codes whatever the Shift state, so the key is upper-cased
    // first: 's' from the table matches the event code 'S'. The cast keeps a byte above 127 from
    // becoming negative.
    return event.GetKeyCode() == wxToupper(static_cast<unsigned char>(key)) &&
           !event.ControlDown() && event.AltDown() == alt;
}

bool SameText(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

// Export.

CExportDlg::CExportDlg(IAddressBook* book, wxWindow* parent) : m_book(ab_Ref<IAddressBook>::Share(book)) {
    m_made = ab_CreateDialog(*this, parent, kExportTemplate);
    m_list = dynamic_cast<wxListCtrl*>(GetControl(kList));
    // Without its list the dialog is unusable, so it counts as not made and returns before
    // anything is bound.
    if (!m_made || !m_list) {
        m_made = false;
        return;
    }
    m_toggleKey = KeyOf(388, 'S');
    ChooseComma(*this);
    // One column of check boxes without header.
    m_list->SetWindowStyleFlag(wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    // Check boxes and columns belong to the report view, so the style is set before them.
    m_list->EnableCheckBoxes(true);
    m_list->InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT, m_list->GetClientSize().x);
    try {
        m_fields = ab_GetExchangeFields(m_book.Get());
        // Rows are filled in only when both kinds of field came complete. Otherwise the list stays
        // empty, no row can be checked, and the export button can't become enabled.
        if (m_fields.phonesFound && !m_fields.simpleFailed) {
            // Row numbers in the list are indexes into m_rows, simple fields first: with six
            // simple fields, row 6 is the first phone type. OnOK relies on this, so the list must
            // not be sorted or filtered on its own.
            m_rows = m_fields.simple;
            m_rows.insert(m_rows.end(), m_fields.phones.begin(), m_fields.phones.end());
            for (std::size_t i = 0; i < m_rows.size(); ++i) {
                const long row = m_list->InsertItem(static_cast<long>(i), Wide(m_rows[i].uiName));
                m_list->CheckItem(row, true);
            }
        } else {
            // Missing phone types give two messages, 345 and then 357; a field without a UI name
            // gives just 357.
            if (!m_fields.phonesFound)
                ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
            ab_MessageBox(this, 357, ui_MessageBoxIcon::Error);
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    if (m_list->GetItemCount() > 0)
        m_list->SetItemState(0, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED,
                             wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);

    auto* name = dynamic_cast<wxTextCtrl*>(GetControl(kFileName));
    name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdateExportButton(); });
    // The extension is corrected on leaving the box, not while typing, so the text doesn't change
    // under the user's hands. Skip lets the control do its own focus handling.
    name->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        FixExtension();
        UpdateExportButton();
        event.Skip();
    });
    for (const std::uint32_t id : {kTab, kComma})
        GetControl(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { FixExtension(); });
    for (const auto type : {wxEVT_LIST_ITEM_CHECKED, wxEVT_LIST_ITEM_UNCHECKED})
        m_list->Bind(type, [this](wxListEvent&) {
            // Check events are ignored until the constructor has finished setting up the dialog.
            if (m_initialised)
                UpdateExportButton();
        });
    ab_OnButton(*this, kBrowse, [this] { OnBrowse(); });
    ab_OnButton(*this, kOk, [this] { OnOK(); });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // The toggle key is left alone while a text box has the focus, or that letter couldn't be
        // typed into a file name.
        if (IsKey(event, m_toggleKey, false) && !dynamic_cast<wxTextCtrl*>(FindFocus())) {
            const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
            if (row >= 0)
                m_list->CheckItem(row, !m_list->IsItemChecked(row));
            return;
        }
        event.Skip();
    });
    // The rows start out checked, so what the button usually waits for is a file name.
    GetControl(kOk)->Disable();
    m_initialised = true;
}

std::string CExportDlg::FileName() const {
    return EditText(*this, kFileName);
}

char CExportDlg::Separator() const {
    return SeparatorOf(*this);
}

// Enables the button under the same two conditions OnOK tests: a file name and at least one
// checked row. The loop ends at the first checked row.
void CExportDlg::UpdateExportButton() {
    bool checked = false;
    for (long row = 0; row < m_list->GetItemCount() && !checked; ++row)
        checked = m_list->IsItemChecked(row);
    GetControl(kOk)->Enable(!FileName().empty() && checked);
}

void CExportDlg::FixExtension() {
    const std::string name = FileName();
    // With the comma chosen, "book.txt" becomes "book.csv". An empty box is left empty.
    if (!name.empty())
        SetEditText(*this, kFileName, ab_FixExtension(name, Separator()));
}

void CExportDlg::OnBrowse() {
    const bool tab = Separator() == '\t';
    ui_FileDialogRequest request;
    request.save = true;
    request.filter = ab_String(tab ? 401 : 402);
    request.defaultExtension = ab_String(tab ? 403 : 404);
    request.fileName = FileName();
    request.overwritePrompt = true;
    const ui_FileDialogResult chosen = ui_FileDialog(request, this);
    if (chosen.accepted) {
        // Setting the text raises no event, so the button is updated by hand.
        SetEditText(*this, kFileName, chosen.path);
        UpdateExportButton();
    }
}

void CExportDlg::OnOK() {
    const std::string path = FileName();
    std::vector<ab_ExchangeField> fields;
    // Fields are gathered in list order, which becomes the column order of the file.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        if (m_list->IsItemChecked(row) && static_cast<std::size_t>(row) < m_rows.size())
            fields.push_back(m_rows[row]);
    if (path.empty() || fields.empty())
        return;
    const wxBusyCursor wait;
    const char separator = Separator();
    std::vector<std::string> lines;
    try {
        lines = ab_CollectExportLines(m_book.Get(), fields, separator,
                                      [this](std::uint32_t message, const com_Error*) {
                                          ab_MessageBox(this, message,
                                                        ui_MessageBoxIcon::Information);
                                      });
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        // Engine errors end up in the same state as reported failures, no lines, so the check
        // below handles both, and an empty book as well.
        lines.clear();
    }
    if (lines.empty()) {
        ab_MessageBox(this, 359, ui_MessageBoxIcon::Information);
        return;
    }
    // The header is built from the same vector as the lines, which keeps names and cells in step.
    std::vector<std::string> names;
    for (const ab_ExchangeField& field : fields)
        names.push_back(field.uiName);
    // When writing fails the dialog stays open, so another path can be tried.
    if (!ab_WriteExportFile(path, ab_JoinCells(names, separator), lines)) {
        ab_MessageBox(this, 358, ui_MessageBoxIcon::Information);
        return;
    }
    ab_EndDialog(*this, wxID_OK);
}

// Import.

CImportDlg::CImportDlg(IAddressBook* book, wxWindow* parent) : m_book(ab_Ref<IAddressBook>::Share(book)) {
    m_made = ab_CreateDialog(*this, parent, kImportTemplate);
    m_list = dynamic_cast<wxListCtrl*>(GetControl(kList));
    m_combo = dynamic_cast<wxChoice*>(GetControl(kCombo));
    if (!m_made || !m_list || !m_combo) {
        m_made = false;
        return;
    }
    m_comboKey = KeyOf(389, 'M');
    m_fileKey = KeyOf(390, 'S');
    ChooseComma(*this);
    ab_FitDropDownList(m_combo);
    m_list->SetWindowStyleFlag(wxLC_REPORT | wxLC_SINGLE_SEL);
    // The second column takes what the halving leaves: a width of 301 gives 150 and 151.
    const int half = m_list->GetClientSize().x / 2;
    m_list->InsertColumn(0, Wide(ab_String(341)), wxLIST_FORMAT_LEFT, half);
    m_list->InsertColumn(1, Wide(ab_String(340)), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE_USEHEADER);
    m_list->SetColumnWidth(1, m_list->GetClientSize().x - half);
    try {
        m_fields = ab_GetExchangeFields(m_book.Get());
        // Missing fields don't stop the dialog here; the rows are made from whatever fields were
        // obtained.
        if (!m_fields.phonesFound || m_fields.simpleFailed)
            ab_MessageBox(this, 345, ui_MessageBoxIcon::Error);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    m_targets = ab_MakeTargetMap(m_fields);
    const std::string none = ab_String(379);
    // The map is sorted by normalised name, and so are the rows. m_rowTargets and m_rowColumns run
    // parallel to the list, one element per row, with -1 meaning that no column is mapped.
    for (const auto& [name, index] : m_targets) {
        const long row = m_list->InsertItem(m_list->GetItemCount(), Wide(name));
        m_list->SetItem(row, 1, Wide(none));
        m_rowTargets.push_back(name);
        m_rowColumns.push_back(-1);
    }
    // Each item of the drop-down carries its column number as client data, -1 for the "none" item.
    // The number is stored in the pointer itself, so there is nothing to free.
    m_combo->Append(Wide(none), reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    // Does nothing when there are no rows, as after an engine error.
    MoveCombo(0);
    m_list->Disable();
    m_combo->Disable();
    m_combo->Hide();
    GetControl(kImport)->Disable();
    GetControl(kBrowse)->SetFocus();

    auto* path = dynamic_cast<wxTextCtrl*>(GetControl(kFileName));
    path->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnPathChanged(false); });
    path->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        OnPathChanged(true);
        event.Skip();
    });
    // A change of separator reads the file again, which replaces a mapping made by hand with the
    // automatic one.
    for (const std::uint32_t id : {kTab, kComma})
        GetControl(id)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { LoadFile(); });
    ab_OnButton(*this, kBrowse, [this] { OnBrowse(); });
    ab_OnButton(*this, kImport, [this] { OnImport(); });
    m_combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnComboChange(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        // MoveCombo selects the row itself, which raises this event again; the comparison ends
        // that loop.
        if (event.GetIndex() != m_comboRow)
            MoveCombo(event.GetIndex());
    });
    Bind(wxEVT_CHAR_HOOK, &CImportDlg::OnKey, this);
}

std::string CImportDlg::Path() const {
    return EditText(*this, kFileName);
}

char CImportDlg::Separator() const {
    return SeparatorOf(*this);
}

void CImportDlg::OnPathChanged(bool leaving) {
    const std::string path = Path();
    // A path already loaded isn't read again, so moving in and out of the box keeps the mapping.
    if (SameText(path, m_path))
        return;
    // While typing, a path that can't be opened yet is passed over in silence. On leaving the box
    // it is loaded regardless, so that the user gets the message about it.
    if (leaving || std::ifstream(path).is_open())
        LoadFile();
}

void CImportDlg::OnBrowse() {
    const bool tab = Separator() == '\t';
    ui_FileDialogRequest request;
    request.filter = ab_String(400);
    request.defaultExtension = ab_String(tab ? 403 : 404);
    request.fileName = Path();
    // The filter index follows the separator: 1 for the tab, 0 for the comma.
    request.filterIndex = tab ? 1 : 0;
    const ui_FileDialogResult chosen = ui_FileDialog(request, this);
    if (chosen.accepted && !SameText(chosen.path, Path())) {
        SetEditText(*this, kFileName, chosen.path);
        // The new text raises no event, so the load is started here.
        LoadFile();
    }
}

void CImportDlg::LoadFile() {
    // Remembered before reading, because a message box below can take the focus from the path box;
    // OnPathChanged then finds the same path and doesn't load a second time.
    m_path = Path();
    m_table = {};
    m_combo->Clear();
    const std::string none = ab_String(379);
    m_combo->Append(Wide(none), reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    bool read = false;
    if (!m_path.empty()) {
        // Old column numbers refer to the previous table, so they are reset before the new file is
        // read. If reading fails they stay at -1 and the import button is disabled.
        for (std::size_t row = 0; row < m_rowTargets.size(); ++row) {
            m_list->SetItem(static_cast<long>(row), 1, Wide(none));
            m_rowColumns[row] = -1;
        }
        const std::uint32_t message = ab_ReadImportFile(m_path, Separator(), m_table);
        if (message != 0)
            ab_MessageBox(this, message, ui_MessageBoxIcon::Information);
        read = message == 0;
    }
    if (read) {
        // With three columns the drop-down holds four items, whose client data are -1, 0, 1 and 2.
        for (std::size_t column = 0; column < m_table.names.size(); ++column)
            m_combo->Append(Wide(m_table.names[column]),
                            reinterpret_cast<void*>(static_cast<std::intptr_t>(column)));
        const std::map<std::string, int> mapping = ab_AutoMap(m_targets, m_table.names);
        // Targets the automatic mapping found no column for keep the "none" text and -1.
        for (std::size_t row = 0; row < m_rowTargets.size(); ++row)
            if (const auto column = mapping.find(m_rowTargets[row]); column != mapping.end()) {
                m_rowColumns[row] = column->second;
                m_list->SetItem(static_cast<long>(row), 1, Wide(m_table.names[column->second]));
            }
        m_list->Enable();
        m_combo->Enable();
        // The drop-down is placed and given its selection before it is shown, so it doesn't appear
        // at its old position.
        MoveCombo(0);
        m_combo->Show();
    } else if (!m_path.empty()) {
        m_list->Disable();
        m_combo->Disable();
        m_combo->Hide();
    }
    UpdateImportButton();
}

void CImportDlg::UpdateImportButton() {
    const bool mapped = std::ranges::any_of(m_rowColumns, [](int column) { return column >= 0; });
    GetControl(kImport)->Enable(!Path().empty() && mapped);
}

void CImportDlg::MoveCombo(long row) {
    if (row < 0 || row >= m_list->GetItemCount())
        return;
    // Set before the selection below, whose event handler compares against it.
    m_comboRow = row;
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
    wxRect cell;
    if (m_list->GetSubItemRect(row, 1, cell)) {
        // The cell is in the list's client area, which starts at the list's border.
        const wxPoint at = m_list->GetPosition() + m_list->GetClientAreaOrigin() +
                           cell.GetPosition();
        // The drop-down lies over the list and is centred on the cell's height: a cell of 20 and a
        // drop-down of 26 give an offset of -3, so it starts three pixels above the cell.
        m_combo->SetSize(at.x, at.y + (cell.height - m_combo->GetSize().y) / 2, cell.width,
                         wxDefaultCoord);
        m_combo->Raise();
    }
    const int column = m_rowColumns[static_cast<std::size_t>(row)];
    // The item is found by its client data, not its position, which is one higher than the column
    // number. SetSelection raises no choice event, so OnComboChange isn't triggered.
    for (unsigned i = 0; i < m_combo->GetCount(); ++i)
        if (reinterpret_cast<std::intptr_t>(m_combo->GetClientData(i)) == column) {
            m_combo->SetSelection(static_cast<int>(i));
            break;
        }
}

void CImportDlg::OnComboChange() {
    const int selected = m_combo->GetSelection();
    if (selected < 0 || m_comboRow < 0)
        return;
    const int column = static_cast<int>(reinterpret_cast<std::intptr_t>(m_combo->GetClientData(selected)));
    // Choosing "none" stores -1, which takes the row out of the mapping.
    m_rowColumns[static_cast<std::size_t>(m_comboRow)] = column;
    m_list->SetItem(m_comboRow, 1, m_combo->GetString(selected));
    UpdateImportButton();
}

void CImportDlg::OnKey(wxKeyEvent& event) {
    wxWindow* focus = FindFocus();
    wxWindow* path = GetControl(kFileName);
    // Tab and Shift+Tab move the combo over the rows, and leave the list past its ends.
    if (event.GetKeyCode() == WXK_TAB && focus == m_combo && !event.ControlDown() &&
        !event.AltDown()) {
        // With eight rows, Tab on row 7 gives 8, which is outside the list, so the event is
        // skipped and normal navigation moves on; Shift+Tab on row 0 gives -1 with the same
        // result.
        const long next = m_comboRow + (event.ShiftDown() ? -1 : 1);
        if (next >= 0 && next < m_list->GetItemCount()) {
            MoveCombo(next);
            // The focus stays on the drop-down so that the next Tab comes through here again.
            m_combo->SetFocus();
            return;
        }
        event.Skip();
        return;
    }
    for (const bool alt : {false, true}) {
        // Plain letters are left to the drop-down and the path box when they have the focus; with
        // Alt the keys work from there too.
        if (alt == false && (focus == m_combo || focus == path))
            continue;
        if (IsKey(event, m_comboKey, alt) && m_combo->IsShown()) {
            m_combo->SetFocus();
            return;
        }
        if (IsKey(event, m_fileKey, alt)) {
            path->SetFocus();
            return;
        }
    }
    event.Skip();
}

std::vector<std::pair<std::string, std::string>> CImportDlg::GetMapping() const {
    std::vector<std::pair<std::string, std::string>> mapping;
    // Gives the texts as shown, so unmapped rows are included with their "none" text.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        mapping.emplace_back(m_list->GetItemText(row, 0).utf8_string(),
                             m_list->GetItemText(row, 1).utf8_string());
    return mapping;
}

void CImportDlg::OnImport() {
    std::map<std::string, int> mapping;
    // The keys are the UI names in the first column, which ab_MakeImportPlan looks up among the
    // targets. Rows at -1 are left out.
    for (std::size_t row = 0; row < m_rowTargets.size(); ++row)
        if (m_rowColumns[row] >= 0)
            mapping.emplace(m_list->GetItemText(static_cast<long>(row), 0).utf8_string(),
                            m_rowColumns[row]);
    if (mapping.empty()) {
        ab_MessageBox(this, 369, ui_MessageBoxIcon::Information);
        ab_MessageBox(this, 371, ui_MessageBoxIcon::Information);
        return;
    }
    ab_ImportPlan plan;
    // Fails when the last name has no column; the dialog stays open so that it can be mapped.
    if (!ab_MakeImportPlan(m_fields, m_targets, mapping, plan)) {
        ab_MessageBox(this, 371, ui_MessageBoxIcon::Information);
        return;
    }
    const wxBusyCursor wait;
    // Record 0 is the row of column names, not an entry.
    const ab_ImportOutcome outcome = ab_ImportRecords(
        m_book.Get(), plan, m_table.records, 1,
        [this](std::uint32_t message, const com_Error* error) {
            // An engine error comes with its com_Error and is shown with its details; other
            // messages come with a null pointer.
            if (error)
                ab_ShowComError(this, *error, message);
            else
                ab_MessageBox(this, message, ui_MessageBoxIcon::Information);
        });
    if (outcome.nameless > 0)
        ab_MessageBox(this, 376, ui_MessageBoxIcon::Information);
    if (outcome.failed == 1) {
        ab_MessageBox(this, 394, ui_MessageBoxIcon::Information);
    } else if (outcome.failed > 1) {
        // Several failures share one text that takes their number, while a single one has its own
        // message.
        const std::string count[] = {std::to_string(outcome.failed)};
        ab_MessageBoxText(this, ab_FormatMessage(ab_String(395), count, 0),
                          ui_MessageBoxIcon::Information);
    }
    // The dialog closes with OK even when some records were dropped or failed.
    ab_EndDialog(*this, wxID_OK);
}

void ab_RunExport(wxWindow& parent, IAddressBook* book) {
    CExportDlg dialog(book, &parent);
    if (dialog.IsMade())
        dialog.ShowModal();
}

bool ab_RunImport(wxWindow& parent, IAddressBook* book) {
    CImportDlg dialog(book, &parent);
    // True means that an import was run, not that it made an entry; a dialog that couldn't be made
    // counts as cancelled.
    return dialog.IsMade() && dialog.ShowModal() == wxID_OK;
}
