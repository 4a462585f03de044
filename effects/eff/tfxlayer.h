// The layer text effect: a stack of flat copies of the text offset in one direction, each filled
// and outlined in its own colours, with the face on top.
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

class eff_tfxLayer : public eff_tfxBase {
public:
    eff_tfxLayer();

    // Variation one the direction (17 to 24), two the depth (14 to 17), three the layers (8 to
    // 11 give 1, 2, 6, 18). Valid: the text is recomposed.
    bool SetUp(prs_PersistentObject& site) override;
    void SetBounds(const doc_RectF& bounds) override { m_bounds = bounds; }
    // Moves the edges on the side of the offset out by the offset.
    bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                          doc_RectF& rect) override;
    // The farthest copy at the full offset, each nearer one a layers-th closer, then the face.
    void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                rta_RenderTarget* middle, rta_RenderTarget* tail) override;
    int GetRegionCount() const override;
    void BuildPresets() override;

    // Ink bottom minus cell top of the tallest glyph; 0 for no glyphs.
    static float GlyphHeight(rep_GraphicObject* text);
    // The colours of copy k, 1 the nearest and layers the farthest.
    typ_RGBA LayerFill(const vcw_RenderState& state, int k) const;
    // Takes the fill colour when the pen colour is transparent.
    typ_RGBA LayerPen(const vcw_RenderState& state, int k) const;

private:
    Point2<float> Offset(rep_GraphicObject* content, const vcw_RenderState& state,
                         bool withRotation) const;

    double m_direction = 0.0; // radians
    float m_depth = 0.0f;     // of the tallest glyph
    std::int16_t m_layers = 1;
    doc_RectF m_bounds;
};
