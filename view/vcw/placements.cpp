// Placements: the rectangle's matrix about the object's centre and the arc's composite of a linear
// map, a polar conversion, a translation and the base matrix.
#include "view/vcw/placements.h"

#include "core/dia/logger.h"
#include "core/mat/constants.h"
#include "core/xtp/polygon.h"

#include <array>
#include <cassert>
#include <cmath>
#include <vector>

namespace {

// Adds or takes whole turns one at a time until the angle lies in 0 to 2 pi, both ends included:
// -pi/2 becomes 3 pi/2, while exactly 2 pi stays as it is.
double WrapAngle(double angle) {
    while (angle < 0.0)
        angle += mat_TwoPi;
    while (angle > mat_TwoPi)
        angle -= mat_TwoPi;
    return angle;
}

// Maps both ends of a horizontal segment and takes the distance between them, so a translation in
// the base cancels out. With an identity base a length of 50 gives 5.
float MeasuredLength(const mat_Matrix2d& base, double length) {
    std::array<Point2<double>, 2> points{{{0.0, 0.0}, {length, 0.0}}};
    base.Apply(std::span<Point2<double>>(points));
    return static_cast<float>(std::hypot(points[1].x - points[0].x, points[1].y - points[0].y) /
                              10.0);
}

Point2<float> MapPoint(const mat_Transform& transform, Point2<float> point) {
    transform.Apply(std::span<Point2<float>>(&point, 1));
    return point;
}

bool BoundsOf(vcw_Placement& placement, doc_RectF& bounds) {
    xtp_PolygonRgn outline;
    if (!placement.GetOutline(outline))
        return false;
    const auto box = outline.GetBounds();
    if (!box)
        return false;
    bounds = *box;
    return true;
}

} // namespace

// Starts clean although Rebuild has not run: at position (0, 0) with size 1 x 1 the local matrix
// is the identity, so the transform equals the base copied here.
vcw_RectanglePlacement::vcw_RectanglePlacement(const mat_Matrix2d& base)
    : vcw_Placement(0, 1.0f, 1.0f, 0.0f, 0.0f, false), m_transform(base), m_base(base) {}

float vcw_RectanglePlacement::GetLineLength() {
    return MeasuredLength(m_base, std::fabs(m_value1));
}

Point2<float> vcw_RectanglePlacement::GetCentre() const {
    return {m_x + m_value1 * 0.5f, m_y + m_value2 * 0.5f};
}

Point2<float> vcw_RectanglePlacement::GetOrigin() {
    return MapPoint(GetTransform(), {0.5f, 0.5f});
}

bool vcw_RectanglePlacement::GetBounds(doc_RectF& bounds) {
    return BoundsOf(*this, bounds);
}

bool vcw_RectanglePlacement::GetOutline(xtp_PolygonRgn& outline) {
    std::array<Point2<float>, 4> corners{{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}};
    GetTransform().Apply(std::span<Point2<float>>(corners));
    return outline.SetVertices(corners);
}

const mat_Transform& vcw_RectanglePlacement::GetTransform() {
    if (m_dirty)
        Rebuild();
    return m_transform;
}

float vcw_RectanglePlacement::GetAngle() {
    return static_cast<float>(GetTransform().GetRotation());
}

Point2<float> vcw_RectanglePlacement::GetTextArea() const {
    return {std::fabs(m_value1), std::fabs(m_value2)};
}

// The unit square is scaled to the size, skewed and rotated about the rectangle's centre. Any
// non-zero rotation is applied, negative ones included.
void vcw_RectanglePlacement::Rebuild() {
    m_transform = m_base;
    m_local.SetIdentity();
    m_local.SetTranslation(m_x + m_value1 * 0.5, m_y + m_value2 * 0.5);
    if (m_value3 != 0.0f)
        m_local.SetRotation(m_value3);
    if (std::fabs(m_value4) > 0.0f) {
        mat_Matrix2d skew;
        skew.SetSkew(m_value4);
        m_local *= skew;
    }
    mat_Matrix2d scale;
    scale.SetScale(m_value1, m_value2);
    m_local *= scale;
    // Up to here the matrix expects a square centred on zero, where the unit square's (0, 0) is
    // (-0.5, -0.5). The image of that corner becomes the translation, so that u and v can run from
    // 0 to 1. Position (10, 20) with size 4 x 2 and no rotation has its centre at (12, 21), and
    // the corner lands on (10, 20).
    const Point2<double> corner = [&] {
        Point2<double> p{-0.5, -0.5};
        m_local.Apply(std::span<Point2<double>>(&p, 1));
        return p;
    }();
    m_local.SetTranslation(corner.x, corner.y);
    m_transform *= m_local;
    m_dirty = false;
}

vcw_ArcPlacement::vcw_ArcPlacement(const mat_Matrix2d& base, int mode)
    : vcw_Placement(mode, 0.0f, static_cast<float>(std::numbers::pi), 0.0f, 1.0f, true),
      m_base(base) {
    if (mode != 1 && mode != 2) {
        const char* message =
            "vcw_ArcPlacement::vcw_ArcPlacement - initialized with incorrect type!";
        dia_DiagnosticLogger::Instance().Log(message, 5);
        assert(false && "an arc placement is made in mode 1 or 2 only");
    }
    // The composite refers to these members by address, so Rebuild only changes them in place and
    // a copied placement would still point into the old one. Points pass from the last one added
    // to the first.
    m_composite.Add(&m_base);
    m_composite.Add(&m_translation);
    m_composite.Add(&m_polar);
    m_composite.Add(&m_linear);
}

// The modes lie on opposite sides of the circle and run in opposite directions. With value 1 at 0
// and a sweep of pi, mode 1 has its middle at 3 pi/2 and runs from pi to 2 pi; mode 2 has its
// middle at pi/2 and runs from pi down to 0. Mode 2 also swaps the radii, so inner is not
// necessarily the smaller one.
vcw_ArcPlacement::Angles vcw_ArcPlacement::Derive() const {
    const bool first = m_type == 1;
    const double middle = WrapAngle(first ? m_value1 - mat_HalfPi : m_value1 + mat_HalfPi);
    const double half = m_value2 * 0.5;
    if (first)
        return {middle - half, middle + half, m_value3, m_value4};
    return {middle + half, middle - half, m_value4, m_value3};
}

float vcw_ArcPlacement::GetLineLength() {
    const Angles a = Derive();
    return MeasuredLength(m_base, std::fabs((a.inner + a.outer) * 0.5 * m_value2));
}

Point2<float> vcw_ArcPlacement::GetCentre() const {
    const Angles a = Derive();
    const double radius = (a.inner + a.outer) * 0.5;
    const double angle = (a.start + a.end) * 0.5;
    return {static_cast<float>(radius * std::cos(angle)),
            static_cast<float>(radius * std::sin(angle))};
}

Point2<float> vcw_ArcPlacement::GetOrigin() {
    return MapPoint(GetTransform(), {0.0f, 0.0f});
}

bool vcw_ArcPlacement::GetBounds(doc_RectF& bounds) {
    return BoundsOf(*this, bounds);
}

bool vcw_ArcPlacement::GetOutline(xtp_PolygonRgn& outline) {
    constexpr int kSegments = 64;
    std::vector<Point2<float>> points;
    points.reserve(2 * kSegments + 3);
    // The polar step bends the edges v = 0 and v = 1, so both are sampled; the sides at u = 0 and
    // u = 1 stay straight and need only their ends. Repeating the first point closes the ring, 131
    // points in all.
    for (int k = 0; k < kSegments; ++k)
        points.push_back({static_cast<float>(k) / kSegments, 0.0f});
    points.push_back({1.0f, 0.0f});
    for (int k = 0; k < kSegments; ++k)
        points.push_back({1.0f - static_cast<float>(k) / kSegments, 1.0f});
    points.push_back({0.0f, 1.0f});
    points.push_back({0.0f, 0.0f});
    GetTransform().Apply(std::span<Point2<float>>(points));
    return outline.SetVertices(points);
}

const mat_Transform& vcw_ArcPlacement::GetTransform() {
    if (m_dirty)
        Rebuild();
    return m_composite;
}

float vcw_ArcPlacement::GetAngle() {
    return static_cast<float>(WrapAngle(GetTransform().GetRotation() + m_value1));
}

Point2<float> vcw_ArcPlacement::GetTextArea() const {
    const double inner = std::fabs(m_value3);
    const double outer = std::fabs(m_value4);
    // The length is taken 5 percent of the way in from the second radius towards the first: radii
    // 2 and 4 with a sweep of pi give 3.9 pi, about 12.25, and a height of 2.
    return {static_cast<float>((outer - (outer - inner) * 0.05) * m_value2),
            static_cast<float>(outer - inner)};
}

void vcw_ArcPlacement::SetMiddleAngle(float angle) {
    Store(m_value1, static_cast<float>(WrapAngle(angle)));
}

void vcw_ArcPlacement::SetSweep(float sweep) {
    // The comparison is false for NaN too, which therefore also becomes pi.
    Store(m_value2, std::fabs(sweep) > 0.0f ? sweep : static_cast<float>(std::numbers::pi));
}

void vcw_ArcPlacement::SetReversed(bool u, bool v) {
    if (u != m_reverseU || v != m_reverseV) {
        m_reverseU = u;
        m_reverseV = v;
        m_dirty = true;
    }
}

void vcw_ArcPlacement::Rebuild() {
    m_translation.SetIdentity();
    m_translation.SetTranslation(m_x, m_y);
    const Angles a = Derive();
    // A reversal only swaps the ends of a target range: u = 0 then starts at the end angle, and v
    // = 0 at the inner radius.
    if (m_reverseU)
        m_linear.SetTargetXRange(a.end, a.start);
    else
        m_linear.SetTargetXRange(a.start, a.end);
    if (m_reverseV)
        m_linear.SetTargetYRange(a.inner, a.outer);
    else
        m_linear.SetTargetYRange(a.outer, a.inner);
    m_dirty = false;
}
