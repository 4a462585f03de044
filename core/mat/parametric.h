// Curves of one parameter t over float control points: straight lines and cubic Bezier curves.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/mat/point.h"

// A curve with a fixed number of control points, evaluated at t (0 at the start, 1 at the end).
class mat_ParametricFunction {
public:
    virtual ~mat_ParametricFunction() = default;

    // Copies this curve's own number of points from the start of points. False, with nothing
    // changed, when fewer are given.
    bool SetPoints(std::span<const Point2<float>> points);
    // Takes the other curve's first points; false, with nothing changed, when it has fewer.
    bool Assign(const mat_ParametricFunction& other);
    // Multiplies every control point by the factor, x by x and y by y.
    void Scale(Point2<float> factor);
    void Offset(Point2<float> delta);

    std::span<const Point2<float>> GetPoints() const { return Points(); }

    // The point at t, computed in extended precision; integer points are truncated.
    template <typename T>
    Point2<T> Evaluate(double t) const {
        const Point2<long double> p = Compute(t);
        return {mat_ToCoordinate<T>(p.x), mat_ToCoordinate<T>(p.y)};
    }

protected:
    mat_ParametricFunction() = default;
    mat_ParametricFunction(const mat_ParametricFunction&) = default;
    mat_ParametricFunction& operator=(const mat_ParametricFunction&) = default;

    virtual std::span<Point2<float>> Points() = 0;
    virtual std::span<const Point2<float>> Points() const = 0;
    // Called after every change of the control points.
    virtual void OnPointsChanged() {}
    virtual Point2<long double> Compute(double t) const = 0;
};

// P(t) = t P1 + (1 - t) P0.
class mat_LineFunction : public mat_ParametricFunction {
public:
    mat_LineFunction() = default;
    mat_LineFunction(Point2<float> p0, Point2<float> p1) : m_points{p0, p1} {}
    mat_LineFunction(const mat_LineFunction&) = default;
    mat_LineFunction& operator=(const mat_LineFunction&) = default;

protected:
    std::span<Point2<float>> Points() override { return m_points; }
    std::span<const Point2<float>> Points() const override { return m_points; }
    Point2<long double> Compute(double t) const override;

private:
    std::array<Point2<float>, 2> m_points{};
};

// A cubic from P0 to P3 with the control points P1 and P2, evaluated in power form
// ((k3 t + k2) t + k1) t + k0; the coefficients are rebuilt whenever the points change.
class mat_BezierFunction : public mat_ParametricFunction {
public:
    mat_BezierFunction() = default;
    mat_BezierFunction(Point2<float> p0, Point2<float> p1, Point2<float> p2, Point2<float> p3);
    mat_BezierFunction(const mat_BezierFunction&) = default;
    mat_BezierFunction& operator=(const mat_BezierFunction&) = default;

    void UpdateCoefficients();

protected:
    std::span<Point2<float>> Points() override { return m_points; }
    std::span<const Point2<float>> Points() const override { return m_points; }
    void OnPointsChanged() override { UpdateCoefficients(); }
    Point2<long double> Compute(double t) const override;

private:
    std::array<Point2<float>, 4> m_points{};
    std::array<Point2<double>, 4> m_k{}; // power-form coefficients k0 to k3; derived from m_points
};
