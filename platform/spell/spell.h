// The spelling engine: a session holds lexicons and blocks of Windows-1252 text. Main lexicons
// are Hunspell dictionaries; the lexicon named "userdic.tlx" is the user's word list (one UTF-8
// word a line, in the folder the session was given); a created lexicon lives in memory only and
// keeps words to ignore and words to replace. A block is checked word by word from its cursor.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Options.
inline constexpr unsigned spl_kIgnoreNumbers = 4; // skip words that hold digits

// Results of spl_Session::CheckBlock, as bits.
inline constexpr unsigned spl_kMisspelled = 0x1;  // an unknown word
inline constexpr unsigned spl_kAutoChange = 0x2;  // a word with a replacement from a lexicon
inline constexpr unsigned spl_kEndOfBlock = 0x40; // no more words after the cursor

// Actions of spl_Session::AddToLex.
inline constexpr char spl_kIgnore = 'i';
inline constexpr char spl_kReplace = 'A';

// The name of the user's word list among the configured lexicons.
inline constexpr const char* spl_kUserLexName = "userdic.tlx";

struct spl_Suggestion {
    std::string word; // Windows-1252
    int score = 0;    // 0 to 100, 100 for the word itself
};

struct spl_BlockInfo {
    std::size_t length = 0; // characters of text
    std::size_t size = 0;   // characters the block may grow to
    std::size_t cursor = 0; // start of the current word
};

class spl_Session {
public:
    // userFolder holds the user's word list ("userdic.tlx").
    explicit spl_Session(std::filesystem::path userFolder);
    ~spl_Session();
    spl_Session(const spl_Session&) = delete;
    spl_Session& operator=(const spl_Session&) = delete;

    void SetOption(unsigned option, unsigned value);
    unsigned GetOption(unsigned option) const;

    // Opens the lexicon named name in folder: the user's word list for "userdic.tlx" (in the
    // user folder, made on the first addition), else a Hunspell ".dic" with its ".aff" beside it.
    // Answers its id, or -1 (logged) when the name holds "/" or ".." or the files cannot be read.
    int OpenLex(const std::filesystem::path& folder, const std::string& name);
    // A lexicon in memory; answers its id.
    int CreateLex();
    bool CloseLex(int lex);
    bool IsUserLex(int lex) const;

    // Adds word (Windows-1252) with spl_kIgnore to the user's list or a created lexicon, or the
    // pair (word, other) with spl_kReplace to a created lexicon. The user's list is written at
    // once, replacing the file atomically. False for a main lexicon, a bad id or a failed write.
    bool AddToLex(int lex, const std::string& word, char action, const std::string& other = {});

    // A block over text (Windows-1252) that may grow to size characters (at least its length).
    int OpenBlock(std::string text, std::size_t size);
    bool CloseBlock(int block);
    bool GetBlockInfo(int block, spl_BlockInfo& info) const;
    bool SetBlockCursor(int block, std::size_t cursor);
    const std::string* BlockText(int block) const;

    // From the cursor, finds the next word to report and leaves the cursor at its start: answers
    // spl_kMisspelled with word set, spl_kAutoChange with word and its replacement other, or
    // spl_kEndOfBlock.
    unsigned CheckBlock(int block, std::string& word, std::string& other);
    // Replaces the word at the cursor; false when the block would outgrow its size.
    bool ReplaceBlockWord(int block, const std::string& replacement);
    // Moves the cursor past the word at it.
    bool NextBlockWord(int block);

    // Suggestions of the main lexicons for word, at most depth, best score first.
    std::vector<spl_Suggestion> Suggest(const std::string& word, int depth) const;

private:
    struct Lexicon;
    struct Block {
        std::string text;
        std::size_t size = 0;
        std::size_t cursor = 0;
    };

    bool IsKnown(const std::string& word) const;
    bool WriteUserList(const Lexicon& lex) const;

    std::filesystem::path userFolder_;
    std::map<unsigned, unsigned> options_;
    std::map<int, std::unique_ptr<Lexicon>> lexicons_;
    std::map<int, Block> blocks_;
    int nextLex_ = 1;
    int nextBlock_ = 1;
};

// The score of suggestion against word: 100 less the share of edits (insertions, deletions,
// substitutions and swaps of neighbours) in the longer word's length, never below 0.
int spl_Score(const std::string& word, const std::string& suggestion);

// The length of the word at pos in text, 0 when pos is not at a letter or digit. Words are runs
// of Windows-1252 letters and digits with apostrophes between them.
std::size_t spl_WordLength(const std::string& text, std::size_t pos);
