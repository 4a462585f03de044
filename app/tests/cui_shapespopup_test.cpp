// The shapes popup on a toolbar of a docked frame: what each button reports, and closing it
// without a choice.
#include "app/cui/shapespopup.h"

#include "app/tests/uit_fixture.h"
#include "editors/cui/bitmapbutton.h"
#include "platform/res/module.h"
#include "platform/ui/command.h"
#include "testdata/editorsworld.h"

#include <gtest/gtest.h>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/timer.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using uit_test::BarFrame;
using uit_test::TestBar;

class CuiShapesPopup : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no popup is opened on a bar
        // that was not created.
        ASSERT_TRUE(m_bar.Create(m_frame.Frame(), 59635));
        m_frame.Update();
    }

    // The button's rectangle is relative to the toolbar, while the popup is placed on the screen,
    // hence the conversion. The result is the button's lower left corner.
    wxPoint Anchor() {
        wxRect button;
        m_bar.GetButtonRect(57600, button);
        return m_bar.GetBar()->ClientToScreen(button.GetBottomLeft());
    }

    // Runs the popup modally with the step done once it shows.
    int Run(cui_ShapesPopup& popup, std::function<void()> step) {
        // Queued, since ShowModal blocks: the step runs from the popup's own event loop. Capturing
        // the popup by reference works because ShowModal returns only after the popup has ended.
        popup.CallAfter([&popup, step = std::move(step)] {
            step();
            if (popup.IsModal()) // a step that failed half-way must not leave the test waiting
                popup.EndModal(wxID_ABORT);
        });
        return popup.ShowModal();
    }

    BarFrame m_frame;
    TestBar m_bar;
};

void Click(cui_ShapesPopup& popup, std::uint32_t id) {
    wxWindow* button = popup.GetControl(id);
    // Leaves this function but not the test; Run then closes the popup with wxID_ABORT.
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

TEST_F(CuiShapesPopup, AShapeButtonReportsItsResourceNameAndKind) {
    // In these rows the name id is the button id plus 938, for example 4001 and 4939. Several
    // shapes share the name "Shape", so the GUID is what tells them apart.
    const struct {
        std::uint32_t button;
        const char* guid;
        std::int32_t nameId;
        const char* name;
        std::int32_t kind;
    } cases[] = {
        {4001, "9DE5BA70-490F-11D3-BA54-00104BC9B67E", 4939, "Filled Rectangle", 4},
        {4002, "6D5E1F23-0FA4-11D3-BA4E-00104BC9B67E", 4940, "Rectangle", 4},
        {4013, "78E95DDC-0FA4-11D3-BA4E-00104BC9B67E", 4951, "Shape", 4},
        {4014, "8666CD82-0FA4-11D3-BA4E-00104BC9B67E", 4952, "Shape", 5},
        {4036, "84F80B94-0FA4-11D3-BA4E-00104BC9B67E", 4974, "Shape", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        cui_ShapesPopup popup(Anchor(), &m_bar);
        ASSERT_TRUE(popup.IsOk());
        EXPECT_EQ(Run(popup, [&] { Click(popup, c.button); }), wxID_OK);
        EXPECT_EQ(popup.GetChosenShape(), typ_GUID(c.guid));
        EXPECT_EQ(popup.GetChosenNameId(), c.nameId);
        EXPECT_EQ(popup.GetChosenKind(), c.kind);
        std::string name;
        // Resolves the reported id through the string resources, which shows that it leads to the
        // expected text and is not just the expected number.
        ASSERT_TRUE(res_FindString(std::uint32_t(c.nameId), name));
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(CuiShapesPopup, EscapeOrAPressOutsideClosesWithoutAChoice) {
    const std::function<void(cui_ShapesPopup&)> closers[] = {
        [](cui_ShapesPopup& popup) {
            // Sent as a char hook, the event wxWidgets offers to a window before normal key
            // handling.
            wxKeyEvent escape(wxEVT_CHAR_HOOK);
            escape.m_keyCode = WXK_ESCAPE;
            escape.SetEventObject(&popup);
            popup.GetEventHandler()->ProcessEvent(escape);
        },
        [this](cui_ShapesPopup&) {
            // The press goes to the frame and not to the popup, which has to notice it although it
            // happens outside its own window.
            wxMouseEvent press(wxEVT_LEFT_DOWN);
            press.SetEventObject(m_frame.Frame());
            m_frame.Frame()->GetEventHandler()->ProcessEvent(press);
        },
    };
    for (const auto& close : closers) {
        cui_ShapesPopup popup(Anchor(), &m_bar);
        EXPECT_EQ(Run(popup, [&] { close(popup); }), wxID_CANCEL);
        // No choice is reported as -1 for kind and name id and as an empty GUID, so callers can
        // tell it from a shape.
        EXPECT_EQ(popup.GetChosenKind(), -1);
        EXPECT_EQ(popup.GetChosenNameId(), -1);
        EXPECT_EQ(popup.GetChosenShape(), typ_GUID());
    }
}

TEST_F(CuiShapesPopup, EveryButtonShowsItsPicturesAndFollowsTheMouse) {
    cui_ShapesPopup popup(Anchor(), &m_bar);
    // The popup exists here but has not been shown yet; the buttons are there once the step runs
    // inside ShowModal.
    EXPECT_EQ(popup.GetButton(0), nullptr) << "made on initialisation";
    const std::filesystem::path png =
        std::filesystem::path(QN_APP_TEST_OUTPUT_DIR) / "shapes_popup.png";
    // Removes a picture from an earlier run, so that the check at the end proves this run wrote
    // one.
    std::filesystem::remove(png);
    EXPECT_EQ(Run(popup,
                  [&] {
                      for (int i = 0; i < cui_ShapesPopup::kShapeCount; ++i) {
                          const cui_BitmapButton* button = popup.GetButton(i);
                          // Returns from the step alone, after which Run ends the popup with
                          // wxID_ABORT and the outer comparison fails too.
                          ASSERT_NE(button, nullptr);
                          EXPECT_TRUE(button->HasPictures()) << button->GetCaption();
                          // Captions count from one with two digits: index 0 is SHAPE_01 and index
                          // 6 is SHAPE_07.
                          EXPECT_EQ(button->GetCaption(),
                                    wxString::Format("SHAPE_%02d", i + 1).ToStdString());
                      }
                      // The pointer over a shape gives it the focus.
                      wxButton* seventh = popup.GetButton(6)->GetButton();
                      wxMouseEvent move(wxEVT_MOTION);
                      move.SetEventObject(seventh);
                      seventh->GetEventHandler()->ProcessEvent(move);
                      // Lets pending events be handled before the focus is checked and the picture
                      // is taken.
                      testdata::Pump();
                      EXPECT_TRUE(seventh->HasFocus());
                      EXPECT_TRUE(testdata::WriteScreenshot(popup, png));
                      // The step closes the popup itself; if it stopped earlier, the result would
                      // be wxID_ABORT instead.
                      popup.EndModal(wxID_CANCEL);
                  }),
              wxID_CANCEL);
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
