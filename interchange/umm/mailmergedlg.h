// The Insert Mail Merge Field dialog: placeholders for fields chosen from the address book's
// field names or typed, handed to the caller as text.
#pragma once

#include "platform/ui/dialog.h"

#include "core/typ/string.h"

#include <cstdint>
#include <vector>

class umm_DataSource;
class wxListBox;
class wxRadioButton;
class wxTextCtrl;

class umm_MailMergeDlg : public ui_Dialog {
public:
    // On Insert the placeholders are appended to output (Windows-1252), which the caller puts
    // into its text.
    umm_MailMergeDlg(typ_String& output, wxWindow* parent);

    // Builds the window on the first call and runs it; 1 is Insert.
    int DoModal();
    // Makes the window from its template and fills it from the address book: its field names
    // and its mode when the book opens, else the typed-names mode (telling the user why when
    // the engine answered an error or the book could not be opened).
    bool Build();
    // The address book's answer to the opening of the book and its fields (a result code of the
    // data sources) shown: umm_Loaded lists the source's field names; umm_EngineError and
    // umm_CannotOpen are worded in a message; every other code selects the typed names quietly.
    void ShowBookFields(std::int32_t result, const umm_DataSource& fields);
    // Shows the controls of the address-book mode or of the typed-names mode.
    void ShowSourceControls(bool addressBook);
    // The selected address-book field inserted before the selected row to insert, or at the end.
    void AddField();
    // The selected row to insert deleted.
    void RemoveField();
    // Appends a placeholder per row to insert or per typed word to the output; closes with 1.
    void Insert();

    wxRadioButton* GetBookMode() const { return m_bookMode; }
    wxRadioButton* GetTypedMode() const { return m_typedMode; }
    wxListBox* GetBookFields() const { return m_bookFields; }
    wxListBox* GetChosenFields() const { return m_chosen; }
    wxTextCtrl* GetTypedNames() const { return m_typed; }

private:
    typ_String& m_output;
    wxWindow* m_owner;
    wxRadioButton* m_bookMode = nullptr;
    wxRadioButton* m_typedMode = nullptr;
    wxListBox* m_bookFields = nullptr;
    wxListBox* m_chosen = nullptr;
    wxTextCtrl* m_typed = nullptr;
    std::vector<typ_String> m_fieldNames;  // the rows of the field list, as the book gives them
    std::vector<typ_String> m_chosenNames; // the rows to insert
};
