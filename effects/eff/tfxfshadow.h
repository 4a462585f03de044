// The floating shadow text effect: a slanted, flattened shadow of the text lying on the bottom
// edge of the object's frame, in one colour or horizontal bands, with the text on top.
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

#include "core/mat/transform.h"

class eff_tfxFShadow : public eff_tfxBase {
public:
    // The frame turned upright about its centre, the turn back, and the shadow (slant and squash
    // about the upright frame's bottom, then the turn back).
    struct Matrices {
        mat_Matrix2d unrotate;
        mat_Matrix2d rotateBack;
        mat_Matrix2d shadow;
        doc_RectF frame; // the upright frame's bounds
    };

    eff_tfxFShadow();

    // Variation one the shadow direction (9 to 16), two the length (10 to 13), three the shades
    // (4 to 7). A missing or bad direction or length counts as pi/2 or 1 for shear and scale.
    bool SetUp(prs_PersistentObject& site) override;
    // Grows by the shadow of the frame.
    bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                          doc_RectF& rect) override;
    // The shadows of all outline groups (at most 20 polygons each), then the faces.
    void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                rta_RenderTarget* middle, rta_RenderTarget* tail) override;
    int GetRegionCount() const override { return m_shades + 2; }
    void BuildPresets() override;

    Matrices ComputeMatrices(vcw_Placement& placement, bool mirrored) const;
    double GetShear() const { return m_shear; }
    double GetScale() const { return m_scale; }

private:
    double m_shear = 0.0;
    double m_scale = 1.0;
    std::int16_t m_shades = 1;
};
