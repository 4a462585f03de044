// Axis-aligned rectangles: the float rectangle of the foundation and the integer one of devices.
#pragma once

#include <cstdint>

// Float rectangle (left, top, right, bottom). In document space the unit is 1/10000 inch.
struct doc_RectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    // Grows to the union: the smaller low edges and the larger high edges.
    void Union(const doc_RectF& other);
    // Moves every edge outwards by dx or dy (inwards for negative values).
    void Inflate(float dx, float dy);
    // True when the two rectangles share at least one point, edges included.
    bool Intersects(const doc_RectF& other) const;

    friend bool operator==(const doc_RectF&, const doc_RectF&) = default;
};

// Integer rectangle (left, top, right, bottom) in device units, as render targets take it.
struct doc_RectI {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const doc_RectI&, const doc_RectI&) = default;
};
