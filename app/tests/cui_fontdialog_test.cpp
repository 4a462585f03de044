// The Font dialog over the editors' world: what it reads from the selection, what the controls
// give, and the one command OK sends.
#include "app/cui/fontdialog.h"

#include "app/uit/combobuttons.h"
#include "core/prs/accessors.h"
#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/cui/properties.h"
#include "editors/cui/colorcombo.h"
#include "editors/cui/label.h"
#include "editors/cui/observer.h"
#include "editors/tests/cui_effectsfixture.h"
#include "platform/ui/font.h"
#include "text/pub/effectcolor.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combo.h>

#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Runs the modal Font dialog over a title in the editors' test world and checks what it reads from
// the title, what its getters give after a choice, and what ApplyChanges writes back. Run queues a
// step that executes inside the dialog's modal loop; there the step works the controls through
// Choose and Press and ends the dialog with OK or Cancel. The observer ties the dialog to the view
// in which the title is selected. It gets that view after the selection is made and lets go of it
// in the destructor, while the base fixture's world still exists.
class CuiFontDialog : public CuiEffectsFixture {
protected:
    CuiFontDialog() {
        m_title = AddTitle("Courier New");
        Select({m_title});
        m_observer.SetViewContext(&m_world.GetView());
    }
    ~CuiFontDialog() override { m_observer.SetViewContext(nullptr); }

    // Runs the dialog with the step done once it shows; the step ends it.
    int Run(cui_FontDialog& dialog, std::function<void()> step) {
        // DoModal does not return until the dialog ends, so the step is queued beforehand. The
        // reference to the dialog stays valid because Run is still waiting in DoModal when the
        // step executes.
        dialog.CallAfter([&dialog, step = std::move(step)] {
            testdata::Pump();
            step();
            if (dialog.IsModal()) // a step that failed half-way must not leave the test waiting
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.DoModal();
    }

    // A button of the template: 1 OK, 2 Cancel.
    static void Press(cui_FontDialog& dialog, int id) {
        // The template number finds the button, but the event carries the window's own id, which
        // may be a different number.
        wxWindow* button = dialog.GetControl(std::uint32_t(id));
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // The user picks or types a value in a combo and leaves it.
    static void Choose(uit_ComboBox* combo, const wxString& text) {
        ASSERT_NE(combo, nullptr);
        const int index = combo->FindString(text, true);
        // An exact, case-sensitive match is selected as if picked from the list; other text is put
        // in as typed. Empty text counts as typed even if an item were empty.
        if (index != wxNOT_FOUND && !text.empty())
            combo->SetSelection(index);
        else
            combo->ChangeValue(text);
        // No real focus change happens in the test, so the loss of focus is sent by hand. It goes
        // to the text field inside the combo where there is one, and otherwise to the combo
        // itself.
        wxFocusEvent leave(wxEVT_KILL_FOCUS, combo->GetTextCtrl() ? combo->GetTextCtrl()->GetId()
                                                                  : combo->GetId());
        wxWindow* field = combo->GetTextCtrl() ? static_cast<wxWindow*>(combo->GetTextCtrl())
                                               : static_cast<wxWindow*>(combo);
        leave.SetEventObject(field);
        field->GetEventHandler()->ProcessEvent(leave);
        testdata::Pump();
    }

    // Needs at least one installed face, as front on an empty list is undefined.
    static typ_String Face() { return ui_GetFaceList().front(); }

    prs_ObjectProxy m_title;
    cui_Observer m_observer;
};

TEST_F(CuiFontDialog, OkUntouchedSendsNothingAndANewSizeAloneChangesOnlyTheSize) {
    ASSERT_FALSE(ui_GetFaceList().empty());
    const std::size_t before = UndoCount();
    // Keeps an absent flag (-1) apart from one stored as false (0), so writing an explicit false
    // where nothing was stored counts as a change.
    const auto flags = [&] {
        std::vector<int> values; // -1 absent
        for (const typ_String* key : {&pk_bold, &pk_italic, &pk_underline}) {
            bool value = false;
            values.push_back(prs_GetBoolByProxy(Content(m_title), *key, value) ? int(value) : -1);
        }
        return values;
    };
    const std::vector<int> flagsBefore = flags();
    {
        // The block destroys this dialog before the second one is made.
        cui_FontDialog dialog(Face(), 12, &m_observer, nullptr);
        EXPECT_EQ(Run(dialog, [&] { Press(dialog, 1); }), wxID_OK);
        EXPECT_EQ(dialog.GetFontName(), Face());
        EXPECT_EQ(dialog.GetPointSize(), 12);
        // The expected colour is worked out from the effect stored on the title, so the test does
        // not depend on which effect a new title has.
        typ_String effect;
        xtp_GetStringProperty(m_title, pk_coloreffectid, effect);
        EXPECT_EQ(dialog.GetTextColor(), pub_EffectColor(effect, true)) << "the title's effect";
        // OK closes the dialog, and ApplyChanges is the call that would send a command. With
        // nothing touched the undo count must stay the same.
        dialog.ApplyChanges();
        EXPECT_EQ(UndoCount(), before);
    }
    cui_FontDialog dialog(Face(), 12, &m_observer, nullptr);
    EXPECT_EQ(Run(dialog,
                  [&] {
                      Choose(dialog.GetSizeList(), "20");
                      Press(dialog, 1);
                  }),
              wxID_OK);
    dialog.ApplyChanges();
    // One step more, however many values the command carries.
    EXPECT_EQ(UndoCount(), before + 1);
    const auto text = prs_Resolve(Content(m_title));
    ASSERT_TRUE(text);
    std::int16_t size = 0;
    EXPECT_TRUE(prs_GetShort(*text, pk_pointsize, size));
    EXPECT_EQ(size, 20);
    // The dialog was opened with the first installed face, not with the title's own, so a name
    // written without being chosen would show here.
    typ_String font;
    EXPECT_TRUE(prs_GetString(*text, pk_fontname, font));
    EXPECT_EQ(font, "Courier New") << "the name went along unflagged";
    EXPECT_EQ(flags(), flagsBefore) << "bold, italic and underline went along unflagged";
    typ_String effect;
    // The colour effect is looked for on the title and on its content, as it could have been
    // written to either.
    xtp_GetStringProperty(m_title, pk_coloreffectid, effect);
    EXPECT_NE(typ_GUID(effect), guid_ColorEffect) << "no colour sent";
    xtp_GetStringProperty(Content(m_title), pk_coloreffectid, effect);
    EXPECT_NE(typ_GUID(effect), guid_ColorEffect);
}

TEST_F(CuiFontDialog, TypedTextSelectsTheFirstFaceOrSizeItBeginsAndSizesAreHeldInRange) {
    cui_FontDialog dialog(Face(), 12, &m_observer, nullptr);
    Run(dialog, [&] {
        uit_ComboBox* fonts = dialog.GetFontList();
        ASSERT_NE(fonts, nullptr);
        // Finds the first face beginning with "lib" in any case. The loop ends at the first hit,
        // so later matches do not replace it.
        int firstLib = wxNOT_FOUND;
        for (unsigned i = 0; i < fonts->GetCount() && firstLib == wxNOT_FOUND; ++i)
            if (fonts->GetString(i).Lower().StartsWith("lib"))
                firstLib = int(i);
        const struct {
            const char* typed;
            int selected;
            const char* shown; // empty: the selected item's text
        } faces[] = {
            {"lib", firstLib, ""},
            {"Ar", wxNOT_FOUND, "Ar"}, // no installed face begins so here: the text stays
        };
        for (const auto& c : faces) {
            SCOPED_TRACE(c.typed);
            Choose(fonts, c.typed);
            if (c.selected == wxNOT_FOUND) {
                EXPECT_EQ(fonts->GetValue(), c.shown);
            } else {
                EXPECT_EQ(fonts->GetSelection(), c.selected);
            }
            // The name the dialog gives is UTF-8 and must equal the text shown, whether an item
            // was selected or the typed text stayed.
            EXPECT_EQ(wxString::FromUTF8(dialog.GetFontName()), fonts->GetValue());
        }

        // Sizes are held between 1 and 235: 300 comes back as 235, empty text and 0 as 1, while 14
        // and 13 pass unchanged.
        const struct {
            const char* typed;
            std::int16_t size;
        } sizes[] = {{"300", 235}, {"", 1}, {"0", 1}, {"14", 14}, {"13", 13}};
        for (const auto& c : sizes) {
            SCOPED_TRACE(c.typed);
            Choose(dialog.GetSizeList(), c.typed);
            EXPECT_EQ(dialog.GetPointSize(), c.size);
        }

        // Each row after the first changes at least one flag of the row before, so a choice that
        // did nothing would be noticed.
        const struct {
            const char* style;
            bool bold, italic;
        } styles[] = {{"Bold Italic", true, true},
                      {"Regular", false, false},
                      {"Italic", false, true},
                      {"Bold", true, false}};
        for (const auto& c : styles) {
            SCOPED_TRACE(c.style);
            Choose(dialog.GetStyleList(), c.style);
            EXPECT_EQ(dialog.IsBold(), c.bold);
            EXPECT_EQ(dialog.IsItalic(), c.italic);
            // The sample has to follow too: its weight is above normal exactly when the style is
            // bold.
            EXPECT_EQ(dialog.GetSample()->GetFontSpec().weight > fnt_kWeightNormal, c.bold);
        }
        Press(dialog, 2);
    });
}

TEST_F(CuiFontDialog, ATextColourEqualToItsBackgroundShowsOnWhiteOrWhiteOnBlack) {
    // Text and background get the same colour in each case. Red on red is then shown on white, and
    // white on white is shown on black.
    const struct {
        typ_RGBA text;
        typ_RGBA background;
    } cases[] = {
        {typ_RGBA(200, 0, 0, 255), typ_RGBA(255, 255, 255, 255)},
        {typ_RGBA(255, 255, 255, 255), typ_RGBA(0, 0, 0, 255)},
    };
    for (const auto& c : cases) {
        const auto item = prs_Resolve(m_title);
        ASSERT_TRUE(item);
        // The colour effect with a custom table gives the title a colour of its own; the text
        // colour is the third entry, after two zeros. All of this is set before the dialog is
        // made.
        item->SetQuantity(pk_coloreffectid, xtp_Quantity(guid_ColorEffect.GetString()));
        item->SetQuantity(pk_customcolortable,
                          xtp_Quantity(std::vector<std::uint32_t>{0, 0, c.text.ToPacked()}));
        item->SetQuantity(pk_fillbackground, xtp_Quantity(true));
        cui_SetRGBAProperty(*item, pk_backgroundcolor, c.text);
        cui_FontDialog dialog(Face(), 12, &m_observer, nullptr);
        Run(dialog, [&] {
            EXPECT_EQ(dialog.GetTextColor(), c.text);
            EXPECT_EQ(dialog.GetBackgroundColor(), c.background);
            // Only the background shown gives way. The list still has the true text colour
            // selected.
            EXPECT_EQ(dialog.GetColorList()->GetSelectedColor(), c.text);
            Press(dialog, 2);
        });
    }
}

TEST_F(CuiFontDialog, ASecondCustomColourReusesTheCustomColorItem) {
    cui_FontDialog dialog(Face(), 12, &m_observer, nullptr);
    Run(dialog, [&] {
        cui_ColorCombo* colors = dialog.GetColorList();
        ASSERT_NE(colors, nullptr);
        // Adds one for each item with this text, since a true comparison counts as 1.
        const auto customItems = [&] {
            int count = 0;
            for (unsigned i = 0; i < colors->GetCount(); ++i)
                count += colors->GetString(i) == "Custom Color";
            return count;
        };
        for (unsigned i = 0; i < colors->GetCount(); ++i)
            EXPECT_NE(colors->GetItemColor(int(i)).alpha, 0) << "the transparent entry is gone";
        // The first colour may add the item. The second must change that same item, so the count
        // stays at 1 while the selected colour moves on.
        for (const typ_RGBA colour : {typ_RGBA(1, 2, 3, 255), typ_RGBA(4, 5, 6, 255)}) {
            dialog.ApplyCustomColor(colour);
            EXPECT_EQ(customItems(), 1);
            EXPECT_EQ(colors->GetSelectedColor(), colour);
            EXPECT_EQ(dialog.GetTextColor(), colour);
        }
        const std::filesystem::path png =
            std::filesystem::path(QN_APP_TEST_OUTPUT_DIR) / "font_dialog.png";
        // Removes the picture of an earlier run, so that a file found afterwards comes from this
        // one.
        std::filesystem::remove(png);
        testdata::Pump();
        EXPECT_TRUE(testdata::WriteScreenshot(dialog, png));
        Press(dialog, 2);
    });
}

} // namespace
