// Dialogs built from templates: dialog units, controls by id, initialisation items, modeless
// dialogs that keep their state while hidden.
#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/tglbtn.h>
#include <wx/combobox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Builds dialogs and panels from templates held in a test module and inspects the wx controls that
// result. Fixtures register templates under fixed numbers, and creating a dialog looks its number
// up in the resource chain unless a template is passed in. The tests then fetch controls by id to
// check placement, style words, radio groups, help buttons and kept state. User actions are
// imitated by sending events to the controls. The last test drives a modal file dialog from a
// timer, because the call that opens it blocks.
constexpr const char* kClasses[] = {
    "button",    "default button", "check box", "radio button",   "radio group",
    "group box", "static",         "edit",      "multiline edit", "list box",
    "combo box", "drop-down list", "list view", "tree view",      "progress bar",
    "up-down",   "scroll bar",     "test panel"};

// A module holding a template with one control of every class, each at (7, 7 + 20 n, 50, 14).
class DialogTemplates : public ::testing::Test {
protected:
    DialogTemplates() {
        res_DialogTemplate dialog;
        dialog.caption = "Every Control";
        dialog.width = 200;
        dialog.height = 400;
        // The position in kClasses fixes both id and row: "combo box" is at index 10, so it gets
        // id 110 and y = 7 + 200 = 207. Reordering the list would break the tests that ask for
        // 106, 107 or 110 by number.
        for (std::size_t i = 0; i < std::size(kClasses); ++i)
            dialog.controls.push_back(res_DialogControl{std::uint32_t(100 + i), kClasses[i], "Text",
                                                        7, 7 + 20 * int(i), 50, 14, 0});
        // Strings to fill control 110, the combo box, when the dialog is created.
        dialog.init.push_back(res_DialogInit{110, {"None", "0.25 pt"}});
        m_module.AddDialog(9001, dialog);
        // Added after 9001 is registered, so that 9002 alone contains a class nobody knows.
        dialog.controls.push_back(res_DialogControl{300, "no such class", "", 0, 0, 1, 1, 0});
        m_module.AddDialog(9002, dialog);
        // Makes the last name in kClasses known. The factory receives the rectangle already in
        // pixels and returns a child of the given parent.
        ui_Dialog::RegisterControlClass(
            "test panel", [](wxWindow* parent, const res_DialogControl& control, const wxRect& at) {
                return new wxPanel(parent, int(control.id), at.GetPosition(), at.GetSize());
            });
    }

    // Constructed before the fixture's constructor body, which adds templates to it. Dialogs are
    // given a number and no module, so they find these templates through the chain.
    res_Module m_module{"dialog tests", res_ModuleKind::Program};
};

TEST_F(DialogTemplates, EveryControlClassIsPlacedInDialogUnits) {
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9001));
    const wxSize base = dialog.GetBaseUnits();
    // The base units come from the font, so ranges are checked here and the exact arithmetic below
    // uses the measured values.
    EXPECT_GE(base.x, 4);
    EXPECT_LE(base.x, 10);
    EXPECT_GE(base.y, 10);
    EXPECT_LE(base.y, 20);
    const wxRect pixels = dialog.DialogToPixels(wxRect(7, 7, 50, 14));
    // Horizontal units are quarters and vertical units eighths of the base, rounded to the nearest
    // pixel. With a base of 7 by 16, a width of 50 gives (350 + 2) / 4 = 88 and a height of 14
    // gives (224 + 4) / 8 = 28.
    EXPECT_EQ(pixels, wxRect((7 * base.x + 2) / 4, (7 * base.y + 4) / 8, (50 * base.x + 2) / 4,
                             (14 * base.y + 4) / 8));
    EXPECT_EQ(dialog.GetTitle(), "Every Control");
    // The template's size is that of the client area; the window's frame comes on top of it.
    EXPECT_EQ(dialog.GetClientSize(), dialog.DialogToPixels(wxRect(0, 0, 200, 400)).GetSize());

    for (std::size_t i = 0; i < std::size(kClasses); ++i) {
        SCOPED_TRACE(kClasses[i]);
        wxWindow* control = dialog.GetControl(std::uint32_t(100 + i));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetId(), int(100 + i));
        // A control the toolkit draws taller (or, an up-down, wider) than its template keeps
        // its template's centre.
        const wxRect at = dialog.DialogToPixels(wxRect(7, 7 + 20 * int(i), 50, 14));
        const wxRect placed = control->GetRect();
        if (placed.GetSize() == at.GetSize()) {
            EXPECT_EQ(placed.GetPosition(), at.GetPosition());
        } else {
            EXPECT_GE(placed.height, at.height);
            // One pixel is allowed because halving odd sizes in whole numbers can shift a centre.
            EXPECT_LE(std::abs((placed.y + placed.height / 2) - (at.y + at.height / 2)), 1);
            EXPECT_LE(std::abs((placed.x + placed.width / 2) - (at.x + at.width / 2)), 1);
        }
    }
    EXPECT_EQ(dialog.GetControl(106)->GetSize(), pixels.GetSize()); // static
    // Text buttons fit their template row, so a column of buttons 14 units high does not
    // overlap.
    EXPECT_EQ(dialog.GetControl(100)->GetRect(), pixels);
    EXPECT_EQ(dialog.GetControl(101)->GetSize(), pixels.GetSize());
    // An id the template does not contain gives null.
    EXPECT_EQ(dialog.GetControl(99), nullptr);

    auto* combo = dynamic_cast<wxComboBox*>(dialog.GetControl(110));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2u);
    EXPECT_EQ(combo->GetString(1), "0.25 pt");
}

// Templates set a narrow up-down right against the edit it serves; the toolkit's is wider, and
// it grows away from that edit. One standing apart grows about its centre.
TEST_F(DialogTemplates, AnUpDownBesideItsEditGrowsAwayFromIt) {
    res_DialogTemplate own;
    own.caption = "Up-downs";
    own.width = 200;
    own.height = 60;
    // The edit ends at 50 + 36 = 86, just where up-down 102 starts in the same row. Up-down 104
    // has the same x and width but sits lower, with no edit beside it.
    own.controls = {{101, "edit", "200", 50, 7, 36, 12, 0},
                    {102, "up-down", "", 86, 7, 10, 12, 0},
                    {103, "static", "Apart:", 7, 30, 40, 8, 0},
                    {104, "up-down", "", 86, 28, 10, 12, 0}};
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9001, own));
    const wxRect edit = dialog.GetControl(101)->GetRect();
    const wxRect beside = dialog.GetControl(102)->GetRect();
    const wxRect apart = dialog.GetControl(104)->GetRect();
    const wxRect template102 = dialog.DialogToPixels(wxRect(86, 7, 10, 12));
    // The test's precondition: if the toolkit's control were no wider than its template, there
    // would be no growth to observe.
    ASSERT_GT(beside.width, template102.width) << "the toolkit's up-down is wider";
    // The left edge stays put, so the extra width goes to the right, away from the edit.
    EXPECT_EQ(beside.x, template102.x);
    EXPECT_GE(beside.x, edit.GetRight());
    // The rectangle of 102 serves for 104 as well, since both templates have x 86 and width 10.
    EXPECT_LE(std::abs((apart.x + apart.width / 2) - (template102.x + template102.width / 2)), 1);
}

TEST_F(DialogTemplates, MissingTemplateOrClassFailsTheCreation) {
    ui_Dialog missing;
    EXPECT_FALSE(missing.Create(nullptr, 9999));
    ui_Dialog unknown;
    EXPECT_FALSE(unknown.Create(nullptr, 9002));
    // One unknown class fails the whole dialog: even the first control, which could be made,
    // cannot be fetched.
    EXPECT_EQ(unknown.GetControl(100), nullptr);
    unknown.Destroy();
}

TEST_F(DialogTemplates, GivenTemplateIsUsedInsteadOfTheChains) {
    res_DialogTemplate own;
    own.caption = "Own Template";
    own.width = 100;
    own.height = 50;
    own.controls.push_back(res_DialogControl{101, "button", "Own", 7, 7, 50, 14, 0});
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9001, own)) << "the chain's 9001 is another dialog";
    EXPECT_EQ(dialog.GetTitle(), "Own Template");
    // The number passed in is still reported, although the chain's template of that number was not
    // used.
    EXPECT_EQ(dialog.GetTemplateId(), 9001u);
    ASSERT_NE(dialog.GetControl(101), nullptr);
    EXPECT_EQ(dialog.GetControl(101)->GetLabel(), "Own");
    // The chain's 9001 has a control 102, so its absence shows that the two templates were not
    // merged.
    EXPECT_EQ(dialog.GetControl(102), nullptr);
}

TEST_F(DialogTemplates, HiddenModelessDialogKeepsItsState) {
    // Allocated on the heap because Destroy, called at the end, deletes the window.
    auto* dialog = new ui_Dialog;
    ASSERT_TRUE(dialog->Create(nullptr, 9001));
    dialog->ShowModeless();
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog->GetControl(107));
    ASSERT_NE(edit, nullptr);
    edit->SetValue("kept");
    dialog->Close(); // vetoed: the dialog hides instead
    EXPECT_FALSE(dialog->IsShown());
    dialog->ShowModeless();
    EXPECT_TRUE(dialog->IsShown());
    // The pointer fetched before closing is still used: hiding keeps the control itself, not just
    // a copy of its text.
    EXPECT_EQ(edit->GetValue(), "kept");
    dialog->Destroy();
}

// A template with the two Help buttons and controls with style words.
class DialogStylesAndHelp : public ::testing::Test {
protected:
    DialogStylesAndHelp() {
        res_DialogTemplate dialog;
        dialog.width = 200;
        dialog.height = 100;
        dialog.controls = {
            {9, "button", "Help", 5, 5, 40, 14, 0},
            {57670, "button", "&Help", 50, 5, 40, 14, 0},
            {120, "list box", "", 5, 25, 60, 40, res_kControlHidden | res_kControlSorted},
            {121, "edit", "fixed", 70, 25, 60, 14, res_kControlReadOnly | res_kControlDisabled},
            {122, "list box", "", 135, 25, 60, 40, res_kControlMultiSel},
            {123, "multiline edit", "", 5, 70, 60, 24, res_kControlReadOnly},
        };
        m_module.AddDialog(9003, dialog);
        // Two groups of radio buttons drawn as buttons, split by a label; a three-state box.
        dialog.controls = {
            {130, "radio group", "Top", 5, 5, 30, 14, res_kControlPushLike | res_kControlIcon},
            {131, "radio button", "Center", 40, 5, 30, 14, res_kControlPushLike},
            {0xFFFF, "static", "split", 75, 5, 30, 8, 0},
            {132, "radio button", "Alone", 110, 5, 30, 14, res_kControlPushLike},
            {133, "check box", "Mixed", 5, 25, 60, 10, res_kControlThreeState},
        };
        m_module.AddDialog(9004, dialog);
    }
    // Runs after a failed ASSERT too, so that no hook outlives the local vector it writes to.
    ~DialogStylesAndHelp() override { shell_SetHelpHook({}); }

    // Sends the event a real click would produce and returns once it is handled. Command events
    // travel up to parent windows, so the dialog can answer for a button that has no handler
    // itself.
    static void Click(wxWindow* button) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    res_Module m_module{"style tests", res_ModuleKind::Program};
};

TEST_F(DialogStylesAndHelp, StyleWordsShapeTheControls) {
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9003));
    auto* sorted = dynamic_cast<wxListBox*>(dialog.GetControl(120));
    ASSERT_NE(sorted, nullptr);
    EXPECT_FALSE(sorted->IsShown());
    sorted->Append("pear");
    sorted->Append("apple");
    // "pear" was added first, so finding "apple" at index 0 shows that the list sorts; being
    // hidden does not prevent it.
    EXPECT_EQ(sorted->GetString(0), "apple");
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(121));
    ASSERT_NE(edit, nullptr);
    // Control 121 combines two style bits, and both must take effect.
    EXPECT_FALSE(edit->IsEditable());
    EXPECT_FALSE(edit->IsEnabled());
    EXPECT_TRUE(dialog.GetControl(122)->HasFlag(wxLB_EXTENDED));
    EXPECT_TRUE(dialog.GetControl(122)->IsShown());
    auto* text = dynamic_cast<wxTextCtrl*>(dialog.GetControl(123));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsMultiLine());
    EXPECT_FALSE(text->IsEditable());
}

TEST_F(DialogStylesAndHelp, PushLikeRadiosKeepOnePressedPerGroup) {
    // A child of the frame, which deletes it; the test must not.
    auto* panel = new ui_Panel;
    wxFrame frame(nullptr, wxID_ANY, "");
    ASSERT_TRUE(panel->Create(&frame, 9004));
    const auto button = [&](std::uint32_t id) {
        return dynamic_cast<wxToggleButton*>(panel->GetControl(id));
    };
    ASSERT_TRUE(button(130) && button(131) && button(132));
    int heard = 0;
    // Bound on the panel, so an event counts only if it gets past the panel's own group handling.
    panel->Bind(wxEVT_TOGGLEBUTTON, [&](wxCommandEvent&) { ++heard; });
    const auto press = [&](std::uint32_t id) {
        wxToggleButton* pressed = button(id);
        // Flipping the value means that pressing a button which is already down sends it up; the
        // panel has to put it back.
        pressed->SetValue(!pressed->GetValue()); // as the toolkit turns it before it reports
        wxCommandEvent event(wxEVT_TOGGLEBUTTON, pressed->GetId());
        event.SetEventObject(pressed);
        pressed->GetEventHandler()->ProcessEvent(event);
    };
    struct Step {
        std::uint32_t pressed;
        bool top, center, alone;
    };
    // Pressing 130 and then 131 moves the mark within the first group. The second press of 131
    // flips it off and the panel restores it. Pressing 132 leaves 131 down, because the label
    // between them ends the group.
    constexpr Step steps[] = {{130, true, false, false},
                              {131, false, true, false},
                              {131, false, true, false}, // the pressed one stays pressed
                              {132, false, true, true}}; // another group
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pressed);
        press(step.pressed);
        EXPECT_EQ(button(130)->GetValue(), step.top);
        EXPECT_EQ(button(131)->GetValue(), step.center);
        EXPECT_EQ(button(132)->GetValue(), step.alone);
    }
    // The repeated press is reported as well, although it changes nothing.
    EXPECT_EQ(heard, 4);
    // A button showing a picture keeps its text for its tip only.
    EXPECT_EQ(button(130)->GetLabel(), "");
    EXPECT_EQ(panel->GetControlText(130), "Top");
    EXPECT_EQ(panel->GetControlText(131), "Center");
    EXPECT_EQ(panel->GetControlText(999), "");
    auto* mixed = dynamic_cast<wxCheckBox*>(panel->GetControl(133));
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(mixed->Is3State());
    // The mixed state can be set by the program, but the user's clicks cannot reach it.
    EXPECT_FALSE(mixed->Is3rdStateAllowedForUser());
    mixed->Set3StateValue(wxCHK_UNDETERMINED);
    EXPECT_EQ(mixed->Get3StateValue(), wxCHK_UNDETERMINED);
}

TEST_F(DialogStylesAndHelp, HelpButtonsAskForTheTemplatesContextWhileHelpIsAvailable) {
    {
        // Created while no help hook is set, which is why its Help buttons start out disabled.
        ui_Dialog without;
        ASSERT_TRUE(without.Create(nullptr, 9003));
        EXPECT_FALSE(shell_IsHelpAvailable());
        EXPECT_FALSE(without.GetControl(9)->IsEnabled());
        EXPECT_FALSE(without.GetControl(57670)->IsEnabled());
    }
    std::vector<shell_HelpRequest> asked;
    // Setting a hook makes help available; its return value tells the caller whether the request
    // was met.
    shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request);
        return true;
    });
    ui_Dialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, 9003));
    EXPECT_TRUE(dialog.GetControl(57670)->IsEnabled());
    Click(dialog.GetControl(57670));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file, shell_HelpFile::Reference);
    EXPECT_EQ(asked[0].command, shell_kHelpContext);
    // The context is a fixed base plus the template's number: 0x20000 is 131072, so 9003 gives
    // 140075.
    EXPECT_EQ(asked[0].context, 0x20000u + 9003);

    // A dialog that handles its Help button itself asks for nothing on its behalf.
    bool handled = false;
    // This handler sits on the button and does not call Skip, so the event ends there and never
    // travels up to the dialog.
    dialog.GetControl(9)->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { handled = true; });
    Click(dialog.GetControl(9));
    EXPECT_TRUE(handled);
    EXPECT_EQ(asked.size(), 1u);

    auto* panel = new ui_Panel;
    ASSERT_TRUE(panel->Create(&dialog, 9003));
    // The panel has its own button 9. The handler above was bound to the dialog's, so this click
    // asks for help again, with the context of the panel's template.
    Click(panel->GetControl(9));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].context, 0x20000u + 9003);
    EXPECT_TRUE(shell_ShowHelp(shell_HelpFile::Tutorial, shell_kHelpContents, 0));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].file, shell_HelpFile::Tutorial);
    EXPECT_EQ(asked[2].command, shell_kHelpContents);
}

// The panel mode of the file dialog: a template of the test's beside the file list.
TEST(FileDialogPanel, TextsFilterPanelAndOkCallbackReachTheDialog) {
    res_Module module{"file panel tests", res_ModuleKind::Program};
    res_DialogTemplate panel;
    panel.width = 300; // the whole dialog's size; the panel keeps only its controls' room
    panel.height = 200;
    panel.controls = {{140, "check box", "Keep", 5, 5, 60, 12, 0}};
    module.AddDialog(9010, panel);
    testdata::TempFolder folder;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog lists the folder.
    std::ofstream(folder.Path() / "a.txt") << "a";

    // Counts the calls of onOk, the accepted one included, which is why it ends at 2.
    int refused = 0;
    std::vector<std::string> boxes;
    // Answers the warning about the missing file at once; a real box would stop the timer's steps
    // until someone closed it.
    const auto previousBox = ui_SetMessageBoxHook([&](const ui_MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return int(ui_kIdOk);
    });
    ui_FilePanelDialog* shown = nullptr;
    ui_FileDialogRequest request;
    request.title = "Pick";
    request.folder = folder.Path().string();
    request.filter = "Text (*.txt)|*.txt|All Files (*.*)|*.*||";
    request.filterIndex = 1;
    request.okText = "&Import";
    request.cancelText = "Close";
    request.panelTemplate = 9010;
    request.onInit = [&](ui_FilePanelDialog& dialog) { shown = &dialog; };
    request.onOk = [&](ui_FilePanelDialog& dialog) {
        EXPECT_EQ(dialog.GetPaths(), std::vector<std::string>{(folder.Path() / "a.txt").string()});
        // The first call compares 1 > 1 and refuses; the second compares 2 > 1 and accepts.
        return ++refused > 1; // the first OK is refused
    };
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // shown stays null until onInit has run. Until the dialog is on the screen, the timer
        // starts itself again in 20 ms and checks nothing.
        if (!shown || !shown->GetWindow()->IsShownOnScreen()) {
            timer.StartOnce(20);
            return;
        }
        EXPECT_EQ(shown->GetFilterIndex(), 1);
        EXPECT_EQ(shown->GetFolder(), folder.Path().string());
        EXPECT_NE(dynamic_cast<wxCheckBox*>(shown->GetControl(140)), nullptr);
        // Compared with the template's full width of 300 units, to show that the panel was cut
        // down to its one check box.
        EXPECT_LT(shown->GetPanel()->GetSize().GetWidth(),
                  static_cast<ui_Panel*>(shown->GetPanel())
                      ->DialogToPixels(wxRect(0, 0, 300, 200))
                      .GetWidth());
        wxWindow* window = shown->GetWindow();
        EXPECT_EQ(window->GetLabel(), "Pick");
        EXPECT_EQ(window->FindWindow(wxID_OK)->GetLabel(), "&Import");
        EXPECT_EQ(window->FindWindow(wxID_CANCEL)->GetLabel(), "Close");
        shown->SelectPath("missing.txt");
        shown->PressOk(); // an open needs a file that is there
        EXPECT_EQ(boxes.size(), 1u);
        // The missing name is stopped before onOk is asked, so the callback has not been called
        // yet.
        EXPECT_EQ(refused, 0);
        // A bare name is taken relative to the dialog's folder; onOk sees the full path.
        shown->SelectPath("a.txt");
        shown->PressOk();
        // The refused OK must leave the dialog open, so that the next press can be accepted and
        // end it.
        EXPECT_TRUE(window->IsShown());
        shown->PressOk();
    });
    // Must be started before the dialog opens, since ui_FileDialog does not return until the
    // dialog is finished.
    timer.StartOnce(50);
    const ui_FileDialogResult result = ui_FileDialog(request);
    ui_SetMessageBoxHook(previousBox);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.path, (folder.Path() / "a.txt").string());
    EXPECT_EQ(refused, 2);
}

} // namespace
