/*
 * Runs the address book's main window: builds it from a template, opens the database through the
 * engine, lists entries and hands the buttons' work to other dialogs. Both views end in RunFind,
 * which queries the engine and lets FillList add the rows; m_rowEntryIds then ties a row's index
 * to its entry for editing and deleting. Adding, editing, deleting and importing end in
 * RefreshList, which repeats the current view's search. Create has to record the layout before
 * restoring the placement, and connect the engine before the first search.
 */
#include "addressbook/maindlg.h"

#include "addressbook/controls.h"
#include "addressbook/messages.h"
#include "addressbook/module.h"
#include "addressbook/settings.h"
#include "addressbook/smalldialogs.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"
#include "platform/os/codepage.h"
#include "platform/ui/command.h"
#include "platform/ui/picture.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr std::uint32_t kTemplate = 200;
constexpr std::uint32_t kAboutCommand = 16;

// Controls of template 200.
enum : std::uint32_t {
    kAddEntry = 1000,
    kEditEntry = 1001,
    kDeleteEntry = 1002,
    kFirstLetterLabel = 1003,
    kEntryList = 1016,
    kTabs = 1017,
    kSortedRadio = 1018,
    kFilteredRadio = 1019,
    kImport = 1020,
    kExport = 1021,
    kPrint = 1022,
    kFieldCombo = 1023,
    kCriteriaCombo = 1024,
    kValueEdit = 1025,
    kFind = 1026,
    kListAll = 1027,
    kFieldLabel = 1028,
    kCriteriaLabel = 1029,
    kValueLabel = 1030,
    kSearchGroup = 1031,
    kSizeGrip = 1062,
    kHelp = 1063,
    kClose = 1064,
};

// Label and string run in step: label 1003 + i takes its letters from string 300 + i, so 13 tabs
// use controls 1003 to 1015 and strings 300 to 312.
constexpr int kLetterTabCount = 13;
constexpr std::uint32_t kFirstLetterString = 300;
constexpr std::uint32_t kAboutString = 209;

// The search form's controls, shown only in the filtered view.
constexpr std::uint32_t kSearchForm[] = {kFieldCombo, kCriteriaCombo, kValueEdit,
                                         kFieldLabel, kCriteriaLabel, kValueLabel,
                                         kFind,       kListAll,       kSearchGroup};

struct CriteriaRow {
    std::uint32_t text;
    FIND_TYPE type;
};
// FillCombos appends these rows and those of kFields in table order, and OnFind uses the combo's
// selection as the index into the same table. A combo that sorted its items would break that
// match.
constexpr CriteriaRow kCriteria[] = {
    {326, ftEXACT}, {327, ftBEGINSWITH}, {328, ftENDSWITH}, {329, ftCONTAINS}};

struct FieldRow {
    std::uint32_t text;
    FIND_FIELD field;
};
constexpr FieldRow kFields[] = {{330, ffFIRSTNAME},
                                {331, ffMIDDLENAMES},
                                {332, ffLASTNAME},
                                {374, ffEMAILADDRESS},
                                {333, ffADDRESS}};

// Window placement: the show commands the placement stores.
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMinimized = 2;
constexpr std::uint32_t kShowMaximized = 3;

// A local static is constructed on first use, so the dialogs can be set or read whatever the order
// in which other files' statics are initialised.
ab_EntryDialogs& EntryDialogs() {
    static ab_EntryDialogs dialogs;
    return dialogs;
}

} // namespace

// Call this before Create: the buttons are enabled there once, from the dialogs set by then. The
// click handlers read the dialogs afresh each time.
void ab_SetEntryDialogs(ab_EntryDialogs dialogs) {
    EntryDialogs() = std::move(dialogs);
}

const ab_EntryDialogs& ab_GetEntryDialogs() {
    return EntryDialogs();
}

CAddressBookDlg::CAddressBookDlg() = default;

CAddressBookDlg::~CAddressBookDlg() {
    // m_normalRect is first filled by RecordLayout, so a dialog whose Create failed earlier must
    // not store its still empty rectangle over a good placement.
    if (m_layoutRecorded)
        SavePlacement();
    if (m_list)
        ClearList();
}

bool CAddressBookDlg::Create() {
    ab_RegisterControls();
    const res_DialogTemplate* dialog = ab_GetModule().FindDialog(kTemplate);
    if (!dialog || !ui_Dialog::Create(nullptr, kTemplate, *dialog))
        return false;
    // The casts succeed only if the template made the program's own control classes, which is why
    // they are registered before it is built. The rest of the dialog uses both pointers unchecked,
    // so a missing one ends the creation.
    m_list = dynamic_cast<CEntryListBox*>(GetControl(kEntryList));
    m_tabs = dynamic_cast<ab_LetterTabs*>(GetControl(kTabs));
    if (!m_list || !m_tabs)
        return false;
    // Enter and Escape never end the dialog; Close and the window's close command do.
    SetEscapeId(wxID_NONE);
    SetAffirmativeId(wxID_NONE);

    // The big and the small window icon.
    wxIconBundle icons;
    for (const int size : {32, 16})
        if (const wxImage image = ui_LoadIcon(128, size); image.IsOk()) {
            wxIcon icon;
            icon.CopyFromBitmap(wxBitmap(image));
            icons.AddIcon(icon);
        }
    SetIcons(icons);
    ab_FitButtons(*this, *dialog);
    for (const std::uint32_t id : {kFieldCombo, kCriteriaCombo})
        ab_FitDropDownList(GetControl(id));
    FillCombos();
    CreateLetterTabs();
    BindHandlers();
    // Help has no files to show; the buttons of the dialogs still to come wait for them.
    if (wxWindow* help = GetControl(kHelp))
        help->Disable();
    const ab_EntryDialogs& dialogs = EntryDialogs();
    GetControl(kAddEntry)->Enable(static_cast<bool>(dialogs.editEntry));
    GetControl(kImport)->Enable(static_cast<bool>(dialogs.importEntries));
    GetControl(kExport)->Enable(static_cast<bool>(dialogs.exportEntries));
    GetControl(kPrint)->Enable(static_cast<bool>(dialogs.printSetup));

    // The recorded rectangles and the minimum size must be those of the template, so they are
    // taken before the stored placement resizes the window. The engine comes before the sorted
    // view because a search answers 0 while no database is open. A failed connection still leaves
    // the dialog running, with an empty list.
    RecordLayout();
    ab_SetRegistryBase();
    RestorePlacement();
    ConnectEngine();
    OnSortedView();
    GetControl(kEntryList)->SetFocus();
    return true;
}

void CAddressBookDlg::FillCombos() {
    auto* criteria = dynamic_cast<wxChoice*>(GetControl(kCriteriaCombo));
    auto* fields = dynamic_cast<wxChoice*>(GetControl(kFieldCombo));
    for (const auto& row : kCriteria)
        criteria->Append(wxString::FromUTF8(ab_String(row.text)));
    for (const auto& row : kFields)
        fields->Append(wxString::FromUTF8(ab_String(row.text)));
    m_criteriaIndex = m_fieldIndex = 0;
    criteria->SetSelection(m_criteriaIndex);
    fields->SetSelection(m_fieldIndex);
}

// Pairs each label with its letters and lays the labels over the tabs. A label without a string is
// hidden and skipped, so the tabs stay consecutive, and index i means the same tab in
// m_letterLabels, m_tabLetters and the tab control.
void CAddressBookDlg::CreateLetterTabs() {
    for (int i = 0; i < kLetterTabCount; ++i) {
        const std::uint32_t id = kFirstLetterLabel + i;
        wxWindow* label = GetControl(id);
        std::string letters;
        if (!label || !ab_LoadString(kFirstLetterString + i, letters)) {
            if (label)
                label->Hide();
            continue;
        }
        m_letterLabels.push_back(id);
        std::vector<std::string> tab;
        // Each byte of the string is one Windows-1252 letter, while searches take UTF-8.
        // Converting letter by letter keeps them apart, as one may grow: byte C4 becomes the two
        // bytes C3 84.
        for (const char letter : letters)
            tab.push_back(os_Cp1252ToUtf8(std::string(1, letter)));
        m_tabLetters.push_back(std::move(tab));
    }
    const auto n = static_cast<unsigned>(m_letterLabels.size());
    if (n == 0)
        return;
    // With 13 tabs in a height of 300, the first size is 299 / 13 = 23 and the second 897 / 26 =
    // 34, one and a half times as much before rounding. The return above keeps n = 0 out of these
    // divisions.
    const auto height = static_cast<unsigned>(m_tabs->GetSize().y);
    m_tabs->SetTabs(static_cast<int>(n), static_cast<int>((height - 1) / n),
                    static_cast<int>((3 * height - 3) / (2 * n)));
    const wxPoint origin = m_tabs->GetPosition();
    for (unsigned i = 0; i < n; ++i) {
        auto* label = dynamic_cast<ab_LetterLabel*>(GetControl(m_letterLabels[i]));
        if (!label)
            continue;
        const wxRect tab = m_tabs->GetItemRect(static_cast<int>(i));
        const wxSize size = label->GetSize();
        // Centred on its tab, above the tab control.
        label->Move(origin.x + tab.x + (tab.width - size.x) / 2,
                    origin.y + tab.y + (tab.height - size.y) / 2);
        label->AttachTab(m_tabs, static_cast<int>(i));
        label->Raise();
    }
}

void CAddressBookDlg::BindHandlers() {
    const auto button = [this](std::uint32_t id, void (CAddressBookDlg::*handler)()) {
        ab_OnButton(*this, id, [this, handler] { (this->*handler)(); });
    };
    button(kAddEntry, &CAddressBookDlg::OnAddEntry);
    button(kEditEntry, &CAddressBookDlg::OnEditEntry);
    button(kDeleteEntry, &CAddressBookDlg::OnDeleteEntry);
    button(kFind, &CAddressBookDlg::OnFind);
    button(kListAll, &CAddressBookDlg::OnListAll);
    GetControl(kClose)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });
    GetControl(kImport)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (EntryDialogs().importEntries && EntryDialogs().importEntries(*this, m_engine.Get()))
            RefreshList();
    });
    GetControl(kExport)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (EntryDialogs().exportEntries)
            EntryDialogs().exportEntries(*this, m_engine.Get());
    });
    button(kPrint, &CAddressBookDlg::OnPrint);
    GetControl(kSortedRadio)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnSortedView(); });
    GetControl(kFilteredRadio)->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        OnFilteredView();
    });
    m_tabs->Bind(ab_EVT_LETTER_TAB_CHANGED, [this](wxCommandEvent&) { ShowLetterTab(); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { OnListSelChange(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEditEntry(); });
    // The toolkit gives the dialog no system menu: the About item is the background's context
    // menu.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        const std::string text = ab_String(kAboutString);
        if (text.empty())
            return;
        // The menu can live on the stack because PopupMenu returns only after it is dismissed.
        wxMenu menu;
        menu.Append(ui_ToWindowId(kAboutCommand), wxString::FromUTF8(text));
        menu.Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { OnAbout(); }, ui_ToWindowId(kAboutCommand));
        PopupMenu(&menu);
    });
    Bind(wxEVT_SIZE, &CAddressBookDlg::OnSize, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        // Keeps the last rectangle of the window in its normal state. Maximised and minimised
        // positions are left out, so that SavePlacement can store the size to go back to.
        if (!IsMaximized() && !IsIconized())
            m_normalRect = GetRect();
    });
}

// --- the engine ---

void CAddressBookDlg::ConnectEngine() {
    // The log file is set before the open, so it is in place while the database opens. Each kind
    // of failure has its own message: a com_Error, a bare HRESULT, and anything else. On all of
    // these paths m_databaseOpen stays false.
    try {
        m_engine = ab_CreateEngine();
        if (!m_engine)
            return;
        if (ab_IsLoggingDatabaseErrors())
            ab_SetLogFile(m_engine.Get(), ab_ReadLogFilePath());
        if (ab_Open(m_engine.Get(), ab_ReadDatabasePath())) {
            m_databaseOpen = true;
            m_tabs->SetSelection(0);
        } else {
            ab_MessageBox(this, 346, ui_MessageBoxIcon::Error);
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 347);
    } catch (HRESULT code) {
        ab_MessageBoxText(this,
                          ab_FormatMessage(ab_String(348), {}, static_cast<std::uint32_t>(code)),
                          ui_MessageBoxIcon::Error);
    } catch (...) {
        ab_MessageBox(this, 349, ui_MessageBoxIcon::Error);
    }
}

// Adds the matches to the list without clearing it, so the caller clears first and may run several
// searches into one list. The answer is the size of the result, not the number of rows added:
// entries already shown count too. An error in ab_Find or ab_Count gives 0, while FillList reports
// its own com_Error and leaves the count as it is.
std::int32_t CAddressBookDlg::RunFind(FIND_FIELD field, FIND_TYPE type,
                                      const std::optional<std::string>& text) {
    if (!m_databaseOpen)
        return 0;
    const wxBusyCursor wait;
    std::int32_t count = 0;
    try {
        bool found = false;
        const ab_Ref<IIDCollection> results = ab_Find(m_engine.Get(), text, type, field, found);
        if (!found) {
            ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
            return 0;
        }
        count = ab_Count(results.Get());
        FillList(results.Get());
        return count;
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        return count;
    }
}

void CAddressBookDlg::FillList(IIDCollection* results) {
    bool failed = false;
    try {
        // The collection counts from 1, unlike the list's rows.
        for (std::int32_t i = 1; i <= ab_Count(results); ++i) {
            const std::int32_t id = ab_Item(results, i);
            // The searches for one view can find the same entry twice; the set lets it have a
            // single row.
            if (m_shownEntryIds.contains(id))
                continue;
            const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_engine.Get(), id);
            if (!entry) {
                // Entries that cannot be fetched are passed over and reported together after the
                // loop, with one message however many there were.
                failed = true;
                continue;
            }
            m_shownEntryIds.insert(id);
            const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
            std::string first = ab_FirstLine(ab_GetText(values.Get(), "Lastname"),
                                             ab_GetText(values.Get(), "Firstname"),
                                             ab_GetText(values.Get(), "Middlename"));
            std::vector<std::string> address;
            // The address has no line count to ask for: lines are read from 1 until ab_GetLine
            // answers none.
            for (std::int32_t j = 1;; ++j) {
                auto line = ab_GetLine(values.Get(), "AddressText", j);
                if (!line)
                    break;
                address.push_back(std::move(*line));
            }
            AddListItem(id, std::move(first), ab_SecondLine(address));
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    if (failed)
        ab_MessageBox(this, 350, ui_MessageBoxIcon::Information);
}

void CAddressBookDlg::AddListItem(std::int32_t id, std::string firstLine, std::string secondLine) {
    // The ID and the row are added together, since position in m_rowEntryIds is the row's index in
    // the list.
    m_rowEntryIds.push_back(id);
    m_list->AddRow(std::move(firstLine), std::move(secondLine));
}

// This row gets no ID, so its index lies beyond the end of m_rowEntryIds; that is how the handlers
// tell it from an entry. It has to come after all entry rows, or the indexes would shift.
void CAddressBookDlg::AddInformationRow() {
    m_list->AddRow(ab_String(372), "");
}

void CAddressBookDlg::ClearList() {
    m_list->ClearRows();
    m_shownEntryIds.clear();
    m_rowEntryIds.clear();
    // With the rows gone nothing is selected, so both buttons go off here until OnListSelChange
    // enables them again.
    GetControl(kEditEntry)->Disable();
    GetControl(kDeleteEntry)->Disable();
}

// --- views and searches ---

void CAddressBookDlg::ShowSearchForm(bool show) {
    for (const std::uint32_t id : kSearchForm)
        GetControl(id)->Show(show);
    for (const std::uint32_t id : m_letterLabels)
        GetControl(id)->Show(!show);
    m_tabs->Show(!show);
}

// Create calls this as well as the radio button, so it sets the radio itself. The flag changes
// first because MoveList picks the list's rectangle by it.
void CAddressBookDlg::OnSortedView() {
    m_sortedView = true;
    dynamic_cast<wxRadioButton*>(GetControl(kSortedRadio))->SetValue(true);
    ShowSearchForm(false);
    ClearList();
    MoveList();
    ShowLetterTab();
}

void CAddressBookDlg::OnFilteredView() {
    m_sortedView = false;
    dynamic_cast<wxRadioButton*>(GetControl(kFilteredRadio))->SetValue(true);
    ShowSearchForm(true);
    ClearList();
    MoveList();
    // Returning to this view repeats the search that last found something. OnFind reads the form
    // again, so text typed since then is what it looks for. With nothing remembered the list stays
    // empty.
    if (m_lastSearch == 1)
        OnFind();
    else if (m_lastSearch == 2)
        OnListAll();
    GetControl(kFieldCombo)->SetFocus();
}

void CAddressBookDlg::ShowLetterTab() {
    ClearList();
    const int tab = m_tabs->GetSelection();
    if (tab < 0 || tab >= static_cast<int>(m_tabLetters.size()))
        return;
    // A tab with two letters runs two searches, and their rows follow each other in the one list.
    for (const auto& letter : m_tabLetters[tab])
        RunFind(ffLASTNAME, ftBEGINSWITH, letter);
}

void CAddressBookDlg::OnListAll() {
    ClearList();
    // A search without result is forgotten: m_lastSearch goes to 0, so neither RefreshList nor a
    // change of view repeats it. OnFind keeps the same rule.
    if (RunFind(ffLASTNAME, ftALL, std::nullopt) > 0) {
        m_lastSearch = 2;
        return;
    }
    AddInformationRow();
    m_lastSearch = 0;
}

void CAddressBookDlg::OnFind() {
    ClearList();
    // GetSelection answers -1 when nothing is chosen; the first row then stands in, so both
    // indexes stay valid for the tables below.
    m_criteriaIndex =
        std::max(dynamic_cast<wxChoice*>(GetControl(kCriteriaCombo))->GetSelection(), 0);
    m_fieldIndex = std::max(dynamic_cast<wxChoice*>(GetControl(kFieldCombo))->GetSelection(), 0);
    m_valueText = dynamic_cast<wxTextCtrl*>(GetControl(kValueEdit))->GetValue().utf8_string();
    if (RunFind(kFields[m_fieldIndex].field, kCriteria[m_criteriaIndex].type, m_valueText) > 0) {
        m_lastSearch = 1;
        return;
    }
    AddInformationRow();
    m_lastSearch = 0;
}

void CAddressBookDlg::RefreshList() {
    if (m_sortedView)
        ShowLetterTab();
    else if (m_lastSearch == 1)
        OnFind();
    else if (m_lastSearch == 2)
        OnListAll();
}

// Counts the selected rows that have an ID. With three entries and rows 0 and 2 selected the count
// is 2: Delete is on and Edit off. The information row alone counts 0, as m_rowEntryIds is then
// empty, and both go off.
void CAddressBookDlg::OnListSelChange() {
    const auto rows = m_list->GetSelectedRows();
    const auto entries =
        std::ranges::count_if(rows, [this](std::size_t row) { return row < m_rowEntryIds.size(); });
    GetControl(kDeleteEntry)->Enable(entries >= 1);
    GetControl(kEditEntry)->Enable(entries == 1);
}

// --- the list's buttons ---

void CAddressBookDlg::OnEditEntry() {
    // Works on the caret's row, not on the selection. A double click also leads here without
    // passing the Edit button, so the row must be checked even though the button may be disabled.
    const int row = m_list->GetCaretRow();
    if (row < 0 || row >= static_cast<int>(m_rowEntryIds.size()))
        return; // the information row is no entry
    try {
        const ab_Ref<IAddressEntry> entry = ab_GetEntry(m_engine.Get(), m_rowEntryIds[row]);
        if (!entry) {
            ab_MessageBox(this, 353, ui_MessageBoxIcon::Information);
            return;
        }
        const auto& edit = EntryDialogs().editEntry;
        if (edit && edit(*this, m_engine.Get(), *entry.Get(), false))
            RefreshList();
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

void CAddressBookDlg::OnAddEntry() {
    try {
        const ab_Ref<IAddressEntry> entry = ab_NewEntry(m_engine.Get());
        if (!entry) {
            ab_MessageBox(this, 352, ui_MessageBoxIcon::Information);
            return;
        }
        const auto& edit = EntryDialogs().editEntry;
        if (edit && edit(*this, m_engine.Get(), *entry.Get(), true))
            RefreshList();
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

void CAddressBookDlg::OnDeleteEntry() {
    {
        // The block destroys the confirmation dialog before the wait cursor appears and the
        // removal starts.
        CDeleteConfirmDlg confirm(this);
        if (!confirm.IsMade() || confirm.ShowModal() != wxID_OK)
            return;
    }
    const wxBusyCursor wait;
    std::vector<std::size_t> rows = m_list->GetSelectedRows();
    // Drops the information row, which has no ID to remove. The rows left index m_rowEntryIds
    // directly, which holds as long as the list is not refreshed before the loop ends.
    std::erase_if(rows, [this](std::size_t row) { return row >= m_rowEntryIds.size(); });
    const std::size_t n = rows.size();
    try {
        std::size_t removed = 0;
        for (const std::size_t row : rows)
            if (ab_RemoveEntry(m_engine.Get(), m_rowEntryIds[row]))
                ++removed;
        if (removed != n) {
            // The message depends on how many were asked for and how many went: one entry that
            // stayed gives 351, several with none removed 367, and a part, such as 1 of 3, gives
            // 368.
            const std::uint32_t message = n == 1 ? 351 : removed == 0 ? 367 : 368;
            ab_MessageBox(this, message, ui_MessageBoxIcon::Information);
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    // Runs after an error too, because some entries may already be gone by then.
    RefreshList();
}

void CAddressBookDlg::OnAbout() {
    CAboutDlg about(this);
    if (about.IsMade())
        about.ShowModal();
}

void CAddressBookDlg::RaiseForAnotherStart() {
    if (IsIconized())
        Iconize(false);
    // The last active pop-up: a sub-dialog of this one when it runs, else this dialog.
    wxTopLevelWindow* front = this;
    // Looks just at visible windows whose parent is this dialog; when several match, the last in
    // the toolkit's list is raised.
    for (wxWindow* window : wxTopLevelWindows) {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top && top != this && top->IsShown() && top->GetParent() == this)
            front = top;
    }
    front->Raise();
}

// --- resizing ---

void CAddressBookDlg::RecordLayout() {
    m_initialClient = m_previousClient = GetClientSize();
    // The opening size becomes the smallest, so the controls are not squeezed below the template's
    // layout.
    SetMinSize(GetSize());
    for (const auto& move : ab_MainDialogMoves())
        if (wxWindow* control = GetControl(move.id))
            m_records[move.id] = ab_RecordControlRect(*control);
    // The list has two starting rectangles: its place in the template for the letter tabs, and one
    // computed below the search group for the form. Both are measured at the opening client size,
    // so the same shares of growth apply to either.
    m_sortedListRect = m_records[kEntryList];
    m_filteredListRect =
        ab_FilteredListRect(m_records[kSearchGroup], m_records[kAddEntry], m_records[kListAll]);
    m_normalRect = GetRect();
    // Set last, because OnSize ignores size events until all the records exist.
    m_layoutRecorded = true;
}

bool CAddressBookDlg::IsShownNow(ab_ShownWhen when) const {
    switch (when) {
    case ab_ShownWhen::SortedView:
        return m_sortedView;
    case ab_ShownWhen::FilteredView:
        return !m_sortedView;
    // The remaining values are Always and the Edit Entry pages; of these the main dialog's table
    // uses just Always.
    default:
        return true;
    }
}

ab_ControlRect CAddressBookDlg::CurrentListRect() const {
    return m_sortedView ? m_sortedListRect : m_filteredListRect;
}

// Switching the view changes the list's starting rectangle without a size event, so the list is
// placed here by itself. If the client area has grown by 100 and 50 since opening, the list keeps
// its corner and becomes 100 wider and 50 higher than recorded. The search for its row needs no
// check, as the table contains kEntryList.
void CAddressBookDlg::MoveList() {
    const wxSize client = GetClientSize();
    const int dx = client.x - m_initialClient.x;
    const int dy = client.y - m_initialClient.y;
    const auto moves = ab_MainDialogMoves();
    const auto it = std::ranges::find(moves, kEntryList, &ab_ControlMove::id);
    ab_MoveControl(m_list, ab_MovedRect(*it, CurrentListRect(), dx, dy), true);
}

void CAddressBookDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    if (!m_layoutRecorded || IsIconized())
        return;
    if (!IsMaximized())
        m_normalRect = GetRect();
    LayOut();
}

void CAddressBookDlg::LayOut() {
    ab_LayOutDialog(
        *this, ab_MainDialogMoves(), m_initialClient, m_previousClient,
        [this](std::uint32_t id) -> const ab_ControlRect* {
            if (id == kEntryList) {
                // The callback hands out a pointer, so the chosen rectangle is copied into a
                // member that outlives the call. Other controls point straight into m_records.
                m_currentListRect = CurrentListRect();
                return &m_currentListRect;
            }
            return &m_records[id];
        },
        [this](ab_ShownWhen when) { return IsShownNow(when); });
    // Updated after the layout, which needs the size before this change as well as the new one.
    m_previousClient = GetClientSize();
}

// --- placement ---

void CAddressBookDlg::RestorePlacement() {
    prf_WindowPlacement current;
    // 44 is the byte size of the Win32 WINDOWPLACEMENT: three 4-byte fields, two 8-byte points and
    // a 16-byte rectangle.
    current.length = 44;
    current.showCmd = IsMaximized() ? kShowMaximized : kShowNormal;
    current.ptMinPosition = {-1, -1};
    current.ptMaxPosition = {-1, -1};
    const wxRect rect = GetRect();
    // GetRight and GetBottom name the last pixel inside, while the placement's right and bottom
    // lie one beyond. A window at x = 100, 600 wide, has GetRight 699 and stores 700, and 700 -
    // 100 gives the width back.
    current.rcNormalPosition = {rect.GetLeft(), rect.GetTop(), rect.GetRight() + 1,
                                rect.GetBottom() + 1};
    prf_WindowPlacement placement = current;
    ab_LoadWindowPlacement(placement, current);
    placement.flags = 0;
    const auto& stored = placement.rcNormalPosition;
    // An empty or inverted rectangle is ignored and the window keeps its opening place. A stored
    // size below the minimum is raised to it.
    if (stored.right > stored.left && stored.bottom > stored.top) {
        const wxSize least = GetMinSize();
        SetSize(stored.left, stored.top, std::max(stored.right - stored.left, least.x),
                std::max(stored.bottom - stored.top, least.y));
        m_normalRect = GetRect();
    }
    // Maximising comes after the normal rectangle is set, so restoring the window returns to that.
    // A stored minimised state is not repeated: the window opens at its normal size.
    if (placement.showCmd == kShowMaximized)
        Maximize();
}

void CAddressBookDlg::SavePlacement() {
    prf_WindowPlacement placement;
    placement.length = 44;
    placement.showCmd = IsMaximized()  ? kShowMaximized
                        : IsIconized() ? kShowMinimized
                                       : kShowNormal;
    placement.ptMinPosition = {-1, -1};
    placement.ptMaxPosition = {-1, -1};
    // Stores m_normalRect instead of the present rectangle, which for a maximised window would
    // lose the normal size.
    placement.rcNormalPosition = {m_normalRect.GetLeft(), m_normalRect.GetTop(),
                                  m_normalRect.GetRight() + 1, m_normalRect.GetBottom() + 1};
    ab_SaveWindowPlacement(placement);
}
