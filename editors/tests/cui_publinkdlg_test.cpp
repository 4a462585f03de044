// The linked text boxes dialog over a two-page project of the editors' world: the tree of pages
// and boxes, the box labels, the link rules and the caller's view left as it was.
#include "editors/cui/publinkdlg.h"

#include "editors/cui/treectrl.h"

#include "core/aim/seam.h"
#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/cui/pages.h"
#include "document/doc/contenttext.h"
#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"
#include "document/mre/documentobject.h"
#include "document/tpl/templates.h"
#include "testdata/doc/projects.h"
#include "testdata/editorsworld.h"
#include "testdata/tempfolder.h"
#include "text/pub/publishingobject.h"
#include "text/pub/storyobject.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <gtest/gtest.h>

#include <wx/button.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the linked text boxes dialog modally over a two-page document held in memory. AddBox places
// text boxes, SelectInCaller marks one as the source in the caller's view, and Run then makes the
// dialog from that view, so both must come first. The check given to Run executes inside the modal
// loop, where Entries flattens the tree and Choose selects items in it. The checks compare the
// tree, source, target, preview and link button, and some tests look at the caller's view again
// once the dialog is gone.
struct Entry {
    std::string text;
    int depth; // 0 a page, 1 a box
    bool operator==(const Entry&) const = default;
};

class CuiPubLinkDlg : public ::testing::Test {
protected:
    // The body runs after the members below are built, so the folder becomes the home only once
    // the world, document and view exist.
    CuiPubLinkDlg() { m_home.UseAsHome(); }

    doc_DocDocument& Document() { return *m_document; }
    vcw_ViewContextImpl& View() { return m_view; }

    // Two pages of one unlocked layer each, whose stories are the text engine's.
    std::unique_ptr<doc_DocDocument> MakeDocument() {
        prs_ObjectProxy layer;
        auto document = doc_test::MakeEmptyProject(m_world.GetFilter(), layer);
        prs_ObjectProxy face;
        tpl_Templates::AddCanvas(*document, document->GetSettingsObject(), &face, &layer);
        prs_SetBoolByProxy(layer, pk_locked, false);
        return document;
    }

    // Moves a copy of the iterator, so asking for a page leaves the view's own current page alone.
    // Tests that want to turn the view call MoveTo on GetPageIterator's result directly.
    prs_ObjectProxy Page(int index) {
        prs_PersistentObjectIterator pages = View().GetCursorManager()->GetPageIterator();
        pages.MoveTo(static_cast<std::int16_t>(index));
        return pages.GetCurrent();
    }

    // A body text box on the page's first layer; with story, it continues that story.
    prs_ObjectProxy AddBox(int page, const typ_String& text, prs_ObjectProxy* story = nullptr) {
        // The page must have a child: its first one is taken as the layer without a check.
        const prs_ObjectProxy layer = prs_GetChildHandles(Page(page)).front();
        const prs_ObjectProxy frame = Document().CreateObject(guid_PubFrameType);
        const prs_ObjectProxy site = tpl_CreateSite(Document(), layer, frame, -1);
        prs_SetLongByProxy(site, pk_width, 20000);
        prs_SetLongByProxy(site, pk_height, 10000);
        prs_ObjectProxy own;
        // With a null story passed in, the link call below fills the caller's proxy, and passing
        // the same proxy again chains the next box to that story. Without one, a local proxy gives
        // the box a story of its own.
        prs_ObjectProxy& linked = story ? *story : own;
        doc_LinkTextFrame(Document(), nullptr, frame, linked, false, 100);
        // The cast relies on m_stories, which makes objects of this class as
        // pub_PublishingObjectImpl.
        static_cast<pub_PublishingObject&>(*linked.GetObject()).NotifyPubObject();
        // Text is set last, on a frame that already has its story. An empty text is skipped, and
        // the tree then shows the box as "<empty>".
        if (!text.empty())
            SetText(frame, text);
        // Callers get the site, since the selection and the tree identify a box by it; the frame
        // is its first child.
        return site;
    }

    // Returns void because ASSERT_NE needs that; a failed assertion leaves this helper only, and
    // the calling test goes on.
    static void SetText(const prs_ObjectProxy& frame, const typ_String& text) {
        IPubContent* content = doc_GetFrameContent(frame);
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(doc_SetContentText(*content, text, false), pub_Ok);
    }

    void SelectInCaller(const prs_ObjectProxy& site) {
        vcw_Selection next(&View());
        next.Add(site);
        View().SetSelection(next);
    }

    // Runs the dialog on the caller's view and hands it to check while it is shown.
    int Run(const std::function<void(cui_PubLinkDlg&)>& check, vcw_ViewContext* view = nullptr) {
        cui_PubLinkDlg dialog(view ? *view : View(), nullptr);
        // DoModal blocks, so the check is queued beforehand and runs once the modal loop handles
        // pending events. If an assertion ends the check early, control still comes back here and
        // the dialog is closed.
        dialog.CallAfter([&] {
            testdata::Pump();
            check(dialog);
            // A check may have closed the dialog itself by pressing the link button. Ending it
            // again would replace that wxID_OK with wxID_CANCEL.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return dialog.DoModal();
    }

    static std::vector<Entry> Entries(cui_TreeCtrl& tree) {
        std::vector<Entry> entries;
        // A std::function held by name lets the lambda call itself. Each level has its own cookie,
        // and the root is not recorded, so its children get depth 0.
        const std::function<void(const wxTreeItemId&, int)> walk = [&](const wxTreeItemId& parent,
                                                                       int depth) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
                 item = tree.GetNextChild(parent, cookie)) {
                entries.push_back({tree.GetItemText(item).utf8_string(), depth});
                walk(item, depth + 1);
            }
        };
        walk(tree.GetRootItem(), 0);
        return entries;
    }

    static bool LinkEnabled(cui_PubLinkDlg& dialog) { return dialog.GetControl(1)->IsEnabled(); }

    static void Choose(cui_PubLinkDlg& dialog, const prs_ObjectProxy& object) {
        cui_TreeCtrl* tree = dialog.GetTree();
        // Tree items carry the identifier of their page or site as data, so one lookup serves both
        // kinds.
        const wxTreeItemId item = tree->FindItemByData(object.GetGUID().GetString());
        ASSERT_TRUE(item.IsOk());
        tree->SelectItem(item);
        testdata::Pump();
    }

    // Members are built in this order and destroyed in reverse. MakeDocument needs the world's
    // filter and the story maker already in place, and the view must go before the document it
    // points to.
    testdata::TempFolder m_home;
    testdata::EditorsWorld m_world{1, 0};
    // Stories of the text engine, whose boxes show their text.
    const aim_SeamGuard m_stories{
        mre_SetClassMaker, mre_ObjectClass::PublishingObject,
        [](const typ_GUID& type) -> std::unique_ptr<prs_PersistentObject> {
            return std::make_unique<pub_PublishingObjectImpl>(type, true);
        }};
    std::unique_ptr<doc_DocDocument> m_document = MakeDocument();
    vcw_ViewContextImpl m_view{m_document.get()};
};

TEST_F(CuiPubLinkDlg, BoxLabelsAreCutAfterTenCharactersAndQuoted) {
    // Leading blanks don't count: the first text loses two, keeps A to J and gets the dots.
    // Exactly ten characters stay uncut, and a text of blanks alone counts as empty.
    const struct {
        typ_String text;
        typ_String label;
    } cases[] = {
        {"  ABCDEFGHIJKLMNOPQRST", "\"ABCDEFGHIJ...\""},
        {"ABCDEFGHIJ", "\"ABCDEFGHIJ\""},
        {"Short", "\"Short\""},
        {"", "\"<empty>\""},
        {" \t ", "\"<empty>\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cui_PubLinkDlg::MakeBoxLabel(c.text), c.label);
    }
}

TEST_F(CuiPubLinkDlg, ListsEveryPageWithItsBoxesAndStartsOnTheCallersPage) {
    const prs_ObjectProxy source = AddBox(0, "  ABCDEFGHIJKLMNOPQRST");
    AddBox(0, "");
    AddBox(1, "Second page");
    SelectInCaller(source);
    // The selected box stays on page 1 while the view turns to page 2, so the starting page and
    // the source come from different pages and can't be mistaken for each other.
    View().GetCursorManager()->GetPageIterator().MoveTo(1);
    View().GetCursorManager()->Reset(doc_CursorReason::Moved, true);

    Run([&](cui_PubLinkDlg& dialog) {
        ASSERT_NE(dialog.GetTree(), nullptr);
        // Boxes in the order the hit test finds them: the topmost, added last, first.
        const std::vector<Entry> expected = {{"Page 1", 0},
                                             {"\"<empty>\"", 1},
                                             {"\"ABCDEFGHIJ...\"", 1},
                                             {"Page 2", 0},
                                             {"\"Second pag...\"", 1}};
        EXPECT_EQ(Entries(*dialog.GetTree()), expected);
        const wxTreeItemId selected = dialog.GetTree()->GetSelection();
        ASSERT_TRUE(selected.IsOk());
        EXPECT_EQ(dialog.GetTree()->GetItemDataString(selected), Page(1).GetGUID().GetString());
        EXPECT_EQ(dialog.GetPreview().GetCurrentPageId(), Page(1).GetGUID());
        // A page is selected at the start, and a page is no link target.
        EXPECT_FALSE(LinkEnabled(dialog));
        EXPECT_EQ(dialog.GetSourceSite().GetGUID(), source.GetGUID());
    });
    // The caller's view keeps its page and its selection.
    EXPECT_EQ(View().GetCursorManager()->GetPageIterator().GetIndex(), 1);
    EXPECT_EQ(View().GetSelection().GetCount(), 1);
}

TEST_F(CuiPubLinkDlg, ABoxCanBeLinkedUnlessItIsTheSourcesPartnerFrame) {
    prs_ObjectProxy story;
    const prs_ObjectProxy source = AddBox(0, "Story", &story);
    const prs_ObjectProxy partner = AddBox(0, "", &story);
    const prs_ObjectProxy further = AddBox(1, "", &story);
    const prs_ObjectProxy other = AddBox(1, "Other story");
    // Orders that differ only in the lowest bit make a pair; the next frame is no partner.
    prs_SetShortByProxy(doc_GetFirstChild(source), pk_order_no, 2);
    // In binary the source's 2 is 10 and this 3 is 11, which differ in the last bit only. The 4
    // below is 100, so that frame isn't the partner although it belongs to the same story.
    prs_SetShortByProxy(doc_GetFirstChild(partner), pk_order_no, 3);
    prs_SetShortByProxy(doc_GetFirstChild(further), pk_order_no, 4);
    SelectInCaller(source);

    const int answer = Run([&](cui_PubLinkDlg& dialog) {
        // The steps go from linkable to not linkable and back, so the button has to change both
        // ways. The last one must be linkable, because the button is pressed after the loop.
        const struct {
            const char* name;
            prs_ObjectProxy choice;
            bool canLink;
            prs_ObjectProxy page;
        } steps[] = {
            {"another story on page 2", other, true, Page(1)},
            {"page 1 itself", Page(0), false, Page(0)},
            {"the partner frame", partner, false, Page(0)},
            {"a later frame of the story", further, true, Page(1)},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            Choose(dialog, step.choice);
            EXPECT_EQ(dialog.CanLink(), step.canLink);
            EXPECT_EQ(LinkEnabled(dialog), step.canLink);
            EXPECT_EQ(dialog.GetPreview().GetCurrentPageId(), step.page.GetGUID());
            // Choosing a page clears the target, so a null identifier is expected there from both
            // the dialog and the preview.
            const bool box = !(step.choice == Page(0));
            EXPECT_EQ(dialog.GetTargetSite().GetGUID(), box ? step.choice.GetGUID() : typ_GUID());
            EXPECT_EQ(dialog.GetPreview().GetSelectedFrameId(),
                      box ? step.choice.GetGUID() : typ_GUID());
        }
        // A command event made by hand stands for the click; it ends the dialog with wxID_OK,
        // which Run passes on.
        wxCommandEvent link(wxEVT_BUTTON, dialog.GetControl(1)->GetId());
        link.SetEventObject(dialog.GetControl(1));
        dialog.GetControl(1)->GetEventHandler()->ProcessEvent(link);
    });
    EXPECT_EQ(answer, wxID_OK);
    // The last choice showed page 2 in the preview, yet the caller's view is still on its first
    // page.
    EXPECT_EQ(View().GetCursorManager()->GetPageIterator().GetIndex(), 0);
}

TEST_F(CuiPubLinkDlg, ASelectionWithoutABodyTextBoxGivesANullSource) {
    AddBox(0, "Box");
    const prs_ObjectProxy layer = prs_GetChildHandles(Page(0)).front();
    // A site with a plain text object instead of a text frame, so the selection isn't empty but
    // holds no usable source.
    const prs_ObjectProxy title =
        tpl_CreateSite(Document(), layer, Document().CreateObject(guid_TextType), -1);
    SelectInCaller(title);
    Run([](cui_PubLinkDlg& dialog) {
        EXPECT_TRUE(dialog.GetSourceSite().GetGUID().IsNull());
        // The null source still carries a broker; only its identifier is null.
        EXPECT_NE(dialog.GetSourceSite().GetBroker(), nullptr);
    });
}

TEST_F(CuiPubLinkDlg, AViewWithoutPagesShowsAnEmptyTree) {
    vcw_ViewContextImpl empty;
    Run(
        [](cui_PubLinkDlg& dialog) {
            ASSERT_NE(dialog.GetTree(), nullptr);
            EXPECT_TRUE(Entries(*dialog.GetTree()).empty());
            EXPECT_FALSE(LinkEnabled(dialog));
        },
        &empty);
}

TEST_F(CuiPubLinkDlg, TheFirstAndNextPageFunctionsWalkEveryPageAndStopOnTheLast) {
    vcw_ViewContextImpl& view = View();
    std::vector<std::int16_t> visited;
    ASSERT_TRUE(cui_GoToFirstPage(view));
    // The first page is recorded before any step. The step that fails on the last page ends the
    // loop and leaves the view there, which the check of the current page relies on.
    do
        visited.push_back(view.GetCursorManager()->GetPageIterator().GetIndex());
    while (cui_GoToNextPage(view));
    EXPECT_EQ(visited, (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(view.GetCursorManager()->GetPageIterator().GetCurrent().GetGUID(), Page(1).GetGUID());

    vcw_ViewContextImpl empty;
    EXPECT_FALSE(cui_GoToFirstPage(empty));
    EXPECT_FALSE(cui_GoToNextPage(empty));
}

} // namespace
