/*
 * Checks how persistent objects, sets of them and the object factory behave, with peers that
 * record calls in place of real storage. An object's state decides which peer method Save calls,
 * and a set's criteria decide which query Open runs. The tests compare the recorded calls with the
 * expected ones. Others cover typed access to properties, ownership when a set takes or refuses a
 * member, and creation from registered prototypes.
 */
#include "core/per/factory.h"
#include "core/per/persistent.h"
#include "core/per/set.h"

#include "core/dia/capturelog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Item : public per_Persistent {
public:
    // Without a "Key" property this answers false and leaves the id unset.
    bool SetKeyFromProperties(const pro_PropertySet& properties) override {
        const pro_Property* key = properties.Find("Key");
        return key && SetID(key->GetValue());
    }
    std::unique_ptr<per_Persistent> CreateNew() const override { return std::make_unique<Item>(); }
};

class RecordingPeer : public per_PersistentPeer {
public:
    RecordingPeer() : per_PersistentPeer(nullptr) {}
    typ_String GetClassID() const override { return "item"; }
    bool Insert(per_Persistent&) override { return Record("Insert"); }
    bool Update(per_Persistent&) override { return Record("Update"); }
    bool Delete(per_Persistent&) override { return Record("Delete"); }
    bool Read(per_Persistent& object) override {
        Record("Read");
        // Setting a property marks an object as modified, yet the Clean case expects no call from
        // Save after Load. Load must therefore clear the state once the peer has read.
        object.SetProperty("Key", pro_DataElement(typ_String("k")));
        return true;
    }
    std::vector<std::string> calls;

private:
    bool Record(const char* call) {
        calls.push_back(call);
        return true;
    }
};

class RecordingSetPeer : public per_PersistentSetPeer {
public:
    RecordingSetPeer() : per_PersistentSetPeer(nullptr) {}
    typ_String GetClassID() const override { return "items"; }
    bool QueryWithCriteria(per_PersistentSet&, const pro_PropertySet&) override {
        calls.push_back("QueryWithCriteria");
        return true;
    }
    // Answers false while the query with criteria answers true, so the result of Open also tells
    // which one ran.
    bool QueryAll(per_PersistentSet&) override {
        calls.push_back("QueryAll");
        return false;
    }
    std::vector<std::string> calls;
};

std::unique_ptr<per_Persistent> ItemWithKey(const char* key) {
    auto item = std::make_unique<Item>();
    item->SetID(pro_DataElement(typ_String(key)));
    return item;
}

} // namespace

TEST(PerPersistent, SaveCallsThePeerTheStateAsks) {
    struct Case {
        const char* name;
        std::int16_t state;
        std::vector<std::string> calls;
    };
    const Case kCases[] = {
        {"NewAndDeleted", kPerStateNew | kPerStateDeleted, {"Delete"}},
        {"New", kPerStateNew, {"Insert"}},
        {"Modified", kPerStateModified, {"Update"}},
        {"Clean", 0, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        RecordingPeer peer;
        Item item;
        item.SetPeer(&peer);
        ASSERT_TRUE(item.Load()); // clean
        // Drops the "Read" that Load has just recorded, leaving only what Save calls.
        peer.calls.clear();
        // The state is reached through the object's own methods, not set directly. In the first
        // case the object is both new and deleted, and Save is expected to call Delete alone,
        // without an Insert before it.
        if (c.state & kPerStateNew)
            item.Reset();
        if (c.state & kPerStateModified)
            item.SetProperty("x", pro_DataElement(std::int32_t{1}));
        if (c.state & kPerStateDeleted)
            item.MarkDeleted();
        EXPECT_TRUE(item.Save());
        EXPECT_EQ(peer.calls, c.calls);
        // Each successful Save ends with a clean object, also when there was nothing to write.
        EXPECT_EQ(item.GetState(), 0);
    }
}

TEST(PerPersistent, TypedGettersLeaveTheOutputOnAMiss) {
    Item item;
    std::int32_t number = 42;
    EXPECT_FALSE(item.GetLong("missing", number));
    // Stored as a 16-bit number but read as a 32-bit one below: the getter converts instead of
    // asking for the exact type.
    item.SetProperty("count", pro_DataElement(std::int16_t{7}));
    EXPECT_FALSE(item.GetLong("missing", number));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(item.GetLong("count", number));
    EXPECT_EQ(number, 7);

    typ_String text = "kept";
    EXPECT_TRUE(item.GetString("count", text));
    EXPECT_EQ(text, ""); // a number read as text
    EXPECT_EQ(item.GetState() & kPerStateModified, kPerStateModified);
}

TEST(PerPersistent, AFailedConversionIsLoggedAndAnswersFalse) {
    dia_DiagnosticLogger::Instance().Reset();
    // The logger owns the sink, and capture only points to it, so its lines have to be read before
    // the logger is reset again.
    auto* capture = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    Item item;
    item.SetProperty("Name", pro_DataElement(typ_String("12a")));
    // The type of the output chooses the conversion. "12a" is not a whole number, so asking for it
    // as a long fails, though the property exists.
    pro_DataElement number(std::int32_t{0});
    EXPECT_FALSE(item.GetProperty("Name", number));
    EXPECT_EQ(capture->GetLines(),
              (std::vector<dia_CaptureLog::Line>{{"Failed to Get Property Name", 5}}));
    dia_DiagnosticLogger::Instance().Reset();
}

TEST(PerPersistentSet, KeepsOneMemberPerIdentity) {
    per_PersistentSet set;
    auto first = ItemWithKey("a");
    auto twin = ItemWithKey("a");
    auto other = ItemWithKey("b");
    // Add takes the caller's pointer by reference and empties it only on success. A refused twin
    // stays with the caller, who can still use it.
    EXPECT_TRUE(set.Add(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(set.Add(twin));
    EXPECT_NE(twin, nullptr); // the caller keeps it
    EXPECT_TRUE(set.Add(other));

    std::vector<typ_String> keys;
    for (auto it = set.CreateIterator(); !it.IsDone(); it.Next())
        keys.push_back(it.Current()->GetID().ToString());
    EXPECT_EQ(keys, (std::vector<typ_String>{"a", "b"}));

    per_PersistentSet copy;
    // The copy must not depend on the source: clearing the original afterwards leaves both members
    // in it.
    copy.Assign(set);
    set.Clear();
    EXPECT_EQ(copy.GetMemberCount(), 2u);
}

TEST(PerPersistentSet, OpenQueriesWithCriteriaWhenThereAreAny) {
    RecordingSetPeer peer;
    per_PersistentSet set;
    set.SetPeer(&peer);
    EXPECT_FALSE(set.Open(0));
    set.SetCriteria(std::int32_t{3}, "Count");
    EXPECT_TRUE(set.IsCriteriaSet());
    EXPECT_TRUE(set.Open(1));
    EXPECT_EQ(peer.calls, (std::vector<std::string>{"QueryAll", "QueryWithCriteria"}));
    // The first call made "Count" a 32-bit number, and that type stays: the text "12" is stored as
    // the number 12.
    set.SetCriteria("12", "Count"); // converted into the criterion's type
    EXPECT_EQ(set.GetCriteria().Find("Count")->GetValue().GetType(), pro_DataType::DT_LONG);
    EXPECT_EQ(set.GetCriteria().Find("Count")->GetValue().ToLong(), 12);
}

TEST(PerObjectFactory, MakesObjectsFromTheFirstPrototype) {
    class Factory : public per_ObjectFactory {
    public:
        void Initialize() override {
            ++initialized;
            // Marks the set-up as done. Without it the second CreateObject would run Initialize
            // again, and the count checked below would not be 1.
            SetInitialized();
        }
        int initialized = 0;
    } factory;
    factory.Register("item", std::make_unique<Item>());
    EXPECT_EQ(factory.CreateObject("other"), nullptr);
    EXPECT_NE(dynamic_cast<Item*>(factory.CreateObject("item").get()), nullptr);
    EXPECT_EQ(factory.initialized, 1);
}
