// A story of 60,000 characters in 20 linked frames: laid out and drawn whole, laid out whole, and
// the page in the middle laid out again after one character is typed in it.
#include "text/pub/presentation.h"

#include "text/pub/rectlayout.h"
#include "text/pub/sitelist.h"
#include "text/pub/tomcontent.h"

#include "core/mat/transform.h"
#include "core/rta/gdiplustarget.h"
#include "core/rta/proxies.h"
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr std::int32_t kCharacters = 60000;
constexpr std::size_t kFrames = 20;
constexpr std::size_t kShownFrame = kFrames / 2;

// Only the frame in the middle is on the current page.
class PageContext : public IQNContext {
public:
    std::int32_t GetUnitsPerInch() override { return 10000; }
    pub_Result InvalidateRegion(const pub_SiteHandle&, const typ_Region&) override {
        return pub_Ok;
    }
    bool IsSiteOnCurrentPage(const pub_SiteHandle& site) override {
        return pub_SameSite(site, shown);
    }
    pub_Result CreateCaret(const pub_SiteHandle&, float, float, float, pub_Caret*&) override {
        return pub_Failed;
    }
    pub_Result ShowCaret(const pub_SiteHandle&, const Point2<float>&, pub_Caret*) override {
        return pub_Failed;
    }
    pub_Result HideCaret(pub_Caret*) override { return pub_Failed; }

    pub_SiteHandle shown;
};

// Words of varied length in paragraphs of about 600 characters, in DejaVu Sans 10 pt.
struct Story {
    Story() {
        (void)content.Init();
        std::u16string text;
        const std::u16string words[] = {u"layout ",   u"a ",     u"frame ", u"of ",        u"text ",
                                        u"measured ", u"lines ", u"in ",    u"publishing "};
        for (std::size_t i = 0; text.size() < kCharacters; ++i) {
            text += words[(i * 7) % 9];
            if (i % 90 == 89)
                text.back() = u'\r';
        }
        text.resize(kCharacters);
        pub_TextRange at;
        (void)content.GetRange(at, pub_RangeStart);
        pub_ContentStatePtr state;
        (void)content.InsertPlainText(at, text, state);
        pub_TextRange whole;
        (void)content.GetRange(whole, pub_RangeWhole);
        pub_AttributeValue face, size;
        face.SetFontName(u"DejaVu Sans");
        size.SetFontSize(10.0f);
        (void)content.SetAttribute(whole, face, state);
        (void)content.SetAttribute(whole, size, state);
        for (std::size_t i = 0; i < kFrames; ++i) {
            pub_SiteRecord& record = sites.GetSites().emplace_back();
            const std::string id = "00000000-0000-0000-0000-0000000001" + std::to_string(10 + i);
            record.site = pub_SiteHandle(typ_GUID(id.c_str()), nullptr);
            pub_AttributeValue vertical, spacing;
            vertical.SetVerticalAlignment(2);
            spacing.SetLineSpacing({6, 0});
            record.frameAttributes = {vertical, spacing};
            pub_LayoutRegion region;
            region.shape = pub_MakeLineShape(record.site, {0, 0, 50000, 70000});
            region.id = pub_NextRegionId();
            record.regions.push_back(region);
        }
        context.shown = sites.GetSites()[kShownFrame].site;
    }

    pub_TOMContent content;
    PageContext context;
    pub_SiteList sites{context};
};

void LayOutAndDrawAll(benchmark::State& state) {
    Story story;
    auto device = gfx_CairoDevice::CreateImage(1000, 1400);
    rta_rtGdiPlus gdiplus(device.get());
    rta_rtTransform placed(&gdiplus);
    mat_Matrix2d matrix;
    matrix.SetScale(0.02, 0.02);
    placed.PushTransform(&matrix);
    for (auto _ : state) {
        pub_LayoutManager layout(story.context, std::make_unique<pub_RectLayoutAlgorithm>());
        pub_Presentation presentation(story.context, story.content, layout, story.sites);
        presentation.RelayoutAll();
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
    presentation.RelayoutAll();
    pub_TextRange shown;
    (void)presentation.GetSiteRange(story.context.shown, shown);
    const std::int32_t middle = (shown.GetStart() + shown.GetEnd()) / 2;
    for (auto _ : state) {
        // Typing lays out the page shown; taking the character back is not timed.
        pub_TextRange at = shown;
        at.SetStart(middle);
        at.SetEnd(middle);
        pub_ContentStatePtr undo;
        benchmark::DoNotOptimize(story.content.InsertPlainText(at, u"x", undo));
        state.PauseTiming();
        pub_TextRange typed = shown;
        typed.SetStart(middle);
        typed.SetEnd(middle + 1);
        pub_ContentStatePtr state2;
        (void)story.content.DeleteText(typed, state2);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(LayOutAndDrawAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LayOutAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TypeInTheMiddle)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
