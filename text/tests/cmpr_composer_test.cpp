/*
 * Checks how the composer breaks a text into rows, where it places them and when it reports text
 * left over. Each test fills the fixture's column through Compose, from a composer built directly
 * or by the factory from a property object, then reads the rows back as strings or compares boxes.
 * Expected rows and positions rest on the one font context, so a change of face or size there
 * invalidates the widths and heights chosen in the tests.
 */
#include "text/cmpr/composer.h"

#include <gtest/gtest.h>

#include "core/prs/persistentobject.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "core/xtp/property.h"
#include "text/gly/context.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"

namespace {

// DejaVu Sans at 32 points in 10000 units per inch: a cell height of 4444; "a" advances 2340,
// "W" 3775.
gly_Context Context() {
    gly_Context context;
    context.SetFontFace("DejaVu Sans");
    // At 72 points per inch, 32 points make 32 / 72 * 10000 = 4444 units, the cell height that the
    // height limits below are set against.
    context.SetPointSize(32);
    return context;
}

// Trailing spaces stay in the strings, so "ab " and "ab" are different rows. The narrowing to char
// keeps plain ASCII intact, which is all the tests use.
std::vector<std::string> RowsOf(const gly_Glyph& column) {
    std::vector<std::string> rows;
    for (const auto& row : *column.GetChildren()) {
        std::string text;
        for (const auto& glyph : *row->GetChildren())
            text += static_cast<char>(glyph->GetCharacter());
        rows.push_back(text);
    }
    return rows;
}

// Works on a copy of the metrics, so the glyph itself is unchanged. Boxes moved this way are
// compared directly between characters, rows and the column.
gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

// A text object with the composer's properties.
std::unique_ptr<prs_PersistentObject> TextObject(std::int32_t width, std::int16_t hAlign,
                                                 std::int16_t hJustify, bool wordWrap,
                                                 bool vertical = false) {
    auto object = std::make_unique<prs_PersistentObject>(guid_TextType, false);
    // The height is unlimited and fitting is off, so only the width bounds a text composed from
    // this object.
    auto& group = object->GetPropertyGroup();
    group.AddProperty(xtp_Property(pk_horizontalwrappingwidth, xtp_Quantity(width)));
    group.AddProperty(xtp_Property(pk_verticalwrappingheight, xtp_Quantity(cmpr_kUnlimited)));
    group.AddProperty(xtp_Property(pk_horizontalalignment, xtp_Quantity(hAlign)));
    group.AddProperty(xtp_Property(pk_verticalalignment, xtp_Quantity(std::int16_t{1})));
    group.AddProperty(xtp_Property(pk_horizontaljustified, xtp_Quantity(hJustify)));
    group.AddProperty(xtp_Property(pk_verticaljustified, xtp_Quantity(std::int16_t{0})));
    group.AddProperty(xtp_Property(pk_fitlettertoframe, xtp_Quantity(false)));
    group.AddProperty(xtp_Property(pk_wordwrap, xtp_Quantity(wordWrap)));
    group.AddProperty(xtp_Property(pk_verticalorientation, xtp_Quantity(vertical)));
    return object;
}

// The glyph factory is a shared instance, so it is reset on both sides of each test to keep glyphs
// from carrying over. The destructor body runs before m_column is destroyed, so the column still
// exists during the second reset.
class CmprComposer : public ::testing::Test {
protected:
    CmprComposer() { gly_GlyphFactory::Instance().Reset(); }
    ~CmprComposer() override { gly_GlyphFactory::Instance().Reset(); }

    // Returns true when part of the text was left over; the tests that need the whole text placed
    // therefore assert false.
    bool Compose(cmpr_Composer& composer, const typ_String& text) {
        return composer.ComposeText(gly_GlyphFactory::Instance(), text, m_column, Context());
    }

    gly_GlyphColumn m_column;
};

} // namespace

TEST_F(CmprComposer, BreaksTextIntoRows) {
    struct Case {
        const char* name;
        typ_String text;
        std::int32_t width, height;
        bool fit;
        std::vector<std::string> rows;
        bool leftOver;
    };
    // The limits follow from the font: at width 3000 an "a" of 2340 fits and a "W" of 3775 does
    // not, which stops "aWa" after its first letter although the last would fit. At height 6000
    // one row of 4444 fits but a second would end at 8888, so it is taken back unless fit is set.
    const Case kCases[] = {
        {"empty text", "", 8000, cmpr_kUnlimited, false, {}, false},
        {"a word wider than the width is broken",
         "abcdefgh",
         8000,
         cmpr_kUnlimited,
         false,
         {"abc", "def", "gh"},
         false},
        {"words wrap after their space",
         "ab cd ef",
         8000,
         cmpr_kUnlimited,
         false,
         {"ab ", "cd ", "ef"},
         false},
        {"a line feed ends the row as a space",
         "ab\ncd",
         100000,
         cmpr_kUnlimited,
         false,
         {"ab ", "cd"},
         false},
        {"a row too high is taken back", "abc abc abc", 8000, 6000, false, {"abc"}, true},
        {"with fit no row is refused",
         "abc abc abc",
         8000,
         6000,
         true,
         {"abc", "abc", "abc"},
         false}, // a space that does not fit is passed over
        {"a character wider than the width ends it",
         "aWa",
         3000,
         cmpr_kUnlimited,
         false,
         {"a"},
         true},
        {"a last character wider than the width is left over",
         "aW",
         3000,
         cmpr_kUnlimited,
         false,
         {"a"},
         true},
        {"a single character wider than the width", "W", 3000, cmpr_kUnlimited, false, {}, true},
        {"a single character that fits", "W", 5000, 5000, false, {"W"}, false},
    };
    // All cases share one column, so the case expecting no rows after one that left "a" also shows
    // that composing replaces the earlier rows.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        cmpr_ComposerColumn composer(1, 1, 0, 0, c.width, c.height, false, c.fit);
        EXPECT_EQ(Compose(composer, c.text), c.leftOver);
        EXPECT_EQ(RowsOf(m_column), c.rows);
    }
}

TEST_F(CmprComposer, RowsStackByTheirNextRowPoints) {
    cmpr_ComposerColumn composer(1, 0, 0, 0, 8000, cmpr_kUnlimited, false, false);
    ASSERT_FALSE(Compose(composer, "abc abc"));
    // Must stop the test on failure: front and back need a filled list, and they are different
    // rows only when there are two.
    ASSERT_EQ(m_column.GetChildren()->size(), 2u);
    const gly_Glyph& first = *m_column.GetChildren()->front();
    const gly_Glyph& second = *m_column.GetChildren()->back();
    EXPECT_EQ(Placed(second).GetCellBox().top, Placed(first).GetCellBox().bottom);
    EXPECT_EQ(Placed(m_column).GetCellBox().bottom, Placed(second).GetCellBox().bottom);
}

TEST_F(CmprComposer, VerticalTextHoldsOneCharacterPerRow) {
    // Lower-case letters go three to a row at this width, as "abcdefgh" shows above, so
    // single-character rows are the work of the vertical flag.
    const auto object = TextObject(8000, 1, 0, false, true);
    const auto composer = cmpr_ComposerFactory::Create(object.get());
    ASSERT_NE(composer, nullptr);
    EXPECT_FALSE(Compose(*composer, "ABC"));
    EXPECT_EQ(RowsOf(m_column), (std::vector<std::string>{"A", "B", "C"}));
    // Starts far below any real position so that the first row passes; after that each row must
    // lie strictly further down than the one before.
    float y = -1e9f;
    for (const auto& row : *m_column.GetChildren()) {
        EXPECT_GT(row->GetPosition().y, y);
        y = row->GetPosition().y;
    }
    // Without an object the factory answers null, so a caller has to check the result before
    // composing.
    EXPECT_EQ(cmpr_ComposerFactory::Create(nullptr), nullptr);
}

TEST_F(CmprComposer, LetterSpacingSpreadsEveryRowWithoutTrailingSpaces) {
    cmpr_ComposerColumn composer(1, 1, 1, 0, 12000, cmpr_kUnlimited, false, false);
    ASSERT_FALSE(Compose(composer, "ab cd ef"));
    ASSERT_EQ(RowsOf(m_column), (std::vector<std::string>{"ab cd ", "ef"}));
    // The loop takes in the last row, "ef", which must be spread to the full width like the one
    // above it.
    for (const auto& row : *m_column.GetChildren()) {
        // The free width less the first character's bearing is spread over the gaps, so the
        // last character with ink ends that bearing short of the wrapping width once the row
        // is aligned left; the trailing space is no gap.
        const gly_Glyph& first = *row->GetChildren()->front();
        const float right = static_cast<float>(Placed(m_column).GetCellBox().left + 12000 -
                                               first.GetMetrics().GetABC().a);
        // Ends on the last glyph with ink: in "ab cd " that is the "d", since the trailing space
        // has no ink width.
        const gly_Glyph* last = nullptr;
        for (const auto& glyph : *row->GetChildren())
            if (glyph->GetMetrics().GetInkWidth() > 0)
                last = glyph.get();
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(Placed(*last).GetInkBox().right, right, 2.0f);
    }
}

TEST_F(CmprComposer, WordSpacingWithWordWrapAlignsLeft) {
    // The property object is a temporary that is gone after this statement, so the composer must
    // have taken what it needs from it by then.
    const auto wrapped = cmpr_ComposerFactory::Create(TextObject(12000, 3, 2, true).get());
    ASSERT_FALSE(Compose(*wrapped, "aa bbbb"));
    ASSERT_EQ(RowsOf(m_column), (std::vector<std::string>{"aa ", "bbbb"}));
    const gly_Glyph& first = *m_column.GetChildren()->front();
    EXPECT_EQ(Placed(first).GetInkBox().left, Placed(m_column).GetCellBox().left);

    // Only the word wrap flag differs from the composer above; alignment 3 now takes effect and
    // moves the first row's ink more than 1000 units in from the column's left edge.
    const auto centred = cmpr_ComposerFactory::Create(TextObject(12000, 3, 2, false).get());
    ASSERT_FALSE(Compose(*centred, "aa bbbb"));
    const gly_Glyph& row = *m_column.GetChildren()->front();
    EXPECT_GT(Placed(row).GetInkBox().left, Placed(m_column).GetCellBox().left + 1000);
}
