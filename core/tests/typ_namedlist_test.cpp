/*
 * Checks a typ_TNamedList holding typ_Variant values: sorted iteration, replacement by name, and
 * how an iterator behaves on a missing name or at the end. NamesInOrder walks a whole list through
 * its iterator and returns the names for comparison.
 */
#include "core/typ/namedlist.h"

#include "core/typ/variant.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<typ_String> NamesInOrder(const typ_TNamedList<typ_Variant>& list) {
    std::vector<typ_String> names;
    for (auto it = list.GetIterator(); !it.IsDone(); it.Next())
        names.push_back(it.GetName());
    return names;
}

} // namespace

TEST(TypTNamedList, IteratesInByteOrderOfNames) {
    typ_TNamedList<typ_Variant> list;
    for (const char* name : {"zz1", "\xE4", "name", "Name", "category", "zz10"})
        list.Set(name, typ_Variant(name));
    // Bytes compare as unsigned: N (0x4E) comes before c (0x63), n and z, and 0xE4 comes last; zz1
    // precedes zz10 as its prefix.
    EXPECT_EQ(NamesInOrder(list),
              (std::vector<typ_String>{"Name", "category", "name", "zz1", "zz10", "\xE4"}));
}

TEST(TypTNamedList, SettingANameReplacesItsValue) {
    typ_TNamedList<typ_Variant> list;
    list["name"] = typ_Variant("first"); // created on first access
    list.Set("name", typ_Variant("second"));
    EXPECT_EQ(list["name"].GetString(), "second");
    EXPECT_EQ(NamesInOrder(list), std::vector<typ_String>{"name"});
    // Indexing a missing name creates it, here with an empty variant, so this has to follow the
    // check of the names.
    EXPECT_EQ(list["other"].GetType(), typ_Variant::kEmpty);
}

TEST(TypTNamedList, SeekKeepsThePositionWhenTheNameIsMissing) {
    typ_TNamedList<typ_Variant> list;
    list.Set("a", typ_Variant(1));
    list.Set("b", typ_Variant(2));
    auto it = list.GetIterator();
    ASSERT_TRUE(it.Seek("b"));
    // The failed search leaves the iterator on b, which GetValue then reads.
    EXPECT_FALSE(it.Seek("B"));
    typ_Variant value;
    ASSERT_TRUE(it.GetValue(value));
    EXPECT_EQ(value.GetLong(), 2);
    it.Next();
    EXPECT_TRUE(it.IsDone());
    EXPECT_FALSE(it.GetValue(value));
    EXPECT_EQ(value.GetLong(), 2); // unchanged at the end
}

TEST(TypTNamedList, AnEmptyListStartsAtItsEnd) {
    const typ_TNamedList<typ_Variant> list;
    auto it = list.GetIterator();
    EXPECT_TRUE(it.IsDone());
    EXPECT_FALSE(it.Seek("name"));
    typ_Variant value("kept");
    EXPECT_FALSE(it.GetValue(value));
    EXPECT_EQ(value.GetString(), "kept");
    EXPECT_EQ(it.GetName(), "");
}
