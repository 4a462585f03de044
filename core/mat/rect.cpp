/*
 * Edge arithmetic on float rectangles; Union and Intersects expect left <= right and top <=
 * bottom, and a default rectangle counts as the point (0, 0).
 */
#include "core/mat/rect.h"

#include <algorithm>

void doc_RectF::Union(const doc_RectF& other) {
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

void doc_RectF::Inflate(float dx, float dy) {
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
}

bool doc_RectF::Intersects(const doc_RectF& other) const {
    return left <= other.right && other.left <= right && top <= other.bottom && other.top <= bottom;
}
