// Customize Toolbars over the program's own bars: what OK submits for each bar, what it leaves
// alone, and what the settings hold afterwards.
#include "app/cui/toolbarsettings.h"

#include "app/app/application.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"

#include "core/reg/profiles.h"
#include "core/reg/registry.h"

#include <gtest/gtest.h>

#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kObjectBar = 59635;
constexpr std::uint32_t kMainBar = 59636;
constexpr std::uint32_t kNavBar = 59637;

// Runs what it is given, keeping each command's name and bar.
class RecordingController : public doc_CommandController {
public:
    // Notes a command before it runs, so the list also holds one that the base class then turns
    // down.
    bool SubmitSafely(std::unique_ptr<cmd_AbstractCommand> command) override {
        // The name has to be read first, since the command is moved away on the next line.
        names.push_back(command->GetName());
        return doc_CommandController::SubmitSafely(std::move(command));
    }
    std::vector<typ_String> names;
};

// The fields are independent: a hidden bar can still have its labels on, as the state after hiding
// in the cases below shows.
struct BarState {
    bool visible, labels, right;
    friend bool operator==(const BarState&, const BarState&) = default;
};

// The bars belong to the program's main frame, which outlives each test. The fixture therefore
// notes every bar's state at the start and puts it back at the end.
class CuiToolBarSettings : public ::testing::Test {
protected:
    CuiToolBarSettings() {
        for (int i = 0; i < cui_ToolBarSettings::kBarCount; ++i)
            m_before.push_back(State(cui_ToolBarSettings::kFirstBar + i));
    }
    // The bars as they were.
    ~CuiToolBarSettings() override {
        for (int i = 0; i < cui_ToolBarSettings::kBarCount; ++i) {
            const std::uint32_t id = cui_ToolBarSettings::kFirstBar + i;
            const BarState& was = m_before[i];
            // The frame's calls flip a setting instead of assigning it, so each is made only where
            // the present state differs. ShowBar is used the same way, for hiding as well as
            // showing.
            if (State(id).labels != was.labels)
                Frame().ToggleLabels(id);
            if (State(id).right != was.right)
                Frame().ToggleLabelsRight(id);
            if (State(id).visible != was.visible)
                Frame().ShowBar(id, true);
        }
    }

    static app_BasicMainFrame& Frame() { return *app_GetApplication()->GetMainFrame(); }
    static BarState State(std::uint32_t id) {
        return {Frame().IsBarVisible(id), Frame().AreLabelsShown(id), Frame().AreLabelsRight(id)};
    }
    // Puts the bar in that state through the frame.
    static void Set(std::uint32_t id, BarState state) {
        // A wanted state is reached by flipping what differs. Visibility is compared again at the
        // end, in case the label calls in between changed it.
        if (State(id).visible != state.visible)
            Frame().ShowBar(id, true);
        if (State(id).labels != state.labels)
            Frame().ToggleLabels(id);
        if (State(id).right != state.right)
            Frame().ToggleLabelsRight(id);
        if (State(id).visible != state.visible)
            Frame().ShowBar(id, true);
    }

    // Runs the dialog; the step acts on it once it shows, then OK (or Cancel) ends it.
    int Run(cui_ToolBarSettings& dialog, std::function<void()> step, bool ok = true) {
        // DoModal blocks, so the step is queued first and runs once the dialog's event loop turns.
        // Capturing the dialog by reference works because Run does not return before the dialog
        // has ended.
        dialog.CallAfter([&dialog, step = std::move(step), ok] {
            step();
            if (ok)
                dialog.OnOK();
            else if (dialog.IsModal())
                dialog.EndModal(2);
        });
        return dialog.DoModal();
    }
    // SetSelection sends no event in wxWidgets, so the dialog is told of the new row by a direct
    // call.
    static void Choose(cui_ToolBarSettings& dialog, int row) {
        dialog.GetList()->SetSelection(row);
        dialog.SelectBar(row);
    }
    // SetValue sends no event either; OnCheck is what lets the dialog react, for instance by
    // enabling the controls that depend on the box.
    static void Check(cui_ToolBarSettings& dialog, wxCheckBox* box, bool value) {
        box->SetValue(value);
        dialog.OnCheck();
    }

    RecordingController m_controller;
    std::vector<BarState> m_before;
};

} // namespace

TEST_F(CuiToolBarSettings, TheListShowsTheBarsInBarIdOrderWithTheFirstBarsState) {
    // Gives the first row a known state, so the boxes checked below do not depend on what earlier
    // tests left.
    Set(kObjectBar, {true, false, false});
    cui_ToolBarSettings dialog(&m_controller, &Frame());
    Run(
        dialog,
        [&] {
            std::vector<std::string> rows;
            for (unsigned i = 0; i < dialog.GetList()->GetCount(); ++i)
                rows.push_back(dialog.GetList()->GetString(i).utf8_string());
            EXPECT_EQ(rows, (std::vector<std::string>{"Insert Object", "Standard", "Navigation",
                                                      "Text Formatting", "Effects"}));
            EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
            EXPECT_TRUE(dialog.GetDisplayBox()->GetValue());
            EXPECT_FALSE(dialog.GetLabelsBox()->GetValue());
            EXPECT_TRUE(dialog.GetLabelsBox()->IsEnabled());
            EXPECT_FALSE(dialog.GetRightRadio()->IsEnabled()) << "labels are off";
            // The controls form a chain: the radio buttons need labels switched on, and the labels
            // box needs the bar displayed. Hiding the bar disables everything below it at once.
            Check(dialog, dialog.GetLabelsBox(), true);
            EXPECT_TRUE(dialog.GetRightRadio()->IsEnabled());
            Check(dialog, dialog.GetDisplayBox(), false);
            EXPECT_FALSE(dialog.GetLabelsBox()->IsEnabled());
            EXPECT_FALSE(dialog.GetBottomRadio()->IsEnabled());
        },
        false);
}

// Each row: the bar's state before, what the dialog is set to, the commands OK submits and the
// state after.
TEST_F(CuiToolBarSettings, OkSubmitsOnlyTheStepsThatApplyToTheBarsStateInOrder) {
    // A step counts only if the one before it holds: labels need a visible bar, and the side needs
    // labels. Wanting {false, true, false} on a hidden bar thus submits nothing, while going from
    // all false to all true submits three commands in the order display, text, right.
    const struct {
        const char* name;
        BarState before;
        BarState wanted;
        std::vector<typ_String> submitted;
        BarState after;
    } kCases[] = {
        {"hiding keeps the labels",
         {true, true, true},
         {false, false, false},
         {"Display toolbar"},
         {false, true, true}},
        {"labels on a bar that stays hidden",
         {false, false, false},
         {false, true, false},
         {},
         {false, false, false}},
        {"right while labels stay off",
         {true, false, false},
         {true, false, true},
         {},
         {true, false, false}},
        {"shown with labels on the right",
         {false, false, false},
         {true, true, true},
         {"Display toolbar", "Display toolbar text", "Display toolbar text on right"},
         {true, true, true}},
        {"nothing changed", {true, true, false}, {true, true, false}, {}, {true, true, false}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Set(kMainBar, c.before);
        // A case is worthless if its starting state was not reached, so the test stops here in
        // that event.
        ASSERT_EQ(State(kMainBar), c.before);
        // The controller is shared by all the cases, so names from the case before must go.
        m_controller.names.clear();
        cui_ToolBarSettings dialog(&m_controller, &Frame());
        Run(dialog, [&] {
            Choose(dialog, 1);
            Check(dialog, dialog.GetDisplayBox(), c.wanted.visible);
            Check(dialog, dialog.GetLabelsBox(), c.wanted.labels);
            (c.wanted.right ? dialog.GetRightRadio() : dialog.GetBottomRadio())->SetValue(true);
        });
        EXPECT_EQ(m_controller.names, c.submitted);
        EXPECT_EQ(State(kMainBar), c.after);
    }
}

TEST_F(CuiToolBarSettings, TwoBarsChangedApplyBothAndTheSettingsHoldThemCancelAppliesNeither) {
    Set(kMainBar, {true, true, false});
    Set(kNavBar, {true, false, false});
    // Rows follow the bar ids, so row 1 is kMainBar and row 2 is kNavBar. The radio button is set
    // without any call to the dialog, so its value has to be picked up when another row is
    // selected.
    const auto change = [](cui_ToolBarSettings& dialog) {
        Choose(dialog, 1);
        dialog.GetRightRadio()->SetValue(true);
        Choose(dialog, 2);
        Check(dialog, dialog.GetLabelsBox(), true);
        Choose(dialog, 1); // back and forth keeps both
        EXPECT_TRUE(dialog.GetRightRadio()->GetValue());
    };
    {
        // The cancelled run goes first, while both bars still have their starting state, so any
        // change it let through would show.
        cui_ToolBarSettings dialog(&m_controller, &Frame());
        Run(
            dialog, [&] { change(dialog); }, false);
    }
    EXPECT_TRUE(m_controller.names.empty());
    EXPECT_EQ(State(kMainBar), (BarState{true, true, false}));
    EXPECT_EQ(State(kNavBar), (BarState{true, false, false}));

    cui_ToolBarSettings dialog(&m_controller, &Frame());
    Run(dialog, [&] { change(dialog); });
    EXPECT_EQ(State(kMainBar), (BarState{true, true, true}));
    EXPECT_EQ(State(kNavBar), (BarState{true, true, false}));
    // The settings number the bars differently from the list: the navigation bar is row 2 but
    // number 3 here. Each default passed is the opposite of the value expected, so a setting that
    // was never written fails the check.
    EXPECT_TRUE(prf_GetToolbarTextOnRight(1, false));
    EXPECT_TRUE(prf_GetToolbarText(3, false));
    EXPECT_FALSE(prf_GetToolbarTextOnRight(3, true));
    // The stored layout must equal the frame's present one, which means it was saved after the
    // last change and not before.
    EXPECT_EQ(reg_ReadString(kRegPerUser, prf_GetToolBarStateKey(), "Layout"),
              Frame().GetDockManager().SavePerspective().utf8_string());
}

TEST_F(CuiToolBarSettings, WithoutAControllerOkChangesNothing) {
    Set(kMainBar, {true, false, false});
    cui_ToolBarSettings dialog(nullptr, &Frame());
    // The dialog still closes with OK. Only the change is dropped, as there is nothing to submit
    // it to.
    EXPECT_EQ(Run(dialog,
                  [&] {
                      Choose(dialog, 1);
                      Check(dialog, dialog.GetDisplayBox(), false);
                  }),
              wxID_OK);
    EXPECT_EQ(State(kMainBar), (BarState{true, false, false}));
}
