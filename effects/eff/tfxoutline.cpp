// The outline text effect.
#include "effects/eff/tfxoutline.h"

#include "view/vcw/renderstate.h"

#include "core/gel/element.h"
#include "core/gel/primitives.h"
#include "core/gel/visitor.h"
#include "core/typ/guids.h"

// Strokes one path of the whole text several times, widest first, and fills it last. SetUp turns
// the variation into an outline count and a spacing mode. Render links the targets, lends head to
// BuildTextPath through m_chain, and draws the path it gets back on tail.
eff_tfxOutline::eff_tfxOutline()
    : eff_tfxBase(guid_TextEffectOutline, "eff_tfxOutline", "Outline") {
    InitPresets();
}

void eff_tfxOutline::BuildPresets() {
    AddPreset(21141, 3, {-1, 4, 6, -1}, "Multi-Outline");
    AddPreset(21144, 4, {-1, 5, 6, -1}, "Touching");
    AddPreset(21147, 5, {-1, 6, 6, -1}, "Blended");
}

bool eff_tfxOutline::SetUp(prs_PersistentObject& site) {
    // Defaults come first, so a rejected variation doesn't keep the previous outline count; a
    // failure in slot two still leaves the newly read spacing mode.
    m_outlines = 1;
    m_spacingMode = 4;
    m_chain = nullptr;
    const auto zero = eff_GetVariation(site, 0);
    if (zero && *zero != -1)
        return false;
    const auto one = eff_GetVariation(site, 1);
    if (!one || (*one != -1 && (*one < 4 || *one > 6)))
        return false;
    m_spacingMode = *one == -1 ? 4 : *one;
    const auto two = eff_GetVariation(site, 2);
    if (!two || *two < 0 || *two > 7)
        return false;
    m_outlines = static_cast<std::int16_t>(*two + 1);
    const auto three = eff_GetVariation(site, 3);
    if (!three || *three != -1)
        return false;
    eff_RecomposeTextChildren(site);
    return true;
}

bool eff_tfxOutline::GetOutlineRegion(rep_GraphicObject*, vcw_RenderState& state, doc_RectF& rect) {
    // One outline adds nothing; 7 outlines of width 2 add 12 on each side.
    const float grow = static_cast<float>(m_outlines - 1) * state.outlineWidth;
    rect = {rect.left - grow, rect.top - grow, rect.right + grow, rect.bottom + grow};
    return true;
}

std::unique_ptr<rta_IPath> eff_tfxOutline::BuildTextPath(rep_GraphicObject& content) {
    // Needs m_chain set, which Render does just before the call.
    m_chain->BeginPath();
    m_elementTransform.SetTarget(m_chain);
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        gel_PrimitiveCommand* primitives = element.GetPrimitives();
        if (!primitives)
            return;
        // Drops the previous element's matrix; otherwise matrices would pile up from glyph to
        // glyph. An element without a matrix is then drawn untransformed.
        while (m_elementTransform.PopTransform()) {
        }
        if (matrix)
            m_elementTransform.PushTransform(matrix);
        gel_RenderVisitor renderer(m_elementTransform);
        primitives->Accept(renderer);
    });
    content.Accept(visitor);
    while (m_elementTransform.PopTransform()) {
    }
    m_elementTransform.DetachTarget();
    m_chain->EndPath();
    return m_chain->GetPath();
}

void eff_tfxOutline::Render(rep_GraphicObject* content, vcw_RenderState& state,
                            rta_RenderTarget* head, rta_RenderTarget* middle,
                            rta_RenderTarget* tail) {
    AppendTarget(head, middle);
    AppendTarget(head, eff_InnermostTarget(tail));
    m_chain = head;
    std::unique_ptr<rta_IPath> path;
    if (tail && head && content)
        path = BuildTextPath(*content);
    if (path) {
        const float width = state.outlineWidth;
        // Each narrower stroke covers the middle of the wider one. Three outlines of width 2 are
        // stroked 10, 6 and 2 wide, so a ring 2 wide stays visible of each of the outer two.
        for (int k = m_outlines - 1; k >= 0; --k) {
            tail->SetPenColorIndex(k + 3);
            tail->SetPenWidth(width * static_cast<float>(2 * k + 1));
            tail->StrokePath(*path);
        }
        tail->SetPolyFillMode(rta_FillMode::Winding);
        tail->SetFillColorIndex(2);
        tail->FillPath(*path);
    }
    // The head is only borrowed, so the pointer must not outlast this call.
    m_chain = nullptr;
}
