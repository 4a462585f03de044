// The running program's projects between tests.
#pragma once

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/product.h"
#include "app/app/view.h"

#include <wx/docview.h>

namespace app_test {

// Closes every open project, its unsaved changes dropped without asking.
inline void CloseAllProjects() {
    app_BasicApplication& app = *app_GetApplication();
    for (auto* document : app.GetDocuments())
        document->Modify(false);
    app.GetDocManager()->CloseDocuments(true);
}

// Closes every project and opens a new one, whose view gets a client area of 400 by 600 pixels
// and is drawn; null when the project cannot be made.
inline QN_View* OpenNewProjectView() {
    app_BasicApplication& app = *app_GetApplication();
    app.GetDocManager()->CloseDocuments(true);
    auto* view = app.NewProject() ? dynamic_cast<QN_View*>(app.GetActiveDocument()->GetFirstView())
                                  : nullptr;
    if (view) {
        view->GetWindow()->SetClientSize(400, 600);
        view->OnSize({400, 600});
        view->DrawView();
    }
    return view;
}

} // namespace app_test
