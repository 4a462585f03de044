/*
 * Drives the Color page of the Effects window against a test document and checks both directions:
 * what a selection shows on the page, and what a click or a slider move writes back as an undoable
 * command. A test adds objects through the base fixture, opens the window on the world's view,
 * selects objects and sends synthetic wxWidgets events to the controls. Results are read from the
 * controls, the object properties and the undo count, so a command sent twice shows up as an extra
 * step. Open has to run before anything that reaches the page, because m_window is empty until
 * then.
 */
#include "editors/cui/colorpage.h"

#include "editors/cui/listctrlbase.h"
#include "editors/cui/objectpropertydlg.h"
#include "editors/tests/cui_effectsfixture.h"
#include "document/doc/commandcontroller.h"
#include "platform/ui/command.h"
#include "view/vcw/viewcontext.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <memory>

namespace {

using Page = cui_ColorPropertyPage;

// This id and the next differ in a single digit, 165 against 164. The tests compare ids as parsed
// GUIDs, so letter case does not matter.
const char* const kIntensityGuid = "2B85A165-2B55-11d3-84B0-00105A0A7029";
const char* const kGammaGuid = "2B85A164-2B55-11d3-84B0-00105A0A7029";

class CuiColorPage : public CuiEffectsFixture {
protected:
    // The window goes first because it points at the view of the world, which belongs to the base
    // class.
    ~CuiColorPage() override { m_window.reset(); }

    // The Effects window shown on the world's view, on its Color page.
    Page& Open() {
        m_window = std::make_unique<cui_ObjectPropertyDlg>(151, nullptr, 0);
        m_window->SetTabBitmaps(4206, 4205);
        // EXPECT and not ASSERT, since this function returns a reference and a gtest ASSERT works
        // only in void functions.
        EXPECT_NE(m_window->Create(), nullptr);
        m_window->SetView(&m_world.GetView(), false);
        testdata::ShowOnScreen(*m_window->GetSheet()->GetWindow());
        m_window->GetSheet()->SetActivePage(Color());
        testdata::Pump();
        return Color();
    }
    Page& Color() { return m_window->GetSheet()->GetColorPage(); }
    wxWindow& Control(std::uint32_t id) {
        wxWindow* control = Color().GetControl(id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // A cast to a reference throws std::bad_cast when the control is of another kind, so a wrong
    // id fails the test at once.
    wxSlider& Slider(std::uint32_t id) { return dynamic_cast<wxSlider&>(Control(id)); }
    std::string Text(std::uint32_t id) {
        // Edit fields and labels are read through the same call: an edit gives its value, anything
        // else has to be a static text.
        if (auto* edit = dynamic_cast<wxTextCtrl*>(&Control(id)))
            return edit->GetValue().ToStdString();
        return dynamic_cast<wxStaticText&>(Control(id)).GetLabel().ToStdString();
    }
    // The slider moved to the position, as the toolkit reports a drag or a release.
    void Scroll(std::uint32_t id, int position, const wxEventType& type) {
        wxSlider& slider = Slider(id);
        // Setting the value in code sends no event in wxWidgets, so the event is built by hand.
        // The thumb is moved first so that slider and event agree on the position.
        slider.SetValue(position);
        wxScrollEvent event(type, slider.GetId(), position, wxHORIZONTAL);
        event.SetEventObject(&slider);
        slider.GetEventHandler()->ProcessEvent(event);
    }
    // Sends only the event. The control's own state does not change as it would under a real
    // click, which the check box test makes use of.
    void Click(std::uint32_t id, const wxEventType& type) {
        wxWindow& control = Control(id);
        wxCommandEvent event(type, control.GetId());
        event.SetEventObject(&control);
        control.GetEventHandler()->ProcessEvent(event);
    }
    // A click on a list's row, as the user makes it.
    void ChooseRow(cui_ListCtrlBase& list, int row) {
        // Selecting from code does not count as the user's choice here; the list event that
        // follows is what carries the row to the page.
        list.SelectItem(row);
        wxCommandEvent event(wxEVT_LISTBOX, list.GetId());
        event.SetEventObject(&list);
        event.SetInt(row);
        list.GetEventHandler()->ProcessEvent(event);
    }
    // Valid only once a command has been sent, because back() on an empty list is undefined.
    std::string LastUndo() { return m_world.GetController().GetUndoNames().back(); }

    std::unique_ptr<cui_ObjectPropertyDlg> m_window;
};

TEST_F(CuiColorPage, SelectionChoosesTheFaceAndWhatIsEnabled) {
    const prs_ObjectProxy title = AddTitle();
    const prs_ObjectProxy other = AddTitle();
    const prs_ObjectProxy frame = AddFrame();
    const prs_ObjectProxy raster = AddGraphic(4);
    const prs_ObjectProxy drawing = AddGraphic(5);
    const prs_ObjectProxy placement = AddRasterPlacement();
    const prs_ObjectProxy locked = AddTitle();
    // 0x8000 does not fit a signed 16-bit value, hence the cast; it is stored as -32768, the top
    // bit alone.
    prs_SetShortByProxy(locked, pk_placementtype, static_cast<std::int16_t>(0x8000));
    struct Case {
        const char* name;
        // The arrays behind these lists live as long as the cases array that is initialised with
        // them. A Case copied out of it would not keep them alive.
        std::initializer_list<prs_ObjectProxy> selection;
        bool options, colorFace, rasterFace, reversed, customize;
    };
    const Case cases[] = {
        {"one title", {title}, true, true, false, true, true},
        {"two titles", {title, other}, true, true, false, true, false},
        {"a text frame", {frame}, true, true, false, false, true},
        {"a raster picture", {raster}, true, false, true, false, false},
        {"a raster placement", {placement}, true, false, true, false, false},
        {"a picture of subtype 5", {drawing}, true, true, false, true, true},
        {"a title with a graphic", {title, drawing}, false, false, false, false, false},
        {"a locked title", {locked}, false, false, false, false, false},
        {"nothing", {}, false, false, false, false, false},
    };
    // One window serves all the cases, so each case also tests the change from the selection
    // before it.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selection);
        EXPECT_EQ(Control(Page::kOptions).IsEnabled(), c.options);
        EXPECT_EQ(Control(Page::kColorList).IsEnabled(), c.colorFace);
        EXPECT_EQ(Control(Page::kBackground).IsEnabled(), c.colorFace);
        for (const std::uint32_t id : {Page::kReversed, Page::kLightness, Page::kLighter,
                                       Page::kDarker})
            EXPECT_EQ(Control(id).IsEnabled(), c.reversed) << id;
        EXPECT_EQ(Control(Page::kCustomize).IsEnabled(), c.customize);
        for (const std::uint32_t id : {Page::kRasterList, Page::kSlider1, Page::kReset})
            EXPECT_EQ(Control(id).IsEnabled(), c.rasterFace) << id;
        // The number fields only display the slider values and stay disabled in every case.
        EXPECT_FALSE(Control(Page::kLightnessEdit).IsEnabled());
        EXPECT_FALSE(Control(Page::kEdit1).IsEnabled());
        // Which face is visible is checked only when the page has something to edit; with the
        // options disabled neither face is required.
        if (c.options) {
            EXPECT_EQ(Control(Page::kColorList).IsShown(), c.colorFace);
            EXPECT_EQ(Control(Page::kRasterList).IsShown(), c.rasterFace);
        }
    }
    // Showing a selection must not send commands, even though it sets sliders and boxes.
    EXPECT_EQ(UndoCount(), 0u);
}

TEST_F(CuiColorPage, ListsShowTheirTablesAndUnknownIdsSelectTheFirstRow) {
    const prs_ObjectProxy title = AddTitle();
    Open();
    cui_ListCtrlBase& colors = *Color().GetColorList();
    cui_ListCtrlBase& rasters = *Color().GetRasterList();
    ASSERT_EQ(colors.GetItemCount(), 39);
    ASSERT_EQ(rasters.GetItemCount(), 10);
    EXPECT_EQ(colors.GetItemText(0), "Default");
    EXPECT_EQ(colors.GetItemText(38), "Yellow");
    EXPECT_EQ(rasters.GetItemText(9), "Mosaic");
    struct Case {
        const char* stored;
        int row;
    };
    const Case cases[] = {
        {"b21086e2-c1b3-11d2-b40d-00105a272d2a", 1}, // the custom effect's own tail
        {"6571FF2D-C1A5-11D2-B40D-00105A272D2A", 38}, // parsed, not compared as text
        {"12345678-c1a5-11d2-b40d-00105a272d2a", 0},
        {"not a guid", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        prs_SetStringByProxy(title, pk_coloreffectid, c.stored);
        Select({title});
        EXPECT_EQ(colors.GetSelectedIndex(), c.row);
    }
    // Titles of different effects leave no row selected.
    const prs_ObjectProxy other = AddTitle();
    prs_SetStringByProxy(other, pk_coloreffectid, "6571ff21-c1a5-11d2-b40d-00105a272d2a");
    Select({title, other});
    EXPECT_EQ(colors.GetSelectedIndex(), -1);
    xtp_Quantity shown;
    // A mixed selection still reports a value, and that value is an empty string.
    ASSERT_TRUE(Color().GetControlValue(pk_coloreffectid, shown, false));
    // Starts as "x" so that a GetString that leaves the text alone cannot pass for an empty
    // result.
    typ_String text = "x";
    shown.GetString(text);
    EXPECT_EQ(text, "");
}

TEST_F(CuiColorPage, ColorRowBackgroundAndReversedSendTheirCommands) {
    const prs_ObjectProxy title = AddTitle();
    // Background starts off and reversed starts on, so one click on each has to move them in
    // opposite directions.
    prs_SetBoolByProxy(title, pk_fillbackground, false);
    prs_SetBoolByProxy(title, pk_reversecolors, true);
    Open();
    Select({title});
    EXPECT_EQ(dynamic_cast<wxCheckBox&>(Control(Page::kReversed)).Get3StateValue(),
              wxCHK_CHECKED);
    ChooseRow(*Color().GetColorList(), 4);
    ASSERT_EQ(UndoCount(), 1u);
    typ_String effect;
    prs_GetString(*prs_Resolve(title), pk_coloreffectid, effect);
    EXPECT_EQ(typ_GUID(effect), typ_GUID("6571ff26-c1a5-11d2-b40d-00105a272d2a"));
    // The title has this effect by now, so choosing the row again sends no command and the count
    // stays at 1.
    ChooseRow(*Color().GetColorList(), 4); // held already
    EXPECT_EQ(UndoCount(), 1u);
    // A click turns the page's state over, whatever the box did by itself.
    auto& background = dynamic_cast<wxCheckBox&>(Control(Page::kBackground));
    // The box is put in a state the page does not hold. The page knows the background is off, so
    // the click has to give checked, not something derived from the box.
    background.Set3StateValue(wxCHK_UNDETERMINED);
    Click(Page::kBackground, wxEVT_CHECKBOX);
    EXPECT_EQ(background.Get3StateValue(), wxCHK_CHECKED);
    Click(Page::kReversed, wxEVT_CHECKBOX);
    // One step for the effect and one for each box.
    EXPECT_EQ(UndoCount(), 3u);
    // Both start as the opposite of the expected result, so a read that fails cannot pass
    // unnoticed.
    bool fill = false, reversed = true;
    prs_GetBoolByProxy(title, pk_fillbackground, fill);
    prs_GetBoolByProxy(title, pk_reversecolors, reversed);
    EXPECT_TRUE(fill);
    EXPECT_FALSE(reversed);
}

TEST_F(CuiColorPage, DraggingTheThumbShowsTheValueAndOnlyTheReleaseSends) {
    const prs_ObjectProxy title = AddTitle();
    prs_SetShortByProxy(title, pk_colorlightness, 0);
    Open();
    Select({title});
    Scroll(Page::kLightness, 30, wxEVT_SCROLL_THUMBTRACK);
    Scroll(Page::kLightness, 40, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(Text(Page::kLightnessEdit), "40");
    EXPECT_EQ(UndoCount(), 0u);
    Scroll(Page::kLightness, 40, wxEVT_SCROLL_THUMBRELEASE);
    // wxWidgets can report the end of a drag a second time as a change. The value 40 has been sent
    // already, so no second undo step may appear.
    Scroll(Page::kLightness, 40, wxEVT_SCROLL_CHANGED); // the toolkit's last word
    ASSERT_EQ(UndoCount(), 1u);
    EXPECT_EQ(LastUndo(), "Color Lightness");
    std::int16_t lightness = 0;
    prs_GetShortByProxy(title, pk_colorlightness, lightness);
    EXPECT_EQ(lightness, 40);
    // A click on the track has no release to wait for, so this event sends its value at once.
    Scroll(Page::kLightness, 50, wxEVT_SCROLL_PAGEDOWN); // a click on the track
    EXPECT_EQ(UndoCount(), 2u);
}

TEST_F(CuiColorPage, RasterRowsSetUpTheirSlidersAndSendTheirProperties) {
    const prs_ObjectProxy raster = AddGraphic(4);
    prs_SetShortByProxy(raster, pk_rasterhue, 40);
    prs_SetShortByProxy(raster, pk_rasterlowintensitydetect, 12);
    prs_SetShortByProxy(raster, pk_rasterhighintensitydetect, 200);
    prs_SetShortByProxy(raster, pk_rastergammacorrect, 250);
    Open();
    Select({raster});
    cui_ListCtrlBase& list = *Color().GetRasterList();
    struct Case {
        int row;
        int low, high;
        const char* label;
        int value;
        bool second;
    };
    // Ranges depend on the row: hue runs both ways round the circle, the detection value is a
    // byte, and the value in row 4 runs from 1 to 499. The expected values are those stored on the
    // object above.
    const Case cases[] = {
        {2, -355, 355, "Angle (Degrees)", 40, false},
        {5, 0, 255, "Low", 12, true},
        {4, 1, 499, "Value", 250, false},
    };
    // Counted along with the loop: each case chooses a row other than the current one, so each
    // adds exactly one step.
    std::size_t undo = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ChooseRow(list, c.row);
        EXPECT_EQ(UndoCount(), ++undo); // the raster effect of the row
        EXPECT_EQ(Slider(Page::kSlider1).GetMin(), c.low);
        EXPECT_EQ(Slider(Page::kSlider1).GetMax(), c.high);
        EXPECT_EQ(Text(Page::kLabel1), c.label);
        EXPECT_EQ(Text(Page::kEdit1), std::to_string(c.value));
        EXPECT_EQ(Control(Page::kSlider2).IsShown(), c.second);
        EXPECT_EQ(Control(Page::kEdit2).IsShown(), c.second);
    }
    // Intensity detection: the second slider sends the high value.
    ChooseRow(list, Page::kIntensityRow);
    // Read again because going back from row 4 to the intensity row has added a step of its own.
    undo = UndoCount();
    EXPECT_EQ(Text(Page::kLabel2), "High");
    EXPECT_EQ(Text(Page::kEdit2), "200");
    Scroll(Page::kSlider2, 180, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(Text(Page::kEdit2), "180");
    EXPECT_EQ(UndoCount(), undo);
    Scroll(Page::kSlider2, 180, wxEVT_SCROLL_THUMBRELEASE);
    // A release without any tracking before it sends too. Each slider writes its own property,
    // which accounts for the two steps.
    Scroll(Page::kSlider1, 30, wxEVT_SCROLL_THUMBRELEASE);
    EXPECT_EQ(UndoCount(), undo + 2);
    std::int16_t high = 0, low = 0;
    prs_GetShortByProxy(raster, pk_rasterhighintensitydetect, high);
    prs_GetShortByProxy(raster, pk_rasterlowintensitydetect, low);
    EXPECT_EQ(high, 180);
    EXPECT_EQ(low, 30);
}

TEST_F(CuiColorPage, ResetGivesGammaAHundredAndTheOthersZero) {
    const prs_ObjectProxy raster = AddGraphic(4);
    prs_SetStringByProxy(raster, pk_rastereffectid, kIntensityGuid);
    Open();
    Select({raster});
    ASSERT_EQ(Color().GetRasterList()->GetSelectedIndex(), Page::kIntensityRow);
    // A drag without a release leaves 99 showing on the second slider with nothing sent. Reset has
    // to clear this display as well as the stored values.
    Scroll(Page::kSlider2, 99, wxEVT_SCROLL_THUMBTRACK);
    // The intensity row is current already, so its turn tests Reset alone; the gamma turn changes
    // the row first.
    for (const auto& [guid, first] : {std::pair{kIntensityGuid, "0"}, std::pair{kGammaGuid, "100"}}) {
        SCOPED_TRACE(guid);
        ChooseRow(*Color().GetRasterList(), typ_GUID(guid) == typ_GUID(kGammaGuid)
                                                ? Page::kGammaRow
                                                : Page::kIntensityRow);
        // Taken after the row is chosen, so the one step counted below is Reset itself, however
        // many values it writes.
        const std::size_t undo = UndoCount();
        Click(Page::kReset, wxEVT_BUTTON);
        EXPECT_EQ(UndoCount(), undo + 1);
        EXPECT_EQ(Text(Page::kEdit1), first);
        EXPECT_EQ(Slider(Page::kSlider1).GetValue(), std::stoi(first));
        // Holds for the gamma row as well, where the second slider is not in use.
        EXPECT_EQ(Text(Page::kEdit2), "0");
        EXPECT_EQ(Slider(Page::kSlider2).GetValue(), 0);
    }
}

} // namespace
