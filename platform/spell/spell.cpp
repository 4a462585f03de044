/*
 * Checks blocks of text against the lexicons of a session and ranks corrections for unknown words.
 * Control runs through each block's cursor: CheckBlock stops at a word to report, and the caller
 * replaces it, steps over it or adds it to a lexicon before calling again, else the same word
 * comes back. Lexicons are searched in the order of their ids, so those opened earlier come first.
 * Words stay in Windows-1252 inside the session and are converted only at its edges: to the
 * dictionary's encoding for Hunspell and to UTF-8 for the user's file.
 */
#include "spell.h"

#include "platform/os/codepage.h"
#include "platform/os/tempfile.h"

#include <hunspell/hunspell.hxx>

#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <system_error>

namespace {

void Log(const std::string& message)
{
    std::fprintf(stderr, "spell: %s\n", message.c_str());
}

// Converts text between two encodings named as iconv knows them; an unconvertible character
// becomes "?" (empty answer when the encodings are unknown).
std::string Convert(const std::string& text, const char* to, const char* from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out;
    // iconv takes a pointer to non-const input and moves it along, so it works on a copy.
    std::string in = text;
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        // E2BIG only means that the buffer is full: its bytes are already appended and the loop
        // goes on with an empty one. After any other error one input byte is skipped, so the loop
        // always ends.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            out += '?';
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

bool IsLetter(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        // From 0xC0 up everything is a letter but the multiplication and division signs.
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(unsigned char c) { return IsLetter(c) || IsDigit(c); }
bool IsApostrophe(unsigned char c) { return c == '\'' || c == 0x92; }

// The word with its first letter made small (ASCII and Latin-1 capitals).
std::string LowerFirst(std::string word)
{
    if (!word.empty()) {
        // Without the cast, a signed char would make accented capitals negative and the range test
        // would miss them. Both ranges lie 0x20 below their small letters: 0x41 becomes 0x61, 0xC9
        // becomes 0xE9.
        auto c = static_cast<unsigned char>(word[0]);
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            word[0] = static_cast<char>(c + 0x20);
    }
    return word;
}

} // namespace

struct spl_Session::Lexicon {
    enum class Kind { main, user, created } kind = Kind::created;
    // Set for a main lexicon only; IsKnown and Suggest test it before they use the encoding.
    std::unique_ptr<Hunspell> hunspell;
    std::string encoding;                        // the dictionary's, for iconv
    std::filesystem::path file;                  // the user's list
    // Kept beside accepted so that rewriting the file puts back the user's own lines in their
    // order, not words converted to Windows-1252 and sorted.
    std::vector<std::string> userWords;          // UTF-8, in file order
    std::set<std::string> accepted;              // Windows-1252
    std::map<std::string, std::string> replaced; // Windows-1252

    std::string ToDictionary(const std::string& word) const { return Convert(word, encoding.c_str(), "CP1252"); }
    std::string FromDictionary(const std::string& word) const { return Convert(word, "CP1252", encoding.c_str()); }
};

// An apostrophe counts only between two word characters: "don't" gives 5, "dogs' " gives 4, and a
// leading apostrophe gives 0. Counting starts at pos even when that is inside a word, and a pos at
// or past the end gives 0.
std::size_t spl_WordLength(const std::string& text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size()) {
        auto c = static_cast<unsigned char>(text[end]);
        if (IsWordChar(c))
            ++end;
        else if (end > pos && IsApostrophe(c) && end + 1 < text.size()
                 && IsWordChar(static_cast<unsigned char>(text[end + 1])))
            ++end;
        else
            break;
    }
    return end - pos;
}

int spl_Score(const std::string& word, const std::string& suggestion)
{
    // Edit distance with swaps of neighbours (optimal string alignment).
    const std::size_t n = word.size(), m = suggestion.size();
    // Two empty words would otherwise divide by zero below.
    if (n == 0 && m == 0)
        return 100;
    // d[i][j] is the least number of edits that turns the first i characters of word into the
    // first j of suggestion.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 1; j <= m; ++j) {
            std::size_t cost = word[i - 1] == suggestion[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The last two characters are each other's swapped, which costs one edit instead of
            // two substitutions.
            if (i > 1 && j > 1 && word[i - 1] == suggestion[j - 2] && word[i - 2] == suggestion[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    const auto longer = static_cast<long>(std::max(n, m));
    // "teh" against "the" is one swap in 3 characters: 100 - 100 / 3 = 67, as the division rounds
    // down.
    const long score = 100 - static_cast<long>(d[n][m]) * 100 / longer;
    return static_cast<int>(std::max(0L, score));
}

spl_Session::spl_Session(std::filesystem::path userFolder) : userFolder_(std::move(userFolder)) {}

// Defined here, where Lexicon is complete, since the unique_ptr members must be able to delete it.
spl_Session::~spl_Session() = default;

void spl_Session::SetOption(unsigned option, unsigned value) { options_[option] = value; }

unsigned spl_Session::GetOption(unsigned option) const
{
    auto it = options_.find(option);
    // An option never set reads as 0, so words with digits are checked by default.
    return it == options_.end() ? 0 : it->second;
}

int spl_Session::OpenLex(const std::filesystem::path& folder, const std::string& name)
{
    // The name is joined to a folder below and must stay a plain file name; ".." is refused
    // anywhere in it, even in "a..dic".
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        Log("lexicon name refused: \"" + name + "\"");
        return -1;
    }
    auto lex = std::make_unique<Lexicon>();
    if (name == spl_kUserLexName) {
        lex->kind = Lexicon::Kind::user;
        lex->file = userFolder_ / name;
        std::error_code ec;
        // A missing list is no error: the lexicon starts empty and AddToLex creates the file.
        if (std::filesystem::exists(lex->file, ec)) {
            std::ifstream in(lex->file);
            if (!in) {
                Log("cannot read " + lex->file.string());
                return -1;
            }
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (line.empty())
                    continue;
                lex->userWords.push_back(line);
                lex->accepted.insert(os_Utf8ToCp1252(line));
            }
        }
    } else {
        const std::filesystem::path dic = folder / name;
        std::filesystem::path aff = dic;
        aff.replace_extension(".aff");
        // Opened only to see that both files can be read before Hunspell gets their paths.
        std::ifstream dicIn(dic), affIn(aff);
        if (!dicIn || !affIn) {
            Log("cannot open lexicon " + dic.string());
            return -1;
        }
        lex->kind = Lexicon::Kind::main;
        lex->hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
        lex->encoding = lex->hunspell->get_dict_encoding();
        if (lex->encoding.empty())
            lex->encoding = "ISO8859-1";
    }
    // Taken only once loading has succeeded, so a failed opening uses up no id.
    const int id = nextLex_++;
    lexicons_[id] = std::move(lex);
    return id;
}

int spl_Session::CreateLex()
{
    const int id = nextLex_++;
    lexicons_[id] = std::make_unique<Lexicon>();
    return id;
}

bool spl_Session::CloseLex(int lex) { return lexicons_.erase(lex) > 0; }

bool spl_Session::IsUserLex(int lex) const
{
    auto it = lexicons_.find(lex);
    return it != lexicons_.end() && it->second->kind == Lexicon::Kind::user;
}

// Writes the whole list to a temporary file and renames it over the old one, so a failure at any
// step before that leaves the old list as it was.
bool spl_Session::WriteUserList(const Lexicon& lex) const
{
    std::error_code ec;
    std::filesystem::create_directories(lex.file.parent_path(), ec);
    std::string temporary;
    // It must lie in the same folder, because a rename is atomic only within one file system.
    const int fd = os_CreateTemporaryBeside(lex.file, temporary);
    if (fd < 0) {
        Log("cannot write " + lex.file.string());
        return false;
    }
    std::string content;
    for (const std::string& word : lex.userWords)
        content += word + "\n";
    os_TakeTargetMode(fd, lex.file);
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        // A write may take only part of the content, so the loop goes on from done; an interrupted
        // one is repeated, and one that takes nothing counts as failed.
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The calls come before "&& ok" so that the descriptor is closed even after a failed write.
    // Syncing before the rename keeps the list's name from pointing at content not yet on disk.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), lex.file.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        Log("cannot write " + lex.file.string());
    }
    return ok;
}

bool spl_Session::AddToLex(int lex, const std::string& word, char action, const std::string& other)
{
    auto it = lexicons_.find(lex);
    if (it == lexicons_.end() || word.empty())
        return false;
    Lexicon& l = *it->second;
    if (l.kind == Lexicon::Kind::main)
        return false;
    if (action == spl_kReplace) {
        if (l.kind != Lexicon::Kind::created)
            return false;
        // A second replacement for the same word overwrites the first. CheckBlock looks the word
        // up exactly as spelt, case included.
        l.replaced[word] = other;
        return true;
    }
    if (action != spl_kIgnore)
        return false;
    // A word already accepted succeeds without touching the file, which keeps duplicates out of
    // it.
    if (l.accepted.count(word))
        return true;
    if (l.kind == Lexicon::Kind::user) {
        // Added first because WriteUserList writes userWords as it stands, and taken back if that
        // fails, so memory and file agree.
        l.userWords.push_back(os_Cp1252ToUtf8(word));
        if (!WriteUserList(l)) {
            l.userWords.pop_back();
            return false;
        }
    }
    l.accepted.insert(word);
    return true;
}

int spl_Session::OpenBlock(std::string text, std::size_t size)
{
    const int id = nextBlock_++;
    Block& b = blocks_[id];
    // The length must be read before text is moved from on the next line.
    b.size = std::max(size, text.size());
    b.text = std::move(text);
    return id;
}

bool spl_Session::CloseBlock(int block) { return blocks_.erase(block) > 0; }

bool spl_Session::GetBlockInfo(int block, spl_BlockInfo& info) const
{
    auto it = blocks_.find(block);
    if (it == blocks_.end())
        return false;
    info = {it->second.text.size(), it->second.size, it->second.cursor};
    return true;
}

bool spl_Session::SetBlockCursor(int block, std::size_t cursor)
{
    auto it = blocks_.find(block);
    // A cursor equal to the length is allowed and means the end of the block.
    if (it == blocks_.end() || cursor > it->second.text.size())
        return false;
    it->second.cursor = cursor;
    return true;
}

// The pointer stays valid while other blocks come and go, but not after CloseBlock, and
// ReplaceBlockWord changes the text behind it.
const std::string* spl_Session::BlockText(int block) const
{
    auto it = blocks_.find(block);
    return it == blocks_.end() ? nullptr : &it->second.text;
}

// One lexicon that knows the word is enough. The small-letter form lets "House" at the start of a
// sentence match an accepted "house"; an accepted "Paris" does not cover "paris".
bool spl_Session::IsKnown(const std::string& word) const
{
    const std::string lower = LowerFirst(word);
    for (const auto& [id, lex] : lexicons_) {
        if (lex->accepted.count(word) || lex->accepted.count(lower))
            return true;
        if (lex->hunspell && lex->hunspell->spell(lex->ToDictionary(word)))
            return true;
    }
    return false;
}

unsigned spl_Session::CheckBlock(int block, std::string& word, std::string& other)
{
    word.clear();
    other.clear();
    auto it = blocks_.find(block);
    // An unknown id answers as a finished block, so a caller's loop ends.
    if (it == blocks_.end())
        return spl_kEndOfBlock;
    Block& b = it->second;
    while (b.cursor < b.text.size()) {
        const std::size_t length = spl_WordLength(b.text, b.cursor);
        if (length == 0) {
            ++b.cursor;
            continue;
        }
        std::string candidate = b.text.substr(b.cursor, length);
        const bool hasDigit = std::any_of(candidate.begin(), candidate.end(),
                                          [](char c) { return IsDigit(static_cast<unsigned char>(c)); });
        if (!(hasDigit && GetOption(spl_kIgnoreNumbers))) {
            // Replacements are looked up before IsKnown, so a correctly spelt word that has one is
            // still reported.
            for (const auto& [id, lex] : lexicons_) {
                auto r = lex->replaced.find(candidate);
                if (r != lex->replaced.end()) {
                    word = candidate;
                    other = r->second;
                    return spl_kAutoChange;
                }
            }
            if (!IsKnown(candidate)) {
                word = std::move(candidate);
                return spl_kMisspelled;
            }
        }
        // Only known or skipped words move the cursor on; a reported word stays under it for
        // ReplaceBlockWord or NextBlockWord.
        b.cursor += length;
    }
    return spl_kEndOfBlock;
}

bool spl_Session::ReplaceBlockWord(int block, const std::string& replacement)
{
    auto it = blocks_.find(block);
    if (it == blocks_.end())
        return false;
    Block& b = it->second;
    const std::size_t length = spl_WordLength(b.text, b.cursor);
    // The word lies within the text, so the subtraction cannot wrap. With 10 characters, a word of
    // 3 and a replacement of 6, the block needs room for 13.
    if (b.text.size() - length + replacement.size() > b.size)
        return false;
    // The cursor stays at the start of the replacement, which the next CheckBlock therefore checks
    // too. With no word at the cursor, length is 0 and the replacement is inserted.
    b.text.replace(b.cursor, length, replacement);
    return true;
}

bool spl_Session::NextBlockWord(int block)
{
    auto it = blocks_.find(block);
    if (it == blocks_.end())
        return false;
    Block& b = it->second;
    const std::size_t length = spl_WordLength(b.text, b.cursor);
    // Moves at least one character when no word is there, but never past the end.
    b.cursor = std::min(b.text.size(), b.cursor + std::max<std::size_t>(length, 1));
    return true;
}

std::vector<spl_Suggestion> spl_Session::Suggest(const std::string& word, int depth) const
{
    std::vector<spl_Suggestion> out;
    std::set<std::string> seen;
    for (const auto& [id, lex] : lexicons_) {
        if (!lex->hunspell)
            continue;
        for (const std::string& s : lex->hunspell->suggest(lex->ToDictionary(word))) {
            std::string w = lex->FromDictionary(s);
            // Skips what could not be converted and what an earlier lexicon already suggested.
            // Scoring after conversion makes an accented letter a single character, hence one
            // edit.
            if (!w.empty() && seen.insert(w).second)
                out.push_back({w, spl_Score(word, w)});
        }
    }
    // Stable, so equal scores keep the order of the lexicons and of Hunspell's own answers.
    std::stable_sort(out.begin(), out.end(),
                     [](const spl_Suggestion& a, const spl_Suggestion& b) { return a.score > b.score; });
    // Cut only after sorting, so the best of all lexicons remain; a negative depth means no limit.
    if (depth >= 0 && out.size() > static_cast<std::size_t>(depth))
        out.resize(static_cast<std::size_t>(depth));
    return out;
}
