/*
 * Checks how typ_Variant keeps a value with its type: building it, turning it into text, exposing
 * its raw bytes and rebuilding it from them. GetData and FromData form a round trip, since the
 * type and bytes of one variant are enough to build another with the same value. Some expected
 * results, such as {1, 0, 0, 0} for true, are in little-endian byte order.
 */
#include "core/typ/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct TextCase {
    const char* name;
    typ_Variant variant;
    const char* text;
};

// Goes through raw bytes in native order; memcpy reads the double's bytes without an aliasing
// violation.
typ_Variant Double(double value) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    return typ_Variant::FromData(typ_Variant::kDouble, bytes);
}

} // namespace

TEST(TypVariant, ToStringFormatsEachType) {
    // A stored bool of 2 reads as false: a nonzero value is not enough for true.
    const std::uint8_t two[] = {2};
    const TextCase cases[] = {
        {"Float", typ_Variant(1.5f), "1.500000"},
        {"Double", Double(-0.25), "-0.250000"},
        {"Long", typ_Variant::FromLong(-7), "-7"},
        {"Short", typ_Variant(std::int16_t{-32768}), "-32768"},
        {"Int", typ_Variant(2147483647), "2147483647"},
        {"True", typ_Variant(true), "true"},
        {"False", typ_Variant(false), "false"},
        {"BoolByteTwo", typ_Variant::FromData(typ_Variant::kBool, two), "false"},
        {"String", typ_Variant("abc"), "abc"},
        {"EmptyString", typ_Variant(typ_String()), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with old text shows that ToString replaces rather than appends, and that an
        // empty string clears the output.
        typ_String out = "old";
        c.variant.ToString(out);
        EXPECT_EQ(out, c.text);
    }
}

TEST(TypVariant, EmptyAndUnknownTypesLeaveTheTextUnchanged) {
    typ_String out = "kept";
    typ_Variant().ToString(out);
    EXPECT_EQ(out, "kept");
    typ_Variant::FromData(2, {}).ToString(out);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(typ_Variant().GetType(), typ_Variant::kEmpty);
}

// A char pointer converts to bool by a standard conversion, which C++ prefers to building a
// typ_String, so without a constructor of its own text would become a kBool.
TEST(TypVariant, TextConstructsAStringNotABool) {
    const typ_Variant variant("8CDB4951-4772-11d2-A9E0-00104B369074");
    EXPECT_EQ(variant.GetType(), typ_Variant::kString);
    EXPECT_EQ(variant.GetString(), "8CDB4951-4772-11d2-A9E0-00104B369074");
    EXPECT_EQ(typ_Variant(static_cast<const char*>(nullptr)).GetString(), "");
}

TEST(TypVariant, GetDataGivesTheBytesOfTheHeldType) {
    struct Case {
        const char* name;
        typ_Variant variant;
        std::size_t size;
    };
    const Case cases[] = {
        {"Float", typ_Variant(1.0f), 4},
        {"Long", typ_Variant::FromLong(1), 4},
        {"Short", typ_Variant(std::int16_t{1}), 2},
        {"Int", typ_Variant(1), 4},
        {"Bool", typ_Variant(true), 4},
        {"Double", Double(1.0), 8},
        {"String", typ_Variant("hello"), 5},
        {"Empty", typ_Variant(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 99 matches no expected size, so a call that left size alone would fail, the empty
        // variant's included.
        std::size_t size = 99;
        const void* data = c.variant.GetData(size);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(data == nullptr, c.size == 0);
    }

    std::size_t size = 0;
    const typ_Variant flag(true);
    const auto* bytes = static_cast<const std::uint8_t*>(flag.GetData(size));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size),
              (std::vector<std::uint8_t>{1, 0, 0, 0}));
    const typ_Variant text("hello");
    EXPECT_EQ(std::memcmp(text.GetData(size), "hello", 5), 0);
}

TEST(TypVariant, RebuildsFromItsDataAndCopiesOnlyTheHeldValue) {
    const typ_Variant original(std::int16_t{-2});
    std::size_t size = 0;
    const auto* bytes = static_cast<const std::uint8_t*>(original.GetData(size));
    const typ_Variant rebuilt = typ_Variant::FromData(original.GetType(), {bytes, size});
    EXPECT_EQ(rebuilt.GetType(), typ_Variant::kShort);
    EXPECT_EQ(rebuilt.GetShort(), -2);
    // -2 is stored as FE FF with two zero bytes above, so reading four bytes gives 0x0000FFFE =
    // 65534, not a sign-extended -2.
    EXPECT_EQ(rebuilt.GetLong(), 0xFFFE); // the bytes above the short stay zero

    typ_Variant target("text");
    target = typ_Variant(7);
    EXPECT_EQ(target.GetType(), typ_Variant::kInt);
    EXPECT_EQ(target.GetLong(), 7);
    // Assigning an int drops the earlier text.
    EXPECT_EQ(target.GetString(), "");
    EXPECT_EQ(typ_Variant::GetValueTag(), 6);
}

TEST(TypVariant, ByteArrayKeepsEveryByteAndRebuildsFromItsData) {
    const std::uint8_t bytes[] = {0, 255, 10, 0, 7};
    const typ_Variant array = typ_Variant::FromBytes(bytes);
    EXPECT_EQ(array.GetType(), typ_Variant::kByteArray);
    // Fatal on mismatch, because std::equal takes its length from the variant and would otherwise
    // read past the five local bytes.
    ASSERT_EQ(array.GetBytes().size(), 5u);
    EXPECT_TRUE(std::equal(array.GetBytes().begin(), array.GetBytes().end(), bytes));
    std::size_t size = 0;
    const void* data = array.GetData(size);
    EXPECT_EQ(size, 5u);
    const typ_Variant rebuilt = typ_Variant::FromData(
        typ_Variant::kByteArray, {static_cast<const std::uint8_t*>(data), size});
    EXPECT_TRUE(std::equal(rebuilt.GetBytes().begin(), rebuilt.GetBytes().end(), bytes));
    typ_String text = "kept";
    array.ToString(text);
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(typ_Variant("abc").GetBytes().empty());
}
