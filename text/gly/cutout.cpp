/*
 * Builds the label outline for a character or picture and joins it with the drawing that is cut
 * out of it. Apply lets BuildShape read the metrics and, where the style needs it, enlarge them,
 * then replays the label and the reversed character outline into one recorder and reads the result
 * back into the caller's path. ApplyToElement records the label and the element's own primitives,
 * reverses the whole record and gives it back as new primitives. Margins are fractions of the cell
 * height taken before the metrics change, so each shape reads its inputs first and writes the
 * metrics last.
 */
#include "text/gly/cutout.h"

#include <algorithm>
#include <vector>

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/vectorpath.h"
#include "core/gel/visitor.h"
#include "core/rta/pathrecorder.h"
#include "core/rta/proxies.h"
#include "text/gly/metrics.h"

namespace {

std::int32_t Trunc(double v) {
    return mat_ToCoordinate<std::int32_t>(v);
}

// Drops the close mark, which shares the byte with the segment kind, so that kinds can be compared
// directly.
std::uint8_t Kind(std::uint8_t type) {
    return type & static_cast<std::uint8_t>(~rta_PtCloseFigure);
}

// A closed figure through the corners: the move, four lines back to the start and a closing line
// onto the start again.
void AddClosedFigure(gel_Win32VectorPath& path, std::span<const Point2<float>> corners) {
    std::vector<Point2<float>> points(corners.begin(), corners.end());
    // The start is added twice: once as a plain line and once for the closing entry. Replay drops
    // close marks, so the figure must come back to its start by its points alone. Needs at least
    // one corner.
    points.push_back(corners.front());
    points.push_back(corners.front());
    std::vector<std::uint8_t> types(points.size(), rta_PtLineTo);
    types.front() = rta_PtMoveTo;
    types.back() = rta_PtLineTo | rta_PtCloseFigure;
    path.SetData(points, types);
}

void AddRectangle(gel_Win32VectorPath& path, float left, float top, float right, float bottom) {
    const Point2<float> corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    AddClosedFigure(path, corners);
}

// Moves stay moves, lines (closing or not) become lines and Bezier entries are taken three at a
// time; an incomplete Bezier ends the replay.
void Replay(rta_RenderTarget& target, const gel_Win32VectorPath& path) {
    const auto& points = path.GetPoints();
    const auto& types = path.GetTypes();
    const std::size_t n = std::min(points.size(), types.size());
    for (std::size_t i = 0; i < n; ++i) {
        switch (Kind(types[i])) {
        case rta_PtMoveTo:
            target.MoveTo(points[i]);
            break;
        case rta_PtLineTo:
            target.LineTo(points[i]);
            break;
        case rta_PtBezierTo:
            // A Bezier needs this entry and the two after it, so near the end the three reads
            // would run past the arrays.
            if (i + 2 >= n)
                return;
            target.BezierTo(points[i], points[i + 1], points[i + 2]);
            i += 2;
            break;
        default:
            break;
        }
    }
}

void ReadBack(const rta_rtPathRecorder& recorder, gel_Win32VectorPath& path) {
    path.SetData(recorder.GetPoints(), recorder.GetTypes());
}

} // namespace

gel_Win32VectorPath gly_StyleCutout::ReverseOutline(const gel_Win32VectorPath& path) {
    const auto& points = path.GetPoints();
    const auto& types = path.GetTypes();
    const std::size_t n = std::min(points.size(), types.size());
    std::vector<Point2<float>> reversedPoints(n);
    std::vector<std::uint8_t> reversedTypes(n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = n - 1 - j; // the point placed at j
        reversedPoints[j] = points[i];
        // A segment's kind is stored on its end point, and reversed, the segment ends at its old
        // start, so the kind comes from the next entry. A move, a line and a closing line through
        // A, B, C become a move to C and lines to B and A.
        reversedTypes[j] = j == 0 ? rta_PtMoveTo : Kind(types[i + 1]);
    }
    // A closed figure's first point ends the figure once reversed and takes the close mark.
    std::size_t figureStart = 0;
    // Set once any entry of the current figure carries the close mark. The extra pass at i == n
    // finishes the last figure, which has no following move to end it.
    bool closed = false;
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || (i > figureStart && Kind(types[i]) == rta_PtMoveTo)) {
            // Source index figureStart lands at n - 1 - figureStart; with three points and a
            // figure from 0 that is entry 2. A figure of a single point is itself a move once
            // reversed and takes no mark.
            if (closed && reversedTypes[n - 1 - figureStart] != rta_PtMoveTo)
                reversedTypes[n - 1 - figureStart] |= rta_PtCloseFigure;
            figureStart = i;
            closed = false;
        }
        if (i < n && (types[i] & rta_PtCloseFigure))
            closed = true;
    }
    gel_Win32VectorPath reversed;
    reversed.SetData(reversedPoints, reversedTypes);
    return reversed;
}

void gly_StyleCutout::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!path || path->GetCount() == 0 || !metrics)
        return;
    gel_Win32VectorPath shape;
    // The label is built from the metrics as they stand before this style; the character's points
    // are not moved, so the label has to grow around them.
    BuildShape(shape, path, *metrics);
    const gel_Win32VectorPath reversed = ReverseOutline(*path);
    rta_rtPathRecorder recorder;
    recorder.BeginPath();
    Replay(recorder, shape);
    Replay(recorder, reversed);
    recorder.EndPath();
    ReadBack(recorder, *path);
}

void gly_StyleCutoutRectangle::SetActive(bool active, float size) {
    m_active = active;
    // An inactive size is stored as given, since only the active case scales by it.
    m_size = active ? std::clamp(size, 0.0f, 1.0f) : size;
}

void gly_StyleCutoutRectangle::BuildShape(gel_Win32VectorPath& shape, const gel_Win32VectorPath*,
                                          gly_Metrics& metrics) {
    const doc_RectI ink = metrics.GetInkBox();
    // The metrics stay as they are here, so a picture keeps its size in the layout.
    if (m_active) {
        AddRectangle(shape, static_cast<float>(ink.left), static_cast<float>(ink.top),
                     static_cast<float>(ink.right), static_cast<float>(ink.bottom));
        return;
    }
    const doc_RectI cell = metrics.GetCellBox();
    const auto h = static_cast<float>(metrics.GetCellHeight());
    // With a cell height of 1000 and ink from 100 to 600, the margin is 50 and the label runs from
    // 50 to 650. The second margin adds 25 a side, giving a cell from 25 to 675. The height stays
    // that of the cell.
    const float m = GetFirstMargin() * h;
    const float left = static_cast<float>(ink.left) - m;
    const float right = static_cast<float>(ink.right) + m;
    const auto top = static_cast<float>(cell.top);
    const auto bottom = static_cast<float>(cell.bottom);
    AddRectangle(shape, left, top, right, bottom);

    const float widen = GetSecondMargin() * h;
    const doc_RectI newInk{Trunc(left), Trunc(top), Trunc(right), Trunc(bottom)};
    const doc_RectI newCell{Trunc(left - widen), Trunc(top), Trunc(right + widen), Trunc(bottom)};
    metrics.SetInkBox(newInk);
    metrics.SetCellBox(newCell);
    metrics.SetExtraLineSpace(Trunc(h * 0.1f));
    // The label now counts as the ink, so the ABC widths are worked out again from the new boxes
    // to agree with them.
    metrics.SetABC(gly_Metrics::ComputeABC(newInk, newCell));
}

void gly_StyleCutoutRectangle::ApplyToElement(gel_GraphicElement* element, gly_Metrics* metrics) {
    if (!element || !metrics)
        return;
    gel_Win32VectorPath shape;
    BuildShape(shape, nullptr, *metrics);
    mat_Matrix2d scale;
    if (m_active) {
        const Point2<float> c = metrics->GetInkCenter();
        scale.SetScale(m_size, m_size);
        // Scaling about the centre needs the shift c - size * c. With size 0.75 and a centre at
        // 500 the shift is 125, so 0 goes to 125, 1000 to 875 and 500 stays.
        scale.SetTranslation(c.x - m_size * c.x, c.y - m_size * c.y);
    }
    rta_rtPathRecorder recorder;
    recorder.BeginPath();
    Replay(recorder, shape);
    // The transform sits between the visitor and the recorder, so only the picture is scaled and
    // the ink box recorded before it keeps its full size. Without primitives the label stays
    // solid.
    if (gel_PrimitiveCommand* primitives = element->GetPrimitives()) {
        rta_rtTransform transform(&recorder);
        transform.PushTransform(&scale);
        gel_RenderVisitor drawer(transform);
        primitives->Accept(drawer);
    }
    recorder.CloseFigure();
    recorder.EndPath();

    gel_Win32VectorPath drawn;
    ReadBack(recorder, drawn);
    gel_pcBuilder builder;
    // If the path cannot be built, the element keeps its old primitives.
    if (builder.AddPath(ReverseOutline(drawn)) != gel_BuildResult::Done)
        return;
    element->SetPrimitives(builder.GetResult());
}

void gly_StyleCutoutBudLabel::BuildShape(gel_Win32VectorPath& shape, const gel_Win32VectorPath*,
                                         gly_Metrics& metrics) {
    const doc_RectI ink = metrics.GetInkBox();
    const doc_RectI oldCell = metrics.GetCellBox();
    const auto h = static_cast<float>(metrics.GetCellHeight());
    const float m = GetFirstMargin() * h;
    const float left = static_cast<float>(ink.left) - m;
    const float right = static_cast<float>(ink.right) + m;
    const auto top = static_cast<float>(oldCell.top);
    const auto bottom = static_cast<float>(oldCell.bottom);
    const float yc = metrics.GetCellCenter().y;
    // The side points lie on the ink edges at mid-cell, so each notch is as deep as the margin.
    // With a cell height of 1000 and ink from 100 to 600, the corners are at 70 and 630 and the
    // notches reach 100 and 600.
    const Point2<float> corners[] = {
        {left, top},     {right, top},   {static_cast<float>(ink.right), yc},
        {right, bottom}, {left, bottom}, {static_cast<float>(ink.left), yc}};
    std::vector<Point2<float>> points(std::begin(corners), std::end(corners));
    points.push_back(corners[0]);
    std::vector<std::uint8_t> types(points.size(), rta_PtLineTo);
    types.front() = rta_PtMoveTo;
    types.back() = rta_PtLineTo | rta_PtCloseFigure;
    shape.SetData(points, types);

    const float widen = GetSecondMargin() * h;
    const doc_RectI newInk{Trunc(left), Trunc(top), Trunc(right), Trunc(bottom)};
    // Unlike the rectangle, the cell also grows upwards by the internal leading, which is why the
    // ascent is adjusted below from the old and new cells.
    const doc_RectI newCell{Trunc(newInk.left - widen), newInk.top - metrics.GetInternalLeading(),
                            Trunc(newInk.right + widen), newInk.bottom};
    metrics.SetInkBox(newInk);
    metrics.SetCellBox(newCell);
    metrics.SetABC(gly_Metrics::ComputeABC(newInk, newCell));
    metrics.SetAscent(AdjustAscent(oldCell, newCell, metrics.GetAscent()));
}

std::unique_ptr<gly_StyleCutout> gly_StyleCutoutFactory::CreateStyle(int kind) {
    switch (kind) {
    case gly_kCutoutRectangle:
        return std::make_unique<gly_StyleCutoutRectangle>();
    case gly_kCutoutBudLabel:
        return std::make_unique<gly_StyleCutoutBudLabel>();
    default:
        return nullptr;
    }
}
