/*
 * Checks how stretches of formatted text are drawn and how a placed run of text answers questions
 * about its geometry. The fixture builds a short content with one bold word, and items made over
 * ranges of it draw into a renderer that logs its calls instead of painting. That renderer moves
 * the pen by a fixed step per character, so expected pens can be worked out by hand. The placed
 * run is built from hand-written character records, which its expected positions, hits and bounds
 * follow.
 */
#include "text/pub/renderitem.h"

#include "text/pub/tomcontent.h"

#include "platform/richtext/story.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const pub_SiteHandle kSite(typ_GUID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), nullptr);

// Logs the text and the spacing it is drawn with; 10 units per character.
class SpacingRenderer : public pub_Renderer {
public:
    void MoveTo(const pub_SiteHandle&, const pub_PointF&) override {}
    void LineTo(const pub_SiteHandle&, const pub_PointF&) override {}
    void BezierTo(const pub_SiteHandle&, const pub_PointF[3]) override {}
    void PolylineTo(const pub_SiteHandle&, const pub_PointF*, std::size_t) override {}
    void PolyBezierTo(const pub_SiteHandle&, const pub_PointF*, std::size_t) override {}
    void Polygon(const pub_SiteHandle&, const std::vector<pub_PointF>&) override {}
    void Rectangle(const pub_SiteHandle&, const pub_PointF&, const pub_PointF&) override {}
    void PolyDraw(const pub_SiteHandle&, const pub_PointF*, const std::uint8_t*,
                  std::size_t) override {}
    pub_PointF DrawText(const pub_SiteHandle& site, const pub_PointF& pen,
                        const std::u16string& text) override {
        // The five logs grow together, so one index describes the same call in each. Spacing and
        // weight come from the latest SetFont, so a font set after the draw shows up only in the
        // next entry.
        texts.push_back(text);
        spacings.push_back(spacing);
        // 700 is the usual weight of a bold font.
        bold.push_back(weight == 700);
        sites.push_back(site);
        pens.push_back(pen);
        // The next stretch starts at the returned pen: two characters drawn from x 100 give 120.
        return {pen.x + 10.0f * static_cast<float>(text.size()), pen.y};
    }
    void SetFont(const pub_FontDescription& font) override {
        spacing = font.GetSpacing();
        weight = font.GetWeight();
    }
    void SetTextColour(const typ_RGBA&) override {}
    void SetBackColour(const typ_RGBA&) override {}
    void SetLineWidth(float) override {}
    void SetLineStyle(std::int32_t) override {}
    bool IsVisible(const doc_RectF&) override { return true; }
    std::shared_ptr<pub_RenderState> SaveState() override { return nullptr; }
    void RestoreState(const std::shared_ptr<pub_RenderState>&) override {}

    std::int32_t spacing = 0;
    std::int32_t weight = 0;
    std::vector<std::u16string> texts;
    std::vector<std::int32_t> spacings;
    std::vector<bool> bold;
    std::vector<pub_SiteHandle> sites;
    std::vector<pub_PointF> pens;
};

class PubRenderItem : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(content.Init(), pub_Ok);
        pub_TextRange at = Range(0, 0);
        pub_ContentStatePtr state;
        ASSERT_EQ(content.InsertPlainText(at, u"ab cd ef gh", state), pub_Ok);
        pub_AttributeValue bold;
        ASSERT_TRUE(bold.SetBold(1));
        // The end of a range is exclusive, so 3 to 5 covers "cd" and leaves the spaces at 2 and 5
        // plain.
        ASSERT_EQ(content.SetAttribute(Range(3, 5), bold, state), pub_Ok);
    }

    // Takes a range from the content and then replaces its positions through the engine range, so
    // the content must be initialised first. EXPECT is used because ASSERT cannot leave a function
    // that returns a value.
    pub_TextRange Range(std::int32_t start, std::int32_t end) {
        pub_TextRange range;
        EXPECT_EQ(content.GetRange(range, pub_RangeStart), pub_Ok);
        range.GetEngineRange()->SetRange(start, end);
        return range;
    }

    pub_TOMContent content;
};

} // namespace

TEST_F(PubRenderItem, DrawsOneStretchOfEqualFormattingAtATime) {
    SpacingRenderer renderer;
    // Positions 1 to 6 hold "b cd ": the range starts inside the first plain stretch and ends one
    // character into the last.
    pub_TextRenderItem item(Range(1, 6));
    pub_PointF pen{100, 50};
    EXPECT_EQ(item.Render(content, renderer, kSite, pen), pub_Ok);
    EXPECT_EQ(renderer.texts, (std::vector<std::u16string>{u"b ", u"cd", u" "}));
    EXPECT_EQ(renderer.bold, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(renderer.sites, (std::vector<pub_SiteHandle>{kSite, kSite, kSite}));
    EXPECT_FLOAT_EQ(renderer.pens[1].x, 120);
    EXPECT_FLOAT_EQ(renderer.pens[2].x, 140);
    // The caller's pen has moved past the five characters drawn: 100 + 5 * 10.
    EXPECT_EQ(pen, (pub_PointF{150, 50}));
}

TEST_F(PubRenderItem, EmptyRangeFails) {
    SpacingRenderer renderer;
    pub_TextRenderItem item(Range(4, 4));
    pub_PointF pen{};
    // An empty range is reported as a failure, not as a successful draw of nothing, and no text
    // reaches the renderer.
    EXPECT_EQ(item.Render(content, renderer, {}, pen), pub_Failed);
    EXPECT_TRUE(renderer.texts.empty());
}

TEST_F(PubRenderItem, SpacerWidensEveryCharacter) {
    pub_ContentStatePtr state;
    pub_AttributeValue spacing;
    ASSERT_TRUE(spacing.SetFloat(pub_AttributeId::Spacing, 3));
    // Position 8 is the space after "ef". Its own spacing of 3 splits the otherwise plain text
    // from 5 to 9 into two stretches.
    ASSERT_EQ(content.SetAttribute(Range(8, 9), spacing, state), pub_Ok);
    SpacingRenderer renderer;
    pub_TextSpacerRenderItem item(Range(5, 9), 25);
    pub_PointF pen{};
    EXPECT_EQ(item.Render(content, renderer, {}, pen), pub_Ok);
    EXPECT_EQ(renderer.texts, (std::vector<std::u16string>{u" ef", u" "}));
    // The item's 25 is added to the spacing the text already has and does not replace it: 0 + 25,
    // then 3 + 25.
    EXPECT_EQ(renderer.spacings, (std::vector<std::int32_t>{25, 28}));

    pub_AttributeList list(2);
    ASSERT_TRUE(list[0].SetFloat(pub_AttributeId::Spacing, 1));
    ASSERT_TRUE(list[1].SetFloat(pub_AttributeId::FontSize, 12));
    // The list is changed in place. Its spacing of 1 becomes 26, while the font size passes
    // through untouched.
    EXPECT_EQ(item.AdjustAttributes(list), pub_Ok);
    float value = 0;
    ASSERT_TRUE(list[0].GetFloat(pub_AttributeId::Spacing, value));
    EXPECT_FLOAT_EQ(value, 26);
    ASSERT_TRUE(list[1].GetFloat(pub_AttributeId::FontSize, value));
    EXPECT_FLOAT_EQ(value, 12);
}

// A run over positions 5 to 9 at (100, 1000): characters at 0, 10, 25 and 40, 50 wide.
class PubTextTemplateItem : public PubRenderItem {
protected:
    void SetUp() override {
        // The base set-up has to run first, since Range below needs a content that holds text.
        PubRenderItem::SetUp();
        std::vector<pub_CharRecord> records;
        for (float offset : {0.0f, 10.0f, 25.0f, 40.0f}) {
            pub_CharRecord record;
            record.origin = {0, 1000};
            // The x values expected from the run follow moved and not origin, whose x stays 0: the
            // third record gives 100 + 25 = 125.
            record.moved = {100 + offset, 1000};
            record.ascent = 8;
            record.descent = 4;
            record.slant = 0.20943951f; // 12 degrees
            records.push_back(record);
        }
        // The range spans four positions to match the four records, one for each character.
        item = std::make_shared<pub_TextRenderItem>(Range(5, 9));
        run = std::make_unique<pub_TextTemplateItem>(kSite, 8.0f, pub_PointF{100, 1000}, 50.0f,
                                                     12.0f, records, item);
    }

    pub_RenderItemPtr item;
    std::unique_ptr<pub_TextTemplateItem> run;
};

TEST_F(PubTextTemplateItem, AnswersPositionsInsideAndAtTheEnd) {
    // Left and right are the origin and the origin plus the width, 100 and 100 + 50. Top is the
    // baseline less the ascent, 1000 - 8, and bottom adds the descent, 1000 + 4.
    EXPECT_EQ(run->GetBounds(), (doc_RectF{100, 992, 150, 1004}));
    EXPECT_EQ(run->GetSite(), kSite);
    struct Case {
        std::int32_t position;
        pub_Result result;
        float x;
    };
    // Position 9 lies behind the last character and has no record, so its x is the run's right
    // edge, 100 + 50. Positions 4 and 10 lie outside the run.
    const Case kCases[] = {
        {4, pub_OutOfOrder, 0}, {5, pub_Ok, 100},        {7, pub_Ok, 125},
        {9, pub_Ok, 150},       {10, pub_OutOfOrder, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.position);
        pub_PointF point{};
        EXPECT_EQ(run->GetCharPosition(c.position, point), c.result);
        if (c.result == pub_Ok) {
            EXPECT_EQ(point, (pub_PointF{c.x, 1000}));
        }
    }
    pub_CharValues values{};
    EXPECT_EQ(run->GetCharValues(8, values), pub_Ok);
    EXPECT_EQ(values, (pub_CharValues{8, 4, 120})) << "the angle in tenths of a degree";
    // Values belong to a character, so the end position is refused here although GetCharPosition
    // accepts it.
    EXPECT_EQ(run->GetCharValues(9, values), pub_OutOfOrder);
    EXPECT_EQ(run->GetCharValues(4, values), pub_OutOfOrder);
}

TEST_F(PubTextTemplateItem, HitTestPicksTheNearerEdge) {
    struct Case {
        float x;
        std::int32_t position;
    };
    // Each character is split at its middle, and a hit on the middle goes to the far edge. The
    // first spans 100 to 110, so 104 gives 5 and 105 gives 6. The second spans 110 to 125 with its
    // middle at 117.5, so 117 gives 6 and 118 gives 7. Points beyond either end give the nearest
    // end position.
    const Case kCases[] = {
        {50, 5}, {100, 5}, {104, 5}, {105, 6}, {106, 6}, {117, 6}, {118, 7}, {149, 9}, {300, 9},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(run->HitTest(c.x), c.position);
    }
}

TEST_F(PubTextTemplateItem, BoundsOfARange) {
    struct Case {
        const char* name;
        std::int32_t start, end;
        float left, right;
    };
    // A range that overlaps the run is clipped to it: 2 to 7 gives 100 to 125. One that misses it,
    // or only ends at its start, gives the bounds of the whole run. The empty range at position 9
    // is different and gives a zero-width box at the right edge.
    const Case kCases[] = {
        {"whole", 5, 9, 100, 150},          {"ends inside", 2, 7, 100, 125},
        {"starts inside", 6, 10, 110, 150}, {"inside", 6, 8, 110, 140},
        {"misses before", 1, 3, 100, 150},  {"ends at the start", 3, 5, 100, 150},
        {"misses after", 10, 11, 100, 150}, {"at the end", 9, 9, 150, 150},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const doc_RectF bounds = run->GetRangeBounds(Range(c.start, c.end));
        EXPECT_FLOAT_EQ(bounds.left, c.left);
        EXPECT_FLOAT_EQ(bounds.right, c.right);
        EXPECT_FLOAT_EQ(bounds.top, 992);
        EXPECT_FLOAT_EQ(bounds.bottom, 1004);
    }
}

TEST_F(PubTextTemplateItem, OffsetMovesTheRunAndRenderStartsAtItsOrigin) {
    EXPECT_TRUE(run->Offset(5, -2));
    EXPECT_EQ(run->GetOrigin(), (pub_PointF{105, 998}));
    EXPECT_EQ(run->HitTest(115), 6);
    SpacingRenderer renderer;
    // No pen is passed in: drawing starts at the run's own origin, here the one already moved from
    // (100, 1000) by (5, -2).
    EXPECT_EQ(run->Render(content, renderer), pub_Ok);
    ASSERT_FALSE(renderer.pens.empty());
    EXPECT_EQ(renderer.pens[0], (pub_PointF{105, 998}));
    EXPECT_EQ(renderer.sites[0], kSite);
    EXPECT_EQ(run->GetRenderItem(), item);
}
