// Registration of the view's seams with the document model.
#include "view/vcw/registration.h"

#include "view/vcw/viewwindow.h"

#include "document/doc/navigationcommands.h"

void vcw_RegisterView() {
    doc_SetMouseCursorAction([](const doc_MouseCursor& cursor) {
        if (auto* window = vcw_ViewWindow::GetPointerWindow())
            window->SetCursor(cursor);
    });
}
