// The floating shadow text effect.
#include "effects/eff/tfxfshadow.h"

#include "effects/eff/path.h"

#include "view/vcw/placement.h"
#include "view/vcw/renderstate.h"

#include "core/gel/element.h"
#include "core/rta/proxies.h"
#include "core/typ/guids.h"
#include "core/xtp/polygon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Decodes a shear, a scale and a shade count in SetUp, then uses them to cast the text's outlines
// as a shadow below the text itself. ComputeMatrices is shared by GetOutlineRegion and Render, so
// the reported region and the drawing follow the same geometry. Render collects outlines through
// head, turns them upright, and draws them to tail twice: through the shadow matrix, then through
// the plain turn back.
constexpr std::size_t kGroupSize = 20;
constexpr std::size_t kFirstShade = 4;

// Takes the region by value, so the caller's outline stays unturned; a region without bounds gives
// a default rectangle.
doc_RectF BoundsOf(xtp_PolygonRgn region, const mat_Matrix2d& matrix) {
    region.Transform(matrix);
    return region.GetBounds().value_or(doc_RectF{});
}

} // namespace

eff_tfxFShadow::eff_tfxFShadow()
    : eff_tfxBase(guid_TextEffectFloatingShadow, "eff_tfxFShadow", "Floating Shadow") {
    InitPresets();
}

void eff_tfxFShadow::BuildPresets() {
    AddPreset(21153, 7, {-1, 12, 11, 4}, "Floating Shadow");
}

bool eff_tfxFShadow::SetUp(prs_PersistentObject& site) {
    const eff_ShadowParameters shadow = eff_DecodeShadow(site, std::numbers::pi / 2.0);
    // Shear and scale are stored even when the result is false; the shade count keeps its earlier
    // value when none was decoded.
    m_shear = shadow.shear;
    m_scale = shadow.scale;
    if (shadow.shades)
        m_shades = *shadow.shades;
    if (!shadow.valid)
        return false;
    eff_RecomposeTextChildren(site);
    return true;
}

eff_tfxFShadow::Matrices eff_tfxFShadow::ComputeMatrices(vcw_Placement& placement,
                                                         bool mirrored) const {
    const double a = mirrored ? -placement.GetAngle() : placement.GetAngle();
    const Point2<float> q = placement.GetCentre();
    Matrices m;
    m.unrotate.SetRotationAbout(-a, q);
    m.rotateBack.SetRotationAbout(a, q);
    xtp_PolygonRgn region;
    placement.GetOutline(region);
    m.frame = BoundsOf(region, m.unrotate);
    const double b = m.frame.bottom;
    const double d = mirrored ? -1.0 : 1.0;
    mat_Matrix2d slant;
    // Maps x to x + d * shear * (b - y) and y to b + scale * (y - b), so points on the bottom edge
    // stay put. With b = 100, shear 0.5, scale 0.5 and d = 1, the point (10, 60) lands on (30,
    // 80).
    slant(0, 1) = -d * m_shear;
    slant(0, 2) = d * m_shear * b;
    slant(1, 1) = m_scale;
    slant(1, 2) = (1.0 - m_scale) * b;
    m.shadow = m.rotateBack * slant;
    return m;
}

bool eff_tfxFShadow::GetOutlineRegion(rep_GraphicObject*, vcw_RenderState& state, doc_RectF& rect) {
    if (!state.placement)
        return true;
    const Matrices m = ComputeMatrices(*state.placement, state.mirrored);
    xtp_PolygonRgn region;
    state.placement->GetOutline(region);
    region.Transform(m.unrotate);
    region.Transform(m.shadow);
    // The shadow matrix ends with the turn back, so a second unrotate is needed to measure the
    // shadow in upright coordinates.
    region.Transform(m.unrotate);
    if (const auto bounds = region.GetBounds())
        rect.Union(*bounds);
    return true;
}

void eff_tfxFShadow::Render(rep_GraphicObject* content, vcw_RenderState& state,
                            rta_RenderTarget* head, rta_RenderTarget* middle,
                            rta_RenderTarget* tail) {
    AppendTarget(head, middle);
    if (!content || !tail || !state.placement)
        return;
    std::vector<PolygonCollection> groups;
    eff_tfxCallbackVisitor visitor([&](gel_GraphicElement& element, const mat_Matrix2d* matrix) {
        // Size is tested once per element, before its outlines are added, so one element's
        // outlines are never split between two groups.
        if (groups.empty() || groups.back().size() >= kGroupSize)
            groups.emplace_back();
        eff_CollectElementOutlines(head, element, matrix, &groups.back());
    });
    content->Accept(visitor);

    const Matrices m = ComputeMatrices(*state.placement, state.mirrored);
    for (auto& group : groups)
        group.Transform(m.unrotate);

    rta_rtTransform placed(tail);
    placed.PushTransform(&m.shadow);
    if (m_shades < 2) {
        for (const auto& group : groups)
            DrawPolygons(placed, group, {}, eff_RegionColor(state, 2));
    } else {
        // Reversed in a copy, leaving the state's list alone. Five shades reverse indices 4 to 8;
        // a list too short for that keeps its order.
        std::vector<typ_RGBA> colors = state.colourList;
        const std::size_t last = kFirstShade + static_cast<std::size_t>(m_shades);
        if (colors.size() >= last)
            std::reverse(colors.begin() + kFirstShade, colors.begin() + last);
        for (const auto& group : groups) {
            PolygonCollectionPath path(group, m.frame);
            eff_FillBands(placed, path, eff_kBandsHorizontal, eff_kBandsFromEdge, m_shades, false,
                          colors, 0, kFirstShade);
        }
    }
    // The slant must be off the stack before the faces are drawn. They come after the shadows of
    // all groups, so no shadow covers a neighbouring face.
    placed.PopTransform();
    placed.PushTransform(&m.rotateBack);
    for (const auto& group : groups)
        DrawPolygons(placed, group, eff_RegionColor(state, 1), eff_RegionColor(state, 0));
    placed.PopTransform();
    placed.DetachTarget();
}
