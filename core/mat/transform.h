// Point transforms of one interface: affine matrices, axis-aligned range maps, polar-to-cartesian
// conversion and composites of transforms. Angles are radians.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/mat/point.h"

// Holds a skew angle within 80 degrees either way: beyond the limit it is held at the limit, and
// from a half turn on it flips to the opposite limit.
double mat_LimitSkew(double skew);

// The interface every transform implements. The points are transformed in place. Rotation,
// scales and skew describe what the transform applies, for targets that draw bitmaps.
class mat_Transform {
public:
    virtual ~mat_Transform() = default;

    // The base logs each call as unsupported and leaves the points unchanged.
    virtual void Apply(std::span<Point2<double>> points) const;
    virtual void Apply(std::span<Point2<float>> points) const;
    virtual void Apply(std::span<Point2<std::int32_t>> points) const;
    virtual void Apply(std::span<Point2<std::int16_t>> points) const;

    virtual double GetRotation() const { return 0.0; }
    virtual double GetScaleX() const { return 1.0; }
    virtual double GetScaleY() const { return 1.0; }
    virtual double GetSkew() const { return 0.0; }

protected:
    mat_Transform() = default;
    mat_Transform(const mat_Transform&) = default;
    mat_Transform& operator=(const mat_Transform&) = default;
};

// A 3 x 3 matrix acting on column vectors: x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
// The rotation, scales and skew are kept beside the coefficients by the setters and by
// multiplication; they are never derived from the coefficients.
class mat_Matrix2d : public mat_Transform {
public:
    mat_Matrix2d() = default;
    mat_Matrix2d(const mat_Matrix2d&) = default;
    mat_Matrix2d& operator=(const mat_Matrix2d&) = default;

    void SetIdentity();
    // Sets the linear part to the rotation; the translation is kept.
    void SetRotation(double angle);
    // Sets the linear part to the rotation and the translation that keeps the centre fixed.
    void SetRotationAbout(double angle, Point2<float> centre);
    // Sets the linear part to the skew (x leans by the angle); the translation is kept.
    void SetSkew(double angle);
    // Sets m00 and m11 only.
    void SetScale(double sx, double sy);
    // Sets m02 and m12 only.
    void SetTranslation(double tx, double ty);

    // this = this x other: the result applies other first, then this. Rotations and skews add,
    // scales multiply.
    mat_Matrix2d& operator*=(const mat_Matrix2d& other);
    mat_Matrix2d operator*(const mat_Matrix2d& other) const;

    // Writes the inverse into out (which may be this matrix). False, with out unchanged, when the
    // matrix is singular or its inverse is not finite.
    [[nodiscard]] bool Invert(mat_Matrix2d& out) const;

    double operator()(int row, int column) const { return m_m[row][column]; }
    double& operator()(int row, int column) { return m_m[row][column]; }

    // Float points are computed in extended precision; integer points are truncated.
    void Apply(std::span<Point2<double>> points) const override;
    void Apply(std::span<Point2<float>> points) const override;
    void Apply(std::span<Point2<std::int32_t>> points) const override;
    void Apply(std::span<Point2<std::int16_t>> points) const override;

    double GetRotation() const override { return m_rotation; }
    double GetScaleX() const override { return m_scaleX; }
    double GetScaleY() const override { return m_scaleY; }
    double GetSkew() const override { return m_skew; }

private:
    template <typename T>
    void ApplyTo(std::span<Point2<T>> points) const;

    std::array<std::array<double, 3>, 3> m_m{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
    double m_rotation = 0.0;
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_skew = 0.0;
};

// Maps a source range onto a target range per axis: x' = (x - x0) / (x1 - x0) x (tx1 - tx0) + tx0.
// All ranges start as 0 to 1. An empty source range maps that axis onto the target's start.
// Rotation, scales and skew are the base answers whatever the ranges.
class mat_LinearMap : public mat_Transform {
public:
    void SetXRange(double x0, double x1);
    void SetYRange(double y0, double y1);
    void SetTargetXRange(double tx0, double tx1);
    void SetTargetYRange(double ty0, double ty1);

    void Apply(std::span<Point2<double>> points) const override;
    void Apply(std::span<Point2<float>> points) const override;
    void Apply(std::span<Point2<std::int32_t>> points) const override;
    void Apply(std::span<Point2<std::int16_t>> points) const override;

private:
    template <typename T>
    void ApplyTo(std::span<Point2<T>> points) const;

    double m_x0 = 0.0, m_x1 = 1.0, m_width = 1.0;
    double m_y0 = 0.0, m_y1 = 1.0, m_height = 1.0;
    double m_tx0 = 0.0, m_tx1 = 1.0, m_targetWidth = 1.0;
    double m_ty0 = 0.0, m_ty1 = 1.0, m_targetHeight = 1.0;
};

// Reads each point as (angle, radius) and replaces it by (radius cos angle, radius sin angle).
// Integer points are left unchanged.
class mat_PolarToCartesian : public mat_Transform {
public:
    void Apply(std::span<Point2<double>> points) const override;
    void Apply(std::span<Point2<float>> points) const override;
    void Apply(std::span<Point2<std::int32_t>> points) const override;
    void Apply(std::span<Point2<std::int16_t>> points) const override;
};

// An ordered list of transforms applied as one, the last added first. The members are not
// owned: the caller keeps them alive while they are in the list.
class mat_TransformComposite : public mat_Transform {
public:
    // A null transform is ignored.
    void Add(const mat_Transform* transform);
    // Nothing when empty.
    void RemoveLast();
    void Clear();
    std::size_t GetCount() const { return m_transforms.size(); }

    void Apply(std::span<Point2<double>> points) const override;
    void Apply(std::span<Point2<float>> points) const override;
    void Apply(std::span<Point2<std::int32_t>> points) const override;
    void Apply(std::span<Point2<std::int16_t>> points) const override;

    // The sum of the members' rotations in 0 to 2 pi.
    double GetRotation() const override;
    double GetScaleX() const override;
    double GetScaleY() const override;
    // The sum of the members' skews, held by mat_LimitSkew.
    double GetSkew() const override;

private:
    template <typename T>
    void ApplyTo(std::span<Point2<T>> points) const;

    std::vector<const mat_Transform*> m_transforms; // not owned
};
