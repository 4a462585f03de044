// The plain text effect.
#include "effects/eff/tfxplain.h"

#include "view/vcw/renderstate.h"

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/rta/proxies.h"
#include "core/typ/guids.h"

#include <algorithm>

namespace {

// Draws text element by element, filling each element from a repeating run of colours, or passes
// the elements to a renderer with a chosen colour set. SetUp turns variation one into the colour
// count and restarts a running counter. Draw then visits the content, and DrawElement picks its
// colours from that counter. Draw does not reset it, so a second Draw without SetUp carries on
// where the cycle stopped.
constexpr std::size_t kFullPalette = 255;

} // namespace

eff_tfxPlain::eff_tfxPlain() : eff_TextEffect(guid_TextEffectPlain, "eff_tfxPlain", "Plain") {
    InitPresets();
}

void eff_tfxPlain::BuildPresets() {
    AddPreset(21132, 0, {-1, 0, -1, -1}, "Default");
    AddPreset(21135, 2, {-1, 3, -1, -1}, "Multi-Color");
}

bool eff_tfxPlain::SetUp(prs_PersistentObject& site) {
    eff_RecomposeTextChildren(site);
    m_colors = 1;
    m_nextColor = 0;
    static constexpr std::int16_t kColors[] = {1, 2, 6, 18};
    const auto one = eff_GetVariation(site, 1);
    // The count is already 1 here, so a missing or out-of-range variation leaves one colour behind
    // the false result.
    if (!one || *one < 0 || *one > 3)
        return false;
    m_colors = kColors[*one];
    return true;
}

int eff_tfxPlain::GetRegionCount() const {
    return m_colors == 1 ? 1 : m_colors + 1;
}

void eff_tfxPlain::Draw(rta_RenderTarget* head, rep_GraphicObject* content,
                        vcw_RenderState& state) {
    if (!head || !content)
        return;
    if (state.colourList.size() == kFullPalette && m_colors == 1 && state.colourEffectPlain) {
        DrawOwnColors(*head, *content, state);
        return;
    }
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        if (matrix) {
            rta_rtTransform placed(head);
            placed.PushTransform(matrix);
            DrawElement(placed, element);
            placed.PopTransform();
            placed.DetachTarget();
        } else {
            DrawElement(*head, element);
        }
        // The counter moves on for every visited element, even one that DrawElement skips; with 6
        // colours it runs from 0 to 5 and wraps.
        if (++m_nextColor >= m_colors)
            m_nextColor = 0;
    });
    content->Accept(visitor);
}

void eff_tfxPlain::DrawElement(rta_RenderTarget& target, gel_GraphicElement& element) {
    gel_PrimitiveCommand* primitives = element.GetPrimitives();
    if (!primitives)
        return;
    const gel_ElementRecord* record = element.GetRecord();
    const bool fill = record && record->fill;
    const bool stroke = record && record->stroke;
    // A null record makes both flags false, so past this return the record is non-null and its pen
    // width can be read.
    if (!fill && !stroke)
        return;
    // Region numbers are shifted by two: with 6 colours the fills use indices 2 to 7 and the
    // outline uses 8.
    target.SetFillColorIndex(m_nextColor + 2);
    target.SetPenColorIndex(m_colors + 2);
    target.SetPenWidth(record->penWidth);
    gel_RenderVisitor renderer(target);
    target.BeginPath();
    primitives->Accept(renderer);
    target.EndPath();
    if (fill && stroke)
        target.StrokeAndFillPath();
    else if (fill)
        target.FillPath();
    else
        target.StrokePath();
}

void eff_tfxPlain::DrawOwnColors(rta_RenderTarget& head, rep_GraphicObject& content,
                                 const vcw_RenderState& state) {
    // Clamping comes before the cast, since -1 would otherwise turn into a huge unsigned index.
    const auto colorSet =
        static_cast<std::size_t>(std::max<std::int16_t>(state.presetColorIndex, 0));
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        rta_rtTransform placed(&head);
        if (matrix)
            placed.PushTransform(matrix);
        gel_RenderVisitor renderer(placed);
        renderer.SetColorSet(colorSet);
        element.Accept(renderer);
        if (matrix)
            placed.PopTransform();
        placed.DetachTarget();
    });
    content.Accept(visitor);
}
