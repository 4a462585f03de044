// Property sheets: pages from their own templates, run modally with buttons, modelessly and
// embedded over a placeholder; first and later activations; the active page's help context.
#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/command.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propertysheet.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/stattext.h>

#include <functional>
#include <vector>

namespace {

// Counts what the sheet tells it.
class CountingPage : public ui_PropertyPage {
public:
    explicit CountingPage(std::uint32_t templateId) : ui_PropertyPage(templateId) {}

    int first = 0;
    // Counts the first activation too, so it is at least as large as first once the page has been
    // shown.
    int every = 0;
    int ok = 0;
    bool controlsAtFirst = false; // the template's edit existed at the first activation

protected:
    void OnFirstActivate() override {
        ++first;
        // 101 is the edit in both fixture templates; finding it proves the controls are made
        // before this call.
        controlsAtFirst = GetControl(101) != nullptr;
    }
    void OnActivate() override { ++every; }
    void OnOK() override { ++ok; }
};

class TwoPageSheet : public ui_PropertySheet {
public:
    explicit TwoPageSheet(wxWindow* parent, std::size_t firstPage = 0)
        : ui_PropertySheet(9320, parent, firstPage) {
        // The members below are already constructed when this body runs, so their addresses can go
        // to the sheet. They are destroyed before the base class, and leave the sheet then.
        AddPage(one);
        AddPage(two);
    }

    CountingPage one{9301};
    CountingPage two{9302};
    int initialised = 0;
    std::function<void()> onInit; // runs inside the modal loop

protected:
    void OnInitDialog() override {
        ++initialised;
        // Queued rather than called, so it runs after this method returns, once the event loop
        // turns. DoModal blocks its caller, so this is how a test acts on an open sheet.
        if (onInit)
            wxTheApp->CallAfter(onInit);
    }
};

void Click(wxWindow* button) {
    // A failed assertion here leaves Click only; the calling test goes on.
    ASSERT_NE(button, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // ProcessEvent runs the handlers before it returns, so a test can check the outcome on the
    // next line.
    button->GetEventHandler()->ProcessEvent(event);
}

// Two page templates, the second in a larger font, and the sheet's caption.
class UiPropertySheet : public ::testing::Test {
protected:
    UiPropertySheet() {
        // One template object is registered twice; only the caption and the font size change
        // between the two calls.
        res_DialogTemplate page;
        page.kind = res_DialogKind::Page;
        page.caption = "First";
        page.width = 120;
        page.height = 80;
        page.controls = {{100, "static", "Name:", 7, 9, 30, 8, 0},
                         {101, "edit", "", 40, 7, 60, 12, 0}};
        m_module.AddDialog(9301, page);
        page.caption = "Second";
        page.fontPoints = 12;
        m_module.AddDialog(9302, page);
        // The string has the id that the sheets pass to their constructor, which is how they come
        // by their caption.
        const res_StringEntry caption{9320, "Test Sheet"};
        m_module.AddStrings({&caption, 1});
    }

    // Pages and sheets are given ids, not this module, so it must exist while they look their
    // templates up. As a fixture member it outlives the sheets declared in a test body.
    res_Module m_module{"property sheet tests", res_ModuleKind::Program};
};

TEST_F(UiPropertySheet, ModalRunTellsFirstAndLaterActivationsApartAndRunsOkOnActivatedPages) {
    TwoPageSheet sheet(nullptr);
    std::vector<int> seen;
    sheet.onInit = [&] {
        EXPECT_EQ(sheet.GetWindow()->GetLabel(), "Test Sheet");
        EXPECT_EQ(sheet.GetTabControl()->GetPageCount(), 2u);
        EXPECT_EQ(sheet.GetTabControl()->GetPageText(1), "Second");
        EXPECT_TRUE(sheet.one.IsActivated());
        EXPECT_FALSE(sheet.two.IsActivated());
        EXPECT_TRUE(sheet.one.controlsAtFirst);
        // A page keeps its template's font.
        EXPECT_EQ(sheet.one.GetWindow()->GetFont().GetPointSize(), 8);
        EXPECT_EQ(sheet.two.GetWindow()->GetFont().GetPointSize(), 12);
        // A tab the user picks comes through the tab control's event.
        sheet.GetTabControl()->SetSelection(1);
        EXPECT_TRUE(sheet.SetActivePage(sheet.one));
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActivePage(), &sheet.two);
        // Page one is activated at the start and again by SetActivePage; page two by SetSelection
        // and again by SetActivePage. That makes one first and two activations for each.
        seen = {sheet.one.first, sheet.one.every, sheet.two.first, sheet.two.every};
        // Apply exists but starts disabled, while Help is not made unless asked for, so its lookup
        // gives null.
        EXPECT_FALSE(sheet.GetButton(ui_kSheetApply)->IsEnabled());
        EXPECT_EQ(sheet.GetButton(ui_kSheetHelp), nullptr);
        Click(sheet.GetButton(ui_kSheetOk));
    };
    EXPECT_EQ(sheet.DoModal(), 1);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 2}));
    EXPECT_EQ(sheet.initialised, 1);
    EXPECT_EQ(sheet.one.ok, 1);
    EXPECT_EQ(sheet.two.ok, 1);
    // The run destroys the windows but not the page objects, so their counters can still be read.
    EXPECT_EQ(sheet.GetWindow(), nullptr);
    EXPECT_EQ(sheet.one.GetWindow(), nullptr);
    EXPECT_FALSE(sheet.one.IsActivated());

    // A second run makes the pages anew, starting on the page last active; Cancel runs no OK.
    sheet.onInit = [&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1u);
        EXPECT_FALSE(sheet.one.IsActivated());
        Click(sheet.GetButton(ui_kSheetCancel));
    };
    EXPECT_EQ(sheet.DoModal(), 2);
    // Page two was activated anew in the second run. Page one was never shown in it, so its count
    // stays at 1.
    EXPECT_EQ(sheet.two.first, 2);
    EXPECT_EQ(sheet.one.first, 1);
    EXPECT_EQ(sheet.one.ok, 1);
}

TEST_F(UiPropertySheet, HiddenApplyTakesNoTabStopAndHelpAsksForTheActivePage) {
    std::vector<std::uint32_t> contexts;
    // The hook holds a reference to contexts, so it is removed at the end of the test, before
    // contexts goes away.
    shell_SetHelpHook([&](const shell_HelpRequest& request) {
        contexts.push_back(request.context);
        return true;
    });
    TwoPageSheet sheet(nullptr, 1);
    sheet.SetButtons({ui_kSheetOk, ui_kSheetCancel, ui_kSheetApply, ui_kSheetHelp});
    sheet.onInit = [&] {
        wxButton* apply = sheet.GetButton(ui_kSheetApply);
        wxButton* help = sheet.GetButton(ui_kSheetHelp);
        ASSERT_TRUE(apply && help);
        // A disabled button takes no focus either, so Apply is enabled first; then hiding it is
        // the sole cause of the change.
        apply->Enable();
        EXPECT_TRUE(apply->CanAcceptFocusFromKeyboard());
        apply->Hide();
        EXPECT_FALSE(apply->CanAcceptFocusFromKeyboard());
        // The buttons stand in a row from OK to Help, right-aligned under the tabs.
        EXPECT_LT(sheet.GetButton(ui_kSheetOk)->GetPosition().x,
                  sheet.GetButton(ui_kSheetCancel)->GetPosition().x);
        EXPECT_EQ(help->GetRect().GetRight(), sheet.GetTabControl()->GetRect().GetRight());
        EXPECT_TRUE(help->IsEnabled());
        Click(help);
        sheet.SetActivePage(0);
        Click(help);
        sheet.EndDialog(ui_kSheetCancel);
    };
    EXPECT_EQ(sheet.DoModal(), 2);
    // The context is 0x20000 plus the active page's template id. The sheet opened on its second
    // page, so 9302 comes before 9301.
    EXPECT_EQ(contexts, (std::vector<std::uint32_t>{0x20000u + 9302, 0x20000u + 9301}));
    shell_SetHelpHook({});
}

TEST_F(UiPropertySheet, ModelessSheetHidesWhenClosedAndKeepsItsActivePage) {
    TwoPageSheet sheet(nullptr);
    sheet.SetTabImages({wxBitmap(16, 16), wxBitmap(16, 16)});
    ASSERT_TRUE(sheet.Create());
    // Images go to the tabs in page order, so the image index equals the page index.
    EXPECT_EQ(sheet.GetTabControl()->GetPageImage(0), 0);
    EXPECT_EQ(sheet.GetTabControl()->GetPageImage(1), 1);
    // With a window already there, a second Create and a modal run are both refused, and the
    // window stays shown.
    EXPECT_FALSE(sheet.Create());
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_TRUE(sheet.GetWindow()->IsShown());
    EXPECT_EQ(sheet.GetButton(ui_kSheetOk), nullptr);
    sheet.SetActivePage(1);
    sheet.GetWindow()->Close();
    ASSERT_NE(sheet.GetWindow(), nullptr);
    EXPECT_FALSE(sheet.GetWindow()->IsShown());
    sheet.GetWindow()->Show();
    EXPECT_EQ(sheet.GetActivePage(), &sheet.two);
    EXPECT_EQ(sheet.GetTabControl()->GetSelection(), 1);
    // One first activation per page: closing and showing again counts as neither a new first
    // activation nor a new initialisation.
    EXPECT_EQ(sheet.one.first + sheet.two.first, 2);
    EXPECT_EQ(sheet.initialised, 1);
}

TEST_F(UiPropertySheet, EmbeddedSheetTakesThePlaceholdersPlace) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(500, 400));
    auto* before = new wxStaticText(frame, wxID_ANY, "before", wxPoint(5, 5));
    auto* placeholder = new wxStaticText(frame, 5312, "", wxPoint(20, 30), wxSize(300, 250));
    {
        TwoPageSheet sheet(frame);
        ASSERT_TRUE(sheet.CreateEmbedded(*placeholder));
        wxWindow* window = sheet.GetWindow();
        EXPECT_EQ(window->GetParent(), frame);
        EXPECT_EQ(window->GetRect(), placeholder->GetRect());
        EXPECT_FALSE(placeholder->IsShown());
        // An embedded sheet has no button row, so the tabs fill the whole window.
        EXPECT_EQ(sheet.GetTabControl()->GetSize(), window->GetClientSize());
        // Keyboard traversal follows sibling order, so the window must come directly after the
        // hidden placeholder to keep its place among the frame's controls.
        EXPECT_EQ(before->GetNextSibling(), placeholder);
        EXPECT_EQ(placeholder->GetNextSibling(), window);
        EXPECT_EQ(sheet.initialised, 1);
        // Creating the sheet activates page one once; returning to it below makes two activations,
        // still with one first.
        EXPECT_EQ(sheet.one.every, 1);
        sheet.SetActivePage(1);
        sheet.SetActivePage(0);
        EXPECT_EQ(sheet.one.first, 1);
        EXPECT_EQ(sheet.one.every, 2);
    }
    // The sheet took its window with it.
    EXPECT_EQ(placeholder->GetNextSibling(), nullptr);
    frame->Destroy();
}

TEST_F(UiPropertySheet, PagesJoinOnlyBeforeTheWindowAndLeaveWhenDestroyed) {
    TwoPageSheet sheet(nullptr);
    {
        CountingPage extra(9301);
        sheet.AddPage(extra);
        EXPECT_EQ(sheet.GetPageCount(), 3u);
    }
    // A destroyed page takes itself off the sheet, which would otherwise hold a pointer to a dead
    // object.
    EXPECT_EQ(sheet.GetPageCount(), 2u);
    ASSERT_TRUE(sheet.Create());
    CountingPage late(9302);
    EXPECT_FALSE(sheet.AddPage(late));
    EXPECT_EQ(late.GetSheet(), nullptr);
    // Index 2 is one past the last page: the call fails and the active page stays as it was.
    EXPECT_FALSE(sheet.SetActivePage(2));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.one);
}

} // namespace

// A wizard page that answers Back, Next and Finish as it is told and asks for its buttons.
class WizardPage : public ui_PropertyPage {
public:
    WizardPage(std::uint32_t templateId, std::uint32_t buttons)
        : ui_PropertyPage(templateId), buttons(buttons) {}

    std::uint32_t buttons;
    // Answers to Back and Next: 0 moves to the neighbouring page, -1 stays, and a template id
    // jumps to that page.
    std::int32_t back = 0;
    std::int32_t next = 0;
    bool finish = true;
    int finishes = 0;

protected:
    // Runs at each activation, so the buttons return to this page's own set whenever the wizard
    // comes back to it.
    void OnActivate() override { GetSheet()->SetWizardButtons(buttons); }
    std::int32_t OnWizardBack() override { return back; }
    std::int32_t OnWizardNext() override { return next; }
    bool OnWizardFinish() override {
        ++finishes;
        return finish;
    }
};

TEST_F(UiPropertySheet, WizardMovesByThePagesAnswersAndEndsWithFinish) {
    // Declared before the pages, so the pages are destroyed first and can still leave the sheet.
    ui_PropertySheet sheet(9320, nullptr);
    WizardPage first(9301, ui_kWizardNext);
    WizardPage second(9302, ui_kWizardBack | ui_kWizardNext);
    WizardPage last(9301, ui_kWizardBack | ui_kWizardDisabledFinish);
    // The last page shares the first one's template: answers name pages by template, the first
    // of that id.
    sheet.AddPage(first);
    sheet.AddPage(second);
    sheet.AddPage(last);
    sheet.SetWizardMode();
    EXPECT_TRUE(sheet.IsWizard());
    int result = 0;
    // Queued before DoModal and run by its loop, when the sheet's window and buttons exist.
    wxTheApp->CallAfter([&] {
        wxButton* back = sheet.GetButton(ui_kSheetBack);
        wxButton* next = sheet.GetButton(ui_kSheetNext);
        wxButton* finish = sheet.GetButton(ui_kSheetFinish);
        ASSERT_TRUE(back && next && finish && sheet.GetButton(ui_kSheetCancel));
        EXPECT_EQ(sheet.GetButton(ui_kSheetOk), nullptr);
        EXPECT_EQ(finish->GetPosition(), next->GetPosition()); // Finish in Next's place
        EXPECT_FALSE(back->IsEnabled());
        EXPECT_TRUE(next->IsShown());
        EXPECT_FALSE(finish->IsShown());

        first.next = -1; // stays
        Click(next);
        EXPECT_EQ(sheet.GetActiveIndex(), 0u);
        first.next = 0; // the page after
        Click(next);
        EXPECT_EQ(sheet.GetActiveIndex(), 1u);
        EXPECT_TRUE(back->IsEnabled());
        Click(next);
        EXPECT_EQ(sheet.GetActiveIndex(), 2u);
        // The disabled-finish flag swaps Next for a greyed Finish, rather than leaving Next in
        // place.
        EXPECT_FALSE(next->IsShown());
        EXPECT_TRUE(finish->IsShown());
        EXPECT_FALSE(finish->IsEnabled());
        last.back = 9301; // by template id
        Click(back);
        // First and last both use template 9301; the search takes the earlier one, so Back goes
        // from index 2 to 0.
        EXPECT_EQ(sheet.GetActiveIndex(), 0u);
        EXPECT_TRUE(next->IsShown());
        first.next = 9302;
        Click(next);
        second.next = 0;
        Click(next);
        // Replaces the set the last page asked for when activated, so Finish becomes clickable
        // without leaving the page.
        sheet.SetWizardButtons(ui_kWizardBack | ui_kWizardFinish);
        EXPECT_TRUE(finish->IsEnabled());
        last.finish = false; // refused: the run goes on
        Click(finish);
        EXPECT_EQ(sheet.GetActiveIndex(), 2u);
        last.finish = true;
        Click(finish);
    });
    result = sheet.DoModal();
    EXPECT_EQ(result, static_cast<int>(ui_kSheetFinish));
    // The refused click and the accepted one both asked the page, which gives two.
    EXPECT_EQ(last.finishes, 2);
}
