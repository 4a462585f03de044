/*
 * Checks how a content name becomes a file path. The KeyMapping value leads from the name to a
 * registry key holding a root path, a relative path, a title and install flags. ResolvePath tries
 * the recorded root, then, depending on the flags, the media roots, and may at last ask the user
 * for a disc. rep_Paths is one shared instance, so the fixture resets it around each test and
 * points the media search at two folders of its own.
 */
#include "repository/rep/paths.h"

#include "core/dia/capturelog.h"
#include "core/dia/logger.h"
#include "core/tests/reg_temp_roots.h"
#include "platform/media/volume.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Answers the insert-disk requests from a script: each answer says whether the user pressed OK,
// and the disc appears in the drive at the request given.
class ScriptedUI : public rep_PathsUII {
public:
    ScriptedUI(std::vector<bool> answers, int discAt, std::string disc)
        : m_answers(std::move(answers)), m_discAt(discAt), m_disc(std::move(disc)) {}
    bool AskBrowseOnly(const typ_String&, typ_String&) override { return false; }
    bool AskBrowse(const typ_String&, typ_String&, bool&) override { return false; }
    // The disc file is created before the answer is returned, so a search that follows an OK can
    // find it. Requests count from 1, so m_discAt 0 means that no disc ever comes. Past the end of
    // the script the answer is false, which stops a caller that asks until the user cancels. The
    // titles pointer must be set before the first request, as it is dereferenced without a check.
    bool AskInsertDisk(const typ_String& title) override {
        titles->push_back(title);
        const std::size_t n = titles->size();
        if (static_cast<int>(n) == m_discAt) {
            fs::create_directories(fs::path(m_disc).parent_path());
            std::ofstream(m_disc) << "x";
        }
        return n <= m_answers.size() && m_answers[n - 1];
    }
    void ShowMissingFiles() override {}
    void Notify(bool) override {}
    void EnableMainWindow(bool) override {}

    std::vector<typ_String>* titles = nullptr; // owned by the test

private:
    std::vector<bool> m_answers;
    int m_discAt;
    std::string m_disc;
};

class RepPaths : public RegTempRoots {
protected:
    void SetUp() override {
        RegTempRoots::SetUp();
        rep_Paths::ResetForTesting();
        // An empty mount table keeps the host machine's own drives out of the search. The two
        // folders made below, joined by a colon in the environment variable, serve as the media
        // roots.
        std::ofstream(m_folder / "mountinfo") << "";
        media_Sources sources;
        sources.mountTable = (m_folder / "mountinfo").string();
        media_SetSources(sources);
        m_first = (m_folder / "media1").string();
        m_second = (m_folder / "media2").string();
        fs::create_directories(m_first);
        fs::create_directories(m_second);
        ::setenv("QN_MEDIA_ROOTS", (m_first + ":" + m_second).c_str(), 1);
    }
    void TearDown() override {
        // The instance, the media sources and the environment variable outlive a test, so each is
        // put back here; otherwise the next test in the process would start with this one's
        // folders.
        rep_Paths::ResetForTesting();
        media_SetSources({});
        ::unsetenv("QN_MEDIA_ROOTS");
        RegTempRoots::TearDown();
    }

    // Builds the value from zero-ended strings in pairs, name then path key, closed by one more
    // zero. "Clip" and "ClipKey" give 5 + 8 + 1 = 14 bytes. With terminated false the closing zero
    // is left out and the last string loses its own, which leaves 12; at least one string is
    // needed then. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Mapping(std::initializer_list<const char*> strings, bool terminated = true) {
        std::vector<std::uint8_t> data;
        for (const char* s : strings) {
            data.insert(data.end(), s, s + std::strlen(s));
            data.push_back(0);
        }
        if (terminated)
            data.push_back(0);
        else
            data.pop_back();
        registry_Key key;
        ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine,
                                       std::string(kProductKey) + "Settings\\Paths", key),
                  registry_Status::Ok);
        ASSERT_EQ(key.SetValue("KeyMapping", kRegistryTypeBinary, data), registry_Status::Ok);
    }
    void PathKey(const char* key, const std::string& path, std::uint32_t flags) {
        auto* registry = reg_Registry::Instance();
        const std::string k = std::string("Settings\\Paths\\") + key;
        registry->WriteString(k, "Path", path, true, kRegMachine);
        // The stored path has a backslash while Put creates Data/x.db, so a lookup succeeds only
        // if the separator is converted.
        registry->WriteString(k, "RelPath", "Data\\x.db", true, kRegMachine);
        registry->WriteString(k, "Title", "Content Disc", true, kRegMachine);
        registry->WriteDWord(k, "InstallFlags", flags, true, kRegMachine);
    }
    std::string StoredPath(const char* key) {
        typ_String path;
        reg_Registry::Instance()->ReadString(std::string("Settings\\Paths\\") + key, "Path", path,
                                             kRegMachine);
        return path;
    }
    static void Put(const std::string& root) {
        fs::create_directories(root + "/Data");
        std::ofstream(root + "/Data/x.db") << "x";
    }

    std::string m_first;
    std::string m_second;
};

TEST_F(RepPaths, JoinsNativePaths) {
    typ_String out;
    // Exactly one slash joins the parts, whether both sides bring one or neither does. An empty
    // root adds nothing, and backslashes in the second part become slashes.
    rep_Paths::JoinPath("/media/cdrom/", "/Data/x.db", out);
    EXPECT_EQ(out, "/media/cdrom/Data/x.db");
    rep_Paths::JoinPath("/srv/content", "Data", out);
    EXPECT_EQ(out, "/srv/content/Data");
    rep_Paths::JoinPath("", "/x", out);
    EXPECT_EQ(out, "/x");
    rep_Paths::JoinPath("/srv", "Data\\x.db", out);
    EXPECT_EQ(out, "/srv/Data/x.db");
}

TEST_F(RepPaths, MapsNamesWithinTheValue) {
    rep_Paths& paths = *rep_Paths::Instance();
    Mapping({"UserDatastore", "User", "Empty", ""});
    typ_String key;
    EXPECT_TRUE(paths.MapKey("UserDatastore", key));
    EXPECT_EQ(key, "User");
    EXPECT_FALSE(paths.MapKey("Empty", key)); // its path key is empty
    dia_DiagnosticLogger::Instance().Reset();
    auto* log = static_cast<dia_CaptureLog*>(
        dia_DiagnosticLogger::Instance().AddSink(std::make_unique<dia_CaptureLog>(9)));
    // This differs from the mapped name only in case, so the match has to be exact.
    EXPECT_FALSE(paths.MapKey("userdatastore", key));
    EXPECT_TRUE(log->GetLines().empty()) << "a name not mapped is no fault";
    // The instance is not reset here, so MapKey must see the new value rather than keep the
    // earlier mapping. A value with a cut last string is refused although the name in it is still
    // readable, and that is logged once.
    Mapping({"UserDatastore", "User"}, false); // the last string lacks its zero
    EXPECT_FALSE(paths.MapKey("UserDatastore", key));
    EXPECT_EQ(log->GetLines().size(), 1u);
    dia_DiagnosticLogger::Instance().Reset();
}

TEST_F(RepPaths, HardDiskContentIsNotSearched) {
    Mapping({"Clip", "ClipKey"});
    // With InstallFlags 2 the media are left alone: the first one holds the file and asking is
    // allowed, yet the call fails and out keeps its former text.
    PathKey("ClipKey", (m_folder / "installed").string(), 2);
    Put(m_first);
    typ_String out = "kept";
    EXPECT_FALSE(rep_Paths::Instance()->ResolvePath("Clip", out, true));
    EXPECT_EQ(out, "kept");
}

TEST_F(RepPaths, ContentOnTheSecondMediumIsFoundAndRecorded) {
    Mapping({"Clip", "ClipKey"});
    PathKey("ClipKey", (m_folder / "gone").string(), 1);
    Put(m_second);
    typ_String out;
    ASSERT_TRUE(rep_Paths::Instance()->ResolvePath("Clip", out, false));
    EXPECT_EQ(out, m_second + "/Data/x.db");
    // Only the root is written back, not the full file path, because RelPath supplies the rest at
    // the next lookup.
    EXPECT_EQ(StoredPath("ClipKey"), m_second);
    // The second medium still holds its copy, so getting the installed path shows that the
    // recorded root is tried before the media.
    Put((m_folder / "installed").string());
    PathKey("ClipKey", (m_folder / "installed").string(), 1);
    ASSERT_TRUE(rep_Paths::Instance()->ResolvePath("Clip", out, false));
    EXPECT_EQ(out, (m_folder / "installed/Data/x.db").string()); // found where recorded
}

TEST_F(RepPaths, InsertDiskRequests) {
    struct Case {
        const char* name;
        bool ask;
        std::vector<bool> answers;
        int discAt;
        bool found;
        std::size_t requests;
    };
    // In the first case request 1 is answered OK without a disc, the search fails again, and
    // request 2 brings the disc. In the second the user cancels at request 2. In the third the
    // script would supply the disc at once, but with ask false no request is made.
    const Case cases[] = {
        {"FoundAtTheSecondRequest", true, {true, true}, 2, true, 2},
        {"Cancelled", true, {true, false}, 0, false, 2},
        {"AskCleared", false, {true}, 1, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves its disc file behind; if it stayed, the later cases would find it
        // without any request.
        fs::remove_all(m_first + "/Data");
        rep_Paths::ResetForTesting();
        Mapping({"Clip", "ClipKey"});
        PathKey("ClipKey", (m_folder / "gone").string(), 4);
        std::vector<typ_String> titles;
        auto ui = std::make_unique<ScriptedUI>(c.answers, c.discAt, m_first + "/Data/x.db");
        ui->titles = &titles;
        rep_Paths::Instance()->SetUI(std::move(ui));
        typ_String out;
        EXPECT_EQ(rep_Paths::Instance()->ResolvePath("Clip", out, c.ask), c.found);
        EXPECT_EQ(titles.size(), c.requests);
        if (!titles.empty()) {
            EXPECT_EQ(titles[0], "Content Disc");
        }
    }
}

TEST_F(RepPaths, DWordValuesGoThroughTheMapping) {
    rep_Paths& paths = *rep_Paths::Instance();
    std::uint32_t value = 0;
    EXPECT_FALSE(paths.WriteDWordValue("User", "IsValid", 1));
    Mapping({"User", "UserKey"});
    EXPECT_TRUE(paths.WriteDWordValue("User", "IsValid", 1));
    EXPECT_TRUE(paths.ReadDWordValue("User", "IsValid", value));
    EXPECT_EQ(value, 1u);
    // The mapped key exists by now, but no InstallFlags value was written to it, so a missing
    // value must be reported as failure.
    EXPECT_FALSE(paths.ReadInstallFlags("User", value));
}

} // namespace
