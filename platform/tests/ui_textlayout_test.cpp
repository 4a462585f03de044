// Labels placed in rectangles: prefix marks, breaking at blanks, alignment and measuring.
#include "platform/ui/font.h"
#include "platform/ui/textlayout.h"

#include <gtest/gtest.h>

namespace {

// Built on the first call, while a test is running, not during static initialisation, when the
// toolkit may not be up yet. All tests here share the one font.
const ui_Font& Font() {
    static const ui_Font font(ui_FontSpec::DefaultGui());
    return font;
}

} // namespace

TEST(UiTextLayout, PrefixMarksUnderlineTheNextCharacter) {
    struct Case {
        const char* text;
        unsigned flags;
        const char* drawn;
        int underline;
    };
    // The underline is an index into the drawn text, after the marks are taken out: "Sa&ve as"
    // becomes "Save as" with the v at 2. -1 means no underline, as for a doubled mark or one at
    // the very end.
    for (const Case& c : {Case{"&File", 0, "File", 0}, Case{"A&&B", 0, "A&B", -1},
                          Case{"Sa&ve as", 0, "Save as", 2}, Case{"end&", 0, "end", -1},
                          Case{"&File", ui_kTextNoPrefix, "&File", -1},
                          Case{"A&&B", ui_kTextNoPrefix, "A&&B", -1}}) {
        SCOPED_TRACE(c.text);
        const ui_TextLayout layout =
            ui_LayOutText(Font(), c.text, wxRect(0, 0, 200, 20), c.flags | ui_kTextSingleLine);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].text, c.drawn);
        EXPECT_EQ(layout.lines[0].underline, c.underline);
        // The width is that of the drawn text, so removed marks take no room.
        EXPECT_EQ(layout.lines[0].width, Font().GetTextExtent(c.drawn).x);
    }
}

TEST(UiTextLayout, WordBreakMeasuresLinesTimesLineHeight) {
    const std::string text = "The quick brown fox jumps over the lazy dog again";
    // The height of 0 is only a start: measuring keeps the corner and the width of 80 and works
    // out the height from the lines.
    const ui_TextLayout layout =
        ui_LayOutText(Font(), text, wxRect(5, 7, 80, 0), ui_kTextWordBreak | ui_kTextCalcRect);
    ASSERT_GT(layout.lines.size(), 2u);
    EXPECT_EQ(layout.bounds, wxRect(5, 7, 80, layout.lineHeight * int(layout.lines.size())));
    std::string joined;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const ui_TextLine& line = layout.lines[i];
        EXPECT_LE(line.width, 80) << line.text;
        EXPECT_EQ(line.origin, wxPoint(5, 7 + int(i) * layout.lineHeight));
        EXPECT_NE(line.text.front(), ' ');
        // The blank at a break belongs to neither line, so joining the lines with one blank each
        // must give the text back.
        joined += (i ? " " : "") + line.text;
    }
    EXPECT_EQ(joined, text);

    // A word wider than the width keeps its own line and widens the rectangle.
    const ui_TextLayout wide =
        ui_LayOutText(Font(), "a Incomprehensibilities b", wxRect(0, 0, 30, 0),
                      ui_kTextWordBreak | ui_kTextCalcRect);
    ASSERT_EQ(wide.lines.size(), 3u);
    EXPECT_EQ(wide.lines[1].text, "Incomprehensibilities");
    EXPECT_EQ(wide.bounds.width, wide.lines[1].width);

    // Leading blanks stay with the first word instead of making an empty line.
    const ui_TextLayout indented =
        ui_LayOutText(Font(), "   Incomprehensibilities b", wxRect(0, 0, 30, 0), ui_kTextWordBreak);
    ASSERT_EQ(indented.lines.size(), 2u);
    EXPECT_EQ(indented.lines[0].text, "   Incomprehensibilities");
}

TEST(UiTextLayout, LineEndsAndAlignment) {
    const ui_TextLayout lines =
        ui_LayOutText(Font(), "one\r\ntwo\nthree", wxRect(0, 0, 100, 100), ui_kTextCalcRect);
    // A carriage return with its line feed counts as one line end, the same as a line feed alone.
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_EQ(lines.lines[1].text, "two");
    // Without word breaking the measured width shrinks from 100 to the widest line.
    EXPECT_EQ(lines.bounds.width, Font().GetTextExtent("three").x);
    EXPECT_EQ(lines.bounds.height, 3 * lines.lineHeight);

    const wxRect box(10, 20, 120, 40);
    // Expected places are worked out from the font itself, so they hold whichever font is
    // installed.
    const int width = Font().GetTextExtent("Layer 2").x;
    const int height = Font().GetMetrics().height;
    struct Case {
        unsigned flags;
        wxPoint origin;
    };
    // Centring halves the free room: a text 50 wide starts at 10 + (120 - 50) / 2 = 45. The box
    // ends at 20 + 40 = 60, so bottom text starts its own height above that.
    for (const Case& c :
         {Case{ui_kTextSingleLine, {10, 20}},
          Case{ui_kTextSingleLine | ui_kTextCenter | ui_kTextVCenter,
               {10 + (120 - width) / 2, 20 + (40 - height) / 2}},
          Case{ui_kTextSingleLine | ui_kTextBottom, {10, 60 - height}},
          Case{ui_kTextVCenter, {10, 20}}}) { // vertical placement needs a single line
        SCOPED_TRACE(c.flags);
        const ui_TextLayout layout = ui_LayOutText(Font(), "Layer 2", box, c.flags);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].origin, c.origin);
        // Without ui_kTextCalcRect the bounds are the given box, however little of it the text
        // fills.
        EXPECT_EQ(layout.bounds, box);
    }
}
