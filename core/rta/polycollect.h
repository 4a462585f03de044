// A render target that draws nothing and collects what is drawn as closed polygons, with curves
// flattened: the text effects draw glyph outlines into it to obtain them as polygons.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/mat/flattener.h"
#include "core/rta/geometrytarget.h"
#include "core/xtp/polygon.h"

// Made for one outline job: draw, GetPolygons, then Reset or destroy. A figure becomes a polygon
// when it is finished (by the next MoveTo or by GetPolygons): points at its end that equal its
// first point are dropped, and a figure of fewer than 3 points is discarded. Polygon and the
// rectangles add a polygon of their own at once.
class rta_rtPolyCollect : public rta_GeometryTarget {
public:
    // The flatness angle in radians; the text effects use 3.1. Only that angle limits how finely
    // curves are cut.
    explicit rta_rtPolyCollect(double angle);

    // Finishes the open figure and answers the polygons in drawing order; the reference stays
    // valid until Reset or destruction.
    PolygonCollection& GetPolygons();
    // Drops the open figure and every collected polygon.
    void Reset();

    // Finishes the open figure and starts a new one at the point.
    void MoveTo(const Point2<float>& point) override;
    // Appends the point unless the figure already ends there.
    void LineTo(const Point2<float>& point) override;
    // Flattens the curve from the figure's last point (from the end point itself when the
    // figure is still empty); nothing when the figure already ends at the curve's end.
    void BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                  const Point2<float>& end) override;
    void PolylineTo(std::span<const Point2<float>> points) override;
    // Complete groups of three points only.
    void PolyBezierTo(std::span<const Point2<float>> points) override;
    // Adds the points as a finished polygon of their own; the open figure is left as it is.
    void Polygon(std::span<const Point2<float>> points) override;
    // Adds the corners left-top, right-top, right-bottom, left-bottom.
    void Rectangle(const doc_RectF& rect) override;
    void RectangleI(const doc_RectI& rect) override;

private:
    // Adds the polygon to the collection when it is valid once its closing points are dropped.
    void Finish(xtp_Polygon polygon);
    void FinishCurrent();

    mat_BezierFlattener m_flattener;
    xtp_Polygon m_current;
    PolygonCollection m_polygons;
};
