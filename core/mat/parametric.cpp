/*
 * Changes and evaluates the control points of curves. The base-class mutators reach a subclass's
 * storage through Points() and finish with OnPointsChanged(), which is how the cubic keeps m_k in
 * step with m_points. Code that writes the points another way must call UpdateCoefficients()
 * itself, as the constructor does, or Compute() would evaluate the old curve.
 */
#include "core/mat/parametric.h"

#include <algorithm>

bool mat_ParametricFunction::SetPoints(std::span<const Point2<float>> points) {
    std::span<Point2<float>> own = Points();
    if (points.size() < own.size())
        return false;
    std::copy_n(points.begin(), own.size(), own.begin());
    OnPointsChanged();
    return true;
}

// Assigning a line to a cubic fails, with 2 points against the 4 needed. The other way round, the
// line takes P0 and P1, not the cubic's end point.
bool mat_ParametricFunction::Assign(const mat_ParametricFunction& other) {
    if (&other == this)
        return true;
    return SetPoints(other.GetPoints());
}

void mat_ParametricFunction::Scale(Point2<float> factor) {
    for (Point2<float>& p : Points()) {
        p.x *= factor.x;
        p.y *= factor.y;
    }
    OnPointsChanged();
}

void mat_ParametricFunction::Offset(Point2<float> delta) {
    for (Point2<float>& p : Points()) {
        p.x += delta.x;
        p.y += delta.y;
    }
    OnPointsChanged();
}

Point2<long double> mat_LineFunction::Compute(double t) const {
    const long double s = t;
    return {s * m_points[1].x + (1.0L - s) * m_points[0].x,
            s * m_points[1].y + (1.0L - s) * m_points[0].y};
}

mat_BezierFunction::mat_BezierFunction(Point2<float> p0, Point2<float> p1, Point2<float> p2,
                                       Point2<float> p3)
    : m_points{p0, p1, p2, p3} {
    UpdateCoefficients();
}

// For x values 0, 0, 8, 8 the coefficients k3 to k0 are -16, 24, 0, 0, and Compute(0.5) gives ((-8
// + 24) * 0.5 + 0) * 0.5 + 0 = 4.
void mat_BezierFunction::UpdateCoefficients() {
    const auto& [p0, p1, p2, p3] = m_points;
    const auto coefficient = [](float a, float b, float c, float d) {
        return 3.0 * b - a - 3.0 * c + d;
    };
    m_k[3] = {coefficient(p0.x, p1.x, p2.x, p3.x), coefficient(p0.y, p1.y, p2.y, p3.y)};
    m_k[2] = {3.0 * p0.x - 6.0 * p1.x + 3.0 * p2.x, 3.0 * p0.y - 6.0 * p1.y + 3.0 * p2.y};
    m_k[1] = {3.0 * p1.x - 3.0 * p0.x, 3.0 * p1.y - 3.0 * p0.y};
    m_k[0] = {p0.x, p0.y};
}

Point2<long double> mat_BezierFunction::Compute(double t) const {
    const long double s = t;
    const auto horner = [&](double k3, double k2, double k1, double k0) {
        return ((k3 * s + k2) * s + k1) * s + k0;
    };
    return {horner(m_k[3].x, m_k[2].x, m_k[1].x, m_k[0].x),
            horner(m_k[3].y, m_k[2].y, m_k[1].y, m_k[0].y)};
}
