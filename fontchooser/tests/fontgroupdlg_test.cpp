// The picker's dialog on real windows: groups read from the file, the space figures, Select All
// and Clear All, clicks and keys in the list, and FontsSelected written as the window goes.
#include "fontchooser/bitmapwnd.h"
#include "fontchooser/fontgroupdlg.h"
#include "fontchooser/grouplist.h"
#include "fontchooser/module.h"
#include "testfolder.h"

#include "platform/ui/picture.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>

#include <memory>
#include <string>

namespace {

// The sizes make 600 K with every group chosen. Group3 lacks its Text and names a picture that the
// fixture does not write, so it covers both fallbacks.
constexpr char kThreeGroups[] = "[Data]\r\nNumberOfGroups=3\r\n"
                                "[Group1]\r\nText=Serif\r\nSize=100\r\nImage=a.bmp\r\n"
                                "[Group2]\r\nText=Sans\r\nSize=200\r\nImage=b.bmp\r\n"
                                "[Group3]\r\nSize=300\r\nImage=missing.bmp\r\n";

class CFontGroupDlgTest : public ::testing::Test {
protected:
    CFontGroupDlgTest() {
        folder.WritePicture("a.bmp", 40, 400, 60);
        folder.WritePicture("b.bmp", 40, 400, 50);
    }

    // Creates the dialog without a modal loop, so a test can send events and read the result in
    // line. The choice is written when the returned pointer goes, so tests that read FontsSelected
    // afterwards hold it in an inner scope.
    std::unique_ptr<CFontGroupDlg> Open(const std::string& path, std::int32_t available = 5000,
                                        std::int32_t required = 500) {
        auto dialog = std::make_unique<CFontGroupDlg>(path, available, required);
        EXPECT_TRUE(dialog->Create(nullptr));
        return dialog;
    }
    std::unique_ptr<CFontGroupDlg> Open() { return Open(folder.Path().string()); }

    static wxString Label(CFontGroupDlg& dialog, std::uint32_t control) {
        return dialog.GetControl(control)->GetLabel();
    }
    // Command events climb from the control to its parents, so a handler on the dialog sees this
    // as a real press. ProcessEvent returns after the handlers have run, and the result can be
    // checked at once.
    static void Press(CFontGroupDlg& dialog, std::uint32_t control) {
        wxCommandEvent click(wxEVT_BUTTON, int(control));
        click.SetEventObject(dialog.GetControl(control));
        dialog.GetControl(control)->GetEventHandler()->ProcessEvent(click);
    }
    static CFontGroupList& List(CFontGroupDlg& dialog) {
        return *dynamic_cast<CFontGroupList*>(dialog.GetControl(CFontGroupDlg::kList));
    }
    // The point is in the list's client pixels. Mouse events do not climb to the parent, so this
    // has to go to the list's own handler.
    static void Click(CFontGroupDlg& dialog, wxPoint at) {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.SetPosition(at);
        down.SetEventObject(&List(dialog));
        List(dialog).GetEventHandler()->ProcessEvent(down);
    }
    static void Key(CFontGroupDlg& dialog, int code) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(&List(dialog));
        List(dialog).GetEventHandler()->ProcessEvent(key);
    }

    FontGroupFolder folder;
};

TEST_F(CFontGroupDlgTest, FolderWithAndWithoutItsSlashReadsTheSameFile) {
    folder.WriteIni(kThreeGroups);
    const std::string bare = folder.Path().string();
    auto without = Open(bare);
    auto with = Open(bare + "/");
    EXPECT_EQ(without->GetIniPath(), bare + "/FontGroup.ini");
    EXPECT_EQ(with->GetIniPath(), without->GetIniPath());
    EXPECT_EQ(with->GetGroupCount(), 3);
    EXPECT_EQ(without->GetGroupCount(), 3);
}

TEST_F(CFontGroupDlgTest, TextsComeFromThePickersOwnStrings) {
    folder.WriteIni(kThreeGroups);
    auto dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "Custom Font Options");
    EXPECT_EQ(Label(*dialog, 1002), "Select the font groups you want to install.  Clear the font "
                                    "groups you don't want installed.");
    EXPECT_EQ(Label(*dialog, 1004), "&Select All");
    EXPECT_EQ(Label(*dialog, 1007), "Space Required:");
    EXPECT_EQ(Label(*dialog, CFontGroupDlg::kAvailable), "5000 K");
}

TEST(CFontGroupDlgPictures, CheckPicturesAreTwoCellsOnMaskRed) {
    const res_Image* strip = QN_GetFontChooserModule().FindBitmap(131);
    ASSERT_NE(strip, nullptr);
    const wxImage image = ui_ImageFromPng(*strip);
    ASSERT_EQ(image.GetSize(), wxSize(32, 16));
    // Cuts the strip into two 16 x 16 cells and makes pure red transparent; the order, unchecked
    // then checked, is the one CFontGroupList expects.
    const auto pieces = ui_CutStrip(image, wxSize(16, 16), *wxRED);
    ASSERT_EQ(pieces.size(), 2u);
    for (const wxImage& piece : pieces) {
        EXPECT_EQ(piece.GetAlpha(0, 0), 0) << "the red ground is masked";
        EXPECT_EQ(piece.GetAlpha(8, 8), 255);
    }
    // Counts the 8 x 8 middle of a cell, which leaves out the box's frame. Red below 128 means
    // dark; the masked ground has red at 255 and does not count.
    const auto darkPixels = [](const wxImage& piece) {
        int dark = 0;
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                dark += piece.GetRed(x, y) < 128;
        return dark;
    };
    EXPECT_EQ(darkPixels(pieces[0]), 0) << "an empty box";
    EXPECT_GT(darkPixels(pieces[1]), 5) << "a box with its check mark";
}

TEST_F(CFontGroupDlgTest, SizesAddToTheRequiredSpaceAndClearAllWritesNoGroup) {
    folder.WriteIni(kThreeGroups);
    {
        auto dialog = Open();
        // The 500 K passed in plus 100 + 200 + 300 K for the groups.
        EXPECT_EQ(Label(*dialog, CFontGroupDlg::kRequired), "1100 K");
        const CFontGroupList& list = List(*dialog);
        ASSERT_EQ(list.GetRowCount(), 3u);
        EXPECT_EQ(list.GetRow(1).size, "200 K");
        EXPECT_EQ(list.GetRow(2).name, "error") << "a group without Text";
        EXPECT_EQ(list.GetSelection(), 0);
        Press(*dialog, CFontGroupDlg::kClearAll);
        EXPECT_EQ(Label(*dialog, CFontGroupDlg::kRequired), "500 K");
        // A cleared row shows 0 K in place of its group's 200 K, while the total falls back to the
        // 500 K passed in.
        EXPECT_EQ(list.GetRow(1).size, "0 K");
        EXPECT_FALSE(list.GetRow(1).checked);
        EXPECT_EQ(folder.FontsSelected(), "(none)") << "written only as the window goes";
    }
    EXPECT_EQ(folder.FontsSelected(), "0;0;0;");
    {
        auto dialog = Open();
        // Clearing first makes Select All do the work, whatever choice the dialog opened with.
        Press(*dialog, CFontGroupDlg::kClearAll);
        Press(*dialog, CFontGroupDlg::kSelectAll);
        EXPECT_EQ(Label(*dialog, CFontGroupDlg::kRequired), "1100 K");
    }
    EXPECT_EQ(folder.FontsSelected(), "1;1;1;");
}

TEST_F(CFontGroupDlgTest, ClickTogglesOnlyOnTheCheckPicture) {
    folder.WriteIni(kThreeGroups);
    auto dialog = Open();
    CFontGroupList& list = List(*dialog);
    const wxRect picture = list.GetPictureRect(1);
    // The middle of the 16-pixel picture. Clearing the second group takes its 200 K off: 1100 -
    // 200 = 900.
    Click(*dialog, picture.GetPosition() + wxPoint(8, 8));
    EXPECT_FALSE(dialog->IsChosen(1));
    EXPECT_EQ(dialog->GetRequiredK(), 900);
    EXPECT_EQ(CBitmapWnd::Get().GetShown(), 1);
    EXPECT_EQ(list.GetSelection(), 1);

    // Thirty pixels right of the picture lies on the name, so the click selects and shows the row
    // but leaves its check alone.
    Click(*dialog, wxPoint(picture.GetRight() + 30, list.GetItemRect(2).GetTop() + 4));
    EXPECT_TRUE(dialog->IsChosen(2)) << "a click on the name does not toggle";
    EXPECT_EQ(CBitmapWnd::Get().GetShown(), 2);
    EXPECT_EQ(dialog->GetRequiredK(), 900);

    // In the picture's column, two pixels above the list's lower edge; this needs a list taller
    // than its three rows.
    Click(*dialog, wxPoint(picture.GetLeft() + 4, list.GetClientSize().y - 2));
    EXPECT_EQ(CBitmapWnd::Get().GetShown(), 2) << "below the rows: the shown group stays";
    EXPECT_EQ(dialog->GetRequiredK(), 900);
}

TEST_F(CFontGroupDlgTest, ArrowKeysMoveTheShownGroupWithinTheList) {
    folder.WriteIni(kThreeGroups);
    auto dialog = Open();
    // Each pair is a key and the group shown after it. Up at the first row and Down at the last
    // stay put, without wrapping.
    constexpr std::pair<int, int> kKeys[] = {
        {WXK_UP, 0}, {WXK_DOWN, 1}, {WXK_DOWN, 2}, {WXK_DOWN, 2}, {WXK_UP, 1}};
    for (const auto& [key, shown] : kKeys) {
        Key(*dialog, key);
        EXPECT_EQ(CBitmapWnd::Get().GetShown(), shown);
        EXPECT_EQ(List(*dialog).GetSelection(), shown);
    }
}

TEST_F(CFontGroupDlgTest, NoGroupsOrACountOutOfBoundsWritesEmpty) {
    // A count below 1 or above the limit gives no groups, even though Group1 is there; text
    // without digits reads as 0. The 500 K total shows that Group1's 10 K was not added.
    for (const char* count : {"0", "-1", "1001", "none"}) {
        SCOPED_TRACE(count);
        folder.WriteIni(std::string("[Data]\r\nNumberOfGroups=") + count +
                        "\r\n[Group1]\r\nText=A\r\nSize=10\r\n");
        {
            auto dialog = Open();
            EXPECT_EQ(dialog->GetGroupCount(), 0);
            EXPECT_EQ(Label(*dialog, CFontGroupDlg::kRequired), "500 K");
            Click(*dialog, wxPoint(5, 5));
            Key(*dialog, WXK_DOWN);
        }
        EXPECT_EQ(folder.FontsSelected(), "Empty");
    }
}

TEST_F(CFontGroupDlgTest, ClosingTheWindowEndsTheDialogAndStillWrites) {
    folder.WriteIni(kThreeGroups);
    {
        CFontGroupDlg dialog(folder.Path().string(), 5000, 500);
        // Queued first, because DoModal blocks: the call runs once the modal loop handles pending
        // events. The dialog may be captured by reference, as DoModal returns before the scope
        // ends.
        wxTheApp->CallAfter([&] { dialog.Close(); });
        // Closing answers 2 here and Continue answers 1; the exported ShowFontChooser is expected
        // to answer 1 for both.
        EXPECT_EQ(dialog.DoModal(), 2);
    }
    EXPECT_EQ(folder.FontsSelected(), "1;1;1;");
    {
        CFontGroupDlg dialog(folder.Path().string(), 5000, 500);
        wxTheApp->CallAfter([&] { Press(dialog, CFontGroupDlg::kContinue); });
        EXPECT_EQ(dialog.DoModal(), 1);
    }
}

} // namespace
