/*
 * Exercises a registry kept in plain text hive files, one per user and one for the machine. The
 * fixture points both roots into a temporary folder through environment variables before a test
 * makes its first registry call. Tests mostly seed a hive with Write, act through registry_Key
 * handles or registry_DeleteKey, and then check returned statuses as well as the bytes on disk.
 * The log sink and the write check are set through free functions and not through a handle, so
 * SetUp and TearDown reset them around every test.
 */
#include "platform/registry/registry.h"
#include "testdata/tempfolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The list lives outside the fixture because RecordLog is a free function with no access to a test
// object. It would carry lines from one test to the next if SetUp did not clear it.
std::vector<std::string>& LoggedLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Copies the text into a string of its own, since a string_view gives no promise that its
// characters outlive the call.
void RecordLog(std::string_view message) {
    LoggedLines().emplace_back(message);
}

// Refuses whatever path it is asked about, so once it is installed no hive counts as writable,
// neither the user's nor the machine's.
bool DenyWrites(const fs::path&) {
    return false;
}

// Converts one char to one byte, so "\xe9" becomes 0xE9. A zero inside the text is kept only if
// the view was built with an explicit length.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Lowest byte first: 42 becomes 2A 00 00 00, which the hive text shows as dword:0000002a.
std::vector<std::uint8_t> DWord(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Binary mode leaves line ends as they are on disk, so comparisons are byte for byte. A file that
// cannot be opened gives an empty string, not an exception.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test gets its own per-user and machine-wide roots.
class RegistryKey : public ::testing::Test {
protected:
    // The variables are set with overwriting on, so values from the surrounding environment or the
    // previous test do not survive. The list is emptied before the sink is connected, so a test
    // counts only its own messages.
    void SetUp() override {
        m_folder = m_temporary.Path();
        ::setenv("XDG_CONFIG_HOME", (m_folder / "config").c_str(), 1);
        ::setenv("QN_MACHINE_ROOT", (m_folder / "machine").c_str(), 1);
        LoggedLines().clear();
        registry_SetLogSink(RecordLog);
    }
    // Runs even when an ASSERT has ended the test early. Without it, the DenyWrites check
    // installed by one test would still refuse the writes of the tests after it.
    void TearDown() override {
        registry_SetWriteCheck(nullptr);
        registry_SetLogSink(nullptr);
    }

    // These two paths restate where the hives are expected below the roots given in SetUp, and
    // must change together with the layout the registry uses.
    fs::path UserHive() const { return m_folder / "config" / "Halvorn" / "user.reg"; }
    fs::path MachineHive() const { return m_folder / "machine" / "machine.reg"; }

    // Seeds one value, relying on Create to return Ok for a key that already exists, as tests call
    // it repeatedly on the same key. A failing ASSERT here returns from this helper only; the test
    // that called it carries on, though it is marked as failed. Without an explicit type the data
    // is stored as binary, even when it comes from DWord.
    void Write(registry_Root root, std::string_view key, std::string_view name,
               const std::vector<std::uint8_t>& data, std::uint32_t type = kRegistryTypeBinary) {
        registry_Key handle;
        ASSERT_EQ(registry_Key::Create(root, key, handle), registry_Status::Ok);
        ASSERT_EQ(handle.SetValue(name, type, data), registry_Status::Ok);
    }

    testdata::TempFolder m_temporary;
    fs::path m_folder;
};

} // namespace

TEST_F(RegistryKey, MissingKeysAreNotFoundAndNothingIsCreated) {
    registry_Key key;
    // Asking for write access makes no difference: Open does not create a missing key, only Create
    // does.
    EXPECT_EQ(registry_Key::Open(registry_Root::CurrentUser, "Software\\Missing",
                                 registry_Access::ReadWrite, key),
              registry_Status::NotFound);
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(registry_Key::Open(registry_Root::ClassesRoot, "CLSID", registry_Access::Read, key),
              registry_Status::NotFound);
    EXPECT_EQ(registry_DeleteKey(registry_Root::LocalMachine, "Software"),
              registry_Status::NotFound);
    // Checks the folder itself, not just the hive file, so a lookup that prepares directories
    // ahead of a possible write would fail here.
    EXPECT_FALSE(fs::exists(m_folder / "config"));
    EXPECT_FALSE(fs::exists(m_folder / "machine" / "machine.reg"));
}

TEST_F(RegistryKey, ValuesRoundTripThroughThePlainTextHive) {
    Write(registry_Root::CurrentUser, "Software\\Halvorn\\Quillan 2003\\Settings", "Count",
          DWord(42), kRegistryTypeDWord);
    // The length 9 counts the closing zero: seven characters of "/home/b", then 0xE9, then 0.
    // Without it the view would stop before the zero, and the value would lack its terminator.
    Write(registry_Root::CurrentUser, "Software\\Halvorn\\Quillan 2003\\Settings", "Folder",
          Bytes(std::string_view("/home/b\xe9\0", 9)), kRegistryTypeString);

    // Creating the deepest key gives each of its ancestors a section too, parents first, and a
    // section without values is only its header. The string's terminating zero is not written, and
    // the single byte 0xE9 appears as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(ReadText(UserHive()),
              "Halvorn Registry Hive 1\n\n"
              "[HKEY_CURRENT_USER\\Software]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Halvorn]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Halvorn\\Quillan 2003]\n\n"
              "[HKEY_CURRENT_USER\\Software\\Halvorn\\Quillan 2003\\Settings]\n"
              "\"Count\"=dword:0000002a\n"
              "\"Folder\"=\"/home/b\xc3\xa9\"\n\n");
    // The mask leaves out special bits such as set-group-id; what remains must be exactly mode
    // 0600, with nothing for group or others.
    EXPECT_EQ(fs::status(UserHive()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    registry_Key key;
    ASSERT_EQ(registry_Key::Open(registry_Root::CurrentUser,
                                 "Software\\Halvorn\\Quillan 2003\\Settings", registry_Access::Read,
                                 key),
              registry_Status::Ok);
    registry_Value value;
    ASSERT_EQ(key.QueryValue("Folder", value), registry_Status::Ok);
    EXPECT_EQ(value.type, kRegistryTypeString);
    // The read reverses both changes made for the file: C3 A9 becomes 0xE9 again and the
    // terminating zero is put back, so all nine bytes return.
    EXPECT_EQ(value.data, Bytes(std::string_view("/home/b\xe9\0", 9)));
    EXPECT_EQ(key.QueryValue("Absent", value), registry_Status::NotFound);
    // The refusal comes from the access the handle was opened with, as the file itself can be
    // written at this point.
    EXPECT_EQ(key.SetValue("Count", kRegistryTypeDWord, DWord(1)), registry_Status::AccessDenied)
        << "the handle was opened for reading";

    // Another process replaces the file; the next read sees its content.
    const fs::path replacement = UserHive().string() + ".new";
    // The stream is a temporary that closes at the end of this statement, so its content is
    // flushed before the rename. The text has neither the heading line nor sections for the parent
    // keys, and must still be readable.
    std::ofstream(replacement) << "[HKEY_CURRENT_USER\\Software\\Halvorn\\Quillan 2003\\Settings]\n"
                                  "\"Count\"=dword:00000007\n";
    fs::rename(replacement, UserHive());
    // The handle opened before the replacement is used again, so it must find its key by name in
    // the new content and not hold on to what it read earlier.
    ASSERT_EQ(key.QueryValue("count", value), registry_Status::Ok);
    EXPECT_EQ(value.data, DWord(7));
    EXPECT_EQ(key.QueryValue("Folder", value), registry_Status::NotFound);
}

TEST_F(RegistryKey, NamesCompareWithoutCaseAndKeepTheirCase) {
    // The two calls must reach the same key and value. Bytes 0xE9 and 0xC9 are the small and
    // capital form of one accented letter, so the comparison has to fold case beyond ASCII.
    Write(registry_Root::LocalMachine, "Software\\MyKey\\Sub\xe9", "ValueName", DWord(1));
    Write(registry_Root::LocalMachine, "SOFTWARE\\mykey\\SUB\xc9", "VALUENAME", DWord(2));

    registry_Key key;
    ASSERT_EQ(registry_Key::Open(registry_Root::LocalMachine, "software\\MYKEY",
                                 registry_Access::Read, key),
              registry_Status::Ok);
    std::string name;
    ASSERT_EQ(key.EnumSubKey(0, name), registry_Status::Ok);
    // The spelling of the first call stays; the second call found the key and did not rename it.
    EXPECT_EQ(name, "Sub\xe9");
    EXPECT_EQ(key.EnumSubKey(1, name), registry_Status::NoMoreItems);

    ASSERT_EQ(registry_Key::Open(registry_Root::LocalMachine, "Software\\MyKey\\sub\xe9",
                                 registry_Access::Read, key),
              registry_Status::Ok);
    registry_Value value;
    ASSERT_EQ(key.EnumValue(0, value), registry_Status::Ok);
    EXPECT_EQ(value.name, "ValueName");
    // The second write replaced the data under the old name. A case-sensitive match would have
    // left 1 here and a second value at index 1.
    EXPECT_EQ(value.data, DWord(2));
    EXPECT_EQ(key.EnumValue(1, value), registry_Status::NoMoreItems);
    EXPECT_NE(ReadText(MachineHive()).find("[HKEY_LOCAL_MACHINE\\Software\\MyKey\\Sub\xc3\xa9]"),
              std::string::npos);
}

TEST_F(RegistryKey, EnumeratesSubkeysByNameAndValuesInCreationOrder) {
    // An empty name stands for the key's default value; it is written with no data, just to bring
    // the subkey into being. The order used here, beta before Alpha, differs from the order
    // expected back.
    for (const char* sub : {"beta", "Alpha", "gamma"})
        Write(registry_Root::CurrentUser, std::string("K\\") + sub, "", {});
    for (const char* value : {"z", "a", "m"})
        Write(registry_Root::CurrentUser, "K", value, {});

    registry_Key key;
    ASSERT_EQ(registry_Key::Open(registry_Root::CurrentUser, "K", registry_Access::Read, key),
              registry_Status::Ok);
    std::vector<std::string> subkeys, values;
    std::string name;
    // Indexes count up from 0 without gaps. The loop stops at any status other than Ok, so a
    // failure halfway shows up as a list that is too short in the comparison below.
    for (std::uint32_t i = 0; key.EnumSubKey(i, name) == registry_Status::Ok; ++i)
        subkeys.push_back(name);
    registry_Value value;
    for (std::uint32_t i = 0; key.EnumValue(i, value) == registry_Status::Ok; ++i)
        values.push_back(value.name);
    EXPECT_EQ(subkeys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // Sorting would give a, m, z; values keep the order in which they were first set.
    EXPECT_EQ(values, (std::vector<std::string>{"z", "a", "m"}));
}

TEST_F(RegistryKey, DeletesValuesAndWholeKeys) {
    Write(registry_Root::CurrentUser, "A\\B\\C", "v", DWord(1));
    Write(registry_Root::CurrentUser, "A", "keep", DWord(2));
    // This handle is opened before the key is deleted, so that it outlives its key.
    registry_Key b;
    ASSERT_EQ(registry_Key::Open(registry_Root::CurrentUser, "A\\B", registry_Access::ReadWrite, b),
              registry_Status::Ok);

    // Deletes the key along with everything below it, and matches the path without regard to case:
    // "a\b" removes both A\B and A\B\C.
    EXPECT_EQ(registry_DeleteKey(registry_Root::CurrentUser, "a\\b"), registry_Status::Ok);
    registry_Value value;
    EXPECT_EQ(b.QueryValue("v", value), registry_Status::NotFound);
    EXPECT_EQ(b.SetValue("v", kRegistryTypeDWord, DWord(3)), registry_Status::NotFound)
        << "a deleted key is not brought back through an old handle";
    registry_Key key;
    EXPECT_EQ(registry_Key::Open(registry_Root::CurrentUser, "A\\B\\C", registry_Access::Read, key),
              registry_Status::NotFound);
    // An empty path names the root itself, which may not be deleted. It is reported as a bad name
    // and not as a missing key.
    EXPECT_EQ(registry_DeleteKey(registry_Root::CurrentUser, ""), registry_Status::InvalidName);

    ASSERT_EQ(registry_Key::Open(registry_Root::CurrentUser, "A", registry_Access::ReadWrite, key),
              registry_Status::Ok);
    EXPECT_EQ(key.DeleteValue("KEEP"), registry_Status::Ok);
    EXPECT_EQ(key.DeleteValue("keep"), registry_Status::NotFound);
    // Removing the last value leaves the key in place, so A keeps its header. The absence of any
    // A\B section also proves that the refused SetValue above wrote nothing.
    EXPECT_EQ(ReadText(UserHive()), "Halvorn Registry Hive 1\n\n[HKEY_CURRENT_USER\\A]\n\n");
}

TEST_F(RegistryKey, RejectsInvalidKeyNames) {
    // The limit applies to each part between backslashes, not to the whole path: 256 characters
    // are refused and 255, tried at the end, are accepted.
    const std::string tooLong(256, 'k');
    // A backslash at either end or doubled would make an empty part. A line break would split the
    // key's header in the hive, which is read line by line.
    const std::string kInvalid[] = {"\\A", "A\\", "A\\\\B", "A\\B\nC", "A\\" + tooLong};
    for (const auto& path : kInvalid) {
        SCOPED_TRACE(path);
        registry_Key key;
        EXPECT_EQ(registry_Key::Create(registry_Root::CurrentUser, path, key),
                  registry_Status::InvalidName);
        // Open must say InvalidName here too, since NotFound would suggest that the key could be
        // created.
        EXPECT_EQ(registry_Key::Open(registry_Root::CurrentUser, path, registry_Access::Read, key),
                  registry_Status::InvalidName);
    }
    registry_Key key;
    EXPECT_EQ(registry_Key::Create(registry_Root::CurrentUser, std::string(255, 'k'), key),
              registry_Status::Ok);
}

TEST_F(RegistryKey, AHiveThatMayNotBeWrittenOpensForReadingOnly) {
    Write(registry_Root::LocalMachine, "Software\\Settings", "DefragThreshold", DWord(10),
          kRegistryTypeDWord);
    // The hive is filled and its text captured before the check goes in; once writes are denied,
    // Write itself would fail.
    const std::string before = ReadText(MachineHive());
    registry_SetWriteCheck(DenyWrites);

    registry_Key key;
    // The open fails as a whole. It does not hand out a handle reduced to reading, so a caller who
    // can do with less has to ask for Read.
    EXPECT_EQ(registry_Key::Open(registry_Root::LocalMachine, "Software\\Settings",
                                 registry_Access::ReadWrite, key),
              registry_Status::AccessDenied);
    // Create is refused even though the key exists and nothing would need to be added.
    EXPECT_EQ(registry_Key::Create(registry_Root::LocalMachine, "Software\\Settings", key),
              registry_Status::AccessDenied);
    EXPECT_EQ(registry_DeleteKey(registry_Root::LocalMachine, "Software"),
              registry_Status::AccessDenied);
    ASSERT_EQ(registry_Key::Open(registry_Root::LocalMachine, "Software\\Settings",
                                 registry_Access::Read, key),
              registry_Status::Ok);
    registry_Value value;
    ASSERT_EQ(key.QueryValue("DefragThreshold", value), registry_Status::Ok);
    EXPECT_EQ(value.data, DWord(10));
    EXPECT_EQ(ReadText(MachineHive()), before);
}

TEST_F(RegistryKey, ClassesRootReadsPerUserOverMachineAndWritesPerUser) {
    // ClassesRoot is a merged view of Software\Classes in both hives. The machine supplies the
    // subkey CLSID and the values Shared and Own, the user supplies the subkey Extra and another
    // value for Shared.
    Write(registry_Root::LocalMachine, "Software\\Classes\\Thing.1\\CLSID", "", Bytes("machine"));
    Write(registry_Root::LocalMachine, "Software\\Classes\\Thing.1", "Shared", Bytes("machine"));
    Write(registry_Root::LocalMachine, "Software\\Classes\\Thing.1", "Own", Bytes("machine"));
    // This call is the first to create the key in the user's hive, so its spelling "thing.1" is
    // the one that hive keeps, as the last check expects.
    Write(registry_Root::CurrentUser, "Software\\Classes\\thing.1\\Extra", "", Bytes("user"));
    Write(registry_Root::CurrentUser, "Software\\Classes\\Thing.1", "shared", Bytes("user"));

    registry_Key key;
    ASSERT_EQ(
        registry_Key::Open(registry_Root::ClassesRoot, "Thing.1", registry_Access::ReadWrite, key),
        registry_Status::Ok);
    std::vector<std::string> subkeys;
    std::string name;
    for (std::uint32_t i = 0; key.EnumSubKey(i, name) == registry_Status::Ok; ++i)
        subkeys.push_back(name);
    // The subkeys of both hives form one sorted list: CLSID exists only for the machine and Extra
    // only for the user.
    EXPECT_EQ(subkeys, (std::vector<std::string>{"CLSID", "Extra"}));
    registry_Value value;
    ASSERT_EQ(key.QueryValue("Shared", value), registry_Status::Ok);
    // The user's "shared" hides the machine's "Shared" because names match without case. A value
    // the user lacks, such as Own, still comes from the machine.
    EXPECT_EQ(value.data, Bytes("user"));
    ASSERT_EQ(key.QueryValue("Own", value), registry_Status::Ok);
    EXPECT_EQ(value.data, Bytes("machine"));

    const std::string machineBefore = ReadText(MachineHive());
    // At this point CLSID exists only in the machine's hive, yet opening it for writing succeeds
    // and changes nothing there.
    ASSERT_EQ(registry_Key::Open(registry_Root::ClassesRoot, "Thing.1\\CLSID",
                                 registry_Access::ReadWrite, key),
              registry_Status::Ok);
    // The write lands in the user's hive and creates the missing key there; from then on reading
    // through the same handle gives "mine" instead of "machine".
    ASSERT_EQ(key.SetValue("", kRegistryTypeBinary, Bytes("mine")), registry_Status::Ok);
    ASSERT_EQ(key.QueryValue("", value), registry_Status::Ok);
    EXPECT_EQ(value.data, Bytes("mine"));
    EXPECT_EQ(ReadText(MachineHive()), machineBefore);
    EXPECT_NE(ReadText(UserHive()).find("[HKEY_CURRENT_USER\\Software\\Classes\\thing.1\\CLSID]"),
              std::string::npos);
}

// Two processes write different values of one hive at the same moment; the lock and the re-read
// before each write keep every value.
TEST_F(RegistryKey, ConcurrentProcessesLoseNoValue) {
    constexpr int kValuesPerProcess = 40;
    // Nothing is ever written to this pipe. It serves as a starting signal: a read blocks while
    // any write end is open and returns 0 once the last one is closed.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<pid_t> children;
    for (const char prefix : {'A', 'B'}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child closes its own copy of the write end, or its read would wait for itself
        // forever. It reports through its exit code, as a failed assertion would not reach the
        // parent, and leaves by _exit so that neither the fixture's destructors nor the test
        // runner's remaining work runs twice.
        if (pid == 0) {
            ::close(gate[1]);
            char byte;
            while (::read(gate[0], &byte, 1) > 0) {
            } // both start when the parent closes the gate
            bool ok = true;
            for (int i = 0; i < kValuesPerProcess; ++i) {
                registry_Key key;
                // After the first failure the short circuit skips all further calls, and ok stays
                // false. The key is created anew in each round, so the two processes also compete
                // to create it; the value names run from A0 to A39 and from B0 to B39.
                ok = ok &&
                     registry_Key::Create(registry_Root::CurrentUser, "Shared", key) ==
                         registry_Status::Ok &&
                     key.SetValue(prefix + std::to_string(i), kRegistryTypeDWord, DWord(i)) ==
                         registry_Status::Ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WIFEXITED is tested first because the exit code means nothing for a child that was ended
        // by a signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    registry_Key key;
    ASSERT_EQ(registry_Key::Open(registry_Root::CurrentUser, "Shared", registry_Access::Read, key),
              registry_Status::Ok);
    // All 80 values must be there. If one process had written back a copy read before the other's
    // change, some of the other's names would be missing.
    for (const char prefix : {'A', 'B'}) {
        for (int i = 0; i < kValuesPerProcess; ++i) {
            SCOPED_TRACE(prefix + std::to_string(i));
            registry_Value value;
            ASSERT_EQ(key.QueryValue(prefix + std::to_string(i), value), registry_Status::Ok);
            EXPECT_EQ(value.data, DWord(static_cast<std::uint32_t>(i)));
        }
    }
}

// Matches by prefix, as whatever follows ".corrupt-" is left open. The hive's folder must exist,
// because the directory iterator throws otherwise.
std::vector<fs::path> KeptCopies(const fs::path& hive) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(hive.parent_path()))
        if (entry.path().filename().string().starts_with(hive.filename().string() + ".corrupt-"))
            kept.push_back(entry.path());
    return kept;
}

// An unreadable line (and the values of an unreadable key line: a key 20,000 levels deep, one
// outside the root) is logged and skipped, the rest reads; the file as it was is kept once,
// before its first rewrite.
TEST_F(RegistryKey, UnreadableLinesAreSkippedAndTheFileKeptBeforeItIsWritten) {
    fs::create_directories(UserHive().parent_path());
    std::string deep = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 20000; ++i)
        deep += "\\k";
    // By line: 1 opens Software after a byte order mark, 2 has bad digits, 3 is good, 4 is the
    // deep key with its value on 5, 6 names another root with its value on 7, and 8 and 9 are good
    // again.
    const std::string damaged = "\xEF\xBB\xBF[HKEY_CURRENT_USER\\Software]\n"
                                "\"Lost\"=dword:zz\n"
                                "\"Kept\"=dword:00000002\n" +
                                deep +
                                "]\n\"UnderDeep\"=dword:1\n"
                                "[HKEY_LOCAL_MACHINE\\Other]\n\"UnderOther\"=dword:1\n"
                                "[HKEY_CURRENT_USER\\Software\\After]\n\"Also\"=\"yes\"\n";
    std::ofstream(UserHive()) << damaged;

    registry_Key key;
    ASSERT_EQ(
        registry_Key::Open(registry_Root::CurrentUser, "Software", registry_Access::Read, key),
        registry_Status::Ok);
    registry_Value value;
    EXPECT_EQ(key.QueryValue("Kept", value), registry_Status::Ok);
    EXPECT_EQ(value.data, DWord(2));
    EXPECT_EQ(key.QueryValue("Lost", value), registry_Status::NotFound);
    std::string subkey;
    EXPECT_EQ(key.EnumSubKey(0, subkey), registry_Status::Ok);
    EXPECT_EQ(subkey, "After");
    EXPECT_EQ(key.EnumSubKey(1, subkey), registry_Status::NoMoreItems) << "no deep key made";
    ASSERT_EQ(LoggedLines().size(), 3u);
    EXPECT_NE(LoggedLines()[0].find("line 2"), std::string::npos) << LoggedLines()[0];
    EXPECT_NE(LoggedLines()[1].find("line 4"), std::string::npos) << LoggedLines()[1];
    EXPECT_NE(LoggedLines()[2].find("line 6"), std::string::npos) << LoggedLines()[2];
    EXPECT_TRUE(KeptCopies(UserHive()).empty()) << "nothing is copied until a write";

    Write(registry_Root::CurrentUser, "Software", "New", DWord(1), kRegistryTypeDWord);
    const auto kept = KeptCopies(UserHive());
    ASSERT_EQ(kept.size(), 1u);
    // The copy holds the bytes as they were, including the byte order mark and the lines that were
    // skipped.
    EXPECT_EQ(ReadText(kept[0]), damaged);
    const std::string written = ReadText(UserHive());
    EXPECT_NE(written.find("\"New\"=dword:00000001"), std::string::npos);
    EXPECT_NE(written.find("\"Kept\"=dword:00000002"), std::string::npos);
    EXPECT_NE(written.find("\"Also\"=\"yes\""), std::string::npos);
    // The first write has replaced the damaged text, so the second one finds nothing that needs
    // keeping.
    Write(registry_Root::CurrentUser, "Software", "Newer", DWord(1), kRegistryTypeDWord);
    EXPECT_EQ(KeptCopies(UserHive()).size(), 1u) << "kept once";
}

// A hive that cannot be read at all is not taken for one without the key: the open fails with
// the failure, which is logged once.
TEST_F(RegistryKey, AHiveThatCannotBeReadIsReportedNotMissing) {
    fs::create_directories(UserHive()); // a folder where the file should be
    registry_Key key;
    // The second attempt must fail in the same way but add no message, hence the single log line
    // expected below.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_EQ(
            registry_Key::Open(registry_Root::CurrentUser, "Software", registry_Access::Read, key),
            registry_Status::IoError);
    ASSERT_EQ(LoggedLines().size(), 1u);
    EXPECT_NE(LoggedLines()[0].find("cannot be read"), std::string::npos) << LoggedLines()[0];
}

// Another writer's change that leaves the file's size, inode and time as they were (coarse
// timestamps, a reused inode) is still seen by the next write, which keeps it.
TEST_F(RegistryKey, AWriteRereadsTheHiveEvenWhenItsIdentityIsUnchanged) {
    Write(registry_Root::CurrentUser, "Shared", "Theirs", DWord(1), kRegistryTypeDWord);
    const auto time = fs::last_write_time(UserHive());
    std::string text = ReadText(UserHive());
    const auto at = text.find("dword:00000001");
    ASSERT_NE(at, std::string::npos);
    // The replacement is as long as the 14 characters it replaces, so the file's size stays the
    // same.
    text.replace(at, 14, "dword:00000002");
    {
        // Opening for both input and output does not truncate, so the same file is overwritten in
        // place and keeps its inode. The enclosing block closes the stream before the time is put
        // back; a later flush would change the time again.
        std::fstream file(UserHive(), std::ios::in | std::ios::out | std::ios::binary);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    fs::last_write_time(UserHive(), time);

    Write(registry_Root::CurrentUser, "Shared", "Mine", DWord(3), kRegistryTypeDWord);
    // A write built on the content remembered from the first Write would have put 1 back here.
    EXPECT_NE(ReadText(UserHive()).find("\"Theirs\"=dword:00000002"), std::string::npos);
}

// A temporary that a killed writer left beside the hive is removed by the next write.
TEST_F(RegistryKey, AWriteRemovesStaleTemporaries) {
    Write(registry_Root::CurrentUser, "Shared", "One", DWord(1), kRegistryTypeDWord);
    const fs::path stale = UserHive().parent_path() / ".user.reg.saving-AAAAAA";
    std::ofstream(stale) << "half a hive";
    // The file is made to look an hour old. The test covers only such an aged temporary and says
    // nothing about one just created.
    fs::last_write_time(stale, fs::last_write_time(stale) - std::chrono::hours(1));
    Write(registry_Root::CurrentUser, "Shared", "Two", DWord(2), kRegistryTypeDWord);
    EXPECT_FALSE(fs::exists(stale));
}
