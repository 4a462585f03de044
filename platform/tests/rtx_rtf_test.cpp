#include "platform/richtext/rtf.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Widen(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

// A story of two paragraphs in which every property the store keeps differs from the default
// somewhere.
class RtxRtf : public ::testing::Test {
protected:
    void SetUp() override {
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
    EXPECT_NE(rtf.find(u"\\'80"), std::u16string::npos) << "€ is in code page 1252";

    rtx_Story copy;
    ASSERT_EQ(copy.ReplaceAll(rtx_ReadRtf(rtf)), rtx_Result::Ok);
    EXPECT_EQ(copy.GetText(), story.GetText());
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
    EXPECT_EQ(read.GetText(), u"Hi there\r");
    const rtx_CharFormat hi = read.GetCharFormat(0, 3);
    EXPECT_EQ(hi.name, u"DejaVu Sans");
    EXPECT_EQ(hi.size, 32.0f);
    EXPECT_EQ(hi.bold, rtx_False);
    const rtx_CharFormat there = read.GetCharFormat(3, 8);
    EXPECT_EQ(there.bold, rtx_True);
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
        EXPECT_EQ(text.paragraphs.size(), 1u);
    }

    const rtx_FormattedText colour = rtx_ReadRtf(Widen("{\\rtf1{\\colortbl;}\\cf99 x}"));
    ASSERT_EQ(colour.charRuns.size(), 1u);
    EXPECT_EQ(colour.charRuns[0].format.foreColor, rtx_Black);
}

TEST(RtxRtfReader, RecognisesRtf) {
    EXPECT_TRUE(rtx_IsRtf(u"{\\rtf1 x}"));
    EXPECT_FALSE(rtx_IsRtf(u"plain {\\rtf1 x}"));
    EXPECT_FALSE(rtx_IsRtf(u""));
}

} // namespace
