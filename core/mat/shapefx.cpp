/*
 * Warps points between two curves. Apply turns each point into fractions of the domain, evaluates
 * both curves at the horizontal fraction, blends them by the vertical one and scales the result by
 * the range's edges. The domain and range setters both go through OrderedOrUnit, so the stored
 * rectangles always have a positive width and height, and the divisions in ApplyTo and the scale
 * getters rely on that.
 */
#include "core/mat/shapefx.h"

#include "core/dia/logger.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace {

constexpr doc_RectF kUnitSquare{0.0f, 0.0f, 1.0f, 1.0f};

// The rectangle with its corners ordered, or the unit square (logged) when it has no area.
doc_RectF OrderedOrUnit(const doc_RectF& rect, std::string_view failure) {
    const doc_RectF ordered{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
                            std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    // Written as "greater than zero" so that a not-a-number edge fails too and ends in the unit
    // square.
    if (ordered.right - ordered.left > 0.0f && ordered.bottom - ordered.top > 0.0f)
        return ordered;
    dia_DiagnosticLogger::Instance().Log(failure, 5);
    return kUnitSquare;
}

} // namespace

mat_ShapeFx::mat_ShapeFx(std::unique_ptr<mat_ParametricFunction> top,
                         std::unique_ptr<mat_ParametricFunction> bottom)
    : m_top(std::move(top)), m_bottom(std::move(bottom)) {}

template <typename T>
void mat_ShapeFx::ApplyTo(std::span<Point2<T>> points) const {
    if (!m_top || !m_bottom)
        return;
    const double width = double(m_domain.right) - m_domain.left;
    const double height = double(m_domain.bottom) - m_domain.top;
    const double rangeRight = double(m_range.left) + (double(m_range.right) - m_range.left);
    const double rangeBottom = double(m_range.top) + (double(m_range.bottom) - m_range.top);
    for (Point2<T>& p : points) {
        // With a domain of 200 by 100, the point (50, 25) gives u = v = 0.25; if the curves have y
        // = 0 and y = 1 there and the range's bottom is 400, the new y is 0.25 * 400 = 100.
        // Neither fraction is clamped, so points outside the domain extrapolate.
        const double u = (p.x - m_domain.left) / width;
        const double v = (p.y - m_domain.top) / height;
        const Point2<T> top = m_top->Evaluate<T>(u);
        const Point2<T> bottom = m_bottom->Evaluate<T>(u);
        p.x = static_cast<T>(((1.0 - v) * top.x + v * bottom.x) * rangeRight);
        p.y = static_cast<T>(((1.0 - v) * top.y + v * bottom.y) * rangeBottom);
    }
}

void mat_ShapeFx::Apply(std::span<Point2<double>> points) const {
    ApplyTo(points);
}
void mat_ShapeFx::Apply(std::span<Point2<float>> points) const {
    ApplyTo(points);
}
// Overridden as empty so that integer points do not reach the base version, which logs every call.
void mat_ShapeFx::Apply(std::span<Point2<std::int32_t>>) const {}
void mat_ShapeFx::Apply(std::span<Point2<std::int16_t>>) const {}

double mat_ShapeFx::GetScaleX() const {
    return (double(m_range.right) - m_range.left) / (double(m_domain.right) - m_domain.left);
}

double mat_ShapeFx::GetScaleY() const {
    return (double(m_range.bottom) - m_range.top) / (double(m_domain.bottom) - m_domain.top);
}

void mat_ShapeFx::SetDomain(const doc_RectF& rect) {
    m_domain = OrderedOrUnit(rect, "mat_ShapeFx::SetDomain - rect size is <= ZERO");
}

void mat_ShapeFx::SetDomainI(std::int32_t x, std::int32_t y, std::int32_t width,
                             std::int32_t height) {
    // The far edges are added in 64 bits because x + width can exceed the 32-bit range. A negative
    // size is put right by the corner ordering in SetDomain.
    SetDomain({static_cast<float>(x), static_cast<float>(y),
               static_cast<float>(std::int64_t{x} + width),
               static_cast<float>(std::int64_t{y} + height)});
}

void mat_ShapeFx::SetRange(const doc_RectF& rect) {
    m_range = OrderedOrUnit(rect, "mat_ShapeFx::SetRange - rect size is <= ZERO");
}
