// The running program's projects between tests.
#pragma once

#include "app/app/application.h"
#include "app/app/document.h"

#include <wx/docview.h>

namespace app_test {

// Closes every open project, its unsaved changes dropped without asking.
inline void CloseAllProjects() {
    app_BasicApplication& app = *app_GetApplication();
    for (auto* document : app.GetDocuments())
        document->Modify(false);
    app.GetDocManager()->CloseDocuments(true);
}

} // namespace app_test
