/*
 * Copies a path out of a device context or a render target into two parallel vectors, one of
 * points and one of type bytes, and measures or logs it. Both device-context readers go through
 * GetPathFromDevice, which builds the new points apart and moves them in last. The render-target
 * reader replaces the old content in every case, leaving both vectors empty when there is no path.
 * SetData and the mutable accessors can make the two lengths differ.
 */
#include "core/gel/vectorpath.h"

#include "core/dia/context.h"
#include "core/dia/logger.h"
#include "core/rta/rendertarget.h"
#include "platform/gfx/devicecontext.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <new>

namespace {

// The arguments go through C varargs, so each must match its conversion in the format; callers
// widen floats to double and type bytes to unsigned.
template <typename... Args>
void LogLine(std::int32_t level, const char* format, Args... args) {
    // With %10.3f a float takes at most 44 characters (sign, 39 digits, point, three decimals), so
    // four take 176. snprintf cuts a longer line at 511 characters.
    char line[512]; // room for four of the widest floats
    std::snprintf(line, sizeof line, format, args...);
    dia_DiagnosticLogger::Instance().Log(line, level);
}

} // namespace

void gel_Win32VectorPath::Resize(std::size_t n) {
    if (n == 0)
        return;
    m_points.resize(n);
    // Only added entries get type 0: growing from 3 to 5 keeps types 0 to 2 and sets types 3 and
    // 4.
    m_types.resize(n, 0);
}

void gel_Win32VectorPath::Assign(const gel_Win32VectorPath& other) {
    m_points = other.m_points;
    m_types = other.m_types;
}

void gel_Win32VectorPath::SetData(std::span<const Point2<float>> points,
                                  std::span<const std::uint8_t> types) {
    // The spans must not view this object's own vectors, because assign may not read from the
    // vector it overwrites.
    m_points.assign(points.begin(), points.end());
    m_types.assign(types.begin(), types.end());
}

std::int32_t gel_Win32VectorPath::GetPathDevice(const gfx_DeviceContext& dc) {
    return GetPathFromDevice(dc, Space::Device);
}

std::int32_t gel_Win32VectorPath::GetPathLogical(const gfx_DeviceContext& dc) {
    return GetPathFromDevice(dc, Space::Logical);
}

std::int32_t gel_Win32VectorPath::GetPathFromDevice(const gfx_DeviceContext& dc, Space space) {
    try {
        const std::optional<gfx_Path> path = dc.GetPath();
        if (!path)
            return -1;
        const std::size_t count = std::min(path->points.size(), path->types.size());
        if (count == 0)
            return 0;
        // A larger count would not fit the result and could come out negative, like the failure
        // answer.
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return -1;
        std::vector<Point2<float>> points;
        points.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const gfx_Point p =
                space == Space::Device ? dc.LPtoDP(path->points[i]) : path->points[i];
            points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
        }
        // The steps that can run out of memory come before the move, which cannot fail, so
        // m_points never changes on a -1.
        m_types.assign(path->types.begin(),
                       path->types.begin() + static_cast<std::ptrdiff_t>(count));
        m_points = std::move(points);
        return static_cast<std::int32_t>(count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

std::int32_t gel_Win32VectorPath::GetPathFromTarget(const rta_RenderTarget& target) {
    // Empty spans ask only for the count; the second call fills vectors sized to it.
    const std::int32_t count = target.GetPathPoints({}, {});
    if (count < 1) {
        m_points.clear();
        m_types.clear();
        return count;
    }
    m_points.assign(static_cast<std::size_t>(count), {});
    m_types.assign(static_cast<std::size_t>(count), 0);
    target.GetPathPoints(m_points, m_types);
    return count;
}

doc_RectF gel_Win32VectorPath::GetBounds() const {
    if (m_points.empty())
        return {};
    // Starting from the first point keeps the origin out: (5, 7) and (9, 3) give 5, 3, 9, 7.
    doc_RectF bounds{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const Point2<float>& p : m_points) {
        bounds.left = std::min(bounds.left, p.x);
        bounds.top = std::min(bounds.top, p.y);
        bounds.right = std::max(bounds.right, p.x);
        bounds.bottom = std::max(bounds.bottom, p.y);
    }
    return bounds;
}

void gel_Win32VectorPath::DumpToDiagnosticLogger(bool bOutputPoints, bool bOutputCntrlBytes,
                                                 std::int32_t level) const {
    const dia_DiagnosticContext context("void gel_Win32VectorPath::DumpToDiagnosticLogger(bool "
                                        "bOutputPoints, bool bOutputCntrlBytes) const",
                                        level);
    const doc_RectF bounds = GetBounds();
    LogLine(level, "----- TOPLEFT (%10.3f, %10.3f )   BOTTOMRIGHT (%10.3f, %10.3f )",
            double{bounds.left}, double{bounds.top}, double{bounds.right}, double{bounds.bottom});
    if (bOutputPoints) {
        dia_DiagnosticLogger::Instance().Log("----- point array -----", level);
        for (const Point2<float>& p : m_points)
            LogLine(level, "    (%10.3f, %10.3f )", double{p.x}, double{p.y});
    }
    if (bOutputCntrlBytes) {
        dia_DiagnosticLogger::Instance().Log("----- Cntrl byte array -----", level);
        for (const std::uint8_t type : m_types)
            LogLine(level, "    %x", unsigned{type});
    }
}
