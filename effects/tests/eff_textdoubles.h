// Doubles for the text-effect tests: a placement by a fixed matrix, a graphic of hand-made
// elements, a text object whose glyphs the column composer builds in DejaVu Sans, and a
// recording target that keeps the rectangles drawn on it.
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "view/vcw/placement.h"

#include "repository/rep/graphicobject.h"

#include "core/gel/element.h"
#include "core/mat/transform.h"
#include "core/rta/recordingtarget.h"
#include "core/typ/string.h"

class gly_Context;
class gly_GlyphColumn;

namespace eff_test {

// Maps the unit square by its matrix.
class MatrixPlacement : public vcw_Placement {
public:
    explicit MatrixPlacement(const mat_Matrix2d& matrix)
        : vcw_Placement(0, 1.0f, 1.0f, 0.0f, 0.0f, false), m_matrix(matrix) {}

    bool IsArc() const override { return false; }
    float GetLineLength() override { return 0.0f; }
    Point2<float> GetCentre() const override;
    Point2<float> GetOrigin() override { return Map({0.0f, 0.0f}); }
    bool GetBounds(doc_RectF& bounds) override;
    bool GetOutline(xtp_PolygonRgn& outline) override;
    const mat_Transform& GetTransform() override { return m_matrix; }
    float GetAngle() override { return static_cast<float>(m_matrix.GetRotation()); }
    Point2<float> GetTextArea() const override { return {1.0f, 1.0f}; }

private:
    Point2<float> Map(Point2<float> point) const;

    mat_Matrix2d m_matrix;
};

// A scale-by-(w, h) placement at (x, y).
std::unique_ptr<vcw_Placement> Frame(float x, float y, float w, float h);

// A closed outline element: a move to the first point and lines through the others back to it.
std::unique_ptr<gel_GraphicElement> Outline(std::vector<Point2<float>> points, bool fill,
                                            bool stroke);
std::unique_ptr<gel_GraphicElement> Square(float left, float top, float side, bool fill = true,
                                           bool stroke = true);

// A graphic of the elements added to it, each visited with its matrix when it has one.
class ShapeGraphic : public rep_GraphicObject {
public:
    ShapeGraphic();
    void Add(std::unique_ptr<gel_GraphicElement> element,
             std::optional<mat_Matrix2d> matrix = std::nullopt);

    std::int32_t GetElementCount() const override;
    gel_GraphicElement* AddElement() override;
    void Accept(rep_GraphicObjectVisitor& visitor) override;
    void SetRasterData(std::optional<std::vector<std::uint32_t>>) override {}
    const std::vector<std::uint32_t>* GetRasterData() const override { return nullptr; }
    typ_GUID GetContentPackId() const override { return {}; }

private:
    std::vector<std::pair<std::unique_ptr<gel_GraphicElement>, std::optional<mat_Matrix2d>>>
        m_elements;
};

// A title text composed on one row per line in DejaVu Sans at the point size; visiting it hands
// each character's outline with its placing matrix, as the glyph render visitor does.
class ComposedText : public rep_TextObject {
public:
    ComposedText(typ_String text, std::int32_t pointSize);
    ~ComposedText() override;

    std::int32_t GetElementCount() const override { return 0; }
    gel_GraphicElement* AddElement() override { return nullptr; }
    void Accept(rep_GraphicObjectVisitor& visitor) override;
    void SetRasterData(std::optional<std::vector<std::uint32_t>>) override {}
    const std::vector<std::uint32_t>* GetRasterData() const override { return nullptr; }
    typ_GUID GetContentPackId() const override { return {}; }
    void MarkForCompose() override { m_marked = true; }
    void Compose() override;
    gly_GlyphColumn* GetGlyph() override;

    int GetCompositions() const { return m_compositions; }
    // The settings the text is composed with (DejaVu Sans at the point size); a change takes
    // effect at the next composition.
    gly_Context& GetContext() { return *m_context; }

private:
    typ_String m_text;
    std::unique_ptr<gly_Context> m_context;
    bool m_marked = true;
    int m_compositions = 0;
    std::unique_ptr<gly_GlyphColumn> m_glyph;
};

// Keeps every rectangle drawn, besides recording the call.
class RectTarget : public rta_RecordingTarget {
public:
    void Rectangle(const doc_RectF& rect) override {
        rects.push_back(rect);
        rta_RecordingTarget::Rectangle(rect);
    }
    std::vector<doc_RectF> rects;
};

// The recorded calls that begin with the prefix, with it cut off.
std::vector<std::string> CallsOf(const rta_RecordingTarget& target, std::string_view prefix);

} // namespace eff_test
