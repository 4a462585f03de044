// The plain text effect: the text drawn element by element, the fill colours taken in turn from a
// run of regions and one outline colour, or in the graphic's own colours.
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

class eff_tfxPlain : public eff_TextEffect {
public:
    eff_tfxPlain();

    // Recomposes the site's text first, whatever the variations; variation one 0 to 3 gives 1, 2,
    // 6 or 18 fill colours.
    bool SetUp(prs_PersistentObject& site) override;
    // With exactly 255 colours, one fill colour and the plain colour effect, the content keeps
    // its own colours (the state's preset colour set); otherwise element k is filled with region
    // k modulo the colour count and outlined with the region after the fill regions.
    void Draw(rta_RenderTarget* head, rep_GraphicObject* content, vcw_RenderState& state) override;
    int GetRegionCount() const override;
    void BuildPresets() override;

private:
    void DrawElement(rta_RenderTarget& target, gel_GraphicElement& element);
    void DrawOwnColors(rta_RenderTarget& head, rep_GraphicObject& content,
                       const vcw_RenderState& state);

    std::int16_t m_colors = 1;
    std::int16_t m_nextColor = 0;
};
