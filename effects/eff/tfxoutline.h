// The outline text effect: one to eight concentric outlines of growing width, widest first, each
// in its own colour, with the text filled on top.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/eff/texteffect.h"

#include "core/rta/proxies.h"

class rta_IPath;

class eff_tfxOutline : public eff_tfxBase {
public:
    eff_tfxOutline();

    // Variation zero absent or -1; one 4 (or -1), 5 or 6; two 0 to 7 (outlines = two + 1); three
    // -1. Valid: the text is recomposed, so that the glyph engine spaces it for the outlines.
    bool SetUp(prs_PersistentObject& site) override;
    // Grows by (outlines - 1) x the state's outline width on every side.
    bool GetOutlineRegion(rep_GraphicObject* content, vcw_RenderState& state,
                          doc_RectF& rect) override;
    // The chain runs from head through middle to the device target behind tail; outline k (from
    // the widest) is stroked with width w x (2k + 1) in region k + 1, then the text is filled
    // with the winding rule in region 0.
    void Render(rep_GraphicObject* content, vcw_RenderState& state, rta_RenderTarget* head,
                rta_RenderTarget* middle, rta_RenderTarget* tail) override;
    int GetRegionCount() const override { return m_outlines + 1; }
    void BuildPresets() override;

    std::int32_t GetSpacingMode() const { return m_spacingMode; }

private:
    // The content's outlines as one path taken from the current chain; null when the chain gives
    // none.
    std::unique_ptr<rta_IPath> BuildTextPath(rep_GraphicObject& content);

    std::int32_t m_spacingMode = 4;
    std::int16_t m_outlines = 1;
    rta_RenderTarget* m_chain = nullptr; // not owned; the head during Render
    rta_rtTransform m_elementTransform;
};
