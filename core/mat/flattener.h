// Turns a cubic Bezier into a short run of points by halving it until each piece is flat.
#pragma once

#include <array>
#include <vector>

#include "core/mat/parametric.h"
#include "core/mat/point.h"

// A flattening setting, cheap to copy. A piece is flat when its extents are below the largest
// extents and both inner control points lie nearly on the line between its end points, seen at an
// angle wider than the flatness angle. A curve is halved at most 10 times deep, so it gives at
// most 1024 points.
class mat_BezierFlattener {
public:
    mat_BezierFlattener() = default;
    // The flatness angle in radians and the largest extents of a flat piece.
    mat_BezierFlattener(double angle, float maxExtentX, float maxExtentY);

    // Appends the end point of every flat piece, in order. The start point is never appended;
    // nothing is appended when the curve ends where it starts.
    void Flatten(std::vector<Point2<float>>& out, const mat_BezierFunction& curve) const;
    // Halves the curve at t = 1/2 (de Casteljau, in floats).
    static void Split(const mat_BezierFunction& curve, mat_BezierFunction& left,
                      mat_BezierFunction& right);
    bool IsFlat(const mat_BezierFunction& curve) const;

private:
    using Controls = std::array<Point2<float>, 4>;

    void Flatten(std::vector<Point2<float>>& out, const Controls& c, int depth) const;
    bool IsFlat(const Controls& c) const;

    double m_threshold = -0.9924; // signed squared cosine of about 175 degrees
    float m_maxExtentX = 100.0f;
    float m_maxExtentY = 100.0f;
};
