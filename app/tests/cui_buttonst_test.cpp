// The icon button's pictures per state, its hover look over a background source and its clicks,
// and the colour box.
#include "app/cui/buttonst.h"

#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <memory>
#include <vector>

namespace {

// Draws the icon button and the colour box into off-screen canvases, reads single pixels back, and
// sends the button hand-made mouse events to check its states and clicks. The state icons are
// solid blocks of different colours, so one pixel tells which icon was drawn. MakeButton turns off
// the caption and the edge and makes the back colours white, so that nothing else colours the
// pixels read. A 10 pixel icon in a 30 by 20 button starts at (10, 5), and the tests measure from
// there.
constexpr int kWidth = 30, kHeight = 20, kIcon = 10;
// Where a centred icon of a caption-less button lands.
constexpr int kIconX = (kWidth - kIcon) / 2, kIconY = (kHeight - kIcon) / 2;

wxImage Solid(unsigned char r, unsigned char g, unsigned char b) {
    wxImage image(kIcon, kIcon);
    image.SetRGB(wxRect(0, 0, kIcon, kIcon), r, g, b);
    return image;
}

gfx_Pixel Pixel(unsigned char r, unsigned char g, unsigned char b) {
    return gfx_Pixel{r, g, b, 255};
}

// One corner is enough, because the icons passed in have the same colour throughout.
gfx_Pixel Of(const wxImage& image) {
    return Pixel(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
}

class CuiButtonST : public ::testing::Test {
protected:
    CuiButtonST() {
        // The settings are pinned before the first window is made and released only in the
        // destructor.
        ui_PinSystemSettings(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "buttons");
        m_panel = new wxPanel(m_frame);
        m_frame->SetClientSize(200, 100);
        m_frame->Show();
    }
    ~CuiButtonST() override {
        // The panel and the buttons on it are children of the frame and go with it.
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    // The panel owns the button returned. An empty wxImage stands for a state without an icon of
    // its own. The id 77 and the place (20, 30) are checked again in the tests.
    CButtonST* MakeButton(bool withPressed, bool withDisabled) {
        auto* button = new CButtonST(m_panel, 77, "Go", wxPoint(20, 30), wxSize(kWidth, kHeight));
        button->SetCaptionShown(false);
        button->SetEdgeDrawn(false);
        button->SetRestBackColor(*wxWHITE, false);
        button->SetHoverBackColor(*wxWHITE, false);
        button->SetStateIcons(m_normal, m_hover, withPressed ? m_pressed : wxImage(),
                              withDisabled ? m_disabled : wxImage());
        return button;
    }

    // Draws on a new canvas of the button's size, so the coordinates count from the button's own
    // corner and nothing remains of an earlier drawing.
    static gfx_Pixel DrawnAt(const CButtonST& button, int x, int y) {
        ui_Canvas canvas(kWidth, kHeight);
        button.Draw(canvas, false);
        return canvas.GetImage().GetPixel(x, y);
    }

    // The handler runs before this returns, so the new state can be checked at once. The point (5,
    // 5) lies inside the button.
    static void Send(CButtonST& button, wxEventType type) {
        wxMouseEvent event(type);
        event.SetPosition(wxPoint(5, 5));
        event.SetEventObject(&button);
        button.ProcessWindowEvent(event);
    }

    wxImage m_normal = Solid(200, 0, 0), m_hover = Solid(0, 200, 0), m_pressed = Solid(0, 0, 200),
            m_disabled = Solid(200, 200, 0);
    wxFrame* m_frame;
    wxPanel* m_panel;
};

} // namespace

TEST_F(CuiButtonST, DrawsTheIconOfEachState) {
    enum class State { Disabled, Pressed };
    struct Case {
        const char* name;
        State state;
        bool withIcon; // a pressed or disabled icon of its own
        int dx;        // the icon's offset from its resting place
        gfx_Pixel expected;
    };
    // The expected grey comes from wxWidgets' own conversion instead of a fixed number.
    const gfx_Pixel greyed = Of(m_normal.ConvertToDisabled());
    const Case kCases[] = {
        {"disabled with its icon", State::Disabled, true, 0, Of(m_disabled)},
        {"disabled without one: the normal icon greyed", State::Disabled, false, 0, greyed},
        {"pressed with its icon, in place", State::Pressed, true, 0, Of(m_pressed)},
        {"pressed without one: the hover icon one pixel on", State::Pressed, false, 1, Of(m_hover)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CButtonST* button = MakeButton(c.withIcon, c.withIcon);
        if (c.state == State::Disabled)
            button->Disable();
        else
            Send(*button, wxEVT_LEFT_DOWN);
        // Reads two opposite corners of the icon, (10, 5) and (19, 14), or (11, 6) and (20, 15)
        // when it is shifted, so a wrong size shows up as well as a wrong place.
        EXPECT_EQ(DrawnAt(*button, kIconX + c.dx, kIconY + c.dx), c.expected);
        EXPECT_EQ(DrawnAt(*button, kIconX + kIcon - 1 + c.dx, kIconY + kIcon - 1 + c.dx),
                  c.expected);
        // The shifted icon starts at (11, 6), so (10, 5) must be back to MakeButton's white.
        if (c.dx) {
            EXPECT_EQ(DrawnAt(*button, kIconX, kIconY), Pixel(255, 255, 255))
                << "the place the icon left";
        }
        // A press may have captured the mouse, and wxWidgets requires a window to give up its
        // capture before it is destroyed.
        if (button->HasCapture())
            button->ReleaseMouse();
        button->Destroy();
    }
}

TEST_F(CuiButtonST, LeavingDrawsTheBackgroundSourceUnderTheButtonAgain) {
    CButtonST* button = MakeButton(true, true);
    std::vector<wxRect> painted;
    button->SetParentBackground(true);
    button->SetBackgroundSource(m_panel, [&](ui_Canvas& canvas, const wxRect& area) {
        painted.push_back(area);
        gfx_CairoDevice& image = canvas.GetImage();
        // With no pen only the fill is drawn, and the rectangle reaches one past the size so that
        // the last column and row are filled too.
        image.SelectPen(gfx_Pen{gfx_PenStyle::Null, 0, {}});
        image.SelectBrush(gfx_Brush{gfx_BrushStyle::Solid, {0, 90, 0}, {}});
        image.Rectangle(gfx_Rect{0, 0, image.GetWidth() + 1, image.GetHeight() + 1});
    });
    Send(*button, wxEVT_ENTER_WINDOW);
    EXPECT_TRUE(button->IsHovered());
    EXPECT_EQ(DrawnAt(*button, kIconX, kIconY), Of(m_hover));
    Send(*button, wxEVT_LEAVE_WINDOW);
    EXPECT_FALSE(button->IsHovered());
    // Drops what the hover drawing recorded, so the first rectangle below belongs to the drawing
    // after the pointer left.
    painted.clear();
    EXPECT_EQ(DrawnAt(*button, kIconX, kIconY), Of(m_normal));
    EXPECT_EQ(DrawnAt(*button, 1, 1), Pixel(0, 90, 0)) << "the source's picture behind the icon";
    ASSERT_FALSE(painted.empty());
    // The source is given the button's place within the panel, not a rectangle starting at (0, 0).
    EXPECT_EQ(painted.front(), wxRect(20, 30, kWidth, kHeight));
}

TEST_F(CuiButtonST, CountsBothHalvesOfADoubleClick) {
    CButtonST* button = MakeButton(false, false);
    int clicks = 0;
    // A button event is a command event and travels up to the parent, so the panel can count the
    // clicks.
    m_panel->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) {
        EXPECT_EQ(event.GetId(), 77);
        ++clicks;
    });
    // wxWidgets reports the second press of a double click as LEFT_DCLICK in place of LEFT_DOWN. A
    // button that ignored it would count one click here.
    for (const wxEventType type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP})
        Send(*button, type);
    EXPECT_EQ(clicks, 2);
    button->Disable();
    button->Click();
    EXPECT_EQ(clicks, 2) << "a disabled button does not click";
}

TEST_F(CuiButtonST, ColourBoxShowsOnlyItsColour) {
    auto* box = new cui_ColorStatic(m_panel, 78, wxPoint(0, 0), wxSize(8, 8));
    box->SetLabel("caption");
    box->SetColor(wxColour(10, 20, 30));
    ui_Canvas canvas(8, 8);
    box->Draw(canvas);
    // The two opposite corners and the middle of the 8 by 8 box would show a border or the caption
    // if either were drawn.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4, 4}, std::pair{7, 7}})
        EXPECT_EQ(canvas.GetImage().GetPixel(x, y), Pixel(10, 20, 30));
}
