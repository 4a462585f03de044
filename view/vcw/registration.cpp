// Registration of the view's seams with the document model.
#include "view/vcw/registration.h"

#include "view/vcw/framebroker.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/selection.h"
#include "view/vcw/siteplacement.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/navigationcommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/titlecommands.h"
#include "document/doc/treehelpers.h"

#include "core/aim/addin.h"

void vcw_RegisterView() {
    doc_SetMouseCursorAction([](const doc_MouseCursor& cursor) {
        if (auto* window = vcw_ViewWindow::GetPointerWindow())
            window->SetCursor(cursor);
    });
    // The placed outline's bounds; an object without a placement keeps its plain rectangle.
    doc_SetPlacementBoundsAction([](vcw_ViewContext&, const prs_ObjectProxy& proxy) {
        doc_RectF bounds = doc_GetObjectBounds(proxy);
        if (const auto object = proxy.GetObject())
            vcw_GetPlacementBounds(*object, bounds);
        return bounds;
    });
    doc_SetSelectionMaker([] { return std::make_unique<vcw_Selection>(); });
    // The site's placement kind is read from the site itself.
    vcw_SetSitePlacementMaker([](std::int16_t, prs_PersistentObject& site) {
        return vcw_CreatePlacementForObject(site);
    });
    // A factory registered before stays; the one handed back is dropped.
    aim_addin::Instance().RegisterFactory(std::make_unique<trkr_FrameBroker>());
    aim_addin::Instance().RegisterFactory(std::make_unique<vcw_InputControllerBroker>());
}
