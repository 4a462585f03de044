// Registration of the view's seams with the document model.
#include "view/vcw/registration.h"

#include "view/vcw/commands.h"
#include "view/vcw/framebroker.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/objectadaptor.h"
#include "view/vcw/selectcommands.h"
#include "view/vcw/selection.h"
#include "view/vcw/siteplacement.h"
#include "view/vcw/trackerupdate.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewportcommands.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/navigationcommands.h"
#include "document/doc/selectionbuildcommands.h"
#include "document/doc/titlecommands.h"
#include "document/doc/treehelpers.h"

#include "core/aim/addin.h"

namespace {

// The view's commands for the command controller; every maker builds its command.
class ViewCommands final : public vcw_CommandFactory {
public:
    vcw_CommandPtr MakeTrackerUpdate(const typ_String& name, doc_DocDocument& document,
                                     doc_CursorManager& cursor, vcw_Selection& selection,
                                     vcw_FrameManager& frames) override {
        // The cast is unchecked, so the frame manager passed in must be a vcw_FrameManagerImpl;
        // the command works on that class, not on the interface.
        return std::make_unique<vcw_cmdTrackerUpdate>(name, document, cursor, selection,
                                                      static_cast<vcw_FrameManagerImpl&>(frames));
    }
    vcw_CommandPtr MakeChangePlacementType(const typ_String& name, doc_DocDocument& document,
                                           doc_CursorManager& cursor, vcw_Selection& selection,
                                           std::int16_t placementKind) override {
        return std::make_unique<vcw_ChangePlacementType>(name, document, cursor, selection,
                                                         placementKind);
    }
    vcw_CommandPtr MakeSelectByZOrder(const typ_String& name, const typ_String& secondTypeText,
                                      const typ_String& firstTypeText, doc_CursorManager& cursor,
                                      vcw_Selection& selection, std::int16_t direction) override {
        // The 16-bit direction is sign-extended before it becomes unsigned: 1 stays 1, while -1
        // reaches the command as 0xFFFFFFFF. Code that reads it there has to compare with the
        // converted value.
        return std::make_unique<vcw_cmdSelectByZOrder>(name, secondTypeText, firstTypeText, cursor,
                                                       selection,
                                                       static_cast<std::uint32_t>(direction));
    }
    vcw_CommandPtr MakeSelectObject(const typ_String& name, doc_DocDocument& document,
                                    doc_CursorManager& cursor, vcw_Selection& selection,
                                    const typ_String& objectIdText) override {
        return std::make_unique<vcw_cmdSelectObject>(name, document, cursor, selection,
                                                     objectIdText);
    }
    vcw_CommandPtr MakeSelectAllObjectTypes(const typ_String& name, doc_DocDocument& document,
                                            doc_CursorManager& cursor, vcw_Selection& selection,
                                            std::int16_t code, bool flag) override {
        return std::make_unique<vcw_cmdSelectAllObjectTypes>(name, document, cursor, selection,
                                                             code, flag);
    }
    vcw_CommandPtr MakeSetSelection(vcw_ViewContext& view, const vcw_Selection& selection,
                                    cmd_CommandType type) override {
        // The selection goes in by address and the command type takes the place of a name, unlike
        // in the other makers. Of turns the interface into the view's own context class, which
        // these commands need.
        return std::make_unique<vcw_cmdSetSelection>(vcw_ViewContextImpl::Of(view), &selection,
                                                     type);
    }
    vcw_CommandPtr MakeViewAllLayers(const typ_String& name, vcw_ViewContext& view,
                                     doc_CursorManager& cursor, bool flag) override {
        // The command takes an integer here, so true arrives as 1 and false as 0.
        return std::make_unique<vcw_cmdViewAllLayers>(name, vcw_ViewContextImpl::Of(view), cursor,
                                                      static_cast<std::int32_t>(flag));
    }
    vcw_CommandPtr MakeSizeViewport(const typ_String& name, vcw_ViewContext& view,
                                    Point2<float> size) override {
        return std::make_unique<vcw_cmdSizeViewport>(name, vcw_ViewContextImpl::Of(view), size);
    }
    vcw_CommandPtr MakeScrollViewport(const typ_String& name, vcw_ViewContext& view,
                                      Point2<float> offset) override {
        return std::make_unique<vcw_cmdScrollViewport>(name, vcw_ViewContextImpl::Of(view), offset);
    }
    vcw_CommandPtr MakeZoom(const typ_String& name, vcw_ViewContext& view,
                            std::int32_t zoom) override {
        return std::make_unique<vcw_cmdZoom>(name, vcw_ViewContextImpl::Of(view), zoom);
    }
    vcw_CommandPtr MakeZoomOnSelection(const typ_String& name, vcw_ViewContext& view) override {
        return std::make_unique<vcw_cmdZoomOnSelection>(name, vcw_ViewContextImpl::Of(view));
    }
    vcw_CommandPtr MakeFitInWindow(const typ_String& name, vcw_ViewContext& view) override {
        return std::make_unique<vcw_cmdFitInWindow>(name, vcw_ViewContextImpl::Of(view));
    }
    vcw_CommandPtr MakeDraw(const typ_String& name, vcw_ViewContext& view) override {
        return std::make_unique<vcw_cmdDraw>(name, vcw_ViewContextImpl::Of(view));
    }
    vcw_CommandPtr MakeRefresh(const typ_String& name, vcw_ViewContext& view, bool flag) override {
        return std::make_unique<vcw_cmdRefresh>(name, vcw_ViewContextImpl::Of(view), flag);
    }
};

// What the registration replaced, which vcw_UnregisterView puts back.
struct Replaced {
    // False until vcw_RegisterView has stored the values below; while it is false,
    // vcw_UnregisterView returns without touching a seam.
    bool registered = false;
    // Not owned: it is only handed back to Install, so the earlier factory has to outlive the
    // view's registration.
    vcw_CommandFactory* commands = nullptr;
    doc_MouseCursorAction mouseCursor;
    doc_PlacementBoundsAction placementBounds;
    doc_SelectionMaker selectionMaker;
    vcw_SitePlacementMaker sitePlacement;
};

// Holds the one set of saved values that registering and unregistering share. It is built on the
// first call and has no lock around its members, so both functions belong on one thread or need
// outside ordering.
Replaced& Previous() {
    static Replaced previous; // lives for the process
    return previous;
}

// Each call returns the same object, which lets vcw_UnregisterView recognise the view's factory by
// comparing addresses.
ViewCommands& TheCommands() {
    static ViewCommands commands; // lives for the process
    return commands;
}

} // namespace

// Fills the seams one by one. Each setter hands back what it replaced, and these values gather in
// a local Replaced that is kept only on the first registration. The seams and the two brokers are
// set on every call, outside that check.
void vcw_RegisterView() {
    Replaced replaced;
    replaced.commands = vcw_CommandFactory::Install(&TheCommands());
    replaced.mouseCursor = doc_SetMouseCursorAction([](const doc_MouseCursor& cursor) {
        // The window is looked up when a cursor is set, not when the action is installed, so the
        // action holds no pointer to a window that may close. With no window under the pointer the
        // cursor is dropped.
        if (auto* window = vcw_ViewWindow::GetPointerWindow())
            window->SetCursor(cursor);
    });
    // The placed outline's bounds; an object without a placement keeps its plain rectangle.
    replaced.placementBounds =
        doc_SetPlacementBoundsAction([](vcw_ViewContext&, const prs_ObjectProxy& proxy) {
            // The plain rectangle is filled in first and then passed on to be overwritten, so it
            // is also the answer when the proxy yields no object.
            doc_RectF bounds = doc_GetObjectBounds(proxy);
            if (const auto object = proxy.GetObject())
                vcw_GetPlacementBounds(*object, bounds);
            return bounds;
        });
    replaced.selectionMaker =
        doc_SetSelectionMaker([] { return std::make_unique<vcw_Selection>(); });
    // The site's placement kind is read from the site itself.
    replaced.sitePlacement =
        vcw_SetSitePlacementMaker([](std::int16_t, prs_PersistentObject& site) {
            // The kind passed in is ignored, so the placement follows the site's state even if the
            // caller's number differs from it.
            return vcw_CreatePlacementForObject(site);
        });
    // Registering again keeps what the first registration replaced.
    if (!Previous().registered) {
        // On a second registration the setters hand back the view's own actions. Saving those
        // would make vcw_UnregisterView put the view back instead of what stood there before it.
        Previous() = std::move(replaced);
        // Has to follow the move, which copies the local's flag, still false, over this one.
        Previous().registered = true;
    }
    // A factory registered before stays; the one handed back is dropped.
    aim_addin::Instance().RegisterFactory(std::make_unique<trkr_FrameBroker>());
    aim_addin::Instance().RegisterFactory(std::make_unique<vcw_InputControllerBroker>());
}

// Undoes the seams from the saved values and then clears them. A call without a registration, or a
// second call in a row, ends at the flag.
void vcw_UnregisterView() {
    Replaced& previous = Previous();
    if (!previous.registered)
        return;
    // If another factory has been installed since, it stays in place and the saved one is not
    // restored.
    if (vcw_CommandFactory::Get() == &TheCommands())
        vcw_CommandFactory::Install(previous.commands);
    // These four are put back without such a check, so an action installed after the view's is
    // replaced too.
    doc_SetMouseCursorAction(std::move(previous.mouseCursor));
    doc_SetPlacementBoundsAction(std::move(previous.placementBounds));
    doc_SetSelectionMaker(std::move(previous.selectionMaker));
    vcw_SetSitePlacementMaker(std::move(previous.sitePlacement));
    // Clears the flag, so the next registration saves afresh, and replaces the moved-from members,
    // whose contents are unspecified, with empty ones.
    previous = Replaced{};
}
