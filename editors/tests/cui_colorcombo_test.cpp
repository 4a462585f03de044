// The colour combo and the named colour list: sorted names, colour look-ups that keep the last
// match, the palette fillers and the swatches their items are drawn with.
#include "editors/cui/colorcombo.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Pins the system settings before the controls are made and unpins them after the frame is told to
// go, so that colours such as the highlight do not depend on the desktop. The combo is the frame's
// child and is deleted with it.
class CuiColorCombo : public ::testing::Test {
protected:
    CuiColorCombo() {
        ui_PinSystemSettings(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "combos", wxPoint(0, 0), wxSize(400, 300));
        m_combo = new cui_ColorCombo(m_frame, 5316, wxPoint(5, 5), wxSize(200, 24));
    }
    ~CuiColorCombo() override {
        m_frame->Destroy();
        ui_PinSystemSettings(false);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (unsigned i = 0; i < m_combo->GetCount(); ++i)
            names.push_back(m_combo->GetString(i).utf8_string());
        return names;
    }

    wxFrame* m_frame;
    cui_ColorCombo* m_combo;
};

// Draws an item of a size into a picture through the control's own drawing.
template <typename Draw>
wxImage DrawnItem(wxSize size, const Draw& draw) {
    // The bitmap is filled with red first, a colour none of the checks expect, so a pixel the
    // control failed to paint cannot pass for black, white or highlight.
    wxBitmap bitmap(size);
    {
        // The inner scope ends the DC's hold on the bitmap before the bitmap is converted to an
        // image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        draw(dc, wxRect(wxPoint(0, 0), size));
    }
    return bitmap.ConvertToImage();
}

// Channels are int so that a failed comparison prints them as numbers; unsigned char would be
// streamed as characters.
struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kHighlight{0, 0, 128};

Rgb At(const wxImage& image, int x, int y) {
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// The steps build on one another: the expected indices and colours depend on the items added and
// on the selection left by the calls before.
TEST_F(CuiColorCombo, KeepsNamesSortedIgnoringCaseAndSelectsTheLastMatch) {
    const typ_RGBA green(0, 128, 0, 255), grey(128, 128, 128, 255);
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(0, 0, 0, 255)); // empty: black
    EXPECT_EQ(m_combo->SetSelectedColor(green, true), -1);
    EXPECT_EQ(m_combo->AddColor("grey", grey), 0);
    // "Green" sorts before "grey" although it was added later, and "Azure" before both, so each is
    // inserted at 0.
    EXPECT_EQ(m_combo->AddColor("Green", green), 0);
    EXPECT_EQ(m_combo->AddColor("Azure", grey), 0);
    EXPECT_EQ(m_combo->AddColor("GREY", grey), 3); // after the equal name
    EXPECT_EQ(Names(), (std::vector<std::string>{"Azure", "Green", "grey", "GREY"}));
    // Adding items selects none of them, so the answer is still the black of an empty combo.
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(0, 0, 0, 255));

    // Azure (0), grey (2) and GREY (3) all carry this colour; the last one wins. The failed
    // look-up that follows leaves the selection at 3.
    EXPECT_EQ(m_combo->SelectColor(grey), 3);
    EXPECT_EQ(m_combo->GetSelection(), 3);
    EXPECT_EQ(m_combo->SelectColor(typ_RGBA(1, 2, 3, 255)), -1);
    EXPECT_EQ(m_combo->GetSelection(), 3);
    EXPECT_EQ(m_combo->SelectByName("GrEy"), 3);
    EXPECT_EQ(m_combo->SelectByName("green"), 1);
    // A name has to match as a whole; a beginning is not enough. The selection stays on "Green"
    // from the line above.
    EXPECT_EQ(m_combo->SelectByName("Gre"), -1);

    // Without a match wanted, the colour is written into the selected item, here "Green" at 1. The
    // original green is then carried by no item, which is why the last look-up fails.
    EXPECT_EQ(m_combo->SetSelectedColor(typ_RGBA(9, 9, 9, 255), false), 1);
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(9, 9, 9, 255));
    EXPECT_EQ(m_combo->SelectColor(green), -1);
}

TEST_F(CuiColorCombo, FillersAddThePalettesAndSelectTheFirstName) {
    cui_FillRegularColors(m_combo);
    ASSERT_EQ(m_combo->GetCount(), 198u);
    EXPECT_EQ(m_combo->GetSelection(), 0);
    EXPECT_EQ(m_combo->GetString(0), "Amber 1");
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(0xFF, 0xE3, 0x00, 255));
    // The double blank sorts "Gray  1" before "Gray 10".
    const std::vector<std::string> names = Names();
    const auto gray1 = std::ranges::find(names, "Gray  1");
    ASSERT_NE(gray1, names.end());
    EXPECT_EQ(*(gray1 + 1), "Gray  2");
    // The look-up also selects the item, and the next line reads the colour of that selection.
    // Alpha 0 is what tells this entry from an opaque white.
    EXPECT_EQ(m_combo->SelectByName("Transparent") >= 0, true);
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(255, 255, 255, 0));

    // Fillers append to what is there, so the combo is emptied to make the count the sum of the
    // three palettes: 18 + 28 + 16 = 62.
    m_combo->Clear();
    cui_FillPastelColors(m_combo, cui_ColorPrefix::Palette);
    cui_FillEarthColors(m_combo, cui_ColorPrefix::None);
    cui_FillMiscColors(m_combo, cui_ColorPrefix::Palette);
    EXPECT_EQ(m_combo->GetCount(), 18u + 28u + 16u);
    // The earth colours carry no prefix here, so they sort on both sides of the "Misc - " and
    // "Pastel - " names and supply the first item as well as the last.
    EXPECT_EQ(m_combo->GetString(0), "Bright Blue 1");
    EXPECT_EQ(m_combo->GetString(m_combo->GetCount() - 1), "Taupe 4");
    EXPECT_GE(m_combo->SelectByName("Pastel - Amber"), 0);
    EXPECT_EQ(m_combo->GetSelectedColor(), typ_RGBA(0xEF, 0xB8, 0x70, 255));
    // The spelling is that of the palette's entry and must be matched as it stands.
    EXPECT_GE(m_combo->SelectByName("Misc - Dark Lavendar"), 0);
    // Nothing happens without a combo.
    cui_FillRegularColors(nullptr);
    cui_FillMiscColors(nullptr, cui_ColorPrefix::Palette);
}

// Both controls get a transparent and an opaque item with the same red, green and blue, so the
// cross can come from the alpha alone. Drawing is called directly and judged by single pixels.
TEST_F(CuiColorCombo, NoColourIsCrossedInTheComboAndTheList) {
    m_combo->AddColor("Transparent", typ_RGBA(255, 255, 255, 0));
    m_combo->AddColor("White", typ_RGBA(255, 255, 255, 255));
    const wxSize item(120, 20);
    const auto comboItem = [&](int index) {
        return DrawnItem(
            item, [&](wxDC& dc, const wxRect& rect) { m_combo->OnDrawItem(dc, rect, index, 0); });
    };
    // The swatch spans (2, 2) to (27, 17): its middle lies on the cross.
    const wxImage crossed = comboItem(0), plain = comboItem(1);
    EXPECT_EQ(At(crossed, 15, 10), kBlack);
    EXPECT_EQ(At(plain, 15, 10), kWhite);
    EXPECT_EQ(At(plain, 2, 2), kBlack); // the swatch's frame
    EXPECT_EQ(At(plain, 1, 1), kWhite); // the item's background
    const wxImage selected = DrawnItem(item, [&](wxDC& dc, const wxRect& rect) {
        // The combo's drawing learns of the selection from this flag, so no item needs to be
        // selected first. The pixel checked lies outside the swatch, where the background shows.
        m_combo->OnDrawItem(dc, rect, 1, wxODCB_PAINTING_SELECTED);
    });
    EXPECT_EQ(At(selected, 1, 1), kHighlight);

    auto* list = new cui_NamedColorListBox(m_frame, 5313, wxPoint(5, 40), wxSize(200, 100));
    EXPECT_EQ(list->AddString("Background"), 0);
    EXPECT_EQ(list->AddString("Face"), 1);
    list->SetItemColor(0, typ_RGBA(255, 255, 255, 0));
    list->SetItemColor(1, typ_RGBA(255, 255, 255, 255));
    list->SetItemColor(7, typ_RGBA(1, 1, 1, 1)); // no such item: nothing happens
    EXPECT_EQ(list->GetItemColor(0), typ_RGBA(255, 255, 255, 0));
    // An index without an item answers with all four channels 0, unlike the empty combo's opaque
    // black.
    EXPECT_EQ(list->GetItemColor(7), typ_RGBA(0, 0, 0, 0));
    EXPECT_EQ(list->GetString(1), "Face");
    EXPECT_EQ(list->OnMeasureItem(0), list->GetCharHeight() + 2);
    // The swatch is the square at the right end of the item inset by 2: (102, 2) to (117, 17).
    const auto listItem = [&](std::size_t index) {
        return DrawnItem(item, [&](wxDC& dc, const wxRect& rect) {
            list->OnDrawBackground(dc, rect, index);
            list->OnDrawItem(dc, rect, index);
        });
    };
    const wxImage listCrossed = listItem(0), listPlain = listItem(1);
    // In an item of 120 x 20 the inset leaves 16 rows, so the square starts at 120 - 2 - 16 = 102
    // and x = 110 falls near its middle.
    EXPECT_EQ(At(listCrossed, 110, 10), kBlack);
    EXPECT_EQ(At(listPlain, 110, 10), kWhite);
    EXPECT_EQ(At(listPlain, 102, 10), kBlack);
    EXPECT_EQ(At(listPlain, 0, 0), kWhite); // unselected: framed in the window colour
    // The list takes the selection from its own state rather than from a flag, so the item is
    // drawn afresh after the change; the earlier images are snapshots.
    list->SetSelection(1);
    EXPECT_EQ(At(listItem(1), 0, 0), kHighlight);
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
}

} // namespace
