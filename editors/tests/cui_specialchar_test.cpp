// The special characters dialog driven through its grid's own mouse handling, with a picture of
// the grid and its tip.
#include "editors/cui/specialchar.h"

#include "editors/cui/popupchar.h"
#include "platform/ui/font.h"
#include "testdata/editorsworld.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <filesystem>
#include <functional>

namespace {

// The dialog is a member, so its state can still be read after DoModal has returned. Events go
// straight to the controls' handlers, which have finished when the sending call returns, so the
// next line can check the result.
class CuiSpecialChar : public ::testing::Test {
protected:
    // The step is queued before DoModal because that call blocks; the modal loop then runs it. An
    // ASSERT inside the step leaves just the step, after which the dialog is ended with
    // wxID_ABORT.
    int Run(std::function<void()> step) {
        m_dialog.SetFontName(ui_GetFaceList().front());
        m_dialog.CallAfter([this, step = std::move(step)] {
            testdata::Pump();
            step();
            if (m_dialog.IsModal()) // a step that failed half-way must not leave the test waiting
                m_dialog.EndModal(wxID_ABORT);
        });
        return m_dialog.DoModal();
    }

    void Mouse(wxEventType type, wxPoint at) {
        wxWindow* grid = m_dialog.GetGrid();
        ASSERT_NE(grid, nullptr);
        wxMouseEvent event(type);
        event.SetPosition(at);
        event.SetEventObject(grid);
        grid->GetEventHandler()->ProcessEvent(event);
    }
    // The centre of the cell of a code on the page shown.
    wxPoint Cell(int code) {
        // GetCellRect takes an index within the page: with a page start of 128, code 233 is cell
        // 105. The point lies three pixels in from the cell's top left corner.
        return m_dialog.GetCellRect(code - m_dialog.GetPageStart()).GetPosition() + wxPoint(3, 3);
    }
    wxTextCtrl& Edit() { return *dynamic_cast<wxTextCtrl*>(m_dialog.GetControl(5304)); }
    wxString PageButton() { return m_dialog.GetControl(5305)->GetLabel(); }
    void Press(std::uint32_t id) {
        wxWindow* button = m_dialog.GetControl(id);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    CSpecialCharDlg m_dialog{nullptr};
};

TEST_F(CuiSpecialChar, OpensOnTheFirstPageAndTheButtonTurnsThePages) {
    Run([&] {
        EXPECT_EQ(m_dialog.GetPageStart(), 0);
        EXPECT_EQ(PageButton(), "Next &Page >>");
        // The label names the page the next press leads to, so it changes together with the page
        // start.
        Press(5305);
        EXPECT_EQ(m_dialog.GetPageStart(), 128);
        EXPECT_EQ(PageButton(), "<< Previous &Page");
        Press(5305);
        EXPECT_EQ(m_dialog.GetPageStart(), 0);
        Press(2);
    });
}

TEST_F(CuiSpecialChar, ClicksAddTheirCharacterAtTheCaretAndCodeZeroAddsNothing) {
    EXPECT_EQ(Run([&] {
                  Mouse(wxEVT_LEFT_DOWN, Cell(65));
                  EXPECT_EQ(Edit().GetValue(), "A");
                  // A double click reaches the grid as a press and a double click.
                  Mouse(wxEVT_LEFT_DOWN, Cell(66));
                  Mouse(wxEVT_LEFT_DCLICK, Cell(66));
                  EXPECT_EQ(Edit().GetValue(), "ABB");
                  // Positions 1 to 3 cover "BB", so a click that inserts an empty string still
                  // removes them and leaves "A".
                  Edit().SetSelection(1, 3);
                  Mouse(wxEVT_LEFT_DOWN, Cell(0));
                  EXPECT_EQ(Edit().GetValue(), "A") << "the selection replaced with nothing";
                  // On the second page, and off the cells.
                  Press(5305);
                  Edit().SetInsertionPointEnd();
                  Mouse(wxEVT_LEFT_DOWN, Cell(233));
                  const wxSize grid = m_dialog.GetGrid()->GetClientSize();
                  Mouse(wxEVT_LEFT_DOWN, wxPoint(grid.x - 1, grid.y - 1));
                  EXPECT_EQ(Edit().GetValue(), wxString::FromUTF8("A\xC3\xA9"));
                  Press(1);
              }),
              wxID_OK);
    // Code 233 is U+00E9: the edit field's text was compared as the UTF-8 bytes C3 A9, while the
    // insert text holds the single byte E9.
    EXPECT_EQ(m_dialog.GetInsertText(), "A\xE9");
}

TEST_F(CuiSpecialChar, TheTipFollowsTheCellAndGoesWithTheCaptureWhenThePointerLeaves) {
    Run([&] {
        EXPECT_EQ(m_dialog.GetPopup(), nullptr);
        Mouse(wxEVT_MOTION, Cell(65));
        CPopupChar* first = m_dialog.GetPopup();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetCode(), 65);
        EXPECT_TRUE(m_dialog.GetGrid()->HasCapture());
        // One pixel further is still inside cell 65, and comparing pointers shows that the tip was
        // kept rather than made anew.
        Mouse(wxEVT_MOTION, Cell(65) + wxPoint(1, 1));
        EXPECT_EQ(m_dialog.GetPopup(), first) << "the same cell keeps its tip";
        Mouse(wxEVT_MOTION, Cell(90));
        ASSERT_NE(m_dialog.GetPopup(), nullptr);
        EXPECT_EQ(m_dialog.GetPopup()->GetCode(), 90);
        testdata::Pump();
        const std::filesystem::path png =
            std::filesystem::path(QN_EDITORS_TEST_OUTPUT_DIR) / "special_characters.png";
        std::filesystem::remove(png);
        EXPECT_TRUE(testdata::WriteScreenshot(m_dialog, png));
        // Negative coordinates lie outside the grid. A window gets such motion while it holds the
        // mouse capture, which is why the capture has to go together with the tip.
        Mouse(wxEVT_MOTION, wxPoint(-5, -5));
        EXPECT_EQ(m_dialog.GetPopup(), nullptr);
        EXPECT_FALSE(m_dialog.GetGrid()->HasCapture());
        Press(2);
    });
}

} // namespace
