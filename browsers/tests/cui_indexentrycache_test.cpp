/*
 * Checks a cache of index entries, each keyed by a query name and a GUID, against a real
 * repository whose calls are recorded. The fixture sets up three packs and starts the world; a
 * table of named cases then runs on it, each case with a fresh cache and a fresh counting
 * repository. Adding an entry gives its index, and the index leads to the entry's node or to its
 * list of children, which comes from a repository query. The cases share the one started world, so
 * the loop sets the third pack's state again before each of them.
 */
#include "browsers/cui/indexentrycache.h"

#include "browsers/tests/browsers_world.h"

#include "core/typ/guids.h"
#include "repository/rep/repository.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace browserstest;

// Two packs whose category "Nature" lists apple under two names (one per pack) and a third
// pack, switched off at first, that adds the cherry.
class CuiIndexEntryCache : public BrowsersWorld {
public:
    // The expected counts below rest on these names: kApple is named differently in the first two
    // packs, while kBanana has the same name in both. Renaming one of them changes how many names
    // a list holds.
    void SetUp() override {
        BrowsersWorld::SetUp();
        GraphicPack(kPackOne, "one", {{kApple, "apple"}, {kBanana, "banana"}});
        GraphicPack(kPackTwo, "two", {{kApple, "pomme"}, {kBanana, "banana"}});
        GraphicPack(kPackThree, "three", {{kCherry, "cherry"}});
        Start();
    }

    // Joins name and GUID of each row in the list's own order, so that one comparison checks the
    // names, the ids and the sorting together. A failed GetItem is reported but does not stop the
    // loop.
    std::vector<std::string> Names(const cui_IndexChildList& list) const {
        std::vector<std::string> names;
        for (std::int32_t i = 0; i < list.GetCount(); ++i) {
            typ_String name;
            typ_GUID id;
            EXPECT_TRUE(list.GetItem(name, id, i));
            names.push_back(name + " " + id.GetString());
        }
        return names;
    }
};

// The fixture is passed in so that a case can reach Names() and the real repository.
struct CacheCase {
    const char* name;
    std::function<void(CuiIndexEntryCache&, cui_IndexEntryCache&, CountingRepository&)> run;
};

TEST_F(CuiIndexEntryCache, AnswersAsItsQueriesAndIndicesSay) {
    const typ_GUID nature(kNature);
    const typ_String byCategory = "GraphicsByCategory";
    // The lambdas capture nature and byCategory by reference, which holds because the table is run
    // inside this same test body.
    const CacheCase cases[] = {
        {"SameKeyTwiceIsOneEntry",
         [&](auto&, cui_IndexEntryCache& cache, auto&) {
             const std::int32_t first = cache.AddEntry(byCategory, nature);
             EXPECT_EQ(cache.AddEntry(byCategory, nature), first);
             EXPECT_EQ(cache.GetEntryCount(), 1);
             EXPECT_EQ(cache.Find(byCategory, nature), cache.GetEntry(first));
         }},
        {"OneNameTwoGuidsAreTwoEntries",
         [&](auto&, cui_IndexEntryCache& cache, auto&) {
             // Indexes are given out from 0 in the order of adding. The key is the pair: the same
             // name with another GUID gets 1, and another name with the first GUID gets 2.
             EXPECT_EQ(cache.AddEntry(byCategory, nature), 0);
             EXPECT_EQ(cache.AddEntry(byCategory, typ_GUID(kObjects)), 1);
             EXPECT_EQ(cache.AddEntry("GraphicsByKeyword", nature), 2);
             EXPECT_EQ(cache.Find(byCategory, typ_GUID(kObjects)), cache.GetEntry(1));
             // This pair was not added, so the lookup gives null.
             EXPECT_EQ(cache.Find(byCategory, typ_GUID(kRed)), nullptr);
         }},
        {"OneObjectUnderTwoNamesIsTwoNamesOneHandle",
         [&](auto& world, cui_IndexEntryCache& cache, CountingRepository& counting) {
             const cui_IndexChildList* list =
                 cache.GetEntryChildren(cache.AddEntry(byCategory, nature));
             ASSERT_NE(list, nullptr);
             // The two packs supply four rows: apple, banana, pomme, banana. The equal bananas
             // fold into one, which leaves three names sorted by text, and these stand for two
             // GUIDs.
             EXPECT_EQ(world.Names(*list),
                       (std::vector<std::string>{std::string("apple ") + kApple,
                                                 std::string("banana ") + kBanana,
                                                 std::string("pomme ") + kApple}));
             EXPECT_EQ(list->GetCount(), 3);
             EXPECT_EQ(list->GetHandleCount(), 2);
             prs_ObjectProxy handle;
             // Sorted positions run over the three names and plain handle positions over the two
             // handles. Sorted position 2 is "pomme", so it leads back to kApple.
             ASSERT_TRUE(list->GetSortedHandle(handle, 2));
             EXPECT_EQ(handle.GetGUID(), typ_GUID(kApple));
             EXPECT_NE(handle.GetBroker(), nullptr);
             ASSERT_TRUE(list->GetHandle(handle, 1));
             EXPECT_EQ(handle.GetGUID(), typ_GUID(kBanana)); // order the set first gave it
             // The list has been read several times by now, yet the repository was asked once,
             // with the GUID sent as the name argument.
             EXPECT_EQ(counting.Calls(),
                       (std::vector<std::string>{"GraphicsByCategory name=" + nature.GetString()}));
         }},
        {"OneObjectTwiceUnderOneNameIsOneOfEach",
         [&](auto&, cui_IndexEntryCache& cache, auto&) {
             // Both packs list the banana as "banana".
             const cui_IndexChildList* list =
                 cache.GetEntryChildren(cache.AddEntry("GraphicsByKeyword", typ_GUID(kRed)));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->GetCount(), 1);
             EXPECT_EQ(list->GetHandleCount(), 1);
         }},
        {"PositionsOutOfRangeAnswerFalseOrNull",
         [&](auto&, cui_IndexEntryCache& cache, auto&) {
             const cui_IndexChildList* list =
                 cache.GetEntryChildren(cache.AddEntry(byCategory, nature));
             ASSERT_NE(list, nullptr);
             typ_String name;
             typ_GUID id;
             prs_ObjectProxy handle;
             // The count itself is the first position past the end, so this and the negative
             // position below test both borders.
             EXPECT_FALSE(list->GetItem(name, id, list->GetCount()));
             EXPECT_FALSE(list->GetSortedName(name, -1));
             EXPECT_FALSE(list->GetSortedHandle(handle, list->GetCount()));
             EXPECT_FALSE(list->GetHandle(handle, list->GetHandleCount()));
             EXPECT_EQ(cache.GetEntry(-1), nullptr);
             // One entry was added, which makes 0 the sole valid index.
             EXPECT_EQ(cache.GetEntry(1), nullptr);
             EXPECT_EQ(cache.GetEntryChildren(7), nullptr);
         }},
        {"NullGuidSendsNoName",
         [&](auto& world, cui_IndexEntryCache& cache, CountingRepository& counting) {
             const cui_IndexChildList* list =
                 cache.GetEntryChildren(cache.AddEntry("GraphicCategory", guid_NullGuid));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(world.Names(*list),
                       (std::vector<std::string>{std::string("Nature ") + kNature,
                                                 std::string("Objects ") + kObjects}));
             // The recorded call is the bare query name, without the "name=" part that a real GUID
             // adds.
             EXPECT_EQ(counting.Calls(), (std::vector<std::string>{"GraphicCategory"}));
         }},
        {"ReleasedChildrenAreAskedAgainAndSeeAPackEnabledMeanwhile",
         [&](auto& world, cui_IndexEntryCache& cache, CountingRepository& counting) {
             const std::int32_t entry = cache.AddEntry(byCategory, nature);
             ASSERT_NE(cache.GetEntryChildren(entry), nullptr);
             EXPECT_EQ(cache.GetEntryChildren(entry)->GetHandleCount(), 2); // kept
             world.Real().EnableContentPack(typ_GUID(kPackThree), true);
             // Drops the lists but keeps the entries, so the index from before still works and the
             // next request queries again. The list pointer is therefore fetched anew afterwards.
             cache.ReleaseAllChildren();
             EXPECT_EQ(cache.GetEntryCount(), 1);
             const cui_IndexChildList* list = cache.GetEntryChildren(entry);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->GetHandleCount(), 3);
             // One query came before the release and one after it; the second read before the
             // release was answered from the kept list.
             EXPECT_EQ(counting.Calls().size(), 2u);
             cache.Clear();
             EXPECT_EQ(cache.GetEntry(entry), nullptr);
             // After Clear() the numbering starts again at 0.
             EXPECT_EQ(cache.AddEntry("GraphicCategory", guid_NullGuid), 0);
         }},
        {"ARepositoryThatThrowsLeavesNoListAndIsAskedAgain",
         [&](auto&, cui_IndexEntryCache& cache, CountingRepository& counting) {
             cui_IndexEntryNode* node = cache.GetEntry(cache.AddEntry(byCategory, nature));
             // Affects the next query alone. The first GetChildren() passes the exception on, the
             // second asks again and succeeds, and the failed query counts among the two calls.
             counting.ThrowNext();
             EXPECT_THROW(node->GetChildren(), std::runtime_error);
             const cui_IndexChildList* list = node->GetChildren();
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->GetHandleCount(), 2);
             EXPECT_EQ(counting.Calls().size(), 2u);
         }},
        {"NoSetLeavesNoListAndIsAskedAgain",
         [&](auto&, cui_IndexEntryCache& cache, CountingRepository& counting) {
             cui_IndexEntryNode* node = cache.GetEntry(cache.AddEntry(byCategory, nature));
             counting.AnswerNoSetNext();
             // A missing set gives null without an exception, and that null is not kept as the
             // answer: the next line asks once more.
             EXPECT_EQ(node->GetChildren(), nullptr);
             EXPECT_NE(node->GetChildren(), nullptr);
             EXPECT_EQ(counting.Calls().size(), 2u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One case switches this pack on; without the reset its cherry would show up in the cases
        // after it.
        Real().EnableContentPack(typ_GUID(kPackThree), false);
        CountingRepository counting(Real());
        cui_IndexEntryCache cache;
        c.run(*this, cache, counting);
    }
}

} // namespace
