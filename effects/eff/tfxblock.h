// The block text effect: the text extruded in one direction by a fixed depth, drawn as parallel
// strips in one to eighteen shades, painted far runs first, with the far outline, the corner
// edges and the face on top.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "effects/eff/texteffect.h"

class xtp_Polygon;

class eff_tfxBlock : public eff_tfxBase {
public:
    // Consecutive vertices of one polygon that an extruded side is drawn from.
    using Run = std::vector<Point2<float>>;

    eff_tfxBlock();

    // Variation one the direction (17 to 24), two the depth (14 to 17), three the shades (4 to
    // 7 give 1, 2, 6, 18). Valid: the text is recomposed.
    bool SetUp(prs_PersistentObject& site) override;
    void SetBounds(const doc_RectF& bounds) override { m_bounds = bounds; }
    // Moves the edges on the side of the extrusion out by its offset, taken without the
    // placement's rotation.
    bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                          doc_RectF& rect) override;
    void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                rta_RenderTarget* middle, rta_RenderTarget* tail) override;
    // The face fill and outline, the shades, the edge pen.
    int GetRegionCount() const override { return m_shades + 3; }
    void BuildPresets() override;

    // Ink bottom minus (cell top plus internal leading) of the tallest glyph; 0 for no glyphs.
    static float GlyphHeight(rep_GraphicObject* text);
    // The run cut of eff_SplitRuns.
    static std::vector<std::vector<std::size_t>> SplitRuns(const xtp_Polygon& polygon,
                                                           std::span<const std::uint8_t> flags);
    // The painting order of x-monotonic runs (x decreasing along each): a run comes after the
    // runs it must cover.
    static std::vector<std::size_t> OrderRuns(std::span<const Run> runs);
    // The strips of the run's side from the run to the run moved by offset, in the shades'
    // regions, then the far edge and the corner edges in the edge pen; the near edge too when
    // the face fill is not opaque.
    void DrawRun(rta_RenderTarget& target, const Run& run, std::span<const typ_RGBA> colors,
                 Point2<float> offset) const;

private:
    double Angle(const vcw_RenderState& state, bool withRotation) const;

    double m_direction = 0.0; // radians
    float m_depth = 0.0f;     // of the tallest glyph
    std::int16_t m_shades = 1;
    doc_RectF m_bounds;
};
