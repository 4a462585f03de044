/*
 * Checks typ_GUID against the fixed value kExample: parsing, both text forms, ordering and
 * generation. The parser reads field by field and, where the text stops fitting, keeps what it has
 * read, leaves the rest zero and reports nothing.
 */
#include "core/typ/guid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const GUID kExample = {0x8CDB4951, 0x4772, 0x11D2, {0xA9, 0xE0, 0x00, 0x10, 0x4B, 0x36, 0x90, 0x74}};

struct ParseCase {
    const char* name;
    const char* text;
    GUID expected;
};

// A stop keeps the bytes read so far: 00104BZ69074 gives 00 10 4B, then zeros. Seven digits in the
// first field give 0x0CDB4951.
const ParseCase kParseCases[] = {
    {"Plain", "8CDB4951-4772-11d2-A9E0-00104B369074", kExample},
    {"BracedUpper", "{8CDB4951-4772-11D2-A9E0-00104B369074}", kExample},
    {"AllLower", "8cdb4951-4772-11d2-a9e0-00104b369074", kExample},
    {"Empty", "", GUID{}},
    {"NoGuid", "hello", GUID{}},
    {"Partial", "8CDB4951-4772", GUID{0x8CDB4951, 0x4772, 0, {}}},
    {"StopsInData4", "8CDB4951-4772-11d2-A9E0-0010", GUID{0x8CDB4951, 0x4772, 0x11D2, {0xA9, 0xE0, 0x00, 0x10}}},
    {"TrailingTextIgnored", "8CDB4951-4772-11d2-A9E0-00104B369074xyz", kExample},
    // Full length, but not the usual layout: read field by field.
    {"BadDigitInLastGroup", "8CDB4951-4772-11d2-A9E0-00104BZ69074", GUID{0x8CDB4951, 0x4772, 0x11D2, {0xA9, 0xE0, 0x00, 0x10, 0x4B}}},
    {"ShortFirstField", "CDB4951-4772-11d2-A9E0-00104B3690745", GUID{0xCDB4951, 0x4772, 0x11D2, {0xA9, 0xE0, 0x00, 0x10, 0x4B, 0x36, 0x90, 0x74}}},
    {"SignedDigits", "+CDB4951-4772-11d2-A9E0-00104B369074", GUID{}},
};

} // namespace

TEST(TypGUID, TextForms) {
    const typ_GUID guid(kExample);
    // Only the third group has lower-case letters here, and typ_EqualsGUIDText matches exactly
    // this spelling.
    EXPECT_EQ(guid.GetString(), "8CDB4951-4772-11d2-A9E0-00104B369074");
    EXPECT_EQ(guid.GetBracedString(), "{8CDB4951-4772-11D2-A9E0-00104B369074}");
    EXPECT_TRUE(typ_EqualsGUIDText("8CDB4951-4772-11d2-A9E0-00104B369074", guid));
    EXPECT_FALSE(typ_EqualsGUIDText("8CDB4951-4772-11D2-A9E0-00104B369074", guid));
    EXPECT_TRUE(typ_GUID().IsNull());
    EXPECT_EQ(typ_GUID().GetString(), "00000000-0000-0000-0000-000000000000");
}

TEST(TypGUID, ParsesEveryFormAndStopsSilently) {
    for (const auto& c : kParseCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(typ_GUID(c.text), typ_GUID(c.expected));
    }
}

TEST(TypGUID, OrdersByMemoryBytesNotText) {
    // In little-endian memory 0x100 lies as 00 01 00 00 and 1 as 01 00 00 00, so the numerically
    // larger value sorts first.
    const typ_GUID low("00000100-0000-0000-0000-000000000000");
    const typ_GUID high("00000001-0000-0000-0000-000000000000");
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    EXPECT_NE(low, high);
}

TEST(TypGUID, GeneratesDistinctVersionFourValues) {
    std::set<typ_GUID> seen;
    for (int i = 0; i < 100; ++i) {
        typ_GUID guid;
        EXPECT_EQ(guid.Generate(), 0);
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1), where the version
        // stands.
        EXPECT_EQ(guid.GetString()[14], '4');
        EXPECT_EQ(typ_GUID(guid.GetString()), guid);
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}
