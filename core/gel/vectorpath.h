// A device path held as data: float points with the path point-type byte of each, taken from a
// render target (or a device context) so that glyph outlines and imported paths can be turned into
// graphic-element primitives or replayed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/mat/point.h"
#include "core/mat/rect.h"

class gfx_DeviceContext;
class rta_RenderTarget;

// The types are rta_PtMoveTo, rta_PtLineTo and rta_PtBezierTo, each possibly with
// rta_PtCloseFigure added, one per point. Whoever walks the path walks as many entries as the
// shorter of the two vectors holds.
class gel_Win32VectorPath {
public:
    gel_Win32VectorPath() = default;
    gel_Win32VectorPath(const gel_Win32VectorPath&) = default;
    gel_Win32VectorPath& operator=(const gel_Win32VectorPath&) = default;
    virtual ~gel_Win32VectorPath() = default;

    // Both vectors get n entries (new types 0); n = 0 changes nothing.
    void Resize(std::size_t n);
    void Assign(const gel_Win32VectorPath& other);
    void SetData(std::span<const Point2<float>> points, std::span<const std::uint8_t> types);
    // The device context's closed path in device coordinates: answers its point count, 0 (the
    // content kept) for an empty path, -1 (the content kept) when the context has no closed path
    // or memory runs out.
    std::int32_t GetPathDevice(const gfx_DeviceContext& dc);
    // The same in the context's logical coordinates.
    std::int32_t GetPathLogical(const gfx_DeviceContext& dc);
    // The target's current path, or an empty path when it has none; answers the point count.
    std::int32_t GetPathFromTarget(const rta_RenderTarget& target);

    // The smallest and largest x and y of the points; all zeros for an empty path.
    doc_RectF GetBounds() const;
    std::size_t GetCount() const { return m_points.size(); }
    const std::vector<Point2<float>>& GetPoints() const { return m_points; }
    std::vector<Point2<float>>& GetPoints() { return m_points; }
    const std::vector<std::uint8_t>& GetTypes() const { return m_types; }
    std::vector<std::uint8_t>& GetTypes() { return m_types; }

    // Logs the bounds, and optionally every point and every type byte, each line at the level.
    virtual void DumpToDiagnosticLogger(bool bOutputPoints, bool bOutputCntrlBytes,
                                        std::int32_t level) const;

private:
    enum class Space { Device, Logical };
    std::int32_t GetPathFromDevice(const gfx_DeviceContext& dc, Space space);

    std::vector<Point2<float>> m_points;
    std::vector<std::uint8_t> m_types; // in step with m_points
};
