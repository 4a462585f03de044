// The Edit Entry dialog: the names, e-mail address, address and notes of one entry, and its
// family members, occasions and phone numbers as lists edited in dialogs of their own.
#pragma once

#include "addressbook/engine.h"
#include "addressbook/layout.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class ab_EditEntryTabs;
class wxListBox;

// Template 201. Holds the engine and the entry and loads the entry when constructed. Ends with
// OK after a save that succeeded and with Cancel otherwise; a save that fails keeps it open with
// what was typed.
class CEditEntryDlg : public ui_Dialog {
public:
    enum Page { kAddress, kFamily, kOccasions, kPhones, kNotes };

    CEditEntryDlg(IAddressBook* engine, IAddressEntry* entry, bool addMode, wxWindow* parent);
    bool IsMade() const { return m_made; }

    void OnSelchangeTab();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMakeEntry();
    void OnSave();
    void UpdatePageButtons();

    int GetPage() const;
    ab_EditEntryTabs& GetTabs() const { return *m_tabs; }
    wxListBox& GetPageList() const { return *m_pageList; }
    const std::vector<std::int32_t>& GetRowRecordIds() const { return m_rowRecordIds; }

private:
    void LoadEntry();
    bool StoreEntryProperties();
    void MembersToControls();
    void ControlsToMembers();
    void ClearPageList();
    void FillPageList(int page);
    std::string RowText(int page, IPropertySet* values);
    // Runs the page's record dialog; true when it ended with OK.
    bool RunRecordDialog(int page, IMultiProperty* record);
    void BindHandlers();

    // Resizing.
    void RecordLayout();
    void OnSize(wxSizeEvent& event);
    bool IsShownNow(ab_ShownWhen when) const;

    bool m_made = false;
    ab_Ref<IAddressBook> m_engine;
    ab_Ref<IAddressEntry> m_entry;
    bool m_addMode = false;
    std::string m_email, m_firstName, m_middleNames, m_lastName, m_addressText, m_notes; // UTF-8
    std::set<std::int32_t> m_shownRecordIds;
    std::vector<std::int32_t> m_rowRecordIds;
    ab_EditEntryTabs* m_tabs = nullptr; // children of the dialog
    wxListBox* m_pageList = nullptr;
    bool m_layoutRecorded = false;
    wxSize m_previousClient;
};

// Runs Edit Entry for the main dialog; true when it ended with OK.
bool ab_RunEditEntry(wxWindow& parent, IAddressBook* engine, IAddressEntry& entry, bool addMode);

// Sets an edit's text and its typing limit: the larger of limit and the text's length, so that a
// longer value read from the book is shown whole. A limit of 0 sets none.
void ab_SetLimitedText(wxWindow* edit, const std::string& utf8, unsigned limit);
// An edit's or a drop-down list's text as UTF-8.
std::string ab_ControlText(wxWindow* control);
