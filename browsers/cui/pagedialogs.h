// The page and view dialogs of the editing view: page-number settings, the zoom level, and
// adding, deleting and finding pages in a list of the project's pages. Each collects a choice
// for the command that opened it; only adding and double-clicking move the view's current page.
#pragma once

#include "platform/ui/dialog.h"

#include <cstdint>
#include <vector>

class cui_NavListCtrl;
class doc_CursorManager;
class doc_DocDocument;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;

// Placement 0 none, 1 top, 2 bottom, 3 alternating; alignment 0 left, 1 centre, 2 right,
// 3 alternating, as the project settings store them.
class cui_PageNumberSettings : public ui_Dialog {
public:
    cui_PageNumberSettings(doc_DocDocument& document, wxWindow* parent);

    // Builds the window from its template on the first call and runs it; 1 is OK.
    int DoModal();
    bool Build();
    // OK: the results are taken and the dialog closes, unless a combo has no selection.
    bool Accept();

    int GetPlacement() const { return m_placement; }
    int GetAlignment() const { return m_alignment; }
    wxCheckBox* GetDisplayBox() const { return m_display; }
    wxChoice* GetVertical() const { return m_vertical; }
    wxChoice* GetHorizontal() const { return m_horizontal; }

private:
    doc_DocDocument& m_document;
    wxWindow* m_owner;
    wxCheckBox* m_display = nullptr;
    wxChoice* m_vertical = nullptr;
    wxChoice* m_horizontal = nullptr;
    int m_placement = 0;
    int m_alignment = 0;
};

class cui_ZoomLevel : public ui_Dialog {
public:
    static constexpr int kMinimum = 5;

    cui_ZoomLevel(int zoom, int maximum, wxWindow* parent);

    int DoModal();
    bool Build();
    // OK: a whole number from 5 to the maximum becomes the zoom and the dialog closes; any other
    // text is reported and the dialog stays open.
    bool Accept();

    int GetZoom() const { return m_zoom; }
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxSpinButton* GetSpin() const { return m_spin; }

private:
    int m_zoom;
    int m_maximum;
    wxWindow* m_owner;
    wxTextCtrl* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
};

class cui_NavAddPages : public ui_Dialog {
public:
    static constexpr int kMostAtOnce = 1000;

    cui_NavAddPages(doc_CursorManager& cursors, wxWindow* parent);

    int DoModal();
    bool Build();
    // OK: too many pages bring the message and keep the dialog open; a positive number moves
    // the current page to the list's selection and closes.
    bool Accept();
    // 0 blank pages, 1 duplicates of the current page.
    void SetChoice(int choice);

    int GetCount() const { return m_count; }
    int GetChoice() const { return m_choice; }
    int GetMayAdd() const { return m_mayAdd; }
    cui_NavListCtrl* GetList() const { return m_list; }
    wxTextCtrl* GetEdit() const { return m_edit; }
    wxSpinButton* GetSpin() const { return m_spin; }

private:
    void OnDoubleClick(int row);

    doc_CursorManager& m_cursors;
    wxWindow* m_owner;
    int m_count = 1;
    int m_choice = 0;
    int m_mayAdd = 0;
    cui_NavListCtrl* m_list = nullptr;
    wxTextCtrl* m_edit = nullptr;
    wxSpinButton* m_spin = nullptr;
    wxRadioButton* m_blank = nullptr;
    wxRadioButton* m_duplicates = nullptr;
};

// Several pages may be selected, but never so many that fewer than "mincanvas" stay.
class cui_NavDelPages : public ui_Dialog {
public:
    cui_NavDelPages(doc_CursorManager& cursors, wxWindow* parent);

    int DoModal();
    bool Build();
    bool Accept();
    // After the list's selection changed: newly selected rows beyond what may go are
    // deselected again.
    void OnSelectionChanged();

    // The page indexes of the selected rows, ascending.
    const std::vector<std::int16_t>& GetPages() const { return m_pages; }
    cui_NavListCtrl* GetList() const { return m_list; }

private:
    doc_CursorManager& m_cursors;
    wxWindow* m_owner;
    int m_minimum = 0;
    cui_NavListCtrl* m_list = nullptr;
    std::vector<bool> m_selected; // the rows' selection before the last change
    std::vector<std::int16_t> m_pages;
};

class cui_NavGotoPage : public ui_Dialog {
public:
    cui_NavGotoPage(doc_CursorManager& cursors, wxWindow* parent);

    int DoModal();
    bool Build();
    // OK (or a double-click): closes with the selected row's page index; stays open without one.
    bool Accept();

    int GetPage() const { return m_page; }
    cui_NavListCtrl* GetList() const { return m_list; }

private:
    doc_CursorManager& m_cursors;
    wxWindow* m_owner;
    int m_page = -1;
    cui_NavListCtrl* m_list = nullptr;
};
