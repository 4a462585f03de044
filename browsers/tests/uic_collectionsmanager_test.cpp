/*
 * These tests run the Content Packs dialog against a world of four packs and check what it shows
 * and what it hands to the repository. Because a modal dialog blocks its caller, Run lets a timer
 * start the test's actions from inside the dialog's own event loop. Those actions read the
 * controls, change checks and end the dialog through Press, and the assertions follow once Run has
 * returned. One test leaves with OK and looks at the enabled flags in memory and in the written
 * file; the other leaves with Cancel and compares the flags with a snapshot.
 */
#include "browsers/uic/collectionsmanager.h"

#include "browsers/tests/browsers_world.h"

#include "editors/cui/treectrl.h"
#include "platform/imaging/codec.h"
#include "platform/ui/screenshot.h"
#include "repository/rep/register.h"
#include "testdata/photo.h"

#include <gtest/gtest.h>

#include <wx/statbmp.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <map>

namespace {

using namespace browserstest;

// Four packs: "four" of another universe with a picture larger than the area, "one" free with a
// small picture, "three" required, "two" of the current universe with its volume missing and no
// picture.
class UicCollectionsManager : public BrowsersWorld {
public:
    void SetUp() override {
        BrowsersWorld::SetUp();
        const auto pictures = m_folder / "pictures";
        std::filesystem::create_directories(pictures);
        imk_EncodeFile(testdata::MakePhotograph(80, 60), pictures / "one.bmp",
                       imk_EncodeOptions{imk_Format::Bmp});
        imk_EncodeFile(testdata::MakePhotograph(900, 700), pictures / "four.bmp",
                       imk_EncodeOptions{imk_Format::Bmp});
        SetPictureFolder(pictures);
        WritePack(
            {kPackOne, "one", {{kApple, "apple"}}, "", false, true, "The free pack.", "one.bmp"});
        WritePack({kPackTwo,
                   "two",
                   {{kBanana, "banana"}},
                   kUniverseOne,
                   false,
                   false,
                   "Needs its disc.",
                   ""});
        WritePack({kPackThree, "three", {}, kUniverseTwo, true, true, "", ""});
        WritePack({kPackFour,
                   "four",
                   {{kCherry, "cherry"}},
                   kUniverseTwo,
                   false,
                   true,
                   "Another world.",
                   "four.bmp"});
        Start();
        // With this universe current, "two" stays changeable and "four" is the listed pack that
        // the dialog must disable.
        Real().m_currentUniverse = typ_GUID(kUniverseOne);
    }

    // Runs the dialog; act is called once it is up and must end it.
    int Run(uic_CollectionsManager& dialog, std::function<void()> act) {
        // The timer and the lambda's captured references live on this stack frame, which outlasts
        // them because DoModal returns only after the dialog has ended.
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // If the timer fires before the modal loop runs, act could not end the dialog, so the
            // check is repeated 20 ms later.
            if (!dialog.IsModal()) {
                timer.StartOnce(20);
                return;
            }
            act();
        });
        // It has to be armed before DoModal, which does not return until act has ended the dialog.
        // Being one-shot, it runs act a single time.
        timer.StartOnce(50);
        return dialog.DoModal();
    }
    static void Press(uic_CollectionsManager& dialog, int id) {
        wxWindow* button = dialog.GetControl(static_cast<std::uint32_t>(id));
        // A fatal assertion leaves only Press; the calling test goes on, with the dialog still
        // open.
        ASSERT_NE(button, nullptr);
        // The dialog binds its handlers by control id, so the event must carry the button's own id
        // to reach the right one.
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        // The event is handled before this returns. As a command event it climbs from the button
        // to the dialog, where the handlers are bound.
        button->ProcessWindowEvent(event);
    }
    // Pack name -> the item's state: checked, enabled, image.
    static std::map<std::string, std::string> Items(cui_DisableTreeCtrl& tree) {
        // The map sorts by name, so the comparison does not depend on the order of the items in
        // the tree.
        std::map<std::string, std::string> items;
        wxTreeItemIdValue cookie;
        for (auto item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
             item = tree.GetNextChild(tree.GetRootItem(), cookie)) {
            const int state = tree.GetItemState(item);
            items[tree.GetItemText(item).utf8_string()] =
                std::string(tree.GetCheck(item) ? "on" : "off") +
                (state >= cui_DisableTreeCtrl::kUncheckedDisabled ? " fixed" : "") + " image " +
                std::to_string(tree.GetItemImage(item));
        }
        return items;
    }
    static wxTreeItemId Find(cui_DisableTreeCtrl& tree, const char* name) {
        return tree.FindItemByText(name);
    }
};

TEST_F(UicCollectionsManager, ListsThePacksThatMayBeOffAndOkAppliesEveryCheck) {
    uic_CollectionsManager dialog(nullptr);
    std::map<std::string, std::string> items;
    struct Shown {
        std::string description;
        wxRect picture;
        bool hasPicture;
    };
    std::map<std::string, Shown> shown;
    const int result = Run(dialog, [&] {
        cui_DisableTreeCtrl& tree = *dialog.GetTree();
        items = Items(tree);
        for (const char* name : {"one", "two", "four"}) {
            // Selecting sends the tree's selection event, whose handler fills the description and
            // picture that the next statement copies. The controls hold only the latest selection,
            // hence a copy for each pack.
            tree.SelectItem(Find(tree, name));
            shown[name] = {dialog.GetDescription()->GetValue().utf8_string(),
                           dialog.GetPicture()->GetRect(), dialog.GetPicture()->GetBitmap().IsOk()};
        }
        // The loop ended on "four"; going back to "one" puts a centred picture into the
        // screenshot.
        tree.SelectItem(Find(tree, "one"));
        dialog.Raise();
        EXPECT_TRUE(ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/content_packs.png", &dialog));
        // The user can change only the items that are not fixed.
        for (const char* name : {"one", "two"})
            tree.SetCheck(Find(tree, name), false);
        Press(dialog, 1);
    });
    EXPECT_EQ(result, 1);
    // "three" is absent because required packs are not listed. "two" has image 1 because its
    // volume is missing, and "four" is checked but fixed.
    EXPECT_EQ(items,
              (std::map<std::string, std::string>{
                  {"four", "on fixed image 0"}, {"one", "on image 0"}, {"two", "off image 1"}}));
    const wxRect area = dialog.GetPictureArea();
    EXPECT_EQ(shown["one"].description, "The free pack.");
    EXPECT_TRUE(shown["one"].hasPicture);
    // The 80 by 60 picture fits the area, so half of what is left over on each axis becomes its
    // offset.
    EXPECT_EQ(shown["one"].picture,
              wxRect(area.x + (area.width - 80) / 2, area.y + (area.height - 60) / 2, 80, 60));
    EXPECT_EQ(shown["two"].description, "Needs its disc.");
    EXPECT_FALSE(shown["two"].hasPicture);
    EXPECT_TRUE(shown["four"].hasPicture);
    // 900 by 700 leaves no margin on either axis, so the control covers the whole area.
    EXPECT_EQ(shown["four"].picture, area);

    EXPECT_FALSE(Real().IsContentPackEnabled(typ_GUID(kPackOne)));
    EXPECT_FALSE(Real().IsContentPackEnabled(typ_GUID(kPackTwo)));
    // The required pack has no tree item, so OK never passes it to the repository and its flag
    // must stay on.
    EXPECT_TRUE(Real().IsContentPackEnabled(typ_GUID(kPackThree)));
    // OK does pass on the disabled item, with the check it was filled with, so the flag keeps its
    // value.
    EXPECT_TRUE(Real().IsContentPackEnabled(typ_GUID(kPackFour)));
    rep_UnregisterRepository(); // writes the flags
    const std::string enabled = EnabledFile();
    // A pack that is off is marked by its GUID followed by "*N"; the pack left on must have no
    // such mark.
    EXPECT_NE(enabled.find(typ_GUID(kPackOne).GetString() + "*N"), std::string::npos);
    EXPECT_NE(enabled.find(typ_GUID(kPackTwo).GetString() + "*N"), std::string::npos);
    EXPECT_EQ(enabled.find(typ_GUID(kPackFour).GetString() + "*N"), std::string::npos);
}

TEST_F(UicCollectionsManager, CancelChangesNothing) {
    std::map<std::string, bool> before;
    for (const char* pack : {kPackOne, kPackTwo, kPackThree, kPackFour})
        before[pack] = Real().IsContentPackEnabled(typ_GUID(pack));
    uic_CollectionsManager dialog(nullptr);
    const int result = Run(dialog, [&] {
        cui_DisableTreeCtrl& tree = *dialog.GetTree();
        // Both changeable checks are flipped, whatever they were, so an edit that leaked through
        // Cancel would differ from the snapshot.
        for (const char* name : {"one", "two"})
            tree.SetCheck(Find(tree, name), !tree.GetCheck(Find(tree, name)));
        Press(dialog, 2);
    });
    EXPECT_EQ(result, 2);
    for (const char* pack : {kPackOne, kPackTwo, kPackThree, kPackFour})
        EXPECT_EQ(Real().IsContentPackEnabled(typ_GUID(pack)), before[pack]) << pack;
}

} // namespace
