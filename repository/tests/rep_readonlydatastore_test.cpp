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
    bool Open(const typ_String& connection) override {
        ++opens;
        return rep_ReadOnlyGraphicDatastore::Open(connection);
    }
    int opens = 0;
};

// The catalogue on a fake disc: a mount table whose mount holds the folder, labelled by a link.
class RepReadOnlyGraphicDatastore : public ::testing::Test {
protected:
    void SetUp() override {
        m_catalogue = m_folder.Path() / "disc";
        fs::create_directories(m_catalogue);
        fs::create_directories(m_folder.Path() / "by-label");
        std::ofstream(m_folder.File("sr0")) << "";
        std::ofstream(m_folder.File("mountinfo"))
            << "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n40 22 11:0 / " << m_catalogue.string()
            << " ro - iso9660 " << m_folder.File("sr0") << " ro\n";
        Label("FIRST");
        media_Sources sources;
        sources.mountTable = m_folder.File("mountinfo");
        sources.byLabel = m_folder.File("by-label");
        sources.byUuid = m_folder.File("no-uuid");
        media_SetSources(sources);

        testdata::WriteCatalogue(mgrtest::Graphics(), m_catalogue.string());
        auto store = std::make_unique<CountingDatastore>("ReadOnlyGraphics", Connection());
        m_store = store.get();
        m_server.SetStore(std::move(store));
        for (const typ_GUID* type :
             {&guid_GraphicCategoryType, &guid_GraphicKeywordType, &guid_IndexType})
            m_server.AddBroker(std::make_unique<reptest::NullBroker>(*type), *type);
        ASSERT_TRUE(m_store->Open(Connection()));
        m_store->opens = 0;
    }
    void TearDown() override { media_SetSources({}); }

    std::string Connection() const { return (m_catalogue / "catalogue.mgr").string(); }
    void Label(const std::string& label) {
        for (const auto& entry : fs::directory_iterator(m_folder.Path() / "by-label"))
            fs::remove(entry.path());
        fs::create_symlink(m_folder.File("sr0"), m_folder.Path() / "by-label" / label);
    }

    using Answer = std::vector<std::pair<std::string, std::string>>; // (GUID text, name)
    Answer Query(const std::string& name, std::initializer_list<const char*> parameters = {}) {
        rep_QueryParameters list;
        int i = 0;
        for (const char* p : parameters)
            list.Set("p" + std::to_string(i++), typ_Variant(p)); // names keep the list order
        rep_ObjectSet set;
        m_store->ExecuteQuery(name, &list, set);
        Answer answer;
        for (auto it = set.Begin(); !it.IsDone(); it.Next()) {
            typ_String id = it.GetObjectRef().GetGUID().GetString();
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answer.emplace_back(id, it.GetName());
        }
        return answer;
    }

    testdata::TempFolder m_folder;
    fs::path m_catalogue;
    rep_BrokerServer m_server{20, 5, true};
    CountingDatastore* m_store = nullptr; // owned by m_server
};

using namespace mgrtest;

TEST_F(RepReadOnlyGraphicDatastore, QueriesAnswerInSetOrder) {
    struct Case {
        const char* query;
        std::vector<const char*> parameters;
        Answer answer;
    };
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
    EXPECT_EQ(m_store->opens, 0);
}

TEST_F(RepReadOnlyGraphicDatastore, ClosedOrMissingFilesRaiseTheirCodes) {
    m_store->Close();
    try {
        Query("GraphicCategory");
        ADD_FAILURE() << "no exception";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    ASSERT_TRUE(m_store->Open(Connection()));
    fs::remove(m_catalogue / "ixd.idx");
    try {
        Query("GraphicCategory");
        ADD_FAILURE() << "no exception";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 4);
    }
    EXPECT_FALSE(m_store->Open(Connection())); // an index file cannot be opened
    EXPECT_FALSE(m_store->IsDatastoreOpen());
}

TEST_F(RepReadOnlyGraphicDatastore, ChangedDiscLabelReopensOnce) {
    Query("GraphicKeyword"); // the first check only remembers the label
    Query("GraphicKeyword");
    EXPECT_EQ(m_store->opens, 0);
    Label("SECOND");
    EXPECT_EQ(Query("GraphicKeyword").size(), 3u);
    EXPECT_EQ(m_store->opens, 1);
    Query("GraphicKeyword");
    EXPECT_EQ(m_store->opens, 1);
}

TEST_F(RepReadOnlyGraphicDatastore, NetworkPathIsNeverChecked) {
    CountingDatastore network("ReadOnlyGraphics", "//server/share/catalogue.mgr");
    EXPECT_FALSE(network.Open("//server/share/catalogue.mgr"));
    network.opens = 0;
    rep_ObjectSet set;
    EXPECT_THROW(network.ExecuteQuery("GraphicKeyword", nullptr, set), rep_RepositoryException);
    EXPECT_EQ(network.opens, 0);
}

TEST_F(RepReadOnlyGraphicDatastore, ReadsIndexEntries) {
    struct Case {
        const char* id;
        const char* file;
        const char* folder;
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
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kMissing).GetString(), entry));
    rep_KeywordObject wrongClass(guid_IndexType, true);
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kApple).GetString(), wrongClass));
}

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
    EXPECT_EQ(children, 3);

    rep_KeywordObject keyword(guid_GraphicKeywordType, true);
    ASSERT_TRUE(m_store->ReadObject(typ_GUID(kRound).GetString(), keyword));
    ASSERT_TRUE(keyword.GetQuantity("text", value));
    value.ToString(text);
    EXPECT_EQ(text, "round");
    EXPECT_FALSE(m_store->ReadObject(typ_GUID(kApple).GetString(), keyword));
}

} // namespace
