/*
 * Edits one address book entry: names, e-mail, address and notes as text fields, and family,
 * occasion and telephone records as lists. The text fields go from the entry's properties into
 * members and on to the controls, and take the same way back on Save. The three list pages share
 * one list box, refilled from the entry when the tab or a record changes, in which row i stands
 * for m_rowRecordIds[i]. List changes go straight to the entry's records, while the text fields
 * wait for Save. Window layout is recorded by the first dialog and reused by later ones.
 */
#include "addressbook/editentry.h"

#include "addressbook/controls.h"
#include "addressbook/messages.h"
#include "addressbook/module.h"
#include "addressbook/recorddlgs.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"
#include "platform/ui/command.h"

#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

enum : std::uint32_t {
    kSave = 1032,
    kCancel = 2,
    kHelp = 1063,
    kFirstName = 1033,
    kMiddleNames = 1034,
    kLastName = 1035,
    kEmail = 1036,
    kTabs = 1038,
    kPageList = 1039,
    kAddressEdit = 1040,
    kDelete = 1041,
    kEdit = 1042,
    kAdd = 1043,
    kNotesEdit = 1050,
    kMakeEntry = 1060,
    kSizeGrip = 1062,
};

constexpr std::uint32_t kTemplate = 201;
constexpr unsigned kNameLimit = 30;
constexpr unsigned kEmailLimit = 50;
// Page p takes string 334 + p, up to 338. The tab's index serves as the page number, so the
// strings must stand in the order of the pages.
constexpr std::uint32_t kFirstTabString = 334; // "Address" .. "Notes"
constexpr int kPageCount = 5;

// The record table of each list page.
const char* TableOf(int page) {
    switch (page) {
    case CEditEntryDlg::kFamily:
        return "Relation";
    case CEditEntryDlg::kOccasions:
        return "Occasion";
    case CEditEntryDlg::kPhones:
        return "Telephone";
    default:
        return nullptr;
    }
}

// A page without a record table is a text page, so a new list page needs its table named in
// TableOf.
bool IsListPage(int page) {
    return TableOf(page) != nullptr;
}

// The layout the first Edit Entry dialog of the process recorded; every later one uses it.
struct EditEntryLayout {
    wxSize initialClient;
    wxSize minimumSize;
    // Keyed by control ID; a control that is not in here is not moved on a resize.
    std::map<std::uint32_t, ab_ControlRect> records;
};
// Empty until the first RecordLayout fills it, and then kept until the process ends.
std::optional<EditEntryLayout>& SharedLayout() {
    static std::optional<EditEntryLayout> layout;
    return layout;
}

} // namespace

// Puts a text into an edit control; a limit of 0 means none, and a control that is not a text
// control is left alone. ChangeValue is used because it sends no change event.
void ab_SetLimitedText(wxWindow* edit, const std::string& utf8, unsigned limit) {
    auto* text = dynamic_cast<wxTextCtrl*>(edit);
    if (!text)
        return;
    const wxString value = wxString::FromUTF8(utf8);
    if (limit == 0) {
        text->ChangeValue(value);
        return;
    }
    // The toolkit cuts a value to a limit set before or after it: the value goes in unlimited.
    text->SetMaxLength(0);
    text->ChangeValue(value);
    // A stored text longer than the limit is kept whole and becomes its own limit: 35 characters
    // with a limit of 30 allow 35, while 12 characters allow 30.
    text->SetMaxLength(std::max<unsigned long>(limit, value.length()));
}

// A control that is not a text control answers with its label, and a null one with an empty
// string.
std::string ab_ControlText(wxWindow* control) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(control))
        return text->GetValue().utf8_string();
    return control ? control->GetLabel().utf8_string() : std::string();
}

// True only when the user saved; a dialog that could not be made counts as cancelled.
bool ab_RunEditEntry(wxWindow& parent, IAddressBook* engine, IAddressEntry& entry, bool addMode) {
    CEditEntryDlg dialog(engine, &entry, addMode, &parent);
    return dialog.IsMade() && dialog.ShowModal() == wxID_OK;
}

CEditEntryDlg::CEditEntryDlg(IAddressBook* engine, IAddressEntry* entry, bool addMode,
                             wxWindow* parent)
    : m_engine(ab_Ref<IAddressBook>::Share(engine)), m_entry(ab_Ref<IAddressEntry>::Share(entry)),
      m_addMode(addMode) {
    // The entry is read before the window exists, so an error is shown over the parent. The dialog
    // is still built, with whatever fields were read before the error.
    try {
        LoadEntry();
    } catch (const com_Error& error) {
        ab_ShowComError(parent, error, 344);
    }
    m_made = ab_CreateDialog(*this, parent, kTemplate);
    if (!m_made)
        return;
    m_tabs = dynamic_cast<ab_EditEntryTabs*>(GetControl(kTabs));
    m_pageList = dynamic_cast<wxListBox*>(GetControl(kPageList));
    // Later code uses both pointers without checking them, so a template that lacks either control
    // makes the dialog unusable here.
    if (!m_tabs || !m_pageList) {
        m_made = false;
        return;
    }
    if (const std::string caption = ab_String(m_addMode ? 397 : 398); !caption.empty())
        SetTitle(wxString::FromUTF8(caption));
    // Escape then works as a click on Cancel.
    SetEscapeId(ui_ToWindowId(kCancel));
    // Help has no files to show.
    GetControl(kHelp)->Disable();
    MembersToControls();
    for (int page = 0; page < kPageCount; ++page)
        m_tabs->AppendTab(ab_String(kFirstTabString + page));
    // This sends no event, and the handlers are not bound yet; the call of OnSelchangeTab below
    // sets up the first page.
    m_tabs->SetSelection(kAddress);
    // The page's controls sit over the tab control.
    for (const std::uint32_t id :
         {kAddressEdit, kNotesEdit, kMakeEntry, kDelete, kEdit, kAdd, kPageList})
        GetControl(id)->Raise();
    BindHandlers();
    OnSelchangeTab();
    // This also switches OnSize on, so it waits until the controls exist and stand in their first
    // places.
    RecordLayout();
    GetControl(kFirstName)->SetFocus();
}

void CEditEntryDlg::BindHandlers() {
    const auto button = [this](std::uint32_t id, void (CEditEntryDlg::*handler)()) {
        ab_OnButton(*this, id, [this, handler] { (this->*handler)(); });
    };
    button(kSave, &CEditEntryDlg::OnSave);
    button(kAdd, &CEditEntryDlg::OnAdd);
    button(kEdit, &CEditEntryDlg::OnEdit);
    button(kDelete, &CEditEntryDlg::OnDelete);
    button(kMakeEntry, &CEditEntryDlg::OnMakeEntry);
    ab_OnButton(*this, kCancel, [this] { ab_EndDialog(*this, wxID_CANCEL); });
    m_tabs->Bind(ab_EVT_PAGE_TAB_CHANGED, [this](wxCommandEvent&) { OnSelchangeTab(); });
    m_pageList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdatePageButtons(); });
    // A double click works like the Edit button; OnEdit checks for itself that a row is selected.
    m_pageList->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnEdit(); });
    Bind(wxEVT_SIZE, &CEditEntryDlg::OnSize, this);
}

int CEditEntryDlg::GetPage() const {
    // Without a tab control the answer is the address page.
    return m_tabs ? m_tabs->GetSelection() : kAddress;
}

// --- the entry ---

void CEditEntryDlg::LoadEntry() {
    // Cleared first, because a property without a value is skipped below and its field then has to
    // be empty.
    for (std::string* member :
         {&m_email, &m_firstName, &m_middleNames, &m_lastName, &m_addressText, &m_notes})
        member->clear();
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_entry.Get());
    const std::pair<const char*, std::string*> fields[] = {
        {"EmailAddress", &m_email},     {"Lastname", &m_lastName}, {"Firstname", &m_firstName},
        {"Middlename", &m_middleNames}, {"NoteText", &m_notes},    {"AddressText", &m_addressText}};
    for (const auto& [name, member] : fields)
        if (auto value = ab_GetText(values.Get(), name))
            *member = std::move(*value);
}

void CEditEntryDlg::MembersToControls() {
    ab_SetLimitedText(GetControl(kEmail), m_email, kEmailLimit);
    ab_SetLimitedText(GetControl(kFirstName), m_firstName, kNameLimit);
    ab_SetLimitedText(GetControl(kLastName), m_lastName, kNameLimit);
    ab_SetLimitedText(GetControl(kMiddleNames), m_middleNames, kNameLimit);
    ab_SetLimitedText(GetControl(kAddressEdit), m_addressText, 0);
    ab_SetLimitedText(GetControl(kNotesEdit), m_notes, 0);
}

// Reads back the six controls that MembersToControls fills; a new text field has to be added to
// both, and to LoadEntry and StoreEntryProperties.
void CEditEntryDlg::ControlsToMembers() {
    m_email = ab_ControlText(GetControl(kEmail));
    m_firstName = ab_ControlText(GetControl(kFirstName));
    m_lastName = ab_ControlText(GetControl(kLastName));
    m_middleNames = ab_ControlText(GetControl(kMiddleNames));
    m_addressText = ab_ControlText(GetControl(kAddressEdit));
    m_notes = ab_ControlText(GetControl(kNotesEdit));
}

// Takes the typed text, checks the last name, stores the properties and then saves the entry. The
// dialog ends only when all of these succeed.
void CEditEntryDlg::OnSave() {
    const wxBusyCursor wait;
    ControlsToMembers();
    // The last name is the one required field, and it also has to begin with a letter.
    if (m_lastName.empty()) {
        ab_MessageBox(this, 370, ui_MessageBoxIcon::Warning);
        return;
    }
    if (!ab_BeginsWithLetter(m_lastName)) {
        ab_MessageBox(this, 377, ui_MessageBoxIcon::Warning);
        return;
    }
    // A save that fails keeps the dialog open with what was typed, to be corrected or
    // cancelled.
    try {
        // When a property cannot be stored, the save is not tried.
        if (!StoreEntryProperties()) {
            ab_MessageBox(this, 343, ui_MessageBoxIcon::Information);
            return;
        }
        if (!ab_Save(m_entry.Get())) {
            ab_MessageBox(this, 356, ui_MessageBoxIcon::Information);
            return;
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        return;
    }
    ab_EndDialog(*this, wxID_OK);
}

// Writes the trimmed fields to the entry's property set without saving the entry. The members keep
// the trimmed text, but the controls still show what was typed.
bool CEditEntryDlg::StoreEntryProperties() {
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_entry.Get());
    const std::pair<const char*, std::string*> fields[] = {
        {"EmailAddress", &m_email},      {"Lastname", &m_lastName},
        {"Firstname", &m_firstName},     {"Middlename", &m_middleNames},
        {"AddressText", &m_addressText}, {"NoteText", &m_notes}};
    bool stored = true;
    for (const auto& [name, member] : fields) {
        *member = ab_TrimTrailingSpace(std::move(*member));
        // ab_SetText stands left of &&, so it runs even after an earlier field has failed: if the
        // second of six fails, the other four are still stored and the result is false.
        stored = ab_SetText(values.Get(), name, *member) && stored;
    }
    return stored;
}

// --- the pages ---

void CEditEntryDlg::ClearPageList() {
    // The list box and both ID containers are emptied together, since a row index is looked up in
    // m_rowRecordIds.
    m_pageList->Clear();
    m_shownRecordIds.clear();
    m_rowRecordIds.clear();
    UpdatePageButtons();
}

// Shows the controls of the selected page and hides the others. IsShownNow has to give the same
// answers, because a resize shows controls by it.
void CEditEntryDlg::OnSelchangeTab() {
    ClearPageList();
    const int page = GetPage();
    if (IsListPage(page)) {
        // The button for making an entry is hidden with the text fields, and comes back below for
        // the family page alone.
        for (const std::uint32_t id : {kAddressEdit, kNotesEdit, kMakeEntry})
            GetControl(id)->Hide();
        for (const std::uint32_t id : {kAdd, kEdit, kDelete})
            GetControl(id)->Show();
        if (page == kFamily)
            GetControl(kMakeEntry)->Show();
        FillPageList(page);
        m_pageList->Show();
    } else {
        for (const std::uint32_t id : {kPageList, kAdd, kEdit, kDelete, kMakeEntry})
            GetControl(id)->Hide();
        const std::uint32_t shown = page == kNotes ? kNotesEdit : kAddressEdit;
        GetControl(page == kNotes ? kAddressEdit : kNotesEdit)->Hide();
        auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(shown));
        edit->Show();
        // A long text is shown from its beginning.
        edit->SetInsertionPoint(0);
        edit->ShowPosition(0);
    }
    UpdatePageButtons();
}

void CEditEntryDlg::UpdatePageButtons() {
    if (!IsListPage(GetPage()))
        return;
    // Edit, Delete and making an entry need a selected row. After a refill nothing is selected, so
    // they are disabled until the user picks one.
    const bool selected = m_pageList->GetSelection() != wxNOT_FOUND;
    GetControl(kAdd)->Enable();
    for (const std::uint32_t id : {kEdit, kDelete, kMakeEntry})
        GetControl(id)->Enable(selected);
}

// Rebuilds the list from the entry's records. IDs 4, 7, 4 with no record for 7 give one row for 4
// and a single message at the end, however many records are missing.
void CEditEntryDlg::FillPageList(int page) {
    const wxBusyCursor wait;
    ClearPageList();
    const char* table = TableOf(page);
    bool failed = false;
    try {
        bool found = false;
        const ab_Ref<IIDCollection> ids = ab_GetMultiIDs(m_entry.Get(), table, found);
        if (!found) {
            ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
            return;
        }
        // The collection counts from 1, unlike the list box rows.
        for (std::int32_t i = 1; i <= ab_Count(ids.Get()); ++i) {
            const std::int32_t id = ab_Item(ids.Get(), i);
            // An ID that occurs twice gets one row.
            if (m_shownRecordIds.contains(id))
                continue;
            const ab_Ref<IMultiProperty> record = ab_GetMultiProperty(m_entry.Get(), table, id);
            if (!record) {
                failed = true;
                continue;
            }
            m_shownRecordIds.insert(id);
            const ab_Ref<IPropertySet> values = ab_GetProperties(record.Get());
            // The text is made before the row's ID is stored, so an error while reading the record
            // leaves IDs and rows equal in number.
            const std::string text = RowText(page, values.Get());
            m_rowRecordIds.push_back(id);
            m_pageList->Append(wxString::FromUTF8(text));
        }
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
        // Leaves without the message about missing records, so the user sees one error and not
        // two.
        return;
    }
    if (failed)
        ab_MessageBox(this, 354, ui_MessageBoxIcon::Information);
}

// Joins a record's text for its row. A telephone record with the number 1234 and the description
// "Home" reads "1234 - Home"; without a description ID, or without a text for it, the row is just
// "1234".
std::string CEditEntryDlg::RowText(int page, IPropertySet* values) {
    // " - " and the static map's text for the ID the record holds, when there is one.
    const auto described = [&](const char* idName, const char* table, const char* field) {
        const auto id = ab_GetInt32(values, idName);
        const auto text = id ? ab_GetStaticField(m_engine.Get(), table, field, *id) : std::nullopt;
        return text ? " - " + *text : std::string();
    };
    switch (page) {
    case kFamily:
        // The names as the main list joins them.
        return ab_FirstLine(ab_GetText(values, "Lastname"), ab_GetText(values, "Firstname"),
                            ab_GetText(values, "Middlename")) +
               described("RelationDescriptionID", "RelationDescription",
                         "RelationDescriptionUIText");
    case kOccasions: {
        // A record without a date gets a fixed one, so the row still ends in a date text.
        const com_SystemTime date =
            ab_GetDate(values, "OccasionDate").value_or(com_SystemTime{2000, 1, 1});
        return ab_GetText(values, "OccasionDescription").value_or("") + " - " +
               ab_LongDateText(date.year, date.month, date.day);
    }
    default:
        return ab_GetText(values, "TelephoneNumber").value_or("") +
               described("TelephoneDescriptionID", "TelephoneDescription",
                         "TelephoneDescriptionUIText");
    }
}

// Runs the dialog that belongs to the page and answers whether it ended with OK. Pages other than
// family and occasions get the telephone dialog, so callers check IsListPage first.
bool CEditEntryDlg::RunRecordDialog(int page, IMultiProperty* record) {
    std::unique_ptr<ab_RecordDialog> dialog;
    if (page == kFamily)
        dialog = std::make_unique<CFamilyMemberDlg>(m_engine.Get(), record, nullptr);
    else if (page == kOccasions)
        dialog = std::make_unique<COccasionDlg>(record, nullptr);
    else
        dialog = std::make_unique<CPhoneDlg>(m_engine.Get(), record, nullptr);
    return dialog->IsMade() && dialog->ShowModal() == wxID_OK;
}

// The record is made before its dialog opens, because the dialog works on an existing record.
void CEditEntryDlg::OnAdd() {
    const int page = GetPage();
    if (!IsListPage(page))
        return;
    try {
        const ab_Ref<IMultiProperty> record = ab_NewMultiProperty(m_entry.Get(), TableOf(page));
        if (!record) {
            ab_MessageBox(this, 353, ui_MessageBoxIcon::Information);
            return;
        }
        // A dialog that could not be made is treated like a cancelled one: the new record is taken
        // out again, and the list needs no refill.
        if (RunRecordDialog(page, record.Get()))
            FillPageList(page);
        else
            ab_Remove(record.Get()); // the entry's next save leaves it out
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

void CEditEntryDlg::OnEdit() {
    const int page = GetPage();
    const int row = m_pageList->GetSelection();
    // Without a selection the row is wxNOT_FOUND, which is -1, so the check against 0 covers that
    // as well.
    if (!IsListPage(page) || row < 0 || row >= static_cast<int>(m_rowRecordIds.size()))
        return;
    try {
        const ab_Ref<IMultiProperty> record =
            ab_GetMultiProperty(m_entry.Get(), TableOf(page), m_rowRecordIds[row]);
        if (!record) {
            ab_MessageBox(this, 353, ui_MessageBoxIcon::Information);
            return;
        }
        // After a cancel the rows stay as they are, and so does the selection.
        if (RunRecordDialog(page, record.Get()))
            FillPageList(page);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

void CEditEntryDlg::OnDelete() {
    const int page = GetPage();
    const int row = m_pageList->GetSelection();
    if (!IsListPage(page) || row < 0 || row >= static_cast<int>(m_rowRecordIds.size()))
        return;
    try {
        // The record is found by its ID, not by its row. The refill on success drops the
        // selection, so another delete needs a new choice.
        if (!ab_RemoveMultiProperty(m_entry.Get(), TableOf(page), m_rowRecordIds[row]))
            ab_MessageBox(this, 355, ui_MessageBoxIcon::Information);
        else
            FillPageList(page);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

// Makes a new entry from the selected family member: copies the three names, then opens a second
// Edit Entry dialog on it while this one stays open.
void CEditEntryDlg::OnMakeEntry() {
    const int row = m_pageList->GetSelection();
    if (GetPage() != kFamily || row < 0 || row >= static_cast<int>(m_rowRecordIds.size()))
        return;
    try {
        const ab_Ref<IMultiProperty> relative =
            ab_GetMultiProperty(m_entry.Get(), "Relation", m_rowRecordIds[row]);
        if (!relative) {
            ab_MessageBox(this, 353, ui_MessageBoxIcon::Information);
            return;
        }
        const ab_Ref<IAddressEntry> entry = ab_NewEntry(m_engine.Get());
        if (!entry) {
            ab_MessageBox(this, 352, ui_MessageBoxIcon::Information);
            return;
        }
        const ab_Ref<IPropertySet> from = ab_GetProperties(relative.Get());
        const ab_Ref<IPropertySet> to = ab_GetProperties(entry.Get());
        // The values are passed on as they are, without turning them into text. If one of the
        // three is missing or cannot be set, the second dialog is not opened.
        for (const char* name : {"Firstname", "Middlename", "Lastname"}) {
            const auto value = ab_GetValue(from.Get(), name);
            if (!value || !ab_SetValue(to.Get(), name, value->Get())) {
                ab_MessageBox(this, 362, ui_MessageBoxIcon::Information);
                return;
            }
        }
        // The entry is not saved here; that is left to the second dialog's Save. Passing false
        // gives it the caption from string 398.
        CEditEntryDlg made(m_engine.Get(), entry.Get(), false, nullptr);
        if (made.IsMade())
            made.ShowModal();
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
}

// --- resizing ---

void CEditEntryDlg::RecordLayout() {
    auto& layout = SharedLayout();
    // Later dialogs skip this and work from the first one's rectangles, so their templates and
    // fonts have to give the same starting layout.
    if (!layout) {
        EditEntryLayout made{GetClientSize(), GetSize(), {}};
        for (const auto& move : ab_EditEntryMoves())
            if (wxWindow* control = GetControl(move.id))
                made.records[move.id] = ab_RecordControlRect(*control);
        layout = std::move(made);
    }
    // The previous size belongs to this dialog, unlike the shared layout, as two of these dialogs
    // can be open at once.
    m_previousClient = GetClientSize();
    SetMinSize(layout->minimumSize);
    // Size events that arrive while the dialog is being built are ignored until this is set.
    m_layoutRecorded = true;
}

// Tells the resize which controls belong to the current page. ab_MoveControl shows a control when
// this answers true, so a wrong answer would bring up a control of another page.
bool CEditEntryDlg::IsShownNow(ab_ShownWhen when) const {
    const int page = GetPage();
    switch (when) {
    case ab_ShownWhen::RecordPages:
        return IsListPage(page);
    case ab_ShownWhen::FamilyPage:
        return page == kFamily;
    case ab_ShownWhen::AddressPage:
        return page == kAddress;
    case ab_ShownWhen::NotesPage:
        return page == kNotes;
    // Other kinds of control, such as those outside the pages, count as shown whatever the tab.
    default:
        return true;
    }
}

void CEditEntryDlg::OnSize(wxSizeEvent& event) {
    event.Skip();
    // A minimised window has no useful client size to lay the controls out in.
    if (!m_layoutRecorded || IsIconized())
        return;
    // m_layoutRecorded is set after the shared layout has been filled, so there is a value to read
    // here.
    const EditEntryLayout& layout = *SharedLayout();
    ab_LayOutDialog(
        *this, ab_EditEntryMoves(), layout.initialClient, m_previousClient,
        [&layout](std::uint32_t id) -> const ab_ControlRect* {
            const auto it = layout.records.find(id);
            return it == layout.records.end() ? nullptr : &it->second;
        },
        [this](ab_ShownWhen when) { return IsShownNow(when); });
    // Kept for the next resize, which compares against it to choose the order of the moves.
    m_previousClient = GetClientSize();
}
