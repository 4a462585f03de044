/*
 * Runs a four-page wizard that picks a data source, matches project fields to its fields and
 * collects the records to merge. The pages share one umm_MailMerge through the sheet: the first
 * sets its source choice, the file page loads the file source, the matching page writes the chosen
 * columns into its field map, and the last adds the checked records to its selection. The Next and
 * Back handlers decide the route, so the address book goes straight to the records and the
 * clipboard passes over the file page. Merge is called after the sheet has finished.
 */
#include "interchange/umm/wizard.h"

#include "core/reg/profiles.h"
#include "core/typ/format.h"
#include "core/typ/loadstring.h"
#include "document/doc/document.h"
#include "platform/com/runtime.h"
#include "platform/os/codepage.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/text.h"

#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <strings.h>

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kCaption = 25205;
// These numbers do double duty: the page constructors pass them to ui_PropertyPage, and the Next
// and Back handlers return them to name the page to go to.
constexpr std::uint32_t kSourcePage = 25018;
constexpr std::uint32_t kFilePage = 25019;
constexpr std::uint32_t kMatchPage = 25020;
constexpr std::uint32_t kRecordsPage = 25021;

constexpr std::uint32_t kAddressBookRadio = 25023;
constexpr std::uint32_t kTextFileRadio = 25024;
constexpr std::uint32_t kClipboardRadio = 25025;
constexpr std::uint32_t kPathEdit = 25026;
constexpr std::uint32_t kChangeFile = 25027;
constexpr std::uint32_t kSample = 25028;
constexpr std::uint32_t kCountLabel = 25029;
constexpr std::uint32_t kFieldList = 25030;
constexpr std::uint32_t kRecordList = 25031;
constexpr std::uint32_t kSelectAll = 25032;
constexpr std::uint32_t kClearAll = 25033;
constexpr std::uint32_t kFieldCombo = 25034;

constexpr std::uint32_t kRecordsSelected = 25202;
constexpr std::uint32_t kNoFieldsMapped = 25204;
constexpr std::uint32_t kProjectColumn = 25208;
constexpr std::uint32_t kSourceColumn = 25209;
constexpr std::uint32_t kNone = 25210;

constexpr std::uint32_t kUnreadableFile = 25203;
constexpr std::uint32_t kBookNotLoaded = 25206;
constexpr std::uint32_t kNoBookFields = 25207;
constexpr std::uint32_t kFileFilter = 25211;

constexpr std::int32_t kStay = -1;

void Tell(std::uint32_t id, wxWindow* parent) {
    ui_MessageBox(os_Cp1252ToUtf8(ui_LoadText(id)), ui_MessageBoxButtons::Ok,
                  ui_MessageBoxIcon::Information, parent);
}

// Null when the page has no such control or it is not a radio button, so callers test the result
// before using it.
wxRadioButton* Radio(const ui_PropertyPage& page, std::uint32_t id) {
    return dynamic_cast<wxRadioButton*>(page.GetControl(id));
}

} // namespace

// --- the sheet ---

umm_Wizard::umm_Wizard(doc_CommandController& controller, doc_DocDocument& document,
                       doc_IRuntimeDocContainer& container, vcw_ViewContext& view, wxWindow* parent)
    : ui_PropertySheet(kCaption, parent), m_merge(controller, document, container, view) {
    // Set on the merge directly and not through SetSourceMode, which would write the setting back
    // to the profile it was just read from. The same holds for m_textFile.
    m_merge.SetSourceChoice(umm_SourceChoiceOf(prf_GetMailMergeSourceMode(3)));
    m_textFile = prf_GetMailMergeTextFile();
    AddPage(m_source);
    AddPage(m_file);
    AddPage(m_matching);
    AddPage(m_records);
    SetWizardMode();
}

std::unique_ptr<doc_DocDocument> umm_Wizard::Merge() {
    const ui_WaitCursor wait;
    return m_merge.Merge();
}

// The first page's Next comes here; the fallbacks in its OnFirstActivate and OnActivate go to the
// merge alone, so a missing engine or an empty clipboard does not by itself overwrite the saved
// choice.
void umm_Wizard::SetSourceMode(umm_SourceChoice choice) {
    m_merge.SetSourceChoice(choice);
    prf_SetMailMergeSourceMode(umm_SourceModeOf(choice));
}

void umm_Wizard::SetTextFilePath(const typ_String& path) {
    m_textFile = path;
    prf_SetMailMergeTextFile(path);
}

bool umm_Wizard::ChooseTextFile(typ_String& path) {
    ui_FileDialogRequest request;
    request.filter = os_Cp1252ToUtf8(ui_LoadText(kFileFilter));
    request.fileName = m_textFile; // a path holds the file system's own bytes
    const ui_FileDialogResult result = ui_FileDialog(request, GetWindow());
    if (!result.accepted)
        return false;
    path = result.path;
    return true;
}

// --- the type of data source ---

umm_WizardPage1::umm_WizardPage1(umm_Wizard& wizard)
    : ui_PropertyPage(kSourcePage), m_wizard(wizard) {}

// COM is initialised just for the probe and released right after it. When the engine is missing,
// an address book choice becomes the clipboard, and OnActivate turns that into the text file if
// the clipboard holds no table.
void umm_WizardPage1::OnFirstActivate() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    com_CoInitialize();
    const bool engine = umm_IsAddressBookEngineAvailable();
    com_CoUninitialize();
    if (!engine) {
        if (wxRadioButton* book = Radio(*this, kAddressBookRadio))
            book->Disable();
        if (merge.GetSourceChoice() == umm_SourceChoice::AddressBook)
            merge.SetSourceChoice(umm_SourceChoice::Clipboard);
    }
}

// Settles the choice against what is available now: a clipboard choice without a table falls back
// to the address book if its button is enabled, else to the text file.
void umm_WizardPage1::OnActivate() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    wxRadioButton* book = Radio(*this, kAddressBookRadio);
    wxRadioButton* clipboard = Radio(*this, kClipboardRadio);
    const bool hasTable = merge.GetClipboardSource().Load() == umm_Loaded;
    // Reading the clipboard runs the event loop: when the wizard moved on meanwhile, the later
    // page's state stands.
    if (m_wizard.GetActivePage() != this)
        return;
    if (clipboard)
        clipboard->Enable(hasTable);
    if (!hasTable && merge.GetSourceChoice() == umm_SourceChoice::Clipboard)
        merge.SetSourceChoice(book && book->IsEnabled() ? umm_SourceChoice::AddressBook
                                                        : umm_SourceChoice::TextFile);
    CheckChoice();
    m_wizard.SetWizardButtons(ui_kWizardNext);
}

void umm_WizardPage1::CheckChoice() {
    std::uint32_t id = kAddressBookRadio;
    if (m_wizard.GetSourceMode() == umm_SourceChoice::TextFile)
        id = kTextFileRadio;
    else if (m_wizard.GetSourceMode() == umm_SourceChoice::Clipboard)
        id = kClipboardRadio;
    if (wxRadioButton* radio = Radio(*this, id))
        radio->SetValue(true);
}

// Reads the checked button, prepares that source and returns the page to go to. The choice starts
// as the text file and changes only when another source goes through, so a cancelled file dialog
// or an address book that fails to load or match leaves the text file selected, and CheckChoice
// moves the check mark to it.
std::int32_t umm_WizardPage1::OnWizardNext() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    const auto checked = [this](std::uint32_t id) {
        const wxRadioButton* radio = Radio(*this, id);
        return radio && radio->GetValue();
    };
    std::int32_t next = kStay;
    umm_SourceChoice choice = umm_SourceChoice::TextFile;
    if (checked(kTextFileRadio)) {
        typ_String path;
        if (m_wizard.ChooseTextFile(path)) {
            m_wizard.SetTextFilePath(path);
            next = kFilePage;
        }
    } else if (checked(kClipboardRadio)) {
        choice = umm_SourceChoice::Clipboard;
        next = kMatchPage;
    } else {
        // This source is loaded and matched here because its route skips the page where the user
        // would match fields. A result of 0 from MatchFields means that none was matched, which
        // keeps the wizard on this page.
        umm_AddressBookDataSource& book = merge.GetAddressBookSource();
        if (book.Load() != umm_Loaded) {
            Tell(kBookNotLoaded, GetWindow());
        } else if (merge.MatchFields(book) == 0) {
            Tell(kNoBookFields, GetWindow());
        } else {
            choice = umm_SourceChoice::AddressBook;
            next = kRecordsPage; // the matching page is skipped
        }
    }
    m_wizard.SetSourceMode(choice);
    if (next == kStay)
        CheckChoice();
    return next;
}

// --- the text file ---

umm_WizardPage2::umm_WizardPage2(umm_Wizard& wizard)
    : ui_PropertyPage(kFilePage), m_wizard(wizard) {}

void umm_WizardPage2::OnFirstActivate() {
    if (wxWindow* change = GetControl(kChangeFile))
        change->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChangeFile(); });
    if (wxWindow* edit = GetControl(kPathEdit))
        edit->Bind(wxEVT_KILL_FOCUS, &umm_WizardPage2::OnPathLeft, this);
}

void umm_WizardPage2::OnActivate() {
    LoadFile(m_wizard.GetTextFilePath());
}

void umm_WizardPage2::LoadFile(const typ_String& path) {
    const ui_WaitCursor wait;
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kPathEdit)))
        edit->ChangeValue(wxString::FromUTF8(path));
    // Stored before the load and its message: when the message box takes the focus from the path
    // box, OnPathLeft finds the text equal to the stored path and does not load a second time.
    m_wizard.SetTextFilePath(path);
    umm_FileDataSource& file = m_wizard.GetMerge().GetFileSource();
    file.SetPath(path);
    m_ready = file.Load() == umm_Loaded;
    if (!m_ready)
        Tell(kUnreadableFile, GetWindow());
    m_wizard.SetWizardButtons(m_ready ? ui_kWizardBack | ui_kWizardNext : ui_kWizardBack);
}

void umm_WizardPage2::ChangeFile() {
    typ_String path;
    if (m_wizard.ChooseTextFile(path) &&
        ::strcasecmp(path.c_str(), m_wizard.GetTextFilePath().c_str()) != 0)
        LoadFile(path);
}

// Moving through the path box without editing it loads nothing, since its text still equals the
// stored path. The event is skipped first because wxWidgets needs focus events to reach the
// default handling, whichever way this handler returns.
void umm_WizardPage2::OnPathLeft(wxFocusEvent& event) {
    event.Skip();
    const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kPathEdit));
    if (!edit)
        return;
    const typ_String typed = edit->GetValue().utf8_string();
    if (::strcasecmp(typed.c_str(), m_wizard.GetTextFilePath().c_str()) != 0)
        LoadFile(typed);
}

std::int32_t umm_WizardPage2::OnWizardNext() {
    return m_ready ? static_cast<std::int32_t>(kMatchPage) : kStay;
}

// --- matching fields ---

umm_WizardPage3::umm_WizardPage3(umm_Wizard& wizard)
    : ui_PropertyPage(kMatchPage), m_wizard(wizard) {}

void umm_WizardPage3::OnFirstActivate() {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    if (!list || !combo)
        return;
    // m_row follows one row only, so the list must not allow several to be selected.
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_SINGLE_SEL);
    // The template gives the drop-down its list's height; on the row it takes its own.
    combo->SetMinSize(wxDefaultSize);
    combo->InvalidateBestSize();
    list->AppendColumn(ui_Shown(ui_LoadText(kProjectColumn)), wxLIST_FORMAT_LEFT,
                       list->GetClientSize().x / 2);
    list->AppendColumn(ui_Shown(ui_LoadText(kSourceColumn)));
    list->SetColumnWidth(1, wxLIST_AUTOSIZE_USEHEADER);
    const wxString none = ui_Shown(ui_LoadText(kNone));
    // Row i of the list, entry i of m_values and order[i] stand for the same project field; the
    // other methods index them with m_row. New rows start at -1, shown as the none text.
    const auto& order = m_wizard.GetMerge().GetFieldOrder();
    m_values.assign(order.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const long row = list->InsertItem(static_cast<long>(i), ui_Shown(order[i]));
        list->SetItem(row, 1, none);
    }
    list->Bind(wxEVT_LIST_ITEM_SELECTED,
               [this](wxListEvent& event) { SelectRow(event.GetIndex()); });
    combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyChoice(); });
    GetWindow()->Bind(wxEVT_NAVIGATION_KEY, &umm_WizardPage3::OnNavigate, this);
}

// Refills the combo box only when the source's fields differ from those it holds, so going Back
// and Next with the same source keeps the matches. The none entry accounts for the extra one in
// the count: a source of 4 fields fits a box of 5 entries.
void umm_WizardPage3::OnActivate() {
    m_wizard.SetWizardButtons(ui_kWizardBack | ui_kWizardNext);
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    if (!list || !combo)
        return;
    const umm_DataSource& source = m_wizard.GetMerge().GetActiveSource();
    bool same = combo->GetCount() == source.GetFieldCount() + 1;
    for (std::size_t i = 0; same && i < source.GetFieldCount(); ++i) {
        typ_String name;
        source.GetFieldName(i, name);
        same = combo->FindString(ui_Shown(name), false) != wxNOT_FOUND;
    }
    if (!same) {
        const wxString none = ui_Shown(ui_LoadText(kNone));
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->SetItem(row, 1, none);
        // The old column numbers belong to the previous source, so the list's texts, m_values and
        // the merge's mapping are reset together.
        std::ranges::fill(m_values, -1);
        m_wizard.GetMerge().ResetMapping();
        combo->Clear();
        for (std::size_t i = 0; i < source.GetFieldCount(); ++i) {
            typ_String name;
            source.GetFieldName(i, name);
            // The client data carries the field number itself, not an address; SelectRow and
            // ApplyChoice cast it back. The none entry carries -1, the same value as an unmatched
            // row in m_values.
            combo->Append(ui_Shown(name), reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        }
        combo->Append(none, reinterpret_cast<void*>(std::intptr_t{-1}));
    }
    SelectRow(list->GetItemCount() > 0 ? 0 : -1);
}

void umm_WizardPage3::SelectRow(long row) {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    if (!list || !combo)
        return;
    m_row = row;
    // Selecting the row raises the selection event, which calls this method again; the test for an
    // already selected row ends that loop at the second call.
    if (row >= 0 && !(list->GetItemState(row, wxLIST_STATE_SELECTED) & wxLIST_STATE_SELECTED))
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    if (row >= 0) {
        const std::intptr_t value = m_values[static_cast<std::size_t>(row)];
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            if (reinterpret_cast<std::intptr_t>(combo->GetClientData(i)) == value)
                combo->SetSelection(static_cast<int>(i));
    }
    PlaceCombo();
    ShowSample();
}

void umm_WizardPage3::PlaceCombo() {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    if (!list || !combo)
        return;
    wxRect cell;
    if (m_row < 0 || !list->GetSubItemRect(m_row, 1, cell)) {
        combo->Hide();
        return;
    }
    // The scroll bar takes up part of the width when there are more rows than fit, so it is
    // subtracted; the later max keeps the result at 1 or more. A column of 120 with a scroll bar
    // of 17 gives 120 - 3 - 17 = 100.
    int width = list->GetColumnWidth(1) - 3;
    if (list->GetItemCount() > list->GetCountPerPage())
        width -= wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list);
    // The cell is given in the list's client coordinates, while the combo box is placed in those
    // of the page; adding the list's position and client origin converts one to the other.
    const wxPoint at = list->GetPosition() + list->GetClientAreaOrigin() + cell.GetPosition();
    combo->SetSize(at.x, at.y, std::max(width, 1), combo->GetBestSize().y);
    combo->Show();
}

// Records the choice in the row's text and in m_values only; the merge's field map is not touched
// until Next.
void umm_WizardPage3::ApplyChoice() {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    const int chosen = combo ? combo->GetSelection() : wxNOT_FOUND;
    if (!list || m_row < 0 || chosen == wxNOT_FOUND)
        return;
    list->SetItem(m_row, 1, combo->GetString(static_cast<unsigned>(chosen)));
    m_values[static_cast<std::size_t>(m_row)] = static_cast<std::int32_t>(
        reinterpret_cast<std::intptr_t>(combo->GetClientData(static_cast<unsigned>(chosen))));
    ShowSample();
}

// Starts from the field's sample in the field map and, when the row is matched, shows it with the
// source field's name substituted. A value of -1 leaves the sample as it is, and without a current
// row the label is emptied.
void umm_WizardPage3::ShowSample() {
    auto* sample = GetControl(kSample);
    auto* combo = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    if (!sample || !combo)
        return;
    typ_String text;
    const auto& order = m_wizard.GetMerge().GetFieldOrder();
    if (m_row >= 0 && static_cast<std::size_t>(m_row) < order.size()) {
        const typ_String& field = order[static_cast<std::size_t>(m_row)];
        text = m_wizard.GetMerge().GetFieldMap().at(field).sample;
        const std::int32_t value = m_values[static_cast<std::size_t>(m_row)];
        typ_String sourceName;
        if (value >= 0 && m_wizard.GetMerge().GetActiveSource().GetFieldName(
                              static_cast<std::size_t>(value), sourceName))
            text = umm_PreviewSubstitution(text, field, sourceName);
    }
    sample->SetLabel(ui_Shown(text));
}

bool umm_WizardPage3::MoveCombo(bool forward) {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    if (!list || m_row < 0)
        return false;
    const long next = forward ? m_row + 1 : m_row - 1;
    if (next < 0 || next >= list->GetItemCount())
        return false;
    SelectRow(next);
    return true;
}

// The page's control that Tab (forward) or Shift+Tab moves the focus to from focus: the next or
// previous one after focus among the page's controls, or the first or last one when the focus
// comes from outside the page; null when the focus leaves the page. The combo box counts even
// while it is hidden, since entering it shows it on a row.
wxWindow* umm_WizardPage3::NavigationTarget(wxWindow* focus, bool forward) {
    wxWindow* page = GetWindow();
    wxWindow* combo = GetControl(kFieldCombo);
    std::vector<wxWindow*> controls;
    for (wxWindow* child : page->GetChildren())
        if (child == combo ||
            (child->IsShown() && child->IsEnabled() && child->AcceptsFocusFromKeyboard()))
            controls.push_back(child);
    if (!forward)
        std::ranges::reverse(controls);
    // The focus may sit in a window nested inside one of the page's controls, so it climbs to the
    // page's direct child. A focus outside the page climbs to null, is not found and leads to the
    // first entry.
    while (focus && focus->GetParent() != page)
        focus = focus->GetParent();
    auto next = std::ranges::find(controls, focus);
    next = next == controls.end() ? controls.begin() : next + 1;
    return next == controls.end() ? nullptr : *next;
}

// Takes Tab over in two cases, stepping the combo box through the rows and entering it from a
// neighbouring control; otherwise Skip leaves the move to wxWidgets.
void umm_WizardPage3::OnNavigate(wxNavigationKeyEvent& event) {
    wxWindow* combo = GetControl(kFieldCombo);
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kFieldList));
    wxWindow* focus = event.GetCurrentFocus() ? event.GetCurrentFocus() : wxWindow::FindFocus();
    const bool forward = event.GetDirection();
    if (combo && list && focus == combo && MoveCombo(forward))
        return; // the focus stays in the combo box, on the next row
    if (combo && list && focus != combo && list->GetItemCount() > 0 &&
        NavigationTarget(focus, forward) == combo) {
        // Entering the combo box starts on the first row with Tab, on the last with Shift+Tab.
        SelectRow(forward ? 0 : list->GetItemCount() - 1);
        combo->SetFocus();
        return;
    }
    event.Skip();
}

// Copies the rows' columns into the field map before checking for a match, so unmatched rows are
// written as -1 too. The double bound covers an empty m_values, as it is when OnFirstActivate
// found no list or combo box.
std::int32_t umm_WizardPage3::OnWizardNext() {
    umm_MailMerge& merge = m_wizard.GetMerge();
    const auto& order = merge.GetFieldOrder();
    bool mapped = false;
    for (std::size_t i = 0; i < order.size() && i < m_values.size(); ++i) {
        merge.GetFieldMap().at(order[i]).column = m_values[i];
        mapped = mapped || m_values[i] != -1;
    }
    if (!mapped) {
        Tell(kNoFieldsMapped, GetWindow());
        return kStay;
    }
    return 0;
}

std::int32_t umm_WizardPage3::OnWizardBack() {
    return static_cast<std::int32_t>(
        m_wizard.GetSourceMode() == umm_SourceChoice::Clipboard ? kSourcePage : kFilePage);
}

// --- records ---

umm_WizardPage4::umm_WizardPage4(umm_Wizard& wizard)
    : ui_PropertyPage(kRecordsPage), m_wizard(wizard) {}

void umm_WizardPage4::OnFirstActivate() {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kRecordList));
    if (!list)
        return;
    list->SetWindowStyleFlag(list->GetWindowStyleFlag() | wxLC_NO_HEADER);
    list->EnableCheckBoxes();
    list->AppendColumn(wxString(), wxLIST_FORMAT_LEFT, list->GetClientSize().x);
    list->Bind(wxEVT_LIST_ITEM_CHECKED, [this](wxListEvent&) { UpdateCount(); });
    list->Bind(wxEVT_LIST_ITEM_UNCHECKED, [this](wxListEvent&) { UpdateCount(); });
    if (wxWindow* all = GetControl(kSelectAll))
        all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(true); });
    if (wxWindow* none = GetControl(kClearAll))
        none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CheckAll(false); });
}

// Rebuilds the rows on each arrival, since the source or the matching may have changed; this also
// drops the check marks of an earlier visit.
void umm_WizardPage4::OnActivate() {
    const ui_WaitCursor wait;
    if (auto* list = dynamic_cast<wxListCtrl*>(GetControl(kRecordList))) {
        list->DeleteAllItems();
        const umm_DataSource& source = m_wizard.GetMerge().GetActiveSource();
        for (std::size_t record = 0; record < source.GetRecordCount(); ++record) {
            const long row =
                list->InsertItem(static_cast<long>(record),
                                 ui_Shown(m_wizard.GetMerge().GetRecordText(source, record)));
            // OnWizardFinish reads the record number from here and not from the row's position.
            list->SetItemData(row, static_cast<long>(record));
        }
    }
    UpdateCount();
}

void umm_WizardPage4::CheckAll(bool check) {
    if (auto* list = dynamic_cast<wxListCtrl*>(GetControl(kRecordList)))
        for (long row = 0; row < list->GetItemCount(); ++row)
            list->CheckItem(row, check);
    UpdateCount();
}

void umm_WizardPage4::UpdateCount() {
    std::int32_t count = 0;
    if (auto* list = dynamic_cast<wxListCtrl*>(GetControl(kRecordList)))
        for (long row = 0; row < list->GetItemCount(); ++row)
            count += list->IsItemChecked(row) ? 1 : 0;
    typ_String pattern;
    typ_LoadString(pattern, kRecordsSelected);
    if (wxWindow* label = GetControl(kCountLabel))
        label->SetLabel(ui_Shown(typ_Format(pattern, {count})));
    m_wizard.SetWizardButtons(ui_kWizardBack |
                              (count > 0 ? ui_kWizardFinish : ui_kWizardDisabledFinish));
}

// Mirrors the first page's Next: the address book skipped the matching page on the way here, so it
// is skipped on the way back.
std::int32_t umm_WizardPage4::OnWizardBack() {
    return static_cast<std::int32_t>(
        m_wizard.GetSourceMode() == umm_SourceChoice::AddressBook ? kSourcePage : kMatchPage);
}

// Appends the checked record numbers, in list order, to the merge's selection. Without the list
// nothing can be selected and the answer is false.
bool umm_WizardPage4::OnWizardFinish() {
    auto* list = dynamic_cast<wxListCtrl*>(GetControl(kRecordList));
    if (!list)
        return false;
    auto& selected = m_wizard.GetMerge().GetSelectedRecords();
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->IsItemChecked(row))
            selected.push_back(static_cast<std::int32_t>(list->GetItemData(row)));
    return true;
}
