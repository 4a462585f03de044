/*
 * Drives the graphics picker dialog against a repository filled from generated content packs and
 * checks what reaches the command controller, the repository, the shell and the screen. The first
 * fixture writes the packs, imports a picture, builds the dialog and swaps in recorders for the
 * shell and the message boxes; its helpers work the tree and the thumbnail grid as a user would. A
 * typical test gives the dialog a target, sets a graphic type, selects a root and a thumbnail,
 * then inserts, deletes, renames or drags. A derived fixture puts a generated project behind the
 * dialog, so that inserts and drops can be checked as sites on a layer. The shell, the screen size
 * and the hooks outlive a single test, so teardown or a guard object puts them back.
 */
#include "browsers/cui/graphicsgrabber.h"

#include "browsers/cui/importgraphicdlg.h"
#include "browsers/cui/shellservices.h"
#include "browsers/uic/collectionsmanager.h"
#include "browsers/tests/browsers_world.h"
#include "browsers/tests/modaltest.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"
#include "core/reg/profiles.h"
#include "core/typ/guids.h"
#include "document/doc/commandcontroller.h"
#include "editors/cui/notify.h"
#include "editors/cui/treectrl.h"
#include "platform/imaging/codec.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/system.h"
#include "editors/cui/graphicprops.h"
#include "interchange/clp/datatransfer.h"
#include "interchange/clp/format.h"
#include "interchange/clp/formatlist.h"
#include "interchange/clp/systemclipboard.h"
#include "repository/rep/catalogueobject.h"
#include "core/prs/accessors.h"
#include "core/xtp/keys.h"
#include "document/doc/cursormanager.h"
#include "document/mre/documentobject.h"
#include "repository/rep/graphic.h"
#include "document/doc/treehelpers.h"
#include "testdata/editorsworld.h"
#include "testdata/manualtimers.h"
#include "view/vcw/viewcontext.h"
#include "testdata/photo.h"
#include "testdata/windowtests.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/control.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace browserstest;

// These three roots are what graphic types 2, 3 and 4 show alone. SetUp adds them to the first
// pack like ordinary categories, so type 1 shows them beside the others.
constexpr const char* kBorderRoot = "B46FD159-0FD6-11D3-BA4E-00104BC9B67E";
constexpr const char* kBackgroundRoot = "B46FD157-0FD6-11D3-BA4E-00104BC9B67E";
constexpr const char* kShapeRoot = "B46FD234-0FD6-11D3-BA4E-00104BC9B67E";
// Item ids for the frame, the sky and the date, followed by the id of the category that just the
// second pack has.
constexpr const char* kFrame = "B4000000-0000-0000-0000-000000000004";
constexpr const char* kSky = "B5000000-0000-0000-0000-000000000005";
constexpr const char* kDate = "B6000000-0000-0000-0000-000000000006";
constexpr const char* kFruit = "C6000000-0000-0000-0000-000000000006";

// The inserts the grabber asks for, as the controller receives them.
struct InsertCall {
    std::string id;
    std::string name;
    // The effective type sent with the call, which can differ from the dialog's own: a frame
    // picked while the dialog stands at type 1 arrives as 2.
    int type;
    bool maximize;
    bool sendToBack;
    // Set for a ReplaceGraphic call. Such a call carries no placement, so maximize and sendToBack
    // are false in its record.
    bool replace;
};

// Takes the place of a project's controller. Both overrides report success, so the dialog goes on
// as it would after a real insert; the parameters left unnamed in the signature are not recorded.
class RecordingController : public doc_CommandController {
public:
    bool InsertResource(const typ_String& parentTypeText, const typ_String& graphicId,
                        const typ_String& graphicName, std::int16_t graphicType, bool maximize,
                        bool sendToBack, bool, bool, std::optional<Point2<float>> dropPoint,
                        bool) override {
        // An insert from the dialog has to name a parent type and carry no drop point, since
        // nothing was dropped at a position.
        EXPECT_FALSE(parentTypeText.empty());
        EXPECT_FALSE(dropPoint.has_value());
        calls.push_back({graphicId, graphicName, graphicType, maximize, sendToBack, false});
        return true;
    }
    bool ReplaceGraphic(const typ_String& graphicId, const typ_String& graphicName,
                        std::int16_t graphicType) override {
        calls.push_back({graphicId, graphicName, graphicType, false, false, true});
        return true;
    }
    std::vector<InsertCall> calls;
};

// The shell's media prompt answers as the test says; commands posted to the main frame are kept.
class GrabberShell : public cui_ShellServices {
public:
    // Keeps a reference to the shell instead of its own state. The caller may own the prompt,
    // while the count and the answer stay in the fixture, where a test can change the answer after
    // the prompt was made.
    class Prompt : public rep_IResolvePath {
    public:
        explicit Prompt(GrabberShell& shell) : m_shell(shell) {}
        // Both overrides answer alike and leave the location argument untouched, even when the
        // answer is true.
        bool ResolveMedia(const typ_GUID&, const typ_String&, const typ_String&,
                          typ_String&) override {
            ++m_shell.asked;
            return m_shell.answer;
        }
        bool ResolveMediaOrDisable(const typ_GUID&, const typ_String&, const typ_String&,
                                   typ_String&) override {
            ++m_shell.asked;
            return m_shell.answer;
        }

    private:
        GrabberShell& m_shell;
    };

    wxWindow* GetMainWindow() override { return nullptr; }
    std::unique_ptr<rep_IResolvePath> NewMediaPrompt() override {
        return std::make_unique<Prompt>(*this);
    }
    bool PostCommand(std::int32_t command) override {
        posted.push_back(command);
        return true;
    }
    std::filesystem::path GetDocumentsFolder() override { return {}; }
    std::filesystem::path GetPicturesFolder() override { return {}; }
    bool IsWritable(const std::filesystem::path&) override { return true; }
    std::filesystem::path MakeTempProjectName() override { return {}; }
    typ_String GetCatalogLayoutId(std::int32_t) override { return {}; }
    std::string GetActiveProjectPath() override { return {}; }
    std::string GetActiveProjectTitle() override { return {}; }

    // Refusal is the default; a test that wants the media to be found has to set this first.
    bool answer = false;
    int asked = 0;
    std::vector<std::int32_t> posted;
};

// Encodes a generated picture of the given size, so the thumbnails and files made from it hold
// real PNG data.
std::vector<std::uint8_t> Png(int width, int height) {
    return imk_Encode(testdata::MakePhotograph(width, height), imk_EncodeOptions{imk_Format::Png});
}

// Gives each item the file name "clip.wmf". SetUp overrides it for the frame and the sky, the two
// items whose files it puts on the pack's volume.
testdata::CatalogueItem Item(const char* id, const char* name, const char* category,
                             std::vector<std::uint8_t> thumbnail) {
    testdata::CatalogueItem item;
    item.id = id;
    item.name = name;
    item.file = "clip.wmf";
    item.categories = {category};
    item.thumbnail = std::move(thumbnail);
    return item;
}

// One pack with the border, background and shape roots beside "Nature" and "Objects"; apple,
// banana (with the keyword "red") and cherry in Nature, the cherry's thumbnail 20 bytes of
// garbage; a frame under the border root and a sky under the background root. Its user
// catalogue holds one imported picture, "tulip.png". A second pack, switched off, adds the
// category "Fruit" with a date.
class CuiGraphicsGrabber : public BrowsersWorld {
public:
    // The order matters. The packs are written before Start, then the second pack is switched off
    // and the tulip imported, and the dialog is built last, so its first look at the repository
    // finds the state described above.
    void SetUp() override {
        BrowsersWorld::SetUp();
        // Install hands back the shell that was in place, which TearDown needs to restore it.
        m_previousShell = cui_ShellServices::Install(&m_shell);
        PackContents contents;
        // Gives the first pack the user catalogue that takes the tulip's entry.
        contents.userCatalogue = true;
        contents.categories = {{kNature, "Nature", {}},
                               {kObjects, "Objects", {}},
                               {kBorderRoot, "Borders", {}},
                               {kBackgroundRoot, "Backgrounds", {}},
                               {kShapeRoot, "Shapes", {}}};
        testdata::CatalogueItem banana = Item(kBanana, "banana", kNature, Png(50, 50));
        // The one keyword given to an item here, so a search for "red" can find nothing but the
        // banana.
        banana.keywords = {kRed};
        // The cherry keeps its entry, but its thumbnail cannot be decoded. It therefore counts as
        // one of three results in Nature while just two pictures are drawn.
        const std::vector<std::uint8_t> garbage(20, 0xA5);
        testdata::CatalogueItem frame = Item(kFrame, "frame", kBorderRoot, Png(60, 40));
        testdata::CatalogueItem sky = Item(kSky, "sky", kBackgroundRoot, Png(40, 60));
        // Set before the initializer list below copies both items into the contents. A later
        // change would reach the local objects alone, and the catalogue would name other files
        // than the loop writes.
        frame.file = "frame.png";
        sky.file = "sky.png";
        contents.items = {Item(kApple, "apple", kNature, Png(64, 48)), banana,
                          Item(kCherry, "cherry", kNature, garbage), frame, sky};
        PackDescription pack;
        pack.id = kPackOne;
        pack.name = "one";
        WritePack(pack, contents);
        // The border's and the background's files are on the pack's volume.
        for (testdata::CatalogueItem* item : {&frame, &sky}) {
            // Of other shapes, so that only filling the page gives them one size.
            const std::vector<std::uint8_t> bytes = item == &frame ? Png(60, 40) : Png(20, 50);
            // The stream is a temporary that closes at the end of the statement, so the bytes are
            // on disk before the next step runs.
            std::ofstream(m_folder / "one" / item->file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        PackDescription second;
        second.id = kPackTwo;
        second.name = "two";
        PackContents fruit;
        // Nature is in both packs under the same id. Switching this pack on therefore adds a
        // single root, Fruit, which is why the tests expect the old count plus one.
        fruit.categories = {{kNature, "Nature", {}}, {kFruit, "Fruit", {}}};
        fruit.items = {Item(kDate, "date", kFruit, Png(40, 40))};
        WritePack(second, fruit);
        Start();
        // The dialog is built with this pack off. Two tests switch it on later and expect its root
        // to appear, which would prove nothing if it were on from the start.
        Real().EnableContentPack(typ_GUID(kPackTwo), false);
        ASSERT_FALSE(Real().IsContentPackEnabled(typ_GUID(kPackTwo)));
        m_tulipFile = m_folder / "tulip.png";
        const std::vector<std::uint8_t> tulip = Png(30, 30);
        std::ofstream(m_tulipFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(tulip.data()),
                   static_cast<std::streamsize>(tulip.size()));
        rep_IndexObject entry(guid_IndexType, true);
        entry.GetObjectID(true);
        ASSERT_TRUE(cui_ImportGraphicDlg::ImportFile(m_tulipFile.string(), entry));
        m_grabber = new CGraphicsGrabberDlg(nullptr);
        ASSERT_TRUE(m_grabber->Build());
    }
    // Destroy puts a top-level window on a list that wxWidgets empties during idle processing. The
    // idle call therefore comes while the fixture's shell is still installed, and the previous
    // shell returns after it. The pointer is null here when a test has seen the window go or the
    // derived fixture has destroyed it already.
    void TearDown() override {
        if (m_grabber)
            m_grabber->Destroy();
        m_grabber = nullptr;
        wxTheApp->ProcessIdle();
        // Takes back a screen size set by a test, which would otherwise reach the next one.
        ui_SetScreenSizeForTests(wxDefaultSize);
        cui_ShellServices::Install(m_previousShell);
        BrowsersWorld::TearDown();
    }

    // Returns the top-level texts in the tree's own order. The tests compare that order too, so
    // nothing is sorted here.
    std::vector<std::string> RootTexts() const {
        std::vector<std::string> texts;
        cui_TreeCtrl* tree = m_grabber->GetTree();
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            texts.push_back(tree->GetItemText(item).utf8_string());
        return texts;
    }
    // Selecting the item is enough to start the search; the tests read the grid and the status
    // right after it. The assertion leaves just this helper when the text is not found, so the
    // calling test runs on after the failure.
    void SelectRoot(const std::string& text) {
        cui_TreeCtrl* tree = m_grabber->GetTree();
        const wxTreeItemId item = tree->FindItemByText(wxString::FromUTF8(text));
        ASSERT_TRUE(item.IsOk()) << text;
        tree->SelectItem(item);
    }
    // Selects the thumbnail of that name as a click would.
    void SelectThumbnail(const std::string& name) {
        CThumbnailCtrl* grid = m_grabber->GetThumbnails();
        for (std::int32_t i = 0; i < grid->GetItemCount(); ++i) {
            // Asks for the cell's picture first, so that the name read next belongs to a cell that
            // has had its chance to load.
            grid->GetBitmap(i, true);
            if (grid->GetItemName(i) == name) {
                // No mouse is involved, so the selection and the click notice are two separate
                // steps; the notice is what a real click would send to the dialog.
                grid->SetSelection(i);
                cui_Notify(*grid, cui_kNmClick);
                return;
            }
        }
        ADD_FAILURE() << "no thumbnail " << name;
    }
    std::string Status() const {
        return m_grabber->GetControl(5253)->GetLabel().utf8_string();
    }

    // Gives one entry per cell in grid order. A cell that failed to load still adds an entry, so
    // the size counts results and not pictures: Nature gives 3 although the cherry cannot be
    // drawn.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        CThumbnailCtrl* grid = m_grabber->GetThumbnails();
        for (std::int32_t i = 0; i < grid->GetItemCount(); ++i) {
            grid->GetBitmap(i, true);
            names.push_back(grid->GetItemName(i));
        }
        return names;
    }
    // The queries asked whose names begin with the text.
    static std::vector<std::string> Asked(const CountingRepository& counting,
                                          const std::string& name) {
        std::vector<std::string> asked;
        // Searching backwards from position 0 can match just at the start of the text, so a call
        // that has the name further in is not counted.
        for (const std::string& call : counting.Calls())
            if (call.rfind(name, 0) == 0)
                asked.push_back(call);
        return asked;
    }

    // Installed by address, so it has to live until TearDown has put the previous shell back.
    GrabberShell m_shell;
    cui_ShellServices* m_previousShell = nullptr;
    std::filesystem::path m_tulipFile;
    // Freed through Destroy and not by the fixture. It has to be null once the window is gone,
    // because TearDown would otherwise use a dead pointer.
    CGraphicsGrabberDlg* m_grabber = nullptr;
    RecordingController m_controller;
    std::vector<ui_MessageBoxRequest> m_asked;
    // Returned for each message box; a test changes it before the step that asks.
    int m_answer = ui_kIdOk;
    // No box opens: the hook keeps the request and answers at once, so no test waits for a user.
    // It uses the two members above through this, so it is declared after them; members are
    // destroyed in reverse order, and the hook is gone before they are.
    const aim_SeamGuard m_messageHook{ui_SetMessageBoxHook,
                                      [this](const ui_MessageBoxRequest& request) {
                                          m_asked.push_back(request);
                                          return m_answer;
                                      }};
};

// Each of the three special types shows one root and brings its own placement. Type 3, for
// example, shows Backgrounds, finds the sky, and its insert arrives as type 3 with both maximize
// and sendToBack true, while a border of type 2 is maximized but not sent to the back.
TEST_F(CuiGraphicsGrabber, EachTypeShowsItsRootsAndInsertsWithItsPlacement) {
    struct Case {
        int type;
        std::vector<std::string> roots;
        // Empty where the root holds no item; such a case ends after the checks on the tree and
        // the mode choice.
        std::string graphic;
        bool maximize;
        bool sendToBack;
    };
    const std::vector<Case> cases = {
        {2, {"Borders"}, "frame", true, false},
        {3, {"Backgrounds"}, "sky", true, true},
        {4, {"Shapes"}, "", false, false},
    };
    m_grabber->SetTarget(&m_controller, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Cleared so that the expected size of 1 counts the insert of this round alone.
        m_controller.calls.clear();
        // Needed in each round, because the insert of the round before has hidden the dialog.
        m_grabber->Show();
        m_grabber->SetGraphicType(c.type);
        EXPECT_EQ(RootTexts(), c.roots);
        // The choice of search mode is open for type 1 but switched off for these three.
        EXPECT_FALSE(m_grabber->GetControl(5251)->IsEnabled());
        if (c.graphic.empty())
            continue;
        // No root has been selected in this test, so a result here shows that setting the type
        // runs the search by itself.
        ASSERT_EQ(m_grabber->GetResultCount(), 1u);
        EXPECT_EQ(Status(), "1 graphic found");
        SelectThumbnail(c.graphic);
        EXPECT_TRUE(m_grabber->GetControl(1)->IsEnabled());
        ASSERT_TRUE(m_grabber->InsertSelected());
        ASSERT_EQ(m_controller.calls.size(), 1u);
        EXPECT_EQ(m_controller.calls[0].name, c.graphic);
        EXPECT_EQ(m_controller.calls[0].type, c.type);
        EXPECT_EQ(m_controller.calls[0].maximize, c.maximize);
        EXPECT_EQ(m_controller.calls[0].sendToBack, c.sendToBack);
        EXPECT_FALSE(m_grabber->IsShown()) << "a successful insert hides the dialog";
    }
}

// The dialog can stand at the general type while the picked item lies under a root with a type of
// its own. The item's root then decides how it is inserted, and the dialog's type stays as it was.
TEST_F(CuiGraphicsGrabber, AGraphicUnderTheBorderRootInsertsAsABorderFromTheGraphicType) {
    m_grabber->SetTarget(&m_controller, nullptr);
    // Minus one is accepted and taken as type 1.
    m_grabber->SetGraphicType(-1);
    EXPECT_EQ(m_grabber->GetGraphicType(), 1);
    EXPECT_TRUE(m_grabber->GetControl(5251)->IsEnabled());
    EXPECT_EQ(dynamic_cast<wxChoice*>(m_grabber->GetControl(5251))->GetCount(), 2u);
    // Type 1 shows the roots in alphabetical order, with the user catalogue's root sorted in among
    // the categories. Fruit is absent because its pack is off.
    EXPECT_EQ(RootTexts(),
              (std::vector<std::string>{"Backgrounds", "Borders", "Imported Graphics", "Nature",
                                        "Objects", "Shapes"}));
    SelectRoot("Borders");
    SelectThumbnail("frame");
    EXPECT_EQ(m_grabber->EffectiveGraphicType(), 2);
    ASSERT_TRUE(m_grabber->InsertSelected());
    ASSERT_EQ(m_controller.calls.size(), 1u);
    EXPECT_EQ(m_controller.calls[0].type, 2);
    EXPECT_TRUE(m_controller.calls[0].maximize);
    EXPECT_EQ(m_grabber->GetGraphicType(), 1) << "the dialog's own type stays";

    // Replace mode asks the controller to replace, with the same effective type.
    m_grabber->SetInsertNew(false);
    // Compared without the mnemonic mark, so a change of the access key does not break the test.
    EXPECT_EQ(wxControl::RemoveMnemonics(m_grabber->GetControl(1)->GetLabel()), "Replace");
    // The selection outlives the first insert, so the frame need not be picked again. The second
    // record differs in its replace flag but has the same type 2.
    ASSERT_TRUE(m_grabber->InsertSelected());
    ASSERT_EQ(m_controller.calls.size(), 2u);
    EXPECT_TRUE(m_controller.calls[1].replace);
    EXPECT_EQ(m_controller.calls[1].type, 2);
}

// SetTarget is not called, so the dialog has no controller. The insert button stays off even with
// a thumbnail selected, and calling the insert directly is refused as well.
TEST_F(CuiGraphicsGrabber, WithoutAControllerNothingIsInserted) {
    m_grabber->SetGraphicType(2);
    SelectThumbnail("frame");
    EXPECT_FALSE(m_grabber->GetControl(1)->IsEnabled());
    EXPECT_FALSE(m_grabber->InsertSelected());
}

TEST_F(CuiGraphicsGrabber, TheSameTypeAgainAsksTheRepositoryNothing) {
    m_grabber->SetGraphicType(1);
    const std::size_t items = RootTexts().size();
    // Made after the first SetGraphicType, whose own queries would otherwise be in the list. From
    // here on the list shows just what the second call asks.
    CountingRepository counting(Real());
    m_grabber->SetGraphicType(1);
    EXPECT_TRUE(counting.Calls().empty());
    // An empty query list alone could also come from a cleared tree, so the number of roots is
    // compared too.
    EXPECT_EQ(RootTexts().size(), items);
    // A forced refresh does ask again.
    m_grabber->ForceRefresh();
    EXPECT_FALSE(counting.Calls().empty());
}

TEST_F(CuiGraphicsGrabber, AGarbageThumbnailLeavesItsCellEmptyAndTheOthersLoad) {
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    CThumbnailCtrl* grid = m_grabber->GetThumbnails();
    // The count comes from the search and not from the pictures, so the unreadable cherry is
    // included.
    ASSERT_EQ(grid->GetItemCount(), 3);
    EXPECT_EQ(Status(), "3 graphics found");
    // The garbage cell stays empty (no picture, no caption); the grid goes on with the others.
    std::vector<std::string> drawn;
    for (std::int32_t i = 0; i < grid->GetItemCount(); ++i) {
        // A cell without a picture may give a null pointer or an empty bitmap; the check below
        // takes both as not drawn.
        const imk_Bitmap* bitmap = grid->GetBitmap(i, true);
        if (bitmap && !bitmap->IsEmpty())
            drawn.push_back(grid->GetItemName(i));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"apple", "banana"}));
}

TEST_F(CuiGraphicsGrabber, TypingAKeywordPrefixSelectsAndSearches) {
    m_grabber->SetGraphicType(1);
    auto* combo = dynamic_cast<wxChoice*>(m_grabber->GetControl(5251));
    // wxChoice sends no event when its selection is set by code. The change event is therefore
    // built and sent by hand, or the dialog would stay in mode 0.
    combo->SetSelection(1);
    wxCommandEvent changed(wxEVT_CHOICE, 5251);
    changed.SetInt(1);
    combo->ProcessWindowEvent(changed);
    ASSERT_EQ(m_grabber->GetSearchMode(), 1);
    EXPECT_TRUE(m_grabber->GetControl(5717)->IsShown());
    auto* list = dynamic_cast<wxListBox*>(m_grabber->GetControl(5717));
    ASSERT_NE(list->FindString("red"), wxNOT_FOUND);
    ASSERT_NE(list->FindString("Nature"), wxNOT_FOUND) << "top categories follow the keywords";
    // SetValue sends a text event, so the dialog reacts as it does to typing. "Re" matches "red"
    // whatever the letter case; the match is selected in the list, and that also runs the search
    // that finds the banana.
    dynamic_cast<wxTextCtrl*>(m_grabber->GetControl(5716))->SetValue("Re");
    EXPECT_EQ(list->GetStringSelection(), "red");
    ASSERT_EQ(m_grabber->GetResultCount(), 1u);
    EXPECT_EQ(m_grabber->GetThumbnails()->GetItemName(0), "banana");
    // Switching the type starts in category mode again.
    m_grabber->SetGraphicType(2);
    m_grabber->SetGraphicType(1);
    EXPECT_EQ(m_grabber->GetSearchMode(), 0);
}

// A saved rectangle is used when the screen size saved with it equals the present one. The screen
// stays at 1280 by 1024 in both rounds and just the saved size changes, so the first round must
// ignore the rectangle and the second must apply it.
TEST_F(CuiGraphicsGrabber, APlacementSavedAtAnotherScreenSizeIsIgnored) {
    ui_SetScreenSizeForTests(wxSize(1280, 1024));
    struct Case {
        prf_Size screen;
        bool applied;
    };
    for (const Case& c : {Case{{1024, 768}, false}, Case{{1280, 1024}, true}}) {
        SCOPED_TRACE(c.screen.cx);
        // The values are edges, not a width and height: 1130 less 30 gives 1100, and 940 less 40
        // gives 900, the size looked for below.
        prf_SetGrabberRect({30, 40, 1130, 940});
        prf_SetGrabberScreenSize(c.screen);
        // Each round needs a dialog of its own beside the fixture's, because the saved placement
        // is taken up when a dialog is built.
        auto* grabber = new CGraphicsGrabberDlg(nullptr);
        ASSERT_TRUE(grabber->Build());
        const wxSize size = grabber->GetSize();
        // Comparing the two truth values covers both rounds: it also fails when a rectangle that
        // has to be ignored is applied.
        EXPECT_EQ(size == wxSize(1100, 900), c.applied) << size.x << " x " << size.y;
        grabber->Destroy();
    }
    // The dialogs destroyed in the loop are freed here, while the test's screen size is still set.
    wxTheApp->ProcessIdle();
}

TEST_F(CuiGraphicsGrabber, WithNothingSavedTheWindowIsAtLeast600By488) {
    const wxSize size = m_grabber->GetSize();
    EXPECT_GE(size.x, 600);
    EXPECT_GE(size.y, 488);
    // The window is never made smaller than its template.
    const wxRect insert = m_grabber->GetControl(1)->GetRect();
    // Fails if the insert button reaches past the right edge of the client area.
    EXPECT_LE(insert.GetRight(), m_grabber->GetClientSize().x);
}

// The catalogue still lists the picture and just its file is gone, so the dialog finds out at the
// moment of the insert. It shows one message, which the hook answers, and the controller is not
// called.
TEST_F(CuiGraphicsGrabber, AUserGraphicWithoutItsFileWarnsAndInsertsNothing) {
    m_grabber->SetTarget(&m_controller, nullptr);
    m_grabber->SetGraphicType(1);
    SelectRoot("Imported Graphics");
    SelectThumbnail("tulip.png");
    // For an imported picture the path label shows the file it was imported from.
    EXPECT_EQ(m_grabber->GetControl(5746)->GetLabel().utf8_string(), m_tulipFile.string());
    // Removed after the selection, so the thumbnail and the path are already in place and the
    // insert is the first step to miss the file.
    std::filesystem::remove(m_tulipFile);
    EXPECT_FALSE(m_grabber->InsertSelected());
    EXPECT_TRUE(m_controller.calls.empty());
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].text, "Could find the following file:\n" + m_tulipFile.string());
}

TEST_F(CuiGraphicsGrabber, DeletingAUserGraphicAsksThenRemovesItsEntryAndKeepsTheFile) {
    std::vector<std::uint32_t> popups;
    // Records the menu's id in place of opening the menu, which would otherwise wait for a choice.
    const aim_SeamGuard popupHook(ui_SetPopupMenuHook,
                                  [&](std::uint32_t id, wxPoint) { popups.push_back(id); });
    m_grabber->Show();
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    SelectThumbnail("apple");
    // The delete button follows the selection: off for an item of the pack, on for an imported
    // picture.
    EXPECT_FALSE(m_grabber->GetControl(5718)->IsEnabled()) << "a builder graphic stays";
    SelectRoot("Imported Graphics");
    SelectThumbnail("tulip.png");
    ASSERT_TRUE(m_grabber->GetControl(5718)->IsEnabled());
    cui_Notify(*m_grabber->GetThumbnails(), cui_kNmRClick);
    EXPECT_EQ(popups, std::vector<std::uint32_t>{4150});

    // No keeps the graphic; Yes removes its entry, the search runs again, the file stays.
    m_answer = ui_kIdNo;
    browserstest::Press(*m_grabber, 5718);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].caption, "Delete");
    EXPECT_EQ(Names(), std::vector<std::string>{"tulip.png"});
    m_answer = ui_kIdYes;
    browserstest::Press(*m_grabber, 5718);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(Status(), "0 graphics found");
    EXPECT_TRUE(std::filesystem::exists(m_tulipFile));

    // An empty grid has no popup.
    cui_Notify(*m_grabber->GetThumbnails(), cui_kNmRClick);
    EXPECT_EQ(popups.size(), 1u);
}

// The typed text is split at commas, trimmed and matched against the known keywords. "foo, red "
// leaves "red", which gives one query and finds the banana. "foo" leaves nothing, so no such query
// is sent and the grid is emptied instead of keeping the result of the round before.
TEST_F(CuiGraphicsGrabber, FindAsksOnceWithTheKnownKeywordsOnly) {
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    // Cast to the base that wxWidgets' text fields and combo boxes share, so the test does not
    // depend on which of them the control is.
    auto* words = dynamic_cast<wxTextEntry*>(m_grabber->GetControl(5959));
    ASSERT_TRUE(words);
    struct Case {
        const char* typed;
        std::size_t queries;
        std::vector<std::string> found;
    };
    for (const Case& c : {Case{"foo, red ", 1, {"banana"}}, Case{"foo", 0, {}}}) {
        SCOPED_TRACE(c.typed);
        // ChangeValue sends no text event, so the dialog learns of the words when the search
        // button is pressed and not before.
        words->ChangeValue(c.typed);
        // A new counter in each round starts with an empty list, so the first round's query cannot
        // be counted in the second.
        CountingRepository counting(Real());
        browserstest::Press(*m_grabber, 5958);
        const std::vector<std::string> asked = Asked(counting, "GraphicsForCategoryKeywords");
        ASSERT_EQ(asked.size(), c.queries);
        if (c.queries) {
            // Keywords are numbered from zz0 in the query. A zz1 would mean that "foo" had been
            // sent along with "red".
            EXPECT_NE(asked[0].find("zz0="), std::string::npos) << asked[0];
            EXPECT_EQ(asked[0].find("zz1="), std::string::npos) << asked[0];
        }
        EXPECT_EQ(Names(), c.found);
    }
    EXPECT_EQ(Status(), "0 graphics found");
}

TEST_F(CuiGraphicsGrabber, APackSwitchedOnWhileOpenIsSearchedAfterTheNextActivation) {
    m_grabber->SetGraphicType(1);
    const std::vector<std::string> before = RootTexts();
    ASSERT_TRUE(Real().EnableContentPack(typ_GUID(kPackTwo), true));
    // Losing the activation leaves the old tree in place, although the repository has changed
    // already. The dialog takes up the new pack when it is activated again.
    m_grabber->OnActivate(false);
    EXPECT_EQ(RootTexts(), before);
    m_grabber->OnActivate(true);
    EXPECT_EQ(RootTexts().size(), before.size() + 1);
    SelectRoot("Fruit");
    EXPECT_EQ(Names(), std::vector<std::string>{"date"});
    EXPECT_EQ(m_grabber->GetTitle(), "Graphics Grabber");

    // While active the dialog is the repository's prompt, and a refusal with browsing throws.
    std::unique_ptr<rep_IResolvePath> installed = Real().SetResolvePathHandler(nullptr);
    // SetResolvePathHandler passes ownership both ways: the new handler goes in and the former one
    // comes out. Passing null takes the dialog's handler out, so the test can call it directly.
    ASSERT_TRUE(installed);
    typ_String location;
    try {
        // The shell's answer is false by default. The dialog's handler asks the shell, is refused
        // and throws instead of returning false.
        installed->ResolveMediaOrDisable(typ_GUID(kPackOne), "Disc one", "clip.wmf", location);
        ADD_FAILURE() << "no exception";
    } catch (const exc_Exception& error) {
        EXPECT_EQ(error.GetCode(), 0);
        EXPECT_STREQ(error.GetMessage(), "Failed to Resolve data path");
    }
    EXPECT_EQ(m_shell.asked, 1) << "the shell's prompt is asked first";
    // Puts the dialog's handler back, as the deactivation below is expected to take it out again.
    // The false result shows that the place was empty in between.
    EXPECT_FALSE(Real().SetResolvePathHandler(std::move(installed)));
    // Deactivating gives the repository its previous prompt (none) back.
    m_grabber->OnActivate(false);
    EXPECT_FALSE(Real().SetResolvePathHandler(nullptr));
}

TEST_F(CuiGraphicsGrabber, AnImportedGraphicIsShownUnderImportedGraphics) {
    const std::vector<std::uint8_t> rose = Png(20, 30);
    std::ofstream(m_folder / "rose.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(rose.data()),
               static_cast<std::streamsize>(rose.size()));
    m_grabber->Show();
    m_grabber->SetGraphicType(1);
    // Starts at another root, so that ending at Imported Graphics can be put down to the import.
    SelectRoot("Nature");
    // The import's file dialog picks the rose once it is up.
    bool picked = false;
    // The press on the import button returns after the file dialog has closed, so nothing written
    // after it could work that dialog. The timer is therefore started first and fires while the
    // dialog is open.
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* files = dynamic_cast<ui_FilePanelDialog*>(window);
                files && window->IsShownOnScreen()) {
                // Lets events that are still waiting run before the folder is changed.
                testdata::Pump();
                files->ChangeFolder(m_folder.string());
                files->SelectPaths({"rose.png"});
                picked = true;
                files->PressOk();
                return;
            }
        // The file dialog is not up yet, so the timer looks again in 20 milliseconds. After a pick
        // the return above skips this line and the timer stays stopped.
        timer.StartOnce(20);
    });
    timer.StartOnce(50);
    browserstest::Press(*m_grabber, 5714);
    ASSERT_TRUE(picked);
    EXPECT_EQ(m_grabber->GetSearchMode(), 0);
    const wxTreeItemId selected = m_grabber->GetTree()->GetSelection();
    ASSERT_TRUE(selected.IsOk());
    EXPECT_EQ(m_grabber->GetTree()->GetItemText(selected), "Imported Graphics");
    std::vector<std::string> names = Names();
    // Sorted because the order of the two imported pictures is not what is being checked.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"rose.png", "tulip.png"}));
}

TEST_F(CuiGraphicsGrabber, APackSwitchedOnInTheContentPacksDialogIsShownAtOnce) {
    m_grabber->Show();
    m_grabber->SetGraphicType(1);
    const std::size_t before = RootTexts().size();
    // The press below returns after the packs dialog has closed, so the step is handed over
    // beforehand. It names the dialog it waits for by 8000, ticks the second pack in its tree and
    // presses the accept button.
    browserstest::ModalSteps driver({{8000, [](ui_Dialog& packs) {
                                          auto* tree =
                                              dynamic_cast<uic_CollectionsManager&>(packs).GetTree();
                                          tree->SetCheck(tree->FindItemByText("two"), true);
                                          browserstest::Press(packs, 1);
                                      }}});
    browserstest::Press(*m_grabber, 5905);
    // Fails if the step did not run, for example because the dialog did not open.
    EXPECT_TRUE(driver.Done());
    EXPECT_TRUE(Real().IsContentPackEnabled(typ_GUID(kPackTwo)));
    // No activation is sent by hand here; the dialog has to reload its tree as part of the
    // button's own work.
    EXPECT_EQ(RootTexts().size(), before + 1) << "the second pack's Fruit";
}

// One refusal makes GetItem fail until a refresh that the dialog has posted to itself has run.
// With the answer true the first item loads; after the answer false it does not; once the pending
// events have run it loads again, although the shell's answer is still false.
TEST_F(CuiGraphicsGrabber, ARefusedMediaPromptStopsTheThumbnailsUntilThePostedRefresh) {
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    std::unique_ptr<imk_Bitmap> bitmap;
    std::string name, id, file;
    std::uint8_t kind = 0;
    typ_String location;
    m_shell.answer = true;
    EXPECT_TRUE(m_grabber->ResolveMedia(typ_GUID(kPackOne), "Disc one", "clip.wmf", location));
    EXPECT_TRUE(m_grabber->GetItem(0, bitmap, name, id, file, kind));
    m_shell.answer = false;
    EXPECT_FALSE(m_grabber->ResolveMedia(typ_GUID(kPackOne), "Disc one", "clip.wmf", location));
    EXPECT_FALSE(m_grabber->GetItem(0, bitmap, name, id, file, kind));
    // No event loop is turning at this point, so the posted refresh waits until it is run here.
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(m_grabber->GetItem(0, bitmap, name, id, file, kind));
    EXPECT_EQ(Names().size(), 3u) << "the refresh searched again";
}

TEST_F(CuiGraphicsGrabber, PropertiesRenameAUserGraphicInItsEntryAndTheGrid) {
    // With manual timers the properties dialog loads its data when the test fires the timer and
    // not after some delay. The timer service takes ownership of the object, so a plain pointer is
    // kept for firing it.
    auto timers = std::make_unique<testdata::ManualTimers>();
    testdata::ManualTimers* manual = timers.get();
    // The replaced service is kept so that it can be put back after the dialog has closed.
    std::unique_ptr<ui_TimerService> previous = ui_SetTimerService(std::move(timers));
    m_grabber->Show();
    m_grabber->SetGraphicType(1);
    SelectRoot("Imported Graphics");
    SelectThumbnail("tulip.png");
    // The name is about to change, so the id is what finds the entry afterwards.
    const std::string id = m_grabber->GetThumbnails()->GetItemId(0);
    browserstest::ModalSteps driver({{CGraphicPropsDlg::kTemplate, [&](ui_Dialog& shown) {
                                          // The properties dialog's load timer.
                                          ASSERT_EQ(manual->callbacks.size(), 1u);
                                          manual->Fire(manual->callbacks.begin()->first);
                                          auto* name =
                                              dynamic_cast<wxTextCtrl*>(shown.GetControl(5258));
                                          // The text is selected first, so that writing replaces
                                          // the old name instead of adding to it.
                                          name->SelectAll();
                                          name->WriteText("Red tulip");
                                          // Marks the field as edited, as typing by a user would.
                                          name->MarkDirty();
                                          browserstest::Press(shown, 1);
                                      }}});
    browserstest::Press(*m_grabber, 5715);
    EXPECT_TRUE(driver.Done());
    // The returned manual service is not kept and dies with this statement, so the plain pointer
    // to it must not be used from here on.
    ui_SetTimerService(std::move(previous));
    // Read before a new search runs: the grid has taken the new name directly from the properties
    // dialog's result.
    EXPECT_EQ(m_grabber->GetThumbnails()->GetItemName(0), "Red tulip");
    const std::shared_ptr<rep_IndexObject> entry = CGraphicPropsDlg::LocateEntry(id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetObjectName(), "Red tulip");
    // Update Thumbnails searches again and finds the new name.
    wxCommandEvent update(wxEVT_MENU, 5231);
    m_grabber->ProcessWindowEvent(update);
    EXPECT_EQ(Names(), std::vector<std::string>{"Red tulip"});
}

TEST_F(CuiGraphicsGrabber, TheEndOfTheSessionDestroysTheWindowAndKeepsItsPlacement) {
    // Becomes null when the window is destroyed, so the test can ask whether it still exists
    // without touching freed memory.
    const wxWeakRef<CGraphicsGrabberDlg> watched(m_grabber);
    m_grabber->Show();
    wxCloseEvent ending(wxEVT_QUERY_END_SESSION);
    // Makes a veto possible, without which the check on it below would show nothing.
    ending.SetCanVeto(true);
    wxTheApp->ProcessEvent(ending);
    EXPECT_FALSE(ending.GetVeto()) << "the session may end";
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(watched);
    // The pointer is cleared when the window is gone, or TearDown would destroy it a second time.
    // If the window is still there, the pointer stays and TearDown cleans up.
    if (!watched)
        m_grabber = nullptr;
    prf_Rect saved;
    // Serves as the default for the read. Getting these values back would mean that no placement
    // had been saved.
    const prf_Rect unset{-1, -1, -1, -1};
    prf_GetGrabberRect(saved, &unset);
    EXPECT_FALSE(saved == unset);
}

// Neither a target nor a graphic type is set, so the command must not depend on either.
TEST_F(CuiGraphicsGrabber, PrintPostsTheCatalogCommandToTheMainFrame) {
    browserstest::Press(*m_grabber, 5585);
    EXPECT_EQ(m_shell.posted, std::vector<std::int32_t>{198});
}

// The same with a generated project of one page in a view, whose own command controller takes
// the inserts; the catalogue's graphics are the repository's own objects.
class CuiGraphicsGrabberInProject : public CuiGraphicsGrabber {
public:
    // The base comes first. The repository's graphics are put in after the world has been made,
    // because they have to replace the world's own.
    void SetUp() override {
        CuiGraphicsGrabber::SetUp();
        m_world = std::make_unique<testdata::EditorsWorld>(1, 0);
        UseRepositoryGraphics();
    }
    // From here until the guard is reset, a graphic that is asked for by class is made as the
    // repository's own kind of object.
    void UseRepositoryGraphics() {
        m_graphicMaker.emplace(mre_SetClassMaker, mre_ObjectClass::GraphicObject,
                               [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
                                   return std::make_unique<rep_GraphicObjectImpl>(type, true);
                               });
    }
    // The dialog goes first, since it was given the address of the world's controller. The class
    // maker is reset next, while the world still exists, and then the world goes. The base finds
    // the pointer null and skips its own Destroy.
    void TearDown() override {
        if (m_grabber)
            m_grabber->Destroy();
        m_grabber = nullptr;
        wxTheApp->ProcessIdle();
        m_graphicMaker.reset();
        m_world.reset();
        CuiGraphicsGrabber::TearDown();
    }
    // The view's current layer, whose children are the sites that inserts and drops add.
    prs_ObjectProxy Layer() {
        return m_world->GetView().GetCursorManager()->GetCurrent(guid_LayerType);
    }
    // The layer holds one site, a graphic that came with its pack's universe.
    void ExpectOneGraphicFromPackOne() {
        const prs_HandleList sites = prs_GetChildHandles(Layer());
        ASSERT_EQ(sites.size(), 1u);
        typ_String packText;
        EXPECT_TRUE(xtp_GetStringProperty(sites[0], pk_universe, packText));
        // The property holds the pack's id as text; both sides are compared as typ_GUID values and
        // not as strings.
        EXPECT_EQ(typ_GUID(packText), typ_GUID(kPackOne));
        prs_ObjectProxy content;
        EXPECT_EQ(doc_GetSiteContent(sites[0], content), guid_GraphicType);
    }
    std::unique_ptr<testdata::EditorsWorld> m_world;
    // Optional so that a test can take the repository's graphics away before its end.
    std::optional<aim_SeamGuard> m_graphicMaker;
};

TEST_F(CuiGraphicsGrabberInProject, AGraphicTheRepositoryCannotMakeInsertsNothing) {
    m_graphicMaker.reset(); // the world's stand-in graphics are not the repository's
    m_grabber->SetTarget(&m_world->GetController(), nullptr);
    m_grabber->SetGraphicType(2);
    SelectThumbnail("frame");
    // The return value is not checked; what counts is that the layer has no child afterwards.
    m_grabber->InsertSelected();
    EXPECT_TRUE(prs_GetChildHandles(Layer()).empty());
}

TEST_F(CuiGraphicsGrabberInProject, ABackgroundFillsThePageBehindTheBorder) {
    m_grabber->SetTarget(&m_world->GetController(), nullptr);
    // The border goes in first and the background second. If the order of the inserts alone
    // decided, the frame would end up at the bottom, so the check on the order below shows that
    // the background was moved behind it.
    for (const auto& [type, graphic] : {std::pair{2, "frame"}, std::pair{3, "sky"}}) {
        SCOPED_TRACE(graphic);
        m_grabber->Show();
        m_grabber->SetGraphicType(type);
        SelectThumbnail(graphic);
        ASSERT_TRUE(m_grabber->InsertSelected());
    }
    const prs_HandleList sites = prs_GetChildHandles(Layer());
    ASSERT_EQ(sites.size(), 2u);
    std::vector<std::string> order;
    for (const prs_ObjectProxy& site : sites) {
        prs_ObjectProxy content;
        EXPECT_EQ(doc_GetSiteContent(site, content), guid_GraphicType);
        order.push_back(content.GetGUID().GetString());
        std::int32_t width = 0;
        std::int32_t height = 0;
        prs_GetLongByProxy(site, pk_width, width);
        prs_GetLongByProxy(site, pk_height, height);
        // Rules out sizes that were not set. With both sites at 0 the comparison at the end would
        // pass as well.
        EXPECT_GT(width, 0);
        EXPECT_GT(height, 0);
    }
    // Bottom first: the background went behind the border inserted before it.
    EXPECT_EQ(order, (std::vector<std::string>{typ_GUID(kSky).GetString(),
                                               typ_GUID(kFrame).GetString()}));
    // Both fill the page alike, whatever their own shapes.
    std::int32_t sizes[2][2] = {};
    for (int i = 0; i < 2; ++i) {
        prs_GetLongByProxy(sites[i], pk_width, sizes[i][0]);
        prs_GetLongByProxy(sites[i], pk_height, sizes[i][1]);
    }
    EXPECT_EQ(sizes[0][0], sizes[1][0]);
    EXPECT_EQ(sizes[0][1], sizes[1][1]);
}

// The desktop's drag and drop: a drag is kept and answered as a copy.
class DragRecorder : public clp_ClipboardOwner {
public:
    bool SetClipboard(std::shared_ptr<clp_DataSource>) override { return false; }
    // Answers at once with 1, the copy effect, so the dragging code takes the drag as finished
    // while the data is still to be dropped by the test.
    std::int32_t DoDragDrop(std::shared_ptr<clp_DataSource> data, bool) override {
        dragged.push_back(std::move(data));
        return 1;
    }
    void Flush() override {}
    // Sharing ownership keeps the data alive after the drag has returned, so a test can drop it
    // later.
    std::vector<std::shared_ptr<clp_DataSource>> dragged;
};

TEST_F(CuiGraphicsGrabberInProject, ADraggedGraphicTravelsInItsPacksFormatAndDropsWithItsUniverse) {
    DragRecorder desktop;
    const aim_SeamGuard owner(clp_ClipboardOwner::Install, &desktop);
    // The drag changes the current format of a list shared by the whole program, so its former
    // name is kept and set again at the end.
    const typ_String before = clp_FormatList::Instance().GetCurrentFormatName();
    doc_DocDocument& project = m_world->GetDocument();
    clp_DataTransferImpl transfer(&project);
    m_grabber->SetTarget(&m_world->GetController(), &transfer);
    m_grabber->SetGraphicType(2);
    SelectThumbnail("frame");
    // Sent by hand as the grid's notice that a drag begins, so no pointer is needed.
    cui_Notify(*m_grabber->GetThumbnails(), cui_kThumbBeginDrag);
    ASSERT_EQ(desktop.dragged.size(), 1u);
    EXPECT_EQ(transfer.GetDocument(), &project) << "the transfer serves the project again";
    EXPECT_TRUE(prs_GetChildHandles(Layer()).empty()) << "a drag alone changes nothing";

    // The format's name is made from the pack's id, so the format itself tells a receiver which
    // pack the data comes from.
    const typ_String format = clp_MakeUniverseFormatName(typ_GUID(kPackOne));
    const clp_Format* universe = clp_FormatList::Instance().FindByName(format);
    ASSERT_TRUE(universe);
    EXPECT_EQ(clp_FormatList::Instance().GetCurrentFormatName(), format);
    EXPECT_TRUE(desktop.dragged[0]->IsAvailable(universe->GetFormatId()));

    // Dropped on the project the site comes with its pack's universe.
    ASSERT_TRUE(m_world->GetController().DropObjects(transfer, 0, 0, desktop.dragged[0].get(), 0,
                                                     Point2<float>(10.0f, 10.0f)));
    ExpectOneGraphicFromPackOne();
    clp_FormatList::Instance().SetCurrentFormatName(before);
}

// The desktop's own drag: the pointer drags the thumbnail out of the grid onto a window whose
// drop target hands the drop to the project, as a view's does.
TEST_F(CuiGraphicsGrabberInProject, AThumbnailDraggedByThePointerDropsOnAWindowWithItsUniverse) {
    // This owner runs a real drag through the desktop, unlike the recorder above, which just keeps
    // the data.
    clp_SystemClipboard desktop;
    const aim_SeamGuard owner(clp_ClipboardOwner::Install, &desktop);
    const typ_String before = clp_FormatList::Instance().GetCurrentFormatName();
    doc_DocDocument& project = m_world->GetDocument();
    clp_DataTransferImpl transfer(&project);
    doc_CommandController& controller = m_world->GetController();
    // Starts at x 700 and is 400 wide, so its middle, where the drop goes, is near x 900. The
    // dialog is moved to x 10 below, which keeps the two apart.
    auto* window = new wxFrame(nullptr, wxID_ANY, "Drop", wxPoint(700, 40), wxSize(400, 400));
    window->SetDropTarget(new clp_DropTarget(clp_DropTarget::Handlers{
        [&transfer](std::uint32_t keyState, wxPoint) { return transfer.GetDragEffect(keyState); },
        [&](clp_DataObject& data, std::uint32_t keyState, wxPoint point) {
            return controller.DropObjects(transfer, 0, 0, &data, transfer.GetDragEffect(keyState),
                                          Point2<float>(float(point.x), float(point.y)));
        }}));
    window->Show();
    m_grabber->SetTarget(&controller, &transfer);
    m_grabber->Move(10, 40);
    m_grabber->Show();
    m_grabber->SetGraphicType(2);
    SelectThumbnail("frame");
    // Gives the windows time to appear and settle before screen positions are taken from them.
    testdata::Pump(std::chrono::milliseconds(300));

    CThumbnailCtrl* grid = m_grabber->GetThumbnails();
    // The cell is counted from the first visible one, so the index of the top item is taken off
    // the selected index.
    const gfx_Rect cell = grid->GetCellRect(grid->GetSelectedIndex() - grid->GetTopIndex());
    const wxPoint from =
        grid->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 3));
    const wxSize size = window->GetClientSize();
    const wxPoint to = window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    std::atomic<bool> pointerDone = false;
    // The pointer moves on a thread of its own, because this thread has to serve the events of the
    // drag meanwhile.
    std::thread pointer = testdata::PointerDrag(from, to, false, pointerDone);
    // Both conditions are needed: the pointer may be done before the drop has reached the layer.
    // The wait gives up after 15 seconds, so a lost drop fails the test instead of hanging it.
    EXPECT_TRUE(testdata::PumpUntil(
        [&] { return pointerDone && prs_GetChildHandles(Layer()).size() == 1; },
        std::chrono::seconds(15)));
    // Joined whether or not the wait succeeded, since a std::thread that is destroyed while still
    // joinable ends the program.
    pointer.join();
    window->Destroy();
    ExpectOneGraphicFromPackOne();
    clp_FormatList::Instance().SetCurrentFormatName(before);
}

// Writes a picture of the dialog for a person to look at. The test checks that the picture could
// be written, not what it shows.
TEST_F(CuiGraphicsGrabber, Picture) {
    m_grabber->SetTarget(&m_controller, nullptr);
    m_grabber->SetGraphicType(1);
    SelectRoot("Nature");
    m_grabber->Show();
    SelectThumbnail("apple");
    // The picture is taken from the screen, so the window needs time to be painted first.
    testdata::Pump(std::chrono::milliseconds(300));
    EXPECT_TRUE(ui_WriteScreenPng(QN_BROWSERS_TEST_OUTPUT_DIR "/graphics_grabber.png", m_grabber));
}

} // namespace
