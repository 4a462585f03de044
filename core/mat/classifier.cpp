/*
 * Tests the edges or corners of an outline and records the results as one byte per vertex. Each
 * classifier keeps its flags in its own vector and returns a reference to it, so a result lasts
 * only until the next call on the same object. The flags are sized and zeroed before the validity
 * check, so even invalid input gets one zero per vertex.
 */
#include "core/mat/classifier.h"

#include "core/mat/constants.h"
#include "core/mat/transform.h"
#include "core/xtp/polygon.h"

#include <cmath>
#include <numbers>
#include <span>

float mat_SignedSquaredCosine(const Point2<float>& q, const Point2<float>& p,
                              const Point2<float>& r) {
    const float ux = p.x - q.x;
    const float uy = p.y - q.y;
    const float wx = r.x - q.x;
    const float wy = r.y - q.y;
    const float dot = ux * wx + uy * wy;
    const float lengths = (ux * ux + uy * uy) * (wx * wx + wy * wy);
    const float squared = dot * dot / lengths;
    // Squaring loses the sign, so it is put back here. With q at the origin and p at (1, 0), r at
    // (1, 1) gives 0.5 and r at (-1, 1) gives -0.5, which keeps 45 and 135 degrees apart.
    return dot < 0.0f ? -squared : squared;
}

double mat_SignedSquaredCosineOf(double angle) {
    const double c = std::cos(angle);
    return c < 0.0 ? -(c * c) : c * c;
}

const std::vector<std::uint8_t>& mat_PointSideClassifier::Classify(const xtp_PolyLine& line,
                                                                   bool flag) {
    const std::vector<Point2<float>>& v = line.GetVertices();
    m_flags.assign(v.size(), 0);
    if (!line.IsValid())
        return m_flags;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point2<float>& from = v[i];
        const Point2<float>& to = v[(i + 1) % v.size()];
        const double edge = std::atan2(double(to.y) - from.y, double(to.x) - from.x);
        const double toReference =
            std::atan2(double(m_reference.y) - from.y, double(m_reference.x) - from.x);
        // Both angles lie in [-pi, pi], so the difference can be off by a full turn, and the
        // second interval covers that case. An edge at -170 degrees with the reference at 170
        // gives -340, which counts as 20.
        const double d = edge - toReference;
        const bool onFlagSide =
            (d >= -mat_TwoPi && d <= -std::numbers::pi) || (d >= 0.0 && d <= std::numbers::pi);
        m_flags[i] = onFlagSide == flag ? 1 : 0;
    }
    return m_flags;
}

const std::vector<std::uint8_t>& mat_DirectionClassifier::Classify(const xtp_PolyLine& line) {
    // A copy, because the rotation below changes the points in place.
    std::vector<Point2<float>> v = line.GetVertices();
    m_flags.assign(v.size(), 0);
    if (!line.IsValid())
        return m_flags;
    const double turn = mat_HalfPi - m_angle;
    if (turn != 0.0) {
        mat_Matrix2d rotation;
        rotation.SetRotation(turn);
        rotation.Apply(std::span(v));
    }
    for (std::size_t i = 1; i < v.size(); ++i)
        m_flags[i - 1] = v[i].x < v[i - 1].x ? 1 : 0;
    m_flags.back() = v.front().x < v.back().x ? 1 : 0;
    return m_flags;
}

bool mat_CornerClassifier::IsCorner(const Point2<float>& previous, const Point2<float>& vertex,
                                    const Point2<float>& next) const {
    // A sharper corner has a larger value: with a 60 degree limit the threshold is 0.25, so 45
    // degrees (0.5) is flagged and 90 degrees (0) is not. A vertex equal to a neighbour gives NaN,
    // which compares false.
    return mat_SignedSquaredCosine(vertex, previous, next) >= m_threshold;
}

const std::vector<std::uint8_t>& mat_CornerClassifier::Classify(const xtp_Polygon& polygon) {
    const std::vector<Point2<float>>& v = polygon.GetVertices();
    m_flags.assign(v.size(), 0);
    if (!polygon.IsValid())
        return m_flags;
    const std::size_t n = v.size();
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at vertex 0, whose
    // predecessor is the last vertex.
    for (std::size_t i = 0; i < n; ++i)
        m_flags[i] = IsCorner(v[(i + n - 1) % n], v[i], v[(i + 1) % n]) ? 1 : 0;
    return m_flags;
}

const std::vector<std::uint8_t>& mat_CornerClassifier::ClassifyOpen(const xtp_PolyLine& line) {
    const std::vector<Point2<float>>& v = line.GetVertices();
    m_flags.assign(v.size(), 0);
    if (!line.IsValid())
        return m_flags;
    // Written as i + 1 < size, since size - 1 would wrap for an empty line.
    for (std::size_t i = 1; i + 1 < v.size(); ++i)
        m_flags[i] = IsCorner(v[i - 1], v[i], v[i + 1]) ? 1 : 0;
    return m_flags;
}
