// The point of all geometry and drawing, and the conversion of computed coordinates into it.
#pragma once

#include <cmath>
#include <concepts>
#include <limits>

// Point2<float> is the float point of paths, polygons and render targets; the transforms also
// work on double, 32-bit and 16-bit integer points. Arrays of points are contiguous.
template <typename T>
struct Point2 {
    T x{};
    T y{};

    friend bool operator==(const Point2&, const Point2&) = default;
};

// Stores a computed coordinate in a point's coordinate type: floating types are rounded, integer
// types truncated toward zero and held to their range (not-a-number gives 0), so that a point
// far outside a device never wraps around.
template <typename T>
T mat_ToCoordinate(long double value) {
    if constexpr (std::floating_point<T>) {
        return static_cast<T>(value);
    } else {
        if (std::isnan(value))
            return 0;
        const long double truncated = std::trunc(value);
        if (truncated <= static_cast<long double>(std::numeric_limits<T>::min()))
            return std::numeric_limits<T>::min();
        if (truncated >= static_cast<long double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(truncated);
    }
}
