// A story of 60,000 characters in 20 linked frames: laid out and drawn whole, laid out whole, the
// page in the middle laid out again after one character is typed in it, and a keystroke to the
// painted frame: typing, relayout, the invalid rectangles the presentation reports, and the
// repaint of the frame's invalid region on an image device at 200 pixels per inch.
#include "text/pub/presentation.h"

#include "text/pub/rectlayout.h"
#include "text/pub/sitelist.h"
#include "text/pub/tomcontent.h"

#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kCharacters = 60000;
constexpr std::size_t kFrames = 20;
// Index 10 of 0 to 19, with ten frames of text before it, so typing there has a good part of the
// story ahead of it.
constexpr std::size_t kShownFrame = kFrames / 2;

// Only the frame in the middle is on the current page.
class PageContext : public IQNContext {
public:
    // The scale of all frame coordinates here: a frame of 50000 x 70000 units is 5 x 7 inches.
    std::int32_t GetUnitsPerInch() override { return 10000; }
    // Keeps the bounding rectangle of each region reported for the shown frame, for TypeAndPaint
    // to repaint. A region without bounds adds nothing, and reports for other frames are accepted
    // and dropped.
    pub_Result InvalidateRegion(const pub_SiteHandle& site, const typ_Region& region) override {
        if (pub_SameSite(site, shown))
            if (const auto bounds = region.GetBounds())
                invalid.push_back(*bounds);
        return pub_Ok;
    }
    bool IsSiteOnCurrentPage(const pub_SiteHandle& site) override {
        return pub_SameSite(site, shown);
    }
    // There is no caret in these benchmarks: creating, showing and hiding one all report failure,
    // and the caller's pointer is left as it was.
    pub_Result CreateCaret(const pub_SiteHandle&, float, float, float, pub_Caret*&) override {
        return pub_Failed;
    }
    pub_Result ShowCaret(const pub_SiteHandle&, const Point2<float>&, pub_Caret*) override {
        return pub_Failed;
    }
    pub_Result HideCaret(pub_Caret*) override { return pub_Failed; }

    pub_SiteHandle shown;
    // Grows until someone clears it; TypeAndPaint does so before each keystroke.
    std::vector<doc_RectF> invalid; // frame units, reported for the shown frame
};

// Words of varied length in paragraphs of about 600 characters, in DejaVu Sans 10 pt.
struct Story {
    Story() {
        (void)content.Init();
        std::u16string text;
        const std::u16string words[] = {u"layout ",   u"a ",     u"frame ", u"of ",        u"text ",
                                        u"measured ", u"lines ", u"in ",    u"publishing "};
        for (std::size_t i = 0; text.size() < kCharacters; ++i) {
            // Since 7 and 9 share no factor, each run of nine steps uses each word once, in the
            // order 0, 7, 5, 3, 1, 8, 6, 4, 2. The text is the same in every run.
            text += words[(i * 7) % 9];
            // Each 90th word has its trailing space turned into a paragraph end. Ten rounds of
            // nine words at 52 characters a round make 520 characters a paragraph.
            if (i % 90 == 89)
                text.back() = u'\r';
        }
        // The last word can overshoot by up to ten characters; cutting them off gives exactly
        // 60,000.
        text.resize(kCharacters);
        pub_TextRange at;
        (void)content.GetRange(at, pub_RangeStart);
        pub_ContentStatePtr state;
        (void)content.InsertPlainText(at, text, state);
        // Taken after the insertion, so that the font and size reach the whole text.
        pub_TextRange whole;
        (void)content.GetRange(whole, pub_RangeWhole);
        pub_AttributeValue face, size;
        face.SetFontName(u"DejaVu Sans");
        size.SetFontSize(10.0f);
        (void)content.SetAttribute(whole, face, state);
        (void)content.SetAttribute(whole, size, state);
        for (std::size_t i = 0; i < kFrames; ++i) {
            pub_SiteRecord& record = sites.GetSites().emplace_back();
            // Ten digits and two more complete the last group of the id, which is why the count
            // starts at 10: the frames get 10 to 29.
            const std::string id = "00000000-0000-0000-0000-0000000001" + std::to_string(10 + i);
            record.site = pub_SiteHandle(typ_GUID(id.c_str()), nullptr);
            pub_AttributeValue vertical, spacing;
            vertical.SetVerticalAlignment(2);
            spacing.SetLineSpacing({6, 0});
            record.frameAttributes = {vertical, spacing};
            pub_LayoutRegion region;
            // Each frame has the same rectangle in its own coordinates, starting at 0, 0.
            region.shape = pub_MakeLineShape(record.site, {0, 0, 50000, 70000});
            region.id = pub_NextRegionId();
            record.regions.push_back(region);
        }
        // The handle comes from the finished list. Until this point the context has no shown frame
        // to match.
        context.shown = sites.GetSites()[kShownFrame].site;
    }

    pub_TOMContent content;
    // The context must stay declared before sites, which is constructed from it.
    PageContext context;
    pub_SiteList sites{context};
};

void LayOutAndDrawAll(benchmark::State& state) {
    Story story;
    auto device = gfx_CairoDevice::CreateImage(1000, 1400);
    rta_rtGdiPlus gdiplus(device.get());
    // Drawing passes from placed, which applies the scale, through gdiplus to the device.
    rta_rtTransform placed(&gdiplus);
    mat_Matrix2d matrix;
    // 10,000 units x 0.02 = 200 pixels per inch, so one frame fills the 1000 x 1400 image exactly.
    matrix.SetScale(0.02, 0.02);
    placed.PushTransform(&matrix);
    for (auto _ : state) {
        // A new layout manager and presentation in each iteration keep earlier results from
        // shortening the work.
        pub_LayoutManager layout(story.context, std::make_unique<pub_RectLayoutAlgorithm>());
        pub_Presentation presentation(story.context, story.content, layout, story.sites);
        presentation.RelayoutAll();
        // All 20 frames are drawn over one another at the same place, so an image the size of one
        // frame is enough.
        for (const pub_SiteRecord& record : story.sites.GetSites()) {
            pub_QNRenderer renderer(placed, story.context, record.site);
            benchmark::DoNotOptimize(presentation.RenderSite(renderer, {record.regions[0].shape}));
        }
    }
}

void LayOutAll(benchmark::State& state) {
    Story story;
    for (auto _ : state) {
        pub_LayoutManager layout(story.context, std::make_unique<pub_RectLayoutAlgorithm>());
        pub_Presentation presentation(story.context, story.content, layout, story.sites);
        benchmark::DoNotOptimize(presentation.RelayoutAll());
    }
}

void TypeInTheMiddle(benchmark::State& state) {
    Story story;
    pub_LayoutManager layout(story.context, std::make_unique<pub_RectLayoutAlgorithm>());
    pub_Presentation presentation(story.context, story.content, layout, story.sites);
    // The first full layout is not timed; it has to come before GetSiteRange, which asks which
    // text fell into the shown frame.
    presentation.RelayoutAll();
    pub_TextRange shown;
    (void)presentation.GetSiteRange(story.context.shown, shown);
    // A frame holding characters 30000 to 33000, for example, would be typed into at 31500.
    const std::int32_t middle = (shown.GetStart() + shown.GetEnd()) / 2;
    for (auto _ : state) {
        // Typing lays out the page shown; taking the character back is not timed.
        pub_TextRange at = shown;
        // Equal start and end make an empty range, an insertion point that replaces no text.
        at.SetStart(middle);
        at.SetEnd(middle);
        pub_ContentStatePtr undo;
        benchmark::DoNotOptimize(story.content.InsertPlainText(at, u"x", undo));
        state.PauseTiming();
        pub_TextRange typed = shown;
        typed.SetStart(middle);
        // Covers just the typed x. Removing it restores the 60,000 characters, so shown and middle
        // stay right for the next iteration.
        typed.SetEnd(middle + 1);
        pub_ContentStatePtr state2;
        (void)story.content.DeleteText(typed, state2);
        state.ResumeTiming();
    }
}

// The frame's pixels at 200 pixels per inch: 10,000 frame units per inch.
constexpr double kPixelsPerUnit = 0.02;

void TypeAndPaint(benchmark::State& state) {
    Story story;
    // The layout and presentation live through the whole loop, so each keystroke updates an
    // existing layout as it would in an open document.
    pub_LayoutManager layout(story.context, std::make_unique<pub_RectLayoutAlgorithm>());
    pub_Presentation presentation(story.context, story.content, layout, story.sites);
    presentation.RelayoutAll();
    auto device = gfx_CairoDevice::CreateImage(1000, 1400);
    mat_Matrix2d matrix;
    matrix.SetScale(kPixelsPerUnit, kPixelsPerUnit);
    pub_TextRange shown;
    (void)presentation.GetSiteRange(story.context.shown, shown);
    const std::int32_t middle = (shown.GetStart() + shown.GetEnd()) / 2;
    std::size_t drawnRects = 0;
    for (auto _ : state) {
        // Drops the rectangles left by the first layout and by taking back the previous character,
        // so that those collected next belong to this keystroke.
        story.context.invalid.clear();
        pub_TextRange at = shown;
        at.SetStart(middle);
        at.SetEnd(middle);
        pub_ContentStatePtr undo;
        benchmark::DoNotOptimize(story.content.InsertPlainText(at, u"x", undo));
        // The window's paint: the invalid rectangles become the device's clip, cleared, and the
        // frame is drawn through it.
        std::vector<pub_RegionShape> clip;
        // Stays empty when nothing was reported, and the painting below is then skipped.
        std::optional<gfx_Region> pixels;
        for (const doc_RectF& rect : story.context.invalid) {
            clip.push_back(pub_MakeLineShape(story.context.shown, rect));
            // Rounds outwards and adds a pixel at the right and bottom, so that partly covered
            // pixels are repainted: units 1010 to 2030 are pixels 20.2 to 40.6 and become 20 to
            // 42.
            const gfx_Region one = gfx_Region::FromRect(
                {static_cast<std::int32_t>(std::floor(rect.left * kPixelsPerUnit)),
                 static_cast<std::int32_t>(std::floor(rect.top * kPixelsPerUnit)),
                 static_cast<std::int32_t>(std::ceil(rect.right * kPixelsPerUnit)) + 1,
                 static_cast<std::int32_t>(std::ceil(rect.bottom * kPixelsPerUnit)) + 1});
            pixels = pixels ? gfx_Region::Combine(*pixels, one, gfx_CombineMode::Or) : one;
        }
        drawnRects += clip.size();
        if (pixels) {
            // Copy replaces the clip that the previous iteration left on the device.
            device->ExtSelectClipRegion(&*pixels, gfx_CombineMode::Copy);
            rta_rtGdiPlus gdiplus(device.get());
            rta_rtTransform placed(&gdiplus);
            placed.PushTransform(&matrix);
            placed.SetFillColor(typ_RGBA(255, 255, 255, 255));
            // The fill goes through the scaling target, so the pixel box is turned back into frame
            // units: pixel 20 becomes 1000. The box may span gaps between the rectangles, but the
            // device's clip keeps the white inside them.
            const gfx_Rect& box = pixels->GetBox();
            placed.RectangleI({static_cast<std::int32_t>(box.left / kPixelsPerUnit),
                               static_cast<std::int32_t>(box.top / kPixelsPerUnit),
                               static_cast<std::int32_t>(box.right / kPixelsPerUnit),
                               static_cast<std::int32_t>(box.bottom / kPixelsPerUnit)});
            pub_QNRenderer renderer(placed, story.context, story.context.shown);
            // The presentation gets the invalid rectangles in frame units, while the device holds
            // the same area as its clip in pixels.
            benchmark::DoNotOptimize(presentation.RenderSite(renderer, clip));
            gdiplus.EndDraw();
        }
        state.PauseTiming();
        pub_TextRange typed = shown;
        typed.SetStart(middle);
        // Taking the character back reports invalid rectangles too; they are neither timed nor
        // painted.
        typed.SetEnd(middle + 1);
        pub_ContentStatePtr state2;
        (void)story.content.DeleteText(typed, state2);
        state.ResumeTiming();
    }
    // The total is divided by the number of iterations, which gives the rectangles per keystroke.
    state.counters["rects"] =
        benchmark::Counter(static_cast<double>(drawnRects), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(LayOutAndDrawAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LayOutAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TypeInTheMiddle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Five repetitions are reported through their aggregates, without a line for each run.
BENCHMARK(TypeAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
