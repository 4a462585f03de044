// The display-free parts of the address book program: the rows' lines, the error texts and
// messages, the registry base, the checks and dates of the Edit Entry dialogs, and the shares by
// which resizing moves the controls.
#include "addressbook/layout.h"
#include "addressbook/module.h"
#include "addressbook/texts.h"
#include "testdata/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(AbTexts, FirstLineJoinsThePresentNames) {
    using Name = std::optional<std::string>;
    struct Case {
        Name last, first, middle;
        const char* line;
    };
    // An absent name and an empty one are skipped alike, along with their separator: an empty last
    // name and "Ann" give "Ann" with no comma in front.
    const Case cases[] = {
        {"", "Ann", {}, "Ann"},
        {"Smith", {}, "Lee", "Smith, Lee"},
        {"Smith", "Ann", "Lee", "Smith, Ann, Lee"},
        {"Smith", "", "", "Smith"},
        {{}, {}, "Lee", "Lee"},
        {{}, {}, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ab_FirstLine(c.last, c.first, c.middle), c.line);
    }
}

TEST(AbTexts, SecondLineJoinsTheNonEmptyAddressLines) {
    // The empty line in the middle must not leave a second space between its neighbours.
    const std::vector<std::string> lines = {"1 Main St", "", "Springfield"};
    EXPECT_EQ(ab_SecondLine(lines), "1 Main St Springfield");
    EXPECT_EQ(ab_SecondLine(std::vector<std::string>{"", ""}), "");
}

TEST(AbTexts, ErrorCodesWithoutSystemTextGetTheDispatchOrUnknownText) {
    struct Case {
        std::uint32_t code;
        const char* text;
    };
    // The dispatch number is the code less 0x80040200, so 0x80040205 gives 5 and 0x8004FFFF gives
    // 0xFDFF, which is 65023. A difference of 0 does not count as a dispatch error, and neither
    // does a code beyond 0x8004FFFF; both fall to the unknown text with the code in hex.
    constexpr Case cases[] = {
        {0x80040205u, "IDispatch error #5"},       {0x80040201u, "IDispatch error #1"},
        {0x8004FFFFu, "IDispatch error #65023"},   {0x80040200u, "Unknown error 0x80040200"},
        {0x80050000u, "Unknown error 0x80050000"}, {0x80070070u, "Unknown error 0x80070070"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string system;
        // A row is meaningful only if the system has no text for its code, since such a text would
        // be used first, as E_POINTER shows below.
        ASSERT_FALSE(com_GetMessageText(static_cast<HRESULT>(c.code), system));
        EXPECT_EQ(ab_ComErrorText(static_cast<HRESULT>(c.code)), c.text);
    }
    std::string system;
    ASSERT_TRUE(com_GetMessageText(E_POINTER, system));
    EXPECT_EQ(ab_ComErrorText(E_POINTER), system);
}

TEST(AbTexts, MessagesKeepEveryLineWhateverTheyAreFilledWith) {
    const std::string format = ab_String(344);
    // The first text is empty on purpose: its line must stay, with nothing after the colon.
    const std::string none[] = {"", "IDispatch error #5"};
    EXPECT_EQ(ab_FormatMessage(format, none, 0x80040205u),
              "Database error.\nDescription : \nErrorMessage : IDispatch error #5\n"
              "Interface error : 80040205\n");
    const std::string texts[] = {"disk full", "Unknown error 0x80040200"};
    EXPECT_EQ(ab_FormatMessage(ab_String(347), texts, 0x80040200u),
              "The database could not be opened\nDescription : disk full\n"
              "ErrorMessage : Unknown error 0x80040200\nInterface error : 80040200\n");
    EXPECT_EQ(ab_FormatMessage(ab_String(348), {}, 0x8000FFFFu),
              "The database could not be opened\nInterface error : 8000FFFF");
    // The doubled percent sign becomes one and %s takes the first text. %d is not a placeholder
    // the function fills, so it stays as written, and the second text goes unused.
    EXPECT_EQ(ab_FormatMessage("100%% %s%d", texts, 1), "100% disk full%d");
}

TEST(AbTexts, TheRegistryBaseFallsBackToTheOlderProfileName) {
    // Makes a loader that acts as if one string were missing and passes other ids on to
    // ab_LoadString, so the fallback can be tried without changing the resources.
    const auto without = [](std::uint32_t missing) {
        return [missing](std::uint32_t id, std::string& text) {
            return id != missing && ab_LoadString(id, text);
        };
    };
    EXPECT_EQ(ab_MakeRegistryBase(ab_LoadString),
              "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\");
    EXPECT_EQ(ab_MakeRegistryBase(without(102)),
              "Software\\Halvorn Tessary\\HalvornAddressBook 2.0\\");
    // The loss of string 100 changes nothing as long as 102 can be loaded.
    EXPECT_EQ(ab_MakeRegistryBase(without(100)),
              "Software\\Halvorn Tessary\\HalvornAddressBook 3.0\\");
}

TEST(AbTexts, ALastNameMustBeginWithALetterByUnicodesTest) {
    struct Case {
        const char* text;
        bool letter;
    };
    // The first character has to be decoded from UTF-8, as an accented or Greek letter takes two
    // bytes. Leading blanks are not skipped, so " Smith" fails. A hex escape in these literals
    // ends at the first character that is no hex digit; a letter from a to f right after one would
    // need a split literal.
    const Case cases[] = {
        {"Smith", true},        {"van Dijk", true},     {"\xC3\xA9lan", true}, // "élan"
        {"\xC3\x89mile", true}, {"\xCE\xA9mega", true}, // capital E acute, Greek omega
        {" Smith", false},      {"9lives", false},      {"", false},
        {"-Ann", false},        {"\xC3", false}, // a lone lead byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(ab_BeginsWithLetter(c.text), c.letter) << c.text;
}

TEST(AbTexts, TrailingWhiteSpaceIsTrimmedAndLeadingKept) {
    EXPECT_EQ(ab_TrimTrailingSpace("Ann  \t\r\n"), "Ann");
    EXPECT_EQ(ab_TrimTrailingSpace("  Ann Lee "), "  Ann Lee");
    EXPECT_EQ(ab_TrimTrailingSpace(" \t "), "");
    // Only the end is trimmed; the line break between two address lines stays.
    EXPECT_EQ(ab_TrimTrailingSpace("1 Main St\r\nSpringfield\r\n"), "1 Main St\r\nSpringfield");
}

TEST(AbTexts, TheYearFieldParsesLikeTheDialogExchange) {
    struct Case {
        const char* text;
        int year;
    };
    // White space in front is skipped and digits are read up to the first other character, so
    // "2003ab" gives 2003. Without a digit, or with a number too large for 32 bits, the result is
    // -1, while 2147483647 just fits. "-5" and "67137" come back as they are: the range of years
    // is not checked here.
    const Case cases[] = {
        {"2003", 2003},
        {"2003ab", 2003},
        {"  1999", 1999},
        {"\t 0", 0},
        {"0", 0},
        {"000", 0},
        {"abc", -1},
        {"", -1},
        {" x0", -1},
        {"-5", -5},
        {"67137", 67137},
        {"99999999999", -1},
        {"-99999999999", -1},
        {"2147483647", 2147483647},
        // Only the first 31 characters count.
        {"00000000000000000000000000000002003", 0},
    };
    // The text is quoted in the failure message so that blanks and the empty case can be seen.
    for (const auto& c : cases)
        EXPECT_EQ(ab_ParseYear(c.text), c.year) << '"' << c.text << '"';
}

TEST(AbTexts, DatesShowInTheLocalesLongFormat) {
    const testdata::LocaleScope english;
    // 1601 and 9999 are the first and the last year that the occasion dialog is tested to accept.
    EXPECT_EQ(ab_LongDateText(2000, 1, 1), "Saturday, January 1, 2000");
    EXPECT_EQ(ab_LongDateText(2004, 2, 29), "Sunday, February 29, 2004");
    EXPECT_EQ(ab_LongDateText(1601, 1, 1), "Monday, January 1, 1601");
    EXPECT_EQ(ab_LongDateText(9999, 12, 31), "Friday, December 31, 9999");
    // This scope opens inside the English one and is left before it, so the locales are put back
    // in reverse order.
    const testdata::LocaleScope german(testdata::GermanLocale());
    const std::string date = ab_LongDateText(2026, 3, 1);
    EXPECT_NE(date.find("2026"), std::string::npos) << date;
    // Checks just that the day comes before the month name, without fixing the rest of the German
    // wording.
    EXPECT_NE(date.find("1. M"), std::string::npos) << date;
}

TEST(AbLayout, SharesTruncateAndTheFilteredListFitsBetweenItsNeighbours) {
    const auto moves = ab_MainDialogMoves();
    // The id must be in the table, as the position found is read directly.
    const auto move = [&](std::uint32_t id) {
        return *std::ranges::find(moves, id, &ab_ControlMove::id);
    };
    const ab_ControlRect at{10, 20, 30, 40};
    struct Case {
        std::uint32_t id;
        ab_ControlRect moved; // for dx 91, dy 7
    };
    // Half of 91 is cut to 45 and half of 7 to 3, so 1018 moves from x 10 to 55 and 1020 from y 20
    // to 23. The controls 1023, 1024 and 1025 share the width: each grows by 30, a third of 91,
    // and they shift by 0, 30 and 60.
    constexpr Case cases[] = {
        {1000, {101, 20, 30, 40}}, {1020, {101, 23, 30, 40}}, {1022, {101, 27, 30, 40}},
        {1018, {55, 27, 30, 40}},  {1017, {10, 20, 121, 47}}, {1025, {70, 20, 60, 40}},
        {1024, {40, 20, 60, 40}},  {1023, {10, 20, 60, 40}},  {1031, {10, 20, 121, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ab_MovedRect(move(c.id), at, 91, 7), c.moved);
    }
    EXPECT_EQ(ab_MovedRect(move(1002), at, 0, 0), at);
    // A gap of 5 is kept on three sides: the top is 10 + 50 + 5 = 65, the width 280 - 10 - 5 = 265
    // and the height 300 - 65 - 5 = 230.
    EXPECT_EQ(ab_FilteredListRect({10, 10, 360, 50}, {280, 70, 90, 20}, {100, 300, 75, 18}),
              (ab_ControlRect{10, 65, 265, 230}));
    // The sizes are fixed here, so adding a control to a table or taking one out has to be matched
    // in this test.
    EXPECT_EQ(ab_MainDialogMoves().size(), 22u);
    EXPECT_EQ(ab_EditEntryMoves().size(), 16u);
}

} // namespace
