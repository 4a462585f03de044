/*
 * Draws, measures and remaps graphic elements and finds their images, each job being a visitor
 * that gets one callback per kind of primitive. Drawing starts in VisitElement, which sets pen and
 * fill from the record and then sends the primitive list back through the same visitor. A filled
 * element depends on a path opened in ApplyRecord and closed after the last primitive. The bounds
 * and image visitors gather their result in members across callbacks, while the remapper changes
 * the element in place.
 */
#include "core/gel/visitor.h"

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/img/bitmap.h"
#include "core/img/imagefile.h"
#include "core/rta/rendertarget.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

constexpr typ_RGBA kTransparent{0, 0, 0, 0};

// Drops every point equal to the point kept before it.
void DropRepeats(std::vector<Point2<float>>& points) {
    // Only neighbours are compared, so A, A, B, A becomes A, B, A and a line returning to its
    // start keeps its last point.
    points.erase(std::unique(points.begin(), points.end()), points.end());
}

} // namespace

// The rectangle must already bound something: growing an all-zero one would pull in the origin.
void gel_ExtendBounds(doc_RectF& rect, const Point2<float>& point) {
    rect.left = std::min(rect.left, point.x);
    rect.top = std::min(rect.top, point.y);
    rect.right = std::max(rect.right, point.x);
    rect.bottom = std::max(rect.bottom, point.y);
}

// ---------------------------------------------------------------------------------------------
// gel_RenderVisitor

void gel_RenderVisitor::VisitElement(gel_GraphicElement& element) {
    const gel_ElementRecord* record = element.GetRecord();
    if (record)
        ApplyRecord(*record);
    if (gel_PrimitiveCommand* list = element.GetPrimitives())
        list->Accept(*this);
    // This condition must match the one around BeginPath in ApplyRecord, or a path would stay open
    // or be ended without having begun. An element with fill but no stroke also comes here, with a
    // transparent pen.
    if (record && record->fill) {
        m_target->EndPath();
        m_target->StrokeAndFillPath();
    }
}

void gel_RenderVisitor::ApplyRecord(const gel_ElementRecord& record) {
    const gel_ColorPair pair =
        m_colorSet < record.colors.size() ? record.colors[m_colorSet] : gel_ColorPair{};
    m_target->SetPenWidth(record.penWidth);
    typ_RGBA pen = kTransparent;
    if (record.stroke)
        m_target->GetTableColor(pen, pair.penIndex);
    m_target->SetPenColor(pen);
    typ_RGBA fill = kTransparent;
    if (record.fill) {
        m_target->GetTableColor(fill, pair.fillIndex);
        m_target->BeginPath();
    }
    m_target->SetFillColor(fill);
}

void gel_RenderVisitor::VisitBezierTo(gel_pcBezierTo& primitive) {
    m_target->PolyBezierTo(primitive.GetPoints());
}

void gel_RenderVisitor::VisitLineTo(gel_pcLineTo& primitive) {
    m_target->PolylineTo(primitive.GetPoints());
}

void gel_RenderVisitor::VisitMoveTo(gel_pcMoveTo& primitive) {
    // Only the first point counts, so a move holding (1, 1) and (4, 4) goes to (1, 1).
    if (!primitive.GetPoints().empty())
        m_target->MoveTo(primitive.GetPoints().front());
}

void gel_RenderVisitor::VisitGdiPath(gel_pcGdiPath& primitive) {
    m_target->PolyDraw(primitive.GetPath().GetPoints(), primitive.GetPath().GetTypes());
}

void gel_RenderVisitor::VisitBitBlt(gel_pcBitBlt& primitive) {
    const img_ImageFile& file = primitive.GetImageFile();
    // A false answer guarantees that nothing was drawn yet, so the whole picture below is not a
    // second copy.
    if (m_reduceBitmaps && DrawReduced(file))
        return;
    img_Bitmap bitmap(file.GetKit());
    if (bitmap.Load(file))
        m_target->DrawBitmap(bitmap);
}

// Example: a 1000 by 800 picture on a target that scales by 0.25 is shown at 250 by 200, decoded
// at that size, and drawn with a scale back of 4, which the target's 0.25 folds to 1.
bool gel_RenderVisitor::DrawReduced(const img_ImageFile& file) {
    const std::int32_t width = file.GetWidth();
    const std::int32_t height = file.GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    double scaleX = 1.0;
    double scaleY = 1.0;
    m_target->FoldBitmapScale(scaleX, scaleY);
    const double shownWidth = std::abs(width * scaleX);
    const double shownHeight = std::abs(height * scaleY);
    // Both axes must shrink to half or less: of 1000 pixels, 500 shown qualifies and 510 does not.
    // The test is negated so that a NaN scale also ends here.
    if (!(shownWidth * 2 <= width && shownHeight * 2 <= height))
        return false;
    // Rounding up with a floor of 1 keeps a very thin picture from asking for a side of 0. The
    // cast cannot overflow, since the value is at most half the picture's side.
    const auto side = [](double value) {
        return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(value)));
    };
    img_Bitmap bitmap(file.GetKit());
    if (!bitmap.Load(file, {side(shownWidth), side(shownHeight)}))
        return false;
    // The scale back is derived from the size actually decoded, which need not be the size
    // requested.
    const imk_Size size = bitmap.GetSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    // Drawn as DrawBitmap draws the whole picture through a transform: about its centre, with
    // the decoded size scaled back to the picture's. The device sizes the picture from the
    // decoded size times the folded scale; where rounding would make that differ from the whole
    // picture's device size, the whole picture is drawn instead.
    double backX = static_cast<double>(width) / size.width;
    double backY = static_cast<double>(height) / size.height;
    // The fold overwrites its arguments, so it works on copies; the draw call needs backX and
    // backY unfolded.
    double foldedX = backX;
    double foldedY = backY;
    m_target->FoldBitmapScale(foldedX, foldedY);
    const auto shown = [](double side, double scale) {
        return mat_ToCoordinate<std::int32_t>(std::abs(side * scale));
    };
    if (shown(size.width, foldedX) != shown(width, scaleX) ||
        shown(size.height, foldedY) != shown(height, scaleY))
        return false;
    double rotation = 0.0;
    double skew = 0.0;
    // The centre is in the whole picture's units, not the decoded ones: (500, 400) for 1000 by
    // 800.
    Point2<float> centre{static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f};
    m_target->DrawBitmapTransformed(bitmap, rotation, skew, backX, backY, centre);
    return true;
}

void gel_RenderVisitor::VisitPolyFillMode(gel_pcPolyFillMode& primitive) {
    m_target->SetPolyFillMode(static_cast<rta_FillMode>(primitive.GetMode()));
}

void gel_RenderVisitor::VisitCompactPath(gel_pcCompactPath& primitive) {
    m_target->SetPolyFillMode(static_cast<rta_FillMode>(primitive.GetFillMode()));
    const std::span<const Point2<float>> points = primitive.GetPoints();
    // Runs consume the points in order, and start is the first point not yet used. With 5 points
    // and runs of 1, 3 and 3, the first two take points 0 to 3 and the third stops the drawing, as
    // only one point is left; what was drawn before stays.
    std::size_t start = 0;
    for (const gel_CompactRun& run : primitive.GetRuns()) {
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // The subtraction cannot wrap, because start never passes the size.
        if (run.count < 0 || static_cast<std::size_t>(run.count) > points.size() - start)
            return;
        const auto count = static_cast<std::size_t>(run.count);
        const std::span<const Point2<float>> part = points.subspan(start, count);
        switch (run.kind) {
        case gel_CompactRun::Kind::MoveTo:
            // A move with count 0 passes the check above even when no points are left. Otherwise
            // it moves to the next point without consuming it, so the following run starts with
            // that same point.
            if (start < points.size())
                m_target->MoveTo(points[start]);
            break;
        case gel_CompactRun::Kind::Polyline:
            m_target->PolylineTo(part);
            break;
        case gel_CompactRun::Kind::PolyBezier:
            m_target->PolyBezierTo(part);
            break;
        }
        start += count;
    }
}

// ---------------------------------------------------------------------------------------------
// gel_geBounds

template <typename Points>
void gel_geBounds::Extend(const Points& points) {
    for (const Point2<float>& p : points) {
        // The flag lasts across primitives, so one visitor used on several elements gives their
        // common bounds.
        if (!m_hasPoints) {
            m_bounds = {p.x, p.y, p.x, p.y};
            m_hasPoints = true;
            continue;
        }
        gel_ExtendBounds(m_bounds, p);
    }
}

// Control points can make the box larger than the curve: from (0, 0) through (0, 10), (10, 10) to
// (10, 0) the curve only reaches y = 7.5, but the box reaches 10.
void gel_geBounds::VisitBezierTo(gel_pcBezierTo& primitive) {
    Extend(primitive.GetPoints());
}
void gel_geBounds::VisitLineTo(gel_pcLineTo& primitive) {
    Extend(primitive.GetPoints());
}
void gel_geBounds::VisitMoveTo(gel_pcMoveTo& primitive) {
    Extend(primitive.GetPoints());
}
void gel_geBounds::VisitGdiPath(gel_pcGdiPath& primitive) {
    Extend(primitive.GetPath().GetPoints());
}
void gel_geBounds::VisitCompactPath(gel_pcCompactPath& primitive) {
    Extend(primitive.GetPoints());
}

// ---------------------------------------------------------------------------------------------
// gel_geRemapper

gel_geRemapper::gel_geRemapper(const doc_RectF& source, const doc_RectF& target)
    : m_source(source) {
    SetXRange(source.left, source.right);
    SetYRange(source.top, source.bottom);
    SetTargetXRange(target.left, target.right);
    SetTargetYRange(target.top, target.bottom);
}

void gel_geRemapper::VisitElement(gel_GraphicElement& element) {
    // Bounds cached before the mapping would describe the old points.
    element.SetFlags(0);
}

void gel_geRemapper::VisitRecord(gel_ElementRecord& record) {
    const double dx = double{m_source.right} - m_source.left;
    const double dy = double{m_source.bottom} - m_source.top;
    const double diagonal = std::hypot(dx, dy);
    // Written as a negation so that a NaN diagonal also leaves the width alone.
    if (!(diagonal > 0.0) || !std::isfinite(diagonal))
        return;
    // The width is measured between two mapped points, so that a target rectangle away from the
    // origin gives the same width as one at the origin.
    const double w = record.penWidth;
    // Example: a source of 300 by 400 has diagonal 500, so width 10 gives the vector (6, 8). A
    // target twice as wide and equally high maps it to (12, 8), whose length 14.42 is stored as
    // 14.
    Point2<double> ends[] = {{m_source.left, m_source.top},
                             {m_source.left + w * dx / diagonal, m_source.top + w * dy / diagonal}};
    Apply(std::span<Point2<double>>(ends));
    const double length = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y);
    record.penWidth = mat_ToCoordinate<std::int16_t>(length);
}

void gel_geRemapper::VisitBezierTo(gel_pcBezierTo& primitive) {
    // Repeats stay, because curve points are read in threes and removing one would shift all that
    // follow.
    Apply(std::span<Point2<float>>(primitive.GetPoints()));
}

void gel_geRemapper::VisitLineTo(gel_pcLineTo& primitive) {
    Apply(std::span<Point2<float>>(primitive.GetPoints()));
    // Dropping comes after the mapping, which can make different points equal, for example when
    // the target has no width.
    DropRepeats(primitive.GetPoints());
}

void gel_geRemapper::VisitMoveTo(gel_pcMoveTo& primitive) {
    Apply(std::span<Point2<float>>(primitive.GetPoints()));
    DropRepeats(primitive.GetPoints());
}

void gel_geRemapper::VisitCompactPath(gel_pcCompactPath& primitive) {
    // Repeats stay here too, since the runs count points and would no longer match.
    Apply(std::span<Point2<float>>(primitive.GetPoints()));
}

// ---------------------------------------------------------------------------------------------
// gel_GetRasterImageData

const img_ImageFile* gel_GetRasterImageData::Run(gel_GraphicElement& element) {
    // Without this reset VisitBitBlt would keep the image of an earlier element, as it fills only
    // a null result.
    m_image = nullptr;
    element.Accept(*this);
    return m_image;
}

void gel_GetRasterImageData::VisitBitBlt(gel_pcBitBlt& primitive) {
    if (!m_image)
        m_image = &primitive.GetImageFile();
}
