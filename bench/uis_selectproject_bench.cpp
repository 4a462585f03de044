// Opening the Select Project dialog on its Pre-Designed page over 5,000 layouts in 100
// categories (ten top categories of ten each, fifty layouts with pictures per category), up to
// the first painted grid. Runs inside the program's own application on the display of $DISPLAY
// (run it under xvfb-run), with settings and data in a folder of its own.
#include "app/app/product.h"
#include "app/tests/uis_catalogue.h"
#include "app/uis/designed.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/init.h>

#include <string>

namespace {

uis_test::CataloguePack LargePack() {
    uis_test::CataloguePack pack{"B9000000-0000-0000-0000-000000000009", "Large Pack", "", {}};
    pack.catalogue.kind = testdata::CatalogueKind::Layouts;
    const auto picture = uis_test::Thumbnail(80, 60, 120);
    char id[40];
    int layout = 0;
    for (int top = 0; top < 10; ++top) {
        std::snprintf(id, sizeof id, "A9000000-0000-0000-0000-0000000001%02d", top);
        testdata::CatalogueCategory universe{id, "Universe " + std::to_string(top), {}};
        for (int sub = 0; sub < 10; ++sub) {
            std::snprintf(id, sizeof id, "A9000000-0000-0000-0000-00000000%02d%02d", top + 10, sub);
            universe.children.push_back({id, "Category " + std::to_string(sub), {}});
            for (int i = 0; i < 50; ++i, ++layout) {
                testdata::CatalogueItem item;
                char itemId[40];
                std::snprintf(itemId, sizeof itemId, "B9000000-0000-0000-0000-%012d", layout);
                item.id = itemId;
                item.name = "Layout " + std::to_string(layout);
                item.file = "layouts.mrb";
                item.folder = "layouts";
                item.categories = {id};
                item.thumbnail = picture;
                pack.catalogue.items.push_back(std::move(item));
            }
        }
        pack.catalogue.categories.push_back(std::move(universe));
    }
    return pack;
}

void BM_OpenDesignedToFirstPaintedGrid(benchmark::State& state) {
    const uis_test::CataloguePacks packs{{LargePack()}};
    int shown = 0; // layouts in the first grid
    for (auto _ : state) {
        QN_SelectProjectDialog dialog;
        if (!dialog.OnInitDialog()) {
            state.SkipWithError("the dialog cannot be made");
            return;
        }
        dialog.Show();
        for (int i = 0; i < dialog.GetSheet()->GetPageCount(); ++i)
            if (auto* page = dynamic_cast<uis_Designed*>(dialog.GetSheet()->GetPage(i))) {
                dialog.GetSheet()->SetActivePage(i);
                page->GetGrid()->Refresh();
                page->GetGrid()->Update();
                shown = page->GetGrid()->GetItemCount();
            }
        dialog.Hide();
    }
    state.counters["layouts shown"] = shown;
}
BENCHMARK(BM_OpenDesignedToFirstPaintedGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    static QN_ResourceDLL s_resources;
    testdata::TempFolder home;
    home.UseAsHome();
    wxApp::SetInstance(new QN_Application);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
