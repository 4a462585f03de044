// Opening a generated project of 20, 200 and 2,000 pages with 50 sites each and painting its
// first page, the way a user opens a project: the project's info read first, then the project
// opened for editing, then page 1 drawn as the editing view draws it at 96 pixels per inch into
// a back buffer that fits the page.

#include "view/tools/pageimage.h"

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

#include <benchmark/benchmark.h>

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

// Draws the document's first page as the editing view does; false when nothing could be drawn.
bool PaintFirstPage(doc_DocDocument& document) {
    tool_PageImage image(document);
    return image.Render(0, kPixelsPerInch / image.GetDocumentUnits());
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
        if (!document || !PaintFirstPage(*document)) {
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
