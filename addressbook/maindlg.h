// The address book program's main dialog: the entries by letter tabs of the last name or by a
// search form, and the buttons that add, edit, delete, import, export and print them.
#pragma once

#include "addressbook/engine.h"
#include "addressbook/layout.h"
#include "addressbook/printdevice.h"
#include "platform/ui/dialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CEntryListBox;
class ab_LetterTabs;
class com_Error;

// The printer chosen in the print set-up, or why there is none.
struct ab_PrinterChoice {
    std::unique_ptr<ab_PrintDevice> device; // null when none was chosen
    bool failed = false; // the printers could not be reached; else the set-up was cancelled
};

// The dialogs the main dialog starts for its other buttons. Each stays empty, and its button
// disabled, until the program has that dialog.
struct ab_EntryDialogs {
    // Edit Entry in add or edit mode; true when it ended with OK.
    std::function<bool(wxWindow& parent, IAddressBook* book, IAddressEntry& entry, bool addMode)>
        editEntry;
    // Import; true when it ended with OK.
    std::function<bool(wxWindow& parent, IAddressBook* book)> importEntries;
    std::function<void(wxWindow& parent, IAddressBook* book)> exportEntries;
    // The print set-up; Print prints on the device it answers.
    std::function<ab_PrinterChoice(wxWindow& parent)> printSetup;
};
void ab_SetEntryDialogs(ab_EntryDialogs dialogs);
const ab_EntryDialogs& ab_GetEntryDialogs();

// Template 200. Made without parent and run modally by the application; it holds the engine,
// which it releases when destroyed, and saves its placement then.
class CAddressBookDlg : public ui_Dialog {
public:
    CAddressBookDlg();
    ~CAddressBookDlg() override;

    // Builds the dialog, connects the engine and shows the first letter tab; false when the
    // template cannot be made.
    bool Create();

    // Views and searches (the radios, the tabs, Find, List All and the list's buttons).
    void OnSortedView();
    void OnFilteredView();
    void ShowLetterTab();
    void OnFind();
    void OnListAll();
    void RefreshList();
    void OnListSelChange();
    void OnAddEntry();
    void OnEditEntry();
    void OnDeleteEntry();
    void OnAbout();

    // Printing: every entry of the book in labelled blocks, paged.
    using FieldCaptions = std::map<std::string, std::string>; // field name -> label
    // The phone types' stored texts -> (type ID, label).
    using PhoneCaptions = std::map<std::string, std::pair<std::int32_t, std::string>>;
    using SimpleFields = std::map<std::string, std::string>;
    using Phones = std::multimap<std::int32_t, std::string>; // type ID -> number
    using Groups = std::map<std::string, std::vector<std::string>>;
    void OnPrint();
    // The set-up, the document's start and what the whole job needs; false when nothing is
    // to be printed (the document, if started, was aborted).
    bool BeginPrintJob(std::unique_ptr<ab_PrintDevice>& device, ab_Ref<IIDCollection>& entries,
                       FieldCaptions& fieldCaptions, PhoneCaptions& phoneCaptions);
    bool CollectPrintEntry(std::int32_t id, SimpleFields& simple, Phones& phones, Groups& groups);
    // Called before each line is drawn at y: may move y to a new page; false stops drawing.
    using MakeRoom = std::function<bool(std::int32_t& y, std::int32_t lineHeight)>;
    // Draws text in the device's font over as many lines of width as it needs from (x, y);
    // y advances by lineHeight per line.
    static void DrawWrappedText(ab_PrintDevice& device, const std::string& text,
                                std::int32_t width, std::int32_t x, std::int32_t& y,
                                std::int32_t lineHeight, const MakeRoom& makeRoom = {});

    // The first instance brings its window forward when a second start hands over.
    void RaiseForAnotherStart();

    bool IsDatabaseOpen() const { return m_databaseOpen; }
    bool IsSortedView() const { return m_sortedView; }
    int GetLastSearch() const { return m_lastSearch; }
    const std::vector<std::int32_t>& GetRowEntryIds() const { return m_rowEntryIds; }
    CEntryListBox& GetList() const { return *m_list; }
    ab_LetterTabs& GetTabs() const { return *m_tabs; }
    IAddressBook* GetEngine() const { return m_engine.Get(); }

private:
    void CreateLetterTabs();
    void FillCombos();
    void ConnectEngine();
    std::int32_t RunFind(FIND_FIELD field, FIND_TYPE type, const std::optional<std::string>& text);
    void FillList(IIDCollection* results);
    void AddListItem(std::int32_t id, std::string firstLine, std::string secondLine);
    void AddInformationRow();
    void ClearList();
    void ShowSearchForm(bool show);

    // Resizing.
    void RecordLayout();
    void OnSize(wxSizeEvent& event);
    void LayOut();
    bool IsShownNow(ab_ShownWhen when) const;
    ab_ControlRect CurrentListRect() const;
    void MoveList();

    // Placement.
    void RestorePlacement();
    void SavePlacement();

    void BindHandlers();

    ab_Ref<IAddressBook> m_engine;
    bool m_databaseOpen = false;
    bool m_sortedView = true;
    bool m_layoutRecorded = false;
    int m_lastSearch = 0; // 0 none, 1 Find, 2 List All
    int m_criteriaIndex = 0;
    int m_fieldIndex = 0;
    std::string m_valueText;         // UTF-8
    CEntryListBox* m_list = nullptr; // a child of the dialog
    ab_LetterTabs* m_tabs = nullptr; // a child of the dialog
    std::vector<std::int32_t> m_rowEntryIds;
    std::set<std::int32_t> m_shownEntryIds;
    std::vector<std::uint32_t> m_letterLabels;
    std::vector<std::vector<std::string>> m_tabLetters; // UTF-8

    wxSize m_initialClient;
    wxSize m_previousClient;
    std::map<std::uint32_t, ab_ControlRect> m_records;
    ab_ControlRect m_sortedListRect;
    ab_ControlRect m_filteredListRect;
    ab_ControlRect m_currentListRect; // the list's while a resize moves it
    wxRect m_normalRect; // the window's rectangle when last neither maximised nor minimised
};
