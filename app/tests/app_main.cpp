// The test program of the application shell: the tests run inside the program's own start-up
// on the display, with settings, data and lock files in a folder of their own. File/New takes the
// blank layout without showing the product's Select Project dialog, unless a test answers it.
#include "app/app/product.h"
#include "app/uis/selectproject.h"
#include "repository/rep/catalogueobject.h"
#include "resources/resourcedll.h"
#include "testdata/tempfolder.h"
#include "testdata/windowtests.h"

#include "core/typ/guids.h"

namespace {

QN_ResourceDLL s_resources;

// Other dialogs (the tests' own) run as they would without the hook.
int ChooseBlankLayout(uis_Main& dialog) {
    if (!dynamic_cast<QN_SelectProjectDialog*>(&dialog))
        return dialog.ShowModal();
    static rep_IndexObject s_blank(typ_GUID(app_BasicApplication::LoadString(28034)),
                                   guid_IndexType, false);
    dialog.SetLayoutResult(&s_blank, false);
    return uis_kIdOk;
}

} // namespace

int main(int argc, char** argv) {
    testdata::TempFolder home;
    home.UseAsHome();
    uis_SetSelectProjectHook(ChooseBlankLayout);
    return testdata::RunWindowTestProgram(argc, argv, [] { return new QN_Application; });
}
