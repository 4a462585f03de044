// "Insert Special Characters": a 16 by 8 grid of character codes in two pages, drawn in the
// current text face, with an enlarged tip of the character under the pointer; clicking a cell
// adds its character to the text the caller types on OK.
#pragma once

#include "core/typ/string.h"
#include "platform/ui/dialog.h"

#include <memory>

class CPopupChar;
class ui_Canvas;
class ui_Font;
class wxMouseEvent;

class CSpecialCharDlg : public ui_Dialog {
public:
    static constexpr std::uint32_t kTemplate = 4156;

    explicit CSpecialCharDlg(wxWindow* parent);
    ~CSpecialCharDlg() override;

    // The face the grid draws in (Windows-1252); before DoModal.
    void SetFontName(const typ_String& face) { m_face = face; }
    // Makes the dialog from its template, ready to be shown; false when it cannot be made.
    bool Build();
    // Makes and runs the dialog; wxID_OK or wxID_CANCEL (also when it cannot be made).
    int DoModal();
    // The chosen characters, Windows-1252; meaningful after OK.
    typ_String GetInsertText() const { return m_text; }

    // 0 or 128: the code of the grid's first cell.
    int GetPageStart() const { return m_pageStart; }
    // The cell under a point of the grid window, or -1 (also in the spare pixels at its right
    // and bottom).
    int HitTest(const wxPoint& gridPoint) const;
    // A cell's rectangle in the grid window.
    wxRect GetCellRect(int index) const;
    // The window the grid is drawn in; null before the dialog is made.
    wxWindow* GetGrid() const { return m_grid; }
    // The tip over the hovered cell; null while the pointer is on no cell.
    CPopupChar* GetPopup() const { return m_popup; }
    void DrawGrid(ui_Canvas& canvas) const;

private:
    void OnInit(wxInitDialogEvent& event);
    void TogglePage();
    void TrackHover(wxMouseEvent& event);
    void PickCharacter(wxMouseEvent& event);
    void LeaveGrid();

    typ_String m_face;
    typ_String m_text;
    wxWindow* m_parent;
    wxWindow* m_grid = nullptr;     // child of the dialog over the template's frame
    CPopupChar* m_popup = nullptr;  // child of the dialog; at most one
    std::unique_ptr<ui_Font> m_gridFont;
    wxRect m_cells;                 // the 16 by 8 cells, centred in the grid window
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    int m_hovered = -1;
    int m_pageStart = 128;
};
