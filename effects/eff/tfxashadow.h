// The anchored shadow text effect: every row of text with its own slanted shadow standing on
// the row's baseline, in one colour or horizontal bands, the rows pushed apart for a shadow that
// falls downwards and the whole drawing shrunk to fit the frame; and its three glyph visitors.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/eff/texteffect.h"

#include "text/gly/visitor.h"

#include "core/mat/transform.h"

// Measures the rows: the last row's ascent and the tallest of every ascent and ink depth.
class eff_tfxAShadowCalcExtraRowSpacing : public gly_Visitor {
public:
    void VisitRow(gly_RowGlyph& row) override;

    std::int32_t GetMaximum() const { return m_maximum; }
    std::int32_t GetLastAscent() const { return m_lastAscent; }

private:
    std::int32_t m_maximum = 0;
    std::int32_t m_lastAscent = 0;
};

// Moves row k and its characters down by k x step and lengthens the column by the rows added
// below the first. Used with Traverse on the root.
class eff_tfxAShadowAdjustRowSpacing : public gly_Visitor {
public:
    explicit eff_tfxAShadowAdjustRowSpacing(std::int32_t step) : m_step(step) {}

    void VisitColumn(gly_GlyphColumn& column) override;
    void VisitCharacter(gly_CharacterGlyph& glyph) override;
    void VisitRow(gly_RowGlyph& row) override;

    // The current row's offset; after the walk, the last row's.
    std::int32_t GetOffset() const { return m_rowIndex > 0 ? m_rowIndex * m_step : 0; }

private:
    std::int32_t m_step;
    std::int32_t m_rowIndex = -1;
};

// Draws each row's shadow: the row's glyphs slanted and squashed about its baseline and banded,
// with nothing of it below the baseline when the shadow stands above. Used with Traverse.
class eff_tfxAShadowDrawVisitor : public gly_Visitor {
public:
    // colors: the state's list; its shade entries 4 to shades + 3 are taken in reverse order.
    eff_tfxAShadowDrawVisitor(std::int32_t rowHeight, rta_RenderTarget& target,
                              std::span<const typ_RGBA> colors, std::int16_t shades, double scale,
                              double shear);

    void VisitRow(gly_RowGlyph& row) override;

private:
    std::int32_t m_rowHeight;
    rta_RenderTarget& m_target;
    std::vector<typ_RGBA> m_colors;
    std::int16_t m_shades;
    double m_scale;
    double m_shear;
};

class eff_tfxAShadow : public eff_tfxBase {
public:
    eff_tfxAShadow();

    // Variation one the shadow direction (9 to 16), two the length (10 to 13), three the shades
    // (4 to 7); a missing or bad direction or length counts as 0 or 1 for shear and scale.
    bool SetUp(prs_PersistentObject& site) override;
    // Composes a text object and measures its rows; a downward shadow spaces the rows apart.
    void Prepare(rep_GraphicObject* content) override;
    void SetBounds(const doc_RectF& bounds) override { m_bounds = bounds; }
    // The row shadows, then the face, all through the fit matrix. Unlike the other outline
    // effects it draws here, behind the base Render.
    void Draw(rta_RenderTarget* head, rep_GraphicObject* content, vcw_RenderState& state) override;
    int GetRegionCount() const override { return m_shades + 2; }
    void BuildPresets() override;

    // Shrinks text and shadows into the bounds; none when the bounds have no width or height.
    std::optional<mat_Matrix2d> FitMatrix() const;
    double GetShear() const { return m_shear; }
    double GetScale() const { return m_scale; }
    std::int32_t GetRowHeight() const { return m_rowHeight; }
    std::int32_t GetExtraHeight() const { return m_extraHeight; }

private:
    std::int16_t m_shades = 1;
    double m_shear = 0.0;
    double m_scale = 0.0;
    std::int32_t m_rowHeight = 0;
    doc_RectF m_bounds;
    std::int32_t m_extraHeight = 0;
};
