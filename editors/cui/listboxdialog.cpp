/*
 * Shows the names of a set of objects and reports the position of the chosen one. SetObjects comes
 * first; DoModal then builds the window and runs it, OnInit fills the list, and OnOk turns the
 * selected row back into a position in the set.
 */
#include "editors/cui/listboxdialog.h"

#include "core/prs/accessors.h"
#include "platform/os/codepage.h"
#include "platform/res/module.h"

#include <wx/listbox.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kOk = 1; // the template's OK and Cancel
constexpr int kCancel = 2;
constexpr std::uint32_t kList = 5936;

} // namespace

cui_ListBoxDialog::cui_ListBoxDialog(std::uint32_t titleId, wxWindow* parent)
    : m_titleId(titleId), m_parent(parent) {}

void cui_ListBoxDialog::SetObjects(const prs_PersistentObjectIterator& objects) {
    m_objects.Assign(objects);
}

wxListBox* cui_ListBoxDialog::GetList() const {
    // Null when the control is absent or is not a list box, so both users of this check it.
    return dynamic_cast<wxListBox*>(GetControl(kList));
}

bool cui_ListBoxDialog::Build() {
    if (!Create(m_parent, kTemplate))
        return false;
    Bind(wxEVT_INIT_DIALOG, &cui_ListBoxDialog::OnInit, this);
    Bind(wxEVT_BUTTON, &cui_ListBoxDialog::OnOk, this, kOk);
    // The template's button ids differ from wxID_OK and wxID_CANCEL, so wxWidgets must be told
    // which ones confirm and dismiss the dialog.
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

int cui_ListBoxDialog::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    // Any result other than the one OnOk sets counts as a cancel.
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void cui_ListBoxDialog::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    std::string title;
    if (res_FindString(m_titleId, title))
        SetTitle(wxString::FromUTF8(os_Cp1252ToUtf8(title)));
    wxListBox* list = GetList();
    if (!list)
        return;
    list->Clear();
    std::intptr_t position = 0;
    for (auto objects = m_objects.GetIterator(); !objects.IsDone(); objects.Next(), ++position) {
        typ_String name;
        xtp_GetStringProperty(objects.GetCurrent(), "name", name);
        // The row keeps its object's place in the set; the sorted list moves the rows.
        const int row = list->Append(wxString::FromUTF8(os_Cp1252ToUtf8(name)));
        // The pointer holds a plain number, so there is nothing to free. If the second object
        // sorts to the top, row 0 holds 1.
        list->SetClientData(unsigned(row), reinterpret_cast<void*>(position));
    }
}

void cui_ListBoxDialog::OnOk(wxCommandEvent&) {
    const wxListBox* list = GetList();
    const int row = list ? list->GetSelection() : wxNOT_FOUND;
    // OK without a selected row still closes with wxID_OK, so callers must check for -1.
    m_result = row == wxNOT_FOUND
                   ? std::int16_t(-1)
                   : std::int16_t(reinterpret_cast<std::intptr_t>(list->GetClientData(unsigned(row))));
    EndModal(wxID_OK);
}
