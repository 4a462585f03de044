// The list dialog: the "name" of each object of a set, sorted, and which object was chosen.
#pragma once

#include "core/prs/objectset.h"
#include "platform/ui/dialog.h"

#include <cstdint>

class wxListBox;

class cui_ListBoxDialog : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 5935;

    // The title is a string id.
    cui_ListBoxDialog(std::uint32_t titleId, wxWindow* parent);

    // Copies the set; before DoModal.
    void SetObjects(const prs_PersistentObjectIterator& objects);
    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();
    // The chosen object's position in the set given; -1 when no row was selected.
    std::int16_t GetSelectedIndex() const { return m_result; }

    wxListBox* GetList() const;

private:
    void OnInit(wxInitDialogEvent& event);
    void OnOk(wxCommandEvent& event);

    std::uint32_t m_titleId;
    wxWindow* m_parent;
    prs_PersistentObjectSet m_objects;
    std::int16_t m_result = -1;
};
