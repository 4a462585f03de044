// Redrawing a full letter page of 500 or 10,000 graphic sites (4 to 8 filled and outlined elements
// each, every seventh rotated, every tenth in a group) at zoom 100 into a 2550 x 3300 back buffer
// at 300 dpi, through the invalidation, the page walk and the object renderers, against drawing
// the same shapes with cairo directly, anti-aliased, on an image of the same size. The last
// benchmark alternates both in every iteration, so that both see the same machine load.
#include "view/vcw/backbuffer.h"
#include "view/vcw/objectrender.h"
#include "view/vcw/renderperformer.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"

#include "core/gel/builder.h"
#include "core/gel/primitives.h"
#include "core/gel/record.h"
#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr std::int32_t kUnits = 10000; // page units per inch
constexpr double kScale = 300.0 / kUnits;
constexpr double kSiteSize = 0.4 * kUnits; // at 500 sites; more sites are smaller

// One element: a polygon in the unit square of its site, its fill and pen palette entries.
struct Shape {
    std::vector<Point2<float>> points;
    std::uint16_t fill = 0;
    std::uint16_t pen = 0;
};

// A site: its top-left corner in page units, its rotation and whether it sits in a group.
struct Site {
    double x = 0;
    double y = 0;
    double rotation = 0;
    bool grouped = false;
    std::vector<Shape> shapes;
};

// Sites shrink with their number so that every count fills the same page. Sizes and places are
// whole page units, as the project stores them, so that both sides draw the very same edges.
double Shrink(int sites) {
    return std::sqrt(500.0 / sites);
}
double SiteSize(int sites) {
    return std::round(kSiteSize * Shrink(sites));
}

std::vector<Site> MakeLayout(int count) {
    std::vector<Site> sites;
    const double shrink = Shrink(count);
    const int columns = static_cast<int>(20 / shrink);
    for (int i = 0; i < count; ++i) {
        Site site;
        site.x = std::round((i % columns) * 0.41 * shrink * kUnits + 0.1 * kUnits);
        site.y = std::round((i / columns) * 0.43 * shrink * kUnits + 0.1 * kUnits);
        site.rotation = i % 7 == 0 ? std::numbers::pi / 8 : 0.0;
        site.grouped = i % 10 == 0;
        const int elements = 4 + i % 5;
        for (int e = 0; e < elements; ++e) {
            const float inset = 0.05f * static_cast<float>(e);
            Shape shape;
            shape.points = {{inset, inset},
                            {1 - inset, inset + 0.1f},
                            {1 - inset, 1 - inset},
                            {inset + 0.2f, 1 - inset},
                            {inset, inset}};
            shape.fill = static_cast<std::uint16_t>(35 + (i + e) % 200);
            shape.pen = 17;
            site.shapes.push_back(std::move(shape));
        }
        sites.push_back(std::move(site));
    }
    return sites;
}

// The layout as a one-page project of the simple document type.
struct World {
    explicit World(int sites) : layout(MakeLayout(sites)), siteSize(SiteSize(sites)) {
        static const bool registered = [] {
            doc_RegisterDocumentModel();
            rep_RegisterRepository();
            eff_RegisterEffects();
            return true;
        }();
        (void)registered;
        document = doc_test::MakeProject(filter, 1, 0);
        cursors.AttachDocument(*document);
        auto& doc = *document;
        page = cursors.GetPageIterator().GetCurrent();
        std::int16_t index = 0;
        const auto layer = cursors.GetCurrentWithIndex(guid_LayerType, index);
        for (const Site& site : layout) {
            const auto graphic = doc.CreateObject(guid_GraphicType);
            auto& object = static_cast<rep_GraphicObject&>(*graphic.GetObject());
            for (const Shape& shape : site.shapes) {
                gel_pcBuilder builder;
                builder.Begin('m');
                std::vector<Point2<float>> points;
                for (const auto& p : shape.points)
                    points.push_back({p.x * 1000, p.y * 1000});
                builder.AddPoints(std::span(points).first(1));
                builder.Begin('l');
                builder.AddPoints(std::span(points).subspan(1));
                auto* element = object.AddElement();
                element->SetPrimitives(builder.Finish());
                auto record = std::make_unique<gel_ElementRecord>();
                record->fill = 1;
                record->stroke = 1;
                record->colors = {{shape.fill, shape.pen}};
                element->SetRecord(std::move(record));
            }
            prs_SetLongByProxy(graphic, pk_originalwidth, 1000);
            prs_SetLongByProxy(graphic, pk_originalheight, 1000);
            prs_ObjectProxy parent = layer;
            double x = site.x;
            double y = site.y;
            if (site.grouped) {
                parent = doc.CreateObject(guid_PlacementType);
                layer.GetObject()->AddChild(*parent.GetObject());
                prs_SetLongByProxy(parent, pk_xpos, static_cast<std::int32_t>(x));
                prs_SetLongByProxy(parent, pk_ypos, static_cast<std::int32_t>(y));
                for (const auto* key :
                     {&pk_width, &pk_height, &pk_originalwidth, &pk_originalheight})
                    prs_SetLongByProxy(parent, *key, static_cast<std::int32_t>(siteSize));
                prs_SetBoolByProxy(parent, pk_visible, true);
                x = y = 0;
            }
            const auto placed = tpl_CreateSite(doc, parent, graphic, -1);
            prs_SetLongByProxy(placed, pk_xpos, static_cast<std::int32_t>(x));
            prs_SetLongByProxy(placed, pk_ypos, static_cast<std::int32_t>(y));
            prs_SetLongByProxy(placed, pk_width, static_cast<std::int32_t>(siteSize));
            prs_SetLongByProxy(placed, pk_height, static_cast<std::int32_t>(siteSize));
            prs_SetBoolByProxy(placed, pk_visible, true);
            placed.GetObject()->SetProperty(
                pk_rotationangle,
                xtp_Property(pk_rotationangle, xtp_Quantity(static_cast<float>(site.rotation))));
        }
        buffer.Resize(kWidth, kHeight);
    }

    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    flt_QN6Filter filter;
    std::vector<Site> layout;
    double siteSize;
    std::unique_ptr<doc_DocDocument> document;
    doc_CursorManager cursors;
    prs_ObjectProxy page;
    vcw_BackBuffer buffer;
};

World& TheWorld(int sites) {
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& world = worlds[sites];
    if (!world)
        world = std::make_unique<World>(sites);
    return *world;
}

// What a paint of the whole window does: invalidate, clear around the sheet, walk the page,
// finish.
void ViewRedraw(World& world) {
    mat_Matrix2d view;
    view.SetScale(kScale, kScale);
    world.buffer.AddDirtyRect(nullptr, false);
    rta_rtGdiPlus target(&world.buffer.GetDC());
    world.buffer.FillBackground(nullptr, vcw_SheetPixels(*world.page.GetObject(), view));
    vcw_GraphicObjectRender renderer(target, view, kUnits);
    vcw_RenderPerformer performer;
    performer.Render(world.page, renderer);
    target.EndDraw();
    world.buffer.ClearDirty();
}

void CairoDraw(cairo_surface_t* surface, const std::vector<Site>& layout, double siteSize) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    // As the view draws these shapes: round joins (its pen is made for the sheet's outline), the
    // even-odd rule, and coordinates on pixel centres (half a pixel in).
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, 0.5, 0.5);
    cairo_scale(cr, kScale, kScale);
    for (const Site& site : layout) {
        cairo_save(cr);
        cairo_translate(cr, site.x + siteSize / 2, site.y + siteSize / 2);
        cairo_rotate(cr, site.rotation);
        cairo_translate(cr, -siteSize / 2, -siteSize / 2);
        cairo_scale(cr, siteSize, siteSize);
        for (const Shape& shape : site.shapes) {
            cairo_move_to(cr, shape.points[0].x, shape.points[0].y);
            for (std::size_t k = 1; k < shape.points.size(); ++k)
                cairo_line_to(cr, shape.points[k].x, shape.points[k].y);
            cairo_close_path(cr);
            cairo_set_source_rgb(cr, (shape.fill % 7) / 7.0, (shape.fill % 5) / 5.0, 0.5);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, 1.0);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

void BM_ViewRedrawsLetterPage(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    World& world = TheWorld(sites);
    for (auto _ : state)
        ViewRedraw(world);
    state.counters["sites"] = sites;
}
BENCHMARK(BM_ViewRedrawsLetterPage)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CairoDrawsLetterPage(benchmark::State& state) {
    const int sites = static_cast<int>(state.range(0));
    const std::vector<Site> layout = MakeLayout(sites);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state)
        CairoDraw(surface, layout, SiteSize(sites));
    cairo_surface_destroy(surface);
    state.counters["sites"] = sites;
}
BENCHMARK(BM_CairoDrawsLetterPage)->Arg(500)->Arg(10000)->Unit(benchmark::kMillisecond);

// Both in turn per iteration: the time is the view's, "cairo_ms" the raw drawing's and "ratio"
// the view's over cairo's, each an average over the iterations.
void BM_ViewAgainstCairo(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const int sites = static_cast<int>(state.range(0));
    World& world = TheWorld(sites);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    double viewSeconds = 0, cairoSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        ViewRedraw(world);
        const auto middle = Clock::now();
        CairoDraw(surface, world.layout, world.siteSize);
        const auto end = Clock::now();
        const double view = std::chrono::duration<double>(middle - start).count();
        viewSeconds += view;
        cairoSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(view);
    }
    cairo_surface_destroy(surface);
    state.counters["sites"] = sites;
    state.counters["cairo_ms"] =
        benchmark::Counter(cairoSeconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = cairoSeconds > 0 ? viewSeconds / cairoSeconds : 0;
}
BENCHMARK(BM_ViewAgainstCairo)
    ->Arg(500)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
