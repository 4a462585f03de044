/*
 * Checks that an object set keeps its entries in a fixed order whatever order they are added in,
 * and that a GUID list compares by position. The set tests walk an iterator from Begin until
 * IsDone, so ordering, dropped repeats and the empty case are seen as a caller sees them.
 */
#include "repository/rep/objectset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kA = "00000001-0000-0000-0000-000000000000";
constexpr const char* kB = "00000002-0000-0000-0000-000000000000";

std::vector<std::string> Walk(const rep_ObjectSet& set) {
    std::vector<std::string> out;
    for (auto it = set.Begin(); !it.IsDone(); it.Next())
        out.push_back(it.GetName() + "@" + it.GetObjectRef().GetGUID().GetString());
    return out;
}

std::string At(const char* name, const char* id) {
    return std::string(name) + "@" + id;
}

TEST(RepObjectSet, OrdersByFoldedNameThenGuidAndDropsRepeats) {
    // These addresses point at no object, so nothing between Add and GetBroker may dereference a
    // broker.
    prs_Broker* first = reinterpret_cast<prs_Broker*>(0x10);
    prs_Broker* second = reinterpret_cast<prs_Broker*>(0x20);
    rep_ObjectSet set;
    set.Add({typ_GUID(kA), first}, "cherry");
    set.Add({typ_GUID(kB), first}, "Banana");
    set.Add({typ_GUID(kA), first}, "apple");
    // Names must fold to lower case for this one to come first: '_' is 0x5F, below 'a' (0x61) but
    // above 'A' (0x41).
    set.Add({typ_GUID(kA), first}, "_x");
    set.Add({typ_GUID(kA), second}, "APPLE"); // the same object through a second pack
    set.Add({typ_GUID(kB), second}, "apple"); // another object of that name
    EXPECT_EQ(Walk(set), (std::vector<std::string>{At("_x", kA), At("apple", kA), At("apple", kB),
                                                   At("Banana", kB), At("cherry", kA)}));
    auto it = set.Begin();
    it.Next();
    EXPECT_EQ(it.GetObjectRef().GetBroker(), first); // the first pack's broker stays
}

TEST(RepObjectSet, EmptySetIteratorIsDoneAtOnce) {
    const rep_ObjectSet set;
    auto it = set.Begin();
    EXPECT_TRUE(it.IsDone());
    EXPECT_TRUE(it.GetObjectRef().GetGUID().IsNull());
    EXPECT_EQ(it.GetObjectRef().GetBroker(), nullptr);
    EXPECT_EQ(it.GetName(), "");
    it.Next();
    EXPECT_TRUE(it.IsDone());
    EXPECT_TRUE(set.EmptyReference().GetGUID().IsNull());
}

TEST(RepGUIDList, ComparesPositionByPosition) {
    rep_GUIDList ab;
    ab.Add(typ_GUID(kA));
    ab.Add(typ_GUID(kB));
    rep_GUIDList ba;
    ba.Add(typ_GUID(kB));
    ba.Add(typ_GUID(kA));
    rep_GUIDList again = ab;
    EXPECT_NE(ab, ba);
    EXPECT_EQ(ab, again);
    // The copy is independent: growing it to three entries leaves ab at two, and a list does not
    // equal a longer one that starts with the same entries.
    again.Add(typ_GUID(kA));
    EXPECT_NE(ab, again);
}

} // namespace
