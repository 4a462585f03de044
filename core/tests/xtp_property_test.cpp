/*
 * Checks named properties, groups that keep them sorted by name, the iterator and visitors that
 * walk a group, and the settings group reached through static calls. GroupOf numbers the members
 * it adds from 0, and NamesInOrder and LongOf read order and values back through the public
 * interface. Two rules recur: adding never overwrites an existing member, and setting never
 * creates one. The settings outlive a single test, so their fixture resets them on both sides of
 * each one.
 */
#include "core/xtp/property.h"
#include "core/xtp/settingsgroup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the walk as "group:<name>" and "property:<name>" entries.
class RecordingVisitor : public xtp_PropertyVisitor {
public:
    // Records the group alone; Accept itself goes on to the members, so a visitor that walked them
    // too would see them twice.
    void VisitGroup(xtp_PropertyGroup& group) override {
        visits.push_back("group:" + group.GetName());
    }
    void VisitProperty(xtp_Property& property) override {
        visits.push_back("property:" + property.GetName());
    }
    std::vector<typ_String> visits;
};

// Values follow the argument order, not the sorted order: GroupOf({"b", "a"}) gives b the value 0
// and a the value 1. A repeated name would still use up a number, since the result of AddProperty
// is ignored.
xtp_PropertyGroup GroupOf(std::initializer_list<const char*> names) {
    xtp_PropertyGroup group;
    std::int32_t value = 0;
    for (const char* name : names)
        group.AddProperty(xtp_Property(name, xtp_Quantity(value++)));
    return group;
}

std::vector<typ_String> NamesInOrder(const xtp_PropertyGroup& group) {
    std::vector<typ_String> names;
    // GetCurrent gives null once the walk is done, so IsDone has to be asked before each
    // dereference.
    for (auto it = group.GetIterator(); !it.IsDone(); it.Next())
        names.push_back(it.GetCurrent()->GetName());
    return names;
}

std::int32_t LongOf(const xtp_PropertyGroup& group, const char* name) {
    xtp_Property member;
    EXPECT_TRUE(group.GetProperty(name, member)) << name;
    std::int32_t value = -1;
    member.GetQuantity().GetLong(value);
    return value;
}

} // namespace

TEST(XtpProperty, DefaultsToNewWithInvalidQuantity) {
    const xtp_Property property;
    EXPECT_EQ(property.GetName(), "_NEW");
    EXPECT_EQ(property.GetQuantity().GetType(), xtp_QuantityType::Invalid);
    EXPECT_EQ(property.GetQuantity().GetUnit(), 1);
}

TEST(XtpProperty, PlainPropertyHasNoMembers) {
    xtp_Property property("width", xtp_Quantity(5));
    xtp_Property& asBase = property;
    // The member calls exist on a plain property too, so code can hold either kind through the
    // base. Here adding reports false, and removing does nothing even for the property's own name.
    EXPECT_FALSE(asBase.AddProperty(xtp_Property("height", xtp_Quantity(6))));
    asBase.RemoveProperty("width");
    EXPECT_EQ(property.GetName(), "width");

    RecordingVisitor visitor;
    property.Accept(visitor);
    EXPECT_EQ(visitor.visits, std::vector<typ_String>{"property:width"});
}

TEST(XtpProperty, CloneIsADeepCopyOfTheSameType) {
    xtp_Property property("name", xtp_Quantity("before"));
    const auto clone = property.Clone();
    property.SetQuantity(xtp_Quantity("after"));
    EXPECT_EQ(clone->GetQuantity(), xtp_Quantity("before"));
    EXPECT_EQ(dynamic_cast<xtp_PropertyGroup*>(clone.get()), nullptr);
}

TEST(XtpPropertyGroup, KeepsMembersInByteWiseNameOrder) {
    // Bytes compare as unsigned: "B" is 0x42, "a" 0x61, "z" 0x7A, and 0xE9 comes last. As a signed
    // char 0xE9 would be negative and sort first. A prefix such as "a" goes before "ab".
    const auto group = GroupOf({"b", "B", "a", "ab", "\xE9", "z"});
    const std::vector<typ_String> expected{"B", "a", "ab", "b", "z", "\xE9"};
    EXPECT_EQ(NamesInOrder(group), expected);

    // After the shared "original" the order is decided by P (0x50), h (0x68) and w (0x77);
    // ignoring case would put the paper code in the middle.
    const auto keys = GroupOf({"originalwidth", "originalheight", "originalPaperCode"});
    const std::vector<typ_String> keyOrder{"originalPaperCode", "originalheight", "originalwidth"};
    EXPECT_EQ(NamesInOrder(keys), keyOrder);
}

TEST(XtpPropertyGroup, AddPropertyKeepsAnExistingMember) {
    xtp_PropertyGroup group;
    EXPECT_TRUE(group.AddProperty(xtp_Property("width", xtp_Quantity(100))));
    EXPECT_FALSE(group.AddProperty(xtp_Property("width", xtp_Quantity(200))));
    EXPECT_EQ(LongOf(group, "width"), 100);
    EXPECT_EQ(group.GetIterator().GetCount(), 1);
}

TEST(XtpPropertyGroup, FindsAndRefusesEveryMemberWhereverItSits) {
    // Added out of order, so members land at the front, in the middle and at the end.
    const auto group = GroupOf({"m", "c", "x", "a", "mm", "d", "z", "b", "m0"});
    xtp_PropertyGroup copy = group;
    std::int32_t value = 0;
    for (const char* name : {"m", "c", "x", "a", "mm", "d", "z", "b", "m0"}) {
        SCOPED_TRACE(name);
        // This list must repeat the order given to GroupOf above, because value counts along with
        // it: m is 0, c is 1 and m0 is 8.
        EXPECT_EQ(LongOf(group, name), value++);
        EXPECT_FALSE(copy.AddProperty(xtp_Property(name, xtp_Quantity(99))));
    }
    EXPECT_EQ(copy.GetIterator().GetCount(), 9);
    xtp_Property out;
    // The absent names fall before the first member ("" and "0"), between two members ("bb", "m1")
    // and after the last ("zz"), where a search for the insertion point could mistake a neighbour
    // for a match.
    for (const char* absent : {"", "0", "bb", "m1", "zz"})
        EXPECT_FALSE(group.GetProperty(absent, out)) << absent;
}

TEST(XtpPropertyGroup, SetQuantityChangesOnlyExistingMembers) {
    auto group = GroupOf({"width"});
    EXPECT_FALSE(group.SetQuantity("depth", xtp_Quantity(3)));
    EXPECT_EQ(NamesInOrder(group), std::vector<typ_String>{"width"});

    EXPECT_TRUE(group.SetQuantity("width", xtp_Quantity(42)));
    EXPECT_EQ(LongOf(group, "width"), 42);
}

TEST(XtpPropertyGroup, GetPropertyOfAbsentNameLeavesOutputUnchanged) {
    const auto group = GroupOf({"width"});
    xtp_Property out("mine", xtp_Quantity(7));
    EXPECT_FALSE(group.GetProperty("height", out));
    EXPECT_EQ(out.GetName(), "mine");
    EXPECT_EQ(out.GetQuantity(), xtp_Quantity(7));
}

TEST(XtpPropertyGroup, RemovePropertyThroughTheBase) {
    auto group = GroupOf({"a", "b"});
    xtp_Property& asBase = group;
    // Through the base reference the call must still reach the group's version, as a plain
    // property removes nothing. An absent name is ignored.
    asBase.RemoveProperty("a");
    asBase.RemoveProperty("missing");
    EXPECT_EQ(NamesInOrder(group), std::vector<typ_String>{"b"});
}

TEST(XtpPropertyGroup, MemberGroupKeepsOnlyNameAndQuantity) {
    auto inner = GroupOf({"x"});
    inner.SetName("inner");
    inner.SetQuantity(xtp_Quantity(true));
    xtp_PropertyGroup outer;
    // The group is stored as a plain property: its name and its quantity true survive, but its
    // member x is dropped, so the walk below reports inner as a property and goes no deeper.
    ASSERT_TRUE(outer.AddProperty(inner));

    RecordingVisitor visitor;
    outer.Accept(visitor);
    EXPECT_EQ(visitor.visits, (std::vector<typ_String>{"group:_NEW", "property:inner"}));
    xtp_Property member;
    ASSERT_TRUE(outer.GetProperty("inner", member));
    EXPECT_EQ(member.GetQuantity(), xtp_Quantity(true));
}

TEST(XtpPropertyGroup, AcceptVisitsGroupThenMembersInOrder) {
    auto group = GroupOf({"b", "B", "a", "ab"});
    group.SetName("site");
    RecordingVisitor visitor;
    group.Accept(visitor);
    const std::vector<typ_String> expected{"group:site", "property:B", "property:a", "property:ab",
                                           "property:b"};
    EXPECT_EQ(visitor.visits, expected);
}

TEST(XtpPropertyGroup, CopiesAndClonesAreDeep) {
    auto group = GroupOf({"a", "b"});
    group.SetName("own");
    const auto clone = group.Clone();
    // The stale member shows that assignment replaces the old contents and does not merge them.
    xtp_PropertyGroup assigned = GroupOf({"stale"});
    assigned = group;

    // A value and the membership both change after the copies are made, so shared storage would
    // show up as a being 99 or b being gone.
    group.SetQuantity("a", xtp_Quantity(99));
    group.RemoveProperty("b");

    const auto* clonedGroup = dynamic_cast<const xtp_PropertyGroup*>(clone.get());
    ASSERT_NE(clonedGroup, nullptr);
    EXPECT_EQ(clonedGroup->GetName(), "own");
    EXPECT_EQ(NamesInOrder(*clonedGroup), (std::vector<typ_String>{"a", "b"}));
    EXPECT_EQ(LongOf(*clonedGroup, "a"), 0);
    EXPECT_EQ(assigned.GetName(), "own");
    EXPECT_EQ(NamesInOrder(assigned), (std::vector<typ_String>{"a", "b"}));
    EXPECT_EQ(LongOf(assigned, "a"), 0);
}

TEST(XtpPropertyIterator, EmptyGroupIsDoneAtOnce) {
    const xtp_PropertyGroup group;
    auto it = group.GetIterator();
    EXPECT_EQ(it.GetCount(), 0);
    EXPECT_TRUE(it.IsDone());
    EXPECT_EQ(it.GetCurrent(), nullptr);
    it.Next();
    EXPECT_TRUE(it.IsDone());
}

TEST(XtpPropertyIterator, FirstRestartsAndNextStopsAtTheEnd) {
    const auto group = GroupOf({"a", "b"});
    auto it = group.GetIterator();
    EXPECT_EQ(it.GetCount(), 2);
    it.Next();
    it.Next();
    // The third step goes beyond the two members and must leave the iterator done; First then
    // rewinds it even from that state.
    it.Next();
    EXPECT_TRUE(it.IsDone());
    it.First();
    ASSERT_NE(it.GetCurrent(), nullptr);
    EXPECT_EQ(it.GetCurrent()->GetName(), "a");
}

TEST(XtpAddPropertyVisitor, AddsToGroupsThatLackTheProperty) {
    xtp_AddPropertyVisitor visitor;
    visitor.SetProperty("visible", xtp_Quantity(true));

    xtp_PropertyGroup empty;
    // An empty group is still visited itself, which gives the visitor its chance to add the
    // member. SetProperty has to come first, as it fixes what is added.
    empty.Accept(visitor);
    xtp_Property added;
    ASSERT_TRUE(empty.GetProperty("visible", added));
    EXPECT_EQ(added.GetQuantity(), xtp_Quantity(true));

    xtp_PropertyGroup existing;
    existing.AddProperty(xtp_Property("visible", xtp_Quantity(false)));
    existing.Accept(visitor);
    // The variable still holds true from the first group, so reading false proves that this group
    // kept its own value.
    ASSERT_TRUE(existing.GetProperty("visible", added));
    EXPECT_EQ(added.GetQuantity(), xtp_Quantity(false));
}

class XtpSettingsGroup : public ::testing::Test {
protected:
    // Without a reset, a setting added by one test, such as ZOOM, would still be there for the
    // next, and the check for exactly four defaults would fail.
    void SetUp() override { xtp_SettingsGroup::Reset(); }
    void TearDown() override { xtp_SettingsGroup::Reset(); }
};

TEST_F(XtpSettingsGroup, StartsWithTheFourDefaults) {
    const auto& group = xtp_SettingsGroup::Instance();
    EXPECT_EQ(group.GetName(), "");
    EXPECT_EQ(NamesInOrder(group),
              (std::vector<typ_String>{"DEFAULT_FONT_NAME", "DEFAULT_POINT_SIZE",
                                       "IMPORT_COPY_FLAG", "IMPORT_PATH"}));
    typ_String text = "x";
    EXPECT_TRUE(xtp_SettingsGroup::GetString(xtp_SettingsGroup::kImportPath, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, text));
    EXPECT_EQ(text, "Arial");
    bool flag = false;
    EXPECT_TRUE(xtp_SettingsGroup::GetBool(xtp_SettingsGroup::kImportCopyFlag, flag));
    EXPECT_TRUE(flag);
    std::int16_t size = 0;
    EXPECT_TRUE(xtp_SettingsGroup::GetShort(xtp_SettingsGroup::kDefaultPointSize, size));
    EXPECT_EQ(size, 12);
    xtp_Property member;
    ASSERT_TRUE(group.GetProperty("DEFAULT_POINT_SIZE", member));
    EXPECT_EQ(member.GetQuantity().GetType(), xtp_QuantityType::Short);
}

TEST_F(XtpSettingsGroup, SetChangesOnlyExistingMembers) {
    EXPECT_FALSE(xtp_SettingsGroup::SetString("NOT_A_SETTING", "value"));
    EXPECT_FALSE(xtp_SettingsGroup::SetBool("NOT_A_SETTING", true));
    EXPECT_EQ(xtp_SettingsGroup::Instance().GetIterator().GetCount(), 4);

    EXPECT_TRUE(xtp_SettingsGroup::SetString(xtp_SettingsGroup::kImportPath, "/home/u/pictures"));
    EXPECT_TRUE(xtp_SettingsGroup::SetBool(xtp_SettingsGroup::kImportCopyFlag, false));
    typ_String path;
    EXPECT_TRUE(xtp_SettingsGroup::GetString("IMPORT_PATH", path));
    EXPECT_EQ(path, "/home/u/pictures");
    bool flag = true;
    EXPECT_TRUE(xtp_SettingsGroup::GetBool("IMPORT_COPY_FLAG", flag));
    EXPECT_FALSE(flag);
}

TEST_F(XtpSettingsGroup, AddRefusesExistingNamesAndGetMissesLeaveOutput) {
    EXPECT_FALSE(xtp_SettingsGroup::AddString(xtp_SettingsGroup::kDefaultFontName, "Courier New"));
    EXPECT_FALSE(xtp_SettingsGroup::AddShort(xtp_SettingsGroup::kDefaultPointSize, 30));
    EXPECT_TRUE(xtp_SettingsGroup::AddBool("SHOW_RULERS", true));
    EXPECT_TRUE(xtp_SettingsGroup::AddShort("ZOOM", 150));

    typ_String font;
    EXPECT_TRUE(xtp_SettingsGroup::GetString(xtp_SettingsGroup::kDefaultFontName, font));
    EXPECT_EQ(font, "Arial");
    std::int16_t zoom = 0;
    EXPECT_TRUE(xtp_SettingsGroup::GetShort("ZOOM", zoom));
    EXPECT_EQ(zoom, 150);

    // A miss returns false and leaves the output alone, so a caller can preset a fallback.
    bool flag = true;
    EXPECT_FALSE(xtp_SettingsGroup::GetBool("MISSING", flag));
    EXPECT_TRUE(flag);
    typ_String text = "kept";
    EXPECT_FALSE(xtp_SettingsGroup::GetString("MISSING", text));
    EXPECT_EQ(text, "kept");
}
