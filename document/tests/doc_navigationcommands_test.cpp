// Page navigation at the ends of the page list, navigation to the page of an object, the
// clear-selection command and the mouse-cursor kinds.

#include "core/aim/seam.h"
#include "document/doc/navigationcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// Runs the page-navigation, mouse-cursor and clear-selection commands against a fixture project
// and checks the page index, the selection and the reported cursors. The navigation tests first
// call AddPages to get three pages, then build a command on the fixture's document, cursor and
// selection, and compare the state after Do with the state after Undo. The selection and the
// cursor are shared by the commands of a test, so the starting page and selected objects have to
// be set before each run. The mouse-cursor test needs no page at all and watches a replaced action
// instead.
const QN_ResourceDLL s_resourceDll;

class DocNavigationCommands : public ::testing::Test, public doc_test::CommandFixture {
protected:
    // Three pages: the fixture's face and the faces of two more canvases.
    void AddPages() {
        for (int i = 0; i < 2; ++i) {
            auto built = doc_test::AddPrototypeCanvas(Document(), m_world.settings, {});
            prs_SetBoolByProxy(built.layers[0], pk_locked, false);
            // Kept in page order after the fixture's own face, so farLayers[1] is the layer on the
            // page with index 2.
            farLayers.push_back(built.layers[0]);
        }
        cursor.Reset(doc_CursorReason::StructureChanged, false);
        // A failing ASSERT leaves only this helper; the calling test would carry on with the wrong
        // number of pages.
        ASSERT_EQ(cursor.GetPageIterator().GetCount(), 3);
    }
    std::int16_t PageIndex() { return cursor.GetPageIterator().GetIndex(); }

    std::vector<prs_ObjectProxy> farLayers;
};

TEST_F(DocNavigationCommands, NavigationMovesThePageAndClearsTheSelectionEvenAtTheEnds) {
    AddPages();
    const auto site = AddSite(layer, 0, 0);
    struct Case {
        const char* name;
        std::int16_t from;
        doc_NavigateMode mode;
        std::int16_t index;
        std::int16_t to;
    };
    // Page indexes run from 0 to 2. The index column matters to the Index mode alone, and the
    // other modes get -1. Next from 2 stays at 2 and Previous from 0 stays at 0, yet these runs
    // must still clear the selection and restore it.
    const std::array<Case, 7> cases{{
        {"first", 2, doc_NavigateMode::First, -1, 0},
        {"last", 0, doc_NavigateMode::Last, -1, 2},
        {"next", 0, doc_NavigateMode::Next, -1, 1},
        {"next on the last", 2, doc_NavigateMode::Next, -1, 2},
        {"previous", 2, doc_NavigateMode::Previous, -1, 1},
        {"previous on the first", 0, doc_NavigateMode::Previous, -1, 0},
        {"index", 0, doc_NavigateMode::Index, 2, 2},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ends on its own starting page, so the iterator is moved and the cursor
        // reset before the command is built and run.
        cursor.GetPageIterator().MoveTo(c.from);
        cursor.Reset(doc_CursorReason::Moved, false);
        view.selection.Select({site});
        doc_cmdNavigate command("Goto Page", Document(), cursor, Selection(), c.mode, c.index);
        command.Do();
        EXPECT_EQ(PageIndex(), c.to);
        EXPECT_TRUE(view.selection.Objects().empty());
        command.Undo();
        EXPECT_EQ(PageIndex(), c.from);
        EXPECT_EQ(view.selection.Objects(), std::vector{site});
    }
}

TEST_F(DocNavigationCommands, NavigatingToAnObjectGoesToItsPageOnlyWhenItIsAnother) {
    AddPages();
    const auto here = AddSite(layer, 0, 0);
    const auto there = AddSite(farLayers[1], 0, 0);
    view.selection.Select({here});

    // The object lies on page 0, which is already current, so Do must leave both the page and the
    // selection alone.
    doc_cmdNavigateToItem stay("Goto Page", Document(), cursor, Selection(), here);
    stay.Do();
    EXPECT_EQ(PageIndex(), 0);
    EXPECT_EQ(view.selection.Objects(), std::vector{here}); // no inner command ran

    doc_cmdNavigateToItem go("Goto Page", Document(), cursor, Selection(), there);
    go.Do();
    EXPECT_EQ(PageIndex(), 2);
    go.Undo();
    EXPECT_EQ(PageIndex(), 0);

    // The object is created but put under no layer, so it has no page to go to and Do has to
    // throw.
    const auto loose = Document().CreateObject(guid_ItemType);
    doc_cmdNavigateToItem nowhere("Goto Page", Document(), cursor, Selection(), loose);
    EXPECT_ANY_THROW(nowhere.Do());
}

TEST_F(DocNavigationCommands, MouseCursorKindsMapToTheirCursors) {
    using Source = doc_MouseCursor::Source;
    struct Case {
        std::int16_t kind;
        Source source;
        std::int32_t id;
    };
    // Only the Resource rows carry an id. Keep, Wait and Arrow are still reported, with id 0,
    // while None stands for no report at all.
    const std::array<Case, 9> cases{{{0, Source::Keep, 0},
                                     {1, Source::Resource, 20189},
                                     {4, Source::Resource, 20188},
                                     {7, Source::Resource, 20003},
                                     {8, Source::Wait, 0},
                                     {9, Source::Arrow, 0},
                                     {10, Source::Resource, 20179},
                                     {17, Source::Resource, 20186},
                                     {18, Source::None, 0}}};
    std::vector<doc_MouseCursor> shown;
    // The lambda copies each reported cursor into shown, so the size of shown is the number of
    // calls the command made.
    const aim_SeamGuard action(doc_SetMouseCursorAction,
                               [&](const doc_MouseCursor& cursor) { shown.push_back(cursor); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        shown.clear();
        doc_cmdMouseCursorChange command("Change Mouse Cusor", nullptr, c.kind);
        EXPECT_EQ(command.GetType(), cmd_CommandType::ctNoChange);
        command.Do();
        // Kind 0 still makes one call, with Keep; only kind 18 makes none. The ASSERT also
        // protects the access to shown[0] below.
        ASSERT_EQ(shown.size(), c.source == Source::None ? 0U : 1U);
        if (!shown.empty()) {
            EXPECT_EQ(shown[0].source, c.source);
            EXPECT_EQ(shown[0].resourceId, c.id);
        }
    }
}

TEST_F(DocNavigationCommands, ClearingTheSelectionIsUndoneWithTheSameObjects) {
    const auto a = AddSite(layer, 0, 0);
    const auto b = AddSite(layer, 0, 0);
    struct Case {
        const char* name;
        bool withView;
    };
    for (const Case c : {Case{"through the view", true}, Case{"without a view", false}}) {
        SCOPED_TRACE(c.name);
        view.clearings.clear();
        doc_test::TestSelection alone;
        // Both cases run the same steps; only the selection differs, the view's own or one that no
        // view knows about.
        vcw_Selection& selection = c.withView ? Selection() : alone;
        auto& objects = dynamic_cast<doc_test::TestSelection&>(selection);
        // The order b, a is the reverse of creation, so the comparisons after Undo also prove that
        // the order of selection is kept.
        objects.Select({b, a});
        doc_cmdClearSelection command("Clear Selection", selection, cmd_CommandType::ctUndoable);
        command.Do();
        EXPECT_TRUE(objects.Objects().empty());
        // Clearing through the view leaves exactly one entry, true; the separate selection must
        // leave the view's record empty.
        EXPECT_EQ(view.clearings, c.withView ? std::vector{true} : std::vector<bool>{});
        command.Undo();
        EXPECT_EQ(objects.Objects(), (std::vector{b, a}));
        // A different selection is in place before the second Do. If that run recorded the
        // selection again, the last Undo would give back only a.
        objects.Select({a});
        command.Do(); // redo keeps the first run's memento
        command.Undo();
        EXPECT_EQ(objects.Objects(), (std::vector{b, a}));
    }
}

} // namespace
