/*
 * Checks how strings convert between BSTR, UTF-8 and Windows-1252, and how GUIDs are read and
 * written as text. A table gives each string in all three encodings and drives the round trips.
 * The other tests cover what the table cannot: null strings, a length given without text, and
 * malformed GUIDs.
 */
#include "platform/com/bstr.h"
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace std::string_view_literals;

namespace {

struct BstrCase {
    const char* name;
    std::string_view utf8;
    std::u16string_view utf16;
    std::string_view cp1252; // what Windows-1252 keeps of it
};

// The sv suffix keeps the embedded zero: "a\0b"sv has three units, while a plain literal turned
// into a view would stop after "a".
constexpr BstrCase kBstrCases[] = {
    {"Empty", "", u"", ""},
    {"EmbeddedZero", "a\0b"sv, u"a\0b"sv, "a\0b"sv},
    {"Accented", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", "\xE9t\xE9"},
    {"EuroSign", "\xE2\x82\xAC", u"\u20AC", "\x80"},
    {"OutsideCp1252", "\xCE\xA9", u"\u03A9", "?"},
};

TEST(ComBstr, RoundTripsThroughUtf8AndCp1252) {
    for (const auto& c : kBstrCases) {
        SCOPED_TRACE(c.name);
        com_BstrPtr fromUtf8(com_BstrFromUtf8(c.utf8));
        ASSERT_NE(fromUtf8, nullptr);
        EXPECT_EQ(com_BstrView(fromUtf8.get()), c.utf16);
        EXPECT_EQ(com_SysStringLen(fromUtf8.get()), c.utf16.size());
        // The terminator lies outside the counted length, so it is checked by itself: for "a\0b"
        // the length is 3 and unit 3 must be zero.
        EXPECT_EQ(fromUtf8.get()[c.utf16.size()], u'\0');
        EXPECT_EQ(com_BstrToUtf8(fromUtf8.get()), c.utf8);
        EXPECT_EQ(com_BstrToCp1252(fromUtf8.get()), c.cp1252);

        com_BstrPtr fromCp1252(com_BstrFromCp1252(c.cp1252));
        ASSERT_NE(fromCp1252, nullptr);
        // Only the Windows-1252 form is compared on the way back, because U+03A9 has already
        // become "?" and cannot return.
        EXPECT_EQ(com_BstrToCp1252(fromCp1252.get()), c.cp1252);
    }
}

TEST(ComBstr, NullReadsAsEmpty) {
    EXPECT_EQ(com_SysStringLen(nullptr), 0u);
    EXPECT_EQ(com_BstrToUtf8(nullptr), "");
    EXPECT_EQ(com_BstrToCp1252(nullptr), "");
    com_SysFreeString(nullptr);
}

TEST(ComBstr, LengthWithoutTextGivesZeroUnits) {
    com_BstrPtr text(com_SysAllocStringLen(nullptr, 3));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(com_BstrView(text.get()), u"\0\0\0"sv);
}

TEST(ComGuid, ReadsAndWritesTheBracedForm) {
    // Being constexpr, this makes the compiler parse the text; the lower-case digits come back in
    // upper case below.
    constexpr GUID id = com_Guid("{8cabdbc9-3a05-4527-a23e-35bbebef0bfe}");
    EXPECT_EQ(id.Data1, 0x8CABDBC9u);
    EXPECT_EQ(id.Data4[7], 0xFE);
    EXPECT_EQ(com_GuidToString(id), "{8CABDBC9-3A05-4527-A23E-35BBEBEF0BFE}");
    EXPECT_EQ(com_ParseGuid("8CABDBC9-3A05-4527-A23E-35BBEBEF0BFE"), id);
    // In order: no text, one digit short, "+" where a dash belongs, and "G" as a last digit that
    // is not hexadecimal.
    for (const char* bad :
         {"", "{8CABDBC9-3A05-4527-A23E-35BBEBEF0BF}", "{8CABDBC9+3A05-4527-A23E-35BBEBEF0BFE}",
          "{8CABDBC9-3A05-4527-A23E-35BBEBEF0BFG}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(com_ParseGuid(bad).has_value());
    }
}

} // namespace
