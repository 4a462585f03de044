// Redrawing a full letter page of 500 graphic sites (4 to 8 filled and outlined elements each,
// every seventh rotated, every tenth in a group) at zoom 100 into a 2550 x 3300 back buffer at
// 300 dpi, through the page walk and the object renderers, against drawing the same shapes with
// cairo directly, anti-aliased, on an image of the same size.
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

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kSites = 500;
constexpr int kWidth = 2550;
constexpr int kHeight = 3300;
constexpr std::int32_t kUnits = 10000; // page units per inch
constexpr double kScale = 300.0 / kUnits;
constexpr double kSiteSize = 0.4 * kUnits;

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

std::vector<Site> MakeLayout() {
    std::vector<Site> sites;
    for (int i = 0; i < kSites; ++i) {
        Site site;
        site.x = (i % 20) * 0.41 * kUnits + 0.1 * kUnits;
        site.y = (i / 20) * 0.43 * kUnits + 0.1 * kUnits;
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
    World() {
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        eff_RegisterEffects();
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
                    prs_SetLongByProxy(parent, *key, static_cast<std::int32_t>(kSiteSize));
                prs_SetBoolByProxy(parent, pk_visible, true);
                x = y = 0;
            }
            const auto placed = tpl_CreateSite(doc, parent, graphic, -1);
            prs_SetLongByProxy(placed, pk_xpos, static_cast<std::int32_t>(x));
            prs_SetLongByProxy(placed, pk_ypos, static_cast<std::int32_t>(y));
            prs_SetLongByProxy(placed, pk_width, static_cast<std::int32_t>(kSiteSize));
            prs_SetLongByProxy(placed, pk_height, static_cast<std::int32_t>(kSiteSize));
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
    std::vector<Site> layout = MakeLayout();
    std::unique_ptr<doc_DocDocument> document;
    doc_CursorManager cursors;
    prs_ObjectProxy page;
    vcw_BackBuffer buffer;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_ViewRedrawsLetterPage(benchmark::State& state) {
    World& world = TheWorld();
    mat_Matrix2d view;
    view.SetScale(kScale, kScale);
    for (auto _ : state) {
        // Invalidating is the window's business before a paint, not part of the redraw.
        state.PauseTiming();
        world.buffer.AddDirtyRect(nullptr, false);
        state.ResumeTiming();
        world.buffer.FillBackground(nullptr);
        rta_rtGdiPlus target(&world.buffer.GetDC());
        vcw_GraphicObjectRender renderer(target, view, kUnits);
        vcw_RenderPerformer performer;
        performer.Render(world.page, renderer);
        target.EndDraw();
        world.buffer.ClearDirty();
    }
    state.counters["sites"] = kSites;
}
BENCHMARK(BM_ViewRedrawsLetterPage)->Unit(benchmark::kMillisecond);

void BM_CairoDrawsLetterPage(benchmark::State& state) {
    const std::vector<Site> layout = MakeLayout();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, kScale, kScale);
        for (const Site& site : layout) {
            cairo_save(cr);
            cairo_translate(cr, site.x + kSiteSize / 2, site.y + kSiteSize / 2);
            cairo_rotate(cr, site.rotation);
            cairo_translate(cr, -kSiteSize / 2, -kSiteSize / 2);
            cairo_scale(cr, kSiteSize, kSiteSize);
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
    cairo_surface_destroy(surface);
    state.counters["sites"] = kSites;
}
BENCHMARK(BM_CairoDrawsLetterPage)->Unit(benchmark::kMillisecond);

} // namespace
