/*
 * Keeps an arc-shaped outline as geometry loaded from an object plus the changes of a running
 * drag, added up afresh on each query. Loading fills page values, which are then mapped to view
 * pixels. During a drag PrepareTrack turns the distance and angle dragged into a radius change and
 * an angle change for the grabbed handle, and ApplyTrack stores them; hits, handles and drawing
 * follow at once because they share the same getters. GetEdits turns whatever differs from the
 * loaded values into property edits, and ResetTracking drops the changes.
 */
#include "view/vcw/arcframe.h"

#include "core/prs/accessors.h"
#include "core/rta/rendertarget.h"
#include "core/xtp/property.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;
constexpr float kBandSlack = 3.5f; // pixels around the band that still hit it
constexpr float kMinBand = 7.0f;   // pixels the band and the inner radius keep
constexpr int kSegments = 64;

// fmod keeps the sign of its input, so a negative remainder gets a turn added: -pi/2 becomes 3
// pi/2. A full turn becomes 0, which is why Sweep treats it apart.
float Wrap(float angle) {
    angle = std::fmod(angle, kTwoPi);
    return angle < 0 ? angle + kTwoPi : angle;
}

// acos covers only 0 to pi, so the sign of y picks the half: (0, -5) gives 2 pi - pi/2 = 3 pi/2.
// The clamp keeps a quotient rounded past 1 from becoming NaN. The vector must not be zero;
// Contains and PrepareTrack test for that first.
float AngleOf(float x, float y) {
    const float length = std::hypot(x, y);
    const float theta = std::acos(std::clamp(x / length, -1.0f, 1.0f));
    return y < 0 ? kTwoPi - theta : theta;
}

Point2<float> At(Point2<float> q, float angle, float radius) {
    return {q.x + radius * std::cos(angle), q.y + radius * std::sin(angle)};
}

Point2<float> Map(const mat_Matrix2d& m, Point2<float> p) {
    m.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

} // namespace

trkr_ArcFrame::trkr_ArcFrame()
    : trkr_Frame(typ_GUID("c9ddc622-da27-11d2-b40d-00105a272d2a"), "trkr_ArcFrame",
                 "Tracker Arc Frame") {}

void trkr_ArcFrame::Attach(const prs_ObjectProxy& object, const mat_Matrix2d& objectTransform,
                           const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    // The base call comes first because the loading reads the object and transform held there;
    // UpdateView comes last because it maps the page values just loaded.
    trkr_Frame::Attach(object, objectTransform, view, viewInverse);
    LoadFromObject();
    UpdateView();
}

void trkr_ArcFrame::Refresh() {
    trkr_Frame::Refresh();
    LoadFromObject();
    UpdateView();
}

void trkr_ArcFrame::LoadFromObject() {
    std::int32_t value = 0;
    const auto Long = [&](std::string_view name) {
        // Cleared before each read, so that a property left unwritten counts as 0 and not as the
        // one read before it.
        value = 0;
        prs_GetLongByProxy(m_object, name, value);
        return static_cast<float>(value);
    };
    m_x = Long("xpos");
    m_y = Long("ypos");
    m_width = Long("width");
    m_height = Long("height");
    // Only the low four bits count: 1 points the middle towards smaller y, everything else towards
    // larger y.
    m_base = (static_cast<std::int32_t>(Long("placementtype")) & 0xF) == 1 ? -kPi / 2 : kPi / 2;
    m_rotation = 0;
    prs_GetFloatByProxy(m_object, "rotationangle", m_rotation);
    m_sweep = 0;
    prs_GetFloatByProxy(m_object, "skewangle", m_sweep);
    if (std::abs(m_sweep) == 0)
        m_sweep = kPi;
    m_pageCentre = Map(m_objectTransform, {m_x, m_y});
}

void trkr_ArcFrame::UpdateView() {
    const mat_Matrix2d identity;
    const mat_Matrix2d& view = m_view ? *m_view : identity;
    const Point2<float> centre = Map(view, m_pageCentre);
    m_cx = centre.x;
    m_cy = centre.y;
    // Subtracting the mapped origin removes the view's offset and leaves lengths. With scale 0.1
    // and offset 50, a width of 300 maps to 80, less 50 is 30; a height of 800 gives 80, so the
    // rotate radius becomes 110.
    const Point2<float> size = Map(view, {m_width, m_height});
    const Point2<float> origin = Map(view, {0, 0});
    const float ax = std::abs(size.x - origin.x), ay = std::abs(size.y - origin.y);
    m_inner = std::min(ax, ay);
    m_outer = std::max(ax, ay);
    m_rotateRadius = m_outer + 30;
}

void trkr_ArcFrame::SetViewTransform(const mat_Matrix2d* view, const mat_Matrix2d* viewInverse) {
    trkr_Frame::SetViewTransform(view, viewInverse);
    UpdateView();
}

// --- derived geometry ---

float trkr_ArcFrame::Middle() const {
    return Wrap(Wrap(m_rotation + m_base) + m_rotationChange);
}

float trkr_ArcFrame::Sweep() const {
    const float sweep = m_sweep + m_sweepChange;
    // An exact full turn passes unwrapped, or a closed ring would collapse to a sweep of 0.
    return sweep == kTwoPi ? sweep : Wrap(sweep);
}

float trkr_ArcFrame::Inner() const {
    // The limit is the loaded outer radius, not the current one; a dragged handle changes only one
    // of the two. Outer mirrors this with the loaded inner radius.
    return std::clamp(m_inner + m_innerChange, 0.0f, m_outer);
}

float trkr_ArcFrame::Outer() const {
    return std::max(m_outer + m_outerChange, m_inner);
}

float trkr_ArcFrame::GetStartAngle() const {
    return Wrap(Middle() - Sweep() / 2);
}

float trkr_ArcFrame::GetEndAngle() const {
    const float start = GetStartAngle();
    float end = Wrap(start + Sweep());
    // A start of 3 pi/2 with a sweep of pi wraps to pi/2; the added turn makes the end 5 pi/2.
    if (end < start)
        end += kTwoPi;
    return end;
}

void trkr_ArcFrame::GetSize(float& width, float& height) {
    width = Outer();
    height = Inner();
}

void trkr_ArcFrame::GetCentre(float& x, float& y) {
    x = m_cx + m_dx;
    y = m_cy + m_dy;
}

void trkr_ArcFrame::GetRotation(float& angle) {
    angle = Wrap(Middle() - m_base);
}

bool trkr_ArcFrame::GetSkew(float& angle) {
    angle = Sweep();
    return true;
}

bool trkr_ArcFrame::GetHandleAngle(std::int32_t index, float& angle) {
    if (index < 0 || index > 7)
        return false;
    const float h = Sweep() / 2;
    // At sweep 0 these are the eight directions of a rectangle's handles, in steps of pi/4.
    // Handles at the start edge (0, 6, 7) turn back by half the sweep, those at the end edge (2,
    // 3, 4) forward: with sweep pi, handle 0 gets 5 pi/4 - pi/2 = 3 pi/4.
    const float base[8] = {5 * kPi / 4 - h, 3 * kPi / 2, 7 * kPi / 4 + h, h,
                           kPi / 4 + h,     kPi / 2,     3 * kPi / 4 - h, kPi - h};
    float rotation = 0;
    GetRotation(rotation);
    angle = Wrap(base[index] + rotation);
    return true;
}

// --- handles and hits ---

bool trkr_ArcFrame::GetHandle(std::int32_t index, trkr_GrabHandle& handle, bool) {
    if (index < 0 || index > 10)
        return false;
    const Point2<float> q = Centre();
    const float diagonal = std::hypot(handle.width, handle.height);
    const float outer = Outer(), inner = Inner();
    // Handles on the two arcs are pushed off the band, using the size the caller's handle already
    // carries. A 6 x 8 handle has diagonal 10, so radius 100 places it at 103 and inner radius 60
    // at 57. The anchor stays on the arc.
    const float ro = outer + diagonal / 2 - 2;
    const float ri = inner - diagonal / 2 + 2;
    const float rm = (outer + inner) / 2;
    const float a = GetStartAngle(), b = GetEndAngle(), mu = Middle();
    struct Place {
        trkr_HandleKind kind;
        Point2<float> anchor;
        Point2<float> position;
    };
    const Place places[] = {
        {trkr_HandleKind::Resize, At(q, a, outer), At(q, a, ro)},
        {trkr_HandleKind::Resize, At(q, mu, outer), At(q, mu, ro)},
        {trkr_HandleKind::Resize, At(q, b, outer), At(q, b, ro)},
        {trkr_HandleKind::Resize, At(q, b, rm), At(q, b, rm)},
        {trkr_HandleKind::Resize, At(q, b, inner), At(q, b, ri)},
        {trkr_HandleKind::Resize, At(q, mu, inner), At(q, mu, ri)},
        {trkr_HandleKind::Resize, At(q, a, inner), At(q, a, ri)},
        {trkr_HandleKind::Resize, At(q, a, rm), At(q, a, rm)},
        {trkr_HandleKind::Rotate, q, At(q, mu, std::max(outer, m_rotateRadius + m_rotateOffset))},
        {trkr_HandleKind::Move, At(q, mu, rm), At(q, mu, rm)},
        {trkr_HandleKind::Move, q, q},
    };
    handle.kind = places[index].kind;
    handle.anchor = places[index].anchor;
    handle.position = places[index].position;
    handle.cellOverride = -1;
    handle.index = index;
    return true;
}

bool trkr_ArcFrame::Contains(Point2<float> point) {
    const Point2<float> q = Centre();
    const float x = point.x - q.x, y = point.y - q.y;
    const float r = std::hypot(x, y);
    if (r < Inner() - kBandSlack || r > Outer() + kBandSlack)
        return false;
    if (r == 0)
        return true; // the centre of a band reaching it
    // Measuring from the start angle makes ranges across 0 work: with start 7 pi/4 and sweep pi/2,
    // a point at pi/8 lies 3 pi/8 into the sweep and hits.
    return Wrap(AngleOf(x, y) - GetStartAngle()) <= Sweep();
}

bool trkr_ArcFrame::HitTest(Point2<float> point, trkr_GrabHandle& handle, bool includeBody) {
    if (m_active) {
        // The first hit wins, so where handles overlap the lower index is taken. The argument is
        // overwritten even when nothing is hit.
        for (std::int32_t index = 0; index <= 10; ++index) {
            if (GetHandle(index, handle, true) && handle.HitTest(point))
                return true;
        }
    }
    if (!includeBody || !Contains(point))
        return false;
    handle.kind = trkr_HandleKind::Move;
    handle.position = handle.anchor = point;
    // Grabbing the band acts as the centre's move handle, which ApplyTrack turns into a shift of
    // the whole frame.
    handle.index = 10;
    return true;
}

// --- gestures ---

void trkr_ArcFrame::ResetTracking() {
    m_dx = m_dy = m_rotationChange = m_sweepChange = 0;
    m_innerChange = m_outerChange = m_rotateOffset = 0;
}

// Adds to the changes, where ApplyTrack replaces them. dx goes to the outer and dy to the inner
// radius, matching the order of GetSize.
void trkr_ArcFrame::ResizeBy(float dx, float dy) {
    m_outerChange += dx / 2;
    m_innerChange += dy / 2;
    m_rotateOffset += dx / 2;
}

// Rebuilds where the grabbed handle was from the loaded geometry, adds the drag vector, and reads
// the new radius and direction from the sum. The results are therefore totals since the start of
// the drag, not steps.
void trkr_ArcFrame::PrepareTrack(trkr_TrackInfo& track) {
    const std::int32_t index = m_trackedHandle;
    if (index < 0 || index > 8)
        return; // the move handles keep the raw values
    const float d = track.distance, a = track.angle;
    const float s = m_sweep;
    const float mu = Wrap(m_base + m_rotation);
    const float a0 = mu - s / 2;
    const float b0 = a0 + s;
    const float middle = (m_outer + m_inner) / 2;
    constexpr int kStart = 0, kMiddle = 1, kEnd = 2;
    struct Row {
        float radius;
        int at;
    };
    const Row rows[9] = {{m_outer, kStart}, {m_outer, kMiddle}, {m_outer, kEnd},
                         {middle, kEnd},    {m_inner, kEnd},    {m_inner, kMiddle},
                         {m_inner, kStart}, {middle, kStart},   {m_rotateRadius, kMiddle}};
    const Row& row = rows[index];
    const float phi = row.at == kStart ? a0 : row.at == kEnd ? b0 : mu;
    const float vx = row.radius * std::cos(phi) + d * std::cos(a);
    const float vy = row.radius * std::sin(phi) + d * std::sin(a);
    const float length = std::hypot(vx, vy);
    // A drag ending exactly on the centre has no direction, and AngleOf would divide by zero.
    if (length == 0) {
        track.value1 = d;
        track.value2 = a;
        return;
    }
    const float theta = AngleOf(vx, vy);
    if (index == 8) {
        track.value1 = length - row.radius;
        track.value2 = theta - mu;
        return;
    }
    switch (index) {
    case 0:
    case 1:
    case 2:
        // Keeps the band at least kMinBand wide: with outer 100 and inner 60, a drag to radius 50
        // is held at 67, a change of -33. The inner handles below are limited from the other side.
        track.value1 = std::max(length, m_inner + kMinBand) - m_outer;
        break;
    case 4:
    case 6:
        track.value1 = std::min(length, m_outer - kMinBand) - m_inner;
        break;
    case 5:
        track.value1 = std::max(std::min(length, m_outer - kMinBand), kMinBand) - m_inner;
        break;
    default:
        track.value1 = d;
        break;
    }
    if (row.at == kMiddle) {
        track.value2 = a;
        return;
    }
    // The opposite edge stays put and the sweep is measured from it. With the arc from 0 to pi,
    // moving the start to 7 pi/4 gives pi - 7 pi/4 = -3 pi/4, plus a turn 5 pi/4, so the change is
    // pi/4.
    float sweep = row.at == kStart ? b0 - theta : theta - a0;
    if ((row.at == kStart && theta > b0) || (row.at == kEnd && theta < a0))
        sweep += kTwoPi;
    if (sweep > kTwoPi)
        sweep -= kTwoPi;
    track.value2 = sweep - s;
}

// The middle turns by half the sweep change, towards the dragged edge, which holds the other edge
// still. For the arc from 0 to pi with a start change of pi/4, the middle goes from pi/2 to 3
// pi/8, and 3 pi/8 + 5 pi/8 is still pi.
void trkr_ArcFrame::ApplyTrack(trkr_TrackInfo& track) {
    const float v1 = track.value1, v2 = track.value2;
    switch (m_trackedHandle) {
    case 0:
        m_outerChange = v1, m_sweepChange = v2, m_rotationChange = -v2 / 2, m_rotateOffset = v1;
        break;
    case 1:
        m_outerChange = v1, m_rotateOffset = v1;
        break;
    case 2:
        m_outerChange = v1, m_sweepChange = v2, m_rotationChange = v2 / 2, m_rotateOffset = v1;
        break;
    case 3:
        m_sweepChange = v2, m_rotationChange = v2 / 2;
        break;
    case 4:
        m_innerChange = v1, m_sweepChange = v2, m_rotationChange = v2 / 2;
        break;
    case 5:
        m_innerChange = v1;
        break;
    case 6:
        m_innerChange = v1, m_sweepChange = v2, m_rotationChange = -v2 / 2;
        break;
    case 7:
        m_sweepChange = v2, m_rotationChange = -v2 / 2;
        break;
    case 8:
        m_rotateOffset = v1, m_rotationChange = v2;
        break;
    case 9:
    case 10:
        m_dx = v1 * std::cos(v2);
        m_dy = v1 * std::sin(v2);
        break;
    default:
        break;
    }
}

void trkr_ArcFrame::GetEdits(prs_ObjectProxy& object, xtp_PropertyGroup& edits) {
    object = m_object;
    const mat_Matrix2d identity;
    const mat_Matrix2d& toPage = m_viewInverse ? *m_viewInverse : identity;
    if (std::abs(m_dx) > 0 || std::abs(m_dy) > 0) {
        // The centre goes back to page units, then the object transform's offset is taken off; the
        // cast drops any fraction.
        const Point2<float> centre = Map(toPage, Centre());
        const Point2<float> origin = Map(m_objectTransform, {0, 0});
        edits.AddProperty(
            xtp_Property("xpos", xtp_Quantity(static_cast<std::int32_t>(centre.x - origin.x))));
        edits.AddProperty(
            xtp_Property("ypos", xtp_Quantity(static_cast<std::int32_t>(centre.y - origin.y))));
    }
    const float mu = Wrap(m_rotation + m_base);
    if (std::abs(Middle() - mu) > 0) {
        float rotation = 0;
        GetRotation(rotation);
        edits.AddProperty(xtp_Property("rotationangle", xtp_Quantity(rotation)));
    }
    if (std::abs(Sweep() - m_sweep) > 0)
        edits.AddProperty(xtp_Property("skewangle", xtp_Quantity(Sweep())));
    const auto Radius = [&](float radius) {
        const Point2<float> p = Map(toPage, {radius, radius});
        const Point2<float> o = Map(toPage, {0, 0});
        // Where the two axes scale differently the smaller length is taken, after truncation.
        return std::min(static_cast<std::int32_t>(std::abs(p.x - o.x)),
                        static_cast<std::int32_t>(std::abs(p.y - o.y)));
    };
    // Width is the inner radius and height the outer, whichever order they had before.
    if (std::abs(Inner() - m_inner) > 0)
        edits.AddProperty(xtp_Property("width", xtp_Quantity(Radius(Inner()))));
    if (std::abs(Outer() - m_outer) > 0)
        edits.AddProperty(xtp_Property("height", xtp_Quantity(Radius(Outer()))));
}

// --- drawing ---

void trkr_ArcFrame::Draw(rta_RenderTarget& target) {
    const Point2<float> q = Centre();
    const float a = GetStartAngle(), b = GetEndAngle(), sweep = Sweep();
    std::vector<Point2<float>> arc(kSegments + 1);
    for (const float radius : {std::max(Inner(), 0.0f), Outer()}) {
        // Steps along the sweep and not up to the end angle, which for a full turn can wrap back
        // to the start.
        for (int k = 0; k <= kSegments; ++k)
            arc[k] = At(q, a + k * sweep / kSegments, radius);
        target.MoveTo(arc[0]);
        target.PolylineTo(std::span<const Point2<float>>(arc.data() + 1, kSegments));
    }
    for (const float edge : {a, b}) {
        target.MoveTo(At(q, edge, std::max(Inner(), 0.0f)));
        target.LineTo(At(q, edge, Outer()));
    }
    if (!m_active)
        return;
    for (std::int32_t index = 0; index <= 10; ++index) {
        trkr_GrabHandle handle;
        GetHandle(index, handle, true);
        if (index == 8 || index == 9) {
            target.MoveTo(handle.anchor);
            target.LineTo(handle.position);
        }
        handle.Draw(target);
    }
}
