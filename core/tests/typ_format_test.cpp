/*
 * Checks the text formatter against tables of pattern, arguments and expected text, covering
 * printf-style conversions, positional forms such as %1, and input that is not a valid conversion.
 * Rows pass through ExpectAll to Run, which hands the argument vector to typ_FormatV, while the
 * last test calls typ_Format directly and looks only at lengths. The rows share no state, so their
 * order does not matter.
 */
#include "core/typ/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    const char* name;
    std::string pattern;
    std::vector<typ_FormatArg> args;
    // A std::string rather than a char pointer, because the EmbeddedZero row expects four
    // characters with a zero byte among them.
    std::string expected;
};

typ_String Run(const FormatCase& c) {
    return typ_FormatV(c.pattern, c.args);
}

void ExpectAll(const std::vector<FormatCase>& cases) {
    for (const auto& c : cases) {
        // EXPECT_EQ does not stop the loop, so the trace is what names the row behind a mismatch.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c), c.expected);
    }
}

} // namespace

TEST(TypFormat, PrintfForms) {
    // One 32-bit value feeds both %ld and %#x, which shows that the hex form stays at 32 bits:
    // 0xffffffff.
    const std::int32_t minusOne = -1;
    // The %h forms keep the low 16 bits: 70000 - 65536 = 4464, and 0x12345 becomes 2345.
    ExpectAll({
        {"String", "Insert %s", {"Picture"}, "Insert Picture"},
        {"StringObject", "%s - %s %d", {typ_String("A"), std::string_view("B"), 3}, "A - B 3"},
        {"Decimal", "Page: %d", {12}, "Page: 12"},
        {"Integer", "%i items", {-7}, "-7 items"},
        {"Unsigned", "%u", {4000000000u}, "4000000000"},
        {"HexLower", "%x", {255}, "ff"},
        {"HexUpper", "%X", {255}, "FF"},
        {"HexAlternate", "%#x", {26}, "0x1a"},
        {"HexPadded", "%.8lX", {0x1234ABCDu}, "1234ABCD"},
        {"HexOfNegative32", "%ld (%#x)", {minusOne, minusOne}, "-1 (0xffffffff)"},
        {"Long", "%ld", {std::int32_t{-2147483647 - 1}}, "-2147483648"},
        {"Short", "%hd", {70000}, "4464"},
        {"ShortHex", "%.4hX", {0x12345}, "2345"},
        {"WidthPrecision", "[%2.2d]", {5}, "[05]"},
        {"Width", "[%5d|%-5d]", {42, 42}, "[   42|42   ]"},
        {"ZeroPad", "%02X", {10}, "0A"},
        {"Real", "%f", {1.5}, "1.500000"},
        {"RealPrecision", "%.2f", {3.14159}, "3.14"},
        {"RealFromInteger", "%.1f", {3}, "3.0"},
        {"General", "%.5g", {12345.678}, "12346"},
        {"Char", "[%c]", {'Q'}, "[Q]"},
        {"CharFromInteger", "%c", {65}, "A"},
        {"Percent", "100%% sure", {}, "100% sure"},
        {"StringPrecision", "%.3s|%5s|%-5s|", {"abcdef", "ab", "ab"}, "abc|   ab|ab   |"},
        {"StringOfNumbers", "%s %s %s", {12, 2.5, 'x'}, "12 2.5 x"},
        {"NullText", "[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        {"EmbeddedZero", "%s!", {std::string_view("a\0b", 3)}, std::string("a\0b!", 4)},
        {"Signs", "%+d % d", {5, 5}, "+5  5"},
    });
}

TEST(TypFormat, PositionalForms) {
    // A position does not depend on the arguments already used: in "%s %1" both parts give the
    // first one.
    ExpectAll({
        {"Plain", "between %1 and %2.", {"1 in", "22 in"}, "between 1 in and 22 in."},
        {"Reversed", "%2 %1", {"a", "b"}, "b a"},
        {"Repeated", "%1%1", {"x"}, "xx"},
        {"Typed", "Records selected: %1!d!", {17}, "Records selected: 17"},
        {"TypedString", "%2!s!/%1!s!", {"a", "b"}, "b/a"},
        {"TypedHex", "%1!.8lX!", {0xBEEFu}, "0000BEEF"},
        {"PlainNumber", "%1 pages", {3}, "3 pages"},
        {"TwoDigits", "%10", {1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"}, "ten"},
        {"WidthWinsOverPosition", "[%2d]", {7}, "[ 7]"},
        {"BangWithoutClose", "%1!d", {"a"}, "a!d"},
        {"MixedWithPrintf", "%s %1", {"a"}, "a a"},
    });
}

TEST(TypFormat, JunkAndMissingValuesStayLiteral) {
    // A refused conversion is copied as written yet still uses up its argument: "%d|%s" with
    // "seven" and "x" gives "%d|x".
    ExpectAll({
        {"LonePercent", "%", {}, "%"},
        {"TrailingPercent", "100%", {5}, "100%"},
        {"UnknownConversion", "%q", {1}, "%q"},
        {"WriteCountRefused", "%n", {1}, "%n"},
        {"PointerRefused", "%p", {1}, "%p"},
        {"StarWidthRefused", "%*d", {3, 4}, "%*d"},
        {"PositionWithoutArgs", "%1", {}, "%1"},
        {"PositionBeyondArgs", "%1 %3", {"a"}, "a %3"},
        {"PositionZero", "%0", {"a"}, "%0"},
        {"BadTypedPosition", "%1!q!", {"a"}, "%1!q!"},
        {"TooFewArgs", "%s and %s and %d", {"one"}, "one and %s and %d"},
        {"NoArgs", "Page: %d of %s", {}, "Page: %d of %s"},
        {"TextForNumber", "%d|%s", {"seven", "x"}, "%d|x"},
        {"RealForInteger", "%d", {2.5}, "%d"},
        {"TextForChar", "%c", {"a"}, "%c"},
        {"HugeWidth", "%99999999999d", {1}, "%99999999999d"},
        {"HugePrecision", "%.5000f", {1.0}, "%.5000f"},
        {"UnterminatedSpec", "%-", {1}, "%-"},
        {"LengthOnly", "%l", {1}, "%l"},
    });
}

TEST(TypFormat, LargeFieldsAreFilledInFull) {
    EXPECT_EQ(typ_Format("%4096d", {1}).size(), 4096u);
    // 1e300 has 301 digits before the point; the point and three decimals bring it to 305.
    EXPECT_EQ(typ_Format("%.3f", {1e300}).size(), 305u);
}
