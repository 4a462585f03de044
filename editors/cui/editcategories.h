// The Edit Your Categories dialog: adds, removes and renames the categories of the user's own
// graphics in the user catalogue, straight away.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>

class wxListBox;

// Made on the caller's stack and run with DoModal; the caller then reads m_changed. Every change
// reaches the catalogue when it is made, so Cancel undoes nothing.
class cui_EditCategories : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 4204;

    explicit cui_EditCategories(wxWindow* parent);

    // 1 for OK, 2 for Cancel (also when the window cannot be made).
    int DoModal();
    // Makes the window and fills it without running it (for pictures); false when the template
    // cannot be made.
    bool Build();

    wxListBox* GetList() const { return m_list; }

    bool m_changed = false; // set after any add, removal or rename that succeeded

private:
    bool FillList();
    void UpdateButtons();
    void OnAdd();
    void OnRemove();
    void OnRename();
    // Shows the message of a create or rename answer that is not a success.
    void ReportFailure(int answer);

    wxWindow* m_parent;          // borrowed; may be null
    wxListBox* m_list = nullptr; // control 5473, owned by the window
};
