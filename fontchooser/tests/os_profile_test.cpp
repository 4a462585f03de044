// Settings files of sections and keys: the reading rules, writes that keep every other line,
// and a failed write that leaves the file as it was.
#include "platform/os/profile.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> value; // none: the key is missing
    std::int32_t number;              // GetInt with fallback -5
};

// A missing section or key gives the fallback -5, while a key with no leading digits gives 0.
// Blanks are cut at the ends of names and values and kept inside, so "42 x" stays whole as a
// string and reads as the number 42. Numbers beyond 32 bits stop at the nearest limit; the low one
// is written -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
const ReadCase kReadCases[] = {
    {"NamesIgnoreCase", "[data]\r\nnumberofgroups=3\r\n", "Data", "NumberOfGroups", "3", 3},
    {"FirstOfTwoEqualKeys", "[A]\nk=1\nK=2\n", "a", "k", "1", 1},
    {"KeyOfASecondEqualSection", "[A]\nx=1\n[B]\n[a]\nk=7\n", "A", "k", "7", 7},
    {"MissingKey", "[A]\nj=1\n", "A", "k", std::nullopt, -5},
    {"MissingSection", "[B]\nk=1\n", "A", "k", std::nullopt, -5},
    {"KeyBeforeAnySection", "k=1\n[A]\n", "A", "k", std::nullopt, -5},
    {"CommentedKey", "[A]\n;k=5\n  ; k=6\nk=8\n", "A", "k", "8", 8},
    {"CommentedSection", ";[A]\nk=1\n", "A", "k", std::nullopt, -5},
    {"BlanksAroundNamesAndValue", "[ A ]\r\n\t k = 42 x \r\n", "A", "k", "42 x", 42},
    {"LeadingDigitsOnly", "[A]\nk=12abc\n", "A", "k", "12abc", 12},
    {"NoDigits", "[A]\nk=abc\n", "A", "k", "abc", 0},
    {"EmptyValue", "[A]\nk=\n", "A", "k", "", 0},
    {"Negative", "[A]\nk=-7x\n", "A", "k", "-7x", -7},
    {"SaturatesHigh", "[A]\nk=99999999999\n", "A", "k", "99999999999", 2147483647},
    {"SaturatesLow", "[A]\nk=-99999999999\n", "A", "k", "-99999999999", -2147483647 - 1},
    {"ValueWithEquals", "[A]\nk=a=b\n", "A", "k", "a=b", 0},
    {"LineWithoutEquals", "[A]\nk\nk=2\n", "A", "k", "2", 2},
};

// Found by GoogleTest through the argument's namespace, so it has to stay beside ReadCase; without
// it a failure would print the struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class OsProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(OsProfileRead, FollowsTheProfileRules) {
    const ReadCase& c = GetParam();
    const os_Profile profile(c.text);
    EXPECT_EQ(profile.Find(c.section, c.key), c.value);
    // Find tells a missing key from an empty value, and GetString puts its fallback in for the
    // missing one alone.
    EXPECT_EQ(profile.GetString(c.section, c.key, "error"), c.value.value_or("error"));
    EXPECT_EQ(profile.GetInt(c.section, c.key, -5), c.number);
}

// GoogleTest wants test names that are unique and made of letters, digits and underscores, so the
// table's names must keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, OsProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    const char* before;
    const char* after; // null: the write is refused and nothing changes
    const char* key = "FontsSelected";
    const char* value = "1;0;1;";
};

// A replaced value keeps the key as spelled, even the blank before the equals sign, but loses the
// blanks around the old value. A new key goes after the section's last filled line, ahead of the
// blank line that parts it from the next. Added lines take the file's own line ends, or CR LF in
// an empty file, and a text without a final line end stays without one when its last section gains
// the key.
const WriteCase kWriteCases[] = {
    {"ReplacesOnlyTheValue",
     "; groups\r\n[Data]\r\nNumberOfGroups=3\r\nFontsSelected = 1;1;1; "
     "\r\n\r\n[Group1]\r\nText=A\r\n",
     "; groups\r\n[Data]\r\nNumberOfGroups=3\r\nFontsSelected "
     "=1;0;1;\r\n\r\n[Group1]\r\nText=A\r\n"},
    {"KeepsTheKeysSpelling", "[DATA]\r\nfontsselected=1;\r\n",
     "[DATA]\r\nfontsselected=1;0;1;\r\n"},
    {"ReplacesTheFirstOfTwo", "[Data]\nFontsSelected=a\nFontsSelected=b\n",
     "[Data]\nFontsSelected=1;0;1;\nFontsSelected=b\n"},
    {"AddsAtTheEndOfTheSection", "[Data]\r\nN=3\r\n\r\n[Group1]\r\nText=A\r\n",
     "[Data]\r\nN=3\r\nFontsSelected=1;0;1;\r\n\r\n[Group1]\r\nText=A\r\n"},
    {"AddsUnderAnEmptySection", "[Data]\n[G]\nk=1\n", "[Data]\nFontsSelected=1;0;1;\n[G]\nk=1\n"},
    {"AddsTheSectionWithTheFilesLineEnds", "[G]\nk=1\n",
     "[G]\nk=1\n[Data]\nFontsSelected=1;0;1;\n"},
    {"EmptyFileGetsCrLf", "", "[Data]\r\nFontsSelected=1;0;1;\r\n"},
    {"TextWithoutFinalLineEnd", "[Data]\r\nN=3", "[Data]\r\nN=3\r\nFontsSelected=1;0;1;"},
    {"SectionAfterTextWithoutFinalLineEnd", "[G]\r\nk=1",
     "[G]\r\nk=1\r\n[Data]\r\nFontsSelected=1;0;1;\r\n"},
    {"RefusesALineEndInTheValue", "[Data]\r\n", nullptr, "FontsSelected", "1;\r\n[X]"},
    {"RefusesEqualsInTheKey", "[Data]\r\n", nullptr, "a=b", "1"},
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class OsProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(OsProfileWrite, KeepsEveryOtherLine) {
    const WriteCase& c = GetParam();
    os_Profile profile(c.before);
    // A null after means refusal: Set returns false and the text stays equal to before, so a line
    // end in a value cannot start a new section.
    EXPECT_EQ(profile.Set("Data", c.key, c.value), c.after != nullptr);
    EXPECT_EQ(profile.GetText(), c.after ? c.after : c.before);
    if (c.after) {
        // Asked with a lower-case section, as names ignore case.
        EXPECT_EQ(profile.Find("data", c.key), c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OsProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

class OsProfileFile : public ::testing::Test {
protected:
    // The hooks outlive a test, and the sink captures this fixture; both go back before the
    // members it writes to are destroyed.
    ~OsProfileFile() override {
        os_SetProfileWriter(nullptr);
        os_SetProfileLogSink(nullptr);
    }

    FontGroupFolder folder;
    std::vector<std::string> logged;
};

TEST_F(OsProfileFile, WriteCreatesAMissingFileAndReplacesAnExistingOne) {
    const std::string path = folder.File("FontGroup.ini");
    // A missing file reads as an empty profile rather than an error.
    EXPECT_TRUE(os_ReadProfile(path).GetText().empty());
    ASSERT_TRUE(os_WriteProfileString(path, "Data", "FontsSelected", "Empty"));
    EXPECT_EQ(folder.ReadIni(), "[Data]\r\nFontsSelected=Empty\r\n");
    ASSERT_TRUE(os_WriteProfileString(path, "Data", "FontsSelected", "1;"));
    EXPECT_EQ(folder.ReadIni(), "[Data]\r\nFontsSelected=1;\r\n");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"FontGroup.ini"}) << "no temporary left";
}

TEST_F(OsProfileFile, FailedWriteLeavesTheFileByteForByteAndIsLogged) {
    const std::string before = "[Data]\r\nNumberOfGroups=2\r\nFontsSelected=1;1;\r\n";
    folder.WriteIni(before);
    os_SetProfileLogSink([&](std::string_view message) { logged.emplace_back(message); });
    // Acts as a full disk. The reason travels in errno, so the code under test has to read it
    // before another call changes it.
    os_SetProfileWriter([](int, std::string_view) {
        errno = ENOSPC;
        return false;
    });
    EXPECT_FALSE(
        os_WriteProfileString(folder.File("FontGroup.ini"), "Data", "FontsSelected", "0;0;"));
    EXPECT_EQ(folder.ReadIni(), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"FontGroup.ini"}) << "no temporary left";
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("FontGroup.ini"), std::string::npos) << logged[0];
    // Compared with strerror at run time, as its wording differs between systems and languages.
    EXPECT_NE(logged[0].find(std::strerror(ENOSPC)), std::string::npos) << logged[0];
}

} // namespace
