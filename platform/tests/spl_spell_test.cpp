/*
 * Runs spelling sessions against a tiny dictionary written to a temporary folder and compares what
 * they report with literal strings. The fixture opens that dictionary, the user's list and a
 * temporary lexicon, and a shared loop walks a text block from report to report. Block texts use
 * one byte per accented letter, while the lexicon files hold UTF-8. Two tests stand outside the
 * fixture: one checks the score arithmetic, the other needs the system's English dictionary and
 * skips itself without it.
 */
#include "platform/spell/spell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class SpellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/qn-spell-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        fs::create_directories(root_ / "lex");
        std::ofstream(root_ / "lex" / "small.aff") << "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n";
        // The 5 is the word count that a Hunspell dictionary starts with. The stream is a
        // temporary, closed and flushed at the end of the statement, so the words are on disk
        // before a session opens them.
        std::ofstream(root_ / "lex" / "small.dic") << "5\nthe\ncat\nsat\nmat\ncaf\xC3\xA9\n";
    }
    void TearDown() override { fs::remove_all(root_); }

    // The fixture names this folder but does not create it, so a list found there was made by a
    // session.
    fs::path user() const { return root_ / "user"; }
    fs::path lexFolder() const { return root_ / "lex"; }

    // Opens the small dictionary, the user's list and a created lexicon in session.
    void Open(spl_Session& session, int& temporary, int& userLex)
    {
        ASSERT_GT(session.OpenLex(lexFolder(), "small.dic"), 0);
        userLex = session.OpenLex(lexFolder(), spl_kUserLexName);
        ASSERT_GT(userLex, 0);
        temporary = session.CreateLex();
    }

    // Every word CheckBlock reports in text, moving past each, as "word" or "word>other".
    static std::string Reports(spl_Session& session, const std::string& text)
    {
        const int block = session.OpenBlock(text, text.size() * 2);
        std::string out, word, other;
        // CheckBlock leaves the cursor on the word it reports; without the NextBlockWord call the
        // loop would get the same word again and not end.
        for (unsigned r; (r = session.CheckBlock(block, word, other)) != spl_kEndOfBlock;) {
            out += (out.empty() ? "" : " ") + word + (r == spl_kAutoChange ? ">" + other : "");
            session.NextBlockWord(block);
        }
        session.CloseBlock(block);
        return out;
    }

    fs::path root_;
};

TEST_F(SpellTest, ReportsUnknownWordsAndHonoursIgnoreReplaceAndNumbers)
{
    spl_Session session(user());
    int temporary = 0, userLex = 0;
    Open(session, temporary, userLex);
    const std::string longWord(100, 'q');

    struct Case {
        const char* text;
        bool ignoreNumbers;
        std::string expected;
    } cases[] = {
        {"The cat sat on the mat.", false, "on"},
        {"the caf\xE9 cat's dog", false, "cat's dog"},
        {"abc1 cat 42", false, "abc1"},
        {"abc1 cat 42", true, ""},
        {"'dog' it's", false, "dog it's"},
    };
    // The small affix file has no suffix rules, so "cat's" is reported whole, while quotes around
    // a word are left out of the report. A bare 42 passes with either setting. The last case turns
    // the option off, which is how the checks after the loop run.
    for (const Case& c : cases) {
        session.SetOption(spl_kIgnoreNumbers, c.ignoreNumbers);
        EXPECT_EQ(Reports(session, c.text), c.expected) << c.text;
    }
    EXPECT_EQ(Reports(session, "cat " + longWord + " sat"), longWord);

    ASSERT_TRUE(session.AddToLex(temporary, "on", spl_kIgnore));
    ASSERT_TRUE(session.AddToLex(temporary, "dgo", spl_kReplace, "dog"));
    EXPECT_EQ(Reports(session, "on the mat dgo sat dgo"), "dgo>dog dgo>dog");
    EXPECT_FALSE(fs::exists(user() / spl_kUserLexName));
}

TEST_F(SpellTest, UserListIsMadeOnTheFirstAdditionAndKeptAcrossSessions)
{
    {
        spl_Session session(user());
        int temporary = 0, userLex = 0;
        Open(session, temporary, userLex);
        EXPECT_TRUE(session.IsUserLex(userLex));
        EXPECT_FALSE(session.IsUserLex(temporary));
        EXPECT_FALSE(fs::exists(user() / spl_kUserLexName));
        ASSERT_TRUE(session.AddToLex(userLex, "na\xEFve", spl_kIgnore));
        EXPECT_FALSE(session.AddToLex(userLex, "x", spl_kReplace, "y"));
        EXPECT_FALSE(session.AddToLex(1, "x", spl_kIgnore)) << "a main lexicon takes no words";
        EXPECT_EQ(Reports(session, "the na\xEFve cat"), "");
    }
    std::ifstream in(user() / spl_kUserLexName);
    std::stringstream content;
    content << in.rdbuf();
    // The single byte EF came in with the block encoding and is stored as C3 AF, one word to a
    // line and no count line.
    EXPECT_EQ(content.str(), "na\xC3\xAFve\n");

    spl_Session again(user());
    int temporary = 0, userLex = 0;
    Open(again, temporary, userLex);
    EXPECT_EQ(Reports(again, "Na\xEFve na\xEFve dog"), "dog");
}

TEST_F(SpellTest, ReplacingAndGrowingTheBlockKeepTheCursor)
{
    spl_Session session(user());
    int temporary = 0, userLex = 0;
    Open(session, temporary, userLex);
    const std::string text = "the ct sat";
    int block = session.OpenBlock(text, text.size() + 1);
    std::string word, other;
    ASSERT_EQ(session.CheckBlock(block, word, other), spl_kMisspelled);
    EXPECT_EQ(word, "ct");
    // The text has 10 bytes and the block 11; "cats" in place of "ct" would need 12.
    EXPECT_FALSE(session.ReplaceBlockWord(block, "cats")) << "outgrows the block";

    // The caller grows the block: a new one of twice the size, cursor carried over.
    spl_BlockInfo info;
    ASSERT_TRUE(session.GetBlockInfo(block, info));
    EXPECT_EQ(info.cursor, 4u);
    // The text is taken out of the old block before that one closes. 2 * (10 + 2) makes 24, room
    // enough for the 12 bytes of "the cats sat".
    const int grown = session.OpenBlock(*session.BlockText(block), 2 * (info.length + 2));
    session.CloseBlock(block);
    ASSERT_TRUE(session.SetBlockCursor(grown, info.cursor));
    ASSERT_TRUE(session.ReplaceBlockWord(grown, "cats"));
    ASSERT_TRUE(session.GetBlockInfo(grown, info));
    EXPECT_EQ(*session.BlockText(grown), "the cats sat");
    EXPECT_EQ(info.length, 12u);
    EXPECT_EQ(info.cursor, 4u);
    // The dictionary does not know "cats", so the end is reached only by stepping past it.
    session.NextBlockWord(grown);
    EXPECT_EQ(session.CheckBlock(grown, word, other), spl_kEndOfBlock);
    EXPECT_FALSE(session.SetBlockCursor(grown, 13));
}

TEST_F(SpellTest, RefusesNamesOutsideTheFolderAndSkipsMissingFiles)
{
    spl_Session session(user());
    for (const char* name : {"../x", "sub/small.dic", "..", "", "missing.dic"})
        EXPECT_EQ(session.OpenLex(lexFolder(), name), -1) << name;
    // Without any lexicon every word is unknown, and checking still runs.
    EXPECT_EQ(Reports(session, "the cat"), "the cat");
    EXPECT_TRUE(session.Suggest("cat", 100).empty());
}

TEST(SpellScore, CountsEditsAgainstTheLongerWord)
{
    // A score is the share of the longer word left after the edits, rounded: "recieve" needs one
    // swap of neighbours, counted as one edit, so 6 of 7 gives 86. For "a" and "abcde" four
    // insertions leave 1 of 5, which is 20.
    struct Case {
        const char* word;
        const char* suggestion;
        int score;
    } cases[] = {
        {"cat", "cat", 100}, {"recieve", "receive", 86}, {"cat", "cats", 75},
        {"abcd", "wxyz", 0}, {"a", "abcde", 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spl_Score(c.word, c.suggestion), c.score) << c.word << " " << c.suggestion;
}

TEST(SpellSuggest, EnglishDictionarySuggestsTheCorrectionFirst)
{
    if (!fs::exists("/usr/share/hunspell/en_US.dic"))
        GTEST_SKIP() << "hunspell-en-us is not installed";
    spl_Session session("/nonexistent");
    ASSERT_GT(session.OpenLex("/usr/share/hunspell", "en_US.dic"), 0);
    const std::vector<spl_Suggestion> suggestions = session.Suggest("recieve", 100);
    ASSERT_FALSE(suggestions.empty());
    EXPECT_EQ(suggestions.front().word, "receive");
    EXPECT_GE(suggestions.front().score, 70);
    for (std::size_t i = 1; i < suggestions.size(); ++i)
        EXPECT_GE(suggestions[i - 1].score, suggestions[i].score);
    EXPECT_LE(session.Suggest("recieve", 15).size(), 15u);
    std::string word, other;
    const int block = session.OpenBlock("I recieve the mail", 40);
    EXPECT_EQ(session.CheckBlock(block, word, other), spl_kMisspelled);
    EXPECT_EQ(word, "recieve");
    session.NextBlockWord(block);
    EXPECT_EQ(session.CheckBlock(block, word, other), spl_kEndOfBlock) << word;
}

} // namespace
