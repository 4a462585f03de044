/*
 * Exercises the conversion between RTF and rtx_FormattedText in both directions. A fully formatted
 * story is written, read back and compared position by position; handmade fragments and a
 * LibreOffice file then test the reader alone. Small helpers reduce a result to a string, a count
 * of paragraph marks or a size in bytes, so that many cases fit in tables. The reader's paragraph
 * list must match the marks in its text, which several tests check.
 */
#include "platform/richtext/rtf.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Each byte as one character, as RTF arrives from a byte stream.
std::u16string Widen(std::string_view bytes) {
    // The cast goes through unsigned char because a signed char would be sign-extended: byte CF
    // has to become 00CF and not FFCF.
    std::u16string out;
    for (const char c : bytes)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// A story of two paragraphs in which every property the store keeps differs from the default
// somewhere.
class RtxRtf : public ::testing::Test {
protected:
    void SetUp() override {
        // Braces, backslash and tab are there because RTF gives them a meaning of their own, so
        // they must be escaped on the way out. Positions 3 to 8 cover "there" and 9 to 12 cover
        // the three characters outside ASCII; the two character formats below use these ranges.
        ASSERT_EQ(story.InsertText(0, u"Hi there Ω€é {x}\\\tend\rSecond"), rtx_Result::Ok);
        rtx_CharFormat a = rtx_CharFormat::Undefined();
        a.bold = rtx_True;
        a.italic = rtx_True;
        a.name = u"DejaVu Sans";
        a.size = 16.5f;
        a.foreColor = 0x0000FF;
        a.backColor = 0x00FF00;
        a.underline = rtx_UnderlineDotted;
        a.spacing = 1.5f;
        a.kerning = 8.0f;
        a.position = -3.0f;
        a.languageID = 0x00010409;
        story.SetCharFormat(3, 8, a);
        rtx_CharFormat b = rtx_CharFormat::Undefined();
        b.weight = 300;
        b.allCaps = b.emboss = b.engrave = b.hidden = b.outline = b.protect = rtx_True;
        b.shadow = b.smallCaps = b.strikeThrough = b.superscript = rtx_True;
        story.SetCharFormat(9, 12, b);

        rtx_ParaFormat first = rtx_ParaFormat::Undefined();
        first.alignment = rtx_AlignJustify;
        first.firstLineIndent = -10.0f;
        first.leftIndent = 20.0f;
        first.rightIndent = 5.0f;
        first.spaceBefore = 6.0f;
        first.spaceAfter = 3.0f;
        first.lineSpacingRule = rtx_LineSpaceExactly;
        first.lineSpacing = 14.0f;
        first.keepTogether = first.keepWithNext = first.hyphenation = rtx_True;
        first.pageBreakBefore = rtx_True;
        first.noLineNumber = rtx_False;
        first.listType = rtx_ListNumberAsArabic | rtx_ListPlain;
        first.listStart = 3;
        first.listLevelIndex = 1;
        first.listAlignment = rtx_AlignRight;
        first.listTab = 9.0f;
        first.tabs = std::vector<rtx_TabStop>{{36.0f, rtx_AlignDecimal, rtx_LeaderDots},
                                              {72.0f, rtx_AlignBar, rtx_LeaderSpaces}};
        // An empty range stands for the paragraph it lies in, here the first; the last position
        // does the same for the second.
        story.SetParaFormat(0, 0, first);
        rtx_ParaFormat second = rtx_ParaFormat::Undefined();
        second.alignment = rtx_AlignCenter;
        second.lineSpacingRule = rtx_LineSpaceMultiple;
        second.lineSpacing = 1.25f;
        story.SetParaFormat(story.GetLength() - 1, story.GetLength() - 1, second);
    }

    rtx_Story story;
};

TEST_F(RtxRtf, WriteThenReadKeepsTextAndFormats) {
    const rtx_FormattedText written = story.GetFormatted(0, story.GetLength());
    const std::u16string rtf = rtx_WriteRtf(written);
    ASSERT_TRUE(rtx_IsRtf(rtf));
    EXPECT_TRUE(rtf.starts_with(u"{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_EQ(rtf.find(u"Ω"), std::u16string::npos) << "only ASCII is written";
    // The euro sign is byte 80 in that code page and can be written as a hex escape, whereas the
    // omega has no place there and needs a Unicode escape.
    EXPECT_NE(rtf.find(u"\\'80"), std::u16string::npos) << "€ is in code page 1252";

    rtx_Story copy;
    ASSERT_EQ(copy.ReplaceAll(rtx_ReadRtf(rtf)), rtx_Result::Ok);
    EXPECT_EQ(copy.GetText(), story.GetText());
    // Compares one character at a time, so each comparison lies within a single run and a failure
    // names the exact position.
    for (std::int32_t i = 0; i < story.GetLength(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(copy.GetCharFormat(i, i + 1) == story.GetCharFormat(i, i + 1));
        EXPECT_TRUE(copy.GetParaFormat(i, i) == story.GetParaFormat(i, i));
    }
}

TEST_F(RtxRtf, ReadsTheRtfOtherProgramsWrite) {
    const std::u16string rtf =
        Widen("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}"
              "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator Other 1.0;}"
              "{\\info{\\title Ignored}}\\pard\\f0\\fs64 Hi \\b\\cf1 there\\b0\\par}");
    rtx_Story read;
    ASSERT_EQ(read.ReplaceAll(rtx_ReadRtf(rtf)), rtx_Result::Ok);
    // The space that ends a control word is not text, so only the one after "Hi" remains. The font
    // table, generator and title add nothing, and \par becomes the paragraph mark.
    EXPECT_EQ(read.GetText(), u"Hi there\r");
    const rtx_CharFormat hi = read.GetCharFormat(0, 3);
    EXPECT_EQ(hi.name, u"DejaVu Sans");
    // \fs counts half points, so 64 gives 32.
    EXPECT_EQ(hi.size, 32.0f);
    EXPECT_EQ(hi.bold, rtx_False);
    const rtx_CharFormat there = read.GetCharFormat(3, 8);
    EXPECT_EQ(there.bold, rtx_True);
    // The empty entry before the first semicolon takes index 0, which makes red number 1. Colours
    // hold red in the lowest byte, hence 0x0000FF.
    EXPECT_EQ(there.foreColor, 0x0000FF);
}

TEST(RtxRtfReader, HandlesMalformedInput) {
    struct Case {
        const char* name;
        std::u16string rtf;
        std::u16string text;
    };
    const std::u16string deep = std::u16string(10000, u'{') + u"deep" + std::u16string(10000, u'}');
    const Case cases[] = {
        {"Unicode", Widen("{\\rtf1\\uc1\\u937?\\u-1?\\u8364\\'3f}"), u"Ω\xFFFF€"},
        {"UnicodeOutOfRange", Widen("{\\rtf1\\u99999?\\u-40000 x}"), u"??"},
        {"HugeBin", Widen("{\\rtf1 a\\bin999999999 bc}"), u"a"},
        {"NegativeBin", Widen("{\\rtf1 a\\bin-5 bc}"), u"abc"},
        {"ColourOutOfTable", Widen("{\\rtf1{\\colortbl;}\\cf99 x\\f77 y}"), u"xy"},
        {"HugeNumber", Widen("{\\rtf1\\fs99999999999999999999 x}"), u"x"},
        {"CutInAWord", Widen("{\\rtf1 x\\b"), u"x"},
        {"CutInAHex", Widen("{\\rtf1 x\\'4"), u"x\x04"},
        {"UnbalancedClose", Widen("}}{\\rtf1 x}}}"), u"x"},
        {"Deep", u"{\\rtf1" + deep + u"}", u"deep"},
        {"SkippedDestination", Widen("{\\rtf1{\\*\\unknown{nested}text}shown}"), u"shown"},
        {"UnknownWords", Widen("{\\rtf1\\frobnicate42 a\\zz b}"), u"ab"},
        {"Escapes", Widen("{\\rtf1 \\{\\}\\\\\\~\\tab}"), u"{}\\\xA0\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rtx_FormattedText text = rtx_ReadRtf(c.rtf);
        EXPECT_EQ(text.text, c.text);
        // None of the cases holds a \par, and text without any mark still counts as one paragraph.
        EXPECT_EQ(text.paragraphs.size(), 1u);
    }

    const rtx_FormattedText colour = rtx_ReadRtf(Widen("{\\rtf1{\\colortbl;}\\cf99 x}"));
    ASSERT_EQ(colour.charRuns.size(), 1u);
    // Index 99 is not in the table, so the text falls back to black.
    EXPECT_EQ(colour.RunFormat(0).foreColor, rtx_Black);
}

// The runs of what was read, each as "[face]" before its text, with " b" for bold and the
// colour in hexadecimal when it is not black: "[Arial b #ff]".
std::u16string Describe(const rtx_FormattedText& text) {
    std::u16string out;
    // Runs store lengths and not positions, so the start of each one is the sum of those before
    // it.
    std::size_t at = 0;
    for (std::size_t run = 0; run < text.charRuns.size(); ++run) {
        const rtx_CharFormat& format = text.RunFormat(run);
        // A name that was never set shows as "?", whereas one that is set but empty gives "[]", as
        // most of the expected strings below have it.
        out += u"[" + format.name.value_or(u"?") + (format.bold == rtx_True ? u" b" : u"");
        if (format.foreColor != rtx_Black) {
            char hex[16];
            std::snprintf(hex, sizeof hex, " #%x", static_cast<unsigned>(format.foreColor));
            out += Widen(hex);
        }
        out += u"]";
        out += text.text.substr(at, static_cast<std::size_t>(text.charRuns[run].length));
        at += static_cast<std::size_t>(text.charRuns[run].length);
    }
    return out;
}

std::size_t Marks(const rtx_FormattedText& text) {
    return static_cast<std::size_t>(std::ranges::count(text.text, rtx_ParagraphMark));
}

TEST(RtxRtfReader, ReadsWhatOtherWritersWrite) {
    struct Case {
        const char* name;
        std::u16string rtf;
        std::u16string runs; // as Describe gives them
    };
    // With 250 groups open, a group inside them must still be skipped when it is an unknown
    // destination, and bold set there must still end at its closing brace.
    const std::u16string open(250, u'{');
    const std::u16string close(250, u'}');
    // The character set of the font decides how a byte reads, ahead of the document's code page:
    // CF is П in a font with charset 204 and Ï in one without, within the same document. For
    // charset 128 the bytes 82 A0 form one character, and the second half may also be a plain
    // letter, as in 83 followed by A. A first half with nothing to complete it is dropped.
    const Case cases[] = {
        {"FontCharset",
         Widen("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Times;}}\\f0 "
               "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}"),
         u"[Times]Привет"},
        {"DocumentCodePageForRawBytes", Widen("{\\rtf1\\ansi\\ansicpg1251 \xCF\xF0}"), u"[]Пр"},
        {"FontCharsetUnder1252",
         Widen("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Times;}{\\f1 Arial;}}"
               "\\f0\\'cf\xCF\\f1\\'cf\xCF}"),
         u"[Times]ПП[Arial]ÏÏ"},
        {"CodePageOfTheFont", Widen("{\\rtf1{\\fonttbl{\\f0\\cpg1253 G;}}\\f0\\'e1}"), u"[G]α"},
        {"DoubleByte",
         Widen("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 Mincho;}}\\f0\\'82\\'a0\\'83A}"),
         u"[Mincho]あア"},
        {"HalfADoubleByteDropped",
         Widen("{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0\\'82\\par x}"), u"[M]\rx"},
        {"Cp1252ByDefault", Widen("{\\rtf1 \\'80\\'93}"), u"[]€“"},
        {"BinInASkippedDestination", Widen("{\\rtf1 a{\\pict\\wmetafile8\\bin4 {{{{}b}"), u"[]ab"},
        {"AlternativeFontName",
         Widen("{\\rtf1{\\fonttbl{\\f0 Helvetica{\\*\\falt Arial};}}\\f0 x}"), u"[Helvetica]x"},
        {"UnknownDestinationInTheColourTable",
         Widen("{\\rtf1{\\colortbl;{\\*\\x ;;}\\red255;}\\cf1 x}"), u"[ #ff]x"},
        {"DefaultFontFromTheStartAndAfterPlain",
         Widen("{\\rtf1\\deff1{\\fonttbl{\\f0 Alpha;}{\\f1 Beta;}}x\\f0 y\\plain z}"),
         u"[Beta]x[Alpha]y[Beta]z"},
        {"FallbackAsControlWord", Widen("{\\rtf1\\uc1\\u8220\\ldblquote x\\u8212\\emdash y}"),
         u"[]“x—y"},
        {"FallbackAsSymbolAndHex", Widen("{\\rtf1\\uc2\\u937\\~\\'3fz\\uc1\\u937\\-w}"), u"[]ΩzΩw"},
        {"SkippedPastTheDepthBound",
         u"{\\rtf1" + open + u"{\\*\\foo hidden}visible" + close + u" tail}", u"[]visible tail"},
        {"FormatPastTheDepthBound", u"{\\rtf1" + open + u"{\\b x}y" + close + u"z}",
         u"[ b]x[]yz"},
        {"HexWithoutDigits", Widen("{\\rtf1 a\\'zb}"), u"[]azb"},
        {"NothingAfterTheClosingBrace", Widen("{\\rtf1 a}b{\\rtf1 c}"), u"[]a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rtx_FormattedText text = rtx_ReadRtf(c.rtf);
        EXPECT_EQ(Describe(text), c.runs);
        // Each mark ends one paragraph, and what follows the last mark is one more, even when it
        // is empty.
        EXPECT_EQ(text.paragraphs.size(), Marks(text) + 1);
    }
}

TEST(RtxRtfReader, KeepsParagraphsToTheirMarksPastTheTextBound) {
    // The text alone reaches 4,194,304 characters. The three \par words after it find no room, so
    // no mark is stored, and they must not add paragraphs either, although the alignment changes
    // between them.
    const std::u16string rtf =
        u"{\\rtf1 " + std::u16string(std::size_t{1} << 22, u'x') + u"\\par\\qc\\par\\qr\\par}";
    const rtx_FormattedText text = rtx_ReadRtf(rtf);
    EXPECT_EQ(text.text.size(), std::size_t{1} << 22);
    EXPECT_EQ(text.paragraphs.size(), Marks(text) + 1);
}

// What a read keeps, in bytes: the text, its runs and paragraphs, and its tables of formats.
std::size_t Footprint(const rtx_FormattedText& text) {
    std::size_t bytes = text.text.capacity() * sizeof(char16_t) +
                        text.charRuns.capacity() * sizeof(rtx_FormattedText::CharRun) +
                        text.paragraphs.capacity() * sizeof(std::int32_t);
    for (const rtx_CharFormat& format : text.charFormats)
        bytes += sizeof(format) + format.name.value_or(u"").capacity() * sizeof(char16_t);
    for (const rtx_ParaFormat& format : text.paraFormats)
        bytes += sizeof(format) + format.tabs.value_or(std::vector<rtx_TabStop>()).capacity() *
                                      sizeof(rtx_TabStop);
    return bytes;
}

TEST(RtxRtfReader, KeepsEqualFormatsOnce) {
    struct Case {
        const char* name;
        std::u16string head;
        std::u16string repeated;
    };
    std::u16string tabs;
    for (int i = 1; i <= 64; ++i)
        tabs += Widen("\\tx" + std::to_string(i * 100));
    // The two faces share their first 255 characters and differ in the last one only, so they are
    // long and still distinct.
    const std::u16string face(255, u'F');
    const Case cases[] = {
        {"AlternatingLongFaces",
         u"{\\fonttbl{\\f0 " + face + u"A;}{\\f1 " + face + u"B;}}", Widen("\\f0 a\\f1 b")},
        {"ParagraphsWithManyTabs", u"\\pard" + tabs, Widen("\\par ")},
        {"BoldEveryCharacter", u"", Widen("\\b a\\b0 b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string rtf = u"{\\rtf1" + c.head;
        for (int i = 0; i < 20000; ++i)
            rtf += c.repeated;
        rtf += u"}";
        const rtx_FormattedText text = rtx_ReadRtf(rtf);
        // Allows the two alternating formats and one more, however many of the 40,000 changes came
        // before.
        EXPECT_LE(text.charFormats.size(), 3u);
        EXPECT_LE(text.paraFormats.size(), 2u);
        // In the first case one repetition is 10 characters, or 20 bytes, which allows 80 bytes
        // for its two runs. A separate copy of a 256-character face for each run would take 512
        // bytes apiece and break the limit.
        EXPECT_LT(Footprint(text), rtf.size() * sizeof(char16_t) * 4);
        // Written again, equal paragraphs share their properties too.
        EXPECT_LT(rtx_WriteRtf(text).size(), rtf.size() * 8);
    }
}

TEST(RtxRtfReader, ReadsLibreOfficeRtfWithEveryFaceSizeAndColour) {
    std::ifstream file(QN_RTX_FIXTURE_DIR "/libreoffice.rtf", std::ios::binary);
    ASSERT_TRUE(file);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    const rtx_FormattedText text = rtx_ReadRtf(Widen(bytes));
    EXPECT_EQ(text.text, u"Café “quoted”\rPlain serif, bold red, small blue Arial and 中文\r"
                         u"mono grey — end Привет\r");
    struct Run {
        std::u16string_view text;
        std::u16string face;
        float size;
        std::int32_t color;
        std::int32_t bold;
        std::int32_t italic;
    };
    const Run runs[] = {
        {u"Café “quoted”", u"Liberation Sans", 14.0f, rtx_Black, rtx_False, rtx_False},
        {u"Plain serif, ", u"Liberation Serif", 12.0f, rtx_Black, rtx_False, rtx_False},
        {u"bold red", u"Liberation Serif", 12.0f, 0x1E21C9, rtx_True, rtx_False},
        {u"small blue Arial", u"Arial", 10.0f, 0xFF0000, rtx_False, rtx_True},
        {u"中文", u"Noto Sans CJK SC", 12.0f, rtx_Black, rtx_False, rtx_False},
        {u"mono grey — end ", u"DejaVu Sans Mono", 9.0f, 0x7F7F7F, rtx_False, rtx_False},
        {u"Привет", u"PT Serif", 12.0f, rtx_Black, rtx_False, rtx_False},
    };
    rtx_Story story;
    ASSERT_EQ(story.ReplaceAll(text), rtx_Result::Ok);
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.text.begin(), run.text.end()));
        // If the text is missing, find returns npos, which becomes -1 in the cast and is caught by
        // the check below.
        const auto start = static_cast<std::int32_t>(text.text.find(run.text));
        ASSERT_GE(start, 0);
        const rtx_CharFormat format =
            story.GetCharFormat(start, start + static_cast<std::int32_t>(run.text.size()));
        EXPECT_EQ(format.name, run.face);
        EXPECT_EQ(format.size, run.size);
        EXPECT_EQ(format.foreColor, run.color);
        EXPECT_EQ(format.bold, run.bold);
        EXPECT_EQ(format.italic, run.italic);
    }
    const rtx_ParaFormat heading = story.GetParaFormat(0, 0);
    EXPECT_EQ(heading.spaceBefore, 12.0f);
    EXPECT_EQ(heading.spaceAfter, 6.0f);
    EXPECT_EQ(heading.keepWithNext, rtx_True);
    // The first paragraph takes 14 characters with its mark, so position 20 lies in the second.
    const rtx_ParaFormat body = story.GetParaFormat(20, 20);
    EXPECT_EQ(body.lineSpacingRule, rtx_LineSpaceMultiple);
    // 1.15 has no exact float form, hence the tolerance.
    EXPECT_NEAR(body.lineSpacing, 1.15f, 1e-4f);
    EXPECT_EQ(body.spaceAfter, 7.0f);
}

TEST(RtxRtfWriter, WritesTheSizeOfEveryRun) {
    struct Case {
        const char* name;
        std::u16string text;
        float size;
        std::u16string_view written; // the run's format as written
    };
    // Sizes are written in half points, so 9.5 becomes 19. A run with East Asian characters needs
    // its size a second time, as \afs after \dbch, even when it is the default 12.
    const Case cases[] = {
        {"Default", u"a", 12.0f, u"\\plain\\f1\\fs24\\cf1\\cb2 a"},
        {"Other", u"a", 9.5f, u"\\plain\\f1\\fs19\\cf1\\cb2 a"},
        {"EastAsian", u"a中", 12.0f, u"\\plain\\f1\\fs24\\dbch\\afs24\\cf1\\cb2 a"},
        {"Hangul", u"한", 11.0f, u"\\fs22\\dbch\\afs22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rtx_FormattedText text;
        text.text = c.text;
        rtx_CharFormat format;
        format.name = u"Face";
        format.size = c.size;
        text.charFormats = {format};
        // One run over the whole text and one paragraph; the zeros are indexes into the format
        // lists set beside them.
        text.charRuns = {{static_cast<std::int32_t>(c.text.size()), 0}};
        text.paraFormats = {rtx_ParaFormat()};
        text.paragraphs = {0};
        const std::u16string rtf = rtx_WriteRtf(text);
        EXPECT_NE(rtf.find(c.written), std::u16string::npos) << std::string(rtf.begin(), rtf.end());
        EXPECT_EQ(rtx_ReadRtf(rtf).text, c.text);
    }
}

TEST(RtxRtfReader, RecognisesRtf) {
    EXPECT_TRUE(rtx_IsRtf(u"{\\rtf1 x}"));
    // The signature counts only at the very start, so plain text that merely quotes RTF is not
    // taken for it.
    EXPECT_FALSE(rtx_IsRtf(u"plain {\\rtf1 x}"));
    EXPECT_FALSE(rtx_IsRtf(u""));
}

} // namespace
