// The Graphic Properties dialog on a writable entry of the user catalogue and a read-only entry
// of a builder catalogue, both reached through the real repository; the load timer is fired by
// the test, message boxes and the file dialog are answered by their hooks.
#include "editors/cui/graphicprops.h"

#include "cui_catalogueworld.h"

#include "core/aim/seam.h"
#include "editors/cui/editcategories.h"
#include "editors/cui/treectrl.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/messagebox.h"
#include "repository/rep/repository.h"
#include "testdata/manualtimers.h"

#include <gtest/gtest.h>

#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

using cuitest::ModalSteps;
using cuitest::Press;

constexpr std::uint32_t kName = 5258;
constexpr std::uint32_t kLocation = 5747;
constexpr std::uint32_t kNewLocation = 5261;
constexpr std::uint32_t kKeywords = 5472;
constexpr std::uint32_t kLicence = 5475;
constexpr std::uint32_t kInstalledIcon = 5745;
constexpr std::uint32_t kMissingIcon = 5744;

wxTextCtrl& Edit(ui_Dialog& dialog, std::uint32_t id) {
    return *dynamic_cast<wxTextCtrl*>(dialog.GetControl(id));
}

// Replaces the edit's text as typing does. The toolkit counts only keys the user typed as an
// edit, so the edit is marked as the user's typing would mark it.
void Type(ui_Dialog& dialog, std::uint32_t id, const std::string& text) {
    wxTextCtrl& edit = Edit(dialog, id);
    edit.SelectAll();
    edit.WriteText(wxString::FromUTF8(text));
    edit.MarkDirty();
}

// Adds two things to the catalogue world: timers that run only when a test fires them, and one
// imported graphic whose entry can be written. Each test puts a dialog through Run and calls Load
// inside it to get past the delayed loading.
class CuiGraphicProps : public cuitest::CatalogueWorld {
protected:
    void SetUp() override {
        CatalogueWorld::SetUp();
        auto timers = std::make_unique<testdata::ManualTimers>();
        // The plain pointer is taken before the timers are moved into the timer service, which
        // owns them from then on. It is good only until TearDown puts the previous service back.
        m_timers = timers.get();
        m_previousTimers = ui_SetTimerService(std::move(timers));
        m_tulip = ImportGraphic("/pictures/tulip.png", "Tulip");
    }
    void TearDown() override {
        ui_SetTimerService(std::move(m_previousTimers));
        CatalogueWorld::TearDown();
    }

    // The load timer: started at one second and not fired before the test fires it.
    void Load(CGraphicPropsDlg& dialog) {
        // Load fires the first timer it finds, so there must be exactly one, or the wrong one
        // could be fired.
        ASSERT_EQ(m_timers->callbacks.size(), 1u);
        EXPECT_EQ(m_timers->intervals.begin()->second, 1000);
        EXPECT_EQ(dialog.GetTree()->GetCount(), 0u) << "nothing is loaded before the timer";
        m_timers->Fire(m_timers->callbacks.begin()->first);
    }

    // Runs the dialog modally on the entry with this id. The first step calls act with the dialog
    // itself; the nested steps answer, in their order, the dialogs that act opens. Either act or
    // the dialog must end the modal loop, or DoModal does not return. Done then shows whether a
    // step was left over because its dialog did not appear.
    int Run(CGraphicPropsDlg& dialog, const std::string& id,
            const std::function<void(CGraphicPropsDlg&)>& act,
            std::vector<ModalSteps::Step> nested = {}) {
        dialog.m_objectId = id;
        std::vector<ModalSteps::Step> steps{
            {CGraphicPropsDlg::kTemplate, [&](ui_Dialog&) { act(dialog); }}};
        steps.insert(steps.end(), nested.begin(), nested.end());
        ModalSteps driver(std::move(steps));
        const int answer = dialog.DoModal();
        EXPECT_TRUE(driver.Done());
        return answer;
    }

    // Gives an item that is not Ok when the text is not in the tree, which the category editor
    // test uses to show that an entry is absent.
    wxTreeItemId Item(CGraphicPropsDlg& dialog, const char* text) {
        return dialog.GetTree()->FindItemByText(text);
    }
    void Expand(CGraphicPropsDlg& dialog, const char* text) {
        const wxTreeItemId item = Item(dialog, text);
        ASSERT_TRUE(item.IsOk()) << text;
        dialog.GetTree()->Expand(item);
    }
    int State(CGraphicPropsDlg& dialog, const char* text) {
        return dialog.GetTree()->GetItemState(Item(dialog, text));
    }

    testdata::ManualTimers* m_timers = nullptr;
    std::unique_ptr<ui_TimerService> m_previousTimers;
    std::string m_tulip;
};

TEST_F(CuiGraphicProps, AWritableEntryUnlocksOnlyOnceTheTimerLoadedIt) {
    CGraphicPropsDlg dialog(nullptr);
    // The name comes from the caller and shows at once. The location comes from the catalogue, so
    // that edit is empty until the timer has fired.
    dialog.m_name = "Tulip";
    const int answer = Run(dialog, m_tulip, [&](CGraphicPropsDlg& shown) {
        EXPECT_EQ(Edit(shown, kName).GetValue(), "Tulip");
        EXPECT_FALSE(Edit(shown, kName).IsEditable());
        EXPECT_FALSE(Edit(shown, kKeywords).IsEditable());
        EXPECT_FALSE(shown.GetControl(kNewLocation)->IsEnabled());
        EXPECT_EQ(Edit(shown, kLocation).GetValue(), "");
        Load(shown);
        EXPECT_TRUE(Edit(shown, kName).IsEditable());
        EXPECT_TRUE(Edit(shown, kKeywords).IsEditable());
        EXPECT_TRUE(shown.GetControl(kNewLocation)->IsEnabled());
        EXPECT_EQ(Edit(shown, kLocation).GetValue(), "/pictures/tulip.png");
        EXPECT_EQ(Edit(shown, kLicence).GetValue(), "License required for commercial use : NO");
        EXPECT_TRUE(shown.GetControl(kInstalledIcon)->IsShown());
        EXPECT_FALSE(shown.GetControl(kMissingIcon)->IsShown());
        // The top level of every catalogue; branches show no check box, the reserved and the
        // imported-graphics categories cannot be changed.
        const struct {
            const char* text;
            int state;
        } items[] = {
            {"Animals", wxTREE_ITEMSTATE_NONE},
            {"Holidays", cui_DisableTreeCtrl::kUnchecked},
            {"Special", wxTREE_ITEMSTATE_NONE},
            {"Imported Graphics", cui_DisableTreeCtrl::kCheckedDisabled},
        };
        for (const auto& item : items)
            EXPECT_EQ(State(shown, item.text), item.state) << item.text;
        Expand(shown, "Special");
        EXPECT_EQ(State(shown, "Hidden"), cui_DisableTreeCtrl::kUncheckedDisabled);
        EXPECT_EQ(State(shown, "Swatches"), cui_DisableTreeCtrl::kUncheckedDisabled);
        Press(shown, 2);
    });
    EXPECT_EQ(answer, 2);
}

TEST_F(CuiGraphicProps, AReadOnlyEntryStaysLockedAndOkLeavesTheCatalogueAsItWas) {
    // Taken before the dialog runs and compared byte by byte after OK, so even rewriting the same
    // values in another form would be noticed.
    const std::string before = CatalogueBytes();
    CGraphicPropsDlg dialog(nullptr);
    const int answer = Run(dialog, cuitest::kRose, [&](CGraphicPropsDlg& shown) {
        Load(shown);
        EXPECT_FALSE(Edit(shown, kName).IsEditable());
        EXPECT_FALSE(Edit(shown, kKeywords).IsEditable());
        EXPECT_FALSE(shown.GetControl(kNewLocation)->IsEnabled());
        // For this entry the location is the content folder alone, while the imported graphic
        // shows the full path of its file.
        EXPECT_EQ(Edit(shown, kLocation).GetValue(), ContentFolder().string());
        EXPECT_EQ(Edit(shown, kLicence).GetValue(), "License required for commercial use : YES");
        EXPECT_EQ(Edit(shown, kKeywords).GetValue(), "red");
        Expand(shown, "Animals");
        const struct {
            const char* text;
            int state;
        } leaves[] = {
            {"Holidays", cui_DisableTreeCtrl::kCheckedDisabled},
            {"Cats", cui_DisableTreeCtrl::kUncheckedDisabled},
            {"Imported Graphics", cui_DisableTreeCtrl::kUncheckedDisabled},
        };
        for (const auto& leaf : leaves)
            EXPECT_EQ(State(shown, leaf.text), leaf.state) << leaf.text;
        Press(shown, 1);
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(CatalogueBytes(), before);
}

TEST_F(CuiGraphicProps, KeywordsAreSplitTrimmedAndFreeOfReservedNames) {
    // Commas, semicolons and periods separate keywords, blanks around them are dropped, and empty
    // pieces vanish: "a, b;;c." gives a, b and c. Reserved names are removed whatever their case,
    // so of the second text only Bloom is left. The third has nothing but separators and stores no
    // keyword.
    const struct {
        const char* typed;
        std::vector<std::string> stored;
    } cases[] = {
        {"a, b;;c.", {"a", "b", "c"}},
        {"sWaTcHeS; Bloom,hidden", {"Bloom"}},
        {" ;. ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CGraphicPropsDlg dialog(nullptr);
        const int answer = Run(dialog, m_tulip, [&](CGraphicPropsDlg& shown) {
            Load(shown);
            Type(shown, kKeywords, c.typed);
            Press(shown, 1);
        });
        EXPECT_EQ(answer, 1);
        EXPECT_TRUE(dialog.m_keywordsModified);
        // The rounds share one graphic, so this also shows that the keywords are replaced and not
        // added to: after the third round Bloom is gone as well.
        EXPECT_EQ(StoredNames("Keywords", m_tulip), c.stored);
    }
}

TEST_F(CuiGraphicProps, OkStoresTheCheckedCategoriesWithTheirParents) {
    ASSERT_EQ(rep_Repository::Get()->CreateCategory("Birthdays"), rep_Repository::eNewName);
    // The tulip gets Owls without the parents Songbirds and Animals. That makes it visible below
    // whether OK adds parents for a category whose branch was not opened.
    AssignCategories(m_tulip, {"Birthdays", "Owls"});
    const std::string daisy = ImportGraphic("/pictures/daisy.png", "Daisy");
    // In the first case Birthdays goes, and Cats brings its parent Animals with it. Owls stays
    // because its branch Songbirds was not opened, but Songbirds is not added, since nothing under
    // it was checked in the dialog. Imported Graphics is there from the import. The lists are
    // compared in order, and the expected names are alphabetical.
    const struct {
        const char* name;
        std::string graphic;
        std::function<void(CGraphicPropsDlg&)> change;
        std::vector<std::string> stored;
    } cases[] = {
        // A loaded category unchecked goes; one under a branch never opened stays.
        {"uncheck and check a leaf",
         m_tulip,
         [&](CGraphicPropsDlg& shown) {
             EXPECT_EQ(State(shown, "Birthdays"), cui_DisableTreeCtrl::kChecked);
             shown.GetTree()->SetCheck(Item(shown, "Birthdays"), false);
             Expand(shown, "Animals");
             shown.GetTree()->SetCheck(Item(shown, "Cats"), true);
         },
         {"Animals", "Cats", "Imported Graphics", "Owls"}},
        {"third level",
         daisy,
         [&](CGraphicPropsDlg& shown) {
             Expand(shown, "Animals");
             Expand(shown, "Songbirds");
             // One check on the third level has to store three names: Owls itself, its parent
             // Songbirds and the top category Animals.
             shown.GetTree()->SetCheck(Item(shown, "Owls"), true);
         },
         {"Animals", "Imported Graphics", "Owls", "Songbirds"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGraphicPropsDlg dialog(nullptr);
        const int answer = Run(dialog, c.graphic, [&](CGraphicPropsDlg& shown) {
            Load(shown);
            c.change(shown);
            Press(shown, 1);
        });
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(StoredNames("Categories", c.graphic), c.stored);
    }
}

TEST_F(CuiGraphicProps, AReopenedEntryKeepsTheParentsItGotWithAChild) {
    // The parents are stored as categories of their own here, yet branches have no check box to
    // show it. OK without opening a branch must not take them for unchecked and drop them.
    AssignCategories(m_tulip, {"Animals", "Songbirds", "Owls"});
    CGraphicPropsDlg dialog(nullptr);
    Run(dialog, m_tulip, [&](CGraphicPropsDlg& shown) {
        Load(shown);
        Press(shown, 1);
    });
    EXPECT_EQ(StoredNames("Categories", m_tulip),
              (std::vector<std::string>{"Animals", "Imported Graphics", "Owls", "Songbirds"}));
}

TEST_F(CuiGraphicProps, ANameOfBlanksDisablesOk) {
    CGraphicPropsDlg dialog(nullptr);
    dialog.m_name = "Tulip";
    Run(dialog, m_tulip, [&](CGraphicPropsDlg& shown) {
        Load(shown);
        // The last text leaves OK disabled, so the name typed after the loop must enable it again
        // before it can be pressed.
        const struct {
            const char* typed;
            bool ok;
        } cases[] = {{"   ", false}, {"", false}, {" Tulip ", true}, {"\t", false}};
        for (const auto& c : cases) {
            Type(shown, kName, c.typed);
            EXPECT_EQ(shown.GetControl(1)->IsEnabled(), c.ok) << '"' << c.typed << '"';
        }
        Type(shown, kName, "  Red Tulip ");
        Press(shown, 1);
    });
    // The blanks at both ends are gone, unlike in the one-field text dialog, which gives its text
    // back untrimmed.
    EXPECT_EQ(dialog.m_name, "Red Tulip");
}

TEST_F(CuiGraphicProps, ANewLocationMustKeepTheFileName) {
    std::vector<std::string> messages;
    // The hooks write into locals declared before the guards. Locals are destroyed in reverse
    // order, so the guards go first and the lists outlive them.
    const aim_SeamGuard boxes{ui_SetMessageBoxHook, [&](const ui_MessageBoxRequest& request) {
                                  messages.push_back(request.text);
                                  return int(ui_kIdOk);
                              }};
    std::vector<ui_FileDialogRequest> requests;
    // The file hook reads this when it is called, so each press of the button gets the path
    // assigned just before it.
    std::string chosen;
    const aim_SeamGuard files{ui_SetFileDialogHook, [&](const ui_FileDialogRequest& request) {
                                  requests.push_back(request);
                                  return ui_FileDialogResult{true, chosen, false};
                              }};
    CGraphicPropsDlg dialog(nullptr);
    const int answer = Run(dialog, m_tulip, [&](CGraphicPropsDlg& shown) {
        Load(shown);
        chosen = "/elsewhere/other.png";
        // The chosen file has another name than the entry's, so the dialog shows a message and
        // keeps the old location. The second choice differs only in its folder and is taken
        // without a message.
        Press(shown, kNewLocation);
        EXPECT_EQ(messages, std::vector<std::string>{
                                "The file \"tulip.png\" cannot be found at this location."});
        EXPECT_EQ(Edit(shown, kLocation).GetValue(), "/pictures/tulip.png");
        chosen = "/moved/here/tulip.png";
        Press(shown, kNewLocation);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(Edit(shown, kLocation).GetValue(), "/moved/here/tulip.png");
        Press(shown, 1);
    });
    EXPECT_EQ(answer, 1);
    // On OK the accepted path is split at its last slash: the folder without the slash, and the
    // file name.
    EXPECT_EQ(dialog.m_folder, "/moved/here");
    EXPECT_EQ(dialog.m_fileName, "tulip.png");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].filter,
              "All Supported Graphic Files|*.bmp;*.dib;*.jpg;*.jpeg;*.tif;*.tiff;*.pcx;*.png;"
              "*.tga;*.emf;*.wmf;*.gif|All Files (*.*)|*.*||");
    // The two parts are joined with no slash added, so the request has to bring it along, unlike
    // m_folder above.
    EXPECT_EQ(requests[0].folder + requests[0].fileName, "/pictures/tulip.png");
}

TEST_F(CuiGraphicProps, AnEntryNoCatalogueHoldsEndsTheDialogWithFailure) {
    CGraphicPropsDlg dialog(nullptr);
    // No button is pressed here. The loading itself, started by the timer, has to end the dialog
    // when the entry is not found.
    const int answer = Run(dialog, "F0000000-0000-0000-0000-00000000000F",
                           [&](CGraphicPropsDlg& shown) { Load(shown); });
    EXPECT_EQ(answer, CGraphicPropsDlg::kFailed);
}

TEST_F(CuiGraphicProps, TheTreeShowsACategoryAddedInTheCategoryEditor) {
    CGraphicPropsDlg dialog(nullptr);
    bool shownAfterwards = false;
    Run(dialog, m_tulip,
        [&](CGraphicPropsDlg& shown) {
            Load(shown);
            EXPECT_FALSE(Item(shown, "Garden").IsOk());
            // Opens the category editor and returns only when that is closed, so the nested steps
            // run during this call. The editor's first step opens the name dialog, the name
            // dialog's step enters Garden, and the editor then needs a second step of its own to
            // be closed.
            Press(shown, 5474);
            shownAfterwards = Item(shown, "Garden").IsOk();
            Press(shown, 2);
        },
        {{cui_EditCategories::kTemplate, [](ui_Dialog& editor) { Press(editor, 5722); }},
         {4175,
          [](ui_Dialog& name) {
              Type(name, 5721, "Garden");
              Press(name, 1);
          }},
         {cui_EditCategories::kTemplate, [](ui_Dialog& editor) { Press(editor, 1); }}});
    EXPECT_TRUE(shownAfterwards);
    // The flag is set even though the properties dialog was left with Cancel, because the category
    // was already added in the editor.
    EXPECT_TRUE(dialog.m_categoriesEdited);
}

// The thumbnail is fitted into the area keeping its shape and centred on the other axis.
TEST(CuiGraphicPropsThumbnail, FitsTheAreaAndCentres) {
    constexpr imk_Color kRed{255, 0, 0, 255};
    // The smaller of the two ratios sets the scale. For 110x100 in 100x80 they are 100/110 and
    // 80/100, so the scale is 0.8, the picture 88x80, and the left edge (100 - 88) / 2 = 6. Small
    // pictures are enlarged too: 50x50 grows by 1.6 to 80x80 and starts at x = 10.
    const struct {
        int width, height; // the thumbnail
        int areaW, areaH;  // the area
        wxRect drawn;      // where the thumbnail's pixels are
    } cases[] = {
        {200, 100, 100, 100, wxRect(0, 25, 100, 50)},
        {100, 200, 100, 100, wxRect(25, 0, 50, 100)},
        {110, 100, 100, 80, wxRect(6, 0, 88, 80)},
        {50, 50, 100, 80, wxRect(10, 0, 80, 80)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " in " << c.areaW << "x" << c.areaH);
        CGraphicPropsDlg dialog(nullptr);
        dialog.m_thumbnail = std::make_unique<imk_Bitmap>(c.width, c.height, kRed);
        ui_Canvas canvas(c.areaW, c.areaH);
        dialog.DrawThumbnail(canvas);
        const wxImage picture = canvas.ToImage();
        // Red is 255 in white as well, so it is the green channel that tells the thumbnail from
        // the background.
        const auto IsRed = [&](int x, int y) {
            return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 0;
        };
        const auto IsWhite = [&](int x, int y) {
            return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 &&
                   picture.GetBlue(x, y) == 255;
        };
        const wxRect& d = c.drawn;
        // Two opposite corners and the pixels just outside them fix the rectangle. GetRight and
        // GetBottom are the last pixels inside: x = 6 with width 88 gives 93, so 94 must be white.
        EXPECT_TRUE(IsRed(d.GetLeft(), d.GetTop()));
        EXPECT_TRUE(IsRed(d.GetRight(), d.GetBottom()));
        // Where the picture touches the edge of the area there is no pixel beyond it, so each
        // outside check is made only if one exists.
        if (d.GetTop() > 0) {
            EXPECT_TRUE(IsWhite(d.GetLeft(), d.GetTop() - 1));
        }
        if (d.GetBottom() + 1 < c.areaH) {
            EXPECT_TRUE(IsWhite(d.GetRight(), d.GetBottom() + 1));
        }
        if (d.GetLeft() > 0) {
            EXPECT_TRUE(IsWhite(d.GetLeft() - 1, d.GetTop()));
        }
        if (d.GetRight() + 1 < c.areaW) {
            EXPECT_TRUE(IsWhite(d.GetRight() + 1, d.GetBottom()));
        }
    }
    CGraphicPropsDlg empty(nullptr);
    ui_Canvas canvas(20, 20);
    empty.DrawThumbnail(canvas);
    EXPECT_EQ(canvas.ToImage().GetGreen(10, 10), 255) << "no thumbnail: white only";
}

} // namespace
