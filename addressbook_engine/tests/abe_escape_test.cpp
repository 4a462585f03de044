/*
 * Checks how texts are escaped for storage and read back, first as plain strings and then inside a
 * VARIANT, which is changed in place. Reading accepts more than writing produces, so malformed
 * stored texts have a table of their own.
 */
#include "addressbook_engine/escape.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string escaped;
};

// An escaped character becomes a backslash and its code in two upper-case hex digits, as the
// apostrophe becomes \27; a backslash is doubled instead. Each row is tested in both directions.
const EscapeCase kEscapeCases[] = {
    {"Empty", "", ""},
    {"ApostropheLetterBackslash", "'a\\", "\\27a\\\\"},
    {"EveryEscapedCharacter", "\"#'<>[\\]^", "\\22\\23\\27\\3C\\3E\\5B\\\\\\5D\\5E"},
    {"PercentAndUnderscoreKept", "50%_x", "50%_x"},
    {"Utf8Kept", "M\xC3\xBCller", "M\xC3\xBCller"},
    {"FiveHundredApostrophes", std::string(500, '\''),
     [] {
         std::string s;
         for (int i = 0; i < 500; ++i)
             s += "\\27";
         return s;
     }()},
};

TEST(AbeEscape, EscapesAndRoundTrips) {
    for (const auto& c : kEscapeCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(abe_EscapeText(c.text), c.escaped);
        EXPECT_EQ(abe_UnescapeText(c.escaped), c.text);
    }
}

TEST(AbeEscape, UnescapesByTheReadingRules) {
    struct Case {
        const char* stored;
        const char* text;
    };
    // Only the exact codes that escaping writes are decoded. Before anything else just the
    // backslash is dropped: \41 gives 41, and lower-case \3e gives 3e. In \2\27 the 2 stays and
    // the apostrophe follows. The last text ends at its embedded null, so only "a" is passed.
    constexpr Case kCases[] = {
        {"\\41", "41"},    {"\\2x", "2x"}, {"\\3e", "3e"}, {"abc\\", "abc"}, {"\\\\27", "\\27"},
        {"\\2\\27", "2'"}, {"\\5", "5"},   {"\\q", "q"},   {"a\0\\27", "a"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(abe_UnescapeText(c.stored), c.text);
    }
}

TEST(AbeEscape, ChangesOnlyTextValues) {
    VARIANT number;
    number.vt = VT_I4;
    // 39 is the character code of the apostrophe, yet as a number it must stay untouched.
    number.lVal = 39;
    abe_UnescapeVariant(number);
    abe_EscapeVariant(number);
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(number.lVal, 39);

    VARIANT text;
    text.vt = VT_BSTR;
    text.bstrVal = com_BstrFromUtf8("O'Neil");
    abe_EscapeVariant(text);
    EXPECT_EQ(com_BstrToUtf8(text.bstrVal), "O\\27Neil");
    abe_UnescapeVariant(text);
    EXPECT_EQ(com_BstrToUtf8(text.bstrVal), "O'Neil");
    com_VariantClear(&text);
}

} // namespace
