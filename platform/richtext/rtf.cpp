/*
 * Converts formatted text to RTF and back. Writer first collects the fonts and colours of all
 * character formats into numbered tables, then walks the text once, emitting paragraph and run
 * formats where they change. Reader is a state machine over the input: braces save and restore a
 * GroupState, control words alter it or switch the destination, and characters, whether literal,
 * escaped bytes or Unicode, end up in Text, which starts runs and stores them. Interned format
 * tables keep equal formats once in the result, up to a fixed number.
 */
#include "platform/richtext/rtf.h"

#include "platform/os/codepage.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The formats that \plain and \pard give; the writer writes what differs from them.
rtx_CharFormat PlainCharFormat() {
    rtx_CharFormat format;
    format.size = 12.0f; // the RTF default, \fs24
    return format;
}

constexpr std::int32_t kMaxDepth = 200;        // deeper groups keep their state by index
constexpr std::size_t kMaxTableEntries = 4096; // fonts and colours
// Letters past this are read but dropped. An overlong word is cut to 32 letters, longer than the
// words the reader knows, and so matches none of them.
constexpr std::size_t kMaxWordLength = 32;
constexpr std::int32_t kMaxUnicodeSkip = 16;
constexpr std::size_t kMaxText = std::size_t{1}
                                 << 22; // far beyond any story; text past it is dropped

bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Twentieths of a point, rounded to the nearest: an indent of 0.72 points gives 14.4, is written
// as 14 and reads back as 0.7.
std::int32_t Twips(float points) {
    return static_cast<std::int32_t>(std::lround(points * 20.0f));
}
// Steps finer than half a point are lost: a size of 10.3 becomes 20.6, is written as 21 and reads
// back as 10.5.
std::int32_t HalfPoints(float points) {
    return static_cast<std::int32_t>(std::lround(points * 2.0f));
}

// Writer

class Writer {
public:
    // Keeps a reference, so the text must outlive the writer.
    explicit Writer(const rtx_FormattedText& text) : m_text(text) {}

    std::u16string Write();

private:
    // The space is owed, not written: it is needed only when a plain character follows, which
    // would otherwise join the word. Bold followed by "old" gives \b old, while a following
    // backslash or brace ends the word by itself.
    void Word(std::string_view word) {
        Append(u'\\'), AppendAscii(word);
        m_needSpace = true;
    }
    void Word(std::string_view word, std::int64_t value) {
        Word(word);
        AppendAscii(std::to_string(value));
    }
    // The plain argument is the value that \plain or \pard has just set, for which nothing needs
    // writing. noLineNumber is true by default, so only its false form appears, as \noline0.
    void Flag(std::string_view word, std::int32_t value, std::int32_t plain) {
        if (value == plain)
            return;
        if (value == rtx_False)
            Word(word, 0);
        else
            Word(word);
    }
    void Append(char16_t c) { m_out.push_back(c); }
    void AppendAscii(std::string_view text) { m_out.append(text.begin(), text.end()); }
    void EndWord() {
        if (m_needSpace)
            Append(u' ');
        m_needSpace = false;
    }

    void WriteTables();
    void WriteCharFormat(const rtx_CharFormat& format, bool eastAsian);
    bool RunHasEastAsian(std::size_t start, std::int32_t length) const;
    void WriteParaFormat(const rtx_ParaFormat& format);
    void WriteText(char16_t c);
    std::size_t FontIndex(const rtx_CharFormat& format) const;
    rtx_ParaFormat ParagraphFormat(std::size_t paragraph) const;
    std::size_t ColorIndex(std::int32_t color) const;

    const rtx_FormattedText& m_text;
    std::vector<std::u16string> m_fonts;
    std::vector<std::int32_t> m_colors;
    std::map<std::u16string, std::size_t> m_fontIndex; // into m_fonts
    std::map<std::int32_t, std::size_t> m_colorIndex;  // colour table numbers, from 1
    std::u16string m_out;
    bool m_needSpace = false;
};

std::size_t Writer::FontIndex(const rtx_CharFormat& format) const {
    const auto found = m_fontIndex.find(format.name.value_or(std::u16string()));
    return found != m_fontIndex.end() ? found->second : 0;
}

// 0 stands for the empty first entry, which the reader takes as black for text and white for the
// background, the same as the plain format.
std::size_t Writer::ColorIndex(std::int32_t color) const {
    const auto found = m_colorIndex.find(color);
    return found != m_colorIndex.end() ? found->second : 0;
}

// Both indices are checked, as the tables come from the caller; a negative one turns into a huge
// unsigned value and gets the default format too.
rtx_ParaFormat Writer::ParagraphFormat(std::size_t paragraph) const {
    if (paragraph >= m_text.paragraphs.size())
        return rtx_ParaFormat();
    const auto index = static_cast<std::size_t>(m_text.paragraphs[paragraph]);
    return index < m_text.paraFormats.size() ? m_text.paraFormats[index] : rtx_ParaFormat();
}

// Hangul, CJK and kana, their punctuation and full-width forms, and the ideographs of planes 2
// and 3 (by their lead surrogates).
bool IsEastAsian(char16_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xD840 && c <= 0xD87F) ||
           (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Whether the run from start holds East Asian text before its end or the paragraph's, where the
// run's format is written again.
bool Writer::RunHasEastAsian(std::size_t start, std::int32_t length) const {
    // The length counts as at least 1 because the text may outlast its runs, when the remaining
    // count is zero or negative; the character at start is looked at even then.
    const std::size_t end =
        std::min(m_text.text.size(), start + static_cast<std::size_t>(std::max(length, 1)));
    for (std::size_t at = start; at < end && m_text.text[at] != 13; ++at) {
        if (IsEastAsian(m_text.text[at]))
            return true;
    }
    return false;
}

void Writer::WriteTables() {
    m_fonts.push_back(std::u16string());
    m_fontIndex.emplace(std::u16string(), 0);
    for (const rtx_CharFormat& format : m_text.charFormats) {
        const std::u16string name = format.name.value_or(std::u16string());
        // emplace succeeds only for a name not seen before, and its number is the size before the
        // push, so map and vector stay in step. Colours do the same from 1, as the colour table
        // opens with an empty entry 0: black on white as the first format gives black 1 and white
        // 2.
        if (m_fontIndex.emplace(name, m_fonts.size()).second)
            m_fonts.push_back(name);
        for (const std::int32_t color : {format.foreColor, format.backColor}) {
            if (m_colorIndex.emplace(color, m_colors.size() + 1).second)
                m_colors.push_back(color);
        }
    }
    AppendAscii("{\\fonttbl");
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        AppendAscii("{");
        Word("f", static_cast<std::int64_t>(i));
        Word("fnil");
        EndWord();
        // Names pass through WriteText, so braces, backslashes and characters past ASCII are
        // escaped as in the body.
        for (const char16_t c : m_fonts[i])
            WriteText(c);
        AppendAscii(";}");
        m_needSpace = false;
    }
    AppendAscii("}{\\colortbl;");
    for (const std::int32_t color : m_colors) {
        // Red is the lowest byte: 0x00FF8000 is written as \red0\green128\blue255.
        Word("red", color & 0xFF);
        Word("green", (color >> 8) & 0xFF);
        Word("blue", (color >> 16) & 0xFF);
        Append(u';');
        m_needSpace = false;
    }
    Append(u'}');
}

void Writer::WriteCharFormat(const rtx_CharFormat& format, bool eastAsian) {
    const rtx_CharFormat plain = PlainCharFormat();
    // \plain comes first, as it resets the character properties, font included. The words after it
    // then need to state only what differs, and nothing leaks in from the run before.
    Word("plain");
    Word("f", static_cast<std::int64_t>(FontIndex(format)));
    // The size on every run, and for East Asian text as its associated size too: readers
    // differ in the size they assume without it.
    Word("fs", HalfPoints(format.size));
    if (eastAsian) {
        Word("dbch");
        Word("afs", HalfPoints(format.size));
    }
    Word("cf", static_cast<std::int64_t>(ColorIndex(format.foreColor)));
    Word("cb", static_cast<std::int64_t>(ColorIndex(format.backColor)));
    // \b is standard RTF and \qnweight is not, so the exact weight travels beside the bold flag:
    // 700 gives \b, 900 gives \b\qnweight900, 300 gives \qnweight300. \qnweight must come last,
    // because \b sets the weight to 700 on reading.
    if (format.weight != plain.weight) {
        if (format.weight >= 700)
            Word("b");
        if (format.weight != 400 && format.weight != 700)
            Word("qnweight", format.weight);
    }
    Flag("caps", format.allCaps, plain.allCaps);
    Flag("embo", format.emboss, plain.emboss);
    Flag("impr", format.engrave, plain.engrave);
    Flag("v", format.hidden, plain.hidden);
    Flag("i", format.italic, plain.italic);
    Flag("outl", format.outline, plain.outline);
    Flag("protect", format.protect, plain.protect);
    Flag("shad", format.shadow, plain.shadow);
    Flag("scaps", format.smallCaps, plain.smallCaps);
    Flag("strike", format.strikeThrough, plain.strikeThrough);
    Flag("sub", format.subscript, plain.subscript);
    Flag("super", format.superscript, plain.superscript);
    if (format.kerning != plain.kerning)
        Word("kerning", HalfPoints(format.kerning));
    if (format.languageID != plain.languageID)
        Word("lang", format.languageID);
    if (format.position > 0.0f)
        Word("up", HalfPoints(format.position));
    else if (format.position < 0.0f)
        Word("dn", HalfPoints(-format.position));
    if (format.spacing != plain.spacing)
        Word("expndtw", Twips(format.spacing));
    switch (format.underline) {
    case rtx_UnderlineSingle:
        Word("ul");
        break;
    case rtx_UnderlineWords:
        Word("ulw");
        break;
    case rtx_UnderlineDouble:
        Word("uldb");
        break;
    case rtx_UnderlineDotted:
        Word("uld");
        break;
    // A style without a word here comes out as no underline, since \plain has cleared it.
    default:
        break;
    }
}

void Writer::WriteParaFormat(const rtx_ParaFormat& format) {
    const rtx_ParaFormat plain;
    // \pard clears the paragraph format, tab stops too, so defaults such as left alignment need no
    // word.
    Word("pard");
    switch (format.alignment) {
    case rtx_AlignCenter:
        Word("qc");
        break;
    case rtx_AlignRight:
        Word("qr");
        break;
    case rtx_AlignJustify:
        Word("qj");
        break;
    default:
        break;
    }
    Flag("hyphpar", format.hyphenation, plain.hyphenation);
    Flag("keep", format.keepTogether, plain.keepTogether);
    Flag("keepn", format.keepWithNext, plain.keepWithNext);
    Flag("noline", format.noLineNumber, plain.noLineNumber);
    Flag("pagebb", format.pageBreakBefore, plain.pageBreakBefore);
    if (format.firstLineIndent != plain.firstLineIndent)
        Word("fi", Twips(format.firstLineIndent));
    if (format.leftIndent != plain.leftIndent)
        Word("li", Twips(format.leftIndent));
    if (format.rightIndent != plain.rightIndent)
        Word("ri", Twips(format.rightIndent));
    if (format.spaceBefore != plain.spaceBefore)
        Word("sb", Twips(format.spaceBefore));
    if (format.spaceAfter != plain.spaceAfter)
        Word("sa", Twips(format.spaceAfter));
    switch (format.lineSpacingRule) {
    case rtx_LineSpace1pt5:
        Word("sl", 360), Word("slmult", 1);
        break;
    case rtx_LineSpaceDouble:
        Word("sl", 480), Word("slmult", 1);
        break;
    case rtx_LineSpaceAtLeast:
        Word("sl", Twips(format.lineSpacing)), Word("slmult", 0);
        break;
    case rtx_LineSpaceExactly:
        Word("sl", -Twips(format.lineSpacing)), Word("slmult", 0);
        break;
    case rtx_LineSpaceMultiple:
        Word("sl", static_cast<std::int64_t>(std::lround(format.lineSpacing * 240.0f)));
        Word("slmult", 1);
        break;
    default:
        break;
    }
    // The qn words carry list settings that ParagraphWord reads back. RTF readers skip words they
    // do not know, so elsewhere these are ordinary paragraphs.
    if (format.listType != plain.listType)
        Word("qnlisttype", format.listType);
    if (format.listStart != plain.listStart)
        Word("qnliststart", format.listStart);
    if (format.listLevelIndex != plain.listLevelIndex)
        Word("qnlistlevel", format.listLevelIndex);
    if (format.listAlignment != plain.listAlignment)
        Word("qnlistalign", format.listAlignment);
    if (format.listTab != plain.listTab)
        Word("qnlisttab", Twips(format.listTab));
    // Alignment and leader words only describe the next stop; \tx or \tb, written last, creates
    // it. A right tab with dots at 144 points comes out as \tqr\tldot\tx2880.
    for (const rtx_TabStop& tab : format.tabs.value_or(std::vector<rtx_TabStop>())) {
        switch (tab.alignment) {
        case rtx_AlignCenter:
            Word("tqc");
            break;
        case rtx_AlignRight:
            Word("tqr");
            break;
        case rtx_AlignDecimal:
            Word("tqdec");
            break;
        default:
            break;
        }
        switch (tab.leader) {
        case rtx_LeaderDots:
            Word("tldot");
            break;
        case rtx_LeaderDashes:
            Word("tlhyph");
            break;
        case rtx_LeaderLines:
            Word("tlul");
            break;
        default:
            break;
        }
        Word(tab.alignment == rtx_AlignBar ? "tb" : "tx", Twips(tab.position));
    }
}

void Writer::WriteText(char16_t c) {
    // These three are RTF syntax and need a backslash, which also ends a word still open, so the
    // owed space is dropped.
    if (c == u'\\' || c == u'{' || c == u'}') {
        m_needSpace = false;
        Append(u'\\');
        Append(c);
        return;
    }
    if (c == u'\t') {
        Word("tab");
        return;
    }
    if (c == 0x0B) {
        Word("line");
        return;
    }
    if (c >= 0x20 && c < 0x80) {
        EndWord();
        Append(c);
        return;
    }
    // A '?' result is taken to mean that code page 1252 has no such character. A real question
    // mark does not get this far, being ASCII and written above.
    const char narrow = os_CodePointToCp1252(c);
    m_needSpace = false;
    // Control characters go out as their own value, so U+0001 becomes \'01. The escape has exactly
    // two digits, so text that follows cannot run into it.
    if (c < 0x20 || narrow != '?') {
        static constexpr char kHex[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(c < 0x20 ? static_cast<char>(c) : narrow);
        AppendAscii("\\'");
        Append(static_cast<char16_t>(kHex[byte >> 4]));
        Append(static_cast<char16_t>(kHex[byte & 0xF]));
        return;
    }
    Word("u", static_cast<std::int16_t>(c)); // RTF writes code units as signed 16-bit numbers
    m_needSpace = false;
    Append(u'?');
}

std::u16string Writer::Write() {
    AppendAscii("{\\rtf1\\ansi\\ansicpg1252\\deff0");
    WriteTables();
    m_needSpace = false;
    Word("uc", 1);
    std::size_t paragraph = 0;
    std::size_t run = 0;
    std::int32_t runLeft = m_text.charRuns.empty() ? 0 : m_text.charRuns[0].length;
    bool paragraphOpen = false;
    bool runOpen = false;
    const rtx_CharFormat fallback = PlainCharFormat();
    // Paragraph properties last past \par: a paragraph of the format before writes none.
    const auto sameAsBefore = [this](std::size_t paragraph) {
        // Compares table indices, not formats: two equal formats under different indices only cost
        // a repeated \pard. The first paragraph has no predecessor, so it does not count as the
        // same.
        return paragraph > 0 && paragraph < m_text.paragraphs.size() &&
               m_text.paragraphs[paragraph] == m_text.paragraphs[paragraph - 1];
    };
    for (std::size_t at = 0; at < m_text.text.size(); ++at) {
        const char16_t c = m_text.text[at];
        // A paragraph's format waits for its first character, which may be its own mark. After a
        // \pard the run is reopened so that the character format follows it.
        if (!paragraphOpen) {
            if (!sameAsBefore(paragraph)) {
                WriteParaFormat(ParagraphFormat(paragraph));
                runOpen = false;
            }
            paragraphOpen = true;
        }
        // Steps over empty runs as well. When the text goes on past the last run, the count turns
        // negative and that run's format stays in force.
        while (runLeft == 0 && run + 1 < m_text.charRuns.size()) {
            runLeft = m_text.charRuns[++run].length;
            runOpen = false;
        }
        if (!runOpen) {
            // A run or format index outside its table gets the plain format instead of reading
            // past the end.
            const bool known = run < m_text.charRuns.size() &&
                               static_cast<std::size_t>(m_text.charRuns[run].format) <
                                   m_text.charFormats.size();
            WriteCharFormat(known ? m_text.RunFormat(run) : fallback,
                            RunHasEastAsian(at, runLeft));
            runOpen = true;
        }
        --runLeft;
        if (c == 13) {
            Word("par");
            // The line break is not text, since readers skip it, but it ends the word, so no space
            // is owed.
            AppendAscii("\r\n");
            m_needSpace = false;
            ++paragraph;
            paragraphOpen = false;
            continue;
        }
        WriteText(c);
    }
    // An empty tail after the last mark still has a paragraph format, and the loop had no
    // character to hang it on. Writing it here is enough: the reader applies paragraph words after
    // the last text to the tail.
    if (!paragraphOpen && paragraph < m_text.paragraphs.size() && !sameAsBefore(paragraph))
        WriteParaFormat(ParagraphFormat(paragraph));
    Append(u'}');
    // Moving the buffer out leaves the writer spent, so Write works once per object.
    return std::move(m_out);
}

// Reader

enum class Destination : std::uint8_t { Text, Skip, FontTable, ColorTable };

// ReadWord yields no less than -INT32_MAX, so no \f number can collide with this value.
constexpr std::int32_t kDocumentFont = INT32_MIN; // the font \deff names
constexpr std::int32_t kDefaultCodePage = 1252;
constexpr std::size_t kMaxFormats = 8192; // distinct formats of each kind a document may hold

// A hash over every property, consistent with the formats' equality (0 and -0 hash alike).
class FormatHash {
public:
    void Add(std::int32_t value) { Mix(static_cast<std::uint32_t>(value)); }
    void Add(float value) { Mix(value == 0.0f ? 0u : std::bit_cast<std::uint32_t>(value)); }
    void Add(const std::optional<std::u16string>& text) {
        // Counting from 1 keeps no name apart from an empty one.
        Mix(text ? text->size() + 1 : 0);
        for (const char16_t c : text.value_or(std::u16string()))
            Mix(c);
    }
    std::size_t Value() const { return m_hash; }

private:
    void Mix(std::uint64_t value) { m_hash = (m_hash ^ value) * 1099511628211ull; }
    std::size_t m_hash = 1469598103934665603ull;
};

// Equal formats must give equal hashes, so only properties that the comparison also covers may go
// in. Leaving one out would keep lookups correct, but formats that differ only there would then
// share a hash.
std::size_t Hash(const rtx_CharFormat& f) {
    FormatHash h;
    for (const std::int32_t value :
         {f.allCaps, f.backColor, f.bold, f.emboss, f.engrave, f.foreColor, f.hidden, f.italic,
          f.languageID, f.outline, f.protect, f.shadow, f.smallCaps, f.strikeThrough, f.subscript,
          f.superscript, f.underline, f.weight})
        h.Add(value);
    for (const float value : {f.size, f.kerning, f.position, f.spacing})
        h.Add(value);
    h.Add(f.name);
    return h.Value();
}

std::size_t Hash(const rtx_ParaFormat& p) {
    FormatHash h;
    for (const std::int32_t value :
         {p.alignment, p.hyphenation, p.keepTogether, p.keepWithNext, p.noLineNumber,
          p.lineSpacingRule, p.listAlignment, p.listLevelIndex, p.listStart, p.listType,
          p.pageBreakBefore})
        h.Add(value);
    for (const float value : {p.firstLineIndent, p.leftIndent, p.rightIndent, p.lineSpacing,
                              p.listTab, p.spaceAfter, p.spaceBefore})
        h.Add(value);
    h.Add(static_cast<std::int32_t>(p.tabs ? p.tabs->size() + 1 : 0));
    for (const rtx_TabStop& tab : p.tabs.value_or(std::vector<rtx_TabStop>())) {
        h.Add(tab.position);
        h.Add(tab.alignment);
        h.Add(tab.leader);
    }
    return h.Value();
}

// Distinct formats kept once each in a vector that the table fills, found by hash.
template <class Format>
class FormatTable {
public:
    explicit FormatTable(std::vector<Format>& formats) : m_formats(formats) {}

    // The index of format, added when new; -1 when the table is full.
    std::int32_t Intern(const Format& format) {
        // Different formats may share a hash, so a candidate is compared in full before its index
        // is reused.
        const std::size_t hash = Hash(format);
        for (auto [at, end] = m_index.equal_range(hash); at != end; ++at) {
            if (m_formats[static_cast<std::size_t>(at->second)] == format)
                return at->second;
        }
        // Only new formats are refused; those already held are still found when the table is full.
        if (m_formats.size() >= kMaxFormats)
            return -1;
        const auto index = static_cast<std::int32_t>(m_formats.size());
        m_formats.push_back(format);
        m_index.emplace(hash, index);
        return index;
    }
    // The reference lasts until the next Intern that adds a format, which may move the vector's
    // storage.
    const Format& At(std::int32_t index) const { return m_formats[static_cast<std::size_t>(index)]; }

private:
    std::vector<Format>& m_formats;
    std::unordered_multimap<std::size_t, std::int32_t> m_index;
};

// The code page of a font's \fcharset; 0 for the document's own.
std::int32_t CharsetCodePage(std::int32_t charset) {
    // Charset 0 is listed as 1252 and so does not follow the document's page, while an unlisted
    // one such as 1 does, because CodePage replaces a 0 result with the \ansicpg page.
    static constexpr std::pair<std::int32_t, std::int32_t> kPages[] = {
        {0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},
        {136, 950},  {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251}, {222, 874},  {238, 1250}, {254, 437},  {255, 850},
    };
    for (const auto& [set, page] : kPages) {
        if (set == charset)
            return page;
    }
    return 0;
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// Decodes the bytes of one code page as they arrive, so a double-byte character may come as two
// \'hh. Code page 1252 decodes as the rest of the system does, its five undefined bytes included.
class ByteDecoder {
public:
    // Calls emit for each character the byte completes.
    template <class Emit>
    void Decode(std::int32_t codePage, unsigned char byte, Emit emit) {
        // A change of page opens a new converter, so a half-finished character of the old page is
        // lost with it.
        if (codePage != m_codePage)
            Open(codePage);
        // No converter means page 1252, or a page that ICU could not open, whose bytes are then
        // read as 1252.
        if (!m_converter) {
            emit(os_Cp1252ToChar16(byte));
            return;
        }
        const char source[1] = {static_cast<char>(byte)};
        const char* from = source;
        char16_t out[8];
        UChar* to = reinterpret_cast<UChar*>(out);
        UErrorCode status = U_ZERO_ERROR;
        // The flush argument is false, so a lead byte alone produces nothing and waits inside the
        // converter. In page 932 the bytes 82 and A0 arrive in two calls, and the second emits
        // U+3042.
        ucnv_toUnicode(m_converter.get(), &to, to + std::size(out), &from, source + 1, nullptr,
                       false, &status);
        for (const UChar* c = reinterpret_cast<UChar*>(out); c < to; ++c)
            emit(static_cast<char16_t>(*c));
    }
    // Whether a character is begun and waits for its next byte.
    bool Pending() const {
        UErrorCode status = U_ZERO_ERROR;
        return m_converter && ucnv_toUCountPending(m_converter.get(), &status) > 0;
    }
    // Drops a character begun but not finished.
    void Reset() {
        if (m_converter)
            ucnv_resetToUnicode(m_converter.get());
    }

private:
    void Open(std::int32_t codePage) {
        // Recorded before the attempts, so a page that ICU does not know is tried once and not
        // again for each byte of a stretch.
        m_codePage = codePage;
        m_converter.reset();
        if (codePage == kDefaultCodePage)
            return;
        const std::string number = std::to_string(codePage);
        // ICU lists pages under differing aliases, so several spellings are tried in turn; page
        // 10000 also has a name without a number.
        const std::string names[] = {"windows-" + number, "ibm-" + number, "cp" + number,
                                     codePage == 10000 ? "macintosh" : ""};
        for (const std::string& name : names) {
            UErrorCode status = U_ZERO_ERROR;
            if (name.empty())
                continue;
            m_converter.reset(ucnv_open(name.c_str(), &status));
            if (U_SUCCESS(status) && m_converter)
                return;
            m_converter.reset();
        }
    }

    std::int32_t m_codePage = kDefaultCodePage;
    std::unique_ptr<UConverter, ConverterCloser> m_converter;
};

struct GroupState {
    Destination destination = Destination::Text;
    std::int32_t unicodeSkip = 1;
    std::int32_t font = kDocumentFont;
    rtx_CharFormat character; // its name is set from font when a run starts
    rtx_ParaFormat paragraph;
};

// A group past the depth bound keeps its state as indices into tables of distinct formats, so
// deep nesting costs a few bytes a level.
struct DeepState {
    Destination destination;
    std::int32_t unicodeSkip;
    std::int32_t font;
    std::int32_t character;
    std::int32_t paragraph;
};

struct Font {
    std::u16string name;
    std::int32_t codePage = 0; // 0: the document's
};

struct ControlWordToken {
    std::string word;
    bool hasValue = false;
    std::int32_t value = 0;
};

class Reader {
public:
    // The tables hold references to vectors in this same object. Those vectors are declared before
    // the tables, so they exist when the references are bound; a copied Reader would keep
    // interning into the original's vectors.
    explicit Reader(std::u16string_view rtf)
        : m_in(rtf), m_charTable(m_out.charFormats), m_paraTable(m_out.paraFormats),
          m_deepCharTable(m_deepChars), m_deepParaTable(m_deepParas) {}

    rtx_FormattedText Read();

private:
    bool AtEnd() const { return m_at >= m_in.size(); }
    void ControlWord(std::string_view word, bool hasValue, std::int32_t value);
    void ControlSymbol(char16_t symbol);
    void ReadControl();
    ControlWordToken ReadWord();
    void SkipControl();
    bool Text(char16_t c);
    void Byte(unsigned char byte);
    void EndBytes();
    std::int32_t CodePage() const;
    void StartRun();
    void SkipUnicodeFallback();
    void OpenGroup();
    void CloseGroup();
    void CharacterWord(std::string_view word, bool hasValue, std::int32_t value);
    bool ParagraphWord(std::string_view word, bool hasValue, std::int32_t value);
    void FontTableText(char16_t c);
    void StoreFont();
    const Font* FontAt(std::int32_t number) const;
    void EndParagraph();
    void AddParagraph(const rtx_ParaFormat& format);
    std::int32_t ColorAt(std::int32_t index, std::int32_t fallback) const;

    std::u16string_view m_in;
    std::size_t m_at = 0;
    bool m_done = false; // the document's outermost group closed, or it was refused
    GroupState m_state;
    std::vector<GroupState> m_stack;
    std::vector<DeepState> m_deep; // groups past kMaxDepth
    bool m_ignorableNext = false;
    bool m_formatChanged = true; // the character format may differ from the last run's
    bool m_paragraphChanged = false;
    std::int32_t m_paragraphFormat = -1; // the index of the paragraph format; -1 when it may differ
    std::int32_t m_recentFormats[2] = {-1, -1}; // text often alternates between two formats

    std::map<std::int32_t, Font> m_fonts;
    std::int32_t m_fontNumber = 0;
    Font m_font; // the entry being read
    std::int32_t m_defaultFont = 0;
    std::int32_t m_codePage = kDefaultCodePage; // \ansicpg
    ByteDecoder m_decoder;
    std::vector<std::int32_t> m_colors; // 0x00BBGGRR, index 0 the default
    std::int32_t m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorHasValue = false;
    rtx_TabStop m_tab;
    rtx_ParaFormat m_trailing; // in effect at the last text, for the text after the last mark

    rtx_FormattedText m_out;
    FormatTable<rtx_CharFormat> m_charTable;
    FormatTable<rtx_ParaFormat> m_paraTable;
    std::vector<rtx_CharFormat> m_deepChars;
    std::vector<rtx_ParaFormat> m_deepParas;
    FormatTable<rtx_CharFormat> m_deepCharTable;
    FormatTable<rtx_ParaFormat> m_deepParaTable;
};

// Groups opened by these words are dropped with their nested groups, because the skip state is
// inherited at each brace and undone only at the matching close. A field's result text is kept, as
// only its instruction, fldinst, is listed.
constexpr std::string_view kSkippedDestinations[] = {
    "stylesheet",   "info",     "pict",       "header",    "headerl",
    "headerr",      "headerf",  "footer",     "footerl",   "footerr",
    "footerf",      "footnote", "object",     "listtable", "listoverridetable",
    "filetbl",      "revtbl",   "fldinst",    "themedata", "xmlnstbl",
    "bkmkstart",    "bkmkend",  "annotation", "atnid",     "datastore",
    "latentstyles", "rsidtbl",  "nonshppict",
};

void Reader::OpenGroup() {
    // The first 200 levels are saved whole. Beyond that the formats are interned while m_stack
    // stays full, so CloseGroup must empty m_deep before it touches m_stack.
    if (m_stack.size() < static_cast<std::size_t>(kMaxDepth)) {
        m_stack.push_back(m_state);
        return;
    }
    const DeepState saved{m_state.destination, m_state.unicodeSkip, m_state.font,
                          m_deepCharTable.Intern(m_state.character),
                          m_deepParaTable.Intern(m_state.paragraph)};
    if (saved.character < 0 || saved.paragraph < 0) {
        m_done = true; // too many distinct formats this deep to restore them: read no further
        return;
    }
    m_deep.push_back(saved);
}

void Reader::CloseGroup() {
    if (m_state.destination == Destination::FontTable && !m_font.name.empty())
        StoreFont(); // an entry closed without its ";"
    if (!m_deep.empty()) {
        const DeepState& saved = m_deep.back();
        m_state.destination = saved.destination;
        m_state.unicodeSkip = saved.unicodeSkip;
        m_state.font = saved.font;
        m_state.character = m_deepCharTable.At(saved.character);
        m_state.paragraph = m_deepParaTable.At(saved.paragraph);
        m_deep.pop_back();
    } else if (!m_stack.empty()) {
        m_state = std::move(m_stack.back());
        m_stack.pop_back();
        m_done = m_stack.empty(); // nothing after the document's closing brace is read
    } else {
        return; // a stray closing brace
    }
    // The restored formats may equal the current ones; the flags only ask for a fresh comparison.
    // m_trailing is left alone until text follows: in {\rtf1{\qc a}} the closing braces bring back
    // left alignment, but the paragraph holding the a stays centred.
    m_formatChanged = true;
    m_paragraphChanged = true;
    m_paragraphFormat = -1;
}

std::int32_t Reader::ColorAt(std::int32_t index, std::int32_t fallback) const {
    // Entry 0 means the default colour, so \cf0 gives black and \cb0 white, and numbers beyond the
    // table do the same.
    if (index <= 0 || static_cast<std::size_t>(index) >= m_colors.size())
        return fallback;
    return m_colors[static_cast<std::size_t>(index)];
}

const Font* Reader::FontAt(std::int32_t number) const {
    const auto found = m_fonts.find(number == kDocumentFont ? m_defaultFont : number);
    return found != m_fonts.end() ? &found->second : nullptr;
}

void Reader::StoreFont() {
    // A full table still accepts a new definition for a number it holds. Clearing m_font
    // afterwards keeps one entry's code page from passing to the next.
    if (m_fonts.size() < kMaxTableEntries || m_fonts.contains(m_fontNumber))
        m_fonts[m_fontNumber] = m_font;
    m_font = Font();
}

void Reader::FontTableText(char16_t c) {
    if (c != u';') {
        // The name is cut at 256 characters, but reading goes on to the semicolon, so the rest
        // does not spill into the next entry.
        if (m_font.name.size() < 256)
            m_font.name.push_back(c);
        return;
    }
    StoreFont();
}

std::int32_t Reader::CodePage() const {
    std::int32_t page = 0;
    // Font names are decoded by the charset of the entry being read, so \fcharset204 before the
    // name makes its bytes page 1251; elsewhere the font in force decides.
    if (m_state.destination == Destination::FontTable) {
        page = m_font.codePage;
    } else if (const Font* font = FontAt(m_state.font)) {
        page = font->codePage;
    }
    return page > 0 ? page : m_codePage;
}

void Reader::Byte(unsigned char byte) {
    m_decoder.Decode(CodePage(), byte, [this](char16_t c) { Text(c); });
}

void Reader::EndBytes() {
    // A lead byte without its partner is dropped, or it would pair with a byte from beyond a brace
    // or control word.
    m_decoder.Reset();
}

void Reader::StartRun() {
    m_formatChanged = false;
    const Font* font = FontAt(m_state.font);
    // The name follows the font number only here, so the words that select fonts need no table
    // lookup. Comparing first spares a string copy when the font is the same.
    if (!m_state.character.name || *m_state.character.name != (font ? font->name : u""))
        m_state.character.name = font ? font->name : std::u16string();
    std::int32_t format = -1;
    for (const std::int32_t recent : m_recentFormats) {
        // Text that alternates between two formats is matched here without hashing: after A and B
        // the pair is B, A, and a return to A swaps it back.
        if (recent >= 0 && m_charTable.At(recent) == m_state.character) {
            format = recent;
            break;
        }
    }
    if (format < 0)
        format = m_charTable.Intern(m_state.character);
    if (format >= 0 && format != m_recentFormats[0]) {
        m_recentFormats[1] = m_recentFormats[0];
        m_recentFormats[0] = format;
    }
    // Neighbouring stretches of one format form a single run, so a change undone before any text,
    // like \b\b0, splits nothing.
    if (!m_out.charRuns.empty() && (format < 0 || format == m_out.charRuns.back().format))
        return; // the same format, or no room for another: the run goes on
    m_out.charRuns.push_back({0, std::max(format, 0)});
}

// Returns true only when the character went into the document text, which EndParagraph relies on
// to add one paragraph entry per stored mark.
bool Reader::Text(char16_t c) {
    switch (m_state.destination) {
    case Destination::Skip:
        return false;
    case Destination::FontTable:
        FontTableText(c);
        return false;
    case Destination::ColorTable:
        // A semicolon closes an entry: \red255\green0\blue0; gives 0x0000FF. An entry without
        // components, such as an empty first one, is stored as black so that later numbers stay
        // aligned.
        if (c == u';' && m_colors.size() < kMaxTableEntries) {
            m_colors.push_back(m_colorHasValue ? (m_red | m_green << 8 | m_blue << 16) : rtx_Black);
            m_red = m_green = m_blue = 0;
            m_colorHasValue = false;
        }
        return false;
    case Destination::Text:
        break;
    }
    if (m_out.text.size() >= kMaxText)
        return false;
    // A paragraph format restored by a closing brace counts for the tail only once text has been
    // read under it.
    if (m_paragraphChanged) {
        m_trailing = m_state.paragraph;
        m_paragraphChanged = false;
    }
    if (m_formatChanged || m_out.charRuns.empty())
        StartRun();
    m_out.text.push_back(c);
    ++m_out.charRuns.back().length;
    return true;
}

void Reader::AddParagraph(const rtx_ParaFormat& format) {
    const std::int32_t index = m_paraTable.Intern(format);
    if (index >= 0)
        m_out.paragraphs.push_back(index);
    else // no room for another format: the paragraph takes the one before's
        m_out.paragraphs.push_back(m_out.paragraphs.empty() ? 0 : m_out.paragraphs.back());
}

void Reader::EndParagraph() {
    // No entry without a stored mark: in a font table, in a skipped group or past the text limit,
    // the paragraph entries would otherwise run ahead of the marks.
    if (m_state.destination != Destination::Text || !Text(13))
        return;
    // Successive marks under an unchanged format reuse the index without hashing. It is read back
    // from the list because a full table may have substituted the previous paragraph's index.
    if (m_paragraphFormat < 0) {
        AddParagraph(m_state.paragraph);
        m_paragraphFormat = m_out.paragraphs.back();
    } else {
        m_out.paragraphs.push_back(m_paragraphFormat);
    }
}

void Reader::CharacterWord(std::string_view word, bool hasValue, std::int32_t value) {
    rtx_CharFormat& f = m_state.character;
    // Set even for words that change nothing; StartRun then finds the same format and continues
    // the run.
    m_formatChanged = true;
    // \i and \i1 switch on, \i0 switches off; only an explicit 0 counts as off.
    const std::int32_t flag = hasValue && value == 0 ? rtx_False : rtx_True;
    struct FlagWord {
        std::string_view word;
        std::int32_t rtx_CharFormat::*member;
    };
    static constexpr FlagWord kFlags[] = {
        {"caps", &rtx_CharFormat::allCaps},    {"embo", &rtx_CharFormat::emboss},
        {"impr", &rtx_CharFormat::engrave},    {"v", &rtx_CharFormat::hidden},
        {"i", &rtx_CharFormat::italic},        {"outl", &rtx_CharFormat::outline},
        {"protect", &rtx_CharFormat::protect}, {"shad", &rtx_CharFormat::shadow},
        {"scaps", &rtx_CharFormat::smallCaps}, {"strike", &rtx_CharFormat::strikeThrough},
        {"sub", &rtx_CharFormat::subscript},   {"super", &rtx_CharFormat::superscript},
    };
    for (const FlagWord& entry : kFlags) {
        if (word == entry.word) {
            f.*entry.member = flag;
            // Subscript and superscript exclude each other, so switching one on clears the other;
            // switching one off leaves the other alone.
            if (word == "sub" && flag == rtx_True)
                f.superscript = rtx_False;
            if (word == "super" && flag == rtx_True)
                f.subscript = rtx_False;
            return;
        }
    }
    if (word == "nosupersub") {
        f.subscript = f.superscript = rtx_False;
    } else if (word == "b") {
        f.weight = flag == rtx_True ? 700 : 400;
    } else if (word == "qnweight" && hasValue && value >= 0 && value <= 1000) {
        f.weight = value;
    } else if (word == "plain") {
        f = PlainCharFormat();
        // The font number lives outside the character format, so \plain has to reset it
        // separately.
        m_state.font = kDocumentFont;
    } else if (word == "f") {
        m_state.font = value;
    } else if (word == "fs" && hasValue && value > 0) {
        f.size = static_cast<float>(std::min(value, 32767)) / 2.0f;
    } else if (word == "cf") {
        f.foreColor = ColorAt(value, rtx_Black);
    } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
        f.backColor = ColorAt(value, rtx_White);
    } else if (word == "kerning") {
        f.kerning = static_cast<float>(std::clamp(value, 0, 32767)) / 2.0f;
    } else if (word == "lang") {
        f.languageID = value;
    } else if (word == "up") {
        f.position = static_cast<float>(std::clamp(hasValue ? value : 6, 0, 32767)) / 2.0f;
    } else if (word == "dn") {
        f.position = -static_cast<float>(std::clamp(hasValue ? value : 6, 0, 32767)) / 2.0f;
    } else if (word == "expndtw") {
        f.spacing = static_cast<float>(std::clamp(value, -32767, 32767)) / 20.0f;
    } else if (word == "ul") {
        f.underline = flag == rtx_True ? rtx_UnderlineSingle : rtx_UnderlineNone;
    } else if (word == "ulw") {
        f.underline = rtx_UnderlineWords;
    } else if (word == "uldb") {
        f.underline = rtx_UnderlineDouble;
    } else if (word == "uld") {
        f.underline = rtx_UnderlineDotted;
    } else if (word == "ulnone") {
        f.underline = rtx_UnderlineNone;
    }
    // Derived last, so \b, \qnweight and \plain leave the flag in line with the weight:
    // \qnweight900 makes it bold, \qnweight600 does not.
    f.bold = f.weight >= 700 ? rtx_True : rtx_False;
}
// Returns true when the word belongs to paragraphs, even if it had no effect; ControlWord then
// refreshes the tail's format and drops the cached index. False passes the word on to
// CharacterWord.
bool Reader::ParagraphWord(std::string_view word, bool hasValue, std::int32_t value) {
    rtx_ParaFormat& p = m_state.paragraph;
    const std::int32_t flag = hasValue && value == 0 ? rtx_False : rtx_True;
    // Twips to points, limited to 50000 points either way: \li720 gives 36. Computed up front for
    // the words that measure and unused by the others.
    const float points = static_cast<float>(std::clamp(value, -1000000, 1000000)) / 20.0f;
    if (word == "pard") {
        p = rtx_ParaFormat();
    } else if (word == "ql") {
        p.alignment = rtx_AlignLeft;
    } else if (word == "qc") {
        p.alignment = rtx_AlignCenter;
    } else if (word == "qr") {
        p.alignment = rtx_AlignRight;
    } else if (word == "qj") {
        p.alignment = rtx_AlignJustify;
    } else if (word == "hyphpar") {
        p.hyphenation = flag;
    } else if (word == "keep") {
        p.keepTogether = flag;
    } else if (word == "keepn") {
        p.keepWithNext = flag;
    } else if (word == "noline") {
        p.noLineNumber = flag;
    } else if (word == "pagebb") {
        p.pageBreakBefore = flag;
    } else if (word == "fi") {
        p.firstLineIndent = points;
    } else if (word == "li") {
        p.leftIndent = points;
    } else if (word == "ri") {
        p.rightIndent = points;
    } else if (word == "sb") {
        p.spaceBefore = points;
    } else if (word == "sa") {
        p.spaceAfter = points;
    } else if (word == "sl") {
        // The sign chooses the rule: \sl480 means at least 24 points, \sl-480 exactly 24, and 0
        // goes back to single.
        if (value == 0) {
            p.lineSpacingRule = rtx_LineSpaceSingle;
            p.lineSpacing = 0.0f;
        } else {
            p.lineSpacingRule = value > 0 ? rtx_LineSpaceAtLeast : rtx_LineSpaceExactly;
            p.lineSpacing = std::abs(points);
        }
    } else if (word == "slmult") {
        // \slmult1 reinterprets the height that \sl has stored, so it works only after \sl and not
        // on an exact height. \sl360 is 18 points, or 1.5 lines of 12; \sl300 is 1.25 lines and
        // becomes a multiple. The rule changes with it, so a repeated \slmult1 does nothing.
        if (value != 1 || p.lineSpacingRule != rtx_LineSpaceAtLeast)
            return true;
        const float lines = p.lineSpacing / 12.0f; // 240 twips a line
        if (lines == 1.5f)
            p.lineSpacingRule = rtx_LineSpace1pt5, p.lineSpacing = 0.0f;
        else if (lines == 2.0f)
            p.lineSpacingRule = rtx_LineSpaceDouble, p.lineSpacing = 0.0f;
        else
            p.lineSpacingRule = rtx_LineSpaceMultiple, p.lineSpacing = lines;
    } else if (word == "qnlisttype") {
        p.listType = value;
    } else if (word == "qnliststart") {
        p.listStart = value;
    } else if (word == "qnlistlevel") {
        p.listLevelIndex = value;
    } else if (word == "qnlistalign") {
        p.listAlignment = value;
    } else if (word == "qnlisttab") {
        p.listTab = points;
    } else if (word == "tqc") {
        m_tab.alignment = rtx_AlignCenter;
    } else if (word == "tqr") {
        m_tab.alignment = rtx_AlignRight;
    } else if (word == "tqdec") {
        m_tab.alignment = rtx_AlignDecimal;
    } else if (word == "tldot") {
        m_tab.leader = rtx_LeaderDots;
    } else if (word == "tlhyph") {
        m_tab.leader = rtx_LeaderDashes;
    } else if (word == "tlul" || word == "tlth") {
        m_tab.leader = rtx_LeaderLines;
    } else if (word == "tx" || word == "tb") {
        if (word == "tb")
            m_tab.alignment = rtx_AlignBar;
        m_tab.position = points;
        if (!p.tabs)
            p.tabs.emplace();
        // m_tab is reset below even when this limit drops the stop, so its alignment and leader do
        // not pass to the next one.
        if (p.tabs->size() < 64)
            p.tabs->push_back(m_tab);
        m_tab = rtx_TabStop();
    } else {
        return false;
    }
    return true;
}

void Reader::ControlWord(std::string_view word, bool hasValue, std::int32_t value) {
    if (word == "bin") { // binary data, whatever the destination
        // The data may hold braces and backslashes, so it is stepped over by its count before the
        // text is parsed any further, and not beyond the end of the input.
        const std::size_t left = m_in.size() - m_at;
        m_at += value > 0 ? std::min<std::size_t>(static_cast<std::size_t>(value), left) : 0;
        return;
    }
    if (m_ignorableNext) {
        // This applies even to words handled below, and the skipping lasts until the group closes.
        m_ignorableNext = false;
        m_state.destination = Destination::Skip; // {\* ...}: a destination we need not know
        return;
    }
    if (std::ranges::find(kSkippedDestinations, word) != std::end(kSkippedDestinations)) {
        m_state.destination = Destination::Skip;
        return;
    }
    if (m_state.destination == Destination::Skip)
        return;
    if (word == "fonttbl") {
        m_state.destination = Destination::FontTable;
    } else if (word == "colortbl") {
        m_state.destination = Destination::ColorTable;
    } else if (m_state.destination == Destination::FontTable) {
        if (word == "f")
            m_fontNumber = value;
        else if (word == "fcharset")
            m_font.codePage = CharsetCodePage(value);
        else if (word == "cpg")
            m_font.codePage = std::max(value, 0);
    } else if (m_state.destination == Destination::ColorTable) {
        const std::int32_t component = std::clamp(value, 0, 255);
        if (word == "red")
            m_red = component, m_colorHasValue = true;
        else if (word == "green")
            m_green = component, m_colorHasValue = true;
        else if (word == "blue")
            m_blue = component, m_colorHasValue = true;
    } else if (word == "deff") {
        m_defaultFont = value;
        // Text that selects no font uses the default one, so its change may alter the current
        // format.
        m_formatChanged = true;
    } else if (word == "ansicpg") {
        m_codePage = value > 0 ? value : kDefaultCodePage;
    } else if (word == "par" || word == "sect") {
        EndParagraph();
    } else if (word == "line") {
        Text(0x0B);
    } else if (word == "tab") {
        Text(u'\t');
    } else if (word == "emdash") {
        Text(0x2014);
    } else if (word == "endash") {
        Text(0x2013);
    } else if (word == "bullet") {
        Text(0x2022);
    } else if (word == "lquote") {
        Text(0x2018);
    } else if (word == "rquote") {
        Text(0x2019);
    } else if (word == "ldblquote") {
        Text(0x201C);
    } else if (word == "rdblquote") {
        Text(0x201D);
    } else if (word == "uc") {
        m_state.unicodeSkip = std::clamp(value, 0, kMaxUnicodeSkip);
    } else if (word == "u") {
        // Negative numbers are units above 0x7FFF: -223 plus 65536 is 65313, U+FF21. Unsigned
        // values up to 65535 are taken as well, and a missing or out-of-range number becomes a
        // question mark. The fallback is skipped in each case.
        if (!hasValue || value < -32768 || value > 65535)
            Text(u'?');
        else
            Text(static_cast<char16_t>(value < 0 ? value + 65536 : value));
        SkipUnicodeFallback();
    } else if (ParagraphWord(word, hasValue, value)) {
        // The tail's format follows paragraph words at once, even without text after them; this is
        // what makes a final \pard count.
        m_trailing = m_state.paragraph;
        m_paragraphFormat = -1;
    } else {
        CharacterWord(word, hasValue, value);
    }
}

// The fallback after \uN: each character, control word, control symbol or \'hh counts as one.
void Reader::SkipUnicodeFallback() {
    for (std::int32_t skip = m_state.unicodeSkip; skip > 0 && !AtEnd(); --skip) {
        const char16_t c = m_in[m_at];
        if (c == u'{' || c == u'}')
            return;
        if (c == u'\\')
            SkipControl();
        else
            ++m_at;
    }
}

void Reader::SkipControl() {
    // m_at must stand on the backslash. The four units are the backslash, the apostrophe and two
    // digits, cut to the end of the input.
    if (m_at + 1 < m_in.size() && m_in[m_at + 1] == u'\'') {
        m_at = std::min(m_in.size(), m_at + 4);
        return;
    }
    ++m_at; // the backslash
    // A symbol is one character; a word goes with its number and one following space, so it counts
    // once however long it is.
    if (!AtEnd() && !IsLetter(m_in[m_at]))
        ++m_at;
    else
        ReadWord();
}

void Reader::ControlSymbol(char16_t symbol) {
    switch (symbol) {
    case u'\'': {
        std::int32_t byte = 0;
        int digits = 0;
        // Stops at the first character that is no hex digit and leaves it for Read: \'4g gives the
        // byte 04 and then the letter g.
        for (; digits < 2 && !AtEnd(); ++digits) {
            const char16_t h = m_in[m_at];
            const int digit = h >= u'0' && h <= u'9'   ? h - u'0'
                              : h >= u'a' && h <= u'f' ? h - u'a' + 10
                              : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                       : -1;
            if (digit < 0)
                break;
            byte = byte * 16 + digit;
            ++m_at;
        }
        if (digits > 0) // without hex digits it stands for nothing
            Byte(static_cast<unsigned char>(byte));
        return;
    }
    case u'*':
        // Acted on by the next control word; an ordinary character in between cancels it.
        m_ignorableNext = true;
        return;
    case u'~':
        Text(0xA0);
        return;
    case u'_':
        Text(0x2011);
        return;
    case u'-':
        return; // optional hyphen
    // A backslash before a line break ends the paragraph. For CR LF the CR does so, and Read then
    // skips the LF.
    case u'\r':
    case u'\n':
        EndParagraph();
        return;
    default:
        Text(symbol); // \\ \{ \} and the rest stand for themselves
        return;
    }
}

ControlWordToken Reader::ReadWord() {
    ControlWordToken token;
    while (!AtEnd() && IsLetter(m_in[m_at])) {
        if (token.word.size() < kMaxWordLength)
            token.word.push_back(static_cast<char>(m_in[m_at]));
        ++m_at;
    }
    bool negative = false;
    // The minus belongs to the word only when a digit follows; in \b-x it stays in the input as
    // text.
    if (!AtEnd() && m_in[m_at] == u'-' && m_at + 1 < m_in.size() && m_in[m_at + 1] >= u'0' &&
        m_in[m_at + 1] <= u'9') {
        negative = true;
        ++m_at;
    }
    std::int64_t value = 0;
    while (!AtEnd() && m_in[m_at] >= u'0' && m_in[m_at] <= u'9') {
        token.hasValue = true;
        // Held in 64 bits and capped at each digit, so a long number ends as INT32_MAX instead of
        // overflowing, and it can still be negated.
        value = std::min<std::int64_t>(value * 10 + (m_in[m_at] - u'0'), INT32_MAX);
        ++m_at;
    }
    // One space is the word's delimiter and is swallowed; a second one is text.
    if (!AtEnd() && m_in[m_at] == u' ')
        ++m_at;
    token.value = static_cast<std::int32_t>(negative ? -value : value);
    return token;
}

void Reader::ReadControl() {
    // Only \'hh may continue a double-byte character, so any other control drops a half-read one.
    const bool byte = m_at + 1 < m_in.size() && m_in[m_at + 1] == u'\'';
    if (!byte)
        EndBytes();
    ++m_at; // the backslash
    if (AtEnd())
        return;
    if (!IsLetter(m_in[m_at])) {
        // m_at moves past the symbol first, because \' reads its digits from there.
        ControlSymbol(m_in[m_at++]);
        return;
    }
    const ControlWordToken token = ReadWord();
    ControlWord(token.word, token.hasValue, token.value);
}

rtx_FormattedText Reader::Read() {
    // RTF starts at 12 points, while a default rtx_CharFormat has 10.
    m_state.character = PlainCharFormat();
    while (!AtEnd() && !m_done) {
        const char16_t c = m_in[m_at];
        switch (c) {
        case u'{':
            ++m_at;
            EndBytes();
            OpenGroup();
            break;
        case u'}':
            ++m_at;
            EndBytes();
            CloseGroup();
            break;
        case u'\\':
            ReadControl();
            break;
        // Raw line breaks and zeros are not text. They leave a half-read character pending, so a
        // double-byte pair may be split across lines.
        case u'\r':
        case u'\n':
        case 0:
            ++m_at;
            break;
        default:
            ++m_at;
            m_ignorableNext = false;
            // Bytes past ASCII are in the code page, as is the second byte of a double-byte
            // character that needs none of \'hh.
            if ((c >= 0x80 && c <= 0xFF) || (c >= 0x40 && c < 0x80 && m_decoder.Pending())) {
                // In page 932, \'83 followed by a literal A, byte 41, makes the one character
                // U+30A2.
                Byte(static_cast<unsigned char>(c));
            } else {
                EndBytes();
                Text(c);
            }
            break;
        }
    }
    // The text after the last mark gets its entry here even when it is empty, so there is one
    // entry more than marks. Input that ends inside open groups still returns what was read.
    AddParagraph(m_trailing);
    return std::move(m_out);
}

} // namespace

bool rtx_IsRtf(std::u16string_view text) {
    // Looks at the first five characters only, so leading blanks make it false; what follows, the
    // version number included, is not checked.
    return text.starts_with(u"{\\rtf");
}

std::u16string rtx_WriteRtf(const rtx_FormattedText& text) {
    return Writer(text).Write();
}

rtx_FormattedText rtx_ReadRtf(std::u16string_view rtf) {
    // Input without the RTF header is not refused: plain letters come back as text in the 12-point
    // default, and empty input as no text with one default paragraph.
    return Reader(rtf).Read();
}
