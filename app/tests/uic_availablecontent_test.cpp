/*
 * Checks the dialog that asks which content pack to use when the installed packs belong to more
 * than one universe. The fixture writes test packs, all switched off, and reloads the repository
 * so that it knows just these. A test then asks NeedsChoice, runs the dialog with a driver that
 * acts on it while it is modal, and calls GetUniverse. That last call is more than a getter: it
 * also switches on the pack that was settled on, so the order of the checks around it matters.
 */
#include "app/uic/availablecontent.h"

#include "cui_repfixture.h"

#include "repository/rep/repository.h"

#include "testdata/photo.h"

#include "platform/imaging/codec.h"
#include "platform/ui/screenshot.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <wx/listbox.h>
#include <wx/statbmp.h>

#include <fstream>

namespace {

using cuitest::Click;
using cuitest::DialogDriver;
using cuitest::TestPack;
namespace fs = std::filesystem;

constexpr const char* kFirstUniverse = "E5000000-0000-0000-0000-000000000001";
constexpr const char* kSecondUniverse = "E5000000-0000-0000-0000-000000000002";
// Ids of the two buttons; kOk is also what ShowModal returns when the choice is accepted.
constexpr std::uint32_t kOk = 1, kCancel = 2;

// A pack of that universe whose volume is on no medium: the repository loads it switched off.
TestPack Pack(const char* id, const char* name, const char* universe, const char* picture = "") {
    // The second id is the pack's own with its first character replaced by D: A1000000-... gives
    // D1000000-.... Pack ids must therefore differ after their first character.
    return {id, name, universe, picture, std::string("D") + (id + 1), "/nowhere", false};
}

// Setting the selection sends no event in wxWidgets, so one is built and sent by hand. Passing the
// double-click type makes the same call accept the entry as well.
void Select(wxListBox& list, int index, wxEventType type = wxEVT_LISTBOX) {
    list.SetSelection(index);
    wxCommandEvent event(type, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    list.ProcessWindowEvent(event);
}

std::vector<std::string> Entries(const wxListBox& list) {
    std::vector<std::string> entries;
    for (unsigned i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetString(i).utf8_string());
    return entries;
}

class UicAvailableContent : public ::testing::Test {
protected:
    UicAvailableContent() {
        fs::create_directories(m_pictures);
        m_packs.SetPictureFolder(m_pictures);
    }
    // The test packs are removed before the reload, so the repository does not carry them into
    // later tests.
    ~UicAvailableContent() override {
        m_packs.Forget();
        cuitest::ReloadRepository();
    }

    // Only these packs are installed, all switched off.
    void Install(const std::vector<TestPack>& packs) {
        // Packs from an earlier call are dropped first, which lets a test install a new set in
        // each pass of a loop. The reload comes last because the repository sees the written packs
        // only then.
        m_packs.Forget();
        m_ids.clear();
        for (const auto& pack : packs) {
            m_packs.Write(pack);
            m_ids.push_back(pack.id);
        }
        cuitest::ReloadRepository();
    }
    // The installed packs that are switched on.
    std::vector<std::string> On() const {
        // Asks the repository each time and lists the ids in the order they were installed.
        std::vector<std::string> on;
        for (const auto& id : m_ids)
            if (rep_Repository::Get()->IsContentPackEnabled(typ_GUID(id)))
                on.push_back(id);
        return on;
    }
    // The name is joined to the picture folder as it stands, so one starting with ../ lands beside
    // the folder.
    void Picture(const std::string& name, int width, int height) {
        imk_EncodeFile(testdata::MakePhotograph(width, height), m_pictures / name,
                       imk_EncodeOptions{imk_Format::Bmp});
    }

    cuitest::PackFolder m_packs;
    testdata::TempFolder m_temp;
    // Built from m_temp, so it has to stay declared after it.
    const fs::path m_pictures = m_temp.Path() / "icons";
    std::vector<std::string> m_ids;
};

constexpr const char* kA = "A1000000-0000-0000-0000-00000000000A";
constexpr const char* kB = "A2000000-0000-0000-0000-00000000000B";
constexpr const char* kC = "A3000000-0000-0000-0000-00000000000C";
constexpr const char* kD = "A4000000-0000-0000-0000-00000000000D";

} // namespace

TEST_F(UicAvailableContent, AsksOnlyWhenThePacksBelongToTwoUniversesOrMore) {
    struct Case {
        const char* name;
        std::vector<TestPack> packs;
        bool asks;
        const char* universe;
        std::vector<std::string> on; // after GetUniverse
    };
    // In the second case Zulu and Kilo share a universe. Kilo comes first by name, so kB is
    // switched on although kA was installed first.
    const Case cases[] = {
        {"two universes",
         {Pack(kA, "Beta", kFirstUniverse), Pack(kB, "Alpha", kFirstUniverse),
          Pack(kC, "Gamma", kSecondUniverse)},
         true,
         "",
         {}},
        // The first pack of the universe in name order, not in the order of the settings.
        {"one universe",
         {Pack(kA, "Zulu", kFirstUniverse), Pack(kB, "Kilo", kFirstUniverse), Pack(kC, "Echo", "")},
         false,
         kFirstUniverse,
         {kB}},
        {"no universe", {Pack(kA, "Echo", ""), Pack(kB, "Foxtrot", "")}, false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.packs);
        uic_AvailableContent dialog(nullptr);
        EXPECT_EQ(dialog.NeedsChoice(), c.asks);
        const typ_GUID expected = *c.universe ? typ_GUID(c.universe) : guid_NullGuid;
        // Must come before the check of On, since this call is what switches the pack on when
        // there is nothing to choose.
        EXPECT_EQ(dialog.GetUniverse(), expected);
        EXPECT_EQ(On(), c.on);
    }
}

TEST_F(UicAvailableContent, EitherPackOfAUniverseGivesItAndOnlyTheChosenPackIsSwitchedOn) {
    struct Case {
        int entry;
        wxEventType accept; // a click on OK, or a double click on the entry
        const char* pack;
    };
    // The list is sorted by name, so entry 0 is Alpha, which is kB, and entry 1 is Beta, which is
    // kA. Both belong to the first universe, so only the pack switched on tells the two choices
    // apart.
    const Case cases[] = {{0, wxEVT_BUTTON, kB}, {1, wxEVT_LISTBOX_DCLICK, kA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        Install({Pack(kA, "Beta", kFirstUniverse), Pack(kB, "Alpha", kFirstUniverse),
                 Pack(kC, "Gamma", kSecondUniverse), Pack(kD, "Delta", "")});
        uic_AvailableContent dialog(nullptr);
        ASSERT_TRUE(dialog.NeedsChoice());
        std::vector<std::string> entries;
        DialogDriver driver({[&](ui_Dialog&) {
            // Copied while the dialog is up, because its list is empty once it has closed.
            entries = Entries(*dialog.GetList());
            EXPECT_EQ(dialog.GetList()->GetSelection(), 0);
            if (c.accept == wxEVT_BUTTON) {
                Select(*dialog.GetList(), c.entry);
                Click(dialog, kOk);
            } else {
                // The double click has to close the dialog by itself; no click on OK follows.
                Select(*dialog.GetList(), c.entry, wxEVT_LISTBOX_DCLICK);
            }
        }});
        EXPECT_EQ(dialog.ShowModal(), kOk);
        EXPECT_EQ(entries, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
        EXPECT_TRUE(dialog.GetList()->IsEmpty()) << "the entries go when the dialog closes";
        // Accepting the dialog only records the choice. The pack goes on with the GetUniverse call
        // below.
        EXPECT_TRUE(On().empty());
        EXPECT_EQ(dialog.GetUniverse(), typ_GUID(kFirstUniverse));
        EXPECT_EQ(On(), std::vector<std::string>{c.pack});
    }
}

TEST_F(UicAvailableContent, CancelAndAnOkWithoutSelectionKeepTheUniverse) {
    Install({Pack(kA, "Beta", kFirstUniverse), Pack(kB, "Gamma", kSecondUniverse)});
    uic_AvailableContent dialog(nullptr);
    ASSERT_TRUE(dialog.NeedsChoice());
    // Both flags start with the value that fails, so a driver step that never ran cannot pass the
    // test.
    bool stayed = false;
    bool okEnabled = true;
    DialogDriver driver({[&](ui_Dialog&) {
        dialog.GetList()->SetSelection(wxNOT_FOUND);
        Select(*dialog.GetList(), wxNOT_FOUND);
        okEnabled = dialog.GetControl(kOk)->IsEnabled();
        // With nothing selected this click must leave the dialog open, so a second click, on
        // Cancel, is needed to end it.
        Click(dialog, kOk);
        stayed = dialog.IsModal();
        Click(dialog, kCancel);
    }});
    EXPECT_NE(dialog.ShowModal(), kOk);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(dialog.GetUniverse(), guid_NullGuid);
    EXPECT_TRUE(On().empty());
}

TEST_F(UicAvailableContent, PictureIsCentredInItsFrameOrTakesTheFrameAndBadNamesShowNone) {
    // The digits at the start of the names keep the sorted list in this order, so entries 0 to 3
    // match the packs as written.
    Install({Pack(kA, "1 missing", kFirstUniverse, "none.bmp"),
             Pack(kB, "2 outside", kFirstUniverse, "../outside.bmp"),
             Pack(kC, "3 damaged", kFirstUniverse, "damaged.bmp"),
             Pack(kD, "4 sizes", kFirstUniverse, "size.bmp")});
    std::ofstream(m_pictures / "damaged.bmp") << "BM not really a picture";
    // A proper picture, so if it is not shown the reason is its place outside the folder and not
    // its content.
    Picture("../outside.bmp", 20, 20);
    uic_AvailableContent dialog(nullptr);
    DialogDriver driver({[&](ui_Dialog&) {
        wxListBox& list = *dialog.GetList();
        const wxRect frame = dialog.GetPictureFrame();
        for (int entry : {0, 1, 2}) {
            SCOPED_TRACE(entry);
            Select(list, entry);
            EXPECT_FALSE(dialog.GetPicture()->GetBitmap().IsOk());
            // A missing picture does not stop the pack from being chosen.
            EXPECT_TRUE(dialog.GetControl(kOk)->IsEnabled());
        }
        struct Size {
            const char* name;
            int width;
            int height;
            wxRect place;
        };
        const int w = frame.width, h = frame.height;
        // Only a picture larger both ways takes the frame's own rectangle; others keep their size
        // and are centred. In a frame of 200 by 150, one of 40 by 30 sits 80 in and 60 down. One
        // that is 20 wider than the frame starts 10 to the left of it.
        const Size sizes[] = {
            {"larger", w + 40, h + 40, frame},
            {"smaller", 40, 30, wxRect(frame.x + (w - 40) / 2, frame.y + (h - 30) / 2, 40, 30)},
            {"wider but shorter", w + 20, 20,
             wxRect(frame.x - 10, frame.y + (h - 20) / 2, w + 20, 20)},
        };
        for (const auto& size : sizes) {
            SCOPED_TRACE(size.name);
            // The file is rewritten under the same name and the same entry selected again, so the
            // dialog must read the picture anew at each selection.
            Picture("size.bmp", size.width, size.height);
            Select(list, 3);
            EXPECT_TRUE(dialog.GetPicture()->GetBitmap().IsOk());
            EXPECT_EQ(dialog.GetPicture()->GetRect(), size.place);
        }
        Click(dialog, kCancel);
    }});
    dialog.ShowModal();
    // The checks above run inside the driver's step. Without this one, a dialog that never showed
    // would let the test pass unchecked.
    EXPECT_EQ(driver.GetShown(), 1);
}

TEST_F(UicAvailableContent, ShowsThePictureOfTheSelectedPack) {
    Picture("first.bmp", 150, 100);
    Picture("second.bmp", 180, 120);
    Install({Pack(kA, "Garden Collection", kFirstUniverse, "first.bmp"),
             Pack(kB, "Holiday Collection", kSecondUniverse, "second.bmp")});
    uic_AvailableContent dialog(nullptr);
    ASSERT_TRUE(dialog.NeedsChoice());
    DialogDriver driver({[&](ui_Dialog&) {
        // The first entry's picture is there already, before any entry has been selected by hand.
        EXPECT_EQ(dialog.GetPicture()->GetBitmap().GetSize(), wxSize(150, 100));
        Select(*dialog.GetList(), 1);
        EXPECT_EQ(dialog.GetPicture()->GetBitmap().GetSize(), wxSize(180, 120));
        // Brought to the front because the picture is taken from the screen, where another window
        // could cover the dialog.
        dialog.Raise();
        const fs::path picture = fs::path(QN_APP_TEST_OUTPUT_DIR) / "available_content.png";
        EXPECT_TRUE(ui_WriteScreenPng(picture.string(), &dialog));
        Click(dialog, kOk);
    }});
    EXPECT_EQ(dialog.ShowModal(), kOk);
    EXPECT_EQ(dialog.GetUniverse(), typ_GUID(kSecondUniverse));
    EXPECT_EQ(On(), std::vector<std::string>{kB});
}
