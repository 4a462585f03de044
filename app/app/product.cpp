#include "app/app/product.h"

#include "app/app/frames.h"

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
    return new app_BasicMainFrame(manager, "Quillan");
}
