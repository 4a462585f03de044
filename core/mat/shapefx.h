// The envelope warp: bends a rectangle of the plane between a top curve and a bottom curve.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/mat/parametric.h"
#include "core/mat/rect.h"
#include "core/mat/transform.h"

// A point at (u, v) of the domain, both from 0 to 1, goes to the point v of the way from the top
// curve at u to the bottom curve at u, scaled by the range's right and bottom edges (so the curves
// are in the range's coordinates when the range starts at the origin). Owns both curves.
class mat_ShapeFx : public mat_Transform {
public:
    // The domain and the range start as the unit square.
    mat_ShapeFx(std::unique_ptr<mat_ParametricFunction> top,
                std::unique_ptr<mat_ParametricFunction> bottom);

    // Double and float points; nothing without both curves. Integer points are left unchanged.
    void Apply(std::span<Point2<double>> points) const override;
    void Apply(std::span<Point2<float>> points) const override;
    void Apply(std::span<Point2<std::int32_t>> points) const override;
    void Apply(std::span<Point2<std::int16_t>> points) const override;

    // Range size over domain size.
    double GetScaleX() const override;
    double GetScaleY() const override;

    const doc_RectF& GetDomain() const { return m_domain; }
    // Stores the rectangle with its corners ordered. One without area is logged and replaced by
    // the unit square.
    void SetDomain(const doc_RectF& rect);
    void SetDomainI(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    const doc_RectF& GetRange() const { return m_range; }
    // As SetDomain.
    void SetRange(const doc_RectF& rect);

    mat_ParametricFunction* GetTopCurve() { return m_top.get(); }
    const mat_ParametricFunction* GetTopCurve() const { return m_top.get(); }
    mat_ParametricFunction* GetBottomCurve() { return m_bottom.get(); }
    const mat_ParametricFunction* GetBottomCurve() const { return m_bottom.get(); }

private:
    template <typename T>
    void ApplyTo(std::span<Point2<T>> points) const;

    std::unique_ptr<mat_ParametricFunction> m_top;
    std::unique_ptr<mat_ParametricFunction> m_bottom;
    doc_RectF m_domain{0.0f, 0.0f, 1.0f, 1.0f};
    doc_RectF m_range{0.0f, 0.0f, 1.0f, 1.0f};
};
