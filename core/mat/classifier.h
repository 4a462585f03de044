// Vertex classifiers: one flag byte (0 or 1) per vertex of a polyline or polygon, used by the
// text effects to find the sides, the facing edges and the corners of outlines.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mat/point.h"

class xtp_PolyLine;
class xtp_Polygon;

// The signed squared cosine of the angle at q between p and r, in 32-bit floats:
// (u.w)^2 / (|u|^2 |w|^2) with u = p - q and w = r - q, negated when u.w < 0. It runs from -1 (a
// straight line through q) to 1 (p and r in the same direction). Not a number when q equals p
// or r.
float mat_SignedSquaredCosine(const Point2<float>& q, const Point2<float>& p,
                              const Point2<float>& r);

// cos(angle)^2, negated when the cosine is negative: the threshold that an angle gives to
// mat_SignedSquaredCosine.
double mat_SignedSquaredCosineOf(double angle);

// Flags each edge (vertex i to i + 1, the closing edge last) by the side of a reference point.
class mat_PointSideClassifier {
public:
    explicit mat_PointSideClassifier(Point2<float> reference) : m_reference(reference) {}

    // Flag i is `flag` when the angle from edge i's direction to the direction from vertex i to
    // the reference point lies in [0, pi] or [-2 pi, -pi], and !flag otherwise. All flags are 0
    // for an invalid line.
    const std::vector<std::uint8_t>& Classify(const xtp_PolyLine& line, bool flag);
    const std::vector<std::uint8_t>& GetFlags() const { return m_flags; }

private:
    Point2<float> m_reference;
    std::vector<std::uint8_t> m_flags;
};

// Flags each edge that runs against a direction: seen with the direction pointing up, the edge
// ends at a smaller x than it starts.
class mat_DirectionClassifier {
public:
    explicit mat_DirectionClassifier(float angle) : m_angle(angle) {}

    // Flag i - 1 is 1 for the edge from vertex i - 1 to i, the last flag for the closing edge.
    // All flags are 0 for an invalid line.
    const std::vector<std::uint8_t>& Classify(const xtp_PolyLine& line);
    const std::vector<std::uint8_t>& GetFlags() const { return m_flags; }

private:
    double m_angle;
    std::vector<std::uint8_t> m_flags;
};

// Flags the vertices whose corner is at least as sharp as the given angle.
class mat_CornerClassifier {
public:
    explicit mat_CornerClassifier(float angle) : m_threshold(mat_SignedSquaredCosineOf(angle)) {}

    // Every vertex, with its neighbours taken cyclically. All flags are 0 for an invalid polygon.
    const std::vector<std::uint8_t>& Classify(const xtp_Polygon& polygon);
    // The interior vertices only; the first and last stay 0.
    const std::vector<std::uint8_t>& ClassifyOpen(const xtp_PolyLine& line);
    const std::vector<std::uint8_t>& GetFlags() const { return m_flags; }

private:
    bool IsCorner(const Point2<float>& previous, const Point2<float>& vertex,
                  const Point2<float>& next) const;

    double m_threshold;
    std::vector<std::uint8_t> m_flags;
};
