#include "text/pub/renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const pub_SiteHandle kSite(typ_GUID("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"), nullptr);

// Logs what reaches it; text advances the pen 10 units per character.
class LoggingRenderer : public pub_Renderer {
public:
    void MoveTo(const pub_SiteHandle&, const pub_PointF&) override { log.push_back("MoveTo"); }
    void LineTo(const pub_SiteHandle&, const pub_PointF&) override { log.push_back("LineTo"); }
    void BezierTo(const pub_SiteHandle&, const pub_PointF[3]) override {}
    void PolylineTo(const pub_SiteHandle&, const pub_PointF*, std::size_t) override {}
    void PolyBezierTo(const pub_SiteHandle&, const pub_PointF*, std::size_t) override {}
    void Polygon(const pub_SiteHandle&, const std::vector<pub_PointF>&) override {}
    void Rectangle(const pub_SiteHandle&, const pub_PointF& a, const pub_PointF& b) override {
        log.push_back("Rectangle");
        rectangles.push_back({a.x, a.y, b.x, b.y});
    }
    void PolyDraw(const pub_SiteHandle&, const pub_PointF*, const std::uint8_t*,
                  std::size_t) override {}
    pub_PointF DrawText(const pub_SiteHandle&, const pub_PointF& pen,
                        const std::u16string& text) override {
        log.push_back("DrawText");
        texts.push_back(text);
        return {pen.x + 10.0f * static_cast<float>(text.size()), pen.y};
    }
    void SetFont(const pub_FontDescription& font) override {
        log.push_back("SetFont");
        fonts.push_back(font);
    }
    void SetTextColour(const typ_RGBA& colour) override {
        log.push_back("SetTextColour");
        textColours.push_back(colour);
    }
    void SetBackColour(const typ_RGBA&) override { log.push_back("SetBackColour"); }
    void SetLineWidth(float) override {}
    void SetLineStyle(std::int32_t) override {}
    bool IsVisible(const doc_RectF&) override { return true; }
    std::shared_ptr<pub_RenderState> SaveState() override { return nullptr; }
    void RestoreState(const std::shared_ptr<pub_RenderState>&) override {}

    std::vector<std::string> log;
    std::vector<std::u16string> texts;
    std::vector<pub_FontDescription> fonts;
    std::vector<typ_RGBA> textColours;
    std::vector<doc_RectF> rectangles;
};

pub_FontDescription DejaVu(bool underline = false) {
    return pub_FontDescription(u"DejaVu Sans", 12, 400, typ_RGBA(1, 2, 3, 255).ToPacked(), 0, 0,
                               false, underline, true);
}

} // namespace

TEST(PubQNProxy, AnswersDefaultsWithoutAContext) {
    pub_QNProxy proxy;
    pub_Caret* caret = nullptr;
    EXPECT_EQ(proxy.GetUnitsPerInch(), 10000);
    EXPECT_TRUE(proxy.IsSiteOnCurrentPage(kSite));
    EXPECT_EQ(proxy.CreateCaret(kSite, 10, 1, 0, caret), pub_Failed);
    EXPECT_EQ(proxy.ShowCaret(kSite, {}, caret), pub_Failed);
    EXPECT_EQ(proxy.HideCaret(caret), pub_Failed);
}

TEST(PubQNRenderMetrics, MeasuresNothingWithoutTextOrFont) {
    pub_QNProxy proxy;
    pub_QNRenderMetrics metrics(proxy, kSite);
    EXPECT_EQ(metrics.GetBounds(), doc_RectF{});
    const pub_PointF unset = metrics.DrawText(kSite, {100, 200}, u"Hi");
    EXPECT_EQ(unset, (pub_PointF{0, 0}));
    metrics.SetFont(DejaVu());
    EXPECT_EQ(metrics.DrawText(kSite, {100, 200}, u""), (pub_PointF{0, 0}));
    EXPECT_EQ(metrics.GetBounds(), doc_RectF{});
    EXPECT_TRUE(metrics.GetCharRecords().empty());
}

TEST(PubQNRenderMetrics, RecordsEveryCharacterAlongThePen) {
    pub_QNProxy proxy;
    pub_QNRenderMetrics metrics(proxy, kSite);
    metrics.SetFont(DejaVu());
    const pub_PointF end = metrics.DrawText(kSite, {100, 2000}, u"Hi\r");
    const auto records = metrics.GetCharRecords();
    ASSERT_EQ(records.size(), 3u);
    float x = 100;
    for (const pub_CharRecord& record : records) {
        EXPECT_FLOAT_EQ(record.origin.x, x);
        EXPECT_FLOAT_EQ(record.origin.y, 2000);
        EXPECT_EQ(record.moved, record.origin);
        EXPECT_GT(record.advance, 0); // the final mark is measured as a space
        EXPECT_GT(record.ascent, 0);
        x += record.advance;
    }
    EXPECT_FLOAT_EQ(end.x, x);
    EXPECT_FLOAT_EQ(end.y, 2000);
    const doc_RectF bounds = metrics.GetBounds();
    EXPECT_FLOAT_EQ(bounds.left, 100);
    EXPECT_FLOAT_EQ(bounds.right, end.x);
    EXPECT_FLOAT_EQ(bounds.top, 2000 - records[0].ascent);
    EXPECT_GT(bounds.bottom, 2000 + records[0].descent - 1);

    metrics.Reset();
    EXPECT_EQ(metrics.GetBounds(), doc_RectF{});
    EXPECT_TRUE(metrics.GetCharRecords().empty());
}

TEST(PubQNRenderMetrics, RestoresASavedState) {
    pub_QNProxy proxy;
    pub_QNRenderMetrics metrics(proxy, kSite);
    metrics.SetFont(DejaVu());
    const auto saved = metrics.SaveState();
    const float width = metrics.DrawText(kSite, {}, u"W").x;
    metrics.SetFont(pub_FontDescription(u"DejaVu Sans", 36, 400, 0, 0, 0, false, false, true));
    EXPECT_GT(metrics.DrawText(kSite, {}, u"W").x, width);
    metrics.RestoreState(saved);
    EXPECT_FLOAT_EQ(metrics.DrawText(kSite, {}, u"W").x, width);
}

TEST(PubUnderlineDecoratorRenderer, UnderlinesUpToAFinalMark) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> drawn;
        float underlineEnd; // 0: no underline
        float penEnd;
    };
    const Case kCases[] = {
        {"plain", u"Hi", {u"Hi"}, 120, 120},
        {"carriage return", u"Hi\r", {u"Hi", u"\r"}, 120, 130},
        {"line feed", u"Hi\n", {u"Hi", u"\n"}, 120, 130},
        {"mark alone", u"\r", {u"\r"}, 0, 110},
        {"empty", u"", {}, 0, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LoggingRenderer inner;
        pub_UnderlineDecoratorRenderer decorator(inner);
        decorator.SetFont(DejaVu(true));
        const pub_PointF end = decorator.DrawText(kSite, {100, 500}, c.text);
        EXPECT_EQ(inner.texts, c.drawn);
        EXPECT_FLOAT_EQ(end.x, c.penEnd);
        if (c.underlineEnd == 0) {
            EXPECT_TRUE(inner.rectangles.empty());
            continue;
        }
        ASSERT_EQ(inner.rectangles.size(), 1u);
        const doc_RectF line = inner.rectangles[0];
        EXPECT_FLOAT_EQ(line.left, 100);
        EXPECT_FLOAT_EQ(line.right, c.underlineEnd);
        EXPECT_GT(line.top, 500);                                     // below the baseline
        EXPECT_GT(line.bottom, line.top);                             // with a thickness
        EXPECT_EQ(inner.textColours.front(), typ_RGBA(1, 2, 3, 255)); // the text's colour
        EXPECT_EQ(inner.textColours.back(), typ_RGBA());              // then the remembered one
    }
}

TEST(PubRenderAttributesAdaptor, ColoursSelectedText) {
    const typ_RGBA red(200, 10, 20, 255);
    const typ_RGBA blue(0, 0, 250, 255);
    const typ_RGBA clear(0, 0, 250, 0);
    struct Case {
        const char* name;
        bool selected;
        typ_RGBA back;
        typ_RGBA text, background;
    };
    const Case kCases[] = {
        {"plain", false, blue, red, blue},
        {"selected on a colour", true, blue, typ_RGBA(55, 245, 235, 255),
         typ_RGBA(255, 255, 5, 255)},
        {"selected on nothing", true, clear, typ_RGBA(55, 245, 235, 255), red},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        LoggingRenderer inner;
        pub_RenderAttributesAdaptor adaptor(inner);
        adaptor.SetFontName(u"DejaVu Sans");
        adaptor.SetForeColour(red);
        adaptor.SetBackColour(c.back);
        adaptor.SetSelected(c.selected);
        adaptor.SetBold(true);
        EXPECT_EQ(&adaptor.GetRenderer(), &inner);
        ASSERT_EQ(inner.fonts.size(), 1u);
        EXPECT_EQ(inner.fonts[0].GetTextColor(), c.text.ToPacked());
        EXPECT_EQ(inner.fonts[0].GetBackColor(), c.background.ToPacked());
        EXPECT_EQ(inner.fonts[0].GetWeight(), 700);
    }
}

TEST(PubRenderAttributesAdaptor, RebuildsTheFontOnlyAfterAChange) {
    LoggingRenderer inner;
    pub_RenderAttributesAdaptor adaptor(inner);
    EXPECT_TRUE(adaptor.SetFontName(u"DejaVu Sans"));
    EXPECT_FALSE(adaptor.SetFontName(u"DejaVu Sans"));
    adaptor.SetSize(12);
    (void)adaptor.GetRenderer();
    adaptor.SetSize(12);
    (void)adaptor.GetRenderer();
    EXPECT_EQ(inner.fonts.size(), 1u);
    adaptor.SetUnderline(true);
    pub_Renderer& underlining = adaptor.GetRenderer();
    EXPECT_NE(&underlining, &inner);
    ASSERT_EQ(inner.fonts.size(), 2u);
    EXPECT_TRUE(inner.fonts[1].IsUnderline());
    underlining.DrawText(kSite, {0, 100}, u"ab");
    EXPECT_EQ(inner.rectangles.size(), 1u);
}
