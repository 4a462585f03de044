/*
 * Checks questions asked about a set of persistent objects and the two visitors that fill such a
 * set by walking an object tree. The fixture makes objects through brokers, and Query refills the
 * one shared set and asks about it. The visitor tests build a tree with AddChild, give a visitor
 * the same set as its target, send it through with Accept, and read the result with Found. Results
 * are compared in order, so the order in which the tree is walked is part of what is checked.
 */
#include "core/prs/objectset.h"

#include "core/aim/seam.h"

#include "core/prs/accessors.h"
#include "core/prs/textservices.h"
#include "core/tests/prs_testdoubles.h"
#include "core/typ/guids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace prs_test;

namespace {

// Serves as a name and a value together. Some questions compare the value, while others use just
// the name.
const xtp_Property kWidth5("width", xtp_Quantity(std::int32_t{5}));

// Holds the world of brokers, the set under test and helpers to fill and list it.
class PrsObjectSets : public ::testing::Test {
protected:
    // A new object of the type, with "width" set and, when given, "extra" added.
    std::shared_ptr<prs_PersistentObject> Make(const typ_GUID& type, std::int32_t width = 0,
                                               bool extra = false) {
        // A type without a broker gets one on first use. Objects must come from a broker, because
        // a set takes only handles that have one.
        if (!world.server.FindBroker(type))
            world.server.AddBroker(std::make_unique<TestBroker>(world.factory), type);
        auto object = world.server.FindBroker(type)->CreateObject();
        prs_SetLong(*object, "width", width);
        // Added and not set, because setting a property the object lacks changes nothing.
        if (extra)
            object->GetPropertyGroup().AddProperty(xtp_Property("extra", xtp_Quantity(true)));
        return object;
    }
    // Replaces the contents of the shared set, so a later call also changes what the set holds for
    // earlier ones. Some tests call it just to fill the set.
    prs_PrsObjSetQuery Query(std::initializer_list<std::shared_ptr<prs_PersistentObject>> objects) {
        auto it = set.GetIterator();
        it.RemoveAll();
        for (const auto& object : objects)
            it.Append(object->GetProxy());
        return prs_PrsObjSetQuery(set.GetIterator());
    }
    // Lists the GUIDs in set order, duplicates included.
    std::vector<typ_GUID> Found() {
        std::vector<typ_GUID> ids;
        for (auto it = set.GetIterator(); !it.IsDone(); it.Next())
            ids.push_back(it.GetCurrent().GetGUID());
        return ids;
    }

    // Declared before the set, so the set and its handles are destroyed while the brokers still
    // exist.
    World world;
    prs_PersistentObjectSet set;
};

} // namespace

// For an empty set the counting questions say -1, "no answer", and not 0, "none". The AreAll
// questions say false, so a caller cannot take an empty set for one where everything matches.
TEST_F(PrsObjectSets, EveryCountingQuestionAnswersMinusOneForAnEmptySet) {
    const auto query = Query({});
    const auto type = guid_ItemType.GetString();
    EXPECT_FALSE(query.IsNotEmpty());
    EXPECT_EQ(query.HasProperty("width"), -1);
    EXPECT_EQ(query.IsPropertyUniform("width"), -1);
    EXPECT_EQ(query.HasPropertyValue(kWidth5), -1);
    EXPECT_EQ(query.CountTypeWithValue(type, kWidth5), -1);
    EXPECT_EQ(query.CountChildWithValue(type, type, kWidth5), -1);
    EXPECT_FALSE(query.AreAllOfType(guid_ItemType));
    EXPECT_FALSE(query.AreAllOfTypeWithChild(type, type));
    EXPECT_FALSE(query.AreAllOfTypeWithProperty(type, kWidth5));
    EXPECT_FALSE(query.AreAllOfTypeWithChildProperty(type, type, kWidth5));
}

// The answers are 0 for none, 1 for all, 2 for some, and -1 when the question does not fit the
// objects.
TEST_F(PrsObjectSets, CountingQuestionsAnswerNoneAllOrSome) {
    const auto plain = Make(guid_ItemType, 5);
    const auto other = Make(guid_ItemType, 5);
    const auto extra = Make(guid_ItemType, 7, true);
    const auto page = Make(kPageType, 5);
    const auto text = guid_ItemType.GetString();

    EXPECT_EQ(Query({plain, other, extra}).HasProperty("extra"), 2) << "only the last has it";
    EXPECT_EQ(Query({extra}).HasProperty("extra"), 1);
    EXPECT_EQ(Query({plain, other}).HasProperty("extra"), 0);

    EXPECT_EQ(Query({plain, other}).IsPropertyUniform("width"), 1);
    // Widths 5, 7 and 5: the first object sets the value to compare with, and one that differs is
    // enough for 2.
    EXPECT_EQ(Query({plain, extra, other}).IsPropertyUniform("width"), 2);
    EXPECT_EQ(Query({plain, extra, extra}).IsPropertyUniform("extra"), 0)
        << "the first object lacks it, however the others agree";

    EXPECT_EQ(Query({plain, other}).HasPropertyValue(kWidth5), 1);
    EXPECT_EQ(Query({plain, extra}).HasPropertyValue(kWidth5), 2);
    EXPECT_EQ(Query({extra}).HasPropertyValue(kWidth5), 0);
    // The first object has no "extra", which makes a question about its value unanswerable.
    // HasProperty would give 2 for the same pair.
    EXPECT_EQ(Query({plain, extra}).HasPropertyValue(xtp_Property("extra", xtp_Quantity(true))),
              -1);

    EXPECT_EQ(Query({plain, extra}).CountTypeWithValue(text, kWidth5), 2);
    // The page also has width 5, but its type alone turns the answer into -1.
    EXPECT_EQ(Query({plain, page, other}).CountTypeWithValue(text, kWidth5), -1)
        << "an object of another type";
}

TEST_F(PrsObjectSets, ChildQuestionsLookAtTheFirstChild) {
    const auto siteA = Make(guid_ItemType);
    const auto siteB = Make(guid_ItemType);
    const auto graphicA = Make(guid_GraphicType, 5);
    const auto graphicB = Make(guid_GraphicType, 6, true);
    const auto page = Make(kPageType);
    siteA->AddChild(*graphicA);
    // The page is the second child of siteA. It does not affect the answers below, which depend on
    // graphicA alone.
    siteA->AddChild(*page);
    siteB->AddChild(*graphicB);
    const auto site = guid_ItemType.GetString();
    const auto graphic = guid_GraphicType.GetString();
    const xtp_Property extra("extra", xtp_Quantity(true));

    // graphicA has width 5 and graphicB has 6, so the answer is "some". With siteA alone it is
    // "all".
    EXPECT_EQ(Query({siteA, siteB}).CountChildWithValue(site, graphic, kWidth5), 2);
    EXPECT_EQ(Query({siteA}).CountChildWithValue(site, graphic, kWidth5), 1);
    EXPECT_EQ(Query({siteA, siteB}).CountChildWithValue(site, graphic, extra), -1)
        << "a first child without the property";
    EXPECT_EQ(Query({siteA, page}).CountChildWithValue(site, graphic, kWidth5), -1);

    EXPECT_TRUE(Query({siteA, siteB}).AreAllOfType(guid_ItemType));
    EXPECT_FALSE(Query({siteA, page}).AreAllOfType(guid_ItemType));
    EXPECT_TRUE(Query({siteA, siteB}).AreAllOfTypeWithChild(site, graphic));
    EXPECT_FALSE(Query({siteA, page}).AreAllOfTypeWithChild(site, graphic));
    // Both sites have width 0, not 5, and the answer is still true. This question asks whether the
    // property is there and ignores the value of kWidth5.
    EXPECT_TRUE(Query({siteA, siteB}).AreAllOfTypeWithProperty(site, kWidth5));
    EXPECT_FALSE(Query({siteA, siteB}).AreAllOfTypeWithChildProperty(site, graphic, extra));
    EXPECT_TRUE(Query({siteB}).AreAllOfTypeWithChildProperty(site, graphic, extra));
    EXPECT_TRUE(
        prs_PrsObjSetQuery::ObjectHasChildProperty(siteB->GetProxy(), site, graphic, extra));
    EXPECT_FALSE(
        prs_PrsObjSetQuery::ObjectHasChildProperty(siteA->GetProxy(), site, graphic, extra));
}

TEST_F(PrsObjectSets, AssignAndAppendAllCopyHandlesInOrder) {
    const auto a = Make(guid_ItemType);
    const auto b = Make(guid_ItemType);
    Query({a, b});
    // The source iterator runs over the very list being replaced, so the handles have to be taken
    // before the old contents go.
    set.Assign(set.GetIterator());
    EXPECT_EQ(Found(), (std::vector{a->GetID(), b->GetID()})) << "assigning a set to itself";
    // Appending a set to itself doubles it from 2 to 4. It must stop at the original end and not
    // follow the handles it adds.
    set.AppendAll(set.GetIterator());
    EXPECT_EQ(Found().size(), 4u);

    prs_PersistentObjectSet copy(set);
    copy.GetIterator().RemoveAll();
    EXPECT_EQ(Found().size(), 4u) << "copies own their handles";
}

// The tree is page, then looseSite with graphic below it, then group with groupedSite below it. A
// search by type passes over sites in a group and sites without a parent.
TEST_F(PrsObjectSets, FindObjectVisitorSkipsSitesInsideGroups) {
    const auto page = Make(kPageType);
    const auto looseSite = Make(guid_ItemType, 5);
    const auto group = Make(guid_PlacementType);
    const auto groupedSite = Make(guid_ItemType, 5);
    const auto graphic = Make(guid_GraphicType, 5, true);
    page->AddChild(*looseSite);
    page->AddChild(*group);
    group->AddChild(*groupedSite);
    looseSite->AddChild(*graphic);
    const auto parentlessSite = Make(guid_ItemType);

    prs_FindObjectVisitor finder;
    finder.SetSearchSet(set);
    finder.FindByType(guid_ItemType);
    page->Accept(finder);
    // A second walk adds to the results of the first. It is starting a new search that empties the
    // set, as the graphic search below shows.
    parentlessSite->Accept(finder);
    EXPECT_EQ(Found(), std::vector{looseSite->GetID()});

    finder.FindByType(guid_GraphicType);
    page->Accept(finder);
    EXPECT_EQ(Found(), std::vector{graphic->GetID()});

    // Both sites in the tree have width 5. The page does have 0 but is of another type, so nothing
    // is found.
    finder.FindByTypeAndValue(guid_ItemType, "width", xtp_Quantity(std::int32_t{0}));
    page->Accept(finder);
    EXPECT_TRUE(Found().empty());

    finder.FindByPropertyName("extra");
    page->Accept(finder);
    EXPECT_EQ(Found(), std::vector{graphic->GetID()});

    finder.FindByPropertyName("width");
    // Narrows the search just started to width 5, which leaves out the page and the group with
    // their 0. A search by property name does not skip groupedSite. The order is depth first, so
    // the graphic comes before the group's site.
    finder.SetPredicate(
        [](const xtp_Quantity& value) { return value == xtp_Quantity(std::int32_t{5}); });
    page->Accept(finder);
    EXPECT_EQ(Found(), (std::vector{looseSite->GetID(), graphic->GetID(), groupedSite->GetID()}));
}

namespace {

// Knows "pointsize" as the one text attribute.
class FakeTextServices : public prs_TextServices {
public:
    bool PropertyToAttribute(std::string_view name, const xtp_Quantity&) const override {
        return name == "pointsize";
    }
};

} // namespace

TEST_F(PrsObjectSets, FindByPropertiesCollectsTheCriteriaEachObjectHas) {
    const FakeTextServices text;
    // The text services are declared before the guard and so destroyed after it, which keeps the
    // installed pointer valid for as long as the guard exists.
    const aim_SeamGuard installed(prs_TextServices::Install, &text);
    const auto page = Make(kPageType);
    const auto site = Make(guid_ItemType);
    const auto frame = Make(guid_PubFrameType);
    const auto group = Make(guid_PlacementType);
    const auto grouped = Make(guid_ItemType);
    page->AddChild(*site);
    page->AddChild(*frame);
    page->AddChild(*group);
    group->AddChild(*grouped);
    // Leaves the frame with just the text attribute to match on.
    frame->GetPropertyGroup().RemoveProperty("width");

    prs_FindByPropertiesVisitor finder;
    std::vector<xtp_PropertyGroup> groups;
    // The visitor fills the set and the groups in parallel: groups[i] holds the criteria that
    // object i of the set meets.
    finder.SetCriteria(set, groups);
    finder.AddCriterion(xtp_Property("width", xtp_Quantity(std::int32_t{9})));
    finder.AddCriterion(xtp_Property("pointsize", xtp_Quantity(std::int16_t{12})));
    page->Accept(finder);

    // The page and the site have "width", the frame has neither but "pointsize" is a text
    // attribute, the group has "width" too; the site inside the group is skipped.
    EXPECT_EQ(Found(), (std::vector{page->GetID(), site->GetID(), frame->GetID(), group->GetID()}));
    ASSERT_EQ(groups.size(), 4u);
    xtp_Property found;
    EXPECT_TRUE(groups[0].GetProperty("width", found));
    // The page's own width is 0. The group repeats the criterion and does not collect the object's
    // current value.
    EXPECT_EQ(found.GetQuantity(), xtp_Quantity(std::int32_t{9})) << "the criterion's value";
    EXPECT_FALSE(groups[0].GetProperty("pointsize", found));
    EXPECT_FALSE(groups[2].GetProperty("width", found));
    EXPECT_TRUE(groups[2].GetProperty("pointsize", found));

    // New criteria start a new search and empty both results, so they have to be used before this
    // call.
    finder.SetCriteriaGroup(xtp_PropertyGroup());
    EXPECT_TRUE(Found().empty());
    EXPECT_TRUE(groups.empty());
}
