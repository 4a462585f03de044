/*
 * Implements the transforms and their composition. The typed Apply overloads of the matrix, the
 * range map and the composite forward to one ApplyTo template each, which overwrites the points in
 * place. A matrix carries its rotation, scales and skew as separate records that the setters,
 * multiplication and inversion update by their own rules; writing coefficients through operator()
 * leaves these records as they were. A composite asks its members for the same values and combines
 * them on each call, so later changes to a member show through.
 */
#include "core/mat/transform.h"

#include "core/dia/logger.h"
#include "core/mat/constants.h"

#include <cmath>
#include <numbers>

namespace {

// Brings an angle into 0 to 2 pi; an angle already in that range (2 pi included) is kept.
double NormalizeAngle(double angle) {
    // The early return keeps 2 pi itself, which fmod would turn into 0. Since fmod keeps the sign
    // of its input, a negative remainder is shifted up: -pi/2 becomes 3 pi/2.
    if (angle >= 0.0 && angle <= mat_TwoPi)
        return angle;
    angle = std::fmod(angle, mat_TwoPi);
    if (angle < 0.0)
        angle += mat_TwoPi;
    return angle;
}

void LogUnsupportedApply() {
    dia_DiagnosticLogger::Instance().Log("mat_Transform::Apply\n", 5);
}

using Row = std::array<double, 6>;

// Finds a row below the pivot row whose pivot column is not zero and swaps it in.
bool SwapInPivot(std::array<Row, 3>& rows, int column) {
    // Rows above the pivot are already reduced and must stay in place, so the search only goes
    // down. For the last column there is nothing below and the result is false.
    for (int r = column + 1; r < 3; ++r) {
        if (rows[r][column] != 0.0) {
            std::swap(rows[r], rows[column]);
            return true;
        }
    }
    return false;
}

} // namespace

// With limits of 80 degrees either way, 100 degrees gives 80, 190 gives -80 and -190 gives 80.
// Full turns are not removed first, so 350 degrees also gives -80.
double mat_LimitSkew(double skew) {
    if (skew >= mat_MinSkew && skew <= mat_MaxSkew)
        return skew;
    if (skew > mat_MaxSkew)
        return skew < std::numbers::pi ? mat_MaxSkew : mat_MinSkew;
    if (skew < mat_MinSkew)
        return skew > -std::numbers::pi ? mat_MinSkew : mat_MaxSkew;
    // Only not-a-number gets here, as it fails every comparison above.
    return skew;
}

void mat_Transform::Apply(std::span<Point2<double>>) const {
    LogUnsupportedApply();
}
void mat_Transform::Apply(std::span<Point2<float>>) const {
    LogUnsupportedApply();
}
void mat_Transform::Apply(std::span<Point2<std::int32_t>>) const {
    LogUnsupportedApply();
}
void mat_Transform::Apply(std::span<Point2<std::int16_t>>) const {
    LogUnsupportedApply();
}

void mat_Matrix2d::SetIdentity() {
    *this = mat_Matrix2d();
}

// Of the records only m_rotation changes; the scales and the skew keep their earlier values. For a
// plain rotation, start from an identity matrix.
void mat_Matrix2d::SetRotation(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    m_m[0][0] = c;
    m_m[0][1] = -s;
    m_m[1][0] = s;
    m_m[1][1] = c;
    m_rotation = angle;
}

void mat_Matrix2d::SetRotationAbout(double angle, Point2<float> centre) {
    SetRotation(angle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double cx = centre.x;
    const double cy = centre.y;
    // The translation is the centre minus the rotated centre. For a quarter turn about (10, 0) it
    // is (10, -10): the centre rotates to (0, 10) and is moved back to (10, 0).
    m_m[0][2] = cx + (s * cy - c * cx);
    m_m[1][2] = cy - (s * cx + c * cy);
}

void mat_Matrix2d::SetSkew(double angle) {
    m_m[0][0] = 1.0;
    // These terms equal sin(angle) and cos(angle), so the y axis is tilted at unit length instead
    // of being stretched: at 30 degrees (0, 1) goes to about (0.5, 0.87).
    m_m[0][1] = -std::cos(angle + mat_HalfPi);
    m_m[1][0] = 0.0;
    m_m[1][1] = std::sin(angle + mat_HalfPi);
    m_skew = angle;
}

// The diagonal is overwritten, not multiplied, so on a rotated matrix this breaks the rotation. To
// combine the two, multiply separate matrices.
void mat_Matrix2d::SetScale(double sx, double sy) {
    m_m[0][0] = sx;
    m_m[1][1] = sy;
    m_scaleX = sx;
    m_scaleY = sy;
}

void mat_Matrix2d::SetTranslation(double tx, double ty) {
    m_m[0][2] = tx;
    m_m[1][2] = ty;
}

mat_Matrix2d& mat_Matrix2d::operator*=(const mat_Matrix2d& other) {
    // The product is built apart because the old coefficients are needed until the last sum, and
    // other may be this same matrix.
    std::array<std::array<double, 3>, 3> product{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += m_m[r][k] * other.m_m[k][c];
            product[r][c] = sum;
        }
    }
    m_m = product;
    // The sum is not brought back into 0 to 2 pi, unlike the rotation of an inverse or a
    // composite.
    m_rotation += other.m_rotation;
    m_skew += other.m_skew;
    m_scaleX *= other.m_scaleX;
    m_scaleY *= other.m_scaleY;
    return *this;
}

mat_Matrix2d mat_Matrix2d::operator*(const mat_Matrix2d& other) const {
    mat_Matrix2d result(*this);
    result *= other;
    return result;
}

// Gauss-Jordan elimination on [m | identity]. Rows are exchanged only where a pivot is exactly
// zero, so every matrix that eliminates without exchanges gets exactly the plain result.
bool mat_Matrix2d::Invert(mat_Matrix2d& out) const {
    std::array<Row, 3> rows{};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rows[r][c] = m_m[r][c];
            rows[r][c + 3] = r == c ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 3; ++col) {
        if (rows[col][col] == 0.0 && !SwapInPivot(rows, col))
            return false;
        // Copied first, because the loop also divides the pivot's own cell, which becomes 1. The
        // factor below is copied for the same reason: its cell becomes 0.
        const double pivot = rows[col][col];
        for (double& value : rows[col])
            value /= pivot;
        for (int r = 0; r < 3; ++r) {
            if (r == col)
                continue;
            const double factor = rows[r][col];
            for (int k = 0; k < 6; ++k)
                rows[r][k] -= factor * rows[col][k];
        }
    }
    // A tiny pivot passes the zero test but can overflow: a scale of 1e-320 would need an inverse
    // of 1e320. A not-a-number pivot passes it too and spoils its row.
    for (const Row& row : rows) {
        for (int k = 3; k < 6; ++k) {
            if (!std::isfinite(row[k]))
                return false;
        }
    }

    mat_Matrix2d inverse;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            inverse.m_m[r][c] = rows[r][c + 3];
    }
    // The records are inverted on their own: a rotation of pi/2 becomes 3 pi/2 and a scale of 4
    // becomes 0.25. A rotation of 0 is recorded as 2 pi, which NormalizeAngle keeps.
    inverse.m_rotation = NormalizeAngle(mat_TwoPi - m_rotation);
    inverse.m_scaleX = 1.0 / m_scaleX;
    inverse.m_scaleY = 1.0 / m_scaleY;
    inverse.m_skew = mat_LimitSkew(-m_skew);
    out = inverse;
    return true;
}

template <typename T>
void mat_Matrix2d::ApplyTo(std::span<Point2<T>> points) const {
    for (Point2<T>& p : points) {
        // Both inputs are read before p.x is overwritten, since the new y needs the old x. The
        // matrix's third row takes no part.
        const long double x = p.x;
        const long double y = p.y;
        p.x = mat_ToCoordinate<T>(m_m[0][0] * x + m_m[0][1] * y + m_m[0][2]);
        p.y = mat_ToCoordinate<T>(m_m[1][0] * x + m_m[1][1] * y + m_m[1][2]);
    }
}

void mat_Matrix2d::Apply(std::span<Point2<double>> points) const {
    ApplyTo(points);
}
void mat_Matrix2d::Apply(std::span<Point2<float>> points) const {
    ApplyTo(points);
}
void mat_Matrix2d::Apply(std::span<Point2<std::int32_t>> points) const {
    ApplyTo(points);
}
void mat_Matrix2d::Apply(std::span<Point2<std::int16_t>> points) const {
    ApplyTo(points);
}

void mat_LinearMap::SetXRange(double x0, double x1) {
    m_x0 = x0;
    m_x1 = x1;
    // ApplyTo works with this cached width, so the ends must change only through the setter; the
    // other three setters follow the same rule.
    m_width = x1 - x0;
}

void mat_LinearMap::SetYRange(double y0, double y1) {
    m_y0 = y0;
    m_y1 = y1;
    m_height = y1 - y0;
}

void mat_LinearMap::SetTargetXRange(double tx0, double tx1) {
    m_tx0 = tx0;
    m_tx1 = tx1;
    m_targetWidth = tx1 - tx0;
}

void mat_LinearMap::SetTargetYRange(double ty0, double ty1) {
    m_ty0 = ty0;
    m_ty1 = ty1;
    m_targetHeight = ty1 - ty0;
}

template <typename T>
void mat_LinearMap::ApplyTo(std::span<Point2<T>> points) const {
    for (Point2<T>& p : points) {
        const long double x = p.x;
        const long double y = p.y;
        // The zero test avoids dividing by an empty range. A target may run backwards: mapping 0
        // to 200 onto 100 to 0 sends 50 to 50 / 200 * -100 + 100 = 75. Values outside the source
        // extrapolate.
        p.x = mat_ToCoordinate<T>(m_width == 0.0 ? m_tx0
                                                 : (x - m_x0) / m_width * m_targetWidth + m_tx0);
        p.y = mat_ToCoordinate<T>(m_height == 0.0 ? m_ty0
                                                  : (y - m_y0) / m_height * m_targetHeight + m_ty0);
    }
}

void mat_LinearMap::Apply(std::span<Point2<double>> points) const {
    ApplyTo(points);
}
void mat_LinearMap::Apply(std::span<Point2<float>> points) const {
    ApplyTo(points);
}
void mat_LinearMap::Apply(std::span<Point2<std::int32_t>> points) const {
    ApplyTo(points);
}
void mat_LinearMap::Apply(std::span<Point2<std::int16_t>> points) const {
    ApplyTo(points);
}

void mat_PolarToCartesian::Apply(std::span<Point2<double>> points) const {
    for (Point2<double>& p : points)
        p = {p.y * std::cos(p.x), p.y * std::sin(p.x)};
}

void mat_PolarToCartesian::Apply(std::span<Point2<float>> points) const {
    for (Point2<float>& p : points) {
        const double angle = p.x;
        const double radius = p.y;
        p = {static_cast<float>(radius * std::cos(angle)),
             static_cast<float>(radius * std::sin(angle))};
    }
}

// Empty overrides, so integer points are skipped without the base's log entry.
void mat_PolarToCartesian::Apply(std::span<Point2<std::int32_t>>) const {}
void mat_PolarToCartesian::Apply(std::span<Point2<std::int16_t>>) const {}

void mat_TransformComposite::Add(const mat_Transform* transform) {
    if (transform)
        m_transforms.push_back(transform);
}

void mat_TransformComposite::RemoveLast() {
    if (!m_transforms.empty())
        m_transforms.pop_back();
}

void mat_TransformComposite::Clear() {
    m_transforms.clear();
}

template <typename T>
void mat_TransformComposite::ApplyTo(std::span<Point2<T>> points) const {
    if (points.empty())
        return;
    // Running backwards matches matrix products: after Add(A) and Add(B), B acts first, as in A *
    // B. Integer points are truncated after each matrix, so 3 halved and then doubled gives 2, not
    // 3.
    for (auto it = m_transforms.rbegin(); it != m_transforms.rend(); ++it)
        (*it)->Apply(points);
}

void mat_TransformComposite::Apply(std::span<Point2<double>> points) const {
    ApplyTo(points);
}
void mat_TransformComposite::Apply(std::span<Point2<float>> points) const {
    ApplyTo(points);
}
void mat_TransformComposite::Apply(std::span<Point2<std::int32_t>> points) const {
    ApplyTo(points);
}
void mat_TransformComposite::Apply(std::span<Point2<std::int16_t>> points) const {
    ApplyTo(points);
}

double mat_TransformComposite::GetRotation() const {
    double sum = 0.0;
    for (const mat_Transform* t : m_transforms)
        sum += t->GetRotation();
    return NormalizeAngle(sum);
}

double mat_TransformComposite::GetScaleX() const {
    double product = 1.0;
    for (const mat_Transform* t : m_transforms)
        product *= t->GetScaleX();
    return product;
}

double mat_TransformComposite::GetScaleY() const {
    double product = 1.0;
    for (const mat_Transform* t : m_transforms)
        product *= t->GetScaleY();
    return product;
}

double mat_TransformComposite::GetSkew() const {
    double sum = 0.0;
    for (const mat_Transform* t : m_transforms)
        sum += t->GetSkew();
    // The limit applies to the finished sum only: 60 + 60 - 60 degrees gives 60, where limiting at
    // each step would give 20.
    return mat_LimitSkew(sum);
}
