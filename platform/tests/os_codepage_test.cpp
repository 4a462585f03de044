/*
 * Checks the conversions between Windows-1252, UTF-8 and UTF-16 in both directions. Going up from
 * bytes loses nothing, so whole strings are sent round and compared. Going down can fail, and the
 * later tests fix what stands in for a character without a byte and for malformed input.
 */
#include "platform/os/codepage.h"

#include <gtest/gtest.h>

namespace {

std::string AllBytes() {
    std::string bytes;
    // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

struct MappingCase {
    unsigned char byte;
    char16_t unit;
};

// Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no printable character and map to the control of the
// same value, which is what lets every byte make the round trip.
constexpr MappingCase kMappings[] = {
    {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
    {0x8F, 0x008F}, {0x90, 0x0090}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
    {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
};

} // namespace

TEST(OsCodepage, EveryByteRoundTripsThroughUtf16AndUtf8) {
    const std::string bytes = AllBytes();
    EXPECT_EQ(os_Utf16ToCp1252(os_Cp1252ToUtf16(bytes)), bytes);
    EXPECT_EQ(os_Utf8ToCp1252(os_Cp1252ToUtf8(bytes)), bytes);
    EXPECT_EQ(os_Utf8ToUtf16(os_Cp1252ToUtf8(bytes)), os_Cp1252ToUtf16(bytes));
}

TEST(OsCodepage, MapsHighBytesAndUndefinedBytes) {
    for (const auto& m : kMappings) {
        SCOPED_TRACE(static_cast<int>(m.byte));
        const std::string byte(1, static_cast<char>(m.byte));
        EXPECT_EQ(os_Cp1252ToUtf16(byte), std::u16string(1, m.unit));
        EXPECT_EQ(os_Utf16ToCp1252(std::u16string(1, m.unit)), byte);
    }
    EXPECT_EQ(os_Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(os_Cp1252ToUtf8("\x81"), "\xC2\x81");
}

TEST(OsCodepage, CharactersWithoutAByteBecomeQuestionMarks) {
    // U+0080 and U+0085 are C1 controls whose bytes carry other characters in Windows-1252.
    EXPECT_EQ(os_Utf16ToCp1252(u"a\u0080\u0085\u0100\u4E2Db"), "a????b");
    EXPECT_EQ(os_Utf16ToCp1252(u"x\U0001F600y"), "x?y"); // one character, one "?"
    // The first three bytes are U+4E2D, which has no byte; the next three are the euro sign, byte
    // 0x80.
    EXPECT_EQ(os_Utf8ToCp1252("\xE4\xB8\xAD\xE2\x82\xAC"), "?\x80");
}

TEST(OsCodepage, UnicodeFormsConvertBothWays) {
    const std::u16string text = u"A\u00E4\u20AC\u4E2D\U0001F600";
    const std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xE4\xB8\xAD\xF0\x9F\x98\x80";
    EXPECT_EQ(os_Utf16ToUtf8(text), utf8);
    EXPECT_EQ(os_Utf8ToUtf16(utf8), text);
    EXPECT_TRUE(os_IsUtf8(utf8));
    EXPECT_TRUE(os_IsUtf8("\xEF\xBF\xBD")); // U+FFFD itself is well-formed
    EXPECT_TRUE(os_IsUtf8(""));
}

TEST(OsCodepage, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* name;
        std::string_view utf8;
        std::u16string_view utf16;
        std::string_view cp1252;
    };
    // Each bad byte gets its own replacement, not each broken sequence: E2 82 before "z" gives
    // two, and the "z" itself is kept.
    const Case cases[] = {
        {"Truncated", "a\xC3", u"a\uFFFD", "a?"},
        {"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD", "??"},
        {"Surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "???"},
        {"TooLarge", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", "????"},
        {"StrayContinuation", "\x80z", u"\uFFFDz", "?z"},
        {"BadContinuation", "\xE2\x82z", u"\uFFFD\uFFFDz", "??z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(os_Utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(os_Utf8ToCp1252(c.utf8), c.cp1252);
        EXPECT_FALSE(os_IsUtf8(c.utf8));
    }
    // The surrogates are given as numbers because a literal cannot name them, and the array has no
    // terminator, so the views below state the length 4.
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ(os_Utf16ToUtf8(std::u16string_view(lone, 4)), "a\xEF\xBF\xBD"
                                                            "b\xEF\xBF\xBD");
    EXPECT_EQ(os_Utf16ToCp1252(std::u16string_view(lone, 4)), "a?b?");
}
