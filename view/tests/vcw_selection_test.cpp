// Selection order, entry lookup and removal, copies and mementos of a selection without a view.
#include "view/vcw/selection.h"

#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The selection never resolves its handles; any broker makes a handle the object set keeps.
prs_ObjectProxy Handle(const char* text) {
    // The broker address is a dummy that just has to be non-null. A null broker is the case the
    // object set refuses, as the end of the first test shows, so the address must not become zero.
    return {typ_GUID(text), reinterpret_cast<prs_Broker*>(0x10)};
}

const prs_ObjectProxy P = Handle("{00000000-0000-0000-0000-00000000000a}");
const prs_ObjectProxy Q = Handle("{00000000-0000-0000-0000-00000000000b}");
const prs_ObjectProxy R = Handle("{00000000-0000-0000-0000-00000000000c}");

// Walks the object set through its iterator, while InEntries reads the entry list. The selection
// keeps both, and the tests compare them separately so that a change reaching one but not the
// other shows up. The order of the result is part of what is checked.
std::vector<prs_ObjectProxy> InSet(vcw_Selection& selection) {
    std::vector<prs_ObjectProxy> handles;
    prs_PersistentObjectIterator list;
    selection.GetIterator(list);
    for (; !list.IsDone(); list.Next())
        handles.push_back(list.GetCurrent());
    return handles;
}

std::vector<prs_ObjectProxy> InEntries(const vcw_Selection& selection) {
    std::vector<prs_ObjectProxy> handles;
    for (const auto& entry : selection.GetEntries())
        handles.push_back(entry.handle);
    return handles;
}

TEST(VcwSelection, NewestFirstInEntriesAndSet) {
    vcw_Selection selection;
    EXPECT_EQ(selection.GetTypeGuid(), guid_PageType);
    EXPECT_EQ(selection.GetViewContext(), nullptr);
    mat_Matrix2d moved;
    // The entry's matrix has to survive being stored: matrix(0, 2) is the x translation, so it
    // must read back as 10 below.
    moved.SetTranslation(10, 20);
    selection.Add(P);
    selection.AddEntry({Q, moved});
    selection.Add(R);

    const std::vector<prs_ObjectProxy> newestFirst{R, Q, P};
    EXPECT_EQ(InEntries(selection), newestFirst);
    EXPECT_EQ(InSet(selection), newestFirst);
    EXPECT_EQ(selection.GetCount(), 3);
    ASSERT_NE(selection.FindEntry(Q.GetGUID()), nullptr);
    EXPECT_DOUBLE_EQ(selection.FindEntry(Q.GetGUID())->matrix(0, 2), 10);
    // Find returns the address of the handle inside the entry, not of a copy. P was added first,
    // so its entry is the last one.
    EXPECT_EQ(selection.Find(P), &selection.GetEntries().back().handle);

    // A handle the object set refuses (no broker) is not half selected.
    selection.Add(prs_ObjectProxy(typ_GUID("{00000000-0000-0000-0000-00000000000d}"), nullptr));
    EXPECT_EQ(selection.GetCount(), 3);
    EXPECT_EQ(InSet(selection).size(), 3u);
}

TEST(VcwSelection, RemoveEntryTakesTheObjectOutOfBoth) {
    vcw_Selection selection;
    selection.Add(P);
    selection.Add(Q);
    // Removing an object that is not selected reports false and leaves the count at 2.
    EXPECT_FALSE(selection.RemoveEntry(R));
    EXPECT_EQ(selection.GetCount(), 2);

    EXPECT_TRUE(selection.RemoveEntry(P));
    EXPECT_EQ(InEntries(selection), std::vector<prs_ObjectProxy>{Q});
    EXPECT_EQ(InSet(selection), std::vector<prs_ObjectProxy>{Q});
    // Both lookups must miss after the removal, the one by handle and the one by id.
    EXPECT_EQ(selection.Find(P), nullptr);
    EXPECT_EQ(selection.FindEntryById(P), nullptr);

    selection.Clear();
    EXPECT_EQ(selection.GetCount(), 0);
    EXPECT_TRUE(InSet(selection).empty());
}

TEST(VcwSelection, CopiesAndMementosAreIndependent) {
    vcw_Selection selection;
    selection.SetTypeGuid(guid_LayerType);
    selection.Add(P);
    selection.Add(Q);
    // Both are taken while the selection holds Q and P. The Clear and Add that follow would show
    // through in them if they shared storage with the selection.
    const auto memento = selection.CreateMemento();
    const auto clone = selection.Clone();

    selection.Clear();
    selection.Add(R);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(InSet(*clone), (std::vector<prs_ObjectProxy>{Q, P}));
    EXPECT_EQ(clone->GetTypeGuid(), guid_LayerType);

    // Without a view the memento's objects simply become the selection again.
    selection.RestoreMemento(*memento);
    EXPECT_EQ(InEntries(selection), (std::vector<prs_ObjectProxy>{Q, P}));
    EXPECT_EQ(InSet(selection), (std::vector<prs_ObjectProxy>{Q, P}));

    // Selecting by ids needs a view; without one nothing changes.
    prs_PersistentObjectSet ids;
    ids.GetIterator().Append(R);
    selection.SelectByIdSet(ids);
    // R is a valid handle that is not selected, so replacing the selection would leave 1 object
    // and adding to it would leave 3.
    EXPECT_EQ(selection.GetCount(), 2);
}

} // namespace
