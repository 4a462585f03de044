/*
 * Walks a laid-out glyph tree and draws it three ways: outlines passed on with a placing matrix,
 * row underlines on a target, and characters inside balloon artwork. Character data does not know
 * where it stands, so VisitCharacter stores the glyph's position in a member and then sends the
 * visitor into the data, whose VisitData reads it back. Matrices compose right to left: the
 * rightmost factor acts on the points first. The two visitors that draw on a target go through
 * their own transform proxy, with balanced push and pop, and detach it when destroyed.
 */
#include "text/gly/render.h"

#include <algorithm>
#include <cmath>

#include "core/gel/builder.h"
#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/mat/transform.h"
#include "repository/rep/graphicobject.h"
#include "text/gly/cookiecutter.h"
#include "text/gly/glyph.h"

namespace {

constexpr std::int32_t kFirstLayerColor = 4;
constexpr std::int32_t kLastLayerColor = 9;

// Works on a copy, so the glyph's own metrics stay as they are while the copied boxes move to
// where the glyph stands.
gly_Metrics Placed(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    return metrics;
}

mat_Matrix2d Translation(double dx, double dy) {
    mat_Matrix2d m;
    m.SetTranslation(dx, dy);
    return m;
}

mat_Matrix2d Scale(double sx, double sy) {
    mat_Matrix2d m;
    m.SetScale(sx, sy);
    return m;
}

// translate (x, y) × scale (width, thickness): the unit square under a row.
mat_Matrix2d UnderlineMatrix(const gly_Metrics& placed, const Point2<float>& position,
                             float thickness) {
    const doc_RectI& ink = placed.GetInkBox();
    // The scale acts first, then the move. With ink left 100, ink width 400, position y 900 and
    // thickness 12, the corner (1, 1) lands on (500, 912), so the bar hangs down from the
    // position's y.
    return Translation(ink.left, position.y) *
           Scale(static_cast<float>(placed.GetInkWidth()), thickness);
}

// Moves the data so that its own origin falls on the position: origin (20, 800) and position (500,
// 900) give a shift of (480, 100).
mat_Matrix2d DataTranslation(const Point2<float>& position, const gly_Data& data) {
    const Point2<float> origin = data.GetMetrics().GetOrigin();
    return Translation(position.x - origin.x, position.y - origin.y);
}

} // namespace

std::unique_ptr<gel_GraphicElement> gly_MakeUnderlineElement() {
    // The last point repeats the first, so the four line segments close the square without a
    // separate close step.
    const Point2<float> corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    gel_pcBuilder builder;
    builder.Begin(gel_KindMoveTo);
    builder.AddPoints(std::span(corners).first(1));
    builder.Begin(gel_KindLineTo);
    builder.AddPoints(std::span(corners).subspan(1));
    builder.End();
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(builder.GetResult());
    auto record = std::make_unique<gel_ElementRecord>();
    record->penWidth = 1;
    record->fill = 1;
    record->stroke = 1;
    record->colors = {gel_ColorPair{17, 18}};
    element->SetRecord(std::move(record));
    return element;
}

// --- render to a graphic-object visitor ---

gly_VisitorRender::gly_VisitorRender(rep_GraphicObjectVisitor& visitor, bool underline)
    : m_visitor(visitor), m_underline(underline),
      m_underlineElement(underline ? gly_MakeUnderlineElement() : nullptr) {}

gly_VisitorRender::~gly_VisitorRender() = default;

void gly_VisitorRender::VisitColumn(gly_GlyphColumn& column) {
    for (const auto& child : *column.GetChildren())
        child->Accept(*this);
}

// The row's children are drawn before its underline, so the bar comes after the characters in
// drawing order.
void gly_VisitorRender::VisitRow(gly_RowGlyph& row) {
    for (const auto& child : *row.GetChildren())
        child->Accept(*this);
    // The underline element exists only when the flag is set, so this return also guards the
    // dereference below.
    if (!m_underline)
        return;
    const gly_Metrics placed = Placed(row);
    const float thickness = static_cast<float>(placed.GetCellHeight()) * 0.01f;
    // The ink width is a whole number, so the tolerance amounts to a test for zero, which would
    // flatten the square to no width.
    if (std::abs(static_cast<float>(placed.GetInkWidth())) <= 0.0001f)
        return;
    m_visitor.VisitPlacedElement(*m_underlineElement,
                                 UnderlineMatrix(placed, row.GetPosition(), thickness));
}

void gly_VisitorRender::VisitCharacter(gly_CharacterGlyph& glyph) {
    gly_Data* data = glyph.GetData();
    if (!data)
        return;
    // Must be set before Accept, because VisitData places the outline by this member.
    m_position = glyph.GetPosition();
    data->Accept(*this);
}

void gly_VisitorRender::VisitData(gly_Data& data) {
    // Data of another kind, or without an element, is passed over and draws nothing.
    auto* outline = dynamic_cast<gly_DataGraphicElement*>(&data);
    if (outline && outline->GetGraphicElement())
        m_visitor.VisitPlacedElement(*outline->GetGraphicElement(),
                                     DataTranslation(m_position, data));
}

// --- underlines on a render target ---

gly_VisitorRenderDrawUnderline::gly_VisitorRenderDrawUnderline(rta_RenderTarget& target)
    : m_proxy(&target), m_renderer(m_proxy), m_underlineElement(gly_MakeUnderlineElement()) {}

// The body runs before the members are destroyed, so the proxy lets go of the borrowed target
// while the renderer bound to it still exists.
gly_VisitorRenderDrawUnderline::~gly_VisitorRenderDrawUnderline() {
    m_proxy.DetachTarget();
}

void gly_VisitorRenderDrawUnderline::VisitRow(gly_RowGlyph& row) {
    if (!m_underlineElement)
        return;
    const gly_Metrics placed = Placed(row);
    // One percent of the cell height, but at least one unit: height 250 gives 2.5, height 60 would
    // give 0.6 and is raised to 1.
    const float thickness = std::max(static_cast<float>(placed.GetCellHeight()) * 0.01f, 1.0f);
    const mat_Matrix2d matrix = UnderlineMatrix(placed, row.GetPosition(), thickness);
    m_proxy.PushTransform(&matrix);
    m_underlineElement->Accept(m_renderer);
    m_proxy.PopTransform();
}

// --- balloons ---

gly_VisitorRenderCookieCutter::gly_VisitorRenderCookieCutter(rta_RenderTarget& target,
                                                             std::int32_t cookieCutterId,
                                                             const std::vector<typ_RGBA>* colors)
    : m_proxy(&target), m_renderer(m_proxy),
      m_data(gly_StyleCookieCutterFactory::Instance().GetData(cookieCutterId)),
      m_hasColors(colors != nullptr) {
    if (colors)
        m_proxy.SetColorTable(colors);
}

gly_VisitorRenderCookieCutter::~gly_VisitorRenderCookieCutter() {
    m_proxy.DetachTarget();
}

// Leaves three things for VisitData: the position, the cell height the balloon is fitted to, and
// whether a balloon is drawn at all. A space clears the last one but still goes through VisitData.
void gly_VisitorRenderCookieCutter::VisitCharacter(gly_CharacterGlyph& glyph) {
    gly_Data* data = glyph.GetData();
    if (!data)
        return;
    m_position = glyph.GetPosition();
    m_cellHeight = glyph.GetMetrics().GetCellHeight();
    m_drawArtwork = glyph.GetCharacter() != ' ';
    data->Accept(*this);
}

void gly_VisitorRenderCookieCutter::DrawElement(gel_GraphicElement* element,
                                                const mat_Matrix2d& matrix, std::int32_t fill,
                                                std::int32_t pen) {
    // Returns before the push, so a missing element leaves the transform stack untouched.
    if (!element || !element->GetPrimitives())
        return;
    m_proxy.PushTransform(&matrix);
    m_proxy.SetFillColorIndex(fill);
    m_proxy.SetPenColorIndex(pen);
    m_proxy.BeginPath();
    element->GetPrimitives()->Accept(m_renderer);
    m_proxy.EndPath();
    m_proxy.StrokeAndFillPath();
    m_proxy.PopTransform();
}

// Reads m_data without a test, so it may be called only when there is artwork. A layer the artwork
// lacks is skipped.
void gly_VisitorRenderCookieCutter::DrawLayer(std::size_t index, const mat_Matrix2d& matrix,
                                              std::int32_t fill, std::int32_t pen) {
    const auto& layers = m_data->GetLayers();
    if (index < layers.size())
        DrawElement(layers[index].get(), matrix, fill, pen);
}

void gly_VisitorRenderCookieCutter::VisitData(gly_Data& data) {
    auto* outline = dynamic_cast<gly_DataGraphicElement*>(&data);
    mat_Matrix2d artwork;
    mat_Matrix2d stretch;
    doc_RectF box;
    const bool balloon = m_drawArtwork && m_data;
    if (m_data) {
        mat_Matrix2d shape;
        gly_Metrics fitted;
        m_data->FitShape(m_cellHeight, shape, fitted, box);
        const Point2<float> origin = fitted.GetOrigin();
        const float dx = m_position.x - origin.x;
        const float dy = m_position.y - origin.y;
        if (m_stretch) {
            // Only FitText uses the box, so it is moved to the glyph's place only when stretching.
            box = {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
            const std::int32_t fittedWidth = fitted.GetCellWidth();
            // A ratio below 2 and an artwork without width draw the balloon unstretched.
            const std::int32_t k =
                fittedWidth == 0 ? 1 : std::max(1, data.GetMetrics().GetCellWidth() / fittedWidth);
            // The integer division makes the factor a whole number: a cell 350 wide over a fitted
            // width of 100 gives 3.
            stretch = Scale(k, 1.0);
        }
        artwork = stretch * Translation(dx, dy) * shape;
    }
    if (balloon) {
        DrawLayer(0, artwork, m_layerColor, 10);
        // Runs 4, 5, up to 9 and back to 4. It advances only when a balloon is drawn, so spaces do
        // not use up a colour.
        m_layerColor = m_layerColor == kLastLayerColor ? kFirstLayerColor : m_layerColor + 1;
        DrawLayer(2, artwork, 11, 11);
    }
    mat_Matrix2d character = DataTranslation(m_position, data);
    if (m_stretch && m_data) {
        mat_Matrix2d fit;
        gly_StyleCookieCutterData::FitText(fit, box, data.GetMetrics());
        // The character takes the same stretch as the artwork, which keeps the two aligned.
        character = stretch * fit;
    }
    DrawElement(outline ? outline->GetGraphicElement() : nullptr, character, 2, 3);
    // Drawn last so that this layer lies over the character.
    if (balloon)
        DrawLayer(1, artwork, 12, 13);
}
