// A render target that draws nothing and keeps the path built between BeginPath and EndPath as
// it was drawn: float points with their point types, curves unflattened. Outline styles replay
// shapes and elements into it to obtain them as one typed point list.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/rta/geometrytarget.h"

// Drawing outside a path bracket is dropped; BeginPath starts the path afresh. Polygons and
// rectangles add closed figures.
class rta_rtPathRecorder : public rta_GeometryTarget {
public:
    rta_rtPathRecorder() = default;

    const std::vector<Point2<float>>& GetPoints() const { return m_points; }
    const std::vector<std::uint8_t>& GetTypes() const { return m_types; }

    void MoveTo(const Point2<float>& point) override { Add(point, rta_PtMoveTo); }
    void LineTo(const Point2<float>& point) override { Add(point, rta_PtLineTo); }
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    // Complete groups of three points only.
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    void Polygon(std::span<const Point2<float>> points) override;
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

    void BeginPath() override;
    void EndPath() override { m_inPath = false; }
    std::unique_ptr<rta_IPath> GetPath() const override;
    std::int32_t GetPathPoints(std::span<Point2<float>> points,
                               std::span<std::uint8_t> types) const override;
    // Marks the last point of the open figure as closing it.
    void CloseFigure() override;

private:
    void Add(const Point2<float>& point, std::uint8_t type);
    void AddClosedFigure(std::span<const Point2<float>> points);

    bool m_inPath = false;
    std::vector<Point2<float>> m_points;
    std::vector<std::uint8_t> m_types; // in step with m_points
};
