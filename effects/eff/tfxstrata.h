// The strata text effect: the characters filled with horizontal, vertical or boxed bands, each
// character on its own or across the whole text, then outlined.
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

class eff_tfxStrata : public eff_TextEffect {
public:
    eff_tfxStrata();

    // Kind, scope and band mode are variations zero to two as they stand; three gives the bands
    // (0 to 3: 2, 4, 6, 18; any other value 2). False only when a variation is missing.
    bool SetUp(prs_PersistentObject& site) override;
    // Band i in region i, the outline in region bands; the underline when the text has one.
    void Draw(rta_RenderTarget* head, rep_GraphicObject* content, vcw_RenderState& state) override;
    int GetRegionCount() const override { return m_bands + 1; }
    void BuildPresets() override;

private:
    std::int16_t m_kind = eff_kBandsHorizontal;
    std::int16_t m_scope = 8; // 7: per character, 8: across the text
    std::int16_t m_mode = eff_kBandsFromEdge;
    std::int16_t m_bands = 2;
};
