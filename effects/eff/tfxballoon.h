// The balloon text effect: every character drawn inside a balloon of the glyph engine's
// cookie-cutter artwork.
#pragma once

#include <cstdint>

#include "effects/eff/texteffect.h"

class eff_tfxBalloon : public eff_TextEffect {
public:
    eff_tfxBalloon();

    // Selects the balloon artwork whatever the variations; always true.
    bool SetUp(prs_PersistentObject& site) override;
    // Composes a text object at once, so that its characters carry the balloon metrics.
    void Prepare(rep_GraphicObject* content) override;
    void SetBounds(const doc_RectF& bounds) override { m_bounds = bounds; }
    // The cookie-cutter visitor draws the characters in their balloons, the layers coloured from
    // the state's list.
    void Draw(rta_RenderTarget* head, rep_GraphicObject* content, vcw_RenderState& state) override;
    int GetRegionCount() const override { return 12; }
    void BuildPresets() override;

    std::int32_t GetCookieCutterId() const { return m_cookieCutterId; }

private:
    std::int32_t m_cookieCutterId = 4;
    doc_RectF m_bounds; // kept; nothing reads it
};
