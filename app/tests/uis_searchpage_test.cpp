// The catalogue pages of the Select Project dialog over the real repository: the build's starter
// content and a builder pack of two top-level categories with layouts and thumbnails.
#include "app/uis/blanks.h"
#include "app/uis/designed.h"

#include "app/tests/uis_catalogue.h"
#include "cui_repfixture.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/view.h"
#include "app/tests/app_projectsfixture.h"
#include "browsers/cui/indexentrycache.h"
#include "document/doc/document.h"
#include "editors/cui/label.h"
#include "editors/cui/treectrl.h"
#include "testdata/content/content.h"

#include "platform/imaging/bitmap.h"
#include "platform/imaging/codec.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/screenshot.h"

#include "core/prs/accessors.h"
#include "core/reg/profiles.h"
#include "core/reg/registry.h"
#include "core/xtp/keys.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>

#include <algorithm>

namespace {

using uis_test::CataloguePack;
using uis_test::CataloguePacks;
using uis_test::Thumbnail;
namespace fs = std::filesystem;

// The tests compare some of these texts directly with stored preferences and others after a pass
// through typ_GUID, so each must be spelled exactly as the program writes it. The first six all
// belong to the builder pack: its own identifier, then its categories, where kCards and kSigns are
// the roots and the rest lie below them.
constexpr const char* kBuilderPack = "B1000000-0000-0000-0000-000000000001";
constexpr const char* kCards = "AAAAAAAA-0000-0000-0000-000000000001";
constexpr const char* kBirthday = "AAAAAAAA-0000-0000-0000-000000000002";
constexpr const char* kKids = "AAAAAAAA-0000-0000-0000-000000000003";
constexpr const char* kHoliday = "AAAAAAAA-0000-0000-0000-000000000004";
constexpr const char* kSigns = "AAAAAAAA-0000-0000-0000-000000000005";
constexpr const char* kShop = "AAAAAAAA-0000-0000-0000-000000000006";
constexpr const char* kFirstUniverse = "E5000000-0000-0000-0000-000000000001";
constexpr const char* kSecondUniverse = "E5000000-0000-0000-0000-000000000002";
constexpr std::uint32_t kDesignedPage = 26601, kBlankPage = 26617;

// Builds an item that sits in exactly one category. The file name is fixed because the grid test
// expects it back from GetItem; UniversePack replaces it and adds a keyword. Without a thumbnail
// argument the item carries empty picture bytes.
testdata::CatalogueItem Layout(const char* id, const char* name, const char* category,
                               testdata::Bytes thumbnail = {}) {
    testdata::CatalogueItem item;
    item.id = id;
    item.name = name;
    item.file = "layouts.mrb";
    item.folder = "layouts";
    item.categories = {category};
    item.thumbnail = std::move(thumbnail);
    return item;
}

// Cards & Gifts: Birthday (with Kids) and Holiday; Signs: Shop. Birthday holds a layout with a
// picture, one with damaged picture bytes and one with none (empty bytes).
CataloguePack BuilderPack() {
    CataloguePack pack{kBuilderPack, "Builder Pack", "", {}};
    pack.catalogue.kind = testdata::CatalogueKind::Layouts;
    pack.catalogue.categories = {
        {kCards,
         "Cards & Gifts",
         {{kBirthday, "Birthday", {{kKids, "Kids", {}}}}, {kHoliday, "Holiday", {}}}},
        {kSigns, "Signs", {{kShop, "Shop", {}}}}};
    // Birthday's three layouts are listed as Zeta, alpha, Beta, which is neither the byte order
    // the grid must give (Beta, Zeta, alpha) nor the order without regard to case (alpha, Beta,
    // Zeta). A grid that kept the pack's order or ignored case would fail the test.
    pack.catalogue.items = {
        Layout("BBBBBBBB-0000-0000-0000-000000000001", "Zeta", kBirthday, Thumbnail(30, 20, 90)),
        Layout("BBBBBBBB-0000-0000-0000-000000000002", "alpha", kBirthday, {1, 2, 3, 4, 5}),
        Layout("BBBBBBBB-0000-0000-0000-000000000003", "Beta", kBirthday),
        Layout("BBBBBBBB-0000-0000-0000-000000000004", "Party", kKids, Thumbnail(8, 8, 10)),
        Layout("BBBBBBBB-0000-0000-0000-000000000005", "Open Sign", kShop, Thumbnail(8, 8, 200))};
    return pack;
}

// A pack of a content universe with one category of one graphic: graphics packs answer only
// while their universe is current (layouts answer always, the Select Project dialog chooses
// among them).
CataloguePack UniversePack(const char* id, const char* universe, const char* category,
                           const char* name) {
    CataloguePack pack{id, name, universe, {}};
    // Skipping the first two characters of the pack's id and putting others in front makes a new
    // identifier of the same length: F1000000-...-01 gives EE000000-...-01. The packs' ids must
    // therefore differ after their first two characters, or two packs would share keyword and item
    // identifiers. The two used below differ in the last digit.
    const std::string keyword = std::string("EE") + (id + 2);
    pack.catalogue.categories = {{category, name, {}}};
    pack.catalogue.keywords = {{keyword, "word", {}}};
    testdata::CatalogueItem item =
        Layout((std::string("CC") + (id + 2)).c_str(), "One", category, Thumbnail(8, 8, 0));
    // Layout has filled in the layouts file, so the graphic's own file has to replace it here. The
    // catalogue's kind is left at its default, where BuilderPack sets Layouts.
    item.file = "clip.wmf";
    item.keywords = {keyword};
    pack.catalogue.items = {item};
    return pack;
}

// Finds the first page of the wanted class without activating it, so a test can read a page while
// another one is in front. Gives null when the sheet has no such page.
template <class Page>
Page* PageOf(uis_Main& dialog) {
    for (int i = 0; i < dialog.GetSheet()->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(dialog.GetSheet()->GetPage(i)))
            return page;
    return nullptr;
}

// Searches as PageOf does, but also brings the page to the front before returning it. Use this one
// where the result depends on the active page, as the media proxy does.
template <class Page>
Page* Activate(uis_Main& dialog) {
    for (int i = 0; i < dialog.GetSheet()->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<Page*>(dialog.GetSheet()->GetPage(i))) {
            dialog.GetSheet()->SetActivePage(i);
            return page;
        }
    return nullptr;
}

std::vector<std::string> BarTexts(const uis_SearchPage& page) {
    std::vector<std::string> texts;
    for (int i = 0; i < page.GetCategoryBar()->GetButtonCount(); ++i)
        texts.push_back(page.GetCategoryBar()->GetButtonText(i));
    return texts;
}

// Looks at the direct children only and needs the exact text, so a deeper category takes one call
// for each level. When nothing matches, the item returned is not valid and callers must test IsOk
// before relying on it.
wxTreeItemId Child(const wxTreeCtrl& tree, const wxTreeItemId& parent, const char* text) {
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie))
        if (tree.GetItemText(item) == text)
            return item;
    return wxTreeItemId();
}

std::string SelectedText(const wxTreeCtrl& tree) {
    const wxTreeItemId item = tree.GetSelection();
    return item.IsOk() ? tree.GetItemText(item).utf8_string() : std::string();
}

// Nothing remembered: no categories, no page, no placement.
void ResetCategories() {
    // Slot 1 holds the top category, slots 2 and 3 the two levels below it.
    for (int n = 1; n <= 3; ++n)
        prf_SetSelectProjectCategory(n, "");
    prf_SetSelectProjectLastPage(0);
    prf_SetSelectProjectRect(prf_Rect{-1, -1, -1, -1});
    prf_SetSelectProjectScreenSize(prf_Size{-1, -1});
}

// Preferences outlive a test, so they are cleared on both sides of it. The packs, being a member,
// are in place before the constructor's body runs and are still there when the destructor's body
// clears the preferences.
class UisSearchPage : public ::testing::Test {
protected:
    UisSearchPage() { ResetCategories(); }
    ~UisSearchPage() override { ResetCategories(); }

    CataloguePacks m_packs{{BuilderPack()}};
};

TEST_F(UisSearchPage, DesignedListsTheTopCategoriesButTheBlankAndHiddenRoots) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = PageOf<uis_Designed>(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(BarTexts(*page), (std::vector<std::string>{"Cards & Gifts", "Signs"}));
    // Nothing remembered: the first universe, its first category, its first layout.
    wxTreeCtrl& tree = *page->GetTree();
    EXPECT_EQ(SelectedText(tree), "Birthday");
    // Only the layouts placed in Birthday itself count: Zeta, alpha and Beta. Party belongs to the
    // subcategory Kids and is not added to its parent's grid.
    EXPECT_EQ(page->GetGrid()->GetItemCount(), 3);
    EXPECT_EQ(page->GetGrid()->GetSelectedIndex(), 0);
    // The counter is one-based while the grid's index is zero-based, so index 0 reads as 1. The
    // space at the end belongs to the format text.
    EXPECT_EQ(page->GetCounterLabel()->GetText(), "Project 1 of 3 ");
    EXPECT_TRUE(page->GetControl(26623)->IsEnabled());
}

TEST_F(UisSearchPage, SelectingACategoryFillsItsBranchClosedAndExpandingAddsNothing) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = PageOf<uis_Designed>(dialog);
    wxTreeCtrl& tree = *page->GetTree();
    const wxTreeItemId birthday = Child(tree, tree.GetRootItem(), "Birthday");
    const wxTreeItemId holiday = Child(tree, tree.GetRootItem(), "Holiday");
    ASSERT_TRUE(birthday.IsOk() && holiday.IsOk());
    // With false as its second argument the count covers direct children only, so it shows that
    // Kids is already there while Birthday is still closed.
    EXPECT_EQ(tree.GetChildrenCount(birthday, false), 1u);
    EXPECT_FALSE(tree.IsExpanded(birthday));
    // Holiday has no subcategories: no expand button, nothing under it.
    EXPECT_FALSE(tree.ItemHasChildren(holiday));
    // Taken before the branch is opened, so that a query made by the expansion would show up as a
    // higher count in the cache.
    const std::int32_t entries = page->GetCache().GetEntryCount();
    tree.Expand(birthday);
    EXPECT_EQ(tree.GetChildrenCount(birthday, false), 1u);
    EXPECT_EQ(page->GetCache().GetEntryCount(), entries) << "no query for an opened branch";
    // Kids, two levels down, shows its own layout; the caption names the path.
    tree.SelectItem(Child(tree, birthday, "Kids"));
    EXPECT_EQ(page->GetGrid()->GetItemCount(), 1);
    EXPECT_EQ(page->GetCaptionLabel()->GetText(), " Cards & Gifts > Birthday > Kids > Party");
}

TEST_F(UisSearchPage, GridItemsComeInNameOrderAndBadPicturesGiveEmptyCells) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = PageOf<uis_Designed>(dialog);
    struct Case {
        int index;
        const char* name; // empty: the item is not loaded
        int width;        // of its picture; 1 for the empty picture of bytes that do not decode
    };
    // Byte order of the names: capitals first.
    constexpr Case kCases[] = {{0, "Beta", 1}, {1, "Zeta", 30}, {2, "alpha", 1}, {3, "", 0}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        std::unique_ptr<imk_Bitmap> bitmap;
        std::string name, id, file;
        std::uint8_t kind = 0;
        // Index 3 is one past the last of the three layouts and must be answered with false. The
        // output arguments are then left unread.
        const bool loaded = page->GetItem(c.index, bitmap, name, id, file, kind);
        EXPECT_EQ(loaded, *c.name != 0);
        if (!loaded)
            continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(file, "layouts.mrb");
        ASSERT_TRUE(bitmap);
        // Beta has no picture bytes and alpha has five that do not decode, yet both still load and
        // give a bitmap of width 1. Only Zeta shows its real width of 30.
        EXPECT_EQ(bitmap->Width(), c.width);
    }
    // A picture over the size limit is refused as the damaged one is.
    const imk_Size limit = imk_GetSizeLimit();
    imk_SetSizeLimit({10, 10});
    std::unique_ptr<imk_Bitmap> oversized;
    std::string name, id, file;
    std::uint8_t kind = 0;
    // Index 1 is Zeta, 30 by 20, which gave its true width in the loop above. Expecting width 1
    // under a limit of 10 by 10 also means the picture is decoded for each request and not kept
    // from the first.
    EXPECT_TRUE(page->GetItem(1, oversized, name, id, file, kind));
    imk_SetSizeLimit(limit);
    ASSERT_TRUE(oversized);
    EXPECT_EQ(oversized->Width(), 1);
    page->GetGrid()->SetSelection(1);
    EXPECT_EQ(page->GetCounterLabel()->GetText(), "Project 2 of 3 ");
    EXPECT_EQ(page->GetCaptionLabel()->GetText(), " Cards & Gifts > Birthday > Zeta");
}

TEST_F(UisSearchPage, TheBarTakesTheFirstPictureFileOfTheIconFoldersElseItsOwn) {
    const testdata::TempFolder first, second;
    // The picture sizes tell the sources apart: 30 by 30 is the valid file for Signs in the second
    // folder, 20 by 20 the wrongly named one for Cards & Gifts in the first. A button of 20 by 20
    // would mean that the name with braces had been accepted.
    imk_EncodeFile(imk_Bitmap(30, 30), second.Path() / (typ_GUID(kSigns).GetString() + ".bmp"),
                   {imk_Format::Bmp, 24});
    // A name that is not the GUID's own text names no file.
    imk_EncodeFile(imk_Bitmap(20, 20), first.Path() / "{AAAAAAAA-0000-0000-0000-000000000001}.bmp",
                   {imk_Format::Bmp, 24});
    auto* registry = reg_Registry::Instance();
    registry->WriteString("ContentPacks", "ShortcutBarIcons", first.Path().string(), true, 2);
    const std::string more = "Software\\Halvorn Tests\\MorePacks";
    registry->WriteString(more, "ShortcutBarIcons", second.Path().string(), true, 3);
    // The folder value was changed behind the repository's back, so it has to be loaded again
    // before a dialog can see it. The extra key is added after that, to the repository as the
    // reload leaves it.
    cuitest::ReloadRepository();
    ASSERT_TRUE(rep_Repository::Get()->AddContentPackKey(more));
    {
        // The inner scope destroys the dialog before the registry value is reset and the
        // repository is loaded again below.
        QN_SelectProjectDialog dialog;
        ASSERT_TRUE(dialog.OnInitDialog());
        const uis_CategoryBar& bar = *PageOf<uis_Designed>(dialog)->GetCategoryBar();
        ASSERT_EQ(bar.GetButtonCount(), 2);
        EXPECT_EQ(bar.GetButtonPicture(0).GetSize(), wxSize(46, 42)) << "the program's own";
        EXPECT_EQ(bar.GetButtonPicture(1).GetSize(), wxSize(30, 30)) << "from the second folder";
    }
    // The value would otherwise name a temporary folder that is gone once the test ends, and later
    // tests share this registry key.
    registry->WriteString("ContentPacks", "ShortcutBarIcons", "", true, 2);
    cuitest::ReloadRepository();
}

TEST_F(UisSearchPage, TheSelectionIsRememberedOnTwoLevels) {
    struct Case {
        const char* name;
        const char* select; // path below the universe; empty: nothing selected
        const char* cat2;
        const char* cat3;
        const char* restored;
    };
    // The order of the cases matters. The second must clear the third-level value that the first
    // one stored, and the third starts from the Holiday that the second left behind, which saving
    // without a selection must not overwrite.
    constexpr Case kCases[] = {
        {"sub-subcategory", "Birthday/Kids", kBirthday, kKids, "Kids"},
        {"top level", "Holiday", kHoliday, "", "Holiday"},
        {"nothing selected keeps the values", "", kHoliday, "", "Holiday"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        {
            QN_SelectProjectDialog dialog;
            ASSERT_TRUE(dialog.OnInitDialog());
            auto* page = PageOf<uis_Designed>(dialog);
            wxTreeCtrl& tree = *page->GetTree();
            const std::string path = c.select;
            if (path.empty()) {
                tree.UnselectAll();
            } else {
                wxTreeItemId item = tree.GetRootItem();
                // Walks the path one name at a time. For "Birthday/Kids" the slash is found at 8,
                // giving "Birthday"; the next part starts at 9, no further slash is found, and the
                // rest, "Kids", is taken. Setting the position to npos then ends the loop.
                for (std::size_t at = 0, slash; at != std::string::npos;
                     at = slash == std::string::npos ? slash : slash + 1) {
                    slash = path.find('/', at);
                    item = Child(tree, item, path.substr(at, slash - at).c_str());
                    ASSERT_TRUE(item.IsOk());
                    // Every step on the way is selected, not just the last, because selecting a
                    // category is what fills its branch. Without it Kids might not be in the tree
                    // yet when the next round looks for it.
                    tree.SelectItem(item);
                }
            }
            page->SaveState();
        }
        // The top category is the same in all three cases, since Birthday and Holiday both lie
        // under Cards & Gifts. Only the two lower levels vary.
        EXPECT_EQ(prf_GetSelectProjectCategory(1), typ_GUID(kCards).GetString());
        EXPECT_EQ(prf_GetSelectProjectCategory(2), c.cat2);
        EXPECT_EQ(prf_GetSelectProjectCategory(3), c.cat3);
        // A fresh dialog has nothing but the stored preferences to go by, so its selection shows
        // that they are read back as well as written.
        QN_SelectProjectDialog again;
        ASSERT_TRUE(again.OnInitDialog());
        EXPECT_EQ(SelectedText(*PageOf<uis_Designed>(again)->GetTree()), c.restored);
    }
}

TEST_F(UisSearchPage, UncheckingThePackRebuildsAndCheckingItRestoresTheSelection) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = PageOf<uis_Designed>(dialog);
    cui_DisableTreeCtrl& packs = *page->GetPackTree();
    const wxTreeItemId pack = packs.FindItemByData(typ_GUID(kBuilderPack).GetString());
    ASSERT_TRUE(pack.IsOk()) << "the required starter pack is not listed, the builder pack is";
    EXPECT_EQ(packs.GetChildrenCount(packs.GetRootItem(), false), 1u);
    wxTreeCtrl& tree = *page->GetTree();
    // Moves away from the default place, which would be Birthday under Cards & Gifts. Finding Shop
    // again after the pack returns can then only come from the remembered selection.
    page->GetCategoryBar()->ClickButton(1);
    tree.SelectItem(Child(tree, tree.GetRootItem(), "Shop"));
    // Changing the check through the tree control is expected to do the whole chain at once:
    // switch the pack off in the repository, then rebuild the bar, tree, grid and counter. The
    // checks that follow run without pumping events.
    packs.SetCheck(pack, false);
    EXPECT_FALSE(rep_Repository::Get()->IsContentPackEnabled(typ_GUID(kBuilderPack)));
    EXPECT_EQ(page->GetCategoryBar()->GetButtonCount(), 0);
    EXPECT_EQ(page->GetGrid()->GetItemCount(), 0);
    EXPECT_EQ(page->GetCounterLabel()->GetText(), "Project 0 of 0 ");
    EXPECT_FALSE(page->GetControl(26623)->IsEnabled());
    packs.SetCheck(pack, true);
    EXPECT_EQ(BarTexts(*page), (std::vector<std::string>{"Cards & Gifts", "Signs"}));
    // The commands of the bar's buttons count up from the first one, so the second button, Signs,
    // has an offset of 1.
    EXPECT_EQ(page->GetCurrentUniverseCommand(), uis_kFirstUniverseCommand + 1);
    EXPECT_EQ(SelectedText(tree), "Shop");
    EXPECT_EQ(page->GetGrid()->GetItemCount(), 1);
}

TEST_F(UisSearchPage, BlankListsTheBlankUniversesLayoutsFirstSelected) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = Activate<uis_Blanks>(dialog);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(BarTexts(*page), (std::vector<std::string>{"Quillan"}));
    EXPECT_EQ(SelectedText(*page->GetTree()), "Blank Pages");
    ASSERT_EQ(page->GetList()->GetItemCount(), 11);
    EXPECT_EQ(page->GetSelectedIndex(), 0);
    EXPECT_EQ(page->GetCounterLabel()->GetText(), "Project 1 of 11 ");
    std::vector<std::string> names, expected;
    for (long i = 0; i < 11; ++i)
        names.push_back(page->GetItemText(i));
    for (const auto& layout : testdata::StarterBlankLayouts())
        expected.push_back(layout.name);
    // The expected names are sorted by bytes, the same order the grid test relies on, so the
    // comparison does not depend on the order in which the starter content lists them.
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected);
    // With eleven layouts the last index is 10. An index past the end must give this fixed text
    // and not fail.
    EXPECT_EQ(page->GetItemText(11), "error");
    EXPECT_EQ(page->GetCaptionLabel()->GetText(), " Quillan > Blank Pages > " + expected[0]);
}

TEST(UisFormatCounter, PutsInTheTwoNumbersOnly) {
    struct Case {
        const char* format;
        std::int32_t position, total;
        const char* text;
    };
    // The first two %d are filled from left to right and everything else stays as written:
    // "%d/%d/%d" with 2 and 3 becomes "2/3/%d", and %s is left alone. A printf-style call would
    // read an argument that was never passed for such texts.
    constexpr Case kCases[] = {{"Project %d of %d ", 1, 11, "Project 1 of 11 "},
                               {"%d/%d/%d", 2, 3, "2/3/%d"},
                               {"%s %d", 4, 5, "%s 4"},
                               {"", 1, 1, ""}};
    for (const Case& c : kCases)
        EXPECT_EQ(uis_FormatCounter(c.format, c.position, c.total), c.text) << c.format;
}

TEST_F(UisSearchPage, RedrawFreezesNestAndReleaseAtTheirLastScope) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* page = PageOf<uis_Designed>(dialog);
    {
        // The All kind raises the bar, tree and list counts by one each, and the List kind below
        // raises only its own. Inside both scopes the list therefore stands at 2 and the tree at
        // 1.
        const uis_RedrawFreeze all(*page, uis_RedrawFreeze::Kind::All);
        {
            const uis_RedrawFreeze list(*page, uis_RedrawFreeze::Kind::List);
            EXPECT_EQ(uis_RedrawFreeze::GetListCount(), 2);
            EXPECT_EQ(uis_RedrawFreeze::GetTreeCount(), 1);
        }
        // The inner scope has ended and taken the list count from 2 back to 1, so the grid must
        // still be frozen. A thaw at the first release would fail here.
        EXPECT_TRUE(page->GetGrid()->IsFrozen());
        EXPECT_TRUE(page->GetTree()->IsFrozen());
        EXPECT_TRUE(page->GetCategoryBar()->IsFrozen());
    }
    // The counts belong to the class and not to one page, so a freeze left over from elsewhere
    // would also make this sum differ from zero.
    EXPECT_EQ(uis_RedrawFreeze::GetBarCount() + uis_RedrawFreeze::GetTreeCount() +
                  uis_RedrawFreeze::GetListCount(),
              0);
    EXPECT_FALSE(page->GetGrid()->IsFrozen());
    EXPECT_FALSE(page->GetTree()->IsFrozen());
    EXPECT_FALSE(page->GetCategoryBar()->IsFrozen());
}

TEST_F(UisSearchPage, TheActivePageAnswersTheMediaQuestionsAndARefusalRebuildsIt) {
    QN_SelectProjectDialog dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* designed = PageOf<uis_Designed>(dialog);
    auto* blanks = PageOf<uis_Blanks>(dialog);
    // The dialog opens on its Home page, which is no search page.
    EXPECT_FALSE(designed->IsProxyInstalled());
    Activate<uis_Designed>(dialog);
    EXPECT_TRUE(designed->IsProxyInstalled());
    EXPECT_FALSE(blanks->IsProxyInstalled());
    Activate<uis_Blanks>(dialog);
    EXPECT_FALSE(designed->IsProxyInstalled());
    EXPECT_TRUE(blanks->IsProxyInstalled());
    // The pack goes off behind the page's back and the question is refused: once the page is
    // idle again it rebuilds without the pack.
    Activate<uis_Designed>(dialog);
    // Goes straight to the repository and not through the page's pack tree, so the page still
    // shows the pack's categories when the media question comes.
    rep_Repository::Get()->EnableContentPack(typ_GUID(kBuilderPack), false);
    {
        // The question waits for an answer inside ResolveMedia, so the driver has to exist before
        // the call. It presses button 2, the same one that serves as Cancel in the File/New test.
        const cuitest::DialogDriver driver({[](ui_Dialog& asked) { cuitest::Click(asked, 2); }});
        typ_String location;
        EXPECT_FALSE(designed->ResolveMedia(typ_GUID(kBuilderPack), "Disc", "x", location));
    }
    // The rebuild is left for the event loop, and handling one event may queue another. Ten rounds
    // is a generous bound, not an exact count.
    for (int i = 0; i < 10; ++i)
        wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(designed->GetCategoryBar()->GetButtonCount(), 0);
    // Whether a pack is enabled is state of the shared repository, so it is put back for whatever
    // runs next.
    rep_Repository::Get()->EnableContentPack(typ_GUID(kBuilderPack), true);
}

// --- File/New ---

class UisFileNew : public UisSearchPage {
protected:
    // Starts from no open documents. With m_firstDocument false a new project goes to the Select
    // Project dialog; left true, the first one could open the start document, as the last test
    // shows.
    UisFileNew() {
        App().GetDocManager()->CloseDocuments(true);
        App().m_firstDocument = false;
        // The repository's complaints about the test packs' files are answered.
        m_previousMessages =
            ui_SetMessageBoxHook([](const ui_MessageBoxRequest&) { return ui_kIdOk; });
    }
    ~UisFileNew() override {
        // The projects are closed while the message hook still answers, so that a message raised
        // on the way cannot stop the run. The hook is given back last.
        app_test::CloseAllProjects();
        uip_OptionsProfile::SetDisplaySelectProjectDlg(true);
        uip_OptionsProfile::SetDefaultStartDoc("");
        uis_SetSelectProjectHook(std::move(m_previous));
        ui_SetMessageBoxHook(std::move(m_previousMessages));
    }
    static app_BasicApplication& App() { return *app_GetApplication(); }
    // Until the test ends, in place of the one the test program installs.
    void Answer(uis_SelectProjectHook hook) {
        // Meant for one call in a test. A second call would store the test's own first hook as the
        // one to put back.
        m_previous = uis_SetSelectProjectHook(std::move(hook));
    }
    static std::string UniverseOf(app_BasicDocument& document) {
        typ_String universe;
        xtp_GetStringProperty(document.GetModel()->GetSettingsObject(), pk_universe, universe);
        return universe;
    }

    uis_SelectProjectHook m_previous;
    ui_MessageBoxHook m_previousMessages;
};

// Adds two graphics packs, each tied to a universe, to the builder pack. As a member of the
// derived class they are installed after the UisFileNew constructor has set its message hook, and
// removed before its destructor takes the hook away, so messages about them are answered at both
// ends.
class UisFileNewTwoUniverses : public UisFileNew {
protected:
    CataloguePacks m_universes{
        {UniversePack("F1000000-0000-0000-0000-000000000001", kFirstUniverse,
                      "C1000000-0000-0000-0000-000000000001", "World One"),
         UniversePack("F2000000-0000-0000-0000-000000000002", kSecondUniverse,
                      "C2000000-0000-0000-0000-000000000002", "World Two")}};
};

TEST_F(UisFileNewTwoUniverses, ABlankLayoutAsksForTheUniverseAndCancelKeepsTheDialog) {
    std::string chosen;
    int asked = 0;
    // The hook runs in place of the dialog's own modal loop: it works the pages itself, and the
    // value it returns is what NewProject takes as the dialog's result.
    Answer([&](uis_Main& dialog) {
        auto* page = Activate<uis_Blanks>(dialog);
        // Picks the third layout and not the first, which is the default. If Cancel reset the page
        // to its default selection, the comparison of names after it would notice.
        page->GetList()->SetItemState(2, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        const std::string layout = page->GetSelectedName();
        {
            const cuitest::DialogDriver driver(
                {[&](ui_Dialog& content) { ++asked, cuitest::Click(content, 2); }});
            page->OpenProject();
        }
        EXPECT_FALSE(dialog.IsLayoutResult()) << "Cancel leaves the dialog open";
        EXPECT_EQ(page->GetSelectedName(), layout);
        {
            const cuitest::DialogDriver driver({[&](ui_Dialog& content) {
                ++asked;
                auto* list = dynamic_cast<wxListBox*>(content.GetControl(8010));
                ASSERT_NE(list, nullptr);
                // In wxWidgets, SetSelection changes a list box without sending an event. The
                // selection event is therefore built and sent by hand, or the dialog would not
                // learn of the choice.
                list->SetSelection(1);
                wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
                event.SetEventObject(list);
                event.SetInt(1);
                list->ProcessWindowEvent(event);
                // The test does not assume which universe is listed second. It notes the name at
                // that position and later works out from it the universe the document must carry.
                chosen = list->GetString(1).utf8_string();
                cuitest::Click(content, 1);
            }});
            page->OpenProject();
        }
        // Hands on the code that the successful OpenProject left in the dialog, as the modal loop
        // would have done.
        return dialog.GetReturnCode();
    });
    ASSERT_TRUE(App().NewProject());
    EXPECT_EQ(asked, 2);
    app_BasicDocument* document = App().GetActiveDocument();
    ASSERT_NE(document, nullptr);
    // Only the nine characters before the number are compared, because the number depends on how
    // many untitled projects were made before.
    EXPECT_EQ(document->GetTitle().utf8_string().substr(0, 9), "Untitled-");
    const std::string universe = UniverseOf(*document);
    EXPECT_TRUE(universe == typ_GUID(kFirstUniverse).GetString() ||
                universe == typ_GUID(kSecondUniverse).GetString())
        << universe << " for " << chosen;
    EXPECT_EQ(universe,
              typ_GUID(chosen == "World One" ? kFirstUniverse : kSecondUniverse).GetString());
}

TEST_F(UisFileNewTwoUniverses, EachActivatedProjectMakesItsUniverseCurrent) {
    // Runs the query anew at each call, so the names reflect the universe that is current at that
    // moment. The result set is declared before the list built over it and so outlives it.
    const auto Categories = [] {
        std::vector<std::string> names;
        const auto set = rep_Repository::Get()->ExecuteQuery("GraphicCategory", nullptr);
        cui_IndexChildList list(*set);
        for (std::int32_t i = 0; i < list.GetCount(); ++i) {
            typ_String name;
            list.GetSortedName(name, i);
            names.push_back(name);
        }
        return names;
    };
    const auto Has = [](const std::vector<std::string>& names, const char* name) {
        return std::ranges::find(names, name) != names.end();
    };
    std::vector<app_BasicView*> views;
    for (const char* universe : {kFirstUniverse, kSecondUniverse}) {
        ASSERT_TRUE(App().NewProject());
        app_BasicDocument* document = App().GetActiveDocument();
        // Writes the universe into each project's settings directly, since this test is about what
        // activation does with the value and not about how it was chosen.
        ASSERT_TRUE(prs_SetStringByProxy(document->GetModel()->GetSettingsObject(), pk_universe,
                                         typ_GUID(universe).GetString()));
        views.push_back(dynamic_cast<app_BasicView*>(document->GetFirstView()));
        ASSERT_NE(views.back(), nullptr);
    }
    struct Case {
        int view;
        const char* universe;
        const char* shown;
        const char* hidden;
    };
    // Goes to the first project, the second and back to the first. The third step shows that a
    // universe already visited becomes current again and that the other one's category disappears
    // once more.
    constexpr Case kCases[] = {{0, kFirstUniverse, "World One", "World Two"},
                               {1, kSecondUniverse, "World Two", "World One"},
                               {0, kFirstUniverse, "World One", "World Two"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.universe);
        // Called directly in place of a real change of focus, which would depend on the window
        // system.
        views[c.view]->OnSetFocus();
        EXPECT_EQ(rep_Repository::Get()->m_currentUniverse, typ_GUID(c.universe));
        const auto names = Categories();
        EXPECT_TRUE(Has(names, c.shown));
        EXPECT_FALSE(Has(names, c.hidden));
        EXPECT_TRUE(Has(names, "Lines")) << "the packs of no universe answer always";
    }
    // With the last project gone no universe may stay current, neither in the repository nor in
    // the application, which keeps its own copy.
    app_test::CloseAllProjects();
    EXPECT_EQ(rep_Repository::Get()->m_currentUniverse, typ_GUID());
    EXPECT_EQ(App().m_universe, typ_GUID());
}

TEST_F(UisFileNew, TheStartDocumentOpensFirstAndTheSecondNewShowsTheDialog) {
    int shown = 0;
    Answer([&](uis_Main&) {
        ++shown;
        return uis_kIdCancel;
    });
    const testdata::StarterItem& portrait = testdata::StarterBlankLayouts()[1];
    ASSERT_TRUE(uip_OptionsProfile::SetDisplaySelectProjectDlg(false));
    // The star in front of the identifier is part of the stored value for a start document that is
    // a catalogue layout.
    ASSERT_TRUE(uip_OptionsProfile::SetDefaultStartDoc("*" + portrait.id));
    // Undoes what the fixture's constructor set, so that the next new project counts as the first.
    // The counter is set as well, to make the title's number predictable: Untitled-1.
    App().m_firstDocument = true;
    App().m_untitledCounter = 1;
    ASSERT_TRUE(App().NewProject());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(App().GetActiveDocument()->GetTitle().utf8_string().substr(0, 10), "Untitled-1");
    // The display option is still off, yet the second new project must show the dialog: the start
    // document stands in for it only once. The hook answers with Cancel, so the call reports false
    // and the first project stays the only one open.
    EXPECT_FALSE(App().NewProject()) << "cancelled";
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(App().GetDocuments().size(), 1u);
}

} // namespace
