/*
 * Checks the value type that holds one number, flag, text, color or list under a kind and a unit.
 * Equality and text form run mainly from tables; raw bytes, typed reads and copies follow in their
 * own tests. Kind, unit and value take part in equality, whereas the typed reads go by what is
 * stored, and some of them leave the output alone when it does not fit. Invalid and Unknown equal
 * nothing, themselves included.
 */
#include "core/xtp/quantity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <vector>

// Readable failures: the kind, the unit and the text form.
void PrintTo(const xtp_Quantity& quantity, std::ostream* os) {
    // Starts empty because ToString appends for a color list, though it replaces the text for the
    // other kinds tested. GoogleTest finds PrintTo by argument-dependent lookup, so the function
    // cannot move into the unnamed namespace below.
    typ_String text;
    quantity.ToString(text);
    *os << "kind " << static_cast<int>(quantity.GetType()) << " unit "
        << static_cast<int>(quantity.GetUnit()) << " \"" << text << '"';
}

namespace {

using Colors = std::vector<std::uint32_t>;

// Red is the lowest byte: Rgba(1, 2, 3, 4) is 0x04030201. Channels are not masked, so a value
// above 255 would spill into the next one. The unsigned parameters keep a << 24 out of the sign
// bit of an int.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

struct EqualityCase {
    const char* name;
    xtp_Quantity a;
    xtp_Quantity b;
    bool equal;
};

std::vector<EqualityCase> EqualityCases() {
    const auto kNaN = std::nanf("");
    // The float rows need a comparison of numbers, not bytes: 0.0 and -0.0 differ in the sign bit
    // yet are equal, and a NaN never equals itself. Booleans go the other way, as the bytes 1 and
    // 2 count as different. Unit 0 must match like any other, and lists depend on order and
    // length.
    return {
        {"TwoDefaults", xtp_Quantity(), xtp_Quantity(), false},
        {"TwoUnknown", xtp_Quantity::MakeUnknown(), xtp_Quantity::MakeUnknown(), false},
        {"LongSame", xtp_Quantity(5), xtp_Quantity(5), true},
        {"LongUnitDiffers", xtp_Quantity(5, 1), xtp_Quantity(5, 0), false},
        {"LongUnitZeroBoth", xtp_Quantity(5, 0), xtp_Quantity(5, 0), true},
        {"LongVsInt", xtp_Quantity(5), xtp_Quantity::MakeInt(5), false},
        {"IntSame", xtp_Quantity::MakeInt(-7), xtp_Quantity::MakeInt(-7), true},
        {"ShortDiffers", xtp_Quantity(std::int16_t{1}), xtp_Quantity(std::int16_t{2}), false},
        {"ShortVsLong", xtp_Quantity(std::int16_t{1}), xtp_Quantity(1), false},
        {"FloatSame", xtp_Quantity(1.5f), xtp_Quantity(1.5f), true},
        {"FloatNegativeZero", xtp_Quantity(0.0f), xtp_Quantity(-0.0f), true},
        {"FloatNaN", xtp_Quantity(kNaN), xtp_Quantity(kNaN), false},
        {"DoubleSame", xtp_Quantity::MakeDouble(2.25), xtp_Quantity::MakeDouble(2.25), true},
        {"BoolSame", xtp_Quantity(true), xtp_Quantity(true), true},
        {"BoolBytesDiffer", xtp_Quantity(true), xtp_Quantity::MakeBoolByte(2), false},
        {"StringSame", xtp_Quantity("Arial"), xtp_Quantity(typ_String("Arial")), true},
        {"StringCase", xtp_Quantity("arial"), xtp_Quantity("Arial"), false},
        {"StringEmpty", xtp_Quantity(""), xtp_Quantity(typ_String()), true},
        {"ColorListSame", xtp_Quantity(Colors{1, 2}), xtp_Quantity(Colors{1, 2}), true},
        {"ColorListEmpty", xtp_Quantity(Colors{}), xtp_Quantity(Colors{}), true},
        {"ColorListOrder", xtp_Quantity(Colors{1, 2}), xtp_Quantity(Colors{2, 1}), false},
        {"ColorListLonger", xtp_Quantity(Colors{1}), xtp_Quantity(Colors{1, 2}), false},
        {"RGBASame", xtp_Quantity::MakeRGBA(Rgba(1, 2, 3, 4)),
         xtp_Quantity::MakeRGBA(Rgba(1, 2, 3, 4)), true},
        {"RGBAAlphaDiffers", xtp_Quantity::MakeRGBA(Rgba(1, 2, 3, 4)),
         xtp_Quantity::MakeRGBA(Rgba(1, 2, 3, 5)), false},
        {"RGBAVsLong", xtp_Quantity::MakeRGBA(7), xtp_Quantity(7), false},
        {"ULongListSame", xtp_Quantity(typ_ULongList{3, 4}), xtp_Quantity(typ_ULongList{3, 4}),
         true},
        {"ULongListOrder", xtp_Quantity(typ_ULongList{3, 4}), xtp_Quantity(typ_ULongList{4, 3}),
         false},
        {"ULongListEmpty", xtp_Quantity(typ_ULongList{}), xtp_Quantity(typ_ULongList{}), true},
    };
}

struct TextCase {
    const char* name;
    xtp_Quantity quantity;
    const char* text;
};

std::vector<TextCase> TextCases() {
    // Whole numbers show their hex form at their own width: -1 is 0xffffffff as a 32-bit long and
    // 0xffff as a short. Zero gets no 0x, as with printf's # flag. A boolean byte of 2 prints
    // false, so the text is not a test for nonzero.
    return {
        {"Invalid", xtp_Quantity(), "qtInvalid"},
        {"Unknown", xtp_Quantity::MakeUnknown(), "qtUnknown"},
        {"Float", xtp_Quantity(1.5f), "1.500000"},
        {"Double", xtp_Quantity::MakeDouble(-0.25), "-0.250000"},
        {"Long", xtp_Quantity(255), "255 (0xff)"},
        {"LongNegative", xtp_Quantity(-1), "-1 (0xffffffff)"},
        {"LongZeroHasNoPrefix", xtp_Quantity(0), "0 (0)"},
        {"Short", xtp_Quantity(std::int16_t{-1}), "-1 (0xffff)"},
        {"Int", xtp_Quantity::MakeInt(16), "16 (0x10)"},
        {"BoolTrue", xtp_Quantity(true), "true"},
        {"BoolFalse", xtp_Quantity(false), "false"},
        {"BoolByteTwo", xtp_Quantity::MakeBoolByte(2), "false"},
        {"String", xtp_Quantity("Imported Graphic"), "Imported Graphic"},
        {"StringEmpty", xtp_Quantity(""), ""},
        {"RGBA", xtp_Quantity::MakeRGBA(Rgba(255, 0, 16, 128)), "RGBA<255,0,16,128>"},
        {"ULongList", xtp_Quantity(typ_ULongList{1, 2}), "Not Available"},
    };
}

} // namespace

TEST(XtpQuantity, DefaultIsInvalidWithUnitOne) {
    const xtp_Quantity quantity;
    EXPECT_EQ(quantity.GetType(), xtp_QuantityType::Invalid);
    EXPECT_EQ(quantity.GetUnit(), 1);
    EXPECT_EQ(quantity.GetValueTag(), 2);
}

TEST(XtpQuantity, ComparesTypeUnitAndValue) {
    for (const auto& c : EqualityCases()) {
        SCOPED_TRACE(c.name);
        // Both orders are compared because an asymmetric check could pass one way only, and !=
        // must be the exact opposite of ==, even for kinds that equal nothing.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(XtpQuantity, InvalidNeverEqualsItself) {
    const xtp_Quantity invalid;
    // Comparing an object with itself rules out a shortcut on equal addresses. A search with ==
    // therefore cannot find an invalid quantity.
    EXPECT_FALSE(invalid == invalid);
    const auto unknown = xtp_Quantity::MakeUnknown();
    EXPECT_TRUE(unknown != unknown);
}

TEST(XtpQuantity, ToStringGivesTheTextOfEachKind) {
    for (const auto& c : TextCases()) {
        SCOPED_TRACE(c.name);
        typ_String text = "previous";
        c.quantity.ToString(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(XtpQuantity, ToStringOfColorListAppendsEachColor) {
    typ_String text = "list:";
    xtp_Quantity(Colors{Rgba(1, 2, 3, 4), Rgba(255, 0, 0, 255)}).ToString(text);
    EXPECT_EQ(text, "list:RGBA<1,2,3,4>RGBA<255,0,0,255>");

    typ_String unchanged = "kept";
    xtp_Quantity(Colors{}).ToString(unchanged);
    EXPECT_EQ(unchanged, "kept");
}

TEST(XtpQuantity, ToStringIsAsLongAsTheValueNeeds) {
    typ_String text;
    // In fixed notation 1e300 takes 308 characters, so a short fixed buffer would cut it off.
    xtp_Quantity::MakeDouble(1e300).ToString(text);
    EXPECT_EQ(text.size(), 301u + 7u); // 301 digits, the point and six decimals
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

TEST(XtpQuantity, GetDataGivesTheValueBytes) {
    struct DataCase {
        const char* name;
        xtp_Quantity quantity;
        std::uint16_t size;
    };
    // Sizes count the value's own bytes, so "abc" gives 3 without a terminator. The kinds without
    // a value and the color list give size 0 and a null pointer.
    const DataCase cases[] = {
        {"Short", xtp_Quantity(std::int16_t{-2}), 2}, {"Bool", xtp_Quantity(true), 1},
        {"Double", xtp_Quantity::MakeDouble(3.5), 8}, {"Float", xtp_Quantity(3.5f), 4},
        {"Long", xtp_Quantity(0x01020304), 4},        {"Int", xtp_Quantity::MakeInt(9), 4},
        {"String", xtp_Quantity("abc"), 3},           {"Invalid", xtp_Quantity(), 0},
        {"Unknown", xtp_Quantity::MakeUnknown(), 0},  {"ColorList", xtp_Quantity(Colors{1}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint16_t size = 99;
        const void* data = c.quantity.GetData(size);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(data == nullptr, c.size == 0);
    }

    std::uint16_t size = 0;
    // Named, so that the quantity outlives the pointer used below; four different byte values make
    // their order visible.
    const xtp_Quantity number(0x01020304);
    const auto* bytes = static_cast<const unsigned char*>(number.GetData(size));
    ASSERT_EQ(size, 4);
    EXPECT_EQ(bytes[0], 0x04); // little-endian, as the stores write it
    EXPECT_EQ(bytes[3], 0x01);
    const xtp_Quantity text("abc");
    EXPECT_EQ(std::memcmp(text.GetData(size), "abc", 3), 0);
}

TEST(XtpQuantity, TypedReadsCopyTheValueOut) {
    std::int32_t value = 0;
    xtp_Quantity(-40).GetLong(value);
    EXPECT_EQ(value, -40);
    // GetLong serves both 32-bit kinds, although a long and an int with the same value do not
    // compare equal.
    xtp_Quantity::MakeInt(41).GetLong(value);
    EXPECT_EQ(value, 41);

    std::int16_t shortValue = 0;
    xtp_Quantity(std::int16_t{-3}).GetShort(shortValue);
    EXPECT_EQ(shortValue, -3);

    float floatValue = 0;
    xtp_Quantity(0.75f).GetFloat(floatValue);
    EXPECT_EQ(floatValue, 0.75f);

    bool flag = false;
    xtp_Quantity(true).GetBool(flag);
    EXPECT_TRUE(flag);

    std::uint32_t color = 0;
    xtp_Quantity::MakeRGBA(Rgba(9, 8, 7, 6)).GetRGBA(color);
    EXPECT_EQ(color, Rgba(9, 8, 7, 6));

    Colors colors;
    xtp_Quantity(Colors{5, 6}).GetColorList(colors);
    EXPECT_EQ(colors, (Colors{5, 6}));

    typ_ULongList values;
    xtp_Quantity(typ_ULongList{7, 8}).GetULongList(values);
    EXPECT_EQ(values, (typ_ULongList{7, 8}));
}

TEST(XtpQuantity, TypedReadsOfAnotherKindAreSafe) {
    // The scalar reads see the value's bytes; the bytes past a short are zero.
    std::int32_t value = 0;
    xtp_Quantity(std::int16_t{-1}).GetLong(value);
    // The bytes FF FF 00 00 read as 65535, not -1: nothing is sign-extended when a short is read
    // as a long.
    EXPECT_EQ(value, 0xFFFF);

    typ_String text = "kept";
    xtp_Quantity(5).GetString(text);
    EXPECT_EQ(text, "kept");

    std::uint32_t color = 123;
    // A long is also 32 bits wide, yet it is not taken for a color, so the output keeps 123 and
    // does not become 5.
    xtp_Quantity(5).GetRGBA(color);
    EXPECT_EQ(color, 123u);

    Colors colors{1};
    xtp_Quantity("x").GetColorList(colors);
    EXPECT_EQ(colors, Colors{1});

    typ_ULongList values{1, 2};
    // This read differs from the ones above: on a mismatch it empties the output, so a caller
    // loses what was there.
    xtp_Quantity(5).GetULongList(values);
    EXPECT_TRUE(values.empty());
}

TEST(XtpQuantity, CopiesAreDeep) {
    xtp_Quantity original(Colors{1, 2, 3}, 0);
    const xtp_Quantity copy(original);
    original = xtp_Quantity(Colors{9});
    EXPECT_EQ(copy, xtp_Quantity(Colors{1, 2, 3}, 0));
    EXPECT_EQ(copy.GetUnit(), 0);

    xtp_Quantity target("before");
    const xtp_Quantity source(typ_ULongList{4, 5});
    target = source;
    EXPECT_EQ(target, source);
    typ_String text = "kept";
    target.GetString(text); // the list replaced the string
    EXPECT_EQ(text, "kept");

    xtp_Quantity text1("one");
    xtp_Quantity text2("two");
    // Text is assigned over text here; changing the source afterwards shows that the two share no
    // buffer.
    text2 = text1;
    text1 = xtp_Quantity("changed");
    EXPECT_EQ(text2, xtp_Quantity("one"));
}

TEST(XtpQuantity, AssigningInvalidOrUnknownChangesOnlyTypeAndUnit) {
    xtp_Quantity quantity(77);
    // Only the kind and unit are taken over, so the stored 77 can still be read.
    quantity = xtp_Quantity::MakeUnknown(0);
    EXPECT_EQ(quantity.GetType(), xtp_QuantityType::Unknown);
    EXPECT_EQ(quantity.GetUnit(), 0);
    std::int32_t value = 0;
    quantity.GetLong(value);
    EXPECT_EQ(value, 77);

    xtp_Quantity text("kept");
    text = xtp_Quantity();
    EXPECT_EQ(text.GetType(), xtp_QuantityType::Invalid);
    typ_String out;
    // The text is still read although the kind is now Invalid, so GetString goes by the value held
    // and not by GetType.
    text.GetString(out);
    EXPECT_EQ(out, "kept");
}
