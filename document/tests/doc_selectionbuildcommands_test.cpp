// The selection-building commands: the macro's own selection, copying and appending selections
// with undo, and moving selected objects to one index of their layers.

#include "document/doc/selectionbuildcommands.h"

#include "document/tests/doc_commandfixture.h"

#include "resources/resourcedll.h"

#include "core/aim/seam.h"
#include "core/exc/exception.h"

#include <gtest/gtest.h>

namespace {

const QN_ResourceDLL s_resourceDll;

using doc_test::CommandFixture;

// A test selection that knows which objects it holds.
class HoldingSelection : public doc_test::TestSelection {
public:
    // Overridden so that a clone keeps this class's Find as well as the objects.
    std::unique_ptr<vcw_Selection> Clone() const override {
        return std::make_unique<HoldingSelection>(*this);
    }
    // Answers a pointer to the m_found member, so a later successful search overwrites what an
    // earlier result points to. The cast is there because Objects is called on a non-const
    // selection.
    const prs_ObjectProxy* Find(const prs_ObjectProxy& handle) const override {
        for (const auto& object : const_cast<HoldingSelection*>(this)->Objects()) {
            if (object == handle) {
                m_found = object;
                return &m_found;
            }
        }
        return nullptr;
    }

private:
    mutable prs_ObjectProxy m_found;
};

class DocSelectionBuildCommands : public ::testing::Test, public CommandFixture {
protected:
    // doc_cmdCreateSelection gets its selection from this maker, so the tests need no real view.
    const aim_SeamGuard m_maker{doc_SetSelectionMaker,
                                [] { return std::make_unique<HoldingSelection>(); }};
};

TEST_F(DocSelectionBuildCommands, TheOwnSelectionIsThereBeforeAnythingRuns) {
    vcw_Selection* made = nullptr;
    {
        // The constructor already fills in the pointer, without Do. It is read only inside this
        // block, while the command is alive.
        doc_cmdCreateSelection command(made);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetCount(), 0);
        EXPECT_EQ(made->GetViewContext(), nullptr);
        EXPECT_EQ(command.GetType(), cmd_CommandType::ctUndoable);
    }
    // With no maker the constructor throws, and the caller's pointer stays null.
    const aim_SeamGuard noView(doc_SetSelectionMaker, nullptr);
    vcw_Selection* none = nullptr;
    EXPECT_THROW(doc_cmdCreateSelection failing(none), exc_Exception);
    EXPECT_EQ(none, nullptr);
}

TEST_F(DocSelectionBuildCommands, CopyingTheViewsSelectionAndUndoingItClearsTheTarget) {
    const auto a = AddSite(layer, 0, 0);
    const auto b = AddSite(layer, 0, 0);
    view.selection.Select({a, b});
    HoldingSelection target;
    doc_cmdGetSelection command(view, target);
    command.Do();
    EXPECT_EQ(target.Objects(), (std::vector{a, b}));
    command.Undo();
    EXPECT_EQ(target.GetCount(), 0);
}

TEST_F(DocSelectionBuildCommands, AppendingAddsMissingObjectsToTheFrontAndUndoRestores) {
    const auto a = AddSite(layer, 0, 0);
    const auto b = AddSite(layer, 0, 0);
    const auto c = AddSite(layer, 0, 0);
    HoldingSelection source;
    source.Select({a, b});
    HoldingSelection target;
    doc_cmdAppendSelectionToSelection toEmpty(source, target);
    toEmpty.Do();
    // Objects are taken in source order and each goes to the front: a gives {a}, then b gives {b,
    // a}.
    EXPECT_EQ(target.Objects(), (std::vector{b, a}));
    toEmpty.Undo();
    EXPECT_EQ(target.GetCount(), 0);

    // The target already holds a and b, so nothing is added, its order stays, and undo has nothing
    // to take out.
    target.Select({a, c, b});
    doc_cmdAppendSelectionToSelection held(source, target);
    held.Do();
    EXPECT_EQ(target.Objects(), (std::vector{a, c, b}));
    held.Undo();
    EXPECT_EQ(target.Objects(), (std::vector{a, c, b}));

    doc_cmdAppendSelectionToSelection neverRun(source, target);
    // Undo without a preceding Do must leave the target alone.
    neverRun.Undo();
    EXPECT_EQ(target.Objects(), (std::vector{a, c, b}));
}

TEST_F(DocSelectionBuildCommands, MovingToAnIndexOfTheLayer) {
    const auto p = AddSite(layer, 0, 0);
    const auto q = AddSite(layer, 0, 0);
    const auto r = AddSite(layer, 0, 0);
    struct Case {
        std::int16_t index;
        std::vector<prs_ObjectProxy> expected;
    };
    // The layer holds three children and r is the last. Index 3, equal to the count, is still
    // accepted and keeps r at the end; 5 and -1 are out of range and send r to the front; 1 puts
    // it between p and q.
    const Case cases[] = {
        {5, {r, p, q}},
        {3, {p, q, r}},
        {-1, {r, p, q}},
        {1, {p, r, q}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.index);
        view.selection.Select({r});
        doc_cmdSetSelectionLayerZOrder command(Document(), Selection(), 4, each.index);
        command.Do();
        EXPECT_EQ(Children(layer), each.expected);
        // A move counts as one edit of the layer and undo takes it back. Each case relies on the
        // undo before it for both the order and the count of zero.
        EXPECT_EQ(EditCount(layer), 1);
        command.Undo();
        EXPECT_EQ(Children(layer), (std::vector{p, q, r}));
        EXPECT_EQ(EditCount(layer), 0);
    }
}

TEST_F(DocSelectionBuildCommands, UndoMovesBackInReverseOrderEachToItsRecordedIndex) {
    const auto p = AddSite(layer, 0, 0);
    const auto q = AddSite(layer, 0, 0);
    const auto r = AddSite(layer, 0, 0);
    const auto s = AddSite(otherLayer, 0, 0);
    const auto t = AddSite(otherLayer, 0, 0);
    // Objects move in selection order: r from index 2 gives {r, p, q}, then q, by now also at
    // index 2, gives {q, r, p}. Undo must start with q: back to 2 gives {r, p, q}, then r to 2
    // gives {p, q, r}. Starting with r would end in {p, r, q}. The object t moves within its own
    // layer.
    view.selection.Select({r, q, t});
    doc_cmdSetSelectionLayerZOrder command(Document(), Selection(), 4, 0);
    command.Do();
    EXPECT_EQ(Children(layer), (std::vector{q, r, p}));
    EXPECT_EQ(Children(otherLayer), (std::vector{t, s}));
    command.Undo();
    EXPECT_EQ(Children(layer), (std::vector{p, q, r}));
    EXPECT_EQ(Children(otherLayer), (std::vector{s, t}));
    command.Do();
    EXPECT_EQ(Children(layer), (std::vector{q, r, p}));
}

} // namespace
