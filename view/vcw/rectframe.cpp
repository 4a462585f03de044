/*
 * Shows a rectangular object as an on-screen outline with grab handles and turns drags on those
 * handles into property edits. Binding a frame loads the object's position, size, rotation and
 * skew, and UpdateView projects them to view pixels. A drag never touches these loaded values:
 * PrepareTrack works out the values for the tracked handle, ApplyTrack then stores them as pending
 * changes, and the geometry getters add both together. GetEdits converts the pending changes back
 * to the object's units, and ResetTracking drops them. The derived frames vary this by locking the
 * aspect ratio, snapping rotation to quarter turns and hanging link buttons under the outline, or
 * dotting the outline.
 */
#include "view/vcw/rectframe.h"

#include "document/doc/treehelpers.h"

#include "core/prs/accessors.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kSkewLimit = 1.3962634f; // 80 degrees
constexpr float kHandleReach = 30.0f;    // rotate and skew handles beyond the outline

// Resize directions of handles 0 to 7, clockwise from the top-left corner.
constexpr float kHandleSign[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                     {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};

// Corrects by one turn at most, so the input has to lie within a turn of the 0 to 2 pi range. An
// angle of exactly 2 pi is returned as it is.
float WrapOnce(float angle) {
    if (angle > kTwoPi)
        return angle - kTwoPi;
    if (angle < 0)
        return angle + kTwoPi;
    return angle;
}

// Takes the point by value because Apply transforms in place; the caller's point stays as it was.
Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

Point2<double> MapExact(const mat_Matrix2d& m, Point2<double> p) {
    m.Apply(std::span<Point2<double>>(&p, 1));
    return p;
}

// The angle of v in [0, 2 pi).
float AngleOf(float x, float y, float length) {
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. The
    // length must not be zero; both callers check that. acos only covers the half with y >= 0, so
    // a negative y takes the rest of the turn: (0, -1) gives pi / 2 and so 3 pi / 2.
    const float theta = std::acos(std::clamp(x / length, -1.0f, 1.0f));
    return y < 0 ? kTwoPi - theta : theta;
}

// Starts from zero, which is what the caller gets whenever the accessor leaves the value
// unwritten. Long and Bool work the same way.
float Float(const prs_ObjectProxy& object, std::string_view name) {
    float value = 0;
    prs_GetFloatByProxy(object, name, value);
    return value;
}

// Answers a float for the geometry code, so whole numbers are exact only up to 2^24 (16,777,216).
float Long(const prs_ObjectProxy& object, std::string_view name) {
    std::int32_t value = 0;
    prs_GetLongByProxy(object, name, value);
    return static_cast<float>(value);
}

bool Bool(const prs_ObjectProxy& object, std::string_view name) {
    bool value = false;
    prs_GetBoolByProxy(object, name, value);
    return value;
}

} // namespace

trkr_RectFrame::trkr_RectFrame()
    : trkr_RectFrame(typ_GUID("c9ddc621-da27-11d2-b40d-00105a272d2a"), "trkr_RectFrame",
                     "Tracker Rect Frame") {}

trkr_RectFrame::trkr_RectFrame(const typ_GUID& id, typ_String name, typ_String description)
    : trkr_Frame(id, std::move(name), std::move(description)) {}

// Limits a skew to 80 degrees either way. An angle of pi or more is really a lean to the other
// side, so it lands on the opposite limit: 1.5 becomes 1.396, but 4.61, which is -1.67 plus a full
// turn, becomes -1.396. PrepareSkew can produce such angles.
float trkr_RectFrame::ClampSkew(float x) {
    if (x > kSkewLimit)
        return x >= kPi ? -kSkewLimit : kSkewLimit;
    if (x < -kSkewLimit)
        return x <= -kPi ? kSkewLimit : -kSkewLimit;
    return x;
}

// --- binding ---

void trkr_RectFrame::Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                            const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    // The order matters: LoadFromObject reads the object and transform bound here, and UpdateView
    // needs the page centre that LoadFromObject computes.
    trkr_Frame::Attach(object, objectTransform, view, viewInverse);
    LoadFromObject();
    UpdateView();
    m_keepAspect = m_keepAspectAlways;
}

void trkr_RectFrame::Refresh() {
    trkr_Frame::Refresh();
    LoadFromObject();
    UpdateView();
    m_keepAspect = m_keepAspectAlways;
}

void trkr_RectFrame::LoadFromObject() {
    m_x = Long(m_object, "xpos");
    m_y = Long(m_object, "ypos");
    m_width = Long(m_object, "width");
    m_height = Long(m_object, "height");
    m_rotation = Float(m_object, "rotationangle");
    m_canSkew = Bool(m_object, "canskew");
    // An object that can't skew counts as upright, whatever angle it stores.
    m_skew = m_canSkew ? Float(m_object, "skewangle") : 0.0f;
    m_flipV = Bool(m_object, "vertflip");
    m_flipH = Bool(m_object, "fliphorz");
    const auto placementType = static_cast<std::int32_t>(Long(m_object, "placementtype"));
    // Both bits must be set: 0xC000 locks the aspect ratio, 0x8000 alone doesn't. SetKeepAspect
    // can't switch this lock off.
    m_keepAspectAlways = (placementType & 0x8000) && (placementType & 0x4000);
    m_pageCentre = Map(m_objectTransform, {m_x + m_width / 2, m_y + m_height / 2});
}

// Recomputes the values in view pixels from the loaded ones. It has to run after each change of
// the object's values or of the view transform.
void trkr_RectFrame::UpdateView() {
    const mat_Matrix2d identity;
    const mat_Matrix2d& view = m_view ? *m_view : identity;
    const Point2<float> centre = Map(view, m_pageCentre);
    m_cx = centre.x;
    m_cy = centre.y;
    // Mapping two opposite points around the origin and subtracting cancels the view's
    // translation. With scale 2, offset 100 and width 50 the points land on 150 and 50, so the
    // view width is 100.
    const Point2<float> high = Map(view, {m_width / 2, m_height / 2});
    const Point2<float> low = Map(view, {-m_width / 2, -m_height / 2});
    m_viewWidth = high.x - low.x;
    m_viewHeight = high.y - low.y;
    // A mapped size can be negative, so the radius uses its magnitude: a view width of 100 puts
    // the rotate handle 80 pixels from the centre.
    m_rotateRadius = std::abs(m_viewWidth) / 2 + kHandleReach;
    m_skewRadius = std::abs(m_viewHeight) / 2 + kHandleReach;
}

void trkr_RectFrame::SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    trkr_Frame::SetViewTransform(view, viewInverse);
    UpdateView();
}

void trkr_RectFrame::SetCentreResize(bool on, bool transient) {
    if (on == IsCentreResize())
        return;
    // A centre shift belongs to the mode in which the opposite side stays put. Kept across the
    // switch, it would displace a frame that should now grow around its centre.
    m_dx = m_dy = 0;
    trkr_Frame::SetCentreResize(on, transient);
}

void trkr_RectFrame::SetKeepAspect(bool on) {
    // The object's own lock wins over a request to switch the ratio off. The centre shift is
    // dropped only when the effective setting changes.
    const bool keep = m_keepAspectAlways || on;
    if (keep != m_keepAspect)
        m_dx = m_dy = 0;
    m_keepAspect = keep;
}

// --- geometry ---

doc_RectF trkr_RectFrame::LocalRect() const {
    // The rectangle is centred on the origin, before skew and rotation, with the pending growth
    // included. Dragging a side past its opposite turns it inside out: width 100 with a growth of
    // -140 gives left 20 and right -20. Callers that need ordered sides use min and max, and
    // GetEdits reads the inversion as a flip.
    const float w = (m_viewWidth + m_dW) / 2;
    const float h = (m_viewHeight + m_dH) / 2;
    return {-w, -h, w, h};
}

// Takes local coordinates to view pixels: skew first, then rotation about the centre, then the
// move to the shifted centre. It goes through GetRotation and GetSkew, so pending changes are
// included.
mat_Matrix2d trkr_RectFrame::FrameTransform() {
    mat_Matrix2d translate;
    translate.SetTranslation(m_cx + m_dx, m_cy + m_dy);
    float angle = 0;
    GetRotation(angle);
    mat_Matrix2d rotate;
    rotate.SetRotation(angle);
    mat_Matrix2d transform = translate * rotate;
    float skew = 0;
    if (GetSkew(skew)) {
        mat_Matrix2d lean;
        lean.SetSkew(skew);
        transform *= lean;
    }
    return transform;
}

void trkr_RectFrame::GetSize(float& width, float& height) {
    const doc_RectF r = LocalRect();
    width = r.right - r.left;
    height = r.bottom - r.top;
}

void trkr_RectFrame::GetCentre(float& x, float& y) {
    x = m_cx + m_dx;
    y = m_cy + m_dy;
}

void trkr_RectFrame::GetRotation(float& angle) {
    angle = WrapOnce(m_rotation + m_rotationChange);
}

// Leaves angle untouched and answers false when the object can't skew, so callers must check the
// result or preset the angle.
bool trkr_RectFrame::GetSkew(float& angle) {
    if (m_canSkew)
        angle = ClampSkew(m_skew + m_skewChange);
    return m_canSkew;
}

bool trkr_RectFrame::GetHandleAngle(std::int32_t index, float& angle) {
    // Directions of the resize handles on an unrotated frame, with y pointing down, in the order
    // of kHandleSign. Handle 1 on the top edge starts at 3 pi / 2; a rotation of pi makes 5 pi /
    // 2, which wraps to pi / 2, pointing down.
    constexpr float kBase[8] = {5 * kPi / 4, 3 * kPi / 2, 7 * kPi / 4, 0,
                                kPi / 4,     kPi / 2,     3 * kPi / 4, kPi};
    if (index < 0 || index > 7)
        return false;
    float rotation = 0;
    GetRotation(rotation);
    angle = WrapOnce(kBase[index] + rotation);
    return true;
}

// Handles 0 to 7 resize, 8 rotates, 9 skews and 10 moves. Only the skew handle depends on the
// object.
bool trkr_RectFrame::HasHandle(std::int32_t index) const {
    return index >= 0 && index <= 10 && (index != 9 || m_canSkew);
}

// Side handles are hidden while the ratio is kept, yet GetHandle still answers them. ApplyResize
// relies on that when the ratio gets locked during the drag of a side.
bool trkr_RectFrame::DrawsHandle(std::int32_t index) const {
    const bool side = index == 1 || index == 3 || index == 5 || index == 7;
    return HasHandle(index) && !(m_keepAspect && side);
}

// Fills in everything but the handle's width and height, which the caller must have set because
// the placement depends on them. Answers false, with the handle unchanged, for an index the frame
// doesn't have.
bool trkr_RectFrame::GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool inViewSpace) {
    if (!HasHandle(index))
        return false;
    const doc_RectF r = LocalRect();
    const float mx = (r.left + r.right) / 2;
    const float my = (r.top + r.bottom) / 2;
    const float w = handle.width;
    const float h = handle.height;
    // Resize handles sit outside the outline by half their size, with one pixel taken back at the
    // left and top. A handle 7 wide on sides at -50 and 50 is placed at -52.5 and 53.5.
    const float left = r.left - w / 2 + 1, top = r.top - h / 2 + 1;
    const float right = r.right + w / 2, bottom = r.bottom + h / 2;
    struct Place {
        trkr_HandleKind kind;
        Point2<float> anchor;
        Point2<float> position;
    };
    // Indexed by handle number, so the order must match kHandleSign and GetHandleAngle. The anchor
    // is the point on the outline, or the centre for the last three. The rotate handle lies to the
    // right of the centre and the skew handle above it, each moved along its arm by the pending
    // offset.
    const Place places[] = {
        {trkr_HandleKind::Resize, {r.left, r.top}, {left, top}},
        {trkr_HandleKind::Resize, {mx, r.top}, {mx, top}},
        {trkr_HandleKind::Resize, {r.right, r.top}, {right, top}},
        {trkr_HandleKind::Resize, {r.right, my}, {right, my}},
        {trkr_HandleKind::Resize, {r.right, r.bottom}, {right, bottom}},
        {trkr_HandleKind::Resize, {mx, r.bottom}, {mx, bottom}},
        {trkr_HandleKind::Resize, {r.left, r.bottom}, {left, bottom}},
        {trkr_HandleKind::Resize, {r.left, my}, {left, my}},
        {trkr_HandleKind::Rotate, {mx, my}, {mx + m_rotateRadius + m_rotateOffset, my}},
        {trkr_HandleKind::Skew, {mx, my}, {mx, my - m_skewRadius + m_skewOffset}},
        {trkr_HandleKind::Move, {mx, my}, {mx, my}},
    };
    const Place& place = places[index];
    handle.kind = place.kind;
    handle.anchor = place.anchor;
    handle.position = place.position;
    if (inViewSpace) {
        const mat_Matrix2d t = FrameTransform();
        handle.anchor = Map(t, handle.anchor);
        handle.position = Map(t, handle.position);
    }
    handle.cellOverride = -1;
    handle.index = index;
    return true;
}

bool trkr_RectFrame::Contains(Point2<float> point) {
    // The outline is the local rectangle under the frame transform: test in local space.
    mat_Matrix2d toLocal;
    // A transform that can't be inverted has no area to hit.
    if (!FrameTransform().Invert(toLocal))
        return false;
    const Point2<float> p = Map(toLocal, point);
    const doc_RectF r = LocalRect();
    // The rectangle may be inside out during a resize, so its sides are ordered first. Points on
    // the edge count as inside.
    return p.x >= std::min(r.left, r.right) && p.x <= std::max(r.left, r.right) &&
           p.y >= std::min(r.top, r.bottom) && p.y <= std::max(r.top, r.bottom);
}

// The first handle hit in index order wins, so resize handles go before the move handle at the
// centre. When an active frame is hit only in its body, the handle is left describing the last one
// tried, index 10, which is the move handle. An inactive frame leaves it untouched.
bool trkr_RectFrame::HitTest(Point2<float> point, trkr_GrabHandle& handle, bool includeBody) {
    if (m_active) {
        for (std::int32_t index = 0; index <= 10; ++index) {
            if (GetHandle(index, handle, true) && handle.HitTest(point))
                return true;
        }
    }
    return includeBody && Contains(point);
}

// --- gestures ---

void trkr_RectFrame::ResetTracking() {
    m_dx = m_dy = m_dW = m_dH = 0;
    m_rotationChange = m_skewChange = 0;
    m_rotateOffset = m_skewOffset = 0;
}

// Turns the raw drag into the values that the matching Apply method reads, so it has to run before
// ApplyTrack. With no tracked handle, a negative index, both do nothing.
void trkr_RectFrame::PrepareTrack(trkr_TrackInfo& track) {
    if (m_trackedHandle >= 0 && m_trackedHandle <= 7)
        PrepareResize(track);
    else if (m_trackedHandle == 8)
        PrepareRotate(track);
    else if (m_trackedHandle == 9)
        PrepareSkew(track);
    else if (m_trackedHandle == 10)
        PrepareMove(track);
}

void trkr_RectFrame::ApplyTrack(trkr_TrackInfo& track) {
    if (m_trackedHandle >= 0 && m_trackedHandle <= 7)
        ApplyResize(track);
    else if (m_trackedHandle == 8)
        ApplyRotate(track);
    else if (m_trackedHandle == 9)
        ApplySkew(track);
    else if (m_trackedHandle == 10)
        ApplyMove(track);
}

void trkr_RectFrame::PrepareResize(trkr_TrackInfo& track) {
    track = trkr_TrackInfo::Of(track.distance, track.angle, track.skewAngle);
}

void trkr_RectFrame::PrepareMove(trkr_TrackInfo& track) {
    track = trkr_TrackInfo::Of(track.distance, track.angle, track.skewAngle);
}

// Here value1 is the length of the drag and value2 its direction.
void trkr_RectFrame::ApplyMove(const trkr_TrackInfo& track) {
    m_dx = track.value1 * std::cos(track.value2);
    m_dy = track.value1 * std::sin(track.value2);
}

void trkr_RectFrame::ApplyResize(const trkr_TrackInfo& track) {
    // Each call starts from the original size, because the drag is measured from its start. The
    // clearing also has to come before the first GetHandle below, which must see the frame without
    // growth.
    m_dx = m_dy = m_dW = m_dH = 0;
    // The drag in the frame's own axes, with the skew taken out.
    const float x = track.distance * std::cos(track.angle - m_rotation);
    const float y = track.distance * std::sin(track.angle - m_rotation);
    // Since sin(skew + pi / 2) is cos(skew), this stretches y back to the length along the leaning
    // side, and the next line removes the sideways part. Without skew both values pass through; at
    // 30 degrees a drag of (0, 10) becomes about (-5.8, 11.5).
    const float yUnskewed = y / std::sin(m_skew + kPi / 2);
    const float xUnskewed = x + std::cos(m_skew + kPi / 2) * yUnskewed;
    const std::int32_t index = m_trackedHandle;
    // When the centre stays fixed both sides move, so the size changes by twice the drag.
    const float factor = IsCentreResize() ? 2.0f : 1.0f;
    // The sign makes an outward drag positive and a zero ignores an axis: on handle 1, pulling up
    // by 10 gives a height growth of 10 and no width growth.
    float dW = xUnskewed * kHandleSign[index][0] * factor;
    float dH = yUnskewed * kHandleSign[index][1] * factor;
    // A side of zero length leaves the other as it is.
    if (m_keepAspect && m_viewWidth != 0 && m_viewHeight != 0) {
        // The larger change leads and the other takes its sign, so both grow or both shrink. On a
        // 200 by 100 frame, a height growth of 10 with no width growth gives a width growth of 20.
        if (std::abs(dW) <= std::abs(dH))
            dW = std::abs(m_viewWidth / m_viewHeight) * dH;
        else
            dH = std::abs(m_viewHeight / m_viewWidth) * dW;
    }
    trkr_GrabHandle before;
    GetHandle(index, before, true);
    m_dW = dW;
    m_dH = dH;
    if (!IsCentreResize()) {
        // The opposite side stays put: the centre follows half the growth.
        trkr_GrabHandle after;
        // The anchor has now moved by half the growth, in view space, so rotation and skew are
        // accounted for. Dragging the right side of a 100 wide frame by 20 moves its anchor from
        // 50 to 60; shifting the centre by that 10 puts the right side at 70 and keeps the left at
        // -50.
        GetHandle(index, after, true);
        m_dx = after.anchor.x - before.anchor.x;
        m_dy = after.anchor.y - before.anchor.y;
    }
    if (m_active)
        UpdateHandleRadii();
}

void trkr_RectFrame::UpdateHandleRadii() {
    m_rotateRadius = std::abs(m_viewWidth + m_dW) / 2 + kHandleReach;
    m_skewRadius = std::abs(m_viewHeight + m_dH) / 2 + kHandleReach;
}

// Adds the drag to the handle's starting arm to get the pointer as seen from the centre. From
// radius 80 at angle 0, a drag of (-80, 80) leads to (0, 80): a turn of pi / 2 and no change of
// distance. The turn can be negative; GetRotation wraps the sum.
void trkr_RectFrame::PrepareRotate(trkr_TrackInfo& track) {
    const float radius = m_rotateRadius;
    const float vx = radius * std::cos(m_rotation) + track.distance * std::cos(track.angle);
    const float vy = radius * std::sin(m_rotation) + track.distance * std::sin(track.angle);
    const float length = std::hypot(vx, vy);
    // With the pointer exactly on the centre there is no direction to measure, and AngleOf would
    // divide by zero.
    if (length > 0) {
        track.value2 = AngleOf(vx, vy, length) - m_rotation;
        track.value1 = length - radius;
    } else {
        track.value1 = track.distance;
        track.value2 = track.angle;
    }
}

void trkr_RectFrame::ApplyRotate(const trkr_TrackInfo& track) {
    m_rotationChange = track.value2;
    m_rotateOffset = track.value1;
}

// Works like PrepareRotate, but in the frame's own axes, so the rotation is taken out of the drag.
// The arm starts straight up, at 3 pi / 2, and a positive skew leans it to the left. From radius
// 80 without skew, a drag of 80 to the left gives (-80, -80): a skew change of pi / 4 and an
// offset of about -33.
void trkr_RectFrame::PrepareSkew(trkr_TrackInfo& track) {
    const float radius = m_skewRadius;
    const float phi = 3 * kPi / 2 - m_skew;
    const float vx = radius * std::cos(phi) + track.distance * std::cos(track.angle - m_rotation);
    const float vy = radius * std::sin(phi) + track.distance * std::sin(track.angle - m_rotation);
    const float length = std::hypot(vx, vy);
    if (length > 0) {
        track.value3 = phi - AngleOf(vx, vy, length);
        // The opposite sign to the rotate offset, because GetHandle adds this one to a negative y.
        // The handle ends up at the pointer's distance from the centre.
        track.value1 = radius - length;
    } else {
        track.value3 = track.skewAngle;
        track.value1 = track.distance;
    }
}

void trkr_RectFrame::ApplySkew(const trkr_TrackInfo& track) {
    m_skewChange = track.value3;
    m_skewOffset = track.value1;
}

// The arguments are growth in view pixels, not a movement. The centre shift isn't touched, so the
// frame grows evenly on both sides.
void trkr_RectFrame::ResizeBy(float dx, float dy) {
    if (m_keepAspect && m_viewWidth != 0 && m_viewHeight != 0) {
        if (std::abs(dy) >= std::abs(dx))
            dx = std::abs(m_viewWidth / m_viewHeight) * dy;
        else
            dy = std::abs(m_viewHeight / m_viewWidth) * dx;
    }
    m_dW = dx;
    m_dH = dy;
    if (m_active)
        UpdateHandleRadii();
}

// --- edits ---

void trkr_RectFrame::GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) {
    // Only properties with a pending change are added, so an untouched frame yields an empty set
    // of edits. The loaded values stay as they are.
    object = m_object;
    const bool moving = m_dx != 0 || m_dy != 0;
    const bool resizing = m_dW != 0 || m_dH != 0;
    if (resizing || moving) {
        // The unrotated rectangle back in page units.
        const doc_RectF r = LocalRect();
        const mat_Matrix2d identity;
        const mat_Matrix2d& view = m_view ? *m_view : identity;
        // In double: the scale is the difference of two mapped points far from the origin,
        // which single precision would round to a different value per axis.
        const Point2<double> offset = MapExact(view, {0, 0});
        // The images of (0, 0) and (1, 1) give the view's offset and scale per axis. With offset
        // 10, scale 2, centre 210 and local sides at -50 and 50, the page sides are 75 and 125.
        const Point2<double> one = MapExact(view, {1, 1});
        const double sx = one.x - offset.x, sy = one.y - offset.y;
        const double x1 = (r.left + m_cx + m_dx - offset.x) / sx;
        const double y1 = (r.top + m_cy + m_dy - offset.y) / sy;
        const double x2 = (r.right + m_cx + m_dx - offset.x) / sx;
        const double y2 = (r.bottom + m_cy + m_dy - offset.y) / sy;
        if (resizing) {
            // The conversion cuts fractions off towards zero. The sign is kept until the flips are
            // worked out, since a negative size means the frame was pulled inside out.
            const auto width = static_cast<std::int32_t>(x2 - x1);
            const auto height = static_cast<std::int32_t>(y2 - y1);
            edits.AddProperty(xtp_Property("width", xtp_Quantity(std::abs(width))));
            edits.AddProperty(xtp_Property("height", xtp_Quantity(std::abs(height))));
            // An inside-out drag toggles the stored flip, so a frame that was already flipped
            // becomes unflipped.
            edits.AddProperty(xtp_Property("fliphorz", xtp_Quantity((width < 0) != m_flipH)));
            edits.AddProperty(xtp_Property("vertflip", xtp_Quantity((height < 0) != m_flipV)));
        }
        // Resizing around the centre leaves the shift at zero although the top-left corner moves,
        // so the position has to be written in that case too.
        if (moving || IsCentreResize()) {
            const Point2<double> o = MapExact(m_objectTransform, {0, 0});
            const Point2<double> s = MapExact(m_objectTransform, {1, 1});
            // The smaller side is the left one even when the frame is inside out. The object
            // transform's offset and scale are then removed to get from page units to the object's
            // own.
            const auto xpos = static_cast<std::int32_t>((std::min(x1, x2) - o.x) / (s.x - o.x));
            const auto ypos = static_cast<std::int32_t>((std::min(y1, y2) - o.y) / (s.y - o.y));
            edits.AddProperty(xtp_Property("xpos", xtp_Quantity(xpos)));
            edits.AddProperty(xtp_Property("ypos", xtp_Quantity(ypos)));
        }
    }
    if (m_rotationChange != 0) {
        float angle = 0;
        GetRotation(angle);
        edits.AddProperty(xtp_Property("rotationangle", xtp_Quantity(angle)));
    }
    if (m_skewChange != 0)
        edits.AddProperty(
            xtp_Property("skewangle", xtp_Quantity(ClampSkew(m_skew + m_skewChange))));
}

// --- drawing ---

void trkr_RectFrame::DrawOutline(rta_RenderTarget& target) {
    // The first corner is repeated at the end because a polyline doesn't close itself.
    const doc_RectF r = LocalRect();
    const mat_Matrix2d t = FrameTransform();
    const Point2<float> corners[] = {Map(t, {r.left, r.top}), Map(t, {r.right, r.top}),
                                     Map(t, {r.right, r.bottom}), Map(t, {r.left, r.bottom}),
                                     Map(t, {r.left, r.top})};
    target.MoveTo(corners[0]);
    target.PolylineTo(std::span<const Point2<float>>(corners + 1, 4));
}

void trkr_RectFrame::DrawHandles(rta_RenderTarget& target) {
    if (!m_active)
        return;
    for (std::int32_t index = 0; index <= 10; ++index) {
        trkr_GrabHandle handle;
        // Asks for local coordinates because the transform depends on the kind of handle, which is
        // known only afterwards.
        if (!DrawsHandle(index) || !GetHandle(index, handle, false))
            continue;
        const mat_Matrix2d t =
            handle.kind == trkr_HandleKind::Rotate ? RotateHandleTransform() : FrameTransform();
        handle.anchor = Map(t, handle.anchor);
        handle.position = Map(t, handle.position);
        // These two are joined to the centre by a line, drawn before the handle so that the handle
        // covers its end.
        if (handle.kind == trkr_HandleKind::Rotate || handle.kind == trkr_HandleKind::Skew) {
            target.MoveTo(handle.anchor);
            target.LineTo(handle.position);
        }
        handle.Draw(target);
    }
}

void trkr_RectFrame::DrawComposedTextTab(rta_RenderTarget& target) {
    const doc_RectF local = LocalRect();
    const float l = std::min(local.left, local.right), r = std::max(local.left, local.right);
    const float t = std::min(local.top, local.bottom);
    mat_Matrix2d lean;
    if (float skew = 0; GetSkew(skew))
        lean.SetSkew(skew);
    // The tab is 20 pixels wide, or as wide as a narrower frame. Skew only shifts its top points
    // along the edge; the tab itself stays rectangular.
    const Point2<float> first = Map(lean, {r - std::min(20.0f, r - l), t});
    const Point2<float> second = Map(lean, {r, t});
    // Below the top edge, 10 pixels deep, turned with the frame.
    mat_Matrix2d translate;
    translate.SetTranslation(m_cx + m_dx, m_cy + m_dy);
    float angle = 0;
    GetRotation(angle);
    mat_Matrix2d rotate;
    rotate.SetRotation(angle);
    const mat_Matrix2d turn = translate * rotate;
    const Point2<float> corners[] = {Map(turn, first), Map(turn, {second.x, first.y}),
                                     Map(turn, {second.x, second.y + 10}),
                                     Map(turn, {first.x, second.y + 10}), Map(turn, first)};
    target.MoveTo(corners[0]);
    target.PolylineTo(std::span<const Point2<float>>(corners + 1, 4));
}

void trkr_RectFrame::Draw(rta_RenderTarget& target) {
    DrawOutline(target);
    DrawHandles(target);
    if (HasComposedText())
        DrawComposedTextTab(target);
}

// --- the aspect frame ---

void trkr_RectAspectFrame::Attach(const prs_ObjectProxy& object,
                                  const mat_Matrix2d& objectTransform, const mat_Matrix2d* view,
                                  const mat_Matrix2d* viewInverse) {
    trkr_RectFrame::Attach(object, objectTransform, view, viewInverse);
    // Must follow the base call, which resets the flag to the object's own setting. Refresh has
    // the same order for the same reason.
    m_keepAspect = true;
}

void trkr_RectAspectFrame::Refresh() {
    trkr_RectFrame::Refresh();
    m_keepAspect = true;
}

// Ignores the request, so the ratio can't be released.
void trkr_RectAspectFrame::SetKeepAspect(bool) {
    trkr_RectFrame::SetKeepAspect(true);
}

// Drops the side handles altogether, so they can be neither drawn nor hit, unlike in the base
// frame, which only hides them.
bool trkr_RectAspectFrame::HasHandle(std::int32_t index) const {
    const bool side = index == 1 || index == 3 || index == 5 || index == 7;
    return !side && trkr_RectFrame::HasHandle(index);
}

// --- the text-frame tracker ---

namespace {

// The condition under which a button is offered. The last two exclude each other, so just one of
// the buttons 1003 and 1002 appears at a time.
enum ButtonRule { kHasPrevious, kHasNext, kHasNoNext };

// One button: its size and rule, the bitmaps for state 0 (up) and state 1 (pressed), and the ids
// that trkr_GetFrameButtonIds answers for it.
struct ButtonRow {
    std::int32_t id;
    float width;
    std::uint32_t up;
    std::uint32_t pressed;
    ButtonRule rule;
    trkr_FrameButtonIds ids;
};

// Left to right: previous, unlink or link, next.
constexpr ButtonRow kButtons[] = {
    {1000, 19, 24007, 24009, kHasPrevious, {362, 398}},
    {1003, 35, 24005, 24003, kHasNext, {358, 395}},
    {1002, 35, 24006, 24004, kHasNoNext, {357, 396}},
    {1001, 19, 24008, 24010, kHasNext, {371, 397}},
};
constexpr float kButtonHeight = 17;
constexpr float kButtonGap = 9; // the default handle height below the outline

} // namespace

std::optional<trkr_FrameButtonIds> trkr_GetFrameButtonIds(std::int32_t buttonId) {
    for (const auto& row : kButtons) {
        if (row.id == buttonId)
            return row.ids;
    }
    return std::nullopt;
}

trkr_PubFrame::trkr_PubFrame()
    : trkr_RectFrame(typ_GUID("06dcf05a-d5c0-4849-9916-c253b03fae99"), "trkr_PubFrame",
                     "Tracker Pub Frame") {
    CreateButtons();
}

trkr_PubFrame::~trkr_PubFrame() {
    DestroyButtons();
}

void trkr_PubFrame::CreateButtons() {
    // Makes a repeated call replace the buttons instead of doubling them.
    DestroyButtons();
    for (const auto& row : kButtons) {
        auto button = std::make_unique<trkr_BitmapButton>(row.id, doc_RectF{0, 0, 1, 1});
        button->LoadStateBitmap(0, row.up);
        button->LoadStateBitmap(1, row.pressed);
        // LayoutButtons takes each button's size from its rectangle, so the real size must be set
        // here; the position is filled in later.
        button->SetRect({0, 0, row.width, kButtonHeight});
        button->SetState(0);
        button->SetBehavior(std::make_unique<trkr_2StateButtonBehavior>());
        m_buttons.push_back(std::move(button));
    }
    // Registers the frame with each button, so that their events arrive in Update.
    for (const auto& button : m_buttons)
        button->Attach(this);
}

void trkr_PubFrame::DestroyButtons() {
    // The frame has to leave each button's observers before the button is destroyed.
    for (const auto& button : m_buttons)
        button->Detach(this);
    m_buttons.clear();
}

trkr_Button* trkr_PubFrame::FindButton(std::int32_t id) const {
    for (const auto& button : m_buttons) {
        if (button->GetId() == id)
            return button.get();
    }
    return nullptr;
}

void trkr_PubFrame::EnableButton(std::int32_t id, bool on) {
    if (trkr_Button* button = FindButton(id))
        button->SetEnabled(on);
}

// Works out which buttons apply and enables just those; enabled also means drawn, laid out and
// clickable. A frame in the middle of a chain gets previous, unlink and next, a lone frame only
// link. A call with the current setting does nothing, so a changed chain isn't noticed until the
// buttons are switched off and on.
void trkr_PubFrame::ShowButtons(bool on) {
    if (on == m_buttonsShown)
        return;
    m_buttonsShown = on;
    // The neighbours are looked up only for an object that has a broker; without one the frame
    // counts as unlinked.
    const bool previous = on && m_object.GetBroker() && doc_HasPreviousFrame(m_object);
    const bool next = on && m_object.GetBroker() && doc_HasNextFrame(m_object);
    for (const auto& row : kButtons) {
        const bool enabled = row.rule == kHasPrevious ? previous
                             : row.rule == kHasNext   ? next
                                                      : on && !next;
        EnableButton(row.id, enabled);
    }
    LayoutButtons();
}

// The upright box around the turned and skewed outline, in view pixels.
doc_RectF trkr_PubFrame::GetBounds() {
    const doc_RectF r = LocalRect();
    const mat_Matrix2d t = FrameTransform();
    const Point2<float> corners[] = {Map(t, {r.left, r.top}), Map(t, {r.right, r.top}),
                                     Map(t, {r.right, r.bottom}), Map(t, {r.left, r.bottom})};
    doc_RectF bounds{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const auto& corner : corners)
        bounds.Union({corner.x, corner.y, corner.x, corner.y});
    return bounds;
}

// Packs the enabled buttons from the right edge leftwards, so the table is walked backwards and
// disabled buttons leave no gap. With the box ending at right 200 and bottom 100, next spans 181
// to 200, unlink 146 to 181 and previous 127 to 146, all from y 109 to 126.
void trkr_PubFrame::LayoutButtons() {
    if (!m_buttonsShown || m_buttons.empty())
        return;
    const doc_RectF bounds = GetBounds();
    const float y = bounds.bottom + kButtonGap;
    float x = bounds.right;
    for (auto button = m_buttons.rbegin(); button != m_buttons.rend(); ++button) {
        if (!(*button)->IsEnabled())
            continue;
        const doc_RectF& r = (*button)->GetRect();
        const float w = r.right - r.left;
        x -= w;
        (*button)->SetRect({x, y, x + w, y + (r.bottom - r.top)});
    }
}

void trkr_PubFrame::DrawButtons(rta_RenderTarget& target) {
    for (const auto& button : m_buttons) {
        if (button->IsEnabled())
            button->Draw(target);
    }
}

void trkr_PubFrame::Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                           const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    trkr_RectFrame::Attach(object, objectTransform, view, viewInverse);
    LayoutButtons();
}

void trkr_PubFrame::Refresh() {
    trkr_RectFrame::Refresh(); // deactivates: the buttons stay as they were until shown again
    if (m_buttonsShown) {
        // Switching off first gets past the early return in ShowButtons, so the neighbours are
        // looked up again.
        ShowButtons(false);
        ShowButtons(true);
    }
}

void trkr_PubFrame::SetActive(bool on) {
    trkr_RectFrame::SetActive(on);
    ShowButtons(on);
}

void trkr_PubFrame::SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    trkr_RectFrame::SetViewTransform(view, viewInverse);
    LayoutButtons();
}

void trkr_PubFrame::ResetTracking() {
    trkr_RectFrame::ResetTracking();
    LayoutButtons();
}

void trkr_PubFrame::GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) {
    trkr_RectFrame::GetEdits(object, edits);
    LayoutButtons();
}

void trkr_PubFrame::ApplyTrack(trkr_TrackInfo& track) {
    // The outline has to change first, since the buttons are placed from its new bounds.
    trkr_RectFrame::ApplyTrack(track);
    LayoutButtons();
}

void trkr_PubFrame::Draw(rta_RenderTarget& target) {
    DrawOutline(target);
    DrawHandles(target);
    DrawButtons(target);
}

// Passes the event to every enabled button without stopping at the first that takes it, and
// answers whether one did. Coordinates are cut to whole pixels.
template <class Press>
bool trkr_PubFrame::ToButtons(Point2<float> point, Press press) {
    if (!m_buttonsShown)
        return false;
    const Point2<std::int32_t> at{static_cast<std::int32_t>(point.x),
                                  static_cast<std::int32_t>(point.y)};
    bool taken = false;
    for (const auto& button : m_buttons) {
        if (button->IsEnabled() && press(*button, at))
            taken = true;
    }
    return taken;
}

bool trkr_PubFrame::OnMouseMoveHook(Point2<float> point) {
    return ToButtons(point, [](trkr_Button& b, auto p) { return b.OnMouseMove(p); });
}

bool trkr_PubFrame::OnLButtonDownHook(Point2<float> point) {
    return ToButtons(point, [](trkr_Button& b, auto p) { return b.OnLButtonDown(p); });
}

bool trkr_PubFrame::OnLButtonUpHook(Point2<float> point) {
    return ToButtons(point, [](trkr_Button& b, auto p) { return b.OnLButtonUp(p); });
}

bool trkr_PubFrame::OnRButtonDownHook(Point2<float> point) {
    return ToButtons(point, [](trkr_Button& b, auto p) { return b.OnRButtonDown(p); });
}

bool trkr_PubFrame::OnRButtonUpHook(Point2<float> point) {
    return ToButtons(point, [](trkr_Button& b, auto p) { return b.OnRButtonUp(p); });
}

// Passes button events on to the frame's own observers and drops other events, a null one
// included.
void trkr_PubFrame::Update(typ_Subject*, typ_AbstractEvent* event) {
    if (dynamic_cast<trkr_Button::Event*>(event))
        Notify(event);
}

// The base version is named explicitly: an unqualified call would reach the override below, which
// comes back here through GetSnappedRotation and would never end.
float trkr_PubFrame::GetFreeRotation() {
    float angle = 0;
    trkr_RectFrame::GetRotation(angle);
    return angle;
}

// Uses the unsnapped angle and no skew, so the rotate handle follows the pointer smoothly while
// the outline jumps between quarter turns.
mat_Matrix2d trkr_PubFrame::RotateHandleTransform() {
    float x = 0, y = 0;
    GetCentre(x, y);
    mat_Matrix2d translate;
    translate.SetTranslation(x, y);
    mat_Matrix2d rotate;
    rotate.SetRotation(GetFreeRotation());
    return translate * rotate;
}

// Rounds to the nearest quarter turn, with the halfway point going down: 45 degrees gives 0, 60
// gives (60 - 45) / 90, rounded up to 1 and so 90, and 320 gives four quarters, which count as 0.
float trkr_PubFrame::GetSnappedRotation() {
    const float free = GetFreeRotation();
    if (free <= kPi / 4)
        return 0;
    const float quarter = kPi / 2;
    const float turns = std::ceil((free - kPi / 4) / quarter);
    const float snapped = turns * quarter;
    return snapped >= kTwoPi - 1e-6f ? 0.0f : snapped; // a full turn is no turn
}

// The outline, the handle directions and the stored rotation angle are all taken from this snapped
// value.
void trkr_PubFrame::GetRotation(float& angle) {
    angle = GetSnappedRotation();
}

// --- the edited text frame ---

trkr_EditPubFrame::trkr_EditPubFrame()
    : trkr_RectFrame(typ_GUID("64ABF511-FBAA-11d3-B6B6-00A0CC349055"), "trkr_EditPubFrame",
                     "Tracker Edit Pub Frame") {}

void trkr_EditPubFrame::Draw(rta_RenderTarget& target) {
    target.SetPenStyle(rta_PenStyle::Dot);
    DrawOutline(target);
    // The pen style stays set on the target, so it's put back before the handles are drawn;
    // otherwise they would be dotted too.
    target.SetPenStyle(rta_PenStyle::Solid);
    DrawHandles(target);
}
