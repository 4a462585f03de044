/*
 * Checks how text attributes become drawing calls, and that measured text and drawn text agree. An
 * adaptor gathers attributes and hands the finished font to a renderer when GetRenderer is called,
 * putting an underline decorator in between if one is needed. One group of tests ends that chain
 * in a logging renderer with fixed character widths, so results can be worked out by hand. The
 * other group runs the real renderer onto a recording target and compares pens, colours and
 * outlines with the measuring renderer or a directly built outline. Tests that look at one drawing
 * call clear the target's log after the font is set.
 */
#include "text/pub/renderer.h"

#include "text/pub/qnproxy.h"

#include "core/rta/recordingtarget.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // The corners are kept in the order given, unsorted, so a caller that swapped them would show
    // up as a right edge left of the left edge.
    void Rectangle(const pub_SiteHandle&, const pub_PointF& a, const pub_PointF& b) override {
        log.push_back("Rectangle");
        rectangles.push_back({a.x, a.y, b.x, b.y});
    }
    void PolyDraw(const pub_SiteHandle&, const pub_PointF*, const std::uint8_t*,
                  std::size_t) override {}
    // The fixed width lets a test predict every pen: three characters from 100 end at 130,
    // whatever font is set. The height of the pen never changes.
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
    // Only the call is logged here; background colours are checked through the font descriptions
    // instead.
    void SetBackColour(const typ_RGBA&) override { log.push_back("SetBackColour"); }
    void SetLineWidth(float) override {}
    void SetLineStyle(std::int32_t) override {}
    bool IsVisible(const doc_RectF&) override { return true; }
    // This fake has no state to keep, so saving and restoring is tested on the measuring renderer
    // instead.
    std::shared_ptr<pub_RenderState> SaveState() override { return nullptr; }
    void RestoreState(const std::shared_ptr<pub_RenderState>&) override {}

    std::vector<std::string> log;
    std::vector<std::u16string> texts;
    std::vector<pub_FontDescription> fonts;
    std::vector<typ_RGBA> textColours;
    std::vector<doc_RectF> rectangles;
};

// The unusual text colour 1, 2, 3 lets a test tell the font's own colour from a default one.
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
    // With no font or no text the answer is the origin, not the pen that was passed in. Code that
    // chains runs must not take this result as its next pen. The underline decorator differs: for
    // empty text it answers the pen unchanged.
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
    // Follows the pen by hand: each record must start where the advances of those before it end,
    // and the total must equal the returned pen.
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
    // A lower limit only, with one unit of slack: the box has to reach the descent but may go
    // further.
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
    // Drawing starts at x 0, so the returned x is the width itself and can be compared across
    // fonts.
    const float width = metrics.DrawText(kSite, {}, u"W").x;
    metrics.SetFont(pub_FontDescription(u"DejaVu Sans", 36, 400, 0, 0, 0, false, false, true));
    EXPECT_GT(metrics.DrawText(kSite, {}, u"W").x, width);
    // The saved state must include the font: if it did not, the next draw would still use size 36
    // and come out wider.
    metrics.RestoreState(saved);
    EXPECT_FLOAT_EQ(metrics.DrawText(kSite, {}, u"W").x, width);
}

// A final carriage return or line feed is drawn in a call of its own, after the underlined part.
// With 10 units per character from 100, "Hi" and a mark give a line from 100 to 120 and a pen at
// 130. The mark still moves the pen, but a mark alone gets no line.
TEST(PubUnderlineDecoratorRenderer, UnderlinesUpToAFinalMark) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> drawn;
        // Zero can serve as the marker because every real line starts at 100 and so ends beyond
        // it.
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
        // SetTextColour was not called on the decorator, so the colour it puts back is a default
        // one. Without that step, later drawing would keep the underline's colour.
        EXPECT_EQ(inner.textColours.back(), typ_RGBA());              // then the remembered one
    }
}

// Selection inverts each colour channel and keeps the alpha: 200, 10, 20 becomes 55, 245, 235. A
// background with zero alpha has nothing visible to invert, so the original text colour becomes
// the background and the inverse is drawn on it.
TEST(PubRenderAttributesAdaptor, ColoursSelectedText) {
    const typ_RGBA red(200, 10, 20, 255);
    const typ_RGBA blue(0, 0, 250, 255);
    // Same channels as the blue above, so only the alpha can make the two selected cases differ.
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
        // Without an underline no decorator is needed and the adaptor hands back the renderer it
        // was given. This call is also what sends the font, which is why exactly one is logged
        // after five setters.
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
    // A setter answers whether the value changed, so repeating a name gives false.
    EXPECT_FALSE(adaptor.SetFontName(u"DejaVu Sans"));
    adaptor.SetSize(12);
    (void)adaptor.GetRenderer();
    // Setting the same size again must not mark the font as changed, so the second GetRenderer
    // sends nothing and the count stays at one.
    adaptor.SetSize(12);
    (void)adaptor.GetRenderer();
    EXPECT_EQ(inner.fonts.size(), 1u);
    adaptor.SetUnderline(true);
    // The underline changes both the font and the renderer returned. Text has to be drawn through
    // this reference to get its line; drawing on the inner renderer directly would leave it out.
    pub_Renderer& underlining = adaptor.GetRenderer();
    EXPECT_NE(&underlining, &inner);
    ASSERT_EQ(inner.fonts.size(), 2u);
    EXPECT_TRUE(inner.fonts[1].IsUnderline());
    underlining.DrawText(kSite, {0, 100}, u"ab");
    EXPECT_EQ(inner.rectangles.size(), 1u);
}

namespace {

// Keeps the points of every path and the rectangles drawn, besides the call log.
class CapturingTarget : public rta_RecordingTarget {
public:
    // The points are copied because a span only views the caller's memory. Passing the call on to
    // the base class keeps the log complete.
    void PolyDraw(std::span<const Point2<float>> points,
                  std::span<const std::uint8_t> types) override {
        paths.emplace_back(points.begin(), points.end());
        rta_RecordingTarget::PolyDraw(points, types);
    }
    void Rectangle(const doc_RectF& rect) override {
        rectangles.push_back(rect);
        rta_RecordingTarget::Rectangle(rect);
    }
    // The calls without the replay of paths, by name.
    std::vector<std::string> Names() const {
        // Each call is cut at its first space or bracket; a call with neither is kept whole. Path
        // segments are dropped so that expected lists don't depend on how many points a glyph has,
        // which also hides segments drawn outside a path.
        std::vector<std::string> names;
        for (const std::string& call : GetCalls()) {
            const std::string name = call.substr(0, call.find_first_of(" ("));
            if (name != "MoveTo" && name != "LineTo" && name != "BezierTo" && name != "CloseFigure")
                names.push_back(name);
        }
        return names;
    }
    std::vector<std::vector<Point2<float>>> paths;
    std::vector<doc_RectF> rectangles;
};

// Lets the recording target itself write the log entry for a colour, so tests can compare entries
// without knowing their format.
std::string FillCall(const typ_RGBA& colour) {
    rta_RecordingTarget probe;
    probe.SetFillColor(colour);
    return probe.GetCalls().front();
}

const typ_RGBA kBlack(0, 0, 0, 255);
const typ_RGBA kYellow(255, 255, 0, 255);

pub_FontDescription Coloured(const typ_RGBA& text, const typ_RGBA& back, std::int32_t spacing = 0) {
    return pub_FontDescription(u"DejaVu Sans", 12, 400, text.ToPacked(), back.ToPacked(), spacing,
                               false, false, true);
}

} // namespace

TEST(PubQNRenderer, DrawsABoxThenTheTextAsOnePath) {
    CapturingTarget target;
    pub_QNProxy proxy;
    pub_QNRenderer renderer(target, proxy, kSite);
    renderer.SetFont(Coloured(kBlack, kYellow));
    // Removes whatever setting the font logged, so that the first entry below belongs to DrawText.
    target.ClearCalls();
    const pub_PointF end = renderer.DrawText(kSite, {100.5f, 2000}, u"Hi");
    // The order matters: the box comes first or it would cover the text. Fill and pen colours are
    // set again for the path, and once more after it is painted.
    const std::vector<std::string> expected = {
        "SetFillColor",      "SetPenColor",  "RectangleI", "SetFillColor", "SetPenColor",
        "BeginPath",         "PolyDraw",     "EndPath",    "SetFillColor", "SetPenColor",
        "StrokeAndFillPath", "SetFillColor", "SetPenColor"};
    EXPECT_EQ(target.Names(), expected);
    EXPECT_EQ(target.GetCalls().front(), FillCall(kYellow));
    ASSERT_EQ(target.paths.size(), 1u);
    EXPECT_FALSE(target.paths[0].empty());

    // What the measuring renderer measures is where the drawing renderer's pen ends.
    pub_QNRenderMetrics metrics(proxy, kSite);
    metrics.SetFont(Coloured(kBlack, kYellow));
    // An exact comparison, fraction included: layout places the next run by the measured pen, so
    // even a small difference would open gaps.
    EXPECT_EQ(metrics.DrawText(kSite, {100.5f, 2000}, u"Hi"), end);
    EXPECT_GT(end.x, 100.5f);

    target.ClearCalls();
    // A default colour as background means no box at all, so the calls start with the text's own
    // colours.
    renderer.SetFont(Coloured(kBlack, typ_RGBA()));
    renderer.DrawText(kSite, {0, 0}, u"Hi");
    const std::vector<std::string> plain = target.Names();
    EXPECT_EQ(plain.front(), "SetFillColor");
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "RectangleI"), 0);
    EXPECT_EQ(renderer.DrawText(kSite, {5, 5}, u""), (pub_PointF{0, 0}));
}

// Forty wide letters are more than one path takes. The pieces, put end to end, must match a single
// outline point for point, including the extra spacing of 20 where one path stops and the next
// begins.
TEST(PubQNRenderer, CutsALongRunIntoPathsWithoutASeam) {
    CapturingTarget target;
    pub_QNProxy proxy;
    pub_QNRenderer renderer(target, proxy, kSite);
    const pub_FontDescription font = Coloured(kBlack, typ_RGBA(), 20);
    renderer.SetFont(font);
    const std::u16string text(40, u'W');
    const pub_PointF pen{300, 4000};
    renderer.DrawText(kSite, pen, text);
    ASSERT_GE(target.paths.size(), 2u);

    // The same characters as one outline.
    auto dc = pub_MakeMeasuringDC(pub_kDefaultUnitsPerInch);
    pub_FontHolder face;
    ASSERT_EQ(pub_CreateFontForDescription(font, face, pub_kDefaultUnitsPerInch), pub_kFontOk);
    // The font has to be selected before measuring, since the advances come from the device
    // context.
    dc->SelectFont(face);
    pub_Measurement measured;
    ASSERT_TRUE(pub_MeasureText(*dc, -1, 20, text, measured));
    const fnt_Outline whole =
        face->GetStringOutline(text, {0, 0}, measured.advances, 20, fnt_Curves::Flattened);
    std::vector<Point2<float>> drawn;
    for (const auto& path : target.paths)
        drawn.insert(drawn.end(), path.begin(), path.end());
    // Equal counts show that cutting neither drops nor repeats a glyph. They also guard the loop
    // below, which indexes both lists together.
    ASSERT_EQ(drawn.size(), whole.path.points.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // The whole outline was built at the origin, so the pen is added before comparing. An
        // advance lost at a cut would shift all later points well past half a unit.
        ASSERT_NEAR(drawn[i].x, static_cast<float>(whole.path.points[i].x) + pen.x, 0.5f) << i;
        ASSERT_NEAR(drawn[i].y, static_cast<float>(whole.path.points[i].y) + pen.y, 0.5f) << i;
    }
}

TEST(PubQNRenderer, UnderlineStopsBeforeAFinalMarkDrawnAsASpace) {
    CapturingTarget target;
    pub_QNProxy proxy;
    pub_QNRenderer renderer(target, proxy, kSite);
    pub_RenderAttributesAdaptor adaptor(renderer);
    adaptor.SetFontName(u"DejaVu Sans");
    adaptor.SetSize(12);
    adaptor.SetForeColour(kBlack);
    adaptor.SetUnderline(true);
    const pub_PointF end = adaptor.GetRenderer().DrawText(kSite, {0, 1000}, u"Hi\r");

    pub_QNRenderMetrics metrics(proxy, kSite);
    metrics.SetFont(
        pub_FontDescription(u"DejaVu Sans", 12, 400, kBlack.ToPacked(), 0, 0, false, true, false));
    // Both texts are measured from x 0, so each result is a plain width and the two can be added
    // to give the expected pen.
    const float hi = metrics.DrawText(kSite, {0, 1000}, u"Hi").x;
    const float space = metrics.DrawText(kSite, {0, 1000}, u" ").x;
    // Only Rectangle is captured, not RectangleI, so background boxes would not be counted as
    // underlines.
    ASSERT_EQ(target.rectangles.size(), 1u);
    EXPECT_FLOAT_EQ(target.rectangles[0].left, 0);
    EXPECT_FLOAT_EQ(target.rectangles[0].right, hi);
    EXPECT_FLOAT_EQ(end.x, hi + space);
    EXPECT_EQ(target.paths.size(), 2u); // the text, then the mark as a space
}

TEST(PubQNRenderer, SelectedTextOnNoBackgroundIsDrawnInverseOnItsForeColour) {
    CapturingTarget target;
    pub_QNProxy proxy;
    pub_QNRenderer renderer(target, proxy, kSite);
    pub_RenderAttributesAdaptor adaptor(renderer);
    const typ_RGBA red(200, 10, 20, 255);
    adaptor.SetFontName(u"DejaVu Sans");
    adaptor.SetSize(12);
    adaptor.SetForeColour(red);
    // Zero alpha makes this count as no background. Its channels differ from the red, so using
    // them by mistake would fail the colour check.
    adaptor.SetBackColour(typ_RGBA(9, 9, 9, 0));
    adaptor.SetSelected(true);
    pub_Renderer& drawing = adaptor.GetRenderer();
    // Cleared after GetRenderer, because that call sets the font and could log entries ahead of
    // the box colour.
    target.ClearCalls();
    drawing.DrawText(kSite, {0, 1000}, u"Hi");
    const auto& calls = target.GetCalls();
    // Entries carry their arguments after the name, so the box is found by its prefix.
    const auto box = std::find_if(calls.begin(), calls.end(),
                                  [](const std::string& c) { return c.starts_with("RectangleI"); });
    ASSERT_NE(box, calls.end());
    EXPECT_EQ(calls.front(), FillCall(red));
    // Relies on the text's fill colour being set directly after the box; a call logged between
    // them would break this check.
    EXPECT_EQ(*(box + 1), FillCall(typ_RGBA(55, 245, 235, 255)));
}
