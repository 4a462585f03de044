// The Export and Import dialogs of the address book: every entry written to a comma- or
// tab-separated file with the fields the user checks, and entries made from the rows of such
// a file with its columns mapped to the book's fields.
#pragma once

#include "addressbook/exchange.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class wxChoice;
class wxListCtrl;

// Template 205.
class CExportDlg : public ui_Dialog {
public:
    CExportDlg(IAddressBook* book, wxWindow* parent);
    bool IsMade() const { return m_made; }

    void UpdateExportButton();
    void OnBrowse();
    void FixExtension();
    // Writes the file; ends the dialog with OK once written.
    void OnOK();
    // The separator of the radios: '\t' or ','.
    char Separator() const;
    wxListCtrl& GetList() const { return *m_list; }

private:
    std::string FileName() const;

    ab_Ref<IAddressBook> m_book;
    ab_ExchangeFields m_fields;
    std::vector<ab_ExchangeField> m_rows; // the list's rows: simple fields, then phone types
    wxListCtrl* m_list = nullptr;
    char m_toggleKey = 'S';
    bool m_made = false;
    bool m_initialised = false;
};

// Template 206.
class CImportDlg : public ui_Dialog {
public:
    CImportDlg(IAddressBook* book, wxWindow* parent);
    bool IsMade() const { return m_made; }

    void LoadFile();
    void OnBrowse();
    void UpdateImportButton();
    // Maps the selected row to the combo's entry.
    void OnComboChange();
    // Puts the combo over the second column of a row and selects the row.
    void MoveCombo(long row);
    void OnImport();
    char Separator() const;
    wxListCtrl& GetList() const { return *m_list; }
    wxChoice& GetCombo() const { return *m_combo; }
    long GetComboRow() const { return m_comboRow; }
    // Each row's target name and its mapped column's name ("<none>" when none).
    std::vector<std::pair<std::string, std::string>> GetMapping() const;

private:
    std::string Path() const;
    void OnPathChanged(bool leaving);
    void OnKey(wxKeyEvent& event);

    ab_Ref<IAddressBook> m_book;
    ab_ExchangeFields m_fields;
    ab_TargetMap m_targets;
    std::vector<std::string> m_rowTargets; // the list's rows in target-map order
    std::vector<int> m_rowColumns;         // the mapped column per row, -1 for none
    ab_ImportTable m_table;
    std::string m_path;                    // the loaded path
    wxListCtrl* m_list = nullptr;
    wxChoice* m_combo = nullptr;
    long m_comboRow = 0;
    char m_comboKey = 'M';
    char m_fileKey = 'S';
    bool m_made = false;
};

// The two dialogs run over the main dialog; Import answers true when it ran an import.
void ab_RunExport(wxWindow& parent, IAddressBook* book);
bool ab_RunImport(wxWindow& parent, IAddressBook* book);
