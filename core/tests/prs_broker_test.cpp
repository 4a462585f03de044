/*
 * Checks how brokers, their server and the object caches carry persistent objects from creation or
 * loading to the store. A broker creates or reads objects of one type; the server keeps them in a
 * shared cache, with flags and an edit count per entry, and moves deleted ones to a second cache.
 * Commit turns those flags into writes and deletes inside one transaction, then empties both
 * caches, or reverts and keeps them if something throws. The store double logs its calls, so many
 * tests compare that log to see what was done and in what order. The last tests use the cache
 * without a server.
 */
#include "core/prs/broker.h"

#include "core/prs/accessors.h"
#include "core/tests/prs_testdoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace prs_test;

namespace {

// Zero padding gives every id the same length and makes the ids sort in the order of n: 7 ends in
// 000000000007. The 36 characters and the terminator fit the buffer. n must not be negative, as a
// sign would spoil the last group.
typ_GUID Numbered(int n) {
    char text[40];
    std::snprintf(text, sizeof text, "4c3f0a10-4444-4000-8000-%012d", n);
    return typ_GUID(text);
}

// Takes the ids from the child proxies without resolving them, so it neither loads nor needs the
// children themselves.
std::vector<typ_GUID> ChildIds(prs_PersistentObject& object) {
    std::vector<typ_GUID> ids;
    for (auto it = object.GetChildren(); !it.IsDone(); it.Next())
        ids.push_back(it.GetCurrent().GetGUID());
    return ids;
}

} // namespace

TEST(PrsBrokerServer, DirtyFlagsFollowCreateSetDirtyAndUndirty) {
    World world;
    auto object = world.pages->CreateObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetBroker(), world.pages);
    EXPECT_EQ(world.Entry(*object)->flags, kPrsCacheNew);
    EXPECT_FALSE(world.server.IsDirty()) << "a new object is not modified";

    world.server.SetDirty(*object);
    // The second call leaves the flags alone but raises editCount to 2. The modified flag goes
    // away only when the count is back at 0.
    world.server.SetDirty(*object);
    EXPECT_EQ(world.Entry(*object)->flags, kPrsCacheNew | kPrsCacheModified);
    EXPECT_EQ(world.Entry(*object)->editCount, 2);
    EXPECT_TRUE(world.server.IsDirty());
    EXPECT_TRUE(world.items->IsDirty()) << "any modified object makes every broker dirty";

    world.server.UnDirtyObject(*object);
    EXPECT_TRUE(world.server.IsDirty()) << "two SetDirty calls need two UnDirtyObject calls";
    world.server.UnDirtyObject(*object);
    EXPECT_FALSE(world.server.IsDirty());
    // One call more than there were edits: the count stays at 0 instead of going negative, and the
    // new flag is untouched.
    world.server.UnDirtyObject(*object);
    EXPECT_EQ(world.Entry(*object)->flags, kPrsCacheNew);
    EXPECT_EQ(world.Entry(*object)->editCount, 0);
}

TEST(PrsBrokerServer, AnObjectDeletedBeforeItsFirstCommitNeverReachesTheStore) {
    World world;
    auto object = world.pages->CreateObject();
    world.server.SetDirty(*object);
    // Moves the entry from the object cache to the deleted cache. The earlier flags are kept and
    // the deleted flag is added, which is how Commit can tell that this object was created but not
    // yet stored.
    world.pages->DeleteObject(object->GetProxy());
    EXPECT_EQ(world.Entry(*object), nullptr);
    const auto* deleted =
        world.server.GetDeletedObjectCache().Peek(object->GetID(), object->GetTypeID());
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->flags, kPrsCacheNew | kPrsCacheModified | kPrsCacheDeleted);

    EXPECT_TRUE(world.server.Commit());
    // The transaction is opened and closed with nothing in between: the store has no such object
    // to delete, and a removed object is not written.
    EXPECT_EQ(world.store->log, (std::vector<std::string>{"begin", "end"}));
    EXPECT_THROW(world.pages->DeleteObject(object->GetProxy()), std::exception)
        << "it is no longer cached";
}

TEST(PrsBrokerServer, CommitWritesNewAndModifiedObjectsDeletesRemovedOnesAndEmptiesTheCaches) {
    World world;
    world.store->Seed(Numbered(1), kItemType, "untouched");
    world.store->Seed(Numbered(2), kItemType, "modified");
    world.store->Seed(Numbered(3), kItemType, "removed");
    auto created = world.pages->CreateObject();
    prs_SetString(*created, "name", "created");
    // Resolving the proxy reads the object from the store and caches it as loaded.
    const auto untouched = prs_ObjectProxy(Numbered(1), world.items).GetObject();
    const auto modified = prs_ObjectProxy(Numbered(2), world.items).GetObject();
    ASSERT_TRUE(untouched && modified);
    EXPECT_EQ(world.Entry(*untouched)->flags, kPrsCacheLoaded);
    prs_SetString(*modified, "name", "changed");
    world.server.SetDirty(*modified);
    // The object has to be loaded first, because DeleteObject throws for one that is not cached.
    ASSERT_NE(prs_ObjectProxy(Numbered(3), world.items).GetObject(), nullptr);
    world.items->DeleteObject(prs_ObjectProxy(Numbered(3), world.items));
    // Drops the reads made while setting up, so the log below holds only what Commit does.
    world.store->log.clear();

    EXPECT_TRUE(world.server.Commit());
    // Brokers commit in type order (kPageType < kItemType); each deletes before it writes.
    EXPECT_EQ(world.store->log,
              (std::vector<std::string>{"begin", "write " + created->GetID().GetString(),
                                        "delete " + Numbered(3).GetString(),
                                        "write " + Numbered(2).GetString(), "end"}));
    // Both caches are empty after a successful commit, which is why the proxies below have to read
    // from the store again.
    EXPECT_EQ(world.server.GetObjectCache().GetSize(), 0u);
    EXPECT_EQ(world.server.GetDeletedObjectCache().GetSize(), 0u);
    EXPECT_EQ(world.store->Find(Numbered(3)), nullptr);

    // The handle now resolves to a new object read afresh, with equal properties; the old one
    // stays valid for whoever still holds it.
    const auto reread = created->GetProxy().GetObject();
    ASSERT_NE(reread, nullptr);
    EXPECT_NE(reread, created);
    EXPECT_EQ(world.Entry(*reread)->flags, kPrsCacheLoaded);
    typ_String name;
    EXPECT_TRUE(prs_GetString(*reread, "name", name));
    EXPECT_EQ(name, "created");
    prs_GetString(*prs_ObjectProxy(Numbered(2), world.items).GetObject(), "name", name);
    EXPECT_EQ(name, "changed");
    prs_GetString(*created, "name", name);
    EXPECT_EQ(name, "created");
}

TEST(PrsBrokerServer, AFailedCommitRevertsTheTransactionAndKeepsTheCaches) {
    World world;
    auto first = world.pages->CreateObject();
    auto second = world.pages->CreateObject();
    world.server.SetDirty(*first);
    // The ids are generated, so the test cannot know which object is written first. It therefore
    // checks the last log entry and not the whole sequence.
    world.store->failWriteOf = second->GetID();

    EXPECT_THROW(world.server.Commit(), std::runtime_error);
    EXPECT_EQ(world.store->log.back(), "revert");
    EXPECT_TRUE(world.store->stored.empty()) << "nothing of the failed transaction is kept";
    // The flags are exactly as before the attempt. Clearing them as each object is written would
    // make a retry leave out whatever came before the failure.
    EXPECT_EQ(world.Entry(*first)->flags, kPrsCacheNew | kPrsCacheModified);
    EXPECT_EQ(world.Entry(*second)->flags, kPrsCacheNew);
    EXPECT_TRUE(world.server.IsDirty());

    world.store->failWriteOf = typ_GUID();
    // Moves the failure from a write to the closing step, when both objects have been written. It
    // must be handled in the same way: revert, and keep the cached entries.
    world.store->failEnd = true;
    EXPECT_THROW(world.server.Commit(), std::runtime_error);
    EXPECT_EQ(world.store->log.back(), "revert");
    EXPECT_NE(world.Entry(*second), nullptr);

    // Both objects are still cached with their flags, so the same call now writes them without any
    // further preparation.
    world.store->failEnd = false;
    EXPECT_TRUE(world.server.Commit()) << "the commit can be retried";
    EXPECT_NE(world.store->Find(first->GetID()), nullptr);
    EXPECT_NE(world.store->Find(second->GetID()), nullptr);
}

TEST(PrsBrokerServer, CommitWithoutAStoreChangesNothing) {
    TestFactory factory;
    TestServer server;
    server.AddBroker(std::make_unique<TestBroker>(factory), kPageType);
    auto object = server.FindBroker(kPageType)->CreateObject();
    // Commit reports false instead of throwing, and the object stays cached.
    EXPECT_FALSE(server.Commit());
    EXPECT_NE(server.GetObjectCache().Peek(object->GetID(), kPageType), nullptr);
}

TEST(PrsBroker, ReadsMissesOnlyWhileTheServerIsOpenAndDropsHalfReadObjects) {
    World world;
    world.store->Seed(Numbered(1), kItemType, "stored");
    world.store->Seed(Numbered(2), kItemType, "broken");
    world.store->failReadOf = Numbered(2);
    const prs_ObjectProxy stored(Numbered(1), world.items);

    // While the server is closed a cache miss answers null without touching the store, as the
    // empty log confirms.
    world.server.Close();
    EXPECT_EQ(stored.GetObject(), nullptr);
    EXPECT_TRUE(world.store->log.empty());

    world.server.Create("");
    EXPECT_NE(stored.GetObject(), nullptr);
    // A read that fails gives the caller null and not an exception. The entry made for the object
    // must be gone as well, or the next lookup would hand out a partly filled object.
    EXPECT_EQ(prs_ObjectProxy(Numbered(2), world.items).GetObject(), nullptr);
    EXPECT_EQ(world.server.GetObjectCache().Peek(Numbered(2), kItemType), nullptr);
    EXPECT_EQ(stored.GetObject(), stored.GetObject()) << "one object per GUID in memory";
    // One read per id, although the first was resolved several times; the later lookups were
    // answered from the cache.
    EXPECT_EQ(world.store->log, (std::vector<std::string>{"read " + Numbered(1).GetString(),
                                                          "read " + Numbered(2).GetString()}));
    EXPECT_EQ(world.items->FindCachedObject(prs_ObjectProxy(Numbered(3), world.items)), nullptr);
    EXPECT_EQ(world.store->log.size(), 2u) << "FindCachedObject never reads";
}

TEST(PrsBroker, CreatingAnIdThatIsCachedAnswersTheCachedObject) {
    World world;
    auto first = world.pages->CreateObjectWithID(Numbered(7));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), Numbered(7));
    prs_SetString(*first, "name", "kept");
    // Answers the object made above, with its properties, instead of replacing it. A second object
    // under the same id would leave earlier holders editing something the cache no longer knows.
    EXPECT_EQ(world.pages->CreateObjectWithID(Numbered(7)), first);
    EXPECT_EQ(world.server.GetObjectCache().GetSize(), 1u);

    // Without the auto-id flag every new object takes the prototype's GUID.
    TestFactory fixedFactory;
    fixedFactory.schema->autoId = false;
    TestServer server;
    server.AddBroker(std::make_unique<TestBroker>(fixedFactory), kPageType);
    auto* broker = server.FindBroker(kPageType);
    // The second call finds the shared GUID already cached and answers that object, so both sides
    // are the same pointer and the cache holds one entry.
    EXPECT_EQ(broker->CreateObject(), broker->CreateObject());
    EXPECT_EQ(server.GetObjectCache().GetSize(), 1u);
}

TEST(PrsBrokerServer, KeepsTheFirstBrokerRegisteredForAType) {
    World world;
    // The extra broker is still returned, but it is not tied to the type: its own type id stays
    // null, and lookups by type keep finding the first one.
    auto second = world.server.AddBroker(std::make_unique<TestBroker>(world.factory), kPageType);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(world.server.FindBroker(kPageType), world.pages);
    EXPECT_EQ(world.pages->GetTypeID(), kPageType);
    EXPECT_TRUE(second->GetTypeID().IsNull());
    EXPECT_EQ(world.server.FindBrokerByID(kBrokerId), world.pages) << "the first in type order";
}

namespace {

// Reports the first few ids it is asked about as taken.
class CrowdedServer : public TestServer {
public:
    bool IsObjectIDTaken(const typ_GUID& id) const override {
        asked.push_back(id);
        // The id is recorded before the count is checked, so the sizes 1, 2 and 3 answer true and
        // the fourth id is the first to get the real answer.
        return asked.size() <= 3 || TestServer::IsObjectIDTaken(id);
    }
    // Mutable because the overridden method is const but has to record what it was asked.
    mutable std::vector<typ_GUID> asked;
};

} // namespace

TEST(PrsBroker, DrawsNewIdsWhileTheServerReportsThemTaken) {
    TestFactory factory;
    CrowdedServer server;
    server.AddBroker(std::make_unique<TestBroker>(factory), kPageType);
    auto object = server.FindBroker(kPageType)->CreateObject();
    // Three refused draws and the accepted one. The object must carry the last id asked about,
    // since using an earlier one would ignore the refusal.
    ASSERT_EQ(server.asked.size(), 4u);
    EXPECT_EQ(object->GetID(), server.asked.back());
    EXPECT_NE(server.asked[0], server.asked[1]);
}

// A commit looks only at the entries of its type that were created or marked modified.
TEST(PrsPersistentObjectCache, PendingEntriesAreKeptPerType) {
    World world;
    for (int n = 1; n <= 3; ++n)
        world.store->Seed(Numbered(n), kItemType, "stored");
    auto page = world.pages->CreateObject();
    const auto untouched = prs_ObjectProxy(Numbered(1), world.items).GetObject();
    const auto modified = prs_ObjectProxy(Numbered(2), world.items).GetObject();
    const auto undone = prs_ObjectProxy(Numbered(3), world.items).GetObject();
    world.server.SetDirty(*modified);
    world.server.SetDirty(*modified); // listed once all the same
    world.server.SetDirty(*undone);
    // Takes the edit count back to 0, but the entry stays on the pending list. Being listed
    // therefore does not mean that an object will be written; Commit still looks at the flags.
    world.server.UnDirtyObject(*undone);
    const auto& cache = world.server.GetObjectCache();
    const auto ids = [&](const typ_GUID& type) {
        std::vector<typ_GUID> found;
        for (const auto* entry : cache.GetPendingEntries(type))
            found.push_back(entry->object->GetID());
        return found;
    };
    EXPECT_EQ(ids(kPageType), std::vector<typ_GUID>{page->GetID()});
    // Object 1 was only loaded and is not listed. Object 2 appears once despite two SetDirty
    // calls, and object 3 is listed although its edit was undone.
    EXPECT_EQ(ids(kItemType), (std::vector<typ_GUID>{Numbered(2), Numbered(3)}));

    world.store->log.clear();
    EXPECT_TRUE(world.server.Commit());
    EXPECT_EQ(world.store->log,
              (std::vector<std::string>{"begin", "write " + page->GetID().GetString(),
                                        "write " + Numbered(2).GetString(), "end"}))
        << "an entry whose edits were undone is not written";
    EXPECT_TRUE(ids(kPageType).empty());
    EXPECT_TRUE(ids(kItemType).empty());

    // A created object is pending at once, so taking it out of the cache must take it off the list
    // too. A leftover would point to an entry that no longer exists.
    auto removed = world.items->CreateObject();
    world.items->RemoveCachedObject(removed->GetProxy());
    EXPECT_TRUE(ids(kItemType).empty());
}

TEST(PrsPersistentObjectCache, RecencyListEvictsOnlyLeastRecentlyUsedLoadedObjects) {
    // At most 20 entries, five keys examined per clean-up, and the recency list switched on.
    World world(20, 5, true);
    for (int n = 1; n <= 25; ++n)
        world.store->Seed(Numbered(n), kItemType, "stored");
    auto fresh = world.items->CreateObject();
    auto modified = world.items->CreateObject();
    world.server.SetDirty(*modified);
    // With the two created objects this makes 20 entries, exactly the maximum, so nothing has been
    // evicted yet.
    for (int n = 1; n <= 18; ++n)
        prs_ObjectProxy(Numbered(n), world.items).GetObject();
    ASSERT_EQ(world.server.GetObjectCache().GetSize(), 20u);
    prs_ObjectProxy(Numbered(1), world.items).GetObject(); // now the most recently used

    // The next add examines the five least recently used keys: the two new objects go back to
    // the front, and the loaded objects 2, 3 and 4 go.
    prs_ObjectProxy(Numbered(19), world.items).GetObject();
    const auto& cache = world.server.GetObjectCache();
    // Three of the 20 entries were evicted and one was added: 20 - 3 + 1 = 18. New and modified
    // objects are passed over because evicting them would lose changes the store does not have.
    EXPECT_EQ(cache.GetSize(), 18u);
    EXPECT_NE(world.Entry(*fresh), nullptr);
    EXPECT_NE(world.Entry(*modified), nullptr);
    for (int n = 1; n <= 19; ++n) {
        SCOPED_TRACE(n);
        // Expects a miss for exactly 2, 3 and 4. Object 1 is the oldest loaded one and survives
        // only because it was used again just before.
        EXPECT_EQ(cache.Peek(Numbered(n), kItemType) == nullptr, n >= 2 && n <= 4);
    }

    // With the recency list off the maximum is never enforced.
    World unbounded(20, 5, false);
    for (int n = 1; n <= 25; ++n)
        unbounded.store->Seed(Numbered(n), kItemType, "stored");
    for (int n = 1; n <= 25; ++n)
        prs_ObjectProxy(Numbered(n), unbounded.items).GetObject();
    EXPECT_EQ(unbounded.server.GetObjectCache().GetSize(), 25u);
}

// Gives each test a small tree, a page with two items, in one world and an empty second world to
// copy it into. Each world has its own server and store, so a copy that still pointed at the
// source would show up as a wrong broker. Nothing in the source is committed, so its objects exist
// only in its cache.
class PrsBrokerAddObjectTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = source.pages->CreateObject();
        prs_SetString(*root, "name", "root");
        for (auto& child : children) {
            child = source.items->CreateObject();
            root->AddChild(*child);
        }
    }

    World source;
    World target;
    std::shared_ptr<prs_PersistentObject> root;
    std::shared_ptr<prs_PersistentObject> children[2];
};

TEST_F(PrsBrokerAddObjectTree, ImportKeepsIdsAndDoesNotDuplicateChildren) {
    auto copy = target.server.ImportObject(*root);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), root->GetID());
    EXPECT_EQ(copy->GetBroker(), target.pages);
    // The same ids in the same order, so the links between page and items hold in the target as
    // they did in the source.
    EXPECT_EQ(ChildIds(*copy), ChildIds(*root));
    EXPECT_EQ(target.Entry(*copy)->flags, kPrsCacheNew | kPrsCacheModified);
    typ_String name;
    prs_GetString(*copy, "name", name);
    EXPECT_EQ(name, "root");
    const auto childCopy = copy->GetChildren().GetCurrent().GetObject();
    ASSERT_NE(childCopy, nullptr);
    // The child went to the target's broker for its own type, not to the broker of the page that
    // was imported.
    EXPECT_EQ(childCopy->GetBroker(), target.items);
    // The copied child links back to its parent, so the tree can be walked in both directions.
    EXPECT_EQ(childCopy->GetParents().GetCurrent().GetGUID(), copy->GetID());

    // With ids kept, a second import finds the copy under its id. Adding the children to it again
    // would give four, hence the count check below.
    EXPECT_EQ(target.server.ImportObject(*root), copy) << "the cached copy is the copy";
    EXPECT_EQ(copy->GetChildren().GetCount(), 2);
}

TEST_F(PrsBrokerAddObjectTree, CopiesWithoutKeepingIdsGetFreshIds) {
    // Every object in the tree is copied under a new id, and the copied page must list the new
    // child ids, not those of the source.
    auto copy = target.pages->AddObjectTree(*root, prs_KeepIds::No);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetID(), root->GetID());
    const auto ids = ChildIds(*copy);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], children[0]->GetID());
    // The page and its two items, with no extra entries left over from the copying.
    EXPECT_EQ(target.server.GetObjectCache().GetSize(), 3u);
}

TEST_F(PrsBrokerAddObjectTree, AChildThatDoesNotResolveFailsTheCopy) {
    // The child was not committed, so once it leaves the cache its proxy cannot be resolved from
    // the store either. One such child makes the whole copy answer null rather than a tree with a
    // gap.
    source.items->RemoveCachedObject(children[1]->GetProxy());
    EXPECT_EQ(target.pages->AddObjectTree(*root, prs_KeepIds::Yes), nullptr);
}

TEST(PrsPersistentObjectCache, ListsEntriesInKeyOrderAndFindsObjectIdsUnderAnyType) {
    prs_PersistentObjectCache cache(100, 10, false);
    // Added out of key order; one object GUID under two types.
    const std::pair<int, const typ_GUID*> kAdded[] = {
        {3, &kItemType}, {1, &kPageType}, {2, &kItemType}, {1, &kItemType}};
    for (const auto& [n, type] : kAdded)
        cache.Add(std::make_shared<prs_PersistentObject>(Numbered(n), *type, false), kPrsCacheNew);
    std::vector<prs_CacheIndex> keys;
    for (const auto* entry : cache.GetEntries())
        keys.push_back({entry->object->GetID(), entry->object->GetTypeID()});
    // Keys combine object id and type, so the two entries that share an id also need a fixed order
    // between them.
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.size(), 4u);

    // Asks about the object id alone, whatever the type. The id has to stay known until the last
    // entry using it is removed, which the two removals below go through one by one.
    EXPECT_TRUE(cache.HoldsObjectID(Numbered(1)));
    EXPECT_TRUE(cache.HoldsObjectID(Numbered(3)));
    EXPECT_FALSE(cache.HoldsObjectID(Numbered(4)));
    cache.Remove(Numbered(1), kPageType);
    EXPECT_TRUE(cache.HoldsObjectID(Numbered(1))) << "still cached as an item";
    cache.Remove(Numbered(1), kItemType);
    EXPECT_FALSE(cache.HoldsObjectID(Numbered(1)));
    cache.Clear();
    EXPECT_FALSE(cache.HoldsObjectID(Numbered(2)));
    EXPECT_TRUE(cache.GetEntries().empty());
}

TEST(PrsPersistentObjectCache, KeepsEntriesFindableAndInPlaceThroughGrowthAndRemovals) {
    // Enough keys to grow the index several times; GUIDs that differ in one digit only and one
    // object GUID under two types crowd the same neighbourhoods of the index.
    constexpr int kCount = 3000;
    // The recency list is off, so the maximum of 0 is not enforced and the cache can grow freely.
    prs_PersistentObjectCache cache(0, 0, false);
    for (int n = 0; n < kCount; ++n)
        cache.Add(std::make_shared<prs_PersistentObject>(Numbered(n), kItemType, false),
                  kPrsCacheLoaded);
    // Kept across 1500 further additions. If entries moved when the index grows, pointers held by
    // callers would dangle.
    const prs_CacheEntry* first = cache.Peek(Numbered(0), kItemType);
    ASSERT_NE(first, nullptr);
    for (int n = 0; n < kCount; n += 2)
        cache.Add(std::make_shared<prs_PersistentObject>(Numbered(n), kPageType, false),
                  kPrsCacheNew);
    EXPECT_EQ(cache.Peek(Numbered(0), kItemType), first) << "entries stay where they were";
    // 3000 items and 1500 pages, the pages sharing their object ids with the even-numbered items.
    EXPECT_EQ(cache.GetSize(), static_cast<std::size_t>(kCount + kCount / 2));

    // Removes 1000 items spread over the index. Lookups for the remaining keys must still get past
    // the places this frees.
    for (int n = 0; n < kCount; n += 3) {
        EXPECT_NE(cache.Remove(Numbered(n), kItemType), nullptr) << n;
    }
    EXPECT_EQ(cache.Remove(Numbered(0), kItemType), nullptr) << "removed already";
    for (int n = 0; n < kCount; ++n) {
        SCOPED_TRACE(n);
        const auto* item = cache.Peek(Numbered(n), kItemType);
        ASSERT_EQ(item != nullptr, n % 3 != 0);
        if (item) {
            EXPECT_EQ(item->object->GetID(), Numbered(n));
        }
        EXPECT_EQ(cache.Peek(Numbered(n), kPageType) != nullptr, n % 2 == 0);
        // The id is known while either entry is left: 3 has neither, 6 has only its page, and 5
        // has only its item.
        EXPECT_EQ(cache.HoldsObjectID(Numbered(n)), n % 3 != 0 || n % 2 == 0);
    }
    EXPECT_EQ(cache.Peek(Numbered(kCount), kItemType), nullptr);

    // Removed places are taken again; a key added twice stays one entry.
    const auto again = std::make_shared<prs_PersistentObject>(Numbered(3), kItemType, false);
    EXPECT_EQ(cache.Add(again, kPrsCacheLoaded), again);
    EXPECT_EQ(cache.Add(std::make_shared<prs_PersistentObject>(Numbered(3), kItemType, false),
                        kPrsCacheNew),
              again);
    // The listing and the count are obtained separately and must agree after removals and
    // re-adding: 4500 - 1000 + 1 = 3501.
    EXPECT_EQ(cache.GetEntries().size(), cache.GetSize());
    cache.Clear();
    EXPECT_EQ(cache.GetSize(), 0u);
    EXPECT_EQ(cache.Peek(Numbered(1), kItemType), nullptr);
}
