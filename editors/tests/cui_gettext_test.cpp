// The one-field text entry dialog, run modally and answered from a timer inside its own loop.
#include "editors/cui/gettext.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <string>

namespace {

constexpr std::uint32_t kRenameTitle = 4719; // "Rename Layer"
constexpr std::uint32_t kLayerName = 4772;   // "Layer name"

wxTextCtrl& Edit(cui_GetTextGeneric& dialog) {
    return *dynamic_cast<wxTextCtrl*>(dialog.GetControl(5721));
}
bool OkEnabled(cui_GetTextGeneric& dialog) {
    return dialog.GetControl(1)->IsEnabled();
}
// Sends the button event straight to the button, so the dialog's handler has run by the time this
// returns.
void Click(cui_GetTextGeneric& dialog, std::uint32_t id) {
    wxWindow* button = dialog.GetControl(id);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

// Runs the dialog; act sees it once it is shown modally and must end it.
int RunWith(cui_GetTextGeneric& dialog, const std::function<void(cui_GetTextGeneric&)>& act) {
    wxTimer timer;
    bool acted = false;
    // The timer ticks inside the loop that DoModal runs. Ticks before the dialog is modal are
    // passed over, and acted is set before act is called, so a tick that arrives while act is
    // still running cannot start it twice.
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (acted || !dialog.IsModal())
            return;
        acted = true;
        act(dialog);
        if (dialog.IsModal()) // an action that failed half-way must not leave the test waiting
            dialog.EndModal(2);
    });
    // Has to be started before DoModal, which does not return until something ends the dialog.
    timer.Start(10);
    const int answer = dialog.DoModal();
    timer.Stop();
    EXPECT_TRUE(acted);
    return answer;
}

TEST(CuiGetTextGeneric, OkWaitsForAnEditAndANonBlankTextWhichComesBackUntrimmed) {
    cui_GetTextGeneric dialog(kRenameTitle, kLayerName, "Layer 2", nullptr, 0);
    const int answer = RunWith(dialog, [](cui_GetTextGeneric& shown) {
        EXPECT_EQ(shown.GetTitle(), "Rename Layer");
        EXPECT_EQ(dynamic_cast<wxStaticText*>(shown.GetControl(5720))->GetLabel(), "Layer name");
        EXPECT_EQ(Edit(shown).GetValue(), "Layer 2");
        EXPECT_FALSE(OkEnabled(shown)) << "the initial text is not yet an answer";
        // The order matters at the end: the last text stays in the edit, is accepted by the click
        // on OK below, and comes back in m_text with its blanks.
        const struct {
            const char* typed;
            bool ok;
        } cases[] = {
            {"   ", false}, {"\t \t", false}, {"", false}, {"x", true}, {"  Name  ", true}};
        for (const auto& c : cases) {
            Edit(shown).SetValue(c.typed);
            EXPECT_EQ(OkEnabled(shown), c.ok) << '"' << c.typed << '"';
        }
        Click(shown, 1);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(dialog.m_text, "  Name  ");
}

TEST(CuiGetTextGeneric, CancelKeepsTheTextGiven) {
    cui_GetTextGeneric dialog(kRenameTitle, kLayerName, "Keep", nullptr, 0);
    const int answer = RunWith(dialog, [](cui_GetTextGeneric& shown) {
        // The edit has changed, but only OK may carry its text into m_text, so the text given to
        // the constructor must still be there.
        Edit(shown).SetValue("Changed");
        Click(shown, 2);
    });
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(dialog.m_text, "Keep");
}

TEST(CuiGetTextGeneric, OnlyAPositiveLengthLimitsTheText) {
    const std::string typed(300, 'a');
    // 0 and -1 both mean no limit, so all 300 characters arrive. With 5 the first five are taken
    // and the other 295 refused.
    for (const int limit : {0, -1, 5}) {
        SCOPED_TRACE(limit);
        cui_GetTextGeneric dialog(kRenameTitle, kLayerName, "", nullptr, limit);
        RunWith(dialog, [&](cui_GetTextGeneric& shown) {
            for (const char c : typed) // typed key by key: a longer insert is refused whole
                Edit(shown).WriteText(wxString(c));
            Click(shown, 1);
        });
        EXPECT_EQ(dialog.m_text.size(), limit > 0 ? std::size_t(limit) : typed.size());
    }
}

} // namespace
