// The "Tabs" dialog: the default tab distance and the tab stops of the document's publishing
// text in inches; on OK the changed set goes to the command controller as one command.
#pragma once

#include "core/prs/persistentobject.h"
#include "core/typ/ulonglist.h"
#include "editors/cui/numedit.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <string>

class doc_CommandController;
class wxListBox;

class cui_TabStopsDialog : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 5830;

    // The controller is borrowed; the container holds "tab_repeat" and "tab_list" in document
    // units.
    cui_TabStopsDialog(doc_CommandController* controller, prs_ObjectProxy container,
                       std::int16_t unitsPerInch, wxWindow* parent = nullptr);

    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();

    // Inches as document units, rounded to the nearest unit.
    static std::int32_t ToUnits(double inches, std::int16_t unitsPerInch);
    // What OK hands to the controller: the default distance and the rows in ascending order.
    void GetTabStops(std::int32_t& tabRepeat, typ_ULongList& tabList) const;

    wxListBox* GetList() const;

private:
    void OnInit(wxInitDialogEvent& event);
    void FillFromContainer();
    void UpdateSetButton();
    void UpdateButtons(bool enableOk);
    void OnSet();
    void OnClear();
    void OnClearAll();
    void OnOk();
    void AddRow(double inches);

    doc_CommandController* m_controller; // borrowed
    prs_ObjectProxy m_container;
    std::int16_t m_unitsPerInch;
    wxWindow* m_parent;
    CNumEdit m_position;
    CNumEdit m_default;
    CNumSpinCtrl m_spin;
};
