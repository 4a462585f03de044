/*
 * Checks how a datastore answers when it has nothing to give, and how the layers above it react
 * when it fails. Most tests put a QuietDatastore, or a subclass that throws, into a
 * rep_BrokerServer and reach it through a broker or through a rep_ContentPack with which the
 * server is registered. Queries pass through the reptest::Repository double, whose queries list
 * tells a query that was asked from one that was held back. The tests that count log lines reset
 * the shared logger before they add a sink and again at the end.
 */
#include "repository/rep/brokers.h"
#include "repository/rep/brokerserver.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/contentpack.h"
#include "repository/rep/datastore.h"
#include "repository/rep/objectset.h"
#include "repository/rep/register.h"

#include "rep_testdoubles.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/typ/guids.h"
#include "core/xtp/quantity.h"
#include "document/mre/documentobject.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using reptest::QuietDatastore;

constexpr const char* kBrokerId = "5a000000-0000-0000-0000-000000000001";
constexpr const char* kUniverse = "5b000000-0000-0000-0000-000000000001";

TEST(RepDatastore, TypedStoreReadsAnswerFalseAndLeaveTheOutput) {
    QuietDatastore store("", true);
    // The starting values are not the ones a cleared output would have, so a read that resets its
    // argument before it answers false is caught by the comparisons below.
    std::int32_t value = 7;
    typ_String text = "kept";
    bool flag = true;
    EXPECT_FALSE(store.ReadLong(value));
    EXPECT_FALSE(store.ReadString(text));
    EXPECT_FALSE(store.ReadBool(flag));
    EXPECT_FALSE(store.WriteLong(1));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(flag);
    EXPECT_FALSE(store.IsOpen()); // not the writable catalogue
    EXPECT_FALSE(store.Open("x"));
    // The connection text is replaced although Open answers false: it was "" after construction
    // and is "x" now.
    EXPECT_EQ(store.Getconnection(), "x");
    EXPECT_FALSE(store.Close());
    rep_IndexObject entry(guid_IndexType, true);
    // Zero counts as a successful save: the index broker turns this same answer into true in the
    // save test further down.
    EXPECT_EQ(store.SaveObject(entry), 0);
}

TEST(RepDatastore, StoreObjectReadGoesToTheBrokersHook) {
    QuietDatastore store("", true);
    reptest::NullBroker broker{typ_GUID(kBrokerId)};
    EXPECT_EQ(store.ReadObject("8cdb4958-4772-11d2-a9e0-00104b369074", broker), nullptr);
    // The count shows that the null came by way of the broker and not from an early return in the
    // store.
    EXPECT_EQ(broker.asked, 1);
}

// Rejects a save by throwing instead of returning a code. The inherited constructor lets it take
// the place of a QuietDatastore with the same arguments.
class SaveFailingDatastore : public QuietDatastore {
public:
    using QuietDatastore::QuietDatastore;
    std::int16_t SaveObject(rep_IndexObject&) override { throw rep_RepositoryException(4); }
};

TEST(RepDatastore, AnIndexEntrySaveThatThrowsFailsTheBrokersWrite) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        dia_DiagnosticLogger::Instance().Reset();
        // The logger owns the sink once it is added and log only observes it, so the lines are
        // read before the Reset that ends the pass.
        auto* log = static_cast<dia_CaptureLog*>(
            dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
        rep_BrokerServer server(20, 5, true);
        if (fails)
            server.SetStore(std::make_unique<SaveFailingDatastore>("", true));
        else
            server.SetStore(std::make_unique<QuietDatastore>("", true));
        server.AddBroker(std::make_unique<rep_IndexObjectBroker>(), guid_IndexType);
        rep_IndexObject entry(typ_GUID(kBrokerId), guid_IndexType, false);
        // The exception must not get past the hook. With the throwing store it becomes false and
        // one log line; with the quiet store the answer is true and nothing is logged.
        EXPECT_EQ(server.FindBroker(guid_IndexType)->HookDematerializeObject(entry), !fails);
        EXPECT_EQ(log->GetLines().size(), fails ? 1u : 0u);
        dia_DiagnosticLogger::Instance().Reset();
    }
}

class ThrowingDatastore : public QuietDatastore {
public:
    using QuietDatastore::QuietDatastore;
    void ExecuteQuery(std::string_view, const rep_QueryParameters*, rep_ObjectSet&) override {
        throw rep_RepositoryException(5);
    }
};

TEST(RepDatastore, AQueryThatThrowsFailsThePacksQueryAndIsLogged) {
    reptest::Repository repository;
    dia_DiagnosticLogger::Instance().Reset();
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(1)));
    rep_ContentPack pack{typ_GUID(kUniverse), typ_GUID()};
    // Switched on explicitly, so that the false answer below comes from the exception and not from
    // the pack's own state.
    pack.SetEnabled(true);
    auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
    server->SetStore(std::make_unique<ThrowingDatastore>("", true));
    pack.RegisterBrokerServer(typ_GUID(kBrokerId), std::move(server));
    rep_ObjectSet set;
    EXPECT_FALSE(pack.ExecuteQuery("GraphicKeyword", nullptr, set));
    // The query had been recorded before it failed, so the pack did hand it on.
    EXPECT_EQ(repository.queries.size(), 1u);
    EXPECT_EQ(log->GetLines().size(), 1u);
    dia_DiagnosticLogger::Instance().Reset();
}

// Answers false for one datastore.
class OneFailingRepository : public reptest::Repository {
public:
    bool ExecuteDatastoreQuery(rep_Datastore& datastore, std::string_view name,
                               const typ_TNamedList<typ_Variant>* parameters,
                               rep_ObjectSet& result) override {
        // The base class is called first even for the failing datastore, because that call records
        // the query; the pack test counts on seeing both.
        const bool answered =
            reptest::Repository::ExecuteDatastoreQuery(datastore, name, parameters, result);
        return answered && &datastore != failing;
    }
    // Compared by address and not dereferenced. While it is null no datastore matches, and the
    // base class's answers pass through unchanged.
    const rep_Datastore* failing = nullptr;
};

TEST(RepDatastore, APacksQueryFailsWhenAnyOfItsDatastoresFails) {
    OneFailingRepository repository;
    rep_ContentPack pack{typ_GUID(kUniverse), typ_GUID()};
    pack.SetEnabled(true);
    // The failing datastore is asked first, the good one last.
    for (const char* id :
         {"5c000000-0000-0000-0000-000000000001", "5c000000-0000-0000-0000-000000000002"}) {
        auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
        auto store = std::make_unique<QuietDatastore>("", true);
        // Taken while store still holds the object; moving the pointer into the server leaves the
        // object at the same address. The null test keeps the first datastore and ignores the
        // second.
        if (!repository.failing)
            repository.failing = store.get();
        server->SetStore(std::move(store));
        pack.RegisterBrokerServer(typ_GUID(id), std::move(server));
    }
    rep_ObjectSet set;
    // The answers come as false, then true. A pack that kept just the last one would answer true,
    // and one that stopped at the first failure would record a single query.
    EXPECT_FALSE(pack.ExecuteQuery("GraphicKeyword", nullptr, set));
    EXPECT_EQ(repository.queries.size(), 2u) << "every datastore is still asked";
}

TEST(RepDatastore, ValidateConnectionNeedsOpenAndTheFile) {
    testdata::TempFolder folder;
    const std::string file = folder.File("main.db");
    std::ofstream(file) << "x";
    struct Case {
        const char* name;
        std::string connection;
        bool open;
        bool valid;
    };
    // From the one valid row, each of the others takes away a single condition, so a failing row
    // tells which check was lost.
    const Case cases[] = {{"OpenWithFile", file, true, true},
                          {"ClosedWithFile", file, false, false},
                          {"OpenWithoutFile", folder.File("none.db"), true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This open flag is not what IsOpen reports: the first test also passes true and still
        // gets false from IsOpen.
        QuietDatastore store(c.connection, c.open);
        EXPECT_EQ(store.ValidateConnection(), c.valid);
    }
}

TEST(RepDatastore, EnabledByTheOwningPacksUniverse) {
    reptest::Repository repository;
    // A null universe id ties the pack to no universe in particular, so its store is enabled while
    // kUniverse is current.
    const reptest::Pack everyUniverse{typ_GUID()};
    reptest::Pack bound{typ_GUID(kUniverse)};

    reptest::ForeignServer foreign;
    foreign.SetStore(std::make_unique<QuietDatastore>("", true));
    EXPECT_FALSE(dynamic_cast<rep_Datastore*>(foreign.GetStore())->IsEnabled());

    rep_BrokerServer server(20, 5, true);
    server.SetStore(std::make_unique<QuietDatastore>("", true));
    // The reference stays good while the server keeps the store. The same object is asked after
    // each change of pack or universe, so the answer has to be worked out at the call and not
    // stored.
    auto& store = *dynamic_cast<rep_Datastore*>(server.GetStore());
    server.SetContentPack(const_cast<reptest::Pack*>(&everyUniverse));
    repository.m_currentUniverse = typ_GUID(kUniverse);
    EXPECT_TRUE(store.IsEnabled());
    server.SetContentPack(&bound);
    EXPECT_TRUE(store.IsEnabled());
    // The bound pack needs an exact match: a null current universe does not count as its own.
    repository.m_currentUniverse = typ_GUID();
    EXPECT_FALSE(store.IsEnabled());
}

TEST(RepBrokerServer, IsReadyAndNamed) {
    rep_BrokerServer server(20, 5, true);
    // No store has been set, so being open does not depend on one. The pack pointer stays null
    // until SetContentPack is called, and users of it have to allow for that.
    EXPECT_TRUE(server.IsOpen());
    EXPECT_TRUE(server.Create("Clip Art"));
    EXPECT_EQ(server.GetName(), "Clip Art");
    EXPECT_EQ(server.GetContentPack(), nullptr);
}

TEST(RepRepositoryException, CarriesOnlyItsCode) {
    for (const std::int32_t code : {2, 4, 5, 6, 7}) {
        const rep_RepositoryException error(code);
        EXPECT_EQ(error.GetCode(), code);
        // The text is an empty string and not null; EXPECT_STREQ tells the two apart.
        EXPECT_STREQ(error.GetMessage(), "");
    }
}

// The id and type go over to the clone, while the file name, thumbnail and licence flag start
// afresh. Code that needs those on the copy has to set them itself.
TEST(RepIndexObject, CloneKeepsThePersistentPartOnly) {
    rep_IndexObject entry(guid_IndexType, false);
    entry.m_fileName = "apple.wmf";
    const std::uint8_t bytes[] = {1, 2, 3};
    entry.m_thumbnail = typ_Variant::FromBytes(bytes);
    entry.m_licenceRequired = true;
    const auto clone = entry.Clone();
    auto* copy = dynamic_cast<rep_IndexObject*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), entry.GetID());
    EXPECT_EQ(copy->GetTypeID(), guid_IndexType);
    EXPECT_EQ(copy->GetFileName(), "");
    EXPECT_TRUE(copy->GetThumbnailData().GetBytes().empty());
    EXPECT_FALSE(copy->m_licenceRequired);
    EXPECT_EQ(entry.GetThumbnailData().GetBytes().size(), 3u);
}

TEST(RepIndexObject, ListsGoOnlyToTheWritableCatalogue) {
    reptest::Repository repository;
    rep_BrokerServer server(20, 5, true);
    server.SetStore(std::make_unique<QuietDatastore>("", true)); // read-only: IsOpen false
    server.AddBroker(std::make_unique<reptest::NullBroker>(typ_GUID(kBrokerId)), guid_IndexType);
    rep_IndexObject entry(guid_IndexType, true);
    rep_KeywordObject keyword(guid_RepositoryTextType, true);
    const typ_KeywordList list{&keyword};
    EXPECT_FALSE(entry.SetKeywordList(list)); // no broker: no datastore
    entry.SetBroker(server.FindBroker(guid_IndexType));
    // Now there is a broker and a datastore, but its IsOpen is false, so the write is refused
    // before a query is made. The two reads below are not held back by that.
    EXPECT_FALSE(entry.SetKeywordList(list));
    EXPECT_FALSE(entry.SetCategoryList({}));
    EXPECT_TRUE(repository.queries.empty());

    rep_ObjectSet set;
    EXPECT_TRUE(entry.GetKeywords(set));
    EXPECT_TRUE(entry.GetCategories(set));
    EXPECT_EQ(repository.queries,
              (std::vector<std::string>{"KeywordsByObjectId", "CategoriesByObjectId"}));
    typ_Variant guid;
    ASSERT_TRUE(repository.lastParameters.GetIterator().GetValue(guid));
    // The parameters are those of the latest query, the one for categories; the entry's id travels
    // as text.
    EXPECT_EQ(guid.GetString(), entry.GetID().GetString());
}

TEST(RepRegisterRepository, InstallsTheCatalogueClassMakers) {
    rep_RegisterRepository();
    mre_DocumentObject factory;
    for (const typ_GUID* type : {&guid_IndexType, &guid_GraphicKeywordType, &guid_UniverseType}) {
        SCOPED_TRACE(type->GetString());
        const auto object = factory.CreateObject(*type);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetTypeID(), *type);
    }
    // A matching type id could also come from a general object that merely carries it, so the
    // class is checked as well.
    EXPECT_NE(dynamic_cast<rep_IndexObject*>(factory.CreateObject(guid_IndexType).get()), nullptr);
    EXPECT_NE(dynamic_cast<rep_UniverseObject*>(factory.CreateObject(guid_UniverseType).get()),
              nullptr);
    rep_UnregisterRepository();
    // The makers are not kept in the factory object: this same factory answers null once they are
    // unregistered.
    EXPECT_EQ(factory.CreateObject(guid_IndexType), nullptr);
}

} // namespace
