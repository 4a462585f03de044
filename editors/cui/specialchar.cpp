/*
 * Runs a modal dialog in which clicks on a grid of 128 cells put characters into a text field.
 * Build creates the window and binds the buttons, OnInit then makes the grid window and works out
 * its cells, and DrawGrid, HitTest and GetCellRect all rely on that geometry. A character's code
 * is m_pageStart plus the cell's index, so switching pages changes only m_pageStart and repaints.
 * Hovering opens a popup and captures the mouse; LeaveGrid undoes both and must run before the
 * dialog is done.
 */
#include "editors/cui/specialchar.h"

#include "editors/cui/paint.h"
#include "editors/cui/popupchar.h"
#include "platform/ui/canvas.h"
#include "platform/ui/font.h"
#include "platform/ui/system.h"
#include "platform/ui/text.h"
#include "platform/ui/textlayout.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include <string>

namespace {

constexpr int kOk = 1; // the template's OK and Cancel
constexpr int kCancel = 2;
constexpr std::uint32_t kEdit = 5304;
constexpr std::uint32_t kPageButton = 5305;
constexpr std::uint32_t kFrame = 5306;
constexpr std::uint32_t kNextPage = 4897;
constexpr std::uint32_t kPreviousPage = 4898;
constexpr int kColumns = 16;
constexpr int kRows = 8;

} // namespace

CSpecialCharDlg::CSpecialCharDlg(wxWindow* parent) : m_parent(parent) {}

CSpecialCharDlg::~CSpecialCharDlg() = default;

bool CSpecialCharDlg::Build() {
    if (!Create(m_parent, kTemplate))
        return false;
    Bind(wxEVT_INIT_DIALOG, &CSpecialCharDlg::OnInit, this);
    // If the page button is absent, wxID_NONE keeps the handler from matching; wxID_ANY would make
    // it take the clicks of every button.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TogglePage(); },
         GetControl(kPageButton) ? GetControl(kPageButton)->GetId() : wxID_NONE);
    // The field is read here, before the dialog ends, and nowhere else, so after Cancel m_text
    // keeps its earlier value.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (const auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit)))
            m_text = ui_Typed(edit->GetValue());
        EndModal(wxID_OK);
    }, kOk);
    // The template's ids differ from wxID_OK and wxID_CANCEL, so wxWidgets has to be told which
    // buttons accept and cancel.
    SetAffirmativeId(kOk);
    SetEscapeId(kCancel);
    return true;
}

int CSpecialCharDlg::DoModal() {
    if (!Build())
        return wxID_CANCEL;
    const int answer = ShowModal();
    // The dialog can end while the pointer is on a cell, so the popup and the mouse capture are
    // given up here.
    LeaveGrid();
    return answer == wxID_OK ? wxID_OK : wxID_CANCEL;
}

void CSpecialCharDlg::OnInit(wxInitDialogEvent& event) {
    event.Skip();
    // m_pageStart begins at 128, so this toggle opens a new dialog on the page of code 0 and gives
    // the button its label. The grid doesn't exist yet, which TogglePage allows for.
    TogglePage();
    wxWindow* frame = GetControl(kFrame);
    if (frame) {
        // The grid is drawn in a window of its own over the template's frame.
        m_grid = new wxWindow(this, wxID_ANY, frame->GetPosition(), frame->GetSize(),
                              wxBORDER_SIMPLE);
        frame->Hide();
        const wxSize client = m_grid->GetClientSize();
        // Whole pixels only: a client width of 330 gives cells of 330 / 16 = 20, 320 in all, and
        // the 10 left over put m_cells.x at 5.
        m_cellWidth = client.x / kColumns;
        m_cellHeight = client.y / kRows;
        m_cells = wxRect((client.x - kColumns * m_cellWidth) / 2,
                         (client.y - kRows * m_cellHeight) / 2, kColumns * m_cellWidth,
                         kRows * m_cellHeight);
        m_grid->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            cui_PaintWindow(*m_grid, [this](ui_Canvas& canvas) { DrawGrid(canvas); });
        });
        m_grid->Bind(wxEVT_MOTION, &CSpecialCharDlg::TrackHover, this);
        m_grid->Bind(wxEVT_LEFT_DOWN, &CSpecialCharDlg::PickCharacter, this);
        // The second of two quick clicks arrives as a double click, so without this binding it
        // would insert nothing.
        m_grid->Bind(wxEVT_LEFT_DCLICK, &CSpecialCharDlg::PickCharacter, this);
        // wxWidgets expects a window that captures the mouse to handle losing it; the popup goes
        // as well.
        m_grid->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { LeaveGrid(); });
    }
    m_gridFont = std::make_unique<ui_Font>(ui_FontSpec::FromPoints(m_face, 120));
    if (auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit))) {
        const ui_Font editFont(ui_FontSpec::FromPoints(m_face, 100));
        if (editFont.IsValid())
            edit->SetFont(editFont.GetWxFont());
        edit->ChangeValue(ui_Shown(m_text));
    }
}

void CSpecialCharDlg::TogglePage() {
    m_pageStart = m_pageStart == 128 ? 0 : 128;
    // The label names the page the button leads to, not the one shown.
    if (wxWindow* button = GetControl(kPageButton))
        button->SetLabel(ui_Shown(ui_LoadText(m_pageStart == 0 ? kNextPage : kPreviousPage)));
    Refresh();
    if (m_grid)
        m_grid->Refresh();
}

int CSpecialCharDlg::HitTest(const wxPoint& point) const {
    // Rules out a division by zero before OnInit, and points just left of or above the cells,
    // whose negative offsets would round toward 0 and land in the first column or row.
    if (m_cellWidth <= 0 || m_cellHeight <= 0 || !m_cells.Contains(point))
        return -1;
    const int column = (point.x - m_cells.x) / m_cellWidth;
    const int row = (point.y - m_cells.y) / m_cellHeight;
    // With 20 x 20 cells starting at (5, 3), the point (47, 25) is in column 42 / 20 = 2 and row
    // 22 / 20 = 1, so the index is 18.
    return row * kColumns + column;
}

wxRect CSpecialCharDlg::GetCellRect(int index) const {
    return wxRect(m_cells.x + (index % kColumns) * m_cellWidth,
                  m_cells.y + (index / kColumns) * m_cellHeight, m_cellWidth, m_cellHeight);
}

void CSpecialCharDlg::DrawGrid(ui_Canvas& canvas) const {
    cui_FillCanvas(canvas, ui_GetSystemColour(ui_SysColour::Window));
    gfx_CairoDevice& image = canvas.GetImage();
    image.SelectPen(gfx_Pen{gfx_PenStyle::Solid, 0, {0, 0, 0}});
    // One line more than there are columns, to close the right side; the same holds for the rows
    // below.
    for (int i = 0; i <= kColumns; ++i) {
        const int x = m_cells.x + i * m_cellWidth;
        image.MoveTo(gfx_Point{x, m_cells.y});
        // GetBottom is the last pixel inside the rectangle, so 1 is added to reach the closing
        // line.
        image.LineTo(gfx_Point{x, m_cells.GetBottom() + 1});
    }
    for (int j = 0; j <= kRows; ++j) {
        const int y = m_cells.y + j * m_cellHeight;
        image.MoveTo(gfx_Point{m_cells.x, y});
        image.LineTo(gfx_Point{m_cells.GetRight() + 1, y});
    }
    if (m_gridFont && m_gridFont->IsValid()) {
        const wxColour text = ui_GetSystemColour(ui_SysColour::WindowText);
        for (int index = 0; index < kColumns * kRows; ++index) {
            const int code = m_pageStart + index;
            if (code == 0)
                continue;
            wxRect cell = GetCellRect(index);
            // The text is inset from the cell's top left corner; taking the same amounts off the
            // size keeps the right and bottom edges in place.
            cell.x += 5;
            cell.y += 2;
            cell.width -= 5;
            cell.height -= 2;
            canvas.DrawText(*m_gridFont, std::string(1, char(code)), cell,
                            ui_kTextSingleLine | ui_kTextNoPrefix, text);
        }
    }
    canvas.ResetOverlay();
}

void CSpecialCharDlg::TrackHover(wxMouseEvent& event) {
    event.Skip();
    const int index = HitTest(event.GetPosition());
    if (index < 0) {
        LeaveGrid();
        return;
    }
    // Movement within one cell keeps the popup, so it isn't rebuilt at every mouse event.
    if (index == m_hovered)
        return;
    m_hovered = index;
    if (m_popup)
        m_popup->Destroy();
    m_popup = nullptr;
    // The cell in the dialog's coordinates, grown by two thirds of a cell on each side.
    wxRect rect = GetCellRect(index);
    // The popup is a child of the dialog, so the cell is moved from grid to dialog coordinates. A
    // cell 20 wide then grows by 20 * 2 / 3 = 13 on each side, to 46.
    rect.Offset(m_grid->GetPosition());
    rect.Inflate(m_cellWidth * 2 / 3, m_cellHeight * 2 / 3);
    auto* popup = new CPopupChar(m_face);
    if (popup->Create(static_cast<unsigned char>(m_pageStart + index), rect, this)) {
        m_popup = popup;
        m_popup->Raise();
    } else {
        delete popup;
    }
    // The tip stands for the pointer until it leaves the grid.
    m_grid->SetCursor(wxCursor(wxCURSOR_BLANK));
    // With the capture, movement outside the grid still arrives here, gives index -1 and closes
    // the popup.
    if (!m_grid->HasCapture())
        m_grid->CaptureMouse();
}

void CSpecialCharDlg::LeaveGrid() {
    if (m_popup)
        m_popup->Destroy();
    m_popup = nullptr;
    m_hovered = -1;
    if (!m_grid)
        return;
    m_grid->SetCursor(wxNullCursor);
    // ReleaseMouse may only be called by the window that holds the capture, and after a lost
    // capture the grid no longer does.
    if (m_grid->HasCapture())
        m_grid->ReleaseMouse();
}

void CSpecialCharDlg::PickCharacter(wxMouseEvent& event) {
    event.Skip();
    const int index = HitTest(event.GetPosition());
    auto* edit = dynamic_cast<wxTextCtrl*>(GetControl(kEdit));
    if (index < 0 || !edit)
        return;
    // Code 0 replaces the selection with nothing.
    const int code = m_pageStart + index;
    const std::string character = code == 0 ? std::string() : std::string(1, char(code));
    long from = 0, to = 0;
    edit->GetSelection(&from, &to);
    // With nothing selected, from equals to and the character goes in at the caret.
    edit->Replace(from, to, ui_Shown(character));
}
