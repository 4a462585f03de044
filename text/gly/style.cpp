/*
 * Reshapes a character's outline and keeps its metrics in step with the new shape. The styles that
 * slant, turn, scale or mirror build one matrix about a pivot, map the path's points with it, and
 * then rebuild boxes, bearings and, where needed, the ascent. Others change only the metrics or
 * the pen width, which is passed by reference from style to style and accumulates, so the order in
 * which styles are applied matters. Points stay in floating point while boxes are truncated to
 * whole units. Cycling styles hold a list of values and feed the one under the cursor to an inner
 * style.
 */
#include "text/gly/style.h"

#include <cmath>
#include <numbers>

#include "core/gel/vectorpath.h"
#include "text/gly/glyph.h"
#include "text/gly/metrics.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

std::int32_t Trunc(double v) {
    return mat_ToCoordinate<std::int32_t>(v);
}

// An empty outline, such as a space, counts as having nothing to transform.
bool HasPoints(const gel_Win32VectorPath* path) {
    return path && path->GetCount() > 0;
}

Point2<float> Mapped(const mat_Matrix2d& matrix, float x, float y) {
    Point2<float> p{x, y};
    matrix.Apply(std::span<Point2<float>>(&p, 1));
    return p;
}

Point2<float> Mapped(const mat_Matrix2d& matrix, std::int32_t x, std::int32_t y) {
    return Mapped(matrix, static_cast<float>(x), static_cast<float>(y));
}

// The box of the two mapped corners (left, top) and (right, bottom), truncated.
doc_RectI MappedBox(const mat_Matrix2d& matrix, const doc_RectI& box) {
    // Two corners suffice only while the matrix keeps the axes, as scaling and mirroring do. A
    // mirror yields left greater than right, which the caller has to swap.
    const Point2<float> lt = Mapped(matrix, box.left, box.top);
    const Point2<float> rb = Mapped(matrix, box.right, box.bottom);
    return {Trunc(lt.x), Trunc(lt.y), Trunc(rb.x), Trunc(rb.y)};
}

// Sets the 2 × 2 part by row and column: x' = m00 x + m01 y and y' = m10 x + m11 y.
mat_Matrix2d Linear(double m00, double m01, double m10, double m11) {
    mat_Matrix2d m;
    m(0, 0) = m00;
    m(0, 1) = m01;
    m(1, 0) = m10;
    m(1, 1) = m11;
    return m;
}

} // namespace

std::int32_t gly_Style::AdjustAscent(const doc_RectI& oldCell, const doc_RectI& newCell,
                                     std::int32_t ascent) {
    // The baseline lies at cell top plus ascent. Old top 100 with ascent 80 puts it at 180; a new
    // top of 70 therefore needs an ascent of 110.
    return oldCell.top + ascent - newCell.top;
}

doc_RectI gly_Style::ComputeBounds(const gel_Win32VectorPath& path) {
    const doc_RectF bounds = path.GetBounds();
    return {Trunc(bounds.left), Trunc(bounds.top), Trunc(bounds.right), Trunc(bounds.bottom)};
}

mat_Matrix2d gly_Style::TransformAbout(gel_Win32VectorPath& path, const mat_Matrix2d& linear,
                                       Point2<float> pivot) {
    mat_Matrix2d to;
    to.SetTranslation(pivot.x, pivot.y);
    mat_Matrix2d from;
    from.SetTranslation(-pivot.x, -pivot.y);
    // Read from the right: the pivot is moved to zero, the linear part is applied, and the pivot
    // is moved back, so the pivot itself does not move.
    const mat_Matrix2d matrix = to * linear * from;
    matrix.Apply(std::span<Point2<float>>(path.GetPoints()));
    return matrix;
}

void gly_Style::RecomputeMetrics(const gel_Win32VectorPath& path, const mat_Matrix2d&,
                                 gly_Metrics& metrics) {
    const doc_RectI ink = ComputeBounds(path);
    // Copied before the setters run, since the old cell is needed again for the ascent.
    const doc_RectI oldCell = metrics.GetCellBox();
    const std::int32_t margin = Trunc(metrics.GetCellHeight() * 0.025);
    // Sideways the cell is taken from the ink alone, while up and down it can only grow. Ink from
    // 10 to 410 in a cell 1000 high gives a margin of 25 and a cell from -15 to 435, so A and C
    // are both 25.
    const doc_RectI cell{ink.left - margin, std::min(oldCell.top, ink.top), ink.right + margin,
                         std::max(oldCell.bottom, ink.bottom)};
    metrics.SetInkBox(ink);
    metrics.SetCellBox(cell);
    metrics.SetABC(gly_Metrics::ComputeABC(ink, cell));
    metrics.SetAscent(AdjustAscent(oldCell, cell, metrics.GetAscent()));
}

void gly_StyleItalic::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    mat_Matrix2d slant;
    slant.SetSkew(m_angle);
    // Points level with the origin stay put, so with a baseline anchor the character slants on its
    // baseline.
    TransformAbout(*path, slant, metrics->GetOrigin());
    const doc_RectI ink = ComputeBounds(*path);
    // The cell is kept, so the slant does not change the advance. Ink may lean out of it: ink
    // right 540 in a cell ending at 500 gives C = -40.
    metrics->SetInkBox(ink);
    metrics->SetABC(gly_Metrics::ComputeABC(ink, metrics->GetCellBox()));
}

void gly_StyleSkew::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    mat_Matrix2d slant;
    slant.SetSkew(m_value);
    const mat_Matrix2d matrix = TransformAbout(*path, slant, metrics->GetOrigin());
    // Unlike the italic style, this refits the cell to the slanted ink, so neighbouring characters
    // make room for it.
    RecomputeMetrics(*path, matrix, *metrics);
}

void gly_StyleRotation::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    mat_Matrix2d turn;
    turn.SetRotation(m_angle);
    // Turning about the ink centre keeps the character in place; the origin would swing it away
    // from its position.
    const mat_Matrix2d matrix = TransformAbout(*path, turn, metrics->GetInkCenter());
    RecomputeMetrics(*path, matrix, *metrics);
}

void gly_StyleScale::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    const mat_Matrix2d matrix =
        TransformAbout(*path, Linear(m_x, 0.0, 0.0, m_y), metrics->GetInkCenter());
    RecomputeMetrics(*path, matrix, *metrics);
}

// Maps the old boxes instead of measuring the path, so the side bearings scale along with the
// character.
void gly_StyleScale::RecomputeMetrics(const gel_Win32VectorPath&, const mat_Matrix2d& matrix,
                                      gly_Metrics& metrics) {
    const doc_RectI oldCell = metrics.GetCellBox();
    const doc_RectI ink = MappedBox(matrix, metrics.GetInkBox());
    const doc_RectI cell = MappedBox(matrix, oldCell);
    // Vertical distances are mapped as positions and then subtracted again. With centre y 500 and
    // factor 2, a cell top of 0 goes to -500 and a baseline at 800 to 1100, so the ascent grows
    // from 800 to 1600.
    const auto mappedY = [&](std::int32_t y) { return Trunc(Mapped(matrix, oldCell.left, y).y); };
    metrics.SetAscent(mappedY(oldCell.top + metrics.GetAscent()) - cell.top);
    metrics.SetInternalLeading(mappedY(oldCell.top + metrics.GetInternalLeading()) - cell.top);
    metrics.SetExtraLineSpace(mappedY(oldCell.bottom + metrics.GetExtraLineSpace()) - cell.bottom);
    metrics.SetInkBox(ink);
    metrics.SetCellBox(cell);
    metrics.SetABC(gly_Metrics::ComputeABC(ink, cell));
}

void gly_StyleFlipHorz::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    const mat_Matrix2d matrix =
        TransformAbout(*path, Linear(-1.0, 0.0, 0.0, 1.0), metrics->GetInkCenter());
    RecomputeFlippedMetrics(matrix, *metrics);
}

void gly_StyleFlipHorz::RecomputeFlippedMetrics(const mat_Matrix2d& matrix,
                                                gly_Metrics& metrics) const {
    const auto flipped = [&](const doc_RectI& box) {
        const doc_RectI mapped = MappedBox(matrix, box);
        // Mirroring puts the old right edge on the left, so the edges are swapped to keep left
        // below right. With ink 100 to 400 the axis is 250: a cell from 50 to 500 becomes 0 to
        // 450, and A and C change from 50 and 100 to 100 and 50.
        return doc_RectI{mapped.right, mapped.top, mapped.left, mapped.bottom};
    };
    const doc_RectI ink = flipped(metrics.GetInkBox());
    const doc_RectI cell = flipped(metrics.GetCellBox());
    metrics.SetInkBox(ink);
    metrics.SetCellBox(cell);
    metrics.SetABC(gly_Metrics::ComputeABC(ink, cell));
}

void gly_StyleVerticalTranslation::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    if (!HasPoints(path) || !metrics)
        return;
    // A positive value moves the character down, since y grows downwards: 0.1 of a cell 1000 high
    // is 100 units.
    const double dy = m_value * metrics->GetCellHeight();
    for (Point2<float>& p : path->GetPoints())
        p.y = static_cast<float>(p.y + dy);
    ApplyToMetrics(dy, *metrics);
}

void gly_StyleVerticalTranslation::ApplyToMetrics(double dy, gly_Metrics& metrics) {
    doc_RectI ink = metrics.GetInkBox();
    ink.top = Trunc(ink.top + dy);
    ink.bottom = Trunc(ink.bottom + dy);
    doc_RectI cell = metrics.GetCellBox();
    // For a cell from 0 to 1000 with ascent 800 and ink from 300 to 800, dy = -400 gives ink from
    // -100 to 400. The cell becomes -100 to 400 and the ascent 900, so the baseline stays at 800.
    // Horizontal edges do not change, hence no new bearings.
    if (ink.top < cell.top) {
        metrics.SetAscent(metrics.GetAscent() + (cell.top - ink.top));
        cell.top = ink.top;
    }
    if (ink.bottom < cell.bottom)
        cell.bottom = ink.bottom;
    metrics.SetInkBox(ink);
    metrics.SetCellBox(cell);
}

template <typename Inner>
void gly_StyleCycling<Inner>::Next() {
    // An empty list would make the modulo below divide by zero.
    if (m_values.empty())
        return;
    m_cursor = (m_cursor + 1) % m_values.size();
    m_inner.SetValue(m_values[m_cursor]);
}

template <typename Inner>
void gly_StyleCycling<Inner>::Previous() {
    if (m_values.empty())
        return;
    // The cursor is unsigned, so zero is replaced by the size before subtracting: with 16 values,
    // 0 steps back to 15.
    m_cursor = (m_cursor == 0 ? m_values.size() : m_cursor) - 1;
    m_inner.SetValue(m_values[m_cursor]);
}

// The first value goes to the inner style at once, so Apply works before any call of Next. An
// empty list leaves the inner style's value alone.
template <typename Inner>
void gly_StyleCycling<Inner>::InitValues(std::vector<double> values) {
    m_values = std::move(values);
    m_cursor = 0;
    if (!m_values.empty())
        m_inner.SetValue(m_values.front());
}

// The member definitions live in this source file, so a cycle over another inner style needs its
// own instantiation here.
template class gly_StyleCycling<gly_StyleVerticalTranslation>;
template class gly_StyleCycling<gly_StyleRotation>;

gly_StyleStaggered::gly_StyleStaggered() {
    InitValues({static_cast<double>(0.1f), 0.0});
}

gly_StyleWacky::gly_StyleWacky() {
    std::vector<double> angles;
    // The list begins and ends with 0, so two unturned characters meet where the cycle wraps. The
    // values are degrees and are converted because the rotation takes radians.
    for (int degrees : {0, -11, 21, -5, 4, -17, 10, -6, 1, -14, 7, -24, 12, -11, 12, 0})
        angles.push_back(degrees * kDegree);
    InitValues(std::move(angles));
}

void gly_StyleBold::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float& strokeWidth) {
    // No point is moved, so an empty outline is accepted too, and a space also widens the pen.
    if (!path || !metrics)
        return;
    float w = static_cast<float>(metrics->GetCellHeight()) * m_factor;
    if (w < 1.0f)
        w = 1.0f;
    // Half the pen falls outside the outline, rounded to the nearest unit: a pen of 50 grows the
    // ink by 25 each side, the minimum pen of 1 by 1. The cell stays, so A and C shrink by the
    // same amount.
    const std::int32_t g = Trunc(w * 0.5f + 0.5f);
    doc_RectI ink = metrics->GetInkBox();
    ink = {ink.left - g, ink.top - g, ink.right + g, ink.bottom + g};
    metrics->SetInkBox(ink);
    metrics->SetABC(gly_Metrics::ComputeABC(ink, metrics->GetCellBox()));
    strokeWidth += w;
}

void gly_StyleOutlineThickness::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics,
                                      float& strokeWidth) {
    if (!HasPoints(path) || !metrics)
        return;
    // The factor is 1/72, points to inches: 2 points at 1440 units per inch give a pen of 40.
    const float b = m_thickness * static_cast<float>(m_unitsPerInch) * 0.013888889f;
    const float h = b * 0.5f;
    strokeWidth += b;
    const Point2<float> k = metrics->GetInkCenter();
    const doc_RectI& inkBox = metrics->GetInkBox();
    const auto right = static_cast<float>(inkBox.right);
    const auto bottom = static_cast<float>(inkBox.bottom);
    // Shrinks the shape to leave room for half the pen. With centre 200, right edge 400 and half
    // pen 20 the factor is 200/220, which brings the edge to about 381.8.
    const double sx = (right - k.x) / (right + h - k.x);
    const double sy = (bottom - k.y) / (bottom + h - k.y);
    mat_Matrix2d shrink;
    shrink.SetScale(sx, sy);
    // This translation keeps the ink centre fixed under the scale.
    shrink.SetTranslation(k.x - sx * k.x, k.y - sy * k.y);
    const Point2<float> o = metrics->GetOrigin();
    // Shrinking about the centre pulls the origin towards it; dy is the way back. Origin y 900,
    // centre 500 and factor 0.9 give 860, so the outline is moved down by 40.
    const double dy = o.y - Mapped(shrink, o.x, o.y).y;
    mat_Matrix2d lift;
    lift.SetTranslation(0.0, dy);
    (lift * shrink).Apply(std::span<Point2<float>>(path->GetPoints()));
    doc_RectI ink = inkBox;
    ink.top -= Trunc(dy);
    ink.bottom += Trunc(dy);
    metrics->SetInkBox(ink);
    metrics->SetABC(gly_Metrics::ComputeABC(ink, metrics->GetCellBox()));
    metrics->SetAscent(
        AdjustAscent(metrics->GetCellBox(), metrics->GetCellBox(), metrics->GetAscent()));
}

void gly_StyleMultiOutlineFx::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics,
                                    float& strokeWidth) {
    if (m_count == 0 || !HasPoints(path) || !metrics)
        return;
    // Reads the pen gathered so far, so styles that widen it have to run before this one.
    const float x = strokeWidth;
    // The first outline needs no extra room: three outlines with a pen of 20 give 40 on each side.
    const float e = static_cast<float>(m_count - 1) * x;
    const doc_RectI& ink = metrics->GetInkBox();
    const float iw = std::abs(static_cast<float>(ink.right - ink.left));
    doc_RectI cell = metrics->GetCellBox();
    switch (m_spacingMode) {
    case 1:
        cell.left -= Trunc(e);
        cell.right += Trunc(e);
        break;
    case 2:
        // Puts the cell edges inside the ink: ink from 100 to 500 gives 136 to 464. A and C become
        // -36, which lets neighbouring characters overlap.
        cell.left = Trunc(ink.left + iw * 0.09f);
        cell.right = Trunc(ink.right - iw * 0.09f);
        break;
    case 3:
        cell.left = Trunc(ink.left + x * 0.5f);
        cell.right = Trunc(ink.right - x * 0.5f);
        break;
    default:
        break;
    }
    metrics->SetCellBox(cell);
    metrics->SetABC(gly_Metrics::ComputeABC(ink, cell));
}

void gly_StyleSpacing::Apply(gel_Win32VectorPath* path, gly_Metrics* metrics, float&) {
    // The path is only tested for null, so spaces receive the spacing as well.
    if (path && metrics)
        ApplyToMetrics(*metrics);
}

void gly_StyleSpacing::ApplyToGlyph(gly_Glyph& glyph) {
    gly_Metrics metrics(glyph.GetMetrics());
    ApplyToMetrics(metrics);
    glyph.SetMetrics(metrics);
}

float gly_StyleExtraSpace::GetAmount(const gly_Metrics* metrics) const {
    // Without metrics a relative amount cannot be resolved and is returned as it stands. Otherwise
    // 0.25 in a cell 1000 high gives 125.
    if (m_relative && metrics)
        return m_amount * static_cast<float>(metrics->GetCellHeight()) * 0.5f;
    return m_amount;
}

void gly_StyleExtraSpace::ApplyToMetrics(gly_Metrics& metrics) const {
    const float a = GetAmount(&metrics);
    doc_RectI cell = metrics.GetCellBox();
    // The far side is the one away from the origin. With a right anchor the origin lies at the
    // right edge, so the left edge moves and A grows; otherwise the right edge moves and C grows.
    // A negative amount tightens instead.
    if (metrics.GetOrigin().x >= metrics.GetEndPoint().x)
        cell.left = Trunc(cell.left - a);
    else
        cell.right = Trunc(cell.right + a);
    metrics.SetCellBox(cell);
    metrics.SetABC(gly_Metrics::ComputeABC(metrics.GetInkBox(), cell));
}

float gly_StyleExtraLineSpace::GetAmount(const gly_Metrics* metrics) const {
    if (m_relative && metrics)
        return m_amount * static_cast<float>(metrics->GetCellHeight());
    return m_amount;
}

void gly_StyleExtraLineSpace::ApplyToMetrics(gly_Metrics& metrics) const {
    // Adds to the present value, so repeated calls accumulate. The boxes and bearings are not
    // touched.
    metrics.SetExtraLineSpace(metrics.GetExtraLineSpace() + Trunc(GetAmount(&metrics)));
}
