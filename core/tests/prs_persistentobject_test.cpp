/*
 * Checks persistent objects, the handles that refer to them, the iterator that edits lists of
 * handles, and the walk through an object tree. Objects come mostly from the brokers of a test
 * world, because a relation stores handles and a handle finds its object through its broker.
 * Children and links are recorded on both objects, and the tests look at both sides after each
 * change. GetChildren, GetParents and GetLinks return iterators that work directly on the object's
 * own list.
 */
#include "core/prs/persistentobject.h"

#include "core/prs/accessors.h"
#include "core/tests/prs_testdoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace prs_test;

namespace {

// Takes the iterator by value, so listing the elements does not move a cursor the caller still
// uses.
std::vector<typ_GUID> Ids(prs_PersistentObjectIterator it) {
    std::vector<typ_GUID> ids;
    for (; !it.IsDone(); it.Next())
        ids.push_back(it.GetCurrent().GetGUID());
    return ids;
}

} // namespace

TEST(PrsPersistentObject, StartsWithAnEmptyMainGroupAndAFreshIdentity) {
    // Built directly and not by a broker, which is why GetBroker gives null further down.
    prs_PersistentObject a(kPageType, false);
    const prs_PersistentObject b(kPageType, false);
    EXPECT_FALSE(a.GetID().IsNull());
    EXPECT_NE(a.GetID(), b.GetID());
    EXPECT_EQ(a.GetPropertyGroup().GetName(), "PROPERTIES");
    EXPECT_EQ(a.GetPropertyGroup().GetQuantity(), xtp_Quantity("Main"));
    EXPECT_EQ(a.GetPropertyGroup().GetIterator().GetCount(), 0);
    EXPECT_EQ(a.GetBroker(), nullptr);

    // Starts with a valid value to show that a failed lookup resets the target to Invalid. A
    // caller cannot keep a default in it.
    xtp_Quantity out(std::int32_t{7});
    EXPECT_FALSE(a.GetQuantity("width", out));
    EXPECT_EQ(out.GetType(), xtp_QuantityType::Invalid);
}

TEST(PrsPersistentObject, SettingAMissingPropertyChangesNothing) {
    prs_PersistentObject object(kPageType, false);
    EXPECT_FALSE(object.SetQuantity("width", xtp_Quantity(std::int32_t{5})));
    EXPECT_FALSE(object.HasProperty("width"));

    object.GetPropertyGroup().AddProperty(xtp_Property("width", xtp_Quantity(std::int32_t{0})));
    // The value is taken and the name "other" is ignored, so the property is still found under
    // "width".
    EXPECT_TRUE(object.SetProperty("width", xtp_Property("other", xtp_Quantity(std::int32_t{5}))));
    xtp_Quantity out;
    ASSERT_TRUE(object.GetQuantity("width", out));
    EXPECT_EQ(out, xtp_Quantity(std::int32_t{5}));
}

// GetObjectID can change the object while answering: it renews the GUID when the object was made
// with the flag or when forced. Code that just needs to know the GUID has to use GetID.
TEST(PrsPersistentObject, IdentityRenewsOnlyWithTheAutoIdFlagOrForce) {
    prs_PersistentObject fixed(kPageType, false);
    const typ_GUID kept = fixed.GetID();
    EXPECT_EQ(fixed.GetObjectID(), kept);
    EXPECT_NE(fixed.GetObjectID(true), kept);

    prs_PersistentObject renewing(kPageType, true);
    const typ_GUID first = renewing.GetObjectID();
    EXPECT_NE(renewing.GetObjectID(), first);
    EXPECT_EQ(renewing.GetID(), renewing.GetID()) << "reading the id never renews it";
}

TEST(PrsPersistentObject, CloneCopiesPropertiesButNoRelations) {
    World world;
    auto parent = world.pages->CreateObject();
    auto child = world.items->CreateObject();
    ASSERT_TRUE(parent->AddChild(*child));
    // The edit state and the name are set before cloning, so both can be seen in the copy.
    parent->BeginEdit();
    prs_SetString(*parent, "name", "cover");

    const auto copy = parent->Clone();
    // The copy keeps the GUID and the broker, so handles of the copy and of the original compare
    // equal.
    EXPECT_EQ(copy->GetID(), parent->GetID());
    EXPECT_EQ(copy->GetBroker(), parent->GetBroker());
    EXPECT_TRUE(copy->IsInEdit());
    EXPECT_EQ(copy->GetChildren().GetCount(), 0);
    EXPECT_EQ(copy->GetParents().GetCount(), 0);
    EXPECT_EQ(copy->GetLinks().GetCount(), 0);

    prs_SetString(*parent, "name", "changed");
    typ_String name;
    prs_GetString(*copy, "name", name);
    EXPECT_EQ(name, "cover") << "the property group is a deep copy";
}

TEST(PrsObjectProxy, ComparesByGUIDAndResolvesThroughItsBroker) {
    World world;
    auto object = world.pages->CreateObject();
    const prs_ObjectProxy handle = object->GetProxy();

    // The broker plays no part in equality: the same GUID with another broker, or with none, is
    // equal. Code that cares about the broker has to compare it separately.
    EXPECT_EQ(handle, prs_ObjectProxy(object->GetID(), world.items));
    EXPECT_EQ(handle, prs_ObjectProxy(object->GetID(), nullptr));
    EXPECT_FALSE(handle == prs_ObjectProxy(typ_GUID(), world.pages));

    EXPECT_EQ(handle.GetObject(), object);
    // The two failures differ. A handle without a broker throws, while a GUID its broker does not
    // know gives null.
    EXPECT_THROW(prs_ObjectProxy(object->GetID(), nullptr).GetObject(), std::exception);
    EXPECT_EQ(
        prs_ObjectProxy(typ_GUID("4c3f0a10-9999-4000-8000-000000000000"), world.pages).GetObject(),
        nullptr)
        << "neither cached nor stored";
}

class PrsPersistentObjectIterator : public ::testing::Test {
protected:
    // The number becomes the last digit of the GUID, so it must be from 0 to 9. No object is made
    // for it, as these tests need just a GUID and a broker.
    prs_ObjectProxy Handle(int n) {
        const std::string text = "4c3f0a10-3333-4000-8000-00000000000" + std::to_string(n);
        return prs_ObjectProxy(typ_GUID(text), world.pages);
    }

    World world;
    prs_HandleList list;
};

TEST_F(PrsPersistentObjectIterator, EmptyAndAbsentListsAnswerNothing) {
    // Has no list at all, which gives index -1 and count 0 instead of a failure.
    prs_PersistentObjectIterator absent;
    EXPECT_TRUE(absent.IsDone());
    EXPECT_EQ(absent.GetIndex(), -1);
    EXPECT_EQ(absent.GetCount(), 0);

    prs_PersistentObjectIterator empty(&list);
    EXPECT_TRUE(empty.IsDone());
    EXPECT_FALSE(empty.IsFirst());
    EXPECT_FALSE(empty.Find(Handle(1).GetGUID().GetString()));
    EXPECT_EQ(empty.GetCurrent(), prs_ObjectProxy());
    // Checked separately because handles compare by GUID alone, so the line above says nothing
    // about the broker.
    EXPECT_EQ(empty.GetCurrent().GetBroker(), nullptr);
}

TEST_F(PrsPersistentObjectIterator, AppendsAndInsertsOnlyHandlesWithABroker) {
    prs_PersistentObjectIterator it(&list);
    EXPECT_FALSE(it.Append(prs_ObjectProxy(Handle(1).GetGUID(), nullptr)));
    EXPECT_EQ(it.GetIndex(), -1);
    EXPECT_TRUE(it.Append(Handle(1)));
    EXPECT_EQ(it.GetIndex(), 0) << "appending to an empty list moves onto the first element";
    EXPECT_TRUE(it.Append(Handle(3)));
    // Puts 2 between 1 and 3 and moves the cursor onto it. Inserting 4 at index 3, the count at
    // that moment, appends it.
    EXPECT_TRUE(it.InsertAt(Handle(2), 1));
    EXPECT_EQ(it.GetCurrent(), Handle(2));
    EXPECT_TRUE(it.InsertAt(Handle(4), 3));
    EXPECT_FALSE(it.InsertBeforeCurrent(prs_ObjectProxy(Handle(5).GetGUID(), nullptr)));
    EXPECT_EQ(Ids(prs_PersistentObjectIterator(&list)),
              (std::vector{Handle(1).GetGUID(), Handle(2).GetGUID(), Handle(3).GetGUID(),
                           Handle(4).GetGUID()}));
}

// The index runs from 0 to the count, and the count itself, 3 here, means done. Prev stops at 0
// and Next stops at 3.
TEST_F(PrsPersistentObjectIterator, MovesWithinTheCount) {
    for (int n = 1; n <= 3; ++n)
        list.push_back(Handle(n));
    prs_PersistentObjectIterator it(&list);
    EXPECT_TRUE(it.IsFirst());
    it.Prev();
    EXPECT_EQ(it.GetIndex(), 0);
    it.Last();
    EXPECT_TRUE(it.IsLast());
    it.Next();
    EXPECT_TRUE(it.IsDone());
    it.Next();
    EXPECT_EQ(it.GetIndex(), 3);

    EXPECT_TRUE(it.MoveTo(1));
    // The original stands on 1 but the copy starts at 0, so passing an iterator by copy does not
    // hand on its position.
    prs_PersistentObjectIterator copy(it);
    EXPECT_EQ(copy.GetIndex(), 0) << "copies stand on the first element";

    EXPECT_TRUE(it.MoveTo(3));
    EXPECT_TRUE(it.IsDone());
    // A refused move leaves the cursor where it was, here on 3.
    EXPECT_FALSE(it.MoveTo(4));
    EXPECT_FALSE(it.MoveTo(-1));
    EXPECT_EQ(it.GetIndex(), 3);

    EXPECT_TRUE(it.Find(Handle(2).GetGUID().GetString()));
    EXPECT_EQ(it.GetIndex(), 1);
    // Unlike a refused move, a failed search does change the position: it leaves the cursor done.
    EXPECT_FALSE(it.Find("4c3f0a10-3333-4000-8000-000000000009"));
    EXPECT_TRUE(it.IsDone());
}

TEST_F(PrsPersistentObjectIterator, RemovingKeepsTheIndexOnTheFollowingElement) {
    for (int n = 1; n <= 3; ++n)
        list.push_back(Handle(n));
    prs_PersistentObjectIterator it(&list);
    it.MoveTo(1);
    // With 1, 2 and 3 in the list and the cursor on index 1, removing 2 brings 3 to index 1. A
    // loop that removes elements must not call Next after a removal, or it skips one.
    it.RemoveCurrent();
    EXPECT_EQ(it.GetCurrent(), Handle(3));
    // One element remains and the index stays 1, which equals the count and so means done.
    it.RemoveCurrent();
    EXPECT_TRUE(it.IsDone()) << "removing the last of several leaves the cursor done";
    // The cursor was done, so it has to go back to an element before the next removal.
    it.First();
    it.RemoveCurrent();
    EXPECT_EQ(it.GetIndex(), -1) << "removing the only element";
    EXPECT_TRUE(list.empty());

    list.push_back(Handle(1));
    it.RemoveAll();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(it.GetIndex(), -1);
}

TEST(PrsPersistentObjectRelations, ChildrenAreRecordedOnBothSidesOrNeither) {
    World world;
    auto page = world.pages->CreateObject();
    auto first = world.items->CreateObject();
    auto second = world.items->CreateObject();
    auto third = world.items->CreateObject();
    ASSERT_TRUE(page->AddChild(*first));
    // The list goes from first to second, first. Index 2 then equals the count, so third is put at
    // the end.
    EXPECT_TRUE(page->InsertChild(second->GetProxy(), -5)) << "a negative index inserts first";
    EXPECT_TRUE(page->InsertChild(third->GetProxy(), 2)) << "the count appends";
    EXPECT_EQ(Ids(page->GetChildren()),
              (std::vector{second->GetID(), first->GetID(), third->GetID()}));
    EXPECT_EQ(Ids(first->GetParents()), std::vector{page->GetID()});

    // The parent has to be recorded in the child itself, so a child that cannot be found is
    // refused and the page's list stays as it was.
    const prs_ObjectProxy missing(typ_GUID("4c3f0a10-9999-4000-8000-000000000001"), world.items);
    EXPECT_FALSE(page->InsertChild(missing, 0)) << "a child that does not resolve";
    prs_PersistentObject orphan(kItemType, false);
    EXPECT_FALSE(page->AddChild(orphan)) << "a child without a broker";
    EXPECT_EQ(page->GetChildren().GetCount(), 3);

    // A relation recorded on one side only is left alone.
    auto parents = second->GetParents();
    // Clears the parent list of second through its iterator, without touching the page.
    // RemoveChild then finds the relation on one side only and answers false.
    parents.RemoveAll();
    EXPECT_FALSE(page->RemoveChild(second->GetProxy()));
    EXPECT_EQ(page->GetChildren().GetCount(), 3);

    EXPECT_TRUE(page->RemoveChild(first->GetProxy()));
    EXPECT_EQ(Ids(page->GetChildren()), (std::vector{second->GetID(), third->GetID()}));
    EXPECT_EQ(first->GetParents().GetCount(), 0);
}

TEST(PrsPersistentObjectRelations, LinksAreMirrored) {
    World world;
    auto a = world.items->CreateObject();
    auto b = world.items->CreateObject();
    auto c = world.items->CreateObject();
    // Both links are inserted at 0, so the later one, c, comes first.
    ASSERT_TRUE(a->InsertLink(*b, 0));
    ASSERT_TRUE(a->InsertLink(*c, 0));
    EXPECT_EQ(Ids(a->GetLinks()), (std::vector{c->GetID(), b->GetID()}));
    EXPECT_EQ(Ids(b->GetLinks()), std::vector{a->GetID()});
    // An object cannot be linked to itself.
    EXPECT_FALSE(a->InsertLink(*a, 0));

    // The link was made from a and is removed from b. Either side will do, and the second attempt
    // fails because nothing is left to remove.
    EXPECT_TRUE(b->RemoveLink(*a));
    EXPECT_EQ(Ids(a->GetLinks()), std::vector{c->GetID()});
    EXPECT_EQ(b->GetLinks().GetCount(), 0);
    EXPECT_FALSE(b->RemoveLink(*a));
}

namespace {

// Records "visit", "enter" and "leave" with the name of the object and the stack depth.
class RecordingVisitor : public prs_PersistentObjectVisitor {
public:
    // The object is not on the stack yet when it is visited, so the recorded depth is the number
    // of its ancestors.
    void Visit(prs_PersistentObject& object) override { Record("visit", object); }
    // By now the object has been pushed, and it is still there in Leave. That is how both find its
    // name at the back of the stack.
    void Enter() override { Record("enter", *GetStack().back()); }
    void Leave() override { Record("leave", *GetStack().back()); }

    std::vector<std::string> calls;

private:
    void Record(const char* what, prs_PersistentObject& object) {
        typ_String name;
        prs_GetString(object, "name", name);
        calls.push_back(std::string(what) + " " + name + " " + std::to_string(GetStack().size()));
    }
};

} // namespace

TEST(PrsPersistentObjectAccept, VisitsParentsBeforeChildrenInListOrder) {
    World world;
    auto root = world.pages->CreateObject();
    auto a = world.items->CreateObject();
    auto b = world.items->CreateObject();
    auto a1 = world.items->CreateObject();
    // The first pair gives the element type, which lets the others be written as plain braces.
    for (auto [object, name] : {std::pair{root, "root"}, {a, "a"}, {b, "b"}, {a1, "a1"}})
        prs_SetString(*object, "name", name);
    root->AddChild(*a);
    root->AddChild(*b);
    a->AddChild(*a1);
    // A child that no longer resolves is skipped.
    auto gone = world.items->CreateObject();
    // Added while it can still be found, since a child that does not resolve would be refused.
    root->AddChild(*gone);
    // The root keeps the handle, but the broker no longer finds the object, even though the local
    // pointer keeps it alive.
    world.items->RemoveCachedObject(gone->GetProxy());

    RecordingVisitor visitor;
    root->Accept(visitor);
    // Each object gives a visit, an enter and a leave, also when it has no children. Thus a1 is
    // visited at depth 2, below root and a, and entered at 3. The removed child leaves no trace.
    EXPECT_EQ(visitor.calls,
              (std::vector<std::string>{"visit root 0", "enter root 1", "visit a 1", "enter a 2",
                                        "visit a1 2", "enter a1 3", "leave a1 3", "leave a 2",
                                        "visit b 1", "enter b 2", "leave b 2", "leave root 1"}));
    // Every push was matched by a pop, so the visitor is back in its starting state.
    EXPECT_TRUE(visitor.GetStack().empty());
}
