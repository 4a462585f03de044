#include "repository/rep/manager.h"

#include "repository/cph/contentpack.h"
#include "repository/rep/brokerserver.h"
#include "repository/rep/facade.h"
#include "repository/rep/objectset.h"
#include "repository/rep/packdatabase.h"
#include "repository/rep/paths.h"
#include "repository/rep/register.h"

#include "mgr_testcatalogue.h"
#include "rep_testdoubles.h"

#include "core/aim/addin.h"
#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/flt/structuredstorage.h"
#include "core/prs/accessors.h"
#include "core/tests/reg_temp_roots.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/doc/treehelpers.h"
#include "document/flt/filters.h"
#include "document/tpl/templatebroker.h"
#include "document/tpl/templates.h"
#include "repository/rep/graphicobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace mgrtest;

constexpr const char* kPackA = "A1000000-0000-0000-0000-00000000000A";
constexpr const char* kPackB = "A2000000-0000-0000-0000-00000000000B";
constexpr const char* kUniverse = "E5000000-0000-0000-0000-000000000001";
constexpr const char* kGraphicKind = "615C3251-2524-11d4-B675-00105AAA78C9";

// Records what the repository shows the user, in order.
class RecordingUI : public rep_PathsUII {
public:
    // Keeps a reference to the fixture's list. The fixture hands this object to rep_Paths and
    // resets rep_Paths in TearDown, before the list is destroyed.
    explicit RecordingUI(std::vector<std::string>& log) : m_log(log) {}
    // The three questions are refused without an entry in the list, so the recorded text consists
    // of messages, window switching and wait cursors.
    bool AskBrowseOnly(const typ_String&, typ_String&) override { return false; }
    bool AskBrowse(const typ_String&, typ_String&, bool&) override { return false; }
    bool AskInsertDisk(const typ_String&) override { return false; }
    void ShowMissingFiles() override { m_log.emplace_back("4899"); }
    void Notify(bool) override { m_log.emplace_back("notify"); }
    void EnableMainWindow(bool enable) override { m_log.emplace_back(enable ? "on" : "off"); }
    void BeginWaitCursor() override { m_log.emplace_back("busy"); }
    void EndWaitCursor() override { m_log.emplace_back("idle"); }

private:
    std::vector<std::string>& m_log;
};

// Answers with a location the test chose, or refuses.
class ScriptedResolver : public rep_IResolvePath {
public:
    ScriptedResolver(std::vector<std::string>& log, std::optional<std::string> location)
        : m_log(log), m_location(std::move(location)) {}
    // The two methods log different words, which lets a test tell whether the repository asked the
    // plain question or the one that may switch the pack off.
    bool ResolveMedia(const typ_GUID&, const typ_String&, const typ_String&,
                      typ_String& location) override {
        m_log.emplace_back("media");
        return Answer(location);
    }
    bool ResolveMediaOrDisable(const typ_GUID&, const typ_String&, const typ_String&,
                               typ_String& location) override {
        m_log.emplace_back("media-or-disable");
        return Answer(location);
    }

private:
    // A refusal returns false and leaves the caller's location as it was. A scripted location is
    // given again on each call, so one resolver can serve several questions.
    bool Answer(typ_String& location) {
        if (m_location)
            location = *m_location;
        return m_location.has_value();
    }
    std::vector<std::string>& m_log;
    std::optional<std::string> m_location;
};

// Throws the given code for its first failures, then answers with one entry named after it.
class FailingDatastore : public rep_Datastore {
public:
    // The connection is handed on to the base class, and the failure count is the number of
    // queries that will throw before one succeeds.
    FailingDatastore(typ_String name, typ_String connection, std::int32_t code, int failures)
        : rep_Datastore(name, std::move(connection)), m_code(code), m_failures(failures) {}
    using rep_Datastore::ReadObject;
    bool ReadObject(std::string_view, prs_PersistentObject&) override { return false; }
    bool Open(const typ_String& connection) override {
        rep_Datastore::Open(connection);
        m_open = true;
        return true;
    }
    bool Close() override {
        m_open = false;
        return true;
    }
    bool IsDatastoreOpen() override { return m_open; }
    void ExecuteQuery(std::string_view, const rep_QueryParameters*,
                      rep_ObjectSet& result) override {
        // Counted before the throw, so failed attempts are included and a test can see whether the
        // manager tried again.
        ++calls;
        // The count drops on each call, thrown or not. With one failure the first call sees 1 and
        // throws, and the second sees 0 and answers; with none the first call already answers.
        if (m_failures-- > 0)
            throw rep_RepositoryException(m_code);
        result.Add(prs_ObjectProxy(typ_GUID("F0000000-0000-0000-0000-000000000001"), nullptr),
                   "from " + Getname());
    }
    void VerifyConnection() override {}

    int calls = 0;
    // Public so that a test can present the store as connected or disconnected without going
    // through Open.
    bool m_open = false;

private:
    std::int32_t m_code;
    int m_failures;
};

// Describes a volume for WritePack. The id is a borrowed pointer that must last until WritePack
// returns, and the location is an owned string.
struct Volume {
    const char* id;
    bool installed;
    std::string location;
};

// Describes a datastore for WritePack. The volume field repeats the id of one of the pack's
// volumes, and the path is relative to that volume's location.
struct Store {
    const char* id;
    const char* name;
    const char* type;
    const char* path;
    const char* volume;
};

class RepRepositoryManager : public RegTempRoots {
protected:
    // The paths object is reset before the recording interface is installed, because a later reset
    // would drop it. No repository is started here, so each test can still write its packs.
    void SetUp() override {
        RegTempRoots::SetUp();
        aim_addin::Instance().Reset();
        doc_RegisterDocumentModel();
        rep_Paths::ResetForTesting();
        rep_Paths::Instance()->SetUI(std::make_unique<RecordingUI>(m_shown));
        reg_Registry::Instance()->WriteString("ContentPacks", "CPDatabase",
                                              (m_folder / "CPDatabase").string(), true, 2);
    }
    // Unregistering comes first because shutdown writes the enabled choices, which needs the
    // temporary folder and registry that the last step takes away. Resetting the paths then
    // releases the interface that refers to m_shown.
    void TearDown() override {
        rep_UnregisterRepository();
        rep_Paths::ResetForTesting();
        aim_addin::Instance().Reset();
        RegTempRoots::TearDown();
    }

    // Produces both halves of an installed pack: the .cp file, and the registry keys that lead to
    // it and record the state of each volume. Call it before the first Facade(), as the packs are
    // picked up when the repository is registered.
    void WritePack(const char* id, const char* name, std::vector<Volume> volumes,
                   std::vector<Store> stores, const char* universe = "", bool required = false) {
        cph_ContentPack pack;
        pack.id = std::string("{") + id + "}";
        pack.name = name;
        pack.number = "1";
        pack.required = required;
        pack.universe = {universe, "World", "", "", ""};
        for (const auto& volume : volumes)
            pack.volumes.push_back({volume.id, std::string("Disc ") + name, ""});
        for (const auto& store : stores)
            pack.datastores.push_back(
                {store.id, store.name, "", store.type, store.path, store.volume});
        const auto bytes = pack.Write();
        const std::string file = (m_folder / (std::string(name) + ".cp")).string();
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the registry names it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        auto* registry = reg_Registry::Instance();
        // Pack keys carry the bare GUID, volume keys the GUID in braces. The install flag and
        // location come from the test, so a volume can be recorded with a location and still count
        // as not installed.
        const std::string key = std::string("ContentPacks\\") + id;
        registry->WriteString(key, "CPData", file, true, 2);
        for (const auto& volume : volumes) {
            const std::string volumeKey = key + "\\{" + volume.id + "}";
            registry->WriteDWord(volumeKey, "InstallFlag", volume.installed ? 1 : 0, true, 2);
            registry->WriteString(volumeKey, "Location", volume.location, true, 2);
        }
    }
    // A graphics catalogue in its own folder, answering "catalogue.mgr".
    std::string Catalogue(const std::string& folder,
                          const testdata::CatalogueDescription& description) {
        const fs::path path = m_folder / folder;
        fs::create_directories(path);
        testdata::WriteCatalogue(description, path.string());
        return path.string();
    }
    // Sets up a pack with one installed volume and one graphics datastore on it, using the pack's
    // name for its folder as well. Two packs in one test therefore need different names.
    void GraphicPack(const char* id, const char* name, const testdata::CatalogueDescription& d,
                     const char* universe = "") {
        const std::string folder = Catalogue(name, d);
        // Derives related ids by replacing the first character: pack A1000000-… gets volume
        // D1000000-… and datastore E1000000-….
        const std::string volume = std::string("D") + (id + 1);
        // WritePack receives raw pointers, so the string has to live somewhere until it returns. A
        // later push_back may move earlier strings, which does no harm because only the newest one
        // is used, and only during this call.
        m_volumeIds.push_back(volume);
        WritePack(id, name, {{m_volumeIds.back().c_str(), true, folder}},
                  {{(std::string("E") + (id + 1)).c_str(), "CoreDatastore", kGraphicKind,
                    "catalogue.mgr", m_volumeIds.back().c_str()}},
                  universe);
    }

    // May be called as often as a test likes, since registering again keeps the existing facade.
    // The reference is good until rep_UnregisterRepository runs.
    rep_RepositoryImpl& Facade() {
        rep_RegisterRepository();
        return *dynamic_cast<rep_RepositoryImpl*>(rep_Repository::Get());
    }
    rep_RepositoryManager& Manager() { return Facade().GetManager(); }

    using Answer = std::vector<std::string>; // "GUID name"
    // Runs a named query through the facade and flattens the result to "GUID name" strings in the
    // order of the result set. The optional parameter is passed as p0; with null the parameter
    // list stays empty.
    Answer Query(const std::string& name, const char* parameter = nullptr) {
        rep_QueryParameters list;
        if (parameter)
            list.Set("p0", typ_Variant(parameter));
        const auto set = Facade().ExecuteQuery(name, &list);
        Answer answer;
        for (auto it = set->Begin(); !it.IsDone(); it.Next()) {
            typ_String id = it.GetObjectRef().GetGUID().GetString();
            // GUID letters are brought to upper case so that answers compare equal to the
            // constants. The cast to unsigned char is needed because std::toupper is undefined for
            // negative values.
            for (char& c : id)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            answer.push_back(id + " " + it.GetName());
        }
        return answer;
    }

    // A pack of one failing datastore added to the running manager.
    FailingDatastore& AddFailingPack(const char* packId, const char* name, std::int32_t code,
                                     int failures, bool open = true) {
        // The connection names a file that exists, so a store that starts out closed can be
        // reopened when the manager checks it.
        auto datastore =
            std::make_unique<FailingDatastore>(name, m_present.string(), code, failures);
        datastore->m_open = open;
        // Taken before ownership moves on. Moving a unique_ptr leaves the object where it is, so
        // the reference stays good for as long as the manager keeps the pack.
        FailingDatastore& result = *datastore;
        auto server = std::make_unique<rep_BrokerServer>(20, 5, true);
        server->SetStore(std::move(datastore));
        auto pack = std::make_unique<rep_ContentPack>(typ_GUID(packId), typ_GUID());
        pack->SetEnabled(true);
        pack->RegisterBrokerServer(typ_GUID(packId), std::move(server));
        // A pack added under an id already in use takes the place of the earlier one. The loops
        // that add kPackB again and again depend on this to start each round with a fresh failure
        // count.
        Manager().AddContentPack(std::move(pack));
        return result;
    }

    // Reads in binary mode so that line ends can be compared exactly. A file that cannot be opened
    // gives an empty string.
    std::string EnabledFile() const {
        std::ifstream in(m_folder / "Enabled.cp", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::string> m_shown;
    std::vector<std::string> m_volumeIds;
    // Initialised while the fixture is being constructed, before SetUp, so it relies on the base
    // class having m_folder ready by then. The stream closes at once and leaves a small file on
    // disk.
    const fs::path m_present = [this] {
        const fs::path file = m_folder / "present.mgr";
        std::ofstream(file) << "x";
        return file;
    }();
};

// Builds a catalogue in which both graphics share one category and one keyword. A query for
// kNature therefore yields two entries from each pack that uses it, before equal objects are
// merged.
testdata::CatalogueDescription TwoGraphics(const char* first, const char* firstName,
                                           const char* second, const char* secondName) {
    testdata::CatalogueDescription d;
    d.categories = {{kNature, "Nature", {}}};
    d.keywords = {{kRed, "red", {}}};
    d.volumes = {{1, kVolumeOne}};
    for (auto [id, name] : {std::pair{first, firstName}, {second, secondName}}) {
        testdata::CatalogueItem item = Item(id, name, "clip.wmf");
        item.categories = {kNature};
        item.keywords = {kRed};
        d.items.push_back(item);
    }
    return d;
}

// kApple is in both packs under names that differ in case. The first pack's spelling survives, and
// the merged list is ordered by name: cherry was stored first but comes out last.
TEST_F(RepRepositoryManager, TwoPacksMergeTheirAnswersAndListAnEqualObjectOnce) {
    GraphicPack(kPackA, "first", TwoGraphics(kCherry, "cherry", kApple, "Apple"));
    GraphicPack(kPackB, "second", TwoGraphics(kApple, "apple", kBanana, "Banana"));
    const Answer answer = Query("GraphicsByCategory", kNature);
    EXPECT_EQ(answer, (Answer{std::string(kApple) + " Apple", std::string(kBanana) + " Banana",
                              std::string(kCherry) + " cherry"}));
    // The built-in pack is listed after the two written here. It is asked as well, which is why
    // the cursor counts below are three and not two.
    const auto ids = Facade().GetContentPackIds();
    EXPECT_EQ(ids->Ids(),
              (std::vector<typ_GUID>{typ_GUID(kPackA), typ_GUID(kPackB), guid_BuiltInContentPack}));
    // One busy begin and end per pack.
    EXPECT_EQ(std::count(m_shown.begin(), m_shown.end(), "busy"), 3);
    EXPECT_EQ(std::count(m_shown.begin(), m_shown.end(), "idle"), 3);
}

TEST_F(RepRepositoryManager, PackBoundToAUniverseAnswersOnlyWhileItIsCurrent) {
    GraphicPack(kPackA, "free", TwoGraphics(kApple, "apple", kBanana, "banana"));
    GraphicPack(kPackB, "bound", TwoGraphics(kCherry, "cherry", kSkyBlue, "sky"), kUniverse);
    // Before a universe is chosen only the unbound pack answers, with its two graphics. The
    // matching universe adds the bound pack's two, and another universe takes them away again.
    EXPECT_EQ(Query("GraphicsByCategory", kNature).size(), 2u);
    Facade().m_currentUniverse = typ_GUID(kUniverse);
    EXPECT_EQ(Query("GraphicsByCategory", kNature).size(), 4u);
    Facade().m_currentUniverse = typ_GUID("E6000000-0000-0000-0000-000000000001");
    EXPECT_EQ(Query("GraphicsByCategory", kNature).size(), 2u);
    EXPECT_EQ(Facade().GetContentPackUniverseId(typ_GUID(kPackB)), typ_GUID(kUniverse));
}

TEST_F(RepRepositoryManager, FailureOfASecondPackIsReportedOnlyForItsKind) {
    struct Case {
        const char* name;
        std::int32_t code;
        bool shown;
    };
    // Four of these kinds report code 5, while CompleteDatastore reports 1, 3 and 7 but not 8 or
    // 0. A store of another name stays silent even for code 5. Code 2 is left to the tests on lost
    // connections.
    const Case cases[] = {
        {"CoreDatastore", 5, true},      {"ReadWriteGraphicsDatastore", 5, true},
        {"QuotesDatastore", 5, true},    {"LayoutDatastore", 5, true},
        {"CompleteDatastore", 1, true},  {"CompleteDatastore", 3, true},
        {"CompleteDatastore", 7, true},  {"CompleteDatastore", 8, false},
        {"CompleteDatastore", 0, false}, {"OtherDatastore", 5, false},
    };
    // This store never fails. Its entry has to come through in each round, which shows that one
    // pack's error does not cost the user the other packs' answers.
    AddFailingPack(kPackA, "FirstDatastore", 0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        AddFailingPack(kPackB, c.name, c.code, 1);
        // Cleared after the pack is added, so the list holds only what the query itself caused.
        m_shown.clear();
        const Answer answer = Query("Anything");
        EXPECT_EQ(answer, (Answer{"F0000000-0000-0000-0000-000000000001 from FirstDatastore"}));
        const bool shown = std::ranges::find(m_shown, "4899") != m_shown.end();
        EXPECT_EQ(shown, c.shown);
        if (shown) { // the main window is disabled around the message
            // Searched as an unbroken run, so nothing may come between disabling the window, the
            // message and enabling it again.
            const std::vector<std::string> around{"off", "4899", "on"};
            EXPECT_NE(std::ranges::search(m_shown, around).begin(), m_shown.end());
        }
        // A failed query, reported or not, must leave both packs switched on.
        EXPECT_TRUE(Facade().IsContentPackEnabled(typ_GUID(kPackA)));
        EXPECT_TRUE(Facade().IsContentPackEnabled(typ_GUID(kPackB)));
    }
}

TEST_F(RepRepositoryManager, LostConnectionIsRetriedOnceAfterAMendedConnection) {
    struct Case {
        int failures;
        bool open;
        int calls;
        bool answered;
    };
    // Closed with its file present: validation reopens it and the call is repeated once.
    const Case cases[] = {{1, false, 2, true}, {5, false, 2, false}, {1, true, 1, false}};
    // With one failure and a closed store, the first call throws, the store is reopened and the
    // second call answers. With five failures the second call throws too and no third is made. A
    // store that still claims to be open is not repaired, so its single call is final.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failures) + (c.open ? " open" : " closed"));
        auto& datastore = AddFailingPack(kPackB, "CoreDatastore", 2, c.failures, c.open);
        m_shown.clear();
        const Answer answer = Query("Anything");
        EXPECT_EQ(datastore.calls, c.calls);
        EXPECT_EQ(answer.size(), c.answered ? 1u : 0u);
        // The message appears once when the query is given up, even after two failed calls, and
        // not at all when the repeat succeeds.
        EXPECT_EQ(std::ranges::count(m_shown, "4899"), c.answered ? 0 : 1);
    }
}

// The whole list is compared without clearing it first, so starting the repository and adding a
// pack must record nothing. The notice falls between the failing pack's busy and idle; the second
// pair belongs to the built-in pack, which is asked afterwards.
TEST_F(RepRepositoryManager, CompleteDatastoreLosingItsConnectionNotifiesUnlessOnDisk) {
    AddFailingPack(kPackB, "CompleteDatastore", 2, 1, true);
    Query("Anything");
    EXPECT_EQ(m_shown, (std::vector<std::string>{"busy", "notify", "idle", "busy", "idle"}));
}

TEST_F(RepRepositoryManager, ResolvesVolumePathsAndSwitchesThePackOffOnlyWhenAskingWasAllowed) {
    const fs::path disc = m_folder / "disc";
    fs::create_directories(disc / "art");
    // Only art/x.mgr exists on the disc. The second pack names art/missing.mgr on the same disc,
    // which gives an installed volume whose file is absent.
    std::ofstream(disc / "art" / "x.mgr") << "x";
    WritePack(kPackA, "media", {{"D1000000-0000-0000-0000-00000000000D", false, "/nowhere"}},
              {{"E1000000-0000-0000-0000-00000000000E", "CoreDatastore", kGraphicKind, "art/x.mgr",
                "D1000000-0000-0000-0000-00000000000D"}});
    WritePack(kPackB, "disk", {{"D2000000-0000-0000-0000-00000000000D", true, disc.string()}},
              {{"E2000000-0000-0000-0000-00000000000E", "CoreDatastore", kGraphicKind,
                "art/missing.mgr", "D2000000-0000-0000-0000-00000000000D"}});
    rep_RepositoryImpl& facade = Facade();
    const typ_GUID media("D1000000-0000-0000-0000-00000000000D");
    typ_String path;

    // Installed, file missing: no asking, the path is still given.
    ASSERT_TRUE(facade.SetResolvePathHandler(
                    std::make_unique<ScriptedResolver>(m_shown, std::nullopt)) == nullptr);
    m_shown.clear();
    // The result says whether the file was found, while the path is filled in either way. Callers
    // must go by the return value and not by whether the path is empty.
    EXPECT_FALSE(facade.ResolveVolumePath(typ_GUID("D2000000-0000-0000-0000-00000000000D"),
                                          "art/missing.mgr", path, true));
    EXPECT_EQ(path, (disc / "art" / "missing.mgr").string());
    EXPECT_TRUE(m_shown.empty());

    // Pack off at loading (volume not installed); the user switches it on.
    EXPECT_FALSE(facade.IsContentPackEnabled(typ_GUID(kPackA)));
    EXPECT_TRUE(facade.EnableContentPack(typ_GUID(kPackA), true));
    // Refused without asking keeps the pack; refused when asking was allowed switches it off.
    EXPECT_FALSE(facade.ResolveVolumePath(media, "art/x.mgr", path, false));
    EXPECT_TRUE(facade.IsContentPackEnabled(typ_GUID(kPackA)));
    EXPECT_FALSE(facade.ResolveVolumePath(media, "art/x.mgr", path, true));
    EXPECT_FALSE(facade.IsContentPackEnabled(typ_GUID(kPackA)));
    // The last argument picks the question: false led to ResolveMedia and true to
    // ResolveMediaOrDisable. Each call asked exactly once.
    EXPECT_EQ(m_shown, (std::vector<std::string>{"media", "media-or-disable"}));

    // A location ending in two separators keeps one, for the rest of the run.
    facade.SetResolvePathHandler(std::make_unique<ScriptedResolver>(m_shown, disc.string() + "//"));
    // The pack was switched off just above, yet its volume can still be resolved. The remembered
    // location ends in one slash, so adding "art/x.mgr" gives a clean join without a doubled
    // separator.
    EXPECT_TRUE(facade.ResolveVolumePath(media, "art/x.mgr", path, true));
    EXPECT_EQ(path, (disc / "art" / "x.mgr").string());
    // Reads the volume's record from the pack database, which shows that the answered location was
    // stored and not merely used for the one path.
    const auto* volume = facade.GetContentPackDatabase()->GetList().FindVolume(media);
    EXPECT_EQ(volume->GetLocation(), disc.string() + "/");

    // Without a handler nothing is asked.
    facade.SetResolvePathHandler(nullptr);
    // The volume now has a usable location but no such file, and the next call passes a pack's
    // GUID where no volume has that id. Both simply return false.
    EXPECT_FALSE(facade.ResolveVolumePath(media, "art/none.mgr", path, true));
    EXPECT_FALSE(facade.ResolveVolumePath(typ_GUID(kPackA), "art/x.mgr", path, true));
}

TEST_F(RepRepositoryManager, PackQueriesAnswerFromTheRecords) {
    // One pack covers several cases: a volume that is not installed with two datastores, an
    // installed volume, and a datastore whose kind is not recognised.
    WritePack(
        kPackA, "media",
        {{"D1000000-0000-0000-0000-00000000000D", false, "/nowhere"},
         {"D2000000-0000-0000-0000-00000000000D", true, "/srv/disc"}},
        {{"E1000000-0000-0000-0000-00000000000E", "CoreDatastore", kGraphicKind, "a.mgr",
          "D1000000-0000-0000-0000-00000000000D"},
         {"E2000000-0000-0000-0000-00000000000E", "LayoutDatastore",
          "615C3251-2524-11d4-B675-00105AAA78CA", "b.mgr", "D1000000-0000-0000-0000-00000000000D"},
         {"E3000000-0000-0000-0000-00000000000E", "Strange", "615C3251-2524-11d4-B675-00105AAA7800",
          "c.mgr", "D2000000-0000-0000-0000-00000000000D"}},
        kUniverse);
    rep_RepositoryImpl& facade = Facade();
    // Both datastores on the missing volume exist with empty paths; the unknown kind is skipped.
    const rep_ContentPack* pack = facade.GetManager().FindContentPack(typ_GUID(kPackA));
    ASSERT_NE(pack, nullptr);
    // One volume that is not installed is enough to load the pack switched off, even though its
    // other volume is installed.
    EXPECT_FALSE(pack->IsEnabled());
    ASSERT_EQ(pack->GetServers().size(), 2u);
    for (const auto& [id, server] : pack->GetServers()) {
        const auto* datastore = dynamic_cast<rep_Datastore*>(server->GetStore());
        ASSERT_NE(datastore, nullptr);
        // The servers are created anyway and linked to their pack, but "a.mgr" and "b.mgr" are not
        // turned into paths while their volume is missing.
        EXPECT_EQ(datastore->Getconnection(), "");
        EXPECT_EQ(server->GetContentPack(), pack);
    }
    // Starts as true, so the check for false fails if the call reports success without setting the
    // flag. The return value says whether the volume is known, the flag whether it is installed.
    bool installed = true;
    typ_String text;
    EXPECT_TRUE(
        facade.IsVolumeInstalled(typ_GUID("D1000000-0000-0000-0000-00000000000D"), installed));
    EXPECT_FALSE(installed);
    // The record does hold "/nowhere" for this volume, but a location is handed out only for an
    // installed one.
    EXPECT_FALSE(
        facade.GetInstalledVolumeLocation(typ_GUID("D1000000-0000-0000-0000-00000000000D"), text));
    EXPECT_TRUE(
        facade.GetInstalledVolumeLocation(typ_GUID("D2000000-0000-0000-0000-00000000000D"), text));
    EXPECT_EQ(text, "/srv/disc");
    EXPECT_TRUE(facade.GetVolumeName(typ_GUID("D2000000-0000-0000-0000-00000000000D"), text));
    EXPECT_EQ(text, "Disc media");
    EXPECT_FALSE(facade.GetVolumeName(typ_GUID(kPackB), text));
    rep_UniverseData universe;
    EXPECT_TRUE(facade.GetUniverseData(typ_GUID(kUniverse), universe));
    EXPECT_EQ(universe.m_text1, "World");
    EXPECT_FALSE(facade.GetUniverseData(typ_GUID(kPackB), universe));
    // The built-in pack stays on; unknown packs are neither on nor switchable.
    EXPECT_FALSE(facade.EnableContentPack(guid_BuiltInContentPack, false));
    EXPECT_TRUE(facade.IsContentPackEnabled(guid_BuiltInContentPack));
    EXPECT_FALSE(facade.EnableContentPack(typ_GUID(kPackB), true));
    EXPECT_FALSE(facade.IsContentPackEnabled(typ_GUID(kPackB)));
    // An unknown pack yields the null GUID here, not an error, so on this result alone it cannot
    // be told from a pack without a universe.
    EXPECT_TRUE(facade.GetContentPackUniverseId(typ_GUID(kPackB)).IsNull());
}

TEST_F(RepRepositoryManager, ShutdownWritesTheUsersChoicesOnly) {
    const std::string folder = Catalogue("cat", TwoGraphics(kApple, "a", kBanana, "b"));
    // Enabled.cp from the last run: A and C were on, B was off (and is required).
    constexpr const char* kPackC = "A3000000-0000-0000-0000-00000000000C";
    constexpr const char* kPackD = "A4000000-0000-0000-0000-00000000000D";
    // Each line is a GUID, a star and Y or N. Pack D is left out on purpose, to be met for the
    // first time in this run. The temporary stream closes with the statement, before the
    // repository reads the file.
    std::ofstream(m_folder / "Enabled.cp") << typ_GUID(kPackA).GetString() << "*Y\n"
                                           << typ_GUID(kPackB).GetString() << "*N\n"
                                           << typ_GUID(kPackC).GetString() << "*N\n";
    // Differs from GraphicPack in letting the test choose whether the volume is installed and
    // whether the pack is required. All four packs share the one catalogue folder.
    const auto pack = [&](const char* id, const char* name, bool installed, bool required) {
        const std::string volume = std::string("D") + (id + 1);
        m_volumeIds.push_back(volume);
        WritePack(id, name, {{m_volumeIds.back().c_str(), installed, folder}},
                  {{(std::string("E") + (id + 1)).c_str(), "CoreDatastore", kGraphicKind,
                    "catalogue.mgr", m_volumeIds.back().c_str()}},
                  "", required);
    };
    pack(kPackA, "a-user-off", true, false);
    pack(kPackB, "b-required", true, true);
    pack(kPackC, "c-was-off", false, false);
    pack(kPackD, "d-new-missing", false, false);
    rep_RepositoryImpl& facade = Facade();
    // B was saved as N but is on because it is required. D has no saved line and its volume is
    // missing, so it starts off.
    EXPECT_TRUE(facade.IsContentPackEnabled(typ_GUID(kPackB)));
    EXPECT_FALSE(facade.IsContentPackEnabled(typ_GUID(kPackD)));
    facade.EnableContentPack(typ_GUID(kPackA), false);
    // Shutdown writes the file, so it is called here and not left to TearDown. The facade
    // reference must not be used after this line.
    rep_UnregisterRepository();
    // A was Y and the user switched it off, so it becomes N. B becomes Y because it is required,
    // and C keeps its N. D was off only because its volume is missing, which is not the user's
    // choice, so it is written as Y and can come on once the volume is there.
    EXPECT_EQ(EnabledFile(), typ_GUID(kPackA).GetString() + "*N\n" + typ_GUID(kPackB).GetString() +
                                 "*Y\n" + typ_GUID(kPackC).GetString() + "*N\n" +
                                 typ_GUID(kPackD).GetString() + "*Y\n");
    EXPECT_EQ(rep_Repository::Get(), nullptr);
}

TEST_F(RepRepositoryManager, ShutdownThatCannotWriteTheChoicesLogsIt) {
    // A folder where the file belongs: it reads as absent and cannot be replaced.
    std::filesystem::create_directories(m_folder / "Enabled.cp" / "kept");
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    // Counts only messages that name the file, so other log output does not disturb the numbers.
    // It reads the sink afresh on each call and must not be used after the logger is reset.
    const auto mentions = [&] {
        return std::ranges::count_if(log->GetTexts(), [](const typ_String& text) {
            return text.find("Enabled.cp") != typ_String::npos;
        });
    };
    Facade();
    EXPECT_EQ(mentions(), 2) << "the choices are neither read nor written at start";
    // Dropping the two messages from the start lets the next count show the shutdown alone.
    log->Clear();
    rep_UnregisterRepository();
    EXPECT_EQ(mentions(), 1) << "the failed write at the end";
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Enabled.cp" / "kept"));
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(RepRepositoryManager, LocatesGraphicsThroughTheirIndexEntry) {
    GraphicPack(kPackA, "first", TwoGraphics(kApple, "apple", kBanana, "banana"));
    rep_RepositoryImpl& facade = Facade();
    const prs_ObjectProxy graphic =
        facade.LocateObject(guid_GraphicType.GetString(), typ_GUID(kApple).GetString());
    ASSERT_NE(graphic.GetBroker(), nullptr);
    EXPECT_EQ(graphic.GetGUID(), typ_GUID(kApple));
    // The graphic and its index entry have the same GUID but belong to different brokers of one
    // server. Comparing against that server's own brokers proves that both came from the same
    // pack.
    prs_BrokerServer* server = graphic.GetBroker()->GetServer();
    EXPECT_EQ(graphic.GetBroker(), server->FindBroker(guid_GraphicType));
    const prs_ObjectProxy entry =
        facade.LocateObject(guid_IndexType.GetString(), typ_GUID(kApple).GetString());
    EXPECT_EQ(entry.GetBroker(), server->FindBroker(guid_IndexType));
    // A built-in graphic comes from the built-in pack.
    EXPECT_NE(
        facade.LocateObject(guid_GraphicType.GetString(), "6a18f851-d0f7-11d2-a547-00105aaa114d")
            .GetBroker(),
        nullptr);
    EXPECT_EQ(facade.LocateObject(guid_GraphicType.GetString(), kMissing).GetBroker(), nullptr);
    EXPECT_EQ(facade.GetObjectRef(guid_GraphicType, typ_GUID(kMissing)).GetBroker(), nullptr);
    // A failed lookup returns a proxy that is empty in both parts: it has no broker, and it does
    // not carry the requested id along.
    EXPECT_TRUE(facade.GetObjectRef(guid_GraphicType, typ_GUID(kMissing)).GetGUID().IsNull());
    // Switched off, the pack knows nothing.
    facade.EnableContentPack(typ_GUID(kPackA), false);
    // Even the index entry, found a moment ago, is out of reach once the pack is off. Lookups
    // therefore respect the switch just as queries do.
    EXPECT_EQ(facade.LocateObject(guid_IndexType.GetString(), kApple).GetBroker(), nullptr);
}

TEST_F(RepRepositoryManager, NamedBuiltInGraphicLandsInTheDocumentAsACopy) {
    Facade();
    flt_QN6Filter filter;
    auto document = filter.CreateDefault();
    // The calendar's cell graphic.
    const auto handle = tpl_CreateNamedObject(*document, "6a18f857-d0f7-11d2-a547-00105aaa114d");
    ASSERT_NE(handle.GetBroker(), nullptr);
    // The broker belongs to the document's own server and not to the built-in pack's, which is
    // what shows that a copy was made.
    EXPECT_EQ(handle.GetBroker()->GetServer(), document->GetBrokerServer());
    // Held in a variable because the raw pointer taken from it below is used for as long as the
    // test looks at the graphic.
    const auto object = handle.GetObject();
    const auto* graphic = dynamic_cast<const rep_GraphicObject*>(object.get());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->GetElementCount(), 1);
    EXPECT_EQ(tpl_CreateNamedObject(*document, kMissing).GetBroker(), nullptr);
}

TEST_F(RepRepositoryManager, ACalendarMonthDrawsTheBuiltInCellGraphicInEveryDay) {
    Facade();
    flt_QN6Filter filter;
    auto document = filter.CreateDefault();
    document->SetTemplate(tpl_TemplateProxy(
        guid_CalendarDocType, aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
    tpl_CreateRootChildren(*document);
    const auto settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
    prs_SetStringByProxy(settings, pk_templateid, guid_CalendarDocType.GetString());
    prs_SetShortByProxy(settings, pk_templatedata1, 2); // a month a page
    // The month template: its name, the year, the day-number model and the grid.
    prs_ObjectProxy face, layer;
    const auto prototype = tpl_Templates::AddCanvas(
        *document, tpl_GetRootChild(*document, tpl_RootChildKind::PrototypeHolder), &face, &layer);
    for (const auto& [object, name] : {std::pair{prototype, pk_width}, {face, pk_width}})
        prs_SetLongByProxy(object, name, 75000);
    for (const auto& object : {prototype, face})
        prs_SetLongByProxy(object, pk_height, 100000);
    // Positions and sizes are in the same units as the canvas of 75000 by 100000. The year starts
    // at 40000 where the month name ends, and the grid runs from 10000 down by 90000 to exactly
    // the bottom edge.
    const struct {
        std::int16_t type;
        const char* text;
        std::int32_t x, y, w, h;
    } models[] = {{5, "Month", 0, 0, 40000, 8000},
                  {6, "Year", 40000, 0, 20000, 8000},
                  {2, "1", 0, 0, 2000, 2000},
                  {21, "", 0, 10000, 75000, 90000}};
    // Each model is a text object placed through a site. The site carries the calendar type and
    // the rectangle, while the text object has only the words and their size.
    for (const auto& m : models) {
        const auto text = tpl_CreateNamedObject(*document, "text");
        prs_SetStringByProxy(text, pk_text, m.text);
        prs_SetShortByProxy(text, pk_pointsize, 24);
        const auto site = tpl_CreateSite(*document, layer, text, -1);
        prs_SetShortByProxy(site, pk_calendarobjecttype, m.type);
        prs_SetLongByProxy(site, pk_xpos, m.x);
        prs_SetLongByProxy(site, pk_ypos, m.y);
        prs_SetLongByProxy(site, pk_width, m.w);
        prs_SetLongByProxy(site, pk_height, m.h);
    }
    tpl_Data data;
    const typ_DateTime february(std::chrono::sys_days(std::chrono::year{2024} /
                                                      std::chrono::month{2} / std::chrono::day{1}));
    // The same date as start and end asks for a single month. February 2024 falls in a leap year,
    // so 29 days are expected further down.
    data.SetDates(february, february);
    tpl_Templates& type = *document->GetTemplate().GetObject();
    // The dates must be in place before the canvases are added, because the pages are built from
    // them.
    ASSERT_TRUE(type.SetTemplateData(*document, data));
    ASSERT_TRUE(type.AddPrototypeCanvases(*document, nullptr));

    // Every day of the month gets a site holding the project's one copy of the cell graphic.
    const auto output = doc_GetFirstChild(doc_GetFirstChild(doc_GetFirstChild(settings)));
    ASSERT_NE(output.GetBroker(), nullptr);
    std::set<typ_GUID> graphics;
    int cells = 0;
    for (auto list = output.GetObject()->GetChildren(); !list.IsDone(); list.Next()) {
        // Reset for each site, so one without the property keeps -1 and is skipped instead of
        // inheriting the previous site's type.
        std::int16_t kind = -1;
        prs_GetShortByProxy(list.GetCurrent(), pk_calendarobjecttype, kind);
        if (kind != 4) // the cell pictures
            continue;
        ++cells;
        prs_ObjectProxy content;
        doc_GetSiteContent(list.GetCurrent(), content);
        ASSERT_NE(content.GetBroker(), nullptr);
        EXPECT_EQ(content.GetBroker()->GetServer(), document->GetBrokerServer());
        const auto object = content.GetObject();
        const auto* graphic = dynamic_cast<const rep_GraphicObject*>(object.get());
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->GetElementCount(), 1);
        // A set keeps one entry per GUID. If each day received its own copy there would be 29
        // entries instead of one.
        graphics.insert(content.GetGUID());
    }
    EXPECT_EQ(cells, 29);
    EXPECT_EQ(graphics.size(), 1u);
    filter.Close(document.get());
}

TEST_F(RepRepositoryManager, LinkedGraphicNoPackKnowsReadsBackAsACopyOfThePlaceholder) {
    Facade();
    flt_QN6Filter filter;
    // Matches no graphic in any pack, so on reading there is no source for the linked graphic's
    // content.
    const typ_GUID unknown("99998888-1111-2222-3333-444455556666");
    const std::string path = (m_folder / "linked.qn").string();
    {
        auto document = filter.Create(guid_LinkedGraphicsTemplate);
        document->SetTemplate(
            tpl_TemplateProxy(guid_SimpleDocType,
                              aim_addin::Instance().FindFactory(guid_TemplateBroker.GetString())));
        tpl_CreateRootChildren(*document);
        const auto settings = tpl_GetRootChild(*document, tpl_RootChildKind::Settings);
        prs_SetStringByProxy(settings, pk_templateid, guid_SimpleDocType.GetString());
        prs_ObjectProxy face;
        prs_ObjectProxy layer;
        tpl_Templates::AddCanvas(*document, settings, &face, &layer);
        // The graphic gets the unknown id but no elements. The single element found after
        // reopening can therefore only have come from the placeholder.
        const auto graphic = document->CreateObjectWithId(guid_GraphicType, unknown);
        tpl_CreateSite(*document, layer, graphic, -1);
        ASSERT_TRUE(filter.Save(path, *document));
        // Closing and leaving the scope discards the document in memory, so what follows is read
        // from the saved file.
        filter.Close(document.get());
    }
    auto reopened = filter.Open(path, kFltModeRead, nullptr, true);
    ASSERT_NE(reopened, nullptr);
    prs_Broker* graphics = reopened->GetBrokerServer()->FindBroker(guid_GraphicType);
    // Built from the bare id and the reopened document's broker, so resolving has to load the
    // object and cannot return one still held from before the save.
    const auto graphic = prs_Resolve(prs_ObjectProxy(unknown, graphics));
    ASSERT_NE(graphic, nullptr);
    // The copy answers to the id the document asked for. Together with the check on the
    // placeholder below, this shows that the shared built-in object was not renamed to serve the
    // document.
    EXPECT_EQ(graphic->GetID(), unknown);
    EXPECT_EQ(dynamic_cast<rep_GraphicObject&>(*graphic).GetElementCount(), 1);
    // The built-in placeholder keeps its own GUID.
    const auto placeholder = prs_Resolve(
        Facade().LocateObject(guid_GraphicType.GetString(), guid_PlaceholderGraphic.GetString()));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetID(), guid_PlaceholderGraphic);
    filter.Close(reopened.get());
}

TEST_F(RepRepositoryManager, QueryWithoutPacksIsEmptyAndRegisteringTwiceKeepsOneFacade) {
    EXPECT_TRUE(Query("GraphicCategory").empty());
    // The query above has already registered the repository, so the call that follows is the
    // second registration and must leave this pointer unchanged.
    rep_Repository* first = rep_Repository::Get();
    rep_RegisterRepository();
    EXPECT_EQ(rep_Repository::Get(), first);
}

TEST_F(RepRepositoryManager, CategoriesOfTheUserCatalogueReuseTheNamesOfOtherPacks) {
    GraphicPack(kPackA, "Clips", TwoGraphics(kApple, "Apple", kMissing, "Pear"));
    const std::string user = (m_folder / "user").string();
    fs::create_directories(user);
    const char* volume = "D9000000-0000-0000-0000-00000000000B";
    // The user's folder exists, but the test puts no User.db in it, so any category found in this
    // pack was made through the facade.
    WritePack(kPackB, "User", {{volume, true, user}},
              {{"E9000000-0000-0000-0000-00000000000B", "ReadWriteGraphicsDatastore",
                "615C3251-2524-11d4-B675-00105AAA78C7", "User.db", volume}});
    rep_RepositoryImpl& facade = Facade();
    struct Case {
        const char* name;
        rep_Repository::eCreateCategoryResult result;
    };
    // The order matters: "mine" is reported as an existing category only because "Mine" was
    // created one step earlier, which also shows that names are matched without regard to case.
    const Case cases[] = {
        {"Nature", rep_Repository::eIsCategory}, // the other pack's category, copied here
        {"red", rep_Repository::eIsKeyword},     // the other pack's keyword: nothing made
        {"Mine", rep_Repository::eNewName},
        {"mine", rep_Repository::eIsCategory}, // now a category here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(facade.CreateCategory(c.name), c.result);
    }
    // Only "Mine" is listed although two categories were added to the user's catalogue, because
    // the copied "Nature" counts as stock.
    const Answer own = Query("NonStockGraphicCategories");
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NE(own[0].find(" Mine"), std::string::npos);
    // Nature is here now with the other pack's GUID, as a stock category.
    const Answer nature = Query("GuidForCategory", "Nature");
    ASSERT_FALSE(nature.empty());
    std::string natureId = typ_GUID(kNature).GetString();
    for (char& c : natureId)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Cuts each answer at its first space to leave the GUID. The loop accepts one merged answer or
    // several, as long as they all carry the other pack's id.
    for (const std::string& answer : nature)
        EXPECT_EQ(answer.substr(0, answer.find(' ')), natureId);
    // A name that is already a keyword is refused and changes nothing, as the next rename still
    // finds "Mine".
    EXPECT_EQ(facade.RenameCategory("Mine", "red"), rep_Repository::eIsKeyword);
    EXPECT_EQ(facade.RenameCategory("Mine", "Ours"), rep_Repository::eNewName);
    EXPECT_TRUE(facade.DeleteCategory("Ours"));
    // The list is empty once the user's own category is gone, so renaming left no second entry
    // under the old name.
    EXPECT_TRUE(Query("NonStockGraphicCategories").empty());
}

} // namespace
