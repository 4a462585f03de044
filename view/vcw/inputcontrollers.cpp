/*
 * Turns mouse and keyboard messages into selection changes, lasso selection and tracker gestures.
 * A view has one current controller: the standard one selects on a press, and on a drag or an
 * arrow key it has the view replace it and replays the press or key to its successor, which hands
 * control back when it ends. The tracker learns what a drag does from the handle last hit in the
 * frame manager. Feedback is drawn by inversion on the window's front image, so it must be drawn
 * again unchanged to erase it before its geometry changes.
 */
#include "view/vcw/inputcontrollers.h"

#include "view/vcw/framemanager.h"
#include "view/vcw/viewcontext.h"
#include "view/vcw/viewwindow.h"

#include "document/doc/commandcontroller.h"

#include "core/dia/context.h"
#include "core/rta/gditarget.h"
#include "core/typ/guids.h"
#include "platform/gfx/cairodevice.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

constexpr std::int32_t kContextLevel = 5;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Cursor codes of the command controller's cursor change.
constexpr std::int16_t kCursorKeep = 0;
constexpr std::int16_t kCursorMove = 5;
constexpr std::int16_t kCursorRotate = 6;
constexpr std::int16_t kCursorSkew = 7;
constexpr std::int16_t kCursorArrow = 9;

// Without a view or a window the answer is a default state, so the callers need no check of their
// own.
vcw_InputState InputStateOf(const vcw_ViewContextImpl* view) {
    const vcw_ViewWindow* window = view ? view->GetWindow() : nullptr;
    return window ? window->GetInputState() : vcw_InputState{};
}

Point2<float> ToFloat(std::int32_t x, std::int32_t y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

void PresentAll(vcw_ViewWindow& window) {
    const vcw_Size size = window.GetClientSize();
    window.Present({0, 0, size.width, size.height});
}

// Relies on the arrow key codes being consecutive, with Left the lowest and Down the highest.
bool IsArrow(std::int32_t key) {
    return key >= vcw_Key::Left && key <= vcw_Key::Down;
}

} // namespace

// The angle is in radians; it is reversed, brought into 0 to 360 degrees and rounded to the
// nearest of eight 45 degree sectors. For pi/4 the reversed angle is 315, and floor(315 / 45 +
// 0.5) = 7 gives code 3, or 17 with keepAspect. Sector 8, reached from 337.5 degrees, repeats the
// codes of sector 0. The two-way codes repeat after four sectors, as opposite handles share a
// cursor.
std::int16_t vcw_ResizeCursorCode(float handleAngle, bool keepAspect) {
    double a = std::fmod(kTwoPi - handleAngle, kTwoPi);
    if (a < 0)
        a += kTwoPi;
    a *= 180.0 / std::numbers::pi;
    if (a >= 359.5)
        a = 0;
    const auto sector = static_cast<std::int32_t>(std::floor(a / 45.0 + 0.5));
    constexpr std::int16_t kTwoWay[] = {2, 4, 1, 3, 2, 4, 1, 3, 2};
    constexpr std::int16_t kOneWay[] = {10, 11, 12, 13, 14, 15, 16, 17, 10};
    const auto index = std::clamp(sector, 0, 8);
    return keepAspect ? kOneWay[index] : kTwoWay[index];
}

// Reads the handle that the last HitTest or SelectHandle left in the frame manager, so one of them
// must come first. Without a tracked handle the code is kCursorKeep.
std::int16_t vcw_HandleCursorCode(const vcw_FrameManagerImpl& frames) {
    switch (frames.GetTrackMode()) {
    case trkr_HandleKind::Move:
        return kCursorMove;
    case trkr_HandleKind::Rotate:
        return kCursorRotate;
    case trkr_HandleKind::Skew:
        return kCursorSkew;
    case trkr_HandleKind::Resize:
        return vcw_ResizeCursorCode(frames.GetTrackedHandleAngle(), frames.IsPrimaryKeepAspect());
    case trkr_HandleKind::None:
        break;
    }
    return kCursorKeep;
}

void vcw_ChangeCursor(vcw_ViewContextImpl& view, std::int16_t code) {
    if (doc_CommandController* controller = view.GetCommandController())
        controller->ChangeMouseCursor(code);
}

// --- standard controller ---

vcw_StandardInputCtrlr::vcw_StandardInputCtrlr()
    : vcw_InputController(typ_GUID(kVcwStandardInputCtrlrId), "vcw_StandardInputCtrlr",
                          "standard view context input controller") {}

void vcw_StandardInputCtrlr::ReadInputState() {
    const vcw_InputState state = InputStateOf(GetViewContext());
    m_shift = state.shift;
    m_control = state.control;
    m_alt = state.alt;
    m_leftButton = state.leftButton;
    m_rightButton = state.rightButton;
}

// Expects a view, which the caller has checked, and an m_shift that is up to date. The query puts
// each match at the front, so the front entry is the last one the walk found.
void vcw_StandardInputCtrlr::SelectAtPoint(Point2<float> point) {
    vcw_ViewContextImpl& view = *GetViewContext();
    vcw_Selection hits(&view);
    view.SelectObjectsAtPoint(point, hits, false);
    if (hits.GetEntries().empty()) {
        // A click inside a frame that no object answers (a handle outside the outline) keeps the
        // selection.
        if (!view.GetFrameManager().FindFrameAt(point, true))
            view.SetSelection(hits);
        return;
    }
    const vcw_SelectionEntry& top = hits.GetEntries().front();
    // Pressing an object that is already selected changes nothing, so a drag from it still moves
    // the whole selection.
    if (view.GetSelection().FindEntryById(top.handle))
        return;
    // The change is made on a copy and set as a whole. With shift the object joins the selection;
    // without it, it replaces the selection.
    vcw_Selection next(view.GetSelection());
    if (!m_shift)
        next.Clear();
    next.AddEntry(top);
    view.SetSelection(next);
}

// The order of the tests decides who gets the press: first the primary frame's own hook, then its
// handles, then with shift another selected frame, and last the objects under the point. m_pressed
// is set only when the press may become a drag, which OnMouseMove then starts.
void vcw_StandardInputCtrlr::OnLButtonDown(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnLButtonDown()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    ReadInputState();
    m_press = ToFloat(x, y);
    vcw_FrameManagerImpl& frames = view->GetFrameManager();
    try {
        if (trkr_Frame* primary = frames.GetPrimaryFrame()) {
            if (primary->OnLButtonDownHook(m_press))
                return;
            trkr_GrabHandle handle;
            // Only the handles are tested, not the body. A press on a handle keeps the selection
            // even where another object lies under it.
            if (primary->HitTest(m_press, handle, false)) {
                m_pressed = true;
                return;
            }
            if (m_shift) {
                // A shift press on a selected object other than the primary takes it out of the
                // selection. The primary is skipped here, so a shift press on its body goes on to
                // SelectAtPoint.
                if (trkr_Frame* other = frames.FindFrameAt(m_press, false)) {
                    vcw_Selection next(view->GetSelection());
                    next.RemoveEntry(other->GetObjectHandle());
                    view->SetSelection(next);
                    m_pressed = true;
                    return;
                }
            }
        }
        SelectAtPoint(m_press);
        // Runs after the selection is set, so that the tracked handle belongs to the frames of the
        // new selection.
        frames.HitTest(m_press, true);
        m_pressed = true;
    } catch (const std::bad_alloc&) {
        // The press is dropped; the selection is whatever was set before the failure.
    }
}

// A press turns into a gesture on the first move with the left button down. With nothing selected
// it becomes a lasso; with a frame under the press point it becomes a tracker drag; otherwise
// nothing starts.
void vcw_StandardInputCtrlr::OnMouseMove(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnMouseMove()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    ReadInputState();
    vcw_FrameManagerImpl& frames = view->GetFrameManager();
    if (trkr_Frame* primary = frames.GetPrimaryFrame()) {
        if (primary->OnMouseMoveHook(ToFloat(x, y)))
            return;
    }
    if (!m_leftButton || !m_pressed)
        return;
    // The gesture starts where the button went down; this controller is replaced by the switch.
    const Point2<float> press = m_press;
    if (view->GetSelection().GetCount() == 0)
        view->SetInputController(kVcwLassoInputCtrlrId);
    else if (frames.HitTest(press, true))
        view->SetInputController(kVcwTrackerInputCtrlrId);
    else
        return;
    // The new controller gets the original press, not this move, so its first visible change comes
    // with the next move. The comparison with this keeps the press from being replayed here if the
    // switch did not take place.
    if (vcw_InputController* next = view->GetInputController(); next && next != this)
        next->OnLButtonDown(static_cast<std::int32_t>(press.x), static_cast<std::int32_t>(press.y));
}

void vcw_StandardInputCtrlr::OnLButtonUp(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnLButtonUp()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    ReadInputState();
    if (trkr_Frame* primary = view->GetFrameManager().GetPrimaryFrame()) {
        if (primary->OnLButtonUpHook(ToFloat(x, y)))
            return;
    }
    m_pressed = false;
}

// Unlike the left button, this always reduces the selection to the front object under the point,
// even if several were selected, and empties it when nothing is hit.
void vcw_StandardInputCtrlr::OnRButtonUp(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnRButtonUp()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    ReadInputState();
    const Point2<float> point = ToFloat(x, y);
    if (trkr_Frame* primary = view->GetFrameManager().GetPrimaryFrame()) {
        if (primary->OnRButtonUpHook(point))
            return;
    }
    try {
        vcw_Selection hits(view);
        view->SelectObjectsAtPoint(point, hits, false);
        vcw_Selection next(view);
        if (!hits.GetEntries().empty())
            next.AddEntry(hits.GetEntries().front());
        view->SetSelection(next);
    } catch (const std::bad_alloc&) {
    }
}

void vcw_StandardInputCtrlr::OnKeyDown(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnKeyDown()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    ReadInputState();
    if (key == vcw_Key::Tab) {
        doc_CommandController* controller = view->GetCommandController();
        if (!controller)
            return;
        // The text stays empty when there is no primary frame, and the step then starts without a
        // current object.
        typ_String current;
        view->GetFrameManager().GetPrimaryObjectIdText(current);
        const typ_String type = view->GetSelection().GetTypeGuid().GetString();
        if (m_shift)
            controller->SelectBefore(type, current);
        else
            controller->SelectAfter(type, current);
    } else if (key == vcw_Key::Space) {
        if (view->GetSelection().GetCount() > 0)
            view->ClearSelection(true);
    } else if (IsArrow(key) && view->GetSelection().GetCount() > 0) {
        // The tracker controller gets the same key, so the first press of an arrow already moves
        // the objects.
        view->SetInputController(kVcwTrackerInputCtrlrId);
        if (vcw_InputController* next = view->GetInputController(); next && next != this)
            next->OnKeyDown(key);
    }
}

// The hit test also stores the handle it finds, from which the cursor code is then worked out. Off
// the frames the arrow is requested, but the answer is still false.
bool vcw_StandardInputCtrlr::OnSetCursor(const Point2<float>* position) {
    const dia_DiagnosticContext context("vcw_StandardInputCtrlr::OnSetCursor()", kContextLevel);
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view || !position)
        return false;
    vcw_FrameManagerImpl& frames = view->GetFrameManager();
    if (!frames.HitTest(*position, true)) {
        vcw_ChangeCursor(*view, kCursorArrow);
        return false;
    }
    vcw_ChangeCursor(*view, vcw_HandleCursorCode(frames));
    return true;
}

// --- lasso controller ---

vcw_LassoInputCtrlr::vcw_LassoInputCtrlr()
    : vcw_InputController(typ_GUID(kVcwLassoInputCtrlrId), "vcw_LassoInputCtrlr",
                          "lasso selection controller") {}

// Toggles the band: a second call with the same corners erases the first, and m_drawn tells which
// state the image is in. The corners must therefore not change while m_drawn is set. Without a
// window nothing is drawn and m_drawn stays as it is.
void vcw_LassoInputCtrlr::DrawBand() {
    vcw_ViewContextImpl* view = GetViewContext();
    vcw_ViewWindow* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return;
    gfx_CairoDevice& front = window->GetFrontImage();
    const int saved = front.SaveDC();
    front.SelectPen({gfx_PenStyle::Dot, 1, gfx_Color{0, 0, 0}});
    front.SelectBrush({gfx_BrushStyle::Null});
    // Inverting, not xor with the black pen (which would leave the image as it is): drawing
    // twice still erases.
    front.SetROP2(gfx_Rop2::Not);
    // The corners may lie either way round, so they are sorted, and one pixel is added on the far
    // sides. Anchor (10, 10) and corner (5, 20) give 5, 10, 11, 21.
    const gfx_Rect band{std::min(m_anchor.x, m_corner.x), std::min(m_anchor.y, m_corner.y),
                        std::max(m_anchor.x, m_corner.x) + 1, std::max(m_anchor.y, m_corner.y) + 1};
    front.Rectangle(band);
    front.RestoreDC(saved);
    m_drawn = !m_drawn;
    window->Present(band);
}

// Ends the lasso once, whichever message comes first; m_done turns later calls away. The band is
// erased before the selection changes and before the standard controller takes over.
void vcw_LassoInputCtrlr::Finish(bool commit) {
    if (m_done)
        return;
    m_done = true;
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view)
        return;
    if (m_drawn)
        DrawBand();
    if (commit) {
        const doc_RectF band{static_cast<float>(std::min(m_anchor.x, m_corner.x)),
                             static_cast<float>(std::min(m_anchor.y, m_corner.y)),
                             static_cast<float>(std::max(m_anchor.x, m_corner.x)),
                             static_cast<float>(std::max(m_anchor.y, m_corner.y))};
        // A band without width or height, such as a press and release on one spot, leaves the
        // selection unchanged. A real band replaces it, even when no object is found.
        if (band.right - band.left > 0 && band.bottom - band.top > 0) {
            vcw_Selection found(view);
            view->SelectObjectsInRect(band, found, false);
            view->SetSelection(found);
        }
    }
    view->SetInputController(kVcwStandardInputCtrlrId);
}

void vcw_LassoInputCtrlr::OnLButtonDown(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnLButtonDown()", kContextLevel);
    if (m_done)
        return;
    // Erases a band from an earlier press while the old corners are still known.
    if (m_drawn)
        DrawBand();
    m_anchor = m_corner = {x, y};
    DrawBand();
}

void vcw_LassoInputCtrlr::OnMouseMove(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnMouseMove()", kContextLevel);
    if (m_done)
        return;
    if (m_drawn)
        DrawBand();
    m_corner = {x, y};
    DrawBand();
}

void vcw_LassoInputCtrlr::OnLButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnLButtonUp()", kContextLevel);
    Finish(true);
}

void vcw_LassoInputCtrlr::OnRButtonDown(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnRButtonDown()", kContextLevel);
    Finish(false);
}

void vcw_LassoInputCtrlr::OnRButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnRButtonUp()", kContextLevel);
    Finish(false);
}

void vcw_LassoInputCtrlr::OnKillFocus() {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnKillFocus()", kContextLevel);
    Finish(false);
}

void vcw_LassoInputCtrlr::OnChar(std::int32_t code) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnChar()", kContextLevel);
    if (code == vcw_Key::Escape)
        Finish(false);
}

// Escape may arrive as a key down, a character or a key up. Each of them cancels, and after the
// first the others find m_done set.
void vcw_LassoInputCtrlr::OnKeyDown(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnKeyDown()", kContextLevel);
    if (key == vcw_Key::Escape)
        Finish(false);
}

void vcw_LassoInputCtrlr::OnKeyUp(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_LassoInputCtrlr::OnKeyUp()", kContextLevel);
    if (key == vcw_Key::Escape)
        Finish(false);
}

// --- tracker controller ---

vcw_TrackerInputCtrlr::vcw_TrackerInputCtrlr()
    : vcw_TrackerInputCtrlr(typ_GUID(kVcwTrackerInputCtrlrId), "vcw_TrackerInputCtrlr",
                            "tracker input controller", 2.0f) {}

// nudgeStep is the distance of the first arrow key steps: 2 for the plain tracker and 1 for the
// text frame tracker.
vcw_TrackerInputCtrlr::vcw_TrackerInputCtrlr(const typ_GUID& id, typ_String name,
                                             typ_String description, float nudgeStep)
    : vcw_InputController(id, std::move(name), std::move(description)), m_step(nudgeStep) {}

// Finish clears m_observing when it detaches, so a controller that has ended is not detached a
// second time.
vcw_TrackerInputCtrlr::~vcw_TrackerInputCtrlr() {
    if (m_observing && GetViewContext())
        GetViewContext()->Detach(this);
}

// The old view must be left before the base class overwrites the pointer to it.
void vcw_TrackerInputCtrlr::Attach(vcw_ViewContextImpl& view) {
    if (m_observing && GetViewContext())
        GetViewContext()->Detach(this);
    vcw_InputController::Attach(view);
    view.Attach(this);
    m_observing = true;
}

void vcw_TrackerInputCtrlr::GetReturnController(typ_GUID& out) const {
    out = typ_GUID(kVcwStandardInputCtrlrId);
}

void vcw_TrackerInputCtrlr::ReadInputState() {
    const vcw_InputState state = InputStateOf(GetViewContext());
    m_shift = state.shift;
    m_control = state.control;
    m_alt = state.alt;
}

// Inverts the tracker outlines on the front image: the call before a geometry change erases them
// and the call after it shows them again. A lone call would leave stale outlines behind.
void vcw_TrackerInputCtrlr::DrawOutlines() {
    vcw_ViewContextImpl* view = GetViewContext();
    vcw_ViewWindow* window = view ? view->GetWindow() : nullptr;
    if (!window)
        return;
    rta_rtGDI target(&window->GetFrontImage());
    view->DrawTrackers(target);
    target.EndDraw();
    PresentAll(*window);
}

// Fixes what the gesture does from the handle that was hit last, so a mouse gesture needs a frame
// manager HitTest before it. Keyboard gestures pass (0, 0), and Nudge then chooses the mode
// itself.
void vcw_TrackerInputCtrlr::BeginTracking(Point2<float> point) {
    vcw_ViewContextImpl& view = *GetViewContext();
    vcw_FrameManagerImpl& frames = view.GetFrameManager();
    const Point2<float> handle = frames.GetHandlePosition();
    // The pointer seldom grabs a handle at its exact centre; the difference is kept so that
    // snapping can work on the handle.
    m_handleOffset = {point.x - handle.x, point.y - handle.y};
    m_placementObject = false;
    for (const auto& entry : view.GetSelection().GetEntries()) {
        if (const auto object = entry.handle.GetObject();
            object && object->GetTypeID() == guid_PlacementType)
            m_placementObject = true;
    }
    m_trackMode = static_cast<std::int32_t>(frames.GetTrackMode());
    m_handleIndex = frames.GetHandleIndex();
    ReadInputState();
    m_hasSnapRect = frames.GetSnapRect(m_snapRect);
    // With all three points equal, ComputeDragVector sets the distance and both angles to 0, from
    // which the keyboard steps accumulate.
    m_anchor = m_current = m_start = point;
    ComputeDragVector();
}

// Turns the way from m_start to m_current into a distance and two angles in radians, with y
// growing downwards. With shift, a move keeps only its longer axis, and a tie keeps the vertical
// one.
void vcw_TrackerInputCtrlr::ComputeDragVector() {
    double dx = m_current.x - m_start.x;
    double dy = m_current.y - m_start.y;
    if (m_trackMode == static_cast<std::int32_t>(trkr_HandleKind::Move) && m_shift) {
        if (std::abs(dx) <= std::abs(dy))
            dx = 0;
        else
            dy = 0;
    }
    m_distance = std::sqrt(dx * dx + dy * dy);
    if (m_distance > 0) {
        // acos covers only half a turn, so an upward drag is mirrored. For dx = 3 and dy = -4 the
        // distance is 5 and the angle 2 pi - acos(0.6), about 5.36.
        m_angle = std::acos(dx / m_distance);
        if (dy < 0)
            m_angle = kTwoPi - m_angle;
        // The skew angle is measured from straight up and is negative to the right: dx = 3 and dy
        // = -4 give -acos(0.8), about -0.64.
        m_skewAngle = std::acos(-dy / m_distance);
        if (dx > 0)
            m_skewAngle = -m_skewAngle;
    } else {
        m_angle = m_skewAngle = 0;
    }
}

// Shifts m_current so that an edge of the primary object's bounds meets a guide. The axes snap
// separately, and the top-left corner is tried before the bottom-right one, which counts only for
// an axis still free. Without a snap rectangle the move stays free.
void vcw_TrackerInputCtrlr::SnapMove() {
    if (!m_hasSnapRect)
        return;
    const vcw_SnapTool& snap = GetViewContext()->GetFrameManager().GetSnapTool();
    float dx = m_current.x - m_anchor.x;
    float dy = m_current.y - m_anchor.y;
    bool snappedX = false;
    bool snappedY = false;
    for (const Point2<float> corner : {Point2<float>{m_snapRect.left, m_snapRect.top},
                                       Point2<float>{m_snapRect.right, m_snapRect.bottom}}) {
        float x = corner.x + dx;
        float y = corner.y + dy;
        // With the left edge at 100, a drag of 8 and a guide at 110 within tolerance, x goes from
        // 108 to 110 and dx becomes 10.
        if (!snappedX && snap.SnapX(x)) {
            dx = x - corner.x;
            snappedX = true;
        }
        if (!snappedY && snap.SnapY(y)) {
            dy = y - corner.y;
            snappedY = true;
        }
    }
    if (snappedX || snappedY)
        m_current = {m_anchor.x + dx, m_anchor.y + dy};
}

// Starts a gesture only from Idle, so a second press, or a press during a keyboard gesture, does
// not move the start point.
void vcw_TrackerInputCtrlr::OnLButtonDown(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnLButtonDown()", kContextLevel);
    if (m_done || m_state != Idle || !GetViewContext())
        return;
    m_state = Mouse;
    BeginTracking(ToFloat(x, y));
}

void vcw_TrackerInputCtrlr::OnMouseMove(std::int32_t x, std::int32_t y) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnMouseMove()", kContextLevel);
    if (m_done || m_state != Mouse)
        return;
    vcw_FrameManagerImpl& frames = GetViewContext()->GetFrameManager();
    DrawOutlines(); // erases
    ReadInputState();
    // The handle kept from the press is selected again by index, so passing over other handles
    // does not change the gesture.
    frames.SelectHandle(m_handleIndex);
    m_current = ToFloat(x, y);
    if (m_trackMode == static_cast<std::int32_t>(trkr_HandleKind::Resize)) {
        // The grabbed handle, not the pointer, lands on a guide.
        Point2<float> handle{m_current.x - m_handleOffset.x, m_current.y - m_handleOffset.y};
        // If the press was 3 to the right of the handle and the pointer is at 148, the handle is
        // at 145; snapped to 147, it puts m_current at 150.
        if (frames.GetSnapTool().Snap(handle))
            m_current = {handle.x + m_handleOffset.x, handle.y + m_handleOffset.y};
        // Read on each move, so pressing or releasing shift or control in mid-drag takes effect at
        // once. A selection that holds a placement object keeps its aspect even without shift.
        frames.SetKeepAspect(m_shift || m_placementObject);
        frames.SetCentreResize(m_control, true);
    } else if (m_trackMode == static_cast<std::int32_t>(trkr_HandleKind::Move)) {
        // Snapping comes before ComputeDragVector, which measures the snapped point and then
        // applies the shift restriction.
        SnapMove();
    }
    ComputeDragVector();
    frames.Track(static_cast<float>(m_distance), static_cast<float>(m_angle),
                 static_cast<float>(m_skewAngle));
    DrawOutlines();
}

// Applies one arrow key step. Control with Left or Right rotates, control with Up or Down resizes,
// and a plain arrow moves. The frames are given the totals since the gesture began, not the single
// step. m_control was read in BeginTracking and is not read again while the key repeats, so a
// keyboard gesture keeps its mode.
void vcw_TrackerInputCtrlr::Nudge(std::int32_t key) {
    vcw_FrameManagerImpl& frames = GetViewContext()->GetFrameManager();
    // A held key speeds up: a step of 2 becomes 3 when m_repeat reaches 15 and stops at 10 from 50
    // on.
    m_step = std::min(std::max(m_step, static_cast<float>(m_repeat / 5)), 10.0f);
    DrawOutlines(); // erases
    constexpr double kPi = std::numbers::pi;
    const bool horizontal = key == vcw_Key::Left || key == vcw_Key::Right;
    if (m_control && horizontal) {
        // The step counts as degrees here, and Left is positive. The total is kept from 0 up to 2
        // pi: a first Right of 2 degrees gives -0.035, stored as about 6.25.
        const double turn = (key == vcw_Key::Left ? m_step : -m_step) * kPi / 180.0;
        m_angle = std::fmod(m_angle + turn, kTwoPi);
        if (m_angle < 0)
            m_angle += kTwoPi;
        m_distance = 0;
        m_skewAngle = 0;
        m_trackMode = static_cast<std::int32_t>(trkr_HandleKind::Rotate);
        frames.SetTrackMode(m_trackMode);
        frames.Rotate(static_cast<float>(m_angle));
    } else if (m_control) {
        // Each key adds or takes away half a step, so repeated Down keys make the distance
        // negative, which stands for shrinking.
        m_distance += (key == vcw_Key::Up ? m_step : -m_step) / 2.0;
        frames.SetCentreResize(true, true);
        frames.SetKeepAspect(true);
        m_trackMode = static_cast<std::int32_t>(trkr_HandleKind::Resize);
        frames.SetTrackMode(m_trackMode);
        frames.Resize(static_cast<float>(m_distance), static_cast<float>(m_distance));
    } else {
        // The distance can simply grow because OnKeyDown ends the gesture when another arrow is
        // pressed, so the direction stays the same.
        m_distance += m_step;
        m_angle = key == vcw_Key::Left    ? kPi
                  : key == vcw_Key::Right ? 0.0
                  : key == vcw_Key::Up    ? 3.0 * kPi / 2.0
                                          : kPi / 2.0;
        m_skewAngle = 0;
        m_trackMode = static_cast<std::int32_t>(trkr_HandleKind::Move);
        frames.SetTrackMode(m_trackMode);
        frames.Track(static_cast<float>(m_distance), static_cast<float>(m_angle), 0.0f);
    }
    ++m_repeat;
    DrawOutlines();
}

// The first arrow opens a keyboard gesture and its repeats extend it. Arrows during a mouse drag
// are ignored.
void vcw_TrackerInputCtrlr::OnKeyDown(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnKeyDown()", kContextLevel);
    if (m_done || !IsArrow(key) || !GetViewContext())
        return;
    if (m_state == Idle) {
        m_state = Keyboard;
        m_trackingKey = key;
        BeginTracking({0, 0});
    } else if (m_state == Keyboard && key != m_trackingKey) {
        // A different arrow commits what was done so far, and the key itself is used up without a
        // step.
        Close(true);
        return;
    } else if (m_state != Keyboard) {
        return;
    }
    Nudge(key);
}

// Releasing the tracked arrow commits, so a held key with all its repeats is submitted as one
// change. Escape cancels in any state.
void vcw_TrackerInputCtrlr::OnKeyUp(std::int32_t key) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnKeyUp()", kContextLevel);
    if (key == vcw_Key::Escape)
        Close(false);
    else if (m_state == Keyboard && key == m_trackingKey)
        Close(true);
}

void vcw_TrackerInputCtrlr::OnChar(std::int32_t code) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnChar()", kContextLevel);
    if (code == vcw_Key::Escape)
        Close(false);
}

// The release point is not used; the result is that of the last mouse move.
void vcw_TrackerInputCtrlr::OnLButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnLButtonUp()", kContextLevel);
    if (m_state == Mouse)
        Close(true);
}

void vcw_TrackerInputCtrlr::OnRButtonDown(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnRButtonDown()", kContextLevel);
    if (m_state == Mouse)
        Close(false);
}

void vcw_TrackerInputCtrlr::OnRButtonUp(std::int32_t, std::int32_t) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnRButtonUp()", kContextLevel);
    if (m_state == Mouse)
        Close(false);
}

// Losing the focus cancels, since the key or button release that would end the gesture may never
// arrive.
void vcw_TrackerInputCtrlr::OnKillFocus() {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnKillFocus()", kContextLevel);
    Close(false);
}

// Answers true with kCursorKeep, so that no new cursor is chosen during the gesture.
bool vcw_TrackerInputCtrlr::OnSetCursor(const Point2<float>*) {
    const dia_DiagnosticContext context("vcw_TrackerInputCtrlr::OnSetCursor()", kContextLevel);
    if (vcw_ViewContextImpl* view = GetViewContext())
        vcw_ChangeCursor(*view, kCursorKeep);
    return true;
}

void vcw_TrackerInputCtrlr::Cancel() {
    Close(false);
}

// Reacts only to the announcement of a new selection by its own view, and only while it is the
// current controller. The gesture is then dropped, as it belongs to the frames of the old
// selection.
void vcw_TrackerInputCtrlr::Update(typ_Subject* source, typ_AbstractEvent* event) {
    vcw_ViewContextImpl* view = GetViewContext();
    if (!view || source != view || view->GetInputController() != this ||
        !dynamic_cast<vcw_ViewContextImpl::SelectionAboutToBeSet*>(event))
        return;
    // Cancelling replaces this controller; the scope keeps it alive until the cancel returns,
    // also when the selection changes outside an input event.
    const vcw_ViewContextImpl::InputScope scope(*view);
    Cancel();
}

// Must run before the frames are changed or reset, because the outlines can be erased only with
// the geometry they were drawn with. Detaching first keeps a selection change during the commit
// from reaching Update.
typ_GUID vcw_TrackerInputCtrlr::Finish() {
    typ_GUID next;
    GetReturnController(next);
    if (m_observing) {
        GetViewContext()->Detach(this);
        m_observing = false;
    }
    if (m_state != Idle)
        DrawOutlines(); // erases
    return next;
}

// Submits the gesture as one command for its mode. Without any motion the distance and both angles
// are 0 and nothing is submitted; one control and Up step of 2 gives a distance of 1, which is
// just enough.
void vcw_TrackerInputCtrlr::Commit() {
    vcw_ViewContextImpl& view = *GetViewContext();
    doc_CommandController* controller = view.GetCommandController();
    vcw_FrameManagerImpl& frames = view.GetFrameManager();
    bool submitted = false;
    // A keyboard shrink accumulates a negative distance: its size counts.
    if (controller && (std::abs(m_distance) >= 1.0 || m_angle != 0 || m_skewAngle != 0)) {
        switch (static_cast<trkr_HandleKind>(m_trackMode)) {
        case trkr_HandleKind::Resize:
            submitted = controller->TrackerResize(frames);
            break;
        case trkr_HandleKind::Move:
            submitted = controller->TrackerMove(frames);
            break;
        case trkr_HandleKind::Rotate:
            submitted = controller->TrackerRotate(frames);
            break;
        case trkr_HandleKind::Skew:
            submitted = controller->TrackerSkew(frames);
            break;
        case trkr_HandleKind::None:
            break;
        }
    }
    // Covers a missing controller, a gesture without effect and a refused command alike: the
    // frames go back to their objects, and the outlines that Finish erased are drawn again.
    if (!submitted) {
        frames.ResetFrames();
        DrawOutlines();
    }
}

// The single way out of the tracker, for commit and cancel. When no gesture has begun, it only
// switches to the return controller.
void vcw_TrackerInputCtrlr::Close(bool commit) {
    vcw_ViewContextImpl* view = GetViewContext();
    if (m_done || !view)
        return;
    // Set before anything else, so that a message or event arriving during the steps below cannot
    // close the gesture twice.
    m_done = true;
    const bool tracking = m_state != Idle;
    const typ_GUID next = Finish();
    if (tracking) {
        if (commit) {
            Commit();
        } else {
            // Returning to the start point clears the distance and angles before the frames are
            // reset and shown in their resting place.
            m_current = m_start;
            ComputeDragVector();
            view->GetFrameManager().ResetFrames();
            DrawOutlines();
        }
    }
    m_state = Idle;
    // Comes last, since the view owns this controller and replaces it here; no member is used
    // afterwards.
    view->SetInputController(next.GetString());
}

// --- text frame tracker ---

vcw_PubEditTrackerInputCtrlr::vcw_PubEditTrackerInputCtrlr()
    : vcw_TrackerInputCtrlr(typ_GUID(kVcwPubEditTrackerInputCtrlrId),
                            "vcw_PubEditTrackerInputCtrlr", "pub edit tracker input controller",
                            1.0f) {}

// A text frame drag returns to the text controller, so that text editing goes on instead of plain
// selection.
void vcw_PubEditTrackerInputCtrlr::GetReturnController(typ_GUID& out) const {
    out = typ_GUID(kVcwPubInputCtrlrId);
}
