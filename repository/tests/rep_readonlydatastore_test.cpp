/*
 * Checks the read-only catalogue stores for graphics, layouts, quotes and phrases by writing a
 * small catalogue into a temporary folder, opening a store on it and comparing the answers with
 * literal expectations. The graphics tests also fake the disc that holds the catalogue: a mount
 * table and a label link in the temporary folder stand in for the system's, so a change of disc
 * can be played through. Those media settings live outside the fixture, so they are set before the
 * store opens and reset after each test. The layout and quote tests use no fixture and build their
 * folder and store locally.
 */
#include "repository/rep/readonlydatastore.h"

#include "repository/rep/brokerserver.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"

#include "mgr_testcatalogue.h"
#include "rep_testdoubles.h"

#include "core/typ/guids.h"
#include "core/xtp/quantity.h"
#include "platform/media/volume.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Counts the opens that the connection check makes.
class CountingDatastore : public rep_ReadOnlyGraphicDatastore {
public:
    using rep_ReadOnlyGraphicDatastore::rep_ReadOnlyGraphicDatastore;
    // Counts before forwarding, so an attempt that fails is counted too. The store's own reopening
    // arrives here because Open is virtual.
    bool Open(const typ_String& connection) override {
        ++opens;
        return rep_ReadOnlyGraphicDatastore::Open(connection);
    }
    // Tests that open the store themselves set this back to 0 afterwards, so that what remains
    // comes from queries alone.
    int opens = 0;
};

// The catalogue on a fake disc: a mount table whose mount holds the folder, labelled by a link.
class RepReadOnlyGraphicDatastore : public ::testing::Test {
protected:
    // The order matters: the mount table, label and media sources must be in place, and the
    // catalogue written, before the store is opened at the end.
    void SetUp() override {
        m_catalogue = m_folder.Path() / "disc";
        fs::create_directories(m_catalogue);
        fs::create_directories(m_folder.Path() / "by-label");
        // An empty file plays the device. The mount table and the label link both name it, and
        // that shared path ties the label to the disc folder.
        std::ofstream(m_folder.File("sr0")) << "";
        // Two lines in Linux mountinfo form: the root file system on ext4, then the disc folder as
        // a read-only iso9660 mount of the fake device.
        std::ofstream(m_folder.File("mountinfo"))
            << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 11:0 / " << m_catalogue.string()
            << " ro - iso9660 " << m_folder.File("sr0") << " ro\n";
        Label("FIRST");
        media_Sources sources;
        sources.mountTable = m_folder.File("mountinfo");
        sources.byLabel = m_folder.File("by-label");
        // This folder is never created, so the label link is the one thing here that can identify
        // the disc.
        sources.byUuid = m_folder.File("no-uuid");
        media_SetSources(sources);

        testdata::WriteCatalogue(mgrtest::Graphics(), m_catalogue.string());
        // The raw pointer is taken before the move, because the server owns the store afterwards
        // while the tests still need the counting type.
        auto store = std::make_unique<CountingDatastore>("ReadOnlyGraphics", Connection());
        m_store = store.get();
        m_server.SetStore(std::move(store));
        // The category, keyword and index types each get a broker of their own; the query test
        // expects the references in its answers to carry one.
        for (const typ_GUID* type :
             {&guid_GraphicCategoryType, &guid_GraphicKeywordType, &guid_IndexType})
            m_server.AddBroker(std::make_unique<reptest::NullBroker>(*type), *type);
        // This open goes through the counting override, so the counter is cleared right after it
        // and the tests start from zero.
        ASSERT_TRUE(m_store->Open(Connection()));
        m_store->opens = 0;
    }
    // Puts the default sources back. Without this, later tests in the same process would look up
    // discs in a temporary folder that is gone.
    void TearDown() override { media_SetSources({}); }

    std::string Connection() const { return (m_catalogue / "catalogue.mgr").string(); }
    // Changes the disc's label by replacing the link: the link's name is the label and its target
    // the device. Old links go first, so the device has exactly one label.
    void Label(const std::string& label) {
        for (const auto& entry : fs::directory_iterator(m_folder.Path() / "by-label"))
            fs::remove(entry.path());
        fs::create_symlink(m_folder.File("sr0"), m_folder.Path() / "by-label" / label);
    }

    using Answer = std::vector<std::pair<std::string, std::string>>; // (GUID text, name)
    // Runs a query on the fixture's store and flattens the resulting set, keeping its order.
    // Exceptions from the store pass through to the caller, which the error tests rely on.
    Answer Query(const std::string& name, std::initializer_list<const char*> parameters = {}) {
        rep_QueryParameters list;
        int i = 0;
        for (const char* p : parameters)
            list.Set("p" + std::to_string(i++), typ_Variant(p)); // names keep the list order
        rep_ObjectSet set;
        m_store->ExecuteQuery(name, &list, set);
        Answer answer;
        for (auto it = set.Begin(); !it.IsDone(); it.Next()) {
            // Letters are raised to upper case so that the GUID text has one form, whichever case
            // GetString uses.
            typ_String id = it.GetObjectRef().GetGUID().GetString();
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answer.emplace_back(id, it.GetName());
        }
        return answer;
    }

    // Declared first and so destroyed last: the server, and with it the store, is gone before the
    // folder is removed.
    testdata::TempFolder m_folder;
    fs::path m_catalogue;
    rep_BrokerServer m_server{20, 5, true};
    CountingDatastore* m_store = nullptr; // owned by m_server
};

using namespace mgrtest;

// Runs one table of queries against one open store. Answers are compared as vectors, so order
// counts: names sort without regard to case, which puts "sky" between "Rivers" and "Water".
TEST_F(RepReadOnlyGraphicDatastore, QueriesAnswerInSetOrder) {
    struct Case {
        const char* query;
        std::vector<const char*> parameters;
        Answer answer;
    };
    // Some rows pin down a rule. A name lookup ignores case but returns the name as it was asked,
    // so "ROUND" finds the keyword "round" and answers "ROUND"; "Waters" does not find "Water".
    // With several keywords one match is enough: banana lacks red but has round, so it is listed
    // with apple under sky, while cherry has red but is not in sky. Query names themselves are
    // case sensitive, and an unknown one gives an empty set, not an exception.
    const Case cases[] = {
        {"GraphicCategory", {}, {{kNature, "Nature"}, {kObjects, "Objects"}}},
        {"GetCategories",
         {},
         {{kAnimals, "Animals"},
          {kLakes, "Lakes"},
          {kNature, "Nature"},
          {kObjects, "Objects"},
          {kRivers, "Rivers"},
          {kSky, "sky"},
          {kWater, "Water"}}},
        {"GraphicKeyword", {}, {{kBlue, "blue"}, {kRed, "red"}, {kRound, "round"}}},
        {"GraphicsByCategory",
         {kSky},
         {{kApple, "apple"}, {kBanana, "Banana"}, {kSkyBlue, "Sky blue"}}},
        {"GraphicsByCategory", {kLakes}, {}},
        {"GraphicsByCategory", {kMissing}, {}},
        {"GraphicsByKeyword", {kRed}, {{kApple, "apple"}, {kCherry, "cherry"}}},
        {"CategoriesByObjectId", {kApple}, {{kObjects, "Objects"}, {kSky, "sky"}}},
        {"KeywordsByObjectId", {kBanana}, {{kBlue, "blue"}, {kRound, "round"}}},
        {"GuidForKeyword", {"ROUND"}, {{kRound, "ROUND"}}},
        {"GuidForCategory", {"WATER"}, {{kWater, "WATER"}}},
        {"GuidForCategory", {"Waters"}, {}},
        {"GetSubCategories", {kNature}, {{kAnimals, "Animals"}, {kSky, "sky"}, {kWater, "Water"}}},
        {"KeywordsForCategory", {kSky}, {{kBlue, "blue"}, {kRed, "red"}, {kRound, "round"}}},
        {"GraphicsForCategoryKeywords",
         {kSky, kRed, kRound},
         {{kApple, "apple"}, {kBanana, "Banana"}}},
        {"GraphicsForCategoryKeywords", {kSky}, {}},
        {"graphiccategory", {}, {}},
        {"NoSuchQuery", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        rep_QueryParameters list;
        // Parameters are numbered in table order; for GraphicsForCategoryKeywords the category
        // comes first and the keywords follow.
        for (std::size_t i = 0; i < c.parameters.size(); ++i)
            list.Set("p" + std::to_string(i), typ_Variant(c.parameters[i]));
        rep_ObjectSet set;
        m_store->ExecuteQuery(c.query, &list, set);
        Answer answer;
        for (auto it = set.Begin(); !it.IsDone(); it.Next()) {
            EXPECT_NE(it.GetObjectRef().GetBroker(), nullptr);
            answer.emplace_back(mgr_ToRawGuid(it.GetObjectRef().GetGUID()).ToString(),
                                it.GetName());
        }
        EXPECT_EQ(answer, c.answer);
    }
    // The label never changed during the table, so no query had a reason to reopen the catalogue.
    EXPECT_EQ(m_store->opens, 0);
}

// Separates two failures by code: 2 for a store that is closed, 4 for one that is open but whose
// index file has vanished.
TEST_F(RepReadOnlyGraphicDatastore, ClosedOrMissingFilesRaiseTheirCodes) {
    m_store->Close();
    try {
        Query("GraphicCategory");
        ADD_FAILURE() << "no exception";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    ASSERT_TRUE(m_store->Open(Connection()));
    // Removed while the store is open. The next query still notices, so it goes back to the file
    // by name and does not live on what Open read.
    fs::remove(m_catalogue / "ixd.idx");
    try {
        Query("GraphicCategory");
        ADD_FAILURE() << "no exception";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 4);
    }
    // Open reports the same missing file by returning false where a query throws, and it leaves
    // the store closed.
    EXPECT_FALSE(m_store->Open(Connection())); // an index file cannot be opened
    EXPECT_FALSE(m_store->IsDatastoreOpen());
}

// The label is compared at each query. The first has nothing to compare with, the second sees the
// same label, and the one after the change reopens the catalogue.
TEST_F(RepReadOnlyGraphicDatastore, ChangedDiscLabelReopensOnce) {
    Query("GraphicKeyword"); // the first check only remembers the label
    Query("GraphicKeyword");
    EXPECT_EQ(m_store->opens, 0);
    Label("SECOND");
    // The query that notices the new disc still delivers its full answer, the three keywords,
    // after reopening.
    EXPECT_EQ(Query("GraphicKeyword").size(), 3u);
    EXPECT_EQ(m_store->opens, 1);
    // The new label is remembered in turn; otherwise each later query would reopen again and the
    // count would reach 2.
    Query("GraphicKeyword");
    EXPECT_EQ(m_store->opens, 1);
}

// A path beginning with two slashes names a network share. A query on the closed store must fail
// at once, without the check trying to open it again.
TEST_F(RepReadOnlyGraphicDatastore, NetworkPathIsNeverChecked) {
    CountingDatastore network("ReadOnlyGraphics", "//server/share/catalogue.mgr");
    EXPECT_FALSE(network.Open("//server/share/catalogue.mgr"));
    // Clears the count of the explicit open above, which was counted although it failed.
    network.opens = 0;
    rep_ObjectSet set;
    EXPECT_THROW(network.ExecuteQuery("GraphicKeyword", nullptr, set), rep_RepositoryException);
    EXPECT_EQ(network.opens, 0);
}

// Reads index entries with and without a folder, thumbnail and licence, and then the two ways a
// read is refused.
TEST_F(RepReadOnlyGraphicDatastore, ReadsIndexEntries) {
    struct Case {
        const char* id;
        const char* file;
        const char* folder;
        // Expected size in bytes. With 0 the entry must still hold a byte array, just an empty
        // one, which the loop checks separately.
        std::size_t thumbnail;
        bool licence;
        const char* volume;
    };
    const Case cases[] = {
        {kApple, "clip\\apple.wmf", "Fruit", 1200, false, kVolumeOne},
        {kBanana, "clip\\banana.wmf", "Shared", 1200, true, kVolumeTwo},
        {kCherry, "cherry.png", "", 0, false, kVolumeOne},
        {kSkyBlue, "sky.png", "", 0, false, "Unknown CD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        rep_IndexObject entry(guid_IndexType, true);
        ASSERT_TRUE(m_store->ReadObject(typ_GUID(c.id).GetString(), entry));
        EXPECT_EQ(entry.GetFileName(), c.file);
        EXPECT_EQ(entry.m_folder, c.folder);
        EXPECT_EQ(entry.GetThumbnailData().GetType(), typ_Variant::kByteArray);
        EXPECT_EQ(entry.GetThumbnailData().GetBytes().size(), c.thumbnail);
        EXPECT_EQ(entry.m_licenceRequired, c.licence);
        EXPECT_EQ(entry.m_volumeId, c.volume);
    }
    rep_IndexObject entry(guid_IndexType, true);
    // An unknown GUID is an ordinary negative result and raises nothing.
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kMissing).GetString(), entry));
    // The type GUID says index entry but the C++ class is the keyword one. The read must refuse
    // it, although the GUID asked for exists.
    rep_KeywordObject wrongClass(guid_IndexType, true);
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kApple).GetString(), wrongClass));
}

// Categories and keywords are read into the same class; the type GUID given at construction tells
// them apart.
TEST_F(RepReadOnlyGraphicDatastore, ReadsCategoriesWithTheirChildCount) {
    rep_KeywordObject category(guid_GraphicCategoryType, true);
    ASSERT_TRUE(m_store->ReadObject(typ_GUID(kNature).GetString(), category));
    xtp_Quantity value;
    typ_String text;
    ASSERT_TRUE(category.GetQuantity("text", value));
    value.ToString(text);
    EXPECT_EQ(text, "Nature");
    std::int32_t children = 0;
    ASSERT_TRUE(category.GetQuantity("nChildCount", value));
    value.GetLong(children);
    // Only direct children count: Animals, sky and Water. Lakes and Rivers lie below Water and
    // would make it 5.
    EXPECT_EQ(children, 3);

    rep_KeywordObject keyword(guid_GraphicKeywordType, true);
    ASSERT_TRUE(m_store->ReadObject(typ_GUID(kRound).GetString(), keyword));
    ASSERT_TRUE(keyword.GetQuantity("text", value));
    value.ToString(text);
    EXPECT_EQ(text, "round");
    // The GUID exists in the catalogue, but as a graphic, so reading it as a keyword finds
    // nothing.
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kApple).GetString(), keyword));
}

} // namespace

namespace {

using namespace mgrtest;

using Answer = std::vector<std::pair<std::string, std::string>>; // (GUID text, name)

// Does for any store what the fixture's Query does for its own, with the GUID text taken from the
// raw form so that it compares directly with the test catalogue's constants.
Answer Ask(rep_Datastore& store, const char* query, std::vector<const char*> parameters = {}) {
    rep_QueryParameters list;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        list.Set("p" + std::to_string(i), typ_Variant(parameters[i]));
    rep_ObjectSet set;
    store.ExecuteQuery(query, &list, set);
    Answer answer;
    for (auto it = set.Begin(); !it.IsDone(); it.Next())
        answer.emplace_back(mgr_ToRawGuid(it.GetObjectRef().GetGUID()).ToString(), it.GetName());
    return answer;
}

// Covers where layouts differ from graphics: a universe query that needs no open file, a store
// that will not close, and a licence flag that reading leaves alone.
TEST(RepReadOnlyLayoutDatastore, AnswersLayoutQueriesAndKeepsTheLicenceFlag) {
    testdata::TempFolder folder;
    auto d = Graphics();
    // The graphics description is reused and merely written as the layout kind, so the expected
    // names are the familiar ones.
    d.kind = testdata::CatalogueKind::Layouts;
    testdata::WriteCatalogue(d, folder.Path().string());
    const std::string connection = folder.File("catalogue.mgr");
    rep_BrokerServer server(20, 5, true);
    auto owned = std::make_unique<rep_ReadOnlyLayoutDatastore>("Layouts", connection);
    auto& store = *owned;
    server.SetStore(std::move(owned));
    for (const typ_GUID* type : {&guid_GraphicCategoryType, &guid_IndexType, &guid_UniverseType})
        server.AddBroker(std::make_unique<reptest::NullBroker>(*type), *type);
    const reptest::Pack pack{typ_GUID("5b000000-0000-0000-0000-000000000001")};
    server.SetContentPack(const_cast<reptest::Pack*>(&pack));

    // The one universe is the server's content pack, returned with its GUID and an empty name.
    // Nothing is read from the catalogue for it.
    EXPECT_EQ(Ask(store, "GetAllUniverses"),
              (Answer{{"5B000000-0000-0000-0000-000000000001", ""}})); // closed, still answers
    EXPECT_THROW(Ask(store, "LevelOneLayoutCategories"), rep_RepositoryException);
    ASSERT_TRUE(store.Open(connection));
    // Close declines: it returns false and the store stays open, so the queries below still work.
    EXPECT_FALSE(store.Close());
    EXPECT_TRUE(store.IsDatastoreOpen());
    EXPECT_TRUE(store.IsEnabled());
    EXPECT_EQ(Ask(store, "LevelOneLayoutCategories"),
              (Answer{{kNature, "Nature"}, {kObjects, "Objects"}}));
    EXPECT_EQ(Ask(store, "GetSubCategories", {kWater}),
              (Answer{{kLakes, "Lakes"}, {kRivers, "Rivers"}}));
    EXPECT_EQ(Ask(store, "GetLayoutsByCategory", {kObjects}),
              (Answer{{kApple, "apple"}, {kCherry, "cherry"}}));

    // Both starting values are needed. With one alone, a read that always stored that value would
    // pass. The graphics store, by contrast, sets the flag to true for this same entry.
    for (const bool flag : {false, true}) {
        rep_IndexObject entry(guid_IndexType, true);
        entry.m_licenceRequired = flag;
        ASSERT_TRUE(store.ReadObject(typ_GUID(kBanana).GetString(), entry)); // licence 'N'
        EXPECT_EQ(entry.m_licenceRequired, flag);
        EXPECT_EQ(entry.GetFileName(), "clip\\banana.wmf");
    }
    rep_KeywordObject category(guid_GraphicCategoryType, true);
    EXPECT_TRUE(store.ReadObject(typ_GUID(kSky).GetString(), category));
}

// Smallest catalogue that shows the quote rules: one category below another, and one quote with
// two authors beside one with no author and no keyword.
testdata::CatalogueDescription Quotes() {
    testdata::CatalogueDescription d;
    d.kind = testdata::CatalogueKind::Quotes;
    d.categories = {{kNature, "Nature", {{kSky, "sky", {}}}}};
    d.keywords = {{kRed, "red", {}}};
    d.authors = {{"E1000000-0000-0000-0000-000000000001", "a1", "first"},
                 {"E2000000-0000-0000-0000-000000000002", "a2", "second"}};
    d.quotes = {{"F1000000-0000-0000-0000-000000000001",
                 "q",
                 {kSky},
                 {kRed},
                 {"E1000000-0000-0000-0000-000000000001", "E2000000-0000-0000-0000-000000000002"}},
                {"F2000000-0000-0000-0000-000000000002", "alone", {kSky}, {}, {}}};
    return d;
}

// Runs the same checks on whichever store type is given. No server or brokers are set up, so the
// store has to answer on its own.
template <class Datastore>
void CheckQuoteQueries() {
    testdata::TempFolder folder;
    testdata::WriteCatalogue(Quotes(), folder.Path().string());
    const std::string connection = folder.File("catalogue.mgr");
    Datastore store("Quotes", connection);
    ASSERT_TRUE(store.Open(connection));
    EXPECT_EQ(Ask(store, "QuoteCategory"), (Answer{{kNature, "Nature"}}));
    EXPECT_EQ(Ask(store, "QuoteSubcategories", {kNature}), (Answer{{kSky, "sky"}}));
    EXPECT_EQ(Ask(store, "QuoteKeyword"), (Answer{{kRed, "red"}}));
    EXPECT_EQ(Ask(store, "QuoteAuthor"), (Answer{{"E1000000-0000-0000-0000-000000000001", "a1"},
                                                 {"E2000000-0000-0000-0000-000000000002", "a2"}}));
    // Author names follow the quote, each on a new line after a tab. "alone" has none and stays
    // bare; it comes first because the order is by name, not by GUID.
    EXPECT_EQ(Ask(store, "QuotesByCategory", {kSky}),
              (Answer{{"F2000000-0000-0000-0000-000000000002", "alone"},
                      {"F1000000-0000-0000-0000-000000000001", "q\n\ta1\n\ta2"}}));
    EXPECT_EQ(Ask(store, "QuotesByKeyword", {kRed}),
              (Answer{{"F1000000-0000-0000-0000-000000000001", "q\n\ta1\n\ta2"}}));
    // Asked by author, the quote comes back as its bare text, unlike in the category and keyword
    // queries.
    EXPECT_EQ(Ask(store, "QuotesByAuthor", {"E2000000-0000-0000-0000-000000000002"}),
              (Answer{{"F1000000-0000-0000-0000-000000000001", "q"}}));
    EXPECT_EQ(Ask(store, "QuotesByAuthor", {kMissing}), Answer{});

    // Authors are read through the keyword class as well, with the author type choosing them; the
    // text is the short name "a2", not "second".
    rep_KeywordObject author(guid_QuoteAuthorType, true);
    ASSERT_TRUE(
        store.ReadObject(typ_GUID("E2000000-0000-0000-0000-000000000002").GetString(), author));
    xtp_Quantity value;
    typ_String text;
    ASSERT_TRUE(author.GetQuantity("text", value));
    value.ToString(text);
    EXPECT_EQ(text, "a2");
    // Unlike the layout store, this one really closes, and queries throw from then on.
    EXPECT_TRUE(store.Close());
    EXPECT_THROW(Ask(store, "QuoteKeyword"), rep_RepositoryException);
}

TEST(RepReadOnlyQuotesDatastore, AnswersQuoteQueriesWithAuthors) {
    CheckQuoteQueries<rep_ReadOnlyQuotesDatastore>();
}

// Phrases are checked on a catalogue of the quotes kind, with the same queries and the same
// answers expected.
TEST(RepReadOnlyPhrasesDatastore, BehavesAsTheQuotesDatastore) {
    CheckQuoteQueries<rep_ReadOnlyPhrasesDatastore>();
}

} // namespace
