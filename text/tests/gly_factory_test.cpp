/*
 * Checks how the glyph factory turns characters and pictures into glyphs with metrics and
 * outlines. Most tests go through the factory's data builder, which selects a font for the
 * character's context, takes outlines and kerning through a cache of limited size, and fills in
 * the metrics. The builder and its cache belong to the singleton factory, so the fixture resets it
 * before and after each test. The last two tests look at finished glyphs and the graphic elements
 * they carry.
 */
#include "text/gly/factory.h"

#include <gtest/gtest.h>

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "platform/fonts/face.h"
#include "text/gly/context.h"
#include "text/gly/glyph.h"

namespace {

class GlyGlyphFactory : public ::testing::Test {
protected:
    // Some tests count the cached fonts and one changes the units per inch, so each has to start
    // from a fresh factory.
    GlyGlyphFactory() { gly_GlyphFactory::Instance().Reset(); }
    ~GlyGlyphFactory() override { gly_GlyphFactory::Instance().Reset(); }

    static gly_Context Context(std::int32_t size = 32) {
        gly_Context context;
        context.SetFontFace("DejaVu Sans");
        context.SetPointSize(size);
        return context;
    }
    // GetFont on this shared builder gives the font selected last, so the tests build a character
    // first and then ask for the face it used.
    gly_DataBuilder& Builder() {
        return gly_GlyphFactory::Instance().GetDataFactory().GetBuilder();
    }

    // The metrics and outline of the character at index of text.
    gly_Metrics Build(const typ_String& text, std::size_t index, const gly_Context& context,
                      gel_Win32VectorPath* outline = nullptr) {
        // The whole text is passed, not just one character, because the character's context also
        // supplies the next one for kerning.
        gly_CharContextItorSimpleText itor(text, context);
        itor.SetIndex(index);
        gel_Win32VectorPath path;
        float stroke = 1;
        gly_Metrics metrics;
        Builder().BuildOutline(path, stroke, metrics, *itor.GetCharContext());
        if (outline)
            *outline = path;
        return metrics;
    }
};

} // namespace

TEST_F(GlyGlyphFactory, SpaceHasNoInkAndItsAdvanceAsC) {
    gel_Win32VectorPath path;
    const gly_Metrics m = Build(" ", 0, Context(), &path);
    const fnt_Face& face = *Builder().GetFont();
    EXPECT_EQ(path.GetCount(), 0u);
    EXPECT_EQ(m.GetInkBox(), (doc_RectI{0, 0, 0, 0}));
    // The expected advance is where the pen ends after the face's own space. With no ink to
    // measure, all of it goes into C, and A and B stay 0.
    const std::int32_t advance = face.GetCharOutline(U' ', fnt_Curves::Flattened).penEnd.x;
    EXPECT_GT(advance, 0);
    EXPECT_EQ(m.GetABC(), (gly_ABC{0, 0, advance}));
    EXPECT_EQ(m.GetCellBox(), (doc_RectI{0, 0, advance, face.GetTextMetrics().height}));
    // 32 points at 10000 units per inch are 4444 units after the integer division, and this is the
    // height of the whole cell.
    EXPECT_EQ(face.GetTextMetrics().height, 32 * 10000 / 72) << "a cell-height font";
    EXPECT_EQ(m.GetAscent(), face.GetTextMetrics().height - face.GetTextMetrics().descent);
}

TEST_F(GlyGlyphFactory, WidthPercentHundredIsTheFacesOwnWidth) {
    gly_DataBuilder& builder = Builder();
    builder.SelectFont("DejaVu Sans", 20, 0);
    const fnt_Face* natural = builder.GetFont();
    builder.SelectFont("DejaVu Sans", 20, 100);
    // Widths of 0 and 100 percent have to lead to the same font object, not merely to an equal
    // one.
    EXPECT_EQ(builder.GetFont(), natural) << "nothing new selected";
    // Read before the next selection, while this is still the current font. An average of 500
    // would make the width at 50 percent 250.
    const std::int32_t average = natural->GetTextMetrics().aveCharWidth;
    builder.SelectFont("DejaVu Sans", 20, 50);
    EXPECT_EQ(builder.GetFont()->GetLogicalFont().width,
              static_cast<std::int32_t>(50 * average * 0.01));
}

TEST_F(GlyGlyphFactory, KernsAgainstTheNextCharacterOnly) {
    const gly_Metrics alone = Build("A", 0, Context());
    const gly_Metrics kerned = Build("AV", 0, Context());
    const std::int32_t pair = Builder().GetFont()->GetKerning(U'A', U'V');
    // Guards the checks below: with a face that has no kerning for this pair they would pass
    // without showing anything.
    ASSERT_LT(pair, 0);
    EXPECT_EQ(kerned.GetABC().c, alone.GetABC().c + pair);
    EXPECT_EQ(kerned.GetCellBox().right, alone.GetCellBox().right + pair);
    // The V before it leaves the A alone; a pair changes only the advance of its first character.
    EXPECT_EQ(Build("VA", 1, Context()).GetCellBox(), alone.GetCellBox()) << "a final A";
}

TEST_F(GlyGlyphFactory, EleventhFontEvictsTheFirst) {
    gly_OutlineCache& cache = Builder().GetCache();
    const gly_OutlineCache::Key first{"DejaVu Sans", 10, 0, 10000};
    Build("A", 0, Context(10));
    EXPECT_EQ(cache.GetKerningState(first), gly_kKerningFound);
    // Sizes 11 to 20 are ten more fonts. The cache holds ten, so the last of them pushes out size
    // 10, whose kerning state then reads -1.
    for (std::int32_t size = 11; size <= 20; ++size)
        Build("A", 0, Context(size));
    EXPECT_EQ(cache.GetFontCount(), 10u);
    EXPECT_EQ(cache.GetKerningState(first), -1);
    Build("AV", 0, Context(10));
    EXPECT_EQ(cache.GetKerningState(first), gly_kKerningFound) << "pairs read again";
}

TEST_F(GlyGlyphFactory, OutlinesFollowTheUnitsPerInch) {
    gly_GlyphFactory& factory = gly_GlyphFactory::Instance();
    const gly_Metrics fine = Build("H", 0, Context());
    factory.SetUnitsPerInch(300);
    const gly_Metrics coarse = Build("H", 0, Context());
    // Both widths are compared in inches. The tolerance of 0.0089 inch is about 2.7 units at 300
    // per inch, which leaves room for the coarser rounding.
    EXPECT_NEAR(coarse.GetInkWidth() / 300.0, fine.GetInkWidth() / 10000.0, 0.02 / 72 * 32);
    // At 300 per inch the height is 32 * 300 / 72 = 133 units, or 4433 when scaled up, against
    // 4444. One coarse unit is worth 33 fine ones, so 40 allows for little more than one.
    EXPECT_NEAR(coarse.GetCellHeight() * 10000.0 / 300, fine.GetCellHeight(), 40);
    EXPECT_EQ(Builder().GetCache().GetFontCount(), 2u) << "no outline crosses resolutions";
}

TEST_F(GlyGlyphFactory, CharacterGlyphsCarryARecordForDrawing) {
    gly_Context context = Context();
    context.SetBold(true);
    gly_CharContext character('x', context);
    const auto glyph = gly_GlyphFactory::Instance().CreateCharacterGlyph(character);
    auto* data = dynamic_cast<gly_DataGraphicElement*>(glyph->GetData());
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->GetGraphicElement(), nullptr);
    const gel_ElementRecord* record = data->GetGraphicElement()->GetRecord();
    ASSERT_NE(record, nullptr);
    // 4444 is the cell height of 32 points. Bold adds 155.54 to a pen of 1, and the cast cuts
    // 156.54 down to 156.
    const float bold = 4444 * 0.035f;
    EXPECT_EQ(record->penWidth, static_cast<std::int16_t>(1 + bold));
    EXPECT_EQ(record->fill, 1);
    EXPECT_EQ(record->stroke, 1);
    EXPECT_EQ(record->colors, (std::vector<gel_ColorPair>{{18, 18}}));
    EXPECT_EQ(glyph->GetPosition(), glyph->GetMetrics().GetOrigin());
}

// A picture comes wrapped like composed text, as a column with one row with one glyph. All three
// share the same box and position, with the baseline at the picture's bottom edge, y = 200.
TEST_F(GlyGlyphFactory, PictureGlyphStandsOnItsBaseline) {
    gel_GraphicElement picture;
    picture.SetPrimitives(std::make_unique<gel_pcMoveTo>(std::vector<Point2<float>>{{5, 5}}));
    const auto column = gly_GlyphFactory::Instance().CreatePictureGlyph(picture, 300, 200, false);
    ASSERT_EQ(column->GetChildren()->size(), 1u);
    const gly_Glyph& row = *column->GetChildren()->front();
    ASSERT_EQ(row.GetChildren()->size(), 1u);
    const gly_Glyph& glyph = *row.GetChildren()->front();
    // Character 0 marks a glyph that stands for no character.
    EXPECT_EQ(glyph.GetCharacter(), 0);
    for (const gly_Glyph* g : {static_cast<const gly_Glyph*>(column.get()), &row, &glyph}) {
        EXPECT_EQ(g->GetPosition(), (Point2<float>{0, 200}));
        EXPECT_EQ(g->GetMetrics().GetCellBox(), (doc_RectI{0, 0, 300, 200}));
        EXPECT_EQ(g->GetMetrics().GetInkBox(), (doc_RectI{0, 0, 300, 200}));
    }

    const auto label = gly_GlyphFactory::Instance().CreatePictureGlyph(picture, 300, 200, true);
    auto* data = dynamic_cast<gly_DataGraphicElement*>(
        label->GetChildren()->front()->GetChildren()->front()->GetData());
    doc_RectF bounds;
    ASSERT_TRUE(data->GetGraphicElement()->GetBounds(bounds));
    // The picture is a single point at (5, 5), so bounds of the full 300 by 200 show that a label
    // was added.
    EXPECT_EQ(bounds, (doc_RectF{0, 0, 300, 200})) << "the label around the picture";
}
