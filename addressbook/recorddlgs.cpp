/*
 * Runs the dialogs that edit a single record through its property set. The base constructor
 * creates the template and connects the buttons; the derived constructors then load the record
 * into members and show these in the controls. On OK the path runs backwards: controls to members,
 * input tests where the dialog has them, then a store method that writes the properties. Family
 * members and phones also carry a type ID, which FillTypeList ties to the rows of a drop-down
 * list; that list must be filled before the record is loaded, as loading translates the stored ID
 * into a row.
 */
#include "addressbook/recorddlgs.h"

#include "addressbook/controls.h"
#include "addressbook/editentry.h"
#include "addressbook/messages.h"
#include "addressbook/texts.h"
#include "platform/com/error.h"
#include "platform/ui/command.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <cstdint>

namespace {

enum : std::uint32_t {
    kOK = 1032,
    kCancel = 2,
    kFirstName = 1033,
    kMiddleNames = 1034,
    kLastName = 1035,
    kRelationship = 1044,
    kDescription = 1045,
    kMonth = 1046,
    kYear = 1047,
    kDay = 1048,
    kNumber = 1051,
    kPhoneType = 1052,
};

constexpr unsigned kNameLimit = 30;
constexpr unsigned kNumberLimit = 50;
// Counted in characters, not in UTF-8 bytes: COccasionDlg::OnOK converts the text before measuring
// it. 90 characters pass, 91 are refused.
constexpr std::size_t kDescriptionLimit = 90;
// Both ends of the year range are allowed: 1601 and 9999 pass, 1600 and 10000 are refused.
constexpr int kFirstYear = 1601;
constexpr int kLastYear = 9999;

wxChoice* Choice(ui_Dialog& dialog, std::uint32_t id) {
    return dynamic_cast<wxChoice*>(dialog.GetControl(id));
}

// Leaves the list alone when the row is outside it, for example row 0 of a list that stayed empty.
void Select(wxChoice* list, int row) {
    if (list && row >= 0 && row < static_cast<int>(list->GetCount()))
        list->SetSelection(row);
}

// GetSelection gives -1 when nothing is selected; that counts as row 0, as does a list that is not
// there.
int SelectedRow(wxChoice* list) {
    return list ? std::max(list->GetSelection(), 0) : 0;
}

} // namespace

// --- ab_RecordDialog ---

ab_RecordDialog::ab_RecordDialog(IMultiProperty* record, std::uint32_t templateId, wxWindow* parent)
    : m_record(ab_Ref<IMultiProperty>::Share(record)) {
    m_made = ab_CreateDialog(*this, parent, templateId);
    if (!m_made)
        return;
    // Escape acts as a press of the Cancel button, so both ways out end with wxID_CANCEL.
    SetEscapeId(ui_ToWindowId(kCancel));
    for (const std::uint32_t id : {kRelationship, kMonth, kDay, kPhoneType})
        ab_FitDropDownList(GetControl(id));
    // OnOK is virtual and is called when the button is pressed, long after construction, so the
    // derived dialog's version runs.
    ab_OnButton(*this, kOK, [this] { OnOK(); });
    ab_OnButton(*this, kCancel, [this] { ab_EndDialog(*this, wxID_CANCEL); });
}

bool ab_RecordDialog::FillTypeList(IAddressBook* engine, const std::string& table,
                                   const std::string& field, wxChoice& list,
                                   std::map<std::int32_t, int>& rowOfId) {
    bool found = false;
    const ab_Ref<IStaticMap> map = ab_GetStaticMap(engine, table, field, found);
    if (!found) {
        ab_MessageBox(this, 345, ui_MessageBoxIcon::Information);
        return false;
    }
    // The map counts from 1. An entry without text gets no row, so row numbers and map positions
    // can differ. The ID travels in the row's client data as a number cast to a pointer; it points
    // to nothing and needs no freeing.
    for (std::int32_t i = 1; i <= ab_Count(map.Get()); ++i)
        if (const auto text = ab_MapField(map.Get(), i))
            list.Append(
                wxString::FromUTF8(*text),
                reinterpret_cast<void*>(static_cast<std::intptr_t>(ab_MapID(map.Get(), i))));
    // The rows are read back after the last Append because a sorted list shifts earlier rows as it
    // grows. If "Home" (ID 1) is added first and "Fax" (ID 2) second, sorting puts Fax at row 0
    // and Home at row 1, so the map must say 1 to 1 and 2 to 0.
    for (unsigned row = 0; row < list.GetCount(); ++row)
        rowOfId[static_cast<std::int32_t>(
            reinterpret_cast<std::intptr_t>(list.GetClientData(row)))] = static_cast<int>(row);
    return true;
}

std::int32_t ab_RecordDialog::SelectedTypeId(const wxChoice& list) {
    // Needs a list with at least one row, since row 0 is read when nothing is selected. The store
    // methods test IsEmpty before they call this.
    const int row = std::max(list.GetSelection(), 0);
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(list.GetClientData(row)));
}

// --- CFamilyMemberDlg ---

CFamilyMemberDlg::CFamilyMemberDlg(IAddressBook* engine, IMultiProperty* record, wxWindow* parent)
    : ab_RecordDialog(record, 202, parent), m_engine(ab_Ref<IAddressBook>::Share(engine)) {
    if (!m_made)
        return;
    try {
        // FillTypeList comes first because LoadMember looks up the stored relationship ID in
        // m_rowOfId.
        if (FillTypeList(m_engine.Get(), "RelationDescription", "RelationDescriptionUIText",
                         *Choice(*this, kRelationship), m_rowOfId))
            LoadMember();
    } catch (const com_Error&) {
        // What could be read stays; the fields start from it.
    }
    ab_SetLimitedText(GetControl(kFirstName), m_firstName, kNameLimit);
    ab_SetLimitedText(GetControl(kMiddleNames), m_middleNames, kNameLimit);
    ab_SetLimitedText(GetControl(kLastName), m_lastName, kNameLimit);
    Select(Choice(*this, kRelationship), m_relationshipRow);
    GetControl(kFirstName)->SetFocus();
}

void CFamilyMemberDlg::LoadMember() {
    // Members are reset before the record is read, so an exception halfway leaves the values read
    // so far and defaults for the rest.
    m_firstName.clear();
    m_middleNames.clear();
    m_lastName.clear();
    m_relationshipRow = 0;
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    m_lastName = ab_GetText(values.Get(), "Lastname").value_or("");
    m_firstName = ab_GetText(values.Get(), "Firstname").value_or("");
    m_middleNames = ab_GetText(values.Get(), "Middlename").value_or("");
    // A missing ID, or one that has no row in the list, leaves the first row selected.
    if (const auto id = ab_GetInt32(values.Get(), "RelationDescriptionID"))
        if (const auto it = m_rowOfId.find(*id); it != m_rowOfId.end())
            m_relationshipRow = it->second;
}

void CFamilyMemberDlg::OnOK() {
    const wxBusyCursor wait;
    m_firstName = ab_ControlText(GetControl(kFirstName));
    m_middleNames = ab_ControlText(GetControl(kMiddleNames));
    m_lastName = ab_ControlText(GetControl(kLastName));
    m_relationshipRow = SelectedRow(Choice(*this, kRelationship));
    // One name of the three is enough. With none, the dialog stays open and the record is not
    // touched.
    if (m_firstName.empty() && m_middleNames.empty() && m_lastName.empty()) {
        ab_MessageBox(this, 380, ui_MessageBoxIcon::Warning);
        return;
    }
    try {
        if (!StoreMember())
            ab_MessageBox(this, 343, ui_MessageBoxIcon::Information);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    ab_EndDialog(*this, wxID_OK);
}

bool CFamilyMemberDlg::StoreMember() {
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    bool stored = ab_SetText(values.Get(), "Lastname", m_lastName);
    // The call stands before "&& stored" so that it runs even when an earlier write failed. If the
    // last name is refused, the first and middle names are still written and the result is false.
    stored = ab_SetText(values.Get(), "Firstname", m_firstName) && stored;
    stored = ab_SetText(values.Get(), "Middlename", m_middleNames) && stored;
    // Without a relationship list (the book had none) there is no ID to store.
    const wxChoice* list = Choice(*this, kRelationship);
    if (!list || list->IsEmpty())
        return false;
    return ab_SetInt32(values.Get(), "RelationDescriptionID", SelectedTypeId(*list)) && stored;
}

// --- COccasionDlg ---

COccasionDlg::COccasionDlg(IMultiProperty* record, wxWindow* parent)
    : ab_RecordDialog(record, 203, parent) {
    try {
        LoadOccasion();
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    if (!m_made)
        return;
    wxChoice* days = Choice(*this, kDay);
    wxChoice* months = Choice(*this, kMonth);
    for (int day = 1; day <= 31; ++day)
        days->Append(wxString::Format("%i", day));
    for (int month = 1; month <= 12; ++month)
        months->Append(wxString::Format("%i", month));
    ab_SetLimitedText(GetControl(kDescription), m_description, 0);
    Select(days, m_dayRow);
    Select(months, m_monthRow);
    ab_SetLimitedText(GetControl(kYear), wxString::Format("%i", m_year).utf8_string(), 0);
    GetControl(kDescription)->SetFocus();
}

void COccasionDlg::LoadOccasion() {
    // The date shown when the record has none: 1 January 2000, which gives rows 0 and 0 and the
    // year 2000.
    com_SystemTime date{2000, 1, 1};
    m_description.clear();
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    m_description = ab_GetText(values.Get(), "OccasionDescription").value_or("");
    if (const auto stored = ab_GetDate(values.Get(), "OccasionDate"))
        date = *stored;
    // Rows count from 0 and dates from 1. 15 June 1987 becomes day row 14, month row 5 and year
    // 1987; OnOK adds the 1 back.
    m_dayRow = date.day - 1;
    m_monthRow = date.month - 1;
    m_year = date.year;
}

void COccasionDlg::OnOK() {
    const wxBusyCursor wait;
    m_description = ab_ControlText(GetControl(kDescription));
    m_dayRow = SelectedRow(Choice(*this, kDay));
    m_monthRow = SelectedRow(Choice(*this, kMonth));
    m_year = ab_ParseYear(ab_ControlText(GetControl(kYear)));
    // Years past 9999 have no date value; the day must exist in its month. Either keeps the
    // dialog open with the record unchanged.
    if (m_year < kFirstYear || m_year > kLastYear) {
        ab_MessageBox(this, 373, ui_MessageBoxIcon::Warning);
        return;
    }
    if (wxString::FromUTF8(m_description).length() > kDescriptionLimit) {
        ab_MessageBox(this, 339, ui_MessageBoxIcon::Warning);
        return;
    }
    DATE date = 0;
    // The conversion doubles as the calendar test. Day row 29 with month row 1 means 30 February,
    // which has no date value, so the dialog stays open.
    if (!com_SystemTimeToVariantTime({m_year, m_monthRow + 1, m_dayRow + 1}, &date)) {
        ab_MessageBox(this, 343, ui_MessageBoxIcon::Information);
        return;
    }
    try {
        if (!StoreOccasion(date))
            ab_MessageBox(this, 343, ui_MessageBoxIcon::Information);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    ab_EndDialog(*this, wxID_OK);
}

bool COccasionDlg::StoreOccasion(DATE date) {
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    // The description's result is kept aside so that the date is written whether or not the
    // description was.
    const bool described = ab_SetText(values.Get(), "OccasionDescription", m_description);
    return ab_SetDate(values.Get(), "OccasionDate", date) && described;
}

// --- CPhoneDlg ---

CPhoneDlg::CPhoneDlg(IAddressBook* engine, IMultiProperty* record, wxWindow* parent)
    : ab_RecordDialog(record, 204, parent), m_engine(ab_Ref<IAddressBook>::Share(engine)) {
    if (!m_made)
        return;
    try {
        if (FillTypeList(m_engine.Get(), "TelephoneDescription", "TelephoneDescriptionUIText",
                         *Choice(*this, kPhoneType), m_rowOfId))
            LoadPhone();
    } catch (const com_Error&) {
        // What could be read stays; the fields start from it.
    }
    ab_SetLimitedText(GetControl(kNumber), m_number, kNumberLimit);
    Select(Choice(*this, kPhoneType), m_typeRow);
    GetControl(kNumber)->SetFocus();
}

void CPhoneDlg::LoadPhone() {
    m_number.clear();
    // Row 0 stands until a stored type ID is found among the list's rows.
    m_typeRow = 0;
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    m_number = ab_GetText(values.Get(), "TelephoneNumber").value_or("");
    if (const auto id = ab_GetInt32(values.Get(), "TelephoneDescriptionID"))
        if (const auto it = m_rowOfId.find(*id); it != m_rowOfId.end())
            m_typeRow = it->second;
}

void CPhoneDlg::OnOK() {
    const wxBusyCursor wait;
    m_number = ab_ControlText(GetControl(kNumber));
    m_typeRow = SelectedRow(Choice(*this, kPhoneType));
    try {
        if (!StorePhone())
            ab_MessageBox(this, 343, ui_MessageBoxIcon::Information);
    } catch (const com_Error& error) {
        ab_ShowComError(this, error, 344);
    }
    ab_EndDialog(*this, wxID_OK);
}

bool CPhoneDlg::StorePhone() {
    const ab_Ref<IPropertySet> values = ab_GetProperties(m_record.Get());
    // The number is written before the list is looked at, so it reaches the record even when there
    // is no type to store.
    const bool numbered = ab_SetText(values.Get(), "TelephoneNumber", m_number);
    const wxChoice* list = Choice(*this, kPhoneType);
    if (!list || list->IsEmpty())
        return false;
    return ab_SetInt32(values.Get(), "TelephoneDescriptionID", SelectedTypeId(*list)) && numbered;
}
