/*
 * Checks the registry functions beneath the profile accessors, both the free helpers and the
 * shared reg_Registry object: defaults, key creation, conversions between stored bytes and typed
 * values, and the mapping of root types to paths. Most tests write and read through these
 * functions; where the stored type or length matters, StoreRaw plants the bytes through
 * registry_Key instead. Some also compare the text of the saved hive, which fixes the file format
 * as well as the round trip.
 */
#include "core/reg/registry.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "core/tests/reg_temp_roots.h"

namespace {

using RegRegistry = RegTempRoots;

// Refuses whatever path it is asked about; a test installs it after storing the values it still
// wants to read.
bool DenyWrites(const std::filesystem::path&) {
    return false;
}

// Stores bytes under a freely chosen type, which the typed writers do not offer. The path is not
// completed with the product key, so callers put kProductKey in front. A failed ASSERT leaves this
// helper but not the calling test.
void StoreRaw(std::string_view path, std::string_view name, std::uint32_t type,
              std::string_view bytes) {
    registry_Key key;
    ASSERT_EQ(registry_Key::Create(registry_Root::LocalMachine, path, key), registry_Status::Ok);
    ASSERT_EQ(key.SetValue(name, type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())),
              registry_Status::Ok);
}

} // namespace

TEST_F(RegRegistry, MissingSettingsGiveTheDefaultAndCreateNothing) {
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings", "DefragThreshold", 7), 7u);
    EXPECT_TRUE(reg_ReadBool(kRegPerUser, "Developer", "ContextLoggingOn", true));
    EXPECT_EQ(reg_ReadFloat(kRegPerUser, "Settings\\RulersAndGuidelines", "RulerOriginX", 0), 0.0f);
    EXPECT_EQ(reg_ReadString(kRegPerUser, "Preferences", "DefaultFont", "Arial"), "Arial");
    EXPECT_EQ(reg_ReadString(kRegPerUser, "Preferences", "DefaultFont"), "");

    reg_Registry& registry = *reg_Registry::Instance();
    // The three outputs start with recognisable contents, because a failed read must leave them as
    // they were.
    std::uint32_t dword = 5;
    typ_String text = "kept";
    std::vector<std::uint8_t> data{1};
    EXPECT_FALSE(registry.ReadDWord("Settings", "DefragCount", dword, kRegMachine));
    EXPECT_FALSE(registry.ReadString("Settings", "ProductID", text, kRegMachine));
    EXPECT_FALSE(registry.ReadBinary("Settings", "Blob", data, kRegMachine));
    EXPECT_FALSE(registry.EnumSubKey("ContentPacks", 0, text, kRegMachine));
    EXPECT_EQ(dword, 5u);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(data, std::vector<std::uint8_t>{1});
    EXPECT_TRUE(NoHiveExists());
}

TEST_F(RegRegistry, WritingADoubleWordCreatesTheKey) {
    EXPECT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragCount", 42));
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings", "DefragCount", 0), 42u);
    // 42 is 2a in hexadecimal, padded to eight digits. The search text joins the key's heading and
    // its value, so it also proves that the value stands directly under that key.
    EXPECT_NE(HiveText(registry_Root::LocalMachine)
                  .find("[HKEY_LOCAL_MACHINE\\Software\\Halvorn\\Quillan 2003\\Settings]\n"
                        "\"DefragCount\"=dword:0000002a\n"),
              std::string::npos);
    // The roots have separate files, and a write to one must not bring the other into being.
    EXPECT_FALSE(std::filesystem::exists(registry_HivePath(registry_Root::CurrentUser)));
}

TEST_F(RegRegistry, WritesWithoutTheCreateFlagNeedAnExistingKey) {
    reg_Registry& registry = *reg_Registry::Instance();
    // The false before the root is the create flag: with no key there yet, the write fails and
    // leaves nothing behind.
    EXPECT_FALSE(registry.WriteString("Settings", "ProductID", "71234", false, kRegMachine));
    EXPECT_FALSE(registry.WriteDWord("Settings", "DefragCount", 1, false, kRegMachine));
    // A missing text does not create the key either, although a real text does so a few lines
    // below.
    EXPECT_FALSE(reg_WriteString(kRegMachine, "Settings", "ProductID", std::nullopt));
    EXPECT_TRUE(NoHiveExists());

    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings", "ProductID", "71234"));
    EXPECT_TRUE(registry.WriteDWord("Settings", "DefragCount", 1, false, kRegMachine));
    // Now that the key exists, the same call succeeds and replaces "71234" with an empty text.
    EXPECT_TRUE(reg_WriteString(kRegMachine, "Settings", "ProductID", std::nullopt));
    EXPECT_EQ(reg_ReadString(kRegMachine, "Settings", "ProductID", "default"), "")
        << "an empty stored text is a value, not a missing one";
}

TEST_F(RegRegistry, ATrailingBackslashOpensTheSameKey) {
    ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings\\SpellCheck\\", "LexFileCount", 2));
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings\\SpellCheck", "LexFileCount", 0), 2u);

    // The bare product key ends in the backslash of the root path.
    ASSERT_TRUE(reg_WriteString(kRegMachine, "", "Directory", "/opt/quillan"));
    // An absolute path is not completed with the product path, and it finds what was written
    // through the machine root.
    EXPECT_EQ(reg_ReadString(kRegAbsolute, "Software\\Halvorn\\Quillan 2003", "Directory"),
              "/opt/quillan");
    EXPECT_EQ(reg_ReadString(9, "Software\\Halvorn\\Quillan 2003\\", "Directory"), "/opt/quillan")
        << "any other root type is an absolute key";
}

// The limit lies between 49 characters, which are returned, and 50, which make the call fail.
TEST_F(RegRegistry, EnumerationFailsForANameOfFiftyCharacters) {
    const std::string fits(49, 'a');
    const std::string tooLong(50, 'b');
    for (const auto& name : {fits, tooLong, std::string("c")})
        ASSERT_TRUE(reg_WriteDWord(kRegMachine, "ContentPacks\\" + name, "x", 1));

    const reg_Registry& registry = *reg_Registry::Instance();
    typ_String name;
    ASSERT_TRUE(registry.EnumSubKey("ContentPacks", 0, name, kRegMachine));
    EXPECT_EQ(name, fits);
    name = "kept";
    // False can mean a name that is too long as well as the end of the list: index 1 fails, yet
    // index 2 still gives "c". A loop that stops at the first false would miss the later keys.
    EXPECT_FALSE(registry.EnumSubKey("ContentPacks", 1, name, kRegMachine));
    EXPECT_EQ(name, "kept");
    ASSERT_TRUE(registry.EnumSubKey("ContentPacks", 2, name, kRegMachine));
    EXPECT_EQ(name, "c");
    EXPECT_FALSE(registry.EnumSubKey("ContentPacks", 3, name, kRegMachine));
}

TEST_F(RegRegistry, AKeyThatCannotBeWrittenIsOpenedForReading) {
    ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", 10));
    registry_SetWriteCheck(DenyWrites);

    registry_Key key;
    // The open succeeds with less access than a writable key would have, so a caller that means to
    // write has to check GetAccess.
    ASSERT_TRUE(reg_OpenKey("Settings", false, kRegMachine, key));
    EXPECT_EQ(key.GetAccess(), registry_Access::Read);
    // With true as the second argument there is no fallback to reading. The key left open by the
    // call before must come back closed.
    EXPECT_FALSE(reg_OpenKey("Settings", true, kRegMachine, key));
    EXPECT_FALSE(key.IsOpen());
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings", "DefragThreshold", 0), 10u);
    EXPECT_FALSE(
        reg_Registry::Instance()->WriteDWord("Settings", "DefragThreshold", 3, false, kRegMachine));
    EXPECT_FALSE(reg_WriteDWord(kRegMachine, "Settings", "DefragThreshold", 3));
    // Both refused writes left the stored 10 alone.
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings", "DefragThreshold", 0), 10u);
}

TEST_F(RegRegistry, DoubleWordsMustFitInFourBytes) {
    const std::string key = std::string(kProductKey) + "Settings";
    struct Case {
        const char* name;
        std::uint32_t type;
        std::string bytes;
        std::uint32_t read;
    };
    // Up to four bytes are read with the lowest first and zeros for the missing ones: 34 12 gives
    // 0x1234 and no bytes give 0. Five bytes give the default, 99, whatever their type. The
    // explicit lengths keep the zero bytes in the strings.
    const Case kCases[] = {
        {"dword", kRegistryTypeDWord, std::string("\x0b\0\0\0", 4), 11},
        {"two bytes", kRegistryTypeBinary, "\x34\x12", 0x1234},
        {"empty", kRegistryTypeBinary, "", 0},
        {"five bytes", kRegistryTypeBinary, std::string("\x01\0\0\0\0", 5), 99},
        {"long text", kRegistryTypeString, std::string("1234\0", 5), 99},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        StoreRaw(key, c.name, c.type, c.bytes);
        EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings", c.name, 99), c.read);
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(reg_Registry::Instance()->ReadBinary("Settings", c.name, data, kRegMachine));
        // The same value read as binary comes back whole, whatever its type and length.
        EXPECT_EQ(data, std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
    }
}

TEST_F(RegRegistry, StringsEndAtTheFirstZero) {
    // The length of 5 keeps the zero inside the text, so all five bytes are stored and it is the
    // reader that stops after "ab".
    StoreRaw(std::string(kProductKey) + "Settings", "Raw", kRegistryTypeBinary,
             std::string("ab\0cd", 5));
    EXPECT_EQ(reg_ReadString(kRegMachine, "Settings", "Raw", "default"), "ab");

    ASSERT_TRUE(reg_WriteString(kRegPerUser, "Settings\\Folders", "SaveAndOpen",
                                "/home/\xe9l\xe8ve \"x\"\\"));
    EXPECT_EQ(reg_ReadString(kRegPerUser, "Settings\\Folders", "SaveAndOpen"),
              "/home/\xe9l\xe8ve \"x\"\\");
    // The accented letters are single bytes in memory and two-byte UTF-8 in the file, where quotes
    // and backslashes also get a backslash in front.
    EXPECT_NE(HiveText(registry_Root::CurrentUser)
                  .find("\"SaveAndOpen\"=\"/home/\xc3\xa9l\xc3\xa8ve \\\"x\\\"\\\\\""),
              std::string::npos);
}

TEST_F(RegRegistry, BooleansAndFloatsAreDoubleWords) {
    ASSERT_TRUE(reg_WriteBool(kRegPerUser, "Preferences", "FitInWindow", true));
    EXPECT_EQ(reg_ReadDWord(kRegPerUser, "Preferences", "FitInWindow", 9), 1u);
    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Preferences", "FitInWindow", 7));
    // Any number but zero counts as true, so the 7 does as well.
    EXPECT_TRUE(reg_ReadBool(kRegPerUser, "Preferences", "FitInWindow", false));
    ASSERT_TRUE(reg_WriteBool(kRegPerUser, "Preferences", "FitInWindow", false));
    EXPECT_FALSE(reg_ReadBool(kRegPerUser, "Preferences", "FitInWindow", true));

    ASSERT_TRUE(
        reg_WriteFloat(kRegPerUser, "Settings\\RulersAndGuidelines", "RulerOriginX", -1.25f));
    // The float's bits are stored, not a rounded number: -1.25f is kept as 0xBFA00000.
    EXPECT_EQ(reg_ReadDWord(kRegPerUser, "Settings\\RulersAndGuidelines", "RulerOriginX", 0),
              std::bit_cast<std::uint32_t>(-1.25f));
    EXPECT_EQ(reg_ReadFloat(kRegPerUser, "Settings\\RulersAndGuidelines", "RulerOriginX", 0),
              -1.25f);
    // The default of a float is passed as its bit pattern too, so a plain 2 would not mean 2.0.
    EXPECT_EQ(reg_ReadFloat(kRegPerUser, "Settings\\RulersAndGuidelines", "RulerOriginY",
                            std::bit_cast<std::uint32_t>(2.5f)),
              2.5f);
}

TEST_F(RegRegistry, RootPathsAreSetPerRootType) {
    // The absolute root has no path that could be set, so the call is refused.
    EXPECT_FALSE(reg_SetRootKey(kRegAbsolute, "Elsewhere\\"));
    EXPECT_EQ(reg_RootOf(kRegPerUser), kRegPerUser);
    EXPECT_EQ(reg_RootOf(kRegMachine), kRegMachine);
    // Numbers that name no root type are treated as absolute.
    EXPECT_EQ(reg_RootOf(0), kRegAbsolute);
    EXPECT_EQ(reg_RootOf(-1), kRegAbsolute);

    ASSERT_TRUE(reg_WriteDWord(kRegPerUser, "Developer", "DebugLevel", 8));
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Developer", "DebugLevel", 5), 5u)
        << "the two roots are separate";
    EXPECT_NE(HiveText(registry_Root::CurrentUser)
                  .find("[HKEY_CURRENT_USER\\Software\\Halvorn\\Quillan 2003\\Developer]"),
              std::string::npos);

    const reg_Registry* instance = reg_Registry::Instance();
    EXPECT_EQ(reg_Registry::Instance(), instance);
    // Clears the root paths but not the hives: the 8 is still there, reached by its full path.
    reg_Registry::ResetForTesting();
    EXPECT_EQ(
        reg_ReadDWord(kRegPerUser, "Software\\Halvorn\\Quillan 2003\\Developer", "DebugLevel", 5),
        8u)
        << "after the reset the root path is empty again";
}
