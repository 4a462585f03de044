#include "repository/rep/readwritedatastore.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/paths.h"
#include "repository/rep/usercatalogue.h"

#include "core/reg/registry.h"
#include "core/tests/reg_temp_roots.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "platform/registry/registry.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

constexpr const char* kName = "ReadWriteGraphicsDatastore";

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class RepReadWriteDatastore : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
        rep_Paths::ResetForTesting();
        // The datastore's name maps to the path entry "UserKey".
        std::vector<std::uint8_t> data;
        for (const char* s : {kName, "UserKey"}) {
            data.insert(data.end(), s, s + std::strlen(s));
            data.push_back(0);
        }
        data.push_back(0);
        registry_Key key;
        ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine,
                                       std::string(kProductKey) + "Settings\\Paths", key),
                  registry_Status::Ok);
        ASSERT_EQ(key.SetValue("KeyMapping", kRegistryTypeBinary, data), registry_Status::Ok);
        rep_CreateUserCatalogue(m_path);
    }
    void TearDown() override {
        rep_Paths::ResetForTesting();
        RegTempRoots::TearDown();
    }

    std::uint32_t IsValid() {
        std::uint32_t value = 99;
        rep_Paths::Instance()->ReadDWordValue(kName, "IsValid", value);
        return value;
    }
    void Insert(const char* query, const std::string& name, const std::string& guid, int flag) {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        auto statement = rep_PrepareStoredQuery(db, query);
        statement.Bind("theName", std::string_view(name));
        statement.Bind("theGUID", std::string_view(guid));
        statement.Bind("theFlag", std::int64_t{flag});
        statement.Run();
    }
    using Answer = std::vector<std::pair<std::string, std::string>>; // (GUID text, name)
    Answer Query(rep_ReadWriteGraphicDatastore& store, const std::string& name,
                 std::initializer_list<std::string> parameters = {}) {
        rep_QueryParameters list;
        int i = 0;
        for (const std::string& p : parameters)
            list.Set("p" + std::to_string(i++), typ_Variant(p.c_str()));
        rep_ObjectSet set;
        store.ExecuteQuery(name, &list, set);
        Answer answer;
        for (auto it = set.Begin(); !it.IsDone(); it.Next())
            answer.emplace_back(it.GetObjectRef().GetGUID().GetString(), it.GetName());
        return answer;
    }

    std::string m_path = (m_folder / "User.db").string();
};

TEST_F(RepReadWriteDatastore, OpenMarksTheCatalogueValid) {
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    EXPECT_FALSE(store.IsDatastoreOpen());
    EXPECT_THROW(store.VerifyConnection(), rep_RepositoryException);
    EXPECT_TRUE(store.Open(m_path));
    EXPECT_EQ(IsValid(), 1u);
    EXPECT_NO_THROW(store.VerifyConnection());
    EXPECT_TRUE(store.IsOpen());
}

TEST_F(RepReadWriteDatastore, OpenFailsOnForeignFilesAndLeavesThemUntouched) {
    struct Case {
        const char* label;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& path) { std::ofstream(path) << "plain text, no catalogue"; }},
        {"unknown schema version",
         [](const std::string& path) {
             db_Database db(path, db_OpenMode::ReadWrite);
             db.SetUserVersion(kRepUserCatalogueVersion + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        rep_CreateUserCatalogue(m_path);
        c.make(m_path);
        rep_Paths::Instance()->WriteDWordValue(kName, "IsValid", 1);
        const std::string before = Bytes(m_path);
        rep_ReadWriteGraphicDatastore store(kName, m_path);
        try {
            store.Open(m_path);
            ADD_FAILURE() << "Open succeeded";
        } catch (const rep_RepositoryException& e) {
            EXPECT_EQ(e.GetCode(), 6);
        }
        EXPECT_EQ(IsValid(), 0u);
        EXPECT_EQ(Bytes(m_path), before);
        EXPECT_FALSE(store.IsDatastoreOpen());
    }
}

TEST_F(RepReadWriteDatastore, HostileCategoryNamesFindOnlyThemselves) {
    const std::vector<std::string> names = {"x'); DROP TABLE Objects;--", "100% a_b \"q\" 'q'",
                                            "100_ a%b", "été"};
    const std::string guids[] = {
        "{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}",
        "{00000000-0000-0000-0000-000000000003}", "{00000000-0000-0000-0000-000000000004}"};
    for (std::size_t i = 0; i < names.size(); ++i)
        Insert("qry_InsertNewCategory", names[i], guids[i], 0);
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const Answer found = Query(store, "GuidForCategory", {names[i]});
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(typ_GUID(found[0].first), typ_GUID(guids[i]));
        EXPECT_TRUE(Query(store, "GuidForKeyword", {names[i]}).empty());
    }
    EXPECT_TRUE(Query(store, "GuidForCategory", {"ÉTÉ"}).empty());
    EXPECT_EQ(Query(store, "GetCategories").size(), names.size());
    // The Objects table survived the first name.
    EXPECT_TRUE(Query(store, "GraphicsByCategory", {guids[0]}).empty());
}

TEST_F(RepReadWriteDatastore, GraphicCategoryAddsTheImportedEntry) {
    typ_String imported;
    ASSERT_TRUE(typ_LoadStringResource::Instance().Load(23100, imported));
    const std::string stock = "{00000000-0000-0000-0000-0000000000aa}";
    Insert("qry_InsertNewCategory", "Mine", "{00000000-0000-0000-0000-000000000001}", 0);
    {
        rep_ReadWriteGraphicDatastore store(kName, m_path);
        store.Open(m_path);
        const Answer answer = Query(store, "GraphicCategory");
        ASSERT_EQ(answer.size(), 2u);
        EXPECT_TRUE(std::count(answer.begin(), answer.end(),
                               Answer::value_type(typ_GUID().GetString(), imported)));
        EXPECT_TRUE(Query(store, "GraphicsForCategoryKeywords").empty());
    }
    Insert("qry_InsertNewCategory", imported, stock, 1);
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    const Answer answer = Query(store, "GraphicCategory");
    ASSERT_EQ(answer.size(), 2u); // the stock row itself is not listed
    EXPECT_EQ(store.GetImportedCategory(), typ_GUID(stock));
    EXPECT_EQ(Query(store, "NonStockGraphicCategories").size(), 1u);
}

TEST_F(RepReadWriteDatastore, ReadObjectSplitsTheStoredFileName) {
    {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        db.Execute("INSERT INTO Objects (GUID, FileFormatID, FileName, ObjectName, ThumbnailWidth,"
                   " ThumbnailHeight, ThumbnailData) VALUES"
                   " ('{00000000-0000-0000-0000-000000000011}', 1, '/home/u/art/cat.png', 'Cat',"
                   " 4, 3, x'0102'),"
                   " ('{00000000-0000-0000-0000-000000000012}', 1, 'dog.png', 'Dog', 0, 0, x'')");
    }
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    struct Case {
        const char* guid;
        const char* folder;
        const char* file;
        const char* name;
    };
    const Case cases[] = {
        {"{00000000-0000-0000-0000-000000000011}", "/home/u/art", "cat.png", "Cat"},
        {"{00000000-0000-0000-0000-000000000012}", "kept", "dog.png", "Dog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid);
        rep_IndexObject entry(guid_IndexType, true);
        entry.m_folder = "kept";
        ASSERT_TRUE(store.ReadObject(c.guid, entry));
        EXPECT_EQ(entry.m_folder, c.folder);
        EXPECT_EQ(entry.m_fileName, c.file);
        EXPECT_EQ(entry.m_objectName, c.name);
    }
    rep_IndexObject missing(guid_IndexType, true);
    EXPECT_FALSE(store.ReadObject("{00000000-0000-0000-0000-000000000099}", missing));
    rep_KeywordObject keyword(guid_RepositoryTextType, true);
    EXPECT_FALSE(store.ReadObject("{00000000-0000-0000-0000-000000000099}", keyword));
}

TEST_F(RepReadWriteDatastore, UpdateAndDeleteChangeTheRowAndCountDeletions) {
    // Rows keep the GUID in its plain text form, as saving writes it.
    const std::string guid = typ_GUID("{00000000-0000-0000-0000-000000000011}").GetString();
    {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        db.Execute("INSERT INTO Objects (GUID, FileFormatID, FileName, ObjectName) VALUES ('" +
                   guid + "', 1, '/a/old.png', 'Old')");
    }
    rep_IndexObject entry(typ_GUID(guid), guid_IndexType, false);
    entry.m_folder = "/b/new";
    entry.m_fileName = "new.png";
    entry.m_objectName = "New";
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    try {
        store.UpdateObject(entry);
        ADD_FAILURE() << "an update of a closed catalogue succeeded";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    store.Open(m_path);
    ASSERT_TRUE(store.UpdateObject(entry));
    rep_IndexObject read(guid_IndexType, true);
    ASSERT_TRUE(store.ReadObject(guid, read));
    EXPECT_EQ(read.m_folder, "/b/new");
    EXPECT_EQ(read.m_fileName, "new.png");
    EXPECT_EQ(read.m_objectName, "New");
    rep_KeywordObject other(guid_RepositoryTextType, true);
    EXPECT_FALSE(store.UpdateObject(other));

    auto* registry = reg_Registry::Instance();
    std::uint32_t count = 0;
    EXPECT_TRUE(store.DeleteObject(typ_GUID(guid)));
    EXPECT_FALSE(registry->ReadDWord("Settings", "DefragCount", count, kRegMachine));
    registry->WriteDWord("Settings", "DefragCount", 41, true, kRegMachine);
    EXPECT_TRUE(store.DeleteObject(typ_GUID(guid)));
    ASSERT_TRUE(registry->ReadDWord("Settings", "DefragCount", count, kRegMachine));
    EXPECT_EQ(count, 42u);
    EXPECT_FALSE(store.ReadObject(guid, read));
}

} // namespace
