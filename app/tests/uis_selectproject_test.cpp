// The Select Project dialog's frame with two pages of the tests' own: placement and the active
// page across runs, the ways it ends, its results, Enter, Help and the pages' anchors.
#include "app/uis/selectproject.h"

#include "app/cui/buttonst.h"
#include "app/tests/uis_fixture.h"
#include "editors/cui/resizelayout.h"
#include "repository/rep/catalogueobject.h"

#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "platform/res/module.h"
#include "platform/shell/help.h"
#include "platform/ui/canvas.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

namespace {

using namespace uis_test;

// The screen size the fixture reports in place of the real monitor's. A placement saved together
// with this size counts as coming from the same screen.
const wxSize kScreen(1024, 768);

// Pins the system settings and the screen size for the length of one test, so sizes and placement
// don't follow the machine it runs on. The destructor undoes both, because they are set through
// free functions and would otherwise reach into the next test.
class UisSelectProject : public ::testing::Test {
protected:
    UisSelectProject() {
        ui_PinSystemSettings(true);
        ui_SetScreenSizeForTests(kScreen);
    }
    ~UisSelectProject() override {
        ui_SetScreenSizeForTests(wxDefaultSize);
        ui_PinSystemSettings(false);
        // The Help test's hook captures a local vector by reference. Clearing it here keeps a
        // later test from calling into a vector that is gone.
        shell_SetHelpHook({});
    }

    // Writes the three profile values the dialog opens from. A failed ASSERT in here returns from
    // this helper, not from the calling test, which carries on with the failure recorded.
    static void Save(const wxRect& rect, wxSize screen, std::int32_t lastPage) {
        // wxRect's GetRight and GetBottom give the last pixel inside, while the profile holds the
        // edge one past it: x 60 with width 700 has GetRight 759 and is stored as 760.
        ASSERT_TRUE(prf_SetSelectProjectRect(
            prf_Rect{rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1}));
        ASSERT_TRUE(prf_SetSelectProjectScreenSize(prf_Size{screen.x, screen.y}));
        ASSERT_TRUE(prf_SetSelectProjectLastPage(lastPage));
    }

    // As a member it exists before a test body creates its dialog and is destroyed after that
    // dialog.
    PageTemplates m_templates;
};

} // namespace

TEST(UisPlacement, RestoresOnlyOnTheSameScreenAndWellInsideIt) {
    struct Case {
        const char* name;
        wxRect saved;
        wxSize savedScreen;
        uis_Placement expected;
    };
    // The screen is checked before the size. On the same screen, 1024 - 1015 = 9 and 768 - 759 = 9
    // pixels to spare still restore, while 1024 - 1017 = 7 or 768 - 761 = 7 maximise, so one tight
    // axis is enough and the limit lies between 7 and 9.
    const Case kCases[] = {
        {"nothing saved", wxRect(-1, -1, 0, 0), wxSize(-1, -1), uis_Placement::Centre},
        {"another screen", wxRect(10, 10, 400, 300), wxSize(800, 600), uis_Placement::Centre},
        {"the same screen", wxRect(10, 10, 400, 300), kScreen, uis_Placement::Restore},
        {"9 pixels short", wxRect(0, 0, 1015, 759), kScreen, uis_Placement::Restore},
        {"7 pixels narrower", wxRect(0, 0, 1017, 300), kScreen, uis_Placement::Maximise},
        {"7 pixels shorter", wxRect(0, 0, 400, 761), kScreen, uis_Placement::Maximise},
        {"saved maximised", wxRect(-4, -4, 1032, 776), kScreen, uis_Placement::Maximise},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uis_DecidePlacement(c.saved, c.savedScreen, kScreen), c.expected);
    }
}

TEST_F(UisSelectProject, OpensOnTheFirstPageWithNothingSavedAndSizesItselfToIt) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_PropSheet* sheet = dialog.GetSheet();
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->GetTabCtrl()->GetTabCount(), 2);
    const int tabHeight = sheet->GetTabCtrl()->GetTabHeight();
    const wxSize page = sheet->GetPage(0)->GetLayout()->GetInitialClientSize();
    // The client area is exactly the tab strip plus the page's initial size. The next check makes
    // that the minimum too, so the user can't shrink the dialog below what the page's layout
    // needs.
    EXPECT_EQ(dialog.GetClientSize(), wxSize(page.x, tabHeight + page.y));
    EXPECT_EQ(dialog.GetMinClientSize(), wxSize(page.x, tabHeight + page.y));
    EXPECT_EQ(sheet->GetPage(0)->GetPosition(), wxPoint(0, tabHeight));
    EXPECT_FALSE(dialog.IsMaximized());
}

TEST_F(UisSelectProject, RestoresTheSavedRectangleAndPageOnTheSameScreen) {
    struct Case {
        std::int32_t lastPage;
        int expectedPage;
    };
    // The sheet has two pages, so 1 is a valid index, while 9 and -1 fall outside and lead to the
    // first page instead of a failure.
    for (const Case c : {Case{1, 1}, Case{9, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.lastPage);
        const wxRect saved(60, 40, 700, 520);
        Save(saved, kScreen, c.lastPage);
        TestDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_EQ(dialog.GetSheet()->GetActiveIndex(), c.expectedPage);
        EXPECT_EQ(dialog.GetRect(), saved);
        EXPECT_EQ(dialog.GetSheet()->GetSize(), dialog.GetClientSize()) << "the sheet follows";
    }
}

TEST_F(UisSelectProject, EndsWithCancelAfterSavingPlacementAndThePageState) {
    enum class Way { CloseButton, Escape, CloseBox };
    for (const Way way : {Way::CloseButton, Way::Escape, Way::CloseBox}) {
        SCOPED_TRACE(int(way));
        // Stores a rectangle and screen that the checks below don't expect. Otherwise the values
        // left by the previous way of closing could pass for ones this dialog saved.
        Save(wxRect(0, 0, 1, 1), wxSize(1, 1), 1);
        TestDialog dialog;
        // DoModal blocks, so the closing action is queued first and runs from the modal loop.
        // Capturing by reference works because the dialog and the loop variable outlive that call.
        wxTheApp->CallAfter([&] {
            switch (way) {
            case Way::CloseButton:
                dialog.GetActivePage()->GetCloseButton()->Click();
                break;
            case Way::Escape: {
                // wxWidgets offers a key to the dialog as a char hook before the focused control
                // sees it. Sending that event directly needs no real keyboard focus.
                wxKeyEvent escape(wxEVT_CHAR_HOOK);
                escape.m_keyCode = WXK_ESCAPE;
                escape.SetEventObject(&dialog);
                dialog.ProcessWindowEvent(escape);
                break;
            }
            case Way::CloseBox:
                dialog.Close();
                break;
            }
        });
        EXPECT_EQ(dialog.DoModal(), uis_kIdCancel);
        EXPECT_EQ(dialog.saved, 1) << "the active page's state";
        // The argument differs from the expected 1, so getting it back would fail the check.
        EXPECT_EQ(prf_GetSelectProjectLastPage(-5), 1);
        prf_Size screen;
        prf_GetSelectProjectScreenSize(screen);
        EXPECT_EQ(screen, (prf_Size{kScreen.x, kScreen.y}));
        prf_Rect rect;
        prf_GetSelectProjectRect(rect);
        // The stored right edge is one past the last pixel, so the difference is the width with no
        // 1 to add.
        EXPECT_EQ(rect.right - rect.left, dialog.GetSize().x);
    }
}

TEST_F(UisSelectProject, AnswersAFileOrALayoutOnce) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    // Declared after the dialog, so it is destroyed first; by then TakeLayoutResult has already
    // removed the dialog's pointer to it.
    rep_IndexObject layout{typ_GUID{}, false};
    const typ_GUID universe("263A3140-12E6-11d3-AD04-00104B98F2E5");
    dialog.SetLayoutResult(&layout, false, universe);
    EXPECT_TRUE(dialog.IsLayoutResult());
    EXPECT_TRUE(dialog.HasUniverse());
    EXPECT_EQ(dialog.GetUniverse(), universe);
    EXPECT_EQ(dialog.TakeLayoutResult(), &layout);
    EXPECT_EQ(dialog.TakeLayoutResult(), nullptr);

    // A file result replaces the layout one, and the return code is OK although no modal loop ever
    // ran here.
    dialog.SetFileResult("/tmp/a.qn", true, true);
    EXPECT_FALSE(dialog.IsLayoutResult());
    // Starts as false so that the check below proves GetFileResult wrote it.
    bool copy = false;
    EXPECT_EQ(dialog.GetFileResult(copy), "/tmp/a.qn");
    EXPECT_TRUE(copy);
    EXPECT_EQ(dialog.GetReturnCode(), uis_kIdOk);
}

TEST_F(UisSelectProject, EnterClicksTheFocusedButtonAndOpensFromTheProjectList) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_PropertyPage* page = dialog.GetActivePage();
    std::vector<int> clicked;
    // Button events travel up from the button to its parent, so one handler on the page records
    // the clicks in order.
    page->Bind(wxEVT_BUTTON, [&](wxCommandEvent& event) { clicked.push_back(event.GetId()); });
    uis_PropSheet* sheet = dialog.GetSheet();
    EXPECT_TRUE(sheet->HandleEnter(page->GetControl(kDesigned)));
    // Enter in the list clicks the Open button rather than the list itself, hence kOpenProject as
    // the second recorded id. The refused control below adds nothing.
    EXPECT_TRUE(sheet->HandleEnter(page->GetControl(kSavedList)));
    EXPECT_FALSE(sheet->HandleEnter(page->GetControl(kCentred))) << "not a listed button";
    EXPECT_EQ(clicked, (std::vector<int>{int(kDesigned), int(kOpenProject)}));
}

TEST_F(UisSelectProject, HelpAsksForThePageContextOnlyWhileHelpIsAvailable) {
    {
        // This dialog is made while no hook is set, so its Help buttons are disabled. The block
        // destroys it before the hook goes in, and the dialog that follows is made with help
        // available.
        TestDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(dialog.GetSheet()->GetPage(i)->GetHelpButton()->IsEnabled());
    }
    std::vector<shell_HelpRequest> asked;
    shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request);
        return true;
    });
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.GetSheet()->SetActivePage(1);
    dialog.GetActivePage()->GetHelpButton()->Click();
    // The page's button asks for that page's own context, whereas the dialog's OnHelp opens the
    // contents of the tutorial.
    dialog.OnHelp();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].context, shell_kHelpDialogBase + kSecondPage);
    EXPECT_EQ(asked[0].command, shell_kHelpContext);
    EXPECT_EQ(asked[1].file, shell_HelpFile::Tutorial);
    EXPECT_EQ(asked[1].command, shell_kHelpContents);
}

TEST_F(UisSelectProject, AnchoredControlsFollowTheGrowingPage) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_PropertyPage* page = dialog.GetActivePage();
    const wxPoint centred = page->GetControl(kCentred)->GetPosition();
    const wxPoint cornered = page->GetControl(kCornered)->GetPosition();
    const wxPoint help = page->GetHelpButton()->GetPosition();
    const wxSize client = dialog.GetClientSize();
    // The width grows by 100 and the height stays. A centred control moves by half of that, 50,
    // and one anchored to the right corner by the full 100, with y unchanged for both.
    dialog.SetClientSize(client + wxSize(100, 0));
    dialog.GetSheet()->ResizeToDialog(client.x + 100, client.y);
    EXPECT_EQ(page->GetControl(kCentred)->GetPosition(), centred + wxPoint(50, 0));
    EXPECT_EQ(page->GetControl(kCornered)->GetPosition(), cornered + wxPoint(100, 0));
    EXPECT_EQ(page->GetHelpButton()->GetPosition(), help + wxPoint(100, 0));
}

TEST_F(UisSelectProject, IconButtonsTakeTheirIconsSizeInTheTemplatesCorner) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_PropertyPage* page = dialog.GetActivePage();
    CButtonST* help = page->GetHelpButton();
    CButtonST* close = page->GetCloseButton();
    // The template rectangle is in dialog units and must be converted before it can be compared
    // with pixel positions. The button takes its icon's size but keeps the template's bottom right
    // corner.
    const wxRect helpTemplate = page->DialogToPixels(wxRect(195, 125, 40, 20));
    EXPECT_EQ(help->GetSize(), wxSize(61, 32)) << "the product's Help icon";
    EXPECT_EQ(help->GetRect().GetBottomRight(), helpTemplate.GetBottomRight());
    // GetRight is the last pixel inside, so the 1 steps past it and the 2 is the gap: with Help
    // starting at 300, Close ends at 297 and pixels 298 and 299 stay free.
    EXPECT_EQ(close->GetRect().GetRight() + 2 + 1, help->GetRect().GetLeft());
    EXPECT_EQ(close->GetRect().GetBottom(), helpTemplate.GetBottom());
}

TEST_F(UisSelectProject, AClickOnATabShowsItsPageUnderTheTabs) {
    TestDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_TabCtrl* tabs = dialog.GetSheet()->GetTabCtrl();
    EXPECT_EQ(tabs->HitTest(wxPoint(0, 0)), -1) << "left of the first tab";
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    // Three pixels in from the tab's corner lies inside it, clear of the edge.
    click.SetPosition(tabs->GetTabRect(1).GetPosition() + wxPoint(3, 3));
    click.SetEventObject(tabs);
    tabs->ProcessWindowEvent(click);
    uis_PropSheet* sheet = dialog.GetSheet();
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(tabs->GetSelection(), 1);
    EXPECT_FALSE(sheet->GetPage(0)->IsShown());
    EXPECT_TRUE(sheet->GetPage(1)->IsShown());
    EXPECT_EQ(sheet->GetPage(1)->GetRect(),
              wxRect(0, tabs->GetTabHeight(), dialog.GetClientSize().x,
                     dialog.GetClientSize().y - tabs->GetTabHeight()));
    EXPECT_EQ(tabs->GetTabRect(1).GetTop(), 0) << "the selected tab reaches the strip's top";
    EXPECT_GT(tabs->GetTabRect(0).GetTop(), 0);
}
