/*
 * Drives a property window with a Font and a Shape page through its real controls and checks three
 * things: the text and state the controls show, the property stored in the selected objects, and
 * the number of undo commands made. Most tests add objects and set their properties by proxy, open
 * the window on the world's view, select, and then type or press by control id. The selection is
 * what makes a page read its values, so a property changed later shows only after another
 * selection. The two plain TEST cases call static conversions of the pages and need no window.
 */
#include "editors/cui/objectpropertydlg.h"

#include "editors/cui/listctrlbase.h"
#include "editors/tests/cui_effectsfixture.h"
#include "document/doc/commandcontroller.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/prs/accessors.h"
#include "core/reg/compound.h"
#include "core/reg/profiles.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <memory>

namespace {

constexpr std::uint32_t kCaption = 151;

class CuiEffectsWindow : public CuiEffectsFixture {
protected:
    // The window goes here, while the base fixture with the view that the window was given still
    // exists.
    ~CuiEffectsWindow() override { m_window.reset(); }

    // The window made and shown on the world's view.
    cui_ObjectPropertyDlg& Open() {
        // When a window is open already, the new one is constructed before the assignment destroys
        // the old one. A test that needs the old one gone first has to reset m_window itself.
        m_window = std::make_unique<cui_ObjectPropertyDlg>(kCaption, nullptr, 0);
        m_window->SetTabBitmaps(4206, 4205);
        EXPECT_NE(m_window->Create(), nullptr);
        m_window->SetView(&m_world.GetView(), false);
        testdata::ShowOnScreen(*m_window->GetSheet()->GetWindow());
        return *m_window;
    }
    cui_FontPropertyPage& Font() { return m_window->GetSheet()->GetFontPage(); }
    cui_ShapePropertyPage& Shape() { return m_window->GetSheet()->GetShapePage(); }
    void ShowShapePage() {
        // Makes the Shape page the active one and lets the pending events run, so that the test
        // finds it settled. The Font page is the active one after Open.
        m_window->GetSheet()->SetActivePage(Shape());
        testdata::Pump();
    }
    template <class Control>
    Control& Get(cui_ObjectPropertyPage& page, std::uint32_t id) {
        auto* control = dynamic_cast<Control*>(page.GetControl(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // Types the text into a page's edit (the change notification runs as for the user).
    void Type(cui_ObjectPropertyPage& page, std::uint32_t id, const char* text) {
        // SetValue sends wxEVT_TEXT, whereas ChangeValue would alter the text silently and the
        // page would not hear of it.
        Get<wxTextCtrl>(page, id).SetValue(text);
    }
    std::string Text(cui_ObjectPropertyPage& page, std::uint32_t id) {
        return Get<wxTextCtrl>(page, id).GetValue().ToStdString();
    }
    // A press of a button that stays pressed, as the user makes it.
    void Press(cui_ObjectPropertyPage& page, std::uint32_t id) {
        auto& button = Get<wxToggleButton>(page, id);
        // wxToggleButton::SetValue sends no event, so a press takes two steps: flip the state,
        // then send the event with the new state in its int. A press on a button that is already
        // down therefore reaches the page with the button up, and the page has to push it down
        // again if it is to stay pressed.
        button.SetValue(!button.GetValue());
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, button.GetId());
        event.SetEventObject(&button);
        event.SetInt(button.GetValue());
        button.GetEventHandler()->ProcessEvent(event);
    }
    // Only sends the event; the control's own state stays as it was. The radio button test
    // therefore calls SetValue first, while the check box test leaves the box in its third state
    // for the page to resolve. The ASSERT leaves this helper only, not the test that called it.
    void Click(cui_ObjectPropertyPage& page, std::uint32_t id, const wxEventType& type) {
        wxWindow* control = page.GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(event);
    }

    std::unique_ptr<cui_ObjectPropertyDlg> m_window;
};

// --- the sheet ---

TEST_F(CuiEffectsWindow, PlacementFollowsTheSavedCornerOnTheSameScreenOnly) {
    struct Case {
        const char* name;
        bool stored;
        prf_Point corner;
        prf_Size screen;
        // A negative x stands for a window flush with the right edge of the screen, whose x
        // depends on the window's width.
        wxPoint expected;
    };
    // The case with nothing stored has to come first, because each window saves its placement when
    // it goes and so leaves something stored for the next round.
    const Case cases[] = {
        {"nothing stored", false, {}, {}, {563, 0}},
        {"same screen", true, {100, 50}, {1280, 1024}, {100, 50}},
        {"off the screen", true, {5000, -40}, {1280, 1024}, {-1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            prf_SetEffectsWindowPosition(c.corner);
            prf_SetEffectsWindowScreenSize(c.screen);
        }
        Open();
        wxWindow& window = *m_window->GetSheet()->GetWindow();
        // The screen is 1280 wide, so a window 300 wide would be expected at x = 1280 - 300 = 980.
        // The stored corner {5000, -40} is thus pulled back on both axes, to the right edge and to
        // y = 0.
        const wxPoint expected(c.expected.x < 0 ? 1280 - window.GetSize().x : c.expected.x,
                               c.expected.y);
        EXPECT_EQ(window.GetPosition(), expected);
        // The old window must save its corner before the next case stores its own. If it went
        // later, it would overwrite the corner that the case had just set.
        m_window.reset();
        testdata::Pump();
    }
}

TEST_F(CuiEffectsWindow, CornerSavedOnAnotherScreenIsIgnored) {
    // This corner would fit on the 1280 by 1024 screen the tests run on, so the stored screen size
    // is the only reason to refuse it.
    prf_SetEffectsWindowPosition(prf_Point{321, 123});
    prf_SetEffectsWindowScreenSize(prf_Size{800, 600});
    Open();
    EXPECT_NE(m_window->GetSheet()->GetWindow()->GetPosition(), wxPoint(321, 123));
}

TEST_F(CuiEffectsWindow, PlacementIsSavedWhenTheWindowGoes) {
    Open();
    m_window->GetSheet()->GetWindow()->Move(200, 100);
    // The placement is written while the window is destroyed, so the stored values can be read
    // only after this.
    m_window.reset();
    prf_Point corner;
    prf_Size screen;
    prf_GetEffectsWindowPosition(corner);
    prf_GetEffectsWindowScreenSize(screen);
    EXPECT_EQ(corner, (prf_Point{200, 100}));
    EXPECT_EQ(screen, (prf_Size{1280, 1024}));
}

TEST_F(CuiEffectsWindow, HiddenWindowLeavesThePageAloneUntilShown) {
    const prs_ObjectProxy title = AddTitle();
    // Spacing is held in hundredths, so 125 has to appear as 1.25.
    prs_SetShortByProxy(Content(title), pk_extraletterspacing, 125);
    Open();
    wxWindow& window = *m_window->GetSheet()->GetWindow();
    // Hidden before the selection is made, so the page gets the change while nobody can see it.
    // The field still holds 0.00 until the window is shown again.
    window.Hide();
    Select({title});
    EXPECT_EQ(Text(Font(), 5709), "0.00");
    window.Show();
    testdata::Pump();
    EXPECT_EQ(Text(Font(), 5709), "1.25");
}

TEST_F(CuiEffectsWindow, SetViewAnswersWhetherTheViewChanged) {
    Open();
    // Open has set this view already, so setting it again is no change. Going to no view counts as
    // a change once, and repeating it does not.
    EXPECT_FALSE(m_window->SetView(&m_world.GetView(), false));
    EXPECT_TRUE(m_window->SetView(nullptr, true));
    EXPECT_FALSE(m_window->SetView(nullptr, true));
    EXPECT_TRUE(m_window->SetView(&m_world.GetView(), false));
}

TEST_F(CuiEffectsWindow, TabsFollowThePagesAndShowTheirPictures) {
    Open();
    wxNotebook* tabs = m_window->GetSheet()->GetTabControl();
    ASSERT_NE(tabs, nullptr);
    // The texts below are read by index up to 3, so the test stops here if the count is wrong.
    ASSERT_EQ(tabs->GetPageCount(), 4u);
    EXPECT_EQ(tabs->GetPageText(0), "Font");
    EXPECT_EQ(tabs->GetPageText(1), "Effect");
    EXPECT_EQ(tabs->GetPageText(2), "Color");
    EXPECT_EQ(tabs->GetPageText(3), "Shape");
    EXPECT_EQ(tabs->GetPageImage(1), 1);
    EXPECT_EQ(tabs->GetPageImage(2), 2);
    EXPECT_EQ(m_window->GetSheet()->GetActivePage(), &Font());
}

// --- the page base ---

TEST_F(CuiEffectsWindow, NothingIsSentForTheHeldValueOrAnEmptySelection) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetShortByProxy(Content(title), pk_fontwidth, 100);
    // The width field is disabled while the letters are fitted to the frame, so fitting is turned
    // off here.
    prs_SetBoolByProxy(Content(title), pk_fitlettertoframe, false);
    Open();
    Select({title});
    // The title already holds 100, so typing it is no change. Later 200 is a new value, but with
    // an empty selection there is no object to send it to.
    Type(Font(), 5498, "100");
    EXPECT_EQ(UndoCount(), 0u);
    Select({});
    Type(Font(), 5498, "200");
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiEffectsWindow, ToolHitsAnswerActiveControlsOnly) {
    Open();
    ui_Panel& page = *Font().GetWindow();
    // GetRect is relative to the control's parent, so the point is in the coordinates of the page
    // and not of the screen.
    const auto centre = [&](std::uint32_t id) {
        const wxRect rect = page.GetControl(id)->GetRect();
        return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
    };
    EXPECT_EQ(Font().ChildWindowFromPoint(page, centre(5709)), page.GetControl(5709));
    EXPECT_EQ(Font().ChildWindowFromPoint(page, centre(5269)), nullptr); // a label
    // The hidden frame face lies over the title face.
    EXPECT_NE(Font().ChildWindowFromPoint(page, centre(5856)), page.GetControl(5856));
    // A point outside the page hits nothing and gives null, and an id without a control gives an
    // empty tip below.
    EXPECT_EQ(Font().ChildWindowFromPoint(page, wxPoint(-5, -5)), nullptr);
    EXPECT_EQ(Font().ToolTipFromControlText(5886), "Top");
    EXPECT_EQ(Font().ToolTipFromControlText(5491), "Tilted");
    EXPECT_EQ(page.GetControl(5888)->GetToolTipText(), "Bottom");
    EXPECT_EQ(Font().ToolTipFromControlText(4242), "");
}

// --- the Font page ---

TEST_F(CuiEffectsWindow, FontWidthBeyondTheRangeShowsAndSendsTheLimit) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetShortByProxy(Content(title), pk_fontwidth, 100);
    Open();
    Select({title});
    struct Case {
        const char* typed;
        const char* shown;
        std::int16_t sent;
    };
    // Each value sent differs from the one held before it: 100, then 300, 1, 300 and 150. An equal
    // value would make no command and put the count below out of step. Note that -5 ends at the
    // upper limit 300 and not at 1, so a plain clamp to the nearest limit would fail here.
    constexpr Case cases[] = {{"350", "300", 300}, {"0", "1", 1}, {"-5", "300", 300}, {"150", "150", 150}};
    std::size_t commands = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(Font(), 5498, c.typed);
        EXPECT_EQ(Text(Font(), 5498), c.shown);
        std::int16_t width = 0;
        EXPECT_TRUE(prs_GetShortByProxy(Content(title), pk_fontwidth, width));
        EXPECT_EQ(width, c.sent);
        // The page rewrites the field, for example from 350 to 300, and that correction must not
        // add a second command.
        EXPECT_EQ(UndoCount(), ++commands);
    }
}

TEST(CuiFontPropertyPage, SpacingTextBecomesClampedHundredths) {
    struct Case {
        const char* text;
        std::int16_t hundredths;
    };
    // The result is rounded and not cut off: 0.29 * 100 is slightly below 29 in double arithmetic
    // and 1.016 gives 101.6, yet they must become 29 and 102. It is then held within 0 to 1000, so
    // 12.5 gives 1000 and -1 gives 0. Text that is empty or no number counts as 0.
    constexpr Case cases[] = {{"0.29", 29}, {"12.5", 1000}, {"-1", 0},  {"1.016", 102},
                              {"10", 1000}, {"", 0},        {"abc", 0}, {"0.004", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cui_FontPropertyPage::SpacingFromText(c.text), c.hundredths);
    }
}

TEST_F(CuiEffectsWindow, CharacterSpacingIsSentInHundredths) {
    const prs_ObjectProxy title = AddTitle();
    Open();
    Select({title});
    Type(Font(), 5709, "0.29");
    std::int16_t spacing = 0;
    EXPECT_TRUE(prs_GetShortByProxy(Content(title), pk_extraletterspacing, spacing));
    EXPECT_EQ(spacing, 29);
    EXPECT_EQ(UndoCount(), 1u);
}

TEST_F(CuiEffectsWindow, TitlesOfDifferentSpacingShowTheFirstsAndSendNothing) {
    const prs_ObjectProxy first = AddTitle();
    const prs_ObjectProxy second = AddTitle();
    prs_SetShortByProxy(Content(first), pk_extraletterspacing, 50);
    prs_SetShortByProxy(Content(second), pk_extraletterspacing, 100);
    // Both line spacings lie above the limit of 1000, so the field shows 10.00 whichever title
    // comes first.
    prs_SetShortByProxy(Content(first), pk_extralinespacing, 1500);
    prs_SetShortByProxy(Content(second), pk_extralinespacing, 1200);
    Open();
    Select({first, second});
    prs_PersistentObjectIterator selected;
    m_world.GetView().GetSelection().GetIterator(selected);
    // The order within the selection need not be the order of the Select call, so the test asks
    // the iterator which title is first and expects that one's spacing.
    const bool firstFirst = selected.GetCurrent().GetGUID() == first.GetGUID();
    EXPECT_EQ(Text(Font(), 5709), firstFirst ? "0.50" : "1.00");
    EXPECT_EQ(Text(Font(), 5710), "10.00");
    // Showing 10.00 for a stored 1500 must not write the limit back into the title.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiEffectsWindow, MarginsShowInInches) {
    const prs_ObjectProxy frame = AddFrame();
    const prs_ObjectProxy content = Content(frame);
    // An inch is 72 units, so 72 shows as 1.00 and 108 as 1.50.
    prs_SetLongByProxy(content, pk_leftmargin, 72);
    prs_SetShortByProxy(content, pk_rightmargin, 108);
    prs_SetLongByProxy(content, pk_topmargin, 36);
    Open();
    Select({frame});
    EXPECT_EQ(Text(Font(), 5856), "1.00");
    EXPECT_EQ(Text(Font(), 5860), "1.50"); // a short margin converts the same way
    EXPECT_TRUE(Font().GetControl(5856)->IsShown());
    EXPECT_FALSE(Font().GetControl(5709)->IsShown());
    // Beyond the field's 2 inches the field empties rather than keep the other frame's value.
    prs_SetLongByProxy(content, pk_leftmargin, 200);
    // The margin was changed behind the page's back. Emptying the selection and making it again
    // has the page read the frame anew.
    Select({});
    Select({frame});
    EXPECT_EQ(Text(Font(), 5856), "");
    EXPECT_EQ(UndoCount(), 0u);
    // The way back uses the same factor: 1 inch is stored as 72 in place of the 36 set above.
    Type(Font(), 5864, "1");
    std::int32_t top = 0;
    EXPECT_TRUE(prs_GetLongByProxy(content, pk_topmargin, top));
    EXPECT_EQ(top, 72);
}

TEST_F(CuiEffectsWindow, TitleWithAFrameDisablesEverythingAndHidesNothing) {
    const prs_ObjectProxy title = AddTitle();
    const prs_ObjectProxy frame = AddFrame();
    Open();
    // The title alone comes first so that its controls are the ones on show. The mixed selection
    // that follows must leave them visible and only disable them.
    Select({title});
    Select({title, frame});
    for (const std::uint32_t id : {5494u, 5495u, 5498u, 5709u, 5886u, 5491u, 5565u}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(Font().GetControl(id)->IsShown());
        EXPECT_FALSE(Font().GetControl(id)->IsEnabled());
    }
    for (const std::uint32_t id : {5853u, 5856u, 5872u})
        EXPECT_FALSE(Font().GetControl(id)->IsEnabled()) << id;
}

TEST_F(CuiEffectsWindow, TopTwiceMakesOneCommand) {
    const prs_ObjectProxy title = AddTitle();
    Open();
    Select({title});
    Press(Font(), 5886);
    // The second press finds Top already chosen and sends nothing. The frame shape buttons of the
    // Shape page behave differently and send their value again.
    Press(Font(), 5886);
    EXPECT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Font().GetRememberedPosition(), cui_FontPropertyPage::Position::Top);
    Press(Font(), 5888);
    EXPECT_EQ(UndoCount(), 2u);
}

TEST_F(CuiEffectsWindow, StyleSwitchSendsTheNewStateOnce) {
    const prs_ObjectProxy tilted = AddTitle();
    const prs_ObjectProxy plain = AddTitle();
    prs_SetBoolByProxy(Content(tilted), pk_tilted, true);
    prs_SetBoolByProxy(Content(plain), pk_tilted, false);
    Open();
    Select({tilted, plain});
    auto& box = Get<wxCheckBox>(Font(), 5491);
    EXPECT_EQ(box.Get3StateValue(), wxCHK_UNDETERMINED);
    // A box in its third state becomes checked.
    Click(Font(), 5491, wxEVT_CHECKBOX);
    EXPECT_EQ(box.Get3StateValue(), wxCHK_CHECKED);
    EXPECT_EQ(UndoCount(), 1u);
    bool value = false;
    // The plain title is the one to look at, because the tilted one held true from the start and
    // would prove nothing.
    EXPECT_TRUE(prs_GetBoolByProxy(Content(plain), pk_tilted, value) && value);
}

TEST_F(CuiEffectsWindow, SizeModeEnablesTheWidthOnlyWhenFixed) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetBoolByProxy(Content(title), pk_fitlettertoframe, true);
    Open();
    Select({title});
    // Button 5495 stands for letters fitted to the frame and 5496 for a fixed width. Only the
    // second leaves the width field open for typing.
    EXPECT_TRUE(Get<wxRadioButton>(Font(), 5495).GetValue());
    EXPECT_FALSE(Font().GetControl(5498)->IsEnabled());
    Get<wxRadioButton>(Font(), 5496).SetValue(true);
    Click(Font(), 5496, wxEVT_RADIOBUTTON);
    EXPECT_TRUE(Font().GetControl(5498)->IsEnabled());
    EXPECT_EQ(UndoCount(), 1u);
    Get<wxRadioButton>(Font(), 5495).SetValue(true);
    Click(Font(), 5495, wxEVT_RADIOBUTTON);
    EXPECT_FALSE(Font().GetControl(5498)->IsEnabled());
    EXPECT_EQ(UndoCount(), 2u);
}

// --- the Shape page ---

TEST(CuiShapePropertyPage, PicturesFollowTheTable) {
    struct Case {
        const char* guid;
        int picture;
    };
    // The picture cannot be worked out from the GUID: 63 lies 21 after 4e but has picture 22, and
    // 65 lies 23 after it but has 25. Case and enclosing braces make no difference. 0 is the first
    // shape's picture and also the answer for a GUID outside the table or text that is no GUID.
    constexpr Case cases[] = {
        {"6571ff4e-c1a5-11d2-b40d-00105a272d2a", 0},
        {"6571FF63-C1A5-11D2-B40D-00105A272D2A", 22},
        {"{6571ff65-c1a5-11d2-b40d-00105a272d2a}", 25},
        {"6571ff6e-c1a5-11d2-b40d-00105a272d2a", 34},
        {"6571ff6f-c1a5-11d2-b40d-00105a272d2a", 0},
        {"not a guid", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cui_ShapePropertyPage::GetShapePicture(c.guid), c.picture) << c.guid;
}

TEST_F(CuiEffectsWindow, ShapePageRefusesFramesRasterPicturesAndNonItems) {
    const prs_ObjectProxy title = AddTitle();
    const prs_ObjectProxy frame = AddFrame();
    const prs_ObjectProxy raster = AddGraphic(4);
    const prs_ObjectProxy drawing = AddGraphic(1);
    const prs_ObjectProxy placement = AddRasterPlacement();
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. They live as long as the cases array
        // below, so a Case must not be kept beyond it.
        std::initializer_list<prs_ObjectProxy> selection;
        bool enabled;
    };
    // The enabled case comes first, so the controls are really on when the first refused selection
    // has to turn them off.
    const Case cases[] = {
        {"titles and drawings", {title, drawing}, true},
        {"a text frame", {title, frame}, false},
        {"a raster picture", {raster}, false},
        {"not an item", {placement}, false},
        {"nothing", {}, false},
    };
    Open();
    ShowShapePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        for (const std::uint32_t id : {5518u, 5490u, 5522u, 5520u, 5519u})
            EXPECT_EQ(Shape().GetControl(id)->IsEnabled(), c.enabled) << id;
    }
}

TEST_F(CuiEffectsWindow, ShapeListFollowsTheItems) {
    Open();
    ShowShapePage();
    cui_ListCtrlBase* list = Shape().GetShapeList();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->GetItemCount(), 2);
    const prs_ObjectProxy first = AddTitle();
    const prs_ObjectProxy second = AddTitle();
    const std::string shape1 = "6571ff4f-c1a5-11d2-b40d-00105a272d2a";
    // Both titles get the same shape and the same placement type, so the page has one common
    // answer to show: a selected row and frame shape 1.
    prs_SetStringByProxy(first, pk_shapeeffectid, shape1);
    prs_SetStringByProxy(second, pk_shapeeffectid, shape1);
    prs_SetShortByProxy(first, pk_placementtype, 1);
    prs_SetShortByProxy(second, pk_placementtype, 1);
    Select({first, second});
    const int row = list->GetSelectedIndex();
    EXPECT_GE(row, 0);
    EXPECT_EQ(Shape().GetFrameShape(), 1);
    // Different shapes clear the list; different frame shapes leave the buttons.
    prs_SetStringByProxy(second, pk_shapeeffectid, "6571FF50-C1A5-11D2-B40D-00105A272D2A");
    prs_SetShortByProxy(second, pk_placementtype, 2);
    Select({first, second});
    EXPECT_EQ(list->GetSelectedIndex(), -1);
    EXPECT_EQ(Shape().GetFrameShape(), 1);
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiEffectsWindow, ChosenFrameShapeClickedAgainMakesTheCommandAgain) {
    const prs_ObjectProxy title = AddTitle();
    Open();
    ShowShapePage();
    Select({title});
    Press(Shape(), 5520);
    ASSERT_EQ(Shape().GetFrameShape(), 1);
    const std::size_t afterFirst = UndoCount();
    EXPECT_EQ(afterFirst, 1u);
    Press(Shape(), 5520); // pressed already: stays pressed
    EXPECT_TRUE(Get<wxToggleButton>(Shape(), 5520).GetValue());
    // A repeated press is sent again even though the value is the same, so the undo count grows by
    // one more.
    EXPECT_EQ(UndoCount(), afterFirst + 1);
    EXPECT_EQ(m_world.GetController().GetUndoNames().back(), "Change Placement Type");
}

TEST_F(CuiEffectsWindow, ShapeUnknownToTheBrokerLeavesNoRowSelected) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetStringByProxy(title, pk_shapeeffectid, "12345678-c1a5-11d2-b40d-00105a272d2a");
    auto& logger = dia_DiagnosticLogger::Instance();
    // The logger takes the sink over and hands back a plain pointer for reading, so the captured
    // lines are examined before the logger is reset. The sink is added before Open so that
    // messages from filling the window are caught too.
    auto* capture = static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(9)));
    Open();
    ShowShapePage();
    Select({title});
    EXPECT_EQ(Shape().GetShapeList()->GetSelectedIndex(), -1);
    EXPECT_FALSE(capture->GetLines().empty());
    logger.Reset();
}

TEST_F(CuiEffectsWindow, WithoutTheShapeBrokerTheListIsEmptyAndLogged) {
    // The add-ins go before the window is made, so the page finds no broker when it looks for the
    // shapes.
    aim_addin::Instance().Reset();
    auto& logger = dia_DiagnosticLogger::Instance();
    auto* capture = static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(9)));
    Open();
    ShowShapePage();
    EXPECT_EQ(Shape().GetShapeList()->GetItemCount(), 0);
    // Other messages may be logged as well, so one line that mentions the broker is enough.
    bool logged = false;
    for (const auto& line : capture->GetLines())
        logged = logged || line.text.find("broker") != std::string::npos;
    EXPECT_TRUE(logged);
    logger.Reset();
}

} // namespace
