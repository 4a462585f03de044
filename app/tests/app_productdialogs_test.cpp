// The splash screen, the About and Credits boxes, the closing screen and the display test of
// start-up.
#include "app/app/application.h"
#include "app/app/productdialogs.h"

#include "testdata/tempfolder.h"

#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/os/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/aim/seam.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// A missing control or one of another class gives "(no edit)", so a wrong id fails as a readable
// text mismatch and never as a null access.
wxString Text(const ui_Dialog& dialog, std::uint32_t id) {
    auto* edit = dynamic_cast<wxTextCtrl*>(dialog.GetControl(id));
    return edit ? edit->GetValue() : wxString("(no edit)");
}

// The loaded string goes through the conversion to UTF-8 because the tests compare it with what
// utf8_string() gives for a control's text.
std::string String(std::uint32_t id) {
    return os_Cp1252ToUtf8(app_BasicApplication::LoadString(id));
}

// A folder standing in for the program's, with the named picture in it.
class PictureFolder {
public:
    void Write(const char* name, int width, int height) {
        imk_EncodeFile(imk_Bitmap(width, height, imk_Color{200, 40, 40, 255}),
                       m_folder.Path() / name, imk_EncodeOptions{imk_Format::Bmp, 24});
    }
    std::filesystem::path Path() const { return m_folder.Path(); }

private:
    // Each test declares its PictureFolder before the dialogs that read from it, so the folder
    // outlives the dialogs on the stack.
    testdata::TempFolder m_folder;
};

} // namespace

TEST(QnAboutDialog, ShowsTheTitleTheVersionAndTheLegalNotice) {
    QN_AboutDialog about;
    ASSERT_TRUE(about.Create(nullptr));
    EXPECT_EQ(Text(about, 66).utf8_string(), String(46));
    EXPECT_EQ(Text(about, 67), "18,0,00,35");
    EXPECT_EQ(Text(about, 68).utf8_string(), String(47));
    auto* icon = dynamic_cast<wxStaticBitmap*>(about.GetControl(69));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->GetBitmap().IsOk());
    EXPECT_NE(about.GetControl(70), nullptr) << "Credits...";
}

TEST(QnCreditsDialog, OpensAtTheTopWithTheCaretFirst) {
    QN_CreditsDialog credits;
    ASSERT_TRUE(credits.Create(nullptr));
    auto* edit = dynamic_cast<wxTextCtrl*>(credits.GetControl(71));
    ASSERT_NE(edit, nullptr);
    const std::string text = edit->GetValue().utf8_string();
    // rfind with start 0 can match only at index 0, so this asks whether the text begins with the
    // words, without searching the rest.
    EXPECT_EQ(text.rfind("Quillan 2003", 0), 0u) << text;
    EXPECT_NE(text.find(String(28015)), std::string::npos) << "the last part";
    EXPECT_EQ(edit->GetInsertionPoint(), 0);
    EXPECT_FALSE(edit->IsEditable());
}

TEST(QnPictureDialogs, TakeThePictureSizeCentredOrTheTemplateSizeWithout) {
    PictureFolder folder;
    folder.Write("Splash", 120, 80);
    const wxSize screen = wxGetDisplaySize();
    {
        QN_SplashDialog splash;
        ASSERT_TRUE(splash.Create(folder.Path()));
        EXPECT_TRUE(splash.HasPicture());
        // Half the screen less half the picture: 120 by 80 takes off 60 and 40, so a screen of
        // 1280 by 1024 puts the corner at (580, 472).
        EXPECT_EQ(splash.GetRect(),
                  wxRect(screen.GetWidth() / 2 - 60, screen.GetHeight() / 2 - 40, 120, 80));
        EXPECT_TRUE(splash.HasFlag(wxSTAY_ON_TOP));
    }
    QN_SellupDialog sellup;
    // The folder holds only "Splash". Create must still succeed, and the size then comes from the
    // template's 186 by 95 dialog units, converted to pixels below.
    ASSERT_TRUE(sellup.Create(nullptr, folder.Path())) << "no Sellup picture in the folder";
    EXPECT_FALSE(sellup.HasPicture());
    EXPECT_EQ(sellup.GetSize(), sellup.DialogToPixels(wxRect(0, 0, 186, 95)).GetSize());
}

TEST(QnSellupDialog, EndsOnAnyKey) {
    PictureFolder folder;
    folder.Write("Sellup", 60, 40);
    QN_SellupDialog sellup;
    ASSERT_TRUE(sellup.Create(nullptr, folder.Path()));
    const std::filesystem::path before = std::filesystem::current_path();
    // Queued before ShowModal, which blocks until the dialog ends: the modal loop itself runs this
    // call. Sending the key directly here would reach the dialog before it was modal.
    wxTheApp->CallAfter([&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'Q';
        key.SetEventObject(&sellup);
        sellup.GetEventHandler()->ProcessEvent(key);
    });
    EXPECT_EQ(sellup.ShowModal(), wxID_OK);
    EXPECT_EQ(std::filesystem::current_path(), before) << "the current folder stays";
}

TEST(AppDisplayCheck, TooSmallOrTooFewColoursEndsStartUpWithMessage292) {
    struct Case {
        app_DisplayFacts display;
        bool passes;
    };
    // The first row sits exactly on the limit and passes. Each failing row breaks one condition
    // alone: width 799, height 599, or 8 bits per pixel on a large enough screen.
    constexpr Case kCases[] = {
        {{800, 600, 16}, true},  {{1920, 1080, 24}, true}, {{799, 600, 16}, false},
        {{800, 599, 32}, false}, {{1024, 768, 8}, false},
    };
    auto& app = *app_GetApplication();
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.display.width) + " x " + std::to_string(c.display.height) +
                     " x " + std::to_string(c.display.bitsPerPixel));
        // Declared before the guards, so it is destroyed after them; the hook writes to it by
        // reference.
        std::vector<std::string> messages;
        const aim_SeamGuard display{app_SetDisplaySource, [&] { return c.display; }};
        const aim_SeamGuard box{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                    messages.push_back(request.text);
                                    // The hook answers OK itself, so no real box opens and waits
                                    // for a user.
                                    return int(ui_kIdOk);
                                }};
        // The splash must be up before the check, or its closing on failure could not be told from
        // never having been open.
        ASSERT_NE(app.ShowSplash(), nullptr);
        EXPECT_EQ(app.CheckDisplay(), c.passes);
        EXPECT_EQ(app.GetSplash() != nullptr, c.passes) << "closed on failure";
        EXPECT_EQ(messages,
                  c.passes ? std::vector<std::string>{} : std::vector<std::string>{String(292)});
        // A passing case leaves the splash open, so it is closed here before the next row shows
        // its own.
        app.CloseSplash();
    }
}

TEST(QnPictureDialogs, SplashAndAboutPicture) {
    PictureFolder folder;
    folder.Write("Splash", 320, 200);
    QN_AboutDialog about;
    ASSERT_TRUE(about.Create(nullptr));
    about.Move(20, 20);
    about.Show();
    // On the heap because it is ended with Destroy(), which deletes the window itself; a stack
    // object would be deleted twice.
    auto* splash = new QN_SplashDialog;
    ASSERT_TRUE(splash->Create(folder.Path()));
    splash->ShowWithoutActivating();
    // Lets the pending paint events run, so both windows have drawn themselves before the screen
    // is captured.
    wxTheApp->Yield();
    EXPECT_TRUE(ui_WriteScreenPng(std::string(QN_APP_TEST_OUTPUT_DIR) + "/splash_about.png"));
    splash->Destroy();
    about.Hide();
}
