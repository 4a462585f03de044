// The stacking-order command in every mode with undo, its failures, and moving the selected
// objects into another layer.

#include "document/doc/arrangecommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include "core/exc/exception.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

class DocArrangeCommands : public ::testing::Test, public CommandFixture {
protected:
    // Only mode 4 is given an index in these tests; the other modes run with -1.
    doc_cmdChangeObjectZOrder ZOrder(std::int32_t mode, std::int16_t index = -1) {
        return doc_cmdChangeObjectZOrder("Arrange", Document(), cursor, guid_LayerType.GetString(),
                                         Selection(), mode, index);
    }
};

TEST_F(DocArrangeCommands, EveryModeMovesTheFirstSelectedObjectAndUndoPutsItBack) {
    const auto p = AddSite(layer, 0, 0);
    const auto q = AddSite(layer, 0, 0);
    const auto r = AddSite(layer, 0, 0);
    struct Case {
        std::int32_t mode;
        std::int16_t index;
        prs_ObjectProxy selected;
        std::vector<prs_ObjectProxy> expected;
    };
    // Mode 0 moves to the start of the child list, 1 to the end, 2 one place towards the start, 3
    // one place towards the end, and 4 to the given index. In the rows for p in mode 2 and r in
    // mode 3 the object is already at that end and stays there.
    const Case cases[] = {
        {0, -1, q, {q, p, r}}, {1, -1, q, {p, r, q}}, {2, -1, q, {q, p, r}}, {3, -1, q, {p, r, q}},
        {2, -1, p, {p, q, r}}, {3, -1, r, {p, q, r}}, {4, 0, r, {r, p, q}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << each.mode << " index " << each.index);
        // p is selected second to show that only the first selected object moves.
        view.selection.Select({each.selected, p});
        auto command = ZOrder(each.mode, each.index);
        command.Do();
        EXPECT_EQ(Children(layer), each.expected);
        // Counted as one edit even for the two rows whose order stays the same, and the undo takes
        // the count back to 0.
        EXPECT_EQ(EditCount(layer), 1);
        command.Undo();
        EXPECT_EQ(Children(layer), (std::vector{p, q, r}));
        EXPECT_EQ(EditCount(layer), 0);
        command.Do();
        EXPECT_EQ(Children(layer), each.expected);
        // Leaves p, q, r in order for the next row.
        command.Undo();
    }
}

TEST_F(DocArrangeCommands, TheOnlyObjectStaysInPlaceOneStepEitherWay) {
    const auto only = AddSite(layer, 0, 0);
    // A lone object is first and last at once, so neither step has a neighbour to pass.
    for (const std::int32_t mode : {2, 3}) {
        view.selection.Select({only});
        auto command = ZOrder(mode);
        EXPECT_NO_THROW(command.Do());
        EXPECT_EQ(Children(layer), (std::vector{only}));
    }
}

TEST_F(DocArrangeCommands, AnIndexBeyondTheChildrenOrAnObjectOfAnotherLayerFails) {
    const auto p = AddSite(layer, 0, 0);
    const auto q = AddSite(layer, 0, 0);
    const auto elsewhere = AddSite(otherLayer, 0, 0);
    view.selection.Select({p});
    // Index 5 is past the two children; the command must throw and leave both the order and the
    // edit count as they were.
    auto beyond = ZOrder(4, 5);
    EXPECT_THROW(beyond.Do(), exc_Exception);
    EXPECT_EQ(Children(layer), (std::vector{p, q}));
    EXPECT_EQ(EditCount(layer), 0);

    view.selection.Select({elsewhere});
    auto foreign = ZOrder(0);
    EXPECT_THROW(foreign.Do(), exc_Exception);
    EXPECT_EQ(EditCount(layer), 0);
}

TEST_F(DocArrangeCommands, MovedObjectsGoToTheBackOfTheTargetLastRecordedBackmost) {
    const auto s0 = AddSite(layer, 0, 0);
    const auto s1 = AddSite(layer, 0, 0);
    const auto s2 = AddSite(layer, 0, 0);
    const auto s3 = AddSite(layer, 0, 0);
    const auto a = AddSite(otherLayer, 0, 0);
    const auto b = AddSite(otherLayer, 0, 0);
    // Picked out of order and not adjacent: undo must return s1 to index 1 and s3 to index 3, not
    // side by side.
    view.selection.Select({s3, s1});
    doc_cmdMoveObjectsInSelection command("", Document(), true, Selection(), otherLayer);
    command.Do();
    EXPECT_EQ(Children(otherLayer), (std::vector{s3, s1, a, b}));
    EXPECT_EQ(Children(layer), (std::vector{s0, s2}));
    command.Undo();
    EXPECT_EQ(Children(layer), (std::vector{s0, s1, s2, s3}));
    EXPECT_EQ(Children(otherLayer), (std::vector{a, b}));

    view.selection.Select({});
    doc_cmdMoveObjectsInSelection empty("", Document(), true, Selection(), otherLayer);
    empty.Do();
    EXPECT_EQ(Children(otherLayer), (std::vector{a, b}));
}

} // namespace
