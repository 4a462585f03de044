/*
 * Runs the uninstall helper against registry keys, files and message boxes set up in a temporary
 * home, and checks what is left afterwards. The fixture lays out a data folder, an installation
 * folder and a folder outside both, and a hook answers the message boxes so that nothing waits for
 * a user. Tests of the whole course call UninstRunInitialize, delete the product key as the
 * outside uninstaller would, and then call UninstRunUnInitialize, because the backup key has to
 * carry the settings across exactly that deletion. The last test feeds in misleading paths and
 * compares the outside folder before and after.
 */
#include "uninstall/uninst.h"

#include "platform/os/datafolder.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "testdata/content/content.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Registry strings carry their terminating zero as data, so Text("x") gives the two bytes 'x' and
// 0.
Bytes Text(const std::string& text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// Makes the key when it is missing and adds the value beside those already there. A failed ASSERT
// here leaves just this helper; the calling test carries on.
void Set(const std::string& key, const std::string& name, std::uint32_t type, const Bytes& data,
         registry_Root root = registry_Root::LocalMachine) {
    registry_Key handle;
    ASSERT_EQ(registry_Key::Create(root, key, handle), registry_Status::Ok);
    ASSERT_EQ(handle.SetValue(name, type, data), registry_Status::Ok);
}

// A missing key and a missing value both give false, so a caller cannot tell them apart.
bool Get(const std::string& key, const std::string& name, registry_Value& out) {
    registry_Key handle;
    return registry_Key::Open(registry_Root::LocalMachine, key, registry_Access::Read, handle) ==
               registry_Status::Ok &&
           handle.QueryValue(name, out) == registry_Status::Ok;
}

bool KeyExists(registry_Root root, const std::string& key) {
    registry_Key handle;
    return registry_Key::Open(root, key, registry_Access::Read, handle) == registry_Status::Ok;
}

void Touch(const fs::path& file, const std::string& content = "x") {
    // The temporary stream is closed at the end of the statement, so the content is on file before
    // the next line runs. An existing file is truncated and gets a new write time.
    std::ofstream(file) << content;
}

// Names and times of every entry below folder.
std::map<std::string, fs::file_time_type> Snapshot(const fs::path& folder) {
    std::map<std::string, fs::file_time_type> entries;
    // The iterator does not descend into linked folders. Links get a fixed time because
    // last_write_time follows a link and would report its target, or fail on a dangling one. Two
    // snapshots differ when an entry was added, removed or rewritten.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        entries[entry.path().string()] = fs::symlink_status(entry.path()).type() ==
                                                 fs::file_type::symlink
                                             ? fs::file_time_type{}
                                             : entry.last_write_time();
    return entries;
}

// Temporary roots, a data folder, an installation folder holding quillan, a folder outside both,
// and the message boxes answered by a hook that records them.
class Uninstall : public ::testing::Test {
protected:
    void SetUp() override {
        m_home.UseAsHome();
        // Asked for after the temporary home is in place and with the arguments UninstDataFolder
        // uses, so test and helper mean the same folder.
        m_data = os_DataFolderPath(os_UserDataBase(), "Quillan", 18, 0);
        m_install = m_home.Path() / "install";
        m_outside = m_home.Path() / "outside";
        for (const auto& folder : {m_data, m_install, m_outside})
            fs::create_directories(folder);
        // UninstInstallFolder accepts a folder only when it holds a regular file of this name;
        // without it no leftover would be deleted.
        Touch(m_install / "quillan");
        Set(kUninstProductKey, "Directory", kRegistryTypeString, Text(m_install.string()));
        // The hook captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        m_previous = ui_SetMessageBoxHook([this](const ui_MessageBoxRequest& request) {
            m_messages.push_back(request);
            return ui_kIdOk;
        });
    }
    void TearDown() override { ui_SetMessageBoxHook(m_previous); }

    // Returns the raw bytes with the terminating zero, so the flag "1" comes back as two
    // characters. "(none)" stands for a missing key or value.
    std::string BackupFlag() {
        registry_Value value;
        return Get(kUninstBackupKey, "ResetRegistry", value) ? std::string(value.data.begin(),
                                                                           value.data.end())
                                                             : "(none)";
    }

    testdata::TempFolder m_home;
    fs::path m_data;
    fs::path m_install;
    fs::path m_outside;
    std::vector<ui_MessageBoxRequest> m_messages;
    ui_MessageBoxHook m_previous;
};

TEST_F(Uninstall, WithoutUserDataTheCatalogueGoesAndNothingIsRestored) {
    const fs::path catalog = m_data / "rwdatastore.db";
    Touch(catalog);
    Set(kUninstUserDatastoreKey, "Path", kRegistryTypeString, Text(catalog.string()));
    // The first byte decides, and 0 means no user data, so this run takes the branch that deletes
    // the catalogue.
    Set(kUninstUserDatastoreKey, "HasData", kRegistryTypeDWord, {0, 0, 0, 0});

    EXPECT_EQ(UninstRunInitialize(nullptr), 0);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, UninstCatalogNotKeptMessage());
    EXPECT_EQ(m_messages[0].caption, "Uninstall Information");
    EXPECT_EQ(m_messages[0].buttons, ui_MessageBoxButtons::Ok);
    EXPECT_FALSE(fs::exists(catalog));
    // The length is given because a plain literal would end at its first zero and hold one
    // character instead of two.
    EXPECT_EQ(BackupFlag(), std::string("0\0", 2));

    // The outside uninstaller removes the product's keys in between.
    ASSERT_EQ(registry_DeleteKey(registry_Root::LocalMachine, kUninstProductKey),
              registry_Status::Ok);
    // The flag is still "0", so the restore returns early and the datastore key, gone with the
    // product key, must stay gone.
    EXPECT_EQ(UninstRunUnInitialize(), 0);
    EXPECT_FALSE(KeyExists(registry_Root::LocalMachine, kUninstUserDatastoreKey));
    EXPECT_FALSE(KeyExists(registry_Root::LocalMachine, kUninstBackupKey));
}

TEST_F(Uninstall, WithUserDataTheCatalogueStaysAndEveryValueComesBack) {
    // Both rounds count as user data: a missing "HasData" is taken as yes, and so is one whose
    // first byte is 1.
    for (const char* hasData : {"missing", "one"}) {
        SCOPED_TRACE(hasData);
        m_messages.clear();
        const fs::path catalog = m_data / "rwdatastore.db";
        Touch(catalog);
        // The types and bytes are mixed on purpose. "Blob" starts with a zero and "Multi" has
        // zeros in the middle, so a copy that treated the data as text would cut them short.
        const std::vector<registry_Value> values = {
            {"Path", kRegistryTypeString, Text(catalog.string())},
            {"Count", kRegistryTypeDWord, {7, 0, 1, 0}},
            {"Blob", kRegistryTypeBinary, {0, 255, 1, 2}},
            {"Multi", 7, {'a', 0, 'b', 0, 0}},
        };
        for (const auto& value : values)
            Set(kUninstUserDatastoreKey, value.name, value.type, value.data);
        // Stored as two binary bytes, which shows that neither the type nor the length matters,
        // just the first byte.
        if (std::string(hasData) == "one")
            Set(kUninstUserDatastoreKey, "HasData", kRegistryTypeBinary, {1, 0});

        EXPECT_EQ(UninstRunInitialize(nullptr), 0);
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_EQ(m_messages[0].text, UninstCatalogKeptMessage());
        EXPECT_NE(m_messages[0].text.find("(ImportCatalog.dat)"), std::string::npos);
        EXPECT_TRUE(fs::exists(catalog));
        EXPECT_EQ(BackupFlag(), std::string("1\0", 2));

        // Takes the datastore key below it along, so the values checked next can have come only
        // from the backup key.
        ASSERT_EQ(registry_DeleteKey(registry_Root::LocalMachine, kUninstProductKey),
                  registry_Status::Ok);
        EXPECT_EQ(UninstRunUnInitialize(), 0);
        for (const auto& value : values) {
            registry_Value restored;
            ASSERT_TRUE(Get(kUninstUserDatastoreKey, value.name, restored)) << value.name;
            EXPECT_EQ(restored.type, value.type) << value.name;
            EXPECT_EQ(restored.data, value.data) << value.name;
        }
        registry_Value flag;
        // The flag belongs to the backup alone; CopyValues skips it on the way back.
        EXPECT_FALSE(Get(kUninstUserDatastoreKey, "ResetRegistry", flag));
        EXPECT_FALSE(KeyExists(registry_Root::LocalMachine, kUninstBackupKey));
        // "Directory" went with the product key and is not part of the backup, so the next round
        // needs it written again.
        Set(kUninstProductKey, "Directory", kRegistryTypeString, Text(m_install.string()));
    }
}

// The flag is written even when there is nothing to copy. A second enumeration index must already
// be past the end.
TEST_F(Uninstall, WithoutADatastoreKeyTheBackupHoldsTheFlagAlone) {
    EXPECT_EQ(UninstRunInitialize(nullptr), 0);
    registry_Key backup;
    ASSERT_EQ(registry_Key::Open(registry_Root::LocalMachine, kUninstBackupKey,
                                 registry_Access::Read, backup),
              registry_Status::Ok);
    registry_Value value;
    ASSERT_EQ(backup.EnumValue(0, value), registry_Status::Ok);
    EXPECT_EQ(value.name, "ResetRegistry");
    EXPECT_EQ(value.type, kRegistryTypeString);
    EXPECT_EQ(backup.EnumValue(1, value), registry_Status::NoMoreItems);
}

TEST_F(Uninstall, TheCatalogueIsFoundThroughTheSettingsOfAFreshMachine) {
    testdata::InstallStarterContent(m_home.Path() / "content");
    const fs::path catalog = m_data / testdata::kUserCatalogueFile;
    Touch(catalog);
    // No "Path" is stored beside it, so the backed-up path is empty and UninstCatalogFile has to
    // fall back to the settings key.
    Set(kUninstUserDatastoreKey, "HasData", kRegistryTypeDWord, {0, 0, 0, 0});
    EXPECT_EQ(UninstCatalogFile(""), catalog);
    EXPECT_EQ(UninstRunInitialize(nullptr), 0);
    EXPECT_FALSE(fs::exists(catalog));
}

TEST_F(Uninstall, TheLeftoversGoFromTheInstallationFolder) {
    const std::vector<std::string> leftovers = {"Reference.gid", "Tutorial.gid", "Velloscope.gid",
                                                "Enabled.cp", "_UNODBC.LOG"};
    for (const auto& name : leftovers)
        Touch(m_install / name);
    // Shares its extension with three leftovers but is not one of the listed names, so it has to
    // stay.
    Touch(m_install / "Other.gid");
    fs::remove(m_install / "Tutorial.gid"); // a missing one is passed over
    UninstDeleteLeftoverFiles();
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(m_install / name)) << name;
    EXPECT_TRUE(fs::exists(m_install / "Other.gid"));
    EXPECT_TRUE(fs::exists(m_install / "quillan"));
}

TEST_F(Uninstall, TheUserKeyGoesOnlyWithoutSubkeys) {
    // A subkey below the key the helper tries to delete, which is what keeps that key alive in the
    // first run.
    Set("Software\\Halvorn\\Quillan", "Last", kRegistryTypeString, Text("x"),
        registry_Root::CurrentUser);
    EXPECT_EQ(UninstRunUnInitialize(), 0);
    EXPECT_TRUE(KeyExists(registry_Root::CurrentUser, "Software\\Halvorn"));
    ASSERT_EQ(registry_DeleteKey(registry_Root::CurrentUser, "Software\\Halvorn\\Quillan"),
              registry_Status::Ok);
    // Fails the exact comparison with "HKCU" and returns before touching a key, although the key
    // has no subkeys by now.
    UninstDeleteKeyIfEmpty("hkcu", "Software\\Halvorn"); // the root name is exact
    EXPECT_TRUE(KeyExists(registry_Root::CurrentUser, "Software\\Halvorn"));
    EXPECT_EQ(UninstRunUnInitialize(), 0);
    EXPECT_FALSE(KeyExists(registry_Root::CurrentUser, "Software\\Halvorn"));
    EXPECT_TRUE(KeyExists(registry_Root::CurrentUser, "Software"));
}

TEST_F(Uninstall, TheChainedUninstallerStartsWithItsOneArgument) {
    const fs::path record = m_home.Path() / "record";
    // The space in the name shows that the quoted command is taken as one path and not split into
    // words.
    const fs::path program = m_home.Path() / "chained uninstaller";
    // The script writes its arguments one per line to a temporary name and then moves that file
    // into place, so the polling loop below cannot see a half-written record.
    Touch(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + ".tmp'\nmv '" +
                       record.string() + ".tmp' '" + record.string() + "'\n");
    // UninstStartChained checks for execute permission and would refuse the script without it.
    fs::permissions(program, fs::perms::owner_all);

    EXPECT_EQ(UninstRunInitialize(nullptr), 0); // no chained key: nothing starts
    // A program runs beside the test once started, so a wrong start is given time to leave its
    // record.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(record));

    Set(kUninstChainedKey, "UninstallString", kRegistryTypeString,
        Text("\"" + program.string() + "\""));
    EXPECT_EQ(UninstRunInitialize(nullptr), 0);
    // Waits at most 100 times 50 ms, five seconds, and stops as soon as the record appears.
    for (int i = 0; i < 100 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    const std::string recorded((std::istreambuf_iterator<char>(in)), {});
    // One line means one argument; a second argument would have added a second line.
    EXPECT_EQ(recorded, "/@\n");
}

TEST_F(Uninstall, HostileValuesChangeNothingOutsideTheTwoFolders) {
    const fs::path victim = m_outside / "victim.db";
    const fs::path stray = m_outside / "stray";
    // One departure from the normal setup; arrange runs after the loop has rebuilt that setup, so
    // it can overwrite single values.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"catalogue outside both folders",
         [&] {
             Set(kUninstUserDatastoreKey, "Path", kRegistryTypeString, Text(victim.string()));
         }},
        {"catalogue a link to an outside file",
         [&] {
             // The link itself lies inside the data folder. It is refused because its own type is
             // looked at, not its target's.
             fs::create_symlink(victim, m_data / "link.db");
             Set(kUninstUserDatastoreKey, "Path", kRegistryTypeString,
                 Text((m_data / "link.db").string()));
         }},
        {"catalogue reached through a linked folder",
         [&] {
             // Here the last part of the path is a regular file, so the link check passes. Only
             // the canonical path shows that it lies in the outside folder.
             fs::create_directory_symlink(m_outside, m_data / "up");
             Set(kUninstUserDatastoreKey, "Path", kRegistryTypeString,
                 Text((m_data / "up" / "victim.db").string()));
         }},
        {"catalogue a relative path",
         [&] {
             Set(kUninstUserDatastoreKey, "Path", kRegistryTypeString, Text("outside/victim.db"));
         }},
        {"directory the root",
         [&] { Set(kUninstProductKey, "Directory", kRegistryTypeString, Text("/")); }},
        {"directory without the program",
         [&] {
             // The folder exists and is absolute but holds no quillan, so its "Reference.gid" must
             // survive although the name is on the leftover list.
             Set(kUninstProductKey, "Directory", kRegistryTypeString, Text(m_outside.string()));
         }},
        {"directory relative",
         [&] { Set(kUninstProductKey, "Directory", kRegistryTypeString, Text("outside")); }},
        {"leftover a folder or a link",
         [&] {
             // Both have names from the leftover list, but neither is a regular file, so both stay
             // and the link's target is untouched.
             fs::create_directory(m_install / "Enabled.cp");
             Touch(m_install / "Enabled.cp" / "inner");
             fs::create_symlink(victim, m_install / "_UNODBC.LOG");
         }},
        {"uninstall string a command line",
         [&] {
             // The whole string is looked up as one file name, which does not exist. If it were
             // run as a command line, the new file would show up in the snapshot.
             Set(kUninstChainedKey, "UninstallString", kRegistryTypeString,
                 Text("/bin/touch " + stray.string()));
         }},
        {"uninstall string relative",
         [&] { Set(kUninstChainedKey, "UninstallString", kRegistryTypeString, Text("touch")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the values of the previous case, the chained uninstaller's key included, since
        // all the keys used lie below "Software".
        ASSERT_EQ(registry_DeleteKey(registry_Root::LocalMachine, "Software"),
                  registry_Status::Ok);
        // Links left by an earlier case are removed as links; their targets are not followed.
        fs::remove_all(m_data);
        fs::create_directories(m_data);
        Set(kUninstProductKey, "Directory", kRegistryTypeString, Text(m_install.string()));
        // Without this the helper would assume user data and never reach the catalogue deletion
        // that most cases are about.
        Set(kUninstUserDatastoreKey, "HasData", kRegistryTypeDWord, {0, 0, 0, 0});
        Touch(victim);
        Touch(m_outside / "Reference.gid");
        Touch(m_outside / "quillan");
        fs::remove(m_outside / "quillan");
        c.arrange();
        // Taken after arrange, so what the case itself put there does not count as a change.
        const auto before = Snapshot(m_outside);
        EXPECT_EQ(UninstRunInitialize(nullptr), 0);
        EXPECT_EQ(UninstRunUnInitialize(), 0);
        // Leaves time for a wrongly started program to make its file before the comparison.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(Snapshot(m_outside), before);
        EXPECT_TRUE(fs::exists(m_install / "quillan"));
        std::error_code ignored;
        if (fs::is_directory(fs::symlink_status(m_install / "Enabled.cp"))) {
            EXPECT_TRUE(fs::exists(m_install / "Enabled.cp" / "inner"));
        }
        // The installation folder is not rebuilt between cases, so the last case's entries are
        // cleared here. The error code keeps missing ones from throwing.
        fs::remove_all(m_install / "Enabled.cp", ignored);
        fs::remove(m_install / "_UNODBC.LOG", ignored);
    }
}

} // namespace
