/*
 * Exercises the content pack database against pack files and registry keys that each test writes
 * for itself. LoadPackDatabase reads the keys, loads the file named by each CPData value and
 * builds the record list, so packs and settings must be in place before that call. With CPDatabase
 * set, loading also takes pack states from Enabled.cp, or creates that file when there is none.
 * The lists carry a cursor that First, Next and FindById move and GetCurrent reads. The closing
 * tests drive a datastore list alone, without registry or files.
 */
#include "repository/rep/packdatabase.h"

#include "repository/cph/contentpack.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/tests/reg_temp_roots.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kApricot = "A1000000-0000-0000-0000-000000000001";
constexpr const char* kZebra = "A2000000-0000-0000-0000-000000000002";
constexpr const char* kBanana = "A3000000-0000-0000-0000-000000000003";
constexpr const char* kVolume = "D1000000-0000-0000-0000-000000000001";

class RepContentPackDatabase : public RegTempRoots {
protected:
    // Writes a pack file and its key under root's key; answers the GUID text in the
    // program's form.
    void AddPack(const std::string& key, const char* id, const char* name, std::int32_t root = 2,
                 bool volumes = true, bool datastores = true) {
        cph_ContentPack pack;
        // The id is braced inside the pack file but bare in the registry key name, so both
        // spellings occur in each pack set up here.
        pack.id = std::string("{") + id + "}";
        pack.name = name;
        // The number is text with a suffix; the loaded record answers 12 for it from
        // GetPackNumber.
        pack.number = "12th";
        pack.universe = {"U1000000-0000-0000-0000-000000000001", "Home", "two", "three", "four"};
        if (volumes)
            pack.volumes = {{kVolume, "Disc", "s"}};
        if (datastores)
            pack.datastores = {{"E1000000-0000-0000-0000-000000000001", "CoreDatastore", "",
                                "615C3251-2524-11d4-B675-00105AAA78C9", "clip.mgr", kVolume}};
        // The counter keeps files apart when a name repeats: two packs called apricot in one test
        // land in apricot0 and apricot1, so the second does not overwrite the first.
        const std::string file =
            (m_folder / (std::string(name) + std::to_string(m_files++))).string();
        const auto bytes = pack.Write();
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a load can open it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        auto* registry = reg_Registry::Instance();
        const std::string packKey = key + "\\" + id;
        registry->WriteString(packKey, "CPData", file, true, root);
        // Volume state sits in a subkey of the pack's key, named by the braced volume GUID. It is
        // written even when volumes is false, so in that case only the pack file lacks the volume.
        registry->WriteDWord(packKey + "\\{" + kVolume + "}", "InstallFlag", 1, true, root);
        registry->WriteString(packKey + "\\{" + kVolume + "}", "Location", "/srv/disc", true, root);
    }
    void SetDatabase() {
        reg_Registry::Instance()->WriteString("ContentPacks", "CPDatabase",
                                              (m_folder / "CPDatabase").string(), true, 2);
    }
    std::string EnabledFile() const { return (m_folder / "Enabled.cp").string(); }
    std::string ReadEnabled() const {
        // Binary mode keeps line ends as stored, so a stray CR would make a comparison fail. A
        // missing file reads as empty text.
        std::ifstream in(EnabledFile(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<std::string> Names(rep_ContentPackDatabase& database) {
        std::vector<std::string> names;
        for (const auto& record : database.GetList().Records())
            names.push_back(record.GetName());
        return names;
    }

    int m_files = 0;
};

TEST_F(RepContentPackDatabase, HoldsRecordsInByteOrderOfNames) {
    SetDatabase();
    for (const auto& [id, name] :
         {std::pair{kApricot, "apricot"}, {kZebra, "Zebra"}, {kBanana, "banana"}})
        AddPack("ContentPacks", id, name);
    reg_Registry::Instance()->WriteString("ContentPacks", "ContentPackIcons", "/icons", true, 2);
    reg_Registry::Instance()->WriteString("ContentPacks", "ShortcutBarIcons", "/bar", true, 2);
    rep_ContentPackDatabase database;
    database.LoadPackDatabase();
    // The packs were added as apricot, Zebra, banana. Names compare by byte value, and 'Z' (0x5A)
    // comes before 'a' (0x61), so Zebra leads and apricot is the record at index 1 below.
    EXPECT_EQ(Names(database), (std::vector<std::string>{"Zebra", "apricot", "banana"}));
    // ContentPackIcons is set once on the parent key, and a pack found under that key answers it
    // as its own icon path.
    EXPECT_EQ(database.GetContentPackIcon(typ_GUID(kZebra)), "/icons");
    EXPECT_EQ(database.GetShortcutBarIcons(), (std::vector<typ_String>{"/bar"}));

    auto& pack = database.GetList().Records()[1];
    EXPECT_EQ(pack.GetPackNumber(), 12);
    EXPECT_EQ(pack.GetUniverse().m_text3, "four"); // universe texts 2, 3, 5, 4
    ASSERT_EQ(pack.GetVolumes().Records().size(), 1u);
    EXPECT_TRUE(pack.GetVolumes().Records()[0].IsInstalled());
    EXPECT_EQ(pack.GetVolumes().Records()[0].GetLocation(), "/srv/disc");
    EXPECT_EQ(pack.GetDataStores().Records()[0].GetJoinedPath(), "clip.mgr");
    EXPECT_NE(database.GetList().FindDataStore(typ_GUID("E1000000-0000-0000-0000-000000000001")),
              nullptr);
    // Every record in name order, LF only.
    EXPECT_EQ(ReadEnabled(), typ_GUID(kZebra).GetString() + "*Y\n" +
                                 typ_GUID(kApricot).GetString() + "*Y\n" +
                                 typ_GUID(kBanana).GetString() + "*Y\n");
}

TEST_F(RepContentPackDatabase, EnabledFileSwitchesPacksOff) {
    SetDatabase();
    for (const auto& [id, name] :
         {std::pair{kApricot, "apricot"}, {kZebra, "Zebra"}, {kBanana, "banana"}})
        AddPack("ContentPacks", id, name);
    // Braces and a CR before the LF must not hide apricot's N. Zebra's line has no letter after
    // the star, which leaves the pack on. The empty line ends the list, so banana's N has no
    // effect.
    std::ofstream(EnabledFile(), std::ios::binary) << "{" << kApricot << "}*N\r\n"
                                                   << kZebra << "*\n\n"
                                                   << kBanana << "*N\n";
    rep_ContentPackDatabase database;
    database.LoadPackDatabase();
    auto& list = database.GetList();
    ASSERT_TRUE(list.FindById(typ_GUID(kApricot)));
    EXPECT_FALSE(list.GetCurrent().IsEnabled());
    ASSERT_TRUE(list.FindById(typ_GUID(kZebra)));
    EXPECT_TRUE(list.GetCurrent().IsEnabled()); // neither Y nor N
    EXPECT_FALSE(list.FindById(typ_GUID(kVolume)));
    EXPECT_EQ(list.GetCurrent().GetName(), "Zebra"); // the cursor stays
    ASSERT_TRUE(list.FindById(typ_GUID(kBanana)));
    EXPECT_TRUE(list.GetCurrent().IsEnabled()); // after the blank line
}

// The list is written under a name made anew beside it: a link planted under the name an earlier
// version used (the file's name, ".tmp" and the process number) leads nowhere.
TEST_F(RepContentPackDatabase, EnabledFileIsNeverWrittenThroughAPlantedName) {
    SetDatabase();
    AddPack("ContentPacks", kApricot, "apricot");
    const fs::path victim = m_folder / "victim";
    std::ofstream(victim) << "kept";
    // Were this link opened for writing, the text in victim would be lost, which the last read of
    // the test would show.
    fs::create_symlink(victim, EnabledFile() + ".tmp" + std::to_string(::getpid()));
    rep_ContentPackDatabase database;
    database.LoadPackDatabase();
    EXPECT_EQ(ReadEnabled(), std::string(kApricot) + "*Y\n");
    std::ifstream in(victim);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "kept");
    // ReadEnabled follows links, so the text alone cannot tell a link from a file; this shows that
    // the name itself holds no link.
    EXPECT_FALSE(fs::is_symlink(EnabledFile()));
}

TEST_F(RepContentPackDatabase, PacksWithoutVolumesOrDatastoresAreSkipped) {
    // Four keys must be dropped, each for its own reason: no volumes, no datastores, a file of
    // only three bytes, and a path where no file exists. Only banana is whole, which leaves one
    // record and four log lines.
    AddPack("ContentPacks", kApricot, "apricot", 2, false, true);
    AddPack("ContentPacks", kZebra, "Zebra", 2, true, false);
    AddPack("ContentPacks", kBanana, "banana");
    std::ofstream((m_folder / "cut").string()) << "\xFF\xFF\x02";
    reg_Registry::Instance()->WriteString("ContentPacks\\A4000000-0000-0000-0000-000000000004",
                                          "CPData", (m_folder / "cut").string(), true, 2);
    reg_Registry::Instance()->WriteString("ContentPacks\\A5000000-0000-0000-0000-000000000005",
                                          "CPData", (m_folder / "gone").string(), true, 2);
    dia_DiagnosticLogger::Instance().Reset();
    // The logger owns the sink from here on and log only borrows it, so the lines are counted
    // before the Reset further down.
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(1)));
    rep_ContentPackDatabase database;
    database.LoadPackDatabase();
    EXPECT_EQ(Names(database), (std::vector<std::string>{"banana"}));
    EXPECT_EQ(log->GetLines().size(), 4u) << "each skipped pack is logged once";
    dia_DiagnosticLogger::Instance().Reset();
    EXPECT_FALSE(fs::exists(EnabledFile())); // without CPDatabase nothing is written
}

TEST_F(RepContentPackDatabase, AddedKeysGiveRecordsOfTheirOwn) {
    AddPack("ContentPacks", kApricot, "apricot");
    const std::string older = "SOFTWARE\\Halvorn Tessary\\Quillan\\ContentPacks";
    // This pack has the same GUID and name as the first but lies under another key and root.
    // Records are not merged by id, so the count goes from 1 to 2 once the key is added.
    AddPack(older, kApricot, "apricot", 3);
    reg_Registry::Instance()->WriteString(older, "ShortcutBarIcons", "/older-bar", true, 3);
    rep_ContentPackDatabase database;
    database.LoadPackDatabase();
    EXPECT_EQ(Names(database).size(), 1u);
    // Adding a key loads its packs and bar icons at once; no second LoadPackDatabase call is
    // needed.
    EXPECT_TRUE(database.AddContentPackKey(older));
    EXPECT_EQ(Names(database).size(), 2u);
    EXPECT_EQ(database.GetShortcutBarIcons(), (std::vector<typ_String>{"/older-bar"}));
}

// With no element to stand on, each cursor move answers false, the walk counts as done from the
// start, and a null GUID matches nothing.
TEST(RepDataStoreList, EmptyListWalksNothing) {
    rep_DataStoreList list;
    EXPECT_FALSE(list.First());
    EXPECT_FALSE(list.FindById(typ_GUID()));
    EXPECT_TRUE(list.Records().empty());
    EXPECT_TRUE(list.IsDone());
    EXPECT_FALSE(list.Next());
}

} // namespace

namespace {

TEST(RepDataStoreList, LoadsThePackFilesDatastoresInOrder) {
    rep_DataStoreList list;
    // Loading no datastores counts as success, so true from Load does not promise that First will
    // find an entry.
    EXPECT_TRUE(list.Load(typ_GUID(kApricot), {}));
    const std::vector<cph_DataStore> datastores = {
        {"{E1000000-0000-0000-0000-000000000001}", "First", "", "t", "a.mgr", kVolume},
        {"E2000000-0000-0000-0000-000000000002", "Second", "", "t", "b.mgr", kVolume}};
    ASSERT_TRUE(list.Load(typ_GUID(kApricot), datastores));
    ASSERT_TRUE(list.First());
    EXPECT_EQ(list.GetCurrent().GetName(), "First");
    EXPECT_EQ(list.GetCurrent().GetPackId(), typ_GUID(kApricot));
    EXPECT_EQ(list.GetCurrent().GetVolumeId(), typ_GUID(kVolume));
    // The walk goes from entry 0 to entry 1, and the next move answers false and leaves the list
    // done. GetCurrent is read only after a move that answered true.
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(list.GetCurrent().GetId(), typ_GUID("E2000000-0000-0000-0000-000000000002"));
    EXPECT_FALSE(list.Next());
    EXPECT_TRUE(list.IsDone());
}

} // namespace
