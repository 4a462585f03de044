// The page-number commands: frames added at their places and taken out again, renumbered to new
// places and back, deleted with the reserved texts moved aside; and finalising a new project.

#include "document/doc/pagenumbercommands.h"

#include "document/tests/doc_pagefixture.h"

#include "resources/resourcedll.h"

#include <gtest/gtest.h>

namespace {

// Checks where the page-number commands put the number frames, and what Undo restores and what it
// leaves changed. Placement and alignment are read from the project settings, which the fixture
// sets to 2 and 2, and single tests change them before a run. FinalizePageNumbers creates the
// frames that the renumbering and deleting commands then work on, so those tests call it before
// the command. Positions are compared as whole boxes, and the view's counters show that redraw is
// unlocked again.
const QN_ResourceDLL s_resourceDll;

struct Box {
    std::int32_t x, y, width, height;
    // Compares all four numbers, so one expectation covers both position and size. The member
    // order must match the order in which BoxOf fills them.
    bool operator==(const Box&) const = default;
};

class DocPageNumberCommands : public ::testing::Test, public doc_test::PageFixture {
protected:
    Box BoxOf(const prs_ObjectProxy& site) {
        return {Long(site, pk_xpos), Long(site, pk_ypos), Long(site, pk_width),
                Long(site, pk_height)};
    }
    std::int16_t Alignment(const prs_ObjectProxy& text) {
        // Starts at -1, which no test expects, so a property that was not read cannot pass for a
        // real alignment.
        std::int16_t value = -1;
        prs_GetShortByProxy(text, pk_horizontalalignment, value);
        return value;
    }
};

TEST_F(DocPageNumberCommands, AddsTheFrameOfPageOneAtTheBottomRightAndTakesItOut) {
    const auto sheet = AddSheet();
    AttachCursor();
    tpl_cmdAddPageNumbers command("Add Page Numbers", Document(), cursor, view.selection, &view);
    command.Do();
    auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    // The face is 75000 by 100000 and the frame ends 625 before its right and bottom edges, so x
    // is 75000 - 625 - 11669 = 62706 and y is 100000 - 625 - 2500 = 96875.
    EXPECT_EQ(BoxOf(frames[0]), (Box{75000 - 625 - 11669, 100000 - 625 - 2500, 11669, 2500}));
    EXPECT_EQ(BoxOf(frames[0]), (Box{62706, 96875, 11669, 2500}));
    EXPECT_EQ(Children(sheet.layers[0]), frames);

    command.Undo();
    EXPECT_TRUE(Frames().empty());
    command.Do();
    ASSERT_EQ(Frames().size(), 1u);
    // The repeated run must give back the frame of the first run, with the same GUID, and not a
    // new one.
    EXPECT_EQ(Frames()[0].GetGUID(), frames[0].GetGUID());
}

TEST_F(DocPageNumberCommands, RenumberingMovesTheFramesAndUndoPutsThemBack) {
    AddSheet();
    AddSheet();
    AttachCursor();
    project.Type().FinalizePageNumbers(Document());
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    // Taken while the settings are still 2 and 2; Undo must return to this box although the
    // settings keep their new values.
    const auto before = BoxOf(frames[1]);
    prs_SetShortByProxy(Settings(), pk_pagenumplacement, 1);
    prs_SetShortByProxy(Settings(), pk_pagenumalignment, 0);

    tpl_cmdRenumberPages command("Update Page Numbers", Document(), cursor, view.selection, &view);
    command.Do();
    // Placement 1 with alignment 0 puts the frame 625 from the left and top edges. Only the
    // position changes; the size stays 11669 by 2500.
    EXPECT_EQ(BoxOf(frames[1]), (Box{625, 625, 11669, 2500}));
    EXPECT_EQ(view.locks, 0);
    EXPECT_EQ(view.repaints, 1);
    command.Undo();
    EXPECT_EQ(BoxOf(frames[1]), before);
}

TEST_F(DocPageNumberCommands, DeletingMovesTheReservedTextsAsideAndUndoKeepsThem) {
    const auto sheet = AddSheet({.reserved = doc_test::ReservedLayer::First, .reservedText = true});
    AttachCursor();
    project.Type().FinalizePageNumbers(Document());
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(Alignment(sheet.reservedTexts[0]), 1); // out of the way of the bottom-right number

    tpl_cmdDelPageNumbers command("Update Page Numbers", Document(), cursor, view.selection, &view);
    command.Do();
    EXPECT_TRUE(Frames().empty());
    // With the number gone the reserved text goes from alignment 1 to 2.
    EXPECT_EQ(Alignment(sheet.reservedTexts[0]), 2);
    command.Undo();
    EXPECT_EQ(Frames().size(), 1u);
    // Undo brings back the number frame but not the text's earlier alignment: it stays 2 and does
    // not return to 1.
    EXPECT_EQ(Alignment(sheet.reservedTexts[0]), 2);
}

TEST_F(DocPageNumberCommands, FinalisingAddsNumbersOnlyWhenOnAndAbsent) {
    AddSheet();
    AddSheet();
    prs_SetShortByProxy(Settings(), pk_pagenumplacement, 0);
    project.Type().FinalizePageNumbers(Document());
    EXPECT_TRUE(Frames().empty());

    prs_SetShortByProxy(Settings(), pk_pagenumplacement, 2);
    project.Type().FinalizePageNumbers(Document());
    EXPECT_EQ(Frames().size(), 2u);
    // A second call finds the numbers present and must add none, so the count stays at 2 and does
    // not become 4.
    project.Type().FinalizePageNumbers(Document());
    EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(DocPageNumberCommands, SettingsChangeOnlyToOtherValidValues) {
    struct Case {
        std::int16_t alignment, placement;
        bool expected;
    };
    // The project holds 2 and 2. The first row equals that and is refused as no change, the next
    // two change one value each and are accepted, and 4 and -1 are refused as out of range.
    constexpr Case kCases[] = {
        {2, 2, false}, {1, 2, true}, {2, 0, true}, {4, 2, false}, {2, -1, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.alignment << "," << c.placement);
        EXPECT_EQ(project.Type().CanChangePageNumberSettings(Document(), c.alignment, c.placement),
                  c.expected);
    }
}

} // namespace
