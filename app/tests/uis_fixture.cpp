/*
 * Gives the Select Project tests a small dialog of their own and helpers that work on the real
 * program. PageTemplates holds the templates that the pages of TestDialog are made from, so it has
 * to exist before the dialog creates them. Both pages add to one counter in the dialog.
 * SaveProject uses the running application to make a project file, and FindSavedPage looks through
 * a dialog's sheet for the page under test.
 */
#include "app/tests/uis_fixture.h"

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/uis/savedpage.h"
#include "document/doc/commandcontroller.h"

#include <wx/app.h>
#include <wx/docview.h>

#include <memory>
#include <utility>
#include <vector>

namespace uis_test {

namespace {

res_DialogTemplate Page(const char* caption, std::vector<res_DialogControl> controls) {
    res_DialogTemplate page;
    page.caption = caption;
    page.kind = res_DialogKind::Page;
    page.width = 240;
    page.height = 150;
    page.controls = std::move(controls);
    return page;
}

} // namespace

PageTemplates::PageTemplates() {
    m_module.AddDialog(kFirstPage,
                       Page("  First Page  ", {{kCentred, "button", "Centre", 100, 60, 40, 14},
                                               {kCornered, "button", "Corner", 150, 100, 40, 14},
                                               {kDesigned, "button", "Designed", 10, 10, 50, 14},
                                               {kSavedList, "list box", "", 10, 30, 80, 60},
                                               {kOpenProject, "button", "Open", 10, 100, 50, 14},
                                               {2, "icon button", "Close", 150, 125, 40, 20},
                                               {9, "icon button", "Help", 195, 125, 40, 20}}));
    m_module.AddDialog(kSecondPage,
                       Page("  Second  ", {{2, "icon button", "Close", 150, 125, 40, 20},
                                           {9, "icon button", "Help", 195, 125, 40, 20}}));
}

TestPage::TestPage(uis_Main& dialog, std::uint32_t id, int& saved)
    : uis_PropertyPage(dialog, id), m_saved(saved) {
    SetWallpaper(28143);
}

void TestPage::SetupAnchors() {
    // The anchors of the base class stay in force. Both pages share this override, though only the
    // first page's template has the two controls.
    uis_PropertyPage::SetupAnchors();
    AddAnchor(kCentred, 7);
    AddAnchor(kCornered, 1);
}

void TestDialog::CreatePages() {
    // The order of these calls gives the pages their index in the sheet.
    AddPage(std::make_unique<TestPage>(*this, kFirstPage, saved));
    AddPage(std::make_unique<TestPage>(*this, kSecondPage, saved));
}

void Pump() {
    // Handling one event can post another, so a single pass could leave work behind; the fixed
    // count keeps the wait bounded.
    for (int i = 0; i < 10; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

bool SaveProject(const std::filesystem::path& path, int pages) {
    app_BasicApplication* app = app_GetApplication();
    if (!app || !app->NewProject())
        return false;
    app_BasicDocument* project = app->GetActiveDocument();
    // A new project already has one page, so 3 pages take two calls of AddPage, and a count of 1
    // or less takes none.
    for (int i = 1; i < pages; ++i)
        project->GetCommandController().AddPage();
    flt_Filters* filter = project->GetFilterProxy().GetObject();
    // Without a filter the result is false, but the project is still closed below.
    const bool saved = filter && filter->Save(path.string(), *project->GetModel());
    // With the modified mark cleared, closing does not ask whether to save.
    project->Modify(false);
    app->GetDocManager()->CloseDocument(project, true);
    return saved;
}

uis_Saved* FindSavedPage(const uis_Main& dialog) {
    // A dialog without a sheet ends the loop at once and gives null; with several matches the
    // first one counts.
    for (int i = 0; dialog.GetSheet() && i < dialog.GetSheet()->GetPageCount(); ++i)
        if (auto* saved = dynamic_cast<uis_Saved*>(dialog.GetSheet()->GetPage(i)))
            return saved;
    return nullptr;
}

} // namespace uis_test
