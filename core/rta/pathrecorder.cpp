/*
 * Records drawing calls as two parallel lists, points and type bytes, while a path bracket is
 * open. The figure calls all end in Add, which appends to both lists or to neither, so an index
 * means the same point in each. Closing a figure adds no point; it sets a flag on the last type
 * byte.
 */
#include "core/rta/pathrecorder.h"

#include <algorithm>

#include "core/rta/recordingtarget.h"

void rta_rtPathRecorder::Add(const Point2<float>& point, std::uint8_t type) {
    if (!m_inPath)
        return;
    m_points.push_back(point);
    m_types.push_back(type);
}

// The start point is not repeated at the end. Four corners become MoveTo, LineTo, LineTo and
// LineTo with the close flag. A single point stays a bare MoveTo without the flag.
void rta_rtPathRecorder::AddClosedFigure(std::span<const Point2<float>> points) {
    if (!m_inPath || points.empty())
        return;
    Add(points.front(), rta_PtMoveTo);
    for (const Point2<float>& p : points.subspan(1))
        Add(p, rta_PtLineTo);
    if (points.size() > 1)
        m_types.back() |= rta_PtCloseFigure;
}

void rta_rtPathRecorder::BezierTo(const Point2<float>& control1, const Point2<float>& control2,
                                  const Point2<float>& end) {
    for (const Point2<float>& p : {control1, control2, end})
        Add(p, rta_PtBezierTo);
}

void rta_rtPathRecorder::PolylineTo(std::span<const Point2<float>> points) {
    for (const Point2<float>& p : points)
        Add(p, rta_PtLineTo);
}

void rta_rtPathRecorder::PolyBezierTo(std::span<const Point2<float>> points) {
    // The integer division drops an incomplete last group: 7 points give 7 / 3 * 3 = 6.
    for (const Point2<float>& p : points.first(points.size() / 3 * 3))
        Add(p, rta_PtBezierTo);
}

void rta_rtPathRecorder::Polygon(std::span<const Point2<float>> points) {
    AddClosedFigure(points);
}

void rta_rtPathRecorder::Rectangle(const doc_RectF& rect) {
    const Point2<float> corners[] = {{rect.left, rect.top},
                                     {rect.right, rect.top},
                                     {rect.right, rect.bottom},
                                     {rect.left, rect.bottom}};
    AddClosedFigure(corners);
}

void rta_rtPathRecorder::RectangleI(const doc_RectI& rect) {
    Rectangle({static_cast<float>(rect.left), static_cast<float>(rect.top),
               static_cast<float>(rect.right), static_cast<float>(rect.bottom)});
}

void rta_rtPathRecorder::BeginPath() {
    m_points.clear();
    m_types.clear();
    m_inPath = true;
}

// Never null, even for an empty path or an open bracket.
std::unique_ptr<rta_IPath> rta_rtPathRecorder::GetPath() const {
    return std::make_unique<rta_RecordedPath>(m_points, m_types);
}

std::int32_t rta_rtPathRecorder::GetPathPoints(std::span<Point2<float>> points,
                                               std::span<std::uint8_t> types) const {
    const std::size_t count = m_points.size();
    // Copies all or nothing. With 4 recorded points and room for 3 in either span, both stay
    // untouched and 4 is returned, so empty spans can be used to ask for the size.
    if (points.size() >= count && types.size() >= count) {
        std::ranges::copy(m_points, points.begin());
        std::ranges::copy(m_types, types.begin());
    }
    return static_cast<std::int32_t>(count);
}

void rta_rtPathRecorder::CloseFigure() {
    // A figure that is only a MoveTo has no segment to carry the flag.
    if (m_inPath && !m_types.empty() && m_types.back() != rta_PtMoveTo)
        m_types.back() |= rta_PtCloseFigure;
}
