// Character and paragraph formats of the rich-text store, with the text object model's constants
// (true -1, false 0, toggle, undefined) and enumerations, so callers convert from them unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr std::int32_t rtx_True = -1;
constexpr std::int32_t rtx_False = 0;
constexpr std::int32_t rtx_Undefined = -9999999; // read: differs over the range; write: unchanged
constexpr std::int32_t rtx_Toggle = -9999998;    // write only: flips a flag
constexpr float rtx_UndefinedFloat = static_cast<float>(rtx_Undefined);

// Underline styles.
constexpr std::int32_t rtx_UnderlineNone = 0;
constexpr std::int32_t rtx_UnderlineSingle = 1;
constexpr std::int32_t rtx_UnderlineWords = 2;
constexpr std::int32_t rtx_UnderlineDouble = 3;
constexpr std::int32_t rtx_UnderlineDotted = 4;

// Paragraph, list and tab alignments.
constexpr std::int32_t rtx_AlignLeft = 0;
constexpr std::int32_t rtx_AlignCenter = 1;
constexpr std::int32_t rtx_AlignRight = 2;
constexpr std::int32_t rtx_AlignJustify = 3;
constexpr std::int32_t rtx_AlignDecimal = 3; // tab stops
constexpr std::int32_t rtx_AlignBar = 4;     // tab stops

// Line-spacing rules.
constexpr std::int32_t rtx_LineSpaceSingle = 0;
constexpr std::int32_t rtx_LineSpace1pt5 = 1;
constexpr std::int32_t rtx_LineSpaceDouble = 2;
constexpr std::int32_t rtx_LineSpaceAtLeast = 3;
constexpr std::int32_t rtx_LineSpaceExactly = 4;
constexpr std::int32_t rtx_LineSpaceMultiple = 5;

// List types: a numbering style in the low bits plus punctuation bits.
constexpr std::int32_t rtx_ListNone = 0;
constexpr std::int32_t rtx_ListBullet = 1;
constexpr std::int32_t rtx_ListNumberAsArabic = 2;
constexpr std::int32_t rtx_ListNumberAsLCLetter = 3;
constexpr std::int32_t rtx_ListNumberAsUCLetter = 4;
constexpr std::int32_t rtx_ListNumberAsLCRoman = 5;
constexpr std::int32_t rtx_ListNumberAsUCRoman = 6;
constexpr std::int32_t rtx_ListNumberAsSequence = 7;
constexpr std::int32_t rtx_ListParentheses = 0x10000;
constexpr std::int32_t rtx_ListPeriod = 0x20000;
constexpr std::int32_t rtx_ListPlain = 0x30000;

// Tab leaders.
constexpr std::int32_t rtx_LeaderSpaces = 0;
constexpr std::int32_t rtx_LeaderDots = 1;
constexpr std::int32_t rtx_LeaderDashes = 2;
constexpr std::int32_t rtx_LeaderLines = 3;

// Colours are 0x00BBGGRR, red in the lowest byte.
constexpr std::int32_t rtx_Black = 0;
constexpr std::int32_t rtx_White = 0xFFFFFF;

// Every font property the store keeps. Flags hold rtx_True or rtx_False; a read over a range
// gives rtx_Undefined (or rtx_UndefinedFloat, or no name) for a property that differs, and a
// write leaves such properties unchanged. Bold follows the weight: bold is a weight of 700 or more.
struct rtx_CharFormat {
    std::int32_t allCaps = rtx_False;
    std::int32_t backColor = rtx_White;
    std::int32_t bold = rtx_False;
    std::int32_t emboss = rtx_False;
    std::int32_t engrave = rtx_False;
    std::int32_t foreColor = rtx_Black;
    std::optional<std::u16string> name = std::u16string();
    float size = 10.0f; // points
    std::int32_t hidden = rtx_False;
    std::int32_t italic = rtx_False;
    float kerning = 0.0f;        // points; pairs are kerned from this size up
    std::int32_t languageID = 0; // sort identifier in the high 16 bits
    std::int32_t outline = rtx_False;
    float position = 0.0f; // points raised (negative: lowered)
    std::int32_t protect = rtx_False;
    std::int32_t shadow = rtx_False;
    std::int32_t smallCaps = rtx_False;
    float spacing = 0.0f; // points between characters
    std::int32_t strikeThrough = rtx_False;
    std::int32_t subscript = rtx_False;
    std::int32_t superscript = rtx_False;
    std::int32_t underline = rtx_UnderlineNone;
    std::int32_t weight = 400;

    // Every property undefined: the start of a partial write.
    static rtx_CharFormat Undefined();

    friend bool operator==(const rtx_CharFormat&, const rtx_CharFormat&) = default;
};

struct rtx_TabStop {
    float position = 0.0f; // points
    std::int32_t alignment = rtx_AlignLeft;
    std::int32_t leader = rtx_LeaderSpaces;

    friend bool operator==(const rtx_TabStop&, const rtx_TabStop&) = default;
};

// Every paragraph property the store keeps; undefined values as in rtx_CharFormat. No tabs
// means the tab stops differ over the range (read) or stay (write).
struct rtx_ParaFormat {
    std::int32_t alignment = rtx_AlignLeft;
    std::int32_t hyphenation = rtx_False;
    std::int32_t keepTogether = rtx_False;
    std::int32_t keepWithNext = rtx_False;
    float firstLineIndent = 0.0f; // points, relative to the left indent
    float leftIndent = 0.0f;
    float rightIndent = 0.0f;
    std::int32_t noLineNumber = rtx_True;
    std::int32_t lineSpacingRule = rtx_LineSpaceSingle;
    float lineSpacing = 0.0f; // points, or lines for the multiple rule
    std::int32_t listAlignment = rtx_AlignLeft;
    std::int32_t listLevelIndex = 0;
    std::int32_t listStart = 1;
    float listTab = 0.0f;
    std::int32_t listType = rtx_ListNone;
    std::int32_t pageBreakBefore = rtx_False;
    float spaceAfter = 0.0f;
    float spaceBefore = 0.0f;
    std::optional<std::vector<rtx_TabStop>> tabs = std::vector<rtx_TabStop>();

    static rtx_ParaFormat Undefined();

    friend bool operator==(const rtx_ParaFormat&, const rtx_ParaFormat&) = default;
};

// Marks undefined in common every property in which other differs.
void rtx_Intersect(rtx_CharFormat& common, const rtx_CharFormat& other);
void rtx_Intersect(rtx_ParaFormat& common, const rtx_ParaFormat& other);

// Writes the defined properties of change into target. Flags take rtx_Toggle; a change of bold
// sets the weight (700, or 400 from a bold weight) and a change of weight sets bold.
void rtx_Apply(rtx_CharFormat& target, const rtx_CharFormat& change);
void rtx_Apply(rtx_ParaFormat& target, const rtx_ParaFormat& change);

// A stretch of formatted text as it moves between stories and RTF: the text, its character
// formats as runs covering it, and one paragraph format per paragraph. Paragraph i ends at the
// i-th paragraph mark (13) of the text; the last entry belongs to the text after the last mark,
// so there is always one more entry than there are marks. Runs and paragraphs name their formats
// by index into tables of distinct formats, so equal formats are kept once.
struct rtx_FormattedText {
    struct CharRun {
        std::int32_t length = 0;
        std::int32_t format = 0; // index into charFormats
    };
    std::u16string text;
    std::vector<rtx_CharFormat> charFormats;
    std::vector<CharRun> charRuns;
    std::vector<rtx_ParaFormat> paraFormats;
    std::vector<std::int32_t> paragraphs; // indices into paraFormats

    const rtx_CharFormat& RunFormat(std::size_t run) const {
        return charFormats[static_cast<std::size_t>(charRuns[run].format)];
    }
    const rtx_ParaFormat& ParagraphFormat(std::size_t paragraph) const {
        return paraFormats[static_cast<std::size_t>(paragraphs[paragraph])];
    }
};
