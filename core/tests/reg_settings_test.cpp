/*
 * Runs the typed settings readers against hives in temporary folders. The number readers share one
 * table, each row going through a missing read, a raw write under its root, key and name, and a
 * second read; string readers and a spelling switch stored under both roots have tests of their
 * own. The fixture resets the registry after each test.
 */
#include "core/reg/settings.h"

#include <gtest/gtest.h>

#include "core/tests/reg_temp_roots.h"

namespace {

using RegSettings = RegTempRoots;

struct NumberSetting {
    const char* value;
    std::int32_t rootType;
    const char* key;
    // A captureless lambda converts to this pointer only if its return type matches, hence the
    // explicit std::uint32_t on the bool readers.
    std::uint32_t (*read)();
    std::uint32_t missing; // what the reader answers while the value is missing
};

const NumberSetting kNumberSettings[] = {
    {"DefragCount", kRegMachine, "Settings", [] { return reg_GetDefragCount(); }, 0},
    {"DefragThreshold", kRegMachine, "Settings", [] { return reg_GetDefragThreshold(); }, 0},
    {"IsOEMSKU", kRegMachine, "Settings", []() -> std::uint32_t { return prf_IsOEMSKU(); }, 0},
    {"DebugLevel", kRegPerUser, "Developer", [] { return reg_GetDebugLevel(5); }, 5},
    {"ContextLoggingOn", kRegPerUser, "Developer",
     []() -> std::uint32_t { return reg_GetContextLoggingOn(false); }, 0},
    {"DontAskUserSave", kRegPerUser, "Developer",
     []() -> std::uint32_t { return reg_GetDontAskUserSave(); }, 0},
    {"IgnoreNumbers", kRegMachine, "Settings\\SpellCheck",
     []() -> std::uint32_t { return reg_GetSpellIgnoreNumbers(true); }, 1},
    {"LexFileCount", kRegMachine, "Settings\\SpellCheck", [] { return reg_GetLexFileCount(); }, 0},
};

} // namespace

TEST_F(RegSettings, NumbersAndSwitchesReadTheirKeyAndValue) {
    for (const auto& setting : kNumberSettings) {
        SCOPED_TRACE(setting.value);
        EXPECT_EQ(setting.read(), setting.missing);
        // The written number has to differ from the missing answer, or the second read would prove
        // nothing: 0 for IgnoreNumbers, which answers 1, and 1 for DebugLevel, which answers 5.
        ASSERT_TRUE(reg_WriteDWord(setting.rootType, setting.key, setting.value,
                                   setting.missing == 1 ? 0 : 1));
        EXPECT_EQ(setting.read(), setting.missing == 1 ? 0u : 1u);
    }
    EXPECT_TRUE(reg_SetDefragCount(0));
    EXPECT_EQ(reg_GetDefragCount(), 0u);
    EXPECT_TRUE(reg_SetSpellIgnoreNumbers(true));
    EXPECT_TRUE(reg_GetSpellIgnoreNumbers(false));
}

TEST_F(RegSettings, TextsReadTheirKeyAndValue) {
    typ_String productId;
    reg_GetProductID(productId, "71nnn");
    EXPECT_EQ(productId, "71nnn");
    EXPECT_EQ(reg_GetLexPath(), "");
    EXPECT_EQ(reg_GetLexFileName(1), "");

    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings", "ProductID", "71234"));
    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings\\SpellCheck", "LexPath", "/usr/share/lex"));
    ASSERT_TRUE(reg_WriteString(kRegMachine, "Settings\\SpellCheck", "Lex1", "userdic.tlx"));
    reg_GetProductID(productId, "71nnn");
    EXPECT_EQ(productId, "71234");
    EXPECT_EQ(reg_GetLexPath(), "/usr/share/lex");
    EXPECT_EQ(reg_GetLexFileName(1), "userdic.tlx");
    // Only Lex1 is stored, so index 0 finds nothing and yields empty text.
    EXPECT_EQ(reg_GetLexFileName(0), "");
}

TEST_F(RegSettings, IgnoreNumbersIsTheUsersWithTheMachineValueAsDefault) {
    ASSERT_TRUE(reg_WriteDWord(kRegMachine, "Settings\\SpellCheck", "IgnoreNumbers", 0));
    EXPECT_FALSE(reg_GetSpellIgnoreNumbers(true));
    ASSERT_TRUE(reg_SetSpellIgnoreNumbers(true));
    EXPECT_TRUE(reg_GetSpellIgnoreNumbers(false));
    // The fallback 7 matches neither stored number, so 1 and 0 prove that the setter wrote the
    // per-user value and left the machine's as it was.
    EXPECT_EQ(reg_ReadDWord(kRegPerUser, "Settings\\SpellCheck", "IgnoreNumbers", 7), 1u);
    EXPECT_EQ(reg_ReadDWord(kRegMachine, "Settings\\SpellCheck", "IgnoreNumbers", 7), 0u);
}
