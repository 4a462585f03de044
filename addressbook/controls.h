// The dialogs' own controls: the two-line entry list, the letter tabs on the left with a label
// over each tab, the Edit Entry dialog's page tabs, and the size grip; and how a resized dialog
// moves a control.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/sizegrip.h"

#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/vlbox.h>
#include <wx/window.h>

struct ab_ControlMove;
struct ab_ControlRect;
enum class ab_ShownWhen;
class ui_Dialog;
struct res_DialogTemplate;

// Registers the template classes "entry list", "letter tabs", "letter label", "edit entry tabs"
// and "size grip".
void ab_RegisterControls();

// Builds a dialog from the program's own template; false when it cannot be made.
bool ab_CreateDialog(ui_Dialog& dialog, wxWindow* parent, std::uint32_t templateId);
// Gives the dialog's buttons the template's height: the toolkit's least button height is more
// than the templates' 14 units and their buttons would overlap.
void ab_FitButtons(ui_Dialog& dialog, const res_DialogTemplate& made);

// Runs handler when the dialog's button is clicked.
void ab_OnButton(ui_Dialog& dialog, std::uint32_t id, std::function<void()> handler);
// Ends a dialog with the code: its modal loop, or else it is hidden with that return code.
void ab_EndDialog(wxDialog& dialog, int code);

// A drop-down list's template height counts its open list; closed, it is made as tall as the
// toolkit draws it, keeping the template's width.
void ab_FitDropDownList(wxWindow* list);

// Moves and stretches a dialog's controls for its new client size (initial: the size their
// rectangles were recorded at; previous: the size before this move) and hides the size grip
// 1062 while maximised. rectOf answers a control's recorded rectangle (null: not moved),
// shownNow whether it belongs to what the dialog shows now.
void ab_LayOutDialog(ui_Dialog& dialog, std::span<const ab_ControlMove> moves, wxSize initial,
                     wxSize previous,
                     const std::function<const ab_ControlRect*(std::uint32_t id)>& rectOf,
                     const std::function<bool(ab_ShownWhen when)>& shownNow);

// The control's rectangle in its dialog's client area.
ab_ControlRect ab_RecordControlRect(const wxWindow& control);
// Moves a control; a control shown now is hidden while it moves and shown again, one that is
// not stays hidden.
void ab_MoveControl(wxWindow* control, const ab_ControlRect& rect, bool show);

// Sent by the Edit Entry dialog's tabs when a click selects another tab.
wxDECLARE_EVENT(ab_EVT_PAGE_TAB_CHANGED, wxCommandEvent);

// The Edit Entry dialog's tabs: a row of tabs along the top over a framed page area that stays
// empty; the dialog's own controls, its siblings, sit over the page area and change with the
// selection. Each tab is as wide as its text.
class ab_EditEntryTabs : public wxWindow {
public:
    ab_EditEntryTabs(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);

    void AppendTab(const std::string& text); // UTF-8
    std::size_t GetPageCount() const { return m_texts.size(); }
    wxString GetPageText(std::size_t tab) const { return m_texts.at(tab); }
    int GetSelection() const { return m_selection; }
    // Selects without sending the event.
    void SetSelection(int tab);
    // Selects and sends ab_EVT_PAGE_TAB_CHANGED when the tab changes.
    void SelectByUser(int tab);
    // In this control's coordinates; empty for a tab it does not have.
    wxRect GetItemRect(int tab) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::vector<wxString> m_texts;
    int m_selection = -1;
};

// The entry list: one row of two lines per entry, several rows selectable. Each row holds its
// own pair of lines; the dialog keeps what the rows stand for.
class CEntryListBox : public wxVListBox {
public:
    CEntryListBox(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);

    void AddRow(std::string firstLine, std::string secondLine); // UTF-8
    void ClearRows();
    const std::pair<std::string, std::string>& GetRow(std::size_t row) const { return m_rows[row]; }
    // The row with the caret; -1 when there is none.
    int GetCaretRow() const;
    // Selected rows, ascending.
    std::vector<std::size_t> GetSelectedRows() const;
    // Twice the character height of the system's default font plus 3, measured once.
    int GetItemHeight() const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const override;
    wxCoord OnMeasureItem(size_t row) const override;

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
    mutable int m_itemHeight = -1; // measured on first use
};

// Sent by the letter tabs when a click selects another tab.
wxDECLARE_EVENT(ab_EVT_LETTER_TAB_CHANGED, wxCommandEvent);

// A column of tabs along the left edge of a frame. Tab i is itemHeight pixels wide and
// itemWidth pixels tall, the first at the top: the sizes a vertical tab control gives its items.
class ab_LetterTabs : public wxWindow {
public:
    ab_LetterTabs(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);

    void SetTabs(int count, int itemWidth, int itemHeight);
    int GetTabCount() const { return m_count; }
    int GetSelection() const { return m_selection; }
    // Selects without sending the event.
    void SetSelection(int tab);
    // Selects and sends ab_EVT_LETTER_TAB_CHANGED when the tab changes.
    void SelectByUser(int tab);
    // In this control's coordinates; empty for a tab it does not have.
    wxRect GetItemRect(int tab) const;
    // The faces of the selected tab (and the frame) and of the others.
    static wxColour SelectedFace();
    static wxColour OtherFace();

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    int m_count = 0;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_selection = -1;
};

// A label over its letter tab, drawn on the tab's face; a click on it selects that tab.
class ab_LetterLabel : public wxWindow {
public:
    ab_LetterLabel(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& at,
                   const wxSize& size);

    void AttachTab(ab_LetterTabs* tabs, int tab);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    ab_LetterTabs* m_tabs = nullptr; // a sibling in the same dialog, which outlives the label
    int m_tab = -1;
};

// The grip at the bottom-right corner, drawn as diagonal lines.
class ab_SizeGrip : public ui_SizeGrip {
public:
    ab_SizeGrip(wxWindow* parent, wxWindowID id, const wxPoint& at, const wxSize& size);

private:
    void OnPaint(wxPaintEvent& event);
};
