// The project view's input: mouse, keys and focus handed to the active input controller, and its
// context menus.
#include "app/app/view.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/inputcontroller.h"
#include "view/vcw/inputcontrollers.h"
#include "view/vcw/selection.h"
#include "view/vcw/viewcontext.h"

#include <wx/utils.h>

#include "app/app/application.h"
#include "app/app/document.h"
#include "app/app/frames.h"

#include "document/doc/commandcontroller.h"
#include "document/doc/document.h"
#include "document/doc/treehelpers.h"

#include "platform/ui/app.h"
#include "platform/ui/cursor.h"
#include "platform/ui/menu.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Events pass through the view first, which keeps those meant for the rulers, for regaining the
// focus or for dragging out, and hands the rest to the active input controller. A left press
// starts either a ruler drag (m_rulerDrag) or a drag followed by the controller (m_captured);
// later moves and the release are routed by these flags, and the release clears the one in use.
// Losing the focus ends both kinds of drag and marks the next press as the one that returns it.
// The context menu is chosen from the selection after the controller has handled the right
// button's release.
constexpr std::uint32_t kEdit = 268;

// Ask again for each event and do not keep the pointer, since handling an event can replace the
// controller.
vcw_InputController* ControllerOf(vcw_ViewContextImpl* context) {
    return context ? context->GetInputController() : nullptr;
}

// Keeps a controller that is replaced while it handles an event alive until the event returns.
class ForwardScope {
public:
    // Accepts null, so a handler can open the scope before it knows whether there is a context.
    // Open it before the controller is called and leave it open until the call returns.
    explicit ForwardScope(vcw_ViewContextImpl* context) {
        if (context)
            m_scope.emplace(*context);
    }

private:
    std::optional<vcw_ViewContextImpl::InputScope> m_scope;
};

} // namespace

// A press is offered in a fixed order: to the text being edited if it brings the focus back, then
// to the rulers, then to the controller. Whoever takes it ends the method, so the capture below is
// reached only by presses the controller has seen.
void app_BasicView::OnLButtonDown(std::int32_t x, std::int32_t y) {
    // Set by OnKillFocus and used up by the first press after it, wherever that press lands.
    if (m_activateClick) {
        // The press that brings the focus back does not disturb a text being edited.
        m_activateClick = false;
        if (m_context && m_context->GetSelection().GetCount() > 0) {
            prs_PersistentObjectIterator selected;
            m_context->GetSelection().GetIterator(selected);
            auto& frames = m_context->GetFrameManager();
            const Point2<float> point{static_cast<float>(x), static_cast<float>(y)};
            // Both conditions are needed: a text frame in the selection and a press inside the
            // primary frame. A press elsewhere goes on as an ordinary one.
            if (doc_IteratorHasTextFrame(selected) && frames.GetPrimaryFrame() &&
                frames.FindFrameAt(point, true) == frames.GetPrimaryFrame()) {
                if (m_window)
                    m_window->SetFocus();
                return;
            }
        }
    }
    if (m_window && wxWindow::FindFocus() != m_window)
        m_window->SetFocus();
    // A press on a guide, the origin or a ruler band drags it; the controller does not see it.
    m_rulerDrag = s_rulerWidth != 0 && m_rulers.BeginDrag({x, y});
    if (m_rulerDrag)
        return;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnLButtonDown(x, y);
    // The controller may have ended the view (a command closing the project) or taken the
    // capture itself.
    if (m_window && !m_window->HasCapture())
        m_window->CaptureMouse();
    // Also true when the controller took the capture itself. While it is set, OnMouseMove goes on
    // forwarding moves that have left the view for the rulers.
    m_captured = m_window != nullptr;
    ArmDragOut();
}

void app_BasicView::OnLButtonUp(std::int32_t x, std::int32_t y) {
    ui_WaitCursor wait;
    if (m_rulerDrag) {
        // The toolkit may merge the last move into the release: the dragged guide or origin
        // follows the release point first.
        m_rulers.OnMouseMove({x, y}, true, s_rulerWidth != 0);
        // Cleared before EndDrag, so an event that arrives while the drag is being ended finds no
        // ruler drag in progress.
        m_rulerDrag = false;
        m_rulers.EndDrag({x, y});
        return;
    }
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnLButtonUp(x, y);
    m_captured = false;
    m_dragArmed = false;
    // ReleaseMouse may only be called by the window that holds the capture, and the controller may
    // have given it up already.
    if (m_window && m_window->HasCapture())
        m_window->ReleaseMouse();
}

// Coordinates below zero lie over the ruler bands. Elsewhere a double click is sent as the Edit
// command through the application's router and does not reach the controller.
void app_BasicView::OnLButtonDblClk(std::int32_t x, std::int32_t y) {
    if (s_rulerWidth != 0 && (x < 0 || y < 0)) {
        m_rulers.OnNcLButtonDblClk({x, y});
        return;
    }
    if (auto* app = app_GetApplication())
        app->GetRouter().Send(kEdit);
}

void app_BasicView::OnRButtonDown(std::int32_t x, std::int32_t y) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnRButtonDown(x, y);
}

// The controller goes first because it may change the selection, from which GetContextMenuId then
// picks the menu.
void app_BasicView::OnRButtonUp(std::int32_t x, std::int32_t y) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnRButtonUp(x, y);
    ShowContextMenu(GetContextMenuId());
}

void app_BasicView::OnMouseMove(std::int32_t x, std::int32_t y) {
    // The rulers get each move, including those held back from the controller below.
    m_rulers.OnMouseMove({x, y}, m_rulerDrag, s_rulerWidth != 0);
    // Moves without the button reach the controller too: it shows hover cursors and buttons;
    // over the rulers only while it holds the capture.
    if (m_rulerDrag || (!m_captured && (x < 0 || y < 0)))
        return;
    // Tested before forwarding, so the controller does not see the move that leaves the layer
    // frame and starts the drag out.
    if (m_captured && m_dragArmed && IsOutsideLayerFrame(x, y)) {
        StartDragOut(false);
        return;
    }
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnMouseMove(x, y);
    ShowTrackerTooltipAt(x, y);
}

void app_BasicView::OnChar(std::int32_t code) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnChar(code);
}

void app_BasicView::OnKeyDown(std::int32_t key) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKeyDown(key);
}

void app_BasicView::OnKeyUp(std::int32_t key) {
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKeyUp(key);
}

void app_BasicView::OnMouseLeave() {
    m_rulers.HideTrackingMarks(s_rulerWidth != 0);
}

// The rulers have the first say when shown; false without a controller reports that no cursor was
// set here.
bool app_BasicView::OnSetCursor(std::int32_t x, std::int32_t y) {
    if (s_rulerWidth != 0 && m_rulers.OnSetCursor({x, y}))
        return true;
    const ForwardScope scope(m_context.get());
    auto* input = ControllerOf(m_context.get());
    if (!input)
        return false;
    const Point2<float> point{static_cast<float>(x), static_cast<float>(y)};
    return input->OnSetCursor(&point);
}

void app_BasicView::OnSetFocus() {
    // The inner block ends the hold on the controller before the universe is changed.
    m_focusLost = false;
    {
        const ForwardScope scope(m_context.get());
        if (auto* input = ControllerOf(m_context.get()))
            input->OnSetFocus();
    }
    MakeUniverseCurrent();
}

// With several projects open, the application follows the one whose view has the focus. A project
// without a stored universe leaves the application's setting alone, but the format is registered
// either way.
void app_BasicView::MakeUniverseCurrent() {
    auto* app = app_GetApplication();
    doc_DocDocument* model = GetProject() ? GetProject()->GetModel() : nullptr;
    if (!app || !model)
        return;
    typ_String universe;
    const prs_ObjectProxy settings = model->GetSettingsObject();
    if (settings.GetBroker() && xtp_GetStringProperty(settings, pk_universe, universe))
        app->SetUniverse(typ_GUID(universe));
    RegisterUniverseFormat(model);
}

void app_BasicView::OnKillFocus() {
    m_focusLost = true;
    m_activateClick = true;
    if (m_rulerDrag && m_window) {
        m_rulerDrag = false;
        // This event carries no point, so the drag ends where the pointer is now. View coordinates
        // start after the ruler band: with a band of 20, client position 15 becomes -5, which is
        // over the ruler.
        const wxPoint at = m_window->ScreenToClient(wxGetMousePosition());
        const std::int32_t band = s_rulerWidth;
        m_rulers.EndDrag({at.x - band, at.y - band});
    } else if (m_window && m_window->HasCapture()) {
        m_window->ReleaseMouse();
    }
    m_captured = false;
    const ForwardScope scope(m_context.get());
    if (auto* input = ControllerOf(m_context.get()))
        input->OnKillFocus();
}

void app_BasicView::OnCaptureLost() {
    // The capture is already gone at this point, so ReleaseMouse must not be called; only the flag
    // follows.
    m_captured = false;
}

// --- context menus ---

std::int32_t app_BasicView::GetContextMenuId() const {
    // The first selected object decides. The page menu serves when nothing is selected, the object
    // cannot be resolved or its type has no menu; -1 means no menu at all. CanReplaceWithPhoto in
    // viewinsert.cpp tests the returned id, so a changed choice here also changes when that
    // command is available.
    constexpr std::int32_t kPageMenu = 125;
    if (!m_context || m_context->GetSelection().GetEntries().empty())
        return kPageMenu;
    const auto object = prs_Resolve(m_context->GetSelection().GetEntries().front().handle);
    if (!object)
        return kPageMenu;
    const typ_GUID& type = object->GetTypeID();
    if (type == guid_PlacementType)
        return GetGroupMenuId();
    if (type == guid_RasterPlacementType)
        return GetPhotoMenuId();
    if (type != guid_ItemType)
        return kPageMenu;
    // An item takes its menu from its single child; with none or several there is no one content
    // to go by.
    const prs_HandleList children = prs_GetChildHandles(object->GetProxy());
    if (children.size() != 1)
        return kPageMenu;
    const auto child = prs_Resolve(children.front());
    if (!child)
        return -1;
    const typ_GUID& content = child->GetTypeID();
    if (content == guid_TextType)
        return GetTitleTextMenuId();
    if (content == guid_PubFrameType)
        return GetBodyTextMenuId();
    if (content != guid_GraphicType)
        return -1;
    // These two are recognised by object id, not by type, and must be caught before the graphic
    // type is looked at.
    const typ_GUID& graphic = child->GetObjectID();
    if (graphic == guid_FoldLineGraphic || graphic == guid_CutLineGraphic)
        return GetShapeMenuId();
    std::int16_t graphicType = 0;
    // The first match wins: graphic type 4 gets this menu whatever its subtype, type 2 with
    // subtype 4 gets the graphic menu, and type 2 with subtype 3 falls through to the colour
    // graphic menu.
    if (prs_GetShort(*child, "graphictype", graphicType) && (graphicType == 4 || graphicType == 5))
        return GetShapeMaximizeMenuId();
    std::int32_t subtype = 0;
    if (prs_GetLong(*child, pk_subtype, subtype) && subtype == 4)
        return GetGraphicMenuId();
    return GetColorGraphicMenuId();
}

void app_BasicView::ShowContextMenu(std::int32_t id) {
    // Must precede the cast below, which would turn -1 into the id 4294967295.
    if (id == -1)
        return;
    auto menu = ui_LoadPopupMenu(static_cast<std::uint32_t>(id));
    if (menu)
        TrackContextMenu(*menu, static_cast<std::uint32_t>(id));
}

void app_BasicView::TrackContextMenu(wxMenu& popup, std::uint32_t id) {
    auto* app = app_GetApplication();
    // The menu opens at the pointer's present position, so callers need not pass a point.
    if (m_window)
        ui_TrackPopupMenu(*m_window, popup, id, m_window->ScreenToClient(wxGetMousePosition()),
                          app ? &app->GetRouter() : nullptr);
}
