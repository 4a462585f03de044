/*
 * Checks the text form of a registry tree: writing it with registry_FormatHive, reading it with
 * registry_ParseHive, and the trees themselves. In memory, names and strings are Windows-1252
 * bytes and a string value includes its terminating zero; the text is UTF-8. Most tests build a
 * tree with Make, write it, parse the result and look keys up with Find. Others feed the parser
 * hand-written or damaged text, where it reports errors by line and carries on. The last ones set
 * limits on depth and size.
 */
#include "platform/registry/hive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// The bytes come as a std::string so that zeros can be part of them. Callers whose data holds a
// zero use the s suffix, since a plain literal would end at the first one.
registry_Value Value(std::string name, std::uint32_t type, std::string bytes) {
    return {std::move(name), type, std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
}

registry_Node Parse(std::string_view text) {
    registry_Node root;
    std::vector<std::string> errors;
    // The message is evaluated only on failure, so errors.front() is not reached when the list is
    // empty after a good parse.
    EXPECT_TRUE(registry_ParseHive(text, "HKEY_CURRENT_USER", root, errors)) << errors.front();
    return root;
}

} // namespace

TEST(RegistryHive, WritesEveryKindAsPlainText) {
    registry_Node root;
    registry_Node& settings = root.Make({"Software", "Halvorn", "Settings"});
    // Values are written in this order. The dword bytes are little-endian, so 0a 00 00 00 is
    // written as 0000000a, and a type without a form of its own carries its number, as in hex(2).
    settings.values = {
        Value("", kRegistryTypeString, "default\0"s),
        Value("Path", kRegistryTypeString, "C:\\say \"hi\"\0"s),
        Value("Count", kRegistryTypeDWord, "\x0a\0\0\0"s),
        Value("Blob", kRegistryTypeBinary, "\x01\xff"),
        Value("Expand", 2, "a\0"s),
        Value("Text\n", kRegistryTypeString, "caf\xe9 \x80\0"s),
    };
    root.Make({"Software", "Empty"});

    // Every key on the way down gets a heading, even without values. Empty was made last but is
    // written before Halvorn, so subkeys come in name order, not in order of creation.
    EXPECT_EQ(registry_FormatHive(root, "HKEY_CURRENT_USER"),
              "Halvorn Registry Hive 1\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Empty]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Halvorn]\n"
              "\n"
              "[HKEY_CURRENT_USER\\Software\\Halvorn\\Settings]\n"
              "@=\"default\"\n"
              "\"Path\"=\"C:\\\\say \\\"hi\\\"\"\n"
              "\"Count\"=dword:0000000a\n"
              "\"Blob\"=hex:01,ff\n"
              "\"Expand\"=hex(2):61,00\n"
              "\"Text\\x0a\"=\"caf\xc3\xa9 \xe2\x82\xac\"\n"
              "\n");
}

// Values that the quoted or dword forms cannot carry fall back to hex, so every value survives.
TEST(RegistryHive, EveryValueSurvivesTheTextForm) {
    // A quoted string implies one zero at its end, so data without one, or with another inside,
    // needs hex; so does a dword that is not exactly four bytes long. The long text ends in a
    // backslash followed by x41, which must not come back as an escaped "A".
    const registry_Value kValues[] = {
        Value("empty string", kRegistryTypeString, ""),
        Value("no terminator", kRegistryTypeString, "abc"),
        Value("inner zero", kRegistryTypeString, "a\0b\0"s),
        Value("short dword", kRegistryTypeDWord, "\x01\x02"),
        Value("long dword", kRegistryTypeDWord, "\x01\x02\x03\x04\x05"),
        Value("empty binary", kRegistryTypeBinary, ""),
        Value("all bytes \x01\x7f\x9f\xff\"\\", kRegistryTypeString,
              "\x01\t\x7f\x80\x9f\xa0\xff\"\\x41\0"s),
        Value("odd type", 0x7fffffff, "\x00"s),
    };
    registry_Node root;
    // From the second round on Make returns the key it made before, so all values gather in one
    // key.
    for (const auto& value : kValues)
        root.Make({"K\xe9y \x80"}).values.push_back(value);

    const std::string text = registry_FormatHive(root, "HKEY_CURRENT_USER");
    EXPECT_NE(text.find("K\xc3\xa9y \xe2\x82\xac"), std::string::npos) << "written as UTF-8";
    const registry_Node parsed = Parse(text);
    const registry_Node* key = parsed.Find({"K\xe9y \x80"});
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), std::size(kValues));
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        SCOPED_TRACE(kValues[i].name);
        EXPECT_EQ(key->values[i].name, kValues[i].name);
        EXPECT_EQ(key->values[i].type, kValues[i].type);
        EXPECT_EQ(key->values[i].data, kValues[i].data);
    }
}

TEST(RegistryHive, ReadsHandWrittenFiles) {
    // The text has no header line, mixes both line endings, continues a hex list on an indented
    // line and spells the same keys in different case. A is opened twice, and the second heading
    // adds to the same key.
    const registry_Node root = Parse("; kept by hand\r\n"
                                     "[hkey_current_user\\A]\r\n"
                                     "\"Bin\"=hex:01,02,\\\r\n"
                                     "  03\r\n"
                                     "\"N\"=dword:FF\n"
                                     "\"U\"=\"\xe2\x82\xac\xe4\xb8\x80\"\n"
                                     "[HKEY_CURRENT_USER\\a\\B]\n"
                                     "[HKEY_CURRENT_USER\\A]\n"
                                     "\"n\"=dword:1\n");
    const registry_Node* a = root.Find({"A"});
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->values.size(), 3u);
    EXPECT_EQ(a->values[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(a->values[1].name, "N") << "a repeated value replaces the first, keeping its name";
    // The later dword:1 has replaced dword:FF, and short numbers are filled up to four bytes.
    EXPECT_EQ(a->values[1].data, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    // The closing zero is not in the text; the reader adds it to a quoted string.
    EXPECT_EQ(a->values[2].data, (std::vector<std::uint8_t>{0x80, '?', 0}))
        << "the euro sign is its Windows-1252 byte; a character outside the code page is '?'";
    EXPECT_NE(root.Find({"A", "b"}), nullptr);
}

// Only a hex list continues after a trailing backslash: a text may end in one, even under a
// name that holds "=hex".
TEST(RegistryHive, TextsEndingInABackslashStayOneLine) {
    registry_Node root;
    root.Make({"K"}).values = {Value("a=hex", kRegistryTypeString, "ends in \\\0"s),
                               Value("next", kRegistryTypeDWord, "\x01\0\0\0"s)};
    const registry_Node parsed = Parse(registry_FormatHive(root, "HKEY_CURRENT_USER"));
    const registry_Node* key = parsed.Find({"K"});
    ASSERT_NE(key, nullptr);
    // Had the first line been joined to the second, "next" would have been lost and the count
    // would be lower.
    ASSERT_EQ(key->values.size(), 2u);
    EXPECT_EQ(key->values[0].data, root.Find({"K"})->values[0].data);
    EXPECT_EQ(key->values[1].name, "next");
}

TEST(RegistryHive, RejectsDamagedText) {
    // Each text breaks one rule, among them a value before any key, a foreign root, an empty key
    // name, an unknown escape, a dword of nine digits, a hex byte of one digit, and text after a
    // closing quote.
    constexpr const char* kDamaged[] = {
        "garbage\n",
        "\"Lonely\"=dword:1\n",
        "[HKEY_LOCAL_MACHINE\\Other]\n",
        "[HKEY_CURRENT_USER\\A\n",
        "[HKEY_CURRENT_USER\\A\\\\B]\n",
        "[HKEY_CURRENT_USER]\n\"x\"=\"open\n",
        "[HKEY_CURRENT_USER]\n\"x\"=\"bad \\q escape\"\n",
        "[HKEY_CURRENT_USER]\n\"x\"=dword:123456789\n",
        "[HKEY_CURRENT_USER]\n\"x\"=hex:1,2\n",
        "[HKEY_CURRENT_USER]\n\"x\"=hex(zz):01\n",
        "[HKEY_CURRENT_USER]\n\"x\"=-\n",
        "[HKEY_CURRENT_USER]\n\"x\"\n",
        "[HKEY_CURRENT_USER]\n\"x\"=\"a\" trailing\n",
    };
    for (const char* text : kDamaged) {
        SCOPED_TRACE(text);
        registry_Node root;
        std::vector<std::string> errors;
        EXPECT_FALSE(registry_ParseHive(text, "HKEY_CURRENT_USER", root, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front().rfind("line ", 0), 0u);
    }
}

TEST(RegistryHive, SkipsUnreadableLinesAndKeepsTheRest) {
    registry_Node root;
    std::vector<std::string> errors;
    EXPECT_FALSE(registry_ParseHive("\xEF\xBB\xBFHalvorn Registry Hive 1\n"
                                    "[HKEY_CURRENT_USER\\A]\n"
                                    "\"x\"=dword:zz\n"
                                    "\"y\"=dword:2\n"
                                    "[HKEY_CURRENT_USER\\A\\\\B]\n"
                                    "\"under bad key\"=dword:3\n"
                                    "[HKEY_CURRENT_USER\\C]\n"
                                    "\"z\"=\"ok\"\n",
                                    "HKEY_CURRENT_USER", root, errors));
    ASSERT_EQ(errors.size(), 2u) << "the values of a skipped key line are skipped with it";
    EXPECT_EQ(errors[0].rfind("line 3: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("line 5: ", 0), 0u) << errors[1];
    const registry_Node* a = root.Find({"A"});
    ASSERT_NE(a, nullptr);
    // Only "y" may be here: "under bad key" must not fall back to A, the last key that was read
    // well.
    ASSERT_EQ(a->values.size(), 1u);
    EXPECT_EQ(a->values[0].name, "y");
    // The valid part of the bad path, B, was not created either.
    EXPECT_EQ(a->subkeys.size(), 0u);
    ASSERT_NE(root.Find({"C"}), nullptr);
    EXPECT_EQ(root.Find({"C"})->values.size(), 1u);
}

// Keys may lie kRegistryMaxKeyDepth levels below the root, no deeper: in paths and in files.
TEST(RegistryHive, BoundsTheDepthOfKeys) {
    // Builds a path of the given number of levels: a depth of 3 gives "k\k\k".
    const auto path = [](std::size_t depth) {
        std::string text = "k";
        for (std::size_t i = 1; i < depth; ++i)
            text += "\\k";
        return text;
    };
    std::vector<std::string_view> names;
    EXPECT_TRUE(registry_SplitPath(path(kRegistryMaxKeyDepth), names));
    EXPECT_FALSE(registry_SplitPath(path(kRegistryMaxKeyDepth + 1), names));
    EXPECT_FALSE(registry_SplitPath(path(20000), names));

    // The deepest key a file may hold survives a write and a read.
    const std::string deepest = path(kRegistryMaxKeyDepth);
    // The views in names own no text, so the path is held in a variable that lives until the last
    // lookup.
    ASSERT_TRUE(registry_SplitPath(deepest, names));
    registry_Node root;
    root.Make(names).values.push_back(Value("v", kRegistryTypeDWord, "\x01\0\0\0"s));
    const registry_Node parsed = Parse(registry_FormatHive(root, "HKEY_CURRENT_USER"));
    const registry_Node* key = parsed.Find(names);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->values.size(), 1u);
}

// A tree far deeper than any file may hold, as the program could build it, is destroyed and
// replaced without running out of stack.
TEST(RegistryHive, DeepTreesAreDestroyedWithoutRecursion) {
    // Make itself sets no depth limit, so a chain of 100000 keys can be built; the limit applies
    // to paths and files.
    const std::vector<std::string_view> names(100000, "k");
    auto root = std::make_unique<registry_Node>();
    root->Make(names);
    registry_Node other;
    other.Make(names);
    // The assignment has to free the chain that other held, and the chain moved in is freed when
    // other goes out of scope.
    other = std::move(*root);
    root.reset();
    EXPECT_EQ(other.subkeys.size(), 1u);
}

// Values of one key are found by name while parsing, so thousands of them read in linear time.
TEST(RegistryHive, ReadsThousandsOfValuesOfOneKey) {
    constexpr int kValues = 8000;
    std::string text = "[HKEY_CURRENT_USER\\Many]\n";
    for (int i = 0; i < kValues; ++i)
        text += "\"value " + std::to_string(i) + "\"=dword:" + std::to_string(i % 10) + "\n";
    // This line differs from "value 7" only in case, so 8001 lines leave 8000 values, and the
    // value keeps its place and first spelling while its data changes from 7 to 9.
    text += "\"VALUE 7\"=dword:9\n";
    const registry_Node root = Parse(text);
    const registry_Node* many = root.Find({"Many"});
    ASSERT_NE(many, nullptr);
    ASSERT_EQ(many->values.size(), static_cast<std::size_t>(kValues));
    EXPECT_EQ(many->values[7].name, "value 7");
    EXPECT_EQ(many->values[7].data[0], 9) << "a repeated name, in any case, replaces the first";
}
