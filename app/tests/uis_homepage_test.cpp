// The Home page in the product's dialog: the picture and its buttons as the page grows, the Tab
// order, the web pages through a stand-in browser, the Pre-Designed page and the tutorial.
#include "app/uis/homepage.h"

#include "app/app/application.h"
#include "app/cui/buttonst.h"
#include "app/tests/app_browserfixture.h"
#include "app/tests/uis_fixture.h"
#include "editors/cui/resizelayout.h"

#include "core/aim/seam.h"
#include "platform/os/codepage.h"
#include "platform/shell/help.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/system.h"

#include <gtest/gtest.h>

#include <wx/statbmp.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using app_test::StandInBrowser;

// The ids 2 and 9 are Close and Help. Design needs a case for each id added here, as it takes any
// unknown one for Help.
constexpr std::uint32_t kButtons[] = {uis_Home::kPreDesignedButton,
                                      uis_Home::kWebPageAButton,
                                      uis_Home::kWebPageBButton,
                                      uis_Home::kTutorialButton,
                                      2,
                                      9};

// The Home page and a page behind it that counts RestoreState.
class HomeDialog : public uis_Main {
public:
    // Made from the second template of PageTemplates, which the test fixture keeps alive as
    // m_templates.
    class SecondPage : public uis_test::TestPage {
    public:
        SecondPage(uis_Main& dialog, int& saved, int& restored)
            : TestPage(dialog, uis_test::kSecondPage, saved), m_restored(restored) {}
        void RestoreState() override { ++m_restored; }

    private:
        int& m_restored;
    };

    HomeDialog() : uis_Main(26603, nullptr) {}
    std::uint32_t GetIconId() const override { return 93; }
    void CreatePages() override {
        // The Home page has to come first: Home() casts page 0, and the Pre-Designed test expects
        // the counting page at index 1.
        AddPage(std::make_unique<QN_SelectHomePanel>(*this));
        AddPage(std::make_unique<SecondPage>(*this, saved, restored));
    }
    // Works only once the dialog has its sheet, so the tests call OnInitDialog first. The cast to
    // a reference throws if page 0 is of another type.
    uis_Home& Home() const { return dynamic_cast<uis_Home&>(*GetSheet()->GetPage(0)); }

    int saved = 0;
    int restored = 0;
};

class UisHome : public ::testing::Test {
protected:
    UisHome() { ui_PinSystemSettings(true); }
    ~UisHome() override {
        // The tutorial test leaves a hook behind that refers to a list on its own stack; cleared
        // here, it cannot be called after that list is gone.
        shell_SetHelpHook({});
        ui_PinSystemSettings(false);
    }

    // Gives the place the page itself names for a control, measured from the picture's corner and
    // not from the page's, so callers add the picture's offset.
    static wxPoint Design(const uis_Home& home, std::uint32_t id) {
        switch (id) {
        case uis_Home::kPreDesignedButton:
            return home.GetPreDesignedButtonPos();
        case uis_Home::kWebPageAButton:
            return home.GetWebPageAButtonPos();
        case uis_Home::kWebPageBButton:
            return home.GetWebPageBButtonPos();
        case uis_Home::kTutorialButton:
            return home.GetTutorialButtonPos();
        case 2:
            return home.GetClosePos();
        default:
            return home.GetHelpPos();
        }
    }

    uis_test::PageTemplates m_templates;
    std::vector<ui_MessageBoxRequest> m_boxes;
    // Answers each box with OK, so that none waits for a user, and keeps the request for the
    // checks. It is declared after m_boxes, so the list exists before the hook and is destroyed
    // after it.
    const aim_SeamGuard m_boxHook{ui_SetMessageBoxHook, [this](const ui_MessageBoxRequest& box) {
                                      m_boxes.push_back(box);
                                      return int(ui_kIdOk);
                                  }};
};

} // namespace

TEST_F(UisHome, CentresThePictureAndPutsEachButtonAtItsDesignPlaceAtItsIconsSize) {
    HomeDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_Home& home = dialog.Home();
    const wxSize page = home.GetLayout()->GetInitialClientSize();
    ASSERT_GT(page.x, 700) << "the template is wider than the picture";
    EXPECT_EQ(home.GetHorizontalOffset(), (page.x - 700) / 2);
    // Only spare height is shared out: a page 600 high gives 50, while one of 500 or less gives 0,
    // so the picture's top is never cut off.
    EXPECT_EQ(home.GetVerticalOffset(), page.y > 500 ? (page.y - 500) / 2 : 0);
    const wxPoint offset(home.GetHorizontalOffset(), home.GetVerticalOffset());
    wxWindow* picture = home.GetControl(uis_Home::kPicture);
    EXPECT_EQ(picture->GetRect(), wxRect(offset, wxSize(700, 500)));
    auto* shown = dynamic_cast<wxStaticBitmap*>(picture);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetBitmap().GetSize(), wxSize(700, 500)) << "picture 28144";
    EXPECT_FALSE(home.GetControl(uis_Home::kBanner)->IsShown());
    EXPECT_FALSE(home.GetControl(uis_Home::kBannerText)->IsShown());
    for (const std::uint32_t id : kButtons) {
        SCOPED_TRACE(id);
        auto* button = dynamic_cast<CButtonST*>(home.GetControl(id));
        ASSERT_NE(button, nullptr);
        // Without an icon the expected size below would be empty too, and a button of no size
        // could pass.
        ASSERT_GT(button->GetIconWidth(), 0);
        // The size comes from the icon and not from the template, and the place is the design
        // place moved by the picture's offset.
        EXPECT_EQ(button->GetRect(),
                  wxRect(Design(home, id) + offset,
                         wxSize(button->GetIconWidth(), button->GetIconHeight())));
    }
    EXPECT_EQ(home.GetCloseButton()->GetIconWidth(), 67) << "the Home page's own Close icon";
}

TEST_F(UisHome, ButtonsKeepTheirPlaceOnThePictureAsTheDialogGrowsAndCannotBeTabbedTo) {
    HomeDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    uis_Home& home = dialog.Home();
    wxWindow* picture = home.GetControl(uis_Home::kPicture);
    // Places are taken relative to the picture, so the comparison below ignores the picture's own
    // move and sees only a button that shifts against it.
    const auto offsets = [&] {
        std::vector<wxPoint> result;
        for (const std::uint32_t id : kButtons)
            result.push_back(home.GetControl(id)->GetPosition() - picture->GetPosition());
        return result;
    };
    const std::vector<wxPoint> before = offsets();
    const wxPoint at = picture->GetPosition();
    const wxSize client = dialog.GetClientSize();
    dialog.SetClientSize(client + wxSize(200, 100));
    // Called with the size just set, so the layout is done at once and does not wait for a size
    // event.
    dialog.GetSheet()->ResizeToDialog(client.x + 200, client.y + 100);
    // Half of the growth goes to each side: 200 by 100 moves the picture by 100 and 50. This holds
    // only if the page was at least 500 high before, since below that part of the growth would go
    // into making room.
    EXPECT_EQ(picture->GetPosition(), at + wxPoint(100, 50)) << "the picture stays centred";
    EXPECT_EQ(offsets(), before);
    for (const std::uint32_t id : kButtons) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(home.GetControl(id)->AcceptsFocusFromKeyboard());
    }
}

TEST_F(UisHome, TheWebButtonsOpenTheirAddressesWhenAllowed) {
    struct Case {
        const char* name;
        std::uint32_t button;
        std::int32_t kind;
        int status;   // of the browser
        bool allowed; // the permission to open web pages
    };
    // Each button has its own kind of address, 2 or 4, and the two failures are spread over both
    // buttons. A status other than 0 is a browser that starts but reports failure.
    constexpr Case kCases[] = {
        {"web site", uis_Home::kWebPageAButton, 2, 0, true},
        {"second page", uis_Home::kWebPageBButton, 4, 0, true},
        {"refused", uis_Home::kWebPageAButton, 2, 0, false},
        {"no browser", uis_Home::kWebPageBButton, 4, 4, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all cases, so boxes of an earlier case would be counted again.
        m_boxes.clear();
        HomeDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        StandInBrowser browser(c.status);
        // Only kind 1 can be refused, and only in the case that asks for it; requests of another
        // kind pass.
        const app_ActionPermission previous =
            app_SetActionPermission([&](std::int32_t kind) { return kind != 1 || c.allowed; });
        dynamic_cast<CButtonST*>(dialog.Home().GetControl(c.button))->Click();
        // Put back right after the click, before any check can leave the test, because the
        // permission refers to the loop's variables.
        app_SetActionPermission(previous);
        if (!c.allowed) {
            // A refusal is silent: the browser is not started, so it leaves no output file, and no
            // box appears.
            EXPECT_FALSE(std::filesystem::exists(browser.Output()));
            EXPECT_TRUE(m_boxes.empty());
            continue;
        }
        // Checked for the failing browser as well, since it receives the address before it reports
        // its status.
        EXPECT_EQ(browser.Arguments(), os_Cp1252ToUtf8(app_MakeWebAddress(c.kind)) + "\n");
        if (c.status == 0) {
            EXPECT_TRUE(m_boxes.empty());
            continue;
        }
        ASSERT_EQ(m_boxes.size(), 1u);
        EXPECT_EQ(m_boxes[0].text, os_Cp1252ToUtf8(app_BasicApplication::LoadString(388)));
    }
}

TEST_F(UisHome, PreDesignedShowsTheSecondPageAndRestoresItsState) {
    HomeDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    dynamic_cast<CButtonST*>(dialog.Home().GetControl(uis_Home::kPreDesignedButton))->Click();
    EXPECT_EQ(dialog.GetSheet()->GetActiveIndex(), 1);
    EXPECT_TRUE(dialog.GetSheet()->GetPage(1)->IsShown());
    EXPECT_FALSE(dialog.Home().IsShown());
    // The count runs from the dialog's construction, so setting up the page and then showing it
    // may restore it only once in all.
    EXPECT_EQ(dialog.restored, 1);
}

TEST_F(UisHome, TheTutorialButtonAsksForTheTutorialsContentsOnlyWithHelp) {
    {
        // No help hook is set yet, so the button has to be disabled. The block destroys this
        // dialog before the hook comes.
        HomeDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_FALSE(dialog.Home().GetControl(uis_Home::kTutorialButton)->IsEnabled());
    }
    std::vector<shell_HelpRequest> asked;
    shell_SetHelpHook([&](const shell_HelpRequest& request) {
        asked.push_back(request);
        return true;
    });
    // A new dialog, made with the hook in place, so the test does not rely on an open page
    // noticing the change.
    HomeDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* tutorial = dynamic_cast<CButtonST*>(dialog.Home().GetControl(uis_Home::kTutorialButton));
    ASSERT_TRUE(tutorial->IsEnabled());
    tutorial->Click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].file, shell_HelpFile::Tutorial);
    EXPECT_EQ(asked[0].command, shell_kHelpContents);
}
