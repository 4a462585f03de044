// Float paths of the anti-aliased drawing context: figures of lines and cubics built the way a
// float graphics library builds them, with their fill mode, flattening and widening.
#pragma once

#include "platform/gfx/types.h"

#include <cstdint>
#include <span>
#include <vector>

// Point in device pixels; (x, y) is the centre of the pixel (x, y).
struct gfx_PointF {
    float x = 0;
    float y = 0;
    friend bool operator==(const gfx_PointF&, const gfx_PointF&) = default;
};

struct gfx_RectF {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

// Points with one type byte each, in the codes of gfx_Path (gfx_kPtMoveTo, gfx_kPtLineTo,
// gfx_kPtBezierTo, plus gfx_kPtCloseFigure on the last point of a closed figure). Every figure
// starts with a move-to and holds at least one more point. The adding calls continue the open
// figure: a line or curve whose start differs from the figure's last point is joined to it by a
// line. Polygons and rectangles are closed figures of their own. A value type.
class gfx_PathF {
public:
    explicit gfx_PathF(gfx_FillMode mode = gfx_FillMode::Alternate) : m_fillMode(mode) {}
    // A path from points and type bytes in the codes above. A line point with no open figure
    // starts one, a curve without three points ends the data, and unknown bytes are passed over.
    static gfx_PathF FromData(std::span<const gfx_PointF> points,
                              std::span<const std::uint8_t> types, gfx_FillMode mode);

    void AddLine(gfx_PointF from, gfx_PointF to);
    // A polyline through the points (at least two).
    void AddLines(std::span<const gfx_PointF> points);
    void AddBezier(gfx_PointF start, gfx_PointF control1, gfx_PointF control2, gfx_PointF end);
    // A chain of cubics: a start point, then three points per curve; extra points are ignored.
    void AddBeziers(std::span<const gfx_PointF> points);
    // Closed figures of their own; the open figure ends there, left open. Polygons need at
    // least two points.
    void AddPolygon(std::span<const gfx_PointF> points);
    void AddRectangle(const gfx_RectF& rect);
    // Closes the open figure; the next addition starts a new one.
    void CloseFigure();
    // Removes every figure, keeping the storage for the next path; the fill mode becomes mode.
    void Clear(gfx_FillMode mode);
    // Replaces every curve by lines within flatness pixels of it.
    void Flatten(double flatness);
    // Replaces the path by the outline of its figures stroked with the width (pixels, at least
    // 1): mitred or bevelled joins, flat ends, curves flattened with the flatness first.
    void Widen(double width, double flatness);

    void SetFillMode(gfx_FillMode mode) { m_fillMode = mode; }
    gfx_FillMode GetFillMode() const { return m_fillMode; }
    bool IsEmpty() const { return m_points.empty(); }
    const std::vector<gfx_PointF>& GetPoints() const { return m_points; }
    const std::vector<std::uint8_t>& GetTypes() const { return m_types; }
    friend bool operator==(const gfx_PathF&, const gfx_PathF&) = default;

private:
    // Makes start the last point of an open figure.
    void Continue(gfx_PointF start);
    void Add(gfx_PointF p, std::uint8_t type);
    void DropBareStart();

    std::vector<gfx_PointF> m_points;
    std::vector<std::uint8_t> m_types;
    gfx_FillMode m_fillMode;
    bool m_figureOpen = false;
};
