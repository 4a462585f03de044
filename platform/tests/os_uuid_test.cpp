/*
 * Draws a thousand identifiers and checks that each has the version 4 and variant bits and none
 * repeats.
 */
#include "platform/os/uuid.h"

#include <gtest/gtest.h>

#include <set>

TEST(OsUuid, GeneratesDistinctVersionFourIdentifiers) {
    std::set<os_UuidBytes> seen;
    for (int i = 0; i < 1000; ++i) {
        os_UuidBytes bytes{};
        ASSERT_EQ(os_GenerateUuid(bytes), 0);
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(bytes).second);
    }
}
