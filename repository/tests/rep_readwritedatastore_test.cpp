#include "repository/rep/readwritedatastore.h"

#include "repository/rep/catalogueobject.h"
#include "repository/rep/objectset.h"
#include "repository/rep/paths.h"
#include "repository/rep/usercatalogue.h"

#include "rep_testdoubles.h"

#include "core/reg/registry.h"
#include "core/tests/reg_temp_roots.h"
#include "core/typ/guids.h"
#include "core/typ/loadstring.h"
#include "platform/registry/registry.h"
#include "resources/resourcedll.h"

#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace {

// Links qnres, whose module joins the resource chain when it is loaded.
QN_ResourceDLL s_resources;

// The store's name is also the key under which the path settings find its registry entry, so SetUp
// and IsValid must use the same text.
constexpr const char* kName = "ReadWriteGraphicsDatastore";

// Reads the whole file without newline translation, so two results are equal only if the file did
// not change by a single byte.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Stands for the other enabled catalogues: answers the repository-wide name searches from its
// maps, or with no set at all when it fails.
class Catalogues : public reptest::Repository {
public:
    // A null result means the search itself failed; an empty set means the name is unknown. The
    // store must treat the two differently. Names are matched exactly, including case, and the
    // parameters must not be null.
    std::unique_ptr<rep_ObjectSet> ExecuteQuery(std::string_view name,
                                                const rep_QueryParameters* parameters) override {
        if (fails)
            return nullptr;
        auto set = std::make_unique<rep_ObjectSet>();
        typ_Variant value;
        typ_String text;
        if (auto it = parameters->GetIterator(); it.Seek("name") && it.GetValue(value))
            value.ToString(text);
        // Only the category search is recognised by its name; any other query is answered from the
        // keywords.
        const auto& known = name == "GuidForCategory" ? categories : keywords;
        if (const auto found = known.find(text); found != known.end())
            set->Add(prs_ObjectProxy(found->second, nullptr), found->second.GetString());
        return set;
    }
    // Both maps start empty, so unless a test fills them a name not in the user catalogue counts
    // as new.
    std::map<std::string, typ_GUID> categories;
    std::map<std::string, typ_GUID> keywords;
    bool fails = false;
};

class RepReadWriteDatastore : public RegTempRoots {
protected:
    // The temporary registry roots come first, since the mapping below is written into them. The
    // path settings are reset so that nothing read in an earlier test is reused.
    void SetUp() override {
        RegTempRoots::SetUp();
        rep_Paths::ResetForTesting();
        // The datastore's name maps to the path entry "UserKey".
        std::vector<std::uint8_t> data;
        // Builds a list of zero-terminated strings closed by one more zero: 26 characters and a
        // zero, 7 and a zero, then the final zero, 36 bytes in all.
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
        // Tests start from an empty catalogue that is on disc but not yet opened by any store.
        rep_CreateUserCatalogue(m_path);
    }
    // Runs in the reverse order of SetUp: the path settings are dropped while the registry roots
    // they were read from still exist.
    void TearDown() override {
        rep_Paths::ResetForTesting();
        RegTempRoots::TearDown();
    }

    std::uint32_t IsValid() {
        // 99 is neither valid nor invalid, so a read that stores nothing cannot pass for a 0 or a
        // 1.
        std::uint32_t value = 99;
        rep_Paths::Instance()->ReadDWordValue(kName, "IsValid", value);
        return value;
    }
    // Writes a category or keyword row directly, without the store and its name checks. A flag of
    // 1 marks a stock row, 0 one of the user's own. The connection closes on return.
    void Insert(const char* query, const std::string& name, const std::string& guid, int flag) {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        auto statement = rep_PrepareStoredQuery(db, query);
        statement.Bind("theName", std::string_view(name));
        statement.Bind("theGUID", std::string_view(guid));
        statement.Bind("theFlag", std::int64_t{flag});
        statement.Run();
    }
    using Answer = std::vector<std::pair<std::string, std::string>>; // (GUID text, name)
    // Runs a query with parameters numbered in the order given. The GUID text is returned as
    // GetString writes it, so tests compare it after converting back to a GUID.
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

    // (GUID, IsStock) of the name's row in table, or nothing.
    std::optional<std::pair<typ_GUID, int>> Row(const char* table, const std::string& name) {
        // Opens its own read-only connection for each call, so it reports what is stored in the
        // file at that moment.
        db_Database db(m_path, db_OpenMode::ReadOnly);
        // A table name cannot be bound as a parameter, so it is joined into the text; the callers
        // pass fixed names. The name itself is bound and may contain anything.
        auto statement =
            db.Prepare(std::string("SELECT GUID, IsStock FROM ") + table + " WHERE Name = :n");
        statement.Bind("n", std::string_view(name));
        if (!statement.Step())
            return std::nullopt;
        return std::pair{typ_GUID(statement.GetText("GUID")),
                         static_cast<int>(statement.GetInt("IsStock"))};
    }
    std::vector<std::string> Names(rep_ReadWriteGraphicDatastore& store, const char* query,
                                   const std::string& graphic) {
        std::vector<std::string> names;
        for (const auto& [guid, name] : Query(store, query, {graphic}))
            names.push_back(name);
        return names;
    }
    // Makes an entry as an importer would hand it over, with a fresh GUID and the full path in the
    // file name. Two calls with the same file thus differ in identity, which the saving tests
    // depend on.
    std::unique_ptr<rep_IndexObject> Entry(const std::string& file) {
        auto entry = std::make_unique<rep_IndexObject>(guid_IndexType, true);
        entry->GetObjectID(true);
        entry->m_fileName = file;
        entry->m_objectName = "Shown " + file;
        entry->m_thumbnailWidth = 128;
        entry->m_thumbnailHeight = 96;
        // The zero in the middle would cut the data short if it were handled as text anywhere on
        // the way.
        const std::uint8_t bytes[] = {1, 0, 2};
        entry->m_thumbnail = typ_Variant::FromBytes(bytes);
        return entry;
    }
    // Sends a list as the index entries do: the graphic under the text type's GUID, each name
    // under itself.
    void SetList(rep_ReadWriteGraphicDatastore& store, const char* query,
                 const std::string* graphic, std::initializer_list<std::string> names) {
        rep_QueryParameters list;
        // A null graphic leaves the entry out altogether, which is how tests send a list that
        // names no graphic.
        if (graphic)
            list.Set(guid_RepositoryTextType.GetString(), typ_Variant(graphic->c_str()));
        for (const std::string& name : names)
            list.Set(name, typ_Variant(name.c_str()));
        rep_ObjectSet set;
        store.ExecuteQuery(query, &list, set);
        // Setting a list is an edit sent as a query, so nothing comes back in the set.
        EXPECT_EQ(set.Count(), 0u);
    }

    std::string m_path = (m_folder / "User.db").string();
};

// Constructing the store does not open it; until Open succeeds the connection check throws.
// Opening also records the catalogue as valid in the path settings.
TEST_F(RepReadWriteDatastore, OpenMarksTheCatalogueValid) {
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    EXPECT_FALSE(store.IsDatastoreOpen());
    EXPECT_THROW(store.VerifyConnection(), rep_RepositoryException);
    EXPECT_TRUE(store.Open(m_path));
    EXPECT_EQ(IsValid(), 1u);
    EXPECT_NO_THROW(store.VerifyConnection());
    EXPECT_TRUE(store.IsOpen());
}

// Another program holds the catalogue locked at start-up: the open gives up after about a
// second, not the five a statement waits, and the catalogue is closed for the session.
TEST_F(RepReadWriteDatastore, OpenWaitsBrieflyForACatalogueHeldLocked) {
    rep_CreateUserCatalogue(m_path);
    // The lock belongs to this second connection and lasts until the rollback, so the store cannot
    // get in at any point of its attempt.
    db_Database holder(m_path, db_OpenMode::ReadWrite);
    holder.Execute("BEGIN EXCLUSIVE");
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(store.Open(m_path), rep_RepositoryException);
    // Taken before the rollback, so the time covers the failed open alone.
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.Execute("ROLLBACK");
    EXPECT_FALSE(store.IsDatastoreOpen());
    // The limit leaves a slow machine some room above the expected second, yet an open that waited
    // the full five would exceed it.
    EXPECT_LT(waited, std::chrono::milliseconds(3500)); // far below the five seconds of old
}

// A file the store cannot use must be refused with code 6, recorded as invalid and not altered by
// a single byte.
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
             // One above the known version, as a newer program might leave it. The file is
             // otherwise a proper catalogue, so only the version check can refuse it.
             db.SetUserVersion(kRepUserCatalogueVersion + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one path. The second needs a working database again, after the first has
        // left plain text there.
        rep_CreateUserCatalogue(m_path);
        c.make(m_path);
        // Set to valid beforehand, so the 0 expected below can only have been written by the
        // failed open.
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

// The names hold quotes, SQL text, the wildcards % and _, and non-ASCII letters. Each must be
// treated as plain text and find its own row and no other.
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
    // Lookups elsewhere in these tests ignore case, but that does not reach accented letters: the
    // upper-case form does not find "été".
    EXPECT_TRUE(Query(store, "GuidForCategory", {"ÉTÉ"}).empty());
    EXPECT_EQ(Query(store, "GetCategories").size(), names.size());
    // The Objects table survived the first name.
    EXPECT_TRUE(Query(store, "GraphicsByCategory", {guids[0]}).empty());
}

// The top-level category list always carries the imported entry. Without a stored row it appears
// with an empty GUID; a stock row of that name then supplies the real one.
TEST_F(RepReadWriteDatastore, GraphicCategoryAddsTheImportedEntry) {
    typ_String imported;
    // The name comes from the string resources, as the store's does, so the test does not depend
    // on the wording.
    ASSERT_TRUE(typ_LoadStringResource::Instance().Load(23100, imported));
    const std::string stock = "{00000000-0000-0000-0000-0000000000aa}";
    Insert("qry_InsertNewCategory", "Mine", "{00000000-0000-0000-0000-000000000001}", 0);
    {
        rep_ReadWriteGraphicDatastore store(kName, m_path);
        store.Open(m_path);
        const Answer answer = Query(store, "GraphicCategory");
        // The user's own "Mine" and the added entry, which has no row in the table yet.
        ASSERT_EQ(answer.size(), 2u);
        EXPECT_TRUE(std::count(answer.begin(), answer.end(),
                               Answer::value_type(typ_GUID().GetString(), imported)));
        // Asked without a category or keywords, the query answers with an empty set and does not
        // throw.
        EXPECT_TRUE(Query(store, "GraphicsForCategoryKeywords").empty());
    }
    // Inserted after the first store has gone out of scope, so the second store meets the row on
    // opening.
    Insert("qry_InsertNewCategory", imported, stock, 1);
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    const Answer answer = Query(store, "GraphicCategory");
    ASSERT_EQ(answer.size(), 2u); // the stock row itself is not listed
    EXPECT_EQ(store.GetImportedCategory(), typ_GUID(stock));
    // Leaves "Mine" alone: the imported row is marked as stock here and so does not count.
    EXPECT_EQ(Query(store, "NonStockGraphicCategories").size(), 1u);
}

// The table keeps folder and file in one column, and reading divides them at the last slash:
// "/home/u/art/cat.png" becomes "/home/u/art" and "cat.png".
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
        // Preset to show what happens without a slash: for "dog.png" the entry keeps the folder it
        // had, while for "cat.png" it is overwritten.
        entry.m_folder = "kept";
        ASSERT_TRUE(store.ReadObject(c.guid, entry));
        EXPECT_EQ(entry.m_folder, c.folder);
        EXPECT_EQ(entry.m_fileName, c.file);
        EXPECT_EQ(entry.m_objectName, c.name);
    }
    rep_IndexObject missing(guid_IndexType, true);
    // A GUID with no row gives false for index entries and, below, for keyword objects too.
    EXPECT_FALSE(store.ReadObject("{00000000-0000-0000-0000-000000000099}", missing));
    rep_KeywordObject keyword(guid_RepositoryTextType, true);
    EXPECT_FALSE(store.ReadObject("{00000000-0000-0000-0000-000000000099}", keyword));
}

// Follows one row through update and deletion, and shows that the deletion counter in the registry
// is only advanced, not created.
TEST_F(RepReadWriteDatastore, UpdateAndDeleteChangeTheRowAndCountDeletions) {
    // Rows keep the GUID in its plain text form, as saving writes it.
    const std::string guid = typ_GUID("{00000000-0000-0000-0000-000000000011}").GetString();
    {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        db.Execute("INSERT INTO Objects (GUID, FileFormatID, FileName, ObjectName) VALUES ('" +
                   guid + "', 1, '/a/old.png', 'Old')");
    }
    // Made as the makers make entries: with a GUID that GetObjectID would renew.
    rep_IndexObject entry(typ_GUID(guid), guid_IndexType, true);
    entry.m_folder = "/b/new";
    entry.m_fileName = "new.png";
    entry.m_objectName = "New";
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    // An update before Open must raise code 2 and not simply return false, which is kept for
    // objects that cannot be updated.
    try {
        store.UpdateObject(entry);
        ADD_FAILURE() << "an update of a closed catalogue succeeded";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    store.Open(m_path);
    // Folder and file name are joined again for the single column, so reading the row back yields
    // the same two parts.
    ASSERT_TRUE(store.UpdateObject(entry));
    rep_IndexObject read(guid_IndexType, true);
    ASSERT_TRUE(store.ReadObject(guid, read));
    EXPECT_EQ(read.m_folder, "/b/new");
    EXPECT_EQ(read.m_fileName, "new.png");
    EXPECT_EQ(read.m_objectName, "New");
    rep_KeywordObject other(guid_RepositoryTextType, true);
    // The user catalogue updates index entries only in this way; a keyword object is turned down
    // without an exception.
    EXPECT_FALSE(store.UpdateObject(other));

    auto* registry = reg_Registry::Instance();
    std::uint32_t count = 0;
    EXPECT_TRUE(store.DeleteObject(typ_GUID(guid)));
    // The counter did not exist, and the deletion did not create it.
    EXPECT_FALSE(registry->ReadDWord("Settings", "DefragCount", count, kRegMachine));
    registry->WriteDWord("Settings", "DefragCount", 41, true, kRegMachine);
    // The row went with the first call, yet deleting it again succeeds and is counted: 41 becomes
    // 42.
    EXPECT_TRUE(store.DeleteObject(typ_GUID(guid)));
    ASSERT_TRUE(registry->ReadDWord("Settings", "DefragCount", count, kRegMachine));
    EXPECT_EQ(count, 42u);
    EXPECT_FALSE(store.ReadObject(guid, read));
}

// The stored path decides whether a file is already known. Saving it again keeps the one row and
// gives the new entry the GUID of the first.
TEST_F(RepReadWriteDatastore, SavingAFileTwiceKeepsOneRowAndTheFirstIdentity) {
    Catalogues catalogues;
    auto* registry = reg_Registry::Instance();
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    auto first = Entry("/home/u/art/cat.png");
    try {
        store.SaveObject(*first);
        ADD_FAILURE() << "saving into a closed catalogue succeeded";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 2);
    }
    store.Open(m_path);
    EXPECT_FALSE(store.HasData());
    // 0 is the result for success; failures in these tests arrive as exceptions.
    ASSERT_EQ(store.SaveObject(*first), 0);
    std::uint32_t hasData = 0;
    ASSERT_TRUE(registry->ReadDWord("Paths\\UserDatastore", "HasData", hasData, kRegMachine));
    EXPECT_EQ(hasData, 1u);
    EXPECT_TRUE(store.HasData());
    // Once set, the flag is not written again.
    registry->WriteDWord("Paths\\UserDatastore", "HasData", 0, false, kRegMachine);

    auto again = Entry("/home/u/art/cat.png");
    // Makes sure the GUIDs differ beforehand, since the equality after saving would otherwise
    // prove nothing.
    ASSERT_NE(again->GetID(), first->GetID());
    ASSERT_EQ(store.SaveObject(*again), 0);
    // Saving changes the entry passed in: it takes over the stored GUID, so the caller can go on
    // using it for categories and keywords.
    EXPECT_EQ(again->GetID(), first->GetID());
    ASSERT_TRUE(registry->ReadDWord("Paths\\UserDatastore", "HasData", hasData, kRegMachine));
    // The 0 written above is still there, so the second save did not touch the registry flag.
    EXPECT_EQ(hasData, 0u);

    // A file name differing in case is another file.
    auto other = Entry("/home/u/art/Cat.png");
    ASSERT_EQ(store.SaveObject(*other), 0);
    EXPECT_NE(other->GetID(), first->GetID());

    typ_String imported;
    typ_LoadStringResource::Instance().Load(23100, imported);
    const std::string guid = first->GetID().GetString();
    EXPECT_EQ(Names(store, "CategoriesByObjectId", guid), std::vector<std::string>{imported});
    const auto category = Row("Categories", imported);
    ASSERT_TRUE(category);
    // Saving created the imported category by itself, and as a row of the user's own, not a stock
    // one.
    EXPECT_EQ(category->second, 0);
    const Answer graphics = Query(store, "GraphicsByCategory", {category->first.GetString()});
    // "cat.png" and "Cat.png". The repeated save did not add a third.
    EXPECT_EQ(graphics.size(), 2u);

    rep_IndexObject read(guid_IndexType, true);
    ASSERT_TRUE(store.ReadObject(guid, read));
    EXPECT_EQ(read.m_folder, "/home/u/art");
    EXPECT_EQ(read.m_fileName, "cat.png");
    EXPECT_EQ(read.m_objectName, "Shown /home/u/art/cat.png");
    EXPECT_EQ(read.m_thumbnailWidth, 128);
    EXPECT_EQ(read.m_thumbnailHeight, 96);
    const auto bytes = read.m_thumbnail.GetBytes();
    // Compared byte by byte, so that a value cut off at the zero would be noticed.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              (std::vector<std::uint8_t>{1, 0, 2}));
    // SQLite's check prints the single line "ok" when it finds the file consistent.
    EXPECT_EQ(reptest::Shell(m_path, "PRAGMA integrity_check"), "ok\n");
}

// If the table refuses the row, the save must raise code 5 and must not go on to assign the
// imported category.
TEST_F(RepReadWriteDatastore, ARefusedRowRaisesAndAssignsNothing) {
    Catalogues catalogues;
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    auto first = Entry("/a/one.png");
    ASSERT_EQ(store.SaveObject(*first), 0);
    // A second file under an identity the table holds already.
    auto clash = Entry("/a/two.png");
    // The file is new but the GUID is taken, so the save tries to add a row and the table rejects
    // it.
    clash->SetObjectID(first->GetID());
    {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        // The first graphic has the same GUID as the refused one. With its assignments removed,
        // any found at the end must come from the failed save.
        db.Execute("DELETE FROM ObjectCategories");
    }
    try {
        store.SaveObject(*clash);
        ADD_FAILURE() << "a refused row was reported saved";
    } catch (const rep_RepositoryException& e) {
        EXPECT_EQ(e.GetCode(), 5);
    }
    EXPECT_TRUE(Names(store, "CategoriesByObjectId", first->GetID().GetString()).empty());
}

// A name is looked up in the user catalogue, then in the other catalogues, and only then counts as
// new. What it turns out to be wins over what the caller asked for.
TEST_F(RepReadWriteDatastore, NamesResolveHereThenElsewhereThenAsNew) {
    const typ_GUID stockCategory("{00000000-0000-0000-0000-0000000000c1}");
    const typ_GUID stockKeyword("{00000000-0000-0000-0000-0000000000c2}");
    const typ_GUID localKeyword("{00000000-0000-0000-0000-0000000000c3}");
    Insert("qry_InsertNewKeyword", "local word", localKeyword.GetString(), 0);
    Catalogues catalogues;
    catalogues.categories["Animals"] = stockCategory;
    catalogues.keywords["furry"] = stockKeyword;
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    struct Case {
        const char* name;
        bool isCategory;
        rep_Repository::eCreateCategoryResult result;
        const char* table; // where the name is then found, or null
        // The stock mark expected on the row: 1 for a name taken over from another catalogue, 0
        // for a local one.
        int stock;
    };
    // The rows build on each other and must keep their order. "furry" is asked as a category
    // first, which only reports a keyword and stores nothing; asked as a keyword later, it is
    // copied in as stock. "Brand new" creates the row that "brand NEW" then finds.
    const Case cases[] = {
        {"Animals", true, rep_Repository::eIsCategory, "Categories", 1},
        {"furry", true, rep_Repository::eIsKeyword, nullptr, 0},
        {"local word", true, rep_Repository::eIsKeyword, "Keywords", 0},
        {"furry", false, rep_Repository::eIsKeyword, "Keywords", 1},
        {"Brand new", true, rep_Repository::eNewName, "Categories", 0},
        {"brand NEW", true, rep_Repository::eIsCategory, "Categories", 0}, // now a local category
        {"new word", false, rep_Repository::eNewName, "Keywords", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typ_GUID id;
        EXPECT_EQ(store.CreateCategory(c.name, id, c.isCategory), c.result);
        const auto category = Row("Categories", c.name);
        const auto keyword = Row("Keywords", c.name);
        // The name must have been reported but not stored in either table.
        if (!c.table) {
            EXPECT_FALSE(category);
            EXPECT_FALSE(keyword);
            continue;
        }
        const auto& row = std::string(c.table) == "Categories" ? category : keyword;
        ASSERT_TRUE(row);
        // The GUID handed back must be that of the stored row, whether found, taken over or newly
        // made, because callers use it for assignments.
        EXPECT_EQ(row->first, id);
        EXPECT_NE(id, typ_GUID());
        EXPECT_EQ(row->second, c.stock);
    }
    // A name taken over keeps the GUID it has in the other catalogue, so both refer to the same
    // category.
    EXPECT_EQ(Row("Categories", "Animals")->first, stockCategory);

    catalogues.fails = true;
    typ_GUID id;
    // If the other catalogues cannot be searched, the name may exist there, so it is not created
    // as new.
    EXPECT_EQ(store.CreateCategory("unreachable", id), rep_Repository::eSearchFailed);
    EXPECT_FALSE(Row("Categories", "unreachable"));
}

// Assigning a name goes through the same resolution, so the flag passed does not decide which
// table is used.
TEST_F(RepReadWriteDatastore, AssignmentFollowsWhatTheNameIs) {
    Catalogues catalogues;
    catalogues.categories["Animals"] = typ_GUID("{00000000-0000-0000-0000-0000000000c1}");
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    auto entry = Entry("/a/cat.png");
    store.SaveObject(*entry);
    const std::string graphic = entry->GetID().GetString();
    // Asked as a keyword, a category of another catalogue becomes a local stock category.
    EXPECT_FALSE(store.AssociateCategoryToGraphic(graphic, "Animals", false));
    EXPECT_EQ(Row("Categories", "Animals")->second, 1);
    EXPECT_FALSE(Row("Keywords", "Animals"));
    const std::vector<std::string> categories = Names(store, "CategoriesByObjectId", graphic);
    // Looked for within the list because saving has already put the graphic into the imported
    // category.
    EXPECT_TRUE(std::count(categories.begin(), categories.end(), "Animals"));
    EXPECT_TRUE(Names(store, "KeywordsByObjectId", graphic).empty());
    // Assigned already: nothing changes.
    store.AssociateCategoryToGraphic(graphic, "animals", true);
    EXPECT_EQ(Names(store, "CategoriesByObjectId", graphic), categories);
}

// A list states the complete set: whatever it does not name is taken off the graphic, except the
// imported category, which survives.
TEST_F(RepReadWriteDatastore, ListsReplaceTheAssignmentsAndKeepTheImportedCategory) {
    Catalogues catalogues;
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    auto cat = Entry("/a/cat.png");
    auto dog = Entry("/a/dog.png");
    store.SaveObject(*cat);
    store.SaveObject(*dog);
    const std::string catId = cat->GetID().GetString();
    const std::string dogId = dog->GetID().GetString();
    typ_String imported, shapes;
    typ_LoadStringResource::Instance().Load(23100, imported);
    typ_LoadStringResource::Instance().Load(23000, shapes);
    std::string lowerShapes = shapes;
    std::transform(lowerShapes.begin(), lowerShapes.end(), lowerShapes.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    // The second name is that of string 23000. It is dropped from the list even in lower case, so
    // only "Pets" joins the imported category.
    SetList(store, "SetCategoryList", &catId, {"Pets", lowerShapes});
    EXPECT_EQ(Names(store, "CategoriesByObjectId", catId),
              (std::vector<std::string>{imported, "Pets"}));
    // "Pets" is not in the new list and goes, while the imported category stays without being
    // named.
    SetList(store, "SetCategoryList", &catId, {"Wild"});
    EXPECT_EQ(Names(store, "CategoriesByObjectId", catId),
              (std::vector<std::string>{imported, "Wild"}));
    // Without the graphic entry nothing is assigned.
    SetList(store, "SetCategoryList", nullptr, {"Lost"});
    EXPECT_FALSE(Row("Categories", "Lost"));

    SetList(store, "SetKeywordList", &catId, {"furry", "small"});
    SetList(store, "SetKeywordList", &dogId, {"furry", "loud"});
    const auto furry = Row("Keywords", "furry");
    const auto small = Row("Keywords", "small");
    ASSERT_TRUE(furry && small);
    EXPECT_EQ(Query(store, "GraphicsByKeyword", {furry->first.GetString()}).size(), 2u);
    // With two keywords a graphic needs both: the cat has furry and small, the dog furry and loud,
    // so one is left of the two found by furry alone.
    const Answer both =
        Query(store, "GraphicsByKeyword", {furry->first.GetString(), small->first.GetString()});
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(typ_GUID(both[0].first), cat->GetID());

    // Keywords no graphic uses any more go, also when the list names no graphic.
    SetList(store, "SetKeywordList", &catId, {"furry"});
    EXPECT_FALSE(Row("Keywords", "small"));
    {
        db_Database db(m_path, db_OpenMode::ReadWrite);
        // Unties "loud" from the dog behind the store's back, leaving a keyword row that no
        // graphic uses.
        db.Execute("DELETE FROM ObjectKeywords WHERE KeywordGUID = (SELECT GUID FROM Keywords "
                   "WHERE Name = 'loud')");
    }
    // Names no graphic and no keyword, yet the clean-up still runs: "loud" goes, while "furry"
    // stays because both graphics use it.
    SetList(store, "SetKeywordList", nullptr, {});
    EXPECT_FALSE(Row("Keywords", "loud"));
    EXPECT_TRUE(Row("Keywords", "furry"));
}

// A rename succeeds only if the new name is free everywhere. The result tells what the name
// already is, and eNewName therefore means that the rename took place.
TEST_F(RepReadWriteDatastore, RenameOnlyToANameNoCatalogueKnows) {
    Catalogues catalogues;
    catalogues.keywords["furry"] = typ_GUID("{00000000-0000-0000-0000-0000000000c2}");
    catalogues.categories["Animals"] = typ_GUID("{00000000-0000-0000-0000-0000000000c1}");
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    store.Open(m_path);
    typ_GUID id;
    ASSERT_EQ(store.CreateCategory("Mine", id), rep_Repository::eNewName);
    EXPECT_EQ(store.RenameCategory("Mine", "furry"), rep_Repository::eIsKeyword);
    EXPECT_EQ(store.RenameCategory("Mine", "Animals"), rep_Repository::eIsCategory);
    catalogues.fails = true;
    // The search comes before the change, so a failed one leaves the old name in place, as the
    // next check shows.
    EXPECT_EQ(store.RenameCategory("Mine", "Ours"), rep_Repository::eSearchFailed);
    EXPECT_TRUE(Row("Categories", "Mine"));
    catalogues.fails = false;
    EXPECT_EQ(store.RenameCategory("Mine", "Ours"), rep_Repository::eNewName);
    EXPECT_FALSE(Row("Categories", "Mine"));
    // The row keeps its GUID under the new name, so assignments to the category remain valid.
    EXPECT_EQ(Row("Categories", "Ours")->first, id);
    // Deleting finds the category regardless of case.
    EXPECT_TRUE(store.DeleteCategory("ours"));
    EXPECT_FALSE(Row("Categories", "Ours"));
}

// Each edit must check for an open catalogue before it does anything else. The store is never
// opened, and the graphic and names need not exist.
TEST_F(RepReadWriteDatastore, EditsOfAClosedCatalogueRaiseCode2) {
    Catalogues catalogues;
    rep_ReadWriteGraphicDatastore store(kName, m_path);
    typ_GUID id;
    const std::function<void()> edits[] = {
        [&] { store.AssociateCategoryToGraphic("g", "n", true); },
        [&] { store.RemoveCategoriesForObject("g", false); },
        [&] { store.CleanupKeywords(); },
        [&] { store.CreateCategory("n", id); },
        [&] { store.DeleteCategory("n"); },
        [&] { store.RenameCategory("n", "m"); },
        [&] {
            rep_ObjectSet set;
            // The parameters are null here, so code 2 also shows that the check comes before they
            // are read.
            store.ExecuteQuery("SetKeywordList", nullptr, set);
        },
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        // The edits have no names, so a failure is traced by its position in the list.
        SCOPED_TRACE(i);
        try {
            edits[i]();
            ADD_FAILURE() << "no exception";
        } catch (const rep_RepositoryException& e) {
            EXPECT_EQ(e.GetCode(), 2);
        }
    }
}

} // namespace
