// Opening a generated project of 20, 200 and 2,000 pages with 50 sites each and painting its
// first page, the way a user opens a project: the project's info read first, then the project
// opened for editing, then page 1 drawn as the editing view draws it at 96 pixels per inch into
// a back buffer that fits the page.
#include "view/vcw/backbuffer.h"
#include "view/vcw/objectrender.h"
#include "view/vcw/renderperformer.h"

#include "document/doc/cursormanager.h"
#include "document/doc/document.h"
#include "document/doc/registration.h"
#include "document/flt/filters.h"
#include "document/flt/nativeserver.h"
#include "effects/eff/registration.h"
#include "repository/rep/register.h"
#include "resources/resourcedll.h"
#include "testdata/doc/projects.h"
#include "testdata/doc/standins.h"
#include "testdata/tempfolder.h"

#include "core/flt/structuredstorage.h"
#include "core/mat/transform.h"
#include "core/prs/accessors.h"
#include "core/rta/gdiplustarget.h"
#include "core/xtp/keys.h"
#include "platform/gfx/cairodevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

constexpr int kSitesPerPage = 50;
constexpr double kPixelsPerInch = 96.0;

// The add-in factories and classes a project needs, for the whole run.
struct World {
    World() {
        doc_RegisterDocumentModel();
        rep_RegisterRepository();
        eff_RegisterEffects();
    }
    QN_ResourceDLL resources;
    doc_test::ClassMakers makers;
    const aim_SeamGuard storyMaker{mre_SetClassMaker, mre_ObjectClass::PublishingObject,
                                   doc_test::MakerOf<doc_test::TestPubStory>()};
    testdata::TempFolder folder;
    flt_QN6Filter filter;
};

World& TheWorld() {
    static World world;
    return world;
}

// Draws the document's first page; false when nothing could be drawn.
bool PaintFirstPage(doc_DocDocument& document, vcw_BackBuffer& buffer) {
    std::int16_t units = xtp_kDefaultDocumentUnits;
    std::int16_t stored = 0;
    if (prs_GetShortByProxy(document.GetSettingsObject(), pk_documentunits, stored) && stored > 0)
        units = stored;
    doc_CursorManager cursors;
    cursors.AttachDocument(document);
    const prs_ObjectProxy page = cursors.GetPageIterator().GetCurrent();
    std::int32_t width = 0;
    std::int32_t height = 0;
    prs_GetLongByProxy(page, pk_width, width);
    prs_GetLongByProxy(page, pk_height, height);
    const double scale = kPixelsPerInch / units;
    const auto w = static_cast<std::int32_t>(std::ceil(width * scale));
    const auto h = static_cast<std::int32_t>(std::ceil(height * scale));
    bool painted = false;
    if (w >= 1 && h >= 1 && w <= 32767 && h <= 32767) {
        buffer.SetBackgroundColor({255, 255, 255});
        buffer.Resize(w, h);
        buffer.AddDirtyRect(nullptr, false);
        buffer.FillBackground(nullptr);
        mat_Matrix2d matrix;
        matrix.SetScale(scale, scale);
        rta_rtGdiPlus target(&buffer.GetDC());
        vcw_GraphicObjectRender renderer(target, matrix, units);
        renderer.SetMode(vcw_RenderMode::Screen);
        vcw_RenderPerformer performer;
        performer.Render(page, renderer);
        target.EndDraw();
        buffer.ClearDirty();
        painted = true;
    }
    cursors.Reset(doc_CursorReason::Destroying, false);
    return painted;
}

void OpenAndPaintFirstPage(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    World& world = TheWorld();
    const std::string path = world.folder.File("open-" + std::to_string(pages) + ".qn");
    {
        auto document = doc_test::MakeProject(world.filter, pages, kSitesPerPage);
        world.filter.Save(path, *document);
    }
    for (auto _ : state) {
        flt_DocInfo info;
        if (!world.filter.GetDocInfo(path, info)) {
            state.SkipWithError("the project's info cannot be read");
            break;
        }
        auto document = world.filter.Open(path, kFltModeWrite, nullptr, false);
        vcw_BackBuffer buffer;
        if (!document || !PaintFirstPage(*document, buffer)) {
            state.SkipWithError("the project cannot be opened and painted");
            break;
        }
        state.PauseTiming();
        world.filter.Close(document.get());
        document.reset();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}

} // namespace

BENCHMARK(OpenAndPaintFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000);
