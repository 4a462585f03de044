/*
 * Builds a small world on disk in which the real repository can run, and takes it down again.
 * SetUp writes the two catalogues, then a content pack whose datastores name them, then the
 * settings that locate the pack and its volumes, and registers the repository last, when all it
 * may look up is in place. A datastore leads to its file through its volume's id and that volume's
 * "Location". The helpers that change entries go through the repository, while those that check
 * results read the user catalogue's file directly, so a test sees what was really stored.
 */
#include "cui_catalogueworld.h"

#include "core/aim/addin.h"
#include "core/prs/accessors.h"
#include "core/reg/registry.h"
#include "core/typ/guids.h"
#include "document/doc/registration.h"
#include "document/mre/documentobject.h"
#include "platform/db/database.h"
#include "platform/ui/dialog.h"
#include "repository/cph/contentpack.h"
#include "repository/rep/catalogueobject.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"
#include "repository/rep/repository.h"
#include "repository/rep/usercatalogue.h"
#include "testdata/catalogue/builder.h"

#include <wx/dialog.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace cuitest {

namespace {

constexpr const char* kPack = "A1000000-0000-0000-0000-00000000000A";
constexpr const char* kContentVolume = "D1000000-0000-0000-0000-00000000000A";
constexpr const char* kUserVolume = "D2000000-0000-0000-0000-00000000000A";
constexpr const char* kGraphicKind = "615C3251-2524-11d4-B675-00105AAA78C9";
constexpr const char* kUserKind = "615C3251-2524-11d4-B675-00105AAA78C7";
constexpr const char* kRed = "AA000000-0000-0000-0000-000000000001";

// The pack file and the volumes' settings keys use ids in braces; the pack's own settings key and
// the catalogue builder take them bare. Mixing the two forms would break the match between them.
std::string Braced(const std::string& id) {
    return "{" + id + "}";
}

// Items refer to categories and keywords by id, so the ids Rose uses must also be declared here.
// The volume carries the same id as the content volume in the pack.
testdata::CatalogueDescription Catalogue() {
    testdata::CatalogueDescription d;
    d.categories = {
        {kAnimals, "Animals", {{kBirds, "Songbirds", {{kOwls, "Owls", {}}}}, {kCats, "Cats", {}}}},
        {kHolidays, "Holidays", {}},
        {kSpecial, "Special", {{kHidden, "Hidden", {}}, {kSwatches, "Swatches", {}}}},
    };
    d.keywords = {{kRed, "red", {}}};
    d.volumes = {{1, kContentVolume}};
    testdata::CatalogueItem rose;
    rose.id = kRose;
    rose.name = "Rose";
    rose.file = "rose.wmf";
    rose.licence = 'L';
    rose.categories = {kHolidays};
    rose.keywords = {kRed};
    d.items.push_back(rose);
    return d;
}

// The location is the folder that holds the datastore's file, not the file itself. The key is
// nested under the pack's, as in ContentPacks\A1...\{D1...}.
void RegisterVolume(const std::string& key, const std::string& volume,
                    const std::filesystem::path& location) {
    auto* registry = reg_Registry::Instance();
    registry->WriteDWord(key + "\\" + volume, "InstallFlag", 1, true, 2);
    registry->WriteString(key + "\\" + volume, "Location", location.string(), true, 2);
}

} // namespace

void CatalogueWorld::SetUp() {
    // The base comes first, because the paths below hang under its m_folder and the settings
    // written later belong in its temporary roots.
    RegTempRoots::SetUp();
    std::filesystem::create_directories(ContentFolder());
    std::filesystem::create_directories(UserCatalogue().parent_path());
    testdata::WriteCatalogue(Catalogue(), ContentFolder().string());
    rep_CreateUserCatalogue(UserCatalogue());

    cph_ContentPack file;
    file.id = Braced(kPack);
    file.name = "Test Pack";
    file.number = "1";
    file.required = true;
    file.universe = {"", "World", "", "", ""};
    file.volumes = {{Braced(kContentVolume), "Test Content", ""},
                    {Braced(kUserVolume), "User Content", ""}};
    // The file names must agree with what was written above: "rwdatastore.db" is also the last
    // part of UserCatalogue(), whose parent folder is registered as the user volume's location.
    file.datastores = {{"{E1000000-0000-0000-0000-00000000000A}", "CoreDatastore", "", kGraphicKind,
                        "catalogue.mgr", Braced(kContentVolume)},
                       {"{E2000000-0000-0000-0000-00000000000A}", "ReadWriteGraphicsDatastore", "",
                        kUserKind, "rwdatastore.db", Braced(kUserVolume)}};
    const auto bytes = file.Write();
    const std::filesystem::path path = m_folder / "test.cp";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the settings point to it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto* registry = reg_Registry::Instance();
    registry->WriteString("ContentPacks", "CPDatabase", (m_folder / "CPDatabase").string(), true,
                          2);
    const std::string key = std::string("ContentPacks\\") + kPack;
    registry->WriteString(key, "CPData", path.string(), true, 2);
    RegisterVolume(key, Braced(kContentVolume), ContentFolder());
    RegisterVolume(key, Braced(kUserVolume), UserCatalogue().parent_path());

    // The add-in reset precedes both registrations, so that they start from a clean state and are
    // not undone by it.
    aim_addin::Instance().Reset();
    doc_RegisterDocumentModel();
    rep_Paths::ResetForTesting();
    rep_RegisterRepository();
}

// Runs against the order of SetUp: the repository is unregistered while its files and settings
// still exist, and the temporary roots go last.
void CatalogueWorld::TearDown() {
    rep_UnregisterRepository();
    rep_Paths::ResetForTesting();
    aim_addin::Instance().Reset();
    RegTempRoots::TearDown();
}

// The path is merely recorded in the entry; no picture is created or read here. A failed save is
// reported but does not stop the test, and the id is returned all the same.
std::string CatalogueWorld::ImportGraphic(const std::string& path, const std::string& name) {
    rep_IndexObject entry(guid_IndexType, true);
    entry.GetObjectID(true);
    entry.m_fileName = path;
    entry.m_objectName = name;
    EXPECT_EQ(rep_Repository::Get()->SaveObject(entry), 0);
    return entry.GetID().GetString();
}

// A failed assertion leaves this function only; the calling test goes on unless it checks for the
// failure itself.
void CatalogueWorld::AssignCategories(const std::string& graphic,
                                      const std::vector<std::string>& names) {
    const prs_ObjectProxy handle =
        rep_Repository::Get()->LocateObject(guid_IndexType.GetString(), graphic);
    auto entry = std::dynamic_pointer_cast<rep_IndexObject>(prs_Resolve(handle));
    ASSERT_TRUE(entry);
    // Owns the keyword objects while the list refers to them by plain pointer, so it must outlive
    // the SetCategoryList call. Growth of the vector moves the owners, not the objects, and the
    // pointers stay valid.
    std::vector<std::unique_ptr<prs_PersistentObject>> objects;
    typ_KeywordList list;
    for (const std::string& name : names) {
        objects.push_back(mre_DocumentObject().CreateObject(guid_RepositoryTextType));
        prs_PutQuantity(*objects.back(), "text", xtp_Quantity(name));
        list.push_back(dynamic_cast<const rep_KeywordObject*>(objects.back().get()));
    }
    ASSERT_TRUE(entry->SetCategoryList(list));
}

// Any table name other than "Categories" reads the keywords, a misspelt one included. A graphic
// without rows gives an empty vector, and repeated rows are kept, so a double assignment would
// show.
std::vector<std::string> CatalogueWorld::StoredNames(const std::string& table,
                                                     const std::string& graphic) const {
    const bool categories = table == "Categories";
    db_Database db(UserCatalogue(), db_OpenMode::ReadOnly);
    auto statement = db.Prepare(
        categories ? "SELECT c.Name AS Name FROM Categories c JOIN ObjectCategories a ON "
                     "a.CategoryGUID = c.GUID WHERE a.ObjectGUID = :id ORDER BY c.Name"
                   : "SELECT k.Name AS Name FROM Keywords k JOIN ObjectKeywords a ON "
                     "a.KeywordGUID = k.GUID WHERE a.ObjectGUID = :id ORDER BY k.Name");
    statement.Bind("id", std::string_view(graphic));
    std::vector<std::string> names;
    while (statement.Step())
        names.push_back(statement.GetText("Name"));
    return names;
}

// Lets a test compare the whole file before and after an action. Binary mode keeps the bytes
// unaltered; a file that cannot be opened gives an empty string.
std::string CatalogueWorld::CatalogueBytes() const {
    std::ifstream in(UserCatalogue(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace cuitest
