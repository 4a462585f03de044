// The Select Colors sheet embedded in an owner dialog and run modally with the Custom page alone:
// the pages' first colours, picks handed to the owner, the page a colour turns to, and the
// Custom page's fields read and clamped when their own timers run out.
#include "editors/cui/colorcombo.h"
#include "editors/cui/colorcontrols.h"
#include "editors/cui/hslcolor.h"
#include "editors/cui/selectcolors.h"
#include "platform/ui/system.h"
#include "platform/ui/timer.h"
#include "testdata/manualtimers.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using testdata::ManualTimers;

// Stands for the Customize Color dialog: takes each picked colour and, like that dialog, may
// show it in the sheet again.
class OwnerFrame : public wxFrame, public cui_ColorOwner {
public:
    OwnerFrame() : wxFrame(nullptr, wxID_ANY, "owner", wxPoint(0, 0), wxSize(700, 700)) {}
    void ColorChosen(typ_RGBA colour) override {
        chosen.push_back(colour);
        if (echo)
            echo(colour);
    }

    std::vector<typ_RGBA> chosen;
    std::function<void(typ_RGBA)> echo;
};

void Mouse(wxWindow& window, wxEventType type, wxPoint at) {
    wxMouseEvent event(type);
    event.SetPosition(at);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

void Click(wxWindow& window, wxPoint at) {
    Mouse(window, wxEVT_LEFT_DOWN, at);
    Mouse(window, wxEVT_LEFT_UP, at);
}

wxPoint Centre(const wxRect& rect) {
    return wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2);
}

std::string Text(const CCustomColors& page, std::uint32_t id) {
    return dynamic_cast<wxTextCtrl*>(page.GetControl(id))->GetValue().utf8_string();
}

void Type(const CCustomColors& page, std::uint32_t id, const std::string& text) {
    dynamic_cast<wxTextCtrl*>(page.GetControl(id))->SetValue(text);
}

class CSelectColorsTest : public ::testing::Test {
protected:
    CSelectColorsTest() {
        ui_PinSystemSettings(true);
        auto timers = std::make_unique<ManualTimers>();
        m_timers = timers.get();
        m_previousTimers = ui_SetTimerService(std::move(timers));
    }
    ~CSelectColorsTest() override {
        m_sheet.reset();
        if (m_owner)
            m_owner->Destroy();
        ui_SetTimerService(std::move(m_previousTimers));
        ui_PinSystemSettings(false);
    }

    // The full sheet embedded in the owner over a placeholder, each page activated once.
    CSelectColors& Embed() {
        m_owner = new OwnerFrame;
        auto* placeholder = new wxStaticText(m_owner, 5312, "", wxPoint(10, 10), wxSize(320, 480));
        m_owner->Show();
        m_sheet = std::make_unique<CSelectColors>(m_owner, 0, cui_ColorPages::All,
                                                  typ_RGBA(0, 0, 0, 255));
        EXPECT_TRUE(m_sheet->CreateEmbedded(*placeholder));
        for (std::size_t page : {2u, 1u, 0u})
            m_sheet->SetActivePage(page);
        return *m_sheet;
    }

    OwnerFrame* m_owner = nullptr;
    std::unique_ptr<CSelectColors> m_sheet;
    ManualTimers* m_timers; // owned by the timer service
    std::unique_ptr<ui_TimerService> m_previousTimers;
};

TEST_F(CSelectColorsTest, PalettePagesStartOnTheirAlphabeticallyFirstColours) {
    CSelectColors& sheet = Embed();
    CRegularColors& regular = sheet.GetRegularPage();
    CSpecialColors& special = sheet.GetSpecialPage();
    EXPECT_EQ(sheet.GetPageCount(), 3u);
    EXPECT_EQ(regular.GetColor(), typ_RGBA(0xFF, 0xE3, 0x00, 255)); // "Amber 1"
    EXPECT_EQ(special.GetColor(), typ_RGBA(0xEF, 0xB8, 0x70, 255)); // "Amber"
    ASSERT_NE(regular.GetCombo(), nullptr);
    EXPECT_EQ(regular.GetCombo()->GetCount(), 198u);
    EXPECT_EQ(special.GetCombo()->GetCount(), 18u + 28u + 16u);
    EXPECT_EQ(special.GetCombo()->GetString(0), "Amber");

    // Each well took its placeholder's place; the regular cells are 18 pixels.
    cui_ColorWellControl* well = regular.GetWell(0);
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->GetColors().size(), 198u);
    EXPECT_FALSE(regular.GetControl(5317)->IsShown());
    EXPECT_EQ(well->GetRect(), regular.GetControl(5317)->GetRect());
    EXPECT_EQ(well->GetCellRect(1), wxRect(0, 18, 18, 18));
    for (const auto& [index, count] : {std::pair{0u, 18u}, {1u, 28u}, {2u, 16u}}) {
        ASSERT_NE(special.GetWell(index), nullptr);
        EXPECT_EQ(special.GetWell(index)->GetColors().size(), count);
    }
    // Activating a palette page shows its colour on the Custom page.
    EXPECT_EQ(Text(sheet.GetCustomPage(), 5321), "255");
    EXPECT_EQ(Text(sheet.GetCustomPage(), 5323), "227");
    EXPECT_TRUE(m_owner->chosen.empty());
}

TEST_F(CSelectColorsTest, PicksGoToTheOwnerAndTheComboFollowsTheWell) {
    CSelectColors& sheet = Embed();
    CRegularColors& regular = sheet.GetRegularPage();
    cui_ColorWellControl* well = regular.GetWell(0);
    ASSERT_NE(well, nullptr);
    Click(*well, Centre(well->GetCellRect(0)));
    ASSERT_EQ(m_owner->chosen.size(), 1u);
    EXPECT_EQ(m_owner->chosen[0], typ_RGBA(255, 255, 255, 0));
    EXPECT_EQ(regular.GetColor(), typ_RGBA(255, 255, 255, 0));
    EXPECT_EQ(regular.GetCombo()->GetString(regular.GetCombo()->GetSelection()), "Transparent");

    // A press beside the cells changes nothing and tells the owner nothing.
    const wxSize client = well->GetClientSize();
    Click(*well, wxPoint(client.x - 1, client.y - 1));
    EXPECT_EQ(m_owner->chosen.size(), 1u);

    // A choice in the combo goes to the owner; the well does not follow.
    cui_ColorCombo* combo = regular.GetCombo();
    combo->SetSelection(0);
    wxCommandEvent selected(wxEVT_COMBOBOX, combo->GetId());
    selected.SetEventObject(combo);
    combo->GetEventHandler()->ProcessEvent(selected);
    ASSERT_EQ(m_owner->chosen.size(), 2u);
    EXPECT_EQ(m_owner->chosen[1], typ_RGBA(0xFF, 0xE3, 0x00, 255));
    EXPECT_EQ(well->GetSelection(), 0);
}

TEST_F(CSelectColorsTest, SetColorTurnsToThePageThatOffersTheColour) {
    CSelectColors& sheet = Embed();
    struct Case {
        const char* name;
        typ_RGBA colour;
        std::size_t page;
    };
    const Case cases[] = {
        {"Blue 1", typ_RGBA(0x1B, 0x0F, 0x67, 255), 0},
        {"pastel Amber", typ_RGBA(0xEF, 0xB8, 0x70, 255), 1},
        {"Transparent", typ_RGBA(255, 255, 255, 0), 0},
        {"in no palette", typ_RGBA(123, 45, 67, 255), 2},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        sheet.SetActivePage(std::size_t{0});
        sheet.SetColor(row.colour);
        EXPECT_EQ(sheet.GetActiveIndex(), row.page);
        EXPECT_EQ(sheet.GetColor(), row.colour);
        EXPECT_EQ(sheet.GetCustomPage().GetCombo()->GetSelectedColor(), row.colour);
        EXPECT_EQ(Text(sheet.GetCustomPage(), 5321), std::to_string(row.colour.red));
    }
    EXPECT_EQ(sheet.GetRegularPage().GetColor(), typ_RGBA(255, 255, 255, 0));
    // While the Custom page is active it stays so.
    sheet.SetColor(typ_RGBA(0x1B, 0x0F, 0x67, 255));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.GetCustomPage());
    EXPECT_EQ(sheet.GetRegularPage().GetColor(), typ_RGBA(0x1B, 0x0F, 0x67, 255));
}

TEST_F(CSelectColorsTest, ColourShownBeforeTheCustomPageWasEverActivatedWaitsForIt) {
    CSelectColors sheet(nullptr, 0, cui_ColorPages::All, typ_RGBA(0, 0, 0, 255));
    ASSERT_TRUE(sheet.Create());
    sheet.SetColor(typ_RGBA(0x1B, 0x0F, 0x67, 255));
    EXPECT_EQ(sheet.GetActiveIndex(), 0u);
    EXPECT_FALSE(sheet.GetCustomPage().IsActivated());
    EXPECT_EQ(sheet.GetCustomPage().GetCombo()->GetCount(), 0u);
    // A colour no palette page offers turns to the Custom page, which then shows it.
    sheet.SetColor(typ_RGBA(1, 2, 3, 255));
    EXPECT_EQ(sheet.GetActiveIndex(), 2u);
    EXPECT_EQ(Text(sheet.GetCustomPage(), 5325), "3");
    EXPECT_EQ(sheet.GetCustomPage().GetCombo()->GetSelectedColor(), typ_RGBA(1, 2, 3, 255));
}

TEST_F(CSelectColorsTest, TypedFieldsAreClampedEachWhenItsOwnTimerRunsOut) {
    CSelectColors& sheet = Embed();
    CCustomColors& custom = sheet.GetCustomPage();
    sheet.SetActivePage(custom);
    sheet.SetColor(typ_RGBA(10, 20, 30, 255));
    ASSERT_TRUE(m_timers->callbacks.empty()); // showing a colour starts no timer

    Type(custom, 5321, "300");
    ASSERT_EQ(m_timers->callbacks.size(), 1u);
    EXPECT_EQ(m_timers->intervals.begin()->second, 1500);
    Type(custom, 5321, "3000"); // typing again restarts the same field's timer
    ASSERT_EQ(m_timers->callbacks.size(), 1u);
    EXPECT_TRUE(m_timers->Fire(m_timers->last));
    EXPECT_TRUE(m_timers->callbacks.empty());
    EXPECT_EQ(Text(custom, 5321), "255");
    ASSERT_FALSE(m_owner->chosen.empty());
    EXPECT_EQ(m_owner->chosen.back(), typ_RGBA(255, 20, 30, 255));
    cui_HSLColor expected;
    expected.FromRGB(typ_RGBA(255, 20, 30, 255));
    EXPECT_EQ(Text(custom, 5327), std::to_string(int(expected.GetHue())));
    EXPECT_EQ(Text(custom, 5329), std::to_string(int(expected.GetSaturation() * 100)));
    EXPECT_EQ(Text(custom, 5331), std::to_string(int(expected.GetLightness() * 100)));

    // Two fields typed one after the other: each is read when its own timer fires.
    Type(custom, 5323, "-4");
    const int green = m_timers->last;
    Type(custom, 5325, "77");
    const int blue = m_timers->last;
    ASSERT_EQ(m_timers->callbacks.size(), 2u);
    EXPECT_TRUE(m_timers->Fire(green));
    EXPECT_EQ(Text(custom, 5323), "255");
    EXPECT_EQ(Text(custom, 5325), "77");
    EXPECT_TRUE(m_timers->Fire(blue));
    EXPECT_EQ(m_owner->chosen.back(), typ_RGBA(255, 255, 77, 255));

    // A hue out of range clamps to 359; the colour comes from hue, saturation and luminosity.
    Type(custom, 5327, "400");
    EXPECT_TRUE(m_timers->Fire(m_timers->last));
    EXPECT_EQ(Text(custom, 5327), "359");
    const int saturation = std::stoi(Text(custom, 5329)),
              luminosity = std::stoi(Text(custom, 5331));
    typ_RGBA fromHsl = cui_HSLColor(359, saturation / 100.0, luminosity / 100.0).ToRGB();
    fromHsl.alpha = 255;
    EXPECT_EQ(m_owner->chosen.back(), fromHsl);
    EXPECT_EQ(custom.GetColor(), fromHsl);
    EXPECT_EQ(Text(custom, 5321), std::to_string(fromHsl.red));

    // The up-down steps its edit like typing does.
    Type(custom, 5321, "254");
    m_timers->Fire(m_timers->last);
    wxSpinEvent up(wxEVT_SPIN_UP, custom.GetControl(5322)->GetId());
    up.SetEventObject(custom.GetControl(5322));
    custom.GetControl(5322)->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Text(custom, 5321), "255");
    EXPECT_EQ(m_timers->callbacks.size(), 1u);

    // The timers go with the page's window.
    m_sheet.reset();
    EXPECT_TRUE(m_timers->callbacks.empty());
}

TEST_F(CSelectColorsTest, PicturePicksDoNotMoveTheHueBarThroughTheOwnersEcho) {
    CSelectColors& sheet = Embed();
    CCustomColors& custom = sheet.GetCustomPage();
    sheet.SetActivePage(custom);
    cui_HueControl* bar = custom.GetHueBar();
    cui_SaturationLuxControl* picture = custom.GetPicture();
    ASSERT_TRUE(bar && picture);
    const int height = bar->GetClientSize().y;
    Click(*bar, wxPoint(2, height / 3));
    const int hue = bar->GetHue();
    EXPECT_EQ(picture->GetHue(), hue);
    EXPECT_EQ(Text(custom, 5327), std::to_string(hue));
    EXPECT_EQ(m_owner->chosen.back(), picture->GetColor());

    // The left edge of the picture is grey, whose own hue is 0: the owner shows it in the
    // sheet again, and the bar stays on the hue picked.
    m_owner->echo = [&](typ_RGBA colour) { sheet.SetColor(colour); };
    const wxPoint left(0, picture->GetClientSize().y / 2);
    Click(*picture, left);
    EXPECT_EQ(bar->GetHue(), hue);
    EXPECT_EQ(picture->GetHue(), hue);
    EXPECT_EQ(picture->GetMarker(), left);
    const typ_RGBA grey = picture->GetColor();
    EXPECT_EQ(grey.red, grey.blue);
    EXPECT_EQ(m_owner->chosen.back(), grey);
    EXPECT_EQ(custom.GetColor(), grey);
    EXPECT_EQ(Text(custom, 5329), "0");
}

TEST_F(CSelectColorsTest, CustomOnlySheetHasOnePageNoApplyAndCentredButtons) {
    CSelectColors sheet(nullptr, 0, cui_ColorPages::CustomOnly, typ_RGBA(10, 20, 30, 255));
    EXPECT_EQ(sheet.GetPageCount(), 1u);
    wxTheApp->CallAfter([&] {
        CCustomColors& custom = sheet.GetCustomPage();
        EXPECT_EQ(sheet.GetWindow()->GetLabel(), "Select Colors");
        EXPECT_FALSE(sheet.GetButton(ui_kSheetApply)->IsShown());
        EXPECT_FALSE(sheet.GetButton(ui_kSheetApply)->CanAcceptFocusFromKeyboard());
        const wxRect ok = sheet.GetButton(ui_kSheetOk)->GetRect();
        const wxRect cancel = sheet.GetButton(ui_kSheetCancel)->GetRect();
        EXPECT_EQ(cancel.x - (ok.GetRight() + 1), 8);
        EXPECT_EQ(ok.y, cancel.y);
        const wxWindow* combo = custom.GetCombo();
        const wxPoint comboLeft = sheet.GetWindow()->ScreenToClient(combo->GetScreenPosition());
        const int comboMiddle = comboLeft.x + combo->GetSize().x / 2;
        EXPECT_NEAR((ok.x + cancel.GetRight() + 1) / 2, comboMiddle, 1);
        // The page shows the sheet's colour; with no owner the picks go to its combo item.
        EXPECT_EQ(Text(custom, 5321), "10");
        EXPECT_EQ(custom.GetCombo()->GetString(0), "Custom Color");
        EXPECT_EQ(custom.GetCombo()->GetSelectedColor(), typ_RGBA(10, 20, 30, 255));
        Type(custom, 5321, "99");
        m_timers->Fire(m_timers->last);
        EXPECT_EQ(custom.GetCombo()->GetSelectedColor(), typ_RGBA(99, 20, 30, 255));
        wxCommandEvent click(wxEVT_BUTTON, sheet.GetButton(ui_kSheetCancel)->GetId());
        sheet.GetButton(ui_kSheetCancel)->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(sheet.DoModal(), 2);
    // Whatever button closed it, the sheet's colour is the Custom page's.
    EXPECT_EQ(sheet.GetColor(), typ_RGBA(99, 20, 30, 255));
}

} // namespace
