/*
 * Checks two text helpers on plain values, with no window: one picks the suggestions to list, the
 * other trims paragraph marks at the end of RTF to match the plain text.
 */
#include "editors/cui/spelltext.h"

#include <gtest/gtest.h>

namespace {

TEST(CuiSpellText, ListsAtMostFifteenAndStopsBelowSeventy)
{
    std::vector<spl_Suggestion> many(20, spl_Suggestion{"w", 90});
    EXPECT_EQ(cui_ListedSuggestions(many).size(), 15u);
    // "c" at 69 ends the list, so "d" is left out although its 80 is high enough; "b" at exactly
    // 70 stays.
    const std::vector<spl_Suggestion> mixed = {{"a", 95}, {"b", 70}, {"c", 69}, {"d", 80}};
    EXPECT_EQ(cui_ListedSuggestions(mixed), (std::vector<std::string>{"a", "b"}));
}

TEST(CuiSpellText, RepairCutsOnlySurplusParagraphMarks)
{
    struct Case {
        const char* rtf;
        const char* plain;
        const char* expected;
    } cases[] = {
        {"{\\rtf1 a\\par\r\n\\par\r\n}", "ab", "{\\rtf1 a}"},
        {"{\\rtf1 a\\par\r\n\\par\r\n}", "abc\r", "{\\rtf1 a\\par\r\n}"},
        {"{\\rtf1 a\\par\r\n}", "abc\r\r\r", "{\\rtf1 a\\par\r\n}"},
        {"{\\rtf1 a\\par\r\n}", "\r\r", "{\\rtf1 a}"},
        {"no brace", "a", "no brace"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cui_RepairRtfEnd(c.rtf, c.plain), c.expected) << c.plain;
}

} // namespace
