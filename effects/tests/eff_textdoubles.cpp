// Doubles for the text-effect tests.
#include "effects/tests/eff_textdoubles.h"

#include "text/cmpr/composer.h"
#include "text/gly/context.h"
#include "text/gly/factory.h"
#include "text/gly/glyph.h"
#include "text/gly/render.h"

#include "core/gel/primitives.h"
#include "core/typ/guids.h"
#include "core/xtp/polygon.h"

namespace eff_test {

// Supplies geometry and graphics with known coordinates, so that tests can compare drawing calls
// exactly. The placement derives its centre, outline and bounds from unit-square points sent
// through one matrix. Graphics hand their elements to a visitor, and the composed text builds its
// glyphs on first use. CallsOf then picks the calls of interest out of what a recording target
// saw.
Point2<float> MatrixPlacement::Map(Point2<float> point) const {
    m_matrix.Apply(std::span<Point2<float>>(&point, 1));
    return point;
}

Point2<float> MatrixPlacement::GetCentre() const {
    return Map({0.5f, 0.5f});
}

// Takes the box around the mapped corners, so a rotated frame gets its enclosing upright
// rectangle. When the outline has no box, bounds is left as it was.
bool MatrixPlacement::GetBounds(doc_RectF& bounds) {
    xtp_PolygonRgn outline;
    GetOutline(outline);
    const auto box = outline.GetBounds();
    if (!box)
        return false;
    bounds = *box;
    return true;
}

bool MatrixPlacement::GetOutline(xtp_PolygonRgn& outline) {
    outline.SetVertices(
        std::vector<Point2<float>>{Map({0, 0}), Map({1, 0}), Map({1, 1}), Map({0, 1})});
    return true;
}

std::unique_ptr<vcw_Placement> Frame(float x, float y, float w, float h) {
    mat_Matrix2d matrix;
    matrix.SetScale(w, h);
    matrix.SetTranslation(x, y);
    return std::make_unique<MatrixPlacement>(matrix);
}

std::unique_ptr<gel_GraphicElement> Outline(std::vector<Point2<float>> points, bool fill,
                                            bool stroke) {
    std::vector<std::unique_ptr<gel_PrimitiveCommand>> list;
    // The point list must not be empty, since its first point is read here and again below.
    list.push_back(std::make_unique<gel_pcMoveTo>(std::vector{points.front()}));
    // Rotates the list by one so that the lines end at the start: A, B, C, D becomes a move to A
    // and lines to B, C, D, A.
    points.push_back(points.front());
    points.erase(points.begin());
    list.push_back(std::make_unique<gel_pcLineTo>(std::move(points)));
    auto element = std::make_unique<gel_GraphicElement>();
    element->SetPrimitives(std::make_unique<gel_pcComplex>(std::move(list)));
    auto record = std::make_unique<gel_ElementRecord>();
    record->fill = fill;
    record->stroke = stroke;
    element->SetRecord(std::move(record));
    return element;
}

std::unique_ptr<gel_GraphicElement> Square(float left, float top, float side, bool fill,
                                           bool stroke) {
    return Outline({{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}},
                   fill, stroke);
}

ShapeGraphic::ShapeGraphic() : rep_GraphicObject(guid_GraphicType, true) {}

void ShapeGraphic::Add(std::unique_ptr<gel_GraphicElement> element,
                       std::optional<mat_Matrix2d> matrix) {
    m_elements.emplace_back(std::move(element), std::move(matrix));
}

std::int32_t ShapeGraphic::GetElementCount() const {
    return static_cast<std::int32_t>(m_elements.size());
}

// The pointer stays valid while further elements are added, because the vector moves only the
// owning pointers.
gel_GraphicElement* ShapeGraphic::AddElement() {
    Add(std::make_unique<gel_GraphicElement>());
    return m_elements.back().first.get();
}

// Elements are visited in the order they were added, which the tests of colours taken in turn
// depend on.
void ShapeGraphic::Accept(rep_GraphicObjectVisitor& visitor) {
    visitor.VisitGraphicObject(*this);
    for (auto& [element, matrix] : m_elements) {
        if (matrix)
            visitor.VisitPlacedElement(*element, *matrix);
        else
            visitor.VisitGraphicElement(*element);
    }
}

ComposedText::ComposedText(typ_String text, std::int32_t pointSize)
    : rep_TextObject(guid_TextType, true), m_text(std::move(text)),
      m_context(std::make_unique<gly_Context>()) {
    m_context->SetFontFace("DejaVu Sans");
    m_context->SetPointSize(pointSize);
}

// Defined here because the header only forward-declares the context and glyph types, and
// destroying their unique_ptr needs the complete types.
ComposedText::~ComposedText() = default;

// Does nothing unless the text is marked, as it is at construction, so the counter tells how often
// it was really composed.
void ComposedText::Compose() {
    if (!m_marked)
        return;
    m_marked = false;
    ++m_compositions;
    auto& factory = gly_GlyphFactory::Instance();
    // The new column replaces the old one, so a pointer got earlier from GetGlyph is no longer
    // valid after a recomposition.
    m_glyph = factory.CreateGlyphColumn();
    cmpr_ComposerColumn composer(0, 0, 0, 0, cmpr_kUnlimited, cmpr_kUnlimited, true, false);
    composer.ComposeText(factory, m_text, *m_glyph, *m_context);
}

gly_GlyphColumn* ComposedText::GetGlyph() {
    Compose();
    return m_glyph.get();
}

void ComposedText::Accept(rep_GraphicObjectVisitor& visitor) {
    visitor.VisitGraphicObject(*this);
    if (gly_GlyphColumn* glyph = GetGlyph()) {
        gly_VisitorRender render(visitor, false);
        glyph->Accept(render);
    }
}

// A trailing space in the prefix matters: "SetFillColor " does not match "SetFillColorIndex 2". A
// call equal to the prefix yields an empty string, so the size of the result still counts it.
std::vector<std::string> CallsOf(const rta_RecordingTarget& target, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& call : target.GetCalls()) {
        if (call.starts_with(prefix))
            out.push_back(call.substr(prefix.size()));
    }
    return out;
}

} // namespace eff_test
