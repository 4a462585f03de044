// The page commands: sheets added from every prototype, the current sheet deleted and brought
// back with its objects, duplicates with stories of their own, and the view's redraw unlocked
// whatever way a run ends.

#include "document/doc/pagecommands.h"

#include "document/doc/treehelpers.h"
#include "document/tests/doc_pagefixture.h"

#include "core/exc/exception.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// Runs the commands that add, delete and duplicate sheets and checks the resulting tree of sheets,
// layers, sites, frames and stories after Do, Undo and a repeated Do. Sheets are children of the
// project settings, prototypes are children of the project's holder, and stories are counted as
// children of the publishing container. Each test builds its sheets first and then attaches the
// cursor, because the commands work from the current sheet. The one test that leaves the cursor
// unattached does so to make the run fail.
const QN_ResourceDLL s_resourceDll;

class DocPageCommands : public ::testing::Test, public doc_test::PageFixture {
protected:
    // The base fixture turns page numbers on with placement 2. Setting 0 here keeps number frames
    // out of the layers, so the tests count only the objects they placed themselves.
    DocPageCommands() { prs_SetShortByProxy(Settings(), pk_pagenumplacement, 0); }

    prs_ObjectProxy Container() { return Document().GetPublishingContainer(); }
    // A site on the layer holding a text frame linked into story at order.
    prs_ObjectProxy AddFrameSite(const prs_ObjectProxy& layer, prs_ObjectProxy& story,
                                 std::int16_t order) {
        // The frame gets its site on the layer before it is linked. An empty story proxy starts a
        // new story and is filled in by the link, so passing the same proxy again with the next
        // order extends that chain.
        const auto frame = Document().CreateObject(guid_PubFrameType);
        const auto site = tpl_CreateSite(Document(), layer, frame, -1);
        doc_LinkTextFrame(Document(), nullptr, frame, story, false, order);
        return site;
    }
    // Walks exactly four levels down: face, layer, site, content. A frame nested any deeper, for
    // example inside a group, would not be found.
    std::vector<prs_ObjectProxy> FramesOf(const prs_ObjectProxy& sheet) {
        std::vector<prs_ObjectProxy> frames;
        for (const auto& face : Children(sheet))
            for (const auto& layer : Children(face))
                for (const auto& site : Children(layer))
                    for (const auto& content : Children(site))
                        if (content.GetObject()->GetTypeID() == guid_PubFrameType)
                            frames.push_back(content);
        return frames;
    }
    // Takes the first link of the frame as its story. A frame without links gives an empty proxy,
    // so callers check the result with prs_Resolve before comparing stories.
    prs_ObjectProxy StoryOf(const prs_ObjectProxy& frame) {
        auto links = frame.GetObject()->GetLinks();
        return links.IsDone() ? prs_ObjectProxy() : links.GetCurrent();
    }
};

TEST_F(DocPageCommands, AddingMakesOneSheetPerPrototypeAndUndoRemovesThem) {
    const auto first = AddSheet();
    // The prototypes go under the holder and not under the settings, so they do not count as
    // sheets. Their widths, 1000 and 2000, identify the copies and their order later.
    doc_test::AddPrototypeCanvas(Document(), project.Holder(), {.faceWidth = 1000});
    doc_test::AddPrototypeCanvas(Document(), project.Holder(), {.faceWidth = 2000});
    AttachCursor();

    tpl_cmdAddPage command("Add Page", Document(), cursor, view.selection, &view);
    command.Do();
    auto sheets = Children(Settings());
    // The existing sheet stays in front and one sheet per prototype follows: 1 + 2 = 3.
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[0], first.canvas);
    EXPECT_EQ(Long(sheets[1], pk_width), 1000);
    EXPECT_EQ(Long(sheets[2], pk_width), 2000);
    command.Undo();
    EXPECT_EQ(Children(Settings()), std::vector{first.canvas});
    command.Do();
    EXPECT_EQ(Children(Settings()).size(), 3u);
}

TEST_F(DocPageCommands, DeletingASheetAndUndoingBringsItBackWithItsObjects) {
    AddSheet();
    // The middle one of three sheets is deleted, so Undo has to restore its position and cannot
    // pass by appending it at the end.
    const auto doomed = AddSheet();
    AddSheet();
    prs_ObjectProxy story;
    const auto frameSite = AddFrameSite(doomed.layers[0], story, 0);
    const auto site = tpl_CreateSite(Document(), doomed.layers[0], prs_ObjectProxy(), -1);
    AttachCursor();
    // Every sheet here has one face, so page index 1 is the second sheet, the one to delete.
    cursor.GetPageIterator().MoveTo(1);
    cursor.Reset(doc_CursorReason::Moved, false);

    tpl_cmdDelPage command("Delete Page", Document(), cursor, view.selection, &view);
    command.Do();
    auto sheets = Children(Settings());
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_NE(sheets[1].GetGUID(), doomed.canvas.GetGUID());
    // The deleted frame was the only one in its story, so the story must leave the container
    // together with the sheet.
    EXPECT_TRUE(Children(Container()).empty());

    command.Undo();
    sheets = Children(Settings());
    ASSERT_EQ(sheets.size(), 3u);
    // GUIDs are compared from here down, which holds whether or not Undo brings back the very same
    // object instances.
    EXPECT_EQ(sheets[1].GetGUID(), doomed.canvas.GetGUID());
    const auto layer = Children(Children(sheets[1])[0])[0];
    EXPECT_EQ(layer.GetGUID(), doomed.layers[0].GetGUID());
    const auto objects = Children(layer);
    // The site with the frame was created first and the empty one second; Undo must keep that
    // order on the layer.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0].GetGUID(), frameSite.GetGUID());
    EXPECT_EQ(objects[1].GetGUID(), site.GetGUID());
    EXPECT_EQ(Children(Container()).size(), 1u);
}

TEST_F(DocPageCommands, DuplicatingGivesEachChainOfFramesANewStory) {
    struct Case {
        const char* name;
        bool twoStories;
    };
    for (const Case c : {Case{"one story of two frames", false}, Case{"two stories", true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own project, because the sheets and stories of one case would spoil
        // the counts of the next. It is a plain PageFixture, so page numbers have to be turned off
        // again here.
        doc_test::PageFixture fresh;
        prs_SetShortByProxy(fresh.Settings(), pk_pagenumplacement, 0);
        const auto sheet = fresh.AddSheet();
        prs_ObjectProxy first;
        prs_ObjectProxy second;
        const auto makeFrame = [&](prs_ObjectProxy& story, std::int16_t order) {
            const auto frame = fresh.Document().CreateObject(guid_PubFrameType);
            tpl_CreateSite(fresh.Document(), sheet.layers[0], frame, -1);
            doc_LinkTextFrame(fresh.Document(), nullptr, frame, story, false, order);
        };
        makeFrame(first, 0);
        // With one story the second frame joins the first chain at order 1; with two it starts a
        // chain of its own at order 0.
        makeFrame(c.twoStories ? second : first, c.twoStories ? 0 : 1);
        fresh.AttachCursor();
        const auto container = fresh.Document().GetPublishingContainer();
        // The count is 1 or 2 before the run. One new story per chain makes that 1 + 1 = 2 or 2 +
        // 2 = 4.
        const auto storiesBefore = Children(container).size();

        tpl_cmdDuplicatePage command("Duplicate Page", fresh.Document(), fresh.cursor,
                                     fresh.view.selection, &fresh.view);
        command.Do();
        const auto sheets = Children(fresh.Settings());
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[1], command.GetDuplicate());
        const auto copies = FramesOf(sheets[1]);
        ASSERT_EQ(copies.size(), 2u);
        const auto storyA = StoryOf(copies[0]);
        const auto storyB = StoryOf(copies[1]);
        ASSERT_TRUE(prs_Resolve(storyA));
        ASSERT_TRUE(prs_Resolve(storyB));
        // The copies must mirror the linking of the originals: two frames of one chain share the
        // new story, and frames of two chains do not.
        EXPECT_EQ(storyA == storyB, !c.twoStories);
        // The copy must not be linked into the original's story, or the two sheets would share one
        // text.
        EXPECT_NE(storyA, StoryOf(FramesOf(sheet.canvas)[0]));
        EXPECT_EQ(Children(container).size(), storiesBefore + (c.twoStories ? 2 : 1));
        EXPECT_EQ(fresh.view.locks, 0);

        command.Undo();
        EXPECT_EQ(Children(fresh.Settings()), std::vector{sheet.canvas});
        EXPECT_EQ(Children(container).size(), storiesBefore);
        EXPECT_EQ(fresh.view.locks, 0);
    }
}

TEST_F(DocPageCommands, PageNumbersFollowAddedAndDeletedSheets) {
    prs_SetShortByProxy(Settings(), pk_pagenumplacement, 2);
    // The number is stored as text on the content of the site, so the lookup goes through the
    // site's first child.
    const auto text = [](const prs_ObjectProxy& site) {
        typ_String value;
        xtp_GetStringProperty(doc_GetFirstChild(site), pk_text, value);
        return value;
    };
    AddSheet();
    AddSheet();
    doc_test::AddPrototypeCanvas(Document(), project.Holder(), {});
    // Numbers the two existing sheets before any command runs. The prototype lies under the holder
    // and gets no frame that counts here: after the add is undone, two frames remain.
    project.Type().FinalizePageNumbers(Document());
    AttachCursor();

    tpl_cmdAddPage add("Add Page", Document(), cursor, view.selection, &view);
    add.Do();
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 3u);
    // Frames come in canvas order, so the added sheet's frame is the last of the three and must
    // read as page 3.
    EXPECT_EQ(text(frames[2]), tpl_Templates::FormatPageNumber(3));
    add.Undo();
    ASSERT_EQ(Frames().size(), 2u);

    tpl_cmdDelPage remove("Delete Page", Document(), cursor, view.selection, &view);
    remove.Do(); // the first sheet: the second becomes page 1
    frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The remaining frame belonged to page 2 and must now show 1. Undo has to bring back the
    // deleted frame and also reset this text to 2.
    EXPECT_EQ(text(frames[0]), tpl_Templates::FormatPageNumber(1));
    remove.Undo();
    frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(text(frames[0]), tpl_Templates::FormatPageNumber(1));
    EXPECT_EQ(text(frames[1]), tpl_Templates::FormatPageNumber(2));
}

TEST_F(DocPageCommands, AFailingRunLeavesRedrawUnlocked) {
    AddSheet();
    // The cursor manager is not attached: there is no current sheet.
    tpl_cmdDuplicatePage command("Duplicate Page", Document(), cursor, view.selection, &view);
    EXPECT_THROW(command.Do(), exc_Exception);
    EXPECT_EQ(view.locks, 0);
    // The view counts a repaint only when the last held lock is released with repaint asked for. A
    // count of 1 therefore proves that the lock was taken and given back despite the exception;
    // zero locks alone would also hold if it had never been taken.
    EXPECT_EQ(view.repaints, 1);
}

} // namespace
