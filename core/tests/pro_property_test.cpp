/*
 * Checks that a pro_PropertySet holds its members by name, in name order, and owns them. Members
 * go in as unique_ptr, come out as plain pointers from GetAt, Find or the iterator, and a set can
 * itself be a member of another set. The tests also pin the difference between copying a set,
 * which copies its members, and cloning it, which does not.
 */
#include "core/pro/property.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<pro_Property> Member(const char* name, std::int32_t value) {
    return std::make_unique<pro_Property>(name, pro_DataElement(value));
}

// AddProperty needs a named pointer that it can take over, so this wrapper accepts temporaries and
// passes on its own parameter. A refused member is destroyed when the wrapper returns.
bool Add(pro_PropertySet& set, std::unique_ptr<pro_Property> member) {
    return set.AddProperty(member);
}

} // namespace

TEST(ProPropertySet, MembersInNameOrder) {
    pro_PropertySet set;
    // Added in reverse, so that index 0 can answer "a" only if the set orders by name. An index
    // outside the set answers null on either side.
    ASSERT_TRUE(Add(set, Member("b", 2)));
    ASSERT_TRUE(Add(set, Member("a", 1)));
    ASSERT_NE(set.GetAt(0), nullptr);
    EXPECT_EQ(set.GetAt(0)->GetName(), "a");
    EXPECT_EQ(set.GetAt(2), nullptr);
    EXPECT_EQ(set.GetAt(-1), nullptr);

    std::vector<typ_String> names;
    for (auto it = set.GetIterator(); !it.IsDone(); it.Next())
        names.push_back(it.Current()->GetName());
    EXPECT_EQ(names, (std::vector<typ_String>{"a", "b"}));
}

TEST(ProPropertySet, AddingAPresentNameIsRefused) {
    pro_PropertySet set;
    Add(set, Member("a", 1));
    auto second = Member("a", 2);
    EXPECT_FALSE(set.AddProperty(second));
    ASSERT_NE(second, nullptr); // the caller keeps it
    EXPECT_EQ(set.Count(), 1);
    EXPECT_EQ(set.Find("a")->GetValue().ToLong(), 1);
    // Removing a name that is not there also counts as success.
    EXPECT_TRUE(set.RemoveProperty("missing"));
    EXPECT_TRUE(set.RemoveProperty("a"));
    EXPECT_EQ(set.Find("a"), nullptr);
}

TEST(ProPropertySet, CopyIsDeep) {
    pro_PropertySet inner;
    inner.SetName("inner");
    Add(inner, Member("x", 5));
    pro_PropertySet outer;
    Add(outer, std::make_unique<pro_PropertySet>(inner));
    Add(outer, Member("y", 6));

    pro_PropertySet copy(outer);
    // Emptying the source first shows that the copy shares no members with it, not even those of
    // the nested set.
    outer.Clear();
    ASSERT_EQ(copy.Count(), 2);
    // Find answers the general property type, so the cast checks that the nested member was copied
    // as a set and not cut down to a plain property.
    const auto* nested = dynamic_cast<const pro_PropertySet*>(copy.Find("inner"));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->Find("x")->GetValue().ToLong(), 5);
    // outer was given no name, and its copy answers the class name.
    EXPECT_EQ(copy.GetName(), "pro_PropertySet");
}

TEST(ProProperty, DescribeAndClone) {
    const pro_Property property("Width", pro_DataElement(std::int16_t{-5}));
    EXPECT_EQ(property.Describe(), "Width -5");
    const auto clone = property.Clone();
    EXPECT_EQ(clone->GetName(), "Width");
    EXPECT_EQ(clone->GetValue().GetType(), pro_DataType::DT_SHORT);

    pro_PropertySet set;
    Add(set, Member("a", 1));
    EXPECT_EQ(set.Clone()->Count(), 0); // a set's clone has no members
}
