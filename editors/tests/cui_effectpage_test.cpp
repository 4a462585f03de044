// The Effect page of the Effects window and the Customizing Special Effect dialog it opens, on
// the editors' world with the undo list as witness of what reached the document.
#include "document/doc/commandcontroller.h"
#include "editors/cui/customstyledlg.h"
#include "editors/cui/effectpage.h"
#include "editors/cui/listctrlbase.h"
#include "editors/cui/objectpropertydlg.h"
#include "editors/tests/cui_effectsfixture.h"
#include "platform/os/clock.h"
#include "platform/ui/command.h"
#include "view/vcw/viewcontext.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Radians in one degree: multiplying degrees by it gives the unit items store, so 270 * kDegree is
// about 4.712.
constexpr double kDegree = std::numbers::pi / 180.0;
using Page = cui_EffectPropertyPage;

const char* const kPerspective = "e87a0fc8-18e4-11d3-b40d-00105a272d2a";
const char* const kPlain = "fb9d28e1-18e3-11d3-b40d-00105a272d2a";
const char* const kStrata = "e87a0fc2-18e4-11d3-b40d-00105a272d2a";
const char* const kBlock = "e87a0fc7-18e4-11d3-b40d-00105a272d2a";
// The index is the variation number, so kSlots[n] has to stay paired with eff_Variations::Get(n);
// reordering the keys would store values in the wrong slots.
const typ_String* const kSlots[] = {&pk_specialeffectvariationzero, &pk_specialeffectvariationone,
                                    &pk_specialeffectvariationtwo, &pk_specialeffectvariationthree};

// Writes the effect class and its four variations straight to the item. This adds nothing to the
// undo list, so tests can set up an item with it and still expect a count of 0 afterwards.
void SetEffect(const prs_ObjectProxy& item, const char* effect, const eff_Variations& values) {
    prs_SetStringByProxy(item, pk_specialeffectid, effect);
    for (int slot = 0; slot < 4; ++slot)
        prs_SetShortByProxy(item, *kSlots[slot], static_cast<std::int16_t>(values.Get(slot)));
}

float FloatOf(const prs_ObjectProxy& item, std::string_view key) {
    // No test expects -100, so a read that leaves the value untouched fails the comparison instead
    // of passing as an angle of 0.
    float value = -100;
    prs_GetFloatByProxy(item, key, value);
    return value;
}

TEST(CuiEffectPropertyPage, AnglesConvertBetweenStoredRadiansAndShownDegrees) {
    struct Case {
        float stored;
        int shown;
    };
    // The edit shows 360 - the stored angle; a full turn shows as 0.
    const Case rotations[] = {{0.0F, 0},
                              {static_cast<float>(1 * kDegree), 359},
                              {static_cast<float>(270 * kDegree), 90},
                              {static_cast<float>(2 * std::numbers::pi), 0},
                              {static_cast<float>(10.4 * kDegree), 350}};
    // The last case pins down rounding: 10.4 stored degrees leave 349.6, which shows as 350, where
    // cutting off the fraction would give 349.
    for (const Case& c : rotations)
        EXPECT_EQ(Page::RotationDegrees(c.stored), c.shown) << c.stored;
    for (const int degrees : {0, 1, 90, 359})
        EXPECT_EQ(Page::RotationDegrees(Page::RotationAngle(degrees)), degrees);
    // Zero typed degrees are stored as a full turn, 360 - 0, and not as 0. The round trip above
    // still holds because RotationDegrees shows a full turn as 0.
    EXPECT_NEAR(Page::RotationAngle(0), 2 * std::numbers::pi, 1e-5);

    struct Skew {
        int typed;
        double stored; // degrees
    };
    // The stored skew has the opposite sign of the typed one and stays within 80 degrees either
    // way, so 85 is held to 80 and stored as -80. Beyond half a turn the number counts from the
    // other side: 185 is the same angle as -175, which is held to -80 and stored as 80.
    const Skew skews[] = {{0, 0},    {30, -30}, {-80, 80},  {85, -80},
                          {-85, 80}, {185, 80}, {-185, -80}};
    for (const Skew& c : skews)
        EXPECT_NEAR(Page::SkewAngle(c.typed), c.stored * kDegree, 1e-5) << c.typed;
    // A stored -30.5 is shown as 30.5 with the sign turned, and the half rounds up to 31.
    EXPECT_EQ(Page::SkewDegrees(static_cast<float>(-30.5 * kDegree)), 31);
}

class CuiEffectPage : public CuiEffectsFixture {
protected:
    // The window holds a pointer to the world's view, so it must go before the base class destroys
    // m_world. The clock is released last, so that a time set by one test doesn't carry over into
    // the next.
    ~CuiEffectPage() override {
        m_window.reset();
        os_SetSteadyNowForTests(std::nullopt);
    }

    // The window on the world's view, showing the Effect page.
    Page& Open() {
        // Every call builds a new window and destroys one left from an earlier call. The sheet and
        // its pages exist only after Create, so the view, the showing and the choice of page come
        // after it.
        m_window = std::make_unique<cui_ObjectPropertyDlg>(151, nullptr, 0);
        m_window->SetTabBitmaps(4206, 4205);
        EXPECT_NE(m_window->Create(), nullptr);
        m_window->SetView(&m_world.GetView(), false);
        testdata::ShowOnScreen(*m_window->GetSheet()->GetWindow());
        m_window->GetSheet()->SetActivePage(Effect());
        testdata::Pump();
        return Effect();
    }
    Page& Effect() { return m_window->GetSheet()->GetEffectPage(); }
    cui_ListCtrlBase& List() { return *Effect().GetEffectList(); }
    template <class Control>
    Control& Get(std::uint32_t id) {
        // The cast gives null both for an id the page doesn't have and for a control of another
        // class, so the message names the id asked for.
        auto* control = dynamic_cast<Control*>(Effect().GetControl(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    bool Enabled(std::uint32_t id) { return Effect().GetControl(id)->IsEnabled(); }
    std::string Text(std::uint32_t id) { return Get<wxTextCtrl>(id).GetValue().ToStdString(); }
    // A row chosen as the user chooses it.
    void Choose(int row) {
        // Selecting the row in code is only half of a user's choice; the event is built by hand
        // for the other half. ProcessEvent runs the handlers before it returns, so tests can check
        // the undo list right after Choose.
        List().SelectItem(row);
        wxCommandEvent event(wxEVT_LISTBOX, List().GetId());
        event.SetEventObject(&List());
        event.SetInt(row);
        List().GetEventHandler()->ProcessEvent(event);
    }
    void Spin(std::uint32_t id, bool up) {
        auto& spin = Get<wxSpinButton>(id);
        // One event stands for one step of the arrow. No mouse button is really held, so how long
        // the arrow seems held depends only on the times at which the test sends its events.
        wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spin.GetId());
        event.SetEventObject(&spin);
        spin.GetEventHandler()->ProcessEvent(event);
    }
    // The preset row whose record is of the class, -1 when none.
    int RowOf(const char* effect) {
        // Row 0 is "Custom", so the preset at index i stands in row i + 1 and the way back is row
        // - 1. Several presets can share an effect class; the first one is returned.
        const auto& presets = Effect().GetPresets();
        for (std::size_t i = 0; i < presets.size(); ++i)
            if (typ_GUID(presets[i].effectId) == typ_GUID(effect))
                return static_cast<int>(i) + 1;
        return -1;
    }
    // The list must not be empty, as back() on an empty vector is undefined; callers assert
    // UndoCount first.
    std::string LastUndo() { return m_world.GetController().GetUndoNames().back(); }

    // Stays null in tests that don't call Open, such as those that make the customizing dialog
    // directly.
    std::unique_ptr<cui_ObjectPropertyDlg> m_window;
};

TEST_F(CuiEffectPage, TextFramesShowNoPresetKeepFlipsAndSkewOffAndTurnByQuarters) {
    const prs_ObjectProxy first = AddFrame();
    const prs_ObjectProxy second = AddFrame();
    Open();
    Select({first, second});
    // -1 means no row at all, which differs from row 0, the "Custom" row a title with an unlisted
    // effect gets.
    EXPECT_EQ(List().GetSelectedIndex(), -1);
    EXPECT_EQ(Effect().GetSelectedRow(), -1);
    for (const std::uint32_t id :
         {Page::kFlipHorz, Page::kVertFlip, Page::kSkewEdit, Page::kSkewSpin, Page::kFlipLabel})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(Page::kRotationEdit));
    // The step is the same at the very times where a title's step changes from 1 to 5 and then to
    // 15, so holding the arrow doesn't speed up a text frame.
    for (const int seconds : {0, 2, 5})
        EXPECT_EQ(Effect().RotationStep(std::chrono::seconds(seconds)), 90);
    Spin(Page::kRotationSpin, true);
    EXPECT_EQ(Text(Page::kRotationEdit), "90");
    // The first step goes from 90 back to 0, the second from 0 to 270.
    Spin(Page::kRotationSpin, false);
    Spin(Page::kRotationSpin, false);
    EXPECT_EQ(Text(Page::kRotationEdit), "270"); // wrapped below 0
}

TEST_F(CuiEffectPage, RotationTypedInTextModeIsRoundedToAQuarterTurn) {
    const prs_ObjectProxy frame = AddFrame();
    prs_SetShortByProxy(frame, pk_placementtype, 3);
    Open();
    Select({frame});
    // The rounding tested here applies to text mode, so the test first makes sure that the
    // selection is in it. The flag starts false, so the call itself must have set it.
    bool textMode = false;
    ASSERT_TRUE(m_world.GetController().IsTextModeSelection(textMode));
    ASSERT_TRUE(textMode);
    // SetValue sends a text event, as typing does, so the page handles 95 as user input. The
    // nearest quarter turn is 90, and that is what must reach the frame, in a single command.
    Get<wxTextCtrl>(Page::kRotationEdit).SetValue("95");
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(Page::RotationDegrees(FloatOf(frame, pk_rotationangle)), 90);
}

TEST_F(CuiEffectPage, StoredRotationShowsItsNearestDegreeAndSendsNothing) {
    struct Case {
        double stored; // radians
        const char* shown;
    };
    // The third angle is stored as 317.6 degrees, which leaves 42.4 to show and rounds to 42.
    const Case cases[] = {{0.0, "0"}, {1 * kDegree, "359"}, {(360 - 42.4) * kDegree, "42"}};
    const prs_ObjectProxy title = AddTitle();
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        prs_SetFloatByProxy(title, pk_rotationangle, static_cast<float>(c.stored));
        // The property was changed behind the page's back; setting the selection again is what
        // makes the page read it.
        Select({title});
        EXPECT_EQ(Text(Page::kRotationEdit), c.shown);
    }
    // Filling the edit from the item also changes its text. If the page took that for typing, each
    // selection would send a command and replace the exact stored angle with a rounded one.
    EXPECT_EQ(UndoCount(), 0u);
    // Typed whole degrees are stored as they show.
    Get<wxTextCtrl>(Page::kRotationEdit).SetValue("359");
    // The edit still showed 42 from the last case, so 359 is a real change and makes one command.
    // Selecting again reads the angle back from the item, which shows that what was stored gives
    // 359 too.
    ASSERT_EQ(UndoCount(), 1u);
    Select({title});
    EXPECT_EQ(Text(Page::kRotationEdit), "359");
}

TEST_F(CuiEffectPage, SkewTypedBeyondEightyDegreesIsStoredAtTheLimit) {
    const prs_ObjectProxy title = AddTitle();
    // The skew edit has to be enabled for this test, and the item is set up for that; the
    // assertion after Select stops the test if it isn't.
    prs_SetBoolByProxy(title, pk_canskew, true);
    prs_SetShortByProxy(title, pk_placementtype, 0);
    Open();
    Select({title});
    ASSERT_TRUE(Enabled(Page::kSkewEdit));
    struct Case {
        const char* typed;
        double stored; // degrees
    };
    for (const Case& c : {Case{"85", -80}, Case{"-85", 80}, Case{"185", 80}}) {
        SCOPED_TRACE(c.typed);
        // Each case starts again from no skew. The last two both expect 80, so without this the
        // third would pass on the value left by the second even if its input were ignored.
        prs_SetFloatByProxy(title, pk_skewangle, 0.0F);
        Select({title});
        Get<wxTextCtrl>(Page::kSkewEdit).SetValue(c.typed);
        EXPECT_NEAR(FloatOf(title, pk_skewangle), c.stored * kDegree, 1e-5);
    }
}

TEST_F(CuiEffectPage, PresetRowsFollowTheSelectionAndCustomHoldsTheRest) {
    const prs_ObjectProxy title = AddTitle();
    Open();
    ASSERT_GT(List().GetItemCount(), 9);
    // The list holds one row more than there are presets, for "Custom" on top.
    EXPECT_EQ(static_cast<std::size_t>(List().GetItemCount()), Effect().GetPresets().size() + 1);
    EXPECT_EQ(List().GetItemText(0), "Custom");
    const int row = RowOf(kPerspective);
    ASSERT_GT(row, 0);
    const Page::Record preset = Effect().GetPresets()[static_cast<std::size_t>(row - 1)];
    // The item gets the preset's class and all four of its variations, since a row is matched on
    // both; the next step changes a single slot and loses the match.
    SetEffect(title, kPerspective, preset.variations);
    Select({title});
    EXPECT_EQ(List().GetSelectedIndex(), row);
    EXPECT_TRUE(List().IsEnabled());

    // The same row chosen again makes no command.
    Choose(row);
    EXPECT_EQ(UndoCount(), 0u);

    // A variation no preset has shows "Custom", whose record is the item's effect.
    eff_Variations edited = preset.variations;
    // Only slot 3 differs from the preset, which is enough to move the selection from the preset's
    // row to "Custom".
    edited.Set(3, 77);
    SetEffect(title, kPerspective, edited);
    Select({title});
    EXPECT_EQ(List().GetSelectedIndex(), 0);
    EXPECT_EQ(Effect().GetCustomRecord().variations, edited);

    // Another row applies its preset; "Custom" then applies the custom record.
    Choose(1);
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(LastUndo(), "Special Effect");
    // Row 1 has just replaced the item's effect, so the 77 now exists only in the custom record.
    // Reading it back from the item shows that choosing a preset doesn't overwrite that record.
    Choose(0);
    ASSERT_EQ(UndoCount(), 2u);
    std::int16_t three = 0;
    prs_GetShortByProxy(title, pk_specialeffectvariationthree, three);
    EXPECT_EQ(three, 77);
}

TEST_F(CuiEffectPage, OutlineListHasItsEightRowsAndNoneForMixedThickness) {
    const prs_ObjectProxy first = AddTitle();
    const prs_ObjectProxy second = AddTitle();
    // A thickness of 50 belongs to row 2 and 200 to row 5; the test uses the first pair for
    // showing a value and the second for choosing one.
    prs_SetShortByProxy(first, pk_outlinethickness, 50);
    prs_SetShortByProxy(second, pk_outlinethickness, 50);
    Open();
    auto& outline = Get<wxChoice>(Page::kOutlineList);
    ASSERT_EQ(outline.GetCount(), 8u);
    EXPECT_EQ(outline.GetString(1), "0.25 pt");
    EXPECT_EQ(outline.GetString(7), "4 pt");
    Select({first, second});
    EXPECT_EQ(outline.GetSelection(), 2);
    // The items now hold 50 and 200. No row stands for both, so the list must show none rather
    // than the first item's.
    prs_SetShortByProxy(second, pk_outlinethickness, 200);
    Select({first, second});
    EXPECT_EQ(outline.GetSelection(), wxNOT_FOUND);

    // wxChoice sends no event when its selection is set in code, so the choice event is made by
    // hand.
    outline.SetSelection(5);
    wxCommandEvent event(wxEVT_CHOICE, outline.GetId());
    event.SetInt(5);
    outline.GetEventHandler()->ProcessEvent(event);
    // One choice is one entry in the undo list although two items are selected.
    ASSERT_EQ(UndoCount(), 1u);
    std::int16_t value = 0;
    prs_GetShortByProxy(first, pk_outlinethickness, value);
    EXPECT_EQ(value, 200);
}

TEST_F(CuiEffectPage, SwitchesArePressedWhenEveryItemHoldsThemAndClicksSendTheOtherState) {
    struct Case {
        std::uint32_t id;
        const typ_String* key;
    };
    const Case cases[] = {{Page::kFlipHorz, &pk_fliphorz},
                          {Page::kVertFlip, &pk_vertflip},
                          {Page::kKeepInFrame, &pk_keepinframe}};
    const prs_ObjectProxy first = AddTitle();
    const prs_ObjectProxy second = AddTitle();
    Open();
    // The undo list keeps growing over the cases, so the expected count goes 1, 2, 3 rather than
    // starting again.
    std::size_t commands = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.key);
        prs_SetBoolByProxy(first, *c.key, true);
        prs_SetBoolByProxy(second, *c.key, false);
        // Selecting the first item alone in between makes the pair a new selection, read after the
        // properties were written.
        Select({first});
        Select({first, second});
        ASSERT_TRUE(Enabled(c.id));
        wxWindow* control = Effect().GetControl(c.id);
        // The switches can be toggle buttons or check boxes, so the state is read according to the
        // control's class. A check box in its third, undetermined state counts as not pressed,
        // which is what a mixed selection needs.
        const auto pressed = [&] {
            if (auto* button = dynamic_cast<wxToggleButton*>(control))
                return button->GetValue();
            return dynamic_cast<wxCheckBox*>(control)->Get3StateValue() == wxCHK_CHECKED;
        };
        EXPECT_FALSE(pressed());
        prs_SetBoolByProxy(second, *c.key, true);
        Select({first});
        Select({first, second});
        EXPECT_TRUE(pressed());
        // A click on a pressed switch sends false to both items.
        const bool toggle = dynamic_cast<wxToggleButton*>(control) != nullptr;
        wxCommandEvent click(toggle ? wxEVT_TOGGLEBUTTON : wxEVT_CHECKBOX, control->GetId());
        click.SetEventObject(control);
        // The event doesn't change the control by itself, unlike a real click. The control still
        // shows pressed here, so the page has to work out the new state and show it.
        control->GetEventHandler()->ProcessEvent(click);
        EXPECT_FALSE(pressed());
        ASSERT_EQ(UndoCount(), ++commands);
        // Starts as true so that a read which changes nothing can't pass for the false that was
        // sent.
        bool value = true;
        prs_GetBoolByProxy(second, *c.key, value);
        EXPECT_FALSE(value);
    }
}

TEST_F(CuiEffectPage, HeldRotationArrowStepsFasterAfterTwoAndFiveSeconds) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetFloatByProxy(title, pk_rotationangle, 0.0F);
    Open();
    Select({title});
    // Any fixed point would do, as only the time between steps counts.
    const auto start = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    int shown = 0;
    struct Step {
        int atMilliseconds;
        int step;
    };
    // Times of the checked steps since the press, with the degrees each must add. The limits
    // belong to the faster step: 2000 ms already gives 5 and 5000 ms already gives 15.
    const Step steps[] = {{0, 1},    {250, 1},   {1750, 1}, {2000, 5},
                          {4750, 5}, {5000, 15}, {5250, 15}};
    int last = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.atMilliseconds);
        // Steps come at least every quarter second while the arrow is held.
        for (int t = last + 250; t < s.atMilliseconds; t += 250) {
            // These steps only keep the arrow held between two checked times, for example at 500
            // to 1500 ms before the check at 1750. A longer gap would count as a new press, and
            // shown must follow them so that the check measures a single step.
            os_SetSteadyNowForTests(start + std::chrono::milliseconds(t));
            Spin(Page::kRotationSpin, true);
            shown = std::stoi(Text(Page::kRotationEdit));
        }
        os_SetSteadyNowForTests(start + std::chrono::milliseconds(s.atMilliseconds));
        Spin(Page::kRotationSpin, true);
        const int now = std::stoi(Text(Page::kRotationEdit));
        // Adding 360 before the remainder keeps the difference right if the edit passes from 359
        // to 0: from 350 to 5 it is 15, not -345.
        EXPECT_EQ((now - shown + 360) % 360, s.step);
        shown = now;
        last = s.atMilliseconds;
    }
    // A new press starts slowly again.
    os_SetSteadyNowForTests(start + std::chrono::seconds(9));
    // The last step was at 5.25 seconds, so the gap of 3.75 seconds ends the hold. Eight steps of
    // 1, twelve of 5 and two of 15 have brought the edit to 98, and this one makes it 99.
    Spin(Page::kRotationSpin, true);
    EXPECT_EQ(std::stoi(Text(Page::kRotationEdit)), (shown + 1) % 360);
}

TEST_F(CuiEffectPage, WithoutTheTextEffectBrokerTheListIsEmptyAndDisabled) {
    // The add-ins are dropped before Open, because the list is filled while the window is being
    // set up.
    aim_addin::Instance().Reset();
    auto& logger = dia_DiagnosticLogger::Instance();
    // The logger owns the sink from here on and capture only points to it, so it may be used until
    // the logger is reset at the end of the test.
    auto* capture =
        static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(9)));
    Open();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_FALSE(List().IsEnabled());
    // The outline choices don't depend on the broker, so only the preset list is lost without it.
    EXPECT_NE(Get<wxChoice>(Page::kOutlineList).GetCount(), 0u);
    bool logged = false;
    for (const auto& line : capture->GetLines())
        logged = logged || line.text.find("text effect broker") != std::string::npos;
    EXPECT_TRUE(logged);
    logger.Reset();
}

// --- the customizing dialog ---

class CuiCustomStyle : public CuiEffectPage {
protected:
    // The dialog made on the selected item, not run.
    std::unique_ptr<CCustomStyleDlg> Make(const prs_ObjectProxy& item) {
        // The dialog is given the view and not the item, so the item must be selected before the
        // dialog is made.
        Select({item});
        auto dialog = std::make_unique<CCustomStyleDlg>(&m_world.GetView(), nullptr);
        EXPECT_TRUE(dialog->CreateWindow());
        return dialog;
    }
    static std::string Selected(CCustomStyleDlg& dialog, std::uint32_t id) {
        wxWindow* control = dialog.GetControl(id);
        if (auto* list = dynamic_cast<wxListBox*>(control))
            return list->GetStringSelection().ToStdString();
        if (auto* choice = dynamic_cast<wxChoice*>(control))
            return choice->GetStringSelection().ToStdString();
        // Returned for a missing control or one of another class; it equals none of the expected
        // texts, so the comparison fails and shows it.
        return "?";
    }
    static void Pick(CCustomStyleDlg& dialog, std::uint32_t id, const char* text) {
        wxWindow* control = dialog.GetControl(id);
        // The page's dialogs mix list boxes and choices, and a handler is bound to one event type,
        // so the type must fit the control. Setting the selection sends nothing by itself; the
        // event at the end is what makes the dialog act.
        wxCommandEvent event(dynamic_cast<wxChoice*>(control) ? wxEVT_CHOICE : wxEVT_LISTBOX,
                             control->GetId());
        event.SetEventObject(control);
        if (auto* list = dynamic_cast<wxListBox*>(control)) {
            list->SetStringSelection(text);
            event.SetInt(list->GetSelection());
        } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
            choice->SetStringSelection(text);
            event.SetInt(choice->GetSelection());
        }
        control->GetEventHandler()->ProcessEvent(event);
    }
};

TEST_F(CuiCustomStyle, OpensOnTheFamilyAndOptionOfTheStoredEffect) {
    struct Case {
        const char* effect;
        eff_Variations values;
        const char* family;
        std::uint32_t option;
        const char* shown;
    };
    const Case cases[] = {
        {kPerspective, {9, 17, 14, 4}, "Zoom", 5384, "Zoom Perspective"},
        {kPlain, {-1, 0, -1, -1}, "Multi-color", 5336, "1 Color"},
        {kStrata, {17, 8, 9, 1}, "Strata", 5347, "4 Strata"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const prs_ObjectProxy title = AddTitle();
        SetEffect(title, c.effect, c.values);
        auto dialog = Make(title);
        EXPECT_EQ(Selected(*dialog, CCustomStyleDlg::kEffects), c.family);
        EXPECT_EQ(Selected(*dialog, c.option), c.shown);
        EXPECT_TRUE(dialog->GetControl(c.option)->IsShown());
        EXPECT_EQ(dialog->GetSpecialFxId(), typ_GUID(c.effect));
        EXPECT_EQ(dialog->GetVariations(), c.values);
        // Nothing has been changed yet, so there is nothing to return to.
        EXPECT_FALSE(dialog->GetControl(CCustomStyleDlg::kRevert)->IsEnabled());
    }
    // Opening the dialog three times must not have sent any command to the document.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiCustomStyle, BlockTypesSwitchBetweenBlockAndPerspective) {
    const prs_ObjectProxy title = AddTitle();
    SetEffect(title, kBlock, {-1, 17, 14, 6});
    auto dialog = Make(title);
    ASSERT_EQ(Selected(*dialog, CCustomStyleDlg::kEffects), "Block");
    // The block types are spread over two effect classes. "Block Vanishing" moves the effect to
    // the perspective class and slot 0 from -1 to 0; "Block Plain" below has to undo both.
    Pick(*dialog, 5364, "Block Vanishing");
    EXPECT_EQ(dialog->GetSpecialFxId(), typ_GUID(kPerspective));
    EXPECT_EQ(dialog->GetVariations().Get(0), 0);
    EXPECT_TRUE(dialog->GetControl(CCustomStyleDlg::kRevert)->IsEnabled());
    // The change reaches the preview's copy only.
    const auto preview = prs_Resolve(dialog->GetPreviewItem());
    ASSERT_NE(preview, nullptr);
    // Two different objects: the dialog edits a copy, so the title keeps its block effect until
    // the dialog is accepted.
    EXPECT_NE(preview, prs_Resolve(title));
    typ_String shown;
    typ_String real;
    prs_GetString(*preview, pk_specialeffectid, shown);
    prs_GetString(*prs_Resolve(title), pk_specialeffectid, real);
    EXPECT_EQ(typ_GUID(shown), typ_GUID(kPerspective));
    EXPECT_EQ(typ_GUID(real), typ_GUID(kBlock));
    bool keep = false;
    // Both the read and the value must be true, so a copy without the property fails as well.
    EXPECT_TRUE(prs_GetBool(*preview, pk_keepinframe, keep) && keep);
    Pick(*dialog, 5364, "Block Plain");
    EXPECT_EQ(dialog->GetSpecialFxId(), typ_GUID(kBlock));
    EXPECT_EQ(dialog->GetVariations().Get(0), -1);
    // Revert returns to the item's own effect.
    Pick(*dialog, 5367, "Solid");
    // By now the type has been switched twice and the shading changed, yet one Revert restores all
    // four slots and not just the last change.
    dialog->Revert();
    EXPECT_EQ(dialog->GetVariations(), eff_Variations(-1, 17, 14, 6));
    EXPECT_FALSE(dialog->GetControl(CCustomStyleDlg::kRevert)->IsEnabled());
}

TEST_F(CuiCustomStyle, PreviewCopyStandsOnItsOwnPageOfItsSize) {
    struct Case {
        const char* name;
        std::int16_t placement;
    };
    for (const Case& c : {Case{"rectangle", 0}, Case{"arc", 1}}) {
        SCOPED_TRACE(c.name);
        const prs_ObjectProxy title = AddTitle();
        prs_SetShortByProxy(title, pk_placementtype, c.placement);
        prs_SetLongByProxy(title, pk_width, 3000);
        prs_SetLongByProxy(title, pk_height, 1200);
        prs_SetLongByProxy(title, pk_xpos, 500);
        prs_SetLongByProxy(title, pk_ypos, 700);
        // The copy is shown upright: its angle must be 0 while the title keeps its 0.5.
        prs_SetFloatByProxy(title, pk_rotationangle, 0.5F);
        auto dialog = Make(title);
        const prs_ObjectProxy copy = dialog->GetPreviewItem();
        ASSERT_NE(prs_Resolve(copy), nullptr);
        EXPECT_EQ(FloatOf(copy, pk_rotationangle), 0.0F);
        EXPECT_EQ(FloatOf(title, pk_rotationangle), 0.5F);
        // The placed outline (an arc's reaches beyond the item's own box) starts at the origin
        // and centres on the page.
        doc_RectF bounds;
        ASSERT_TRUE(m_world.GetView().GetObjectPageBounds({copy, {}}, bounds));
        // The two sides differ by twice the left edge, so a tolerance of 2 lets the left edge lie
        // within 1 unit of 0. The next line checks the top edge in the same way.
        EXPECT_NEAR(bounds.left + bounds.right, bounds.right - bounds.left, 2.0);
        EXPECT_NEAR(bounds.top + bounds.bottom, bounds.bottom - bounds.top, 2.0);
        std::int32_t xpos = -1;
        prs_GetLongByProxy(title, pk_xpos, xpos);
        // Moving the copy to the origin must leave the title where it was.
        EXPECT_EQ(xpos, 500);
    }
}

TEST_F(CuiCustomStyle, ChoosingAnotherFamilyWritesItsControlsValues) {
    const prs_ObjectProxy title = AddTitle();
    SetEffect(title, kStrata, {16, 8, 8, 2});
    auto dialog = Make(title);
    // CCustomStyleDlg::kStrata names a family of the dialog; the kStrata passed to SetEffect above
    // is the id of the effect class.
    ASSERT_EQ(dialog->GetShownFamily(), CCustomStyleDlg::kStrata);
    Pick(*dialog, CCustomStyleDlg::kEffects, "Ladder");
    EXPECT_EQ(dialog->GetShownFamily(), CCustomStyleDlg::kLadder);
    // The Zoom family and "Block Vanishing" use this same class, so the id alone doesn't tell the
    // family; the variations are needed as well.
    EXPECT_EQ(dialog->GetSpecialFxId(), typ_GUID(kPerspective));
    // None of the old strata values 16, 8, 8, 2 is carried over; the four slots come from the
    // ladder's own controls.
    EXPECT_EQ(dialog->GetVariations(), eff_Variations(12, 17, 14, 10));
    EXPECT_FALSE(dialog->GetControl(5347)->IsShown());
    EXPECT_TRUE(dialog->GetControl(5397)->IsShown());
}

TEST_F(CuiCustomStyle, OutOfRangeStoredVariationIsLoggedAndKeepsTheDefault) {
    const prs_ObjectProxy title = AddTitle();
    SetEffect(title, kBlock, {-1, 17, 14, 99});
    auto& logger = dia_DiagnosticLogger::Instance();
    // The sink is added before the dialog is made, since the message is logged while the dialog
    // reads the stored values.
    auto* capture =
        static_cast<dia_CaptureLog*>(logger.AddSink(std::make_unique<dia_CaptureLog>(9)));
    auto dialog = Make(title);
    const auto logged = [&](const char* text) {
        for (const auto& line : capture->GetLines())
            if (line.text == text)
                return true;
        return false;
    };
    EXPECT_TRUE(logged("*** ERROR ***, Invalid variation #3 for special effect"));
    // The 99 is dropped, and the control and the slot agree on 6, so what the user sees is what
    // the dialog would apply.
    EXPECT_EQ(Selected(*dialog, 5367), "6 Shades");
    EXPECT_EQ(dialog->GetVariations().Get(3), 6);
    // A slot outside 0 to 3 changes nothing.
    const eff_Variations before = dialog->GetVariations();
    // 4 is the first number past the last slot.
    dialog->SetSpecialFxVariation(4, 1, true);
    EXPECT_TRUE(
        logged("**** INVALID RANGE ****, SetSpecialFxVariation(...) passed a invalid parameter"));
    EXPECT_EQ(dialog->GetVariations(), before);
    logger.Reset();
}

TEST_F(CuiCustomStyle, OnlyOkAppliesOneSpecialEffectThroughThePage) {
    const prs_ObjectProxy title = AddTitle();
    SetEffect(title, kBlock, {-1, 17, 14, 6});
    Open();
    Select({title});
    ASSERT_TRUE(Enabled(Page::kCustomize));
    // Button 2 leaves the dialog without applying and button 1 is OK. Both runs pick the same
    // type, so a command sent by the first would make the undo count 2.
    for (const int button : {2, 1}) {
        SCOPED_TRACE(button);
        // Has to be queued before the click: the click handler runs the dialog's modal loop and
        // doesn't return until the dialog ends, so only something run from inside that loop can
        // work the dialog. The button is captured by value because the call runs later.
        wxTheApp->CallAfter([button] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CCustomStyleDlg*>(window)) {
                    Pick(*dialog, 5364, "Block Twist");
                    dialog->EndModal(button);
                }
        });
        wxCommandEvent click(wxEVT_BUTTON, Effect().GetControl(Page::kCustomize)->GetId());
        // Returns only after the queued call has ended the dialog, and by then the page has
        // applied the change or dropped it.
        Effect().GetControl(Page::kCustomize)->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(LastUndo(), "Special Effect");
    typ_String effect;
    prs_GetString(*prs_Resolve(title), pk_specialeffectid, effect);
    EXPECT_EQ(typ_GUID(effect), typ_GUID(kPerspective));
}

} // namespace
