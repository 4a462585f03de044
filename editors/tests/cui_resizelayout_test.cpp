// The resizable layout on a real dialog: presets, truncation, related controls, the minimum
// size, the background and the grip.
#include "editors/cui/anchors.h"
#include "editors/cui/resizelayout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <memory>

namespace {

// Checks how controls move and stretch when their dialog changes size. Anchors hold percentages of
// the growth, taken from numbered presets or given one by one, and cui_ResizeLayout applies them
// to the rectangles its controls had at the start. The fixture builds the dialog and its buttons
// first and the layout last, because the client size at that moment is the base for growth and the
// smallest size allowed. The other tests cover the grip, the minimum track size and the background
// colour.
TEST(CuiAnchors, PresetsAndTruncation) {
    EXPECT_EQ(cui_AnchorPreset(1), (cui_Anchors{100, 100, 100, 100}));
    EXPECT_EQ(cui_AnchorPreset(3), (cui_Anchors{0, 100, 0, 0}));
    EXPECT_EQ(cui_AnchorPreset(4), (cui_Anchors{100, 100, 0, 0}));
    EXPECT_EQ(cui_AnchorPreset(0), cui_Anchors{});
    EXPECT_EQ(cui_AnchorPreset(8), cui_Anchors{});
    const gfx_Rect rect{10, 10, 20, 20};
    // Preset 7 takes half the growth: 3 gives 1.5, cut to 1. Below, -3 gives -1, not -2, so the
    // cut goes towards zero.
    EXPECT_EQ(cui_AnchorRect(rect, cui_AnchorPreset(7), 3, 3), (gfx_Rect{11, 11, 21, 21}));
    EXPECT_EQ(cui_AnchorRect(rect, cui_AnchorPreset(7), -3, -3), (gfx_Rect{9, 9, 19, 19}));
}

// A 300 x 200 dialog with controls 101 to 105 and a static, its layout made after them.
class CuiResizeLayout : public ::testing::Test {
protected:
    CuiResizeLayout() {
        // Pinned metrics and colours keep the expected sizes the same on every desktop.
        ui_PinSystemSettings(true);
        m_dialog = new wxDialog(nullptr, wxID_ANY, "resize", wxPoint(0, 0), wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        m_dialog->SetClientSize(300, 200);
        // The ids set the positions: 101 lands at x 10, 102 at 20, up to 105 at 50.
        for (int id = 101; id <= 105; ++id)
            new wxButton(m_dialog, id, "b", wxPoint(10 * id - 1000, 20), wxSize(40, 20));
        m_static = new wxStaticText(m_dialog, 106, "static", wxPoint(10, 150));
        m_layout = std::make_unique<cui_ResizeLayout>(*m_dialog, 26727, -1);
    }
    ~CuiResizeLayout() override {
        // The layout was made from a reference to the dialog, so it goes first.
        m_layout.reset();
        m_dialog->Destroy();
        ui_PinSystemSettings(false);
    }
    wxRect Rect(int id) const { return m_dialog->FindWindow(id)->GetRect(); }

    wxDialog* m_dialog;
    wxStaticText* m_static;
    std::unique_ptr<cui_ResizeLayout> m_layout;
};

TEST_F(CuiResizeLayout, ControlsFollowTheirShareOfTheGrowth) {
    // The starting rectangles are kept, as every expected value below is an offset from them.
    const wxRect one = Rect(101), two = Rect(102), seven = Rect(103), four = Rect(104);
    EXPECT_TRUE(m_layout->AddControlByType(101, 1));
    EXPECT_TRUE(m_layout->AddControlByType(102, 2));
    EXPECT_TRUE(m_layout->AddControlByType(103, 7));
    EXPECT_TRUE(m_layout->AddControlByType(104, 0, 101)); // follows 101's top left
    EXPECT_TRUE(m_layout->AddControl(105, 0, 0, 50, 50, 999)); // its related id has no record
    const wxRect five = Rect(105);
    // No window has this id, so nothing is added. An unknown related id, as for 105, is accepted,
    // but that control then stays where it was.
    EXPECT_FALSE(m_layout->AddControl(999, 0, 0, 0, 0));

    // The client grows from 300 x 200 by 100 and 40. Preset 1 moves by all of it, preset 2
    // stretches by all of it, and preset 7 moves by 50 and 20.
    m_layout->Resize(400, 240);
    EXPECT_EQ(Rect(101), wxRect(one.x + 100, one.y + 40, one.width, one.height));
    EXPECT_EQ(Rect(102), wxRect(two.x, two.y, two.width + 100, two.height + 40));
    EXPECT_EQ(Rect(103), wxRect(seven.x + 50, seven.y + 20, seven.width, seven.height));
    EXPECT_EQ(Rect(104), wxRect(four.x + 100, four.y + 40, four.width, four.height));
    EXPECT_EQ(Rect(105), five);

    // Growth counts from the first size, not from the 400 x 240 just set.
    m_layout->Resize(303, 200); // 3 pixels at 50 %: 1
    EXPECT_EQ(Rect(103), wxRect(seven.x + 1, seven.y, seven.width, seven.height));
}

TEST_F(CuiResizeLayout, TheGripSitsInTheCornerAndDragsTheWindow) {
    cui_ResizeGrip* grip = m_layout->GetGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->GetSize(), wxSize(13, 13)); // icon 26727
    // GetBottomRight is the last pixel inside, hence 299 and 199 for a 300 x 200 client.
    EXPECT_EQ(grip->GetRect().GetBottomRight(), wxPoint(299, 199));

    m_dialog->Show();
    wxTheApp->Yield();
    const wxSize before = m_dialog->GetClientSize();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(5, 5));
    grip->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(105, 45));
    // An event made by hand has no button state, so the held button is set here to make the motion
    // a drag. It runs from (5, 5) to (105, 45), growing the window by 100 and 40.
    move.m_leftDown = true;
    grip->GetEventHandler()->ProcessEvent(move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(105, 45));
    grip->GetEventHandler()->ProcessEvent(up);
    wxTheApp->Yield();
    EXPECT_EQ(m_dialog->GetClientSize(), before + wxSize(100, 40));
    EXPECT_EQ(grip->GetRect().GetBottomRight(), wxPoint(399, 239));

    // The window does not shrink below its first size.
    m_dialog->SetClientSize(100, 50);
    wxTheApp->Yield();
    EXPECT_GE(m_dialog->GetClientSize().x, 300);
    EXPECT_GE(m_dialog->GetClientSize().y, 200);
}

TEST_F(CuiResizeLayout, MinimumTrackSizeAddsTheFrameAllowance) {
    // Pinned metrics: 2 × (3 + 1) across, 2 × (3 + 1) + 19 down.
    EXPECT_EQ(m_layout->GetFrameAllowance(), wxSize(8, 27));
    // Each direction is raised on its own: 10 becomes 300 + 8 = 308, while 500 already exceeds 200
    // + 27 = 227 and stays.
    wxSize track(10, 500);
    m_layout->GetMinMaxInfo(track);
    EXPECT_EQ(track, wxSize(308, 500));
    // The adjustment adds to the allowance: 300 + 8 + 2 = 310 and 200 + 27 + 3 = 230.
    m_layout->AdjustFrameAllowance(2, 3);
    track = wxSize(0, 0);
    m_layout->GetMinMaxInfo(track);
    EXPECT_EQ(track, wxSize(310, 230));
}

TEST_F(CuiResizeLayout, TheBackgroundGoesUnderTheWindowAndItsStatics) {
    const wxColour face = ui_GetSystemColour(ui_SysColour::BtnFace);
    EXPECT_EQ(m_layout->CtlColor(cui_CtlColorKind::Dialog), face);
    // Buttons get no colour from the layout.
    EXPECT_EQ(m_layout->CtlColor(cui_CtlColorKind::Button), wxNullColour);
    m_layout->SetBackgroundColor(0x00FF8000); // blue 255, green 128
    EXPECT_EQ(m_layout->CtlColor(cui_CtlColorKind::Static), wxColour(0, 128, 255));
    EXPECT_EQ(m_dialog->GetBackgroundColour(), wxColour(0, 128, 255));
    EXPECT_EQ(m_static->GetBackgroundColour(), wxColour(0, 128, 255));
}

TEST(CuiResizeGrip, WithoutAnIconGripLinesAreDrawn) {
    ui_PinSystemSettings(true);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "grip");
    dialog->SetClientSize(100, 100);
    {
        // Icon id 0 selects the drawn grip. The inner block ends the layout before its dialog is
        // destroyed.
        cui_ResizeLayout layout(*dialog, 0, -1);
        cui_ResizeGrip* grip = layout.GetGrip();
        EXPECT_EQ(grip->GetSize(), wxSize(17, 17));
        ui_Canvas canvas(17, 17);
        grip->Draw(canvas, *wxWHITE);
        EXPECT_EQ(canvas.GetImage().GetPixel(0, 0).r, 255);
        EXPECT_EQ(canvas.GetImage().GetPixel(14, 15).r, 128); // the innermost shadow line
    }
    dialog->Destroy();
    ui_PinSystemSettings(false);
}

} // namespace
