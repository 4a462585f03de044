// The strata text effect.
#include "effects/eff/tfxstrata.h"

#include "effects/eff/path.h"

#include "view/vcw/renderstate.h"

#include "text/gly/glyph.h"
#include "text/gly/iterator.h"
#include "text/gly/render.h"

#include "core/prs/accessors.h"
#include "core/typ/guids.h"
#include "core/xtp/keys.h"

namespace {

// Fills text outlines with bands and then draws the underline, if there is one. SetUp stores three
// variations as they are and maps the fourth to a band count. Draw walks the glyph tree and wraps
// each outline, with its matrix and a bounding box, into a path for eff_FillBands. The choice of
// box decides whether the bands restart on each character or run on across the text.
constexpr std::int16_t kScopeCharacter = 7;
constexpr std::int16_t kScopeText = 8;
constexpr std::int16_t kDefaultBands = 2;

// The metrics are moved to the glyph's position first, so the box comes back placed and not
// relative to the glyph's own origin.
doc_RectF PlacedInk(const gly_Glyph& glyph) {
    gly_Metrics metrics = glyph.GetMetrics();
    metrics.MoveOriginTo(glyph.GetPosition());
    const doc_RectI& ink = metrics.GetInkBox();
    return {static_cast<float>(ink.left), static_cast<float>(ink.top),
            static_cast<float>(ink.right), static_cast<float>(ink.bottom)};
}

} // namespace

eff_tfxStrata::eff_tfxStrata() : eff_TextEffect(guid_TextEffectStrata, "eff_tfxStrata", "Strata") {
    InitPresets();
}

void eff_tfxStrata::BuildPresets() {
    AddPreset(21159, 8, {16, 8, 8, 3}, "Horizontal Strata");
    AddPreset(21156, 9, {17, 8, 8, 3}, "Vertical Strata");
    AddPreset(21162, 10, {18, 8, 8, 3}, "Box Strata");
}

bool eff_tfxStrata::SetUp(prs_PersistentObject& site) {
    const auto kind = eff_GetVariation(site, 0);
    const auto scope = eff_GetVariation(site, 1);
    const auto mode = eff_GetVariation(site, 2);
    const auto bands = eff_GetVariation(site, 3);
    // All four are checked before anything is stored, so a missing one leaves the earlier settings
    // and the text untouched.
    if (!kind || !scope || !mode || !bands)
        return false;
    m_kind = *kind;
    m_scope = *scope;
    m_mode = *mode;
    static constexpr std::int16_t kBands[] = {2, 4, 6, 18};
    m_bands = *bands >= 0 && *bands <= 3 ? kBands[*bands] : kDefaultBands;
    eff_RecomposeTextChildren(site);
    return true;
}

void eff_tfxStrata::Draw(rta_RenderTarget* head, rep_GraphicObject* content,
                         vcw_RenderState& state) {
    auto* text = dynamic_cast<rep_TextObject*>(content);
    gly_Glyph* root = text ? text->GetGlyph() : nullptr;
    // Content that is null or no text object ends here too, which lets the underline step below
    // dereference text.
    if (!head || !root)
        return;
    // Any other kind or scope gets no bands, yet the underline step still runs.
    const bool banded = m_kind >= eff_kBandsHorizontal && m_kind <= eff_kBandsBox &&
                        (m_scope == kScopeCharacter || m_scope == kScopeText);
    if (banded) {
        const doc_RectF whole = PlacedInk(*root);
        // Region numbers are shifted by two: 4 bands put the outline at entry 6.
        const std::size_t outlineEntry = static_cast<std::size_t>(m_bands) + 2;
        gly_GlyphIteratorPreOrder leaves(root);
        for (leaves.First(); !leaves.IsDone(); leaves.Next()) {
            mat_Matrix2d matrix;
            gel_GraphicElement* element = leaves.CurrentOutline(matrix);
            if (!element)
                continue;
            const doc_RectF bounds =
                m_scope == kScopeText ? whole : PlacedInk(*leaves.CurrentItem());
            GraphicElementPath path(*element, matrix, bounds);
            eff_FillBands(*head, path, m_kind, m_mode, m_bands, true, state.colourList,
                          outlineEntry, 2);
        }
    }
    bool underline = false;
    if (prs_GetBool(*text, pk_underline, underline) && underline) {
        gly_VisitorRenderDrawUnderline drawer(*head);
        root->Traverse(drawer);
    }
}
