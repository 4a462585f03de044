/*
 * Flattens a cubic by recursive halving. Flatten, Split and IsFlat first copy the curve's four
 * points into a plain array and work on such arrays, so the recursion never rebuilds a curve's
 * coefficients. Each level drops, emits or splits its piece, and the left half goes first, which
 * keeps the output in curve order.
 */
#include "core/mat/flattener.h"

#include "core/mat/classifier.h"

#include <cmath>

namespace {

constexpr int kMaxDepth = 10;

Point2<float> Midpoint(const Point2<float>& a, const Point2<float>& b) {
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

using Controls = std::array<Point2<float>, 4>;

// For x values 0, 0, 8, 8 the halves are 0, 0, 2, 4 and 4, 6, 8, 8; sharing m, they join without a
// gap. left must not be c itself, since c[3] is read after left is written.
void SplitControls(const Controls& c, Controls& left, Controls& right) {
    const Point2<float> m01 = Midpoint(c[0], c[1]);
    const Point2<float> m12 = Midpoint(c[1], c[2]);
    const Point2<float> m23 = Midpoint(c[2], c[3]);
    const Point2<float> m012 = Midpoint(m01, m12);
    const Point2<float> m123 = Midpoint(m12, m23);
    const Point2<float> m = Midpoint(m012, m123);
    left = {c[0], m01, m012, m};
    right = {m, m123, m23, c[3]};
}

Controls ControlsOf(const mat_BezierFunction& curve) {
    const auto points = curve.GetPoints();
    return {points[0], points[1], points[2], points[3]};
}

} // namespace

mat_BezierFlattener::mat_BezierFlattener(double angle, float maxExtentX, float maxExtentY)
    : m_threshold(mat_SignedSquaredCosineOf(angle)), m_maxExtentX(maxExtentX),
      m_maxExtentY(maxExtentY) {}

void mat_BezierFlattener::Flatten(std::vector<Point2<float>>& out,
                                  const mat_BezierFunction& curve) const {
    Flatten(out, ControlsOf(curve), 1);
}

void mat_BezierFlattener::Flatten(std::vector<Point2<float>>& out, const Controls& c,
                                  int depth) const {
    if (c[0] == c[3])
        return;
    const bool small =
        std::fabs(c[3].x - c[0].x) < m_maxExtentX && std::fabs(c[3].y - c[0].y) < m_maxExtentY;
    // Depth starts at 1, so after ten halvings a piece at depth 11 is emitted even if it is still
    // bent or large.
    if (depth > kMaxDepth || (small && IsFlat(c))) {
        out.push_back(c[3]);
        return;
    }
    Controls left;
    Controls right;
    SplitControls(c, left, right);
    Flatten(out, left, depth + 1);
    Flatten(out, right, depth + 1);
}

void mat_BezierFlattener::Split(const mat_BezierFunction& curve, mat_BezierFunction& left,
                                mat_BezierFunction& right) {
    Controls l;
    Controls r;
    SplitControls(ControlsOf(curve), l, r);
    left.SetPoints(l);
    right.SetPoints(r);
}

bool mat_BezierFlattener::IsFlat(const mat_BezierFunction& curve) const {
    return IsFlat(ControlsOf(curve));
}

bool mat_BezierFlattener::IsFlat(const Controls& c) const {
    // An inner point lying on an end has no angle; -2.0 is below any signed squared cosine, so
    // such a point never makes the piece count as bent.
    const double atFirst =
        c[1] != c[0] && c[1] != c[3] ? mat_SignedSquaredCosine(c[1], c[0], c[3]) : -2.0;
    if (atFirst >= m_threshold)
        return false;
    if (c[2] == c[0] || c[2] == c[3])
        return true;
    return mat_SignedSquaredCosine(c[2], c[0], c[3]) < m_threshold;
}
