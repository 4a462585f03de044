#include "app/app/product.h"

#include "app/app/frames.h"
#include "app/app/productdialogs.h"

#include "resources/programpictures.h"
#include "resources/programstrings.h"

#include "platform/res/module.h"

namespace {

// The program's own resource module: its small string table and its icons.
struct ProgramModule {
    ProgramModule() {
        module.AddStrings(QN_GetProgramStrings());
        QN_AddProgramPictures(module);
    }
    res_Module module{"quillan", res_ModuleKind::Program};
};
ProgramModule s_programModule;

} // namespace

QN_DocTemplate::QN_DocTemplate(wxDocManager& manager)
    : wxDocTemplate(&manager, "Quillan Project", "*.qn", "", "qn", "Quillan.Project",
                    "Quillan.View", nullptr, nullptr, wxTEMPLATE_VISIBLE) {}

bool QN_DocTemplate::FileMatchesTemplate(const wxString&) {
    return true;
}

wxDocTemplate* QN_Application::CreateDocTemplate(wxDocManager& manager) {
    return new QN_DocTemplate(manager);
}

app_BasicMainFrame* QN_Application::CreateMainFrame(wxDocManager& manager) {
    return new QN_MainFrame(manager, "Quillan");
}

QN_MainFrame::QN_MainFrame(wxDocManager& manager, const wxString& title)
    : app_BasicMainFrame(manager, title) {
    OnCommand(28112, [this] { OpenWebPage(4); }); // the product's web site
    OnCommand(28110, [this] { OpenWebPage(2); }); // tips, tricks and new projects
    OnCommand(28154, [this] { OpenWebPage(2); }); // more stuff
    OnUpdate(28154, [](ui_CommandUpdate& update) { update.enabled = true; });
}

void QN_MainFrame::ShowSellupScreen() {
    auto* app = app_GetApplication();
    QN_SellupDialog sellup;
    if (app && sellup.Create(nullptr, app->GetProgramFolder()))
        sellup.ShowModal();
}
